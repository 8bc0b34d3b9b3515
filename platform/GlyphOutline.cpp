/*
 * Produces the outline of one character in the native polygon layout, using FreeType for glyphs
 * and fontconfig to find font files. NativeGlyphOutline takes the font file from the FontSpec, or
 * from MatchFontFace when none is given. It opens the file through the process-wide FaceCache,
 * sizes it with SetSize and loads the glyph unhinted. It then takes the metrics with MetricsOf and
 * writes each contour through WriteContour into a NativeWriter, with ToFixed turning FreeType's
 * 26.6 coordinates into 16.16. FontSpecOf builds the FontSpec from a dialog's QFont.
 */
#include "platform/GlyphOutline.h"

#include "platform/QtText.h"
#include "platform/base/FontNames.h"
#include "platform/base/LittleEndian.h"

#include <QFont>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <limits>
#include <memory>

namespace {

// FreeType's library and the face last opened, kept for the next character of the same font.
class FaceCache {
public:
    // The face is released before the library, since the face was created from that library.
    ~FaceCache()
    {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }

    // The library is created on the first call. The face is reused only when both file and index
    // match; otherwise the old face is released first, so at most one face is held. A failed open
    // leaves no face, and the next call tries again.
    FT_Face Open(const std::string& file, int index)
    {
        if (!library_ && FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return nullptr;
        }
        if (face_ && file == file_ && index == index_) return face_;
        if (face_) FT_Done_Face(face_);
        face_ = nullptr;
        if (FT_New_Face(library_, file.c_str(), index, &face_) != 0) {
            face_ = nullptr;
            return nullptr;
        }
        file_ = file;
        index_ = index;
        return face_;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    std::string file_;
    int index_ = 0;
};

FaceCache& Faces()
{
    // One cache is shared by all calls, and it is destroyed at program exit.
    static FaceCache cache;
    return cache;
}

bool SetSize(FT_Face face, int height)
{
    // A negative height is an em size in pixels (-16 gives 16 px). A positive height is a cell
    // height in 26.6 (20 becomes 1280). Zero is refused.
    if (height < 0) return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(-static_cast<long long>(height))) == 0;
    if (height == 0) return false;
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_CELL;
    request.height = static_cast<FT_Long>(height) * 64;
    return FT_Request_Size(face, &request) == 0;
}

// 26.6 pixels to FIXED (16.16): × 1024; false when it does not fit.
bool ToFixed(long long v26, std::int32_t& out)
{
    // Scaling by 2^10 turns 1/64 units into 1/65536 units: 1.5 px is 96 in 26.6, and 96 × 1024 =
    // 98304, which is 1.5 × 65536.
    const long long v = v26 * 1024;
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

struct FixedPoint {
    std::int32_t x = 0, y = 0;
};

class NativeWriter {
public:
    std::vector<std::uint8_t> bytes;
    bool ok = true;

    void BeginPolygon(FixedPoint start)
    {
        // The header's offset is remembered so that EndPolygon can write a byte count covering the
        // header, the start point and every record.
        polygon_ = bytes.size();
        Put<std::uint32_t>(0); // cb, filled in by EndPolygon
        Put<std::uint32_t>(GlyphPolygonType);
        Put(start.x);
        Put(start.y);
    }
    // A record of the given type with its points.
    void Record(std::uint16_t type, const std::vector<FixedPoint>& points)
    {
        if (points.empty()) return;
        // The record's point count is a 16-bit field. A larger run sets ok to false, and
        // WriteContour returns that flag.
        if (points.size() > 0xFFFF) {
            ok = false;
            return;
        }
        Put(type);
        Put(static_cast<std::uint16_t>(points.size()));
        for (const FixedPoint& p : points) {
            Put(p.x);
            Put(p.y);
        }
    }
    void EndPolygon()
    {
        // A polygon whose only record is a two-point line holds a 16-byte header plus 4 + 2 × 8
        // bytes for the record, so cb is 36.
        StoreLittleEndian(bytes.data() + polygon_, static_cast<std::uint32_t>(bytes.size() - polygon_));
    }

private:
    template <class T> void Put(T v)
    {
        std::uint8_t raw[sizeof(T)];
        StoreLittleEndian(raw, v);
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }
    std::size_t polygon_ = 0;
};

// One contour of the outline as a polygon: the start is its first on-curve point (or, with none,
// the midpoint of its last and first points); every other point follows once, cyclically, and
// the walk ends at the start again. Runs of on-curve points are line records; conic control
// points with the on-curve point that ends them are quadratic records (the implied midpoints
// are not listed); cubic control points with their end point are cubic records.
bool WriteContour(const FT_Outline& o, int first, int last, NativeWriter& out)
{
    const int n = last - first + 1;
    if (n <= 0) return true;
    auto tag = [&](int i) { return FT_CURVE_TAG(o.tags[first + i]); };
    auto fixed = [&](int i, FixedPoint& p) {
        return ToFixed(o.points[first + i].x, p.x) && ToFixed(o.points[first + i].y, p.y);
    };
    int start = -1;
    for (int i = 0; i < n && start < 0; ++i)
        if (tag(i) == FT_CURVE_TAG_ON) start = i;
    FixedPoint startPoint;
    if (start >= 0) {
        if (!fixed(start, startPoint)) return false;
    } else {
        // A contour with only control points starts at the implied on-curve point between its last
        // and first points. For x values 1 and 2 in 26.6, the start is (1 + 2) × 512 = 1536, that
        // is 1.5/64 px.
        const FT_Vector a = o.points[last], b = o.points[first];
        // The midpoint in 26.6 may fall on half a unit: (a + b) × 512 is exact in FIXED.
        const long long x = (static_cast<long long>(a.x) + b.x) * 512, y = (static_cast<long long>(a.y) + b.y) * 512;
        if (x < std::numeric_limits<std::int32_t>::min() || x > std::numeric_limits<std::int32_t>::max() ||
            y < std::numeric_limits<std::int32_t>::min() || y > std::numeric_limits<std::int32_t>::max())
            return false;
        startPoint = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
    }
    out.BeginPolygon(startPoint);

    // The points after the start, in order; the start again at the end (as an on-curve point).
    std::uint16_t runType = 0;
    std::vector<FixedPoint> run;
    auto flush = [&] {
        out.Record(runType, run);
        run.clear();
        runType = 0;
    };
    // With an on-curve start, the other n - 1 points follow it. With a midpoint start, all n
    // points follow. The extra pass at k == steps closes the contour on startPoint.
    const int steps = start >= 0 ? n - 1 : n;
    const int from = start >= 0 ? start + 1 : 0;
    for (int k = 0; k <= steps; ++k) {
        const bool closing = k == steps;
        // With n = 5 and start = 2, the walk visits points 3, 4, 0 and 1, then closes.
        const int i = (from + k) % n;
        const int t = closing ? FT_CURVE_TAG_ON : tag(i);
        FixedPoint p = startPoint;
        if (!closing && !fixed(i, p)) return false;
        if (t == FT_CURVE_TAG_ON) {
            // An on-curve point extends a line run. After control points it is the spline's end
            // point: it is appended, then flushed with them into one record.
            if (runType == 0) runType = GlyphLineRecord;
            run.push_back(p);
            if (runType != GlyphLineRecord) flush(); // the end point of a spline
        } else {
            const std::uint16_t type = t == FT_CURVE_TAG_CONIC ? GlyphQuadraticRecord : GlyphCubicRecord;
            // Runs of conic control points stay in one record, with their implied midpoints
            // omitted. A change between conic and cubic control points starts a new record.
            if (runType != type) flush();
            runType = type;
            run.push_back(p);
        }
    }
    flush();
    out.EndPolygon();
    return out.ok;
}

GlyphMetrics MetricsOf(const FT_GlyphSlot slot)
{
    GlyphMetrics m;
    // An advance of 650 in 26.6 (10.16 px) rounds to (650 + 32) >> 6 = 10.
    m.cellIncX = static_cast<std::int16_t>((slot->advance.x + 32) >> 6);
    m.cellIncY = 0;
    // A glyph without points keeps the default origin and black box.
    if (slot->outline.n_points == 0) return m;
    FT_BBox box{};
    FT_Outline_Get_CBox(&slot->outline, &box);
    auto floorDiv = [](FT_Pos v) { return static_cast<long long>(std::floor(static_cast<double>(v) / 64.0)); };
    auto ceilDiv = [](FT_Pos v) { return static_cast<long long>(std::ceil(static_cast<double>(v) / 64.0)); };
    // The control box is rounded outwards and originY is its top. With xMin -10 and xMax 650, the
    // box spans -1 .. 11, giving a black box 12 wide. Each side is at least 1.
    m.originX = static_cast<std::int32_t>(floorDiv(box.xMin));
    m.originY = static_cast<std::int32_t>(ceilDiv(box.yMax));
    m.blackBoxX = static_cast<std::uint32_t>(std::max(1LL, ceilDiv(box.xMax) - floorDiv(box.xMin)));
    m.blackBoxY = static_cast<std::uint32_t>(std::max(1LL, ceilDiv(box.yMax) - floorDiv(box.yMin)));
    return m;
}

} // namespace

std::optional<FontFace> MatchFontFace(std::string_view family, bool bold, bool italic)
{
    const std::string name = InstalledFontFamily(family);
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return std::nullopt;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // The substitutions fill in defaults before matching. FcFontMatch returns the closest
    // installed font, which may belong to another family.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    std::optional<FontFace> face;
    FcChar8* file = nullptr;
    int index = 0;
    // The file string belongs to match and is copied into FontFace before match is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        face = FontFace{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
    return face;
}

std::optional<GlyphOutline> NativeGlyphOutline(const FontSpec& font, char32_t code)
{
    FontFace which{font.file, font.faceIndex};
    if (font.file.empty()) {
        const auto matched = MatchFontFace(font.family, font.bold, font.italic);
        if (!matched) return std::nullopt;
        which = *matched;
    }
    FT_Face face = Faces().Open(which.file, which.index);
    if (!face || !SetSize(face, font.height)) return std::nullopt;
    // This resets any transform the shared cached face might still hold.
    FT_Set_Transform(face, nullptr, nullptr);
    // A code the font lacks maps to glyph 0, and glyph 0 is what gets loaded.
    const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return std::nullopt;
    const FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return std::nullopt;

    GlyphOutline out;
    out.metrics = MetricsOf(slot);
    NativeWriter writer;
    const FT_Outline& o = slot->outline;
    int first = 0;
    for (int c = 0; c < o.n_contours; ++c) {
        const int last = o.contours[c];
        // contours[c] is the index of a contour's last point. It is checked to be ascending and
        // within the points before any point is read.
        if (last < first || last >= o.n_points) return std::nullopt;
        if (!WriteContour(o, first, last, writer)) return std::nullopt;
        first = last + 1;
    }
    out.native = std::move(writer.bytes);
    return out;
}

FontSpec FontSpecOf(const QFont& font)
{
    FontSpec spec;
    spec.family = ToStdString(font.family());
    spec.bold = font.weight() >= QFont::Bold;
    spec.italic = font.italic();
    if (font.pointSizeF() > 0)
        spec.height = -static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0));
    else if (font.pixelSize() > 0)
        spec.height = -font.pixelSize();
    return spec;
}
