// One action is one undo step, for every command that records undo: after the action one undo gives
// the drawing's file bytes as they were before it, one redo those after it, and a second undo the
// bytes before it again. (Every replayed line of the command tests is checked besides: its undo
// step, taken back, gives the drawing as it was before the line.)
#include "model/DrawingFile.h"
#include "tests/annotation/SymbolTestSupport.h"
#include "tests/drafting/DraftingTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One command action under test: a script that builds the state just before the action, and the
// single directive that completes it.
struct ActionCase {
    const char* name;
    // Elements added here with "add" are not recorded for undo, so the action's undo step is the
    // only step that can change the drawing.
    const char* setup;  // the drawing before the action (put in without undo) and the command's start
    // One directive only. The test takes one undo after it, so if this directive produced more
    // than one step, the "one undo" check would fail.
    const char* action; // the event that completes one action
};

// The cases cover commands that record undo. Several begin with a view directive so that later
// clicks and picks, given in drawing units, land on the intended element. Symbol cases use A.ZRS,
// which the test writes before each case runs.
const ActionCase kActions[] = {
    // points
    {"point", "start 0x0000\n", "type 3,4"},
    {"relative point", "add circle 10 10 3\nstart 0x0001\npick 0 13 10\n", "type 2,2"},
    {"definition points", "add line 1 2 3 4\nstart 0x0003\n", "pick 0 1 2"},
    {"division points", "add line 0 0 10 0\nstart 0x0004\npick 0 3 0\n", "type 4"},
    {"delete all points", "add point 1 1\nadd point 2 2\nadd line 0 0 5 5\nstart 0x0005\n", "key y"},
    // lines
    {"two-point line", "start 0x0100\nrclick 0 0\n", "rclick 10 5"},
    {"rectangle", "start 0x0102\nrclick 0 0\n", "rclick 40 20"},
    {"angle line", "add circle 20 0 5\nstart 0x0105\ntype 0\nrclick 0 0\n", "pick 0 24 1"},
    {"parallel line", "add line 0 0 10 10\nstart 0x0107\npick 0 5 5\nrclick 20 0\n", "rclick 30 0"},
    {"perpendicular line", "add line 0 0 10 10\nstart 0x0108\npick 0 5 5\nrclick 20 0\n", "rclick 30 0"},
    {"mid line", "add line -10 0 10 0\nadd line 0 -10 0 10\nstart 0x010a\npick 0 5 0\npick 1 0 5\n", "rclick 10 0"},
    {"line end moved", "add line 0 0 10 0\nstart 0x010d\npick 0 5 0\n", "rclick 10 10"},
    {"curve to lines", "view 10 5 2\nadd curve 0 0 10 10 20 0\nstart 0x010c\npick 0 10 10\n", "type 3"},
    {"horizontal line", "start 0x0101\nrclick 0 0\n", "rclick 10 3"},
    {"tangent line", "view 0 0 1\nadd point 0 0\nadd circle 10 0 5\nstart 0x0109\npick 0 0 0\npick 1 15 0\n", "click 4 -3"},
    {"curve", "view 100 0 0.1\nstart 0x010b\nrclick 0 0\nrclick 10 10\nrclick 20 0\n", "key End"},
    // circles and arcs
    {"two-point arc", "start 0x0204\nrclick 0 0\nrclick 10 0\ntype 10\n", "click 5 20"},
    {"tangent circle", "view 0 0 1\nadd line 0 10 0 -10\nadd line -10 0 10 0\nstart 0x0201\npick 0 0 5\npick 1 5 0\ntype 2\n",
     "click 2 2"},
    {"three-element circle",
     "view 2 2 5\nadd line 0 0 4 0\nadd line 4 0 0 3\nadd line 0 3 0 0\nstart 0x0202\npick 0 2 0\npick 1 2 1.5\npick 2 0 1.5\n",
     "click 1 1"},
    {"ellipse", "start 0x0206\nrclick 3 4\ntype 12\ntype 5\n", "type 0"},
    {"circle", "start 0x0200\nrclick 0 0\n", "type 5"},
    {"three-point circle", "start 0x0203\nrclick 0 0\nrclick 10 0\n", "rclick 5 5"},
    {"three-point arc", "start 0x0205\nrclick 10 0\nrclick 0 10\n", "rclick -10 0"},
    {"arc to circle", "add arc 0 0 5 0 1\nstart 0x0209\n", "pick 0 5 0"},
    {"circle to arc", "add circle 0 0 5\nstart 0x020a\npick 0 5 0\ntype -90\n", "type 30"},
    {"ellipse to lines", "add ellipse 5 5 0.5 10 4 0 6.283185307179586\nstart 0x0208\npick 0 10 0\n", "type 10"},
    {"ellipse turned", "add ellipse 0 0 0.2 10 5 0 6.283185307179586\nstart 0x0207\npick 0 10 0\n", "type 30"},
    // trims, corners, chamfers, fillets
    {"trim", "view 0 0 1\nadd line 0 0 100 0\nadd line 30 -10 30 10\nstart 0x0600\npick 0 20 0\n", "pick 1 30 5"},
    {"corner", "view 0 0 1\nadd line -10 0 10 0\nadd line 0 -10 0 10\nstart 0x0603\npick 0 1 0\npick 1 0 1\n", "rclick 3 4"},
    {"split", "view 0 0 1\nadd line 0 0 10 0\nadd line 5 -5 5 5\nstart 0x0602\npick 0 2 0\n", "pick 1 5 3"},
    {"split by a circle", "view 0 0 1\nadd line 20 0 30 0\nadd circle 25 0 3\nstart 0x0602\npick 0 21 0\n",
     "pick 1 28 0.5"},
    {"chamfer", "view 0 0 1\nadd line -10 0 10 0\nadd line 0 -10 0 10\nstart 0x0604\npick 0 5 0\npick 1 0 5\ntype 1\n",
     "click 0.6 0.6"},
    {"fillet", "view 5 5 5\nadd line 0 0 10 0\nadd line 10 0 10 10\nstart 0x0605\npick 0 5 0\npick 1 10 5\ntype 2\n",
     "click 9.4 0.6"},
    {"fillet of a line and a circle",
     "view 0 0 1\nadd line -20 0 20 0\nadd circle 0 8 5\nstart 0x0605\npick 0 15 0\npick 1 0 3\ntype 2\n", "click 5 1"},
    // deletes, line types, pens
    {"delete", "view 0 0 1\nadd line 0 0 10 0\nadd line 0 5 10 5\nstart 0x0607\n", "pick 0 5 0"},
    {"range delete", "view 0 0 1\nadd line 0 0 10 0\nadd line 0 5 10 5\nstart 0x0608\nrclick -1 -1\nrclick 11 11\n",
     "key y"},
    {"line type", "view 0 0 1\nadd line 0 0 10 0\nset CurrentLineType 2\nstart 0x0606\n", "pick 0 5 0"},
    {"pen", "view 0 0 1\nadd line 0 0 10 0\nset CurrentPen 6\nstart 0x060c\n", "pick 0 5 0"},
    {"pen by line type", "view 0 0 1\nadd line 0 0 10 0\nadd line 0 5 10 5\nset CurrentPen 5\nstart 0x060d\n",
     "pick 0 5 0"},
    // trapped elements
    {"parallel move", "view 0 0 2\nadd line 0 0 10 0\nstart 0x0702\npick 0 5 0\nstart 0x0705\n", "type 0,20"},
    {"copying move", "view 0 0 2\nadd line 0 0 10 0\nset CopyMode 1\nstart 0x0702\npick 0 5 0\nstart 0x0705\ntype 0,20\n",
     "type 2"},
    {"rotation", "view 0 0 2\nadd line 0 0 10 0\nstart 0x0702\npick 0 5 0\nstart 0x0707\nrclick 0 0\n", "type 30"},
    {"mirror", "view 0 0 2\nadd line 0 0 10 0\nadd line -50 -50 -50 50\nstart 0x0702\npick 0 5 0\nstart 0x0708\n",
     "pick 1 -50 0"},
    {"scaling", "view 0 0 2\nadd line 0 0 10 0\nstart 0x0702\npick 0 5 0\nstart 0x0709\nrclick 0 0\n", "type 2"},
    {"trapped deleted", "view 0 0 2\nadd line 0 0 10 0\nadd line 0 5 10 5\nstart 0x0702\npick 0 5 0\nstart 0x0704\n",
     "key y"},
    {"offset", "view 0 0 2\nadd line 0 0 10 0\nstart 0x070a\ntype 2\n", "pick 0 5 1"},
    {"contour offset",
     "view 5 5 5\nadd line 0 0 10 0\nadd line 10 0 10 10\nadd line 10 10 0 10\nadd line 0 10 0 0\nstart 0x070b\n"
     "pick 0 5 1\n",
     "type 1"},
    {"hatching",
     "view 20 12 5\nadd line 0 0 40 0\nadd line 40 0 40 25\nadd line 40 25 0 25\nadd line 0 25 0 0\nstart 0x0609\n"
     "pick 0 20 1\nkey n\ntype 45\n",
     "type 5"},
    // symbols
    {"symbol moved", "view 0 0 1\nadd symbol A.ZRS 0 0 0 1\nstart 0x0301\npick 0 0 0\n", "rclick 30 40"},
    {"symbol scaled", "view 0 0 1\nadd symbol A.ZRS 0 0 0 1\nstart 0x0302\ntype 2\n", "pick 0 0 0"},
    {"symbol turned", "view 0 0 1\nadd symbol A.ZRS 0 0 1 1\nstart 0x0303\ntype 90\n", "pick 0 0 0"},
    {"symbol flipped", "view 0 0 1\nadd symbol A.ZRS 0 0 1 1\nstart 0x0304\n", "pick 0 0 0"},
    {"symbol exploded", "view 0 0 1\nadd symbol A.ZRS 0 0 0 1\nstart 0x0307\n", "pick 0 0 0"},
    // notes and dimensions
    {"note moved", "view 0 0 1\nadd note 0 0 0 3.2 A\nstart 0x050c\npick 0 0 0\n", "rclick 30 40"},
    {"note text", "view 0 0 1\nadd note 0 0 0 3.2 OLD\nstart 0x0509\nbox-text NEW\n", "pick 0 0 0"},
    {"note size", "view 0 0 1\nadd note 0 0 0 3.2 OLD\nset NoteTextSize 5\nstart 0x050a\n", "pick 0 0 0"},
    {"note angle", "view 0 0 1\nadd note 0 0 0 3.2 A\nstart 0x050b\ntype 30\n", "pick 0 0 0"},
    {"all note sizes", "view 0 0 1\nadd note 0 0 0 3.2 A\nadd note 20 0 0 3.2 B\nset NoteTextSize 5\nstart 0x050d\n",
     "key y"},
    {"leader", "view 0 0 1\nstart 0x0502\nrclick 0 0\nrclick 20 10\n", "type LEAD"},
    {"linear dimension", "view 0 0 1\nstart 0x0400\nevent 3 0 0\nevent 3 10 0\n", "rclick 5 5"},
    {"radius dimension", "view 0 0 1\nadd circle 60 0 10\nstart 0x0404\npick 0 70 0\n", "rclick 75 5"},
    {"angle dimension", "view 0 0 1\nadd line 20 0 40 0\nadd line 0 20 0 40\nstart 0x0408\npick 0 30 0\npick 1 0 30\n",
     "rclick 3 3"},
};

// For each case, the drawing's encoded file bytes are compared at three points. The action must
// change them. Then undo must give the bytes from before, redo the bytes from after, and a second
// undo the bytes from before again.
TEST(UndoSteps, EveryActionIsOneUndoStepAndRedoGivesItBack)
{
    for (const ActionCase& c : kActions) {
        // Each case gets a fixture of its own, so no case depends on the undo journal or elements
        // left by another.
        ReplayFixture r;
        // Written before the setup runs, so "add symbol A.ZRS" and symbol commands find the file.
        PutSymbol("A.ZRS", OneLine());
        r.Run(c.setup);
        // The drawing is encoded after the setup and before the action, so any step the setup
        // recorded lies outside what the single undo must restore.
        const std::string before = EncodeDrawing(r.W());
        r.Run(c.action);
        const std::string after = EncodeDrawing(r.W());
        // Checked first, because an action that changed nothing would let every later equality
        // pass without proving anything.
        EXPECT_FALSE(after == before) << c.name << ": the action changed nothing";
        r.Run("undo");
        // EXPECT_TRUE on the equality rather than EXPECT_EQ keeps the large byte strings out of
        // the failure message; the case name and the check's name identify the failure.
        EXPECT_TRUE(EncodeDrawing(r.W()) == before) << c.name << ": one undo";
        r.Run("redo");
        EXPECT_TRUE(EncodeDrawing(r.W()) == after) << c.name << ": one redo";
        // The redo must have put the step back where undo can take it again. Otherwise this second
        // undo leaves the "after" bytes in place.
        r.Run("undo");
        EXPECT_TRUE(EncodeDrawing(r.W()) == before) << c.name << ": undo after redo";
    }
}

} // namespace
