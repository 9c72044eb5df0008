#include "ui/editor_window.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <string>

#include "app/shell.h"
#include "editor/editor_form.h"
#include "ui/control_binding.h"
#include "ui/pictures.h"
#include "ui/recorder_view.h"
#include "ui/style.h"

namespace lumor {

namespace {

constexpr int kWindowHeight = 588;
constexpr int kBandBottom = 70;  // the rule under the bar, time signature and speed lines
constexpr int kRowsTop = 98, kRowPitch = 26, kRowHeight = 22;
constexpr int kRowsLeft = 248;  // where the note rows and the grid begin
// The note row box's frame and inner margin: its first character stands this far in, and so
// does the grid under it.
constexpr int kRowInset = 3;
constexpr int kCharacterWidth = 10;  // two characters a cell, one cell 20 pixels
constexpr int kGridBoxWidth = 18, kGridBoxHeight = 20;
constexpr int kButtonsTop = 416, kPlaybackTop = 450, kRecorderTop = 484;
constexpr QRect kRecorderRect(QPoint(8, kRecorderTop), kRecorderFrameSize);
constexpr QRect kHelpRect(416, kRecorderTop, 329, 96);

// The seven note rows' backgrounds: entries 1 to 7 of the 16-colour palette.
const QColor kRowColors[kMelodicRows] = {
    QColor(0, 0, 128),   QColor(0, 128, 0),   QColor(0, 128, 128),   QColor(128, 0, 0),
    QColor(128, 0, 128), QColor(128, 128, 0), QColor(192, 192, 192),
};

int rowTop(int slot) { return kRowsTop + slot * kRowPitch; }

std::string indexed(const char* base, int i) {
    return std::string(base) + "(" + std::to_string(i) + ")";
}

// The beats over the note rows: "第n小节" at the first beat of each music bar, the other
// beats numbered within their bar.
class BeatRuler : public QWidget {
  public:
    BeatRuler(const EditorForm& form, QWidget* parent) : QWidget(parent), form_(form) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int cells = form_.cellsPerBar();
        const int beatsPerMusicBar = cells / 8;
        for (int beat = 0; beat < cells / 4; ++beat) {
            const int cell = beat * 4;
            const int x = 20 * cell + cell / 4;
            const int inBar = beat % beatsPerMusicBar;
            const bool first = inBar == 0;
            p.setFont(style::uiFont(11, first));
            p.setPen(first ? style::brass() : style::dimText());
            const int musicBar = 2 * form_.currentBar + 1 + beat / beatsPerMusicBar;
            const QString text =
                first ? QStringLiteral("第%1小节").arg(musicBar) : QString::number(inBar + 1);
            p.drawText(QRect(x + 3, 0, 78, height()), Qt::AlignLeft | Qt::AlignVCenter, text);
            QColor tick = first ? style::brass() : style::dimText();
            tick.setAlpha(first ? 200 : 110);
            p.setPen(tick);
            p.drawLine(x, first ? 2 : 8, x, height() - 1);
        }
    }

  private:
    const EditorForm& form_;
};

}  // namespace

EditorWindow::EditorWindow(EditorForm& form, QWidget* parent)
    : FormWindow(form.controls, kEditorCaption, "the music editor window", parent), form_(form) {
    buildTop();
    buildRows();
    buildBottom();
    // Never shown before it agrees with the form.
    syncFromForm();
}

EditorWindow::~EditorWindow() = default;

QWidget* EditorWindow::place(const char* name, QWidget* parent, const QRect& rect,
                             const Look& look) {
    QWidget* w = FormWindow::place(name, parent, rect, look);
    // A click on a scroll bar takes the focus, as on any other control, so a row box being
    // typed in is left (and its row entered) before the bar changes.
    if (auto* slider = qobject_cast<QSlider*>(w)) slider->setFocusPolicy(Qt::StrongFocus);
    return w;
}

void EditorWindow::caption(const QString& text, const QRect& rect) {
    auto* l = new QLabel(text, this);
    l->setGeometry(rect);
    l->setFont(style::uiFont(12));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, style::dimText());
    l->setPalette(p);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void EditorWindow::buildTop() {
    const Look value{.align = Qt::AlignLeft | Qt::AlignVCenter, .text = style::display()};
    caption(QStringLiteral("正在编辑软件第"), QRect(8, 8, 92, 24));
    place("XJZS", this, QRect(100, 8, 48, 24), Look{.mono = true, .fontPx = 13});
    caption(QStringLiteral("小节"), QRect(152, 8, 28, 24));
    place("XJXSS", this, QRect(182, 8, 180, 24), value);
    place("HScroll1", this, QRect(366, 8, 379, 24), {});

    caption(QStringLiteral("节奏类型"), QRect(8, 40, 56, 24));
    for (int i = 0; i < 3; ++i)
        place(indexed("JPFL", i).c_str(), this, QRect(66 + i * 50, 40, 48, 24), {});
    caption(QStringLiteral("速度"), QRect(222, 40, 30, 24));
    place("DQSUDU", this, QRect(252, 40, 62, 24), {});
    caption(QStringLiteral("拍/分钟"), QRect(318, 40, 50, 24));
    caption(QStringLiteral("音调"), QRect(372, 40, 30, 24));
    place("DQYD", this, QRect(402, 40, 58, 24), {});
    caption(QStringLiteral("设 备"), QRect(468, 40, 36, 24));
    place("ComDevies", this, QRect(506, 40, 239, 24), {});

    caption(QStringLiteral("声部"), QRect(8, 76, 50, 18));
    caption(QStringLiteral("乐器"), QRect(60, 76, 124, 18));
    caption(QStringLiteral("音量"), QRect(188, 76, 54, 18));
    ruler_ = new BeatRuler(form_, this);
    ruler_->setGeometry(kRowsLeft + kRowInset, 76, 20 * kGridBoxes + kGridBoxes / 4, 18);
}

void EditorWindow::buildRows() {
    for (int slot = 0; slot < kEditorRows; ++slot) {
        const int y = rowTop(slot);
        place(indexed("RowLabel", slot).c_str(), this, QRect(8, y, 50, kRowHeight), {});
        place(indexed("SYYQ", slot).c_str(), this, QRect(60, y, 124, kRowHeight), {});
        place(indexed("YQYL", slot).c_str(), this, QRect(188, y, 54, kRowHeight), {});
        if (slot < kMelodicRows) {
            QWidget* row =
                place(indexed("YF1", slot).c_str(), this, QRect(kRowsLeft, y, 325, kRowHeight),
                      Look{.placement = Placement::ModelWidth});
            const QColor back = kRowColors[slot];
            const QColor text =
                back.lightness() > 150 ? QColor(0x10, 0x15, 0x1f) : QColor(Qt::white);
            row->setStyleSheet(
                QStringLiteral("QLineEdit { background: %1; color: %2; padding: 0px; }")
                    .arg(back.name(), text.name()));
            continue;
        }
        // The grid row: its boxes stand where the model puts them, under the codes above.
        auto* grid = new QWidget(this);
        grid->setGeometry(kRowsLeft + kRowInset, y, 20 * kGridBoxes + kGridBoxes / 4, kRowHeight);
        static const char* const rows[kPercussionRows] = {"DJY1", "DJY2", "DJY3", "DJY4", "DJY5"};
        for (int p = 0; p < kGridBoxes; ++p)
            place(indexed(rows[slot - kMelodicRows], p).c_str(), grid,
                  QRect(0, 1, kGridBoxWidth, kGridBoxHeight),
                  Look{.step = true, .placement = Placement::ModelLeft});
    }
}

void EditorWindow::buildBottom() {
    struct Slot {
        const char* name;
        int left, width;
    };
    const Slot buttons[] = {{"BCBXJ", 8, 58},    {"QinKong", 70, 58},    {"CHARU", 132, 58},
                            {"ZDXJZS", 194, 58}, {"DkBianji", 264, 104}, {"BCBJ", 372, 84},
                            {"DRYP", 460, 112},  {"BZWJ", 576, 72},      {"TUICHU", 652, 93}};
    for (const Slot& b : buttons) place(b.name, this, QRect(b.left, kButtonsTop, b.width, 26), {});

    place("ST1", this, QRect(8, kPlaybackTop, 112, 26), Look{.push = true});
    place("ST2", this, QRect(124, kPlaybackTop, 112, 26), Look{.push = true});
    place("Check1(0)", this, QRect(248, kPlaybackTop, 62, 26), {});
    place("Check1(1)", this, QRect(314, kPlaybackTop, 76, 26), {});
    place("ShenDu", this, QRect(396, kPlaybackTop, 62, 26),
          Look{.align = Qt::AlignRight | Qt::AlignVCenter, .text = style::display()});
    place("HScroll3", this, QRect(464, kPlaybackTop, 200, 26), {});
    place("DaoChu", this, QRect(672, kPlaybackTop, 73, 26), {});
    // The export's progress shows over the depth controls while it runs.
    place("DCJD", this, QRect(396, kPlaybackTop + 4, 268, 18),
          Look{.progress = true, .fontPx = 10});

    Look frame{.paint = [this](QPainter& p, const QRect& r) {
        p.drawPixmap(r, background_, r.translated(kRecorderRect.topLeft()));
        paintRecorderFrame(p, r);
    }};
    QWidget* f = place("Luyinji", this, kRecorderRect, frame);
    for (const RecorderPlace& r : recorderPlaces(RecorderCopy::Editor))
        place(r.name, f, r.rect, r.look);
    place("HelpLabel", this, kHelpRect,
          Look{.wrap = true,
               .fontPx = 11,
               .align = Qt::AlignLeft | Qt::AlignTop,
               .text = style::dimText()});
}

void EditorWindow::syncFromForm() {
    syncLayout();
    binder().sync(size());
    // The ruler numbers the music bars of the bar shown.
    ruler_->update();
}

void EditorWindow::syncLayout() {
    const int width = form_.widthTwips / kTwipsPerPixel;
    if (width != shownWidth_) {
        const bool first = shownWidth_ == 0;
        shownWidth_ = width;
        setFixedSize(width, kWindowHeight);
        background_ = style::backgroundPicture({size(), kBandBottom, QRect(), kWindowHeight + 8});
        // A new width keeps the window centred across the screen.
        if (!first)
            if (const QScreen* s = screen())
                move(s->availableGeometry().center().x() - width / 2, y());
    }
    const int cells = form_.cellsPerBar();
    if (cells == shownCells_) return;
    shownCells_ = cells;
    // Two characters a cell: each code stands over its grid box.
    for (int r = 0; r < kMelodicRows; ++r) {
        auto* row = qobject_cast<QLineEdit*>(binder().widgetOf(&form_.YF1[r]));
        if (!row) continue;
        QFont font = style::monoFont(16);
        font.setLetterSpacing(QFont::AbsoluteSpacing,
                              kCharacterWidth - QFontMetricsF(font).horizontalAdvance(QChar('M')));
        row->setFont(font);
        row->setMaxLength(2 * cells);
    }
}

}  // namespace lumor
