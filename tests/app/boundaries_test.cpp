// The main window's form is known only to the front ends, the window's own logic and its
// hub parts; every engine and the core are built from what they use.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "support/temp_folder.h"

namespace lumor::test {
namespace {

namespace fs = std::filesystem;

// Folders whose files may hold the whole main form.
const std::set<std::string> kFormFolders = {"app", "ui", "cli"};
// The main window's hub parts, which really are the window.
const std::set<std::string> kHubParts = {"perform/live_player.cpp", "perform/shortcuts.cpp",
                                         "perform/mouse_play.cpp", "perform/midi_keyboard.cpp"};

// True for a line "#include "app/main_form.h"", blanks allowed around the '#'.
bool includesTheMainForm(const std::string& line) {
    size_t p = line.find_first_not_of(" \t");
    if (p == std::string::npos || line[p] != '#') return false;
    p = line.find_first_not_of(" \t", p + 1);
    const std::string directive = "include";
    if (p == std::string::npos || line.compare(p, directive.size(), directive) != 0) return false;
    p = line.find_first_not_of(" \t", p + directive.size());
    const std::string header = "\"app/main_form.h\"";
    return p != std::string::npos && line.compare(p, header.size(), header) == 0;
}

// Files under `root` (a source tree) that include the main form's header without being allowed.
std::vector<std::string> formIncludesOutsideTheWindow(const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string rel = fs::relative(entry.path(), root).generic_string();
        const std::string top = rel.substr(0, rel.find('/'));
        if (kFormFolders.count(top) || kHubParts.count(rel) || rel == "main.cpp") continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);)
            if (includesTheMainForm(line)) {
                out.push_back(rel);
                break;
            }
    }
    return out;
}

TEST(Boundaries, OnlyTheWindowAndItsHubPartsIncludeTheMainForm) {
    EXPECT_EQ(formIncludesOutsideTheWindow(LUMOR_SOURCE_DIR), std::vector<std::string>{});
}

TEST(Boundaries, APlantedIncludeIsFound) {
    TempFolder tmp;
    const fs::path root = tmp.path();
    for (const char* dir : {"score", "perform", "app", "core"}) fs::create_directories(root / dir);
    const std::string line = "#include \"app/main_form.h\"\n";
    std::ofstream(root / "score/performance.cpp") << "// x\n" << line;
    std::ofstream(root / "core/voices.h") << "  # include \"app/main_form.h\"\n";
    std::ofstream(root / "perform/live_player.cpp") << line;
    std::ofstream(root / "app/shell.cpp") << line;
    std::ofstream(root / "perform/settings_file.cpp") << "// app/main_form.h is not included\n";
    std::vector<std::string> found = formIncludesOutsideTheWindow(root);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"core/voices.h", "score/performance.cpp"}));
}

}  // namespace
}  // namespace lumor::test
