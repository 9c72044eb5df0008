// Finding the file a stored effect name stands for. Effect names come from settings
// files made where trailing spaces and dots of a name are ignored and letter case does
// not matter, so "钟声.wav " names "钟声.wav" and "雷声3.WAV" names "雷声3.wav".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumor {

// The name of the regular file in `folder` (absolute, ending with '/') that `storedName`
// names: an exact match first, else the file whose name equals it with trailing spaces
// and dots ignored and ASCII letters compared without case. A name that holds a path
// separator or a NUL, or that is empty, "." or ".." once trailing dots and spaces are
// dropped, names nothing, so a stored name never reaches outside the folder.
std::optional<std::string> findEffectFile(const std::string& folder, std::string_view storedName);

}  // namespace lumor
