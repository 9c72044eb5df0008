#include "perform/shortcuts.h"

#include "app/main_form.h"

namespace lumor {

ShortcutsPart::ShortcutsPart(MainForm& form) : f_(form) {
    std::vector<OptionButton*> group;
    Option3.forEach([&group](OptionButton& o) { group.push_back(&o); });
    for (auto* o : group) o->group = group;
}

void ShortcutsPart::registerControls(ControlRegistry& reg) {
    reg.add(Option3);
    reg.add(YQSZ);
    reg.add(YUEQI);
    reg.add(File2);
    reg.add(BCSZ);
}

void ShortcutsPart::YXBF(int) {}

}  // namespace lumor
