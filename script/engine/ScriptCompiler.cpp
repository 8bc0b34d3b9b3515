/*
 * Compiles a script's heading, `uses` clause and declarations, then hands each body to the
 * statement compiler through Block. Declarations go into the name map of the current Scope, and
 * variables take slots in the frame of that scope's Routine. Types built here are owned by the
 * Program through Keep. Each routine body gets its own Scope chained to the outer one while it
 * compiles, and the loop count, the locked for-loop variables and the list of enclosing functions
 * are saved and restored around it.
 */
#include "script/engine/ScriptCompiler.h"

#include "script/engine/ScriptCompilerState.h"

namespace script_engine {

std::unique_ptr<Program> Compiler::Compile()
{
    guard_.Start();
    program_ = std::make_unique<Program>();
    Routine& main = program_->main;
    main.result = NoType();
    Scope global;
    global.routine = &main;
    scope_ = &global;
    // The constructor reads the first token but does not check it, so a lexer error or refused
    // word at the very start of the text is reported here.
    Check();
    if (Accept(Tok::Program)) {
        ExpectIdent();
        Expect(Tok::Semicolon, SemicolonExpected);
    }
    if (Cur().kind == Tok::Uses) {
        Advance();
        for (;;) {
            Token unit = ExpectIdent();
            // With no onUses callback every unit fails with UnitNotFound; any nonzero answer is
            // reported at the unit's name.
            int code = onUses_ ? onUses_(unit.key) : UnitNotFound;
            if (code != 0) Fail(code, unit.pos);
            // The host map is rebuilt from registered_ after each unit, so functions registered by
            // the callback are found by the rest of the compile.
            IndexHosts(); // the answer may have registered functions
            if (!Accept(Tok::Comma)) break;
        }
        Expect(Tok::Semicolon, SemicolonExpected);
    }
    main.pos = Cur().pos;
    main.body = Block(global);
    // The text must close with a dot after the main block's end; nothing after the dot is read.
    if (Cur().kind != Tok::Dot) FailHere(SyntaxError);
    return std::move(program_);
}

// Searches from the innermost scope outwards, so a local name hides an outer one of the same key.
// Built-in types are not found here.
Symbol* Compiler::FindSymbol(const std::string& key)
{
    for (Scope* s = scope_; s != nullptr; s = s->parent) {
        auto it = s->names.find(key);
        if (it != s->names.end()) return &it->second;
    }
    return nullptr;
}

void Compiler::Declare(const std::string& key, std::size_t pos, Symbol symbol)
{
    // Only the current scope's map is checked, so redeclaring an outer name is allowed, while a
    // second declaration in the same scope fails.
    if (!scope_->names.emplace(key, std::move(symbol)).second) Fail(DuplicateIdentifier, pos);
}

// The slot is the variable's index in its routine's slots: with two slots taken, the new variable
// gets slot 2. The frame size saturates at kByteCap instead of wrapping.
void Compiler::DeclareVariable(const Token& name, const Type* type)
{
    Routine& r = *scope_->routine;
    Symbol s;
    s.kind = Symbol::Kind::Var;
    s.type = type;
    s.level = scope_->level;
    s.slot = static_cast<int>(r.slots.size());
    r.slots.push_back(type);
    r.bytes = AddBytes(r.bytes, type->bytes);
    Declare(name.key, name.pos, std::move(s));
}

StmtPtr Compiler::Block(Scope& scope)
{
    Deeper deeper(*this);
    for (bool more = true; more;) {
        switch (Cur().kind) {
        case Tok::Const: ConstSection(); break;
        case Tok::Type: TypeSection(); break;
        case Tok::Var: VarSection(); break;
        case Tok::Procedure:
        case Tok::Function: RoutineDeclaration(); break;
        case Tok::Begin: more = false; break;
        default: FailHere(BeginExpected);
        }
    }
    // Any routine declared forward in this block whose body never followed fails at its heading.
    for (const Routine* r : scope.forwards)
        if (r->forward) Fail(BadForward, r->pos);
    // Statement nesting starts again from zero for this body and is restored afterwards.
    int saved = nesting_;
    nesting_ = 0;
    StmtPtr body = Compound();
    nesting_ = saved;
    return body;
}

void Compiler::ConstSection()
{
    Advance();
    do {
        Token name = ExpectIdent();
        const Type* declared = nullptr;
        if (Accept(Tok::Colon)) {
            declared = TypeReference();
            // A typed constant must be of a scalar type.
            if (!declared->IsScalar()) Fail(SyntaxError, name.pos);
        }
        Expect(Tok::Equal, SyntaxError);
        ExprPtr e = Expression();
        if (declared != nullptr) e = Coerce(std::move(e), declared, TypeMismatch);
        Symbol s;
        s.kind = Symbol::Kind::Const;
        // An untyped constant takes its expression's type; a typed one takes the coerced type.
        // Constant folds the value at compile time.
        s.type = e->type;
        s.value = Constant(*e).value;
        Declare(name.key, name.pos, std::move(s));
        Expect(Tok::Semicolon, SemicolonExpected);
    } while (Cur().kind == Tok::Ident);
}

void Compiler::TypeSection()
{
    Advance();
    do {
        Token name = ExpectIdent();
        Expect(Tok::Equal, SyntaxError);
        Symbol s;
        s.kind = Symbol::Kind::Type;
        s.type = TypeDefinition();
        Declare(name.key, name.pos, std::move(s));
        Expect(Tok::Semicolon, SemicolonExpected);
    } while (Cur().kind == Tok::Ident);
}

void Compiler::VarSection()
{
    Advance();
    do {
        std::vector<Token> names = IdentList();
        Expect(Tok::Colon, ColonExpected);
        const Type* type = TypeDefinition();
        // One variable of a scalar type may be given the constant value it starts with, each
        // time its routine is called.
        const bool initialised = Cur().kind == Tok::Equal;
        Value start;
        if (initialised) {
            // Only a single name may start with a value: `var a, b: Integer = 0;` fails.
            if (names.size() != 1) FailHere(SyntaxError);
            if (!type->IsScalar()) FailHere(NotSupported);
            Advance();
            start = Constant(*Coerce(Expression(), type, TypeMismatch)).value;
        }
        Expect(Tok::Semicolon, SemicolonExpected);
        // Names are declared after the start value is read, so that expression does not see the
        // new variable.
        for (const Token& n : names) DeclareVariable(n, type);
        if (initialised) {
            Routine& r = *scope_->routine;
            // The initialised variable is the last slot just added, hence size minus one.
            r.initial.emplace_back(static_cast<int>(r.slots.size()) - 1, std::move(start));
        }
    } while (Cur().kind == Tok::Ident);
}

const Type* Compiler::TypeDefinition()
{
    Deeper deeper(*this);
    switch (Cur().kind) {
    case Tok::Ident: {
        // A type's name, or a subrange whose low bound starts with a name (a constant, Ord(…), a
        // cast); a variable or routine is no type.
        if (NamesType(Cur()) && Ahead().kind != Tok::LParen) return TypeReference();
        const Symbol* s = FindSymbol(Cur().key);
        if (s != nullptr && (s->kind == Symbol::Kind::Var || s->kind == Symbol::Kind::Routine)) FailHere(SyntaxError);
        return SubrangeType();
    }
    case Tok::Array: return ArrayType();
    case Tok::Record: return RecordType();
    case Tok::LParen: return EnumType();
    default:
        // Literals and signs begin a subrange such as -5..5.
        if (StartsExpression(Cur().kind)) return SubrangeType();
        FailHere(SyntaxError);
    }
}

bool Compiler::NamesType(const Token& t)
{
    // A declared symbol of any kind hides the built-in type of the same name, so a variable called
    // Integer stops INTEGER naming a type.
    if (const Symbol* s = FindSymbol(t.key)) return s->kind == Symbol::Kind::Type;
    return BuiltinType(t.key) != nullptr;
}

const Type* Compiler::EnumType()
{
    Advance();
    auto made = std::make_unique<Type>();
    Type* t = made.get();
    t->kind = TypeKind::Enum;
    t->bytes = sizeof(Value);
    Keep(std::move(made));
    std::vector<Token> names = IdentList();
    // Values given to the names (A = 1) are not part of the language.
    if (Cur().kind == Tok::Equal) Fail(NotSupported, Cur().pos);
    if (Cur().kind != Tok::RParen) CloseFail(false);
    Advance();
    // Three names give the bounds 0 and 2.
    t->low = 0;
    t->high = static_cast<std::int32_t>(names.size()) - 1;
    for (std::size_t k = 0; k < names.size(); ++k) {
        Symbol s;
        s.kind = Symbol::Kind::Const;
        s.type = t;
        s.value.SetInteger(static_cast<std::int32_t>(k));
        Declare(names[k].key, names[k].pos, std::move(s));
    }
    return t;
}

const Type* Compiler::SubrangeType()
{
    ExprPtr low = Expression();
    Expect(Tok::DotDot, SyntaxError);
    // The high bound takes no comparison: in `var n: 1..9 = 7;` the '=' gives the start value.
    ExprPtr high = SimpleExpression();
    // The low bound's type fixes the whole type; a high bound of another ordinal type, as in
    // 1..'z', fails with TypeMismatch.
    if (!low->type->IsOrdinal()) Fail(IntegerExpected, low->start);
    const Type* whole = low->type->Whole();
    if (!high->type->IsOrdinal() || high->type->Whole() != whole) Fail(TypeMismatch, high->start);
    std::int32_t lo = Constant(*low).value.Ordinal(whole->kind);
    std::int32_t hi = Constant(*high).value.Ordinal(whole->kind);
    // Equal bounds are allowed: 5..5 holds one value.
    if (hi < lo) Fail(OutOfRange, high->start);
    return Subrange(whole, lo, hi);
}

const Type* Compiler::Subrange(const Type* whole, std::int32_t low, std::int32_t high)
{
    // A range covering all of the whole type returns that type itself; for an enum (A, B, C), A..C
    // is the enum.
    if (low == whole->low && high == whole->high) return whole;
    auto t = std::make_unique<Type>();
    t->kind = whole->kind;
    t->low = low;
    t->high = high;
    t->base = whole;
    t->bytes = sizeof(Value);
    return Keep(std::move(t));
}

const Type* Compiler::IndexType()
{
    if (Cur().kind == Tok::Ident && NamesType(Cur()) && Ahead().kind != Tok::LParen) {
        std::size_t pos = Cur().pos;
        const Type* t = TypeReference();
        if (!t->IsOrdinal()) Fail(TypeMismatch, pos);
        return t;
    }
    return SubrangeType();
}

const Type* Compiler::TypeReference()
{
    if (Cur().kind != Tok::Ident) FailHere(SyntaxError);
    Token t = Cur();
    const Type* type = nullptr;
    // A declared symbol is looked up first; when it is no type, the name fails instead of falling
    // back to a built-in type.
    if (Symbol* s = FindSymbol(t.key)) {
        if (s->kind != Symbol::Kind::Type) Fail(SyntaxError, t.pos);
        type = s->type;
    } else {
        type = BuiltinType(t.key);
        if (type == nullptr) Fail(UnknownIdentifier, t.pos, t.text);
    }
    Advance();
    return type;
}

const Type* Compiler::ArrayType()
{
    std::size_t pos = Cur().pos;
    Advance();
    Expect(Tok::LBracket, SyntaxError);
    std::vector<const Type*> indexes;
    do {
        indexes.push_back(IndexType());
    } while (Accept(Tok::Comma));
    if (Cur().kind != Tok::RBracket) FailHere(BracketOpen);
    Advance();
    Expect(Tok::Of, OfExpected);
    const Type* element = TypeDefinition();
    // Indexes are wrapped from the last one outwards: array[1..2, 1..3] of T becomes an array over
    // 1..2 of an array over 1..3 of T.
    for (auto r = indexes.rbegin(); r != indexes.rend(); ++r) {
        auto t = std::make_unique<Type>();
        t->kind = TypeKind::Array;
        t->low = (*r)->low;
        t->high = (*r)->high;
        t->index = *r;
        t->element = element;
        // The size is worked out in 128 bits so that the length times the element size cannot
        // overflow before it is compared with the limits; packed elements count PackedSize of
        // their kind.
        auto length = static_cast<unsigned __int128>(t->Length());
        unsigned __int128 bytes =
            sizeof(Value) + length * (element->IsPacked() ? PackedSize(element->kind) : element->bytes);
        if (bytes > limits_.maxVariableBytes || bytes > kByteCap) Fail(OutOfMemory, pos);
        t->bytes = static_cast<std::size_t>(bytes);
        element = Keep(std::move(t));
    }
    return element;
}

const Type* Compiler::RecordType()
{
    std::size_t pos = Cur().pos;
    Advance();
    auto t = std::make_unique<Type>();
    t->kind = TypeKind::Record;
    t->bytes = sizeof(Value);
    while (Cur().kind == Tok::Ident) {
        std::vector<Token> names = IdentList();
        Expect(Tok::Colon, ColonExpected);
        const Type* type = TypeDefinition();
        for (const Token& n : names) {
            // Field names are compared with every field so far, across all groups.
            for (const Field& f : t->fields)
                if (f.key == n.key) Fail(DuplicateIdentifier, n.pos);
            t->fields.push_back({n.key, n.text, type});
            t->bytes = AddBytes(t->bytes, type->bytes);
        }
        // The semicolon after the last field is optional: without one the loop ends and `end` is
        // expected.
        if (!Accept(Tok::Semicolon)) break;
    }
    if (Cur().kind != Tok::EndWord) FailHere(EndExpected);
    if (t->bytes > limits_.maxVariableBytes) Fail(OutOfMemory, pos);
    Advance();
    return Keep(std::move(t));
}

// Counts, modes and types must match; parameter names are not compared.
bool Compiler::SameParams(const std::vector<Param>& a, const std::vector<Param>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k].mode != b[k].mode || !SameType(a[k].type, b[k].type)) return false;
    return true;
}

std::vector<Param> Compiler::ParameterList()
{
    Advance();
    std::vector<Param> params;
    if (Accept(Tok::RParen)) return params;
    for (;;) {
        ParamMode mode = ParamMode::Value;
        if (Accept(Tok::Var))
            mode = ParamMode::Var;
        else if (Accept(Tok::Const))
            mode = ParamMode::Const;
        std::vector<Token> names = IdentList();
        Expect(Tok::Colon, ColonExpected);
        // A parameter's type must be given by name, not by a definition.
        const Type* type = TypeReference();
        for (const Token& n : names) {
            for (const Param& p : params)
                if (p.key == n.key) Fail(DuplicateIdentifier, n.pos);
            Param p;
            p.name = n.text;
            p.key = n.key;
            p.type = type;
            p.mode = mode;
            p.pos = n.pos;
            params.push_back(std::move(p));
        }
        if (Accept(Tok::Semicolon)) continue;
        if (Cur().kind != Tok::RParen) CloseFail(false);
        Advance();
        return params;
    }
}

void Compiler::RoutineDeclaration()
{
    bool isFunction = Cur().kind == Tok::Function;
    Advance();
    Token name = ExpectIdent();
    Routine* existing = nullptr;
    // Only the current scope is searched, so a forward routine of an outer scope is not completed
    // here.
    auto found = scope_->names.find(name.key);
    if (found != scope_->names.end() && found->second.kind == Symbol::Kind::Routine &&
        found->second.routine->forward)
        existing = found->second.routine;
    std::vector<Param> params;
    bool hasParams = Cur().kind == Tok::LParen;
    if (hasParams) params = ParameterList();
    const Type* result = NoType();
    bool hasResult = false;
    if (isFunction) {
        if (Accept(Tok::Colon)) {
            result = TypeReference();
            hasResult = true;
        } else if (existing == nullptr) {
            FailHere(ColonExpected);
        }
    }
    Expect(Tok::Semicolon, SemicolonExpected);
    bool forward = false;
    // FORWARD is an identifier, not a keyword, matched by its upper-case key.
    if (Cur().kind == Tok::Ident && Cur().key == "FORWARD") {
        Advance();
        Expect(Tok::Semicolon, SemicolonExpected);
        forward = true;
    }

    Routine* r = nullptr;
    // A second forward heading for a routine still forward makes a new routine, whose Declare then
    // fails with DuplicateIdentifier.
    if (existing != nullptr && !forward) {
        // The body of a routine declared forward: the heading may be repeated or left out.
        r = existing;
        if ((r->result != NoType()) != isFunction) Fail(BadForward, name.pos);
        if (hasParams && !SameParams(r->params, params)) Fail(BadForward, name.pos);
        if (hasResult && !SameType(r->result, result)) Fail(BadForward, name.pos);
    } else {
        program_->routines.push_back(std::make_unique<Routine>());
        r = program_->routines.back().get();
        r->name = name.text;
        r->key = name.key;
        r->pos = name.pos;
        r->result = result;
        r->level = scope_->level + 1;
        // levels ends as one more than the deepest routine level declared.
        program_->levels = std::max(program_->levels, r->level + 1);
        for (Param& p : params) {
            // Var parameters are numbered among the reference slots, value and const ones among
            // the frame slots, and the result slot follows them: for (a: Integer; var b: Integer;
            // c: Real) a gets slot 0, b reference slot 0, c slot 1 and the result slot 2. Local
            // variables then follow from slot 3.
            if (p.mode == ParamMode::Var) {
                p.slot = r->refSlots++;
            } else {
                p.slot = r->paramSlots++;
                r->slots.push_back(p.type);
                r->bytes = AddBytes(r->bytes, p.type->bytes);
            }
        }
        r->params = std::move(params);
        if (isFunction) {
            r->resultSlot = static_cast<int>(r->slots.size());
            r->slots.push_back(result);
            r->bytes = AddBytes(r->bytes, result->bytes);
        }
        Symbol s;
        s.kind = Symbol::Kind::Routine;
        s.routine = r;
        Declare(name.key, name.pos, std::move(s));
    }
    if (forward) {
        // The routine is listed in the scope so that Block can report it if its body never comes.
        r->forward = true;
        scope_->forwards.push_back(r);
        return;
    }
    r->forward = false;

    Scope body;
    body.parent = scope_;
    body.level = r->level;
    body.routine = r;
    Scope* outer = scope_;
    scope_ = &body;
    // RESULT is declared before the parameters, so a parameter named Result fails as a duplicate.
    if (r->result != NoType()) {
        Symbol s;
        s.kind = Symbol::Kind::Var;
        s.type = r->result;
        s.level = r->level;
        s.slot = r->resultSlot;
        Declare("RESULT", name.pos, std::move(s));
    }
    for (const Param& p : r->params) {
        Symbol s;
        s.kind = Symbol::Kind::Var;
        s.type = p.type;
        s.level = r->level;
        s.slot = p.slot;
        s.byRef = p.mode == ParamMode::Var;
        s.readOnly = p.mode == ParamMode::Const;
        Declare(p.key, p.pos, std::move(s));
    }
    functions_.push_back(r);
    // A nested body starts with no enclosing loops and no locked for-loop variables, so Break
    // cannot leave an outer routine's loop and the outer lock does not apply inside; both are
    // restored once the body is compiled.
    int loops = loops_;
    loops_ = 0;
    auto locked = std::move(locked_);
    locked_.clear();
    r->body = Block(body);
    locked_ = std::move(locked);
    loops_ = loops;
    functions_.pop_back();
    scope_ = outer;
    Expect(Tok::Semicolon, SemicolonExpected);
}

std::unique_ptr<Program> Compile(std::string_view text, ScriptEngine& engine,
                                 const std::vector<std::unique_ptr<HostFunction>>& hosts,
                                 const std::function<int(const std::string&)>& onUses, const ScriptLimits& limits)
{
    return Compiler(text, engine, hosts, onUses, limits).Compile();
}

} // namespace script_engine
