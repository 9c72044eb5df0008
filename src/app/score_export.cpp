/*
 * Copies what a performance of the score box depends on out of the main form, puts the copy into a
 * second, windowless program and lets that program play and write it. A click on DAOCHU asks for
 * the target, takes the snapshot and hands both to a long job, whose callbacks run the export,
 * move the slider and report the outcome. takeScoreSettings and applyScoreSettings mirror each
 * other, so a setting added to one needs its counterpart in the other. The job's work uses the
 * snapshot and the result object, not the form.
 */
#include "app/score_export.h"

#include <memory>

#include "app/export_target.h"
#include "app/main_form.h"
#include "app/score_render.h"

namespace lumor {

namespace {

constexpr const char* kExportTitle = "导出乐谱";

// Writes the fields directly instead of selecting an entry. Position and text are given separately
// because a position outside the list has no entry to take a text from.
void setList(ListBox& list, int position, const std::string& text) {
    list.position = position;
    list.text = text;
}

}  // namespace

ScoreSettings takeScoreSettings(const MainForm& f) {
    ScoreSettings s;
    s.programFolder = f.ports.env.programFolder;
    s.score = f.performance.Text3.text;
    s.tempoText = f.performance.SD.text;
    s.tempoPosition = f.performance.SD.position;
    s.keyPosition = f.voices.YD.position;
    s.keyText = f.voices.YD.text;
    for (int v = 0; v < 3; ++v) {
        ScoreSettings::Voice& voice = s.voices[size_t(v)];
        voice.instrument = f.voices.ComSounds[v].position;
        voice.volumeText = f.voices.Zxlyl[v].text;
        voice.volumePosition = f.voices.Zxlyl[v].position;
        voice.octaveDown = f.voices.Check8[v].value;
        voice.vibrato = f.voices.Check3[v].value;
    }
    const ListBox* chordLists[3] = {&f.voices.Combo1, &f.voices.Combo2, &f.voices.Combo3};
    for (size_t k = 0; k < 3; ++k) {
        s.chordInstruments[k] = chordLists[k]->position;
        s.chordInstrumentTexts[k] = chordLists[k]->text;
    }
    s.chordVolumeText = f.voices.HxYL.text;
    s.chordVolumePosition = f.voices.HxYL.position;
    s.chordTemplates = {f.chords.Text4.text, f.chords.Text5.text, f.chords.Text7.text};
    s.savedTemplates = f.chords.savedTemplates;
    s.chordOrder = f.chords.Text6.text;
    s.lastChordCodes = f.chords.lastVoiceCode;
    // The pattern carries the meter, the drum positions, the three step rows and the volume index;
    // applyScoreSettings spreads them over the rhythm controls again.
    s.rhythm = f.rhythm.panelPattern();
    s.rhythmVolumeText = f.rhythm.VsbVol.text;
    s.rhythmName = f.rhythm.Text2.text;
    s.synchronised = f.rhythm.Check5.value;
    // The whole state is copied, including file settings and running counters that
    // applyScoreSettings later replaces with the receiving form's own.
    s.shared = f.s;
    return s;
}

// The order matters. The old instruments and vibrato are read before the controls are overwritten,
// and the shared state is assigned after the controls, so that it has the last word over anything
// setting a control may have changed.
void applyScoreSettings(MainForm& f, const ScoreSettings& s) {
    // The time signature first: choosing it sets the chord part's own record of it.
    const int meter = s.rhythm.meterIndex;
    // An index outside the meter options is ignored, and an option that is already chosen is not
    // selected again.
    if (meter >= 0 && meter < kRhythmMeterCount && !f.rhythm.Option1[meter].value)
        f.rhythm.Option1[meter].select();

    // Entries 0 to 2 are the voices and 3 to 5 the chord instruments, matching the MIDI channels
    // used below. Read after the lists are set, they would equal the new values and no program
    // change would be sent.
    std::array<int, 6> programs{};  // the form's own, to send only what differs
    for (int v = 0; v < 3; ++v) programs[size_t(v)] = f.voices.ComSounds[v].position;
    ListBox* chordLists[3] = {&f.voices.Combo1, &f.voices.Combo2, &f.voices.Combo3};
    for (int k = 0; k < 3; ++k) programs[size_t(3 + k)] = chordLists[k]->position;
    std::array<int, 3> vibrato{};
    for (int v = 0; v < 3; ++v) vibrato[size_t(v)] = f.voices.Check3[v].value;

    f.performance.Text3.setText(s.score);
    setList(f.performance.SD, s.tempoPosition, s.tempoText);
    setList(f.voices.YD, s.keyPosition, s.keyText);
    for (int v = 0; v < 3; ++v) {
        const ScoreSettings::Voice& voice = s.voices[size_t(v)];
        // The snapshot holds no instrument name for a voice, so the name comes from this form's
        // own list; a position outside the list gives an empty text.
        setList(f.voices.ComSounds[v], voice.instrument,
                voice.instrument >= 0 && voice.instrument < f.voices.ComSounds[v].count()
                    ? f.voices.ComSounds[v].items[size_t(voice.instrument)]
                    : std::string());
        setList(f.voices.Zxlyl[v], voice.volumePosition, voice.volumeText);
        f.voices.Check8[v].value = voice.octaveDown;
        f.voices.Check3[v].value = voice.vibrato;
    }
    for (size_t k = 0; k < 3; ++k)
        setList(*chordLists[k], s.chordInstruments[k], s.chordInstrumentTexts[k]);
    setList(f.voices.HxYL, s.chordVolumePosition, s.chordVolumeText);
    TextBox* templates[3] = {&f.chords.Text4, &f.chords.Text5, &f.chords.Text7};
    for (size_t k = 0; k < 3; ++k) templates[k]->setText(s.chordTemplates[k]);
    f.chords.savedTemplates = s.savedTemplates;
    f.chords.Text6.setText(s.chordOrder);
    f.chords.lastVoiceCode = s.lastChordCodes;
    f.rhythm.VsbVol.text = s.rhythmVolumeText;
    f.rhythm.VsbVol.position = s.rhythm.volumeIndex;
    ListBox* drums[3] = {&f.rhythm.LblInst[0], &f.rhythm.LblInst[1], &f.rhythm.LblInst[2]};
    const std::int16_t drumPositions[3] = {s.rhythm.instrumentA, s.rhythm.instrumentB,
                                           s.rhythm.instrumentC};
    for (size_t k = 0; k < 3; ++k) {
        const int p = drumPositions[k];
        setList(*drums[k], p,
                p >= 0 && p < drums[k]->count() ? drums[k]->items[size_t(p)] : std::string());
    }
    for (int i = 0; i < kRhythmSteps; ++i) f.rhythm.BZA[i].value = s.rhythm.stepsA[size_t(i)];
    for (int i = 0; i < kRhythmSteps; ++i) f.rhythm.BZB[i].value = s.rhythm.stepsB[size_t(i)];
    // This row has its own length, kRhythmStepsC, so it cannot share a loop bound with the other
    // two.
    for (int i = 0; i < kRhythmStepsC; ++i) f.rhythm.BZC[i].value = s.rhythm.stepsC[size_t(i)];
    f.rhythm.Text2.setText(s.rhythmName);
    f.rhythm.Check5.value = s.synchronised;

    // The shared state as the window had it, but the program's own files and a performance
    // clock at rest, as a new press of the toggle finds it.
    const SharedState own = f.s;
    // The assignment replaces every field, which is why a full copy was kept first. A snapshot
    // taken while the window plays may carry a drumStep of 5, for instance; the lines below put
    // back the value this form had before.
    f.s = s.shared;
    f.s.fileDialogFolder = own.fileDialogFolder;
    f.s.rememberedFile = own.rememberedFile;
    f.s.BeatTick = own.BeatTick;
    f.s.CurrentNote = own.CurrentNote;
    f.s.SoundingNote = own.SoundingNote;
    f.s.TickInEvent = own.TickInEvent;
    f.s.EventTicks = own.EventTicks;
    f.s.drumStep = own.drumStep;
    f.s.chordStep = own.chordStep;
    f.s.chordBar = own.chordBar;

    // A channel without an instrument (the silent entry) keeps the program it had.
    for (int ch = 0; ch < 6; ++ch) {
        // List positions lie one above the program numbers because entry 0 is the silent one:
        // position 25 sends program 24. Channel 4 reads chordInstruments[1]. A position equal to
        // the old one sends nothing.
        const int p = ch < 3 ? s.voices[size_t(ch)].instrument : s.chordInstruments[size_t(ch - 3)];
        if (p >= 1 && p != programs[size_t(ch)]) f.midi.ProgramChange(ch, 0, p - 1);
    }
    // Controller 1 is MIDI's modulation wheel. A box that went from 0 to 1 sends 120 on its
    // voice's channel, one that went back to 0 sends 0, and an unchanged box sends nothing.
    for (int v = 0; v < 3; ++v)
        if (s.voices[size_t(v)].vibrato != vibrato[size_t(v)])
            f.midi.ControlChange(v, 1, s.voices[size_t(v)].vibrato ? 120 : 0);
}

ScoreExport exportScore(const ScoreSettings& settings, const ScoreOutputs& outputs,
                        const std::function<bool(double)>& progress) {
    // The worker's program draws nothing the settings do not replace; a fixed seed keeps
    // what it does repeatable.
    HeadlessProgram program(1u, nullptr);
    // Set before start(), so that the program starts up with the caller's folder; the settings
    // follow after start(), since they replace what the started form holds.
    program.env().programFolder = settings.programFolder;
    program.start();
    applyScoreSettings(program.form(), settings);
    const ScorePerformance played = performScoreBox(program);
    ScoreExport result;
    // Both early returns come before any output is written, so a score with an error or without an
    // end produces no file.
    if (played.end == ScorePerformance::End::ScoreError) {
        result.outcome = ScoreExport::Outcome::ScoreError;
        return result;
    }
    if (played.end == ScorePerformance::End::NoEnd) {
        result.outcome = ScoreExport::Outcome::NoEnd;
        return result;
    }
    bool stopped = false;
    // writeScoreOutputs answers false both for a failure and for a stop, so the refusal is
    // remembered here to tell them apart. With an empty progress function the export is never
    // stopped.
    const auto report = [&](double done) {
        stopped = progress && !progress(done);
        return !stopped;
    };
    // On success the outcome keeps its default, Written.
    if (!writeScoreOutputs(program, outputs, report, result.error))
        result.outcome = stopped ? ScoreExport::Outcome::Stopped : ScoreExport::Outcome::Failed;
    return result;
}

ScoreExportPart::ScoreExportPart(MainForm& form) : f_(form) {
    DAOCHU.tooltip = "把乐谱框中的乐谱按现在的速度、调式、乐器和伴奏导出为WAV声音文件或MIDI文件！";
    DAOCHU.onClick = [this] { DAOCHUClick(); };
    DCJD.min = 0;
    DCJD.max = 100;
    DCJD.visible = false;
}

void ScoreExportPart::registerControls(ControlRegistry& reg) {
    reg.add(DAOCHU);
    reg.add(DCJD);
}

void ScoreExportPart::DAOCHUClick() {
    // The button stays disabled from the start of an export until exportEnded, so this check keeps
    // a second export from starting meanwhile.
    if (!DAOCHU.enabled) return;
    const std::optional<ExportTarget> target =
        askExportTarget(f_.ports, kExportTitle, f_.fileDialogFolder);
    // Without a target nothing has been changed yet, so there is nothing to restore.
    if (!target) return;
    const std::string path = target->path;
    const ScoreOutputs outputs = target->outputs;

    DAOCHU.enabled = false;
    DCJD.value = 0;
    DCJD.visible = true;
    f_.showInfo("正在导出乐谱到 " + path + " ……");
    // The job owns its snapshot; only `done` reads the result, after the work has ended.
    auto settings = std::make_shared<const ScoreSettings>(takeScoreSettings(f_));
    auto result = std::make_shared<ScoreExport>();
    LongJob job;
    // The captured shared pointers keep the snapshot and the result alive for as long as the job
    // holds its callbacks. Nothing here captures this; the progress and done callbacks do, so this
    // part must outlive the job.
    job.work = [settings, result, outputs](const std::function<bool(double)>& report) {
        *result = exportScore(*settings, outputs, report);
    };
    // The fraction becomes whole percent, cut and not rounded: 0.425 shows as 42.
    job.progress = [this](double done) { DCJD.setValue(int(done * 100)); };
    job.done = [this, result, path] { exportEnded(*result, path); };
    f_.ports.app.runLongJob(std::move(job));
}

// The button and the slider are restored before the outcome is looked at, so every outcome leaves
// the window ready for another export. Where a message box tells the result, the label is emptied
// first, as it still names the export as running.
void ScoreExportPart::exportEnded(const ScoreExport& result, const std::string& path) {
    DAOCHU.enabled = true;
    DCJD.visible = false;
    switch (result.outcome) {
        case ScoreExport::Outcome::Written:
            f_.showInfo("乐谱已导出到 " + path);
            break;
        case ScoreExport::Outcome::ScoreError:
            f_.showInfo("");
            f_.ports.messageBox("提示", "乐谱中出现错误，请修改！", BoxIcon::Information, 5000);
            break;
        case ScoreExport::Outcome::NoEnd:
            f_.showInfo("");
            f_.ports.messageBox("提示",
                                "乐谱演奏30分钟后仍未结束（时值为0的音符不会结束），没有导出。",
                                BoxIcon::Information, 0);
            break;
        case ScoreExport::Outcome::Failed:
            f_.showInfo("");
            tellExportFailed(f_.ports, path);
            break;
        case ScoreExport::Outcome::Stopped:
            break;
    }
}

}  // namespace lumor
