/*
 * Performs a score or an editor piece without a window and writes what was played as WAV, MP3 or
 * MIDI. parseRenderArgs judges the arguments by themselves, with no look at the disk. runRender
 * then checks the input and output files, prepares the program folder, starts a headless program
 * and takes one of two ways: a piece goes through the editor, a score through applyRenderArgs and
 * the score box. Both ways end in writeRendered, which needs a finished performance. Failures go
 * to the error stream as one line and come back as an exit status.
 */
#include "cli/render.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "accomp/rhythm_file.h"
#include "accomp/template_library.h"
#include "app/editor_export.h"
#include "app/score_render.h"
#include "app/startup.h"
#include "cli/command_line.h"
#include "core/note_codes.h"
#include "core/voices.h"
#include "editor/editor_file.h"
#include "platform/app_settings.h"
#include "platform/file_bytes.h"
#include "platform/mp3_encoder.h"
#include "platform/program_folder.h"
#include "platform/soundfont.h"
#include "recorder/wave_recording.h"
#include "score/score_file_io.h"

namespace lumor {

namespace {

namespace fs = std::filesystem;

// runDemo in cli/demo.cpp cuts exactly these 14 characters off a message before showing it, so a
// change here has to be made there too.
constexpr const char* kPrefix = "lumor render: ";
constexpr int kWritten = 0;
// Covers the input, the outputs, the program folder, the SoundFont and the rhythm asked for;
// faults in the music itself give kScoreFault.
constexpr int kUnusableFile = 1;
// 2, a bad argument, is the command line's own.
constexpr int kScoreFault = 3;
// Pieces at least this long show a progress line while they render.
constexpr TimeUs kLongPieceUs = 30'000'000;
// Editor files have at most 10000 lines of at most 64 characters.
constexpr std::uintmax_t kMostPieceBytes = 4u << 20;
// Below this the speed box takes only the entries of its list, so 45 passes and 46 does not.
constexpr int kLowestTypedSpeed = 50;

// The key list position of a key name (C, bD … B, in any letter case) or number 1..12.
std::optional<int> keyPositionOf(const std::string& text) {
    // The lengths are compared first, so "b" does not stop at "bD" but goes on to match B,
    // position 11.
    const auto& names = keyNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (text.size() == names[i].size() &&
            ::strncasecmp(text.c_str(), names[i].data(), text.size()) == 0)
            return int(i);
    // Numbers are 1-based for the user and 0-based in the list: "12" gives 11, while "0" and "13"
    // give nothing.
    long long n = 0;
    if (parseInteger(text, n) && n >= 1 && n <= 12) return int(n - 1);
    return std::nullopt;
}

// An output that does not exist yet makes equivalent fail, which counts as a different file. The
// error code keeps that ordinary case from throwing.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// True when two output paths name one file, made or not.
bool sameOutput(const std::string& a, const std::string& b) {
    // Unlike sameFile this works on paths not made yet: the part that exists is resolved and the
    // rest is only tidied, so "a.wav" and "./a.wav" are equal.
    std::error_code ec;
    return fs::weakly_canonical(fs::absolute(a, ec), ec) ==
           fs::weakly_canonical(fs::absolute(b, ec), ec);
}

// A hidden name beside `path` for the WAV render an MP3 is encoded from.
std::string hiddenWavBeside(const std::string& path) {
    // For "out/song.mp3" in process 42 this gives "out/.song.mp3.render-42.wav". The process
    // number keeps two renders running at once from sharing the file.
    const fs::path p(path);
    return (p.parent_path() /
            ("." + p.filename().string() + ".render-" + std::to_string(::getpid()) + ".wav"))
        .string();
}

// "3:05" for a time in microseconds.
std::string minutesAndSeconds(TimeUs t) {
    // Half a second is added so the division rounds: 184,600,000 becomes 185 seconds, shown as
    // 3:05.
    const long long s = (t + 500'000) / 1'000'000;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}

// The editor's speed box takes its list's entries (40, 45 … 130) and typed speeds 50..255.
bool isEditorSpeed(int speed) {
    // The two lowest list entries are named one by one because the typed range starts above them.
    return speed == kLowestSpeed || speed == kLowestSpeed + 5 ||
           (speed >= kLowestTypedSpeed && speed <= kHighestSpeed);
}

// The bytes of an editor file; nothing when it cannot be read or is larger than any editor
// file (which the check of its lines would refuse anyway).
std::optional<std::string> readPieceBytes(const std::string& path) {
    // 10000 lines of 64 characters are 640,000 characters, so the 4 MiB limit leaves room even at
    // four bytes for each.
    FileBytes file = readFileBytes(path, kMostPieceBytes);
    // Unreadable and too large look alike to the caller, which reports both as a piece that cannot
    // be read.
    if (!file) return std::nullopt;
    return std::move(file.bytes);
}

// Sets the editor's key and speed from the arguments, as a user would choose them.
void applyPieceArgs(EditorForm& editor, const RenderArgs& args) {
    // At -1 no key was asked for and the editor keeps the one it has. Call this after the file has
    // been opened in the editor, so that the arguments have the last word.
    if (args.keyPosition >= 0) editor.DQYD.choose(args.keyPosition);
    if (args.tempo.empty()) return;
    // The number is written out again as plain digits because the list's entries are compared as
    // text.
    const std::string speed = std::to_string(numberInText(args.tempo));
    ListBox& box = editor.DQSUDU;
    for (int i = 0; i < box.count(); ++i)
        if (box.items[size_t(i)] == speed) {
            // A speed from the list is chosen like a click on it, and the return keeps it from
            // being typed as well.
            box.choose(i);
            return;
        }
    // The box has the focus while the speed is typed and loses it afterwards, as when a user
    // leaves the box.
    editor.controls.setFocus(&box);
    box.type(speed);
    editor.controls.setFocus(nullptr);
}

// What the program played, written to the outputs. A long piece on a terminal shows one
// line, rewritten at every whole percent.
int writeRendered(const HeadlessProgram& program, TimeUs playedUs, const RenderArgs& args,
                  const std::string& soundFont, std::ostream& err, bool progressLine) {
    // Both must hold: the caller wants the line and the piece lasts at least 30 seconds.
    const bool showProgress = progressLine && playedUs >= kLongPieceUs;
    // -1 means nothing has been printed, so even 0% counts as new, and the end of the function
    // knows whether there is a line to erase.
    int shown = -1;
    const auto progress = [&](double done) {
        // The fraction is cut to a whole percent, 0.257 to 25, so many calls within one percent
        // print only once.
        const int percent = int(done * 100);
        if (showProgress && percent != shown) {
            shown = percent;
            err << "\r" << kPrefix << "rendering " << percent << "% of "
                << minutesAndSeconds(playedUs) << std::flush;
        }
        return true;
    };
    std::string error;
    // An MP3 is encoded from the WAV render: the one asked for, or a hidden one beside it.
    const bool mp3 = !args.mp3Path.empty();
    // Three cases: with --wav the file asked for serves the MP3 too, with --mp3 but no --wav the
    // hidden file does, and with --midi alone the path stays empty.
    const std::string wav =
        !args.wavPath.empty() || !mp3 ? args.wavPath : hiddenWavBeside(args.mp3Path);
    const ScoreOutputs outputs{wav, args.midiPath, soundFont};
    bool ok = writeScoreOutputs(program, outputs, progress, error);
    // Encoding reads the finished WAV, so it has to wait until the outputs are written without
    // error.
    if (ok && mp3) {
        const long total = soundFileFrames(wav);
        std::string why;
        ok = encodeFileToMp3(
            wav, args.mp3Path, kMp3BitRate,
            [&](long done) {
                // The test of total comes first because it guards the division. The last percent
                // of the render is still in shown, so the encoding line appears as soon as its own
                // percent differs.
                if (total > 0 && showProgress && int(done * 100 / total) != shown) {
                    shown = int(done * 100 / total);
                    err << "\r" << kPrefix << "encoding " << shown << "% of "
                        << minutesAndSeconds(playedUs) << std::flush;
                }
                return true;
            },
            why);
        if (!ok) {
            // The encoder's reason does not replace the file name; the user sees both.
            error = "cannot write " + args.mp3Path + " (" + why + ")";
            // All the outputs or none.
            for (const std::string& written : {args.wavPath, args.midiPath})
                if (!written.empty()) std::remove(written.c_str());
        }
    }
    // Done on success and on failure alike, so no hidden file stays behind. When --wav was given
    // the two paths are equal and the user's file is kept.
    if (mp3 && wav != args.wavPath) std::remove(wav.c_str());
    // Goes back to the first column and erases the line, so that an error message or the shell's
    // prompt does not run into the last percentage.
    if (shown >= 0) err << "\r\033[K" << std::flush;
    if (!ok) {
        err << kPrefix << error << "\n";
        return kUnusableFile;
    }
    return kWritten;
}

}  // namespace

// The length test keeps the pointer arithmetic inside the string for short names, and a name that
// is only ".lnk" is no piece.
bool isEditorPiecePath(const std::string& path) {
    return path.size() > 4 && ::strcasecmp(path.c_str() + path.size() - 4, ".lnk") == 0;
}

// Works in two passes: the loop collects the options in any order, then the checks that depend on
// the kind of input follow. On false, `o` may be partly filled and should not be used. runDemo
// fills its RenderArgs without coming through here, so runRender cannot count on these checks.
bool parseRenderArgs(int argc, char** argv, RenderArgs& o, std::string& error) {
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        std::string v;
        long long n = 0;
        // A true result says only that the option was one of the shared ones; whether its value
        // was good is told by error.
        if (takeHeadlessOption(argc, argv, i, o, error)) {
            if (!error.empty()) return false;
        } else if (a == "--mp3") {
            if (!takeOptionValue(argc, argv, i, o.mp3Path, error)) return false;
        } else if (a == "--rhythm") {
            if (!takeOptionValue(argc, argv, i, v, error)) return false;
            // Only the form of the number is checked here. Whether the list is that long shows in
            // applyRenderArgs, once the program runs.
            if (!parseInteger(v, n) || n < 1 || n > 9999) {
                error = "--rhythm needs the number of a rhythm in the list, 1 the first";
                return false;
            }
            o.rhythm = int(n);
        } else if (a == "--rhythm-file") {
            if (!takeOptionValue(argc, argv, i, o.rhythmFile, error)) return false;
        } else if (a == "--tempo") {
            if (!takeOptionValue(argc, argv, i, o.tempo, error)) return false;
        } else if (a == "--key") {
            if (!takeOptionValue(argc, argv, i, v, error)) return false;
            const auto position = keyPositionOf(v);
            if (!position) {
                error =
                    "--key needs a key (C bD D bE E F bG G bA A bB B) or its number 1..12, "
                    "not " +
                    v;
                return false;
            }
            // Stored 0-based: "D" and "3" both give 2.
            o.keyPosition = *position;
        } else if (a == "--chords") {
            if (!takeOptionValue(argc, argv, i, o.chordOrder, error)) return false;
            // "1451" passes; "1481" does not, because 8 is no chord digit here.
            const bool digits = o.chordOrder.find_first_not_of("1234567") == std::string::npos;
            if (!digits || o.chordOrder.size() > 9) {
                error = "--chords needs a chord order of 1 to 9 digits 1..7, not " + o.chordOrder;
                return false;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is not taken for an option and goes on as a score name.
            error = "unknown option " + a;
            return false;
        } else if (o.scorePath.empty()) {
            o.scorePath = a;
        } else {
            error = "more than one score given";
            return false;
        }
    }
    if (o.scorePath.empty()) {
        error = "no score given";
        return false;
    }
    // Known only now, since --tempo or --chords may stand before the score on the command line.
    const bool piece = isEditorPiecePath(o.scorePath);
    if (!o.tempo.empty()) {
        // The permitted range depends on the input: 200 is good for a piece but refused for a
        // score, and 46 is the other way round.
        const int tempo = numberInText(o.tempo);
        if (piece && !isEditorSpeed(tempo)) {
            error = "--tempo needs an editor speed 40, 45 or 50..255, not " + o.tempo;
            return false;
        }
        if (!piece && (tempo < 40 || tempo > 140)) {
            error = "--tempo needs a tempo 40..140, not " + o.tempo;
            return false;
        }
    }
    if (piece) {
        // Only the first one found, in this order, is named in the message, even if several were
        // given.
        const char* scoreOnly = o.rhythm > 0            ? "--rhythm"
                                : !o.rhythmFile.empty() ? "--rhythm-file"
                                : !o.chordOrder.empty() ? "--chords"
                                                        : nullptr;
        if (scoreOnly) {
            error = std::string(scoreOnly) +
                    " is for scores: an editor piece has its accompaniment in its rows";
            return false;
        }
    }
    if (o.wavPath.empty() && o.midiPath.empty() && o.mp3Path.empty()) {
        error = "no output given: --wav FILE, --mp3 FILE or --midi FILE";
        return false;
    }
    if (o.rhythm > 0 && !o.rhythmFile.empty()) {
        error = "--rhythm and --rhythm-file both given";
        return false;
    }
    return true;
}

// The program must have been started, and the performance must come afterwards. On false the key,
// tempo and chord order have already been set, so the caller should give the program up.
bool applyRenderArgs(HeadlessProgram& program, const RenderArgs& args, std::string& error) {
    MainForm& form = program.form();
    if (args.keyPosition >= 0) form.voices.YD.choose(args.keyPosition);
    if (!args.tempo.empty()) {
        // A tempo of the list is chosen; any other is typed and the selector left.
        ListBox& sd = form.performance.SD;
        // The comparison is by text, so "080" does not match an entry "80" and is typed instead.
        int position = -1;
        for (int i = 0; i < sd.count(); ++i)
            if (sd.items[size_t(i)] == args.tempo) position = i;
        if (position >= 0) {
            sd.choose(position);
        } else {
            sd.type(args.tempo);
            form.controls.setFocus(&sd);
            form.controls.setFocus(nullptr);
        }
    }
    if (!args.chordOrder.empty()) {
        // Typed into the order box, which takes it when it loses the focus.
        form.controls.setFocus(&form.chords.Text6);
        form.chords.Text6.setText(args.chordOrder);
        form.controls.setFocus(nullptr);
    }
    RhythmPart& rhythm = form.rhythm;
    if (args.rhythm > 0) {
        // The option counts from 1 and the list from 0, so --rhythm 1 loads entry 0.
        if (!rhythm.loadRhythm(args.rhythm - 1)) {
            error = "--rhythm " + std::to_string(args.rhythm) + ": the rhythm list (" +
                    rhythm.File1.path + ") has " + std::to_string(rhythm.File1.items.size()) +
                    " files";
            return false;
        }
        // Set only after the rhythm has loaded, so a failure leaves the box as it was.
        rhythm.Check5.setValue(1);
    } else if (!args.rhythmFile.empty()) {
        if (const std::string why = unreadableFile(args.rhythmFile); !why.empty()) {
            error = "the rhythm file " + args.rhythmFile + " " + why;
            return false;
        }
        const std::string text = readRhythmFile(args.rhythmFile, false);
        // The text is tried before it is put into the form, so a file that is no pattern never
        // gets there.
        if (!parseRhythmText(text)) {
            error = "the rhythm file " + args.rhythmFile + " is not a rhythm pattern";
            return false;
        }
        // OpenJZwj takes no argument, so the text is put in place before the call.
        rhythm.patternText = text;
        rhythm.OpenJZwj();
        rhythm.Check5.setValue(1);
    }
    return true;
}

// Checks run before work: input, outputs, program folder, SoundFont, and only then the
// performance. Returns 0 when all was written, 1 for a file or folder that cannot be used, 3 for a
// fault in the music.
int runRender(const RenderArgs& args, std::ostream& err, bool progressLine) {
    const bool piece = isEditorPiecePath(args.scorePath);
    const std::string input = (piece ? "the piece " : "the score ") + args.scorePath;
    if (const std::string why = unreadableFile(args.scorePath); !why.empty()) {
        err << kPrefix << input << " " << why << "\n";
        return kUnusableFile;
    }
    // Pointers rather than copies, because the addresses are compared below.
    const std::string* outputs[] = {&args.wavPath, &args.mp3Path, &args.midiPath};
    for (const std::string* output : outputs) {
        if (output->empty()) continue;
        std::string why = unwritableOutput(*output);
        if (why.empty() && sameFile(*output, args.scorePath))
            why = piece ? "is the piece itself" : "is the score itself";
        // Comparing addresses keeps an output from being matched with itself and tests each pair
        // once.
        for (const std::string* other : outputs)
            if (why.empty() && other < output && sameOutput(*other, *output))
                why = "is given for two outputs";
        if (!why.empty()) {
            err << kPrefix << "the output " << *output << " " << why << "\n";
            return kUnusableFile;
        }
    }
    // At most one of the two is filled, according to the kind of input; if both are empty the
    // reading failed.
    std::optional<std::string> file;
    std::optional<EditorFile> pieceFile;
    if (piece) {
        if (const std::optional<std::string> bytes = readPieceBytes(args.scorePath)) {
            EditorFileParse parsed = parseEditorFile(*bytes);
            // The bytes could be read but do not form a piece, which is status 3 and not 1.
            if (!parsed.file) {
                err << kPrefix << input << " is no editor file (" << parsed.error
                    << "); nothing written\n";
                return kScoreFault;
            }
            pieceFile = std::move(parsed.file);
        }
    } else {
        file = readScoreFile(args.scorePath);
    }
    if (!file && !pieceFile) {
        err << kPrefix << input << " cannot be read\n";
        return kUnusableFile;
    }

    const ProgramFolder folder = prepareProgramFolder(args.home);
    if (!folder.error.empty()) {
        err << kPrefix << folder.error << "\n";
        return kUnusableFile;
    }
    prepareProgramFiles(folder.path);
    const AppSettings settings = loadAppSettings(folder.path);
    // Warnings about the settings are passed on and do not stop the render.
    for (const std::string& warning : settings.warnings) err << kPrefix << warning << "\n";
    const SoundFontChoice font = chooseSoundFont(args.soundFont, settings.soundFont);
    // Only sound needs a SoundFont. With --midi alone the render goes on without one.
    if ((!args.wavPath.empty() || !args.mp3Path.empty()) && font.path.empty()) {
        err << kPrefix << font.problem << "\n";
        return kUnusableFile;
    }
    std::string error;

    // The chord set-up draws its templates from the library, which a first start would only
    // create: in place beforehand, a score renders the same in a new folder as in a used one.
    if (const std::string library = folder.path + kTemplateLibraryName;
        readTemplateLibrary(library).state == TemplateLibrary::State::Missing)
        createTemplateLibrary(library, error);
    // A fixed seed unless one is given, so that a repeated render makes the same random choices.
    HeadlessProgram program(args.seed.value_or(kDefaultRenderSeed), nullptr);
    // Set before start, as the script session does too.
    program.env().programFolder = folder.path;
    program.start();

    if (pieceFile) {
        // The file opened in the program's editor, the options chosen there; then the piece
        // played as the editor's export plays it.
        EditorForm& editor = openHeadlessEditor(program);
        // The file is opened first and the options applied second; the other way round the options
        // would be set on an editor without the piece.
        DKBJ(editor, *pieceFile);
        applyPieceArgs(editor, args);
        // playEditorPiece returns the program that played the piece; that one is written out, not
        // `program`.
        const PlayedPiece played = playEditorPiece(takeEditorPiece(editor));
        return writeRendered(*played.program, played.playedUs, args, font.path, err, progressLine);
    }

    if (!applyRenderArgs(program, args, error)) {
        err << kPrefix << error << "\n";
        return kUnusableFile;
    }
    // `file` is certainly filled here: a piece has returned above, and a failed read before that.
    program.form().performance.Text3.setText(joinScoreLines(*file));
    const ScorePerformance played = performScoreBox(program);
    if (played.end == ScorePerformance::End::ScoreError) {
        err << kPrefix << input << " has an error at character " << played.errorPosition
            << " (乐谱中出现错误，请修改！); nothing written\n";
        return kScoreFault;
    }
    if (played.end == ScorePerformance::End::NoEnd) {
        err << kPrefix << input
            << " still plays after 30 minutes (a count of 0 never ends); nothing written\n";
        return kScoreFault;
    }
    // Reached only when the performance came to its end, so no output is begun for a faulty score.
    return writeRendered(program, played.playedUs, args, font.path, err, progressLine);
}

}  // namespace lumor
