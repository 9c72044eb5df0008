#include "cli/script.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "app/goodbye_form.h"
#include "app/main_form.h"
#include "app/startup.h"
#include "platform/app_settings.h"
#include "platform/offline_render.h"
#include "platform/program_folder.h"
#include "platform/recording_midi.h"
#include "platform/scripted.h"
#include "platform/session_log.h"
#include "platform/soundfont.h"
#include "platform/virtual_clock.h"

namespace lumor {

namespace {

// Effects asked for during the session, with their times, for rendering.
class TimedEffects : public EffectsPlayer {
  public:
    explicit TimedEffects(const Clock& c) : clock_(c) {}
    void play(const std::string& path) override { events.push_back({clock_.now(), path}); }
    void stop() override { events.push_back({clock_.now(), {}}); }
    std::vector<TimedEffect> events;

  private:
    const Clock& clock_;
};

class ScriptApp : public AppControl {
  public:
    // The end is recorded when it happens, not when the script has been read.
    void quit(int status) override {
        if (exitStatus) return;
        exitStatus = status;
        if (log) log->exit(status);
    }
    void doEvents() override {}
    // The goodbye window ends the session by its timer (or a "click Form3").
    void showGoodbye() override {
        if (goodbye || !ports) return;
        goodbye = std::make_unique<GoodbyeForm>(*ports);
        goodbye->load();
    }
    std::optional<int> exitStatus;
    EventLog* log = nullptr;
    Ports* ports = nullptr;
    std::unique_ptr<GoodbyeForm> goodbye;
};

struct ParsedLine {
    std::string verb;
    std::vector<std::string> args;
    std::string rest;  // everything after the verb and the first argument
};

ParsedLine splitLine(const std::string& line) {
    ParsedLine p;
    std::istringstream ss(line);
    ss >> p.verb;
    std::string a;
    while (ss >> a) p.args.push_back(a);
    // "type NAME TEXT": the text is the rest of the line after NAME and one space.
    size_t pos = line.find_first_not_of(" \t");
    pos = line.find_first_of(" \t", pos);  // end of verb
    pos = line.find_first_not_of(" \t", pos == std::string::npos ? line.size() : pos);
    pos = line.find_first_of(" \t", pos == std::string::npos ? line.size() : pos);  // end of name
    if (pos != std::string::npos && pos < line.size()) p.rest = line.substr(pos + 1);
    return p;
}

bool parseInt(const std::string& s, long long& v) {
    if (s.empty()) return false;
    size_t i = (s[0] == '-') ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    if (s.size() > 12) return false;
    v = std::stoll(s);
    return true;
}

}  // namespace

bool parseScriptArgs(int argc, char** argv, ScriptOptions& o, std::string& error) {
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            dst = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--home") {
            if (!value(v)) return false;
            o.home = v;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            long long n;
            if (!parseInt(v, n) || n < 0 || n > 4294967295LL) {
                error = "--seed needs a non-negative integer";
                return false;
            }
            o.seed = unsigned(n);
        } else if (a == "--soundfont") {
            if (!value(o.soundFont)) return false;
        } else if (a == "--wav") {
            if (!value(o.wavPath)) return false;
        } else if (a == "--midi") {
            if (!value(o.midiPath)) return false;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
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
    std::ifstream file;
    std::istream* in = &stdinStream;
    if (!options.scriptPath.empty() && options.scriptPath != "-") {
        file.open(options.scriptPath);
        if (!file) {
            err << "cannot read " << options.scriptPath << "\n";
            return 2;
        }
        in = &file;
    }

    const ProgramFolder folder = prepareProgramFolder(options.home);
    VirtualClock clock;
    JsonLinesLog log(clock, out);
    if (!folder.error.empty()) {
        log.box(kProgramCaption, folder.error, 0);
        log.exit(1);
        return 1;
    }
    TimerQueue timers(clock);
    RecordingMidiBackend midi(clock);
    ScriptedDialogs dialogs;
    TimedEffects effects(clock);
    SeededRandom random(options.seed);
    ScriptApp app;
    Ports ports{clock, timers, midi, dialogs, effects, random, app, &log, {}};
    ports.env.programFolder = folder.path;
    app.ports = &ports;
    app.log = &log;
    prepareProgramFiles(folder.path);
    const AppSettings settings = loadAppSettings(folder.path);
    ports.env.demoUrl = settings.demoUrl;
    ports.env.soundFontUrl = settings.soundFontUrl;
    const SoundFontChoice font = chooseSoundFont(options.soundFont, settings.soundFont);

    MainForm form(ports);
    if (!font.problem.empty()) ports.messageBox(kProgramCaption, font.problem, BoxIcon::Warning, 0);
    form.load();
    if (!app.exitStatus) form.activate();

    auto finish = [&](int status) {
        std::string error;
        if (!options.midiPath.empty() && !writeStandardMidiFile(midi.sent, options.midiPath, error))
            err << error << "\n";
        if (!options.wavPath.empty()) {
            if (font.path.empty()) {
                err << "no SoundFont to render with\n";
            } else {
                RenderOptions ro;
                ro.soundFont = font.path;
                if (!renderToWav(midi.sent, effects.events, ro, options.wavPath, error))
                    err << error << "\n";
            }
        }
        return status;
    };

    std::string line;
    int lineNo = 0;
    auto bad = [&](const std::string& why) {
        err << "line " << lineNo << ": " << why << "\n";
        return 2;
    };
    while (!app.exitStatus && std::getline(*in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        ParsedLine p = splitLine(line);
        const std::string& verb = p.verb;
        auto control = [&](Control*& c) -> bool {
            if (p.args.empty()) return false;
            c = form.controls.find(p.args[0]);
            return c != nullptr;
        };
        Control* c = nullptr;
        long long n = 0;
        if (verb == "down" || verb == "up") {
            if (p.args.empty() || !parseInt(p.args[0], n) || n < 0 || n > 255)
                return bad("expected a virtual-key code 0..255");
            int shift = 0;
            for (size_t i = 1; i < p.args.size(); ++i) {
                if (p.args[i] == "shift")
                    shift |= kShift;
                else if (p.args[i] == "ctrl")
                    shift |= kCtrl;
                else if (p.args[i] == "alt")
                    shift |= kAlt;
                else
                    return bad("unknown modifier " + p.args[i]);
            }
            Control* f = form.controls.focused();
            if (!f) continue;
            if (verb == "down" && f->onKeyDown) f->onKeyDown(int(n), shift);
            if (verb == "up" && f->onKeyUp) f->onKeyUp(int(n), shift);
        } else if (verb == "wait") {
            if (p.args.size() != 1 || !parseInt(p.args[0], n) || n < 0)
                return bad("expected wait MS");
            advanceVirtualTime(clock, timers, clock.now() + n * 1000);
        } else if (verb == "click" && p.args.size() == 1 && p.args[0] == "Form1") {
            form.clickFreeArea();
        } else if (verb == "click" && p.args.size() == 1 && p.args[0] == "Form3") {
            if (!app.goodbye) return bad("the goodbye window is not shown");
            app.goodbye->click();
        } else if (verb == "click") {
            if (!control(c))
                return bad("unknown control " + (p.args.empty() ? std::string() : p.args[0]));
            c->userClick();
        } else if (verb == "drag" || verb == "move") {
            if (!control(c))
                return bad("unknown control " + (p.args.empty() ? std::string() : p.args[0]));
            // A disabled or hidden control takes no mouse events.
            if (!c->enabled || !c->visible) continue;
            const auto& handler = verb == "drag" ? c->onDragOver : c->onMouseMove;
            if (handler) handler();
        } else if (verb == "choose") {
            if (!control(c))
                return bad("unknown control " + (p.args.empty() ? std::string() : p.args[0]));
            if (p.args.size() != 2 || !parseInt(p.args[1], n))
                return bad("expected choose NAME POSITION");
            if (auto* l = dynamic_cast<ListBox*>(c)) {
                if (n < 0 || n >= l->count())
                    return bad("position " + p.args[1] + " outside the list " + c->name);
                l->choose(int(n));
            } else if (auto* fl = dynamic_cast<FileList*>(c)) {
                if (n < 0 || n >= int(fl->items.size()))
                    return bad("position " + p.args[1] + " outside the list " + c->name);
                fl->choose(int(n));
            } else {
                return bad(c->name + " is not a list");
            }
        } else if (verb == "type") {
            if (!control(c))
                return bad("unknown control " + (p.args.empty() ? std::string() : p.args[0]));
            if (auto* l = dynamic_cast<ListBox*>(c); l && l->editable)
                l->type(p.rest);
            else if (auto* t = dynamic_cast<TextBox*>(c))
                t->setText(p.rest);
            else
                return bad(c->name + " does not take typing");
        } else if (verb == "focus") {
            if (!control(c))
                return bad("unknown control " + (p.args.empty() ? std::string() : p.args[0]));
            form.controls.setFocus(c);
        } else if (verb == "answer") {
            if (p.args.empty()) return bad("expected answer PATH, TEXT or cancel");
            std::string a = line.substr(line.find("answer") + 6);
            a = a.substr(a.find_first_not_of(" \t"));
            if (a == "cancel")
                dialogs.queueAnswer(std::nullopt);
            else
                dialogs.queueAnswer(a);
        } else if (verb == "show") {
            if (p.args.size() != 1) return bad("expected show NAME");
            JsonObject o;
            o.add("show", p.args[0]);
            if (p.args[0] == "Form1") {
                o.add("width", form.geometry.width)
                    .add("height", form.geometry.height)
                    .add("compact", form.shell.compactMode);
            } else if (Timer* t = form.controls.findTimer(p.args[0])) {
                o.add("interval", t->interval()).add("enabled", t->enabled());
            } else if (control(c)) {
                c->describe(o);
            } else {
                return bad("unknown control " + p.args[0]);
            }
            log.raw(o.body());
        } else {
            return bad("unknown event " + verb);
        }
    }
    // Once the goodbye window is up, the program ends by its timer.
    while (!app.exitStatus && app.goodbye) {
        const TimeUs next = timers.nextDeadline();
        if (next < 0) break;
        advanceVirtualTime(clock, timers, next);
    }
    if (app.exitStatus) return finish(*app.exitStatus);
    return finish(0);
}

}  // namespace lumor
