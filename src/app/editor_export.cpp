#include "app/editor_export.h"

#include <memory>

#include "app/export_target.h"
#include "editor/editor_playback.h"

namespace lumor {

namespace {

constexpr const char* kExportTitle = "导出音乐";
constexpr int kDoneBoxMs = 5000;
// Every cell and the tick that finds the end, at the longest tick a speed gives (speed 1).
constexpr TimeUs kLongestEditorPieceUs = (kEditorCells + 1) * 15'000'000LL;

// Chooses the entry a list had, or types the text it showed when it had none.
void chooseOrType(ListBox& list, int position, const std::string& text) {
    if (position >= 0 && position < list.count())
        list.choose(position);
    else
        list.type(text);
}

// What an export's job reaches of the window. It goes with the window's "导出" button, so a
// job that ends after the window has closed finds it gone and reports nothing.
struct WindowExport {
    EditorForm& form;
};

void exportEnded(EditorForm& f, const ScoreExport& result, const std::string& path) {
    f.DaoChu.enabled = true;
    f.DCJD.visible = false;
    if (result.outcome == ScoreExport::Outcome::Written)
        f.context.ports.messageBox("提示", "音乐已导出到 " + path, BoxIcon::Information,
                                   kDoneBoxMs);
    else if (result.outcome == ScoreExport::Outcome::Failed)
        tellExportFailed(f.context.ports, path);
}

// DaoChu: asks where to, then exports the piece as a long job.
void exportClick(const std::shared_ptr<WindowExport>& window) {
    EditorForm& f = window->form;
    if (!f.DaoChu.enabled) return;
    const std::optional<ExportTarget> target =
        askExportTarget(f.context.ports, kExportTitle, f.fileDialogFolder);
    if (!target) return;
    f.DaoChu.enabled = false;
    f.DCJD.value = 0;
    f.DCJD.visible = true;
    // The job owns its snapshot; only `done` reads the result, after the work has ended.
    auto piece = std::make_shared<const EditorPiece>(takeEditorPiece(f));
    auto result = std::make_shared<ScoreExport>();
    const std::weak_ptr<WindowExport> alive = window;
    LongJob job;
    job.work = [piece, result,
                outputs = target->outputs](const std::function<bool(double)>& report) {
        *result = exportEditorPiece(*piece, outputs, report);
    };
    job.progress = [alive](double done) {
        if (const auto w = alive.lock()) w->form.DCJD.setValue(int(done * 100));
    };
    job.done = [alive, result, path = target->path] {
        if (const auto w = alive.lock()) exportEnded(w->form, *result, path);
    };
    f.context.ports.app.runLongJob(std::move(job));
}

}  // namespace

EditorPiece takeEditorPiece(const EditorForm& f) {
    EditorPiece p;
    p.programFolder = f.context.ports.env.programFolder;
    p.store = f.store;
    p.barSettings = f.BarSettings;
    for (int i = 0; i < 3; ++i)
        if (f.JPFL[i].value) p.signature = i;
    for (int r = 0; r < kEditorRows; ++r) {
        EditorPiece::Row& row = p.rows[size_t(r)];
        row.instrument = f.SYYQ[r].position;
        row.volumePosition = f.YQYL[r].position;
        row.volumeText = f.YQYL[r].text;
        p.volumes[size_t(r)] = f.context.s.voiceVolume[size_t(r)];
    }
    p.keyPosition = f.DQYD.position;
    p.speedPosition = f.DQSUDU.position;
    p.speedText = f.DQSUDU.text;
    p.depth = f.HScroll3.value;
    p.boxes = {f.Check1[0].value, f.Check1[1].value};
    p.keyBase = f.context.s.KeyBase;
    p.tickMs = f.context.s.TickMs;
    return p;
}

EditorForm& openHeadlessEditor(HeadlessProgram& program) {
    program.app().openWindow(WindowId::Editor);
    return *program.windows().editor();
}

void applyEditorPiece(EditorForm& e, const EditorPiece& p) {
    if (p.signature >= 0 && p.signature < 3 && !e.JPFL[p.signature].value)
        e.JPFL[p.signature].select();
    for (int r = 0; r < kEditorRows; ++r) {
        const EditorPiece::Row& row = p.rows[size_t(r)];
        if (row.instrument >= 0) e.SYYQ[r].choose(row.instrument);
        chooseOrType(e.YQYL[r], row.volumePosition, row.volumeText);
    }
    if (p.keyPosition >= 0) e.DQYD.choose(p.keyPosition);
    chooseOrType(e.DQSUDU, p.speedPosition, p.speedText);
    e.HScroll3.setValue(p.depth);
    for (int box = 0; box < 2; ++box) e.Check1[box].setValue(p.boxes[size_t(box)]);

    e.store = p.store;
    e.BarSettings = p.barSettings;
    SharedState& s = e.context.s;
    s.KeyBase = p.keyBase;
    s.TickMs = p.tickMs;
    for (int r = 0; r < kEditorRows; ++r) s.voiceVolume[size_t(r)] = p.volumes[size_t(r)];
}

TimeUs performEditorPiece(HeadlessProgram& program, EditorForm& editor) {
    const TimeUs start = program.clock().now();
    editor.ST2.setValue(1);
    // Timer by timer, so that the program stops exactly where the piece ends. Every tick
    // sounds the next cell or ends the playback; past the time the longest piece takes at
    // the longest tick something keeps it from ticking, and it is stopped there.
    while (editorPlaying(editor)) {
        const TimeUs next = program.timers().nextDeadline();
        if (next < 0 || next - start > kLongestEditorPieceUs) {
            editor.ST2.setValue(0);
            break;
        }
        program.advanceTo(next);
    }
    return program.clock().now() - start;
}

PlayedPiece playEditorPiece(const EditorPiece& piece) {
    // The program draws nothing the piece does not replace; a fixed seed keeps what it does
    // repeatable.
    PlayedPiece played;
    played.program = std::make_unique<HeadlessProgram>(1u, nullptr);
    HeadlessProgram& program = *played.program;
    program.env().programFolder = piece.programFolder;
    program.start();
    EditorForm& editor = openHeadlessEditor(program);
    applyEditorPiece(editor, piece);
    played.playedUs = performEditorPiece(program, editor);
    return played;
}

ScoreExport exportEditorPiece(const EditorPiece& piece, const ScoreOutputs& outputs,
                              const std::function<bool(double)>& progress) {
    const PlayedPiece played = playEditorPiece(piece);
    ScoreExport result;
    bool stopped = false;
    const auto report = [&](double done) {
        stopped = progress && !progress(done);
        return !stopped;
    };
    if (!writeScoreOutputs(*played.program, outputs, report, result.error))
        result.outcome = stopped ? ScoreExport::Outcome::Stopped : ScoreExport::Outcome::Failed;
    return result;
}

void wireEditorExport(EditorForm& f) {
    f.DaoChu.tooltip = "把编辑的音乐从头到尾按各小节的设置导出为WAV声音文件或MIDI文件！";
    f.DCJD.min = 0;
    f.DCJD.max = 100;
    f.DCJD.visible = false;
    auto window = std::make_shared<WindowExport>(WindowExport{f});
    f.DaoChu.onClick = [window] { exportClick(window); };
}

}  // namespace lumor
