// Score files on disk: the score text in the system code page (GB18030) followed by one
// CR LF, read back the same way. A score may spread over any number of lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumor {

// The filter of every score file dialog.
inline constexpr const char* kScoreFileFilter = "乐谱记录txt|*.txt";

// The whole text of a score file as UTF-8, line breaks included. Nothing when it cannot be
// read: missing, not a plain file, larger than any score (16 MiB), or a read error.
std::optional<std::string> readScoreFile(const std::string& path);

// The lines of a text joined without separators, as a score is performed.
std::string joinScoreLines(std::string_view text);

// Writes `score` and one CR LF to `path`, replacing any file there atomically: a failed
// write leaves the previous file as it was. False with the reason in `error`.
bool writeScoreFile(const std::string& path, std::string_view score, std::string& error);

}  // namespace lumor
