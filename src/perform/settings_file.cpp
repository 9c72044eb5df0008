#include "perform/settings_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/instruments.h"
#include "platform/text_codec.h"

namespace lumor {

namespace {

// The default settings, as the program has always shipped them: number lines spaced like
// a written file except the first ("3 ") and the last ("0"), every line ended by CR LF.
constexpr std::string_view kDefaultSettingsText =
    "3 \r\n 89 \r\n 0 \r\n"                                                          // F1
    " 24 \r\n 44 \r\n 0 \r\n"                                                        // F2
    " 74 \r\n 75 \r\n 0 \r\n"                                                        // F3
    " 22 \r\n 44 \r\n 0 \r\n"                                                        // F4
    " 81 \r\n 86 \r\n 25 \r\n"                                                       // F5
    " 19 \r\n 44 \r\n 102 \r\n"                                                      // F6
    " 50 \r\n 10 \r\n 55 \r\n"                                                       // F7
    " 61 \r\n 67 \r\n 92 \r\n"                                                       // F8
    " 45 \r\n 0 \r\n 0 \r\n"                                                         // F9
    " 65 \r\n 79 \r\n 0 \r\n"                                                        // F10
    " 108 \r\n 26 \r\n 55 \r\n"                                                      // F11
    " 41 \r\n 10 \r\n 90 \r\n"                                                       // F12
    " 3 \r\n 1 \r\n 22 \r\n 17 \r\n 4 \r\n 23 \r\n 39 \r\n 17 \r\n 18 \r\n 25 \r\n"  // keypad 0..9
    "拍手1.wav\r\n雷声3.WAV\r\n锣2.wav\r\n民族笛子3.wav\r\n涨潮.wav\r\n钟声.wav \r\n"
    "0\r\n";

constexpr int kFirstDrumLine = 36;    // 0-based index of the keypad 0 line
constexpr int kFirstEffectLine = 46;  // 0-based index of the Insert line
constexpr int kReleaseMutesLine = 52;

std::string numberLine(int n) { return " " + std::to_string(n) + " "; }

// A number line converted to a 16-bit integer as the system's conversion does: blanks
// around it, an optional sign, digits with an optional decimal fraction ("3", " 3.0 ",
// "-0.4", ".5"), rounded to the nearest integer with halves to even. A line that is not
// such a number, a number past 16 bits or one outside lo..hi is a read error.
int numberIn(const std::string& line, int lineIndex, int lo, int hi) {
    const auto fail = [&](const char* what) -> int {
        throw SettingsReadError("line " + std::to_string(lineIndex + 1) + ": " + what);
    };
    const size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos) return fail("no number");
    const size_t e = line.find_last_not_of(" \t") + 1;
    std::string_view text(line.data() + b, e - b);
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    const auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() && fraction.empty()) return fail("no number");
    if (!digits(whole) || !digits(fraction)) return fail("not a number");
    // Seven whole digits are past 16 bits, however many follow.
    const size_t lead = whole.find_first_not_of('0');
    if (lead != std::string_view::npos && whole.size() - lead > 6)
        return fail("number out of range");
    // A fraction too small for a double leaves the value 0, which is what it rounds to.
    double value = 0;
    (void)std::from_chars(text.data(), text.data() + text.size(), value);
    const double rounded = std::nearbyint(negative ? -value : value);  // halves to even
    // Every list lies within 16 bits, so its bounds check both.
    if (rounded < lo || rounded > hi) return fail("number out of range");
    return int(rounded);
}

}  // namespace

std::string settingsFileBytes(const SettingsValues& values) {
    std::string text;
    for (const auto& row : values.presets)
        for (int p : row) text += numberLine(p) + "\r\n";
    for (int d : values.drums) text += numberLine(d) + "\r\n";
    for (const auto& name : values.effects) {
        // A line end inside a name would shift every later line.
        for (char c : name)
            if (c != '\n') text += c;
        text += "\r\n";
    }
    text += numberLine(values.releaseMutes) + "\r\n";
    return utf8ToGb18030(text);
}

std::string defaultSettingsFileBytes() {
    return utf8ToGb18030(std::string(kDefaultSettingsText) + "\r\n");
}

SettingsValues parseSettingsFile(std::string_view bytes) {
    if (bytes.size() > kMaxSettingsFileBytes) throw SettingsReadError("file too large");
    if (bytes.find('\0') != std::string_view::npos) throw SettingsReadError("not a text file");
    const std::vector<std::string> lines = splitLines(decodeTextFile(bytes));
    if (int(lines.size()) < kSettingsLineCount)
        throw SettingsReadError("only " + std::to_string(lines.size()) + " lines");

    SettingsValues v;
    for (int j = 0; j < kFirstDrumLine; ++j)
        v.presets[size_t(j / 3)][size_t(j % 3)] =
            numberIn(lines[size_t(j)], j, 0, kInstrumentCount - 1);
    for (int d = 0; d < 10; ++d) {
        const int j = kFirstDrumLine + d;
        v.drums[size_t(d)] = numberIn(lines[size_t(j)], j, 0, kPercussionCount - 1);
    }
    for (int k = 0; k < 6; ++k) v.effects[size_t(k)] = lines[size_t(kFirstEffectLine + k)];
    v.releaseMutes = numberIn(lines[kReleaseMutesLine], kReleaseMutesLine, 0, 1);
    return v;
}

}  // namespace lumor
