#include "ui/qt_app.h"

#include <QApplication>
#include <QMetaObject>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <iostream>

#include "cli/command_line.h"
#include "core/controls.h"
#include "platform/app_settings.h"
#include "platform/default_effects.h"
#include "platform/soundfont.h"
#include "ui/editor_window.h"
#include "ui/goodbye_window.h"
#include "ui/main_window.h"
#include "ui/score_entry_window.h"
#include "ui/screenshot_tour.h"
#include "ui/splash_window.h"

namespace lumor {

namespace {
// How often the main window looks whether the SoundFont worker has finished, when it
// was still loading as the splash ended.
constexpr int kSoundFontPollMs = 100;
}  // namespace

bool parseGuiArgs(int argc, char** argv, GuiOptions& o, std::string& error) {
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        std::string* target = nullptr;
        if (a == "--home") {
            o.home.emplace();
            target = &*o.home;
        } else if (a == "--soundfont") {
            target = &o.soundFont;
        } else if (a == "--log") {
            target = &o.logPath;
        } else if (a == "--screenshot-tour") {
            target = &o.tourDir;
        } else {
            error =
                a.size() > 1 && a[0] == '-' ? "unknown option " + a : "unexpected argument " + a;
            return false;
        }
        if (!takeOptionValue(argc, argv, i, *target, error)) return false;
    }
    return true;
}

void QtAppControl::quit(int status) {
    if (!status_) status_ = status;
    // Ends every running event loop, nested ones (a box that is showing) included.
    QCoreApplication::exit(*status_);
}

GuiSession::GuiSession(GuiOptions options) : options_(std::move(options)) {
    // LUMOR_PROBE_STARTUP=<monotonic ns at process start>: the start-up benchmark's probe.
    if (const char* probe = std::getenv("LUMOR_PROBE_STARTUP"); probe && *probe)
        probeStart_ = std::strtoll(probe, nullptr, 10);
}

GuiSession::~GuiSession() {
    // The reader wakes the window thread: it stops before anything it wakes goes.
    if (midiIn_) midiIn_->stop();
    if (effectsWriter_.joinable()) effectsWriter_.join();
}

int GuiSession::run() {
    if (!options_.logPath.empty()) {
        logFile_.open(options_.logPath, std::ios::out | std::ios::trunc);
        if (!logFile_) {
            std::cerr << "lumor: cannot write the log file " << options_.logPath << "\n";
            return 2;
        }
        log_ = std::make_unique<JsonLinesLog>(clock_, logFile_);
    }
    const ProgramFolder folder = prepareProgramFolder(options_.home);
    if (!folder.error.empty()) {
        if (log_) log_->box(kProgramCaption, folder.error, 0);
        dialogs_.messageBox(kProgramCaption, folder.error, BoxIcon::Error, 0);
        if (log_) log_->exit(1);
        return 1;
    }

    const bool anotherCopy = !lock_.acquire(folder.path);
    const AppSettings settings = loadAppSettings(folder.path);
    for (const std::string& warning : settings.warnings) std::cerr << "lumor: " << warning << "\n";
    MidiBackend* midi = nullptr;
    EffectsPlayer* effects = nullptr;
    std::string soundFontPath;
    if (anotherCopy) {
        quietMidi_ = std::make_unique<RecordingMidiBackend>(clock_);
        quietEffects_ = std::make_unique<SilentEffects>();
        midi = quietMidi_.get();
        effects = quietEffects_.get();
    } else {
        const SoundFontChoice font = chooseSoundFont(options_.soundFont, settings.soundFont);
        fontProblem_ = font.problem;
        soundFontPath = font.path;
        SoundOptions so;
        so.soundFont = font.path;
        so.periodFrames = settings.audioPeriod;
        sound_ = std::make_unique<SoundSystem>(clock_, so);
        midi = &sound_->midi();
        effects = &sound_->effects();
    }
    ports_.emplace(
        Ports{clock_, timers_, *midi, dialogs_, *effects, random_, app_, log_.get(), {}});
    ports_->env.programFolder = folder.path;
    ports_->env.demoUrl = settings.demoUrl;
    ports_->env.soundFontUrl = settings.soundFontUrl;
    ports_->env.soundFontPath = soundFontPath;
    ports_->mp3 = &mp3_;
    // The second copy of the program has no sound of its own, so no media device either.
    if (sound_) ports_->media = &sound_->media();
    app_.onShowGoodbye = [this] { showGoodbye(); };
    app_.onOpenWindow = [this](WindowId w) { openWindow(w); };
    app_.onCloseWindow = [this](WindowId w) { closeWindow(w); };
    if (!options_.tourDir.empty()) tour_ = std::make_unique<ScreenshotTour>(options_.tourDir);

    driver_ = std::make_unique<TimerDriver>(timers_, clock_, [this] { syncMainWindow(); });
    jobs_ = std::make_unique<LongJobs>([this] { syncMainWindow(); });
    if (sound_) startMidiInput();
    app_.onLongJob = [this](LongJob job) { jobs_->run(std::move(job)); };
    splashForm_ = std::make_unique<SplashForm>(*ports_, anotherCopy);
    if (!splashForm_->load()) return finish(app_.exitStatus().value_or(0));
    // The start-up benchmark measures everything but the splash wait.
    if (probeStart_) splashForm_->timer.setInterval(1);
    // The synthesizer loads while the splash shows, so the first key after it sounds.
    if (sound_) sound_->startLoading();
    effectsWriter_ = std::thread([path = folder.path] { installDefaultEffects(path); });
    splashForm_->onFinished = [this] { showMainWindow(); };
    splashWindow_ = std::make_unique<SplashWindow>(*splashForm_);
    splashWindow_->show();
    splashForm_->activate();
    if (tour_) tour_->save(*splashWindow_, QStringLiteral("splash"));

    // An end asked for before the event loop runs would otherwise be lost.
    if (ending()) return finish(*app_.exitStatus());
    const int status = QApplication::exec();
    return finish(app_.exitStatus().value_or(status));
}

int GuiSession::finish(int status) {
    if (log_) {
        // What the score box holds at the end, for whoever reads the log.
        if (mainForm_) {
            if (const Control* score = mainForm_->controls.find("Text3")) {
                JsonObject o;
                o.add("show", "Text3");
                score->describe(o);
                log_->raw(o.body());
            }
        }
        log_->exit(status);
    }
    return status;
}

void GuiSession::showMainWindow() {
    if (effectsWriter_.joinable()) effectsWriter_.join();
    mainForm_ = std::make_unique<MainForm>(*ports_);
    windows_ = std::make_unique<ProgramWindows>(*ports_, *mainForm_);
    mainForm_->load();
    if (ending()) return;
    mainWindow_ = std::make_unique<MainWindow>(*mainForm_);
    // The close box and the exit button both end in the form's unload, which runs once.
    QObject::connect(mainWindow_.get(), &MainWindow::closeRequested, mainWindow_.get(),
                     [this] { mainForm_->unload(); });
    mainWindow_->show();
    // The keyboard plays at once: the window takes the focus the splash had.
    mainWindow_->raise();
    mainWindow_->activateWindow();
    mainForm_->activate();
    if (ending()) return;
    mainWindow_->syncFromForm();
    splashWindow_->close();
    reportSoundFontProblem();
    if (probeStart_) QTimer::singleShot(0, mainWindow_.get(), [this] { reportReady(); });
    if (tour_ && !ending()) tour_->runMain(*mainForm_, *mainWindow_, [this] { syncMainWindow(); });
}

void GuiSession::startMidiInput() {
    midiIn_ = std::make_unique<AlsaMidiInput>();
    if (!midiIn_->available()) {
        midiIn_.reset();
        return;
    }
    MidiInputQueue& queue = midiIn_->queue();
    ports_->midiIn = &queue;
    // Called on the reader's thread; the window thread takes what waits in one batch.
    queue.setWake([this, &queue] {
        QMetaObject::invokeMethod(
            driver_.get(),
            [this, &queue] {
                queue.deliver();
                syncMainWindow();
            },
            Qt::QueuedConnection);
    });
    midiIn_->start();
}

void GuiSession::reportReady() {
    // The first key plays once the main form is active and the SoundFont is loaded.
    if (sound_ && !sound_->waitLoaded(0) && sound_->loadProblem().empty()) {
        QTimer::singleShot(1, mainWindow_.get(), [this] { reportReady(); });
        return;
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const double ms =
        double(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() - *probeStart_) /
        1e6;
    std::cerr << "ready " << ms << "\n";
    app_.quit(0);
}

void GuiSession::syncMainWindow() {
    if (mainWindow_ && mainForm_ && !mainForm_->unloaded()) mainWindow_->syncFromForm();
    if (editorWindow_) editorWindow_->syncFromForm();
}

void GuiSession::reportSoundFontProblem() {
    if (!fontProblem_.empty()) {
        ports_->messageBox(kProgramCaption, fontProblem_, BoxIcon::Warning, 0);
        return;
    }
    if (!sound_ || sound_->waitLoaded(0)) return;
    const std::string problem = sound_->loadProblem();
    if (!problem.empty()) {
        ports_->messageBox(kProgramCaption, problem, BoxIcon::Warning, 0);
        return;
    }
    // Still loading: look again shortly (the worker reports nothing by itself).
    QTimer::singleShot(kSoundFontPollMs, mainWindow_.get(), [this] { reportSoundFontProblem(); });
}

void GuiSession::openWindow(WindowId window) {
    if (!windows_ || !windows_->open(window)) return;
    QWidget* shown = nullptr;
    if (window == WindowId::Editor) {
        EditorForm* form = windows_->editor();
        editorWindow_ = std::make_unique<EditorWindow>(*form);
        QObject::connect(editorWindow_.get(), &EditorWindow::closeRequested, editorWindow_.get(),
                         [form] { form->unload(); });
        shown = editorWindow_.get();
    } else {
        ScoreEntryForm* form = windows_->scoreEntry();
        scoreEntryWindow_ = std::make_unique<ScoreEntryWindow>(*form);
        QObject::connect(scoreEntryWindow_.get(), &ScoreEntryWindow::closeRequested,
                         scoreEntryWindow_.get(), [form] { form->unload(); });
        shown = scoreEntryWindow_.get();
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
    mainWindow_->hide();
}

void GuiSession::closeWindow(WindowId window) {
    if (!windows_) return;
    std::unique_ptr<QWidget> closing;
    if (window == WindowId::Editor)
        closing = std::move(editorWindow_);
    else
        closing = std::move(scoreEntryWindow_);
    if (!closing) return;
    closing->hide();
    closedWindow_ = std::move(closing);
    mainWindow_->show();
    mainWindow_->raise();
    mainWindow_->activateWindow();
    // The main form is activated again: the score box gets its backup, the keyboard the focus.
    windows_->close(window);
    if (!ending()) mainWindow_->syncFromForm();
    // The window and its form go once the event that closed them has returned into them.
    QTimer::singleShot(0, mainWindow_.get(), [this] {
        closedWindow_.reset();
        windows_->release();
    });
}

void GuiSession::showGoodbye() {
    if (goodbyeForm_) return;
    if (mainWindow_) mainWindow_->hide();
    goodbyeForm_ = std::make_unique<GoodbyeForm>(*ports_);
    goodbyeForm_->load();
    goodbyeWindow_ = std::make_unique<GoodbyeWindow>(*goodbyeForm_);
    goodbyeWindow_->show();
    if (tour_) {
        tour_->save(*goodbyeWindow_, QStringLiteral("goodbye"));
        goodbyeForm_->click();
    }
}

}  // namespace lumor
