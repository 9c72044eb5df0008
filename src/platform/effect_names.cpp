/*
 * Finds the file in a folder that a stored effect name refers to, tolerating differences in ASCII
 * case and in trailing spaces or dots. Exact spellings are tried before the folder is scanned, and
 * the result is the name as found on disk, without the folder.
 */
#include "platform/effect_names.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace lumor {

namespace fs = std::filesystem;

namespace {

std::string_view withoutTrailingSpacesAndDots(std::string_view name) {
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.remove_suffix(1);
    return name;
}

// The form two names share when they name the same file.
std::string comparisonKey(std::string_view name) {
    std::string key(withoutTrailingSpacesAndDots(name));
    // Folds A to Z only, leaving the bytes of other characters alone: "Bell.WAV. " becomes
    // "bell.wav".
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return key;
}

bool isRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

}  // namespace

std::optional<std::string> findEffectFile(const std::string& folder, std::string_view storedName) {
    // The length 3 is needed to include the NUL. Refusing separators keeps the lookup inside the
    // folder.
    if (storedName.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return std::nullopt;
    const std::string_view trimmed = withoutTrailingSpacesAndDots(storedName);
    // Also turns away "." and "..", which trim to nothing.
    if (trimmed.empty()) return std::nullopt;

    const fs::path dir(folder);
    if (isRegularFile(dir / std::string(storedName))) return std::string(storedName);
    if (isRegularFile(dir / std::string(trimmed))) return std::string(trimmed);

    const std::string key = comparisonKey(storedName);
    std::vector<std::string> matches;
    std::error_code ec;
    // A folder that cannot be read ends the loop without throwing; matches gathered before an
    // error still count.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (comparisonKey(name) == key && isRegularFile(it->path()))
            matches.push_back(std::move(name));
    }
    if (matches.empty()) return std::nullopt;
    // Several names differing only in case can exist here; take the same one every time.
    return *std::min_element(matches.begin(), matches.end());
}

}  // namespace lumor
