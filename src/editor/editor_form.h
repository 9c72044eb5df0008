// The music editor window YYBJ "音乐编辑器": a piece edited one software bar at a time on a
// grid of sixteenth-note cells, with per-bar instruments, volumes, key, speed, vibrato and
// crescendo, played back a bar or the whole piece, saved as .lnk files, imported from a
// recorded score with generated accompaniment. It shows in place of the main window and
// reaches it only through its link.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/controls.h"
#include "core/part_context.h"
#include "core/timers.h"
#include "editor/editor_store.h"
#include "recorder/recorder_panel.h"

namespace lumor {

inline constexpr const char* kEditorFormName = "YYBJ";
inline constexpr const char* kEditorCaption = "音乐编辑器";
inline constexpr int kGridBoxes = 32;  // percussion grid boxes a row can hold (4/4)
// The grid's beat colours (0x00BBGGRR) in turn: light magenta, light green, light blue, light
// yellow (entries 13, 10, 9 and 14 of the 16-colour palette).
inline constexpr std::int32_t kBeatColors[4] = {0xFF00FF, 0x00FF00, 0xFF0000, 0x00FFFF};

// What the editor reads of the main window's accompaniment when it generates rows for an
// imported score.
struct MainAccompaniment {
    std::array<std::array<bool, 17>, 3> steps{};     // step boxes BZA, BZB, BZC ticked
    std::array<int, 3> drums{};                      // LblInst(0..2) positions
    int chordInstrument1 = 0, chordInstrument2 = 0;  // Combo1, Combo2 positions
    int tempoPosition = 6;                           // SD's position
};

// What the editor may ask of the main window.
struct EditorLink {
    // The main window's voices, key, tempo and drum rows back to their defaults.
    std::function<void()> restoreMainVoices = [] {};
    std::function<MainAccompaniment()> mainAccompaniment = [] { return MainAccompaniment{}; };
    // The import replaces the main window's score text buffer.
    std::function<void(const std::string&)> setMainScoreText = [](const std::string&) {};
};

class EditorForm {
  public:
    // `context` is the editor's own (its YXYZ and labels do nothing); the shared state, MIDI
    // module and ports are the program's.
    EditorForm(PartContext& context, EditorStore& store, EditorLink link);
    EditorForm(const EditorForm&) = delete;
    EditorForm& operator=(const EditorForm&) = delete;

    // Window load (the dialogs' folder, the recorder panel), every activation (the first
    // one runs the editor start), and the close box (as TUICHU).
    void load();
    void activate();
    void unload();
    // BJQD: the editor start (grid, selector lists, default instruments, volumes, key and
    // speed, the melodic rows' programs).
    void BJQD();

    // Every control and timer of the window, by name.
    ControlRegistry controls;

    // Editing (rows, grid, bar buttons, selectors).
    ControlArray<TextBox> YF1{"YF1", kMelodicRows};  // the seven melodic rows of the bar
    ControlArray<CheckBox> DJY1{"DJY1", kGridBoxes}, DJY2{"DJY2", kGridBoxes},
        DJY3{"DJY3", kGridBoxes}, DJY4{"DJY4", kGridBoxes}, DJY5{"DJY5", kGridBoxes};
    ControlArray<ListBox> SYYQ{"SYYQ", kEditorRows};        // instruments of rows 1..12
    ControlArray<ListBox> YQYL{"YQYL", kEditorRows};        // volumes of rows 1..12
    ControlArray<Label> RowLabel{"RowLabel", kEditorRows};  // "含颤音", "乐器2" … "乐器12"
    Slider HScroll1{"HScroll1"};                            // the bar shown
    TextBox XJZS{"XJZS", "0"};                              // its number
    Label XJXSS{"XJXSS", "实际小节数是(1-2)小节"};
    ControlArray<OptionButton> JPFL{"JPFL", 3};  // "2/4", "3/4", "4/4"
    ListBox DQSUDU{"DQSUDU", true};              // speed, beats per minute
    ListBox DQYD{"DQYD"};                        // key
    ListBox ComDevies{"ComDevies"};              // MIDI output device
    Button BCBXJ{"BCBXJ", "保存"}, QinKong{"QinKong", "清空"}, CHARU{"CHARU", "插入"},
        ZDXJZS{"ZDXJZS", "设置"}, BZWJ{"BZWJ", "帮  助"}, TUICHU{"TUICHU", "退出窗口"};
    Label HelpLabel{"HelpLabel"};  // the note codes explained

    // Files and import.
    Button DkBianji{"DkBianji", "打开编辑文件"}, BCBJ{"BCBJ", "保存编辑"},
        DRYP{"DRYP", "导入记录乐谱"};

    // Playback.
    OptionButton ST1{"ST1", "试听本节效果"};
    CheckBox ST2{"ST2", "从开始处启动"};
    ControlArray<CheckBox> Check1{"Check1", 2};  // "颤音", "渐强弱"
    Slider HScroll3{"HScroll3"};                 // crescendo depth -20..20
    Label ShenDu{"ShenDu", "深度(0)"};
    Timer YYDS;

    // Export "导出": the whole piece into a WAV or MIDI file, its progress (0..100) shown.
    Button DaoChu{"DaoChu", "导出"};
    Slider DCJD{"DCJD"};

    // The recorder panel's copy (no play list, no random play).
    RecorderPanel recorder;

    // The window's state.
    int currentBar = 0;
    int barLastCell = 15;
    int gridCells = 0;  // grid boxes 1..gridCells of each row are built
    int endCell = 15;
    int expressionLevel = 120;
    int accentLevel = 120;
    int crescendoDepth = 0;
    int lastPlayedBar = 0;
    // The window's width in twips follows the time signature (11300, 11670, 14100).
    int widthTwips = 11300;
    // The editor start has run (the window's first activation).
    bool activatedOnce = false;
    std::array<int, kEditorSlots> lastNote{};
    // One text a bar: empty, the bar number alone (4 digits), or the 60-character record.
    std::vector<std::string> BarSettings;
    // The import's current duration (score ticks), kept from one import to the next.
    int importDuration = 0;
    // The folder the window's file dialogs open in (absolute, ends with '/').
    std::string fileDialogFolder;

    int cellsPerBar() const { return cellsPerBarOf(barLastCell); }
    // Grid box p of percussion row k (0..4).
    CheckBox& gridBox(int k, int p);

    // What the editor's units do for each other. Bar settings and the stores
    // (editor/bar_settings.cpp):
    // BCXJ: the current bar's settings record from the selectors.
    void BCXJ();
    // CXTSB: the selectors from the current bar's record, applied as user choices would be.
    void CXTSB();
    // True when bar `bar` has saved settings (its text is longer than 4 characters).
    bool hasSavedSettings(int bar) const;
    // The piece renumbered before playback: cell numbers from codes, percussion on/off and
    // the current bar's drum messages.
    void renumber();
    // QKYP: the score cleared.
    void QKYP();
    // Bar editing (editor/bar_editing.cpp):
    // The bar display: currentBar = bar, its settings restored, its rows and grid shown.
    void showBar(int bar);
    // The time signature: position 0 "2/4", 1 "3/4", 2 "4/4"; layout and grid rebuilt.
    void applyTimeSignature(int position);
    // JZXSGC: grid boxes 1..barLastCell of the five percussion rows built, placed, coloured.
    void JZXSGC();
    // Row box YF1(row) left: the typed row entered for the current bar.
    void leaveRow(int row);
    // Grid box p of percussion row k (0..4) clicked: its mark in the current bar.
    void clickGridBox(int k, int p);
    // QinKong "清空": the current bar emptied (its saved settings stay).
    void QinKongClick();
    // CHARU "插入": the bar after the current one emptied and made current.
    void CHARUClick();
    // ZDXJZS "设置": the number of bars asked for and set.
    void ZDXJZSClick();
    // Playback (editor/editor_playback.cpp):
    // Note-offs for KeyBase .. KeyBase + 64 on channels 0..6.
    void silenceChannels();
    // Every stop path ends here: the controls back to idle, the timer stopped, the channels
    // silenced, help enabled again.
    void stopPlayback();

    PartContext& context;
    EditorStore& store;
    EditorLink link;
};

}  // namespace lumor
