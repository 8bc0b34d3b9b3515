// What an undo, a redo or a delete takes off the screen is painted again from the drawing: the
// dotted paper frame and the elements that lay beneath it show again, the picture is the one a
// redraw of the whole page gives.
#include "app/ChildForm.h"
#include "app/ZrCadForm.h"
#include "engine/CommandEngine.h"
#include "engine/ViewCommands.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/UndoJournal.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/WorkstationRun.h"
#include "view/TitleFrame.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

struct EraseRedrawTest : ::testing::Test, WorkstationWindow {
    TChildForm* child = nullptr;

    EraseRedrawTest()
    {
        form->FileNewItemClick();
        child = form->ActiveChild();
        // The page's paper frame fills the window; a line and a circle lie on it.
        FitView(W(), 1);
        AddLine(W(), false, -20, 30, 150, 30);
        AddCircle(W(), false, 40, 0, 10);
        child->RedrawPage(true);
    }
    DrawingWindow& W() { return child->Window(); }
    QImage Picture() { return child->Picture().copy(); }
    // The picture a redraw of the whole page gives now.
    QImage Redrawn()
    {
        const QImage shown = Picture();
        child->RedrawPage(true);
        const QImage whole = Picture();
        EXPECT_EQ(shown, whole) << "the picture differs from the page redrawn";
        return whole;
    }
    // One line along the bottom edge of the frame, over the circle; or several, each with a line
    // across the first line and the circle: recorded as one undo group.
    std::vector<EntitySlot> AddOnTheFrame(int count)
    {
        std::vector<EntitySlot> added{AddLine(W(), true, 0, 0, 120, 0)};
        for (int i = 1; i < count; ++i) {
            added.push_back(AddLine(W(), true, 10.0 * i, 0, 120 + 10.0 * i, 0));
            added.push_back(AddLine(W(), true, 35 + i, -15, 35 + i, 45));
        }
        for (EntitySlot s : added) PushUndo(W(), count > 1 ? UndoAddedMany : UndoAdded, s);
        NextUndoGroup(W());
        return added;
    }
};

TEST_F(EraseRedrawTest, UndoRedoAndDeleteShowWhatLayBeneath)
{
    const QImage before = Picture();
    // One element, then a group of several: the frame's dots, the line and the circle come back
    // where the removed elements covered them.
    for (int count : {1, 3}) {
        SCOPED_TRACE(count);
        AddOnTheFrame(count);
        const QImage with = Redrawn();
        ASSERT_NE(with, before);
        form->UndoBtnClick();
        EXPECT_EQ(Picture(), before);
        form->RedoBtnClick();
        EXPECT_EQ(Picture(), with);
        form->UndoBtnClick();
        EXPECT_EQ(Picture(), before);
    }

    // The delete command takes the picked element away the same way.
    const EntitySlot line = AddOnTheFrame(1).front();
    const QImage with = Redrawn();
    StartCommand(W(), 0x0607);
    W().PickedEntity = line;
    DispatchCommandEvent(W(), EventPicked);
    ASSERT_TRUE(IsDeleted(W(), line));
    const QImage after = Picture();
    EXPECT_NE(after, with);
    EXPECT_EQ(after, Redrawn());
}

// A fillet over the paper frame: the pieces its trims cut away show the frame again, and the
// picture is that of a redraw (kept in the test's build folder).
TEST_F(EraseRedrawTest, AFilletShowsTheFrameWhereTheTrimmedPiecesLay)
{
    // Two lines along the paper frame's bottom and right edges, meeting at its corner.
    const PageRecord& page = W().Pages[static_cast<std::size_t>(W().CurrentPage)];
    const PaperExtent paper = PaperSizeOf(page.paper, page.portrait != 0);
    const double left = page.originX, low = page.originY, high = page.originX + paper.width / page.scale;
    struct {
        double xmin, ymin, xmax;
    } frame{left, low, high};
    const EntitySlot bottom = AddLine(W(), false, frame.xmin + 20, frame.ymin, frame.xmax, frame.ymin);
    const EntitySlot right = AddLine(W(), false, frame.xmax, frame.ymin, frame.xmax, frame.ymin + 60);
    child->RedrawPage(true);
    StartCommand(W(), 0x0605);
    W().PickedEntity = bottom;
    W().InputX = frame.xmax - 30;
    W().InputY = frame.ymin;
    DispatchCommandEvent(W(), EventPicked);
    W().PickedEntity = right;
    W().InputX = frame.xmax;
    W().InputY = frame.ymin + 30;
    DispatchCommandEvent(W(), EventPicked);
    W().InputValue = 15;
    DispatchCommandEvent(W(), EventStart);
    ASSERT_GT(W().SolutionCount, 0);
    // The candidate inside the corner.
    W().InputX = frame.xmax - 5;
    W().InputY = frame.ymin + 5;
    DispatchCommandEvent(W(), EventRawPoint);
    ASSERT_EQ(HeaderKind(W().EntityHeaders[static_cast<std::size_t>(W().EntityCount - 1)]), KindArc);
    const QImage shown = Picture();
    shown.save(TestPictureFolder() + QStringLiteral("/FilletOverTheFrame.png"));
    EXPECT_EQ(shown, Redrawn());
}

} // namespace
