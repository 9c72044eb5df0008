/*
 * Checks how the data folder is worked out from the program's own path. A table of paths goes
 * through dataFolderFor, then dataFolder is called for the running test program and two bundled
 * files must exist under the folder it returns.
 */
#include "platform/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lumor::test {
namespace {

TEST(DataFolder, IsTheBuildTreesOrTheOneBesideTheInstalledProgram) {
    // A program inside the build tree gets the source data path; any other gets the relative path
    // resolved from its own folder, so /usr/bin and ../share/lumor give /usr/share/lumor/. Each
    // expected folder ends in a slash, as the second test appends file names directly.
    struct Case {
        const char* what;
        const char* executable;
        const char* buildTree;
        const char* folder;
    } cases[] = {
        {"the program in its build tree", "/w/build/lumor", "/w/build", "/w/data/"},
        {"a test program deeper in the build tree", "/w/build/tests/lumor_tests", "/w/build",
         "/w/data/"},
        {"a build tree named with a slash", "/w/build/lumor", "/w/build/", "/w/data/"},
        {"another build tree beginning with the same name", "/w/build-asan/lumor", "/w/build",
         "/w/share/lumor/"},
        {"installed into /usr", "/usr/bin/lumor", "/w/build", "/usr/share/lumor/"},
        {"installed into a prefix of its own", "/tmp/p.x1/bin/lumor", "/w/build",
         "/tmp/p.x1/share/lumor/"},
        {"the build tree's parent is not the build tree", "/w/lumor", "/w/build", "/share/lumor/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dataFolderFor(c.executable, c.buildTree, "/w/data", "../share/lumor"), c.folder)
            << c.what;
}

TEST(DataFolder, OfThisTestProgramHoldsTheBundledFiles) {
    const std::string folder = dataFolder();
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "scores/小星星.txt")) << folder;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "demo/小星星.script")) << folder;
}

}  // namespace
}  // namespace lumor::test
