#include "view/TitleFrame.h"

#include "core/Settings.h"
#include "model/EntityStore.h"
#include "platform/base/ProgramFolders.h"
#include "view/DrawingView.h"
#include "view/GeometryDrawers.h"
#include "view/Pens.h"
#include "view/TextDrawing.h"

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>

namespace {

constexpr PaperExtent kPapers[] = {{1189, 841}, {841, 594}, {594, 420}, {420, 297}, {297, 210}};

constexpr std::size_t kV1BodyBytes = 64;
constexpr std::size_t kV1TextOffset = 16;

double Double(const std::uint8_t* p) { return LoadLittleEndian<double>(p); }
float Float(const std::uint8_t* p) { return LoadLittleEndian<float>(p); }

// Reads exactly n bytes; false on a short read.
bool ReadBytes(std::ifstream& in, std::uint8_t* out, std::size_t n)
{
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in.gcount()) == n;
}

// The text of a field up to its first NUL.
std::string TextUpToNul(const std::uint8_t* p, std::size_t n)
{
    std::size_t len = 0;
    while (len < n && p[len] != 0) ++len;
    return std::string(reinterpret_cast<const char*>(p), len);
}

void ReadVersion4(std::ifstream& in, std::vector<TitleFigure>& out)
{
    std::array<std::uint8_t, 40> body{};
    std::array<std::uint8_t, 4> head{};
    while (ReadBytes(in, head.data(), head.size())) {
        const EntityHeader h = LoadLittleEndian<std::uint32_t>(head.data());
        TitleFigure f;
        f.lineType = HeaderLineType(h);
        f.slant = HeaderSlant(h);
        switch (HeaderKind(h)) {
        case KindLine:
            if (!ReadBytes(in, body.data(), 32)) return;
            f.kind = TitleFigure::Line;
            for (int i = 0; i < 4; ++i) f.v[i] = Double(body.data() + 8 * i);
            break;
        case KindCircle:
        case KindArc:
            if (!ReadBytes(in, body.data(), 40)) return;
            f.kind = HeaderKind(h) == KindCircle ? TitleFigure::Circle : TitleFigure::Arc;
            for (int i = 0; i < 5; ++i) f.v[i] = Double(body.data() + 8 * i);
            break;
        case KindNote: {
            if (!ReadBytes(in, body.data(), 20)) return;
            f.kind = TitleFigure::Text;
            for (int i = 0; i < 4; ++i) f.v[i] = Float(body.data() + 4 * i);
            if (LoadLittleEndian<std::int32_t>(body.data() + 16) != -1) {
                std::uint8_t length = 0;
                if (!ReadBytes(in, &length, 1)) return;
                std::array<std::uint8_t, 256> text{};
                if (!ReadBytes(in, text.data(), length)) return;
                f.text = TextUpToNul(text.data(), length);
            }
            break;
        }
        default:
            continue; // no body
        }
        out.push_back(std::move(f));
    }
}

void ReadVersion1(std::ifstream& in, std::vector<TitleFigure>& out)
{
    std::array<std::uint8_t, 4> head{};
    std::array<std::uint8_t, kV1BodyBytes> body{};
    while (ReadBytes(in, head.data(), head.size())) {
        if (!ReadBytes(in, body.data(), body.size())) return;
        const int cls = head[1] & 0x0F;
        const int subtype = head[1] >> 4;
        TitleFigure f;
        f.lineType = head[2] & 7;
        f.slant = (head[2] & 0x80) != 0;
        if (cls == 0 && subtype == 1) {
            f.kind = TitleFigure::Line;
            for (int i = 0; i < 4; ++i) f.v[i] = Double(body.data() + 8 * i);
        } else if (cls == 2 && subtype == 0) {
            f.kind = TitleFigure::Text;
            for (int i = 0; i < 4; ++i) f.v[i] = Float(body.data() + 4 * i);
            f.text = TextUpToNul(body.data() + kV1TextOffset, kV1BodyBytes - kV1TextOffset);
        } else {
            continue;
        }
        out.push_back(std::move(f));
    }
}

bool Usable(double v) { return std::isfinite(v) && v > 0.0; }

} // namespace

PaperExtent PaperSizeOf(int paper, bool portrait)
{
    PaperExtent p = (paper >= 0 && paper <= 4) ? kPapers[paper] : kPapers[4];
    if (portrait) std::swap(p.width, p.height);
    return p;
}

TitleFrameContents ReadTitleFrame(const std::filesystem::path& path)
{
    TitleFrameContents out;
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return out;
    std::ifstream in(path, std::ios::binary);
    if (!in) return out;
    std::array<std::uint8_t, TitleFrameHeaderBytes> header{};
    const bool whole = ReadBytes(in, header.data(), header.size());
    if (whole && std::memcmp(header.data(), TitleFrameMagicV4, TitleFrameMagicBytes) == 0) {
        out.status = TitleFrameStatus::Ok;
        out.version = 4;
        ReadVersion4(in, out.figures);
    } else if (whole && std::memcmp(header.data(), TitleFrameMagicV1, TitleFrameMagicBytes) == 0) {
        out.status = TitleFrameStatus::Ok;
        out.version = 1;
        ReadVersion1(in, out.figures);
    } else {
        out.status = TitleFrameStatus::Foreign;
    }
    return out;
}

std::filesystem::path TitleFramePath(std::string_view sjisName)
{
    if (sjisName.empty()) return {};
    return ResolveStoredName(std::filesystem::path(Settings().TitleFolder), sjisName);
}

void DrawTitleFrame(DrawingView& view, Rgb colour)
{
    if (view.CurrentPage < 0 || view.CurrentPage >= static_cast<int>(view.Pages.size())) return;
    const PageRecord& page = view.Pages[static_cast<std::size_t>(view.CurrentPage)];
    const double ox = page.originX, oy = page.originY;
    const double ds = page.scale, k = page.dimScale;
    // A page read from a damaged file may carry any scale: nothing sensible can be drawn then.
    if (!Usable(ds) || !std::isfinite(ox) || !std::isfinite(oy)) return;

    if (view.canvas) view.canvas->SetPenMode(PenMode::Copy);
    SetLinePen(view, LineDotted, colour);
    const PaperExtent paper = PaperSizeOf(page.paper, page.portrait != 0);
    DrawRectangle(view, ox, oy, ox + paper.width / ds, oy + paper.height / ds);

    const std::int32_t nameIndex = page.frameName;
    if (nameIndex < 0 || nameIndex >= view.StringCount || nameIndex >= static_cast<std::int32_t>(view.Strings.size()))
        return;
    const TitleFrameContents frame = ReadTitleFrame(TitleFramePath(view.Strings[static_cast<std::size_t>(nameIndex)]));
    if (frame.status != TitleFrameStatus::Ok) return;

    const double f = 1.0 / ds;
    for (const TitleFigure& fig : frame.figures) {
        switch (fig.kind) {
        case TitleFigure::Line:
            SetLinePen(view, fig.lineType, colour);
            DrawLine(view, fig.v[0] * f + ox, fig.v[1] * f + oy, fig.v[2] * f + ox, fig.v[3] * f + oy);
            break;
        case TitleFigure::Circle:
            SetLinePen(view, fig.lineType, colour);
            DrawCircle(view, fig.v[0] * f + ox, fig.v[1] * f + oy, fig.v[2] * f);
            break;
        case TitleFigure::Arc:
            SetLinePen(view, fig.lineType, colour);
            DrawArc(view, fig.v[0] * f + ox, fig.v[1] * f + oy, fig.v[2] * f, fig.v[3], fig.v[4]);
            break;
        case TitleFigure::Text:
            if (!Usable(k)) break;
            SetLinePen(view, LineSolid, colour);
            DrawEntityText(view, fig.slant, fig.text, fig.v[0] * f + ox, fig.v[1] * f + oy, fig.v[2],
                           fig.v[3] / k / ds);
            break;
        }
    }
}
