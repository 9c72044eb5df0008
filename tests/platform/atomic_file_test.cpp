/*
 * Checks that a target file holds either its old content or the complete new one, both for the
 * single-call function and for the writer that takes pieces between open() and commit(). Counting
 * the folder's entries after each outcome shows that no temporary file stays behind.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_folder.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;

// Returns the bytes unchanged, or an empty string when the file cannot be opened.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(AtomicFile, ReplacesTheFileAndKeepsItsPermissions) {
    TempFolder tmp;
    const std::string path = tmp.path() + "f.txt";
    std::string error;
    // The length is given because the text holds a zero byte; without it the string would end
    // after "one".
    ASSERT_TRUE(writeFileAtomically(path, std::string("one\0two", 7), error)) << error;
    EXPECT_EQ(slurp(path), std::string("one\0two", 7));
    // Changed between the two writes, so the second one has to carry the mode over to the
    // replacement.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(writeFileAtomically(path, "second", error)) << error;
    EXPECT_EQ(slurp(path), "second");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file-type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesIn(tmp.path()), 1u);
}

TEST(AtomicFile, AFailedWriteLeavesNoTraceAndSaysWhy) {
    TempFolder tmp;
    // A folder in the target's place makes the final rename fail.
    fs::create_directory(tmp.path() + "taken");
    std::string error;
    EXPECT_FALSE(writeFileAtomically(tmp.path() + "taken", "x", error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(tmp.path() + "taken"));
    EXPECT_EQ(entriesIn(tmp.path()), 1u);

    error.clear();
    EXPECT_FALSE(writeFileAtomically(tmp.path() + "missing/f.txt", "x", error));
    EXPECT_EQ(error, fileErrorReason(ENOENT));
}

TEST(AtomicFile, AWriterInPiecesReplacesTheTargetOnlyWhenCommitted) {
    TempFolder tmp;
    const std::string path = tmp.path() + "f.bin";
    std::ofstream(path, std::ios::binary) << "previous";
    {
        AtomicFileWriter out(path);
        ASSERT_TRUE(out.open()) << out.error();
        ASSERT_TRUE(out.write("....tail"));
        // Overwrites the four dots in place, turning "....tail" into "headtail", while the target
        // still reads "previous" until commit().
        ASSERT_TRUE(out.writeAt(0, "head"));
        EXPECT_EQ(slurp(path), "previous");
        ASSERT_TRUE(out.commit()) << out.error();
    }
    EXPECT_EQ(slurp(path), "headtail");
    EXPECT_EQ(entriesIn(tmp.path()), 1u);

    // Gone without a commit, or abandoned: the target as it was and no trace.
    {
        AtomicFileWriter out(path);
        ASSERT_TRUE(out.open());
        ASSERT_TRUE(out.write("lost"));
    }
    AtomicFileWriter out(path);
    ASSERT_TRUE(out.open());
    ASSERT_TRUE(out.write("lost"));
    out.abandon();
    // An abandoned writer refuses further writes and a commit, so the target keeps the text of the
    // earlier commit.
    EXPECT_FALSE(out.write("more"));
    EXPECT_FALSE(out.commit());
    EXPECT_EQ(slurp(path), "headtail");
    EXPECT_EQ(entriesIn(tmp.path()), 1u);
}

}  // namespace
}  // namespace lumor::test
