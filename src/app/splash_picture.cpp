/*
 * Draws the splash picture in memory and turns it into a BMP file. The layers are mixed onto a
 * Canvas of floating-point pixels from back to front, and Canvas::image rounds the result to bytes
 * once at the end. splashPicture keeps that one image, and saveSplashPictureIfMissing encodes it
 * for the disk. Coordinates are pixels from the top left with y growing downwards, and many are
 * fixed numbers that suit only a 360-pixel square.
 */
#include "app/splash_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include "platform/atomic_file.h"

namespace lumor {

namespace {

struct Rgb {
    double r, g, b;
};

// Pixels are stored row by row, starting black, as doubles on the 0 to 255 scale, so that
// overlapping half-transparent layers do not pile up rounding errors.
class Canvas {
  public:
    Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h), Rgb{0, 0, 0}) {}

    // Mixes `c` into pixel (x, y) with opacity a (0..1).
    void blend(int x, int y, Rgb c, double a) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
        a = std::min(a, 1.0);
        Rgb& p = px_[size_t(y) * size_t(w_) + size_t(x)];
        p.r += (c.r - p.r) * a;
        p.g += (c.g - p.g) * a;
        p.b += (c.b - p.b) * a;
    }
    // x1 and y1 are exclusive here, while in fillShape they are inclusive.
    void fillRect(int x0, int y0, int x1, int y1, Rgb c, double a = 1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) blend(x, y, c, a);
    }
    // Fills the pixels inside `inside(x, y)` with edges smoothed by 4 × 4 supersampling.
    template <class F>
    void fillShape(int x0, int y0, int x1, int y1, Rgb c, double a, F inside) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
                // Coverage becomes opacity: an edge pixel with 8 of its 16 sample points inside
                // gets half of a, and one with no hits is left alone by blend.
                blend(x, y, c, a * hits / 16.0);
            }
    }
    RgbImage image() const {
        RgbImage out{w_, h_, {}};
        out.rgb.reserve(px_.size() * 3);
        for (const Rgb& p : px_)
            for (double v : {p.r, p.g, p.b})
                out.rgb.push_back(std::uint8_t(std::clamp(std::lround(v), 0L, 255L)));
        return out;
    }
    int width() const { return w_; }
    int height() const { return h_; }

  private:
    int w_, h_;
    std::vector<Rgb> px_;
};

// A 5 × 7 bitmap font with the few glyphs the picture uses; each row is five bits,
// the leftmost pixel in the highest bit.
struct Glyph {
    char ch;
    std::array<std::uint8_t, 7> rows;
};
constexpr Glyph kFont[] = {
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
};

// A character takes 6 columns, 5 for the glyph and 1 for the gap, and the gap after the last one
// is taken off: LUMOR at scale 7 is 5 * 6 * 7 - 7 = 203 pixels wide.
int textWidth(const std::string& text, int scale) { return int(text.size()) * 6 * scale - scale; }

void drawText(Canvas& c, const std::string& text, int x, int y, int scale, Rgb colour, double a) {
    for (char ch : text) {
        for (const Glyph& g : kFont) {
            if (g.ch != ch) continue;
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g.rows[size_t(row)] & (0x10 >> col))
                        c.fillRect(x + col * scale, y + row * scale, x + (col + 1) * scale,
                                   y + (row + 1) * scale, colour, a);
        }
        // A character without a glyph in kFont draws nothing but still takes its width.
        x += 6 * scale;
    }
}

void drawBackground(Canvas& c) {
    const Rgb top{16, 24, 68}, bottom{92, 38, 118};
    for (int y = 0; y < c.height(); ++y) {
        const double t = double(y) / (c.height() - 1);
        for (int x = 0; x < c.width(); ++x) {
            Rgb p{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                  top.b + (bottom.b - top.b) * t};
            // A soft glow behind the title and the staff.
            const double d = std::hypot(x - 180.0, y - 140.0) / 210.0;
            // The squared falloff fades out without a visible rim: it is 1 at the centre (180,
            // 140), 0.25 at 105 pixels and 0 from 210 pixels on.
            const double glow = d < 1 ? (1 - d) * (1 - d) : 0;
            p.r += 70 * glow;
            p.g += 50 * glow;
            p.b += 60 * glow;
            c.fillRect(x, y, x + 1, y + 1, p);
        }
    }
}

// A note head (a tilted ellipse) at (cx, cy) with its stem going up from its right side.
void drawNote(Canvas& c, double cx, double cy, Rgb colour) {
    const double angle = -0.35, rx = 7.5, ry = 5.2;
    const double ca = std::cos(angle), sa = std::sin(angle);
    c.fillShape(
        int(cx - 9), int(cy - 8), int(cx + 9), int(cy + 8), colour, 1, [&](double x, double y) {
            // The offset from the centre is turned into the ellipse's own axes, u along the long
            // one. As y grows downwards, the negative angle lifts the right end of the head.
            const double u = (x - cx) * ca + (y - cy) * sa, v = -(x - cx) * sa + (y - cy) * ca;
            return (u * u) / (rx * rx) + (v * v) / (ry * ry) <= 1;
        });
    c.fillRect(int(cx + 5.5), int(cy - 36), int(cx + 8), int(cy - 1), colour);
}

// A beam from the stem top of one note to the stem top of the next.
void drawBeam(Canvas& c, double x0, double y0, double x1, double y1, Rgb colour) {
    c.fillShape(int(x0), int(std::min(y0, y1)) - 1, int(x1) + 1, int(std::max(y0, y1)) + 6, colour,
                1, [&](double x, double y) {
                    if (x < x0 || x > x1) return false;
                    // The upper edge is interpolated between the ends, so x1 must be greater than
                    // x0. The first beam, from (107.5, 139) to (142, 129), has its top at 134
                    // halfway.
                    const double top = y0 + (y1 - y0) * (x - x0) / (x1 - x0);
                    return y >= top && y <= top + 5;
                });
}

void drawMusic(Canvas& c) {
    const Rgb line{235, 230, 255};
    for (int k = 0; k < 5; ++k) c.fillRect(28, 150 + 10 * k, 332, 151 + 10 * k, line, 0.35);
    const Rgb gold{252, 212, 96};
    struct Head {
        double x, y;
    };
    const Head heads[] = {{62, 185},  {102, 175}, {134, 165}, {178, 170},
                          {210, 160}, {254, 150}, {296, 155}};
    for (const Head& h : heads) drawNote(c, h.x, h.y, gold);
    // Two beamed pairs; the first and the last notes stand alone with a flag.
    drawBeam(c, 107.5, 139, 142, 129, gold);
    // The beam ends are worked out from the heads they join and must move with them: 178 + 5.5 and
    // 170 - 36 give (183.5, 134), while 210 + 8 and 160 - 36 give (218, 124).
    drawBeam(c, 183.5, 134, 218, 124, gold);
    for (const Head& h : {heads[0], heads[5]})
        c.fillShape(int(h.x + 7), int(h.y - 36), int(h.x + 20), int(h.y - 12), gold, 1,
                    [&](double x, double y) {
                        const double t = (y - (h.y - 36)) / 22;  // 0 at the stem top
                        // The right edge swings out with the sine and comes part of the way back:
                        // at t = 0.5 it lies about 16.8 pixels right of h.x. The band left of it
                        // narrows from 7 pixels at the top to 4 at the bottom.
                        const double edge = h.x + 8 + 11 * std::sin(t * 3.1) * (1 - 0.4 * t);
                        return t >= 0 && t <= 1 && x >= h.x + 7.5 && x <= edge &&
                               x >= edge - 4 - 3 * (1 - t);
                    });
}

void drawKeyboard(Canvas& c) {
    const int left = 12, top = 262, whiteW = 24, whiteH = 82, whites = 14;
    c.fillRect(left - 4, top - 8, left + whites * whiteW + 4, top + whiteH + 4, Rgb{22, 14, 30});
    c.fillRect(left - 2, top - 6, left + whites * whiteW + 2, top - 1, Rgb{168, 34, 48});
    for (int i = 0; i < whites; ++i) {
        const int x0 = left + i * whiteW;
        for (int y = top; y < top + whiteH; ++y) {
            const double shade = 250 - 30.0 * (y - top) / whiteH;
            // One pixel is left free on each side, so the dark case shows as a 2-pixel line
            // between keys.
            c.fillRect(x0 + 1, y, x0 + whiteW - 1, y + 1, Rgb{shade, shade, shade - 6});
        }
    }
    // Black keys after the 1st, 2nd, 4th, 5th and 6th white key of every octave.
    for (int i = 0; i < whites - 1; ++i) {
        // m counts from 0, so the skipped 2 and 6 are the third and seventh white key. For i = 0
        // the black key is centred on x = 36, the border between the first two white keys.
        const int m = i % 7;
        if (m == 2 || m == 6) continue;
        const int cx = left + (i + 1) * whiteW;
        c.fillRect(cx - 7, top, cx + 7, top + 50, Rgb{26, 26, 32});
        c.fillRect(cx - 5, top, cx + 5, top + 44, Rgb{58, 58, 70});
        c.fillRect(cx - 5, top + 44, cx + 5, top + 47, Rgb{88, 88, 100});
    }
}

RgbImage drawSplashPicture() {
    Canvas c(kSplashPictureSize, kSplashPictureSize);
    drawBackground(c);
    const std::string title = "LUMOR";
    const int scale = 7, x = (c.width() - textWidth(title, scale)) / 2;
    // The shadow goes first, so the title covers it.
    drawText(c, title, x + 3, 33, scale, Rgb{8, 6, 24}, 0.5);
    drawText(c, title, x, 30, scale, Rgb{255, 238, 196}, 1);
    const std::string year = "201801";
    drawText(c, year, (c.width() - textWidth(year, 2)) / 2, 94, 2, Rgb{206, 204, 236}, 1);
    drawMusic(c);
    drawKeyboard(c);
    return c.image();
}

void putLe(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
}

}  // namespace

const RgbImage& splashPicture() {
    // Drawn on the first call only; a local static is initialised once even when threads call
    // together, and the reference stays valid until the program ends.
    static const RgbImage picture = drawSplashPicture();
    return picture;
}

std::string encodeBmp(const RgbImage& image) {
    // BMP rows are padded to a multiple of 4 bytes: 360 pixels make 1080 and need none, while 3
    // pixels make 9 and are padded to 12.
    const std::uint32_t rowBytes = (std::uint32_t(image.width) * 3 + 3) & ~3u;
    const std::uint32_t dataBytes = rowBytes * std::uint32_t(image.height);
    std::string out;
    out.reserve(54 + dataBytes);
    out += "BM";
    // 54 is the 14-byte file header plus the 40-byte info header; the 360-pixel picture gives 54 +
    // 388800 = 388854 bytes.
    putLe(out, 54 + dataBytes, 4);
    putLe(out, 0, 4);   // reserved
    putLe(out, 54, 4);  // offset of the pixels
    putLe(out, 40, 4);  // BITMAPINFOHEADER
    putLe(out, std::uint32_t(image.width), 4);
    putLe(out, std::uint32_t(image.height), 4);  // positive: rows from the bottom
    putLe(out, 1, 2);                            // planes
    putLe(out, 24, 2);                           // bits a pixel
    putLe(out, 0, 4);                            // no compression
    putLe(out, dataBytes, 4);
    putLe(out, 2835, 4);  // 72 dots an inch
    putLe(out, 2835, 4);
    putLe(out, 0, 4);
    putLe(out, 0, 4);
    for (int y = image.height - 1; y >= 0; --y) {
        const std::uint8_t* row = image.rgb.data() + size_t(y) * size_t(image.width) * 3;
        for (int x = 0; x < image.width; ++x) {
            // BMP stores blue, green, red, the reverse of RgbImage.
            out += char(row[x * 3 + 2]);
            out += char(row[x * 3 + 1]);
            out += char(row[x * 3]);
        }
        out.append(rowBytes - std::uint32_t(image.width) * 3, '\0');
    }
    return out;
}

void saveSplashPictureIfMissing(const std::string& programFolder) {
    // The name is appended without a separator, so programFolder has to end in a slash.
    const std::string path = programFolder + kSplashPictureName;
    std::error_code ec;
    // Any entry of that name counts, even a broken link: nothing of the user's is replaced.
    if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found)
        return;
    // A missing file may also set ec, and that is the one error to go on from; others, such as a
    // parent that is not a folder, end here without writing.
    if (ec && ec != std::errc::no_such_file_or_directory) return;
    std::string error;
    writeFileAtomically(path, encodeBmp(splashPicture()), error);
}

}  // namespace lumor
