// Replacing a file so that a failed write never destroys the previous file: the bytes
// go to a temporary file beside the target, which is flushed to disk and then renamed
// over the target.
#pragma once

#include <string>
#include <string_view>

namespace lumor {

// Writes `bytes` to `path`, replacing any file there. On failure the target is untouched,
// no temporary file is left, and `error` says why (in the words the program shows).
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

// The reason for a failed file operation with this errno, as the program shows it.
std::string fileErrorReason(int errnoValue);

}  // namespace lumor
