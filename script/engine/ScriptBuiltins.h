#pragma once
// The engine's own functions and procedures (mathematics, strings, conversions, formatting,
// dates) and the words Exit, Break, Continue, True and False. A registered function of the same
// name hides one, and the script's own declarations hide both.
#include "script/engine/ScriptTree.h"

#include <string>

namespace script_engine {

enum class Builtin : std::uint8_t {
    Abs, Sqr, Sqrt, Exp, Sin, Cos, Tan, ArcTan, Int, Frac, Round, Trunc, Pi,
    Chr, Ord, Succ, Pred, Low, High, Inc, Dec,
    Length, Copy, Delete, Insert, Pos, UpperCase, LowerCase, AnsiUpperCase, AnsiLowerCase, CompareStr, CompareText,
    IntToStr, IntToHex, StrToInt, StrToIntDef, FloatToStr, StrToFloat, IntToStrF, FloatToStrF, Format,
    Now, Time, EncodeDate, EncodeTime, IncMonth, FormatDateTime,
    Exit, Break, Continue, True, False,
};

struct BuiltinInfo {
    const char* key;
    Builtin id;
    // One letter a parameter, those after '|' optional: i Integer, r Real (an Integer widens),
    // s String (a Char widens), c Char, n Integer or Real, o a value of an ordinal type, V a
    // variable of an ordinal type, S a variable of String, F the [ … ] argument list of Format, T an
    // ordinal type or array, by name or by an expression of it (Low, High).
    const char* params;
    // i, r, s, c, b; n the whole type of the first argument (Integer for a subrange of it); t its
    // type; o a bound of the type T names; '-' a procedure; 'x' a statement word (Exit, Break,
    // Continue); 'k' a constant (True, False).
    char result;
    bool pure; // the same arguments give the same result: folded when they are constants
};

// The entry of an upper-case name, or nullptr.
const BuiltinInfo* FindBuiltin(const std::string& key);

struct BuiltinExpr : Expr {
    Builtin id = Builtin::Abs;
    std::vector<ExprPtr> args;
    std::int32_t Int(Run& run) const override;
    double Real(Run& run) const override;
    unsigned char Chr(Run& run) const override;
    bool Bool(Run& run) const override;
    std::string Str(Run& run) const override;
    void Discard(Run& run) const override;

private:
    // Succ and Pred: the next or previous value within the argument's type.
    std::int32_t Step(Run& run) const;
};

} // namespace script_engine
