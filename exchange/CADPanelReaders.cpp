// The preview readers of the program's own files: drawings (through the program's drawing reader,
// then one walk over its elements), the title frame a drawing's first page names, and symbols.
#include "exchange/CADPanel.h"

#include "core/Settings.h"
#include "core/Texts.h"
#include "model/DrawingFile.h"
#include "model/DrawingModel.h"
#include "model/EntityStore.h"
#include "model/StringTable.h"
#include "model/TitleFrameFile.h"
#include "platform/base/UserServices.h"
#include "view/SymbolFile.h"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

// Takes the drawing reader's messages instead of showing them; the first one is the result.
class CollectedMessages final : public SilentServices {
public:
    std::optional<std::string> first;
    // The message still goes to the silent services, whose answer is returned to the drawing
    // reader.
    MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& caption) override
    {
        if (!first) first = text;
        return SilentServices::MessageBox(text, buttons, icon, caption);
    }
};

// Installs the collector for one read and puts the services in force back afterwards.
class QuietServices {
public:
    // Keeps the services in force at construction; the destructor, run at scope exit even when the
    // read throws, puts them back.
    QuietServices() : previous_(&Services()) { SetServices(&collected_); }
    ~QuietServices() { SetServices(previous_); }
    QuietServices(const QuietServices&) = delete;
    QuietServices& operator=(const QuietServices&) = delete;
    // Empty when the read showed no message.
    std::string Result() const { return collected_.first.value_or(std::string()); }

private:
    UserServices* previous_;
    CollectedMessages collected_;
};

// Pen style of a drawing's line type: 0 solid, 1 and 2 dotted, 3 dash-dot, 4 dash-dot-dot, else solid.
int DrawingLineStyle(int lineType)
{
    switch (lineType) {
    case 1:
    case 2: return psDot;
    case 3: return psDashDot;
    case 4: return psDashDotDot;
    default: return psSolid;
    }
}

// Pen style of a symbol record's line type (after the V1 exchange of 1 and 2).
int SymbolLineStyle(int lineType)
{
    // The type is used as the pen style as it stands: 3 stays 3 and 7 gives psSolid.
    return lineType >= 0 && lineType <= 4 ? lineType : psSolid;
}

// F reads the 32-bit float at byte 4·word of the body and D the double at byte 8·index; e.g. F(b,
// 6) starts at byte 24 and D(b, 2) at byte 16.
double F(const EntityBody& b, int word) { return static_cast<double>(BodyFloat(b, 4 * word)); }
double D(const EntityBody& b, int index) { return BodyDouble(b, 8 * index); }

// Frame records are drawn in kFrameColor and symbol records in kSymbolColor, whatever pens they
// have.
constexpr TColor kFrameColor = 0x800080;
constexpr TColor kSymbolColor = 0x008000;
constexpr int kPreviewArrow = 9;

// The direction angle of a unit vector (ux, uy) in [0, 2π).
double DirectionAngle(double ux, double uy)
{
    // acos gives [0, π] and a negative uy reflects it to 2π − a; e.g. (0, −1) gives 3π/2. The
    // clamp keeps a vector slightly longer than 1 from making acos NaN.
    const double a = std::acos(std::clamp(ux, -1.0, 1.0));
    return uy < 0 ? 2 * std::numbers::pi - a : a;
}

// Draws the frame's records scaled by 1/pageScale about the page origin; a name without a path, or
// a file that can't be read, adds nothing.
void AddTitleFrame(CADPanel& panel, const std::string& name, double originX, double originY, double pageScale,
                   const std::string& layer)
{
    const std::filesystem::path path = TitleFramePath(name);
    if (path.empty()) return;
    const std::optional<std::vector<std::uint8_t>> bytes = ReadTitleFrameBytes(path);
    if (!bytes) return;
    // E.g. pageScale 2 halves every length: a frame point at 100 lands at originX + 50, while arc
    // and text angles are left as they are.
    const double s = 1.0 / pageScale;
    auto x = [&](double v) { return originX + v * s; };
    auto y = [&](double v) { return originY + v * s; };
    ScanTitleFrame(*bytes, [&](const TitleFrameRecord& r) {
        const int style = DrawingLineStyle(r.LineType());
        switch (r.element) {
        case TitleFrameRecord::Line:
            panel.AddLine(x(r.v[0]), y(r.v[1]), x(r.v[2]), y(r.v[3]), style, 1, kFrameColor, layer);
            break;
        case TitleFrameRecord::Circle:
            panel.AddCircle(x(r.v[0]), y(r.v[1]), r.v[2] * s, style, 1, kFrameColor, layer);
            break;
        case TitleFrameRecord::Arc:
            panel.AddArc(x(r.v[0]), y(r.v[1]), r.v[2] * s, r.v[3], r.v[4], style, 1, kFrameColor, layer);
            break;
        case TitleFrameRecord::Text:
            // A text record is drawn only when it has an index and a text.
            if (r.textIndex != -1 && r.text)
                panel.AddText(x(r.v[0]), y(r.v[1]), r.v[2], r.v[3] * s, kFrameColor, *r.text, layer);
            break;
        case TitleFrameRecord::Other: break;
        }
    });
}

// The lines, circles and arcs of a symbol file, green, on the layer without a name. V1 keeps its
// line type in bits 4-6 of the first byte with dashed and dotted exchanged.
void AddSymbolRecords(CADPanel& panel, const SymbolFileContents& file)
{
    // A file that didn't read as Ok adds nothing and gives no message.
    if (file.status != SymbolFileStatus::Ok) return;
    for (const SymbolRecord& r : file.records) {
        int type = r.lineType;
        if (file.format == SymbolFormat::V1) {
            // Only the low three bits are kept, then 1 and 2 swap as 3 − type: 9 gives 1 and then
            // 2.
            type &= 7;
            if (type == 1 || type == 2) type = 3 - type;
        }
        const int style = SymbolLineStyle(type);
        switch (r.kind) {
        case SymbolLine: panel.AddLine(r.v[0], r.v[1], r.v[2], r.v[3], style, 1, kSymbolColor, ""); break;
        case SymbolCircle: panel.AddCircle(r.v[0], r.v[1], r.v[2], style, 1, kSymbolColor, ""); break;
        case SymbolArc: panel.AddArc(r.v[0], r.v[1], r.v[2], r.v[3], r.v[4], style, 1, kSymbolColor, ""); break;
        default: break;
        }
    }
}

} // namespace

TColor PreviewPenColor(int pen)
{
    static constexpr TColor colours[16] = {
        RGBColor(0, 0, 0),       RGBColor(255, 0, 0),     RGBColor(0, 255, 0),    RGBColor(0, 0, 255),
        RGBColor(255, 255, 0),   RGBColor(255, 0, 255),   RGBColor(0, 255, 255),  RGBColor(255, 255, 255),
        RGBColor(192, 0, 128),   RGBColor(192, 128, 64),  RGBColor(255, 128, 0),  RGBColor(128, 192, 128),
        RGBColor(0, 128, 255),   RGBColor(128, 64, 255),  RGBColor(192, 192, 192), RGBColor(128, 128, 128)};
    // Only the pen's low four bits pick the colour, so pen 17 gives the same colour as pen 1.
    return colours[pen & 15];
}

std::string CADPanel::ReadDG4(const std::string& fileName, bool firstPageOnly)
{
    // The empty span has no data, which sends ReadDG4FromMemory to ReadDrawing on the file.
    return ReadDG4FromMemory({}, fileName, firstPageOnly);
}

std::string CADPanel::ReadDG4FromMemory(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                        bool firstPageOnly)
{
    // Unlike the DXF and symbol readers, this does not clear the panel; the dimension scale is 1
    // during the read and is set from the first page after it.
    SetDimScale(1.0);
    // The element limit, at least 1, sizes the model and its string store.
    const std::int32_t limit = std::max<std::int32_t>(Settings().ElementLimit, 1);
    DrawingModel m(limit, StringLimitFor(limit));
    std::string result;
    {
        // Messages during the read are collected, the first becoming the result; the elements read
        // are still previewed.
        QuietServices quiet;
        if (bytes.data())
            ReadDrawingFromMemory(m, bytes, fileName, false);
        else
            ReadDrawing(m, fileName, false);
        result = quiet.Result();
    }

    // Each page's name is the layer its elements go on.
    std::array<std::string, 256> pageNames;
    for (std::size_t p = 0; p < pageNames.size(); ++p) pageNames[p] = GetString(m, m.Pages[p].pageName);

    // The first page's record comes before every element of the file: its scales and title frame.
    const PageRecord& page0 = m.Pages[0];
    SetDimScale(page0.dimScale);
    AddTitleFrame(*this, GetString(m, page0.frameName), page0.originX, page0.originY, page0.scale, pageNames[0]);

    const double ds = DimScale();
    // The walk stops at the least of the model's count and the sizes of its header and body
    // arrays.
    const std::int32_t count =
        std::min<std::int64_t>(m.EntityCount, static_cast<std::int64_t>(std::min(m.EntityHeaders.size(), m.EntityBodies.size())));
    for (std::int32_t i = 0; i < count; ++i) {
        const EntityHeader h = m.EntityHeaders[static_cast<std::size_t>(i)];
        const EntityBody& b = m.EntityBodies[static_cast<std::size_t>(i)];
        const int page = HeaderPage(h);
        // pageFilter drops elements off the first page only when firstPageOnly is set; hatches and
        // dimensions break on page0Only, so only the first page's are drawn whatever firstPageOnly
        // says.
        const bool pageFilter = firstPageOnly && page != 0;
        const bool page0Only = page != 0;
        const TColor color = PreviewPenColor(HeaderPen(h));
        const int style = DrawingLineStyle(HeaderLineType(h));
        // The header's top bit draws the element two wide.
        const int width = (h & 0x80000000u) ? 2 : 1;
        const std::string& layer = pageNames[static_cast<std::size_t>(page)];
        // text reads a string index from a body word and looks it up in the model; fullText turns
        // that text to full width.
        auto text = [&](int word) { return GetString(m, BodyInt32(b, 4 * word)); };
        auto fullText = [&](int word) { return ToFullWidthText(text(word)); };
        switch (HeaderKind(h)) {
        case KindPoint:
            if (!pageFilter) AddPoint(D(b, 0), D(b, 1), color, layer);
            break;
        case KindLine:
            if (!pageFilter) AddLine(D(b, 0), D(b, 1), D(b, 2), D(b, 3), style, width, color, layer);
            break;
        case KindCircle:
            if (!pageFilter) AddCircle(D(b, 0), D(b, 1), D(b, 2), style, width, color, layer);
            break;
        case KindArc:
            if (!pageFilter) AddArc(D(b, 0), D(b, 1), D(b, 2), D(b, 3), D(b, 4), style, width, color, layer);
            break;
        case KindEllipse:
            if (!pageFilter)
                AddElps(D(b, 0), D(b, 1), D(b, 2), D(b, 3), D(b, 4), D(b, 5), D(b, 6), style, width, 0, layer);
            break;
        case KindHatch:
            if (page0Only) break;
            for (int s = 0; s < SlotItemCount(h); ++s)
                AddLine(F(b, s), F(b, 4 + s), F(b, 8 + s), F(b, 12 + s), style, width, color, layer);
            break;
        case KindLinearDim:
            if (page0Only) break;
            // Words 6 and 7 hold the direction as a unit vector, turned into the angle AddDim
            // takes; the text's index is at word 10.
            AddDim(F(b, 0), F(b, 1), F(b, 2), F(b, 3), F(b, 4), F(b, 5), DirectionAngle(F(b, 6), F(b, 7)), kPreviewArrow,
                   kPreviewArrow, color, fullText(10), layer);
            break;
        case KindChamferDim:
            if (page0Only) break;
            AddDimCf(F(b, 0), F(b, 1), F(b, 2), F(b, 3), F(b, 4), F(b, 5), kPreviewArrow, color, fullText(10), layer);
            break;
        case KindRadiusDim:
            if (page0Only) break;
            // HeaderSmallRadius chooses between AddDimR and AddDimRin; both take the text at word
            // 8.
            if (HeaderSmallRadius(h))
                AddDimR(F(b, 0), F(b, 1), F(b, 2), F(b, 3), F(b, 4), F(b, 5), kPreviewArrow, color, fullText(8), layer);
            else
                AddDimRin(F(b, 0), F(b, 1), F(b, 2), F(b, 3), F(b, 4), F(b, 5), kPreviewArrow, color, fullText(8), layer);
            break;
        case KindDiameterDim:
            if (page0Only) break;
            AddDimPie(F(b, 0), F(b, 1), F(b, 2), F(b, 3), F(b, 4), kPreviewArrow, kPreviewArrow, color, fullText(8),
                      layer);
            break;
        case KindAngleDim:
            if (page0Only) break;
            AddDimA(F(b, 0), F(b, 1), F(b, 2), F(b, 3), F(b, 4), F(b, 5), F(b, 6), F(b, 7), kPreviewArrow,
                    kPreviewArrow, color, fullText(10), layer);
            break;
        case KindNote:
            // Only a note scales its height, by the first page's dimension scale.
            if (!pageFilter) AddText(F(b, 0), F(b, 1), F(b, 2), F(b, 3) * ds, color, fullText(4), layer);
            break;
        case KindLeaderNote:
            // A leader note's text goes as read, not turned to full width.
            if (!pageFilter) AddTxArrow(F(b, 0), F(b, 1), F(b, 2), F(b, 3), kPreviewArrow, color, text(4), layer);
            break;
        case KindArrow1:
            if (!pageFilter) AddSecAr1(F(b, 0), F(b, 1), F(b, 2), F(b, 3), kPreviewArrow, color, layer);
            break;
        case KindArrow2:
            if (!pageFilter)
                AddSecAr2(F(b, 0), F(b, 1), F(b, 2), F(b, 3), F(b, 4), F(b, 5), kPreviewArrow, color, layer);
            break;
        case KindArrow3:
            if (!pageFilter)
                AddSecAr3(F(b, 0), F(b, 1), F(b, 2), F(b, 3), F(b, 4), F(b, 5), F(b, 6), F(b, 7), kPreviewArrow, color,
                          layer);
            break;
        case KindBalloon:
            if (!pageFilter) AddBaln(F(b, 0), F(b, 1), F(b, 2), F(b, 3), F(b, 4), kPreviewArrow, color, fullText(5), layer);
            break;
        default: break; // symbols, curves, coordinate and older dimensions are not previewed
        }
    }
    return result;
}

std::string CADPanel::ReadZRS(const std::string& fileName)
{
    // Cleared first; a symbol file always gives an empty result, even when it couldn't be read.
    Clear();
    AddSymbolRecords(*this, ReadSymbolFile(fileName, SymbolFormats::V1AndV2));
    return {};
}

std::string CADPanel::ReadZRSFromMemory(std::span<const std::uint8_t> bytes)
{
    Clear();
    AddSymbolRecords(*this, ParseSymbolFile(bytes, SymbolFormats::V1AndV2));
    return {};
}
