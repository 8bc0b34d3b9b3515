/*
 * Covers the dimension editor and the fit tolerance table. The editor shows a dimension's texts,
 * changes them with buttons, and stores them only on OK. Edit queues one dimedit action per line,
 * starts the edit command and picks the slot, so the editor uses the queue as soon as it opens.
 * The prompts are then cut from the transcript. A field shown as "-" is absent for that kind, and
 * "" is present but empty. The fixture puts one dimension of each kind the editor treats
 * differently into slots 0 to 7. FitRow and LookUpFit are checked against table boundaries on
 * their own.
 */
#include "annotation/DimensionEditor.h"
#include "annotation/DimensionEntities.h"
#include "annotation/FitTolerances.h"
#include "model/UndoJournal.h"
#include "tests/annotation/DimensionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A drawing with one dimension of each kind the editor treats apart:
// 0 linear 40 "40", 1 diameter 25 "φ25", 2 radius "R10", 3 chamfer "C5", 4 coordinate
// "X1.00" "Y2.00", 5 angle 30.5, 6 angle 30.99999, 7 baseline 28.
class DimensionEditorTest : public ::testing::Test {
protected:
    ReplayFixture r;

    DimensionEditorTest()
    {
        DrawingWindow& w = r.W();
        AddDimensionEntity(w, KindLinearDim, LinearDimensionBody({20, -10}, {0, 0}, {40, 0}, {0, 1}, 40), {"40"});
        AddDimensionEntity(w, KindDiameterDim, RadiusDimensionBody({45, 0}, {60, 0}, 12.5, 0, 25), {"\x83\xD3" "25"});
        AddDimensionEntity(w, KindRadiusDim, RadiusDimensionBody({61, 0}, {60, 0}, 10, 0, 10), {"R10"});
        AddDimensionEntity(w, KindChamferDim, LinearDimensionBody({60, 20}, {50, 20}, {55, 25}, {0.6, 0.8}, 5), {"C5"});
        AddDimensionEntity(w, KindCoordinateDim, CoordinateDimensionBody({30, 20}, {1, 2}), {"X1.00", "Y2.00"});
        AddDimensionEntity(w, KindAngleDim, AngleDimensionBody({8, 9}, {5, 5}, 0, 1, 10, 10, 30.5), {"30.5"});
        AddDimensionEntity(w, KindAngleDim, AngleDimensionBody({8, 9}, {5, 5}, 0, 1, 10, 10, 30.99999), {"31"});
        AddDimensionEntity(w, KindLegacyDim24, BaselineDimensionBody({35, 30}, {20, 30}, 28), {"28"});
    }

    // Shows the editor for slot after queueing the actions (one per line); the transcript without
    // the prompts.
    std::string Edit(EntitySlot slot, const std::string& actions)
    {
        std::string script;
        std::istringstream lines(actions);
        // The actions must be queued before the pick; queueing them after would leave the editor
        // with no input.
        for (std::string line; std::getline(lines, line);) script += "dimedit " + line + "\n";
        // The slot is picked by number, so the coordinates 0 0 do not matter.
        script += "start 0x040e\npick " + std::to_string(slot) + " 0 0";
        std::string out;
        std::istringstream shown(r.Run(script));
        for (std::string line; std::getline(shown, line);)
            if (line.rfind("prompt: ", 0) != 0) out += line + "\n";
        return out;
    }
};

TEST_F(DimensionEditorTest, ShowsTheTextsOfEachKind)
{
    // The field list is printed once when the editor opens and again when cancel closes it.
    // RealData is shown with five decimals.
    EXPECT_EQ(Edit(0, "cancel"), "editor: DimText \"40\" DimExt - HiLimit \"\" LoLimit \"\" RealData \"40.00000\"\n"
                                 "editor cancel: DimText \"40\" DimExt - HiLimit \"\" LoLimit \"\" RealData \"40.00000\"\n");
    auto shown = [&](EntitySlot slot) {
        const std::string out = Edit(slot, "cancel");
        return out.substr(0, out.find('\n'));
    };
    EXPECT_EQ(shown(2), "editor: DimText \"R10\" DimExt - HiLimit - LoLimit - RealData \"10.00000\"");
    EXPECT_EQ(shown(3), "editor: DimText \"C5\" DimExt - HiLimit - LoLimit - RealData \"5.00000\"");
    // A coordinate dimension shows its second text in DimExt and has no tolerances and no
    // RealData.
    EXPECT_EQ(shown(4), "editor: DimText \"X1.00\" DimExt \"Y2.00\" HiLimit - LoLimit - RealData -");
    EXPECT_EQ(shown(5), "editor: DimText \"30.5\" DimExt - HiLimit \"\" LoLimit \"\" RealData \"30.50000\"");
    EXPECT_EQ(shown(7), "editor: DimText \"28\" DimExt - HiLimit \"\" LoLimit \"\" RealData \"28.00000\"");
}

TEST_F(DimensionEditorTest, TextButtons)
{
    struct Case {
        const char* text;
        const char* button;
        const char* result; // DimText afterwards
        bool beep;
    };
    // A beep means the button refused the text and left it as it was: for example, adding a prefix
    // that is already there, or removing parentheses that are not there.
    const std::vector<Case> cases{
        {"", "OutAdd", "()", false},
        {"(12", "OutDel", "12", false},
        {"(12)", "OutDel", "12", false},
        {"(x", "OutAdd", "(x", true},
        {"12", "OutDel", "12", true},
        {"10", "PieAdd", "φ10", false},
        {"φ10", "PieAdd", "φ10", true},
        {"φ10", "PieDel", "10", false},
        {"10", "PCDAdd", "PCD10", false},
        {"PCD10", "PCDAdd", "PCD10", true},
        {"PCD10", "PcdDel", "10", false},
        {"10", "PulusMinusAdd", "10±", false},
        {"10±", "PulusMinusAdd", "10±", true},
        {"1±2±", "PulusMinusDel", "12±", false},
        {"＝}", "PulusMinusDel", "＝}", true}, // 81 81 7D holds no ± (81 7D)
        {"φ10H7", "LimitDel", "φ10", false},
        {"10H7H6", "LimitDel", "10", false},
        {"10H6H7", "LimitDel", "10H6", false},
        {"10？6", "LimitDel", "10？6", false}, // 31 30 81 48 36: the trail byte 48 is no "H"
    };
    for (const Case& c : cases) {
        const std::string out = Edit(0, std::string("text DimText \"") + c.text + "\"\npress " + c.button + "\ncancel");
        SCOPED_TRACE(std::string(c.text) + " " + c.button);
        EXPECT_NE(out.find(std::string("editor cancel: DimText \"") + c.result + "\""), std::string::npos) << out;
        EXPECT_EQ(out.find("beep\n") != std::string::npos, c.beep) << out;
    }
    // The second text of a coordinate dimension takes the buttons when it has the focus.
    EXPECT_NE(Edit(4, "focus DimExt\npress PieAdd\ncancel").find("DimExt \"φY2.00\""), std::string::npos);
}

TEST_F(DimensionEditorTest, TextButtonsNeedTheValueTextOrTheSecondText)
{
    for (const char* focus : {"HiLimit", "none"}) {
        const std::string out = Edit(0, std::string("focus ") + focus + "\npress OutAdd\ncancel");
        // With the focus on an upper-limit field or on no field, the button beeps and nothing
        // changes.
        EXPECT_NE(out.find("beep\neditor cancel: DimText \"40\" DimExt - HiLimit \"\""), std::string::npos) << out;
    }
    // DimExt is disabled for a linear dimension, so focusing it fails the replay.
    EXPECT_THROW(Edit(0, "focus DimExt"), ReplayFailure); // disabled
}

TEST_F(DimensionEditorTest, LimitDelEmptiesTheTolerances)
{
    EXPECT_NE(Edit(1, "press H7\npress LimitDel\ncancel").find("editor cancel: DimText \"φ25\" DimExt - HiLimit \"\" LoLimit \"\""),
              std::string::npos);
}

TEST_F(DimensionEditorTest, FitsOfADiameter)
{
    // For diameter 25, H7 appends the code and fills both tolerance fields.
    EXPECT_NE(Edit(1, "press H7\ncancel").find("cancel: DimText \"φ25H7\" DimExt - HiLimit \"+0.021\" LoLimit \"-0\""),
              std::string::npos);
    // A second fit button replaces the first fit's code and tolerances.
    EXPECT_NE(Edit(1, "press H7\npress SmallH6\ncancel")
                  .find("cancel: DimText \"φ25h6\" DimExt - HiLimit \"+0\" LoLimit \"-0.013\""),
              std::string::npos);
    EXPECT_NE(Edit(1, "press Smallp6Btn\ncancel").find("HiLimit \"+0.035\" LoLimit \"+0.022\""), std::string::npos);
    // Slot 7 is a kind-24 baseline of 28, and it takes fits too.
    EXPECT_NE(Edit(7, "press Smallm6Btn\ncancel").find("DimText \"28m6\" DimExt - HiLimit \"+0.021\" LoLimit \"+0.008\""),
              std::string::npos);
}

TEST_F(DimensionEditorTest, FitsNeedTolerancesAndDimTextAddKeepsItsState)
{
    // Radius, chamfer and coordinate dimensions have no tolerance fields, so a fit button only
    // beeps.
    for (EntitySlot slot : {2, 3, 4}) {
        const std::string out = Edit(slot, "press H7\ncancel");
        EXPECT_NE(out.find("beep\neditor cancel"), std::string::npos) << out;
        EXPECT_EQ(out.find("H7"), std::string::npos) << out;
    }
    // With the check box cleared, a fit fills the tolerances but leaves DimText without its code.
    EXPECT_NE(Edit(0, "check 0\npress H7\ncancel").find("cancel: DimText \"40\" DimExt - HiLimit \"+0.025\""),
              std::string::npos);
    // The box stays unchecked at the next showing.
    EXPECT_NE(Edit(0, "press H8\ncancel").find("cancel: DimText \"40\" DimExt - HiLimit \"+0.039\""), std::string::npos);
}

TEST_F(DimensionEditorTest, DegreesMinutesSeconds)
{
    EXPECT_NE(Edit(5, "press Conv60\ncancel").find("cancel: DimText \"30°30′0″\""), std::string::npos);
    // 59.9994 minutes: the seconds round to 60 and carry.
    EXPECT_NE(Edit(6, "press Conv60\ncancel").find("cancel: DimText \"31°0′0″\""), std::string::npos);
    // A radius text is not an angle, so the conversion beeps.
    const std::string out = Edit(2, "press Conv60\ncancel");
    EXPECT_NE(out.find("beep\neditor cancel: DimText \"R10\""), std::string::npos) << out;
}

TEST_F(DimensionEditorTest, OkStoresTheTextsWithoutUndo)
{
    DrawingWindow& w = r.W();
    const std::int32_t strings = w.StringCount;
    const std::int32_t group = UndoJournal().UndoGroupNo;
    w.Modified = 0;
    Edit(0, "press PieAdd\npress H7\nok");
    // Offsets 40, 44 and 48 hold the value text and the upper and lower tolerances of the linear
    // dimension.
    EXPECT_EQ(Text(w, 0, 40), "\x83\xD3" "40H7");
    EXPECT_EQ(Text(w, 0, 44), "+0.025");
    EXPECT_EQ(Text(w, 0, 48), "-0");
    EXPECT_EQ(w.StringCount, strings + 2); // the value text replaced in place, two tolerances added
    EXPECT_EQ(w.Modified, 1);
    // The editor sets the modified flag but opens no undo group.
    EXPECT_EQ(UndoJournal().UndoGroupNo, group);
    // An emptied upper tolerance: the field holds none, the old text stays in the table.
    const std::int32_t upper = BodyInt32(Body(w, 0), 44);
    Edit(0, "text HiLimit \"\"\nok");
    // -1 marks a field with no text.
    EXPECT_EQ(BodyInt32(Body(w, 0), 44), -1);
    EXPECT_EQ(GetString(w, upper), "+0.025");
    EXPECT_EQ(Text(w, 0, 48), "-0");
}

TEST_F(DimensionEditorTest, OkOnAValueTextFieldWithoutEntry)
{
    DrawingWindow& w = r.W();
    SetBodyInt32(w.EntityBodies[0], 40, -1);
    // Clears the value field of slot 0 and the second-text field (offset 20) of coordinate slot 4.
    SetBodyInt32(w.EntityBodies[4], 20, -1);
    const std::int32_t strings = w.StringCount;
    EXPECT_NE(Edit(0, "ok").find("editor ok: DimText \"\""), std::string::npos);
    EXPECT_EQ(BodyInt32(Body(w, 0), 40), -1); // an empty text adds nothing
    Edit(0, "text DimText 12\nok");
    // The new text takes the next free table index, which is the count taken before any text was
    // added.
    EXPECT_EQ(BodyInt32(Body(w, 0), 40), strings);
    EXPECT_EQ(Text(w, 0, 40), "12");
    Edit(4, "text DimExt Y7\nok");
    EXPECT_EQ(Text(w, 4, 20), "Y7");
}

TEST_F(DimensionEditorTest, CancelChangesNothing)
{
    DrawingWindow& w = r.W();
    const EntityBody before = Body(w, 1);
    const std::int32_t strings = w.StringCount;
    // Text and fit changes made before cancel are not stored and add no strings.
    Edit(1, "text DimText 99\npress H7\ncancel");
    EXPECT_EQ(Body(w, 1), before);
    EXPECT_EQ(w.StringCount, strings);
    // The value text of the diameter dimension sits at body offset 32.
    EXPECT_EQ(Text(w, 1, 32), "\x83\xD3" "25");
    EXPECT_EQ(w.CommandStep, 1); // the command restarted
}

TEST_F(DimensionEditorTest, AQueueThatRunsOutIsAScriptError)
{
    // The queue runs out while the editor is still open, and that fails the replay.
    EXPECT_THROW(Edit(0, "press OutAdd"), ReplayFailure);
    EXPECT_THROW(r.Run("dimedit press Nothing"), ReplayFailure);
    // A text holding this character is refused while the script is read.
    EXPECT_THROW(r.Run("dimedit text DimText 😀"), ReplayFailure);
}

TEST(FitTolerances, RowsBySize)
{
    // Each row covers sizes up to and including its bound, so 3 is in row 0 and 3.001 in row 1.
    // Sizes above 500, and zero, negative or NaN sizes, have no row (-1).
    const std::vector<std::pair<double, int>> rows{{3, 0},      {3.001, 1},    {18, 3}, {18.001, 4}, {400, 11},
                                                   {400.001, 12}, {500, 12},   {0.001, 0}, {500.001, -1},
                                                   {600, -1},   {0, -1},       {-1, -1}, {std::nan(""), -1}};
    for (const auto& [x, row] : rows) EXPECT_EQ(FitRow(x), row) << x;
    // LookUpFit returns an empty result for a size that has no row.
    EXPECT_FALSE(LookUpFit(FitCode::H6, 600));
    EXPECT_FALSE(LookUpFit(FitCode::p6, 0));
    EXPECT_EQ(LookUpFit(FitCode::H6, 500)->upper, "+0.040");
    EXPECT_EQ(LookUpFit(FitCode::H6, 500)->lower, "-0");
    EXPECT_EQ(LookUpFit(FitCode::H7, 1)->upper, "+0.01");
    EXPECT_EQ(LookUpFit(FitCode::h7, 1)->lower, "-0.01");
    EXPECT_EQ(LookUpFit(FitCode::h8, 250)->upper, "+0");
    EXPECT_EQ(LookUpFit(FitCode::h8, 250)->lower, "-0.072");
    EXPECT_EQ(LookUpFit(FitCode::p6, 450)->upper, "+0.108");
    EXPECT_EQ(LookUpFit(FitCode::p6, 450)->lower, "+0.068");
}

} // namespace
