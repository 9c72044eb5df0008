#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

#include "app/splash_form.h"
#include "app/splash_picture.h"
#include "app/startup.h"
#include "perform/settings_file.h"
#include "platform/effect_names.h"
#include "platform/program_folder.h"
#include "support/form_fixture.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::uint32_t le(const std::string& b, size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + size_t(i)]);
    return v;
}

// Just enough of a BMP reader to check what the program writes: an uncompressed 24-bit
// picture with a BITMAPINFOHEADER, rows stored from the bottom.
struct Bmp {
    bool ok = false;
    std::string why;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // rows from the top
};

Bmp readBmp(const std::string& path) {
    const std::string b = readAll(path);
    Bmp out;
    if (b.size() < 54 || b.compare(0, 2, "BM") != 0) return out.why = "no BMP signature", out;
    if (le(b, 2, 4) != b.size()) return out.why = "file size field does not match", out;
    const std::uint32_t offset = le(b, 10, 4);
    if (le(b, 14, 4) != 40) return out.why = "not a BITMAPINFOHEADER", out;
    out.width = int(le(b, 18, 4));
    out.height = int(le(b, 22, 4));
    if (le(b, 26, 2) != 1 || le(b, 28, 2) != 24 || le(b, 30, 4) != 0)
        return out.why = "not plain 24-bit", out;
    const size_t row = (size_t(out.width) * 3 + 3) & ~size_t(3);
    if (offset + row * size_t(out.height) != b.size()) return out.why = "pixel data size", out;
    for (int y = out.height - 1; y >= 0; --y)
        for (int x = 0; x < out.width; ++x) {
            const size_t p = offset + size_t(y) * row + size_t(x) * 3;
            out.rgb.push_back(std::uint8_t(b[p + 2]));
            out.rgb.push_back(std::uint8_t(b[p + 1]));
            out.rgb.push_back(std::uint8_t(b[p]));
        }
    out.ok = true;
    return out;
}

// Every file under the folder with its bytes.
std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) out[e.path().string()] = readAll(e.path().string());
    return out;
}

TEST(StartupFiles, AFirstStartFillsAnEmptyProgramFolder) {
    TempFolder tmp;
    const ProgramFolder folder = prepareProgramFolder(tmp.path() + "新的/lumor");
    ASSERT_TRUE(folder.error.empty()) << folder.error;
    prepareProgramFiles(folder.path);

    EXPECT_TRUE(fs::is_directory(folder.path + "演奏记录"));
    EXPECT_EQ(readAll(folder.path + "lumor.ini"), defaultSettingsFileBytes());
    // Every effect the default settings name is there to be played.
    for (const char* name :
         {"拍手1.wav", "雷声3.WAV", "锣2.wav", "民族笛子3.wav", "涨潮.wav", "钟声.wav "})
        EXPECT_TRUE(findEffectFile(folder.path + "音效/", name)) << name;

    const Bmp bmp = readBmp(folder.path + kSplashPictureName);
    ASSERT_TRUE(bmp.ok) << bmp.why;
    EXPECT_EQ(bmp.width, 360);
    EXPECT_EQ(bmp.height, 360);
    EXPECT_EQ(bmp.rgb, splashPicture().rgb);
}

TEST(StartupFiles, ALaterStartRewritesNothing) {
    TempFolder tmp;
    prepareProgramFiles(tmp.path());
    // Files dated in the past: a rewrite would give them a new date.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24);
    std::map<std::string, fs::file_time_type> dates;
    for (const auto& [path, bytes] : snapshot(tmp.path())) {
        fs::last_write_time(path, past);
        dates[path] = fs::last_write_time(path);
    }
    const auto before = snapshot(tmp.path());
    ASSERT_GE(before.size(), 2u);

    prepareProgramFiles(tmp.path());
    EXPECT_EQ(snapshot(tmp.path()), before);
    for (const auto& [path, date] : dates) EXPECT_EQ(fs::last_write_time(path), date) << path;
}

TEST(StartupFiles, ThePicturesOnDiskAreNeverReplaced) {
    // A damaged picture, the user's own picture, an empty file: each stays as it is, and
    // the splash window shows its built-in picture all the same.
    const std::vector<std::string> contents = {"BM not really", std::string(388854, 'x'), ""};
    for (const std::string& bytes : contents) {
        FormFixture f;
        const std::string path = f.folder.path() + kSplashPictureName;
        std::ofstream(path, std::ios::binary) << bytes;
        SplashForm splash(f.ports, false);
        ASSERT_TRUE(splash.load());
        splash.activate();
        saveSplashPictureIfMissing(f.folder.path());
        EXPECT_EQ(readAll(path), bytes);
        EXPECT_EQ(&splash.picture(), &splashPicture());
    }
    // A link to nowhere is the user's too: nothing is written through it or over it.
    TempFolder tmp;
    const std::string path = tmp.path() + kSplashPictureName;
    fs::create_symlink(tmp.path() + "nowhere.bmp", path);
    saveSplashPictureIfMissing(tmp.path());
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_FALSE(fs::exists(tmp.path() + "nowhere.bmp"));
}

TEST(StartupFiles, TheSplashPictureIsAPictureNotAFlatColour) {
    const RgbImage& p = splashPicture();
    ASSERT_EQ(p.rgb.size(), size_t(p.width) * size_t(p.height) * 3);
    std::map<std::uint32_t, int> colours;
    for (size_t i = 0; i < p.rgb.size(); i += 3)
        ++colours[std::uint32_t(p.rgb[i]) << 16 | p.rgb[i + 1] << 8 | p.rgb[i + 2]];
    EXPECT_GT(colours.size(), 500u);
}

}  // namespace
}  // namespace lumor::test
