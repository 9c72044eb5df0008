// lumor.ini as the program reads it at start: the whole file's bytes parsed at once, every
// value checked before any is used. What reads must write back to a file of the same values.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "perform/settings_file.h"

using namespace lumor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    SettingsValues values;
    try {
        values = parseSettingsFile(bytes);
    } catch (const SettingsReadError&) {
        return 0;
    }
    SettingsValues again;
    try {
        again = parseSettingsFile(settingsFileBytes(values));
    } catch (const SettingsReadError&) {
        fuzz::check(false, "the settings written from a file that read can be read");
    }
    fuzz::check(again.presets == values.presets && again.drums == values.drums &&
                    again.effects == values.effects && again.releaseMutes == values.releaseMutes,
                "the settings written from a file read back as the same values");
    return 0;
}
