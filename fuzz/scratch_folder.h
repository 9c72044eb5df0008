// A fuzz target's own folder under the system's temporary folder, for the readers that take a
// path: each input is written to a file there and read back through the program's reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lumor::fuzz {

class ScratchFolder {
  public:
    // A new folder named after the target ("lumor-fuzz-score_reader-XXXXXX").
    explicit ScratchFolder(const std::string& target);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder's path, ending with '/'.
    const std::string& path() const { return path_; }
    // Writes `size` bytes to the file `name` in the folder, replacing it; its path.
    std::string put(const std::string& name, const std::uint8_t* data, std::size_t size) const;
    // Removes everything in its sub-folder `name`, making the sub-folder when missing.
    void empty(const std::string& name) const;

  private:
    std::string path_;
};

}  // namespace lumor::fuzz
