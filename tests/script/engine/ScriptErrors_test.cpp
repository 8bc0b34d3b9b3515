// Compile and run errors: the code, where it is reported (line and column, a double-byte
// character counting one column) and its text.
#include "ScriptHarness.h"

#include <gtest/gtest.h>

namespace {

// One expected outcome: the program, its error code, and the one-based line and column where the
// error is reported. text is the expected GetErrorString in UTF-8 and is empty when a case gives
// none.
struct ErrorCase {
    const char* program;
    int code;
    int line;
    int column;
    const char* text = ""; // GetErrorString
};

// Each program must fail to compile. The column is that of the token where the fault was found,
// with a double-byte character counting as one. In "begin x := 1 end." the undefined x is at
// column 7. A text that ends too early is reported one past its last character, as "begin end" at
// column 10.
const ErrorCase kCompileErrors[] = {
    {"begin x := 1 end.", 3, 1, 7, "x"},
    {"var i: Integer\nbegin end.", 5, 2, 1},
    {"uses Forms;\nbegin end.", 1, 1, 6},
    {"program P; uses A, B; begin end.", 1, 1, 17},
    {"begin end", 8, 1, 10},
    {"var i: Integer; begin i := 1", 8, 1, 29},
    {"var i: Integer; begin i := 1.5 end.", 14, 1, 28},
    {"var i: Integer; begin if i then end.", 14, 1, 26},
    {"begin if True Writeln('a') end.", 20, 1, 15},
    {"var i: Integer; begin for i := 1 10 do end.", 23, 1, 34},
    {"var i: Integer; begin for i := 1 to 10 i := 2 end.", 24, 1, 40},
    {"var i: Integer; begin case i 1: ; end end.", 25, 1, 30},
    {"var i: Integer; begin repeat i := 1 end.", 33, 1, 37},
    {"var i: Integer; begin try i := 1 end end.", 44, 1, 34},
    {"var r: record x: Integer; begin end.", 26, 1, 27},
    {"var i: Integer; begin i := 1 i := 2 end.", 5, 1, 30},
    {"var i: Integer; begin i := 1) end.", 17, 1, 29},
    {"var i: Integer; begin i := (1 + 2; end.", 16, 1, 34},
    {"begin Writeln(IntToStr(1 2)) end.", 19, 1, 26},
    {"begin Writeln('a' end.", 16, 1, 19},
    {"begin Writeln('a' + 2) end.", 15, 1, 19},
    {"var s: string; begin s := 'abc' * 2 end.", 15, 1, 33},
    {"var a, a: Integer; begin end.", 7, 1, 8},
    {"const C = 1; begin C := 2 end.", 18, 1, 20},
    {"procedure P(const x: Integer); begin x := 1 end; begin end.", 18, 1, 38},
    {"var i: Integer; begin for i := 1 to 3 do i := 5 end.", 13, 1, 42},
    {"var i: Integer; begin for i := 1 to 3 do Inc(i) end.", 13, 1, 46},
    {"var i: Integer; begin i = 2 end.", 13, 1, 25},
    {"var i: Integer; begin i end.", 12, 1, 25},
    {"procedure P(x: Integer); begin end; begin P(1, 2) end.", 22, 1, 48},
    {"procedure P(x: Integer); begin end; begin P end.", 22, 1, 43},
    {"procedure P(var x: Integer); begin end; begin P(3) end.", 22, 1, 49},
    {"procedure P(var x: Double); var i: Integer; begin end; var i: Integer; begin P(i) end.", 22, 1, 80},
    {"function F(x: Integer): Integer; forward; begin end.", 37, 1, 10},
    {"function F(x: Integer): Integer; forward; function F(x: Double): Integer; begin end; begin end.", 37, 1, 52},
    {"function F(x: Integer) begin end; begin end.", 9, 1, 24},
    {"begin Break end.", 12, 1, 7},
    {"type P = record x: Double; end; function F: P; begin F.z := 1 end; begin end.", 3, 1, 56, "z"},
    {"function F: Integer; begin F.x := 1 end; begin end.", 12, 1, 29},
    {"{ never closed\nbegin end.", 42, 1, 1},
    {"(* never closed", 42, 1, 1},
    {"begin Writeln('abc) end.", 11, 1, 15},
    {"begin Writeln(#300) end.", 11, 1, 15},
    {"begin ? end.", 43, 1, 7},
    {"begin 寸 end.", 43, 1, 7},
    {"var s: string; begin s := '寸法'; t := 1 end.", 3, 1, 33, "t"},
    {"var s: string;\n  begin s := '±寸'; s := s + 1 end.", 15, 2, 27},
    {"var r: record x: Integer; end; begin r.y := 1 end.", 3, 1, 40, "y"},
    {"var a: array[1..3] of Integer; begin a[1.5] := 1 end.", 31, 1, 40},
    {"var a: array[3..1] of Integer; begin end.", -32766, 1, 17},
    {"begin Writeln(IntToStr(Length(1))) end.", 45, 1, 31},
    {"begin Writeln(IntToStr(1.5)) end.", 31, 1, 24},
    {"procedure P(c: Char); begin end; begin P(1) end.", 14, 1, 42},
    {"var i: Integer; begin i := Pos('a') end.", 22, 1, 35},
    {"begin with x do end.", -32764, 1, 7},
    {"var p: ^Integer; begin end.", -32764, 1, 8},
    {"var s: set of Char; begin end.", -32764, 1, 8},
    {"begin try except on E: Exception do end end.", -32764, 1, 18},
    {"begin raise end.", -32764, 1, 7},
    {"begin Writeln(nil) end.", -32764, 1, 15},
    {"var i: Integer; begin if i in [1, 2] then end.", -32764, 1, 28},
    {"begin read(x) end.", -32764, 1, 7},
    {"unit U; begin end.", -32764, 1, 1},
    {"var i: Integer; begin i := 1 shl 2 end.", -32764, 1, 30},
    {"var i: Integer; begin i := i SHR 2 end.", -32764, 1, 30},
    {"var i: Integer; begin i := 1 div 0 end; begin end.", 10, 1, 39},
    {"const C = 10 div 0; begin end.", -32765, 1, 14},
    {"const C = 2147483647 + 1; begin end.", -32766, 1, 22},
    // Ordinal types: enumerations with given values, bounds of other types or the wrong way round,
    // values, indexes, labels and loop bounds of another ordinal type, enumerations in arithmetic.
    {"type T = (A = 1, B); begin end.", -32764, 1, 13},
    {"type T = (A, A); begin end.", 7, 1, 14},
    {"type T = 5..1; begin end.", -32766, 1, 13},
    {"var d: 0..'a'; begin end.", 14, 1, 11},
    {"var d: 1.5..2; begin end.", 31, 1, 8},
    {"var a: array[Double] of Integer; begin end.", 14, 1, 14},
    {"var i: Integer; j: i; begin end.", 10, 1, 20},
    {"var x: Foo; begin end.", 3, 1, 8, "Foo"},
    {"var a: array['a'..'c'] of Integer; begin a[1] := 0 end.", 14, 1, 44},
    {"type T = (A, B); var x: T; begin x := 1 end.", 14, 1, 39},
    {"type T = (A, B); var i: Integer; begin i := A end.", 14, 1, 45},
    {"type T = (A, B); var i: Integer; begin i := A + 1 end.", 15, 1, 47},
    {"type T = (A, B); U = (C, D); begin if A < C then end.", 14, 1, 41},
    {"type T = (A, B); var x: T; begin case x of 0: ; end end.", 14, 1, 44},
    {"type T = (A, B); var x: T; begin for x := 0 to 1 do end.", 14, 1, 43},
    {"type T = (A, B); var s: string; begin s := IntToStr(A) end.", 31, 1, 53},
    {"type T = (A, B); begin Writeln(A) end.", 45, 1, 32},
    {"procedure P(var x: Integer); begin end; var d: 0..9; begin P(d) end.", 22, 1, 62},
    {"var r: Double; begin Inc(r) end.", 22, 1, 26},
    {"var i: Integer; begin i := High(1.5) end.", 14, 1, 33},
    {"var i: Integer; begin i := Integer(1.5) end.", 14, 1, 36},
    {"var r: Double; begin r := Double(1) end.", 14, 1, 27},
};

TEST(ScriptErrors, CompileErrorsAreReportedAtTheTokenFound)
{
    // Each case gets a fresh ScriptHarness, so no engine state from an earlier case carries over.
    for (const ErrorCase& c : kCompileErrors) {
        ScriptHarness h;
        ScriptOutcome o = h.Run(c.program);
        EXPECT_FALSE(o.compiled) << c.program;
        EXPECT_EQ(o.code, c.code) << c.program;
        EXPECT_EQ(o.line, c.line) << c.program;
        EXPECT_EQ(o.column, c.column) << c.program;
        // text is empty for most codes. For an undefined identifier it carries the name, such as
        // "z" or "Foo".
        EXPECT_EQ(o.text, c.text) << c.program;
    }
}

// These programs compile but fail while running, at the operator, index, cast or call that failed.
// After i := 2147483647, the overflow in "i := i + 1" is at the '+' in column 47. The finally case
// is reported at its div in column 42. In the nested case, the error in the inner except handler
// is caught by the outer one, and only the last division, at column 95, is reported.
const ErrorCase kRunErrors[] = {
    {"var i: Integer;\nbegin i := 10 div (i - i) end.", -32765, 2, 15},
    {"var i: Integer; begin i := 10 mod i end.", -32765, 1, 31},
    {"var r: Double; begin r := 1 / r end.", -32765, 1, 29},
    {"var i: Integer; begin i := 2147483647; i := i + 1 end.", -32766, 1, 47},
    {"var i: Integer; begin i := -2147483648; i := -i end.", -32766, 1, 46},
    {"var i: Integer; begin i := -2147483648; i := i div -1 end.", -32766, 1, 48},
    {"var i: Integer; begin i := 65536; i := i * i end.", -32766, 1, 42},
    {"var a: array[1..3] of Integer; i: Integer; begin i := 4; a[i] := 1 end.", -32766, 1, 60},
    {"var s: string; c: Char; begin s := 'ab'; c := s[3] end.", -32766, 1, 49},
    {"var s: string; begin s[1] := 'a' end.", -32766, 1, 24},
    {"var i: Integer; c: Char; begin i := 256; c := Chr(i) end.", -32766, 1, 47},
    {"var c: Char; begin c := #255; Inc(c) end.", -32766, 1, 31},
    {"var r: Double; begin r := -1; r := Sqrt(r) end.", -32766, 1, 36},
    {"var r: Double; begin r := 1000; r := Exp(r) end.", -32766, 1, 38},
    {"var r: Double; begin r := 1e308; r := r * 10 end.", -32766, 1, 41},
    {"var r: Double; i: Integer; begin r := 1e10; i := Round(r) end.", -32766, 1, 50},
    {"var s: string; i: Integer; begin s := '12x'; i := StrToInt(s) end.", -32759, 1, 51,
     "'12x' は正しい整数ではありません"},
    {"var s: string; r: Double; begin s := '1,5'; r := StrToFloat(s) end.", -32759, 1, 50,
     "'1,5' は正しい実数ではありません"},
    {"var s: string; r: Double; begin r := 1.5; s := Format('%d', [r]) end.", -32759, 1, 48,
     "書式 '%d' が引数と合いません"},
    {"var s: string; begin s := Format('%d %d', [1]) end.", -32759, 1, 27, "書式 '%d %d' が引数と合いません"},
    {"var s: string; begin s := Format('%1:d %d', [1, 2]) end.", -32759, 1, 27, "書式 '%1:d %d' が引数と合いません"},
    {"var s: string; begin s := Format('%*d', [1.5, 2]) end.", -32759, 1, 27, "書式 '%*d' が引数と合いません"},
    {"var s: string; begin s := IntToStrF('%s', 1) end.", -32759, 1, 27, "書式 '%s' が引数と合いません"},
    {"var s: string; begin s := Format('%m', [1]) end.", -32759, 1, 27, "書式 '%m' が引数と合いません"},
    {"var s: string; i: Integer; begin s := '12 '; i := StrToInt(s) end.", -32759, 1, 51,
     "'12 ' は正しい整数ではありません"},
    // Ordinal values outside their types: reported at the step, the value, the index, the bound
    // and the cast.
    {"type TColor = (Red, Green, Blue); var c: TColor; begin c := Blue; c := Succ(c) end.", -32766, 1, 72},
    {"var d: 0..9; begin d := 9; Inc(d) end.", -32766, 1, 28},
    {"var d: 0..9; i: Integer; begin i := 10; d := i end.", -32766, 1, 46},
    {"var a: array['a'..'c'] of Integer; c: Char; begin c := 'd'; a[c] := 1 end.", -32766, 1, 63},
    {"var d: 0..9; i: Integer; begin i := -1; for d := i to 2 do end.", -32766, 1, 50},
    {"type T = (A, B); var x: T; i: Integer; begin i := 2; x := T(i) end.", -32766, 1, 59},
    {"var d: Double; i: Integer; begin i := 2023; d := EncodeDate(i, 2, 29) end.", -32759, 1, 50,
     "日付が正しくありません"},
    {"var d: Double; i: Integer; begin i := 24; d := EncodeTime(i, 0, 0, 0) end.", -32759, 1, 48,
     "時刻が正しくありません"},
    {"var i: Integer; begin try i := 0; i := 5 div i finally i := 1 end end.", -32765, 1, 42},
    {"var i: Integer; begin try i := 0; try i := 5 div i except i := 1 div i end except end; i := 1 div i end.",
     -32765, 1, 95},
};

TEST(ScriptErrors, RunErrorsAreReportedAtTheOperatorIndexOrCall)
{
    for (const ErrorCase& c : kRunErrors) {
        ScriptHarness h;
        ScriptOutcome o = h.Run(c.program);
        // compiled must hold; printing o.code shows the compile error if a case fails to compile.
        EXPECT_TRUE(o.compiled) << c.program << " " << o.code;
        EXPECT_EQ(o.code, c.code) << c.program;
        EXPECT_EQ(o.line, c.line) << c.program;
        EXPECT_EQ(o.column, c.column) << c.program;
        EXPECT_EQ(o.text, c.text) << c.program;
    }
}

TEST(ScriptErrors, ErrorTextsByCode)
{
    // ErrorToString works in Shift-JIS: the parameter is converted in and the text out, so the
    // expectations can be written in UTF-8.
    auto text = [](int code, const char* param = "") { return SjisToUtf8(ErrorToString(code, Utf8ToSjis(param))); };
    EXPECT_EQ(text(0), "正常終了");
    EXPECT_EQ(text(1), "読込不可プロパティ");
    // Code 3 appends the parameter after ': '; without a parameter the bare text is returned.
    EXPECT_EQ(text(3, "x"), "未定義の識別子: x");
    EXPECT_EQ(text(3), "未定義の識別子");
    EXPECT_EQ(text(5), "; が必要です");
    EXPECT_EQ(text(45), "文字列が必要です");
    EXPECT_EQ(text(-32765), "零での除算が発生します");
    // For -32759 the parameter is returned as the whole text.
    EXPECT_EQ(text(-32759, "書式 'x' が引数と合いません"), "書式 'x' が引数と合いません");
    EXPECT_EQ(text(-32758), "メモリー不足");
    // Codes 255 and 46 have no text and give an empty string.
    EXPECT_EQ(text(255), "");
    EXPECT_EQ(text(46), "");
}

TEST(ScriptErrors, ErrorPositionIsAByteOffset)
{
    ScriptHarness h;
    ScriptOutcome o = h.Run("var s: string; begin s := '寸法'; t := 1 end.");
    // GetErrorPos is a zero-based byte offset, while the column counts characters from one. 32
    // characters precede t and two of them are double-byte, so the offset is 34 and the column is
    // 34 − 2 + 1 = 33.
    EXPECT_EQ(h.engine.GetErrorPos(), 34u); // two double-byte characters before t
    EXPECT_EQ(o.column, 33);
    ASSERT_TRUE(h.engine.SetText("begin end."));
    EXPECT_EQ(h.engine.GetErrorLine(), 0);
    EXPECT_EQ(h.engine.GetErrorColumn(), 0);
}

} // namespace
