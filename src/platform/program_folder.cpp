#include "platform/program_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/atomic_file.h"

namespace lumor {

namespace fs = std::filesystem;

namespace {

// The user's home folder: $HOME when it is absolute, else the password database's entry.
std::string homeFolder() {
    if (const char* h = std::getenv("HOME"); h && *h == '/') return h;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    while (::getpwuid_r(::geteuid(), &entry, buf.data(), buf.size(), &found) == ERANGE)
        buf.resize(buf.size() * 2);
    if (found && found->pw_dir && *found->pw_dir == '/') return found->pw_dir;
    return {};
}

// Why a folder could not be created or written, in the words of the sentence around it.
std::string folderErrorReason(int e) {
    switch (e) {
        case EACCES:
        case EPERM:
            return "没有权限";
        case ENOTDIR:
        case EEXIST:
            return "路径中有同名的文件";
        default:
            return fileErrorReason(e);
    }
}

}  // namespace

std::string programFolderPath(const std::optional<std::string>& home) {
    fs::path dir;
    std::error_code ec;
    if (home && !home->empty()) {
        dir = fs::absolute(*home, ec);
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        dir = fs::path(xdg) / "lumor";
    } else if (const std::string h = homeFolder(); !h.empty()) {
        dir = fs::path(h) / ".local/share/lumor";
    } else {
        // No home folder at all: the working folder is the only place left.
        dir = fs::current_path(ec) / "lumor";
    }
    std::string p = dir.lexically_normal().string();
    if (p.empty() || p.back() != '/') p += '/';
    return p;
}

ProgramFolder prepareProgramFolder(const std::optional<std::string>& home) {
    ProgramFolder out;
    out.path = programFolderPath(home);
    for (const char* sub : {"", "演奏记录", "音效"}) {
        const fs::path d = fs::path(out.path) / sub;
        std::error_code ec;
        if (fs::is_directory(d, ec)) continue;
        // The error of the creation itself: a later check would overwrite its reason.
        if (fs::create_directories(d, ec); ec) {
            out.error =
                "无法创建程序文件夹 " + d.string() + "：" + folderErrorReason(ec.value()) + "。";
            return out;
        }
    }
    if (::access(out.path.c_str(), W_OK) != 0)
        out.error = "程序文件夹 " + out.path + " 不能写入：" + folderErrorReason(errno) + "。";
    return out;
}

}  // namespace lumor
