// Arcs of symbols and title frames stored with any angles, plotted in the three languages and
// printed across every edge of the paper, judged against the pieces of each arc on the paper
// computed here from the circle and the paper's edges.
#include "core/Folders.h"
#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/StringTable.h"
#include "output/PlotFile.h"
#include "output/PrintPageSetup.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/RecordingCanvas.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ReplayFixture.h"
#include "view/SymbolFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kTurn = 2 * M_PI;

// An arc from start counter-clockwise by sweep (radians), in paper millimetres or device units.
struct Arc {
    double cx, cy, r, start, sweep;
};
struct Point {
    double x, y;
};
struct Box {
    double xmin, ymin, xmax, ymax;
    bool Holds(Point p, double tol) const
    {
        return p.x >= xmin - tol && p.x <= xmax + tol && p.y >= ymin - tol && p.y <= ymax + tol;
    }
};

Point At(const Arc& a, double angle) { return {a.cx + a.r * std::cos(angle), a.cy + a.r * std::sin(angle)}; }

// The arc an element stored from start to end stands for: counter-clockwise from the start, an
// end before the start reached by turning on, more than a turn one turn.
Arc Stored(double cx, double cy, double r, double start, double end)
{
    double sweep = end - start;
    if (sweep > kTurn) sweep = kTurn;
    while (sweep < 0) sweep += kTurn;
    return {cx, cy, r, start, sweep};
}

// The pieces of the arc inside the box: the arc cut where its circle crosses the box's edges,
// the pieces whose middles lie inside kept.
std::vector<Arc> OnPaper(const Arc& a, const Box& box)
{
    std::vector<double> cuts;
    auto cut = [&](double angle) {
        double t = std::fmod(angle - a.start, kTurn);
        if (t < 0) t += kTurn;
        if (t > 0 && t < a.sweep) cuts.push_back(t);
    };
    for (double x : {box.xmin, box.xmax})
        if (std::fabs(x - a.cx) < a.r) {
            const double t = std::acos((x - a.cx) / a.r);
            for (double angle : {t, -t})
                if (const Point p = At(a, angle); p.y >= box.ymin && p.y <= box.ymax) cut(angle);
        }
    for (double y : {box.ymin, box.ymax})
        if (std::fabs(y - a.cy) < a.r) {
            const double t = std::asin((y - a.cy) / a.r);
            for (double angle : {t, M_PI - t})
                if (const Point p = At(a, angle); p.x >= box.xmin && p.x <= box.xmax) cut(angle);
        }
    cuts.push_back(0);
    cuts.push_back(a.sweep);
    std::sort(cuts.begin(), cuts.end());
    std::vector<Arc> pieces;
    for (std::size_t i = 1; i < cuts.size(); ++i)
        if (box.Holds(At(a, a.start + (cuts[i - 1] + cuts[i]) / 2), 0))
            pieces.push_back({a.cx, a.cy, a.r, a.start + cuts[i - 1], cuts[i] - cuts[i - 1]});
    return pieces;
}

// The distance of p from the arc.
double Distance(Point p, const Arc& a)
{
    double t = std::fmod(std::atan2(p.y - a.cy, p.x - a.cx) - a.start, kTurn);
    if (t < 0) t += kTurn;
    if (t <= a.sweep) return std::fabs(std::hypot(p.x - a.cx, p.y - a.cy) - a.r);
    const Point s = At(a, a.start), e = At(a, a.start + a.sweep);
    return std::min(std::hypot(p.x - s.x, p.y - s.y), std::hypot(p.x - e.x, p.y - e.y));
}

// Points along the arc about every step of its length, leaving `margin` at each end.
std::vector<Point> Along(const Arc& a, double step, double margin)
{
    std::vector<Point> points;
    const double length = a.r * a.sweep;
    if (length <= 2 * margin) return points;
    const int n = std::max(2, static_cast<int>(length / step));
    for (int i = 0; i <= n; ++i)
        points.push_back(At(a, a.start + (margin + (length - 2 * margin) * i / n) / a.r));
    return points;
}

// Every point of the pieces, about every step and leaving tol at their ends, within tol of the
// ink (inkDistance: a point's distance from what was drawn).
template <class InkDistance>
void ExpectInked(const std::vector<Arc>& pieces, double step, double tol, const std::string& where,
                 InkDistance&& inkDistance)
{
    for (const Arc& piece : pieces)
        for (const Point& q : Along(piece, step, tol)) EXPECT_LE(inkDistance(q), tol) << where << " at " << q.x << " " << q.y;
}

// ---- The plot ----------------------------------------------------------------------------

const char* const kDefinitions[] = {
    "#COMMAND=HP-GL\n#GDU=0.025\n#LLT0=LT;\n#CLT0=LT;\n#INIT\nIN;\n",
    "#COMMAND=GP-GL\n#GDU=0.025\n#LLT0=L0\n#CLT0=L0\n#INIT\nIN\n",
    "#COMMAND=IP-M\n#GDU=0.1\n#LLT0=LT0\n#CLT0=LT0\n#INIT\nIN\n",
};

// The arcs of a plot file (paper millimetres): HP-GL's AA from the pen, GP-GL's W, IP-M's AA
// from the pen (0 a whole circle).
std::vector<Arc> PlottedArcs(const std::string& bytes, int language)
{
    std::vector<Arc> arcs;
    const double unit = language == 2 ? 1 : 0.025;
    double penX = 0, penY = 0;
    std::string token;
    auto take = [&] {
        double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
        if (language == 0 || language == 2) {
            const char* move = language == 0 ? "PU%lf,%lf" : "MA%lf,%lf";
            const char* draw = language == 0 ? "PD%lf,%lf" : "DA%lf,%lf";
            if (std::sscanf(token.c_str(), move, &a, &b) == 2 || std::sscanf(token.c_str(), draw, &a, &b) == 2) {
                penX = a * unit;
                penY = b * unit;
            } else if (std::sscanf(token.c_str(), "AA%lf,%lf,%lf", &a, &b, &c) == 3) {
                Arc arc{a * unit, b * unit, std::hypot(penX - a * unit, penY - b * unit),
                        std::atan2(penY - b * unit, penX - a * unit), (language == 2 && c == 0 ? 360 : c) * M_PI / 180};
                arcs.push_back(arc);
                const Point end = At(arc, arc.start + arc.sweep);
                penX = end.x;
                penY = end.y;
            }
        } else if (std::sscanf(token.c_str(), "W%lf,%lf,%lf,%lf,%lf,%lf", &a, &b, &c, &d, &e, &f) == 6) {
            arcs.push_back({a * unit, b * unit, c * unit, e / 10 * M_PI / 180, (f - e) / 10 * M_PI / 180});
        }
        token.clear();
    };
    for (char ch : bytes) {
        if (ch == ';' || ch == '\n' || ch == '\r' || ch == '\x03') take();
        else token += ch;
    }
    take();
    return arcs;
}

// ---- The fixture ---------------------------------------------------------------------------

// A replayed drawing with its page printed onto a recorder the size of an A4 sheet and plotted
// through the definition of each language.
struct PaperSession {
    ReplayFixture replay;
    RecordingCanvas canvas{2970, 2100};
    PrintRender render;
    PaperSession()
    {
        Settings().PlotterFile = "TEST.PLT";
        Settings().TitleFolder = ProgramFolder(Folder::Title).string();
        std::filesystem::create_directories(ProgramFolder(Folder::Title));
        std::filesystem::create_directories(std::filesystem::path(SymbolPath("ARC.ZRS")).parent_path());
        replay.Run("set PrnMoveX 0\nset PrnMoveY 0");
    }
    std::string Plot(int language)
    {
        WriteBytes(ProgramFolder(Folder::Plotter) / "TEST.PLT", kDefinitions[language]);
        const std::filesystem::path path = ProgramFolder(Folder::Hpgl) / "T.GL";
        EXPECT_TRUE(WritePlotFile(replay.W(), path.string(), false));
        return ReadBytes(path);
    }
    std::vector<RecordedSegment> Print()
    {
        canvas.ops.clear();
        DrawPrintPage(render, replay.W(), canvas);
        return canvas.Segments();
    }
};

std::string LittleEndian(const void* value, std::size_t n)
{
    std::string out(n, '\0');
    std::memcpy(out.data(), value, n);
    return out;
}

// A title frame of one arc (paper millimetres).
std::string TitleFrameOfArc(const double (&v)[5])
{
    std::string frame("ZRTITLE V4\0", 11);
    const std::uint32_t header = KindArc;
    frame += LittleEndian(&header, 4);
    for (double d : v) frame += LittleEndian(&d, 8);
    return frame;
}

// One arc on A4 landscape: held by a symbol placed at (x, y) turned by angle, or by the title
// frame; page origin and scale.
struct Placed {
    bool symbol;
    double v[5]; // cx, cy, r, start, end as stored
    double x, y, angle;
    double originX, originY, scale;
};

// The arc on paper (millimetres from the sheet's lower left corner).
Arc OnSheet(const Placed& c)
{
    if (!c.symbol) return Stored(c.v[0], c.v[1], c.v[2], c.v[3], c.v[4]);
    const double co = std::cos(c.angle), si = std::sin(c.angle);
    const double wx = c.x + c.v[0] * co - c.v[1] * si, wy = c.y + c.v[0] * si + c.v[1] * co;
    return Stored((wx - c.originX) * c.scale, (wy - c.originY) * c.scale, c.v[2] * c.scale, c.v[3] + c.angle,
                  c.v[4] + c.angle);
}

void Place(PaperSession& s, const Placed& c)
{
    DrawingWindow& w = s.replay.W();
    w.EntityCount = 0;
    PageRecord& page = w.Pages[static_cast<std::size_t>(w.CurrentPage)];
    page.paper = 4; // A4
    page.portrait = 0;
    page.originX = c.originX;
    page.originY = c.originY;
    page.scale = c.scale;
    page.dimScale = 1;
    page.frameName = -1;
    if (c.symbol) {
        SymbolRecord arc;
        arc.kind = SymbolArc;
        arc.v = {c.v[0], c.v[1], c.v[2], c.v[3], c.v[4]};
        ASSERT_TRUE(WriteSymbolFile(SymbolPath("ARC.ZRS"), std::span<const SymbolRecord>(&arc, 1)));
        AddSymbol(w, "ARC.ZRS", false, c.x, c.y, c.angle, 1);
    } else {
        WriteBytes(ProgramFolder(Folder::Title) / "F.WK4", TitleFrameOfArc(c.v));
        page.frameName = AddString(w, "F.WK4");
    }
}

// Judges the plotted arcs against the pieces on the plot's paper box (5 mm in from the sheet's
// edges, the sheet 292 by 205 mm): every plotted point on the arc and in the box, every point of
// the pieces plotted.
void ExpectPlotted(const std::vector<Arc>& plotted, const Arc& truth, const std::string& where)
{
    const Box paper{5, 5, 292, 205};
    constexpr double tol = 0.06;
    for (const Arc& a : plotted)
        for (const Point& p : Along(a, 0.5, 0)) {
            EXPECT_TRUE(paper.Holds(p, tol)) << where << " plotted at " << p.x << " " << p.y;
            EXPECT_LE(Distance(p, truth), tol) << where << " plotted at " << p.x << " " << p.y;
        }
    ExpectInked(OnPaper(truth, paper), 0.5, tol, where + " not plotted", [&](Point q) {
        double nearest = 1e9;
        for (const Arc& a : plotted) nearest = std::min(nearest, Distance(q, a));
        return nearest;
    });
}

// The part of the segment a..b inside the box (Liang-Barsky); false when none.
bool ClipToBox(Point& a, Point& b, const Box& box)
{
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {a.x - box.xmin, box.xmax - a.x, a.y - box.ymin, box.ymax - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
    b = {a.x + t1 * dx, a.y + t1 * dy};
    a = {a.x + t0 * dx, a.y + t0 * dy};
    return true;
}

// Judges the printed chords (device units of 0.1 mm, y down) as the sheet (297 by 210 mm) holds
// them against the pieces on the sheet: every chord's ends and middle near the arc, every point
// of the pieces near a chord.
void ExpectPrinted(const std::vector<RecordedSegment>& recorded, const Arc& truth, const std::string& where)
{
    // The arc in device units, y running down: mirrored, so its sweep runs from the other end.
    const Arc device{truth.cx * 10, 2100 - truth.cy * 10, truth.r * 10, -(truth.start + truth.sweep), truth.sweep};
    const Box sheet{0, 0, 2970, 2100};
    constexpr double tol = 2.5; // the device point rounded, then its pixel
    std::vector<std::pair<Point, Point>> chords;
    for (const RecordedSegment& s : recorded) {
        Point a{double(s.from.x), double(s.from.y)}, b{double(s.to.x), double(s.to.y)};
        if (ClipToBox(a, b, sheet)) chords.emplace_back(a, b);
    }
    auto segmentDistance = [](Point q, const std::pair<Point, Point>& s) {
        const double dx = s.second.x - s.first.x, dy = s.second.y - s.first.y;
        const double len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(((q.x - s.first.x) * dx + (q.y - s.first.y) * dy) / len2, 0.0, 1.0) : 0.0;
        return std::hypot(q.x - s.first.x - t * dx, q.y - s.first.y - t * dy);
    };
    for (const auto& [a, b] : chords)
        for (const Point p : {a, b, Point{(a.x + b.x) / 2, (a.y + b.y) / 2}})
            EXPECT_LE(Distance(p, device), tol) << where << " printed at " << p.x << " " << p.y;
    ExpectInked(OnPaper(device, sheet), 5, tol, where + " not printed", [&](Point q) {
        double nearest = 1e9;
        for (const auto& chord : chords) nearest = std::min(nearest, segmentDistance(q, chord));
        return nearest;
    });
}

// Plots in the languages given (all three when none) and prints.
void PlotAndPrint(PaperSession& s, const Placed& c, const std::string& where, std::vector<int> languages = {0, 1, 2})
{
    Place(s, c);
    const Arc truth = OnSheet(c);
    for (int language : languages)
        ExpectPlotted(PlottedArcs(s.Plot(language), language), truth, where + " language " + std::to_string(language));
    ExpectPrinted(s.Print(), truth, where + " print");
}

TEST(PaperArcs, TheArcsOfTheReportOnEveryEdge)
{
    PaperSession s;
    // A symbol arc of radius 10 stored as 5.9663..12.1754 rad, across the right and the top edge.
    PlotAndPrint(s, {true, {0, 0, 10, 5.9663, 12.1754}, 288, 100, 0, 0, 0, 1}, "right edge");
    PlotAndPrint(s, {true, {0, 0, 10, 5.9663, 12.1754}, 150, 202, 0, 0, 0, 1}, "top edge");
    // A title frame's arc whose start lies below minus a turn.
    PlotAndPrint(s, {false, {150, 100, 20, -8, -5}, 0, 0, 0, 0, 0, 1}, "title frame");
    // Over the bottom edge from -380° to -160°, both ends below the sheet.
    PlotAndPrint(s, {false, {150, 3, 20, -380 * M_PI / 180, -160 * M_PI / 180}, 0, 0, 0, 0, 0, 1},
                 "title frame across the bottom edge");
}

TEST(PaperArcs, SeededArcsOfAnyStoredAnglesAcrossEveryEdge)
{
    PaperSession s;
    std::mt19937_64 random(123);
    std::uniform_real_distribution<double> unit(0, 1);
    // Centres about the four edges, the four corners and the middle of the sheet.
    const Point anchors[] = {{0, 105}, {297, 105}, {148, 0}, {148, 210}, {0, 0}, {297, 0}, {0, 210}, {297, 210}, {148, 105}};
    for (int i = 0; i < 54; ++i) { // each edge, corner and the middle, symbol and title frame, each language
        Placed c{};
        c.symbol = i % 2 == 0;
        const int language = i / 18;
        const double r = 2 + 40 * unit(random);
        c.v[2] = r;
        c.v[3] = (unit(random) * 2 - 1) * 4 * M_PI;
        c.v[4] = (unit(random) * 2 - 1) * 4 * M_PI;
        if (std::fabs(std::remainder(c.v[4] - c.v[3], kTurn)) < 0.05) c.v[4] += 0.5; // no arc of nothing
        const Point anchor = anchors[(i / 2) % 9];
        const double cx = anchor.x + (unit(random) * 2 - 1) * r, cy = anchor.y + (unit(random) * 2 - 1) * r;
        c.scale = i % 3 == 0 ? 0.5 : 1;
        c.originX = i % 3 == 0 ? 100 : 0;
        c.originY = i % 3 == 0 ? -50 : 0;
        if (c.symbol) {
            c.angle = i % 4 == 0 ? 0 : (unit(random) * 2 - 1) * 2 * M_PI;
            // The symbol's own origin a little away from the arc's centre.
            c.v[0] = 3;
            c.v[1] = -2;
            const double co = std::cos(c.angle), si = std::sin(c.angle);
            const double wcx = cx / c.scale + c.originX, wcy = cy / c.scale + c.originY;
            c.x = wcx - (3 * co + 2 * si);
            c.y = wcy - (3 * si - 2 * co);
            c.v[2] = r / c.scale;
        } else {
            c.v[0] = cx;
            c.v[1] = cy;
        }
        PlotAndPrint(s, c, "case " + std::to_string(i), {language});
        if (HasFailure()) break;
    }
}

} // namespace
