/*
 * Records size and write time per regular file, and later judges by these alone whether a file
 * changed, without reading contents. The restore first walks the folder and only sorts what it
 * finds. Changes to the disk come after the walk.
 */
#include "folder_snapshot.h"

#include <system_error>
#include <vector>

namespace lumor::fuzz {

namespace fs = std::filesystem;

FolderSnapshot::FolderSnapshot(std::string folder, std::string keep)
    : folder_(std::move(folder)), keep_(std::move(keep)) {
    fs::copy(folder_, keep_, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
        const fs::path relative = entry.path().lexically_relative(folder_);
        if (entry.is_directory())
            folders_.insert(relative);
        else if (entry.is_regular_file())
            files_[relative] = {entry.file_size(), entry.last_write_time()};
    }
}

void FolderSnapshot::restore() const {
    std::error_code ec;
    std::map<fs::path, bool> seen;
    std::vector<fs::path> strays;
    for (auto it = fs::recursive_directory_iterator(folder_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path relative = it->path().lexically_relative(folder_);
        const auto kept = files_.find(relative);
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            if (!folders_.contains(relative)) {
                strays.push_back(it->path());
                it.disable_recursion_pending();
            }
            continue;
        }
        if (kept == files_.end() || it->is_symlink(ec) || !it->is_regular_file(ec)) {
            strays.push_back(it->path());
            continue;
        }
        // False marks a file present but altered; one absent from the map is missing, and both get
        // copied back.
        seen[relative] =
            it->file_size(ec) == kept->second.size && it->last_write_time(ec) == kept->second.time;
    }
    // Strays go first: a file standing where a folder was, or a folder where a file was, would
    // block the steps below.
    for (const fs::path& stray : strays) fs::remove_all(stray, ec);
    for (const fs::path& relative : folders_)
        fs::create_directories(fs::path(folder_) / relative, ec);
    for (const auto& [relative, stamp] : files_) {
        const auto s = seen.find(relative);
        if (s != seen.end() && s->second) continue;
        const fs::path target = fs::path(folder_) / relative;
        fs::copy_file(fs::path(keep_) / relative, target, fs::copy_options::overwrite_existing, ec);
        // The copy carries a fresh write time; without the recorded one, the next restore would
        // take it for changed and copy again.
        fs::last_write_time(target, stamp.time, ec);
    }
}

}  // namespace lumor::fuzz
