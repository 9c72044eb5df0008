/*
 * Plays the demo script from the data folder through a script run and checks its output: the
 * written score, the stopped clock and the melody's note-ons.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/data_folder.h"
#include "support/midi_matchers.h"
#include "support/script_run.h"

namespace lumor::test {
namespace {

std::string readDemo() {
    std::ifstream in(dataFolder() + "demo/小星星.script");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(LiveDemo, TwinkleTwinkleIsPlayedAndWrittenDown) {
    const std::string script = readDemo();
    // An unopened file also reads as an empty string, so this catches a missing demo.
    ASSERT_FALSE(script.empty());
    const ScriptRun run = runScriptText(script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.find("\"box\""), "");
    const std::string phrase1 = "KC8KC8KG8KG8KA8KA8KG16KF8KF8KE8KE8KD8KD8KC16";
    const std::string phrase2 = "KG8KG8KF8KF8KE8KE8KD16";
    EXPECT_NE(run.find("\"text\":\"" + phrase1 + phrase2 + phrase2 + phrase1 + "TZ\""), "");
    // Space stopped the live clock.
    EXPECT_NE(run.find("\"show\":\"Timer1\",\"interval\":107,\"enabled\":false"), "");

    // The melody on voice 1, at middle C = 60 in key C, one note-on per key press.
    const int pitch[] = {60, 62, 64, 65, 67, 69, 71};
    const char* melody = "CCGGAAGFFEEDDCGGFFEEDGGFFEEDCCGGAAGFFEEDDC";
    std::vector<std::uint32_t> expected;
    for (const char* c = melody; *c; ++c) {
        // The position in the scale picks the pitch: G is at 4, which gives 67.
        const int degree = int(std::string("CDEFGAB").find(*c));
        expected.push_back(msg(0x90, pitch[degree], 100));
    }
    std::vector<std::uint32_t> ons;
    for (auto m : run.midi())
        if ((m & 0xFF) == 0x90) ons.push_back(m);
    // Compares the whole sequence, so a missing, extra or misplaced note fails.
    EXPECT_EQ(ons, expected);
}

}  // namespace
}  // namespace lumor::test
