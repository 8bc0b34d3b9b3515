/*
 * Draws a text as outline lines in a new drawing window. Each code point's glyph outline is taken
 * from the caller's GlyphSource and placed at a pen position that starts at the first glyph's
 * origin and moves by each glyph's cell increments. Each glyph is a run of polygon records. Line
 * records become lines as they are, and quadratic records become five lines per span. A missing
 * glyph or an unknown record type stops the text; any lines already drawn remain.
 */
#include "drafting/OutlineText.h"

#include "engine/EngineScreen.h"
#include "drafting/CommandSteps.h"
#include "model/AddEntity.h"
#include "model/Pages.h"
#include "platform/base/LittleEndian.h"
#include "platform/base/Sjis.h"

#include <string>

namespace {

// Each quadratic span is drawn as this many straight lines, at t = 0.2, 0.4, … 1.0.
constexpr int kSpanLines = 5;

// The exact comparison decides whether a polygon still needs its closing line.
struct OutlinePoint {
    double x = 0, y = 0;
    bool operator==(const OutlinePoint&) const = default;
};

// Reads FIXED points from a polygon's bytes.
class PolygonReader {
public:
    PolygonReader(const std::uint8_t* bytes, std::size_t size) : p_(bytes), size_(size) {}
    // The read methods do not check for themselves, so callers test Has before each read to keep
    // at_ within size_.
    bool Has(std::size_t n) const { return size_ - at_ >= n; }
    std::uint16_t U16()
    {
        const auto v = LoadLittleEndian<std::uint16_t>(p_ + at_);
        at_ += 2;
        return v;
    }
    OutlinePoint FixedPoint()
    {
        OutlinePoint q;
        FixedToCoordinates(LoadLittleEndian<std::int32_t>(p_ + at_), LoadLittleEndian<std::int32_t>(p_ + at_ + 4), q.x, q.y);
        at_ += 8;
        return q;
    }

private:
    const std::uint8_t* p_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The lines of one glyph at pen position o; false when a record of another type ended it.
bool TraceGlyph(DrawingWindow& w, const std::vector<std::uint8_t>& native, OutlinePoint o)
{
    auto line = [&](OutlinePoint a, OutlinePoint b) { AddLine(w, true, o.x + a.x, o.y + a.y, o.x + b.x, o.y + b.y); };
    std::size_t at = 0;
    // Polygons are read while a whole header remains and its type field, 4 bytes in, holds the
    // polygon type.
    while (native.size() - at >= GlyphPolygonHeaderBytes &&
           LoadLittleEndian<std::uint32_t>(native.data() + at + 4) == GlyphPolygonType) {
        const std::uint32_t cb = LoadLittleEndian<std::uint32_t>(native.data() + at);
        // A polygon is never read beyond the buffer, and always advances.
        const std::size_t size = cb < GlyphPolygonHeaderBytes ? GlyphPolygonHeaderBytes
                                                              : std::min<std::size_t>(cb, native.size() - at);
        // The reader skips the count and type fields; the polygon's start point comes first.
        PolygonReader r(native.data() + at + 8, size - 8);
        const OutlinePoint start = r.FixedPoint();
        OutlinePoint current = start;
        while (r.Has(4)) {
            const std::uint16_t type = r.U16();
            const std::uint16_t n = r.U16();
            // A record whose points (8 bytes each) do not all fit ends the polygon.
            if (!r.Has(8 * std::size_t{n})) break;
            if (type == GlyphLineRecord) {
                for (int i = 0; i < n; ++i) {
                    const OutlinePoint q = r.FixedPoint();
                    line(current, q);
                    current = q;
                }
            } else if (type == GlyphQuadraticRecord) {
                std::vector<OutlinePoint> b(n);
                for (OutlinePoint& q : b) q = r.FixedPoint();
                // Each control point except the last ends at the midpoint between it and the next
                // one; the last span ends at the last point. With points c0, c1 and c2, the spans
                // are current→c0→mid(c0,c1) and mid(c0,c1)→c1→c2.
                for (int k = 0; k + 1 < n; ++k) {
                    const OutlinePoint s = current, c = b[static_cast<std::size_t>(k)];
                    const OutlinePoint next = b[static_cast<std::size_t>(k + 1)];
                    const OutlinePoint e = k + 2 == n ? next : OutlinePoint{(c.x + next.x) / 2, (c.y + next.y) / 2};
                    for (int j = 1; j <= kSpanLines; ++j) {
                        const double t = j / static_cast<double>(kSpanLines);
                        // The quadratic Bézier s + 2t(c−s) + t²(s−2c+e), which reaches e at t = 1.
                        const OutlinePoint q{s.x + 2 * t * (c.x - s.x) + t * t * (s.x - 2 * c.x + e.x),
                                      s.y + 2 * t * (c.y - s.y) + t * t * (s.y - 2 * c.y + e.y)};
                        line(current, q);
                        current = q;
                    }
                    current = e;
                }
            } else {
                // An unknown record type ends this glyph with false, and the caller stops the
                // whole text.
                return false;
            }
        }
        // The outline is closed back to its start unless the last point is already there.
        if (!(current == start)) line(current, start);
        at += size;
    }
    return true;
}

} // namespace

void FixedToCoordinates(std::int32_t fx, std::int32_t fy, double& x, double& y)
{
    // Each coordinate is its fixed value shifted right by 16 bits: 0x00030000 gives 3.
    x = static_cast<double>(fx >> 16);
    y = static_cast<double>(fy >> 16);
}

OutlineTextResult MakeOutlineText(std::string_view utf8Text, const FontSpec& font, const GlyphSource& glyphs)
{
    if (utf8Text.empty()) {
        Beep();
        return OutlineTextResult::Stopped;
    }
    // Each code point is looked up as one glyph.
    const std::u32string text = Utf8ToCodePoints(utf8Text);
    DrawingWindow* w = Screen().NewDrawingWindow(kOutlineTextCaption);
    if (!w) return OutlineTextResult::Stopped;
    InitPage(*w, 0);
    OutlinePoint pen;
    bool first = true;
    for (const char32_t code : text) {
        // A missing glyph source or glyph stops the text with a beep; glyphs already traced stay
        // in the window.
        const std::optional<GlyphOutline> glyph = glyphs ? glyphs(font, code) : std::nullopt;
        if (!glyph) {
            Beep();
            return OutlineTextResult::Stopped;
        }
        // Only the first glyph's origin places the pen; every later glyph is placed by the
        // accumulated cell increments.
        if (first) pen = {static_cast<double>(glyph->metrics.originX), static_cast<double>(glyph->metrics.originY)};
        first = false;
        if (!TraceGlyph(*w, glyph->native, pen)) return OutlineTextResult::Stopped;
        pen.x += glyph->metrics.cellIncX;
        pen.y += glyph->metrics.cellIncY;
    }
    return OutlineTextResult::Done;
}
