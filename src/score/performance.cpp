#include "score/performance.h"

#include "app/main_form.h"

namespace lumor {

PerformancePart::PerformancePart(MainForm& form) : Timer3(form.ports.timers), f_(form) {
    Text3.multiline = true;
    SD.text = "70";
    SD.tooltip = "选取或直接输入需要的演奏速度（请输入40-140之间的整数）！";
    SD.onClick = [this] {
        f_.s.TickMs = tickMsForTempo(numberInText(SD.text));
        f_.live.Timer1.setInterval(f_.s.TickMs);
        f_.YXYZ();
    };
}

void PerformancePart::registerControls(ControlRegistry& reg) {
    reg.addTimer("Timer3", Timer3);
    reg.add(Text3);
    reg.add(Text10);
    reg.add(Check10);
    reg.add(SD);
}

void PerformancePart::fillTempoList() {
    if (SD.count() > 0) return;
    for (int tempo = 40; tempo <= 130; tempo += 5) SD.add(std::to_string(tempo));
}

}  // namespace lumor
