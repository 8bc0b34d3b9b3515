// Small programs and what they print: the language's statements, types, operators and built-in
// functions.
#include "ScriptHarness.h"

#include <gtest/gtest.h>

namespace {

// One table entry: a whole script, the text it must print, and a label that appears only in
// failure messages.
struct Case {
    // Printed with each failed expectation so a failing entry can be found without counting table
    // positions.
    const char* name;
    // A complete program from optional declarations to the final 'end.', handed unchanged to
    // ScriptHarness::Run; adjacent C++ literals join, so one case may span several source lines.
    const char* program;
    // Compared to ScriptOutcome::Joined(), so a program whose two Writeln calls print 'b' and 'c'
    // expects "b|c"; a case that prints nothing would expect the empty text.
    const char* output; // lines joined by '|'
};

// Every entry is run the same way by ProgramsPrintWhatTheyCompute, each with a new harness, so
// entries are independent and their order does not matter. The expected texts fix exact semantics
// rather than general behaviour. div truncates toward zero and mod keeps the dividend's sign: -7
// div 2 is -3, -7 mod 2 is -1, 7 mod -2 is 1. Round sends halves to the even neighbour: 2.5 gives
// 2, 3.5 gives 4, -2.5 gives -2. Format's %.0f instead turns 2.5 into 3. The short-circuit case
// relies on 'and' skipping 10 div i when i is 0; without that it would stop with a division fault
// instead of printing 'b'.
const Case kCases[] = {
    {"integer arithmetic",
     "begin Writeln(IntToStr(-7 div 2) + ' ' + IntToStr(-7 mod 2) + ' ' + IntToStr(7 mod -2) + ' ' +"
     " IntToStr(2 + 3 * 4) + ' ' + IntToStr((2 + 3) * 4) + ' ' + IntToStr(-2 * 3) + ' ' + IntToStr(- -5)) end.",
     "-3 -1 1 14 20 -6 5"},
    {"bitwise and logical operators",
     "begin Writeln(IntToStr(5 and 3) + ' ' + IntToStr(5 or 3) + ' ' + IntToStr(5 xor 3) + ' ' + IntToStr(not 5));"
     " if (not False) and (True xor False) and not (1 > 2) then Writeln('yes') end.",
     "1 7 6 -6|yes"},
    {"short-circuit Booleans",
     "var i: Integer; begin i := 0;"
     " if (i <> 0) and (10 div i > 1) then Writeln('a') else Writeln('b');"
     " if (i = 0) or (10 div i > 1) then Writeln('c') end.",
     "b|c"},
    {"real numbers",
     "var i: Integer; r: Double; begin i := 3; r := i; r := r / 2 + i;"
     " Writeln(FloatToStr(r) + ' ' + FloatToStr(7 / 2) + ' ' + FloatToStr(1 / 3) + ' ' + FloatToStr(-0.5 * 4)) end.",
     "4.5 3.5 0.333333333333333 -2"},
    {"rounding",
     "begin Writeln(IntToStr(Round(2.5)) + ' ' + IntToStr(Round(3.5)) + ' ' + IntToStr(Round(-2.5)) + ' ' +"
     " IntToStr(Round(2.6)) + ' ' + IntToStr(Trunc(-2.7)) + ' ' + IntToStr(Trunc(2.7)) + ' ' +"
     " FloatToStr(Int(-2.7)) + ' ' + FloatToStr(Frac(2.25)) + ' ' + IntToStr(Round(7))) end.",
     "2 4 -2 3 -2 2 -2 0.25 7"},
    {"mathematics",
     "begin Writeln(IntToStr(Abs(-4)) + ' ' + FloatToStr(Abs(-1.5)) + ' ' + IntToStr(Sqr(-3)) + ' ' + FloatToStr(Sqr(1.5)) + ' ' +"
     " FloatToStr(Sqrt(16)) + ' ' + FloatToStr(Exp(0)) + ' ' + FloatToStr(Sin(0)) + ' ' + FloatToStr(Cos(0)) + ' ' +"
     " FloatToStr(ArcTan(1) * 4 - Pi) + ' ' + FloatToStr(Tan(0))) end.",
     "4 1.5 9 2.25 4 1 0 1 0 0"},
    {"characters and literals",
     "var c: Char; s: string; begin c := 'A'; Inc(c); Inc(c, 2); s := 'It''s' + #32 + #$41 + c + Chr(66);"
     " Writeln(s + ' ' + IntToStr(Ord(c)) + ' ' + IntToStr(Ord(True)) + ' ' + IntToStr(Length(#13#10)) + ' ' +"
     " IntToStr(Length('')) + ' ' + IntToStr(Length(c))) end.",
     "It's ADB 68 1 2 0 1"},
    {"string comparison is by unsigned bytes",
     "begin if 'abc' < 'abd' then Writeln('1'); if 'ab' < 'abc' then Writeln('2'); if #200 > 'z' then Writeln('3');"
     " if 'b' > 'abc' then Writeln('4'); if 'a' = 'a' then Writeln('5'); if ('x' + '') = 'x' then Writeln('6') end.",
     "1|2|3|4|5|6"},
    {"string functions",
     "var s: string; begin s := 'abcdef';"
     " Writeln(Copy(s, 0, 2) + ',' + Copy(s, 5, 100) + ',' + Copy(s, 7, 1) + ',' + Copy(s, 2, -1) + ',' + Copy(s, 3, 2));"
     " Delete(s, 2, 2); Writeln(s); Delete(s, 0, 1); Delete(s, 10, 1); Writeln(s); Delete(s, 3, 100); Writeln(s);"
     " Insert('XY', s, 0); Writeln(s); Insert('Z', s, 100); Writeln(s); Insert('-', s, 2); Writeln(s);"
     " s[1] := 'x'; Writeln(s + ' ' + s[2] + ' ' + IntToStr(Pos('a', s)) + ' ' + IntToStr(Pos('', s)) + ' ' + IntToStr(Pos('q', s))) end.",
     "ab,ef,,,cd|adef|adef|ad|XYad|XYadZ|X-YadZ|x-YadZ - 4 0 0"},
    {"case and comparison functions",
     "begin Writeln(UpperCase('abc1') + LowerCase('ABC') + AnsiUpperCase('x') + AnsiLowerCase('Y') + ' ' +"
     " IntToStr(CompareStr('a', 'b')) + ' ' + IntToStr(CompareStr('ab', 'a')) + ' ' + IntToStr(CompareText('ABC', 'abc')) + ' ' +"
     " IntToStr(CompareStr('A', 'a'))) end.",
     "ABC1abcXy -1 1 0 -32"},
    {"double-byte characters in strings",
     "var s: string; begin s := 'ABC寸法';"
     " Writeln(IntToStr(Length(s)) + ' ' + s[2] + ' ' + Copy(s, 4, 2) + ' ' + IntToStr(Pos('法', s)) + ' ' + IntToStr(Pos('@', '法')) + ' ' + UpperCase('cツ') + LowerCase('Xツ')) end.",
     "7 B 寸 6 0 Cツxツ"},
    {"conversions",
     "begin Writeln(IntToStr(StrToInt(' 42') + StrToInt('$1F') + StrToInt('-3')) + ' ' + IntToStr(StrToIntDef('42 ', -9)) + ' ' +"
     " IntToHex(255, 4) + ' ' + IntToHex(-1, 2) + ' ' + FloatToStr(StrToFloat(' -1.5e2 ')) + ' ' + FloatToStr(StrToFloat('.5')));"
     " try StrToFloat('') except Writeln('empty') end end.",
     "70 -9 00FF FFFFFFFF -150 0.5|empty"},
    {"FloatToStr forms",
     "begin Writeln(FloatToStr(0.1 + 0.2) + ' ' + FloatToStr(1e20) + ' ' + FloatToStr(0.000001) + ' ' + FloatToStr(0.00001) + ' ' +"
     " FloatToStr(123456789012345) + ' ' + FloatToStr(1e15) + ' ' + FloatToStr(-1.5e-7) + ' ' + FloatToStr(2 / 3)) end.",
     "0.3 1E20 1E-6 0.00001 123456789012345 1E15 -1.5E-7 0.666666666666667"},
    {"Format",
     "begin Writeln('[' + IntToStrF('%5d', 42) + '|' + FloatToStrF('%.3f', 2.0) + '|' + FloatToStrF('%8.2f', -3.14159) + '|' +"
     " FloatToStrF('%.4e', 1234.56) + ']');"
     " Writeln(Format('%-4d|%.3d|%x|%.4x|%u|%s|%5s|%-3s|%.2s|%%', [7, 5, 255, 26, -1, 'ab', 'cd', 'e', 'wxyz']));"
     " Writeln(Format('%f %.0f %.2f %.2f %n %.1n', [1.005, 2.5, 0.125, -0.001, 1234567.891, -1234.56]));"
     " Writeln(Format('%e %g %g %g %.3g %g', [1.0, 1e20, 0.5, 0.000001, 1234.5, 100.0]));"
     " Writeln(Format('%s%s', ['寸', 'a']) + Format('%d', [-12])) end.",
     "[   42|2.000|   -3.14|1.235E+003]|7   |005|FF|001A|4294967295|ab|   cd|e  |wx|%|"
     "1.00 3 0.13 0.00 1,234,567.89 -1,234.6|1.00000000000000E+000 1E020 0.5 1E-006 1.23E003 100|寸a-12"},
    {"if, case and loops",
     "var i, n: Integer; s: string; c: Char; begin s := '';"
     " for i := 1 to 10 do begin if i mod 2 = 0 then Continue; if i > 7 then Break; s := s + IntToStr(i) end;"
     " n := 0; repeat n := n + 3 until n > 10;"
     " case n of 1..3: s := s + ' low'; 12: s := s + ' twelve' else s := s + ' other' end;"
     " Writeln(s + ' ' + IntToStr(i));"
     " s := ''; for i := 3 downto 1 do s := s + IntToStr(i); for c := 'a' to 'c' do s := s + c; Writeln(s + ' ' + IntToStr(i) + c);"
     " i := 5; for i := 2 to 1 do n := 0; Writeln(IntToStr(i) + ' ' + IntToStr(n));"
     " n := 0; while n < 5 do begin Inc(n); if n = 3 then Break end; Writeln(IntToStr(n));"
     " case 'b' of 'a': Writeln('A'); 'b', 'c': Writeln('BC') end;"
     " case 9 of 1, 2: Writeln('x') else Writeln('e1'); Writeln('e2') end;"
     " case True of False: Writeln('f'); True: Writeln('t') end;"
     " if n > 10 then Writeln('no') else if n > 2 then Writeln('mid') else Writeln('low') end.",
     "1357 twelve 9|321abc 1c|5 12|3|BC|e1|e2|t|mid"},
    {"nested loops with Break and Continue",
     "var i, j: Integer; s: string; begin s := '';"
     " for i := 1 to 3 do begin j := 0; repeat Inc(j); if j = 2 then Continue; if j = 4 then Break; s := s + IntToStr(i * 10 + j) until False end;"
     " Writeln(s) end.",
     "111321233133"},
    {"procedures and functions",
     "var i: Integer;"
     " function Fact(k: Integer): Integer; begin if k <= 1 then Result := 1 else Result := k * Fact(k - 1) end;"
     " procedure Twice(var x: Integer); begin x := x * 2 end;"
     " function Sum(const a, b: Integer): Integer; begin Sum := a + b end;"
     " function Early(k: Integer): string; begin Result := 'start'; if k > 0 then Exit; Result := 'end' end;"
     " procedure Outer; var n: Integer; procedure Inner; begin n := n + 1 end; begin n := 10; Inner; Inner; Writeln(IntToStr(n)) end;"
     " begin i := 5; Twice(i); Writeln(IntToStr(i) + ' ' + IntToStr(Fact(10)) + ' ' + IntToStr(Sum(2, 3)) + ' ' + Early(1) + Early(0)); Outer end.",
     "10 3628800 5 startend|12"},
    {"forward declarations and mutual recursion",
     "function IsOdd(n: Integer): Boolean; forward;"
     " function IsEven(n: Integer): Boolean; begin if n = 0 then Result := True else Result := IsOdd(n - 1) end;"
     " function IsOdd; begin if n = 0 then Result := False else Result := IsEven(n - 1) end;"
     " begin if IsOdd(7) and IsEven(10) then Writeln('ok') end.",
     "ok"},
    {"recursion keeps each call's variables",
     "function Depth(n: Integer): Integer; var local: Integer; begin local := n; if n > 0 then Depth(n - 1); Result := local end;"
     " procedure Down(n: Integer; var acc: string); procedure Add; begin acc := acc + IntToStr(n) end;"
     " begin Add; if n > 0 then Down(n - 1, acc); Add end;"
     " var s: string; begin s := ''; Down(3, s); Writeln(IntToStr(Depth(5)) + ' ' + s) end.",
     "5 32100123"},
    {"arrays and records have value semantics",
     "type TPt = record x, y: Double; end; TRow = array[1..3] of Integer;"
     " var a, b: TRow; m: array[0..1, 1..2] of Integer; p, q: TPt; pts: array[1..2] of TPt;"
     " function Mid(const u, v: TPt): TPt; begin Result.x := (u.x + v.x) / 2; Result.y := (u.y + v.y) / 2 end;"
     " procedure Fill(var r: TRow; v: Integer); var k: Integer; begin for k := 1 to 3 do r[k] := v * k end;"
     " procedure Change(r: TRow); begin r[1] := 99 end;"
     " begin Fill(a, 2); b := a; b[1] := 7; Change(a); m[1, 2] := 5; m[0][1] := 4;"
     " p.x := 1; p.y := 2; q := p; q.x := 3; pts[2] := Mid(p, q);"
     " Writeln(IntToStr(a[1]) + IntToStr(a[3]) + ' ' + IntToStr(b[1]) + ' ' + IntToStr(m[1][2] + m[0, 1]) + ' ' +"
     " FloatToStr(p.x) + ' ' + FloatToStr(pts[2].x) + ',' + FloatToStr(pts[2].y) + ' ' + FloatToStr(pts[1].x)) end.",
     "26 7 9 1 2,2 0"},
    {"variables start empty in every run",
     "var i: Integer; r: Double; b: Boolean; c: Char; s: string; a: array[1..2] of string;"
     " begin Writeln(IntToStr(i) + FloatToStr(r) + IntToStr(Ord(b)) + IntToStr(Ord(c)) + '[' + s + a[2] + ']'); i := 5; s := 'x' end.",
     "0000[]"},
    // A subrange that leaves 0 out starts at its lowest value (where Free Pascal starts its
    // globals at 0, outside their type).
    {"variables of subranges start within them",
     "type TColor = (Red, Green, Blue); TRec = record d: 3..8; end;"
     " var d: 3..8; n: -5..-1; l: 'a'..'z'; c: Green..Blue; z: -2..2; a: array[1..2] of 3..8; r: TRec; m: array[1..2] of TRec;"
     " begin Writeln(IntToStr(d) + ' ' + IntToStr(n) + ' ' + l + ' ' + IntToStr(Ord(c)) + ' ' + IntToStr(z) + ' ' +"
     " IntToStr(a[2]) + IntToStr(r.d) + IntToStr(m[2].d)) end.",
     "3 -5 a 1 0 333"},
    {"constants and types",
     "const N = 3; Half = N / 2; Name = 'ab' + 'c'; Big = N * 1000; Letter: Char = 'z'; Flag = not False;"
     " type TCount = Integer; TArr = array[1..N] of TCount;"
     " var a: TArr; begin a[N] := Big; Writeln(IntToStr(a[3]) + ' ' + FloatToStr(Half) + ' ' + Name + Letter + ' ' + IntToStr(Ord(Flag))) end.",
     "3000 1.5 abcz 1"},
    {"try except and finally",
     "var i, r: Integer; s: string; a: array[1..2] of Integer;"
     " begin s := ''; i := 0;"
     " try r := 10 div i except s := s + 'div ' end;"
     " try a[i] := 1 except s := s + 'index ' end;"
     " try r := StrToInt('x') except s := s + 'convert ' end;"
     " try try r := 1 div i finally s := s + 'finally ' end except s := s + 'caught ' end;"
     " for i := 1 to 3 do try if i = 2 then Break finally s := s + IntToStr(i) end;"
     " try s := s + ' body' except s := s + ' never' end;"
     " Writeln(s) end.",
     "div index convert finally caught 12 body"},
    {"Exit runs finally and ends the main block",
     "procedure P; begin try Exit finally Writeln('finally') end; Writeln('after') end;"
     " begin P; Writeln('main'); Exit; Writeln('not') end.",
     "finally|main"},
    {"names are case-insensitive and the script's own hide the built-in ones",
     "VAR Count: INTEGER; function Length(s: string): Integer; begin Result := 42 end;"
     " BEGIN count := 1; WRITELN(IntToStr(COUNT) + ' ' + inttostr(length('abc'))) END.",
     "1 42"},
    {"comments, program header and empty statements",
     "program Demo; { a comment with ± inside } (* another *) // a line comment\n"
     " begin ; ; begin end; Writeln('ran') ; end.",
     "ran"},
    // Where Free Pascal lets a value outside its type pass (a Boolean subrange given False, a cast),
    // refused all the same; a loop's bound outside its variable's type, whether the loop runs or
    // not, as Free Pascal refuses it.
    {"ordinal values are checked against their types",
     "type TTrue = True..True; TColor = (Red, Green); TDigit = 0..9;"
     " var t: TTrue; c: TColor; d: TDigit; i: Integer; s: string; begin s := '';"
     " try t := True; t := not t except s := s + 'bool ' end;"
     " try i := 2; c := TColor(i) except s := s + 'enum ' end;"
     " try i := 300; s := s + Char(i) except s := s + 'char ' end;"
     " try i := 20; for d := i to 5 do s := s + '!' except s := s + 'loop ' end;"
     " Writeln(s + IntToStr(Integer('A')) + Char(66) + IntToStr(Ord(Boolean(1))) + IntToStr(Ord(TColor(1))) + IntToStr(TDigit(7))) end.",
     "bool enum char loop 65B117"},
    {"dates",
     "var d: Double; begin d := EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 9, 0);"
     " Writeln(FormatDateTime('yyyy/mm/dd hh:nn:ss', d) + ' ' + FormatDateTime('yy-m-d h:m', d) + ' ' + FormatDateTime('yyyy年mm月dd日', d));"
     " Writeln(FormatDateTime('yyyy/mm/dd', IncMonth(EncodeDate(2024, 1, 31))) + ' ' + FormatDateTime('yyyy/mm/dd', IncMonth(EncodeDate(2024, 3, 31), -13)) + ' ' +"
     " FloatToStr(EncodeDate(1899, 12, 30)) + ' ' + FloatToStr(EncodeDate(2000, 1, 1)) + ' ' + FormatDateTime('''at'' hh \"h\"', d));"
     " if (Now > EncodeDate(2020, 1, 1)) and (Time >= 0) and (Time < 1) then Writeln('clock') end.",
     "2024/02/29 13:05:09 24-2-29 13:5 2024年02月29日|2024/02/29 2023/02/28 0 36526 at 13 h|clock"},
};

// Checks both that each program finishes with code 0 and that its printed lines match. EXPECT
// rather than ASSERT, so one failing entry still lets the rest of the table run.
TEST(ScriptLanguage, ProgramsPrintWhatTheyCompute)
{
    // Iterates by const reference over the whole table; adding a case needs only a new entry in
    // kCases.
    for (const Case& c : kCases) {
        // A fresh harness per case keeps one program's declarations and output from reaching the
        // next. For example, the case whose own Length function returns 42 must not change
        // Length('') in a later case. Output collected by one case also stays out of another's
        // Joined() text.
        ScriptHarness h;
        // Run both compiles and executes the text, returning one outcome that holds the result
        // code, the fault's line and column, its message and the printed lines.
        ScriptOutcome o = h.Run(c.program);
        // The streamed line, column and text are the only clue to where a failing program stopped,
        // so the message carries them. The separate output check on the next line still runs even
        // when the code is wrong.
        EXPECT_EQ(o.code, 0) << c.name << " at " << o.line << ":" << o.column << " " << o.text;
        // Only the case's name is added here, since the position of any fault was already reported
        // by the code check above.
        EXPECT_EQ(o.Joined(), c.output) << c.name;
    }
}

// Guards against globals keeping values from an earlier run of the same compiled text. The program
// increments an Integer and appends to a string, so any leftover state would show in the second
// line.
TEST(ScriptLanguage, EveryRunStartsAfresh)
{
    // One harness serves both runs here, unlike the per-case harness above, because the point is
    // to reuse a single compiled program.
    ScriptHarness h;
    // Goes through the engine directly instead of ScriptHarness::Run, so the text is compiled only
    // once. SetText returns false when the text does not compile, which would make the two runs
    // below meaningless, hence ASSERT.
    ASSERT_TRUE(h.engine.SetText("var i: Integer; s: string; begin i := i + 1; s := s + 'x'; Writeln(IntToStr(i) + s) end."));
    // The first run starts from i = 0 and s empty, so it prints "1x".
    ASSERT_TRUE(h.engine.RunScript());
    // Run again without a new SetText. If i and s kept their values, this run would print "2xx".
    ASSERT_TRUE(h.engine.RunScript());
    // h.output gathers one entry per Writeln across both runs, so two equal "1x" lines prove each
    // run started afresh.
    EXPECT_EQ(h.output, (std::vector<std::string>{"1x", "1x"}));
}

} // namespace
