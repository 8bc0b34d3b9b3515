// Placed symbols read from *.ZRS files: a rotated and scaled symbol on hand-computed pixels, the
// missing and foreign files, the case-insensitive look-up and the reader's record rules.
#include "ViewFixture.h"

#include "core/Folders.h"
#include "model/Geometry.h"
#include "model/StringTable.h"
#include "platform/ImageCanvas.h"
#include "tests/support/CountingCanvas.h"
#include "platform/base/ProgramFolders.h"
#include "tests/support/TestHome.h"
#include "view/DrawEntity.h"
#include "view/GeometryDrawers.h"
#include "view/Redraw.h"
#include "view/SymbolFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr Rgb kRed{255, 0, 0};

// Whether any pixel of the 3 x 3 block around (x, y) has the colour.
bool NearColour(ImageCanvas& c, int x, int y, Rgb colour)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (c.Pixel(x + dx, y + dy) == colour) return true;
    return false;
}

struct SymbolFixture : ViewFixture {
    SymbolFixture() { Settings().SymbolFolder = std::string(ZR_FIXTURES) + "/symbol"; }
    std::int32_t Name(const std::string& name) { return AddString(view, name); }
};

TEST(SymbolFile, ReadsCompleteRecordsOfAnyKind)
{
    const SymbolFileContents f = ReadSymbolFile(std::string(ZR_FIXTURES) + "/symbol/SAMPLE.ZRS");
    ASSERT_EQ(f.status, SymbolFileStatus::Ok);
    ASSERT_EQ(f.records.size(), 4u); // the short last record is left out
    EXPECT_EQ(f.records[0], (SymbolRecord{1, 0, 1, {0, 0, 10, 0, 0}}));
    EXPECT_EQ(f.records[2].kind, 3);
    EXPECT_EQ(f.records[2].lineType, 1);
    EXPECT_DOUBLE_EQ(f.records[2].v[4], kHalfPi);
    EXPECT_EQ(f.records[3].kind, 5);
    EXPECT_EQ(DecodeSymbolRecord(EncodeSymbolRecord(f.records[2]).data()), f.records[2]);

    EXPECT_EQ(ReadSymbolFile(std::string(ZR_FIXTURES) + "/symbol/FOREIGN.ZRS").status, SymbolFileStatus::Foreign);
    EXPECT_EQ(ReadSymbolFile(std::string(ZR_FIXTURES) + "/symbol/NONE.ZRS").status, SymbolFileStatus::Missing);
    EXPECT_EQ(ReadSymbolFile(std::string(ZR_FIXTURES) + "/symbol").status, SymbolFileStatus::Missing);
}

TEST(DrawSymbol, RotatedAndScaledLandsOnHandComputedPixels)
{
    SymbolFixture f;
    ImageCanvas image(600, 600);
    f.view.canvas = &image;
    SetClientSize(f.view, 600, 600); // centre (300, 300)
    f.view.ViewScale = 2.8;          // 10 pixels per millimetre
    // Placed at the world origin, turned by 90° and doubled: the line (0,0)-(10,0) becomes
    // (0,0)-(0,20), the circle at (10,0) radius 2 becomes the circle at (0,20) radius 4, the
    // dashed arc (0,0) radius 5 from 0° to 90° becomes the arc radius 10 from 90° to 180°.
    EXPECT_EQ(DrawSymbol(f.view, f.Name("SAMPLE.ZRS"), kRed, 0, 0, kHalfPi, 2.0), 1);

    // The line: pixels x = 300, y from 300 up to 101.
    for (int y : {120, 150, 200, 250, 290}) EXPECT_EQ(image.Pixel(300, y), kRed) << y;
    EXPECT_NE(image.Pixel(300, 99), kRed);
    // The circle: centre (300.5, 100.5), radius 40 pixels.
    EXPECT_TRUE(NearColour(image, 340, 100, kRed));
    EXPECT_TRUE(NearColour(image, 260, 100, kRed));
    EXPECT_TRUE(NearColour(image, 300, 60, kRed));
    // The arc: red pixels 100 pixels from the centre in the upper left quarter only.
    int upperLeft = 0, elsewhere = 0;
    for (int y = 180; y < 420; ++y) {
        for (int x = 180; x < 420; ++x) {
            if (std::abs(x - 300) < 3 || std::abs(y - 300) < 3) continue; // the line and mark
            const double d = std::hypot(x - 300.5, y - 300.5);
            if (d < 95 || d > 105 || !(image.Pixel(x, y) == kRed)) continue;
            (x < 300 && y < 300 ? upperLeft : elsewhere)++;
        }
    }
    EXPECT_GT(upperLeft, 60);
    EXPECT_EQ(elsewhere, 0);
    // Where the record of another kind and the short last record would have drawn: nothing.
    EXPECT_NE(image.Pixel(400, 300), kRed);
    EXPECT_FALSE(NearColour(image, 800 / 2 + 100, 300 - 100, kRed));
    // The insertion mark: the square (sx ± 1, sy ± 1).
    EXPECT_EQ(image.Pixel(299, 299), kRed);
    EXPECT_EQ(image.Pixel(301, 301), kRed);
}

TEST(DrawSymbol, MissingFileShowsTheNameAndCountsByTheInsertionPoint)
{
    SymbolFixture f;
    const std::int32_t name = f.Name("NONE.ZRS");
    EXPECT_EQ(DrawSymbol(f.view, name, kRed, 0, 0, 0, 1), 1);
    const auto segs = f.canvas.Segments();
    ASSERT_GT(segs.size(), 4u); // the name's strokes and the insertion mark
    for (const auto& s : segs) EXPECT_EQ(s.colour, kRed);
    f.canvas.Clear();
    EXPECT_EQ(DrawSymbol(f.view, name, kRed, 1000, 0, 0, 1), 0);
    // An empty name (string index -1) is a missing file too.
    EXPECT_EQ(DrawSymbol(f.view, -1, kRed, 0, 0, 0, 1), 1);
}

TEST(DrawSymbol, ForeignFileShowsTheNameAndCountsAsShownEvenOffScreen)
{
    SymbolFixture f;
    const std::int32_t name = f.Name("FOREIGN.ZRS");
    EXPECT_EQ(DrawSymbol(f.view, name, kRed, 1000, 1000, 0, 1), 1);
    f.canvas.Clear();
    EXPECT_EQ(DrawSymbol(f.view, name, kRed, 0, 0, 0, 1), 1);
    // No insertion mark: no 2-pixel square around the insertion pixel (400, 300).
    for (const auto& s : f.canvas.Segments()) EXPECT_FALSE(s.from == (CanvasPoint{399, 299}) && s.to == (CanvasPoint{401, 299}));
}

TEST(DrawSymbol, NamesAreLookedUpWithoutRegardToCaseAndBySeparators)
{
    SymbolFixture f;
    DrawSymbol(f.view, f.Name("SAMPLE.ZRS"), kRed, 0, 0, 0, 1);
    const auto exact = f.canvas.Segments().size();
    for (const char* name : {"sample.zrs", "Sample.Zrs"}) {
        f.canvas.Clear();
        DrawSymbol(f.view, f.Name(name), kRed, 0, 0, 0, 1);
        EXPECT_EQ(f.canvas.Segments().size(), exact) << name;
        EXPECT_EQ(f.canvas.Count(CanvasOp::Arc), 2) << name; // the circle and the arc
    }
    // A stored name with a backslash names a sub folder of the symbol folder.
    Settings().SymbolFolder = ZR_FIXTURES;
    f.canvas.Clear();
    DrawSymbol(f.view, f.Name("symbol\\SAMPLE.ZRS"), kRed, 0, 0, 0, 1);
    EXPECT_EQ(f.canvas.Count(CanvasOp::Arc), 2);
}

// A redraw of many placed symbols naming a file that is missing lists the symbol folder once, and
// what a name resolved to is kept only while the folder stays as it was.
TEST(DrawSymbol, ARedrawListsTheSymbolFolderOnce)
{
    ScopedServices scoped;
    ResetSettings();
    TestHome home;
    const fs::path folder = home.Root() / "SYMBOL";
    fs::create_directory(folder);
    for (int i = 0; i < 1000; ++i) std::ofstream(folder / ("S" + std::to_string(i) + ".ZRS"));
    fs::copy_file(std::string(ZR_FIXTURES) + "/symbol/SAMPLE.ZRS", folder / "SAMPLE.ZRS");
    Settings().SymbolFolder = folder.string();
    // The folder as a user has it: changed a while ago.
    auto settle = [&](int secondsAgo) {
        fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
    };
    settle(60);

    constexpr int kSymbols = 20000;
    DrawingView view(kSymbols + 10, kSymbols + 10);
    CountingCanvas canvas(800, 600);
    view.canvas = &canvas;
    SetClientSize(view, 800, 600);
    view.ViewScale = 1.0;
    InitPage(view, 0);
    for (int i = 0; i < kSymbols; ++i) AddSymbol(view, "absent.zrs", false, (i % 100) - 50.0, (i / 100) * 0.2 - 20, 0, 1);
    const EntitySlot sample = AddSymbol(view, "sample.zrs", false, 0, 0, 0, 1);
    ASSERT_NE(BodyInt32(view.EntityBodies[static_cast<std::size_t>(sample)], 32), -1) << "every symbol names its file";
    auto listings = [] { return FolderListingCount(); };

    for (int redraw = 0; redraw < 2; ++redraw) {
        const std::uint64_t before = listings();
        RedrawPage(view, false);
        EXPECT_EQ(listings() - before, 1u) << "redraw " << redraw;
    }
    // The found file is drawn whatever the case of the stored name.
    RecordingCanvas recording(800, 600);
    view.canvas = &recording;
    EXPECT_EQ(DrawSymbol(view, BodyInt32(view.EntityBodies[static_cast<std::size_t>(sample)], 32), kRed, 0, 0, 0, 1), 1);
    EXPECT_EQ(recording.Count(CanvasOp::Arc), 2) << "the circle and the arc of SAMPLE.ZRS";

    // The missing file appears: the folder's new time is seen without a redraw of the whole page.
    fs::copy_file(folder / "SAMPLE.ZRS", folder / "ABSENT.ZRS");
    settle(30);
    recording.Clear();
    DrawEntity(view, 0, kRed);
    EXPECT_EQ(recording.Count(CanvasOp::Arc), 2);

    // A redraw just after the folder changed lists it once too.
    fs::remove(folder / "ABSENT.ZRS");
    view.canvas = &canvas;
    const std::uint64_t before = listings();
    RedrawPage(view, false);
    EXPECT_EQ(listings() - before, 1u);
    // A second change within the same tick of the folder's clock leaves its time as it was: the
    // next redraw of the whole page sees it.
    const fs::file_time_type tick = fs::last_write_time(folder);
    fs::copy_file(folder / "SAMPLE.ZRS", folder / "ABSENT.ZRS");
    fs::last_write_time(folder, tick);
    RedrawPage(view, false);
    view.canvas = &recording;
    recording.Clear();
    DrawEntity(view, 0, kRed);
    EXPECT_EQ(recording.Count(CanvasOp::Arc), 2);
    view.canvas = nullptr;
}

} // namespace
