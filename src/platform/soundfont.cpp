/*
 * Decides which SoundFont file the synthesizer gets and words the reason when there is none. A
 * chosen path goes through checkSoundFont, which looks at the file system first and then walks the
 * RIFF chunk headers without reading sample data. Its fault is turned into the user's sentence, so
 * chooseSoundFont returns either a path or a problem, not both.
 */
#include "platform/soundfont.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace lumor {

namespace {

// Walks the chunks of an opened file that starts as a SoundFont.
SoundFontFault checkLayout(std::ifstream& in) {
    in.seekg(0, std::ios::end);
    const std::int64_t size = in.tellg();
    in.seekg(0);
    auto readId = [&](char(&id)[4]) { return bool(in.read(id, 4)); };
    auto readSize = [&](std::uint32_t& v) {
        unsigned char b[4];
        if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
        // Low byte first whatever the host's byte order: bytes 10 01 00 00 (hex) give 272.
        v = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
            std::uint32_t(b[3]) << 24;
        return true;
    };
    char id[4];
    std::uint32_t formSize = 0;
    // A file too short for these 12 bytes, even an empty one, ends here as NotASoundFont, not
    // Damaged.
    if (!readId(id) || std::memcmp(id, "RIFF", 4) != 0 || !readSize(formSize) || !readId(id) ||
        std::memcmp(id, "sfbk", 4) != 0)
        return SoundFontFault::NotASoundFont;
    // The form size leaves out its own 8-byte header. Bytes after the form are ignored.
    const std::int64_t end = std::min<std::int64_t>(size, 8 + std::int64_t(formSize));
    bool info = false, sdta = false, pdta = false;
    std::int64_t pos = 12;
    while (pos + 8 <= end) {
        std::uint32_t chunk = 0;
        in.seekg(pos);
        if (!readId(id) || !readSize(chunk)) return SoundFontFault::Damaged;
        // Summed in 64 bits, so a huge chunk size cannot wrap round and pass.
        if (pos + 8 + std::int64_t(chunk) > size) return SoundFontFault::Damaged;
        char type[4];
        if (std::memcmp(id, "LIST", 4) == 0 && chunk >= 4 && readId(type)) {
            info |= std::memcmp(type, "INFO", 4) == 0;
            sdta |= std::memcmp(type, "sdta", 4) == 0;
            pdta |= std::memcmp(type, "pdta", 4) == 0;
        }
        // Chunks are padded to even length: one of 5 bytes at 12 puts the next at 12 + 8 + 5 + 1 =
        // 26.
        pos += 8 + std::int64_t(chunk) + (chunk & 1);
    }
    // The three lists may come in any order, among other chunks.
    return info && sdta && pdta ? SoundFontFault::None : SoundFontFault::Damaged;
}

}  // namespace

SoundFontFault checkSoundFont(const std::string& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // Tested before ec, which may be set for a missing path too.
    if (status.type() == std::filesystem::file_type::not_found) return SoundFontFault::Missing;
    // Only a regular file (or a link to one): opening a pipe would wait for a writer.
    if (ec || !std::filesystem::is_regular_file(status)) return SoundFontFault::Unreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in) return SoundFontFault::Unreadable;
    return checkLayout(in);
}

std::string unusableSoundFontMessage(const std::string& path, SoundFontFault fault) {
    // Stays in place for Damaged, and for None, which has no reason of its own.
    const char* why = "文件不完整或已损坏";
    switch (fault) {
        case SoundFontFault::Missing:
            why = "文件不存在";
            break;
        case SoundFontFault::Unreadable:
            why = "文件无法读取";
            break;
        case SoundFontFault::NotASoundFont:
            why = "它不是 SoundFont 音源（.sf2/.sf3）";
            break;
        case SoundFontFault::None:
        case SoundFontFault::Damaged:
            break;
    }
    return "无法使用音源文件“" + path + "”：" + why + "，内置合成器将没有声音。";
}

SoundFontChoice chooseSoundFont(const std::string& option, const std::string& setting) {
    SoundFontChoice out;
    const std::string& named = !option.empty() ? option : setting;
    if (!named.empty()) {
        const SoundFontFault fault = checkSoundFont(named);
        if (fault == SoundFontFault::None)
            out.path = named;
        else
            out.problem = unusableSoundFontMessage(named, fault);
        // Returns on a fault too, so the installed fonts below are tried only when nothing was
        // named.
        return out;
    }
    for (const char* candidate : {kFluidR3Path, kTimGM6mbPath}) {
        if (checkSoundFont(candidate) == SoundFontFault::None) {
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
