/*
 * Makes a uniquely named folder, writes inputs into it and deletes it with its contents when the
 * object goes.
 */
#include "scratch_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace lumor::fuzz {

ScratchFolder::ScratchFolder(const std::string& target) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/lumor-fuzz-" + target + "-XXXXXX";
    // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated buffer; the
    // final name is read back from it.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make " + pattern);
    path_ = std::string(name.data()) + "/";
}

ScratchFolder::~ScratchFolder() {
    // An error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string ScratchFolder::put(const std::string& name, const std::uint8_t* data,
                               std::size_t size) const {
    const std::string path = path_ + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    const bool whole = size == 0 || std::fwrite(data, 1, size, f) == size;
    // fclose runs first, so the file is closed even after a short write, and a failed flush counts
    // too.
    if (std::fclose(f) != 0 || !whole) throw std::runtime_error("cannot write " + path);
    return path;
}

void ScratchFolder::empty(const std::string& name) const {
    std::error_code ec;
    std::filesystem::create_directories(path_ + name, ec);
    for (const auto& entry : std::filesystem::directory_iterator(path_ + name, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace lumor::fuzz
