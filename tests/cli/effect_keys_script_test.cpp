#include <gtest/gtest.h>

#include "support/script_run.h"

namespace lumor::test {
namespace {

// The whole chain from a fresh program folder: the default effects are installed, the
// default settings name them, and each effect key plays its own; the keypad point stops it.
TEST(EffectKeysSession, EachEffectKeyPlaysItsDefaultEffect) {
    const ScriptRun run = runScriptText(
        "down 45\nup 45\ndown 36\nup 36\ndown 33\nup 33\ndown 46\nup 46\n"
        "down 35\nup 35\ndown 34\nup 34\nshow XSWB\ndown 110\nup 110\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> effects;
    for (const auto& l : run.lines) {
        const size_t p = l.find("\"effect\":");
        if (p != std::string::npos) effects.push_back(l.substr(p + 9, l.size() - p - 10));
    }
    EXPECT_EQ(effects,
              (std::vector<std::string>{"\"音效/拍手1.wav\"", "\"音效/雷声3.WAV\"",
                                        "\"音效/锣2.wav\"", "\"音效/民族笛子3.wav\"",
                                        "\"音效/涨潮.wav\"", "\"音效/钟声.wav\"", "null"}));
    // The label shows the stored name, trailing space included.
    EXPECT_NE(run.find("\"caption\":\"钟声.wav _音效\""), "");
}

}  // namespace
}  // namespace lumor::test
