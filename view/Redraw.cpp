#include "view/Redraw.h"

#include "core/Folders.h"
#include "core/ParallelRanges.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "platform/base/Canvas.h"
#include "platform/base/CanvasRecording.h"
#include "platform/base/RecordingCanvas.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"
#include "view/Extents.h"
#include "view/GeometryDrawers.h"
#include "view/Grid.h"
#include "view/PerThreadCanvas.h"
#include "view/Picking.h"
#include "view/RubberBands.h"
#include "view/TextDrawing.h"
#include "view/TitleFrame.h"
#include "view/Transforms.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

namespace {

bool DrawnKind(std::uint8_t kind)
{
    return kind <= KindHatch || (kind >= KindLinearDim && kind <= KindLegacyDim24) ||
           (kind >= KindNote && kind <= KindBalloon);
}

// A drawing's slots are sorted on one more core for every so many slots they count.
constexpr std::int64_t SlotsSortedPerThread = 1 << 16;

// The elements to draw are drawn on one more core for every so many of them, and at most so many
// go to one thread at a time.
constexpr std::size_t ElementsDrawnPerThread = 4096;

// Things that threads write at once, each on cache lines of its own: sharing a line would make
// every write wait for the line to come back from the other core.
constexpr std::size_t CacheLineBytes = 64;

// The elements of a run of slots that the page redraw draws, in slot order: those of the other
// shown pages, drawn dimmed first, and those of the current page.
struct alignas(CacheLineBytes) ElementsToDraw {
    std::vector<EntitySlot> otherPages, currentPage;
};

// True when the slot lies within a chain that an earlier slot starts. The page redraw takes a
// curve or hatching as one element from its first slot to the last slot whose chain bit goes on:
// the slot after a chain slot that goes on is within the chain when that slot starts a chain or
// is itself within one. Worked out from the start of the run of slots with the chain bit set.
bool WithinChain(const DrawingView& view, EntitySlot slot)
{
    auto header = [&view](EntitySlot s) { return view.EntityHeaders[static_cast<std::size_t>(s)]; };
    EntitySlot s = slot;
    while (s > 0 && ChainContinues(header(s - 1))) --s;
    bool within = false;
    for (; s < slot; ++s) within = ChainContinues(header(s)) && (within || IsChainKind(HeaderKind(header(s))));
    return within;
}

// What a redraw paints: the whole view, or a box of it without one element (the element being
// erased). The elements wholly outside a box are not drawn again and keep their shown bits.
struct RedrawArea {
    ViewWindow window;         // the view or the box, in world millimetres
    bool box = false;
    EntitySlot leaveOut = -1;  // the first slot of the element left out, or -1
};

// Goes over the slots [begin, end) as the page redraw does and lists the elements to draw. An
// element that is not drawn because its kind is switched off or because it lies wholly outside the
// view loses its shown bit here; the rest is left to the drawing. Reads the drawing and writes
// only the states of the slots in the run, so runs may be sorted at once.
void SortSlots(DrawingView& view, const RedrawArea& area, EntitySlot begin, EntitySlot end, ElementsToDraw& out)
{
    const RedrawSwitches& sw = RedrawOptions();
    const int current = view.CurrentPage;
    const bool currentShown = current >= 0 && current < PageCount && view.PageShown[static_cast<std::size_t>(current)];
    bool within = WithinChain(view, begin);
    for (EntitySlot s = begin; s < end; ++s) {
        const EntityHeader h = view.EntityHeaders[static_cast<std::size_t>(s)];
        const std::uint8_t kind = HeaderKind(h);
        const bool first = !within;
        within = ChainContinues(h) && (within || IsChainKind(kind));
        if (!first) continue;

        const int page = HeaderPage(h);
        const bool currentPage = page == current;
        if (currentPage ? !currentShown : !view.PageShown[static_cast<std::size_t>(page)]) continue;
        if (IsDeleted(view, s) || s == area.leaveOut) continue;
        if (currentPage && s == view.EditedEntity) continue;
        if (!DrawnKind(kind)) continue;
        EntityState& state = view.EntityStates[static_cast<std::size_t>(s)];
        if ((IsDimensionKind(kind) && sw.DimensionsHidden) || (IsAnnotationKind(kind) && sw.NotesHidden)) {
            state &= ~StateShown;
            continue;
        }
        // An element wholly outside the view would draw nothing and count as not shown; one
        // wholly outside a box keeps what it shows.
        if (!view.FullDetail && EntityOutsideView(view, area.window, s)) {
            if (!area.box && (state & StateShown)) state &= ~StateShown; // most stay unwritten from one redraw to the next
            continue;
        }
        (currentPage ? out.currentPage : out.otherPages).push_back(s);
    }
}

void DrawElements(DrawingView& view, std::span<const EntitySlot> slots)
{
    for (const EntitySlot s : slots) {
        EntityState& state = view.EntityStates[static_cast<std::size_t>(s)];
        if (DrawEntity(view, s, RedrawColor(view, s)))
            state |= StateShown;
        else
            state &= ~StateShown;
    }
}

// Draws the elements on `threads` threads at once, each piece of them into a recording of its own,
// and plays the recordings on the canvas in the elements' order: the canvas gets the very calls it
// would get from drawing them one after another. A piece whose recording could not answer the
// drawers as the canvas would is drawn on the canvas again, in its turn. The elements go in
// batches of a piece per thread, so that the recordings held at once stay small; a batch is played
// while the next one is recorded.
struct alignas(CacheLineBytes) PieceRecording {
    CanvasRecording calls;
};

void DrawOnThreads(DrawingView& view, Canvas& canvas, std::span<const EntitySlot> slots, int threads)
{
    thread_local std::array<std::vector<PieceRecording>, 2> kept;
    std::array<std::vector<PieceRecording>, 2>& recordings = kept;
    for (std::vector<PieceRecording>& set : recordings) set.resize(static_cast<std::size_t>(threads));
    const int width = canvas.Width(), height = canvas.Height(); // asked here: the canvas may be a window's
    const std::size_t batch = static_cast<std::size_t>(threads) * ElementsDrawnPerThread;
    const std::size_t batches = (slots.size() + batch - 1) / batch;
    auto piece = [&](std::size_t b, int i) {
        const std::span<const EntitySlot> elements = slots.subspan(b * batch, std::min(batch, slots.size() - b * batch));
        const std::int64_t n = std::ssize(elements);
        const auto begin = static_cast<std::size_t>(PieceStart(n, i, threads));
        return elements.subspan(begin, static_cast<std::size_t>(PieceStart(n, i + 1, threads)) - begin);
    };
    auto record = [&](std::size_t b) {
        ForEachRangeInParallel(threads, threads, [&](int i, std::int64_t, std::int64_t) {
            CanvasRecording& recording = recordings[b % 2][static_cast<std::size_t>(i)].calls;
            recording.Clear(width, height);
            Canvas* const before = PerThreadCanvas::Target();
            PerThreadCanvas::SetTarget(&recording);
            DrawElements(view, piece(b, i));
            PerThreadCanvas::SetTarget(before);
        });
    };
    auto play = [&](std::size_t b) {
        for (int i = 0; i < threads; ++i) {
            const CanvasRecording& recording = recordings[b % 2][static_cast<std::size_t>(i)].calls;
            if (recording.Faithful())
                recording.PlayOn(canvas);
            else
                DrawElements(view, piece(b, i)); // on the canvas itself: this thread's target
        }
    };
    PerThreadCanvas perThread;
    view.canvas = &perThread;
    PerThreadCanvas::SetTarget(&canvas);
    record(0);
    for (std::size_t b = 0; b < batches; ++b) {
        if (b + 1 == batches) {
            play(b);
            break;
        }
        // The last piece, the playing, runs on this thread, which owns the canvas.
        ForEachRangeInParallel(2, 2, [&](int i, std::int64_t, std::int64_t) {
            if (i == 0)
                record(b + 1);
            else
                play(b);
        });
    }
    PerThreadCanvas::SetTarget(nullptr);
    view.canvas = &canvas;
}

// The page's elements in the area, their slots sorted in `parts` runs at once and drawn in
// `drawParts` pieces at once (0: as many as their number calls for).
void RedrawEntitiesOnThreads(DrawingView& view, int parts, int drawParts, const RedrawArea& area)
{
    const std::int64_t count = std::clamp<std::int64_t>(view.EntityCount, 0, std::ssize(view.EntityHeaders));
    parts = static_cast<int>(std::clamp<std::int64_t>(parts, 1, std::max<std::int64_t>(count, 1)));
    // Kept from one redraw to the next with their room; named by reference for the sorting threads.
    thread_local std::vector<ElementsToDraw> kept;
    std::vector<ElementsToDraw>& runs = kept;
    runs.resize(static_cast<std::size_t>(parts));
    for (ElementsToDraw& run : runs) {
        run.otherPages.clear();
        run.currentPage.clear();
    }
    ForEachRangeInParallel(count, parts, [&](int piece, std::int64_t begin, std::int64_t end) {
        SortSlots(view, area, static_cast<EntitySlot>(begin), static_cast<EntitySlot>(end),
                  runs[static_cast<std::size_t>(piece)]);
    });
    thread_local ElementsToDraw keptAll;
    ElementsToDraw& all = keptAll;
    all.otherPages.clear();
    all.currentPage.clear();
    for (const ElementsToDraw& run : runs) {
        all.otherPages.insert(all.otherPages.end(), run.otherPages.begin(), run.otherPages.end());
        all.currentPage.insert(all.currentPage.end(), run.currentPage.begin(), run.currentPage.end());
    }
    if (drawParts == 0)
        drawParts = ThreadsFor(std::ssize(all.otherPages) + std::ssize(all.currentPage),
                               static_cast<std::int64_t>(ElementsDrawnPerThread));
    if (drawParts <= 1 || !view.canvas) {
        DrawElements(view, all.otherPages);
        DrawElements(view, all.currentPage);
        return;
    }
    DrawOnThreads(view, *view.canvas, all.otherPages, drawParts);
    DrawOnThreads(view, *view.canvas, all.currentPage, drawParts);
}

RedrawArea WholeView(const DrawingView& view) { return RedrawArea{VisibleWindow(view), false, -1}; }

void RedrawEntitiesIn(DrawingView& view, const RedrawArea& area)
{
    RedrawEntitiesOnThreads(view, ThreadsFor(view.EntityCount, SlotsSortedPerThread), 0, area);
}

// The page redraw after the background: the paper and title frame, the grid, the elements, the
// local-origin mark, the overlays, the rubber band and the candidates.
void PaintOverBackground(DrawingView& v, const RedrawArea& area)
{
    DrawTitleFrame(v, Colour::Purple);
    if (v.ShowGrid) DrawGrid(v);
    RedrawEntitiesIn(v, area);

    if (v.LocalOriginOn) DrawLocalOriginMark(v, false);

    v.DrawJobOverlays();
    if (v.canvas) v.canvas->SetPenMode(PenMode::Copy);

    RedrawDrag(v);
    if (v.SolutionCount > 0) DrawCandidates(v);
    if (v.canvas) v.canvas->SetPenMode(PenMode::Copy);
}

// The sizes of the current page's dimension scale, the symbol files looked up afresh, the pen in
// copy mode: what every redraw starts with.
void PrepareRedraw(DrawingView& v)
{
    ForgetSymbolPaths(); // the placed symbols' files are looked up afresh, their folder listed once at most
    const int current = v.CurrentPage;
    const double dimScale =
        current >= 0 && current < PageCount ? v.Pages[static_cast<std::size_t>(current)].dimScale : 1.0;
    UpdateScaledSizes(v, dimScale);
    if (v.canvas) v.canvas->SetPenMode(PenMode::Copy);
}

} // namespace

RedrawSwitches& RedrawOptions()
{
    static RedrawSwitches switches;
    return switches;
}

void RedrawEntities(DrawingView& view) { RedrawEntitiesIn(view, WholeView(view)); }

void RedrawEntities(DrawingView& view, int parts) { RedrawEntitiesOnThreads(view, parts, parts, WholeView(view)); }

void DrawCollectedPoints(DrawingView& v, const double* x, const double* y, std::size_t count, bool showToolPath)
{
    if (count == 0) return;
    if (showToolPath && v.canvas) {
        v.canvas->SetPenMode(PenMode::Copy);
        v.canvas->SetPen(Colour::Magenta, PenStyle::Solid, 1);
        for (std::size_t i = 1; i < count; ++i) v.DrawToolSweep(x[i - 1], y[i - 1], x[i], y[i]);
    }
    for (std::size_t i = 0; i < count; ++i) DrawGothicText(v, 12, Colour::PointNumber, x[i], y[i], std::to_string(i + 1));
}

void DrawHoleSearchBox(DrawingView& v, const double box[4])
{
    if (!v.canvas) return;
    v.canvas->SetPenMode(InvertingPenMode());
    v.canvas->SetPen(Colour::HoleSearchBox, PenStyle::Dot, 1);
    DrawRectangle(v, box[0], box[2], box[1], box[3]);
    v.canvas->SetPenMode(PenMode::Copy);
}

void RedrawPage(DrawingView& v, bool direct)
{
    PrepareRedraw(v);
    const int cursorBefore = v.ScreenCursor;
    if (direct) SetScreenCursor(v, CursorHourglass);
    if (v.canvas) v.canvas->FillRect(0, 0, v.canvas->Width(), v.canvas->Height(), BackgroundColour());
    PaintOverBackground(v, WholeView(v));
    if (direct) SetScreenCursor(v, cursorBefore == CursorHourglass ? CursorDefault : cursorBefore);
}

void RedrawBox(DrawingView& v, const ScreenBox& box, EntitySlot leaveOut)
{
    if (!v.canvas) return;
    const ScreenBox in{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, v.canvas->Width()),
                       std::min(box.bottom, v.canvas->Height())};
    if (in.Empty()) return;
    PrepareRedraw(v);
    v.canvas->SetClip(in.left, in.top, in.right, in.bottom);
    v.canvas->FillRect(in.left, in.top, in.right, in.bottom, BackgroundColour());
    PaintOverBackground(v, RedrawArea{PixelWindow(v, in.left, in.top, in.right, in.bottom), true, leaveOut});
    v.canvas->ClearClip();
}

ScreenBox ElementScreenBox(DrawingView& v, EntitySlot slot)
{
    if (!v.canvas || !ValidSlot(v, slot)) return {};
    // The element drawn on a canvas that only records: the box of what each call would ink, with
    // the pen's width and a pixel more on every side; texts measured by the real canvas.
    Canvas& real = *v.canvas;
    RecordingCanvas drawn(real.Width(), real.Height());
    v.canvas = &drawn;
    DrawEntity(v, slot, Colour::Black);
    v.canvas = &real;
    ScreenBox box;
    const auto add = [&](long long l, long long t, long long r, long long b) {
        const auto in = [](long long value, int size) { return static_cast<int>(std::clamp<long long>(value, 0, size)); };
        box.Add(ScreenBox{in(l, real.Width()), in(t, real.Height()), in(r + 1, real.Width()), in(b + 1, real.Height())});
    };
    for (const CanvasOp& op : drawn.ops) {
        if (op.kind == CanvasOp::MoveTo || op.points.empty()) continue;
        const long long x = op.points[0].x, y = op.points[0].y;
        if (op.kind == CanvasOp::TextOut || op.kind == CanvasOp::TextOutRotated) {
            real.SetFont(op.face, op.fontHeight, op.colour);
            // A turned text lies within its length and two cells of its point, whatever its angle.
            const long long width = real.TextWidth(op.text), cells = 2LL * op.fontHeight;
            if (op.kind == CanvasOp::TextOut)
                add(x, y, x + width, y + cells);
            else
                add(x - width - cells, y - width - cells, x + width + cells, y + width + cells);
            continue;
        }
        // An arc's last two points only give its rays: its box holds it.
        const std::size_t corners = op.kind == CanvasOp::Arc ? 2 : op.points.size();
        long long l = x, t = y, r = x, b = y;
        for (std::size_t i = 1; i < corners; ++i) {
            l = std::min<long long>(l, op.points[i].x), t = std::min<long long>(t, op.points[i].y);
            r = std::max<long long>(r, op.points[i].x), b = std::max<long long>(b, op.points[i].y);
        }
        const long long m = op.width + 1;
        add(l - m, t - m, r + m, b + m);
    }
    return box;
}

void EraseFromScreen(DrawingView& v, EntitySlot slot)
{
    const ScreenBox box = ElementScreenBox(v, slot);
    if (box.Empty()) return;
    if (v.EraseBatchDepth > 0)
        v.ErasedBox.Add(box);
    else
        RedrawBox(v, box, slot);
}

void OpenEraseBatch(DrawingView& v) { ++v.EraseBatchDepth; }

void CloseEraseBatch(DrawingView& v)
{
    if (v.EraseBatchDepth <= 0 || --v.EraseBatchDepth > 0) return;
    const ScreenBox box = v.ErasedBox;
    v.ErasedBox = {};
    RedrawBox(v, box);
}
