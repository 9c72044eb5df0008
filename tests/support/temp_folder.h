// A fresh, empty folder under the system's temporary folder, removed afterwards.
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

}  // namespace lumor::test
