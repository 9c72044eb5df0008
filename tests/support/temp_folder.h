// A fresh, empty folder under the system's temporary folder, removed afterwards, and the
// small file reads tests make in one.
#pragma once

#include <filesystem>
#include <string>

namespace lumor::test {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // The folder's path, ending with '/'.
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The bytes of a file; empty when it cannot be read.
std::string readAll(const std::string& path);
// How many entries a folder holds (0 when it cannot be read).
size_t entriesIn(const std::string& dir);

}  // namespace lumor::test
