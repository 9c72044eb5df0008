/*
 * Runs the main window's frame: the tabs and their panels, the help topics, the compact size, the
 * web page buttons, the exit button and the clock. The constructor wires the handlers and also
 * sets up controls of the performance and recorder parts, which MainForm must therefore build
 * before the shell. A tab click switches the panels, updates both text labels, prepares the chosen
 * panel where needed and hands the focus to the live player's button. Timer2 refreshes the time
 * and moves the credit line on.
 */
#include "app/shell.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "app/help_texts.h"
#include "app/main_form.h"

namespace lumor {

namespace {

struct TabRow {
    const char* caption;
    const char* tooltip;
    const char* status;  // FJWZ
    const char* info;    // XSWB
};

// Tabs 0, 1, 2, 4, 5 (there is no tab 3: panel 3 is shown with panel 5).
const TabRow* tabRow(int i) {
    // The row index is the tab's control index, so row 3 stays as an empty place holder. tabRow(3)
    // gives nullptr just as tabRow(6) does.
    static const TabRow rows[6] = {
        {"旋 律", "设置旋律演奏使用的乐器和音调等参数！", "旋律调整。。。",
         "选择即将使用的乐器以及旋律的音调音量等参数！"},
        {"和 弦", "设置和弦演奏使用的乐器和音量等参数！", "和弦调整。。。",
         "选择即将使用的乐器以及音量等参数！"},
        {"节 奏", "设置节奏演奏使用的乐器和音量等参数！", "节奏调整。。。",
         "选择即将使用的乐器以及设置节奏类型音量等参数！"},
        {nullptr, nullptr, nullptr, nullptr},
        {"帮 助", "软件的使用帮助！", "查看帮助。。。", "了解本软件的各种功能及使用技巧等！"},
        {"设 置", "在这里设置F1到F12以及功能键和小键盘数字键所指定的各种快捷方式！",
         "键位设置。。。",
         "设置常用的快速切换按键值，保存以后下次使用本软件时将自动加载最后的设置！"},
    };
    return (i >= 0 && i < 6 && rows[i].caption) ? &rows[i] : nullptr;
}

const char* const kCompactTip =
    "在窗体空白处点击鼠标可以有效地缩小窗体，方便在桌面放置乐谱，再次点击即可恢复！";
const char* const kCreditLine =
    "Lumor电子琴 —— 用电脑键盘弹奏旋律，自动和弦与节奏伴奏，乐谱自动演奏，录音与回放 ……      ";

WallTime systemWallTime() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // The C library counts years from 1900 and months from 0, so a tm_mon of 0 becomes month 1.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

// Moves one whole UTF-8 character from the front to the end, because moving single bytes would
// leave a split character on show. For "琴ab" the lead byte 0xE7 gives a length of 3 and the result
// is "ab琴". The total length never changes.
std::string rotateLeftOneCharacter(const std::string& text) {
    if (text.empty()) return text;
    // The length of the first code point from its lead byte; a stray byte moves alone.
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t n = lead < 0x80           ? 1
               : (lead >> 5) == 0x6  ? 2
               : (lead >> 4) == 0xE  ? 3
               : (lead >> 3) == 0x1E ? 4
                                     : 1;
    // A sequence cut off by the end of the text, or one whose following bytes are not of the form
    // 10xxxxxx, is treated as a single byte. Setting n to 1 also ends the loop below.
    if (n > text.size()) n = 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) n = 1;
    return text.substr(n) + text.substr(0, n);
}

bool isSafeWebAddress(const std::string& url) {
    auto startsWith = [&url](const char* prefix) {
        const std::string p = prefix;
        if (url.size() <= p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative and
    // fail the first test, while here they pass.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) return false;
        if (c == '"' || c == '\'' || c == '`' || c == '\\' || c == '<' || c == '>') return false;
    }
    return true;
}

ShellPart::ShellPart(MainForm& form) : Timer2(form.ports.timers, 1000), f_(form) {
    for (int n = 0; n < Xxk.size(); ++n) {
        // The tab indexes have a gap, so the position n is translated to the real index. The row
        // is used without a null check, so each tab control needs a filled row in the table.
        const int i = Xxk.indexAt(n);
        Xxk[i].caption = tabRow(i)->caption;
        Xxk[i].tooltip = tabRow(i)->tooltip;
        Xxk[i].onClick = [this, i] { clickTab(i); };
    }
    // The melody panel is the one on show until a tab is clicked.
    for (int k = 1; k < Jiezhou.size(); ++k) Jiezhou[k].visible = false;

    // The list is complete before the loop hands it out, so each option knows all the others of
    // its group.
    std::vector<OptionButton*> group;
    Option2.forEach([&group](OptionButton& o) { group.push_back(&o); });
    for (int t = 0; t < kHelpTopicCount; ++t) {
        Option2[t].group = group;
        Option2[t].caption = std::string(helpTopicCaption(t));
        Option2[t].onClick = [this, t] { chooseHelpTopic(t); };
    }
    Text1.multiline = true;
    Text1.locked = true;

    XSWB.tooltip = kCompactTip;
    f_.performance.Text3.tooltip = kCompactTip;
    Label8.caption = kCreditLine;
    Timer2.onTimer = [this] { clockTick(); };

    Command1.tooltip = "退出程序！";
    // The window's unload stops playing, closes the devices and shows the goodbye window.
    Command1.onClick = [this] {
        f_.midi.CloseMidiOut();
        f_.unload();
    };
    Command2[0].caption = "效果欣赏";
    Command2[1].caption = "音源下载";
    Command2[1].tooltip = "点击我去下载可以替换的系统音源！";
    for (int i = 0; i < 2; ++i) Command2[i].onClick = [this, i] { openWebPage(i); };
    // The music editor shows in place of the main window.
    BJCK.onClick = [this] {
        // The clocks stop before the editor opens, since it takes over the shared counters and the
        // drum step table.
        f_.stopClocks();
        f_.ports.app.openWindow(WindowId::Editor);
    };

    // The recorder's play list: Label12 toggles it, hovering a command label shows it.
    RecorderPanel& rec = f_.recorder;
    rec.Label12.onClick = [&rec] {
        rec.Luyinji.height = rec.Luyinji.height == kPlayListShownHeight ? kPlayListHiddenHeight
                                                                        : kPlayListShownHeight;
    };
    // Hovering only opens the list; closing it again takes a click on Label12. The captured
    // reference points into the form, not at a local object.
    rec.Labcmd.forEach([&rec](Label& l) {
        l.onMouseMove = [&rec] { rec.Luyinji.height = kPlayListShownHeight; };
    });
}

void ShellPart::registerControls(ControlRegistry& reg) {
    reg.addTimer("Timer2", Timer2);
    reg.add(Xxk);
    reg.add(Jiezhou);
    reg.add(Option2);
    for (Control* c :
         std::initializer_list<Control*>{&Text1, &XSWB, &FJWZ, &SjXs, &Label8, &Command1, &BJCK})
        reg.add(*c);
    reg.add(Command2);
}

// Records the offset in force at the moment of the call under the box's name, so backgroundOffset
// must be set first, as clickTab does.
void ShellPart::MakeTransparent(TextBox& box) { transparentBoxes[box.name] = backgroundOffset; }

void ShellPart::clickTab(int i) {
    // An index without a row ends here, before any panel or label changes.
    const TabRow* row = tabRow(i);
    if (!row) return;
    auto show = [this](std::initializer_list<int> hidden, std::initializer_list<int> shown) {
        for (int k : hidden) Jiezhou[k].visible = false;
        for (int k : shown) Jiezhou[k].visible = true;
    };
    ChordPart& ch = f_.chords;
    switch (i) {
        case 0:
            show({1, 2}, {0});
            break;
        case 1:
            backgroundOffset = {8, 32};
            for (TextBox* t : {&ch.Text4, &ch.Text5, &ch.Text6, &ch.Text7}) MakeTransparent(*t);
            show({0, 2}, {1});
            break;
        case 2:
            backgroundOffset = {8, 32};
            show({0, 1}, {2});
            break;
        case 4:
            backgroundOffset = {8, 32};
            MakeTransparent(Text1);
            show({0, 1, 2, 3, 5}, {4});
            break;
        case 5:
            show({0, 1, 2, 4}, {3, 5});
            break;
    }
    FJWZ.caption = row->status;
    XSWB.caption = row->info;
    if (i == 1) f_.chords.showPanel();
    if (i == 4) Option2[0].select();
    if (i == 5) showSettingsTab();
    // The button is enabled before it receives the focus, so the focus does not go to a disabled
    // control.
    f_.live.SFYXYZ.enabled = true;
    f_.controls.setFocus(&f_.live.SFYXYZ);
}

void ShellPart::showSettingsTab() {
    ShortcutsPart& sc = f_.shortcuts;
    // F1's option shows the voice lists with its preset and hides the drum and file lists.
    sc.Option3[0].select();
    // The subfolder name is appended directly, so programFolder must end with a separator. The
    // refresh follows the new path so that the list is read from there.
    sc.File2.path = f_.ports.env.programFolder + "音效/";
    sc.File2.refresh();
}

void ShellPart::chooseHelpTopic(int t) {
    Text1.setText({});
    Text1.setText(std::string(helpText(t)));
    f_.YXYZ();
}

// The handlers below work from the state being entered, and compactMode takes that value last.
// Sizes are kept in twips and divided down to whole pixels.
void ShellPart::toggleCompactMode() {
    const bool toCompact = !compactMode;
    f_.geometry.width = (toCompact ? kCompactWidthTwips : kNormalWidthTwips) / kTwipsPerPixel;
    f_.geometry.height = (toCompact ? kCompactHeightTwips : kNormalHeightTwips) / kTwipsPerPixel;
    f_.mouse.Label1.visible = !toCompact;
    compactMode = toCompact;
}

void ShellPart::openWebPage(int i) {
    const std::string& url = i == 0 ? f_.ports.env.demoUrl : f_.ports.env.soundFontUrl;
    // An address that fails the check never reaches openUrl; a refused address and a failed
    // opening give the same message.
    if (!isSafeWebAddress(url) || !f_.ports.dialogs.openUrl(url))
        f_.ports.messageBox("网络错误", "网络连接出错，请检查网络情况！", BoxIcon::Information,
                            5000);
}

void ShellPart::clockTick() {
    // A clock supplied by the environment takes precedence over the system's local time.
    const WallTime t = f_.ports.env.wallClock ? f_.ports.env.wallClock() : systemWallTime();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    SjXs.caption = buf;
    f_.YXYZ();
    // One character moves per tick. The spaces at the end of the credit line keep its end apart
    // from its beginning as it circles.
    Label8.caption = rotateLeftOneCharacter(Label8.caption);
}

}  // namespace lumor
