// The input box's reader: numbers, diameters, expressions shown back, coordinate pairs and every
// refusal with its message; and what Enter in the box does with the window's input record.
#include "tests/support/EngineFixture.h"

#include "engine/InputParser.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* input;
    std::int32_t flags;
    int result;
    const char* shown;   // ParseEvaluated: the text shown back; else the expected error ("" none)
    double value, x, y;  // expected on ParseAccepted (value for numbers, x/y for pairs)
};

constexpr std::int32_t N = InputNumber, P = InputPair;

const Case kCases[] = {
    // numbers
    {"12.5", N, ParseAccepted, "", 12.5, 0, 0},
    {"d25", N, ParseAccepted, "", 12.5, 0, 0},
    {"D200000", N, ParseAccepted, "", 100000, 0, 0},
    {"100000", N, ParseAccepted, "", 100000, 0, 0},
    {"-5000000", N, ParseAccepted, "", -5000000, 0, 0},
    {".5", N, ParseAccepted, "", 0.5, 0, 0},
    {"-7", N, ParseAccepted, "", -7, 0, 0},
    {"100000.5", N, ParseRejected, MsgValueTooLarge, 0, 0, 0},
    {"", N, ParseRejected, MsgNoValue, 0, 0, 0},
    {"d", N, ParseRejected, MsgNoValue, 0, 0, 0},
    {"1,2", N, ParseRejected, MsgCommaInNumber, 0, 0, 0},
    {"1e3", N, ParseRejected, MsgBadCharacter, 0, 0, 0},
    {"12mm", N, ParseRejected, MsgBadCharacter, 0, 0, 0},
    // expressions: evaluated and shown back
    {"10+5*2", N, ParseEvaluated, "20", 0, 0, 0},
    {"(1+2)*3", N, ParseEvaluated, "9", 0, 0, 0},
    {"-2*3", N, ParseEvaluated, "-6", 0, 0, 0},
    {"2*(-3)", N, ParseEvaluated, "-6", 0, 0, 0},
    {"7/0", N, ParseEvaluated, "0", 0, 0, 0},
    {"1/3", N, ParseEvaluated, "0.3333333333", 0, 0, 0},
    {"d10+2", N, ParseEvaluated, "12", 0, 0, 0},
    {"10-2-3", N, ParseEvaluated, "5", 0, 0, 0},
    {"(5)", N, ParseEvaluated, "5", 0, 0, 0},
    {"-(2+3)*2", N, ParseEvaluated, "-10", 0, 0, 0},
    {"2*-3", N, ParseRejected, MsgCannotEvaluate, 0, 0, 0},
    {"(1+2", N, ParseRejected, MsgCannotEvaluate, 0, 0, 0},
    {"1+2)", N, ParseRejected, MsgCannotEvaluate, 0, 0, 0},
    {"5+", N, ParseRejected, MsgCannotEvaluate, 0, 0, 0},
    {".5+1", N, ParseRejected, MsgCannotEvaluate, 0, 0, 0},
    {"()", N, ParseRejected, MsgCannotEvaluate, 0, 0, 0},
    // pairs
    {"10,20", P, ParseAccepted, "", 0, 10, 20},
    {"10 20", P, ParseAccepted, "", 0, 10, 20},
    {"10, 20", P, ParseAccepted, "", 0, 10, 20},
    {"d10,20", P, ParseAccepted, "", 0, 10, 20},
    {"-1.5,-2.5", P, ParseAccepted, "", 0, -1.5, -2.5},
    {"10+5,20", P, ParseEvaluated, "15,20", 0, 0, 0},
    {"1,(2*3)", P, ParseEvaluated, "1,6", 0, 0, 0},
    {"10", P, ParseRejected, MsgNoCommaInPair, 0, 0, 0},
    {",5", P, ParseRejected, MsgNoValue, 0, 0, 0}, // an empty part is refused
    {"5,", P, ParseRejected, MsgNoValue, 0, 0, 0},
    {" ,5", P, ParseAccepted, "", 0, 0, 5},        // a part of blanks reads as 0
    {"10, ", P, ParseAccepted, "", 0, 10, 0},
    {"10,   ", P, ParseAccepted, "", 0, 10, 0},
    {"  ,  ", P, ParseAccepted, "", 0, 0, 0},
    {" 20", P, ParseRejected, MsgNoValue, 0, 0, 0}, // split at the leading blank: an empty first part

    {"200000,1", P, ParseRejected, MsgValueTooLarge, 0, 0, 0},
    {"1,200000", P, ParseRejected, MsgValueTooLarge, 0, 0, 0},
    {"1*,2", P, ParseRejected, MsgCannotEvaluate, 0, 0, 0},
    // a number wins when both are asked; nothing asked: Enter does nothing, but an empty text or
    // a stray character is still refused with its message
    {"1,2", N | P, ParseRejected, MsgCommaInNumber, 0, 0, 0},
    {"5", InputRightClick, ParseRejected, "", 0, 0, 0},
    {"", InputRightClick, ParseRejected, MsgNoValue, 0, 0, 0},
    {"x", InputOpenButton, ParseRejected, MsgBadCharacter, 0, 0, 0},
};

TEST(InputParser, TableOfInputs)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.input);
        std::string text = c.input, error;
        double x = 0, value = 0, y = 0;
        int r = ParseInput(text, c.flags, x, value, y, error);
        ASSERT_EQ(r, c.result) << error;
        if (r == ParseEvaluated) {
            EXPECT_EQ(text, c.shown);
        } else {
            EXPECT_EQ(error, c.shown);
            EXPECT_EQ(text, c.input); // a refused or plain input stays for correction
        }
        if (r == ParseAccepted) {
            if (c.flags & InputNumber) {
                EXPECT_DOUBLE_EQ(value, c.value);
            } else {
                EXPECT_DOUBLE_EQ(x, c.x);
                EXPECT_DOUBLE_EQ(y, c.y);
            }
        }
    }
}

TEST(InputParser, OverlongInputIsRefused)
{
    std::string text(300, '1'), error;
    double x = 0, v = 0, y = 0;
    EXPECT_EQ(ParseInput(text, InputNumber, x, v, y, error), ParseRejected);
    EXPECT_EQ(error, MsgValueTooLarge);
    // A number of more than 31 characters inside an expression cannot be evaluated.
    text = std::string(40, '1') + "+1";
    EXPECT_EQ(ParseInput(text, InputNumber, x, v, y, error), ParseRejected);
    EXPECT_EQ(error, MsgCannotEvaluate);
}

TEST(InputBox, EnterFillsTheInputRecordAndAddsTheLocalOrigin)
{
    EngineFixture f;
    DrawingWindow& w = f.W();
    w.LocalOriginOn = 1;
    w.LocalOriginX = 100;
    w.LocalOriginY = -50;

    SetInputFlags(w, InputPair);
    InputBoxAnswer a = InputBoxEnter(w, "10,20");
    EXPECT_EQ(a.step, InputBoxStep::Close);
    EXPECT_DOUBLE_EQ(w.InputX, 110);
    EXPECT_DOUBLE_EQ(w.InputY, -30);

    // With the quick-text flag a pair is a displacement: no origin added.
    SetInputFlags(w, InputPair | InputQuickTexts);
    InputBoxEnter(w, "10,20");
    EXPECT_DOUBLE_EQ(w.InputX, 10);
    EXPECT_DOUBLE_EQ(w.InputY, 20);

    // An expression is shown back; the second Enter takes the plain result (not halved again).
    SetInputFlags(w, InputNumber);
    a = InputBoxEnter(w, "d10+2");
    ASSERT_EQ(a.step, InputBoxStep::ShowBack);
    EXPECT_EQ(a.text, "12");
    a = InputBoxEnter(w, a.text);
    EXPECT_EQ(a.step, InputBoxStep::Close);
    EXPECT_DOUBLE_EQ(w.InputValue, 12);

    // Full-width digits and point typed through the input method ("１２．５" in Shift-JIS).
    a = InputBoxEnter(w, "\x82\x50\x82\x51\x81\x44\x82\x54");
    EXPECT_EQ(a.step, InputBoxStep::Close);
    EXPECT_DOUBLE_EQ(w.InputValue, 12.5);

    a = InputBoxEnter(w, "abc");
    EXPECT_EQ(a.step, InputBoxStep::Stay);
    EXPECT_EQ(a.error, MsgBadCharacter);

    // A text is taken as typed.
    SetInputFlags(w, InputTextValue);
    a = InputBoxEnter(w, "\x92\x8d\x8b\x4c 1+1"); // "注記 1+1"
    EXPECT_EQ(a.step, InputBoxStep::Close);
    EXPECT_EQ(w.InputText, "\x92\x8d\x8b\x4c 1+1");
}

TEST(InputBox, CaptionsListsAndFileButtonFollowTheFlags)
{
    EngineFixture f;
    DrawingWindow& w = f.W();
    EXPECT_EQ(InputBoxCaption(nullptr), "");
    struct {
        std::int32_t flags;
        const char* caption;
        bool fileButton;
    } rows[] = {
        {InputNumber, InputBoxNumberCaption, false},
        {InputPair | InputNumber, InputBoxPairCaption, false},
        {InputTextValue | InputPair, InputBoxTextCaption, false},
        {InputTextValue | InputSaveButton, InputBoxTextCaption, true},
        {InputNumber | InputOpenButton, InputBoxNumberCaption, true},
        {InputSymbolName, InputBoxNumberCaption, true},
    };
    for (auto& r : rows) {
        SetInputFlags(w, r.flags);
        EXPECT_EQ(InputBoxCaption(&w), r.caption);
        EXPECT_EQ(InputBoxFileButtonEnabled(&w), r.fileButton);
    }

    Settings().QuickTexts = {"Ｍ６", "面取り"};
    InputListSources().CutConditionNames = [] {
        std::array<std::string, 10> names{};
        names[0] = "FIRST";
        return names;
    };
    SetInputFlags(w, InputTextValue | InputQuickTexts | InputCutConditions);
    EXPECT_EQ(InputBoxListItems(&w), (std::vector<std::string>{"Ｍ６", "面取り"}));
    SetInputFlags(w, InputTextValue | InputCutConditions);
    auto rows2 = InputBoxListItems(&w);
    ASSERT_EQ(rows2.size(), 10u);
    EXPECT_EQ(rows2[0], "FIRST");
    EXPECT_EQ(rows2[1], " ");
    InputListSources().CutConditionNames = nullptr;
}

} // namespace
