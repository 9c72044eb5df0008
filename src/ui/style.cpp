/*
 * Supplies the look as plain values and painting helpers. Fixed colours feed the palette, and the
 * same tones recur as literals in the style sheet, so a change of theme has to touch both. The
 * background is built from back to front in one pixmap, with private helpers placed by the
 * caller's layout. The panel and frame painters work on a painter the caller owns and leave their
 * pen, brush, font and render hint set on it.
 */
#include "ui/style.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdint>

namespace lumor::style {

QColor text() { return QColor(0xe4, 0xea, 0xf4); }
QColor dimText() { return QColor(0x8f, 0xa0, 0xbb); }
QColor brass() { return QColor(0xd6, 0xac, 0x5a); }
QColor display() { return QColor(0x7f, 0xd6, 0xff); }

QFont uiFont(int pixelSize, bool bold) {
    QFont f(kUiFamily);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// The style hint matters only when the family is not installed: font matching then prefers another
// fixed-pitch face, so columns of text still line up.
QFont monoFont(int pixelSize) {
    QFont f(kMonoFamily);
    f.setPixelSize(pixelSize);
    f.setStyleHint(QFont::Monospace);
    return f;
}

QColor fromBgr(std::int32_t bgr) {
    // Unsigned, so that the shifts are plain bit moves for a negative value too. The lowest byte
    // is red: 0x00C08040 gives red 0x40, green 0x80 and blue 0xC0. The top byte is dropped.
    const auto v = std::uint32_t(bgr);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Only the exact values 0 and 255 are replaced; a near black such as 0x010101 is passed through as
// stored.
QColor labelTextColor(std::int32_t foreColor) {
    if (foreColor == 0) return text();
    // Pure red reads poorly on deep blue: the same hue, a little lighter.
    if (foreColor == 255) return QColor(0xff, 0x55, 0x4a);
    return fromBgr(foreColor);
}

QPalette palette() {
    QPalette p;
    const QColor window(0x0e, 0x17, 0x28), base(0x10, 0x1c, 0x30), button(0x1d, 0x2b, 0x44);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text());
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0x16, 0x24, 0x3b));
    p.setColor(QPalette::Text, text());
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text());
    p.setColor(QPalette::BrightText, QColor(0xff, 0xe0, 0xa0));
    p.setColor(QPalette::Highlight, brass());
    p.setColor(QPalette::HighlightedText, QColor(0x10, 0x15, 0x1f));
    p.setColor(QPalette::ToolTipBase, QColor(0x1a, 0x27, 0x40));
    p.setColor(QPalette::ToolTipText, QColor(0xf3, 0xe7, 0xc9));
    p.setColor(QPalette::PlaceholderText, dimText());
    p.setColor(QPalette::Light, QColor(0x3a, 0x50, 0x74));
    p.setColor(QPalette::Midlight, QColor(0x2c, 0x3f, 0x60));
    p.setColor(QPalette::Mid, QColor(0x1a, 0x26, 0x3c));
    p.setColor(QPalette::Dark, QColor(0x08, 0x0e, 0x1a));
    p.setColor(QPalette::Shadow, QColor(0x02, 0x04, 0x08));
    const QColor disabled(0x5c, 0x6a, 0x80);
    // This has to follow the calls above: setColor without a group writes the role for every
    // group, so an earlier disabled colour would be overwritten by the normal one.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

// The look and current selectors match dynamic properties set on the widgets; Qt does not
// re-evaluate them by itself when a property changes, so the widget must be polished again. Among
// rules of equal specificity the later one wins, which is why pressed and checked stand after
// hover, and disabled after those.
QString styleSheet() {
    return QStringLiteral(R"(
QToolTip { background: #1a2740; color: #f3e7c9; border: 1px solid #d6ac5a; padding: 3px; }
QPushButton {
  color: #e4eaf4; border: 1px solid #4a6590; border-radius: 4px; padding: 0px 4px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2d4264, stop:1 #18253b);
}
QPushButton:hover {
  border-color: #7b99c8;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3a5682, stop:1 #1f2f4a);
}
QPushButton:pressed, QPushButton:checked {
  color: #1c1407; border-color: #f5d58e;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f2cf80, stop:1 #b4852f);
}
QPushButton:disabled { color: #66738a; background: #19222f; border-color: #2c3a52; }
QPushButton[look="tab"] {
  font-size: 13px; border-bottom-left-radius: 0px; border-bottom-right-radius: 0px;
  border-bottom: 2px solid #34496c;
}
QPushButton[look="tab"][current="true"] {
  color: #1c1407; border-color: #f5d58e;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4d68f, stop:1 #c0913a);
}
QPushButton[look="key"] {
  font-size: 15px; font-weight: bold; color: #1c1407; border: 2px solid #7a5a22; border-radius: 6px;
  background: qradialgradient(cx:0.5, cy:0.35, radius:0.8, fx:0.5, fy:0.3,
                              stop:0 #ffe7a8, stop:0.6 #d6ac5a, stop:1 #8f6a28);
}
QPushButton[look="key"]:focus { border: 2px solid #7fd6ff; }
QPushButton[look="chip"] { font-size: 11px; padding: 0px 1px; border-radius: 3px; }
QLineEdit, QPlainTextEdit {
  color: #e4eaf4; background: rgba(6, 12, 24, 150); border: 1px solid rgba(127, 190, 240, 80);
  border-radius: 3px; selection-background-color: #d6ac5a; selection-color: #10151f;
}
QLineEdit:focus, QPlainTextEdit:focus { border-color: rgba(214, 172, 90, 220); }
QLineEdit:read-only { color: #7fd6ff; background: rgba(0, 0, 0, 110); }
QLineEdit[look="glass"], QPlainTextEdit[look="glass"] { background: rgba(6, 12, 24, 55); }
QScrollBar:vertical { background: rgba(4, 8, 16, 160); width: 10px; margin: 0px; border: none; }
QScrollBar:horizontal { background: rgba(4, 8, 16, 160); height: 10px; margin: 0px; border: none; }
QScrollBar::handle { background: #3a5682; border: 1px solid #4f6f9e; border-radius: 4px; margin: 1px; }
QScrollBar::handle:vertical { min-height: 20px; }
QScrollBar::handle:horizontal { min-width: 20px; }
QScrollBar::handle:hover { background: #4d6d9e; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QComboBox { combobox-popup: 0; }
QComboBox QAbstractItemView {
  color: #e4eaf4; background: #101c30; border: 1px solid #4a6590;
  selection-background-color: #d6ac5a; selection-color: #10151f; outline: 0px;
}
QListWidget {
  color: #e4eaf4; background: rgba(6, 12, 24, 215); border: 1px solid #3a5070; border-radius: 3px;
}
QListWidget::item:selected { background: #d6ac5a; color: #10151f; }
QCheckBox, QRadioButton { color: #e4eaf4; spacing: 3px; }
QCheckBox:disabled, QRadioButton:disabled { color: #66738a; }
QCheckBox::indicator, QRadioButton::indicator {
  width: 12px; height: 12px; border: 1px solid #6d8cbc; background: #0b1422;
}
QCheckBox::indicator { border-radius: 2px; }
QRadioButton::indicator { border-radius: 7px; }
QCheckBox::indicator:hover, QRadioButton::indicator:hover { border-color: #d6ac5a; }
QCheckBox::indicator:checked {
  border-color: #f5d58e;
  background: qradialgradient(cx:0.5, cy:0.5, radius:0.7, fx:0.5, fy:0.5,
                              stop:0 #fff1c4, stop:0.5 #e2b865, stop:1 #9c7226);
}
QRadioButton::indicator:checked {
  border-color: #f5d58e;
  background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5,
                              stop:0 #fff1c4, stop:0.55 #d6ac5a, stop:0.62 #0b1422, stop:1 #0b1422);
}
QSlider::groove:horizontal {
  height: 4px; background: #0a1322; border: 1px solid #3a5070; border-radius: 2px;
}
QSlider::sub-page:horizontal { background: #5fb8e6; border-radius: 2px; }
QSlider::handle:horizontal {
  width: 10px; margin: -5px 0px; border-radius: 5px; border: 1px solid #f5d58e;
  background: qradialgradient(cx:0.5, cy:0.5, radius:0.6, fx:0.4, fy:0.4, stop:0 #ffe7a8, stop:1 #b4852f);
}
)");
}

namespace {

// A small fixed pseudo-random sequence, so the picture is the same on every run.
struct Lcg {
    std::uint32_t state = 0x1234567u;
    // Returns 0 to range - 1; range must be positive because it is the divisor. The state wraps
    // modulo 2^32, and the low eight bits are dropped because in such a generator they repeat
    // after short periods.
    int next(int range) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % std::uint32_t(range));
    }
};

// Draws one faint horizontal stroke per pixel row. For a width of 900 a stroke starts at 0 to 299
// and is 450 to 899 long; what passes the right edge is clipped. The width must be at least 3, or
// the range for the start would be zero.
void paintBrushedMetal(QPainter& p, const QSize& size) {
    Lcg rnd;
    for (int y = 0; y < size.height(); ++y) {
        const int a = rnd.next(9);
        // Light strokes get an alpha of 0 to 8 and dark ones 4 to 12. The number of draws per row
        // and their order are part of the picture: one more call to next changes every stroke
        // after it.
        p.setPen(rnd.next(2) ? QColor(255, 255, 255, a) : QColor(0, 0, 0, a + 4));
        const int x0 = rnd.next(size.width() / 3);
        p.drawLine(x0, y, x0 + size.width() / 2 + rnd.next(size.width() / 2), y);
    }
}

void paintGlow(QPainter& p, QPointF centre, qreal radius, QColor colour) {
    QRadialGradient g(centre, radius);
    g.setColorAt(0, colour);
    // The outer stop is the same colour at alpha 0, not some other transparent colour, so the glow
    // fades without a shift of hue. Beyond the radius the gradient keeps its last stop, which
    // leaves the corners of the filled square untouched.
    colour.setAlpha(0);
    g.setColorAt(1, colour);
    p.fillRect(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), g);
}

void paintStaff(QPainter& p, const QRect& r) {
    if (r.isEmpty()) return;
    QColor line = brass();
    line.setAlpha(34);
    p.setPen(QPen(line, 1));
    const int gap = 7, staffHeight = 4 * gap, staves = 2;
    // The height left over by the staves is split evenly above, between and below them. With a
    // height of 92 the two staves take 56, so the space is 12 and the staves start 12 and 52 below
    // the top of r. Under 56 the space turns negative and the lines no longer fit in r.
    const int space = (r.height() - staves * staffHeight) / (staves + 1);
    for (int s = 0; s < staves; ++s) {
        const int top = r.top() + space + s * (staffHeight + space);
        for (int k = 0; k < 5; ++k)
            p.drawLine(r.left() + 6, top + k * gap, r.right() - 6, top + k * gap);
        // A bar line at each end of the staff.
        p.drawLine(r.left() + 6, top, r.left() + 6, top + staffHeight);
        p.drawLine(r.right() - 6, top, r.right() - 6, top + staffHeight);
    }
}

// railTop is the first row below the rail, so everything here lies above it. For railTop 200 the
// wood fills rows 195 to 199, the felt covers the last two of them, and the brass line is on row
// 194. The felt must come after the wood, which would otherwise hide it.
void paintRail(QPainter& p, int width, int railTop) {
    // Dark wood under the header of the keys, with the red felt strip of a real piano.
    QLinearGradient wood(0, railTop - 5, 0, railTop);
    wood.setColorAt(0, QColor(0x3a, 0x24, 0x14));
    wood.setColorAt(1, QColor(0x16, 0x0d, 0x07));
    p.fillRect(QRect(0, railTop - 5, width, 5), wood);
    p.fillRect(QRect(0, railTop - 2, width, 2), QColor(0x8a, 0x16, 0x22));
    p.setPen(QColor(0xd6, 0xac, 0x5a, 120));
    p.drawLine(0, railTop - 6, width, railTop - 6);
}

}  // namespace

// The order of the steps is the stacking order. The base gradient is opaque and covers the whole
// pixmap, whose pixels start out undefined; the strokes, glows, header band and staff are
// translucent and need it beneath them. The keys' bed comes last and is opaque, so it wipes
// whatever the earlier layers left below railTop.
QPixmap backgroundPicture(const BackgroundLayout& layout) {
    const QSize size = layout.size;
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient base(0, 0, 0, size.height());
    base.setColorAt(0, QColor(0x17, 0x28, 0x47));
    base.setColorAt(0.45, QColor(0x0e, 0x19, 0x31));
    base.setColorAt(1, QColor(0x06, 0x0b, 0x16));
    p.fillRect(pm.rect(), base);
    paintBrushedMetal(p, size);
    paintGlow(p, QPointF(size.width() * 0.2, size.height() * 0.3), size.width() * 0.28,
              QColor(90, 140, 220, 46));
    paintGlow(p, QPointF(size.width() * 0.78, size.height() * 0.28), size.width() * 0.26,
              QColor(120, 110, 200, 34));
    // The tab strip: a darker band with a brass rule under it.
    QLinearGradient header(0, 0, 0, layout.headerBottom);
    header.setColorAt(0, QColor(0, 0, 0, 70));
    header.setColorAt(1, QColor(0, 0, 0, 20));
    p.fillRect(QRect(0, 0, size.width(), layout.headerBottom), header);
    // Runs across the width, unlike the vertical gradients above, so that the rule fades out over
    // the outer tenth at each side. It occupies the single row headerBottom, just under the band.
    QLinearGradient rule(0, 0, size.width(), 0);
    rule.setColorAt(0, QColor(0xd6, 0xac, 0x5a, 0));
    rule.setColorAt(0.1, QColor(0xd6, 0xac, 0x5a, 150));
    rule.setColorAt(0.9, QColor(0xd6, 0xac, 0x5a, 150));
    rule.setColorAt(1, QColor(0xd6, 0xac, 0x5a, 0));
    p.fillRect(QRect(0, layout.headerBottom, size.width(), 1), rule);
    paintStaff(p, layout.staff);
    paintRail(p, size.width(), layout.railTop);
    // Below the rail the keys' bed is nearly black.
    p.fillRect(QRect(0, layout.railTop, size.width(), size.height() - layout.railTop),
               QColor(0x05, 0x07, 0x0c));
    return pm;
}

void paintPanel(QPainter& p, const QRectF& r) {
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, QColor(60, 90, 140, 70));
    fill.setColorAt(1, QColor(8, 14, 28, 110));
    QColor edge = brass();
    edge.setAlpha(120);
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    // The half-pixel inset puts the one-pixel edge on pixel centres, so antialiasing does not
    // smear it over two rows, and keeps it inside r.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

void paintTitledFrame(QPainter& p, const QRectF& r, const QString& title) {
    paintPanel(p, r);
    // The font must be set before fontMetrics is read below, or the title would be measured in the
    // painter's previous font.
    p.setFont(uiFont(12, true));
    p.setPen(brass());
    const QRectF titleRect(r.left() + 8, r.top() + 1, r.width() - 16, 16);
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, title);
    // The line starts 6 pixels after the title: with r.left() at 10 and a title 50 wide, the text
    // begins at 18 and the line at 74. Its height of 9.5 is about the middle of the title's
    // 16-pixel box, so the line seems to continue the text.
    const qreal textEnd = titleRect.left() + p.fontMetrics().horizontalAdvance(title) + 6;
    QColor line = brass();
    line.setAlpha(70);
    p.setPen(line);
    p.drawLine(QPointF(textEnd, r.top() + 9.5), QPointF(r.right() - 8, r.top() + 9.5));
}

}  // namespace lumor::style
