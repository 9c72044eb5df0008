#include "platform/program_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace lumor {

namespace fs = std::filesystem;

ProgramFolder prepareProgramFolder(const std::optional<std::string>& home) {
    ProgramFolder out;
    fs::path dir;
    if (home && !home->empty()) {
        dir = fs::absolute(*home);
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        dir = fs::path(xdg) / "lumor";
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        dir = fs::path(h) / ".local/share/lumor";
    } else {
        dir = fs::current_path() / "lumor";
    }
    std::string p = dir.lexically_normal().string();
    if (p.empty() || p.back() != '/') p += '/';
    out.path = p;
    std::error_code ec;
    for (const char* sub : {"", "演奏记录", "音效"}) {
        fs::path d = fs::path(p) / sub;
        if (!fs::is_directory(d, ec)) fs::create_directories(d, ec);
        if (!fs::is_directory(d, ec)) {
            out.error =
                "无法创建程序文件夹 " + d.string() + "：" + (ec ? ec.message() : "不是文件夹");
            return out;
        }
    }
    if (access(p.c_str(), W_OK) != 0) out.error = "程序文件夹 " + p + " 不能写入，请检查它的权限。";
    return out;
}

}  // namespace lumor
