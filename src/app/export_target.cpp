/*
 * Turns the save dialog's answer into an export target and words the box for a failed write. The
 * extension alone decides between MIDI and WAV, and just that one output path is filled, equal to
 * the target's own.
 */
#include "app/export_target.h"

namespace lumor {

namespace {

constexpr const char* kExportFilter = "WAV声音文件|*.wav|MIDI文件|*.mid";

// Takes the ending from the last dot on and lowers only A to Z: "/a/Song.MID" gives ".mid". A dot
// before the last slash belongs to a folder, so "/a.b/song" gives an empty string.
std::string lowerExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string e = path.substr(dot);
    for (char& ch : e)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    return e;
}

}  // namespace

std::optional<ExportTarget> askExportTarget(Ports& ports, const std::string& title,
                                            const std::string& folder) {
    FileDialogRequest request;
    request.title = title;
    request.filter = kExportFilter;
    request.initialDir = folder;
    request.save = true;
    const std::optional<std::string> chosen = ports.dialogs.fileDialog(request);
    if (!chosen || chosen->empty()) return std::nullopt;
    ExportTarget target;
    target.path = *chosen;
    const std::string extension = lowerExtension(target.path);
    const bool midi = extension == ".mid" || extension == ".midi";
    // An unknown ending is kept and added to: "song.v2" becomes "song.v2.wav". This precedes the
    // copy into the outputs, so both paths agree.
    if (!midi && extension != ".wav") target.path += ".wav";
    (midi ? target.outputs.midiPath : target.outputs.wavPath) = target.path;
    target.outputs.soundFont = ports.env.soundFontPath;
    if (!midi && target.outputs.soundFont.empty()) {
        ports.messageBox("提示",
                         "没有可用的音色库（SoundFont），不能导出WAV声音文件；可以导出MIDI文件。",
                         BoxIcon::Warning, 0);
        return std::nullopt;
    }
    return target;
}

void tellExportFailed(Ports& ports, const std::string& path) {
    ports.messageBox("提示", "无法导出到 " + path + "，请检查文件夹和文件名！", BoxIcon::Warning,
                     0);
}

}  // namespace lumor
