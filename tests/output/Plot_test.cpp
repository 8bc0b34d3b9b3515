// The plot file: the plotter definition, the primitives in the three command languages, the page
// walk, the plotted dimensions and notes, and the plotter thread on a fake port.
#include "engine/NeighbourServices.h"
#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/StringTable.h"
#include "output/PlotContext.h"
#include "output/PlotControl.h"
#include "output/PlotFile.h"
#include "output/PlotHandOver.h"
#include "output/PlotPrimitives.h"
#include "output/PlotterThread.h"
#include "output/PlotterDefinition.h"
#include "platform/base/ProgramFolders.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ReplayFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// ETX and ESC made visible, CR LF made LF.
std::string Shown(std::string_view bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        if (c == '\x03') out += "<ETX>";
        else if (c == '\x1b') out += "<ESC>";
        else out += c;
    }
    return out;
}

constexpr char HpglDefinition[] = "#COMMAND=HP-GL\n#GDU=0.025\n#LLT0=LT;\n#LLT1=LT2,2;\n#CLT0=LT;\n#CLT1=LT2,2;\n"
                                  "#INIT\nIN;\n#A4\nPA;\n#EXIT\nPU0,0;\n";

// A replayed session with the definition TEST.PLT in its PLOTTER folder.
class PlotSession {
public:
    explicit PlotSession(std::string_view definition = HpglDefinition)
    {
        Settings().PlotterFile = "TEST.PLT";
        Define(definition);
        replay.Run("page-record 4 0 0 0 1 1");
    }
    void Define(std::string_view definition) { WriteBytes(ProgramFolder(Folder::Plotter) / "TEST.PLT", std::string(definition)); }
    // The plot file of the drawing, shown.
    std::string Plot(bool hpgl = true)
    {
        const std::string path = (ProgramFolder(Folder::Hpgl) / "T.GL").string();
        written = WritePlotFile(replay.W(), path, hpgl);
        return Shown(ReadBytes(path));
    }
    // A fresh context in HP-GL on A4 landscape, pass 1, nothing selected.
    static PlotContext& Primitives(std::uint8_t language = PlotHpGl)
    {
        PlotContext& ctx = Plotting();
        ctx = PlotContext{};
        ctx.language = language;
        ctx.pass = 1;
        ctx.lineStrings = {"L0\n", "L1\n", "L2\n", "L3\n", "L4\n"};
        ctx.circleStrings = {"C0\n", "C1\n", "C2\n", "C3\n", "C4\n"};
        ctx.selectedPen = 1;
        ctx.selectedL = ctx.selectedC = 0;
        return ctx;
    }
    ReplayFixture replay;
    bool written = false;
};

TEST(PlotDefinition, BlocksKeywordsAndControlCodes)
{
    PlotSession s;
    struct Case {
        const char* definition;
        const char* expected; // the start of the plot file of an empty page
    };
    const Case cases[] = {
        {"#COMMAND=HP-GL\n#INIT\nIN;\nDF;\n", "IN;\nDF;\nES0.00;\nSP0;\n"},
        {"#COMMAND=HP-GL\r\n#INIT\r\nA[B$  comment\r\n\r\n#A4\r\nP[$\r\n#EXIT\r\nE[$\r\n#A0\r\nX\r\n",
         "A<ESC>B<ETX>\nP[$\nES0.00;\nSP0;\nE<ESC><ETX>\n#A0\nX\n"},
        {"#COMMAND=HP-GL\n#A4R\nRR\n#A4\nAA\n", "RR\nES0.00;\nSP0;\n"},
    };
    for (const Case& c : cases) {
        s.Define(c.definition);
        EXPECT_EQ(s.Plot(), c.expected) << c.definition;
        EXPECT_TRUE(s.written);
    }
    s.Define("#COMMAND=IP-M\n#GDU=0.1\n#LLT1=AB$C  comment\n#LLT2=0123456789012345678901234567890123456789012345\n");
    s.Plot(false);
    const PlotContext& ctx = Plotting();
    EXPECT_EQ(ctx.language, PlotIpM);
    EXPECT_EQ(ctx.unit, 0.1);
    EXPECT_EQ(ctx.lineStrings[1], "AB\x03" "C\n");
    EXPECT_EQ(ctx.lineStrings[2], "012345678901234567890123456789\n"); // cut after 36 characters
    EXPECT_EQ(ctx.lineStrings[3], "ERROR\n");
    // A later definition without a step or a language keeps both.
    s.Define("#INIT\nX\n");
    s.Plot(false);
    EXPECT_EQ(Plotting().language, PlotIpM);
    EXPECT_EQ(Plotting().unit, 0.1);
}

TEST(PlotDefinition, MissingOrNotHpgl)
{
    PlotSession s;
    // A file of the output's name is data the user may still need: a run that cannot plot leaves it.
    const std::filesystem::path output = ProgramFolder(Folder::Hpgl) / "T.GL";
    WriteBytes(output, "an older plot\n");
    std::filesystem::remove(ProgramFolder(Folder::Plotter) / "TEST.PLT");
    EXPECT_EQ(s.Plot(), "an older plot\n");
    EXPECT_FALSE(s.written);
    // The message names the file the settings ask for and the folder it is looked for in.
    EXPECT_EQ(s.replay.TakeWritten(),
              "warning: [" + (ProgramFolder(Folder::Plotter) / "TEST.PLT").string() +
                  "] が見つかりません\\nプロッター定義ファイル「TEST.PLT」を " + ProgramFolder(Folder::Plotter).string() +
                  " に置くか、設定のプロッター定義ファイル名を変えて下さい。\n");
    s.Define("#COMMAND=GP-GL\n#INIT\nIN\n#A4\nPA\n#EXIT\nXX\n");
    EXPECT_EQ(s.Plot(), "an older plot\n");
    EXPECT_FALSE(s.written);
    EXPECT_EQ(s.replay.TakeWritten(), "box: プロッター定義ファイルがＨＰ－ＧＬと違います\\n出力を中止します。\n");
    // An output that cannot be made.
    s.Define(HpglDefinition);
    EXPECT_FALSE(WritePlotFile(s.replay.W(), (ProgramFolder(Folder::Hpgl) / "no" / "T.GL").string(), true));
    EXPECT_EQ(s.replay.TakeWritten(), "warning: テンポラリーフアイルが作れません\n");
}

TEST(PlotPrimitives, UnitsAndAngles)
{
    PlotSession::Primitives();
    EXPECT_EQ(ToPlotterUnits(10), 400);
    EXPECT_EQ(ToPlotterUnits(10.0124), 400);
    EXPECT_EQ(ToPlotterUnits(10.013), 401);
    EXPECT_EQ(ToPlotterUnits(-0.0125), 0);
    EXPECT_EQ(ToPlotterUnits(1e300), 2147483647);
    EXPECT_EQ(ToPlotterUnits(std::nan("")), 0);
    Plotting().unit = 0.1;
    EXPECT_EQ(ToPlotterUnits(10), 100);
    EXPECT_EQ(ToTenthDegrees(-10), -100);
    EXPECT_EQ(ToTenthDegrees(10.04), 100);
    EXPECT_EQ(ToTenthDegrees(10.06), 101);
}

TEST(PlotPrimitives, LinesClippingAndLineTypes)
{
    struct Case {
        const char* name;
        void (*draw)();
        const char* expected;
    };
    const Case cases[] = {
        {"two joined lines", [] { PlotClippedLine(1, 0, 10, 10, 20, 10); PlotClippedLine(1, 0, 20, 10, 20, 30); },
         "PU400,400;PD800,400;\nPD800,1200;\n"},
        {"a line wholly left, then another",
         [] { PlotClippedLine(1, 0, -10, 10, -5, 20); PlotClippedLine(1, 0, 0, 0, 10, 10); },
         "PU400,400;PD200,200;\n"}, // a start outside is written from the end
        {"a line across the left edge", [] { PlotClippedLine(1, 0, -10, 50, 100, 50); }, "PU4000,2000;PD200,2000;\n"},
        {"another pass", [] { PlotClippedLine(2, 0, 10, 10, 20, 10); }, ""},
        {"thick", [] { PlotClippedLine(1, 5, 10, 10, 20, 10); }, "PU400,400;PD800,400;\n"},
        {"line 1, arc 1, line 1",
         [] {
             PlotClippedLine(1, 1, 10, 10, 20, 10);
             PlotPaperArc(1, 1, 50, 50, 10, 0, 1);
             PlotClippedLine(1, 1, 10, 10, 20, 10);
         },
         "L1\nPU400,400;PD800,400;\nC1\nPU2400,2000;PD;AA2000,2000,57.30;\nL1\nPU400,400;PD800,400;\n"},
        {"a construction type in a symbol", [] { PlotClippedLine(1, 6, 10, 10, 20, 10); }, "PU400,400;PD800,400;\n"},
        {"a new pen", [] { PlotClippedLine(1, 0, 10, 10, 20, 10); Plotting().pass = 3; PlotClippedLine(3, 0, 20, 10, 30, 10); },
         "PU400,400;PD800,400;\nSP3;\nPD1200,400;\n"},
    };
    for (const Case& c : cases) {
        PlotSession::Primitives();
        c.draw();
        EXPECT_EQ(Shown(Plotting().output), c.expected) << c.name;
    }
}

TEST(PlotPrimitives, ArcsAndCircles)
{
    constexpr double Deg = 3.141592653589793 / 180;
    struct Case {
        const char* name;
        std::uint8_t language;
        void (*draw)();
        const char* expected;
    };
    const Case cases[] = {
        {"350° to 10° on the paper, GP-GL", PlotGpGl, [] { PlotPaperArc(1, 0, 100, 100, 20, 350 * Deg, 10 * Deg); },
         "W4000,4000,800,800,-100,100<ETX>\n"},
        {"350° to 10° on the paper, HP-GL", PlotHpGl, [] { PlotPaperArc(1, 0, 100, 100, 20, 350 * Deg, 10 * Deg); },
         "PU4788,3861;PD;AA4000,4000,20.00;\n"},
        {"350° to 10° across the edge", PlotGpGl, [] { PlotPaperArc(1, 0, 272.1, 100, 20, 350 * Deg, 10 * Deg); },
         "W10884,4000,800,800,3500,3543<ETX>\nW10884,4000,800,800,57,100<ETX>\n"},
        {"a circle over the left edge, GP-GL", PlotGpGl, [] { PlotPaperCircle(1, 0, 10, 100, 10); },
         "W400,4000,400,400,0,1200<ETX>\nW400,4000,400,400,2400,3600<ETX>\n"},
        {"a circle on the paper, IP-M", PlotIpM, [] { PlotPaperCircle(1, 0, 100, 100, 10); },
         "MA110.00,100.00<ETX>AA100.00,100.00,0<ETX>\n"},
        {"a full circle where the pen stands, then an arc from there", PlotHpGl,
         [] {
             PlotClippedLine(1, 0, 10, 10, 110, 100);
             PlotPaperCircle(1, 0, 100, 100, 10);
             PlotPaperArc(1, 0, 100, 100, 10, 0, 90 * Deg);
         },
         "PU400,400;PD4400,4000;\nPU4400,4000;PD;AA4000,4000,360;PU\nPU4400,4000;PD;AA4000,4000,90.00;\n"},
        {"an arc wholly off the paper", PlotHpGl, [] { PlotPaperArc(1, 0, -100, 100, 10, 0, 1); }, ""},
        // No sweep, or one below the written hundredth of a degree: nothing, never IP-M's whole circle.
        {"an arc of no sweep, IP-M", PlotIpM, [] { PlotPaperArc(1, 0, 100, 100, 10, 1, 1); }, ""},
        {"an arc of 0.004°, IP-M", PlotIpM, [] { PlotPaperArc(1, 0, 100, 100, 10, 1, 1 + 0.004 * Deg); }, ""},
        {"an arc of 0.004° across the top edge, IP-M", PlotIpM,
         [] { PlotPaperArc(1, 0, 100, 200, 10, 29.998 * Deg, 30.002 * Deg); }, ""},
        {"not a number", PlotHpGl, [] { PlotPaperArc(1, 0, std::nan(""), 100, 10, 0, 1); }, ""},
    };
    for (const Case& c : cases) {
        PlotSession::Primitives(c.language);
        c.draw();
        EXPECT_EQ(Shown(Plotting().output), c.expected) << c.name;
    }
}

TEST(PlotPrimitives, EllipsesAndTexts)
{
    PlotSession s;
    constexpr double Deg = 3.141592653589793 / 180;
    PlotSession::Primitives();
    PlotEllipse(s.replay.W(), 1, 0, 100, 100, 0, 20, 10, 0, 7 * Deg);
    EXPECT_EQ(Shown(Plotting().output), "PU4800,4000;PD4794,4049;\n");

    // The stroke font at 90°: the glyph's x runs along the paper's y.
    PlotSession::Primitives();
    Settings().FontType = 0;
    PlotText(s.replay.W(), 1, false, "-", 100, 100, 90 * Deg, 10);
    const std::string stroke = Shown(Plotting().output);
    ASSERT_FALSE(stroke.empty());
    EXPECT_NE(stroke.find("PU3772,4044;PD3772,4296;"), std::string::npos) << stroke;
    // The plotter's own font: pen selected first, its position unknown afterwards.
    Settings().FontType = 1;
    PlotSession::Primitives();
    Plotting().pass = 3;
    PlotText(s.replay.W(), 3, false, "A\x03" "B", 20, 150, 0, 3.2);
    PlotClippedLine(3, 0, 5, 50, 5, 100);
    EXPECT_EQ(Shown(Plotting().output),
              "SP3;\nPU800,6000;SI0.320,0.320;DI1.000,0.000;SL0;LBAB<ETX>;\nPU200,2000;PD200,4000;\n");
    // GP-GL plots no label.
    PlotSession::Primitives(PlotGpGl);
    PlotText(s.replay.W(), 1, false, "AB", 20, 150, 0, 3.2);
    EXPECT_EQ(Plotting().output, "");
}

TEST(PlotFile, PageWalk)
{
    PlotSession s;
    // An empty page without a frame.
    EXPECT_EQ(s.Plot(), "IN;\nPA;\nES0.00;\nSP0;\nPU0,0;\n");
    // Pen 2 before pen 1 in the store: the pen-1 pass comes first; pen bits 0 take DefPenLine (1);
    // construction elements are left out.
    s.replay.Run("set CurrentPen 2\nadd line 10 10 20 10\nset CurrentPen 1\nadd circle 100 100 10\n"
                 "set CurrentPen 0\nadd line 30 30 40 30\nset CurrentLineType 6\nadd line 50 50 60 60\n"
                 "add circle 100 100 50\nadd curve 10 10 20 20 30 10");
    EXPECT_EQ(s.Plot(), "IN;\nPA;\nES0.00;\nSP1;\nLT;\nPU4400,4000;PD;AA4000,4000,360;PU\nLT;\n"
                        "PU1200,1200;PD1600,1200;\nSP2;\nPU400,400;PD800,400;\nSP0;\nPU0,0;\n");
}

// The strokes and labels of an HP-GL plot file, in plotter units.
struct Stroke {
    int pen;
    long x1, y1, x2, y2;
};
struct Label {
    int pen;
    long x, y;
    std::string size, text;
};
struct Strokes {
    std::vector<Stroke> lines;
    std::vector<Label> labels;
    int arcs = 0;
    bool Has(long x1, long y1, long x2, long y2) const
    {
        for (const Stroke& s : lines)
            if ((s.x1 == x1 && s.y1 == y1 && s.x2 == x2 && s.y2 == y2) ||
                (s.x1 == x2 && s.y1 == y2 && s.x2 == x1 && s.y2 == y1))
                return true;
        return false;
    }
    // The strokes that start at (x, y), in file order.
    std::vector<Stroke> From(long x, long y) const
    {
        std::vector<Stroke> found;
        for (const Stroke& s : lines)
            if (s.x1 == x && s.y1 == y) found.push_back(s);
        return found;
    }
};

Strokes Walk(std::string_view shown)
{
    Strokes out;
    int pen = 0;
    long x = 0, y = 0;
    std::size_t i = 0;
    while (i < shown.size()) {
        if (shown[i] == '\n' || shown[i] == ';') {
            ++i;
            continue;
        }
        if (shown.substr(i, 2) == "LB") {
            const std::size_t end = shown.find("<ETX>", i);
            const std::string_view command = shown.substr(0, i);
            const std::size_t si = command.rfind("SI");
            out.labels.push_back({pen, x, y, std::string(shown.substr(si + 2, command.find(',', si) - si - 2)),
                                  std::string(shown.substr(i + 2, end - i - 2))});
            i = end + 5;
            continue;
        }
        std::size_t end = shown.find_first_of(";\n", i);
        if (end == std::string_view::npos) end = shown.size();
        const std::string command(shown.substr(i, end - i));
        long a = 0, b = 0;
        if (command.rfind("SP", 0) == 0) pen = std::stoi(command.substr(2));
        else if (command.rfind("PU", 0) == 0 && std::sscanf(command.c_str() + 2, "%ld,%ld", &a, &b) == 2) x = a, y = b;
        else if (command.rfind("PD", 0) == 0 && std::sscanf(command.c_str() + 2, "%ld,%ld", &a, &b) == 2) {
            out.lines.push_back({pen, x, y, a, b});
            x = a, y = b;
        } else if (command.rfind("AA", 0) == 0) ++out.arcs;
        i = end;
    }
    return out;
}

EntityBody Body(std::initializer_list<std::pair<int, float>> floats, std::initializer_list<std::pair<int, std::int32_t>> ints = {})
{
    EntityBody b;
    for (const auto& [offset, v] : floats) SetBodyFloat(b, offset, v);
    for (const auto& [offset, v] : ints) SetBodyInt32(b, offset, v);
    return b;
}

TEST(PlotFile, DimensionsAndNotes)
{
    PlotSession s;
    Settings().FontType = 1;
    DrawingWindow& w = s.replay.W();
    const std::int32_t ten = AddString(w, "10"), tol = AddString(w, "+0.1");
    auto linear = [&](float px, float py, float m1y, std::int32_t upper) {
        return Body({{0, px}, {4, py}, {8, 20}, {12, m1y}, {16, 60}, {20, 20}, {24, 0}, {28, 1}},
                    {{40, ten}, {44, upper}, {48, -1}});
    };
    auto plotOne = [&](std::uint8_t kind, const EntityBody& body) {
        w.EntityCount = 0;
        if (kind < KindNote) AddDimension(w, kind, false, body);
        else AddNote(w, kind, false, body);
        return s.Plot();
    };
    // Text between the feet: foot to foot, heads pointing outward (the first barb leaves the foot
    // toward the inside).
    const Strokes between = Walk(plotOne(KindLinearDim, linear(40, 40, 20, -1)));
    EXPECT_TRUE(between.Has(800, 1600, 2400, 1600));
    ASSERT_GE(between.From(800, 1600).size(), 1u);
    EXPECT_GT(between.From(800, 1600)[0].x2, 800);
    for (const Stroke& st : between.lines) EXPECT_EQ(st.pen, 2);
    ASSERT_EQ(between.labels.size(), 1u);
    EXPECT_EQ(between.labels[0].pen, 3);
    EXPECT_EQ(between.labels[0].text, "10");
    // Extension lines from the gap to the overshoot.
    bool extension = false;
    for (const Stroke& st : between.lines) extension |= st.x1 == 800 && st.x2 == 800 && std::min(st.y1, st.y2) > 800;
    EXPECT_TRUE(extension);
    // Text beyond the right foot: the line runs on to the text, the heads point inward.
    const Strokes beyond = Walk(plotOne(KindLinearDim, linear(80, 40, 20, -1)));
    ASSERT_GE(beyond.From(2400, 1600).size(), 1u);
    EXPECT_GT(beyond.From(2400, 1600)[0].x2, 2400);
    long reach = 0;
    for (const Stroke& st : beyond.lines) reach = std::max({reach, st.x1, st.x2});
    EXPECT_GE(reach, 3200);
    // A measured point on the dimension line has no extension line.
    const Strokes onLine = Walk(plotOne(KindLinearDim, linear(40, 40, 40, -1)));
    for (const Stroke& st : onLine.lines) EXPECT_FALSE(st.x1 == 800 && st.x2 == 800) << st.y1 << " " << st.y2;
    // One tolerance alone: neither plotted nor lengthening the line.
    EXPECT_EQ(plotOne(KindLinearDim, linear(80, 40, 20, tol)), plotOne(KindLinearDim, linear(80, 40, 20, -1)));

    // An angle: text inside, one arc; outside, the arc runs on to the text and past the far end.
    constexpr float HalfPiF = 1.5707963f;
    auto angle = [&](float tx, float ty) {
        return Body({{0, tx}, {4, ty}, {8, 100}, {12, 100}, {16, 0}, {20, HalfPiF}, {24, 0}, {28, 0}}, {{40, ten}, {44, -1}, {48, -1}});
    };
    EXPECT_EQ(Walk(plotOne(KindAngleDim, angle(121, 121))).arcs, 1);
    EXPECT_EQ(Walk(plotOne(KindAngleDim, angle(79, 121))).arcs, 3);

    // A leader note with its arrowhead to the left: underline and text to the right of the note.
    const std::int32_t ab = AddString(w, "AB");
    const Strokes leader = Walk(plotOne(KindLeaderNote, Body({{0, 50}, {4, 50}, {8, 30}, {12, 40}}, {{16, ab}})));
    ASSERT_EQ(leader.labels.size(), 1u);
    EXPECT_EQ(leader.labels[0].x, 2000);
    EXPECT_GT(leader.labels[0].y, 2000);
    bool underline = false;
    for (const Stroke& st : leader.lines) underline |= st.y1 == 2000 && st.y2 == 2000 && std::min(st.x1, st.x2) == 2000 && std::max(st.x1, st.x2) > 2000;
    EXPECT_TRUE(underline);

    // A balloon "12": two characters 0.8 r high across the circle.
    const std::int32_t twelve = AddString(w, "12");
    const Strokes balloon = Walk(plotOne(KindBalloon, Body({{0, 100}, {4, 100}, {8, 150}, {12, 100}, {16, 10}}, {{20, twelve}})));
    ASSERT_EQ(balloon.labels.size(), 1u);
    EXPECT_EQ(balloon.labels[0].size, "0.800");
    EXPECT_EQ(balloon.labels[0].x, 3680);
    EXPECT_EQ(balloon.labels[0].y, 3840);
}

TEST(PlotFile, ShownPagesHiddenDimensionsAndTitleFrames)
{
    PlotSession s;
    Settings().FontType = 1;
    DrawingWindow& w = s.replay.W();
    const std::int32_t ten = AddString(w, "10");
    AddDimension(w, KindLinearDim, false,
                 Body({{0, 40}, {4, 40}, {8, 20}, {12, 20}, {16, 60}, {20, 20}, {24, 0}, {28, 1}}, {{40, ten}, {44, -1}, {48, -1}}));
    s.replay.Run("add note 20 150 0 3.2 AB\nset DimShowBtn 1");
    const Strokes hidden = Walk(s.Plot());
    EXPECT_TRUE(hidden.lines.empty());
    ASSERT_EQ(hidden.labels.size(), 1u);
    EXPECT_EQ(hidden.labels[0].text, "AB");
    s.replay.Run("set DimShowBtn 0");

    // An element of another shown page is placed by the current page's frame.
    w.EntityCount = 0;
    s.replay.Run("page 1\nadd line 10 10 20 10\npage 0\npage-record 4 0 5 0 1 1");
    w.PageShown[1] = true;
    EXPECT_TRUE(Walk(s.Plot()).Has(200, 400, 600, 400));
    w.PageShown[1] = false;

    // A title frame: a line at paper (10, 10)-(100, 10) whatever the drawing scale; a note
    // without a text is skipped and the record after it read in step.
    std::string frame("ZRTITLE V4\0", 11);
    auto word = [&](std::uint32_t v) { for (int k = 0; k < 4; ++k) frame += static_cast<char>(v >> (8 * k)); };
    auto real = [&](double v) { std::uint64_t u; std::memcpy(&u, &v, 8); for (int k = 0; k < 8; ++k) frame += static_cast<char>(u >> (8 * k)); };
    auto single = [&](float v) { std::uint32_t u; std::memcpy(&u, &v, 4); word(u); };
    word(32); single(10); single(10); single(0); single(3); word(0xFFFFFFFFu); // a note without a text
    word(1); real(10); real(10); real(100); real(10);
    WriteBytes(ProgramFolder(Folder::Title) / "F.WK4", frame);
    Settings().TitleFolder = ProgramFolder(Folder::Title).string();
    for (const char* scale : {"0.5", "2"}) {
        s.replay.Run(std::string("page-record 4 0 0 0 ") + scale + " 1 F.WK4");
        EXPECT_TRUE(Walk(s.Plot()).Has(400, 400, 4000, 400)) << scale;
    }
}

// A port that takes every byte, recording the bytes and the looks at its output queue.
struct FakePort final : SerialPort {
    struct Record {
        std::mutex lock;
        std::string bytes;
        int queueLooks = 0;
        bool opened = false, closed = false;
    };
    std::shared_ptr<Record> record;
    bool takesBytes = true;
    int failAfter = -1; // the port fails once this many bytes went out (-1: never)
    std::function<void()> onOpen;
    bool Open(const SerialSettings&) override
    {
        if (onOpen) onOpen();
        record->opened = true;
        return true;
    }
    int OutputQueue() override
    {
        const std::lock_guard<std::mutex> hold(record->lock);
        ++record->queueLooks;
        return 0;
    }
    int WriteByte(std::uint8_t byte, int timeoutMs) override
    {
        if (!takesBytes) {
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            return 0;
        }
        const std::lock_guard<std::mutex> hold(record->lock);
        if (failAfter >= 0 && record->bytes.size() >= static_cast<std::size_t>(failAfter)) return -1;
        record->bytes += static_cast<char>(byte);
        return 1;
    }
    void Close() override { record->closed = true; }
};

// A pseudo-terminal as the plotter: its slave side is port 1's device (ZRCAD_COM1), and a thread
// reads what arrives on the master side until the port has been closed after sending (the master
// then reads EIO) or ten seconds have passed.
class PtyPlotter {
public:
    PtyPlotter()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        setenv("ZRCAD_COM1", ptsname(master_), 1);
        reader_ = std::thread([this] { Read(); });
    }
    ~PtyPlotter()
    {
        if (reader_.joinable()) reader_.join();
        if (master_ >= 0) close(master_);
        unsetenv("ZRCAD_COM1");
    }
    bool Ready() const { return reader_.joinable(); }
    // Waits for the reader: the bytes that arrived, and whether the port was closed after them.
    std::string Received(bool& closed)
    {
        if (reader_.joinable()) reader_.join();
        closed = closed_;
        return bytes_;
    }

private:
    void Read()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            char buffer[256];
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n > 0) {
                bytes_.append(buffer, static_cast<std::size_t>(n));
            } else if (n < 0 && errno == EIO) { // no slave open: not yet, or no longer
                if (!bytes_.empty()) {
                    closed_ = true;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }
    int master_ = -1;
    std::thread reader_;
    std::string bytes_;
    bool closed_ = false;
};

TEST(PlotterThread, SendsTheFileAndHandsOver)
{
    PlotSession s;
    PtyPlotter plotter;
    ASSERT_TRUE(plotter.Ready());
    s.replay.Run("set CommPort 1\nadd line 10 10 100 10");
    EXPECT_EQ(s.replay.Run("answer cancel\npress PlotBtn"),
              "button PlotBtn down\nask: プロッターの準備は良いですか -> cancel\nbutton PlotBtn up\nprompt: \n");
    EXPECT_FALSE(std::filesystem::exists(ProgramFolder(Folder::Work) / "PLOT.OUT"));
    EXPECT_EQ(s.replay.Run("answer ok\npress PlotBtn\nwait-plot 10"),
              "button PlotBtn down\nask: プロッターの準備は良いですか -> ok\nprompt: \nbutton PlotBtn up\n");
    bool closed = false;
    EXPECT_EQ(plotter.Received(closed), "IN;\nPA;\nES0.00;\nSP1;\nLT;\nPU400,400;PD4000,400;\nSP0;\nPU0,0;\n");
    EXPECT_TRUE(closed);
    EXPECT_EQ(PlotState().load(), 0);
    EXPECT_FALSE(PlotterAlive());
}

TEST(PlotterThread, ThousandLinesAndStops)
{
    PlotSession s;
    std::string file;
    for (int i = 0; i < 1000; ++i) file += "PD" + std::to_string(i) + ";\r\n";
    const std::string path = (ProgramFolder(Folder::Work) / "PLOT.OUT").string();
    struct Run {
        std::shared_ptr<FakePort::Record> record = std::make_shared<FakePort::Record>();
        std::unique_ptr<PlotDrv> worker;
    };
    auto start = [&](bool takes, std::function<void()> onOpen = {}, int failAfter = -1) {
        Run r;
        auto port = std::make_unique<FakePort>();
        port->record = r.record;
        port->takesBytes = takes;
        port->failAfter = failAfter;
        port->onOpen = std::move(onOpen);
        PlotJob job;
        job.plotFile = path;
        job.state = &PlotState();
        job.serial = std::move(port);
        r.worker = std::make_unique<PlotDrv>(std::move(job));
        return r;
    };
    WriteBytes(path, file);
    {
        Run r = start(true);
        r.worker.reset();
        std::string expected = file;
        for (std::size_t at; (at = expected.find("\r\n")) != std::string::npos;) expected.erase(at, 1);
        EXPECT_EQ(r.record->bytes, expected);
        EXPECT_EQ(r.record->queueLooks, 1000);
    }
    TakePlotRequests();
    {
        // A plotter that takes nothing: the stop ends the send within 0.2 s.
        Run r = start(false);
        while (PlotState().load() != 1) std::this_thread::yield();
        PlotState().store(2);
        const auto asked = std::chrono::steady_clock::now();
        while (!r.worker->Finished()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(200));
        r.worker.reset();
        EXPECT_TRUE(r.record->closed);
        EXPECT_EQ(PlotState().load(), 0);
        const std::vector<PlotRequest> requests = TakePlotRequests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].kind, PlotRequest::PressButton);
        EXPECT_EQ(requests[1].kind, PlotRequest::ReleaseButton);
    }
    {
        // The plot file gone before the worker opens it.
        Run r = start(true, [&] { std::filesystem::remove(path); });
        r.worker.reset();
        const std::vector<PlotRequest> requests = TakePlotRequests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].text, "テンポラリーフアイルが開けません");
        EXPECT_EQ(r.record->bytes, "");
    }
    {
        // A plot file that opens but cannot be read (a folder in its place): reported, not ended
        // as a finished plot.
        Run r = start(true, [&] { std::filesystem::create_directory(path); });
        r.worker.reset();
        std::filesystem::remove(path);
        const std::vector<PlotRequest> requests = TakePlotRequests();
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[1].kind, PlotRequest::Warning);
        EXPECT_EQ(requests[1].text, "テンポラリーフアイルが読めません");
        EXPECT_EQ(requests[2].kind, PlotRequest::ReleaseButton);
        EXPECT_EQ(r.record->bytes, "");
    }
    {
        // A port that fails in the middle: the plot stops there and says so.
        WriteBytes(path, file);
        Run r = start(true, {}, 10);
        r.worker.reset();
        EXPECT_EQ(r.record->bytes, "PD0;\nPD1;\n");
        const std::vector<PlotRequest> requests = TakePlotRequests();
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[1].text, "プロッターへの送信に失敗しました");
    }
}

TEST(PlotterThread, PortThatCannotBeOpenedIsNamedWithTheSettingThatNamesIt)
{
    PlotSession s;
    setenv("ZRCAD_COM3", "/nonexistent", 1);
    s.replay.Run("set CommPort 3");
    EXPECT_EQ(s.replay.Run("answer ok\npress PlotBtn\nwait-plot 10"),
              "button PlotBtn down\nask: プロッターの準備は良いですか -> ok\nprompt: \n"
              "warning: コミニュケーションポート初期化失敗\\n/nonexistent: No such file or directory\\n"
              "（$ZRCAD_COM3）\nbutton PlotBtn up\n");
    unsetenv("ZRCAD_COM3");
    EXPECT_EQ(PlotState().load(), 0);

    // Without the variable, the port number's own device and setting.
    if (std::filesystem::exists("/dev/ttyS2")) GTEST_SKIP() << "this machine has a third serial port";
    const std::string shown = s.replay.Run("answer ok\npress PlotBtn\nwait-plot 10");
    EXPECT_NE(shown.find("warning: コミニュケーションポート初期化失敗\\n/dev/ttyS2: "), std::string::npos) << shown;
    EXPECT_NE(shown.find("\\n（環境設定 プロッター ポート番号 COM3）\n"), std::string::npos) << shown;
}

} // namespace
