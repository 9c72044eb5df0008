/*
 * Turns a rhythm pattern into its line of text and back, and moves that text to and from disk.
 * Positions are counted in characters of UTF-8 text, not in bytes; the file's encoding matters
 * only in the functions that read and write it. Formatting and parsing share rhythmHeaderFits as
 * their gate, so both refuse the same header values.
 */
#include "accomp/rhythm_file.h"

#include <algorithm>
#include <vector>

#include "core/instruments.h"
#include "platform/atomic_file.h"
#include "platform/file_bytes.h"
#include "platform/text_codec.h"

namespace lumor {

namespace {

constexpr std::size_t kMostBytesRead = 64 * 1024;

// UTF-8 bytes of the form 10xxxxxx continue a character: "流" is E6 B5 81, one lead byte and two of
// these.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first `count` characters (UTF-8 code points) of `text`, each as its own string; fewer
// when the text is shorter.
std::vector<std::string_view> firstCharacters(std::string_view text, std::size_t count) {
    // The pieces are views into `text`, so they are valid only as long as its storage is.
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < text.size() && out.size() < count;) {
        // Starting at 1 makes each round advance, even over a stray continuation byte.
        std::size_t n = 1;
        while (i + n < text.size() && isContinuation(text[i + n])) ++n;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

int hexDigit(std::string_view c) {
    // A character of several bytes is no digit.
    if (c.size() != 1) return -1;
    const char d = c[0];
    if (d >= '0' && d <= '9') return d - '0';
    if (d >= 'A' && d <= 'F') return d - 'A' + 10;
    if (d >= 'a' && d <= 'f') return d - 'a' + 10;
    return -1;
}

// Two characters as a number in `base` (16 or 10), or -1 when either is no digit of it.
int twoDigits(std::string_view high, std::string_view low, int base) {
    // "2E" in base 16 gives 2 * 16 + 14 = 46; "0A" in base 10 gives -1, because A counts as 10.
    const int h = hexDigit(high), l = hexDigit(low);
    if (h < 0 || l < 0 || h >= base || l >= base) return -1;
    return h * base + l;
}

bool inList(int value, int count) { return value >= 0 && value < count; }

// Valid for 0..255 only, since larger or negative values would index outside kDigits;
// formatRhythmLine checks the header first.
void appendHex(std::string& line, int value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    line += kDigits[value / 16];
    line += kDigits[value % 16];
}

template <std::size_t N>
void appendSteps(std::string& line, const std::array<bool, N>& steps) {
    for (bool on : steps) line += on ? '*' : '-';
}

}  // namespace

bool rhythmHeaderFits(const RhythmPattern& p) {
    return inList(p.volumeIndex, kRhythmVolumeCount) && inList(p.meterIndex, kRhythmMeterCount) &&
           inList(p.instrumentA, kPercussionCount) && inList(p.instrumentB, kPercussionCount) &&
           inList(p.instrumentC, kPercussionCount);
}

std::string rhythmTitleField(std::string_view name) {
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::string(kRhythmTitleLength, ' ');
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    std::string field;
    const auto chars = firstCharacters(name, kRhythmTitleLength);
    for (std::string_view c : chars) field += c;
    // The padding counts characters: "01流行.bin" is 12 bytes but 8 characters, so 8 spaces follow.
    field.append(kRhythmTitleLength - chars.size(), ' ');
    return field;
}

std::optional<std::string> formatRhythmLine(const RhythmPattern& p) {
    if (!rhythmHeaderFits(p)) return std::nullopt;
    std::string line;
    // The last 0 fills the two reserved characters, so a default pattern starts with
    // "050000000000". The meter goes out in hexadecimal and is read as decimal, which agrees for
    // 0..2. Lengths: 12 + 16 + 16 + 17 = 61, and the title makes 77.
    for (int value : {int(p.volumeIndex), int(p.meterIndex), int(p.instrumentA), int(p.instrumentB),
                      int(p.instrumentC), 0})
        appendHex(line, value);
    appendSteps(line, p.stepsA);
    appendSteps(line, p.stepsB);
    appendSteps(line, p.stepsC);
    return line + rhythmTitleField(p.title);
}

std::optional<RhythmPattern> parseRhythmText(std::string_view text) {
    // One character more than the 61 used is enough to tell whether the text is long enough, so a
    // long file is not split to its end.
    const auto c = firstCharacters(text, kRhythmShortestText + 1);
    if (int(c.size()) <= kRhythmShortestText) return std::nullopt;
    RhythmPattern p;
    const int volume = twoDigits(c[0], c[1], 16);
    const int meter = twoDigits(c[2], c[3], 10);
    const int a = twoDigits(c[4], c[5], 16), b = twoDigits(c[6], c[7], 16),
              cc = twoDigits(c[8], c[9], 16);
    // A failed group arrives here as -1 and is refused by the one range check below; the largest
    // hexadecimal pair, 255, still fits the field.
    p.volumeIndex = std::int16_t(volume);
    p.meterIndex = std::int16_t(meter);
    p.instrumentA = std::int16_t(a);
    p.instrumentB = std::int16_t(b);
    p.instrumentC = std::int16_t(cc);
    if (!rhythmHeaderFits(p)) return std::nullopt;
    // Characters 11 and 12 are reserved; the steps start at character 13.
    std::size_t at = 12;
    for (bool& on : p.stepsA) on = c[at++] == "*";
    for (bool& on : p.stepsB) on = c[at++] == "*";
    for (bool& on : p.stepsC) on = c[at++] == "*";
    return p;
}

std::string readRhythmFile(const std::string& path, bool firstLineOnly) {
    const FileBytes file = readFileBytes(path, kMostBytesRead);
    if (!file) return {};
    std::string text = decodeTextFile(file.bytes);
    // Without a line end or comma the search gives npos, and the minimum then keeps the full
    // length.
    if (firstLineOnly) text.resize(std::min(text.size(), text.find_first_of("\r\n,")));
    return text;
}

bool writeRhythmFile(const std::string& path, const RhythmPattern& p, std::string& error) {
    const auto line = formatRhythmLine(p);
    if (!line) {
        error = kRhythmOpenError;
        return false;
    }
    // CR LF has the same bytes in GB18030, so it can be added after the conversion.
    return writeFileAtomically(path, utf8ToGb18030(*line) + "\r\n", error);
}

}  // namespace lumor
