// The rhythm pattern file: one line of 77 characters and CR LF, in GB18030. Two hexadecimal
// digits each for the volume position, the time signature and the three drum instruments,
// two reserved characters, 49 step characters ("*" on, "-" off) and a 16-character title.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumor {

inline constexpr int kRhythmVolumeCount = 8;  // "50" … "120"
inline constexpr int kRhythmMeterCount = 3;   // 4/4, 3/4, 2/4
inline constexpr int kRhythmSteps = 16;       // steps of tracks A and B
inline constexpr int kRhythmStepsC = 17;      // track C keeps one more, never played
inline constexpr int kRhythmTitleLength = 16;
// The characters a text must pass for its header and steps to be read.
inline constexpr int kRhythmShortestText = 61;
inline constexpr int kRhythmLineLength = 77;
inline constexpr const char* kRhythmFileFilter = "节奏bin|*.bin";
inline constexpr const char* kRhythmOpenErrorCaption = "提示";
inline constexpr const char* kRhythmOpenError = "打开节奏文件出错，请检查！";

// One drum pattern of the rhythm panel.
struct RhythmPattern {
    std::int16_t volumeIndex = 5;  // position in VsbVol ("100")
    std::int16_t meterIndex = 0;   // Option1: 0 4/4, 1 3/4, 2 2/4
    // Positions in the percussion list (note 35 + position) of tracks A, B, C.
    std::int16_t instrumentA = 0, instrumentB = 0, instrumentC = 0;
    std::array<bool, kRhythmSteps> stepsA{}, stepsB{};
    std::array<bool, kRhythmStepsC> stepsC{};
    std::string title;  // written into the file, never read back
    bool operator==(const RhythmPattern&) const = default;
};

// True when every header value lies in its list: volume 0..7, time signature 0..2, drums
// 0..46. Only such a pattern is written, and only such a one is read.
bool rhythmHeaderFits(const RhythmPattern& p);

// The title field: the name trimmed of blanks at both ends, then filled with spaces or cut
// to 16 characters.
std::string rhythmTitleField(std::string_view name);

// The file's line without its end (77 characters, UTF-8), or nothing when a header value
// does not fit its list.
std::optional<std::string> formatRhythmLine(const RhythmPattern& p);

// Reads the header and the steps from the first 61 characters of `text`. Nothing when the
// text has 61 characters or fewer, or when a header group is not a number that fits its
// list (two hexadecimal digits; the time signature two decimal digits). Characters 11–12
// and everything after the 61st are not looked at; the title stays empty.
std::optional<RhythmPattern> parseRhythmText(std::string_view text);

// The text of a rhythm file as UTF-8: the whole file, or its first line up to a comma (as
// the rhythm list reads it). Empty when the file cannot be read. Only the first 64 KiB are
// read: the pattern lies in its first 61 characters.
std::string readRhythmFile(const std::string& path, bool firstLineOnly);

// Writes the pattern's line and CR LF in GB18030, replacing the file atomically. False with
// the reason in `error` when a header value does not fit or the file cannot be written.
bool writeRhythmFile(const std::string& path, const RhythmPattern& p, std::string& error);

}  // namespace lumor
