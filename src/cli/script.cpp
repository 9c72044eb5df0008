/*
 * Runs a text script of user events against the program without a window, in virtual time.
 * runScript checks the files and builds a Session, which starts the program and feeds it one line
 * after another: splitLine cuts the line up, the verb table picks a handler, and the handler acts
 * on a control or on the clock. A handler returns nothing when the line ran and a message when it
 * could not, which ends the session with status 2. Only after the script are the WAV and MIDI
 * files written, from what the whole session played.
 */
#include "cli/script.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "app/headless_program.h"
#include "app/startup.h"
#include "cli/command_line.h"
#include "platform/app_settings.h"
#include "platform/midi_input_queue.h"
#include "platform/program_folder.h"
#include "platform/session_log.h"
#include "platform/soundfont.h"
#include "platform/virtual_clock.h"

namespace lumor {

namespace {

// The same line is kept in several forms because the verbs need different ones: most use the
// separate words, type needs the text with its blanks, and answer goes back to the whole line.
struct ParsedLine {
    std::string verb;
    std::vector<std::string> args;
    std::string rest;  // everything after the verb and the first argument
    std::string line;
};

// "type Text3 1 2  3" gives the verb "type", the arguments Text3, 1, 2, 3 and the rest "1 2  3"
// with both blanks kept. The caller has already skipped blank lines.
ParsedLine splitLine(const std::string& line) {
    ParsedLine p;
    p.line = line;
    std::istringstream ss(line);
    ss >> p.verb;
    std::string a;
    while (ss >> a) p.args.push_back(a);
    // "type NAME TEXT": the text is the rest of the line after NAME and one space.
    size_t pos = line.find_first_not_of(" \t");
    pos = line.find_first_of(" \t", pos);  // end of verb
    // When the line ends early the search starts at its end and finds nothing, so `rest` stays
    // empty.
    pos = line.find_first_not_of(" \t", pos == std::string::npos ? line.size() : pos);
    pos = line.find_first_of(" \t", pos == std::string::npos ? line.size() : pos);  // end of name
    // Only one separator is dropped: further blanks after the name belong to the text.
    if (pos != std::string::npos && pos < line.size()) p.rest = line.substr(pos + 1);
    return p;
}

// One running session: the ports on their headless stand-ins, the forms, and the event verbs.
class Session {
  public:
    // The stream is handed to the program, while messages about bad lines go to the separate `err`
    // of run.
    Session(const ScriptOptions& options, std::ostream& out)
        : options_(options), program_(options.seed, &out) {}

    // Runs the session on the script; the exit status.
    int run(const std::string& programFolder, std::istream& in, std::ostream& err);

    // What a verb says when the line cannot be run; nothing when it ran.
    using Outcome = std::optional<std::string>;
    Outcome down(const ParsedLine& p);
    Outcome wait(const ParsedLine& p);
    Outcome click(const ParsedLine& p);
    Outcome pointer(const ParsedLine& p);
    Outcome choose(const ParsedLine& p);
    Outcome type(const ParsedLine& p);
    Outcome focus(const ParsedLine& p);
    Outcome answer(const ParsedLine& p);
    Outcome show(const ParsedLine& p);
    Outcome midiin(const ParsedLine& p);

  private:
    // The control NAME of the main window, or "FORM.NAME" of another open window.
    Control* findControl(const std::string& name) const;
    // `c` may be used only when nothing is returned.
    Outcome controlArg(const ParsedLine& p, Control*& c) const;
    // The registry of the window a name belongs to, and the name within it.
    ControlRegistry* registryOf(const std::string& name, std::string& local) const;
    // Writes the requested output files; false (with a line on err) when one failed.
    bool writeOutputs(const SoundFontChoice& font, std::ostream& err);

    // A reference, so the options have to outlive the session.
    const ScriptOptions& options_;
    // The session's MIDI input: the bytes of its midiin lines. It outlives the program, whose
    // main form plays it.
    MidiInputQueue midiIn_;
    HeadlessProgram program_;
};

using Verb = Session::Outcome (Session::*)(const ParsedLine&);

// Every event a script may hold, by its verb.
const std::map<std::string, Verb>& verbs() {
    // down also serves "up", and pointer serves both "drag" and "move"; these handlers look at
    // p.verb to tell which was meant. A new event needs an entry here and a handler of the same
    // signature.
    static const std::map<std::string, Verb> table = {
        {"down", &Session::down},     {"up", &Session::down},      {"wait", &Session::wait},
        {"click", &Session::click},   {"drag", &Session::pointer}, {"move", &Session::pointer},
        {"choose", &Session::choose}, {"type", &Session::type},    {"focus", &Session::focus},
        {"answer", &Session::answer}, {"show", &Session::show},    {"midiin", &Session::midiin},
    };
    return table;
}

// "Text3" is looked up in the main window; "Form2.Text1" gives the window name Form2 and the local
// name Text1. The result can be null, so callers test it before use.
ControlRegistry* Session::registryOf(const std::string& name, std::string& local) const {
    const size_t dot = name.find('.');
    if (dot == std::string::npos) {
        local = name;
        return &program_.form().controls;
    }
    // Names of another window start with its form's name; a window that is not open has none.
    local = name.substr(dot + 1);
    return program_.windows().registryOf(std::string_view(name).substr(0, dot));
}

// A closed window and a missing control both give null, and the user gets the same message for
// both.
Control* Session::findControl(const std::string& name) const {
    std::string local;
    const ControlRegistry* reg = registryOf(name, local);
    return reg ? reg->find(local) : nullptr;
}

Session::Outcome Session::controlArg(const ParsedLine& p, Control*& c) const {
    // Tested first because the lookup reads p.args[0].
    if (p.args.empty()) return "unknown control: no name given";
    c = findControl(p.args[0]);
    if (!c) return "unknown control " + p.args[0];
    return std::nullopt;
}

Session::Outcome Session::down(const ParsedLine& p) {
    long long n = 0;
    if (p.args.empty() || !parseInteger(p.args[0], n) || n < 0 || n > 255)
        return "expected a virtual-key code 0..255";
    // Modifiers may come in any order and be repeated, since they are joined bit by bit: "down 65
    // shift ctrl" passes 65 with kShift and kCtrl both set.
    int shift = 0;
    for (size_t i = 1; i < p.args.size(); ++i) {
        if (p.args[i] == "shift")
            shift |= kShift;
        else if (p.args[i] == "ctrl")
            shift |= kCtrl;
        else if (p.args[i] == "alt")
            shift |= kAlt;
        else
            return "unknown modifier " + p.args[i];
    }
    // Keys go to the window shown: another window in place of the main one, if one is open.
    const ControlRegistry* shown = program_.windows().shownControls();
    Control* f = (shown ? *shown : program_.form().controls).focused();
    // With no control focused the key goes nowhere, and the line still counts as run.
    if (!f) return std::nullopt;
    const auto& handler = p.verb == "down" ? f->onKeyDown : f->onKeyUp;
    // A control need not have a handler for keys, and calling an empty one would throw.
    if (handler) handler(int(n), shift);
    return std::nullopt;
}

Session::Outcome Session::wait(const ParsedLine& p) {
    long long n = 0;
    if (p.args.size() != 1 || !parseInteger(p.args[0], n) || n < 0) return "expected wait MS";
    // The script counts in milliseconds and the clock in microseconds: "wait 250" moves on by
    // 250,000 from the present time, not from the start.
    program_.advanceTo(program_.clock().now() + n * 1000);
    return std::nullopt;
}

Session::Outcome Session::click(const ParsedLine& p) {
    // Form1 and Form3 are windows and not controls, so they are dealt with before the lookup,
    // which would call them unknown.
    if (p.args.size() == 1 && p.args[0] == "Form1") {
        program_.form().clickFreeArea();
        return std::nullopt;
    }
    if (p.args.size() == 1 && p.args[0] == "Form3") {
        // The goodbye window exists only at the end of a session, so the pointer is tested before
        // the click.
        if (!program_.app().goodbye) return "the goodbye window is not shown";
        program_.app().goodbye->click();
        return std::nullopt;
    }
    Control* c = nullptr;
    if (auto bad = controlArg(p, c)) return bad;
    c->userClick();
    return std::nullopt;
}

Session::Outcome Session::pointer(const ParsedLine& p) {
    Control* c = nullptr;
    if (auto bad = controlArg(p, c)) return bad;
    // A disabled or hidden control takes no mouse events.
    if (!c->enabled || !c->visible) return std::nullopt;
    // The handler is called directly here, which is why the state of the control is tested above.
    const auto& handler = p.verb == "drag" ? c->onDragOver : c->onMouseMove;
    if (handler) handler();
    return std::nullopt;
}

Session::Outcome Session::choose(const ParsedLine& p) {
    Control* c = nullptr;
    if (auto bad = controlArg(p, c)) return bad;
    // Positions count from 0: a list of five entries takes 0 to 4.
    long long n = 0;
    if (p.args.size() != 2 || !parseInteger(p.args[1], n))
        return "expected choose NAME POSITION (a scroll bar: VALUE)";
    const auto outside = [&] { return "position " + p.args[1] + " outside the list " + c->name; };
    // The real type of the control decides what the number means, a position in a list or the
    // value of a scroll bar.
    if (auto* l = dynamic_cast<ListBox*>(c)) {
        // Refused here rather than passed on, so a wrong position in a script stops it with a
        // message.
        if (n < 0 || n >= l->count()) return outside();
        l->choose(int(n));
    } else if (auto* fl = dynamic_cast<FileList*>(c)) {
        if (n < 0 || n >= int(fl->items.size())) return outside();
        fl->choose(int(n));
    } else if (auto* sl = dynamic_cast<Slider*>(c)) {
        // A scroll bar takes a value of its range, as dragging its box does.
        if (n < sl->min || n > sl->max)
            return "value " + p.args[1] + " outside the scroll bar " + c->name + " (" +
                   std::to_string(sl->min) + ".." + std::to_string(sl->max) + ")";
        sl->setValue(int(n));
    } else {
        return c->name + " is not a list or a scroll bar";
    }
    return std::nullopt;
}

Session::Outcome Session::type(const ParsedLine& p) {
    Control* c = nullptr;
    if (auto bad = controlArg(p, c)) return bad;
    // A list that is not editable falls through to the text box test, fails that too and is
    // reported. When nothing follows the name, the box is given an empty text.
    if (auto* l = dynamic_cast<ListBox*>(c); l && l->editable)
        l->type(p.rest);
    else if (auto* t = dynamic_cast<TextBox*>(c))
        t->setText(p.rest);
    else
        return c->name + " does not take typing";
    return std::nullopt;
}

// Looks the name up itself instead of using controlArg, because the focus is set through the
// registry the control belongs to. Keys still go to the window shown, so focusing a control in
// another window does not redirect them.
Session::Outcome Session::focus(const ParsedLine& p) {
    if (p.args.empty()) return "unknown control: no name given";
    std::string local;
    ControlRegistry* reg = registryOf(p.args[0], local);
    Control* c = reg ? reg->find(local) : nullptr;
    if (!c) return "unknown control " + p.args[0];
    reg->setFocus(c);
    return std::nullopt;
}

Session::Outcome Session::answer(const ParsedLine& p) {
    if (p.args.empty()) return "expected answer PATH, TEXT or cancel";
    // Taken from the whole line and not from the words, so that a path with blanks stays in one
    // piece: "answer /a b/c.txt" answers "/a b/c.txt".
    std::string a = p.line.substr(p.line.find("answer") + 6);
    // The test for arguments above ensures that there is something to find after the verb.
    a = a.substr(a.find_first_not_of(" \t"));
    // Only the bare word cancels; with a blank after it the line is an answer like any other.
    if (a == "cancel")
        program_.dialogs().queueAnswer(std::nullopt);
    else
        program_.dialogs().queueAnswer(a);
    return std::nullopt;
}

Session::Outcome Session::show(const ParsedLine& p) {
    if (p.args.size() != 1) return "expected show NAME";
    // The answer is one JSON object that begins with the name as the script wrote it, window part
    // included.
    JsonObject o;
    o.add("show", p.args[0]);
    std::string local;
    const ControlRegistry* reg = registryOf(p.args[0], local);
    // The main window is described by its size and mode. For other names a timer is tried before a
    // control.
    if (p.args[0] == "Form1") {
        o.add("width", program_.form().geometry.width)
            .add("height", program_.form().geometry.height)
            .add("compact", program_.form().shell.compactMode);
    } else if (Timer* t = reg ? reg->findTimer(local) : nullptr) {
        o.add("interval", t->interval()).add("enabled", t->enabled());
    } else if (Control* c = reg ? reg->find(local) : nullptr) {
        c->describe(o);
    } else {
        return "unknown control " + p.args[0];
    }
    // Written to the session log, so the answer stands in order among the events around it.
    program_.log()->raw(o.body());
    return std::nullopt;
}

// A byte in decimal, or in hex after "0x".
bool parseByte(const std::string& text, std::uint8_t& byte) {
    // `byte` is written only on success. "0x90" gives 144 and "144" the same; "0x" alone and
    // "0x1FF" are refused.
    long long n = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const std::string digits = text.substr(2);
        // Every character is checked because stoll would accept a sign and would throw on text
        // without digits.
        if (digits.size() > 2 || !std::all_of(digits.begin(), digits.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) != 0;
            }))
            return false;
        // Two hex digits cannot exceed 255, so no further range check is needed.
        n = std::stoll(digits, nullptr, 16);
    } else if (!parseInteger(text, n) || n < 0 || n > 255) {
        return false;
    }
    byte = std::uint8_t(n);
    return true;
}

Session::Outcome Session::midiin(const ParsedLine& p) {
    const char* usage = "expected midiin STATUS [DATA1 [DATA2]], bytes 0..255 (decimal or 0x hex)";
    // Three is also the size of the array below, so the loop cannot run past it.
    if (p.args.empty() || p.args.size() > 3) return usage;
    std::uint8_t bytes[3] = {};
    // All the bytes are read before any is fed, so a bad line leaves the input queue untouched.
    for (size_t k = 0; k < p.args.size(); ++k)
        if (!parseByte(p.args[k], bytes[k])) return std::string(usage) + ": " + p.args[k];
    midiIn_.feed(bytes, p.args.size());
    // Delivered at once, without waiting for the clock to move, so the next script line already
    // sees the effect.
    midiIn_.deliver();
    return std::nullopt;
}

bool Session::writeOutputs(const SoundFontChoice& font, std::ostream& err) {
    // A failed MIDI file does not keep the WAV file from being tried; the failure is only
    // remembered for the result.
    bool ok = true;
    std::string error;
    if (!options_.midiPath.empty() && !program_.writeMidi(options_.midiPath, error)) {
        err << "lumor script: " << error << "\n";
        ok = false;
    }
    if (!options_.wavPath.empty()) {
        RenderOptions ro;
        ro.soundFont = font.path;
        // The reason names the file: the SoundFont that cannot be used, or the output.
        if (!program_.writeWav(ro, options_.wavPath, error)) {
            err << "lumor script: " << error << "\n";
            ok = false;
        }
    }
    return ok;
}

int Session::run(const std::string& programFolder, std::istream& in, std::ostream& err) {
    // Folder, addresses, SoundFont and MIDI input are all put in place before start, so the
    // program finds them when it comes up.
    Environment& env = program_.env();
    env.programFolder = programFolder;
    prepareProgramFiles(programFolder);
    const AppSettings settings = loadAppSettings(programFolder);
    for (const std::string& warning : settings.warnings) err << "lumor script: " << warning << "\n";
    env.demoUrl = settings.demoUrl;
    env.soundFontUrl = settings.soundFontUrl;
    const SoundFontChoice font = chooseSoundFont(options_.soundFont, settings.soundFont);
    // A render needs a SoundFont: without one the session is not run at all.
    if (!options_.wavPath.empty() && font.path.empty()) {
        err << "lumor script: " << font.problem << "\n";
        return 1;
    }

    env.soundFontPath = font.path;
    program_.ports().midiIn = &midiIn_;
    // Reached with a problem only when no WAV was asked for. The session then reports it in a
    // message box and goes on.
    if (!font.problem.empty())
        program_.ports().messageBox(kProgramCaption, font.problem, BoxIcon::Warning, 0);
    program_.start();

    std::string line;
    int lineNo = 0;
    // The exit status is tested first, so no further line is read once the program has ended.
    while (!program_.app().exitStatus && std::getline(in, line)) {
        // Blank lines and comments are counted too, so the number in a message matches the line in
        // the script.
        ++lineNo;
        // Scripts with CR LF line ends would otherwise carry the CR into the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        const ParsedLine p = splitLine(line);
        const auto verb = verbs().find(p.verb);
        // An unknown verb becomes an outcome like a failed handler, so both are reported in one
        // place.
        const Outcome bad =
            verb == verbs().end() ? Outcome("unknown event " + p.verb) : (this->*verb->second)(p);
        if (bad) {
            err << "line " << lineNo << ": " << *bad << "\n";
            // Leaves before writeOutputs, so a script with a bad line makes no files.
            return 2;
        }
        // A window closed by this event is freed now that none of its handlers runs.
        program_.windows().release();
    }
    // Once the goodbye window is up, the program ends by its timer.
    while (!program_.app().exitStatus && program_.app().goodbye)
        if (!program_.advanceToNextTimer()) break;
    // A failed output gives 1 whatever status the program ended with.
    if (!writeOutputs(font, err)) return 1;
    // A script may end while the program still runs; that counts as 0.
    return program_.app().exitStatus.value_or(0);
}

}  // namespace

// No script name at all is accepted, and so is a lone "-", which is too short to count as an
// option; runScript reads standard input for both.
bool parseScriptArgs(int argc, char** argv, ScriptOptions& o, std::string& error) {
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (takeHeadlessOption(argc, argv, i, o, error)) {
            // The option was recognized, so a message here means that its value was bad.
            if (!error.empty()) return false;
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else if (o.scriptPath.empty()) {
            o.scriptPath = a;
        } else {
            error = "more than one script given";
            return false;
        }
    }
    return true;
}

int runScript(const ScriptOptions& options, std::istream& stdinStream, std::ostream& out,
              std::ostream& err) {
    // Lives in this function because `in` may point to it until the session has ended.
    std::ifstream file;
    std::istream* in = &stdinStream;
    if (!options.scriptPath.empty() && options.scriptPath != "-") {
        // Asked before opening, so the message can give the reason the file cannot be read.
        if (const std::string why = unreadableFile(options.scriptPath); !why.empty()) {
            err << "lumor script: the script " << options.scriptPath << " " << why << "\n";
            return 1;
        }
        file.open(options.scriptPath);
        in = &file;
    }
    // Checked before the session starts, so that a long script is not run only to fail at writing.
    for (const std::string* output : {&options.wavPath, &options.midiPath}) {
        if (output->empty()) continue;
        if (const std::string why = unwritableOutput(*output); !why.empty()) {
            err << "lumor script: the output " << *output << " " << why << "\n";
            return 1;
        }
    }

    const ProgramFolder folder = prepareProgramFolder(options.home);
    Session session(options, out);
    if (!folder.error.empty()) {
        // No program has been started at this point, so a log with a clock of its own writes the
        // box and the exit. Whoever reads the output finds them in the form of a session's log.
        VirtualClock clock;
        JsonLinesLog log(clock, out);
        log.box(kProgramCaption, folder.error, 0);
        log.exit(1);
        return 1;
    }
    return session.run(folder.path, *in, err);
}

}  // namespace lumor
