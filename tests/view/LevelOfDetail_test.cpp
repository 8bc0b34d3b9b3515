// The page redraw's shortcuts for elements small on the screen (sub-pixel elements as one pixel,
// curves, arcs, ellipses and stroke texts with fewer segments, elements outside the view passed
// over) keep the picture: drawn in full (FullDetail) and with the shortcuts, every set pixel of
// either picture lies within one pixel of a set pixel of the same colour in the other.
#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "platform/ImageCanvas.h"
#include "tests/support/ScriptedServices.h"
#include "view/Colours.h"
#include "view/DrawingView.h"
#include "view/Redraw.h"
#include "view/TextDrawing.h"
#include "view/Transforms.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 400;
constexpr int kColumns = 60, kRows = 30;
constexpr double kCell = 10.0; // millimetres

// One cell of every kind the shortcuts touch, at a size that changes from cell to cell over five
// decades: at fit view most cells lie within a few pixels, the largest fill many.
enum Part : unsigned {
    Points = 1,
    Lines = 2,
    Circles = 4,
    Arcs = 8,
    Ellipses = 16,
    Curves = 32,
    Hatches = 64,
    Notes = 128,
    Dimensions = 256,
    AllParts = 511,
};

void FillCell(DrawingModel& m, unsigned parts, int cell, double x, double y)
{
    const double k = 0.002 * std::pow(10.0, (cell * 7 % 23) / 5.0); // 0.002 .. about 80
    const double s = std::min(k, 4.5);                               // stays inside its cell
    if (parts & Points) AddPoint(m, false, x + 0.5, y + 0.5);
    if (parts & Lines) AddLine(m, false, x, y, x + 2 * s, y + s);
    if (parts & Circles) {
        AddCircle(m, false, x + 5, y + 5, s);
        AddCircle(m, false, x + 5, y + 5, 0.3 * s);
    }
    if (parts & Arcs) AddArc(m, false, x + 5, y + 5, 0.8 * s, 0.25, 2.5 + 0.1 * (cell % 30));
    if (parts & Ellipses) AddEllipse(m, false, x + 5, y + 5, 0.1 * (cell % 16), s, 0.4 * s, 0.0, 2.0 * 3.14159);
    if (parts & Curves) {
        std::vector<double> cx, cy;
        for (int i = 0; i < 11; ++i) {
            cx.push_back(x + i * 0.9 * s / 2.0);
            cy.push_back(y + 1 + s * 0.4 * ((i % 3) - 1));
        }
        AddCurveChain(m, cx, cy);
    }
    if (parts & Hatches) {
        const HatchSegment hatch[] = {{x, y + 2, x + s, y + 2 + s}, {x + 0.3 * s, y + 2, x + 1.3 * s, y + 2 + s},
                                      {x + 0.6 * s, y + 2, x + 1.6 * s, y + 2 + s}, {x, y + 2, x + 1.6 * s, y + 2},
                                      {x, y + 2 + s, x + 1.6 * s, y + 2 + s}};
        AddHatchChain(m, hatch);
    }

    if (parts & Notes) {
    EntityBody note;
    SetBodyFloat(note, 0, static_cast<float>(x + 0.5));
    SetBodyFloat(note, 4, static_cast<float>(y + 6));
    SetBodyFloat(note, 8, static_cast<float>(0.2 * (cell % 5)));
    SetBodyFloat(note, 12, static_cast<float>(0.3 * s + 0.01));
    SetBodyInt32(note, 16, AddString(m, "\x83\xd3" "20 H7 \x92\xca\x82\xb5 " + std::to_string(cell)));
    AddNote(m, KindNote, false, note);
    }
    if (parts & Dimensions) {

    EntityBody lin; // a horizontal dimension across the cell
    SetBodyFloat(lin, 0, static_cast<float>(x + 4));
    SetBodyFloat(lin, 4, static_cast<float>(y + 9));
    SetBodyFloat(lin, 8, static_cast<float>(x));
    SetBodyFloat(lin, 12, static_cast<float>(y));
    SetBodyFloat(lin, 16, static_cast<float>(x + 8));
    SetBodyFloat(lin, 20, static_cast<float>(y));
    SetBodyFloat(lin, 24, 0.0f);
    SetBodyFloat(lin, 28, 1.0f);
    SetBodyDouble(lin, 32, 8.0);
    SetBodyInt32(lin, 40, AddString(m, "8." + std::to_string(cell % 100)));
    SetBodyInt32(lin, 44, -1);
    SetBodyInt32(lin, 48, -1);
    AddDimension(m, KindLinearDim, false, lin);
    }
}

struct Picture {
    QImage image;
    Rgb background;
};

// A view: the zoom (1 frames the whole drawing) and the world point in the window's middle.
struct Framing {
    double zoom, midX, midY;
};

Picture Draw(unsigned parts, bool fullDetail, const Framing& at, bool marks)
{
    DrawingView v{100000, StringLimitFor(100000)};
    v.ShowMarks = marks ? 1 : 0;
    ImageCanvas canvas(kWidth, kHeight, BackgroundColour());
    v.canvas = &canvas;
    SetClientSize(v, kWidth, kHeight);
    InitPage(v, 0);
    for (int cell = 0; cell < kColumns * kRows; ++cell)
        FillCell(v, parts, cell, (cell % kColumns) * kCell, (cell / kColumns) * kCell);
    v.FullDetail = fullDetail;
    const double midX = at.midX, midY = at.midY;
    v.ViewScale = at.zoom * (kWidth - 20) / (kColumns * kCell) / PixelsPerMillimetre;
    const double s = PixelsPerWorldUnit(v);
    v.OriginX = static_cast<std::int64_t>(-midX * s);
    v.OriginY = static_cast<std::int64_t>(midY * s);
    RedrawPage(v, false);
    canvas.Flush();
    return {canvas.Image().copy(), BackgroundColour()};
}

// The set pixels of `a` with no pixel of the same colour within one pixel in `b`.
std::vector<QPoint> Unmatched(const QImage& a, const QImage& b, Rgb background)
{
    const QRgb bg = qRgb(background.r, background.g, background.b);
    std::vector<QPoint> out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb c = a.pixel(x, y);
            if (c == bg) continue;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int qx = x + dx, qy = y + dy;
                    found = qx >= 0 && qy >= 0 && qx < b.width() && qy < b.height() && b.pixel(qx, qy) == c;
                }
            if (!found) out.emplace_back(x, y);
        }
    return out;
}

std::string Describe(const std::vector<QPoint>& points)
{
    std::ostringstream s;
    s << points.size() << " pixels, first:";
    for (std::size_t i = 0; i < points.size() && i < 8; ++i) s << " (" << points[i].x() << ", " << points[i].y() << ")";
    return s.str();
}

TEST(LevelOfDetail, ShortcutsKeepThePictureWithinOnePixel)
{
    ScopedServices services;
    ResetSettings();
    RedrawOptions() = RedrawSwitches{};
    // The fit view, a tenth of the drawing about its middle, and a thousandth about the smallest
    // cell near the middle (cell 920, whose figures lie within 0.01 mm of its centre), about the
    // corner its line, curve and hatching start from, and about its note.
    const double mid = kColumns * kCell / 2.0, cellX = 20 * kCell, cellY = 15 * kCell;
    const Framing framings[] = {{1.0, mid, kRows * kCell / 2.0},
                                {10.0, mid, kRows * kCell / 2.0},
                                {1000.0, cellX + 5, cellY + 5},
                                {1000.0, cellX, cellY},
                                {1000.0, cellX + 0.6, cellY + 6}};
    // The point marks cover much of a small curve: the curves are drawn without them too.
    struct Case {
        unsigned parts;
        bool marks;
    };
    for (const Case c : {Case{Points, true}, Case{Lines, true}, Case{Circles, true}, Case{Arcs, true},
                         Case{Ellipses, true}, Case{Curves, true}, Case{Curves, false}, Case{Hatches, true},
                         Case{Notes, true}, Case{Dimensions, true}, Case{AllParts, true}, Case{Curves|Dimensions, false}, Case{AllParts, false}})
    for (const Framing& at : framings) {
        const unsigned parts = c.parts;
        SCOPED_TRACE(::testing::Message() << "parts " << parts << (c.marks ? "" : " without marks") << ", zoom "
                                          << at.zoom << " about " << at.midX << ", " << at.midY);
        const Picture full = Draw(parts, true, at, c.marks);
        const Picture fast = Draw(parts, false, at, c.marks);
        int set = 0;
        const QRgb bg = qRgb(full.background.r, full.background.g, full.background.b);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) set += full.image.pixel(x, y) != bg;
        if (parts == AllParts) {
            EXPECT_GT(set, 10) << "the picture shows something";
        }
        const std::vector<QPoint> missing = Unmatched(full.image, fast.image, full.background);
        const std::vector<QPoint> extra = Unmatched(fast.image, full.image, full.background);
        EXPECT_TRUE(missing.empty()) << "full picture's pixels missing from the fast one: " << Describe(missing);
        EXPECT_TRUE(extra.empty()) << "fast picture's pixels not in the full one: " << Describe(extra);
    }
}

// Texts drawn by draw(view) in full (FullDetail) and with the shortcuts, in copy and exclusive-or
// mode, give the same image.
template <class Draw>
void ExpectTextShortcutsSetTheVeryPixels(Draw&& draw)
{
    for (PenMode mode : {PenMode::Copy, PenMode::Xor}) {
        QImage pictures[2];
        for (int pass = 0; pass < 2; ++pass) {
            DrawingView v{1000, StringLimitFor(1000)};
            ImageCanvas canvas(kWidth, kHeight, BackgroundColour());
            v.canvas = &canvas;
            SetClientSize(v, kWidth, kHeight);
            v.FullDetail = pass == 0;
            canvas.SetPenMode(mode);
            canvas.SetPen(Rgb{200, 0, 0}, PenStyle::Solid, 1);
            draw(v);
            canvas.Flush();
            pictures[pass] = canvas.Image().copy();
        }
        EXPECT_TRUE(pictures[0] == pictures[1]) << "pen mode " << static_cast<int>(mode);
    }
}

// The shortcuts of stroke texts are exact: glyphs within one pixel draw nothing there either, and
// small upright glyphs set the very pixels their strokes set. Texts of every size from a fifth of
// a pixel to a few pixels, at fractions of a pixel, upright, turned and slanted, in copy and
// exclusive-or mode, drawn alone with and without the shortcuts give the same image.
TEST(LevelOfDetail, StrokeTextShortcutsSetTheVeryPixels)
{
    ScopedServices services;
    ResetSettings();
    const std::string text = "\x83\xd3" "20 H7 \x92\xca\x82\xb5 No.1234 R3 C0.5 +0.02 -0.01 ABCXYZ";
    ExpectTextShortcutsSetTheVeryPixels([&](DrawingView& v) {
        for (int i = 0; i < 160; ++i) {
            const double height = 0.05 * std::pow(1.04, i); // millimetres: 0.18 .. 95 pixels a cell
            const double x = -85.0 + (i % 8) * 16.3 + i * 0.0137, y = 50.0 - (i / 8) * 4.9 - i * 0.0071;
            const double angle = i % 11 == 3 ? 1.5707963267948966 : (i % 13 == 5 ? 0.3 : 0.0);
            DrawEntityText(v, i % 7 == 2, text, x, y, angle, std::min(height, 3.0));
        }
    });
}

// Texts of a pixel or two and less, at several sub-pixel offsets across pixel edges, upright,
// turned and slanted: the glyphs found to lie in one pixel are passed over, the others drawn
// point by point, and the picture is the very one drawn in full.
TEST(LevelOfDetail, TinyStrokeTextsAcrossPixelEdgesSetTheVeryPixels)
{
    ScopedServices services;
    ResetSettings();
    const std::string texts[] = {"R3", "C0.5", "+0.02", "\x82\x60", "\x83\xd3" "20 H7 \x92\xca\x82\xb5 No.1234"};
    const double cellPixels[] = {0.05, 0.11, 0.23, 0.5, 0.9, 1.7};
    const double offsets[] = {0.0, 0.3, 0.5, 0.97};
    const double angles[] = {0.0, 1.5707963267948966, 0.3, 2.5};
    ExpectTextShortcutsSetTheVeryPixels([&](DrawingView& v) {
        const double scale = v.ViewScale * PixelsPerMillimetre;
        const ScreenPoint origin = WorldToScreenExact(v, 0, 0);
        int at = 0; // the case's place on a grid of 12-pixel squares
        for (const std::string& text : texts)
            for (double cell : cellPixels)
                for (int offset = 0; offset < 4; ++offset)
                    for (int turn = 0; turn < 4; ++turn) {
                        const double px = 4 + 12 * (at % 52) + offsets[offset];
                        const double py = 14 + 12 * (at / 52) + offsets[(offset + turn) % 4];
                        const bool slant = (at / 3) % 2 == 1;
                        DrawEntityText(v, slant, text, (px - origin.x) / scale, (origin.y - py) / scale, angles[turn],
                                       cell / scale);
                        ++at;
                    }
        ASSERT_LT(12 * (at / 52) + 14, kHeight);
    });
}

} // namespace

namespace {

// The page drawn in full (FullDetail, first) and with the shortcuts (second), its elements and
// view set up by fill(view) on page 0.
// The page's elements drawn on several threads at once (recorded, then played on the canvas in
// order) set the very pixels of the elements drawn one after another, in full and with the
// shortcuts, at every zoom. A placed symbol's drawer asks the canvas for the pen before setting
// one: a piece that starts with it is drawn on the canvas again in its turn, with the pen the
// element before left (here a wide one).
TEST(LevelOfDetail, ElementsDrawnOnSeveralThreadsSetTheVeryPixels)
{
    DrawingView v{100000, StringLimitFor(100000)};
    ImageCanvas canvas(kWidth, kHeight, BackgroundColour());
    v.canvas = &canvas;
    SetClientSize(v, kWidth, kHeight);
    InitPage(v, 0);
    for (int cell = 0; cell < kColumns * kRows; ++cell) {
        const double x = (cell % kColumns) * kCell, y = (cell / kColumns) * kCell;
        FillCell(v, AllParts, cell, x, y);
        const EntitySlot dashed = AddLine(v, false, x, y + 8, x + 9, y + 9);
        SetHeaderLineType(v.EntityHeaders[static_cast<std::size_t>(dashed)], static_cast<unsigned>(cell % 6));
    }
    // Wide lines each followed by a symbol, so that pieces start with one.
    for (int i = 0; i < 40; ++i) {
        const EntitySlot wide = AddLine(v, false, 10 * i, -20, 10 * i + 8, -15);
        SetHeaderLineType(v.EntityHeaders[static_cast<std::size_t>(wide)], 5);
        AddSymbol(v, "no such symbol", false, 10 * i, -10, 0.0, 1.0);
    }
    auto draw = [&](int parts) {
        canvas.FillRect(0, 0, kWidth, kHeight, BackgroundColour());
        RedrawEntities(v, parts);
        canvas.Flush();
        return canvas.Image().copy();
    };
    for (const bool fullDetail : {false, true})
        for (const double zoom : {1.0, 10.0, 1000.0}) {
            v.FullDetail = fullDetail;
            v.ViewScale = zoom * (kWidth - 20) / (kColumns * kCell) / PixelsPerMillimetre;
            const double s = PixelsPerWorldUnit(v);
            v.OriginX = static_cast<std::int64_t>(-200 * s);
            v.OriginY = static_cast<std::int64_t>(120 * s);
            const QImage one = draw(1);
            for (const int parts : {2, 3, 8, 401}) EXPECT_TRUE(draw(parts) == one) << fullDetail << " " << zoom << " " << parts;
        }
}

template <class Fill>
std::array<QImage, 2> FullAndFastPages(Fill&& fill)
{
    std::array<QImage, 2> pictures;
    for (int pass = 0; pass < 2; ++pass) {
        DrawingView v{10000, StringLimitFor(10000)};
        ImageCanvas canvas(kWidth, kHeight, BackgroundColour());
        v.canvas = &canvas;
        SetClientSize(v, kWidth, kHeight);
        InitPage(v, 0);
        fill(v);
        v.FullDetail = pass == 0;
        RedrawPage(v, false);
        canvas.Flush();
        pictures[static_cast<std::size_t>(pass)] = canvas.Image().copy();
    }
    return pictures;
}

} // namespace

// Without the point marks the curves' shortcuts are exact too: a curve well inside the view, one
// across its edge and one beyond it set the very pixels of the full polyline. Zigzags and arches
// of every size from a tenth of a pixel to a few hundred, at fractions of a pixel and far from
// the origin.
TEST(LevelOfDetail, CurvesWithoutMarksSetTheVeryPixels)
{
    ScopedServices services;
    ResetSettings();
    const std::array<QImage, 2> pictures = FullAndFastPages([](DrawingView& v) {
        v.ShowMarks = 0;
        for (int i = 0; i < 300; ++i) {
            const double size = 0.01 * std::pow(1.035, i); // millimetres, about 0.04 .. 1200 pixels
            const double x0 = 4000.0 - 110.0 + (i % 20) * 11.3 + i * 0.0137, y0 = 2000.0 + 70.0 - (i / 20) * 9.7;
            std::vector<double> cx, cy;
            for (int k = 0; k < 13; ++k) {
                cx.push_back(x0 + k * 0.4 * size);
                cy.push_back(y0 + (i % 2 ? size * ((k % 3) - 1) : size * std::sin(k * 0.5)));
            }
            AddCurveChain(v, cx, cy);
        }
        v.ViewScale = 1.0;
        const double s = PixelsPerWorldUnit(v);
        v.OriginX = static_cast<std::int64_t>(-4000.0 * s);
        v.OriginY = static_cast<std::int64_t>(2000.0 * s);
    });
    const QRgb bg = qRgb(BackgroundColour().r, BackgroundColour().g, BackgroundColour().b);
    int differ = 0, set = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            differ += pictures[0].pixel(x, y) != pictures[1].pixel(x, y);
            set += pictures[0].pixel(x, y) != bg;
        }
    EXPECT_GT(set, 5000) << "the curves show";
    EXPECT_EQ(differ, 0);
}

// A curve read from a damaged file may hold a point that is not a number or is infinite among
// finite ones: with or without the shortcuts, marked or not, it is drawn without a fault and the
// same way.
TEST(LevelOfDetail, CurvesWithAPointNotFiniteDrawTheSame)
{
    ScopedServices services;
    ResetSettings();
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (int marks = 0; marks < 2; ++marks) {
        const std::array<QImage, 2> pictures = FullAndFastPages([&](DrawingView& v) {
            v.ShowMarks = static_cast<std::uint8_t>(marks);
            for (int i = 0; i < 3; ++i)
                for (int at = 0; at < 9; at += 4) { // the first, a middle and the last point
                    std::vector<double> cx, cy;
                    for (int k = 0; k < 9; ++k) {
                        cx.push_back(-40.0 + 30.0 * i + 2.0 * k);
                        cy.push_back(-20.0 + 10.0 * at + (k % 2));
                    }
                    (i % 2 ? cx : cy)[static_cast<std::size_t>(at)] = bad[i];
                    AddCurveChain(v, cx, cy);
                }
        });
        EXPECT_TRUE(pictures[0] == pictures[1]) << "marks " << marks;
    }
}
