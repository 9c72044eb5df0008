// The 60-character settings record of a bar: its fields, the silent entry, and texts that
// are no record.
#include "editor/bar_record.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace lumor {
namespace {

// Baseline for the edits below: program 0 and volume 80 in all twelve rows, speed 120. Depth, both
// flags and the key keep BarRecord's own defaults, which the first test sees written as 20, 00 and
// 00.
BarRecord plainRecord(int bar) {
    BarRecord r;
    r.barNo = bar;
    r.instrument.fill(0);
    r.volume.fill(80);
    r.speed = 120;
    return r;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(BarRecord, EncodesEveryFieldInItsPlace) {
    // Bar number in four decimal digits, twelve pairs of program and volume in hex, then depth,
    // two flags, key and speed: 4 + 12 * 4 + 2 + 2 + 2 + 2 = 60 characters.
    EXPECT_EQ(encodeBarRecord(plainRecord(3)),
              "0003" + repeat("0050", 12) + "20" + "00" + "00" + "78");

    BarRecord r = plainRecord(255);
    r.instrument[1] = 49;  // row 2: program 49
    r.volume[1] = 120;
    r.instrument[7] = 46;  // row 8: the last percussion entry
    r.volume[11] = 20;
    r.depth = -3;
    r.vibrato = true;
    r.keyIndex = 11;
    r.speed = 255;
    const std::string text = encodeBarRecord(r);
    ASSERT_EQ(text.size(), 60u);
    EXPECT_EQ(text.substr(0, 4), "0255");
    // The pair of a slot starts at 4 + 4 * slot, so slot 1 is at 8, slot 7 at 32 and slot 11 at
    // 48. Program 49 is 31 in hex and volume 120 is 78.
    EXPECT_EQ(text.substr(8, 4), "3178");
    EXPECT_EQ(text.substr(32, 4), "2E50");
    EXPECT_EQ(text.substr(48, 4), "0014");
    // Depth is written with 20 added, in decimal, so that no sign is needed: -3 gives 17. Then
    // vibrato 1, crescendo 0, key 11 in decimal and speed 255 as FF.
    EXPECT_EQ(text.substr(52), "171011FF");
}

TEST(BarRecord, RowOneOnProgramZeroAtVolume80ReadsOh050) {
    EXPECT_EQ(encodeBarRecord(plainRecord(0)).substr(4, 4), "0050");
}

TEST(BarRecord, TheSilentEntryIsWrittenFFAndEveryValueAbove127ReadsBackAsIt) {
    BarRecord r = plainRecord(1);
    r.instrument[2] = kSilentProgram;
    const std::string text = encodeBarRecord(r);
    EXPECT_EQ(text.substr(12, 2), "FF");
    EXPECT_EQ(decodeBarRecord(text)->instrument[2], kSilentProgram);
    // 80 hex is 128, the first value above the programs; the lower-case ff shows that reading
    // accepts both cases.
    for (const char* value : {"80", "C8", "ff", "FF"}) {
        std::string t = text;
        t.replace(4, 2, value);
        ASSERT_TRUE(decodeBarRecord(t)) << value;
        EXPECT_EQ(decodeBarRecord(t)->instrument[0], kSilentProgram) << value;
    }
    std::string highest = text;
    highest.replace(4, 2, "7F");
    EXPECT_EQ(decodeBarRecord(highest)->instrument[0], 127);
}

TEST(BarRecord, VolumesAreWrittenAsTheySoundAndReadAsWritten) {
    BarRecord r = plainRecord(1);
    r.volume[0] = 300;
    r.volume[1] = -4;
    const std::string text = encodeBarRecord(r);
    EXPECT_EQ(text.substr(6, 2), "7F");
    EXPECT_EQ(text.substr(10, 2), "00");
    std::string loud = text;
    // Writing clamps to 0..127, reading does not: C8 comes back as 200.
    loud.replace(6, 2, "C8");
    EXPECT_EQ(decodeBarRecord(loud)->volume[0], 200);
}

TEST(BarRecord, ReadsBackWhatItWrites) {
    // The fixed seed makes a failing round repeatable with the same standard library.
    std::mt19937 gen(7);
    auto draw = [&gen](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    for (int round = 0; round < 500; ++round) {
        BarRecord r;
        // The draws stay inside what a record holds unchanged: four digits of bar number, volumes
        // that are not clamped, depth -20..20 (written 00..40) and a speed of 40 to 255 in two hex
        // digits.
        r.barNo = draw(0, 9999);
        for (int slot = 0; slot < kEditorRows; ++slot) {
            r.instrument[size_t(slot)] =
                isMelodicSlot(slot) ? draw(kSilentProgram, 127) : draw(0, 46);
            r.volume[size_t(slot)] = draw(0, 127);
        }
        r.depth = draw(-20, 20);
        r.vibrato = draw(0, 1) == 1;
        r.crescendo = draw(0, 1) == 1;
        r.keyIndex = draw(0, 11);
        r.speed = draw(40, 255);
        const auto back = decodeBarRecord(encodeBarRecord(r));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->barNo, r.barNo);
        EXPECT_EQ(back->instrument, r.instrument);
        EXPECT_EQ(back->volume, r.volume);
        EXPECT_EQ(back->depth, r.depth);
        EXPECT_EQ(back->vibrato, r.vibrato);
        EXPECT_EQ(back->crescendo, r.crescendo);
        EXPECT_EQ(back->keyIndex, r.keyIndex);
        EXPECT_EQ(back->speed, r.speed);
    }
}

TEST(BarRecord, RefusesTextsThatAreNoRecord) {
    const std::string good = encodeBarRecord(plainRecord(3));
    ASSERT_TRUE(decodeBarRecord(good));
    // Overwrites as many characters as it inserts, so the text keeps its 60 characters and a
    // refusal comes from the content, not the length.
    auto with = [&good](size_t at, const std::string& s) {
        std::string t = good;
        t.replace(at, s.size(), s);
        return t;
    };
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"bar number alone", "0003"},
        {"59 characters", good.substr(0, 59)},
        {"61 characters", good + "0"},
        {"bar number not decimal", with(0, "00A3")},
        {"instrument not hexadecimal", with(4, "G0")},
        {"volume not hexadecimal", with(6, " 5")},
        {"percussion beyond its list", with(32, "2F")},
        {"depth beyond 40", with(52, "41")},
        {"depth not decimal", with(52, "1A")},
        {"vibrato flag 2", with(54, "2")},
        {"crescendo flag blank", with(55, " ")},
        {"key 12", with(56, "12")},
        {"key not decimal", with(56, "0B")},
        {"speed below 40", with(58, "27")},
        {"speed not hexadecimal", with(58, "7X")},
        {"a byte beyond ASCII", with(20, "\xE7")},
    };
    // Several cases lie one step past a limit: 2F is drum entry 47 after the last, 46; 27 hex is
    // speed 39, below 40.
    for (const auto& c : cases) EXPECT_FALSE(decodeBarRecord(c.text)) << c.what;
}

}  // namespace
}  // namespace lumor
