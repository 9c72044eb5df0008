/*
 * Draws the program's pictures with QPainter calls and fixed colours: piano keys, a computer
 * keyboard that shows what each key does, the hand cursor and the window icon. The keyboard
 * picture walks a table of rows and caps, looks up each cap's meaning in the KeyTables it is
 * given, and paints the cap from that meaning. Nothing is cached between calls, so a change in the
 * tables shows at the next paint. The icon reuses the piano key painter, so a change to how keys
 * look also changes the icon.
 */
#include "ui/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <string>

#include "core/instruments.h"
#include "core/note_codes.h"
#include "ui/style.h"

namespace lumor {

// Paints one key into r and puts the painter's state back afterwards. It clears no background and
// knows nothing of neighbouring keys, so the caller must paint white keys before the black ones
// that overlap them.
void paintPianoKey(QPainter& p, const QRectF& r, bool white, bool pressed, bool enabled) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = white ? 3.0 : 2.0;
    QPainterPath shape;
    // Square at the top (the keys run under the rail), rounded at the front.
    shape.moveTo(r.topLeft());
    shape.lineTo(r.topRight());
    shape.lineTo(r.right(), r.bottom() - radius);
    shape.quadTo(r.bottomRight(), QPointF(r.right() - radius, r.bottom()));
    shape.lineTo(r.left() + radius, r.bottom());
    shape.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - radius));
    shape.closeSubpath();
    // The stops are fractions of the key's height, so the same shading fits a full-size key and
    // the small ones in the icon.
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    if (white && !pressed) {
        body.setColorAt(0, QColor(0xe6, 0xe1, 0xd4));
        body.setColorAt(0.08, QColor(0xfb, 0xf8, 0xf0));
        body.setColorAt(1, QColor(0xec, 0xe6, 0xd8));
    } else if (white) {
        body.setColorAt(0, QColor(0xb8, 0x8a, 0x3a));
        body.setColorAt(0.12, QColor(0xff, 0xe0, 0x9a));
        body.setColorAt(1, QColor(0xf2, 0xc4, 0x66));
    } else if (!pressed) {
        body.setColorAt(0, QColor(0x05, 0x05, 0x08));
        body.setColorAt(0.7, QColor(0x26, 0x26, 0x2e));
        body.setColorAt(1, QColor(0x0c, 0x0c, 0x10));
    } else {
        body.setColorAt(0, QColor(0x3a, 0x26, 0x0a));
        body.setColorAt(0.75, QColor(0xc0, 0x8a, 0x2c));
        body.setColorAt(1, QColor(0x6a, 0x46, 0x12));
    }
    p.setPen(QPen(QColor(0x1a, 0x14, 0x10), 1));
    p.setBrush(body);
    p.drawPath(shape);
    if (white) {
        // The key's front lip: a slightly darker band that shrinks when the key goes down.
        const qreal lip = pressed ? r.height() * 0.025 : r.height() * 0.06;
        // On a key 100 high the lip is 6 deep at rest and 2.5 when pressed, which makes the front
        // edge seem to sink. The one-unit inset on each side keeps the band off the outline.
        QRectF front(r.left() + 1, r.bottom() - lip, r.width() - 2, lip - 0.5);
        p.fillRect(front, QColor(0, 0, 0, pressed ? 25 : 40));
        p.setPen(QColor(255, 255, 255, 150));
        p.drawLine(QPointF(r.left() + 1.5, r.top() + 2),
                   QPointF(r.left() + 1.5, r.bottom() - lip - 1));
    } else {
        // Glossy top face of an ebony key.
        const qreal face = pressed ? 0.92 : 0.86;
        QRectF top(r.left() + r.width() * 0.18, r.top() + 1, r.width() * 0.64, r.height() * face);
        QLinearGradient gloss(top.topLeft(), top.bottomLeft());
        gloss.setColorAt(0, QColor(255, 255, 255, 0));
        gloss.setColorAt(0.85, QColor(255, 255, 255, pressed ? 60 : 34));
        gloss.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(top, gloss);
    }
    // The veil goes on last, over lip and gloss, and reuses the outline path so that the rounded
    // corners stay clear. Black keys get a lower alpha (40 against 70) because they are dark
    // already.
    if (!enabled) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(6, 10, 20, white ? 70 : 40));
        p.drawPath(shape);
    }
    p.restore();
}

// Builds a new 32 by 32 cursor on each call. It paints on a QPixmap, so the GUI application object
// must exist first.
QCursor pianoCursor() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A pointing hand: the index finger up, three folded fingers, the thumb at the side.
    QPainterPath hand;
    hand.addRoundedRect(QRectF(7.5, 1.5, 5, 16), 2.5, 2.5);
    hand.addRoundedRect(QRectF(12, 9.5, 4, 9), 2, 2);
    hand.addRoundedRect(QRectF(15.5, 10.5, 4, 9), 2, 2);
    hand.addRoundedRect(QRectF(19, 12, 3.5, 8), 1.75, 1.75);
    hand.addRoundedRect(QRectF(3, 13, 6, 5), 2.5, 2.5);
    hand.addRoundedRect(QRectF(5.5, 14, 17, 12), 4, 4);
    // Merges the overlapping rounded rectangles into one outline; otherwise the pen would also
    // trace the edges where fingers and palm overlap.
    hand = hand.simplified();
    p.setPen(QPen(QColor(0x10, 0x14, 0x20), 1.3));
    p.setBrush(QColor(0xff, 0xf6, 0xe4));
    p.drawPath(hand);
    // An eighth note beside it.
    const QColor note = style::brass();
    p.setPen(QPen(QColor(0x20, 0x16, 0x08), 1));
    p.setBrush(note);
    // The shift and tilt apply to the note head alone. Without the restore, the stem and flag
    // below would be moved and rotated too.
    p.save();
    p.translate(24.5, 28);
    p.rotate(-25);
    p.drawEllipse(QRectF(-3.2, -2.3, 6.4, 4.6));
    p.restore();
    p.setPen(QPen(QColor(0x20, 0x16, 0x08), 1.6));
    p.drawLine(QPointF(27.4, 27), QPointF(27.4, 17));
    p.setPen(QPen(note, 1.2));
    p.drawLine(QPointF(27.4, 27), QPointF(27.4, 17.5));
    QPainterPath flag;
    flag.moveTo(27.4, 17.5);
    flag.cubicTo(29.5, 19, 31, 21, 29.5, 23.5);
    // The flag is an open curve. With the brass brush still set, Qt would close it and fill the
    // area inside.
    p.setBrush(Qt::NoBrush);
    p.drawPath(flag);
    p.end();
    // The hot spot is the tip of the index finger: that finger spans x 7.5 to 12.5, so its middle
    // is 10, and it starts at y 1.5.
    return QCursor(pm, 10, 2);
}

namespace {

// One key cap of the drawn computer keyboard.
struct Cap {
    const char* label;
    // A Windows virtual-key code, used as the index into the KeyTables arrays.
    int vk;  // 0: a gap
    // Width, where a letter key is 1.
    double units;
};

// The widths in each row, gaps included, must add up to kRowUnits. Here that is 1 + 1 + 4 + 0.5 +
// 4 + 0.5 + 4 = 15.
constexpr Cap kRowF[] = {{"Esc", 27, 1}, {"", 0, 1},      {"F1", 112, 1},  {"F2", 113, 1},
                         {"F3", 114, 1}, {"F4", 115, 1},  {"", 0, 0.5},    {"F5", 116, 1},
                         {"F6", 117, 1}, {"F7", 118, 1},  {"F8", 119, 1},  {"", 0, 0.5},
                         {"F9", 120, 1}, {"F10", 121, 1}, {"F11", 122, 1}, {"F12", 123, 1}};
constexpr Cap kRow1[] = {{"`", 192, 1}, {"1", 49, 1},  {"2", 50, 1},  {"3", 51, 1},  {"4", 52, 1},
                         {"5", 53, 1},  {"6", 54, 1},  {"7", 55, 1},  {"8", 56, 1},  {"9", 57, 1},
                         {"0", 48, 1},  {"-", 189, 1}, {"=", 187, 1}, {"Back", 8, 2}};
constexpr Cap kRow2[] = {{"Tab", 9, 1.5}, {"Q", 81, 1},    {"W", 87, 1}, {"E", 69, 1},
                         {"R", 82, 1},    {"T", 84, 1},    {"Y", 89, 1}, {"U", 85, 1},
                         {"I", 73, 1},    {"O", 79, 1},    {"P", 80, 1}, {"[", 219, 1},
                         {"]", 221, 1},   {"\\", 220, 1.5}};
constexpr Cap kRow3[] = {{"Caps", 20, 1.75}, {"A", 65, 1}, {"S", 83, 1},  {"D", 68, 1},
                         {"F", 70, 1},       {"G", 71, 1}, {"H", 72, 1},  {"J", 74, 1},
                         {"K", 75, 1},       {"L", 76, 1}, {";", 186, 1}, {"'", 222, 1},
                         {"Enter", 13, 2.25}};
constexpr Cap kRow4[] = {{"Shift", 16, 2.25}, {"Z", 90, 1},  {"X", 88, 1},  {"C", 67, 1},
                         {"V", 86, 1},        {"B", 66, 1},  {"N", 78, 1},  {"M", 77, 1},
                         {",", 188, 1},       {".", 190, 1}, {"/", 191, 1}, {"Shift", 16, 2.75}};
constexpr Cap kRow5[] = {{"Ctrl", 17, 1.5}, {"", 0, 1}, {"Alt", 18, 1.5}, {"Space", 32, 7},
                         {"Alt", 18, 1.5},  {"", 0, 1}, {"Ctrl", 17, 1.5}};

struct Row {
    const Cap* caps;
    int count;
    double height;  // in row units
};
// Listed from top to bottom, the order in which they are painted. The heights add up to 5.85 row
// units.
constexpr Row kRows[] = {{kRowF, int(std::size(kRowF)), 0.85}, {kRow1, int(std::size(kRow1)), 1},
                         {kRow2, int(std::size(kRow2)), 1},    {kRow3, int(std::size(kRow3)), 1},
                         {kRow4, int(std::size(kRow4)), 1},    {kRow5, int(std::size(kRow5)), 1}};
constexpr double kRowUnits = 15.0;

// A default-built Meaning has an invalid colour, and paintCap takes that as the sign of a key with
// no function.
struct Meaning {
    QString code;  // first line: note code, or a short title
    QString name;  // second line
    QColor colour;
};

QColor registerColour(char reg) {
    switch (reg) {
        case 'L':
            return QColor(0x3d, 0x6f, 0xd8);
        case 'W':
            return QColor(0x2f, 0xb3, 0xa8);
        case 'K':
            return QColor(0xd6, 0xac, 0x5a);
        case 'H':
            return QColor(0xe0, 0x7b, 0x39);
        default:
            return QColor(0xd8, 0x47, 0x5a);
    }
}

// "中音（哆）" → "中音哆": the register and solfa of a note key's display text.
QString noteName(int displayId) {
    // The name is taken from the second line of the text. With fewer than two lines the result is
    // empty, and drawFitted then draws nothing.
    const QString text = QString::fromStdString(noteKeyDisplayText(displayId));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.size() < 2) return {};
    QString name = lines[1].trimmed();
    name.remove(QChar(0xFF08));
    name.remove(QChar(0xFF09));
    return name;
}

// Decides what a key's cap says; the first match wins. The fixed command keys come first, so
// whatever the tables hold for them is not shown. F5, code 116, becomes "组合5".
Meaning meaningOf(int vk, const KeyTables& keys) {
    const QColor command(0x7f, 0x8c, 0xa3);
    if (vk >= 112 && vk <= 123) return {QString(), QStringLiteral("组合%1").arg(vk - 111), command};
    if (vk == 32) return {QString(), QStringLiteral("停止"), command};
    if (vk == 8) return {QString(), QStringLiteral("休止"), command};
    if (vk == 16) return {QString(), QStringLiteral("同步"), command};
    if (vk <= 0 || vk > 255) return {};
    const std::string& code = keys.keyCodeText[size_t(vk)];
    if (!code.empty() && semitoneOfCode(code))
        return {QString::fromStdString(code), noteName(keys.keyDisplay[size_t(vk)]),
                registerColour(code[0])};
    // A code that semitoneOfCode does not accept is shown as it stands, as a single title in
    // green.
    if (!code.empty()) return {QString(), QString::fromStdString(code), QColor(0x5f, 0xb8, 0x5a)};
    // Reached when the key has no code text. Zero, negative and too large values count as no
    // instrument, which also keeps the index below within the name list.
    const int pick = keys.keyValue[size_t(vk)];
    if (pick > 0 && pick < kInstrumentCount) {
        QString name = QString::fromUtf8(instrumentNames()[size_t(pick)].data(),
                                         qsizetype(instrumentNames()[size_t(pick)].size()));
        // Drops everything up to the first dot, so "12.Name" becomes "Name". Without a dot indexOf
        // gives -1, the cut starts at 0 and the whole name stays.
        name = name.mid(name.indexOf('.') + 1).trimmed();
        return {QStringLiteral("和弦"), name, QColor(0x9a, 0x6a, 0xd8)};
    }
    return {};
}

// Draws text centred in r, shrinking the font until it fits the width.
void drawFitted(QPainter& p, const QRectF& r, const QString& text, int maxPx, bool bold,
                const QColor& colour) {
    if (text.isEmpty()) return;
    int px = maxPx;
    QFont f = style::uiFont(px, bold);
    // Tries sizes from maxPx down to 7 and stops at the first that leaves 2 pixels of width spare.
    // With a maxPx of 6 or less the loop is skipped and the text is drawn unmeasured.
    while (px > 6) {
        f.setPixelSize(px);
        if (QFontMetricsF(f).horizontalAdvance(text) <= r.width() - 2) break;
        --px;
    }
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

// Draws one cap in a style that depends on its height: a bare box below 7, the label alone below
// 20, and from 20 up the label in the corner with the meaning under it.
void paintCap(QPainter& p, const QRectF& r, const Cap& cap, const Meaning& m) {
    const bool meaningful = m.colour.isValid();
    QColor fill = meaningful ? m.colour.darker(300) : QColor(0x1c, 0x24, 0x34);
    QColor edge = meaningful ? m.colour : QColor(0x3a, 0x46, 0x5c);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, fill.lighter(130));
    g.setColorAt(1, fill);
    p.setPen(QPen(edge, 1));
    p.setBrush(g);
    const qreal radius = std::min(r.height(), r.width()) * 0.14;
    p.drawRoundedRect(r, radius, radius);
    const QColor capColour = meaningful ? QColor(0xf4, 0xf0, 0xe6) : QColor(0x8a, 0x96, 0xaa);
    const QString label = QString::fromUtf8(cap.label);
    if (r.height() < 20) {
        // Too small for words: the key's own letter only.
        if (r.height() >= 7) drawFitted(p, r, label, int(r.height() * 0.72), false, capColour);
        return;
    }
    // A cap 30 high gets a 7 pixel label; one 50 high would get 13 and is held to 10.
    const int capPx = std::clamp(int(r.height() * 0.26), 7, 10);
    p.setFont(style::uiFont(capPx));
    p.setPen(meaningful ? m.colour.lighter(140) : capColour);
    p.drawText(r.adjusted(3, 1, -2, 0), Qt::AlignLeft | Qt::AlignTop, label);
    if (!meaningful) return;
    const qreal half = r.height() / 2;
    // The two boxes overlap a little: on a cap 40 high, upper runs from 5.6 to 23.6 and lower from
    // 20 to 39. Each text is centred in its box, so the lines sit near 14.6 and 29.5.
    const QRectF upper(r.left(), r.top() + half * 0.28, r.width(), half * 0.9);
    const QRectF lower(r.left(), r.top() + half, r.width(), half * 0.95);
    // A meaning without a code has one line, so it gets nearly the whole cap. The top is lowered
    // to make room for the corner label.
    if (m.code.isEmpty()) {
        drawFitted(p, r.adjusted(0, half * 0.35, 0, 0), m.name,
                   std::min(13, int(r.height() * 0.36)), true, QColor(0xf4, 0xf0, 0xe6));
    } else {
        drawFitted(p, upper, m.code, std::min(14, int(r.height() * 0.38)), true,
                   m.colour.lighter(150));
        drawFitted(p, lower, m.name, std::min(12, int(r.height() * 0.32)), false,
                   QColor(0xf4, 0xf0, 0xe6));
    }
}

}  // namespace

// Stretches the keyboard to fill r: column and row units are worked out separately, so caps change
// shape with r instead of keeping their proportions.
void paintKeyboardLayout(QPainter& p, const QRectF& r, const KeyTables& keys) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient bed(r.topLeft(), r.bottomLeft());
    bed.setColorAt(0, QColor(0x0c, 0x12, 0x1e));
    bed.setColorAt(1, QColor(0x05, 0x08, 0x10));
    p.fillRect(r, bed);
    double totalHeight = 0;
    for (const Row& row : kRows) totalHeight += row.height;
    // The margin is 0.6 percent of the width, so the minimum of 1.5 applies below a width of 250.
    const qreal margin = std::max<qreal>(1.5, r.width() * 0.006);
    const QRectF area = r.adjusted(margin, margin, -margin, -margin);
    const qreal unit = area.width() / kRowUnits;
    const qreal rowUnit = area.height() / totalHeight;
    const qreal gap = std::max<qreal>(1.0, unit * 0.06);
    qreal y = area.top();
    for (const Row& row : kRows) {
        qreal x = area.left();
        const qreal h = rowUnit * row.height;
        for (int i = 0; i < row.count; ++i) {
            const Cap& cap = row.caps[i];
            const qreal w = unit * cap.units;
            // A gap paints nothing but still moves x on, which keeps the following caps in place.
            // Each cap gives up half a gap on every side, so neighbours stand one full gap apart.
            if (cap.vk != 0)
                paintCap(p, QRectF(x + gap / 2, y + gap / 2, w - gap, h - gap), cap,
                         meaningOf(cap.vk, keys));
            x += w;
        }
        y += h;
    }
    p.restore();
}

QIcon windowIcon() {
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, 64);
    bg.setColorAt(0, QColor(0x1f, 0x35, 0x5c));
    bg.setColorAt(1, QColor(0x08, 0x0f, 0x1e));
    p.setPen(QPen(style::brass(), 2));
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    for (int i = 0; i < 4; ++i)
        paintPianoKey(p, QRectF(10 + i * 11, 20, 11, 34), true, i == 2, true);
    // Skipping 2 leaves two white keys with no black key between them, as on a real keyboard. The
    // black keys must follow the white ones, since they lie over their edges.
    for (int i : {0, 1, 3}) paintPianoKey(p, QRectF(17 + i * 11, 20, 7, 20), false, false, true);
    p.setPen(QPen(style::brass(), 2.5));
    p.drawLine(QPointF(46, 17), QPointF(46, 6));
    p.setBrush(style::brass());
    p.drawEllipse(QRectF(39.5, 13, 7, 5.5));
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    return QIcon(pm);
}

}  // namespace lumor
