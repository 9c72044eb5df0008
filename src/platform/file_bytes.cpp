/*
 * Looks at the type and size of a path before opening it, then reads at most the size it saw.
 * Failures are told apart by `outcome`, and `bytes` is filled only on success.
 */
#include "platform/file_bytes.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace lumor {

FileBytes readFileBytes(const std::string& path, std::uintmax_t maxBytes) {
    namespace fs = std::filesystem;
    FileBytes out;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return out;
    if (status.type() != fs::file_type::regular) {
        // An error here means the path could not be examined; without one it is a folder, pipe or
        // the like, and `error` stays 0.
        out.outcome = ec ? FileRead::Unreadable : FileRead::NotAFile;
        out.error = ec.value();
        return out;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        out.outcome = FileRead::Unreadable;
        out.error = ec.value();
        return out;
    }
    if (size > maxBytes) {
        out.outcome = FileRead::TooLarge;
        return out;
    }
    // The stream gives no reason for a failed open, so errno is cleared first and a stale value
    // cannot be reported.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.outcome = FileRead::Unreadable;
        out.error = errno ? errno : EACCES;
        return out;
    }
    out.bytes.assign(size_t(size), '\0');
    in.read(out.bytes.data(), std::streamsize(out.bytes.size()));
    if (in.bad()) {
        out.outcome = FileRead::Unreadable;
        out.error = EIO;
        out.bytes.clear();
        return out;
    }
    // The file may have shrunk since its size was taken, so just the bytes really read are kept.
    out.bytes.resize(size_t(in.gcount()));
    out.outcome = FileRead::Read;
    return out;
}

}  // namespace lumor
