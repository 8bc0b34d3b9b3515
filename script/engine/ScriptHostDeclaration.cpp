// Declarations of registered functions, as the host writes them.
#include "script/engine/ScriptCompiler.h"
#include "script/engine/ScriptCompilerState.h"

namespace script_engine {

namespace {
// EXTENDED is accepted as Real. Other names go through BuiltinType, and an unknown name makes the
// declaration invalid.
const Type* DeclaredType(const std::string& key)
{
    if (key == "EXTENDED") return RealType();
    return BuiltinType(key);
}
} // namespace

// Parses "procedure Name(params);" or "function Name(params): Type;". It returns false at the
// first unexpected token. out is written only on success, so a failed parse leaves it untouched.
bool ParseDeclaration(std::string_view declaration, HostFunction& out)
{
    std::vector<Token> t = Tokenize(declaration);
    std::size_t k = 0;
    // Any index past the end reads the last token, so the lookahead at k + 1 and k + 2 stays in
    // range when t is not empty.
    auto at = [&](std::size_t n) -> const Token& { return t[std::min(n, t.size() - 1)]; };
    auto is = [&](Tok kind) { return at(k).kind == kind; };
    if (!is(Tok::Procedure) && !is(Tok::Function)) return false;
    bool isFunction = is(Tok::Function);
    ++k;
    if (!is(Tok::Ident)) return false;
    HostFunction f;
    f.name = at(k).text;
    f.key = at(k).key;
    ++k;
    if (is(Tok::LParen)) {
        ++k;
        if (is(Tok::RParen)) {
            ++k;
        } else {
            for (;;) {
                bool byRef = false;
                if (is(Tok::Var)) {
                    byRef = true;
                    ++k;
                } else if (is(Tok::Const)) {
                    ++k;
                }
                // "a, b: integer" names a group; "a: integer, b: integer" separates parameters by ','.
                std::size_t names = 0;
                for (;;) {
                    if (!is(Tok::Ident)) return false;
                    ++names;
                    ++k;
                    // A comma continues the name group only when an identifier follows and is
                    // itself followed by a comma or a colon. "a, b: integer" gives two names. In
                    // "a: integer, b: integer", the comma after the type is consumed further down
                    // as a separator between groups.
                    if (is(Tok::Comma) && at(k + 1).kind == Tok::Ident &&
                        (at(k + 2).kind == Tok::Comma || at(k + 2).kind == Tok::Colon)) {
                        ++k;
                        continue;
                    }
                    break;
                }
                if (!is(Tok::Colon)) return false;
                ++k;
                if (!is(Tok::Ident)) return false;
                const Type* type = DeclaredType(at(k).key);
                if (type == nullptr) return false;
                ++k;
                // Every name in the group gets the same type and the same passing mode.
                for (std::size_t n = 0; n < names; ++n) f.params.push_back({type, byRef});
                if (is(Tok::Comma) || is(Tok::Semicolon)) {
                    ++k;
                    continue;
                }
                if (!is(Tok::RParen)) return false;
                ++k;
                break;
            }
        }
    }
    f.result = NoType();
    if (isFunction) {
        if (!is(Tok::Colon)) return false;
        ++k;
        if (!is(Tok::Ident)) return false;
        f.result = DeclaredType(at(k).key);
        if (f.result == nullptr) return false;
        ++k;
    }
    // The trailing semicolon is optional. The declaration must end right after it.
    if (is(Tok::Semicolon)) ++k;
    if (!is(Tok::End)) return false;
    out.name = std::move(f.name);
    out.key = std::move(f.key);
    out.params = std::move(f.params);
    out.result = f.result;
    return true;
}

} // namespace script_engine
