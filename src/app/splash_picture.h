// The splash picture: 360 × 360 pixels drawn by our own code (a night-blue gradient, a
// staff with notes, the title in a small bitmap font and a keyboard), and its BMP file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumor {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // rows from the top, three bytes (R, G, B) a pixel
};

inline constexpr const char* kSplashPictureName = "Lumor电子琴201801.bmp";
inline constexpr int kSplashPictureSize = 360;

// The built-in splash picture; the same pixels on every call.
const RgbImage& splashPicture();

// The image as a 24-bit BMP file (BITMAPINFOHEADER, rows from the bottom).
std::string encodeBmp(const RgbImage& image);

// Saves the splash picture as kSplashPictureName in the program folder when nothing of
// that name is there; whatever is there (the user's own picture, a damaged file) stays.
void saveSplashPictureIfMissing(const std::string& programFolder);

}  // namespace lumor
