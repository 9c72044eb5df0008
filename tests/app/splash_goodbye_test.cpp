/*
 * Checks how the program begins and ends: a splash that hands over to the main window, or asks to
 * quit when told another copy is running, and a goodbye window that requests the end once.
 * Outcomes are read from the message boxes and quit requests the test ports record, and from a
 * counter in the splash's onFinished. The lock is also tested against a real child process,
 * because its holder has to be killed.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/goodbye_form.h"
#include "app/splash_form.h"
#include "app/splash_picture.h"
#include "platform/single_instance.h"
#include "support/test_ports.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;

// Counts every request to end, so a second one shows.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    // Directory iteration has no specified order, so two listings of the same files compare equal
    // only once sorted.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Splash, HandsOverToTheMainWindowAfterThreeSeconds) {
    TestPorts p;
    SplashForm splash(p.ports, false);
    int finished = 0;
    splash.onFinished = [&] { ++finished; };
    ASSERT_TRUE(splash.load());
    EXPECT_TRUE(fs::exists(p.folder.path() + "lumor.ini"));
    splash.activate();
    EXPECT_TRUE(fs::exists(p.folder.path() + kSplashPictureName));
    // 2999 ms and then 1 ms pin the handover to exactly 3000 ms; the later 10 seconds show that it
    // doesn't repeat.
    p.wait(2999);
    EXPECT_EQ(finished, 0);
    p.wait(1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(splash.timer.enabled());
    p.wait(10000);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(p.app.quits.empty());
    EXPECT_TRUE(p.dialogs.boxes.empty());
}

TEST(Splash, ASecondCopyIsRefusedAndTheFirstIsLeftAlone) {
    TestPorts p;
    SingleInstanceLock first, second;
    ASSERT_TRUE(first.acquire(p.folder.path()));
    EXPECT_TRUE(first.held());
    // Taken with the first lock already held, so the later comparison shows that the refused copy
    // added or removed no file, lumor.ini included.
    const auto before = entries(p.folder.path());

    EXPECT_FALSE(second.acquire(p.folder.path()));
    SplashForm splash(p.ports, true);
    int finished = 0;
    splash.onFinished = [&] { ++finished; };
    EXPECT_FALSE(splash.load());
    ASSERT_EQ(p.dialogs.boxes.size(), 1u);
    const auto& box = p.dialogs.boxes[0];
    EXPECT_EQ(box.caption, "提示");
    EXPECT_EQ(box.text, "你已经运行这个应用程序了！");
    EXPECT_EQ(box.icon, BoxIcon::Information);
    EXPECT_EQ(box.timeoutMs, 5000);
    EXPECT_EQ(p.app.quits, std::vector<int>{0});
    p.wait(5000);
    EXPECT_EQ(finished, 0);  // no main window for the refused copy
    EXPECT_EQ(entries(p.folder.path()), before);
    EXPECT_TRUE(first.held());

    // Once the first copy ends, a new one starts.
    first.release();
    EXPECT_TRUE(second.acquire(p.folder.path()));
}

TEST(Splash, ALockLeftByAKilledCopyDoesNotBlockTheNextStart) {
    TempFolder folder;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstanceLock lock;
        const char ok = lock.acquire(folder.path()) && lock.held() ? 'y' : 'n';
        [[maybe_unused]] const ssize_t n = write(ready[1], &ok, 1);
        // The child must never return into the test runner, or it would carry on with the tests as
        // a second process.
        for (;;) pause();
    }
    close(ready[1]);
    char ok = 0;
    // Blocks until the child reports its lock; without this wait the parent could try first and
    // get the lock itself.
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    close(ready[0]);
    ASSERT_EQ(ok, 'y');

    SingleInstanceLock lock;
    EXPECT_FALSE(lock.acquire(folder.path()));  // the child runs and holds it
    kill(child, SIGKILL);
    int status = 0;
    // kill() only sends the signal. Reaping the child makes sure it has ended before the lock is
    // tried again.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The file outlives its holder, so its mere presence is not what refuses a copy.
    EXPECT_TRUE(fs::exists(folder.path() + SingleInstanceLock::kFileName));
    EXPECT_TRUE(lock.acquire(folder.path()));
    EXPECT_TRUE(lock.held());
}

TEST(Splash, AFolderWithoutALockFileBlocksNothing) {
    SingleInstanceLock lock;
    EXPECT_TRUE(lock.acquire("/nonexistent-lumor-folder/"));
    // acquire() returning true means the start may go on, not that a lock is held; held() tells
    // the two apart.
    EXPECT_FALSE(lock.held());
}

TEST(Goodbye, EndsTheProgramOnceByItsTimerOrAClick) {
    struct Case {
        const char* what;
        int clickAtMs;  // -1: no click
        int endsAtMs;
    } cases[] = {
        {"timer alone", -1, 4000},
        {"click first", 1500, 1500},
        {"click at once", 0, 0},
    };
    for (const auto& c : cases) {
        TestPorts p;
        GoodbyeForm goodbye(p.ports);
        goodbye.load();
        int endedAt = -1;
        // Runs on to 6000 ms, past the timer's 4000, so a timer still firing after a click at 1500
        // would show as a second quit.
        for (int t = 0; t <= 6000; t += 500) {
            if (t == c.clickAtMs) goodbye.click();
            if (endedAt < 0 && !p.app.quits.empty()) endedAt = t;
            if (t < 6000) p.wait(500);
        }
        EXPECT_EQ(endedAt, c.endsAtMs) << c.what;
        EXPECT_EQ(p.app.quits, std::vector<int>{0}) << c.what;
        // A click after the end asks for nothing more.
        goodbye.click();
        EXPECT_EQ(p.app.quits.size(), 1u) << c.what;
    }
}

}  // namespace
}  // namespace lumor::test
