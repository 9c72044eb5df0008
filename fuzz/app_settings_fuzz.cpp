// lumor.conf as the program reads it at start, from the program folder.
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "platform/app_settings.h"
#include "scratch_folder.h"

using namespace lumor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFolder folder("app_settings");
    folder.put(kAppSettingsFileName, data, size);
    const AppSettings settings = loadAppSettings(folder.path());
    fuzz::check(settings.audioPeriod >= 16 && settings.audioPeriod <= 8192,
                "the audio period lies within 16..8192");
    return 0;
}
