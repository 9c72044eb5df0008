// Where an export goes: the save dialog's answer read as a WAV file or a Standard MIDI File.
// The main window's and the music editor's "导出" ask and tell the same way.
#pragma once

#include <optional>
#include <string>

#include "app/score_render.h"
#include "core/app_ports.h"

namespace lumor {

struct ExportTarget {
    std::string path;  // the file written
    ScoreOutputs outputs;
};

// Asks with the save dialog titled `title`, starting in `folder`. The file's extension says
// what it holds: ".mid" or ".midi" a MIDI file, ".wav" a WAV file; a name with neither gets
// ".wav". Nothing when the dialog is cancelled, or when a WAV file is asked for and there is
// no SoundFont to render it with (which is told).
std::optional<ExportTarget> askExportTarget(Ports& ports, const std::string& title,
                                            const std::string& folder);

// The box for an export that could not be written to `path`.
void tellExportFailed(Ports& ports, const std::string& path);

}  // namespace lumor
