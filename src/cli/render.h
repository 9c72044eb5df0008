// `lumor render`: a score file performed without a window, as the audition toggle performs
// it, or an editor file (.lnk) played as the music editor's "从开始处启动" plays it, and
// written as a WAV file, an MP3 file or a Standard MIDI File.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "app/headless_program.h"
#include "cli/command_line.h"

namespace lumor {

// The seed of the accompaniment's random set-up when none is given: the same score and
// options give the same file.
inline constexpr unsigned kDefaultRenderSeed = 1;

struct RenderArgs : HeadlessOptions {
    std::string scorePath;  // a score, or an editor piece (.lnk)
    std::string mp3Path;    // the rendered sound encoded as the recorder's MP3 save encodes it
    int rhythm = 0;         // 1-based entry of the rhythm list; 0: none chosen
    std::string rhythmFile;
    // The tempo selector's text (for a piece the speed box's); empty: as the program starts.
    std::string tempo;
    int keyPosition = -1;    // 0..11 in the key list; -1: as the program starts
    std::string chordOrder;  // the chord order's digits; empty: the random set-up's
};

// True for the name of an editor file: it ends in ".lnk", in any letter case.
bool isEditorPiecePath(const std::string& path);

// Parses the arguments after "render". False with a message on a bad argument.
bool parseRenderArgs(int argc, char** argv, RenderArgs& out, std::string& error);

// Sets the started program's key, tempo, chord order and rhythm from the arguments, as a
// user would choose them. False, with the reason, when the rhythm asked for cannot be loaded.
bool applyRenderArgs(HeadlessProgram& program, const RenderArgs& args, std::string& error);

// Runs the command; the exit status. `progressLine`: show how far the render has come on
// `err` (a terminal).
int runRender(const RenderArgs& args, std::ostream& err, bool progressLine);

}  // namespace lumor
