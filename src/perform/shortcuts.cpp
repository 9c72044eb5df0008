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

void ShortcutsPart::readSettingsFile() {}

bool ShortcutsPart::writeSettingsFile(std::string& error) {
    error = "not built yet";
    return false;
}

bool ShortcutsPart::writeDefaultSettingsFile(const std::string&) { return false; }

void ShortcutsPart::createDefaultSettingsFileIfMissing(const std::string&) {}

}  // namespace lumor
