// Stand-ins for the recorder's devices: a multimedia device that answers from a table and
// records every command it is sent, and MP3 encoders that only remember what they were told
// (a test raises their events itself).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/media_ports.h"

namespace lumor::test {

class ScriptedMediaDevice : public MediaDevice {
  public:
    struct Reply {
        int code = 0;  // 0: success
        std::string answer;
    };

    // The reply to one exact command.
    void answer(const std::string& command, Reply reply) { exact_[command] = std::move(reply); }
    // The reply to every command that begins with `prefix` and has no exact reply (the
    // longest prefix wins).
    void answerPrefix(const std::string& prefix, Reply reply) {
        prefixes_[prefix] = std::move(reply);
    }
    // A command answered by neither table succeeds with an empty answer, unless changed here.
    Reply otherwise;

    int command(const std::string& command, std::string& answer) override {
        commands.push_back(command);
        if (onCommand) onCommand(command);
        const Reply& reply = replyTo(command);
        answer = reply.answer;
        return reply.code;
    }

    // The commands sent since the last call.
    std::vector<std::string> takeCommands() {
        std::vector<std::string> out(commands.begin() + std::ptrdiff_t(mark_), commands.end());
        mark_ = commands.size();
        return out;
    }

    std::vector<std::string> commands;  // every command, in order
    // Runs for each command before it is answered (a "save" that writes a file, say).
    std::function<void(const std::string&)> onCommand;

  private:
    const Reply& replyTo(const std::string& command) const {
        if (auto it = exact_.find(command); it != exact_.end()) return it->second;
        const Reply* best = nullptr;
        size_t bestLength = 0;
        for (const auto& [prefix, reply] : prefixes_)
            if (command.compare(0, prefix.size(), prefix) == 0 && prefix.size() >= bestLength) {
                best = &reply;
                bestLength = prefix.size();
            }
        return best ? *best : otherwise;
    }

    std::map<std::string, Reply> exact_;
    std::map<std::string, Reply> prefixes_;
    size_t mark_ = 0;
};

// Remembers its settings and how often it was started; raises no event by itself.
class ScriptedMp3Encoder : public Mp3Encoder {
  public:
    void setBitRate(int bitsPerSecond) override { bitRate = bitsPerSecond; }
    void setFiles(const std::string& in, const std::string& out) override {
        input = in;
        output = out;
    }
    void start() override { ++starts; }
    long total() const override { return totalAmount; }

    int bitRate = 0;
    std::string input, output;
    int starts = 0;
    long totalAmount = 1000;
};

// Keeps a pointer to every encoder it made, in order; each lives as long as its owner keeps it.
class ScriptedMp3Encoders : public Mp3Encoders {
  public:
    std::unique_ptr<Mp3Encoder> create() override {
        auto encoder = std::make_unique<ScriptedMp3Encoder>();
        made.push_back(encoder.get());
        return encoder;
    }
    std::vector<ScriptedMp3Encoder*> made;
};

}  // namespace lumor::test
