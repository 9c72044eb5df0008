// The score box, the automatic performance toggle and timer, and the tempo selector.
#pragma once

#include <functional>
#include <string>

#include "accomp/chords.h"
#include "accomp/rhythm.h"
#include "core/controls.h"
#include "core/part_context.h"
#include "core/timers.h"
#include "core/voices.h"

namespace lumor {

// What the performance asks of the window beyond the parts it is built from.
struct PerformanceLink {
    // The on-screen key of a semitone shows pressed or released.
    std::function<void(int semitone, bool pressed)> showKey = [](int, bool) {};
    // "YQ" n: the three melody voices take the instruments of preset row n (1..13), as a
    // function key does, without its caption message.
    std::function<void(int row)> applyPreset = [](int) {};
    // A tempo was taken: the window gives the new tick length to its live clock.
    std::function<void()> onTickLength = [] {};
};

enum class PerformanceState { Idle, Playing, Ended };

class PerformancePart {
  public:
    PerformancePart(PartContext& context, VoicesPart& voices, ChordPart& chords,
                    RhythmPart& rhythm);
    void registerControls(ControlRegistry& reg);

    // Where the performance stands: idle (toggle released), playing (the tick clock runs),
    // ended (toggle pressed, clock stopped: a score error, the end of the text, a save).
    PerformanceState state() const;
    // Starts a performance of the score box from its first token, as pressing the toggle
    // does, whether or not the toggle was pressed (opening a score file).
    void startPerformance();
    // Stops any performance before a score file operation: the tick clock stops (interval 0),
    // the sounding note and the chord voices are released, and ScoreText takes the score box.
    void haltForScoreFile();

    // The score being performed, and the 1-based position of the next token in it.
    std::string ScoreText;
    int ReadPos = 1;

    // Fills the tempo list (40, 45 … 130).
    void fillTempoList();
    // TickMs from the tempo in SD's text. False, with TickMs kept, when the text does not
    // read as a tempo 40..140.
    bool tickLengthFromSelector();

    TextBox Text3{"Text3"};               // the score box
    TextBox Text10{"Text10", "0"};        // tick display of the performance clock
    CheckBox Check10{"Check10", "试听"};  // audition toggle
    Timer Timer3;
    ListBox SD{"SD", true};  // tempo
    PerformanceLink link;

  private:
    // SD: a tempo chosen. The tick length goes to the clocks that follow the tempo.
    void SDClick();
    // SD: leaving the selector. A typed tempo outside 40..140 gives way to the one in force.
    void SDLostFocus();
    PartContext& c_;
    VoicesPart& voices_;
    ChordPart& chords_;
    RhythmPart& rhythm_;
};

}  // namespace lumor
