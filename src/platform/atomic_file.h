// Replacing a file so that a failed write never destroys the previous file: the bytes
// go to a temporary file beside the target, which is flushed to disk and then renamed
// over the target.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumor {

// A file written in pieces that replaces `path` only when committed: until then the bytes
// go to a hidden temporary file beside it, which is removed when the writer goes without a
// commit or a write fails. Every failure leaves the target untouched and says why (error()).
class AtomicFileWriter {
  public:
    explicit AtomicFileWriter(std::string path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file.
    bool open();
    // Appends.
    bool write(std::string_view bytes);
    // Overwrites bytes already written, from `offset`.
    bool writeAt(std::int64_t offset, std::string_view bytes);
    // Flushes the bytes to disk and renames the temporary file over the target.
    bool commit();
    // Removes the temporary file; the target stays as it was.
    void abandon();
    const std::string& error() const { return error_; }

  private:
    bool fail(int errnoValue);
    bool closed();
    std::string path_, temp_, error_;
    int fd_ = -1;
};

// Writes `bytes` to `path`, replacing any file there. On failure the target is untouched,
// no temporary file is left, and `error` says why (in the words the program shows).
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

// The reason for a failed file operation with this errno, as the program shows it.
std::string fileErrorReason(int errnoValue);

}  // namespace lumor
