#include "score/performance.h"

#include "core/voices.h"

namespace lumor {

namespace {
constexpr int kSlowestTempo = 40;
constexpr int kFastestTempo = 140;
constexpr int kTickMsTimesTempo = 7500;  // a tick is an eighth of a beat: 60000 / 8
}  // namespace

PerformancePart::PerformancePart(PartContext& context, VoicesPart& voices, ChordPart& chords,
                                 RhythmPart& rhythm)
    : Timer3(context.ports.timers), c_(context), voices_(voices), chords_(chords), rhythm_(rhythm) {
    Text3.multiline = true;
    SD.text = "70";
    SD.tooltip = "选取或直接输入需要的演奏速度（请输入40-140之间的整数）！";
    SD.onClick = [this] { SDClick(); };
    SD.onLostFocus = [this] { SDLostFocus(); };
}

void PerformancePart::registerControls(ControlRegistry& reg) {
    reg.addTimer("Timer3", Timer3);
    reg.add(Text3);
    reg.add(Text10);
    reg.add(Check10);
    reg.add(SD);
}

PerformanceState PerformancePart::state() const {
    if (Check10.value == 0) return PerformanceState::Idle;
    return Timer3.enabled() ? PerformanceState::Playing : PerformanceState::Ended;
}

void PerformancePart::startPerformance() {}

void PerformancePart::haltForScoreFile() {}

void PerformancePart::fillTempoList() {
    if (SD.count() > 0) return;
    for (int tempo = 40; tempo <= 130; tempo += 5) SD.add(std::to_string(tempo));
}

bool PerformancePart::tickLengthFromSelector() {
    const int tempo = numberInText(SD.text);
    if (tempo < kSlowestTempo || tempo > kFastestTempo) return false;
    c_.s.TickMs = tickMsForTempo(tempo);
    return true;
}

void PerformancePart::SDClick() {
    tickLengthFromSelector();
    rhythm_.BZDS.setInterval(c_.s.TickMs);
    link.onTickLength();
    c_.YXYZ();
}

void PerformancePart::SDLostFocus() {
    if (tickLengthFromSelector())
        SDClick();
    else
        SD.text = std::to_string(kTickMsTimesTempo / c_.s.TickMs);
}

}  // namespace lumor
