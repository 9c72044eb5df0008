#include "platform/default_effects.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/effect_synthesis.h"

namespace lumor {

namespace {

// Writes to a temporary file beside `path` and moves it into place, but never over a
// file that appeared meanwhile.
void writeNew(const std::string& path, const SynthesisedSound& sound) {
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = sound.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(temp.c_str(), SFM_WRITE, &info);
    if (!f) return;
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const sf_count_t frames = sf_count_t(sound.samples.size()) / sound.channels;
    const bool ok = sf_writef_float(f, sound.samples.data(), frames) == frames;
    if (sf_close(f) != 0 || !ok) {
        std::remove(temp.c_str());
        return;
    }
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        // A file system without that flag: a plain move, if the name is still free.
        if (errno == EINVAL && !std::filesystem::exists(path))
            std::rename(temp.c_str(), path.c_str());
        std::remove(temp.c_str());
    }
}

}  // namespace

void installDefaultEffects(const std::string& programFolder) {
    const std::string folder = programFolder + "音效/";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const struct {
        const char* name;
        SynthesisedSound (*make)();
    } effects[] = {{"拍手1.wav", synthesiseClaps},      {"雷声3.WAV", synthesiseThunder},
                   {"锣2.wav", synthesiseGong},         {"民族笛子3.wav", synthesiseFlute},
                   {"涨潮.wav", synthesiseRisingWaves}, {"钟声.wav", synthesiseBell}};
    for (const auto& e : effects) {
        const std::string path = folder + e.name;
        if (std::filesystem::exists(path, ec) || ec) continue;
        writeNew(path, e.make());
    }
}

}  // namespace lumor
