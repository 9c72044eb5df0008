/*
 * Runs the lumor program through runLumor with one argument list after another and checks its exit
 * status and what it prints. The expected status tells three outcomes apart: 0 for help and
 * version text, 2 for arguments it cannot make sense of, 1 for a run that was understood but could
 * not go ahead. Expected texts are matched as substrings, so a message may change around them
 * without breaking a test.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "support/run_lumor.h"
#include "support/temp_folder.h"

namespace lumor::test {
namespace {

TEST(CommandLine, HelpAndVersionNeedNoDisplay) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--help"}, "usage: lumor [--home DIR]"},
        {{"-h"}, "Program folder: "},
        {{"--version"}, "lumor " LUMOR_VERSION},
        {{"script", "--help"}, "usage: lumor script"},
        {{"demo", "--help"}, "usage: lumor demo"},
        {{"render", "--help"}, "usage: lumor render SCORE.txt"},
        {{"render", "x.txt", "-h"}, "Exit status: 0 written"},
    };
    // The row with x.txt puts -h after a score name: help is still what comes out, so that file
    // need not exist. Standard error must stay empty because help goes to standard output.
    for (const Case& c : cases) {
        const Outcome o = runLumor(c.args);
        EXPECT_EQ(o.status, 0) << c.args[0] << o.err;
        EXPECT_NE(o.out.find(c.says), std::string::npos) << c.args[0] << ": " << o.out;
        EXPECT_EQ(o.err, "") << c.args[0];
    }
}

TEST(CommandLine, BadOptionsPrintTheUsageAndExitTwo) {
    // An option name is not taken as the value of the option before it: "--soundfont --log x" is
    // refused at --soundfont instead of loading a file called --log. --wav is known to script but
    // refused by demo.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--home"}, "--home needs a value"},
        {{"--home", "--home"}, "--home needs a value, not the option --home"},
        {{"--soundfont", "--log", "x"}, "--soundfont needs a value"},
        {{"stray"}, "unexpected argument stray"},
        {{"script", "--wav"}, "--wav needs a value"},
        {{"script", "--home", "--seed", "1"}, "--home needs a value"},
        {{"script", "--seed", "-1"}, "--seed needs a value"},
        {{"script", "--frobnicate"}, "unknown option --frobnicate"},
        {{"demo", "--wav", "x.wav"}, "lumor demo"},
    };
    for (const Case& c : cases) {
        const Outcome o = runLumor(c.args);
        EXPECT_EQ(o.status, 2) << c.args.back();
        EXPECT_NE(o.err.find(c.says), std::string::npos) << c.args.back() << ": " << o.err;
        EXPECT_NE(o.err.find("usage: lumor"), std::string::npos) << c.args.back();
    }
}

TEST(CommandLine, WithoutADisplayTheWindowSaysSoInOneLine) {
    const Outcome o = runLumor({});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_NE(o.err.find("no display"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("lumor demo"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("lumor script"), std::string::npos) << o.err;
}

TEST(CommandLine, ASessionThatCannotReadOrWriteItsFilesFailsAndLeavesNothing) {
    TempFolder tmp;
    const std::string home = tmp.path() + "home";
    const std::string script = tmp.path() + "s.script";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the program reads it.
    std::ofstream(script) << "wait 10\n";
    struct Case {
        std::vector<std::string> args;
        std::string names;     // the file the message names
        std::string leftOver;  // a file that must not exist afterwards
    } cases[] = {
        {{tmp.path()}, tmp.path(), ""},
        {{tmp.path() + "missing.script"}, tmp.path() + "missing.script", ""},
        {{"--wav", tmp.path(), script}, tmp.path(), ""},
        {{"--wav", tmp.path() + "no/such/out.wav", script}, tmp.path() + "no/such/out.wav",
         tmp.path() + "no"},
        {{"--midi", tmp.path() + "nofolder/out.mid", script}, tmp.path() + "nofolder/out.mid",
         tmp.path() + "nofolder"},
        {{"--soundfont", tmp.path() + "none.sf2", "--wav", tmp.path() + "a.wav", script},
         tmp.path() + "none.sf2", tmp.path() + "a.wav"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"script", "--home", home};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome o = runLumor(args);
        EXPECT_EQ(o.status, 1) << c.names << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        EXPECT_NE(o.err.find(c.names), std::string::npos) << o.err;
        // An empty leftOver means the row has no file to look for. For no/such/out.wav the
        // outermost folder "no" is tested, so a parent folder created on the way would be noticed
        // too.
        if (!c.leftOver.empty()) {
            EXPECT_FALSE(std::filesystem::exists(c.leftOver)) << c.leftOver;
        }
    }
}

}  // namespace
}  // namespace lumor::test
