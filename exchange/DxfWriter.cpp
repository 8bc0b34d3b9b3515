/*
 * Builds a drawing's ASCII DXF text and hands it to the export. DxfFileText chooses the pages and
 * writes the fixed HEADER and line-type table. It then writes one LAYER entry per page and the
 * ENTITIES section, page by page. Every byte goes into the out string of one DxfWriter through
 * Line, Group and Real, and its layer field must be set before a page's entities, since Begin
 * stamps it into each entity. WriteDxfEntities walks the model's slots in order and sends each
 * element to a writer of its kind; the chain writers return their chain's last slot, so the walk
 * resumes after it.
 */
#include "exchange/DxfWriter.h"

#include "engine/DrawingWindow.h"
#include "core/CommandState.h"
#include "core/Texts.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "exchange/DxfGroups.h"
#include "exchange/DxfReader.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "model/TitleFrameFile.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"
#include "view/SymbolFile.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

DxfOutOptions& DxfOutOptionState() { return CommandState<DxfOutOptions>(); }

DxfWriter::DxfWriter(const DrawingModel& m, const DxfOutOptions& o) : model(m), options(o)
{
    // An out-of-range current page falls back to page 0; this one page's dimScale is used for
    // every page written, even when all pages go out.
    const int page = m.CurrentPage >= 0 && m.CurrentPage < PageCount ? m.CurrentPage : 0;
    k = m.Pages[static_cast<std::size_t>(page)].dimScale;
    const SettingsBlock& cfg = Settings();
    // Each dimension size is the setting times k, computed once per write; for example an
    // ArrowWidth of 3 with k = 2 gives L = 6, and C is always 3.2 × k.
    L = cfg.ArrowWidth * k;
    H = cfg.ArrowHeight * k;
    E = cfg.DimOutLen * k;
    O = cfg.DimOverLen * k;
    G = cfg.DimSpace * k;
    S = cfg.DimTextShift * k;
    C = 3.2 * k;
}

void DxfWriter::Line(std::string_view text)
{
    out += text;
    out += "\r\n";
}

void DxfWriter::Group(int code, std::string_view value)
{
    // The code is right-aligned to three characters: 0 gives "  0", 10 gives " 10" and 210 gives
    // "210"; a code of more digits gets no padding. An int always fits in 16 bytes, so the result
    // code is not checked.
    char buf[16];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, code);
    (void)ec;
    const std::size_t n = static_cast<std::size_t>(end - buf);
    if (n < 3) out.append(3 - n, ' ');
    out.append(buf, n);
    out += "\r\n";
    Line(value);
}

void DxfWriter::Real(int code, double value)
{
    // A value that is no number (a damaged element) would end every reader of the file.
    if (!std::isfinite(value)) value = 0.0;
    // Fixed notation with 12 decimals from to_chars, which ignores the locale: 1.5 becomes
    // "1.500000000000". Should to_chars report an error, the zero string is written instead.
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 12);
    Group(code, ec == std::errc() ? std::string_view(buf, static_cast<std::size_t>(end - buf)) : "0.000000000000");
}

std::string_view DxfLineTypeName(int lineType)
{
    switch (lineType) {
    case 1: return "HIDDEN";
    case 2: return "DOT";
    case 3: return "DASHDOT";
    case 4: return "DIVIDE";
    default: return "CONTINUOUS";
    }
}

std::string DxfLayerName(std::string_view pageName)
{
    // The scan steps by SjisCharLength, so only the lead byte of each character is compared; a
    // trail byte may carry the value of one of these ASCII characters.
    static constexpr std::string_view refused = "<>/\\\":;?*=`";
    std::string name = ControlCharsToBlanks(pageName);
    for (std::size_t i = 0; i < name.size(); i += SjisCharLength(name, i))
        if (refused.find(name[i]) != std::string_view::npos) name[i] = '_';
    return name;
}

std::string DxfPageLayer(const DrawingModel& m, int page)
{
    // A page without a name is written as its number, so page 3 gets layer "3".
    const std::string& name = GetString(m, m.Pages[static_cast<std::size_t>(page)].pageName);
    return name.empty() ? std::to_string(page) : DxfLayerName(name);
}

std::vector<std::string> DxfPageLayers(const DrawingModel& m, const std::vector<int>& pages)
{
    std::vector<std::string> layers;
    std::set<std::string> keys;
    for (int page : pages) {
        const std::string base = DxfPageLayer(m, page);
        std::string name = base;
        // keys holds the DxfNameKey of every name given so far. A clash tries base_2, base_3 …
        // until insert succeeds; for example "Plan" then "PLAN" give "Plan" and "PLAN_2".
        for (int n = 2; !keys.insert(DxfNameKey(name)).second; ++n) name = base + "_" + std::to_string(n);
        layers.push_back(std::move(name));
    }
    return layers;
}

// ---- entity writers ----

namespace {

// Every entity starts with its type and group 8, the layer DxfFileText set for the page being
// written.
void Begin(DxfWriter& w, std::string_view entity)
{
    w.Group(0, entity);
    w.Group(8, w.layer);
}

} // namespace

void WriteDxfLine(DxfWriter& w, int lineType, double x1, double y1, double x2, double y2)
{
    Begin(w, "LINE");
    // The line-type names are the ones declared in the LTYPE table of DxfFileText's head.
    w.Group(6, DxfLineTypeName(lineType));
    w.Real(10, x1);
    w.Real(20, y1);
    w.Real(11, x2);
    w.Real(21, y2);
}

void WriteDxfCircle(DxfWriter& w, int lineType, double cx, double cy, double r)
{
    Begin(w, "CIRCLE");
    w.Group(6, DxfLineTypeName(lineType));
    w.Real(10, cx);
    w.Real(20, cy);
    w.Real(40, r);
}

void WriteDxfArc(DxfWriter& w, int lineType, double cx, double cy, double r, double start, double end)
{
    Begin(w, "ARC");
    w.Group(6, DxfLineTypeName(lineType));
    w.Real(10, cx);
    w.Real(20, cy);
    w.Real(40, r);
    w.Real(50, RadiansToDegrees(start));
    w.Real(51, RadiansToDegrees(end));
}

void WriteDxfEllipse(DxfWriter& w, int lineType, const EntityBody& body)
{
    // Body layout in bytes: centre x and y at 0 and 8, rotation at 16, the two semi-axes at 24 and
    // 32, and the start and end parameters at 40 and 48.
    const double cx = BodyDouble(body, 0), cy = BodyDouble(body, 8), rotation = BodyDouble(body, 16);
    const double a = BodyDouble(body, 24), b = BodyDouble(body, 32);
    double start = BodyDouble(body, 40), end = BodyDouble(body, 48);
    // The ratio is minor over major; a zero first axis gives ratio 0 unless the second is longer.
    double axis = a, theta = rotation, ratio = a != 0 ? b / a : 0;
    if (std::fabs(b) > std::fabs(a)) {
        // DXF wants the longer axis: the second one, a quarter turn on, with the parameters turned back.
        axis = b;
        theta = rotation + kHalfPi;
        ratio = a / b;
        // Example: a = 2, b = 5, rotation 0, start 0, end π gives an axis of 5 at π/2 and a ratio
        // of 0.4. The start of −π/2 is lifted to 3π/2 and the end to 5π/2, both by a full turn, so
        // the sweep is kept.
        start -= kHalfPi;
        end -= kHalfPi;
        if (start < 0) {
            start += kTwoPi;
            end += kTwoPi;
        }
    }
    Begin(w, "ELLIPSE");
    w.Group(6, DxfLineTypeName(lineType));
    w.Real(10, cx);
    w.Real(20, cy);
    // Group 11/21 is the major axis's end relative to the centre, and groups 41/42 stay in radians
    // because ELLIPSE parameters are not degrees.
    w.Real(11, axis * std::cos(theta));
    w.Real(21, axis * std::sin(theta));
    w.Real(40, std::fabs(ratio));
    w.Real(41, start);
    w.Real(42, end);
    w.Group(210, "0.0");
    w.Group(220, "0.0");
    w.Group(230, "1.0");
}

void WriteDxfText(DxfWriter& w, std::string_view text, double x, double y, double angle, double height)
{
    if (text.empty()) return;
    Begin(w, "TEXT");
    w.Real(10, x);
    w.Real(20, y);
    // The height is scaled by the dimension scale; callers that want a raw height divide by k
    // first.
    w.Real(40, height * w.k);
    w.Real(50, RadiansToDegrees(angle));
    // Control characters become blanks so that the value cannot break the one-value-per-line
    // layout.
    w.Group(1, ControlCharsToBlanks(text));
}

void WriteDxfPoint(DxfWriter& w, double x, double y)
{
    Begin(w, "POINT");
    w.Real(10, x);
    w.Real(20, y);
}

// ---- breakdowns ----

void WriteDxfSymbol(DxfWriter& w, std::string_view name, double x, double y, double angle, double scale)
{
    // The symbol file is read again for each placed symbol. Records are moved, turned and scaled
    // by PlaceSymbolRecord, and only line, circle and arc kinds are written.
    const SymbolFileContents file = ReadSymbolFile(SymbolPath(name));
    if (file.status != SymbolFileStatus::Ok) return;
    const SymbolPlacement placement{x, y, angle, scale};
    for (const SymbolRecord& record : file.records) {
        if (!IsSymbolElement(record.kind)) continue;
        const SymbolRecord r = PlaceSymbolRecord(record, placement);
        switch (r.kind) {
        case SymbolLine: WriteDxfLine(w, r.lineType, r.v[0], r.v[1], r.v[2], r.v[3]); break;
        case SymbolCircle: WriteDxfCircle(w, r.lineType, r.v[0], r.v[1], r.v[2]); break;
        case SymbolArc: WriteDxfArc(w, r.lineType, r.v[0], r.v[1], r.v[2], r.v[3], r.v[4]); break;
        default: break;
        }
    }
}

EntitySlot WriteDxfCurve(DxfWriter& w, EntitySlot first)
{
    const DrawingModel& m = w.model;
    const EntitySlot last = ChainLast(m, first);
    // Without a chain end, only the first slot is taken as consumed.
    if (last < 0) return first;
    std::vector<float> px, py;
    ForEachChainSlot(m, first, [&](EntitySlot s) {
        const EntityHeader h = m.EntityHeaders[static_cast<std::size_t>(s)];
        const EntityBody& b = m.EntityBodies[static_cast<std::size_t>(s)];
        // Each slot holds SlotItemCount points: x floats from byte 0 and y floats from byte 32, 4
        // bytes apart.
        for (int i = 0; i < SlotItemCount(h); ++i) {
            px.push_back(BodyFloat(b, 4 * i));
            py.push_back(BodyFloat(b, 32 + 4 * i));
        }
    });
    const std::size_t n = px.size();
    // A chain with fewer than two points writes nothing but is still consumed whole.
    if (n < 2) return last;
    const int lineType = HeaderLineType(m.EntityHeaders[static_cast<std::size_t>(first)]);
    // Natural cubic spline in the point index, per coordinate, in single precision: the
    // derivatives solve a tridiagonal system (2 1 / 1 4 1 / 1 2).
    auto derivatives = [n](const std::vector<float>& p) {
        std::vector<float> diag(n), rhs(n), d(n);
        for (std::size_t i = 0; i < n; ++i) {
            diag[i] = i == 0 || i == n - 1 ? 2.0f : 4.0f;
            const float next = p[i + 1 < n ? i + 1 : i], prev = p[i > 0 ? i - 1 : i];
            rhs[i] = 3.0f * (next - prev);
        }
        for (std::size_t i = 1; i < n; ++i) {
            const float f = 1.0f / diag[i - 1];
            diag[i] -= f;
            rhs[i] -= f * rhs[i - 1];
        }
        d[n - 1] = rhs[n - 1] / diag[n - 1];
        for (std::size_t i = n - 1; i-- > 0;) d[i] = (rhs[i] - d[i + 1]) / diag[i];
        return d;
    };
    const std::vector<float> dx = derivatives(px), dy = derivatives(py);
    // Cubic Hermite on t in [0,1]: it starts at p[i] with slope d[i] and ends at p[i+1] with slope
    // d[i+1].
    auto at = [](const std::vector<float>& p, const std::vector<float>& d, std::size_t i, float t) {
        const float c = 3.0f * (p[i + 1] - p[i]) - 2.0f * d[i] - d[i + 1];
        const float e = 2.0f * (p[i] - p[i + 1]) + d[i] + d[i + 1];
        return p[i] + d[i] * t + c * t * t + e * t * t * t;
    };
    double x0 = px[0], y0 = py[0];
    for (std::size_t i = 0; i + 1 < n; ++i)
        for (int step = 1; step <= 6; ++step) {
            double x1 = px[i + 1], y1 = py[i + 1];
            // The sixth step takes the stored next point rather than the evaluated one, so the
            // spans meet exactly despite float rounding; a chain of n points gives 6(n − 1) lines.
            if (step < 6) {
                const float t = static_cast<float>(step) / 6.0f;
                x1 = at(px, dx, i, t);
                y1 = at(py, dy, i, t);
            }
            WriteDxfLine(w, lineType, x0, y0, x1, y1);
            x0 = x1;
            y0 = y1;
        }
    return last;
}

EntitySlot WriteDxfHatch(DxfWriter& w, EntitySlot first)
{
    const DrawingModel& m = w.model;
    const EntitySlot last = ChainLast(m, first);
    if (last < 0) return first;
    const int lineType = HeaderLineType(m.EntityHeaders[static_cast<std::size_t>(first)]);
    ForEachChainSlot(m, first, [&](EntitySlot s) {
        const EntityHeader h = m.EntityHeaders[static_cast<std::size_t>(s)];
        const EntityBody& b = m.EntityBodies[static_cast<std::size_t>(s)];
        // Per segment i: x1 at byte 4i, y1 at 16 + 4i, x2 at 32 + 4i and y2 at 48 + 4i.
        for (int i = 0; i < SlotItemCount(h); ++i)
            WriteDxfLine(w, lineType, BodyFloat(b, 4 * i), BodyFloat(b, 16 + 4 * i), BodyFloat(b, 32 + 4 * i),
                         BodyFloat(b, 48 + 4 * i));
    });
    return last;
}

namespace {

void WriteTitleFrame(DxfWriter& w, const PageRecord& page)
{
    const std::string& name = GetString(w.model, page.frameName);
    if (name.empty()) return;
    const TitleFrameContents frame = ReadTitleFrameFile(TitleFramePath(name));
    // Only a readable frame file of format V4 is written; any other leaves the page without a
    // frame.
    if (frame.status != TitleFrameStatus::Ok || frame.format != TitleFrameFormat::V4) return;
    // A zero or non-finite scale, or a zero k, is taken as 1 so the divisions below stay finite.
    // With scale 2 and origin (100, 50), the frame point (20, 10) lands at (110, 55).
    const double s = page.scale != 0 && std::isfinite(page.scale) ? page.scale : 1.0;
    const double k = w.k != 0 ? w.k : 1.0;
    auto X = [&](double x) { return page.originX + x / s; };
    auto Y = [&](double y) { return page.originY + y / s; };
    for (const TitleFrameRecord& f : frame.records) {
        const int lineType = f.LineType();
        switch (f.element) {
        case TitleFrameRecord::Line: WriteDxfLine(w, lineType, X(f.v[0]), Y(f.v[1]), X(f.v[2]), Y(f.v[3])); break;
        case TitleFrameRecord::Circle: WriteDxfCircle(w, lineType, X(f.v[0]), Y(f.v[1]), f.v[2] / s); break;
        case TitleFrameRecord::Arc: WriteDxfArc(w, lineType, X(f.v[0]), Y(f.v[1]), f.v[2] / s, f.v[3], f.v[4]); break;
        // Paper millimetres: h / s on the drawing, as the screen and the print show it.
        case TitleFrameRecord::Text:
            // Dividing by s × k cancels WriteDxfText's × k, so a 5 mm frame text at scale 2 is
            // written 2.5 high.
            WriteDxfText(w, f.text.value_or(std::string()), X(f.v[0]), Y(f.v[1]), f.v[2], f.v[3] / (s * k));
            break;
        case TitleFrameRecord::Other: break;
        }
    }
}

} // namespace

void WriteDxfEntities(DxfWriter& w, int page)
{
    const DrawingModel& m = w.model;
    const PageRecord& record = m.Pages[static_cast<std::size_t>(page)];
    if (w.options.TitleCheck) WriteTitleFrame(w, record);
    for (EntitySlot s = 0; s < m.EntityCount; ++s) {
        const EntityHeader h = m.EntityHeaders[static_cast<std::size_t>(s)];
        const std::uint8_t kind = HeaderKind(h);
        if (HeaderPage(h) != page || IsDeleted(m, s) || IsConstructionElement(h)) {
            // A skipped chain is jumped to its last slot, so that the loop's ++s leaves the whole
            // chain behind.
            if (IsChainKind(kind)) s = ChainLast(m, s);
            continue;
        }
        const EntityBody& b = m.EntityBodies[static_cast<std::size_t>(s)];
        const int lineType = HeaderLineType(h);
        auto d = [&](int offset) { return BodyDouble(b, offset); };
        if (IsChainKind(kind)) {
            if (!w.options.DrawCheck) s = ChainLast(m, s);
            else s = kind == KindCurve ? WriteDxfCurve(w, s) : WriteDxfHatch(w, s);
            continue;
        }
        if (IsGeometryKind(kind)) {
            if (!w.options.DrawCheck) continue;
            switch (kind) {
            case KindPoint: WriteDxfPoint(w, d(0), d(8)); break;
            case KindLine: WriteDxfLine(w, lineType, d(0), d(8), d(16), d(24)); break;
            case KindCircle: WriteDxfCircle(w, lineType, d(0), d(8), d(16)); break;
            case KindArc: WriteDxfArc(w, lineType, d(0), d(8), d(16), d(24), d(32)); break;
            case KindSymbol:
                // The symbol's name is a string-table index at body byte 32; angle and scale sit
                // at 16 and 24.
                WriteDxfSymbol(w, GetString(m, BodyInt32(b, 32)), d(0), d(8), d(16), d(24));
                break;
            case KindEllipse: WriteDxfEllipse(w, lineType, b); break;
            default: break;
            }
        } else if (IsDimensionKind(kind)) {
            // Dimensions and annotations share one writer but are gated by separate boxes.
            if (w.options.DimCheck) WriteDxfDimensionOrNote(w, h, b);
        } else if (IsAnnotationKind(kind)) {
            if (w.options.TextCheck) WriteDxfDimensionOrNote(w, h, b);
        }
    }
}

std::string DxfFileText(const DrawingModel& m, const DxfOutOptions& options)
{
    DxfWriter w(m, options);
    std::vector<int> pages;
    bool others = false;
    // others is true when any page besides page 0 is used. Without it, even with AllPageCheck,
    // only the current page is written.
    for (int p = 1; p < PageCount; ++p) others = others || m.PageUsed[static_cast<std::size_t>(p)] != 0;
    if (options.AllPageCheck && others) {
        for (int p = 0; p < PageCount; ++p)
            if (m.PageUsed[static_cast<std::size_t>(p)]) pages.push_back(p);
    } else {
        pages.push_back(m.CurrentPage >= 0 && m.CurrentPage < PageCount ? m.CurrentPage : 0);
    }
    // The header names release AC1009 and code page ANSI_932. It defines the line types
    // DxfLineTypeName can name, then opens the LAYER table that the loop below fills.
    static constexpr const char* kHead[] = {
        "  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009", "  9", "$DWGCODEPAGE", "  3", "ANSI_932",
        "  0", "ENDSEC",
        "  0", "SECTION", "  2", "TABLES", "  0", "TABLE", "  2", "LTYPE", " 70", "     9",
        "  0", "LTYPE", "  2", "CONTINUOUS", " 70", "    64", "  3", "SOLID", " 72", "    65", " 73", "     0", " 40", "0.0",
        "  0", "LTYPE", "  2", "HIDDEN", " 70", "    64", "  3", "_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _",
        " 72", "    65", " 73", "     2", " 40", "1.5", " 49", "1.0", " 49", "-0.5",
        "  0", "LTYPE", "  2", "DOT", " 70", "    64", "  3", "...............................................",
        " 72", "    65", " 73", "     2", " 40", "1.0", " 49", "0.0", " 49", "-1.0",
        "  0", "LTYPE", "  2", "DASHDOT", " 70", "    64", "  3", "____ _ ____ _ ____ _ ____ _ ____ _ ____ _ ____",
        " 72", "    65", " 73", "     4", " 40", "8.0", " 49", "5.0", " 49", "-1.0", " 49", "1.0", " 49", "-1.0",
        "  0", "LTYPE", "  2", "DIVIDE", " 70", "    64", "  3", "_____ _ _ _____ _ _ _____ _ _ _____ _ _ ____",
        " 72", "    65", " 73", "     6", " 40", "10.0", " 49", "5.0", " 49", "-1.0", " 49", "1.0", " 49", "-1.0",
        " 49", "1.0", " 49", "-1.0",
        "  0", "ENDTAB", "  0", "TABLE", "  2", "LAYER", " 70", "  256"};
    for (const char* line : kHead) w.Line(line);
    const std::vector<std::string> layers = DxfPageLayers(m, pages);
    // Each layer gets flag 64, colour 7 and the CONTINUOUS line type.
    for (const std::string& layer : layers) {
        w.Group(0, "LAYER");
        w.Group(2, layer);
        w.Line(" 70");
        w.Line("    64");
        w.Line(" 62");
        w.Line("     7");
        w.Group(6, "CONTINUOUS");
    }
    for (const char* line : {"  0", "ENDTAB", "  0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES"}) w.Line(line);
    // layers[i] belongs to pages[i], because DxfPageLayers keeps the order of the pages it is
    // given.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        w.layer = layers[i];
        WriteDxfEntities(w, pages[i]);
    }
    for (const char* line : {"  0", "ENDSEC", "  0", "EOF"}) w.Line(line);
    return std::move(w.out);
}

bool WriteDxf(DrawingWindow& window, const std::string& path)
{
    return WriteExportFile(path, [&] { return DxfFileText(window, DxfOutOptionState()); }, kDxfOpenFailedMessage);
}
