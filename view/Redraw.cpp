#include "view/Redraw.h"

#include "core/Folders.h"
#include "core/ParallelRanges.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "platform/base/Canvas.h"
#include "platform/base/CanvasRecording.h"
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

// Goes over the slots [begin, end) as the page redraw does and lists the elements to draw. An
// element that is not drawn because its kind is switched off or because it lies wholly outside the
// view loses its shown bit here; the rest is left to the drawing. Reads the drawing and writes
// only the states of the slots in the run, so runs may be sorted at once.
void SortSlots(DrawingView& view, const ViewWindow& window, EntitySlot begin, EntitySlot end, ElementsToDraw& out)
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
        if (IsDeleted(view, s)) continue;
        if (currentPage && s == view.EditedEntity) continue;
        if (!DrawnKind(kind)) continue;
        EntityState& state = view.EntityStates[static_cast<std::size_t>(s)];
        if ((IsDimensionKind(kind) && sw.DimensionsHidden) || (IsAnnotationKind(kind) && sw.NotesHidden)) {
            state &= ~StateShown;
            continue;
        }
        // An element wholly outside the view would draw nothing and count as not shown.
        if (!view.FullDetail && EntityOutsideView(view, window, s)) {
            if (state & StateShown) state &= ~StateShown; // most stay unwritten from one redraw to the next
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

// The page's elements, their slots sorted in `parts` runs at once and drawn in `drawParts` pieces
// at once (0: as many as their number calls for).
void RedrawEntitiesOnThreads(DrawingView& view, int parts, int drawParts)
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
    const ViewWindow window = VisibleWindow(view);
    ForEachRangeInParallel(count, parts, [&](int piece, std::int64_t begin, std::int64_t end) {
        SortSlots(view, window, static_cast<EntitySlot>(begin), static_cast<EntitySlot>(end),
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

} // namespace

RedrawSwitches& RedrawOptions()
{
    static RedrawSwitches switches;
    return switches;
}

void RedrawEntities(DrawingView& view)
{
    RedrawEntitiesOnThreads(view, ThreadsFor(view.EntityCount, SlotsSortedPerThread), 0);
}

void RedrawEntities(DrawingView& view, int parts) { RedrawEntitiesOnThreads(view, parts, parts); }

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
    ForgetSymbolPaths(); // the placed symbols' files are looked up afresh, their folder listed once at most
    const int current = v.CurrentPage;
    const double dimScale =
        current >= 0 && current < PageCount ? v.Pages[static_cast<std::size_t>(current)].dimScale : 1.0;
    UpdateScaledSizes(v, dimScale);
    if (v.canvas) v.canvas->SetPenMode(PenMode::Copy);

    const int cursorBefore = v.ScreenCursor;
    if (direct) SetScreenCursor(v, CursorHourglass);
    if (v.canvas) v.canvas->FillRect(0, 0, v.canvas->Width(), v.canvas->Height(), BackgroundColour());

    DrawTitleFrame(v, Colour::Purple);
    if (v.ShowGrid) DrawGrid(v);
    RedrawEntities(v);

    if (v.LocalOriginOn) DrawLocalOriginMark(v, false);

    v.DrawJobOverlays();
    if (v.canvas) v.canvas->SetPenMode(PenMode::Copy);

    RedrawDrag(v);
    if (v.SolutionCount > 0) DrawCandidates(v);
    if (v.canvas) v.canvas->SetPenMode(PenMode::Copy);

    if (direct) SetScreenCursor(v, cursorBefore == CursorHourglass ? CursorDefault : cursorBefore);
}
