/*
 * Turns a bar's settings into fixed-width text and back. Encoding appends the fields in one set
 * order and limits each value to its width. Decoding picks each field out by its 1-based position,
 * and returns nothing at the first field that does not fit, so a caller gets a whole record or
 * none. The position helpers and the append order describe the same layout and must change
 * together.
 */
#include "editor/bar_record.h"

#include <algorithm>

#include "core/instruments.h"

namespace lumor {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Limiting to 0..255 keeps both digit lookups inside the table: 200 gives 12 and 8, so "C8".
std::string hex2(int value) {
    value = std::clamp(value, 0, 255);
    return {kHexDigits[value / 16], kHexDigits[value % 16]};
}

// Pads with zeros but does not shorten, so callers limit the value first: 7 at width 4 gives
// "0007", while 12345 would stay five characters.
std::string decimal(int value, int width) {
    std::string text = std::to_string(value);
    if (int(text.size()) < width) text.insert(0, size_t(width) - text.size(), '0');
    return text;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The value of the hexadecimal digits at 1-based position `at`, -1 when one is not a digit.
int hexAt(std::string_view text, int at, int width) {
    // "7F" builds 7, then 7 * 16 + 15 = 127. The caller makes sure the digits lie inside the text.
    int value = 0;
    for (int i = 0; i < width; ++i) {
        const int digit = hexValue(text[size_t(at - 1 + i)]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

// No sign or space is accepted, so -1 can only mean a character that is not a digit.
int decimalAt(std::string_view text, int at, int width) {
    int value = 0;
    for (int i = 0; i < width; ++i) {
        const char c = text[size_t(at - 1 + i)];
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Field positions (1-based) of row `slot`'s instrument and volume.
constexpr int instrumentAt(int slot) { return 4 * slot + 5; }
constexpr int volumeAt(int slot) { return 4 * slot + 7; }
// Row 11's volume sits at 4 * 11 + 7 = 51 and fills 51 and 52, so the depth starts at 53; the
// speed ends the record at 60.
constexpr int kDepthAt = 53, kVibratoAt = 55, kCrescendoAt = 56, kKeyAt = 57, kSpeedAt = 59;

}  // namespace

std::string encodeBarRecord(const BarRecord& r) {
    std::string text = decimal(std::clamp(r.barNo, 0, 9999), 4);
    for (int slot = 0; slot < kEditorRows; ++slot) {
        const int value = r.instrument[size_t(slot)];
        if (isMelodicSlot(slot))
            text += (value < 0 || value > 127) ? "FF" : hex2(value);
        else
            text += hex2(std::clamp(value, 0, kPercussionCount - 1));
        text += hex2(clampVolume(r.volume[size_t(slot)]));
    }
    // Shifting by 20 avoids a sign: depth -20 is written "00", 0 is "20" and 5 is "25".
    text += decimal(std::clamp(r.depth, -20, 20) + 20, 2);
    text += r.vibrato ? '1' : '0';
    text += r.crescendo ? '1' : '0';
    text += decimal(std::clamp(r.keyIndex, 0, 11), 2);
    text += hex2(std::clamp(r.speed, kLowestSpeed, kHighestSpeed));
    return text;
}

std::optional<BarRecord> decodeBarRecord(std::string_view text) {
    // Checked first because the position reads below index the text without bounds checks of their
    // own.
    if (text.size() != size_t(kSettingsRecordLength)) return std::nullopt;
    BarRecord r;
    r.barNo = decimalAt(text, 1, 4);
    if (r.barNo < 0) return std::nullopt;
    for (int slot = 0; slot < kEditorRows; ++slot) {
        const int instrument = hexAt(text, instrumentAt(slot), 2);
        const int volume = hexAt(text, volumeAt(slot), 2);
        if (instrument < 0 || volume < 0) return std::nullopt;
        if (isMelodicSlot(slot)) {
            r.instrument[size_t(slot)] = instrument > 127 ? kSilentProgram : instrument;
        } else {
            if (instrument >= kPercussionCount) return std::nullopt;
            r.instrument[size_t(slot)] = instrument;
        }
        r.volume[size_t(slot)] = volume;
    }
    const int depth = decimalAt(text, kDepthAt, 2);
    if (depth < 0 || depth > 40) return std::nullopt;
    r.depth = depth - 20;
    const char vibrato = text[size_t(kVibratoAt - 1)];
    const char crescendo = text[size_t(kCrescendoAt - 1)];
    if ((vibrato != '0' && vibrato != '1') || (crescendo != '0' && crescendo != '1'))
        return std::nullopt;
    r.vibrato = vibrato == '1';
    r.crescendo = crescendo == '1';
    r.keyIndex = decimalAt(text, kKeyAt, 2);
    if (r.keyIndex < 0 || r.keyIndex > 11) return std::nullopt;
    r.speed = hexAt(text, kSpeedAt, 2);
    // Two hexadecimal digits cannot exceed 255, so only the lower limit needs a test.
    if (r.speed < kLowestSpeed) return std::nullopt;
    return r;
}

}  // namespace lumor
