// The automatic performance: the score box, the audition toggle Check10 with its tick clock
// Timer3 and tick display Text10, the step over the score's tokens and the tick that sounds
// them in step with the accompaniment, and the tempo selector.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "accomp/chords.h"
#include "accomp/rhythm.h"
#include "core/controls.h"
#include "core/part_context.h"
#include "core/timers.h"
#include "core/voices.h"
#include "score/score_text.h"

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
    // The score box takes the input focus, so its selection shows how far the score has come.
    std::function<void()> focusScoreBox = [] {};
    // The live clock's tick display shows 0 (a performance starts, ends or restarts its
    // accompaniment).
    std::function<void()> zeroLiveTick = [] {};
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
    // Check10 pressed: the score box, upper-cased, is performed from its first token.
    void start();
    // Check10 released: notes, tick clock and rhythm stop; the keyboard plays again.
    void stop();
    // Reads tokens from ReadPos and acts on them up to the next note or rest, which it
    // schedules; directives on the way take no time.
    void YSCX();
    // Timer3: one tick. BeatTick advances and shows in Text10, then ZdYzJs.
    void onTimer3();
    // One tick of the performance: a note read by the last step starts, the chord voices
    // are released at the pattern's turn, the synchronised accompaniment steps, and the
    // event's count runs down to the next step.
    void ZdYzJs();
    // A directive with its count. False for a "JP" without a rhythm number, a score error.
    bool applyDirective(const ScoreToken& token);
    // "TZ", or the end of the text: every voice, the rhythm and the toggle stop, and the
    // next performance reads from the first token again.
    void endOfScore();
    // Text at the read position that is no token: the performance stops there and says so.
    void scoreError();
    // BeatTick, the accompaniment counters and the event's ticks start again; both tick
    // displays show 0.
    void restartCounters();
    // Note-offs for KeyBase + 0..63 on the channels first..last.
    void releaseRange(int first, int last);
    // Note-offs of SoundingNote on the three melody voices, with their octave offsets.
    void releaseSounding();
    // Note-offs of the sounding notes that a sweep from KeyBase does not reach: a note an
    // octave lower, or one played in a lower key.
    void releaseUnswept();
    // SD: a tempo chosen. The tick length goes to the clocks that follow the tempo.
    void SDClick();
    // SD: leaving the selector. A typed tempo outside 40..140 gives way to the one in force.
    void SDLostFocus();
    PartContext& c_;
    VoicesPart& voices_;
    ChordPart& chords_;
    RhythmPart& rhythm_;
    // The MIDI note each melody voice was last given for SoundingNote (-1 none yet): a key
    // or octave changed while it sounds must not leave it sounding.
    std::array<int, 3> soundingMidi_{-1, -1, -1};
};

}  // namespace lumor
