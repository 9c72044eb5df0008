/*
 * Reads the settings file into an AppSettings that starts out with the defaults, so a key that is
 * absent or rejected keeps its default. The text is walked line by line as views into the loaded
 * bytes: comment cut off, blanks trimmed, then split at the equals sign. A bad line adds a warning
 * and does not stop the rest.
 */
#include "platform/app_settings.h"

#include <charconv>
#include <string_view>

#include "platform/file_bytes.h"

namespace lumor {

namespace {

// The carriage return is here because lines are split at '\n' alone; a file with CRLF endings
// would otherwise keep it at the end of each value.
constexpr std::string_view kBlanks = " \t\r";
// A few settings a line: a larger file is not one of ours.
constexpr std::uintmax_t kMostAppSettingsBytes = 1 << 20;

std::string_view trim(std::string_view s) {
    const size_t b = s.find_first_not_of(kBlanks);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(kBlanks) - b + 1);
}

// The line without its comment: from a '#' that starts the line or follows a blank.
std::string_view withoutComment(std::string_view line) {
    // "/a#b.sf2 # mine" is cut at the second '#', as the first follows a letter.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    return line;
}

// A whole number within lo..hi, and nothing else.
bool numberWithin(std::string_view text, int lo, int hi, int& out) {
    // from_chars reports overflow and empty text as errors, and the end check rejects "128x".
    // `out` is written only on success, so the caller's default survives a bad value.
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

AppSettings loadAppSettings(const std::string& programFolder) {
    AppSettings out;
    const std::string path = programFolder + kAppSettingsFileName;
    // Bounded, and never from a pipe or a device: reading one could wait for ever.
    const FileBytes file = readFileBytes(path, kMostAppSettingsBytes);
    if (file.outcome == FileRead::Missing) return out;
    if (file.outcome == FileRead::TooLarge) {
        out.warnings.push_back(path + ": too large for a settings file; the defaults are used");
        return out;
    }
    if (!file) {
        out.warnings.push_back(path + ": cannot be read; the defaults are used");
        return out;
    }
    std::string_view rest = file.bytes;
    for (int number = 1; !rest.empty(); ++number) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        // Left in place, the mark would become part of the first key and make it unknown.
        if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
        line = trim(withoutComment(line));
        if (line.empty()) continue;
        const auto warn = [&](const std::string& what) {
            out.warnings.push_back(path + ":" + std::to_string(number) + ": " + what +
                                   "; the line is ignored");
        };
        // The first '=' splits the line, so a value may hold more of them: "demo_url = p?a=1"
        // gives "p?a=1".
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            warn("not a \"key = value\" line");
            continue;
        }
        const std::string key(trim(line.substr(0, eq)));
        const std::string value(trim(line.substr(eq + 1)));
        // When a key is repeated, the last valid line wins.
        if (key == "soundfont") {
            out.soundFont = value;
        } else if (key == "audio_period") {
            if (!numberWithin(value, 16, 8192, out.audioPeriod))
                warn("audio_period \"" + value + "\" is not a number in 16..8192");
        } else if (key == "demo_url") {
            out.demoUrl = value;
        } else if (key == "soundfont_url") {
            out.soundFontUrl = value;
        } else {
            warn("unknown key \"" + key + "\"");
        }
    }
    return out;
}

}  // namespace lumor
