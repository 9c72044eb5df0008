/*
 * Writes small lumor.conf texts into a temporary folder, loads them and checks the resulting
 * fields and warnings. The tests pin down three outcomes: a good line sets its field silently, a
 * bad line is skipped with one warning that names its place, and a file that cannot be used as a
 * whole leaves the defaults with one warning. A missing file is normal and gives no warning. Keys
 * that the text leaves out keep their defaults, an empty soundFont and an audioPeriod of 128.
 */
#include "platform/app_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace lumor::test {
namespace {

// The stream is a temporary, so it is flushed and closed at the end of its statement, before the
// loader opens the file. The folder's path must end in a separator, since the name is simply
// appended.
AppSettings loadFrom(const TempFolder& tmp, const std::string& text) {
    std::ofstream(tmp.path() + "lumor.conf", std::ios::binary) << text;
    return loadAppSettings(tmp.path());
}

TEST(AppSettings, TheReadmeExampleReadsAsWritten) {
    TempFolder tmp;
    const AppSettings s = loadFrom(tmp,
                                   "soundfont = /path/to/MyFont.sf2     # the built-in "
                                   "synthesizer's SoundFont\n"
                                   "audio_period = 128                  # frames per audio "
                                   "period (latency)\n"
                                   "demo_url = https://…                # the two web buttons\n"
                                   "soundfont_url = https://…\n");
    // The blanks that pad a value out to its comment belong to neither, so the path ends at "sf2".
    EXPECT_EQ(s.soundFont, "/path/to/MyFont.sf2");
    EXPECT_EQ(s.audioPeriod, 128);
    EXPECT_EQ(s.demoUrl, "https://…");
    EXPECT_EQ(s.soundFontUrl, "https://…");
    EXPECT_TRUE(s.warnings.empty());
}

TEST(AppSettings, BlankLinesCommentsAndValues) {
    struct Case {
        const char* what;
        std::string text;
        std::string soundFont;
        int audioPeriod;
    };
    // A '#' opens a comment at the start of a line or after a blank, and is an ordinary character
    // elsewhere: "/f/a#b.sf2 # c" yields "/f/a#b.sf2". A later line for the same key wins, even an
    // empty soundfont, which clears the earlier path. The period's limits, 16 and 8192, are
    // themselves accepted.
    const Case cases[] = {
        {"whole-line comments and blank lines",
         "# my settings\n\n   # indented\n\t\nsoundfont = /a.sf2\n", "/a.sf2", 128},
        {"a comment after a tab", "soundfont = /a.sf2\t# mine\n", "/a.sf2", 128},
        {"a '#' inside a path stays", "soundfont = /fonts/#1/a#b.sf2\n", "/fonts/#1/a#b.sf2", 128},
        {"a '#' inside, then a comment", "soundfont = /f/a#b.sf2 # c\n", "/f/a#b.sf2", 128},
        {"blanks inside a path stay", "soundfont =  /my fonts/a b.sf2  \n", "/my fonts/a b.sf2",
         128},
        {"CR LF line ends", "soundfont = /a.sf2\r\naudio_period = 256\r\n", "/a.sf2", 256},
        {"no line end at the end", "audio_period=64", "", 64},
        {"a byte-order mark", "\xEF\xBB\xBFsoundfont = /a.sf2\n", "/a.sf2", 128},
        {"the last of a repeated key", "audio_period = 64\naudio_period = 512\n", "", 512},
        {"an empty value: the default font", "soundfont = /a.sf2\nsoundfont =\n", "", 128},
        {"the lowest period", "audio_period = 16", "", 16},
        {"the highest period", "audio_period = 8192", "", 8192},
        {"a comment in place of a value", "soundfont = # none yet\n", "", 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        const AppSettings s = loadFrom(tmp, c.text);
        EXPECT_EQ(s.soundFont, c.soundFont);
        EXPECT_EQ(s.audioPeriod, c.audioPeriod);
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(s.warnings.empty()) << s.warnings.front();
    }
}

TEST(AppSettings, EachBadLineGivesOneWarningNamingTheFileAndLineAndIsIgnored) {
    struct Case {
        const char* line;
        const char* says;
    };
    // Keys are case-sensitive, and a period must be a whole number from 16 to 8192 with nothing
    // after it, so 8, 8193 and "128abc" are refused. Unlike soundfont, audio_period may not be
    // empty. In "audio_period#128" the '#' follows a letter and opens no comment, which leaves a
    // line without '='.
    const Case cases[] = {
        {"soundfnt = /a.sf2", "unknown key \"soundfnt\""},
        {"SoundFont = /a.sf2", "unknown key \"SoundFont\""},
        {"audio_period = abc", "audio_period \"abc\""},
        {"audio_period = 128abc", "audio_period \"128abc\""},
        {"audio_period = 128 frames", "audio_period \"128 frames\""},
        {"audio_period = 8", "audio_period \"8\""},
        {"audio_period = 8193", "audio_period \"8193\""},
        {"audio_period = -128", "audio_period \"-128\""},
        {"audio_period = 99999999999999", "audio_period \"99999999999999\""},
        {"audio_period =", "audio_period \"\""},
        {"audio_period#128", "not a \"key = value\" line"},
        {"just some words", "not a \"key = value\" line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TempFolder tmp;
        // The bad line is the third one, after a comment that still counts towards the line
        // number, hence "lumor.conf:3: " below. The good lines on both sides show that reading
        // goes on past it.
        const AppSettings s = loadFrom(
            tmp, std::string("# ours\nsoundfont = /a.sf2\n") + c.line + "\naudio_period = 256\n");
        // Must be an ASSERT, because the next line indexes the list.
        ASSERT_EQ(s.warnings.size(), 1u);
        const std::string& w = s.warnings[0];
        // rfind from position 0 can match only at the start, so this checks a prefix.
        EXPECT_EQ(w.rfind(tmp.path() + "lumor.conf:3: ", 0), 0u) << w;
        EXPECT_NE(w.find(c.says), std::string::npos) << w;
        // The lines around it are read as usual.
        EXPECT_EQ(s.soundFont, "/a.sf2");
        EXPECT_EQ(s.audioPeriod, 256);
    }
}

TEST(AppSettings, AMissingFileGivesTheDefaultsAndAFolderOneWarning) {
    TempFolder tmp;
    const AppSettings defaults = loadAppSettings(tmp.path());
    EXPECT_EQ(defaults.soundFont, "");
    EXPECT_EQ(defaults.audioPeriod, 128);
    EXPECT_FALSE(defaults.demoUrl.empty());
    EXPECT_TRUE(defaults.warnings.empty());

    // Made after the first load, which needs the name to be free. A folder exists but cannot be
    // read as a file, so it warns where a missing file does not.
    std::filesystem::create_directory(tmp.path() + "lumor.conf");
    const AppSettings s = loadAppSettings(tmp.path());
    EXPECT_EQ(s.audioPeriod, 128);
    ASSERT_EQ(s.warnings.size(), 1u);
    EXPECT_NE(s.warnings[0].find(tmp.path() + "lumor.conf"), std::string::npos);
}

// A pipe would keep start-up waiting for a writer, and a huge file would be read whole: both
// are passed over for the defaults.
TEST(AppSettings, APipeOrAHugeFileGivesTheDefaultsWithOneWarning) {
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
        const char* says;
    };
    const Case cases[] = {
        {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "cannot be read"},
        {"more than 1 MiB",
         [](const std::string& path) {
             // The 19 bytes of the first line push the file past 1 MiB. That line is valid by
             // itself, so getting 128 rather than 256 below shows that nothing from the file was
             // used.
             std::ofstream(path, std::ios::binary)
                 << "audio_period = 256\n" + std::string(std::size_t(1) << 20, '#');
         },
         "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        c.make(tmp.path() + "lumor.conf");
        const AppSettings s = loadAppSettings(tmp.path());
        EXPECT_EQ(s.audioPeriod, 128);
        ASSERT_EQ(s.warnings.size(), 1u);
        // The warning concerns the whole file, so the reason follows the path with no line number
        // between them.
        EXPECT_NE(s.warnings[0].find(tmp.path() + "lumor.conf: " + c.says), std::string::npos)
            << s.warnings[0];
    }
}

}  // namespace
}  // namespace lumor::test
