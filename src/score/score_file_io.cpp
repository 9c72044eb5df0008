#include "score/score_file_io.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/atomic_file.h"
#include "platform/text_codec.h"

namespace lumor {

namespace {
// Far above any score typed or played; a larger file is not taken for one.
constexpr std::uintmax_t kMostScoreBytes = 16u << 20;
}  // namespace

std::optional<std::string> readScoreFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A folder, a device or a pipe is no score (reading a pipe could wait for ever).
    if (!fs::is_regular_file(fs::status(path, ec))) return std::nullopt;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMostScoreBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(size_t(size), '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    if (in.bad()) return std::nullopt;
    bytes.resize(size_t(in.gcount()));
    return decodeTextFile(bytes);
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
