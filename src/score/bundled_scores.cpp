/*
 * Lists the .txt scores of the data folder and copies those not yet present into the record
 * folder, where one unreadable score does not hold up the rest.
 */
#include "score/bundled_scores.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/app_ports.h"
#include "platform/atomic_file.h"
#include "platform/data_folder.h"

namespace lumor {

namespace fs = std::filesystem;

std::string bundledScoresFolder() { return dataFolder() + "scores/"; }

std::vector<std::string> bundledScoreNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(bundledScoresFolder(), ec)) {
        const fs::path& p = entry.path();
        if (entry.is_regular_file(ec) && p.extension() == ".txt")
            names.push_back(p.filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void installBundledScores(const std::string& programFolder) {
    const std::string folder = programFolder + kRecordFolderName;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return;
    for (const std::string& name : bundledScoreNames()) {
        const std::string target = folder + name;
        // symlink_status does not follow links, so even a dangling link of that name counts as
        // taken.
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        std::ifstream in(bundledScoresFolder() + name, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::string error;
        // Reading through buffer iterators leaves the stream state alone, so this tests whether
        // the file opened.
        if (in) writeFileAtomically(target, bytes, error);
    }
}

}  // namespace lumor
