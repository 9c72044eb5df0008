/*
 * Checks which folder the program picks for its data and what it reports when that folder cannot
 * be made or written. One test runs a table of environments through programFolderPath; the others
 * let prepareProgramFolder work inside a temporary folder and then look at its path, its error and
 * the disk. Error texts are compared in full, so a change of wording fails here. The environment
 * belongs to the whole process, so each change to it is undone when its scope ends.
 */
#include "platform/program_folder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "support/temp_folder.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;

// Sets (or, with nullptr, unsets) an environment variable for the test's lifetime.
class ScopedEnv {
  public:
    // The name is kept as a bare pointer and used again in the destructor, so it must outlive the
    // object; the callers pass literals. The value is needed only during the call, because setenv
    // copies it.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied before the change, since setenv or unsetenv may invalidate what getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    // Empty when the variable was unset, which differs from a variable set to an empty string: the
    // destructor unsets the one and restores the other.
    std::optional<std::string> old_;
};

std::string passwordHome() {
    // Looked up by effective user, independent of HOME. A missing entry gives an empty string,
    // which the caller has to check.
    const passwd* pw = ::getpwuid(::geteuid());
    return pw && pw->pw_dir ? pw->pw_dir : "";
}

// Needs a non-empty path, because back() on an empty string is undefined.
std::string withSlash(std::string p) { return p.back() == '/' ? p : p + "/"; }

TEST(ProgramFolder, IsWhereTheUserExpectsIt) {
    const std::string pw = passwordHome();
    ASSERT_FALSE(pw.empty()) << "this user has no entry in the password database";
    const std::string cwd = withSlash(fs::current_path().string());
    struct Case {
        const char* what;
        const char* xdg;   // nullptr: unset
        const char* home;  // nullptr: unset
        std::optional<std::string> given;
        std::string folder;
    };
    // XDG_DATA_HOME counts only if it is absolute, then HOME on the same terms, then the password
    // database. With "rel" and "home/u" both are passed over. The path is also normalised:
    // "k/../m" becomes "m/" under the working folder, though the test creates no folder k.
    const Case cases[] = {
        {"XDG_DATA_HOME", "/data/x", "/home/u", std::nullopt, "/data/x/lumor/"},
        {"XDG_DATA_HOME with a slash", "/data/x/", "/home/u", std::nullopt, "/data/x/lumor/"},
        {"HOME without XDG_DATA_HOME", nullptr, "/home/u", std::nullopt,
         "/home/u/.local/share/lumor/"},
        {"an empty XDG_DATA_HOME", "", "/home/u", std::nullopt, "/home/u/.local/share/lumor/"},
        {"a relative XDG_DATA_HOME is ignored", "data", "/home/u", std::nullopt,
         "/home/u/.local/share/lumor/"},
        {"neither: the password database", nullptr, nullptr, std::nullopt,
         withSlash(pw) + ".local/share/lumor/"},
        {"an empty HOME: the password database", nullptr, "", std::nullopt,
         withSlash(pw) + ".local/share/lumor/"},
        {"a relative HOME: the password database", "rel", "home/u", std::nullopt,
         withSlash(pw) + ".local/share/lumor/"},
        {"--home wins", "/data/x", "/home/u", std::string("/srv/k"), "/srv/k/"},
        {"--home relative to the working folder", "/data/x", "/home/u", std::string("k/../m"),
         cwd + "m/"},
        {"an empty --home is no folder", "/data/x", "/home/u", std::string(), "/data/x/lumor/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each row, so one row's variables are restored before the next row sets its
        // own.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(programFolderPath(c.given), c.folder);
    }
}

TEST(ProgramFolder, PreparingCreatesItWithItsSubFoldersWhereThePathSays) {
    TempFolder tmp;
    ScopedEnv xdg("XDG_DATA_HOME", (tmp.path() + "data").c_str());
    const ProgramFolder folder = prepareProgramFolder(std::nullopt);
    EXPECT_EQ(folder.error, "");
    EXPECT_EQ(folder.path, tmp.path() + "data/lumor/");
    EXPECT_EQ(folder.path, programFolderPath(std::nullopt));
    EXPECT_TRUE(fs::is_directory(folder.path + "演奏记录"));
    EXPECT_TRUE(fs::is_directory(folder.path + "音效"));
}

TEST(ProgramFolder, AFileInThePathIsNamedAsTheReason) {
    struct Case {
        const char* what;
        const char* file;     // made a file, under the temporary folder
        const char* folder;   // the program folder asked for
        const char* failing;  // the folder named in the message
    };
    // The message names the folder that could not be made, not the file in the way: with a file at
    // "a" and "a/b/lumor" asked for, it names "a/b/lumor/". The program folder is written with a
    // closing slash, a sub-folder without one.
    const Case cases[] = {
        {"a file where a parent folder should be", "a", "a/b/lumor", "a/b/lumor/"},
        {"a file of the folder's name", "lumor", "lumor", "lumor/"},
        {"a file where a sub-folder should be", "lumor/音效", "lumor", "lumor/音效"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        fs::create_directories(fs::path(tmp.path() + c.file).parent_path());
        // The stream is a temporary, so the file is written and closed before the folder is
        // prepared.
        std::ofstream(tmp.path() + c.file) << "x";
        const ProgramFolder folder = prepareProgramFolder(tmp.path() + c.folder);
        EXPECT_EQ(folder.error,
                  "无法创建程序文件夹 " + tmp.path() + c.failing + "：路径中有同名的文件。");
    }
}

TEST(ProgramFolder, AFolderWithoutPermissionSaysSo) {
    // Permissions do not stop the superuser.
    if (::geteuid() == 0) GTEST_SKIP() << "running as root";
    TempFolder tmp;
    const std::string locked = tmp.path() + "locked";
    fs::create_directory(locked);
    // Read and search stay allowed but writing does not, so paths inside can be looked up while
    // creating an entry fails.
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    EXPECT_EQ(prepareProgramFolder(locked + "/lumor").error,
              "无法创建程序文件夹 " + locked + "/lumor/：没有权限。");
    // Here the program folder itself exists, so the failure moves on to the first missing
    // sub-folder.
    EXPECT_EQ(prepareProgramFolder(locked).error,
              "无法创建程序文件夹 " + locked + "/演奏记录：没有权限。");

    // Everything is there, but the folder cannot be written.
    ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
    fs::create_directory(locked + "/演奏记录");
    fs::create_directory(locked + "/音效");
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    EXPECT_EQ(prepareProgramFolder(locked).error,
              "程序文件夹 " + locked + "/ 不能写入：没有权限。");
    ::chmod(locked.c_str(), 0755);
}

}  // namespace
}  // namespace lumor::test
