// The track file: its 52-byte records, what AddTrack draws and writes, and the redraw that shows
// the tracks of the active operations only.
#include "WireJobTestSupport.h"

#include "view/Transforms.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

TEST(TrackRecord, FiftyTwoLittleEndianBytesWithZeroPadding)
{
    const TrackRecord r{TrackToolSweep, kTrackMagenta, -2, {1.5, -2, 3, 4, 5}};
    const auto b = EncodeTrackRecord(r);
    static_assert(std::tuple_size_v<decltype(b)> == 52);
    const std::uint8_t head[20] = {101, 0, 0, 0, 0xff, 0x00, 0xff, 0x00, 0xfe, 0xff,
                                   0,   0, 0, 0, 0,    0,    0,    0,    0xf8, 0x3f};
    EXPECT_TRUE(std::equal(std::begin(head), std::end(head), b.begin()));
    const TrackRecord back = DecodeTrackRecord(b);
    EXPECT_EQ(back.kind, r.kind);
    EXPECT_EQ(back.colour, r.colour);
    EXPECT_EQ(back.operation, r.operation);
    EXPECT_EQ(back.w, r.w);
}

int SegmentsIn(const RecordingCanvas& canvas, Rgb colour, PenStyle style)
{
    int n = 0;
    for (const RecordedSegment& s : canvas.Segments()) n += s.colour == colour && s.style == style ? 1 : 0;
    return n;
}

constexpr Rgb kMagenta{255, 0, 255}, kYellow{255, 255, 0}, kRed{255, 0, 0};
constexpr std::uint32_t kTrackRed = 255;

TEST(TrackFile, TracksAreDrawnWrittenAndRedrawnForActiveOperationsOnly)
{
    WireJobFixture f;
    f.StartJob(0, 0);
    f.W().ScaledArrowWidth = 2;
    f.W().ScaledArrowHeight = 1;
    f.canvas.Clear();
    AddTrack(f.W(), TrackRapid, kTrackMagenta, 0, 0, 10, 0, 0);
    AddTrack(f.W(), TrackCut, kTrackYellow, 10, 0, 10, 10, 0);
    AddTrack(f.W(), 7, kTrackYellow, 0, 0, 5, 5, 0);
    AddTrack(f.W(), TrackCounterClockwiseArc, kTrackYellow, 0, 0, 10, 0, 1.5);
    // A line and its arrowhead's three lines (the rapid move dotted); the arc and its arrowhead;
    // kind 7 draws nothing.
    EXPECT_EQ(SegmentsIn(f.canvas, kMagenta, PenStyle::Dot), 4);
    EXPECT_EQ(SegmentsIn(f.canvas, kYellow, PenStyle::Solid), 4 + 3);
    EXPECT_EQ(f.canvas.Count(CanvasOp::Arc), 1);
    EXPECT_EQ(CamState().TrackCount, 4);

    // The operation being written is not shown by a redraw.
    f.canvas.Clear();
    RedrawTracks(f.W());
    EXPECT_EQ(fs::file_size(f.home.Root() / "WORK" / "CTPT.DAT"), 4u * 52);
    EXPECT_EQ(SegmentsIn(f.canvas, kMagenta, PenStyle::Dot), 0);
    EXPECT_EQ(SegmentsIn(f.canvas, kYellow, PenStyle::Solid), 0);
    EXPECT_GT(f.canvas.Segments().size(), 0u); // the local-origin mark
    EndOperation(f.W(), 10, 10);

    AddTrack(f.W(), TrackCut, kTrackRed, 10, 10, 0, 10, 0);
    EndOperation(f.W(), 0, 10);
    f.canvas.Clear();
    RedrawTracks(f.W());
    EXPECT_EQ(SegmentsIn(f.canvas, kMagenta, PenStyle::Dot), 4);
    EXPECT_EQ(SegmentsIn(f.canvas, kRed, PenStyle::Solid), 4);
    const std::size_t withBoth = f.canvas.Segments().size();

    // Undone: its track is gone, the others stay.
    CutUndoBtnClick(&f.W());
    f.canvas.Clear();
    RedrawTracks(f.W());
    EXPECT_EQ(SegmentsIn(f.canvas, kMagenta, PenStyle::Dot), 4);
    EXPECT_LT(f.canvas.Segments().size(), withBoth);
    for (const RecordedSegment& s : f.canvas.Segments()) EXPECT_FALSE(s.colour == kRed);
}

TEST(TrackFile, ArrowheadsPointWhereTheMoveEnds)
{
    WireJobFixture f;
    f.StartJob(0, 0);
    // With an arrow 10 long and 4 wide, the line's head has its base 5 mm before the end.
    f.W().ScaledArrowWidth = 10;
    f.W().ScaledArrowHeight = 4;
    f.canvas.Clear();
    DrawTrackLine(f.W(), 0, 0, 20, 0);
    const std::vector<RecordedSegment> segments = f.canvas.Segments();
    ASSERT_EQ(segments.size(), 4u);
    const ScreenPoint tip = WorldToScreen(f.W(), 20, 0);
    const ScreenPoint corner = WorldToScreen(f.W(), 15, 2);
    EXPECT_NEAR(segments[1].from.x, corner.x, 1);
    EXPECT_NEAR(segments[1].to.x, tip.x, 1);
    // A counter-clockwise arc ends at its end angle, a clockwise one at its start angle: the base
    // lies behind the tip along the travel.
    for (bool clockwise : {false, true}) {
        f.canvas.Clear();
        DrawTrackArc(f.W(), clockwise, 0, 0, 20, 0, 1.5707963267948966);
        const std::vector<RecordedSegment> arc = f.canvas.Segments();
        ASSERT_GE(arc.size(), 3u);
        const RecordedSegment& base = arc.back(); // corner to corner
        const ScreenPoint behind = clockwise ? WorldToScreen(f.W(), 20, 5) : WorldToScreen(f.W(), 5, 20);
        EXPECT_NEAR((base.from.x + base.to.x) / 2.0, behind.x, 1.5) << clockwise;
        EXPECT_NEAR((base.from.y + base.to.y) / 2.0, behind.y, 1.5) << clockwise;
    }
}

TEST(TrackFile, AFileThatCannotBeMadeIsReported)
{
    WireJobFixture f;
    fs::create_directories(f.home.Root() / "WORK" / "CTPT.DAT");
    f.StartJob(0, 0);
    EXPECT_EQ(f.Warnings(), "軌跡用一時ファイルが作成できません。\n");
    EXPECT_EQ(CamState().CamMode, 1); // the job goes on
    AddTrack(f.W(), TrackCut, kTrackMagenta, 0, 0, 1, 0, 0);
    EXPECT_EQ(CamState().TrackCount, 0);
    RedrawTracks(f.W());
}

} // namespace
