// Test and headless stand-ins for the dialogs, the random source and the effects player.
#pragma once

#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/ports.h"

namespace lumor {

// Answers file dialogs and input boxes from a queue; message boxes are answered at once.
class ScriptedDialogs : public Dialogs {
  public:
    void messageBox(const std::string& caption, const std::string& text, BoxIcon icon,
                    int timeoutMs) override;
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;
    bool openUrl(const std::string& url) override;

    // An answer for the next dialog; nothing means "cancel".
    void queueAnswer(std::optional<std::string> answer) { answers.push_back(std::move(answer)); }

    struct Box {
        std::string caption, text;
        BoxIcon icon;
        int timeoutMs;
    };
    std::deque<std::optional<std::string>> answers;
    std::vector<Box> boxes;
    std::vector<FileDialogRequest> fileRequests;
    std::vector<std::string> urlsOpened;
    bool urlsFail = false;
};

// A random source that repeats for a given seed, or follows the clock when none is given.
class SeededRandom : public Random {
  public:
    explicit SeededRandom(std::optional<unsigned> seed);
    double next() override;
    void reseedFromClock() override;

  private:
    bool fixed_;
    std::mt19937 gen_;
};

// Remembers the effects asked for; plays nothing.
class SilentEffects : public EffectsPlayer {
  public:
    void play(const std::string& path) override {
        played.push_back(path);
        playing = true;
    }
    void stop() override { playing = false; }
    std::vector<std::string> played;
    bool playing = false;
};

}  // namespace lumor
