// Reading a whole file of outside input, bounded: every reader of the program's text files
// (settings, scores, rhythm patterns, templates, editor files) starts here.
#pragma once

#include <cstdint>
#include <string>

namespace lumor {

enum class FileRead { Read, Missing, NotAFile, TooLarge, Unreadable };

struct FileBytes {
    FileRead outcome = FileRead::Missing;
    std::string bytes;
    int error = 0;  // the system's error number when the file could not be read
    explicit operator bool() const { return outcome == FileRead::Read; }
};

// The bytes of the regular file at `path`, when it holds at most `maxBytes`. A folder, a
// device or a pipe is no file to read (reading a pipe could wait for ever).
FileBytes readFileBytes(const std::string& path, std::uintmax_t maxBytes);

}  // namespace lumor
