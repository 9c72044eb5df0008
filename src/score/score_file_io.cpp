#include "score/score_file_io.h"

#include <cstdint>
#include <filesystem>

#include "platform/atomic_file.h"
#include "platform/file_bytes.h"
#include "platform/text_codec.h"

namespace lumor {

namespace {
// Far above any score typed or played; a larger file is not taken for one.
constexpr std::uintmax_t kMostScoreBytes = 16u << 20;
}  // namespace

std::optional<std::string> readScoreFile(const std::string& path) {
    const FileBytes file = readFileBytes(path, kMostScoreBytes);
    if (!file) return std::nullopt;
    return decodeTextFile(file.bytes);
}

std::string joinScoreLines(std::string_view text) {
    std::string joined;
    joined.reserve(text.size());
    for (const std::string& line : splitLines(text)) joined += line;
    return joined;
}

bool writeScoreFile(const std::string& path, std::string_view score, std::string& error) {
    return writeFileAtomically(path, utf8ToGb18030(score) + "\r\n", error);
}

}  // namespace lumor
