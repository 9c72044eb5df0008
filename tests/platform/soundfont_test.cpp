/*
 * Damages copies of a working SoundFont in several ways and checks that each unusable path is
 * refused with one fixed sentence. Every path goes through the layout check, the choice by name,
 * synth creation and a render to WAV, and a later step must repeat the sentence of an earlier one.
 * Stderr is captured around each case, so a library message that leaks out fails it. The second
 * test covers the choice when no file is named and when a usable one is.
 */
#include "platform/soundfont.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/builtin_synth.h"
#include "platform/offline_render.h"
#include "platform/stderr_capture.h"
#include "support/temp_folder.h"

namespace lumor::test {

namespace {

// A file that cannot be opened gives an empty string instead of an error, so the caller has to
// check the size.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The sentence every unusable SoundFont gets: the file named, one line, in Chinese.
void expectTheSentenceFor(const std::string& problem, const std::string& path) {
    // A backward search from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(problem.rfind("无法使用音源文件“" + path + "”：", 0), 0u) << problem;
    const std::string end = "，内置合成器将没有声音。";
    // The size test comes first: for a sentence shorter than the ending, the unsigned subtraction
    // would wrap around.
    EXPECT_TRUE(problem.size() > end.size() &&
                problem.compare(problem.size() - end.size(), end.size(), end) == 0)
        << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
}

}  // namespace

TEST(SoundFont, EveryFileThatCannotBeUsedIsReportedWithTheSameSentenceAndNothingElse) {
    TempFolder dir;
    const std::string good = readBytes(kTimGM6mbPath);
    ASSERT_GT(good.size(), 1'000'000u);
    // A copy with its preset data overwritten: the header and the chunk sizes are intact.
    std::string corrupt = good;
    const size_t pdta = corrupt.find("pdta");
    ASSERT_NE(pdta, std::string::npos);
    // Overwrites the 4000 bytes after the four-letter tag. The values depend only on i, so every
    // run does the same damage.
    for (size_t i = pdta + 4; i < pdta + 4004; ++i) corrupt[i] = char(i * 37 % 251);
    writeBytes(dir.path() + "notes.sf2", "a text file, not samples\n");
    writeBytes(dir.path() + "empty.sf2", "");
    writeBytes(dir.path() + "half.sf2", good.substr(0, good.size() / 2));
    writeBytes(dir.path() + "corrupt.sf2", corrupt);
    writeBytes(dir.path() + "locked.sf2", good.substr(0, 4096));
    chmod((dir.path() + "locked.sf2").c_str(), 0);
    std::filesystem::create_directory(dir.path() + "folder.sf2");
    mkfifo((dir.path() + "pipe.sf2").c_str(), 0600);  // opening it would wait for a writer
    // Root can read a file whatever its mode. The 4096-byte piece is then opened and found cut
    // short, so the expected fault changes from Unreadable to Damaged.
    const bool root = access((dir.path() + "locked.sf2").c_str(), R_OK) == 0;

    const struct {
        std::string file;
        SoundFontFault fault;  // what the layout check finds
        const char* why;
    } cases[] = {
        {"missing.sf2", SoundFontFault::Missing, "文件不存在"},
        {"notes.sf2", SoundFontFault::NotASoundFont, "它不是 SoundFont 音源"},
        {"empty.sf2", SoundFontFault::NotASoundFont, "它不是 SoundFont 音源"},
        {"half.sf2", SoundFontFault::Damaged, "文件不完整或已损坏"},
        {"corrupt.sf2", SoundFontFault::None, "文件不完整或已损坏"},  // found on loading
        {"locked.sf2", root ? SoundFontFault::Damaged : SoundFontFault::Unreadable,
         root ? "文件不完整或已损坏" : "文件无法读取"},
        {"folder.sf2", SoundFontFault::Unreadable, "文件无法读取"},
        {"pipe.sf2", SoundFontFault::Unreadable, "文件无法读取"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.path() + c.file;
        const std::string printed = stderrOf([&] {
            EXPECT_EQ(checkSoundFont(path), c.fault);
            // Chosen by name: refused at once unless only loading can tell.
            const SoundFontChoice choice = chooseSoundFont(path, "");
            // Only corrupt.sf2 comes here: its layout passes, so the choice accepts it and the
            // problem appears first when the synth is created.
            if (c.fault == SoundFontFault::None) {
                EXPECT_EQ(choice.path, path);
                EXPECT_EQ(choice.problem, "");
            } else {
                EXPECT_EQ(choice.path, "");
                expectTheSentenceFor(choice.problem, path);
                EXPECT_NE(choice.problem.find(c.why), std::string::npos) << choice.problem;
                EXPECT_EQ(chooseSoundFont("", path).problem, choice.problem);  // the setting
            }
            // Loading it gives the same sentence, and so does rendering with it.
            SynthConfig config;
            config.soundFont = path;
            std::string problem;
            EXPECT_EQ(BuiltinSynth::create(config, problem), nullptr);
            expectTheSentenceFor(problem, path);
            EXPECT_NE(problem.find(c.why), std::string::npos) << problem;
            // For corrupt.sf2 the choice reported no problem, so there is no earlier sentence to
            // compare with.
            if (c.fault != SoundFontFault::None) {
                EXPECT_EQ(problem, chooseSoundFont(path, "").problem);
            }
            RenderOptions o;
            o.soundFont = path;
            std::string error;
            EXPECT_FALSE(renderToWav({}, {}, o, dir.path() + "out.wav", error));
            EXPECT_EQ(error, problem);
        });
        EXPECT_EQ(printed, "");
    }
    // All cases render to this one name, so a single look after the loop shows whether a refused
    // render left a file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "out.wav"));
}

TEST(SoundFont, TheDebianSoundFontsAreChosenInOrderWhenNoneIsNamed) {
    const SoundFontChoice choice = chooseSoundFont("", "");
    EXPECT_EQ(choice.problem, "");
    // The expected path depends on what is installed, so the test passes with or without the first
    // SoundFont.
    EXPECT_EQ(choice.path, std::filesystem::exists(kFluidR3Path) ? kFluidR3Path : kTimGM6mbPath);
    EXPECT_EQ(checkSoundFont(kTimGM6mbPath), SoundFontFault::None);
    // A named file that can be used is taken as it is, the option before the setting.
    EXPECT_EQ(chooseSoundFont(kTimGM6mbPath, "/nowhere.sf2").path, kTimGM6mbPath);
}

}  // namespace lumor::test
