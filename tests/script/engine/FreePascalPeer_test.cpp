// Seeded random suites whose answers come from Free Pascal: number texts read by StrToInt and
// StrToFloat, Format fields with indexes, '*' and every type, and programs that step, assign, loop
// over, branch on and index by values of enumerations, subranges of Integer and Char, and Boolean.
// The texts leave out the places where Free Pascal departs from the exact answer or from the
// engine's Object Pascal forms (numbers it wraps past 32 bits, ".", "e5" and "1e+" read as
// numbers, exponents beyond a double, negative precisions, the digits of e and g fields, money
// wider than 255 characters, variables it starts outside their types): those are pinned in the
// engine's own tests.
#include "FreePascal.h"
#include "ScriptHarness.h"
#include "script/engine/ScriptErrors.h"
#include "script/engine/ScriptText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Dice {
public:
    explicit Dice(std::uint32_t seed) : rng_(seed) {}
    int Between(int low, int high) { return low + static_cast<int>(rng_() % static_cast<std::uint32_t>(high - low + 1)); }
    bool Chance(int percent) { return Between(1, 100) <= percent; }
    template <typename T> const T& Pick(const std::vector<T>& from)
    {
        return from[static_cast<std::size_t>(Between(0, static_cast<int>(from.size()) - 1))];
    }

private:
    std::mt19937 rng_;
};

// A Pascal literal of any bytes: 'ab'#9'c'.
std::string Literal(const std::string& text)
{
    std::string out;
    bool open = false;
    for (unsigned char c : text) {
        if (c < ' ' || c > '~') {
            if (open) out += '\'';
            open = false;
            out += '#' + std::to_string(c);
            continue;
        }
        if (!open) out += '\'';
        open = true;
        out += c == '\'' ? std::string("''") : std::string(1, static_cast<char>(c));
    }
    if (open) out += '\'';
    return out.empty() ? "''" : out;
}

// A program that runs a statement on each text, Texts[k], which prints one line, or prints "x"
// when it raises.
std::string EachText(const std::vector<std::string>& texts, const std::string& statement)
{
    std::ostringstream p;
    p << "const Texts: array[0.." << texts.size() - 1 << "] of string = (";
    for (std::size_t k = 0; k < texts.size(); ++k) p << (k ? ",\n" : "") << Literal(texts[k]);
    p << ");\nvar k: Integer; v: Double;\nbegin\n  for k := Low(Texts) to High(Texts) do\n"
      << "    try " << statement << " except Writeln('x') end\nend.\n";
    return p.str();
}

std::string Digits(Dice& d, const char* set, int most)
{
    std::string s;
    int n = d.Between(0, most);
    for (int k = 0; k < n; ++k) s += set[d.Between(0, static_cast<int>(std::strlen(set)) - 1)];
    return s;
}

// Blanks, a sign, a prefix, digits and what may follow, now and then with a stray character.
std::string IntegerText(Dice& d)
{
    std::string s = Digits(d, " \t \n", d.Chance(70) ? 0 : 2);
    if (d.Chance(40)) s += d.Chance(50) ? '-' : '+';
    static const std::vector<std::string> prefixes = {"", "", "", "$", "x", "X", "0x", "0X", "&", "%"};
    s += d.Pick(prefixes);
    s += Digits(d, d.Chance(50) ? "0123456789" : "0123456789abcdefABCDEF", 8);
    if (d.Chance(30)) s += d.Pick(std::vector<std::string>{" ", "\t", "x", ".5", "8", "g"});
    if (d.Chance(15)) s.insert(static_cast<std::size_t>(d.Between(0, static_cast<int>(s.size()))), 1, " -+$x%&"[d.Between(0, 6)]);
    return s;
}

// Free Pascal wraps a number past 32 bits: no run of more than eight digits.
bool WithinEightDigits(const std::string& s)
{
    int run = 0;
    for (char c : s) {
        run = std::isxdigit(static_cast<unsigned char>(c)) ? run + 1 : 0;
        if (run > 8) return false;
    }
    return true;
}

std::string RealText(Dice& d)
{
    std::string s = Digits(d, " \t\r\n", d.Chance(60) ? 0 : 2);
    if (d.Chance(40)) s += d.Chance(50) ? '-' : '+';
    s += Digits(d, "0123456789", 4);
    if (d.Chance(50)) s += '.' + Digits(d, "0123456789", 4);
    if (d.Chance(40)) {
        s += d.Chance(50) ? 'e' : 'E';
        if (d.Chance(50)) s += d.Chance(50) ? '-' : '+';
        s += Digits(d, "0123456789", 2);
    }
    s += Digits(d, " \t", d.Chance(60) ? 0 : 2);
    if (d.Chance(15)) s.insert(static_cast<std::size_t>(d.Between(0, static_cast<int>(s.size()))), 1, " -+.e,$x"[d.Between(0, 7)]);
    return s;
}

// Free Pascal reads "." and "-." as 0, "e5" without digits before as 0 and "1e" followed by a sign
// alone as 1, and takes exponents beyond a double's in its longer reals.
bool WithoutRealQuirks(const std::string& s)
{
    auto digit = [&](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (s[k] == '.' && !(k > 0 && digit(k - 1)) && !digit(k + 1)) return false;
        if (s[k] == 'e' || s[k] == 'E') {
            if (std::none_of(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(k), [](char c) { return c >= '0' && c <= '9'; }))
                return false;
            std::size_t j = k + 1;
            if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
            if (!digit(j)) return false;
            std::size_t run = 0;
            while (digit(j + run)) ++run;
            if (run > 2) return false;
        }
    }
    return true;
}

class FreePascalPeer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FreePascal::Installed()) << "fpc (Debian fp-compiler, fp-units-rtl) is not installed";
    }
    FreePascal fpc;
};

TEST_F(FreePascalPeer, StrToIntReadsTextsAsFreePascalDoes)
{
    Dice d(20240611);
    std::vector<std::string> texts;
    while (texts.size() < 1500) {
        std::string s = IntegerText(d);
        if (WithinEightDigits(s)) texts.push_back(s);
    }
    FreePascalRun r = fpc.Run(EachText(texts, "Writeln(StrToInt(Texts[k]))"));
    ASSERT_TRUE(r.compiled) << r.log;
    const std::vector<std::string>& want = r.lines;
    ASSERT_EQ(want.size(), texts.size());
    for (std::size_t k = 0; k < texts.size(); ++k) {
        std::int32_t v = 0;
        std::string got = ScriptStrToInt(texts[k], v) ? std::to_string(v) : "x";
        EXPECT_EQ(got, want[k]) << Literal(texts[k]);
    }
    // Both kinds of answer are well represented.
    auto refused = std::count(want.begin(), want.end(), "x");
    EXPECT_GT(refused, 300);
    EXPECT_LT(refused, 1200);
}

TEST_F(FreePascalPeer, StrToFloatReadsTextsAsFreePascalDoes)
{
    Dice d(19700101);
    std::vector<std::string> texts;
    while (texts.size() < 1500) {
        std::string s = RealText(d);
        if (WithoutRealQuirks(s)) texts.push_back(s);
    }
    // The double's bits: Free Pascal reads through a longer real, so its last bit may differ.
    FreePascalRun r = fpc.Run(EachText(texts, "begin v := StrToFloat(Texts[k]); Writeln(IntToHex(PInt64(@v)^, 16)) end"));
    ASSERT_TRUE(r.compiled) << r.log;
    const std::vector<std::string>& want = r.lines;
    ASSERT_EQ(want.size(), texts.size());
    for (std::size_t k = 0; k < texts.size(); ++k) {
        double v = 0.0;
        bool read = ScriptStrToFloat(texts[k], v);
        ASSERT_EQ(read, want[k] != "x") << Literal(texts[k]);
        if (!read) continue;
        std::uint64_t bits = std::stoull(want[k], nullptr, 16);
        double peer = 0.0;
        std::memcpy(&peer, &bits, sizeof peer);
        EXPECT_TRUE(v == peer || std::nextafter(v, peer) == peer) << Literal(texts[k]) << " " << v << " " << peer;
    }
    auto refused = std::count(want.begin(), want.end(), "x");
    EXPECT_GT(refused, 150);
    EXPECT_LT(refused, 1200);
}

// One argument of Format: its Pascal text and its form for the engine.
struct FormatArgument {
    std::string pascal;
    ScriptFormatArg arg;
};

std::vector<FormatArgument> FormatPool(bool negatives, bool large)
{
    std::vector<FormatArgument> pool;
    for (int v : {0, 1, 3, 7, 12, 42, 255, 65535, 123456, -1, -5, -42}) {
        if ((v < 0 && !negatives) || (v > 255 && !large)) continue;
        ScriptFormatArg a;
        a.integer = v;
        pool.push_back({std::to_string(v), a});
    }
    const double reals[] = {0.5, 2.25, -1234.5, 3.14159, 0.125, 1e10, -0.001, 0.0, 1234567.891, 99.995};
    for (std::size_t k = 0; k < std::size(reals); ++k) {
        ScriptFormatArg a;
        a.kind = ScriptFormatArg::Kind::Real;
        a.real = reals[k];
        pool.push_back({"Reals[" + std::to_string(k) + "]", a}); // a Double, as the engine's
    }
    for (const char* text : {"ab", "xyz", "", "hello world"}) {
        ScriptFormatArg a;
        a.kind = ScriptFormatArg::Kind::String;
        a.text = text;
        pool.push_back({Literal(text) + " + ''", a});
    }
    ScriptFormatArg c;
    c.kind = ScriptFormatArg::Kind::Char;
    c.text = "c";
    pool.push_back({"'c'", c});
    ScriptFormatArg b;
    b.kind = ScriptFormatArg::Kind::Boolean;
    b.boolean = true;
    pool.push_back({"True", b});
    return pool;
}

// An argument of the pool that a field of the type takes, now and then any.
const FormatArgument& ArgumentFor(Dice& d, const std::vector<FormatArgument>& pool, char type)
{
    using Kind = ScriptFormatArg::Kind;
    type = static_cast<char>(std::tolower(static_cast<unsigned char>(type)));
    Kind kind = type == 's' ? Kind::String : std::strchr("fnme", type) != nullptr ? Kind::Real : Kind::Integer;
    for (;;) {
        const FormatArgument& a = d.Pick(pool);
        if (d.Chance(15) || a.arg.kind == kind || (kind == Kind::String && a.arg.kind == Kind::Char)) return a;
    }
}

// A field of any type but g, whose exponent the engine writes with three digits at least; an e
// field has a precision of 2 to 6 (for none the engine writes 15 digits, Free Pascal 17, and for
// 0 or 1 one digit, Free Pascal two), an m field none or 1 to 6 (for 0 Free Pascal writes a minus
// before a negative amount that rounds to 0, as for no other precision or type).
std::string FormatField(Dice& d)
{
    auto number = [&](int most) { return d.Chance(25) ? std::string("*") : std::to_string(d.Between(0, most)); };
    std::string f = "%";
    if (d.Chance(25)) f += number(3) + ":";
    if (d.Chance(30)) f += "-";
    if (d.Chance(40)) f += number(12);
    char type = "dxsfnmuDSFMeE"[d.Between(0, 12)];
    if (type == 'e' || type == 'E')
        f += "." + std::to_string(d.Between(2, 6));
    else if ((type == 'm' || type == 'M') && d.Chance(35))
        f += "." + std::to_string(d.Between(1, 6));
    else if (type != 'm' && type != 'M' && d.Chance(35))
        f += "." + number(6);
    return f + type;
}

TEST_F(FreePascalPeer, FormatWritesFieldsAsFreePascalDoes)
{
    Dice d(31415926);
    std::ostringstream program;
    program << "const Reals: array[0..9] of Double = (0.5, 2.25, -1234.5, 3.14159, 0.125, 1e10, -0.001, 0.0, "
               "1234567.891, 99.995);\nbegin\n";
    std::vector<std::string> want;
    for (int n = 0; n < 1500; ++n) {
        std::vector<std::string> fields;
        int pieces = d.Between(1, 4);
        for (int k = 0; k < pieces; ++k)
            fields.push_back(d.Chance(70) ? FormatField(d) : d.Pick(std::vector<std::string>{"ab", "|", " ", "%%"}));
        std::string format;
        for (const std::string& f : fields) format += f;
        // Free Pascal turns a precision below zero to odd forms, pads no e field to a width below
        // zero and writes money no wider than 255 characters: no negative or large number where
        // '*' takes one.
        bool star = format.find('*') != std::string::npos;
        std::vector<FormatArgument> pool = FormatPool(!star, !star);
        // The arguments the fields take in order (an index may take them elsewhere), and at times
        // one more.
        std::vector<const FormatArgument*> chosen;
        for (const std::string& f : fields) {
            if (f[0] != '%' || f == "%%") continue;
            for (char c : f)
                if (c == '*') chosen.push_back(&pool[static_cast<std::size_t>(d.Between(0, 3))]); // 0, 1, 3 or 7
            chosen.push_back(&ArgumentFor(d, pool, f.back()));
        }
        if (d.Chance(20)) chosen.push_back(&d.Pick(pool));
        std::vector<ScriptFormatArg> args;
        std::string list;
        for (const FormatArgument* a : chosen) {
            args.push_back(a->arg);
            list += (list.empty() ? "" : ", ") + a->pascal;
        }
        program << "  try Writeln(Format(" << Literal(format) << ", [" << list << "])) except Writeln('x') end;\n";
        std::string out;
        want.push_back(FormatScriptText(format, args, out) == 0 ? out : "x");
        want.back() = Literal(format) + " [" + list + "] " + want.back();
    }
    program << "end.\n";
    FreePascalRun r = fpc.Run(program.str());
    ASSERT_TRUE(r.compiled) << r.log;
    const std::vector<std::string>& got = r.lines;
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        std::string head = want[k].substr(0, want[k].rfind("] ") + 2);
        EXPECT_EQ(want[k], head + got[k]);
    }
    auto refused = std::count(got.begin(), got.end(), "x");
    EXPECT_GT(refused, 300);
    EXPECT_LT(refused, 1200);
}

// A variable of an ordinal type in the random programs: its type's bounds as ordinal values, a
// variable of its whole type, the array indexed by its type, and how a value is written.
struct OrdinalVariable {
    std::string name, whole, array, function;
    int low = 0, high = 0;   // of its type
    int wlow = 0, whigh = 0; // of the values the program writes for it
    char kind = 'i';         // i Integer, c Char, e enumeration, b Boolean
    std::string Value(int v) const
    {
        switch (kind) {
        case 'c': return Literal(std::string(1, static_cast<char>(v)));
        case 'e': return "E" + std::to_string(v);
        case 'b': return v != 0 ? "True" : "False";
        default: return std::to_string(v);
        }
    }
    // A statement that puts v into the whole-type variable w (a constant of an enumeration or a
    // Boolean, through an Integer or Char variable otherwise, so that nothing is checked before
    // the program runs).
    std::string SetWhole(const std::string& w, int v) const
    {
        switch (kind) {
        case 'c': return "ch := Chr(" + std::to_string(v) + "); " + w + " := ch";
        case 'i': return "i := " + std::to_string(v) + "; " + w + " := i";
        default: return w + " := " + Value(v);
        }
    }
};

// One random step on a variable, which writes its text to t.
std::string OrdinalStep(Dice& d, const OrdinalVariable& v)
{
    const std::string& x = v.name;
    auto any = [&] { return d.Between(std::max(v.wlow, v.low - 2), std::min(v.whigh, v.high + 2)); };
    auto inside = [&] { return d.Between(v.low, v.high); };
    std::string w = v.kind == 'c' ? "ch" : v.kind == 'i' ? "i" : v.kind == 'b' ? "bb" : "w";
    switch (d.Between(0, 10)) {
    case 0: return (d.Chance(50) ? "Inc(" : "Dec(") + x + ")";
    case 1: return (d.Chance(50) ? "Inc(" : "Dec(") + x + ", " + std::to_string(d.Between(-3, 3)) + ")";
    case 2: return x + " := " + (d.Chance(50) ? "Succ(" : "Pred(") + x + ")";
    case 3: return v.SetWhole(w, any()) + "; " + x + " := " + w;
    case 4: {
        int from = any(), to = any();
        bool down = d.Chance(40);
        std::string w2 = w == "ch" ? "ch2" : w == "i" ? "j" : w == "bb" ? "bb2" : "w2";
        return v.SetWhole(w, from) + "; " + v.SetWhole(w2, to) + "; for " + x + " := " + w + (down ? " downto " : " to ") + w2 +
               " do t := t + IntToStr(Ord(" + x + "))";
    }
    case 5: {
        int a = inside(), b = inside();
        if (a > b) std::swap(a, b);
        std::string c = "case " + x + " of " + v.Value(a) + (a < b ? ".." + v.Value(b) : "") + ": t := 'a'; ";
        int other = inside();
        if (other < a || other > b) c += v.Value(other) + ": t := 'b'; ";
        return c + "else t := 'c' end";
    }
    case 6: return v.array + "[" + x + "] := " + v.array + "[" + x + "] + 1; t := IntToStr(" + v.array + "[" + x + "])";
    case 7: return v.SetWhole(w, any()) + "; t := IntToStr(" + v.array + "[" + w + "])";
    case 8: return v.SetWhole(w, any()) + "; t := IntToStr(" + v.function + "(" + w + "))";
    case 9: return "t := IntToStr(Ord(High(" + x + ")) - Ord(Low(" + x + ")))";
    default: return "if " + x + " < " + v.Value(inside()) + " then t := '<' else t := '>='";
    }
}

// A program over an enumeration, a subrange of it, of Integer and of Char, and Boolean.
std::string OrdinalProgram(Dice& d, int steps)
{
    int names = d.Between(1, 6);
    int flow = d.Between(0, names - 1), fhigh = d.Between(flow, names - 1);
    int slow = d.Between(-6, 3), shigh = d.Between(slow, slow + 8);
    int clow = d.Between('a', 'k'), chigh = d.Between(clow, clow + 6);
    std::vector<OrdinalVariable> vars = {
        {"e", "TE", "xe", "OrdE", 0, names - 1, 0, names - 1, 'e'},
        {"f", "TE", "xf", "OrdF", flow, fhigh, 0, names - 1, 'e'},
        {"s", "Integer", "xs", "OrdS", slow, shigh, -100, 100, 'i'},
        {"c", "Char", "xc", "OrdC", clow, chigh, 0, 255, 'c'},
        {"b", "Boolean", "xb", "OrdB", 0, 1, 0, 1, 'b'},
    };
    std::ostringstream p;
    p << "type TE = (";
    for (int k = 0; k < names; ++k) p << (k ? ", " : "") << "E" << k;
    p << ");\n  TF = E" << flow << "..E" << fhigh << ";\n  TS = " << slow << ".." << shigh << ";\n  TC = "
      << Literal(std::string(1, static_cast<char>(clow))) << ".." << Literal(std::string(1, static_cast<char>(chigh)))
      << ";\nvar e: TE; f: TF; s: TS; c: TC; b: Boolean; w, w2: TE; i, j: Integer; ch, ch2: Char; bb, bb2: Boolean;\n"
      << "  t: string; xe: array[TE] of Integer; xf: array[TF] of Integer; xs: array[TS] of Integer;\n"
      << "  xc: array[TC] of Integer; xb: array[Boolean] of Integer;\n"
      << "function OrdE(x: TE): Integer; begin Result := Ord(x) end;\n"
      << "function OrdF(x: TF): Integer; begin Result := Ord(x) end;\n"
      << "function OrdS(x: TS): Integer; begin Result := Ord(x) end;\n"
      << "function OrdC(x: TC): Integer; begin Result := Ord(x) end;\n"
      << "function OrdB(x: Boolean): Integer; begin Result := Ord(x) end;\n"
      << "begin\n"
      // Free Pascal starts its variables at 0 (and then trusts them to lie within their types).
      << "  e := E0; w := E" << flow << "; f := w; i := " << slow << "; s := i; ch := " << Literal(std::string(1, static_cast<char>(clow)))
      << "; c := ch; b := False;\n";
    for (int n = 0; n < steps;) {
        const OrdinalVariable& v = d.Pick(vars);
        std::string step = OrdinalStep(d, v);
        p << "  t := ''; try " << step << "; t := t + '=' + IntToStr(Ord(" << v.name << ")) except t := t + 'r' end; Writeln(t);\n";
        ++n;
    }
    p << "end.\n";
    return p.str();
}

// Programs at the edges of the language, each as Free Pascal (range checks on) takes it: refused
// when compiled, run to the end, or stopped by a range error after the same lines. The engine
// refuses with the code given, or prints the same lines and ends normally or with "範囲外です".
TEST_F(FreePascalPeer, EdgesOfTheLanguageAsFreePascalTakesThem)
{
    using namespace ScriptErrorCode;
    constexpr int Runs = 0;
    constexpr bool Refused = true; // by the compiler
    struct Case {
        const char* what;
        int code; // the engine's: Runs, or the error that ends the run or refuses the text
        const char* text;
        bool refused = false;
    } cases[] = {
        {"Succ past MaxInt", OutOfRange, "var i: Integer;\nbegin i := 2147483647; Writeln('a'); i := Succ(i); Writeln('b') end.\n"},
        {"Pred below the least Integer", OutOfRange,
         "var i: Integer;\nbegin i := -2147483647 - 1; Writeln('a'); i := Pred(i); Writeln('b') end.\n"},
        {"Succ and Pred caught at both ends", Runs,
         "var i: Integer;\nbegin i := 2147483647;\n  try i := Succ(i) except Writeln('r') end;\n  i := -2147483647 - 1;\n"
         "  try Writeln(IntToStr(Pred(i))) except Writeln('r') end;\n  Writeln(IntToStr(Succ(i)) + ' ' + IntToStr(Pred(2147483647)))\nend.\n"},
        {"an empty downto loop from below the variable's type", OutOfRange,
         "type TD = (Mon, Tue, Wed, Thu, Fri); TS = Tue..Thu;\nvar m: TS; a, b: TD;\n"
         "begin a := Mon; b := Wed; Writeln('a'); for m := a downto b do Writeln('x'); Writeln('b') end.\n"},
        {"empty loops whose bounds lie in or out of the type", Runs,
         "type TD = (Mon, Tue, Wed, Thu, Fri); TS = Tue..Thu;\nvar m: TS; a, b: TD; t: string; s: 1..3; x, y: Integer;\n"
         "begin\n  for a := Mon to Fri do for b := Mon to Fri do begin\n    t := IntToStr(Ord(a)) + IntToStr(Ord(b));\n"
         "    try for m := a to b do t := t + IntToStr(Ord(m)) except t := t + 'r' end;\n"
         "    try for m := a downto b do t := t + IntToStr(Ord(m)) except t := t + 'r' end;\n    Writeln(t)\n  end;\n"
         "  for x := 0 to 4 do for y := 0 to 4 do begin\n    t := IntToStr(x) + IntToStr(y);\n"
         "    try for s := x to y do t := t + IntToStr(s) except t := t + 'r' end;\n"
         "    try for s := x downto y do t := t + IntToStr(s) except t := t + 'r' end;\n    Writeln(t)\n  end\nend.\n"},
        {"a constant loop bound outside the variable's type", OutOfRange,
         "type TD = (Mon, Tue, Wed, Thu, Fri); TS = Tue..Thu;\nvar m: TS;\nbegin for m := Mon downto Wed do end.\n", Refused},
        {"a constant Integer bound outside a subrange", OutOfRange, "var s: 1..3;\nbegin for s := 1 to 4 do Writeln('x') end.\n", Refused},
        {"a label within an earlier range", DuplicateIdentifier,
         "var i: Integer;\nbegin i := 3; case i of 1..5: Writeln('a'); 3: Writeln('b') end end.\n", Refused},
        {"a label twice in one branch", DuplicateIdentifier, "var i: Integer;\nbegin i := 1; case i of 1, 1: Writeln('a') end end.\n", Refused},
        {"overlapping ranges of characters", DuplicateIdentifier,
         "var c: Char;\nbegin c := 'a'; case c of 'c'..'e': Writeln('a'); 'a'..'c': Writeln('b') end end.\n", Refused},
        {"a range of enumeration values that covers an earlier label", DuplicateIdentifier,
         "type TD = (Mon, Tue, Wed);\nvar d: TD;\nbegin d := Mon; case d of Tue: Writeln('a'); Mon..Wed: Writeln('b') end end.\n", Refused},
        {"a reversed label range", OutOfRange, "var i: Integer;\nbegin i := 3; case i of 5..1: Writeln('c') end end.\n", Refused},
        {"labels side by side and a one-value range", Runs,
         "var i: Integer;\nbegin for i := 0 to 7 do case i of 1..2: Writeln('a'); 3, 5..5: Writeln('b'); 4, 6: Writeln('c') "
         "else Writeln('d') end end.\n"},
        {"initialised variables of every scalar type", Runs,
         "type TD = (Mon, Tue, Wed);\nvar i: Integer = 5; s: string = 'ab'; r: Double = 2; c: Char = 'z'; b: Boolean = True;\n"
         "  d: TD = Wed; n: 1..9 = 3 + 4;\n"
         "begin Writeln(IntToStr(i) + s + FloatToStr(r) + c + IntToStr(Ord(b)) + IntToStr(Ord(d)) + IntToStr(n)) end.\n"},
        {"an initialised local starts again at each call", Runs,
         "procedure P;\nvar k: Integer = 3; t: string = 'x';\nbegin Inc(k); t := t + 'y'; Writeln(IntToStr(k) + t) end;\n"
         "begin P; P end.\n"},
        {"two variables given one value", SyntaxError, "var a, b: Integer = 3;\nbegin end.\n", Refused},
        {"a start value outside the variable's type", OutOfRange, "var s: 1..3 = 5;\nbegin end.\n", Refused},
        {"a start value of another type", TypeMismatch, "var i: Integer = 'a';\nbegin end.\n", Refused},
    };
    for (const Case& c : cases) {
        FreePascalRun r = fpc.Run(c.text);
        ScriptHarness h;
        ScriptOutcome o = h.Run(c.text);
        if (c.refused) {
            EXPECT_FALSE(r.compiled) << c.what;
            EXPECT_FALSE(o.compiled) << c.what;
            EXPECT_EQ(o.code, c.code) << c.what << " " << o.text;
            continue;
        }
        ASSERT_TRUE(r.compiled) << c.what << ": " << r.log;
        EXPECT_TRUE(o.compiled) << c.what << ": " << o.code << " " << o.text << " at " << o.line << ":" << o.column;
        EXPECT_EQ(o.code, c.code) << c.what << " at " << o.line << ":" << o.column;
        EXPECT_EQ(r.status != 0, c.code != Runs) << c.what;
        EXPECT_EQ(o.Joined(), r.output) << c.what;
    }
}

TEST_F(FreePascalPeer, OrdinalProgramsPrintWhatFreePascalPrints)
{
    Dice d(27182818);
    std::size_t taken = 0, failed = 0;
    for (int n = 0; n < 6; ++n) {
        std::string program = OrdinalProgram(d, 150);
        FreePascalRun r = fpc.Run(program);
        ASSERT_TRUE(r.compiled) << r.log << "\n" << program;
        ScriptHarness h;
        ScriptOutcome o = h.Run(program);
        ASSERT_EQ(o.code, 0) << o.line << ":" << o.column << " " << o.text << "\n" << program;
        ASSERT_EQ(o.lines.size(), r.lines.size()) << program;
        std::istringstream steps(program.substr(program.find("b := False;\n") + 12));
        for (std::size_t k = 0; k < r.lines.size(); ++k) {
            std::string step;
            std::getline(steps, step);
            EXPECT_EQ(o.lines[k], r.lines[k]) << step;
            ++taken;
            failed += !r.lines[k].empty() && r.lines[k].back() == 'r';
        }
    }
    // Range errors and values both come often.
    EXPECT_GT(failed, taken / 10);
    EXPECT_LT(failed, taken * 7 / 10);
}

} // namespace
