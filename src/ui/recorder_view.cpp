/*
 * Draws the recorder frame and its position marker, and lists where the panel's controls sit.
 * Painting and list share fixed pixel coordinates counted from the frame's top left corner, so
 * groove, ticks and marker line up only while their numbers are changed together. The two copies
 * of the panel differ only in which entries the list includes.
 */
#include "ui/recorder_view.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/style.h"

namespace lumor {

namespace {

constexpr int kMarkerWidth = 12;  // the position marker

void paintMarker(QPainter& p, const QRect& r) {
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath knob;
    // The inset leaves room for the outline. For a 12 × 16 rectangle at the origin the shape spans
    // 1 to 11 across, its sides stop at 11 down, and they meet in a point at (6, 15).
    const QRectF b = QRectF(r).adjusted(1, 1, -1, -1);
    knob.moveTo(b.left(), b.top());
    knob.lineTo(b.right(), b.top());
    knob.lineTo(b.right(), b.bottom() - 4);
    knob.lineTo(b.center().x(), b.bottom());
    knob.lineTo(b.left(), b.bottom() - 4);
    knob.closeSubpath();
    QLinearGradient g(b.topLeft(), b.bottomLeft());
    g.setColorAt(0, QColor(0xff, 0xe7, 0xa8));
    g.setColorAt(1, QColor(0xb4, 0x85, 0x2f));
    p.setPen(QPen(QColor(0x5a, 0x40, 0x12), 1));
    p.setBrush(g);
    p.drawPath(knob);
}

Look linkLook(bool bold) {
    return Look{.link = true, .fontPx = 12, .bold = bold, .align = Qt::AlignCenter};
}

}  // namespace

void paintRecorderFrame(QPainter& p, const QRect& r) {
    style::paintTitledFrame(p, QRectF(r), QStringLiteral("Mp3录放机"));
    p.setRenderHint(QPainter::Antialiasing);
    // The groove ends at 8 + 256 = 264, so the marker still lies on it when its left edge is at
    // 252. These numbers ignore r: the painter's origin must be the frame's corner.
    const QRectF groove(8, 64, 252 - 8 + kMarkerWidth, 4);
    p.setPen(QPen(QColor(0x3a, 0x50, 0x70), 1));
    p.setBrush(QColor(0x05, 0x0a, 0x14));
    p.drawRoundedRect(groove, 2, 2);
    QColor tick = style::brass();
    tick.setAlpha(90);
    p.setPen(tick);
    for (int k = 0; k <= 8; ++k) {
        // Ticks stand under the marker's centre, not its left edge: 8 + 6 = 14 for k = 0, then
        // every 30.5 pixels up to 258 for k = 8.
        const qreal x = groove.left() + kMarkerWidth / 2.0 + k * (252 - 8) / 8.0;
        p.drawLine(QPointF(x, 70.5), QPointF(x, 73.5));
    }
}

std::vector<RecorderPlace> recorderPlaces(RecorderCopy copy) {
    std::vector<RecorderPlace> out;
    for (int i = 0; i < 3; ++i) {
        // RecorderPlace stores the bare pointer, so a name must outlive the returned list, as
        // string literals do.
        static const char* const names[3] = {"Labcmd(0)", "Labcmd(1)", "Labcmd(2)"};
        out.push_back({names[i], QRect(12 + i * 34, 20, 32, 18), linkLook(true)});
    }
    out.push_back({"Labfilein", QRect(128, 20, 32, 18), linkLook(false)});
    out.push_back({"Labfileout", QRect(162, 20, 32, 18), linkLook(false)});
    // Without these three the stretch from 194 to 312 stays empty; the later controls do not move
    // up.
    if (copy == RecorderCopy::MainWindow) {
        out.push_back({"Label12", QRect(208, 20, 32, 18), linkLook(false)});
        out.push_back({"Check2", QRect(256, 20, 18, 18), {}});
        out.push_back({"Label5", QRect(274, 20, 34, 18), {}});
    }
    out.push_back(
        {"Label16", QRect(312, 20, 76, 18), Look{.align = Qt::AlignRight | Qt::AlignVCenter}});
    out.push_back({"Label4(0)", QRect(12, 40, 186, 16),
                   Look{.align = Qt::AlignLeft | Qt::AlignVCenter, .text = style::dimText()}});
    out.push_back({"Lxs", QRect(200, 40, 188, 16),
                   Look{.mono = true,
                        .fontPx = 12,
                        .align = Qt::AlignRight | Qt::AlignVCenter,
                        .text = style::display()}});
    out.push_back({"Picture10", QRect(8, 58, kMarkerWidth, 16),
                   Look{.placement = Placement::ModelLeft, .paint = paintMarker}});
    out.push_back({"HScroll2", QRect(272, 58, 116, 16), {}});
    if (copy == RecorderCopy::MainWindow) {
        // Both lists fill the same rectangle, so if both were visible one would cover the other.
        out.push_back({"List1", QRect(8, 82, 384, 128), Look{.list = true}});
        out.push_back({"File3", QRect(8, 82, 384, 128), Look{.list = true}});
    }
    return out;
}

}  // namespace lumor
