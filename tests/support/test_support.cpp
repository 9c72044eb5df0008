/*
 * Holds the bodies behind the form and script tests: a temporary program folder, ports on test
 * doubles, a form fixture driven by keys, and script runs inside the test's process. A form test
 * loads and activates its form with start(), sends keys with down() and up(), and reads the MIDI
 * result with takeSent(). A script test calls runScriptText() and searches the lines it returns.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "cli/script.h"
#include "support/form_fixture.h"

namespace lumor::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string tmpl = (fs::temp_directory_path() / "lumor-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    path_ = tmpl + "/";
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

TestPorts::TestPorts()
    : ports{clock,   timers,  midiBackend,
            dialogs, effects, random,
            app,     nullptr, Environment{folder.path(), {}}} {
    // folder.path() ends with '/', so the names can be appended directly.
    for (const char* sub : {"演奏记录", "音效"}) fs::create_directories(folder.path() + sub);
}

// Milliseconds become microseconds here: wait(20) moves the clock on by 20000.
void TestPorts::wait(int ms) { advanceVirtualTime(clock, timers, clock.now() + TimeUs(ms) * 1000); }

FormFixture::FormFixture() : form(ports) {}

void FormFixture::start() {
    form.load();
    form.activate();
}

void FormFixture::down(int vk, int shift) {
    // The focus is looked up for each key, so when a handler moves it, the matching up() goes to
    // the newly focused control. With no focus or no handler the key is dropped.
    if (Control* c = form.controls.focused(); c && c->onKeyDown) c->onKeyDown(vk, shift);
}

void FormFixture::up(int vk, int shift) {
    if (Control* c = form.controls.focused(); c && c->onKeyUp) c->onKeyUp(vk, shift);
}

std::vector<std::uint32_t> FormFixture::takeSent() {
    std::vector<std::uint32_t> out;
    for (size_t i = sentMark; i < midiBackend.sent.size(); ++i)
        out.push_back(midiBackend.sent[i].msg);
    sentMark = midiBackend.sent.size();
    return out;
}

void expectSettingsRecoveryBox(const ScriptedDialogs& dialogs) {
    // Asserted rather than expected, because boxes[0] below does not exist when no box was shown.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, "提示");
    EXPECT_EQ(dialogs.boxes[0].text, "读取设置文件出错，软件需重新启动!");
    EXPECT_EQ(dialogs.boxes[0].icon, BoxIcon::Information);
    EXPECT_EQ(dialogs.boxes[0].timeoutMs, 5000);
}

std::vector<std::uint32_t> ScriptRun::midi() const {
    std::vector<std::uint32_t> out;
    for (const auto& l : lines) {
        const size_t p = l.find("\"midi\":[");
        if (p == std::string::npos) continue;
        int s = 0, a = 0, b = 0;
        if (std::sscanf(l.c_str() + p + 8, "%d,%d,%d", &s, &a, &b) == 3)
            out.push_back(msg(s, a, b));
    }
    return out;
}

std::string ScriptRun::find(const std::string& needle) const {
    for (const auto& l : lines)
        if (l.find(needle) != std::string::npos) return l;
    return {};
}

ScriptRun runScriptText(const std::string& script, const std::vector<std::string>& extraArgs,
                        const std::string& home) {
    TempFolder tmp;
    ScriptOptions o;
    std::vector<std::string> args = extraArgs;
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change until parsing is done.
    for (auto& a : args) argv.push_back(a.data());
    std::string error;
    ScriptRun run;
    if (!parseScriptArgs(int(argv.size()), argv.data(), o, error)) {
        run.status = 2;
        run.err = error;
        return run;
    }
    if (!o.home) o.home = home.empty() ? tmp.path() : home;
    o.scriptPath.clear();
    std::istringstream in(script);
    std::ostringstream out, err;
    run.status = runScript(o, in, out, err);
    run.err = err.str();
    std::istringstream lines(out.str());
    for (std::string l; std::getline(lines, l);) run.lines.push_back(l);
    return run;
}

}  // namespace lumor::test
