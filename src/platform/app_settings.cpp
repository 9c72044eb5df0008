#include "platform/app_settings.h"

#include <fstream>

namespace lumor {

namespace {
std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
}  // namespace

AppSettings loadAppSettings(const std::string& programFolder) {
    AppSettings out;
    std::ifstream in(programFolder + "lumor.conf");
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        if (key == "soundfont")
            out.soundFont = value;
        else if (key == "audio_period") {
            try {
                const int v = std::stoi(value);
                if (v >= 16 && v <= 8192) out.audioPeriod = v;
            } catch (...) {
            }
        } else if (key == "demo_url")
            out.demoUrl = value;
        else if (key == "soundfont_url")
            out.soundFontUrl = value;
    }
    return out;
}

}  // namespace lumor
