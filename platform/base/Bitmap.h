#pragma once
// A device-independent bitmap with a palette, as the screen capture hands it to the clipboard:
// 16 colours (4 bits per pixel) or black and white (1 bit per pixel). The 16 colours are the
// standard palette of a 16-colour display; every pixel takes the nearest of them.
#include "platform/base/Canvas.h"

#include <array>
#include <cstdint>
#include <vector>

struct IndexedBitmap {
    int width = 0, height = 0;
    int bitsPerPixel = 4;           // 4 or 1
    std::vector<Rgb> palette;       // at most 2^bitsPerPixel colours
    std::vector<std::uint8_t> pixels; // one palette index per pixel, row by row from the top
    std::uint8_t At(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// Black, maroon, green, olive, navy, purple, teal, silver, grey, red, lime, yellow, blue,
// fuchsia, aqua, white.
const std::array<Rgb, 16>& StandardPalette16();

// The image in the 16 standard colours, each pixel the nearest (ties to the lower index).
IndexedBitmap ToSixteenColours(const PixelImage& image);
// The bitmap in black (index 0) and white (index 1), each colour the nearer of the two.
IndexedBitmap ToBlackAndWhite(const IndexedBitmap& bitmap);
