#include "platform/soundfont.h"

#include <cstring>
#include <fstream>

namespace lumor {

bool looksLikeSoundFont(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[12] = {};
    if (!in.read(head, sizeof head)) return false;
    return std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "sfbk", 4) == 0;
}

SoundFontChoice chooseSoundFont(const std::string& option, const std::string& setting) {
    SoundFontChoice out;
    const std::string& named = !option.empty() ? option : setting;
    if (!named.empty()) {
        std::ifstream probe(named, std::ios::binary);
        if (!probe)
            out.problem = "音源文件无法打开：" + named + "\n内置合成器将没有声音。";
        else if (!looksLikeSoundFont(named))
            out.problem =
                "这个文件不是 SoundFont 音源（.sf2/.sf3）：" + named + "\n内置合成器将没有声音。";
        else
            out.path = named;
        return out;
    }
    for (const char* candidate : {kFluidR3Path, kTimGM6mbPath}) {
        if (looksLikeSoundFont(candidate)) {
            out.path = candidate;
            return out;
        }
    }
    out.problem =
        "没有找到General MIDI音源。请安装 Debian 软件包 fluid-soundfont-gm 或 timgm6mb-soundfont"
        "（sudo apt-get install fluid-soundfont-gm），或者用 --soundfont 指定一个 .sf2 文件。\n"
        "内置合成器将没有声音。";
    return out;
}

}  // namespace lumor
