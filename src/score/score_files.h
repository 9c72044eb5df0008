// The score buttons under the score box: delete, open, clear and save a score file
// (Yuepu(1..4)) and the new-score button XINJIAN that opens the score entry window; the
// file they act on, and the rhythm list going when the score box changes.
#pragma once

#include <functional>
#include <string>

#include "accomp/rhythm.h"
#include "core/controls.h"
#include "core/part_context.h"
#include "score/performance.h"

namespace lumor {

// What the score buttons ask of the window beyond the parts they are built from.
struct ScoreFilesLink {
    // "空": the live recording clock stops.
    std::function<void()> stopLiveClock = [] {};
    // "空": the keyboard button takes the focus, so the keyboard plays at once.
    std::function<void()> focusKeyboard = [] {};
    // A score operation has left this text in the score box: the window shows it again
    // when the user comes back to it from another window.
    std::function<void(const std::string&)> keepScore = [](const std::string&) {};
};

class ScoreFilesPart {
  public:
    // The part hooks the score box's change handler, keeping any handler set before it.
    ScoreFilesPart(PartContext& context, PerformancePart& performance, RhythmPart& rhythm);
    void registerControls(ControlRegistry& reg);

    ControlArray<Button> Yuepu{"Yuepu", 4, 1};  // 1 删除, 2 打开, 3 空, 4 保存
    Button XINJIAN{"XINJIAN", "新"};
    ScoreFilesLink link;

  private:
    // Yuepu(index): the score button's action.
    void YuepuClick(int index);
    // Deletes the remembered file and empties the score.
    void deleteFile();
    // Asks for a score file, loads it into the score box and performs it.
    void openScore();
    // Empties the score and hands the keyboard back; a performance goes on.
    void clearScore();
    // Writes the score box to a chosen file and makes it the score of the toggle.
    void saveScore();
    // XINJIAN: the score entry window opens in place of the main window.
    void XINJIANClick();
    FileDialogRequest dialogRequest(bool save) const;

    PartContext& c_;
    PerformancePart& performance_;
    RhythmPart& rhythm_;
};

}  // namespace lumor
