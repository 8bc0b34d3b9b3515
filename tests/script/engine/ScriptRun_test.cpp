// How a run is paced, stopped and limited: the statement hook, the begin nesting limit, call
// depth, capacity limits, hostile texts, uses clauses and calls made at the wrong moment.
#include "ScriptHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int k = 0; k < n; ++k) out += s;
    return out;
}

TEST(ScriptRun, HookRunsBeforeEveryStatementAndItsAnswerStops)
{
    ScriptHarness h;
    std::vector<std::size_t> positions;
    h.engine.OnRunLine = [&](std::size_t pos) {
        positions.push_back(pos);
        return 0;
    };
    ScriptOutcome o = h.Run("var i: Integer; begin for i := 1 to 3 do ; i := 0 end.");
    EXPECT_EQ(o.code, 0);
    // The main block, the loop, its body three times, the assignment.
    EXPECT_EQ(positions, (std::vector<std::size_t>{16, 22, 41, 41, 41, 43}));

    int seen = 0;
    h.engine.OnRunLine = [&](std::size_t) { return ++seen > 1000 ? 255 : 0; };
    o = h.Run("begin while True do ; end.");
    EXPECT_EQ(o.code, 255);
    EXPECT_EQ(o.line, 1);
    EXPECT_EQ(o.column, 21); // the empty statement in the loop
    EXPECT_FALSE(h.engine.RunScript() && false);

    // A loop with no statement in its body still passes the hook: repeat until False.
    seen = 0;
    o = h.Run("begin repeat until False end.");
    EXPECT_EQ(o.code, 255);
}

TEST(ScriptRun, StopsAndHandlerCodesAreNotCaught)
{
    ScriptHarness h;
    int calls = 0;
    h.engine.OnRunLine = [&](std::size_t) { return ++calls == 4 ? 255 : 0; };
    ScriptOutcome o = h.Run("begin try Writeln('a'); Writeln('b'); Writeln('c') except Writeln('caught') end end.");
    EXPECT_EQ(o.code, 255);
    EXPECT_EQ(o.Joined(), "a"); // the fourth statement: main block, try, Writeln('a'), Writeln('b')

    h.engine.OnRunLine = nullptr;
    h.engine.OnUses = [&](const std::string&) {
        h.engine.AddFunction([](ScriptCall&) { return 7; }, "procedure Fail");
        return 0;
    };
    o = h.Run("begin try Fail except end end.");
    EXPECT_EQ(o.code, 7);
    EXPECT_EQ(o.column, 11);
}

TEST(ScriptRun, BeginNestingLimit)
{
    ScriptHarness h;
    h.engine.MaxBeginNesting = 1000;
    ScriptOutcome o = h.Run(Repeat("begin ", 1000) + Repeat("end ", 1000) + ".");
    EXPECT_EQ(o.code, 0);
    o = h.Run(Repeat("begin ", 1001) + Repeat("end ", 1001) + ".");
    EXPECT_TRUE(o.compiled);
    EXPECT_EQ(o.code, -32758);
    EXPECT_EQ(o.line, 1);
    EXPECT_EQ(o.column, 6001);
    // The limit counts within one body: a routine's block starts again at 1.
    o = h.Run("procedure P; begin begin Writeln('in') end end; begin begin P end end.");
    EXPECT_EQ(o.code, 0);
    h.engine.MaxBeginNesting = 2;
    o = h.Run("procedure P; begin begin Writeln('in') end end; begin begin P end end.");
    EXPECT_EQ(o.code, 0);
    o = h.Run("begin begin begin end end end.");
    EXPECT_EQ(o.code, -32758);
    EXPECT_EQ(o.column, 13);
}

TEST(ScriptRun, CallDepthLimit)
{
    ScriptHarness h;
    const char* program = "var limit: Integer;"
                          " function Down(n: Integer): Integer; begin if n >= limit then Result := n else Result := Down(n + 1) end;"
                          " begin limit := %d; Writeln(IntToStr(Down(1))) end.";
    char text[400];
    std::snprintf(text, sizeof text, program, 1000);
    ScriptOutcome o = h.Run(text);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.Joined(), "1000");
    std::snprintf(text, sizeof text, program, 1001);
    o = h.Run(text);
    EXPECT_EQ(o.code, -32758);
    EXPECT_EQ(o.column, 109); // the call that went one level too deep
    o = h.Run("procedure Forever; begin try Forever except end end; begin Forever end.");
    EXPECT_EQ(o.code, -32758);
}

TEST(ScriptRun, HostileTextsEndInAnErrorNotACrash)
{
    ScriptHarness h;
    // Far deeper than any stack: nested blocks, parentheses, unary operators, types, routines.
    EXPECT_EQ(h.Run(Repeat("begin ", 200000) + Repeat("end ", 200000) + ".").code, -32758);
    EXPECT_EQ(h.Run("var i: Integer; begin i := " + Repeat("(", 200000) + "1" + Repeat(")", 200000) + " end.").code, -32758);
    EXPECT_EQ(h.Run("var i: Integer; begin i := " + Repeat("-", 200000) + "i end.").code, -32758);
    EXPECT_EQ(h.Run("var a: " + Repeat("array[1..1] of ", 200000) + "Integer; begin end.").code, -32758);
    EXPECT_EQ(h.Run("begin " + Repeat("if True then ", 200000) + "; end.").code, -32758);
    EXPECT_EQ(h.Run(Repeat("procedure P; ", 200000) + "begin end.").code, -32758);
    // Constants fold as they are read: a long constant chain is no deep tree.
    EXPECT_EQ(h.Run("var i: Integer; begin i := 0" + Repeat(" + 1", 5000) + "; Writeln(IntToStr(i)) end.").Joined(), "5000");
}

// A flat chain of operators is no deep tree, however long: only nesting is limited.
TEST(ScriptRun, LongChainsOfOperators)
{
    ScriptHarness h;
    for (const int terms : {1000, 10000}) {
        const std::string n = std::to_string(terms);
        SCOPED_TRACE(n);
        // i := i + 1 + 1 … + 1, the operators after the variable.
        ScriptOutcome o = h.Run("var i: Integer; begin i := 0; i := i" + Repeat(" + 1", terms) + "; Writeln(IntToStr(i)) end.");
        EXPECT_EQ(o.code, 0);
        EXPECT_EQ(o.Joined(), n);
        // Operators of two levels, an Integer chain going on as Real, Booleans, texts.
        o = h.Run("var i: Integer; r: Double; begin i := 2; r := i" + Repeat(" * 1 - i div 2 + 1", terms) +
                  " + 0.5 / 2" + Repeat(" + i", terms) + "; Writeln(FloatToStr(r)) end.");
        EXPECT_EQ(o.code, 0);
        EXPECT_EQ(o.Joined(), std::to_string(2 + 2 * terms) + ".25");
        o = h.Run("var b: Boolean; begin b := False" + Repeat(" or b", terms) + " or not b" + Repeat(" and True", terms) +
                  "; if b then Writeln('T') end.");
        EXPECT_EQ(o.Joined(), "T");
        o = h.Run("var s, t: string; begin t := 'x'; s := t" + Repeat(" + t", terms - 1) + "; Writeln(IntToStr(Length(s))) end.");
        EXPECT_EQ(o.Joined(), n);
    }
    // A fault in a chain is reported at its operator; an overflow part way along a constant chain
    // stops the run there.
    ScriptOutcome o = h.Run("var i: Integer; begin i := 0; i := i + 1 + 2147483647 + 1 end.");
    EXPECT_EQ(o.code, -32766);
    EXPECT_EQ(o.column, 42);
    o = h.Run("var i: Integer; begin i := 2147483647 + 1" + Repeat(" + 1", 10000) + " end.");
    EXPECT_TRUE(o.compiled);
    EXPECT_EQ(o.code, -32766);
    EXPECT_EQ(o.column, 39);
    // Nesting is what is limited.
    EXPECT_EQ(h.Run("var i: Integer; begin i := " + Repeat("(i + ", 999) + "i" + Repeat(")", 999) + " end.").code, 0);
    EXPECT_EQ(h.Run("var i: Integer; begin i := " + Repeat("(i + ", 1000) + "i" + Repeat(")", 1000) + " end.").code, -32758);
    // A constant text of 200,000 parts is joined as it is read.
    o = h.Run("const S = 'ab'" + Repeat(" + 'cd'", 199999) + "; begin Writeln(IntToStr(Length(S))) end.");
    EXPECT_EQ(o.Joined(), "400000");
}

TEST(ScriptRun, CapacityLimits)
{
    ScriptHarness h;
    h.engine.Limits.maxStringBytes = 1024;
    ScriptOutcome o = h.Run("var s: string; begin s := 'x'; while True do s := s + s end.");
    EXPECT_EQ(o.code, -32758);
    EXPECT_EQ(o.column, 53); // at the operator
    o = h.Run("var s: string; begin s := 'x'; while True do s := 'a' + s + 'b' end.");
    EXPECT_EQ(o.code, -32758);
    o = h.Run("var s: string; begin s := 'x'; while True do Insert(s, s, 1) end.");
    EXPECT_EQ(o.code, -32758);
    o = h.Run("var s: string; begin s := Format('%2000d', [1]) end.");
    EXPECT_EQ(o.code, -32758);
    o = h.Run("var s: string; begin s := IntToHex(1, 5000) end.");
    EXPECT_EQ(o.code, -32758);
    o = h.Run("var s: string; begin try s := Format('%2000d', [1]) except end end.");
    EXPECT_EQ(o.code, -32758); // a capacity fault is not caught

    // A chain that appends in place fails at the operator that made the text too long.
    o = h.Run("var s, t: string; begin s := ''; t := 'x'; while True do s := s + t + t end.");
    EXPECT_EQ(o.code, -32758);
    EXPECT_EQ(o.column, 65);
    o = h.Run("var s, t: string; begin s := 'y'; t := 'x'; while True do s := s + t + t end.");
    EXPECT_EQ(o.code, -32758);
    EXPECT_EQ(o.column, 70);

    // Variables take at most 1 GiB: an array of Boolean or Char one byte an element, of Integer
    // four, of Real eight, any other variable, field or element 40 (a type over the limit is
    // refused where it is declared).
    ScriptHarness a;
    EXPECT_TRUE(a.engine.SetText("var a: array[1..1073741784] of Boolean; begin end."));
    EXPECT_TRUE(a.engine.SetText("var a: array[1..268435446] of Integer; begin end."));
    EXPECT_TRUE(a.engine.SetText("var a: array[1..134217723] of Double; begin end."));
    const std::pair<const char*, int> tooLarge[] = {
        {"var a: array[0..1073741784] of Boolean; begin end.", 8},
        {"type P = record x, y: Double; end; var a: array[1..8947849] of P; begin end.", 43},
        {"var a: array[1..2000, 1..200000] of Integer; begin end.", 8},
        {"type R = record a, b: array[1..600000000] of Char; end; begin end.", 10},
        // Two variables that fit one by one but not together: the run stops when it starts.
        {"var a, b: array[1..600000000] of Char; begin end.", 1},
    };
    for (const auto& [program, column] : tooLarge) {
        o = a.Run(program);
        EXPECT_EQ(o.code, -32758) << program;
        EXPECT_EQ(o.column, column) << program;
    }
    o = a.Run("var a: array[1..1000000] of Integer; begin a[1000000] := 1 end.");
    EXPECT_EQ(o.code, 0);
    a.engine.Limits.maxVariableBytes = 30000;
    o = a.Run("procedure P; var a: array[1..1000] of Integer; begin P end; begin P end.");
    EXPECT_EQ(o.code, -32758);
}

TEST(ScriptRun, UsesClausesAskTheHost)
{
    ScriptEngine engine;
    std::vector<std::string> asked;
    engine.OnUses = [&](const std::string& unit) {
        asked.push_back(unit);
        return unit == "SYSTEM" || unit == "FINE" ? 0 : 1;
    };
    EXPECT_TRUE(engine.SetText("uses Fine; begin end."));
    EXPECT_EQ(asked, (std::vector<std::string>{"SYSTEM", "FINE"}));
    EXPECT_FALSE(engine.SetText("uses Fine, Forms; begin end."));
    EXPECT_EQ(engine.GetErrorCode(), 1);
    EXPECT_EQ(engine.GetErrorColumn(), 12);
    engine.OnUses = nullptr;
    EXPECT_FALSE(engine.SetText("uses Fine; begin end."));
    EXPECT_EQ(engine.GetErrorCode(), -32768);
}

TEST(ScriptRun, CallsAtTheWrongMomentAreRefused)
{
    ScriptEngine engine;
    bool nested = true;
    engine.OnUses = [&](const std::string&) {
        engine.AddFunction(
            [&](ScriptCall& call) {
                // From inside a run: neither a new text, a run, a release nor a new function.
                nested = call.Engine().SetText("begin end.") || call.Engine().RunScript() ||
                         call.Engine().AddFunction(nullptr, "procedure X");
                call.Engine().Cleanup();
                return 0;
            },
            "procedure Poke");
        return 0;
    };
    ASSERT_TRUE(engine.SetText("begin Poke; Poke end."));
    EXPECT_TRUE(engine.RunScript());
    EXPECT_FALSE(nested);
    EXPECT_TRUE(engine.RunScript()); // still compiled

    engine.Cleanup();
    EXPECT_FALSE(engine.RunScript()); // nothing compiled
    EXPECT_EQ(engine.GetErrorCode(), 0);
    EXPECT_FALSE(engine.SetText("begin x end."));
    EXPECT_FALSE(engine.RunScript());
    EXPECT_EQ(engine.GetErrorCode(), 3);
}

} // namespace
