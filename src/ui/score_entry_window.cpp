#include "ui/score_entry_window.h"

#include "score/score_entry.h"
#include "ui/control_binding.h"
#include "ui/style.h"

namespace lumor {

namespace {

constexpr QSize kWindowSize(720, 440);
constexpr QRect kHint(16, 6, 688, 30);
constexpr QRect kScoreBox(16, 40, 430, 340);
constexpr QRect kHelpBox(458, 40, 246, 340);
constexpr int kRowTop = 392, kRowHeight = 30;
constexpr int kRailDepth = 8;  // how far above its top the key rail is drawn

}  // namespace

ScoreEntryWindow::ScoreEntryWindow(ScoreEntryForm& form, QWidget* parent)
    : FormWindow(form.controls, kScoreEntryCaption, "the score entry window", parent), form_(form) {
    setFixedSize(kWindowSize);
    // No tab strip and no keys: the rule and the key rail lie outside the picture.
    background_ =
        style::backgroundPicture({kWindowSize, -1, kScoreBox, kWindowSize.height() + kRailDepth});

    // The boxes the form made transparent are drawn as glass over the picture.
    const auto box = [this](const char* name, bool score) {
        const bool glass = form_.transparentBoxes.count(name) > 0;
        return Look{
            .styleName = glass ? "glass" : nullptr, .glass = glass, .mono = score, .score = score};
    };
    place("Label3", this, kHint,
          Look{.wrap = true, .align = Qt::AlignLeft | Qt::AlignVCenter, .text = style::brass()});
    place("Text1", this, kScoreBox, box("Text1", true));
    place("Text2", this, kHelpBox, box("Text2", false));
    place("Label2", this, QRect(16, kRowTop, 50, kRowHeight), {});
    place("WJMC", this, QRect(68, kRowTop + 2, 240, kRowHeight - 4), {});
    place("DKYP", this, QRect(400, kRowTop, 90, kRowHeight), {});
    place("Command1", this, QRect(498, kRowTop, 90, kRowHeight), {});
    place("FANHUI", this, QRect(596, kRowTop, 108, kRowHeight), {});
    // Never shown before it agrees with the form.
    syncFromForm();
}

ScoreEntryWindow::~ScoreEntryWindow() = default;

}  // namespace lumor
