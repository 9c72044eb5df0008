/*
 * Checks how a stored effect name is matched to a file on disk, and how the effect keys and
 * options use the match. findEffectFile returns the name as it is on disk, or nullopt when nothing
 * in the folder itself fits. EffectsFixture stores some names whose case or trailing space differs
 * from the files, so the two can be told apart: the path played uses the disk name, and the
 * caption shows the stored one. YXBF plays a slot; selecting an Option3 effect key plays its file
 * too, and choosing in File2 assigns a file to the selected key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/effect_names.h"
#include "support/form_fixture.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;

// The folder must exist already, because ofstream creates files but no folders.
void touch(const std::string& path) { std::ofstream(path, std::ios::binary) << "RIFF"; }

TEST(EffectNames, ResolveLikeTheSystemThatStoredThem) {
    TempFolder tmp;
    const std::string dir = tmp.path() + "音效/";
    fs::create_directories(dir + "sub");
    for (const char* name : {"钟声.wav", "雷声3.WAV", "a.wav", "É.wav", "sub/x.wav"})
        touch(dir + name);
    // This file and sub/x.wav exist, so a nullopt for their paths comes from refusing the path,
    // not from a missing file.
    touch(tmp.path() + "outside.wav");

    // Dots and spaces at the end are ignored, while a leading space counts. The last name is given
    // with its length of 7, which keeps the zero byte and the x behind it; read as a C string it
    // would be a.wav and match.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"钟声.wav", "钟声.wav"},
        {"钟声.wav ", "钟声.wav"},
        {"钟声.wav. . ", "钟声.wav"},
        {"钟声.WAV", "钟声.wav"},
        {"雷声3.wav", "雷声3.WAV"},
        {"A.Wav", "a.wav"},
        {"é.wav", std::nullopt},  // only ASCII letters ignore case
        {" 钟声.wav", std::nullopt},
        {"钟声", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"... ", std::nullopt},
        {"sub", std::nullopt},
        {"sub/x.wav", std::nullopt},
        {"sub\\x.wav", std::nullopt},
        {"../outside.wav", std::nullopt},
        {"..\\outside.wav", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {std::string("a.wav\0x", 7), std::nullopt},
    };
    for (const auto& [stored, found] : cases)
        EXPECT_EQ(findEffectFile(dir, stored), found) << "[" << stored << "]";
}

TEST(EffectNames, AnExactNameWinsOverOthersDifferingInCase) {
    TempFolder tmp;
    for (const char* name : {"雷声3.WAV", "雷声3.wav", "b.wav "}) touch(tmp.path() + name);
    EXPECT_EQ(findEffectFile(tmp.path(), "雷声3.WAV"), "雷声3.WAV");
    EXPECT_EQ(findEffectFile(tmp.path(), "雷声3.wav"), "雷声3.wav");
    // Both files match without regard to case and neither exactly; the expected one comes first in
    // byte order.
    EXPECT_EQ(findEffectFile(tmp.path(), "雷声3.Wav"), "雷声3.WAV");
    EXPECT_EQ(findEffectFile(tmp.path(), "b.wav "), "b.wav ");
    // A space at the end of the disk name is ignored as well, not just one in the stored name.
    EXPECT_EQ(findEffectFile(tmp.path(), "b.wav"), "b.wav ");
    EXPECT_EQ(findEffectFile(tmp.path() + "nowhere/", "b.wav"), std::nullopt);
}

// A started form whose effect keys hold the default names, with their files (in the
// case a Linux folder may hold them) in 音效/.
struct EffectsFixture : FormFixture {
    EffectsFixture() {
        start();
        form.shortcuts.effectFiles = {"拍手1.wav",     "雷声3.WAV", "锣2.wav",
                                      "民族笛子3.wav", "涨潮.wav",  "钟声.wav "};
        // The files are made after start, so a list that shows them must have been filled later
        // than that.
        for (const char* name :
             {"拍手1.wav", "雷声3.wav", "锣2.wav", "民族笛子3.wav", "涨潮.wav", "钟声.wav"})
            touch(effects_() + name);
        // Must stay out of File2, which lists the wave files.
        touch(effects_() + "readme.txt");
    }
    std::string effects_() const { return folder.path() + "音效/"; }
};

TEST(EffectKeys, EachSlotPlaysItsFileAndNamesIt) {
    EffectsFixture f;
    const char* actual[6] = {"拍手1.wav",     "雷声3.wav", "锣2.wav",
                             "民族笛子3.wav", "涨潮.wav",  "钟声.wav"};
    for (int slot = 0; slot < 6; ++slot) {
        f.form.shortcuts.YXBF(slot);
        ASSERT_EQ(f.effects.played.size(), size_t(slot + 1));
        EXPECT_EQ(f.effects.played.back(), f.effects_() + actual[slot]);
        EXPECT_EQ(f.form.shell.XSWB.caption, f.form.shortcuts.effectFiles[size_t(slot)] + "_音效");
    }
    EXPECT_EQ(f.form.shell.XSWB.caption, "钟声.wav _音效");
}

TEST(EffectKeys, AMissingOrUnsafeNameIsSilentButStillShown) {
    EffectsFixture f;
    for (const std::string name : {"没有.wav", "../lumor.ini", ""}) {
        f.form.shortcuts.effectFiles[3] = name;
        f.form.shortcuts.YXBF(3);
        EXPECT_TRUE(f.effects.played.empty()) << name;
        // An empty name leaves just the suffix as caption.
        EXPECT_EQ(f.form.shell.XSWB.caption, name + "_音效");
    }
}

TEST(EffectOptions, SelectingAnEffectKeyPlaysItsFileAndRemembersIt) {
    EffectsFixture f;
    auto& sc = f.form.shortcuts;
    sc.Option3[22 + 1].userClick();  // Home: "雷声3.WAV", on disk in lower case
    EXPECT_TRUE(sc.File2.visible);
    for (int v = 0; v < 4; ++v) EXPECT_FALSE(sc.YQSZ[v].visible);
    // Sorted in a copy, which leaves File2 alone; the expected names are in the order of their
    // UTF-8 bytes.
    auto listed = sc.File2.items;
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"拍手1.wav", "民族笛子3.wav", "涨潮.wav",
                                                "钟声.wav", "锣2.wav", "雷声3.wav"}));
    ASSERT_EQ(f.effects.played, std::vector<std::string>{f.effects_() + "雷声3.wav"});
    EXPECT_EQ(f.form.s.rememberedFile, f.effects_() + "雷声3.wav");
    EXPECT_EQ(f.form.shell.XSWB.caption, "雷声3.WAV_音效");

    // A slot whose file is missing plays nothing and keeps the remembered file.
    sc.effectFiles[4] = "没有.wav";
    // Cleared so that a caption set by the next click would show. Unlike YXBF, selecting a key
    // doesn't show the name of a missing file.
    f.form.shell.XSWB.caption.clear();
    sc.Option3[22 + 4].userClick();
    EXPECT_EQ(f.effects.played.size(), 1u);
    EXPECT_EQ(f.form.s.rememberedFile, f.effects_() + "雷声3.wav");
    EXPECT_EQ(f.form.shell.XSWB.caption, "");
}

TEST(EffectOptions, ClickingAFileAssignsItToTheSelectedKey) {
    EffectsFixture f;
    auto& sc = f.form.shortcuts;
    sc.Option3[22 + 5].userClick();  // PageDown
    f.effects.played.clear();
    const auto& items = sc.File2.items;
    sc.File2.choose(int(std::find(items.begin(), items.end(), "锣2.wav") - items.begin()));
    EXPECT_EQ(f.effects.played, std::vector<std::string>{f.effects_() + "锣2.wav"});
    EXPECT_EQ(f.form.shell.XSWB.caption, "锣2.wav_音效");
    EXPECT_EQ(sc.effectFiles[5], "锣2.wav");
    EXPECT_EQ(sc.effectFiles[0], "拍手1.wav");
    EXPECT_TRUE(f.form.live.SFYXYZ.enabled);
    sc.YXBF(5);
    EXPECT_EQ(f.effects.played.back(), f.effects_() + "锣2.wav");
}

}  // namespace
}  // namespace lumor::test
