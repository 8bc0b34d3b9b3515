/*
 * Evaluates the script engine's built-in routines. FindBuiltin maps an upper-case name to a row of
 * kBuiltins, and a BuiltinExpr carries that row's Builtin id. Each evaluator (Int, Real, Bool,
 * Chr, Str, Discard) switches on the id and hands any id it does not serve to the base Expr. Range
 * and conversion errors leave through ThrowRunError with the call's source position. The string
 * helpers treat a Shift-JIS double-byte character as one character.
 */
#include "script/engine/ScriptBuiltins.h"

#include "platform/base/Sjis.h"
#include "script/engine/ScriptDates.h"
#include "script/engine/ScriptLexer.h"
#include "script/engine/ScriptText.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace script_engine {

namespace {

// Each row holds the key FindBuiltin matches and the Builtin the evaluators switch on, then
// argument codes, a result code and a flag, none of which this file reads.
constexpr BuiltinInfo kBuiltins[] = {
    {"ABS", Builtin::Abs, "n", 'n', true},
    {"SQR", Builtin::Sqr, "n", 'n', true},
    {"SQRT", Builtin::Sqrt, "r", 'r', true},
    {"EXP", Builtin::Exp, "r", 'r', true},
    {"SIN", Builtin::Sin, "r", 'r', true},
    {"COS", Builtin::Cos, "r", 'r', true},
    {"TAN", Builtin::Tan, "r", 'r', true},
    {"ARCTAN", Builtin::ArcTan, "r", 'r', true},
    {"INT", Builtin::Int, "r", 'r', true},
    {"FRAC", Builtin::Frac, "r", 'r', true},
    {"ROUND", Builtin::Round, "r", 'i', true},
    {"TRUNC", Builtin::Trunc, "r", 'i', true},
    {"PI", Builtin::Pi, "", 'r', true},
    {"CHR", Builtin::Chr, "i", 'c', true},
    {"ORD", Builtin::Ord, "o", 'i', true},
    {"SUCC", Builtin::Succ, "o", 't', true},
    {"PRED", Builtin::Pred, "o", 't', true},
    {"LOW", Builtin::Low, "T", 'o', true},
    {"HIGH", Builtin::High, "T", 'o', true},
    {"INC", Builtin::Inc, "V|i", '-', false},
    {"DEC", Builtin::Dec, "V|i", '-', false},
    {"LENGTH", Builtin::Length, "s", 'i', true},
    {"COPY", Builtin::Copy, "sii", 's', true},
    {"DELETE", Builtin::Delete, "Sii", '-', false},
    {"INSERT", Builtin::Insert, "sSi", '-', false},
    {"POS", Builtin::Pos, "ss", 'i', true},
    {"UPPERCASE", Builtin::UpperCase, "s", 's', true},
    {"LOWERCASE", Builtin::LowerCase, "s", 's', true},
    {"ANSIUPPERCASE", Builtin::AnsiUpperCase, "s", 's', true},
    {"ANSILOWERCASE", Builtin::AnsiLowerCase, "s", 's', true},
    {"COMPARESTR", Builtin::CompareStr, "ss", 'i', true},
    {"COMPARETEXT", Builtin::CompareText, "ss", 'i', true},
    {"INTTOSTR", Builtin::IntToStr, "i", 's', true},
    {"INTTOHEX", Builtin::IntToHex, "ii", 's', true},
    {"STRTOINT", Builtin::StrToInt, "s", 'i', true},
    {"STRTOINTDEF", Builtin::StrToIntDef, "si", 'i', true},
    {"FLOATTOSTR", Builtin::FloatToStr, "r", 's', true},
    {"STRTOFLOAT", Builtin::StrToFloat, "s", 'r', true},
    {"INTTOSTRF", Builtin::IntToStrF, "si", 's', true},
    {"FLOATTOSTRF", Builtin::FloatToStrF, "sr", 's', true},
    {"FORMAT", Builtin::Format, "sF", 's', true},
    {"NOW", Builtin::Now, "", 'r', false},
    {"TIME", Builtin::Time, "", 'r', false},
    {"ENCODEDATE", Builtin::EncodeDate, "iii", 'r', true},
    {"ENCODETIME", Builtin::EncodeTime, "iiii", 'r', true},
    {"INCMONTH", Builtin::IncMonth, "r|i", 'r', true},
    {"FORMATDATETIME", Builtin::FormatDateTime, "sr", 's', true},
    {"EXIT", Builtin::Exit, "", 'x', false},
    {"BREAK", Builtin::Break, "", 'x', false},
    {"CONTINUE", Builtin::Continue, "", 'x', false},
    {"TRUE", Builtin::True, "", 'k', true},
    {"FALSE", Builtin::False, "", 'k', true},
};

// Steps over one character: a lead byte with its trail byte is one.
std::size_t Step(const std::string& s, std::size_t k)
{
    // A lead byte at the end of the string, or before a byte that cannot trail, counts as one
    // character.
    if (IsSjisLead(s[k]) && k + 1 < s.size() && IsSjisTrail(static_cast<unsigned char>(s[k + 1]))) return k + 2;
    return k + 1;
}

// ASCII letters changed, every byte of a double-byte character kept.
std::string ChangeCase(const std::string& s, bool upper)
{
    std::string out = s;
    for (std::size_t k = 0; k < out.size();) {
        std::size_t next = Step(out, k);
        // Only single-byte characters are changed. A trail byte can fall in the ASCII letter
        // range, and changing it would turn the double-byte character into a different one.
        if (next == k + 1) {
            char& c = out[k];
            if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        k = next;
    }
    return out;
}

// The first match of sub that starts at a character of s, 1-based; 0 for none.
std::int32_t FindAtCharacter(const std::string& sub, const std::string& s)
{
    if (sub.empty()) return 0;
    std::size_t boundary = 0;
    // boundary moves forward by whole characters and is kept across matches, because each match
    // lies further right. A match that starts on a trail byte is passed over, since boundary steps
    // past it, and the next match is tried.
    for (std::size_t found = s.find(sub); found != std::string::npos; found = s.find(sub, found + 1)) {
        while (boundary < found) boundary = Step(s, boundary);
        if (boundary == found) return static_cast<std::int32_t>(found + 1);
    }
    return 0;
}

// The difference of the first bytes that differ (unsigned), else of the lengths.
std::int32_t CompareBytes(const std::string& a, const std::string& b)
{
    // For example, "ab" against "abc" gives -1 from the lengths, and "b" against "a" gives 1.
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k)
        if (a[k] != b[k]) return static_cast<unsigned char>(a[k]) - static_cast<unsigned char>(b[k]);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(a.size()) - static_cast<std::int64_t>(b.size()));
}

std::int32_t ToInteger(double v, std::size_t pos)
{
    // The range test is negated so that NaN, which fails every comparison, is refused as well.
    if (!(v >= -2147483648.0 && v <= 2147483647.0)) ThrowRunError(ScriptErrorCode::OutOfRange, pos);
    return static_cast<std::int32_t>(v);
}

// Halves to the even neighbour: 2.5 → 2, 3.5 → 4, -2.5 → -2.
double RoundHalfEven(double x)
{
    double r = std::floor(x);
    double diff = x - r;
    // Trace of -2.5: floor gives -3 and diff 0.5; fmod(-3, 2) is -1, so r becomes -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    return r;
}

void CheckFormat(Run& run, int code, std::string& text, std::size_t pos)
{
    // Only a Failure carries the routine's own message; other codes are raised with an empty one.
    // A good result is still checked against the run's string limit.
    if (code != 0) ThrowRunError(code, pos, code == ScriptErrorCode::Failure ? text : std::string());
    run.CheckLength(text.size(), pos);
}

ScriptFormatArg FormatArg(Run& run, const Expr& e)
{
    ScriptFormatArg a;
    // Each argument is evaluated once, according to its static type. Strings and every kind not
    // listed go as String.
    switch (e.type->kind) {
    case TypeKind::Integer:
        a.kind = ScriptFormatArg::Kind::Integer;
        a.integer = e.Int(run);
        break;
    case TypeKind::Real:
        a.kind = ScriptFormatArg::Kind::Real;
        a.real = e.Real(run);
        break;
    case TypeKind::Char:
        a.kind = ScriptFormatArg::Kind::Char;
        a.text = std::string(1, static_cast<char>(e.Chr(run)));
        break;
    case TypeKind::Boolean:
        a.kind = ScriptFormatArg::Kind::Boolean;
        a.boolean = e.Bool(run);
        break;
    case TypeKind::Enum: // its ordinal value, as an Integer
        a.integer = e.Int(run);
        break;
    default:
        a.kind = ScriptFormatArg::Kind::String;
        a.text = e.Str(run);
        break;
    }
    return a;
}

} // namespace

const BuiltinInfo* FindBuiltin(const std::string& key)
{
    // The map is built on the first call and points into the static kBuiltins array. Matching is
    // exact, so the key must be upper case like the rows.
    static const std::unordered_map<std::string, const BuiltinInfo*> table = [] {
        std::unordered_map<std::string, const BuiltinInfo*> t;
        for (const BuiltinInfo& b : kBuiltins) t[b.key] = &b;
        return t;
    }();
    auto it = table.find(key);
    return it == table.end() ? nullptr : it->second;
}

std::int32_t BuiltinExpr::Int(Run& run) const
{
    std::string ta, tb;
    switch (id) {
    case Builtin::Abs: {
        std::int32_t v = args[0]->Int(run);
        // -INT32_MIN does not fit in 32 bits, so Abs of it is a range error.
        if (v == INT32_MIN) ThrowRunError(ScriptErrorCode::OutOfRange, pos);
        return v < 0 ? -v : v;
    }
    case Builtin::Sqr: {
        std::int32_t v = args[0]->Int(run);
        std::int32_t r = 0;
        // 46341 squared is 2147488281, past the Integer maximum, so it raises OutOfRange.
        if (__builtin_mul_overflow(v, v, &r)) ThrowRunError(ScriptErrorCode::OutOfRange, pos);
        return r;
    }
    // Round ties to even, so Round(2.5) is 2; ToInteger then checks the range.
    case Builtin::Round: return ToInteger(RoundHalfEven(args[0]->Real(run)), pos);
    case Builtin::Trunc: return ToInteger(std::trunc(args[0]->Real(run)), pos);
    case Builtin::Ord: return OrdinalValue(run, *args[0]);
    case Builtin::Succ:
    case Builtin::Pred: return Step(run);
    // The length is in bytes, so a double-byte character counts as 2.
    case Builtin::Length: return static_cast<std::int32_t>(args[0]->StrRef(run, ta).size());
    case Builtin::Pos: {
        std::string sub = args[0]->Str(run);
        return FindAtCharacter(sub, args[1]->StrRef(run, tb));
    }
    case Builtin::CompareStr:
    case Builtin::CompareText: {
        std::string a = args[0]->Str(run);
        std::string b = args[1]->Str(run);
        // CompareText upper-cases ASCII letters only and then compares bytes, so 'abc' and 'ABC'
        // give 0.
        if (id == Builtin::CompareText) return CompareBytes(ChangeCase(a, true), ChangeCase(b, true));
        return CompareBytes(a, b);
    }
    case Builtin::StrToInt:
    case Builtin::StrToIntDef: {
        const std::string& s = args[0]->StrRef(run, ta);
        std::int32_t v = 0;
        if (ScriptStrToInt(s, v)) return v;
        // The default argument is evaluated only when the text is not an integer.
        if (id == Builtin::StrToIntDef) return args[1]->Int(run);
        ThrowRunError(ScriptErrorCode::Failure, pos, ScriptNotIntegerMessage(s));
    }
    default: return Expr::Int(run);
    }
}

double BuiltinExpr::Real(Run& run) const
{
    // A function of one real: a non-finite result of a finite argument is out of range.
    auto of = [&](double (*f)(double)) {
        double x = args[0]->Real(run);
        double r = f(x);
        // Sqrt(-1) gives NaN and Exp(1000) gives infinity, both from finite arguments, so both
        // raise OutOfRange. An infinite argument passes through unchecked.
        if (!std::isfinite(r) && std::isfinite(x)) ThrowRunError(ScriptErrorCode::OutOfRange, pos);
        return r;
    };
    switch (id) {
    case Builtin::Abs: return of([](double x) { return std::fabs(x); });
    case Builtin::Sqr: return of([](double x) { return x * x; });
    case Builtin::Sqrt: return of([](double x) { return std::sqrt(x); });
    case Builtin::Exp: return of([](double x) { return std::exp(x); });
    case Builtin::Sin: return of([](double x) { return std::sin(x); });
    case Builtin::Cos: return of([](double x) { return std::cos(x); });
    case Builtin::Tan: return of([](double x) { return std::tan(x); });
    case Builtin::ArcTan: return of([](double x) { return std::atan(x); });
    case Builtin::Int: return of([](double x) { return std::trunc(x); });
    // Frac(-2.75) is -0.75, because both Int and Frac truncate toward zero.
    case Builtin::Frac: return of([](double x) { return x - std::trunc(x); });
    case Builtin::Pi: return 3.141592653589793;
    case Builtin::StrToFloat: {
        std::string t;
        const std::string& s = args[0]->StrRef(run, t);
        double v = 0.0;
        if (!ScriptStrToFloat(s, v)) ThrowRunError(ScriptErrorCode::Failure, pos, ScriptNotRealMessage(s));
        return v;
    }
    case Builtin::Now: return ScriptNow();
    case Builtin::Time: {
        double now = ScriptNow();
        return now - std::trunc(now);
    }
    case Builtin::EncodeDate: {
        std::int32_t y = args[0]->Int(run), m = args[1]->Int(run), d = args[2]->Int(run);
        double v = 0.0;
        if (!EncodeScriptDate(y, m, d, v)) ThrowRunError(ScriptErrorCode::Failure, pos, InvalidDateMessage());
        return v;
    }
    case Builtin::EncodeTime: {
        std::int32_t h = args[0]->Int(run), n = args[1]->Int(run), s = args[2]->Int(run), ms = args[3]->Int(run);
        double v = 0.0;
        if (!EncodeScriptTime(h, n, s, ms, v)) ThrowRunError(ScriptErrorCode::Failure, pos, InvalidTimeMessage());
        return v;
    }
    case Builtin::IncMonth: {
        double d = args[0]->Real(run);
        // The month count is optional and defaults to 1.
        std::int32_t n = args.size() > 1 ? args[1]->Int(run) : 1;
        double v = 0.0;
        if (!IncScriptMonth(d, n, v)) ThrowRunError(ScriptErrorCode::Failure, pos, InvalidDateMessage());
        return v;
    }
    default: return Expr::Real(run);
    }
}

std::int32_t BuiltinExpr::Step(Run& run) const
{
    const Type& t = *args[0]->type;
    // Worked out in 64 bits: the step past either end of Integer is a value outside the type.
    std::int64_t v = static_cast<std::int64_t>(OrdinalValue(run, *args[0])) + (id == Builtin::Succ ? 1 : -1);
    // Succ of 2147483647 gives 2147483648, which is above high, so it raises OutOfRange. The same
    // test covers subranges, characters and Boolean values.
    if (v < t.low || v > t.high) ThrowRunError(ScriptErrorCode::OutOfRange, pos);
    return static_cast<std::int32_t>(v);
}

bool BuiltinExpr::Bool(Run& run) const
{
    // Succ and Pred of a Boolean go through Step, and any nonzero ordinal counts as true.
    if (id == Builtin::Succ || id == Builtin::Pred) return Step(run) != 0;
    return Expr::Bool(run);
}

unsigned char BuiltinExpr::Chr(Run& run) const
{
    if (id == Builtin::Succ || id == Builtin::Pred) return static_cast<unsigned char>(Step(run));
    if (id == Builtin::Chr) {
        std::int32_t v = args[0]->Int(run);
        // Chr accepts only 0 to 255; a value such as 256 raises OutOfRange.
        if (v < 0 || v > 255) ThrowRunError(ScriptErrorCode::OutOfRange, pos);
        return static_cast<unsigned char>(v);
    }
    return Expr::Chr(run);
}

std::string BuiltinExpr::Str(Run& run) const
{
    std::string t;
    switch (id) {
    case Builtin::Copy: {
        std::string s = args[0]->Str(run);
        std::int64_t index = args[1]->Int(run);
        std::int64_t count = args[2]->Int(run);
        // An index below 1 counts as 1, and the count is cut to what remains. Copy('abcdef', 5,
        // 10): size 6, count min(10, 2) = 2, giving 'ef'.
        if (index < 1) index = 1;
        auto size = static_cast<std::int64_t>(s.size());
        if (index > size || count <= 0) return {};
        count = std::min(count, size - index + 1);
        return s.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
    }
    case Builtin::UpperCase:
    // The Ansi forms behave exactly like the plain ones here and change ASCII letters only.
    case Builtin::AnsiUpperCase: return ChangeCase(args[0]->StrRef(run, t), true);
    case Builtin::LowerCase:
    case Builtin::AnsiLowerCase: return ChangeCase(args[0]->StrRef(run, t), false);
    case Builtin::IntToStr: return std::to_string(args[0]->Int(run));
    case Builtin::IntToHex: {
        std::int32_t v = args[0]->Int(run);
        std::int32_t digits = args[1]->Int(run);
        // The padded width is checked against the string limit before any text is made. A width of
        // 0 or less means no padding.
        if (digits > 0) run.CheckLength(static_cast<std::size_t>(digits), pos);
        char buf[16];
        // The bits are printed unsigned, so -1 gives FFFFFFFF. The 16-byte buffer holds the 8
        // digits and the terminator.
        std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(static_cast<std::uint32_t>(v)));
        std::string s = buf;
        if (digits > 0 && s.size() < static_cast<std::size_t>(digits)) s.insert(0, static_cast<std::size_t>(digits) - s.size(), '0');
        return s;
    }
    case Builtin::FloatToStr: return ScriptFloatToStr(args[0]->Real(run));
    case Builtin::IntToStrF:
    case Builtin::FloatToStrF:
    case Builtin::Format: {
        std::string format = args[0]->Str(run);
        std::vector<ScriptFormatArg> values;
        for (std::size_t k = 1; k < args.size(); ++k) values.push_back(FormatArg(run, *args[k]));
        std::string out;
        // Every argument after the format has already been turned into a ScriptFormatArg, and the
        // writer is given the run's byte limit.
        int code = FormatScriptText(format, values, out, run.limits.maxStringBytes);
        CheckFormat(run, code, out, pos);
        return out;
    }
    case Builtin::FormatDateTime: {
        std::string format = args[0]->Str(run);
        double v = args[1]->Real(run);
        std::string out;
        if (!FormatScriptDateTime(format, v, out)) ThrowRunError(ScriptErrorCode::Failure, pos, InvalidDateMessage());
        run.CheckLength(out.size(), pos);
        return out;
    }
    default: return Expr::Str(run);
    }
}

void BuiltinExpr::Discard(Run& run) const
{
    switch (id) {
    case Builtin::Inc:
    case Builtin::Dec: {
        // The step is worked out in 64 bits on the ordinal, so Inc past high raises OutOfRange
        // instead of wrapping. The amount is evaluated before the variable's place is taken.
        std::int64_t n = args.size() > 1 ? args[1]->Int(run) : 1;
        if (id == Builtin::Dec) n = -n;
        Ref v = args[0]->Place(run);
        const Type& t = *args[0]->type;
        std::int64_t r = v.Ordinal(t.kind) + n;
        if (r < t.low || r > t.high) ThrowRunError(ScriptErrorCode::OutOfRange, pos);
        v.SetOrdinal(t.kind, static_cast<std::int32_t>(r));
        return;
    }
    case Builtin::Delete: {
        std::int64_t index = args[1]->Int(run);
        std::int64_t count = args[2]->Int(run);
        std::string& s = args[0]->Place(run).Str();
        auto size = static_cast<std::int64_t>(s.size());
        // An index outside 1 to the length, or a count of 0 or less, leaves the string unchanged.
        // Delete on 'abcdef' at 5 with count 10 erases 2 bytes, leaving 'abcd'.
        if (index < 1 || index > size || count <= 0) return;
        s.erase(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(std::min(count, size - index + 1)));
        return;
    }
    case Builtin::Insert: {
        std::string source = args[0]->Str(run);
        std::int64_t index = args[2]->Int(run);
        std::string& s = args[1]->Place(run).Str();
        // The grown length is checked before inserting. The index is then clamped to 1 through
        // length + 1, so index 9 on 'ab' appends and index 0 prepends.
        run.CheckLength(s.size() + source.size(), pos);
        index = std::clamp<std::int64_t>(index, 1, static_cast<std::int64_t>(s.size()) + 1);
        s.insert(static_cast<std::size_t>(index - 1), source);
        return;
    }
    default: Expr::Discard(run); return;
    }
}

} // namespace script_engine
