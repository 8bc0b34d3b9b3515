// Functions registered by the host: their declarations as the drawing system writes them, the
// call record a handler sees, results and var parameters, errors raised and codes returned.
#include "ScriptHarness.h"
#include "script/ScriptBridge.h"
#include "script/engine/ScriptText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <span>
#include <sstream>

namespace {

// The 78 declarations of the drawing system's script functions, in their registration order.
const std::span<const char* const> kDeclarations = ScriptDeclarations();

// Reads the named fixture from ZR_FIXTURES/script in binary mode, so Shift-JIS bytes and CR LF
// line ends reach the engine unchanged. A file that cannot be opened yields an empty string.
std::string Fixture(const char* name)
{
    std::ifstream in(std::string(ZR_FIXTURES) + "/script/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HostFunctions, EveryDeclarationOfTheDrawingSystemRegisters)
{
    // Checks the count first, so a changed declaration list shows up here rather than as puzzling
    // call counts further down.
    ASSERT_EQ(kDeclarations.size(), 78u);
    ScriptEngine engine;
    // Keyed by the name the handler sees, which is upper-case whatever the script's spelling:
    // LineLineCross comes back as LINELINECROSS. A name called twice keeps its last argument
    // count.
    std::map<std::string, std::size_t> counts;
    // One handler serves every declaration. It writes each parameter both as a Double and as an
    // Integer, so a var parameter of either type gets a value. Writes of the wrong type, or to
    // value parameters, are ignored, as the SETALL handler below shows.
    auto record = [&](ScriptCall& call) {
        counts[call.Name()] = call.Count();
        for (std::size_t k = 0; k < call.Count(); ++k) {
            call.SetVarReal(k, 1.5);
            call.SetVarInteger(k, 7);
        }
        // Zero lets the script go on. A nonzero return becomes the run's error code, as Stop shows
        // below.
        return 0;
    };
    // Registration happens inside OnUses, so all 78 declarations are known when SetText compiles
    // the calls below.
    engine.OnUses = [&](const std::string&) {
        // Each AddFunction must succeed; streaming d names the declaration that was refused.
        for (const char* d : kDeclarations) EXPECT_TRUE(engine.AddFunction(record, d)) << d;
        return 0;
    };
    // Calls with the parameters each declaration asks for: var parameters need variables of
    // exactly their type, ';' and ',' both separate, tx stands twice in ArrowText.
    ASSERT_TRUE(engine.SetText(
        "var b: Boolean; i, ty: Integer; x, y, d1, d2, d3, d4, d5: Double; s: string;"
        "begin Beep; i := Random(3); Randomize; InitEditor('c'); b := IsNumeric('1'); s := IntToStrF('%d', 1);"
        " b := LineLineCross(0, 0, 1, 1, 0, 1, 1, 0, x, y); i := LineArcCross(0, 0, 1, 0, 0, 0, 5, x, y, d1, d2);"
        " AnglCheck(x, y); i := GetActivePage; i := ArrowText(0, 0, 10, 10, 'note'); SetLineType(1, 2); SetPenNo(1, 3);"
        " i := Hit(ty, d1, d2, d3, d4, d5); b := InputStr('p', s); b := InputInt('p', i); b := GetPos(x, y);"
        " i := ContInfo(0, ty, d1, d2, d3, d4, d5); b := ShowDlg(300, 200, 'c'); AddCheckBox(1, 2, 3, True, 't');"
        " s := GetDlgText(1); x := GetScale + GetDimParmF + Distance(0, 0, 3, 4) "
        "end."))
        << engine.GetErrorCode() << " " << engine.GetErrorColumn();
    // Running calls the handler once per call in the script. Each count is the number of arguments
    // written, e.g. ten for LineLineCross(0, 0, 1, 1, 0, 1, 1, 0, x, y).
    ASSERT_TRUE(engine.RunScript()) << engine.GetErrorCode();
    EXPECT_EQ(counts["LINELINECROSS"], 10u);
    EXPECT_EQ(counts["ARROWTEXT"], 5u);
    EXPECT_EQ(counts["SETLINETYPE"], 2u);
    // GetActivePage is written without parentheses or arguments, so its count is zero.
    EXPECT_EQ(counts["GETACTIVEPAGE"], 0u);
    EXPECT_EQ(counts["CONTINFO"], 7u);
    // The script calls only 24 distinct functions, from Beep to Distance, so only 24 of the 78
    // names are recorded.
    EXPECT_EQ(counts.size(), 24u);

    // A var parameter takes a variable of exactly its type.
    ASSERT_TRUE(engine.SetText("var i: Integer; begin GetPos(i, i) end.") == false);
    // Integer variables are passed where GetPos declares Double var parameters, so compiling fails
    // with code 22.
    EXPECT_EQ(engine.GetErrorCode(), 22);
    // A literal cannot stand for a var parameter, which gives the same code 22.
    ASSERT_TRUE(engine.SetText("var x: Double; begin GetPos(x, 1.5) end.") == false);
    EXPECT_EQ(engine.GetErrorCode(), 22);
    // Too few arguments give code 22 as well.
    ASSERT_TRUE(engine.SetText("var x: Double; begin GetPos(x) end.") == false);
    EXPECT_EQ(engine.GetErrorCode(), 22);
}

// The script fixtures (Shift-JIS, CR LF) compile against the drawing system's functions, all
// but the one with a fault, which is reported on its line.
TEST(HostFunctions, FixtureScriptsCompile)
{
    ScriptEngine engine;
    engine.OnUses = [&](const std::string&) {
        // A handler that does nothing and returns 0 is enough, because only compiling and running
        // without error are checked.
        for (const char* d : kDeclarations) engine.AddFunction([](ScriptCall&) { return 0; }, d);
        return 0;
    };
    // One engine compiles each fixture in turn; each SetText replaces the text compiled before.
    for (const char* name : {"conf.pas", "drawing.pas", "dates.pas"}) {
        EXPECT_TRUE(engine.SetText(Fixture(name))) << name << " " << engine.GetErrorCode() << " at "
                                               << engine.GetErrorLine() << ":" << engine.GetErrorColumn();
        EXPECT_TRUE(engine.RunScript()) << name << " " << engine.GetErrorCode() << " at " << engine.GetErrorLine()
                                        << ":" << engine.GetErrorColumn();
    }
    // The error stays queryable after the failed SetText. Code 5 at column 1 matches the
    // missing-';' case in ScriptErrors_test, which is also reported at the start of the following
    // line.
    EXPECT_FALSE(engine.SetText(Fixture("broken.pas")));
    EXPECT_EQ(engine.GetErrorCode(), 5);
    EXPECT_EQ(engine.GetErrorLine(), 3);
    EXPECT_EQ(engine.GetErrorColumn(), 1);
}

TEST(HostFunctions, UnreadableDeclarationsAreRefused)
{
    ScriptEngine engine;
    // Each of these is refused from its text alone: an empty text, a missing name, a function
    // without a result type, the unknown type float, a missing ':', a trailing word, an unclosed
    // '(', no procedure or function keyword, var with no name, and an array result.
    for (const char* d : {"", "procedure", "function F(a: integer)", "procedure P(a: float)", "procedure P(a integer)",
                          "function F: integer extra", "procedure P(a: integer", "begin", "procedure P(var: integer)",
                          "function F(a: integer): array"})
        EXPECT_FALSE(engine.AddFunction(nullptr, d)) << d;
    // Accepted: several names sharing one type, a const parameter, ';' between groups and a
    // trailing ';'.
    EXPECT_TRUE(engine.AddFunction(nullptr, "procedure P(a, b: integer; const c: string);"));
    // Empty parentheses and an Extended result are accepted too.
    EXPECT_TRUE(engine.AddFunction(nullptr, "function F(): Extended"));
}

// A handler that answers by the call's name.
int Answer(ScriptCall& call)
{
    // Name() is upper-case, so one handler serves every declaration registered with it and tells
    // them apart by name.
    const std::string& n = call.Name();
    if (n == "ECHO") {
        // Reads parameters through mismatched accessors too: Real(1) reads the integer 3 as 3, and
        // String(4) reads the char 'z' as "z". For Echo('a', 3, 2, True, 'z') the result is
        // a/3/2/T/z/3z/5, where the final 5 is Count().
        call.SetResultString(call.String(0) + "/" + std::to_string(call.Integer(1)) + "/" +
                             ScriptFloatToStr(call.Real(2)) + "/" + (call.Boolean(3) ? "T" : "F") + "/" + call.Char(4) +
                             "/" + ScriptFloatToStr(call.Real(1)) + call.String(4) + "/" + std::to_string(call.Count()));
    } else if (n == "SETALL") {
        // For SetAll(i, r, s, b, c, 0) the script then sees i = 5, s = 's', b = True and c = 'c'.
        // It sees r = 3, because the widened Integer written below overwrites the 2.5.
        call.SetVarInteger(0, 5);
        call.SetVarReal(1, 2.5);
        call.SetVarString(2, "s");
        call.SetVarBoolean(3, true);
        call.SetVarChar(4, 'c');
        call.SetVarReal(0, 9.5);   // not an Integer: nothing written
        call.SetVarInteger(1, 3);  // an Integer widens to the Double
        call.SetVarInteger(9, 1);  // no such parameter
        call.SetVarInteger(5, 1);  // not a var parameter
    } else if (n == "FAIL") {
        // An enclosing try/except in the script catches the raised error. Left uncaught, it ends
        // the run with code -32759 and this text.
        call.RaiseError(ScriptErrorCode::Failure, "oops");
    } else if (n == "STOP") {
        // A nonzero return ends the run with that code, and unlike RaiseError the script's
        // try/except does not catch it.
        return 99;
    }
    // The Unset functions and sin fall through without setting a result, so the script reads 0, 0,
    // '', False and #0.
    return 0;
}

TEST(HostFunctions, HandlersReadParametersAndWriteResults)
{
    ScriptHarness h;
    // Keeps the harness's OnUses, which registers Writeln, and calls it first so the functions
    // below are added alongside it.
    auto base = h.engine.OnUses;
    h.engine.OnUses = [&](const std::string& unit) {
        base(unit);
        for (const char* d : {"function Echo(s: string, i: integer, r: double, b: boolean, c: char): string",
                              "procedure SetAll(var i: integer; var r: double; var s: string; var b: boolean; var c: char; j: integer)",
                              "function UnsetInt: integer", "function UnsetReal: double", "function UnsetStr: string",
                              "function UnsetBool: boolean", "function UnsetChar: char", "procedure Fail",
                              "function Stop: integer", "function sin(s: double): double"})
            h.engine.AddFunction(Answer, d);
        return 1;
    };
    ScriptOutcome o = h.Run(
        "var i: Integer; r: Double; s: string; b: Boolean; c: Char;"
        " begin Writeln(Echo('a', 3, 2, True, 'z'));"
        " SetAll(i, r, s, b, c, 0); Writeln(IntToStr(i) + ' ' + FloatToStr(r) + ' ' + s + ' ' + IntToStr(Ord(b)) + c);"
        " i := 1; r := 1; s := 'x'; b := True; c := 'x';"
        " i := UnsetInt; r := UnsetReal; s := UnsetStr; b := UnsetBool; c := UnsetChar;"
        " Writeln(IntToStr(i) + FloatToStr(r) + '[' + s + ']' + IntToStr(Ord(b)) + IntToStr(Ord(c)));"
        " try Fail; Writeln('no') except Writeln('caught') end;"
        " Writeln(FloatToStr(sin(30)))"
        " end.");
    // Code 0, because Fail's error is raised inside try and handled there.
    EXPECT_EQ(o.code, 0);
    // One entry per Writeln, joined by '|': the Echo text, SetAll's values, the Unset defaults (0,
    // 0, [], Ord 0, Ord 0), caught, and 0 from sin(30).
    EXPECT_EQ(o.Joined(), "a/3/2/T/z/3z/5|5 3 s 1c|00[]00|caught|0");
    // sin here is the registered one (it sets no result): it hides the engine's own Sin.

    o = h.Run("begin Fail end.");
    // Uncaught, the Failure arrives as code -32759 with the handler's message, at column 7 where
    // Fail begins.
    EXPECT_EQ(o.code, -32759);
    EXPECT_EQ(o.text, "oops");
    EXPECT_EQ(o.column, 7);
    o = h.Run("var i: Integer; begin try i := Stop except Writeln('caught') end end.");
    // The 99 is reported at column 32, where Stop begins after 'i := '. The except branch never
    // writes.
    EXPECT_EQ(o.code, 99);
    EXPECT_EQ(o.column, 32);
    EXPECT_TRUE(o.lines.empty());
    // The script's own declarations hide registered ones.
    o = h.Run("function Stop: Integer; begin Result := 1 end; begin Writeln(IntToStr(Stop)) end.");
    EXPECT_EQ(o.Joined(), "1");
}

TEST(HostFunctions, ARegistrationReplacesOneOfTheSameName)
{
    ScriptEngine engine;
    int which = 0;
    // The comma operator records which registration ran and then returns 0.
    engine.AddFunction([&](ScriptCall&) { return which = 1, 0; }, "procedure Hook");
    // The same name in another case replaces Hook, so hook(1) compiles only because this
    // one-parameter declaration is now the registered one.
    engine.AddFunction([&](ScriptCall&) { return which = 2, 0; }, "procedure HOOK(a: integer)");
    ASSERT_TRUE(engine.SetText("begin hook(1) end."));
    ASSERT_TRUE(engine.RunScript());
    EXPECT_EQ(which, 2);
    // Replacing a registration releases the compiled text that referred to the old one.
    engine.AddFunction([&](ScriptCall&) { return which = 3, 0; }, "procedure Hook");
    // Re-registering released the compiled text, so running again without a new SetText fails.
    EXPECT_FALSE(engine.RunScript());
}

// The macro functions a drawing system would register, enough to run a whole script through them.
int SystemAndMath(ScriptCall& call, std::vector<std::string>& out)
{
    const std::string& n = call.Name();
    // SIN takes degrees: its argument is multiplied by kDeg before std::sin. ARCTAN and POSTOANGL
    // divide by kDeg to answer in degrees.
    constexpr double kDeg = 0.017453292519943295;
    if (n == "WRITELN") {
        // Script strings arrive as Shift-JIS; converting them to UTF-8 lets the expected lines be
        // written as UTF-8 literals.
        out.push_back(SjisToUtf8(call.String(0)));
    } else if (n == "INTTOSTRF" || n == "FLOATTOSTRF") {
        // One format argument, taken from the second parameter. INTTOSTRF leaves kind at its
        // default and fills integer; FLOATTOSTRF marks it Real.
        std::vector<ScriptFormatArg> args(1);
        if (n == "INTTOSTRF") {
            args[0].integer = call.Integer(1);
        } else {
            args[0].kind = ScriptFormatArg::Kind::Real;
            args[0].real = call.Real(1);
        }
        std::string text;
        // A nonzero code comes with its message in text, and that message is raised as the script
        // error; an example is IntToStrF('%s', 1) in kRunErrors.
        int code = FormatScriptText(call.String(0), args, text);
        if (code != 0) call.RaiseError(code, text);
        call.SetResultString(text);
    } else if (n == "STRTOFLOAT") {
        double v = 0.0;
        // An empty string gives 0.0 without error. Any other text that does not parse, such as
        // '1,5', raises Failure with the not-a-real message.
        if (!call.String(0).empty() && !ScriptStrToFloat(call.String(0), v))
            call.RaiseError(ScriptErrorCode::Failure, ScriptNotRealMessage(call.String(0)));
        call.SetResultReal(v);
    } else if (n == "SIN") {
        call.SetResultReal(std::sin(call.Real(0) * kDeg));
    } else if (n == "ARCTAN") {
        call.SetResultReal(std::atan(call.Real(0)) / kDeg);
    } else if (n == "POSTOANGL") {
        // The direction from (cx, cy) to (x, y) in degrees, moved into [0, 360). From (0, 0) to
        // (0, -1), atan2 gives -90, which is answered as 270.
        double a = std::atan2(call.Real(3) - call.Real(1), call.Real(2) - call.Real(0)) / kDeg;
        call.SetResultReal(a < 0 ? a + 360 : a);
    }
    return 0;
}

TEST(HostFunctions, AWholeScriptThroughTheMacroFunctions)
{
    ScriptEngine engine;
    std::vector<std::string> out;
    engine.OnUses = [&](const std::string& unit) {
        // Only the SYSTEM unit gets functions; any other unit returns 1 with nothing registered.
        if (unit != "SYSTEM") return 1;
        auto handler = [&](ScriptCall& call) { return SystemAndMath(call, out); };
        for (const char* d : {"procedure Writeln(s:string)", "function IntToStrF(s:string, n:integer):string",
                              "function StrToFloat(s:string):double", "function FloatToStrF(s:string, f:double):string",
                              "function PosToAngl(cx:double, cy:double, x:double, Y:double):double",
                              "function sin(s: double): double", "function ArcTan(s: double): double"})
            engine.AddFunction(handler, d);
        return 1;
    };
    const std::string script = Fixture("conf.pas"); // Shift-JIS, CR LF
    ASSERT_TRUE(engine.SetText(script)) << engine.GetErrorCode() << " " << engine.GetErrorLine() << ":"
                                                    << engine.GetErrorColumn();
    ASSERT_TRUE(engine.RunScript()) << engine.GetErrorCode();
    // Each string is one Writeln of conf.pas in UTF-8, produced with only the seven functions
    // registered above.
    EXPECT_EQ(out, (std::vector<std::string>{"-3 -1 1", "3.5 0.333333333333333 0.3 1E20 1E-6", "7 B 寸 6 0 Cツ",
                                             "10 3628800", "short", "[   42|2.000|   -3.14|1.235E+003]", "2 4 -2 -2",
                                             "0.5 45 270", "1357 twelve 9", "-1 4.5 0"}));
}

} // namespace
