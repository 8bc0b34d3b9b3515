/*
 * Maps colours to the nearest palette entry by squared RGB distance. ToSixteenColours maps each
 * pixel to one of the 16 standard colours. ToBlackAndWhite maps an indexed bitmap's palette to
 * black or white and then looks each pixel up through that map. Either way each output pixel is
 * one index per element.
 */
#include "platform/base/Bitmap.h"

namespace {

int DistanceSquared(Rgb a, Rgb b)
{
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

std::uint8_t Nearest(Rgb c, const Rgb* palette, std::size_t n)
{
    std::size_t best = 0;
    // Strict less-than keeps the earlier entry on a tie: (64,64,64) lies 12288 from both black and
    // (128,128,128), so it gets index 0.
    for (std::size_t i = 1; i < n; ++i)
        if (DistanceSquared(c, palette[i]) < DistanceSquared(c, palette[best])) best = i;
    return static_cast<std::uint8_t>(best);
}

} // namespace

const std::array<Rgb, 16>& StandardPalette16()
{
    static constexpr std::array<Rgb, 16> palette{{
        {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
        {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
        {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
    }};
    return palette;
}

IndexedBitmap ToSixteenColours(const PixelImage& image)
{
    const auto& palette = StandardPalette16();
    IndexedBitmap b;
    b.width = image.width;
    b.height = image.height;
    b.bitsPerPixel = 4;
    b.palette.assign(palette.begin(), palette.end());
    b.pixels.reserve(image.pixels.size());
    // A drawing has few colours: remember the last one looked up.
    Rgb last{};
    // lastIndex matches last's starting value, so a first pixel equal to that value reuses a
    // correct index.
    std::uint8_t lastIndex = Nearest(last, palette.data(), palette.size());
    for (const Rgb c : image.pixels) {
        if (!(c == last)) {
            last = c;
            lastIndex = Nearest(c, palette.data(), palette.size());
        }
        b.pixels.push_back(lastIndex);
    }
    return b;
}

IndexedBitmap ToBlackAndWhite(const IndexedBitmap& bitmap)
{
    static constexpr Rgb kBlackWhite[] = {{0, 0, 0}, {255, 255, 255}};
    std::vector<std::uint8_t> map(bitmap.palette.size());
    // Each palette entry is decided once: (128,128,128) lies 48387 from white and 49152 from
    // black, so it turns white.
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = Nearest(bitmap.palette[i], kBlackWhite, 2);
    IndexedBitmap b;
    b.width = bitmap.width;
    b.height = bitmap.height;
    b.bitsPerPixel = 1;
    b.palette.assign(std::begin(kBlackWhite), std::end(kBlackWhite));
    b.pixels.reserve(bitmap.pixels.size());
    // An index beyond the palette becomes black instead of reading past the map.
    for (const std::uint8_t i : bitmap.pixels) b.pixels.push_back(i < map.size() ? map[i] : 0);
    return b;
}
