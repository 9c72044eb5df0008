// The main window's look: a deep-blue instrument panel with brass accents. Colours,
// fonts, the palette and style sheet, and the background picture drawn by code.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QRectF>
#include <QString>
#include <cstdint>

class QPainter;

namespace lumor::style {

inline constexpr const char* kUiFamily = "WenQuanYi Micro Hei";
inline constexpr const char* kMonoFamily = "WenQuanYi Micro Hei Mono";

// Theme colours.
QColor text();     // ordinary light text
QColor dimText();  // secondary text
QColor brass();    // accent: borders, titles, highlights
QColor display();  // the cyan of read-outs (clock, position line)

QFont uiFont(int pixelSize = 12, bool bold = false);
QFont monoFont(int pixelSize = 13);

// A stored colour value 0x00BBGGRR as a colour.
QColor fromBgr(std::int32_t bgr);
// The colour a label's text is drawn in: the stored value, with the default black
// shown in the theme's text colour (black text cannot be read on the dark panel).
QColor labelTextColor(std::int32_t foreColor);

QPalette palette();
QString styleSheet();

// Where the background picture puts its decorations.
struct BackgroundLayout {
    QSize size;        // the picture's size
    int headerBottom;  // the brass rule under the tab strip
    QRect staff;       // faint staff lines behind the score box
    int railTop;       // the key rail above the piano
};
// The window's background picture, drawn by code.
QPixmap backgroundPicture(const BackgroundLayout& layout);

// A panel of the tab area: a translucent plate with a brass edge.
void paintPanel(QPainter& p, const QRectF& r);
// A titled frame (the recorder).
void paintTitledFrame(QPainter& p, const QRectF& r, const QString& title);

}  // namespace lumor::style
