// Function-key instrument presets, keypad drums, effect keys, the settings tab and the
// settings file.
#pragma once

#include <array>
#include <string>

#include "core/controls.h"
#include "perform/settings_file.h"

namespace lumor {

class MainForm;

class ShortcutsPart {
  public:
    explicit ShortcutsPart(MainForm& form);
    void registerControls(ControlRegistry& reg);

    // Reads lumor.ini into the assignments and Check1. A missing file reads nothing;
    // a short or malformed one throws SettingsReadError and changes nothing.
    void readSettingsFile();
    // Writes lumor.ini (replacing it atomically); false with a reason when it cannot, or
    // when the file there is read-only (it is then left untouched).
    bool writeSettingsFile(std::string& error);
    // Writes the default settings text (replacing any file there).
    static bool writeDefaultSettingsFile(const std::string& programFolder);
    // The recovery from a settings file that could not be read: the user's file is kept
    // beside it as lumor.ini.bad (replacing an older one), then the default text is
    // written. A file that cannot be kept is left where it is, so nothing is lost.
    static void replaceBrokenSettingsFile(const std::string& programFolder);
    static void createDefaultSettingsFileIfMissing(const std::string& programFolder);

    // Plays the effect of effect slot 0..5 (Insert, Home, PageUp, Delete, End, PageDown).
    void YXBF(int slot);

    // Row n (1..13), column v (1..3): instrument list positions. Row 13 is never
    // assigned and stays silent.
    std::array<std::array<int, 4>, 14> instrumentPresets{};
    std::array<int, 10> keypadDrums{};
    std::array<std::string, 6> effectFiles;

    ControlArray<OptionButton> Option3{"Option3", 28};
    ControlArray<ListBox> YQSZ{"YQSZ", 4};
    ControlArray<Label> YUEQI{"YUEQI", 3};
    FileList File2{"File2"};
    Button BCSZ{"BCSZ", "保  存"};
    // Shows the program folder, where lumor.ini and everything else of the user's lives.
    Label folderLabel{"LblFolder"};

  private:
    int selectedOption() const;
    void onOptionChosen(int i);
    void onListChosen(int v);
    void onEffectFileClicked();
    void onSaveClicked();
    // Stores keypad digit d's drum and packs its message with this velocity.
    void setKeypadDrum(int d, int position, int velocity);
    std::string effectFolder() const;
    MainForm& f_;
};

}  // namespace lumor
