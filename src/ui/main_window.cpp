#include "ui/main_window.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <string>

#include "app/main_form.h"
#include "core/app_ports.h"
#include "ui/control_binding.h"
#include "ui/piano_widget.h"
#include "ui/pictures.h"
#include "ui/recorder_view.h"
#include "ui/style.h"

namespace lumor {

namespace {

// The window's areas at its normal size, in pixels.
constexpr QSize kNormalSize(986, 370);
constexpr QRect kPanelRect(8, 32, 392, 196);       // the tab panels
constexpr int kMiddleX = 414, kMiddleWidth = 158;  // information, buttons, layout picture
constexpr QRect kScoreArea(580, 32, 400, 196);     // the score box and its buttons
constexpr QRect kRecorderRect(580, 11, 400, 78);   // the recorder frame, play list hidden
constexpr QRect kScoreBox(0, 61, 400, 110);        // inside the score area
constexpr int kScoreButtonsLeft = 142, kScoreButtonStep = 43;
constexpr int kHeaderBottom = 30;
constexpr QRect kPianoRect(0, 233, 986, 121);
constexpr QRect kMuteBoardRect(0, 354, 986, 16);
constexpr int kCaptionBand = 15;  // the layout picture's caption strip

// Looks used by the layout.
Look tabLook() { return Look{.styleName = "tab"}; }
Look pushLook() { return Look{.push = true}; }
Look chipLook() { return Look{.styleName = "chip", .push = true}; }
Look stepLook() { return Look{.step = true}; }
Look listLook() { return Look{.list = true}; }
Look glassLook(bool mono) { return Look{.glass = true, .mono = mono}; }
Look tickLook() { return Look{.styleName = "tick", .mono = true, .fontPx = 12}; }
Look labelLook(Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, QColor text = {},
               int px = 0) {
    return Look{.fontPx = px, .align = align, .text = text};
}

bool fits(const QRect& r, const QSize& area) { return QRect(QPoint(), area).contains(r); }

void repolish(QWidget* w) {
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}

}  // namespace

MainWindow::MainWindow(MainForm& form, QWidget* parent)
    : FormWindow(form.controls, kProgramCaption, "the main window", parent), form_(form) {
    setFixedSize(form.geometry.width, form.geometry.height);
    background_ = style::backgroundPicture(
        {kNormalSize, kHeaderBottom, kScoreBox.translated(kScoreArea.topLeft()), kPianoRect.top()});

    buildHeader();
    // Panels 0..2 lie over 4, and 4 over 3 with 5: a switch from the help or settings tab
    // to tab 0..2 shows the tab's own panel on top.
    const Look panel = pictureLook(
        kPanelRect.topLeft(), [](QPainter& p, const QRect& r) { style::paintPanel(p, QRectF(r)); });
    QWidget* settings = place("Jiezhou(3)", this, kPanelRect, panel);
    buildSettingsPanel(place("Jiezhou(5)", settings, QRect(QPoint(), kPanelRect.size()), {}));
    buildHelpPanel(place("Jiezhou(4)", this, kPanelRect, panel));
    buildMelodyPanel(place("Jiezhou(0)", this, kPanelRect, panel));
    buildChordPanel(place("Jiezhou(1)", this, kPanelRect, panel));
    buildRhythmPanel(place("Jiezhou(2)", this, kPanelRect, panel));
    buildMiddleColumn();
    buildScoreArea();
    buildRecorder();
    // The layout picture lies over everything when enlarged.
    buildLayoutPicture();
    buildKeyboard();
    // Never shown before it agrees with the form.
    syncFromForm();
}

MainWindow::~MainWindow() = default;

Look MainWindow::pictureLook(QPoint at, std::function<void(QPainter&, const QRect&)> paint) const {
    // A panel's picture is the window's, cut at the panel's place, so that the boxes drawn
    // over it match; it hides whatever lies under the panel.
    return Look{.paint = [this, at, paint](QPainter& p, const QRect& r) {
        p.drawPixmap(r, background_, r.translated(at));
        paint(p, r);
    }};
}

bool MainWindow::shows(const Control& c) const {
    if (FormWindow::shows(c)) return true;
    // The 65 keys are drawn by the piano widget.
    for (int j = 0; j < form_.mouse.Picture1.size(); ++j)
        if (&form_.mouse.Picture1[j] == &c) return true;
    return false;
}

void MainWindow::caption(QWidget* parent, const QString& text, const QRect& rect) {
    if (!parent) return;
    auto* l = new QLabel(text, parent);
    l->setGeometry(rect);
    l->setFont(style::uiFont(11));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, style::dimText());
    l->setPalette(p);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void MainWindow::buildHeader() {
    const int tabs[5] = {0, 1, 2, 4, 5};
    for (int n = 0; n < 5; ++n) {
        const std::string name = "Xxk(" + std::to_string(tabs[n]) + ")";
        place(name.c_str(), this, QRect(8 + n * 68, 5, 64, kHeaderBottom - 5), tabLook());
    }
    // The keyboard button stays in the compact window, so playing can always be restored.
    place("SFYXYZ", this, QRect(352, 5, 48, kHeaderBottom - 5),
          Look{.styleName = "key", .keyboard = true});
}

void MainWindow::buildMiddleColumn() {
    const int x = kMiddleX, w = kMiddleWidth;
    place("SjXs", this, QRect(x, 6, w, 20),
          Look{.mono = true, .fontPx = 12, .align = Qt::AlignCenter, .text = style::display()});
    place("FJWZ", this, QRect(x, 28, w, 18), labelLook(Qt::AlignCenter, style::brass()));
    place("XSWB", this, QRect(x, 48, w, 54),
          Look{.wrap = true, .fontPx = 11, .align = Qt::AlignLeft | Qt::AlignTop});
    place("BJCK", this, QRect(x, 104, 76, 22), {});
    place("Command1", this, QRect(x + 82, 104, 76, 22), {});
    place("Command2(0)", this, QRect(x, 204, 77, 23), {});
    place("Command2(1)", this, QRect(x + 81, 204, 77, 23), {});
}

void MainWindow::buildScoreArea() {
    scoreArea_ = new QWidget(this);
    scoreArea_->setGeometry(kScoreArea);
    Look score = glassLook(true);
    score.score = true;
    place("Text3", scoreArea_, kScoreBox, score);
    place("Label8", scoreArea_, QRect(0, 175, 138, 21),
          labelLook(Qt::AlignLeft | Qt::AlignVCenter, style::dimText(), 11));
    // The score buttons under the box, left to right; the export button takes the right end.
    const char* buttons[] = {"XINJIAN", "Yuepu(2)", "Yuepu(4)", "Yuepu(3)", "Yuepu(1)"};
    for (int k = 0; k < 5; ++k)
        place(buttons[k], scoreArea_, QRect(kScoreButtonsLeft + k * kScoreButtonStep, 174, 40, 22),
              {});
    place("DAOCHU", scoreArea_, QRect(kScoreButtonsLeft + 5 * kScoreButtonStep, 174, 40, 22), {});
    // The export's progress shows over the credit line while an export runs.
    place("DCJD", scoreArea_, QRect(0, 177, 138, 17), Look{.progress = true, .fontPx = 10});
}

void MainWindow::buildRecorder() {
    Look frame = pictureLook(kRecorderRect.topLeft(), paintRecorderFrame);
    frame.placement = Placement::ModelHeight;
    QWidget* f = place("Luyinji", this, kRecorderRect, frame);
    if (!f) return;
    for (const RecorderPlace& r : recorderPlaces(RecorderCopy::MainWindow))
        place(r.name, f, r.rect, r.look);
}

void MainWindow::buildMelodyPanel(QWidget* panel) {
    if (!panel) return;
    caption(panel, QStringLiteral("乐 器"), QRect(58, 4, 150, 16));
    caption(panel, QStringLiteral("音 量"), QRect(212, 4, 58, 16));
    caption(panel, QStringLiteral("低八度 / 颤音"), QRect(280, 4, 104, 16));
    for (int v = 0; v < 3; ++v) {
        const int y = 22 + v * 28;
        const std::string n = "(" + std::to_string(v) + ")";
        place(("Label4(" + std::to_string(v + 1) + ")").c_str(), panel, QRect(8, y, 46, 22), {});
        place(("ComSounds" + n).c_str(), panel, QRect(56, y, 150, 22), {});
        place(("Zxlyl" + n).c_str(), panel, QRect(210, y, 58, 22), {});
        place(("Check8" + n).c_str(), panel, QRect(280, y, 44, 22), {});
        place(("Check3" + n).c_str(), panel, QRect(328, y, 44, 22), {});
    }
    place("Label9", panel, QRect(8, 108, 46, 22), {});
    place("ComDevies", panel, QRect(56, 108, 212, 22), {});
    place("Check10", panel, QRect(280, 108, 104, 22), pushLook());
    caption(panel, QStringLiteral("调 式"), QRect(8, 138, 46, 22));
    place("YD", panel, QRect(56, 138, 64, 22), {});
    caption(panel, QStringLiteral("速 度"), QRect(130, 138, 40, 22));
    place("SD", panel, QRect(170, 138, 64, 22), {});
    caption(panel, QStringLiteral("节 拍"), QRect(242, 138, 36, 22));
    place("Text9", panel, QRect(280, 138, 50, 22), tickLook());
    place("Text10", panel, QRect(334, 138, 50, 22), tickLook());
    place("Check1", panel, QRect(8, 168, 104, 22), {});
    place("Check5", panel, QRect(130, 168, 18, 22), {});
    place("tongbu", panel, QRect(150, 168, 80, 22), {});
}

void MainWindow::buildChordPanel(QWidget* panel) {
    if (!panel) return;
    // One row a voice: its template, the template's lock, its instrument.
    caption(panel, QStringLiteral("模 板"), QRect(42, 4, 138, 16));
    caption(panel, QStringLiteral("乐 器"), QRect(256, 4, 128, 16));
    const QString voices[3] = {QStringLiteral("声部一"), QStringLiteral("声部二"),
                               QStringLiteral("末小节")};
    const char* texts[3] = {"Text4", "Text5", "Text7"};
    const char* locks[3] = {"Check4", "Check7", "Check9"};
    const char* combos[3] = {"Combo1", "Combo2", "Combo3"};
    for (int k = 0; k < 3; ++k) {
        const int y = 22 + k * 28;
        caption(panel, voices[k], QRect(6, y, 36, 22));
        // Wide enough for the sixteen characters of a template, and the lists for the
        // longest instrument names.
        place(texts[k], panel, QRect(42, y, 138, 22), glassLook(true));
        place(locks[k], panel, QRect(184, y, 68, 22), {});
        place(combos[k], panel, QRect(256, y, 128, 22), {});
    }
    place("Label7", panel, QRect(8, 112, 58, 22), {});
    place("Text6", panel, QRect(66, 112, 114, 22), glassLook(true));
    place("Label6", panel, QRect(184, 112, 44, 22), {});
    place("HxYL", panel, QRect(230, 112, 70, 22), {});
    place("Command3", panel, QRect(8, 152, 83, 26), {});
    place("Command4", panel, QRect(97, 152, 83, 26), {});
    caption(panel, QStringLiteral("和弦试听"), QRect(184, 152, 56, 26));
    place("Check6", panel, QRect(244, 152, 140, 26), pushLook());
}

void MainWindow::buildRhythmPanel(QWidget* panel) {
    if (!panel) return;
    caption(panel, QStringLiteral("鼓 组"), QRect(8, 2, 94, 16));
    caption(panel, QStringLiteral("节奏型（红黄相间，每两格一拍）"), QRect(106, 2, 250, 16));
    const char* rows[3] = {"BZA", "BZB", "BZC"};
    for (int k = 0; k < 3; ++k) {
        const int y = 20 + k * 28;
        place(("LblInst(" + std::to_string(k) + ")").c_str(), panel, QRect(8, y, 94, 24), {});
        // Boxes 0..15 side by side; box 16, kept in the file but never played, set apart.
        for (int i = 0; i <= 16; ++i)
            place((std::string(rows[k]) + "(" + std::to_string(i) + ")").c_str(), panel,
                  QRect(106 + i * 16 + (i == 16 ? 8 : 0), y + 4, 15, 16), stepLook());
    }
    caption(panel, QStringLiteral("拍 号"), QRect(8, 108, 36, 24));
    for (int k = 0; k < 3; ++k)
        place(("Option1(" + std::to_string(k) + ")").c_str(), panel,
              QRect(44 + k * 52, 108, 50, 24), {});
    caption(panel, QStringLiteral("音 量"), QRect(206, 108, 36, 24));
    place("VsbVol", panel, QRect(242, 108, 64, 24), {});
    place("Check5", panel, QRect(318, 108, 18, 24), {});
    place("tongbu", panel, QRect(336, 108, 52, 24), {});
    place("BzQd", panel, QRect(8, 140, 96, 30), pushLook());
    place("Cmdcill", panel, QRect(110, 140, 66, 30), {});
    place("Text2", panel, QRect(184, 142, 200, 26), {});
    caption(panel, QStringLiteral("指向节奏名，从列表中选择节奏文件"), QRect(184, 172, 200, 18));
    // The rhythm list opens over Text2 and reaches up over the steps, opaque so that what it
    // covers does not show through.
    if (QWidget* list = place("File1", panel, QRect(184, 18, 200, 152), listLook()))
        list->setStyleSheet(
            QStringLiteral("QListWidget { background: rgb(8, 14, 28); border-color: #d6ac5a; }"));
}

void MainWindow::buildHelpPanel(QWidget* panel) {
    if (!panel) return;
    for (int t = 0; t < 7; ++t)
        place(("Option2(" + std::to_string(t) + ")").c_str(), panel,
              t < 6 ? QRect(8 + t * 49, 6, 46, 22) : QRect(302, 6, 82, 22), chipLook());
    place("Text1", panel, QRect(8, 34, 376, 154), glassLook(false));
}

void MainWindow::buildSettingsPanel(QWidget* panel) {
    if (!panel) return;
    caption(panel, QStringLiteral("功能键"), QRect(8, 8, 40, 22));
    caption(panel, QStringLiteral("小键盘"), QRect(8, 36, 40, 22));
    caption(panel, QStringLiteral("音效键"), QRect(8, 64, 40, 22));
    for (int i = 0; i < 28; ++i) {
        QRect r;
        if (i < 12)
            r = QRect(50 + i * 28, 8, 26, 22);
        else if (i < 22)
            r = QRect(50 + (i - 12) * 28, 36, 26, 22);
        else
            r = QRect(50 + (i - 22) * 40, 64, 38, 22);
        place(("Option3(" + std::to_string(i) + ")").c_str(), panel, r, chipLook());
    }
    for (int k = 0; k < 3; ++k) {
        const std::string n = "(" + std::to_string(k) + ")";
        place(("YUEQI" + n).c_str(), panel, QRect(8, 96 + k * 28, 46, 22), {});
        place(("YQSZ" + n).c_str(), panel, QRect(56, 96 + k * 28, 170, 22), {});
    }
    place("YQSZ(3)", panel, QRect(234, 96, 150, 22), {});
    place("File2", panel, QRect(234, 96, 150, 62), {});
    // The MIDI sources the input is connected to, beside the sound effect keys.
    place("MidiPorts", panel, QRect(292, 64, 92, 22), Look{.fontPx = 11});
    place("BCSZ", panel, QRect(304, 164, 80, 24), {});
    place("LblFolder", panel, QRect(8, 176, 290, 18),
          labelLook(Qt::AlignLeft | Qt::AlignVCenter, style::dimText(), 11));
}

void MainWindow::buildLayoutPicture() {
    QWidget* frame =
        place("Picture2", this, QRect(408, 128, 164, 72), Look{.placement = Placement::ModelRect});
    const auto paint = [this](QPainter& p, const QRect& r) {
        const QRectF picture = QRectF(r).adjusted(0, 0, 0, -kCaptionBand);
        paintKeyboardLayout(p, picture, form_.s.keys);
        // The strip the caption label lies on.
        p.fillRect(QRectF(r.left(), picture.bottom(), r.width(), kCaptionBand),
                   QColor(4, 8, 16, 230));
        QColor edge = style::brass();
        edge.setAlpha(160);
        p.setPen(edge);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
    };
    place("Image3", frame, QRect(0, 0, 164, 72),
          Look{.placement = Placement::ModelRect, .paint = paint});
    // The caption lies on the picture; a click on it is a click on the picture.
    place("Label3", frame, QRect(0, 0, 164, kCaptionBand),
          Look{.passThrough = true,
               .fontPx = 11,
               .align = Qt::AlignCenter,
               .text = style::brass(),
               .placement = Placement::ParentBottom});
}

void MainWindow::buildKeyboard() {
    piano_ = new PianoWidget(form_.mouse.Picture1, this);
    piano_->setGeometry(kPianoRect);
    piano_->onKeyReport = [this](int j) {
        binder().forward([this, j] {
            if (const auto& drag = form_.mouse.Picture1[j].onDragOver) drag();
        });
    };
    // A sweep that leaves the keys onto the mute board moves over the board.
    piano_->onReportOutside = [this](const QPoint& global) {
        if (!muteBoard_ || !muteBoard_->isVisible() ||
            !muteBoard_->rect().contains(muteBoard_->mapFromGlobal(global)))
            return;
        binder().forward([this] {
            if (const auto& move = form_.mouse.Label1.onMouseMove) move();
        });
    };
    muteBoard_ =
        place("Label1", this, kMuteBoardRect,
              Look{.split = true, .fontPx = 11, .align = Qt::AlignCenter, .text = style::brass()});
}

void MainWindow::syncFromForm() {
    const QSize size(form_.geometry.width, form_.geometry.height);
    if (this->size() != size) setFixedSize(size);
    binder().sync(size);
    // Areas of the layout's own follow the window's size as the bound ones do.
    scoreArea_->setVisible(fits(kScoreArea, size));
    piano_->setVisible(fits(kPianoRect, size));
    piano_->sync();
    syncLooks();
}

void MainWindow::syncLooks() {
    // The tab of the panel on top is shown as the current one.
    const ShellPart& shell = form_.shell;
    int top = -1;
    for (int k : {2, 1, 0, 4, 5}) {
        const bool shown = shell.Jiezhou[k].visible && (k != 5 || shell.Jiezhou[3].visible);
        if (shown) {
            top = k;
            break;
        }
    }
    for (int k : {0, 1, 2, 4, 5}) {
        QWidget* tab = binder().widgetOf(&shell.Xxk[k]);
        if (!tab || tab->property("current").toBool() == (k == top)) continue;
        tab->setProperty("current", k == top);
        repolish(tab);
    }
    // Boxes the form made transparent are drawn as glass over the picture.
    for (const Control* c : form_.controls.all()) {
        if (c->kind != Control::Kind::TextBox) continue;
        QWidget* w = binder().widgetOf(c);
        if (!w || w->property("look").toString() == QStringLiteral("tick")) continue;
        const bool glass = shell.transparentBoxes.count(c->name) > 0;
        if ((w->property("look").toString() == QStringLiteral("glass")) == glass) continue;
        w->setProperty("look", glass ? QStringLiteral("glass") : QString());
        repolish(w);
    }
}

// A click on the window's free area: compact size and back. A release that a child left
// over (its press was the child's) is no click on the free area.
void MainWindow::mousePressEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() == Qt::LeftButton) freeAreaPressed_ = true;
}

void MainWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const bool click = freeAreaPressed_ && rect().contains(e->position().toPoint());
    freeAreaPressed_ = false;
    if (click) binder().forward([this] { form_.clickFreeArea(); });
}

}  // namespace lumor
