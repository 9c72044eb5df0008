// A SoundFont's samples in memory only while a pin holds them: given back (and silent) once no
// pinned preset uses them, and a SoundFont they cannot be held for read whole.
#include "platform/sample_pages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/builtin_synth.h"
#include "platform/soundfont.h"
#include "support/temp_folder.h"

namespace lumor::test {
namespace {

std::unique_ptr<BuiltinSynth> onDemand(const std::string& font) {
    SynthConfig config;
    config.soundFont = font;
    config.samplesOnDemand = true;
    config.chorus = config.reverb = false;
    std::string problem;
    auto synth = BuiltinSynth::create(config, problem);
    EXPECT_TRUE(synth) << problem;
    return synth;
}

// The loudest sample of a note of `program` on channel 0, rendered straight from the synth.
float notePeak(BuiltinSynth& synth, int program) {
    synth.send(std::uint32_t(0xC0 | program << 8));
    synth.send(0x6E4090);
    std::vector<float> block(2 * 4096);
    float peak = 0;
    for (int i = 0; i < 8; ++i) {
        synth.render(block.data(), 4096);
        for (float v : block) peak = std::max(peak, std::abs(v));
    }
    synth.send(0x4080);
    synth.send(0x78B0);  // all sound off
    synth.render(block.data(), 4096);
    return peak;
}

TEST(SamplePages, WhatNoPinnedPresetUsesIsGivenBackAndPlaysSilent) {
    auto synth = onDemand(kTimGM6mbPath);
    ASSERT_TRUE(synth);
    SamplePages& pages = *synth->samplePages();
    EXPECT_EQ(pages.residentBytes(), 0u) << "nothing is read while loading";
    EXPECT_EQ(notePeak(*synth, 40), 0.0f);
    ASSERT_TRUE(pages.pin(0, 40));
    ASSERT_TRUE(pages.pin(0, 0));
    const std::size_t both = pages.residentBytes();
    EXPECT_GT(notePeak(*synth, 40), 0.01f);
    // Pinned twice, let go of once: still there.
    ASSERT_TRUE(pages.pin(0, 40));
    pages.unpin(0, 40);
    EXPECT_TRUE(pages.holds(0, 40));
    pages.unpin(0, 40);
    EXPECT_FALSE(pages.holds(0, 40));
    EXPECT_TRUE(pages.holds(0, 0)) << "what the other preset uses stays";
    EXPECT_LT(pages.residentBytes(), both);
    EXPECT_GT(notePeak(*synth, 0), 0.01f);
    EXPECT_EQ(notePeak(*synth, 40), 0.0f);
    pages.unpin(0, 0);
    EXPECT_EQ(pages.residentBytes(), 0u);
    EXPECT_EQ(notePeak(*synth, 0), 0.0f);
}

TEST(SamplePages, ASoundFontTheyCannotBeHeldForIsReadWhole) {
    TempFolder dir;
    // The same file marked as a SoundFont 3: its samples would be decoded while loading.
    std::ifstream in(kTimGM6mbPath, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::size_t ifil = bytes.find("ifil");
    ASSERT_NE(ifil, std::string::npos);
    bytes[ifil + 8] = 3;
    const std::string font = dir.path() + "three.sf2";
    std::ofstream(font, std::ios::binary) << bytes;
    EXPECT_FALSE(SamplePages::open(font));
    EXPECT_FALSE(SamplePages::open(dir.path() + "missing.sf2"));
    EXPECT_TRUE(SamplePages::open(kTimGM6mbPath));
}

TEST(SamplePages, TheLayoutTellsWhichKeysAndEffectsGoTogether) {
    // Both Debian SoundFonts: their drum kits' hi-hats (closed, pedal, open) cut each other
    // off; a piano's keys do not. Their pianos send to the reverb alone; FluidR3_GM's electric
    // piano 2 and TimGM6mb's strings also to the chorus (a render with and without the chorus
    // differs only there).
    struct Case {
        const char* font;
        int chorusProgram;
    };
    for (const Case& c : {Case{kFluidR3Path, 4}, Case{kTimGM6mbPath, 48}}) {
        SCOPED_TRACE(c.font);
        const auto pages = SamplePages::open(c.font);
        ASSERT_TRUE(pages);
        const SamplePages::KeyLinks& links = pages->exclusiveLinks();
        EXPECT_EQ(links[42], 42);
        EXPECT_EQ(links[44], 42);
        EXPECT_EQ(links[46], 42);
        for (int key : {36, 38, 49, 60, 64}) EXPECT_EQ(links[size_t(key)], key) << key;
        const SamplePages::ProgramSends& sends = pages->effectSends();
        EXPECT_EQ(sends[0], SamplePages::kReverbSend);
        EXPECT_EQ(sends[size_t(c.chorusProgram)],
                  SamplePages::kReverbSend | SamplePages::kChorusSend);
    }
}

}  // namespace
}  // namespace lumor::test
