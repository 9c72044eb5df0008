#include "platform/data_folder.h"

#include <filesystem>

namespace lumor {

namespace fs = std::filesystem;

namespace {

std::string withSlash(const fs::path& p) {
    std::string s = p.lexically_normal().string();
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

// Whether `path` is `folder` or lies inside it, by whole names ("build-asan" is not inside
// "build").
bool isInside(const fs::path& path, const fs::path& folder) {
    const fs::path rel = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

std::string dataFolderFor(const std::string& executable, const std::string& buildTree,
                          const std::string& buildTreeData, const std::string& installedData) {
    const fs::path exe(executable);
    if (!buildTree.empty() && isInside(exe, buildTree)) return withSlash(buildTreeData);
    return withSlash(exe.parent_path() / installedData);
}

std::string dataFolder() {
    std::error_code ec;
    // The system's own record of the program file: links resolved, whatever argv[0] says.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without /proc (a bare chroot) only the folder the build knew is left.
    if (ec || exe.empty()) return withSlash(LUMOR_BUILD_TREE_DATA);
    // The build tree as the system names it, so that a link on its way does not hide it.
    fs::path buildTree = fs::weakly_canonical(LUMOR_BUILD_TREE, ec);
    if (ec) buildTree = LUMOR_BUILD_TREE;
    return dataFolderFor(exe.string(), buildTree.string(), LUMOR_BUILD_TREE_DATA,
                         LUMOR_INSTALLED_DATA);
}

}  // namespace lumor
