// A folder put back as it was: its files copied aside once, then after each input every file
// added is removed and every file changed or removed is copied back. Cheaper than preparing
// the folder again (start-up synthesises the default effects), and each input finds it the
// same.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace lumor::fuzz {

class FolderSnapshot {
  public:
    // Copies `folder` to `keep` (a new folder) and remembers each file's size and time.
    FolderSnapshot(std::string folder, std::string keep);
    // Makes `folder` as it was when the snapshot was taken.
    void restore() const;

  private:
    struct Stamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
    };
    std::string folder_, keep_;
    std::set<std::filesystem::path> folders_;       // relative paths of the folders
    std::map<std::filesystem::path, Stamp> files_;  // and of the regular files
};

}  // namespace lumor::fuzz
