#include "app/shell.h"

#include "app/main_form.h"

namespace lumor {

ShellPart::ShellPart(MainForm& form) : Timer2(form.ports.timers, 1000), f_(form) {
    Command1.tooltip = "退出程序！";
    std::vector<OptionButton*> group;
    Option2.forEach([&group](OptionButton& o) { group.push_back(&o); });
    for (auto* o : group) o->group = group;
}

void ShellPart::registerControls(ControlRegistry& reg) {
    reg.addTimer("Timer2", Timer2);
    reg.add(Xxk);
    reg.add(Jiezhou);
    reg.add(Option2);
    for (Control* c : std::initializer_list<Control*>{&Text1, &XSWB, &FJWZ, &SjXs, &Label8, &Command1, &BJCK})
        reg.add(*c);
    reg.add(Command2);
}

}  // namespace lumor
