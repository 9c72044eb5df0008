/*
 * Runs the settings tab, where one of 28 options picks a key and a list then assigns an
 * instrument, drum or effect file to it. Choosing an option loads the stored assignment into its
 * list, and choosing in the list writes it back to the option still selected. The assignments live
 * in instrumentPresets, keypadDrums and effectFiles, which are also what the settings file is read
 * into and written from. Drums have a second copy in the drum step table, so they are changed
 * through setKeypadDrum. The static functions work on the file alone and need no window.
 */
#include "perform/shortcuts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "app/main_form.h"
#include "core/instruments.h"
#include "platform/atomic_file.h"
#include "platform/effect_names.h"
#include "platform/file_bytes.h"

namespace lumor {

namespace {

// Options 0-11 are the function keys, 12-21 the keypad digits and 22-27 the effect keys. Captions,
// tooltips and handlers all rely on this order.
constexpr int kFirstDrumOption = 12;
constexpr int kFirstEffectOption = 22;
constexpr const char* kEffectFolderName = "音效/";

const char* const kOptionCaptions[28] = {
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9",  "F10", "F11", "F12", "0",   "1",
    "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "Ins", "Hom", "Pup", "Del", "End", "Pdo"};
const char* const kEffectKeyNames[6] = {"Insert", "Home", "PageUp", "Delete", "End", "PageDown"};

// Turns the option index into the key's own number or name: 4 gives F5, 15 gives digit 3 and 24
// gives PageUp.
std::string optionTooltip(int i) {
    if (i < kFirstDrumOption)
        return "点击我即可设置\"F" + std::to_string(i + 1) + "\"键拥有的乐器切换快捷方式！";
    if (i < kFirstEffectOption)
        return "点击我即可设置小键盘数字\"" + std::to_string(i - kFirstDrumOption) +
               "\"键所拥有的打击乐器的快捷方式！";
    return std::string("点击我即可设置\"") + kEffectKeyNames[i - kFirstEffectOption] +
           "\"键所拥有的特殊音效播放的快捷方式！";
}

// The bytes of an existing file; false when there is no file. A file that is there but
// cannot be read is a read error.
bool readSettingsBytes(const std::string& path, std::string& bytes) {
    // The size limit is passed to the reader, so an oversized file comes back as TooLarge and is
    // rejected before any parsing.
    FileBytes file = readFileBytes(path, kMaxSettingsFileBytes);
    switch (file.outcome) {
        case FileRead::Missing:
            return false;
        case FileRead::NotAFile:
            throw SettingsReadError("not a file");
        case FileRead::TooLarge:
            throw SettingsReadError("not a settings file");
        case FileRead::Unreadable:
            throw SettingsReadError("cannot be read");
        case FileRead::Read:
            break;
    }
    bytes = std::move(file.bytes);
    return true;
}

// True when the file at `path` is there and must not be replaced: no write permission bit
// is set (the superuser could write it all the same), or this user may not write it.
bool isReadOnlyFile(const std::string& path) {
    struct stat st {};
    // A missing file, or something that is not a regular file, does not count as read-only; the
    // write that follows then reports its own result.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    // Just a permission refusal counts here. Another failure of access, such as a read-only file
    // system, is left for the write to report with its reason.
    return ::access(path.c_str(), W_OK) != 0 && errno == EACCES;
}

}  // namespace

ShortcutsPart::ShortcutsPart(MainForm& form) : f_(form) {
    std::vector<OptionButton*> group;
    // The list is completed before any button receives it; filling and assigning in one pass would
    // leave the earlier buttons without the later ones.
    Option3.forEach([&group](OptionButton& o) { group.push_back(&o); });
    for (auto* o : group) o->group = group;
    for (int i = 0; i < Option3.size(); ++i) {
        Option3[i].caption = kOptionCaptions[i];
        Option3[i].tooltip = optionTooltip(i);
        Option3[i].onClick = [this, i] { onOptionChosen(i); };
    }
    for (int v = 0; v < 4; ++v) {
        YQSZ[v].editable = true;
        // Picking an entry and typing a text share one handler, which tells them apart by the list
        // position.
        YQSZ[v].onClick = YQSZ[v].onChange = [this, v] { onListChosen(v); };
        // The lists appear with the option that gives them a meaning.
        YQSZ[v].visible = false;
    }
    YQSZ[3].text = "打击乐器";
    const char* const labels[3] = {"乐器1", "乐器2", "乐器3"};
    for (int v = 0; v < 3; ++v) YUEQI[v].caption = labels[v];
    File2.pattern = "*.wav";
    File2.visible = false;
    File2.onClick = [this] { onEffectFileClicked(); };
    BCSZ.tooltip = "保存当前的快捷按键设置，下次启动软件时将自动加载！";
    BCSZ.onClick = [this] { onSaveClicked(); };
    folderLabel.caption = "程序文件夹：" + f_.ports.env.programFolder;
    folderLabel.tooltip = f_.ports.env.programFolder;
}

void ShortcutsPart::registerControls(ControlRegistry& reg) {
    reg.add(Option3);
    reg.add(YQSZ);
    reg.add(YUEQI);
    reg.add(File2);
    reg.add(BCSZ);
    reg.add(folderLabel);
}

std::string ShortcutsPart::effectFolder() const {
    return f_.ports.env.programFolder + kEffectFolderName;
}

// Gives -1 while no option is selected, so callers must test for that before using the result as
// an index.
int ShortcutsPart::selectedOption() const {
    for (int i = 0; i < Option3.size(); ++i)
        if (Option3[i].value) return i;
    return -1;
}

// Keeps the list position and the playable slot in step. The slot holds the note both as separate
// values and packed in one message, so all of them are set here from the same clamped velocity; a
// typed 300 becomes 127.
void ShortcutsPart::setKeypadDrum(int d, int position, int velocity) {
    keypadDrums[size_t(d)] = position;
    // A MIDI velocity is 0..127: a larger typed rhythm volume must not spill into the
    // message's other bytes.
    velocity = std::clamp(velocity, 0, 127);
    DrumSlot& slot = f_.s.drumStepTable.at(d, kKeypadDrumSlot);
    slot.note = std::int16_t(kFirstPercussionNote + position);
    slot.velocity = std::int16_t(velocity);
    slot.message = drumMessage(kFirstPercussionNote + position, velocity);
}

// Shows the one kind of list that fits the option: three instrument lists for 0-11, the drum list
// for 12-21 or the file list for 22-27.
void ShortcutsPart::onOptionChosen(int i) {
    for (int v = 0; v < 3; ++v) YQSZ[v].visible = i < kFirstDrumOption;
    YQSZ[3].visible = i >= kFirstDrumOption && i < kFirstEffectOption;
    File2.visible = i >= kFirstEffectOption;
    if (i < kFirstDrumOption) {
        // Rows and columns of instrumentPresets count from 1: option 4 (F5) with list 1 reads
        // instrumentPresets[5][2].
        for (int v = 0; v < 3; ++v) YQSZ[v].choose(instrumentPresets[size_t(i + 1)][size_t(v + 1)]);
    } else if (i < kFirstEffectOption) {
        // The list's own handling stores the drum and plays it, so the user hears the
        // current assignment once.
        YQSZ[3].choose(keypadDrums[size_t(i - kFirstDrumOption)]);
    } else {
        File2.path = effectFolder();
        File2.refresh();
        const std::string& stored = effectFiles[size_t(i - kFirstEffectOption)];
        // When the stored name matches no file, nothing plays and rememberedFile keeps its earlier
        // value.
        if (auto name = findEffectFile(effectFolder(), stored)) {
            // The effect an option selects is the file the score delete button acts on.
            f_.s.rememberedFile = effectFolder() + *name;
            f_.ports.playEffect(kEffectFolderName + *name);
            f_.showInfo(stored + "_音效");
        }
    }
}

void ShortcutsPart::onListChosen(int v) {
    const int i = selectedOption();
    const ListBox& list = YQSZ[v];
    // A typed text that names no entry assigns nothing: it has no list position.
    const bool chosen = list.position >= 0 && list.position < list.count();
    if (chosen && v < 3 && i >= 0 && i < kFirstDrumOption) {
        instrumentPresets[size_t(i + 1)][size_t(v + 1)] = list.position;
    } else if (chosen && v == 3 && i >= kFirstDrumOption && i < kFirstEffectOption) {
        const int d = i - kFirstDrumOption;
        // The velocity is taken from the rhythm volume as it stands at this moment; a later change
        // of that text does not reach the slot by itself.
        setKeypadDrum(d, list.position, numberInText(f_.rhythm.VsbVol.text));
        // The call passes just the digit, so the new drum has to be stored first to be the one
        // heard.
        f_.midi.PlayKeypadDrum(d);
    }
    f_.YXYZ();
}

void ShortcutsPart::onEffectFileClicked() {
    const std::string name = File2.fileName();
    File2.path = effectFolder();
    if (name.empty()) return;
    f_.ports.playEffect(kEffectFolderName + name);
    f_.showInfo(name + "_音效");
    // The file plays whichever option is selected, but is assigned only to a selected effect key:
    // option 25 (Delete) stores it in effectFiles[3].
    for (int k = 0; k < 6; ++k)
        if (Option3[kFirstEffectOption + k].value) effectFiles[size_t(k)] = name;
    f_.YXYZ();
}

void ShortcutsPart::onSaveClicked() {
    std::string error;
    if (writeSettingsFile(error)) {
        f_.shell.FJWZ.caption = "成功保存本次设置";
        return;
    }
    const std::string path = f_.ports.env.programFolder + kSettingsFileName;
    f_.ports.messageBox(kProgramCaption,
                        "无法保存设置文件 " + path + "：" + error +
                            "。\n本次的设置仍然有效，但下次启动软件时不会自动加载。",
                        BoxIcon::Warning, 0);
}

// Shows the stored name even when no matching file is found and nothing plays. Unlike choosing the
// option, it leaves rememberedFile alone.
void ShortcutsPart::YXBF(int slot) {
    if (slot < 0 || slot >= int(effectFiles.size())) return;
    const std::string& stored = effectFiles[size_t(slot)];
    if (auto name = findEffectFile(effectFolder(), stored))
        f_.ports.playEffect(kEffectFolderName + *name);
    f_.showInfo(stored + "_音效");
}

void ShortcutsPart::readSettingsFile() {
    std::string bytes;
    if (!readSettingsBytes(f_.ports.env.programFolder + kSettingsFileName, bytes)) return;
    // Everything is checked before anything changes.
    const SettingsValues values = parseSettingsFile(bytes);
    // The file's values count from 0 and the presets from 1, so presets[0][0] goes to
    // instrumentPresets[1][1]. Row 13 is not touched.
    for (size_t n = 1; n <= 12; ++n)
        for (size_t v = 1; v <= 3; ++v) instrumentPresets[n][v] = values.presets[n - 1][v - 1];
    // The file holds no drum volume, so each slot starts at velocity 100 until its drum is chosen
    // again in the list.
    for (int d = 0; d < 10; ++d) setKeypadDrum(d, values.drums[size_t(d)], 100);
    effectFiles = values.effects;
    f_.live.Check1.setValue(values.releaseMutes);
}

bool ShortcutsPart::writeSettingsFile(std::string& error) {
    const std::string path = f_.ports.env.programFolder + kSettingsFileName;
    // The rename would replace a read-only file as readily as any other.
    if (isReadOnlyFile(path)) {
        error = "文件是只读的";
        return false;
    }
    SettingsValues values;
    for (size_t n = 1; n <= 12; ++n)
        for (size_t v = 1; v <= 3; ++v) values.presets[n - 1][v - 1] = instrumentPresets[n][v];
    for (size_t d = 0; d < 10; ++d) values.drums[d] = keypadDrums[d];
    values.effects = effectFiles;
    // Written strictly as 0 or 1, since parseSettingsFile rejects any other number on this line.
    values.releaseMutes = f_.live.Check1.value ? 1 : 0;
    return writeFileAtomically(path, settingsFileBytes(values), error);
}

bool ShortcutsPart::writeDefaultSettingsFile(const std::string& programFolder) {
    std::string error;
    return writeFileAtomically(programFolder + kSettingsFileName, defaultSettingsFileBytes(),
                               error);
}

void ShortcutsPart::replaceBrokenSettingsFile(const std::string& programFolder) {
    const std::string path = programFolder + kSettingsFileName;
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling link counts as present and is
    // moved aside like a file. If the rename fails, the function returns before the default could
    // overwrite what is there.
    const auto type = std::filesystem::symlink_status(path, ec).type();
    // A folder of that name is no one's settings; the default cannot replace it either.
    if (type != std::filesystem::file_type::not_found &&
        type != std::filesystem::file_type::directory &&
        std::rename(path.c_str(), (programFolder + kBrokenSettingsFileName).c_str()) != 0)
        return;
    writeDefaultSettingsFile(programFolder);
}

void ShortcutsPart::createDefaultSettingsFileIfMissing(const std::string& programFolder) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(programFolder + kSettingsFileName, ec);
    // Only a definite not_found leads to a write. A failed query gives another type, so a file
    // that merely cannot be examined is not replaced.
    if (status.type() == std::filesystem::file_type::not_found)
        writeDefaultSettingsFile(programFolder);
}

}  // namespace lumor
