/*
 * Reads option values, checks file paths and holds the help texts for the program's commands.
 * takeHeadlessOption recognises an option and fetches its value through takeOptionValue, which
 * leaves the index i on that value, so that a caller's loop can simply step on. Option problems
 * come back as text in error; the two path checks return a phrase fit to follow the path, or an
 * empty string when they find no obstacle. Nothing is printed here, so messages and exit codes are
 * left to the caller.
 */
#include "cli/command_line.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace lumor {

// LUMOR_VERSION has to be defined as a string when this file is compiled.
const char* programVersion() { return LUMOR_VERSION; }

// i and value change only on success. With "--wav" at argv[i] and "out.wav" after it, value
// becomes "out.wav" and i grows by one, so a loop's own ++i lands on the next argument.
bool takeOptionValue(int argc, char** argv, int& i, std::string& value, std::string& error) {
    const std::string option = argv[i];
    if (i + 1 >= argc) {
        error = option + " needs a value";
        return false;
    }
    const std::string next = argv[i + 1];
    // An empty argument, as the shell passes for "", counts as missing, so an empty path is not
    // taken for a given one.
    if (next.empty()) {
        error = option + " needs a value";
        return false;
    }
    // "-" alone is a value (standard input); anything else that starts with '-' is an option.
    if (next[0] == '-' && next != "-") {
        // Negative numbers and file names starting with '-' end here too: --seed -5 is reported as
        // an option, and a file named -x has to be given as ./-x.
        error = option + " needs a value, not the option " + next;
        return false;
    }
    value = next;
    ++i;
    return true;
}

bool isHelpOption(const std::string& arg) { return arg == "--help" || arg == "-h"; }

bool parseInteger(const std::string& s, long long& v) {
    if (s.empty()) return false;
    const size_t first = (s[0] == '-') ? 1 : 0;
    // A lone "-" has no digits. The limit of 12 counts the sign as well, and it keeps the value
    // far inside long long, so stoll cannot go out of range.
    if (first == s.size() || s.size() > 12) return false;
    for (size_t k = first; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    v = std::stoll(s);
    return true;
}

// The result says whether the option was recognised, not whether its value was good, so the caller
// must look at error as well. error is not cleared here and has to be empty before the call. An
// option given twice keeps its last valid value.
bool takeHeadlessOption(int argc, char** argv, int& i, HeadlessOptions& o, std::string& error) {
    const std::string a = argv[i];
    std::string v;
    if (a == "--home") {
        // Read through v, so home stays unset when the value is missing.
        if (takeOptionValue(argc, argv, i, v, error)) o.home = v;
    } else if (a == "--seed") {
        long long n = 0;
        if (!takeOptionValue(argc, argv, i, v, error)) return true;
        // parseInteger lets through up to 999999999999, so the range is checked before the cast:
        // 4294967295 is the largest 32-bit unsigned value, and 4294967296 would wrap to 0.
        if (!parseInteger(v, n) || n < 0 || n > 4294967295LL)
            error = "--seed needs a non-negative integer";
        else
            o.seed = unsigned(n);
    } else if (a == "--soundfont") {
        // The result can be dropped: on failure error is set and the path keeps its old value.
        takeOptionValue(argc, argv, i, o.soundFont, error);
    } else if (a == "--wav") {
        takeOptionValue(argc, argv, i, o.wavPath, error);
    } else if (a == "--midi") {
        takeOptionValue(argc, argv, i, o.midiPath, error);
    } else {
        return false;
    }
    return true;
}

namespace fs = std::filesystem;

std::string unreadableFile(const std::string& path) {
    std::error_code ec;
    // Tested first because on Linux opening a folder for reading can succeed, and the probe would
    // then find nothing wrong.
    if (fs::is_directory(path, ec)) return "is a folder";
    std::ifstream probe(path);
    if (!probe) return fs::exists(path, ec) ? "cannot be read" : "does not exist";
    return {};
}

// The answer holds for the moment of the call only, so the later write still has to handle a
// failure.
std::string unwritableOutput(const std::string& path) {
    std::error_code ec;
    // A bare name has an empty parent_path; made absolute, "out.wav" gets the current folder as
    // its parent, which the folder checks need.
    const fs::path p = fs::absolute(path, ec);
    if (fs::is_directory(p, ec)) return "is a folder";
    const fs::path dir = p.parent_path();
    if (!fs::is_directory(dir, ec)) return "has no folder " + dir.string();
    // The folder must be writable even when the file already exists; the file's own permission is
    // a further condition.
    if (::access(dir.c_str(), W_OK) != 0) return "is in a folder that cannot be written";
    if (fs::exists(p, ec) && ::access(p.c_str(), W_OK) != 0) return "cannot be overwritten";
    return {};
}

std::string programUsage(const std::string& programFolder) {
    // The std::string in front makes the first + a concatenation, since two C strings cannot be
    // added. Adjacent quoted pieces are joined by the compiler, so a piece without a newline at
    // its end runs on into the next.
    return std::string("Lumor电子琴 ") + programVersion() +
           ": a software electronic keyboard.\n"
           "\n"
           "usage: lumor [--home DIR] [--soundfont FILE] [--log FILE]\n"
           "       lumor script [OPTIONS] [SCRIPT|-]   a session without a window "
           "(lumor script --help)\n"
           "       lumor render SCORE.txt (--wav FILE | --mp3 FILE | --midi FILE) [OPTIONS]\n"
           "                                        performs a score file into a WAV, MP3 or "
           "MIDI file\n"
           "                                        (lumor render --help)\n"
           "       lumor demo [--home DIR] [--soundfont FILE]\n"
           "                                        renders the bundled demo to a WAV file\n"
           "       lumor --help | --version\n"
           "\n"
           "  --home DIR        the program folder (lumor.ini, 演奏记录/, 音效/)\n"
           "  --soundfont FILE  the built-in synthesizer's SoundFont (.sf2 or .sf3)\n"
           "  --log FILE        writes what the program does to FILE, as JSON Lines\n"
           "\n"
           "Program folder: " +
           programFolder +
           "\n"
           "(--home DIR, else $XDG_DATA_HOME/lumor/, else ~/.local/share/lumor/)\n";
}

std::string scriptUsage() {
    // The five options listed are the ones takeHeadlessOption reads, so a change there has to be
    // matched here.
    return "usage: lumor script [--home DIR] [--seed N] [--soundfont FILE] [--wav FILE] "
           "[--midi FILE] [SCRIPT|-]\n"
           "\n"
           "Runs the program without a window. Events are read from SCRIPT (or standard input),\n"
           "one a line; '#' starts a comment:\n"
           "  down VK [shift] [ctrl] [alt]   a key goes down on the focused control\n"
           "  up VK                          the key comes up\n"
           "  wait MS                        time passes; timers run\n"
           "  click NAME                     a click (Form1: the window's free area; Form3: the\n"
           "                                 goodbye window)\n"
           "  choose NAME POSITION           a list entry is chosen\n"
           "  type NAME TEXT                 TEXT is typed into a text box or an editable list\n"
           "  focus NAME                     the control takes the focus\n"
           "  drag NAME, move NAME           the mouse drags, or moves, over the control\n"
           "  answer PATH|TEXT|cancel        the answer of the next dialog\n"
           "  show NAME                      prints the control's (or timer's) state\n"
           "  midiin STATUS [DATA1 [DATA2]]  MIDI input from a keyboard: one to three bytes,\n"
           "                                 decimal or 0x hex (midiin 0x90 60 100)\n"
           "NAME is a control's name, with the index of a control array in parentheses\n"
           "(ComSounds(0)); controls of another window start with its name and a dot.\n"
           "What the program does is printed as JSON Lines.\n"
           "\n"
           "  --home DIR        the program folder\n"
           "  --seed N          a fixed seed for the random choices\n"
           "  --soundfont FILE  the SoundFont to render with\n"
           "  --wav FILE        renders the session's sound to FILE (16-bit stereo WAV)\n"
           "  --midi FILE       writes the session's MIDI messages to FILE (Standard MIDI File)\n"
           "\n"
           "Exit status: 0, or the program's own; 1 when a file cannot be read or written;\n"
           "2 for a bad argument or a bad line.\n";
}

// Score files and editor files have separate forms because they take different options: --rhythm,
// --rhythm-file, --chords and --seed stand only in the first. takeHeadlessOption does not know
// --mp3 or the tempo, key, rhythm and chord options, so they have to be read elsewhere.
std::string renderUsage() {
    return "usage: lumor render SCORE.txt (--wav FILE | --mp3 FILE | --midi FILE) [--rhythm N |\n"
           "                   --rhythm-file FILE]\n"
           "                   [--tempo T] [--key K] [--chords ORDER] [--seed N] [--home DIR]\n"
           "                   [--soundfont FILE]\n"
           "       lumor render PIECE.lnk (--wav FILE | --mp3 FILE | --midi FILE) [--tempo T]\n"
           "                   [--key K]\n"
           "                   [--home DIR] [--soundfont FILE]\n"
           "\n"
           "Performs a score file the way the audition toggle 试听 does, without a window: the\n"
           "file's lines joined into one text, its directives followed (YD key, VS tempo, YQ\n"
           "instruments, JP rhythm), with the chord and drum accompaniment while synchronisation\n"
           "is on, on virtual time. The performance ends at TZ or at the end of the text; what it\n"
           "played is rendered through the built-in synthesizer, or written as MIDI messages.\n"
           "A music editor file (.lnk) is opened in the editor and played the way 从开始处启动\n"
           "plays it, from bar 0 to the last bar or a TZ, each bar with its saved settings.\n"
           "\n"
           "  --wav FILE          renders the performance to FILE (16-bit stereo WAV, 44100 Hz)\n"
           "  --mp3 FILE          renders it and encodes it to FILE (MP3, 128 kbit/s), as the\n"
           "                      recorder's save does\n"
           "  --midi FILE         writes its MIDI messages to FILE (Standard MIDI File)\n"
           "  --rhythm N          loads rhythm N of the rhythm list (the .bin files of 演奏记录/,\n"
           "                      1 the first) and turns synchronisation on, as JP N does\n"
           "  --rhythm-file FILE  loads that rhythm pattern file and turns synchronisation on\n"
           "  --tempo T           the tempo at the start, 40..140 (default 70); for a piece the\n"
           "                      speed box, 40, 45 or 50..255, which a bar with saved\n"
           "                      settings sets for itself\n"
           "  --key K             the key at the start: C bD D bE E F bG G bA A bB B, or its\n"
           "                      number 1..12 (default C); for a piece the key box, likewise\n"
           "  --chords ORDER      the chord order, 1 to 9 digits 1..7 (default: the random\n"
           "                      set-up's, as the chord tab's 随机 draws it)\n"
           "  --seed N            the seed of the accompaniment's random set-up (default 1)\n"
           "  --home DIR          the program folder\n"
           "  --soundfont FILE    the SoundFont to render with\n"
           "\n"
           "Nothing is written for a score with text that is no token, or for one still\n"
           "playing after 30 minutes (a count of 0 never ends), or for an editor file that the\n"
           "editor would refuse to open. On a terminal a progress line shows while a long piece\n"
           "renders.\n"
           "\n"
           "Exit status: 0 written; 1 when the score, the rhythm file, an output or the SoundFont\n"
           "cannot be used; 2 for a bad argument; 3 when the score has an error or does not end,\n"
           "or the editor file is refused.\n";
}

// The output path is fixed, so only --home and --soundfont are offered. takeHeadlessOption
// recognises --seed, --wav and --midi too, so a true from it does not mean that this text lists
// the option.
std::string demoUsage() {
    return "usage: lumor demo [--home DIR] [--soundfont FILE]\n"
           "\n"
           "Performs the bundled score 小星星 with its chords and rhythm and renders it\n"
           "through the built-in synthesizer to 演奏记录/demo.wav in the program folder;\n"
           "prints its path.\n";
}

}  // namespace lumor
