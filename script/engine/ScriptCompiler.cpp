#include "script/engine/ScriptCompiler.h"

#include "script/engine/ScriptBuiltins.h"
#include "script/engine/ScriptLexer.h"

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <unordered_map>

namespace script_engine {

namespace {

// Height of an expression tree; deeper ones are refused so that neither the evaluator nor the
// tree's release can run out of stack.
constexpr std::uint32_t kMaxExpressionDepth = 1000;
// Nesting of blocks, statements, parentheses and types the compiler follows; a deeper text is
// refused at once instead of when the stack runs short.
constexpr int kMaxParseDepth = 4000;
constexpr std::size_t kCellCap = std::size_t(1) << 60;

using namespace ScriptError;

struct Symbol {
    enum class Kind : std::uint8_t { Const, Type, Var, Routine };
    Kind kind = Kind::Var;
    const Type* type = nullptr;
    Value value;               // Const
    int level = 0;             // Var
    int slot = 0;
    bool byRef = false;
    bool readOnly = false;     // a const parameter
    Routine* routine = nullptr;
};

struct Scope {
    Scope* parent = nullptr;
    int level = 0;
    Routine* routine = nullptr; // the routine whose frame holds the variables
    std::unordered_map<std::string, Symbol> names;
    std::vector<Routine*> forwards;
};

const Type* BuiltinType(const std::string& key)
{
    if (key == "INTEGER" || key == "LONGINT") return IntegerType();
    if (key == "DOUBLE" || key == "REAL") return RealType();
    if (key == "BOOLEAN") return BooleanType();
    if (key == "CHAR") return CharType();
    if (key == "STRING") return StringType();
    return nullptr;
}

bool IsNumeric(const Type* t) { return t->kind == TypeKind::Integer || t->kind == TypeKind::Real; }
bool IsText(const Type* t) { return t->kind == TypeKind::String || t->kind == TypeKind::Char; }

bool StartsStatement(Tok k)
{
    switch (k) {
    case Tok::Ident: case Tok::Begin: case Tok::If: case Tok::While: case Tok::Repeat: case Tok::For:
    case Tok::Case: case Tok::Try: return true;
    default: return false;
    }
}

bool StartsExpression(Tok k)
{
    switch (k) {
    case Tok::Ident: case Tok::Integer: case Tok::Real: case Tok::String: case Tok::LParen: case Tok::Not:
    case Tok::Minus: case Tok::Plus: return true;
    default: return false;
    }
}

bool IsRefusedName(const std::string& key)
{
    return key == "READ" || key == "READLN" || key == "WRITE" || key == "WRITELN";
}

class Compiler {
public:
    Compiler(std::string_view text, ScriptEngine& engine, const std::vector<std::unique_ptr<HostFunction>>& hosts,
             const std::function<int(const std::string&)>& onUses, const ScriptLimits& limits)
        : lexer_(text), engine_(engine), registered_(hosts), onUses_(onUses), limits_(limits)
    {
        IndexHosts();
        Fill(1);
    }

    std::unique_ptr<Program> Compile()
    {
        guard_.Start();
        program_ = std::make_unique<Program>();
        Routine& main = program_->main;
        main.result = NoType();
        Scope global;
        global.routine = &main;
        scope_ = &global;
        Check();
        if (Accept(Tok::Program)) {
            ExpectIdent();
            Expect(Tok::Semicolon, SemicolonExpected);
        }
        if (Cur().kind == Tok::Uses) {
            Advance();
            for (;;) {
                Token unit = ExpectIdent();
                int code = onUses_ ? onUses_(unit.key) : UnitNotFound;
                if (code != 0) Fail(code, unit.pos);
                IndexHosts(); // the answer may have registered functions
                if (!Accept(Tok::Comma)) break;
            }
            Expect(Tok::Semicolon, SemicolonExpected);
        }
        main.pos = Cur().pos;
        main.body = Block(global);
        if (Cur().kind != Tok::Dot) FailHere(SyntaxError);
        return std::move(program_);
    }

private:
    // ---- Tokens ----
    // The text is read as the compiler goes: the current token and the next one are kept.
    void Fill(std::size_t n)
    {
        while (ahead_.size() < n) ahead_.push_back(lexer_.Next());
    }
    const Token& Cur() const { return ahead_.front(); }
    const Token& Ahead()
    {
        Fill(2);
        return ahead_[1];
    }
    void Check() const
    {
        const Token& t = Cur();
        if (t.kind == Tok::Error) Fail(t.error, t.pos);
        if (t.kind == Tok::Refused) Fail(NotSupported, t.pos);
    }
    void Advance()
    {
        if (Cur().kind != Tok::End) {
            ahead_.pop_front();
            Fill(1);
        }
        Check();
    }
    [[noreturn]] static void Fail(int code, std::size_t pos, std::string text = {})
    {
        throw CompileError{code, pos, std::move(text)};
    }
    // At the token found; the end of the text is always "unexpected end".
    [[noreturn]] void FailHere(int code) const { Fail(Cur().kind == Tok::End ? UnexpectedEnd : code, Cur().pos); }
    bool Accept(Tok kind)
    {
        if (Cur().kind != kind) return false;
        Advance();
        return true;
    }
    void Expect(Tok kind, int code)
    {
        if (Cur().kind != kind) FailHere(code);
        Advance();
    }
    Token ExpectIdent()
    {
        if (Cur().kind != Tok::Ident) FailHere(SyntaxError);
        Token t = Cur();
        Advance();
        return t;
    }
    std::vector<Token> IdentList()
    {
        std::vector<Token> names{ExpectIdent()};
        while (Accept(Tok::Comma)) names.push_back(ExpectIdent());
        return names;
    }
    // A closing parenthesis or bracket is missing.
    [[noreturn]] void CloseFail(bool arguments) const
    {
        Tok k = Cur().kind;
        switch (k) {
        case Tok::Semicolon: case Tok::EndWord: case Tok::Then: case Tok::Do: case Tok::Else: case Tok::Until:
        case Tok::Of: case Tok::To: case Tok::Downto: case Tok::Dot: Fail(BracketOpen, Cur().pos);
        default: break;
        }
        if (arguments && StartsExpression(k)) FailHere(CommaExpected);
        FailHere(CloseParenExpected);
    }
    // Held by each recursive step of the compiler.
    class Deeper {
    public:
        explicit Deeper(Compiler& c) : c_(c)
        {
            if (++c.depth_ > kMaxParseDepth || c.guard_.Exhausted()) Fail(OutOfMemory, c.Cur().pos);
        }
        ~Deeper() { --c_.depth_; }
        Deeper(const Deeper&) = delete;
        Deeper& operator=(const Deeper&) = delete;

    private:
        Compiler& c_;
    };

    // ---- Names ----
    void IndexHosts()
    {
        hosts_.clear();
        for (const auto& h : registered_) hosts_[h->key] = h.get();
    }
    Symbol* FindSymbol(const std::string& key)
    {
        for (Scope* s = scope_; s != nullptr; s = s->parent) {
            auto it = s->names.find(key);
            if (it != s->names.end()) return &it->second;
        }
        return nullptr;
    }
    const HostFunction* FindHost(const std::string& key) const
    {
        auto it = hosts_.find(key);
        return it == hosts_.end() ? nullptr : it->second;
    }
    void Declare(const std::string& key, std::size_t pos, Symbol symbol)
    {
        if (!scope_->names.emplace(key, std::move(symbol)).second) Fail(DuplicateIdentifier, pos);
    }
    void DeclareVariable(const Token& name, const Type* type)
    {
        Routine& r = *scope_->routine;
        Symbol s;
        s.kind = Symbol::Kind::Var;
        s.type = type;
        s.level = scope_->level;
        s.slot = static_cast<int>(r.slots.size());
        r.slots.push_back(type);
        r.cells = std::min(kCellCap, r.cells + type->cells);
        Declare(name.key, name.pos, std::move(s));
    }
    bool Locked(const Expr& e) const
    {
        auto* v = dynamic_cast<const VarExpr*>(&e);
        if (v == nullptr || v->byRef) return false;
        return std::find(locked_.begin(), locked_.end(), std::make_pair(v->level, v->slot)) != locked_.end();
    }
    bool IsEnclosingFunction(const Routine* r) const
    {
        return r->result != NoType() && std::find(functions_.begin(), functions_.end(), r) != functions_.end();
    }

    // ---- Declarations ----
    StmtPtr Block(Scope& scope)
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
        for (const Routine* r : scope.forwards)
            if (r->forward) Fail(BadForward, r->pos);
        int saved = nesting_;
        nesting_ = 0;
        StmtPtr body = Compound();
        nesting_ = saved;
        return body;
    }

    void ConstSection()
    {
        Advance();
        do {
            Token name = ExpectIdent();
            const Type* declared = nullptr;
            if (Accept(Tok::Colon)) {
                declared = TypeReference();
                if (!declared->IsScalar()) Fail(SyntaxError, name.pos);
            }
            Expect(Tok::Equal, SyntaxError);
            ExprPtr e = Expression();
            if (declared != nullptr) e = Coerce(std::move(e), declared, TypeMismatch);
            Symbol s;
            s.kind = Symbol::Kind::Const;
            s.type = e->type;
            s.value = Constant(*e).value;
            Declare(name.key, name.pos, std::move(s));
            Expect(Tok::Semicolon, SemicolonExpected);
        } while (Cur().kind == Tok::Ident);
    }

    void TypeSection()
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

    void VarSection()
    {
        Advance();
        do {
            std::vector<Token> names = IdentList();
            Expect(Tok::Colon, ColonExpected);
            const Type* type = TypeDefinition();
            Expect(Tok::Semicolon, SemicolonExpected);
            for (const Token& n : names) DeclareVariable(n, type);
        } while (Cur().kind == Tok::Ident);
    }

    const Type* TypeDefinition()
    {
        Deeper deeper(*this);
        switch (Cur().kind) {
        case Tok::Ident: return TypeReference();
        case Tok::Array: return ArrayType();
        case Tok::Record: return RecordType();
        default: FailHere(SyntaxError);
        }
    }

    const Type* TypeReference()
    {
        if (Cur().kind != Tok::Ident) FailHere(SyntaxError);
        Token t = Cur();
        const Type* type = nullptr;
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

    const Type* Keep(std::unique_ptr<Type> t)
    {
        program_->types.push_back(std::move(t));
        return program_->types.back().get();
    }

    const Type* ArrayType()
    {
        std::size_t pos = Cur().pos;
        Advance();
        Expect(Tok::LBracket, SyntaxError);
        std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
        do {
            std::int32_t low = ConstInteger();
            Expect(Tok::DotDot, SyntaxError);
            std::size_t highPos = Cur().pos;
            std::int32_t high = ConstInteger();
            if (high < low) Fail(OutOfRange, highPos);
            ranges.emplace_back(low, high);
        } while (Accept(Tok::Comma));
        if (Cur().kind != Tok::RBracket) FailHere(BracketOpen);
        Advance();
        Expect(Tok::Of, OfExpected);
        const Type* element = TypeDefinition();
        for (auto r = ranges.rbegin(); r != ranges.rend(); ++r) {
            auto t = std::make_unique<Type>();
            t->kind = TypeKind::Array;
            t->low = r->first;
            t->high = r->second;
            t->element = element;
            auto length = static_cast<unsigned __int128>(t->Length());
            unsigned __int128 cells = length * element->cells;
            if (cells > limits_.maxArrayElements) Fail(OutOfMemory, pos);
            t->cells = static_cast<std::size_t>(cells);
            element = Keep(std::move(t));
        }
        return element;
    }

    const Type* RecordType()
    {
        Advance();
        auto t = std::make_unique<Type>();
        t->kind = TypeKind::Record;
        t->cells = 0;
        while (Cur().kind == Tok::Ident) {
            std::vector<Token> names = IdentList();
            Expect(Tok::Colon, ColonExpected);
            const Type* type = TypeDefinition();
            for (const Token& n : names) {
                for (const Field& f : t->fields)
                    if (f.key == n.key) Fail(DuplicateIdentifier, n.pos);
                t->fields.push_back({n.key, n.text, type});
                t->cells = std::min(kCellCap, t->cells + type->cells);
            }
            if (!Accept(Tok::Semicolon)) break;
        }
        if (Cur().kind != Tok::EndWord) FailHere(EndExpected);
        Advance();
        return Keep(std::move(t));
    }

    std::int32_t ConstInteger()
    {
        ExprPtr e = Expression();
        if (e->type->kind != TypeKind::Integer) Fail(IntegerExpected, e->start);
        return Constant(*e).value.i;
    }

    static bool SameParams(const std::vector<Param>& a, const std::vector<Param>& b)
    {
        if (a.size() != b.size()) return false;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (a[k].mode != b[k].mode || !SameType(a[k].type, b[k].type)) return false;
        return true;
    }

    std::vector<Param> ParameterList()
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

    void RoutineDeclaration()
    {
        bool isFunction = Cur().kind == Tok::Function;
        Advance();
        Token name = ExpectIdent();
        Routine* existing = nullptr;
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
        if (Cur().kind == Tok::Ident && Cur().key == "FORWARD") {
            Advance();
            Expect(Tok::Semicolon, SemicolonExpected);
            forward = true;
        }

        Routine* r = nullptr;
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
            program_->levels = std::max(program_->levels, r->level + 1);
            for (Param& p : params) {
                if (p.mode == ParamMode::Var) {
                    p.slot = r->refSlots++;
                } else {
                    p.slot = r->paramSlots++;
                    r->slots.push_back(p.type);
                    r->cells = std::min(kCellCap, r->cells + p.type->cells);
                }
            }
            r->params = std::move(params);
            if (isFunction) {
                r->resultSlot = static_cast<int>(r->slots.size());
                r->slots.push_back(result);
                r->cells = std::min(kCellCap, r->cells + result->cells);
            }
            Symbol s;
            s.kind = Symbol::Kind::Routine;
            s.routine = r;
            Declare(name.key, name.pos, std::move(s));
        }
        if (forward) {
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

    // ---- Statements ----
    StmtPtr Statement()
    {
        Deeper deeper(*this);
        switch (Cur().kind) {
        case Tok::Begin: return Compound();
        case Tok::If: return IfStatement();
        case Tok::While: return WhileStatement();
        case Tok::Repeat: return RepeatStatement();
        case Tok::For: return ForStatement();
        case Tok::Case: return CaseStatement();
        case Tok::Try: return TryStatement();
        case Tok::Ident: return IdentStatement();
        case Tok::Semicolon: case Tok::EndWord: case Tok::Until: case Tok::Else: case Tok::Except:
        case Tok::Finally: case Tok::End: {
            auto s = std::make_unique<EmptyStmt>();
            s->pos = Cur().pos;
            return s;
        }
        case Tok::RParen: case Tok::RBracket: Fail(TooManyClosing, Cur().pos);
        default: FailHere(StatementError);
        }
    }

    StmtList StatementList(std::initializer_list<Tok> ends, int code)
    {
        StmtList list;
        list.push_back(Statement());
        for (;;) {
            if (Accept(Tok::Semicolon)) {
                list.push_back(Statement());
                continue;
            }
            Tok k = Cur().kind;
            if (std::find(ends.begin(), ends.end(), k) != ends.end()) return list;
            if (k == Tok::RParen || k == Tok::RBracket) Fail(TooManyClosing, Cur().pos);
            if (StartsStatement(k)) FailHere(SemicolonExpected);
            FailHere(code);
        }
    }

    StmtPtr Compound()
    {
        auto s = std::make_unique<CompoundStmt>();
        s->pos = Cur().pos;
        Advance();
        s->nesting = ++nesting_;
        s->list = StatementList({Tok::EndWord}, EndExpected);
        --nesting_;
        Advance();
        return s;
    }

    ExprPtr Condition()
    {
        ExprPtr e = Expression();
        if (e->type->kind != TypeKind::Boolean) Fail(TypeMismatch, e->start);
        return e;
    }

    StmtPtr IfStatement()
    {
        auto s = std::make_unique<IfStmt>();
        s->pos = Cur().pos;
        Advance();
        s->condition = Condition();
        Expect(Tok::Then, ThenExpected);
        s->then = Statement();
        if (Accept(Tok::Else)) s->otherwise = Statement();
        return s;
    }

    StmtPtr WhileStatement()
    {
        auto s = std::make_unique<WhileStmt>();
        s->pos = Cur().pos;
        Advance();
        s->condition = Condition();
        Expect(Tok::Do, DoExpected);
        ++loops_;
        s->body = Statement();
        --loops_;
        return s;
    }

    StmtPtr RepeatStatement()
    {
        auto s = std::make_unique<RepeatStmt>();
        s->pos = Cur().pos;
        Advance();
        ++loops_;
        s->body = StatementList({Tok::Until}, UntilExpected);
        --loops_;
        Advance();
        s->condition = Condition();
        return s;
    }

    StmtPtr ForStatement()
    {
        auto s = std::make_unique<ForStmt>();
        s->pos = Cur().pos;
        Advance();
        if (Cur().kind != Tok::Ident) FailHere(SyntaxError);
        Token v = Cur();
        Symbol* sym = FindSymbol(v.key);
        if (sym == nullptr && FindHost(v.key) == nullptr && FindBuiltin(v.key) == nullptr)
            Fail(UnknownIdentifier, v.pos, v.text);
        if (sym == nullptr || sym->kind != Symbol::Kind::Var || sym->byRef || sym->readOnly) Fail(BadAssignment, v.pos);
        if (sym->type->kind != TypeKind::Integer && sym->type->kind != TypeKind::Char) Fail(IntegerExpected, v.pos);
        ExprPtr variable = MakeVar(*sym, v.pos);
        if (Locked(*variable)) Fail(BadAssignment, v.pos);
        Advance();
        Expect(Tok::Assign, BadAssignment);
        s->from = Coerce(Expression(), sym->type, TypeMismatch);
        if (Accept(Tok::Downto))
            s->down = true;
        else
            Expect(Tok::To, ToExpected);
        s->to = Coerce(Expression(), sym->type, TypeMismatch);
        Expect(Tok::Do, DoExpected);
        locked_.emplace_back(sym->level, sym->slot);
        ++loops_;
        s->body = Statement();
        --loops_;
        locked_.pop_back();
        s->variable = std::move(variable);
        return s;
    }

    std::int32_t CaseLabel(const Type* selector)
    {
        ExprPtr e = Expression();
        if (e->type->kind != selector->kind) Fail(TypeMismatch, e->start);
        const Value& v = Constant(*e).value;
        switch (selector->kind) {
        case TypeKind::Char: return v.c;
        case TypeKind::Boolean: return v.b ? 1 : 0;
        default: return v.i;
        }
    }

    StmtPtr CaseStatement()
    {
        auto s = std::make_unique<CaseStmt>();
        s->pos = Cur().pos;
        Advance();
        s->selector = Expression();
        if (!s->selector->type->IsOrdinal()) Fail(TypeMismatch, s->selector->start);
        Expect(Tok::Of, OfExpected);
        const Type* type = s->selector->type;
        while (Cur().kind != Tok::Else && Cur().kind != Tok::EndWord) {
            CaseBranch b;
            do {
                std::int32_t low = CaseLabel(type);
                std::int32_t high = low;
                if (Accept(Tok::DotDot)) high = CaseLabel(type);
                b.ranges.emplace_back(low, high);
            } while (Accept(Tok::Comma));
            Expect(Tok::Colon, ColonExpected);
            b.body = Statement();
            s->branches.push_back(std::move(b));
            if (!Accept(Tok::Semicolon)) break;
        }
        if (Accept(Tok::Else)) s->otherwise = StatementList({Tok::EndWord}, EndExpected);
        Expect(Tok::EndWord, EndExpected);
        return s;
    }

    StmtPtr TryStatement()
    {
        auto s = std::make_unique<TryStmt>();
        s->pos = Cur().pos;
        Advance();
        s->body = StatementList({Tok::Except, Tok::Finally}, ExceptExpected);
        s->finally = Cur().kind == Tok::Finally;
        Advance();
        // except on E: Exception do …: exception classes are not part of the language.
        if (!s->finally && Cur().kind == Tok::Ident && Cur().key == "ON" && Ahead().kind == Tok::Ident)
            Fail(NotSupported, Cur().pos);
        s->handler = StatementList({Tok::EndWord}, EndExpected);
        Advance();
        return s;
    }

    StmtPtr CallStatement(ExprPtr call, std::size_t pos)
    {
        auto s = std::make_unique<CallStmt>();
        s->pos = pos;
        s->call = std::move(call);
        return s;
    }

    StmtPtr IdentStatement()
    {
        Token t = Cur();
        if (Symbol* sym = FindSymbol(t.key)) {
            switch (sym->kind) {
            case Symbol::Kind::Var: {
                Advance();
                ExprPtr target = Selectors(MakeVar(*sym, t.pos));
                return Assignment(std::move(target), t.pos);
            }
            case Symbol::Kind::Const:
                if (Ahead().kind == Tok::Assign) Fail(AssignToConstant, t.pos);
                Fail(StatementError, t.pos);
            case Symbol::Kind::Type: Fail(StatementError, t.pos);
            case Symbol::Kind::Routine: {
                Routine* r = sym->routine;
                if (Ahead().kind == Tok::Assign) {
                    if (!IsEnclosingFunction(r)) Fail(BadAssignment, t.pos);
                    Advance();
                    return Assignment(ResultVar(*r, t.pos), t.pos);
                }
                return CallStatement(RoutineCall(*r, t), t.pos);
            }
            }
        }
        if (const HostFunction* h = FindHost(t.key)) return CallStatement(HostCall(*h, t), t.pos);
        if (const BuiltinInfo* b = FindBuiltin(t.key)) {
            if (b->result == 'x') {
                Advance();
                auto j = std::make_unique<JumpStmt>();
                j->pos = t.pos;
                j->flow = b->id == Builtin::Exit ? Flow::Exit : b->id == Builtin::Break ? Flow::Break : Flow::Continue;
                if (j->flow != Flow::Exit && loops_ == 0) Fail(StatementError, t.pos);
                return j;
            }
            if (b->result == 'k') Fail(Ahead().kind == Tok::Assign ? AssignToConstant : StatementError, t.pos);
            return CallStatement(BuiltinCall(*b, t), t.pos);
        }
        if (IsRefusedName(t.key)) Fail(NotSupported, t.pos);
        Fail(UnknownIdentifier, t.pos, t.text);
    }

    StmtPtr Assignment(ExprPtr target, std::size_t pos)
    {
        if (Cur().kind != Tok::Assign) FailHere(Cur().kind == Tok::Equal ? BadAssignment : StatementError);
        Advance();
        ExprPtr value = Expression();
        if (auto* at = dynamic_cast<CharAtExpr*>(target.get())) {
            if (!at->base->IsPlace()) Fail(BadAssignment, pos);
            if (at->base->readOnly) Fail(AssignToConstant, pos);
            auto s = std::make_unique<CharAssignStmt>();
            s->pos = pos;
            s->value = Coerce(std::move(value), CharType(), TypeMismatch);
            s->target = std::move(at->base);
            s->index = std::move(at->index);
            return s;
        }
        if (!target->IsPlace()) Fail(BadAssignment, pos);
        if (target->readOnly) Fail(AssignToConstant, pos);
        if (Locked(*target)) Fail(BadAssignment, pos);
        value = Coerce(std::move(value), target->type, TypeMismatch);
        // s := s + x appends in place.
        if (auto* concat = dynamic_cast<BinaryExpr*>(value.get()); concat != nullptr && concat->op == Op::Concat) {
            auto* t = dynamic_cast<VarExpr*>(target.get());
            auto* l = dynamic_cast<VarExpr*>(concat->left.get());
            if (t != nullptr && l != nullptr && t->level == l->level && t->slot == l->slot && t->byRef == l->byRef) {
                auto s = std::make_unique<AppendStmt>();
                s->pos = pos;
                s->operatorPos = concat->pos;
                s->tail = std::move(concat->right);
                s->target = std::move(target);
                return s;
            }
        }
        auto s = std::make_unique<AssignStmt>();
        s->pos = pos;
        s->target = std::move(target);
        s->value = std::move(value);
        return s;
    }

    // ---- Expressions ----
    static ExprPtr Literal(const Type* type, std::size_t pos)
    {
        auto c = std::make_unique<ConstExpr>();
        c->type = type;
        c->pos = c->start = pos;
        c->constant = true;
        InitValue(c->value, *type);
        return c;
    }

    const ConstExpr& Constant(const Expr& e)
    {
        if (auto* c = dynamic_cast<const ConstExpr*>(&e)) return *c;
        if (!e.constant) Fail(SyntaxError, e.start); // not a constant expression
        // A constant expression that did not fold fails when it is worked out: report why.
        Run run(engine_, limits_);
        Value v;
        try {
            e.Get(run, v);
        } catch (const Fault& f) {
            Fail(f.code, f.pos, f.text);
        }
        Fail(SyntaxError, e.start);
    }

    // Works a constant expression out now; one that fails is left to fail when it runs.
    ExprPtr Fold(ExprPtr e)
    {
        if (!e->constant || dynamic_cast<ConstExpr*>(e.get()) != nullptr) return e;
        Run run(engine_, limits_);
        auto c = std::make_unique<ConstExpr>();
        try {
            e->Get(run, c->value);
        } catch (const Fault&) {
            return e;
        }
        c->type = e->type;
        c->pos = e->pos;
        c->start = e->start;
        c->constant = true;
        return c;
    }

    // Gives a new node the properties that follow from its operands.
    ExprPtr Finish(ExprPtr e, std::initializer_list<const Expr*> operands, bool pure = true)
    {
        std::uint32_t depth = 0;
        bool constant = pure;
        for (const Expr* o : operands) {
            depth = std::max(depth, o->depth);
            constant = constant && o->constant;
            e->calls = e->calls || o->calls;
        }
        e->depth = depth + 1;
        e->constant = constant;
        if (e->depth > kMaxExpressionDepth) Fail(OutOfMemory, e->pos);
        return Fold(std::move(e));
    }

    ExprPtr Unary(Op op, const Type* type, ExprPtr operand, std::size_t pos)
    {
        auto u = std::make_unique<UnaryExpr>();
        u->op = op;
        u->type = type;
        u->pos = pos;
        u->start = std::min(pos, operand->start);
        const Expr* o = operand.get();
        u->operand = std::move(operand);
        return Finish(std::move(u), {o});
    }

    ExprPtr Binary(Op op, const Type* type, ExprPtr left, ExprPtr right, std::size_t pos,
                   TypeKind operands = TypeKind::None)
    {
        auto b = std::make_unique<BinaryExpr>();
        b->op = op;
        b->type = type;
        b->pos = pos;
        b->start = left->start;
        b->operands = operands;
        const Expr* l = left.get();
        const Expr* r = right.get();
        b->left = std::move(left);
        b->right = std::move(right);
        return Finish(std::move(b), {l, r});
    }

    ExprPtr Coerce(ExprPtr e, const Type* to, int code)
    {
        if (SameType(e->type, to)) return e;
        std::size_t pos = e->pos;
        if (to->kind == TypeKind::Real && e->type->kind == TypeKind::Integer)
            return Unary(Op::IntToReal, RealType(), std::move(e), pos);
        if (to->kind == TypeKind::String && e->type->kind == TypeKind::Char)
            return Unary(Op::CharToStr, StringType(), std::move(e), pos);
        Fail(code, e->start);
    }

    // An argument of a value parameter: "string expected" and "Integer expected" say more than
    // "types differ".
    ExprPtr Argument(ExprPtr e, const Type* to)
    {
        int code = to->kind == TypeKind::String ? StringExpected : to->kind == TypeKind::Integer ? IntegerExpected : TypeMismatch;
        return Coerce(std::move(e), to, code);
    }

    ExprPtr Expression()
    {
        Deeper deeper(*this);
        ExprPtr left = SimpleExpression();
        Op op = Op::Eq;
        switch (Cur().kind) {
        case Tok::Equal: op = Op::Eq; break;
        case Tok::NotEqual: op = Op::Ne; break;
        case Tok::Less: op = Op::Lt; break;
        case Tok::LessEqual: op = Op::Le; break;
        case Tok::Greater: op = Op::Gt; break;
        case Tok::GreaterEqual: op = Op::Ge; break;
        default: return left;
        }
        std::size_t pos = Cur().pos;
        Advance();
        ExprPtr right = SimpleExpression();
        return Comparison(op, std::move(left), std::move(right), pos);
    }

    ExprPtr Comparison(Op op, ExprPtr l, ExprPtr r, std::size_t pos)
    {
        const Type* a = l->type;
        const Type* b = r->type;
        TypeKind kind = TypeKind::None;
        if (IsNumeric(a) && IsNumeric(b)) {
            kind = a->kind == TypeKind::Real || b->kind == TypeKind::Real ? TypeKind::Real : TypeKind::Integer;
        } else if (a->kind == TypeKind::Char && b->kind == TypeKind::Char) {
            kind = TypeKind::Char;
        } else if (IsText(a) && IsText(b)) {
            kind = TypeKind::String;
        } else if (a->kind == TypeKind::Boolean && b->kind == TypeKind::Boolean) {
            kind = TypeKind::Boolean;
        } else {
            Fail(TypeMismatch, pos);
        }
        if (kind == TypeKind::Real || kind == TypeKind::String) {
            const Type* to = kind == TypeKind::Real ? RealType() : StringType();
            l = Coerce(std::move(l), to, TypeMismatch);
            r = Coerce(std::move(r), to, TypeMismatch);
        }
        return Binary(op, BooleanType(), std::move(l), std::move(r), pos, kind);
    }

    ExprPtr SimpleExpression()
    {
        ExprPtr left = Term();
        for (;;) {
            Tok k = Cur().kind;
            if (k != Tok::Plus && k != Tok::Minus && k != Tok::Or && k != Tok::Xor) return left;
            std::size_t pos = Cur().pos;
            Advance();
            ExprPtr right = Term();
            left = Arithmetic(k, std::move(left), std::move(right), pos);
        }
    }

    ExprPtr Term()
    {
        ExprPtr left = Factor();
        for (;;) {
            Tok k = Cur().kind;
            if (k != Tok::Star && k != Tok::Slash && k != Tok::Div && k != Tok::Mod && k != Tok::And) return left;
            std::size_t pos = Cur().pos;
            Advance();
            ExprPtr right = Factor();
            left = Arithmetic(k, std::move(left), std::move(right), pos);
        }
    }

    ExprPtr Arithmetic(Tok k, ExprPtr l, ExprPtr r, std::size_t pos)
    {
        const Type* a = l->type;
        const Type* b = r->type;
        bool ints = a->kind == TypeKind::Integer && b->kind == TypeKind::Integer;
        bool numbers = IsNumeric(a) && IsNumeric(b);
        auto numeric = [&](Op intOp, Op realOp) {
            if (ints) return Binary(intOp, IntegerType(), std::move(l), std::move(r), pos);
            l = Coerce(std::move(l), RealType(), BadOperator);
            r = Coerce(std::move(r), RealType(), BadOperator);
            return Binary(realOp, RealType(), std::move(l), std::move(r), pos);
        };
        switch (k) {
        case Tok::Plus:
            if (numbers) return numeric(Op::AddInt, Op::AddReal);
            if (IsText(a) && IsText(b)) {
                l = Coerce(std::move(l), StringType(), BadOperator);
                r = Coerce(std::move(r), StringType(), BadOperator);
                return Binary(Op::Concat, StringType(), std::move(l), std::move(r), pos);
            }
            break;
        case Tok::Minus:
            if (numbers) return numeric(Op::SubInt, Op::SubReal);
            break;
        case Tok::Star:
            if (numbers) return numeric(Op::MulInt, Op::MulReal);
            break;
        case Tok::Slash:
            if (numbers) {
                l = Coerce(std::move(l), RealType(), BadOperator);
                r = Coerce(std::move(r), RealType(), BadOperator);
                return Binary(Op::DivReal, RealType(), std::move(l), std::move(r), pos);
            }
            break;
        case Tok::Div:
            if (ints) return Binary(Op::DivInt, IntegerType(), std::move(l), std::move(r), pos);
            break;
        case Tok::Mod:
            if (ints) return Binary(Op::ModInt, IntegerType(), std::move(l), std::move(r), pos);
            break;
        case Tok::And:
        case Tok::Or:
        case Tok::Xor: {
            bool bools = a->kind == TypeKind::Boolean && b->kind == TypeKind::Boolean;
            if (bools) {
                Op op = k == Tok::And ? Op::AndBool : k == Tok::Or ? Op::OrBool : Op::XorBool;
                return Binary(op, BooleanType(), std::move(l), std::move(r), pos);
            }
            if (ints) {
                Op op = k == Tok::And ? Op::AndInt : k == Tok::Or ? Op::OrInt : Op::XorInt;
                return Binary(op, IntegerType(), std::move(l), std::move(r), pos);
            }
            break;
        }
        default: break;
        }
        Fail(BadOperator, pos);
    }

    ExprPtr Factor()
    {
        Deeper deeper(*this);
        const Token& t = Cur();
        std::size_t pos = t.pos;
        switch (t.kind) {
        case Tok::Integer: {
            ExprPtr c = Literal(IntegerType(), pos);
            static_cast<ConstExpr&>(*c).value.i = t.integer;
            Advance();
            return c;
        }
        case Tok::Real: {
            ExprPtr c = Literal(RealType(), pos);
            static_cast<ConstExpr&>(*c).value.r = t.real;
            Advance();
            return c;
        }
        case Tok::String: {
            bool single = t.text.size() == 1;
            ExprPtr c = Literal(single ? CharType() : StringType(), pos);
            if (single)
                static_cast<ConstExpr&>(*c).value.c = static_cast<unsigned char>(t.text[0]);
            else
                static_cast<ConstExpr&>(*c).value.s = t.text;
            Advance();
            return Selectors(std::move(c));
        }
        case Tok::LParen: {
            Advance();
            ExprPtr e = Expression();
            if (Cur().kind != Tok::RParen) CloseFail(false);
            Advance();
            return Selectors(std::move(e));
        }
        case Tok::Not: {
            Advance();
            ExprPtr e = Factor();
            if (e->type->kind == TypeKind::Boolean) return Unary(Op::NotBool, BooleanType(), std::move(e), pos);
            if (e->type->kind == TypeKind::Integer) return Unary(Op::NotInt, IntegerType(), std::move(e), pos);
            Fail(BadOperator, pos);
        }
        case Tok::Minus: {
            Advance();
            // -2147483648 is an Integer although 2147483648 is not.
            if (Cur().kind == Tok::Real && Cur().bigInteger && Cur().real == 2147483648.0) {
                ExprPtr c = Literal(IntegerType(), pos);
                static_cast<ConstExpr&>(*c).value.i = INT32_MIN;
                Advance();
                return c;
            }
            ExprPtr e = Factor();
            if (e->type->kind == TypeKind::Integer) return Unary(Op::NegInt, IntegerType(), std::move(e), pos);
            if (e->type->kind == TypeKind::Real) return Unary(Op::NegReal, RealType(), std::move(e), pos);
            Fail(BadOperator, pos);
        }
        case Tok::Plus: {
            Advance();
            ExprPtr e = Factor();
            if (!IsNumeric(e->type)) Fail(BadOperator, pos);
            return e;
        }
        case Tok::Ident: return IdentFactor();
        case Tok::LBracket: Fail(NotSupported, pos); // a set
        case Tok::RParen:
        case Tok::RBracket: Fail(TooManyClosing, pos);
        default: FailHere(SyntaxError);
        }
    }

    ExprPtr IdentFactor()
    {
        Token t = Cur();
        if (Symbol* sym = FindSymbol(t.key)) {
            switch (sym->kind) {
            case Symbol::Kind::Var: Advance(); return Selectors(MakeVar(*sym, t.pos));
            case Symbol::Kind::Const: {
                Advance();
                auto c = std::make_unique<ConstExpr>();
                c->type = sym->type;
                c->pos = c->start = t.pos;
                c->constant = true;
                c->value = sym->value;
                return Selectors(std::move(c));
            }
            case Symbol::Kind::Type: Fail(TypeMismatch, t.pos);
            case Symbol::Kind::Routine: {
                ExprPtr call = RoutineCall(*sym->routine, t);
                if (call->type == NoType()) Fail(TypeMismatch, t.pos);
                return Selectors(std::move(call));
            }
            }
        }
        if (const HostFunction* h = FindHost(t.key)) {
            ExprPtr call = HostCall(*h, t);
            if (call->type == NoType()) Fail(TypeMismatch, t.pos);
            return Selectors(std::move(call));
        }
        if (const BuiltinInfo* b = FindBuiltin(t.key)) {
            if (b->result == 'k') {
                Advance();
                ExprPtr c = Literal(BooleanType(), t.pos);
                static_cast<ConstExpr&>(*c).value.b = b->id == Builtin::True;
                return c;
            }
            if (b->result == 'x') Fail(TypeMismatch, t.pos);
            ExprPtr call = BuiltinCall(*b, t);
            if (call->type == NoType()) Fail(TypeMismatch, t.pos);
            return Selectors(std::move(call));
        }
        if (IsRefusedName(t.key)) Fail(NotSupported, t.pos);
        Fail(UnknownIdentifier, t.pos, t.text);
    }

    ExprPtr MakeVar(const Symbol& sym, std::size_t pos)
    {
        auto v = std::make_unique<VarExpr>();
        v->type = sym.type;
        v->pos = v->start = pos;
        v->level = sym.level;
        v->slot = sym.slot;
        v->byRef = sym.byRef;
        v->readOnly = sym.readOnly;
        return v;
    }

    ExprPtr ResultVar(const Routine& r, std::size_t pos)
    {
        auto v = std::make_unique<VarExpr>();
        v->type = r.result;
        v->pos = v->start = pos;
        v->level = r.level;
        v->slot = r.resultSlot;
        return v;
    }

    // a[i, j], s[i], r.field after a primary.
    ExprPtr Selectors(ExprPtr e)
    {
        for (;;) {
            if (Cur().kind == Tok::LBracket) {
                std::size_t bracket = Cur().pos;
                Advance();
                for (;;) {
                    ExprPtr index = Expression();
                    if (index->type->kind != TypeKind::Integer) Fail(IntegerExpected, index->start);
                    const Expr* b = e.get();
                    const Expr* i = index.get();
                    std::size_t start = e->start;
                    bool readOnly = e->readOnly;
                    if (e->type->kind == TypeKind::Array) {
                        auto m = std::make_unique<MemberExpr>();
                        m->type = e->type->element;
                        m->low = e->type->low;
                        m->high = e->type->high;
                        m->base = std::move(e);
                        m->index = std::move(index);
                        m->pos = bracket;
                        m->start = start;
                        m->readOnly = readOnly;
                        e = Finish(std::move(m), {b, i});
                    } else if (e->type->kind == TypeKind::String) {
                        auto c = std::make_unique<CharAtExpr>();
                        c->type = CharType();
                        c->base = std::move(e);
                        c->index = std::move(index);
                        c->pos = bracket;
                        c->start = start;
                        c->readOnly = readOnly;
                        e = Finish(std::move(c), {b, i});
                    } else {
                        Fail(TypeMismatch, bracket);
                    }
                    if (!Accept(Tok::Comma)) break;
                }
                if (Cur().kind != Tok::RBracket) FailHere(BracketOpen);
                Advance();
                continue;
            }
            if (Cur().kind == Tok::Dot && e->type->kind == TypeKind::Record) {
                Advance();
                if (Cur().kind != Tok::Ident) FailHere(SyntaxError);
                const Token& f = Cur();
                const auto& fields = e->type->fields;
                auto it = std::find_if(fields.begin(), fields.end(), [&](const Field& x) { return x.key == f.key; });
                if (it == fields.end()) Fail(UnknownIdentifier, f.pos, f.text);
                auto m = std::make_unique<MemberExpr>();
                m->type = it->type;
                m->field = static_cast<int>(it - fields.begin());
                m->pos = f.pos;
                m->start = e->start;
                m->readOnly = e->readOnly;
                const Expr* b = e.get();
                m->base = std::move(e);
                e = Finish(std::move(m), {b});
                Advance();
                continue;
            }
            return e;
        }
    }

    std::vector<ExprPtr> Arguments(std::size_t& close)
    {
        Advance();
        std::vector<ExprPtr> args;
        if (Cur().kind == Tok::RParen) {
            close = Cur().pos;
            Advance();
            return args;
        }
        for (;;) {
            args.push_back(Expression());
            if (Accept(Tok::Comma)) continue;
            if (Cur().kind != Tok::RParen) CloseFail(true);
            close = Cur().pos;
            Advance();
            return args;
        }
    }

    void CountArguments(const std::vector<ExprPtr>& args, std::size_t least, std::size_t most, std::size_t close)
    {
        if (args.size() > most) Fail(BadParameter, args[most]->start);
        if (args.size() < least) Fail(BadParameter, close);
    }

    // A var argument: a variable (element, field) of exactly the parameter's type.
    void CheckVarArgument(const Expr& arg, const Type* type)
    {
        if (!arg.IsPlace() || arg.readOnly || !SameType(arg.type, type)) Fail(BadParameter, arg.start);
        if (Locked(arg)) Fail(BadAssignment, arg.start);
    }

    template <typename Call> ExprPtr FinishCall(std::unique_ptr<Call> call, const Token& name, const Type* result)
    {
        call->type = result;
        call->pos = call->start = name.pos;
        call->calls = true;
        std::uint32_t depth = 0;
        for (const ExprPtr& a : call->args) depth = std::max(depth, a->depth);
        call->depth = depth + 1;
        if (call->depth > kMaxExpressionDepth) Fail(OutOfMemory, name.pos);
        return call;
    }

    ExprPtr RoutineCall(const Routine& r, const Token& name)
    {
        Advance();
        std::size_t close = name.pos;
        std::vector<ExprPtr> args;
        if (Cur().kind == Tok::LParen) args = Arguments(close);
        CountArguments(args, r.params.size(), r.params.size(), close);
        for (std::size_t k = 0; k < args.size(); ++k) {
            const Param& p = r.params[k];
            if (p.mode == ParamMode::Var)
                CheckVarArgument(*args[k], p.type);
            else
                args[k] = Argument(std::move(args[k]), p.type);
        }
        auto call = std::make_unique<CallExpr>();
        call->routine = &r;
        call->args = std::move(args);
        return FinishCall(std::move(call), name, r.result);
    }

    ExprPtr HostCall(const HostFunction& h, const Token& name)
    {
        Advance();
        std::size_t close = name.pos;
        std::vector<ExprPtr> args;
        if (Cur().kind == Tok::LParen) args = Arguments(close);
        CountArguments(args, h.params.size(), h.params.size(), close);
        for (std::size_t k = 0; k < args.size(); ++k) {
            if (h.params[k].byRef)
                CheckVarArgument(*args[k], h.params[k].type);
            else
                args[k] = Argument(std::move(args[k]), h.params[k].type);
        }
        auto call = std::make_unique<HostCallExpr>();
        call->function = &h;
        call->args = std::move(args);
        return FinishCall(std::move(call), name, h.result);
    }

    // Format(f, [a, b, …]).
    std::vector<ExprPtr> FormatArguments(std::size_t& close)
    {
        if (Cur().kind != Tok::LParen) FailHere(BadParameter);
        Advance();
        std::vector<ExprPtr> args;
        args.push_back(Expression());
        Expect(Tok::Comma, CommaExpected);
        if (Cur().kind != Tok::LBracket) FailHere(BadParameter);
        Advance();
        if (Cur().kind != Tok::RBracket) {
            for (;;) {
                ExprPtr e = Expression();
                if (!e->type->IsScalar()) Fail(BadParameter, e->start);
                args.push_back(std::move(e));
                if (!Accept(Tok::Comma)) break;
            }
        }
        if (Cur().kind != Tok::RBracket) FailHere(BracketOpen);
        Advance();
        if (Cur().kind != Tok::RParen) CloseFail(true);
        close = Cur().pos;
        Advance();
        return args;
    }

    ExprPtr BuiltinCall(const BuiltinInfo& b, const Token& name)
    {
        Advance();
        std::size_t close = name.pos;
        std::vector<ExprPtr> args;
        std::string_view spec(b.params);
        if (b.id == Builtin::Format) {
            args = FormatArguments(close);
            args[0] = Argument(std::move(args[0]), StringType());
        } else {
            if (Cur().kind == Tok::LParen) args = Arguments(close);
            std::size_t bar = spec.find('|');
            std::size_t least = bar == std::string_view::npos ? spec.size() : bar;
            std::size_t most = bar == std::string_view::npos ? spec.size() : spec.size() - 1;
            CountArguments(args, least, most, close);
            std::size_t k = 0;
            for (char c : spec) {
                if (c == '|') continue;
                if (k >= args.size()) break;
                ExprPtr& a = args[k++];
                switch (c) {
                case 'i': a = Argument(std::move(a), IntegerType()); break;
                case 'r': a = Argument(std::move(a), RealType()); break;
                case 's': a = Argument(std::move(a), StringType()); break;
                case 'c': a = Argument(std::move(a), CharType()); break;
                case 'n':
                    if (!IsNumeric(a->type)) Fail(TypeMismatch, a->start);
                    break;
                case 'o':
                    if (!a->type->IsOrdinal()) Fail(TypeMismatch, a->start);
                    break;
                case 'V':
                    if (a->type->kind != TypeKind::Integer && a->type->kind != TypeKind::Char) Fail(BadParameter, a->start);
                    CheckVarArgument(*a, a->type);
                    break;
                case 'S': CheckVarArgument(*a, StringType()); break;
                default: break;
                }
            }
        }
        const Type* result = NoType();
        switch (b.result) {
        case 'i': result = IntegerType(); break;
        case 'r': result = RealType(); break;
        case 's': result = StringType(); break;
        case 'c': result = CharType(); break;
        case 'b': result = BooleanType(); break;
        case 'n': result = args[0]->type; break;
        default: break;
        }
        auto call = std::make_unique<BuiltinExpr>();
        call->id = b.id;
        call->type = result;
        call->pos = call->start = name.pos;
        call->calls = !b.pure && result == NoType();
        std::uint32_t depth = 0;
        bool constant = b.pure;
        for (const ExprPtr& a : args) {
            depth = std::max(depth, a->depth);
            constant = constant && a->constant;
            call->calls = call->calls || a->calls;
        }
        call->depth = depth + 1;
        call->constant = constant;
        if (call->depth > kMaxExpressionDepth) Fail(OutOfMemory, name.pos);
        call->args = std::move(args);
        return Fold(std::move(call));
    }

    Lexer lexer_;
    std::deque<Token> ahead_;
    ScriptEngine& engine_;
    const std::vector<std::unique_ptr<HostFunction>>& registered_;
    std::unordered_map<std::string, const HostFunction*> hosts_;
    const std::function<int(const std::string&)>& onUses_;
    const ScriptLimits& limits_;
    StackGuard guard_;
    std::unique_ptr<Program> program_;
    Scope* scope_ = nullptr;
    int nesting_ = 0;
    int depth_ = 0;
    int loops_ = 0;
    std::vector<std::pair<int, int>> locked_; // for-loop variables (level, slot)
    std::vector<const Routine*> functions_;   // the routines being compiled, outermost first
};

const Type* DeclaredType(const std::string& key)
{
    if (key == "EXTENDED") return RealType();
    return BuiltinType(key);
}

} // namespace

std::unique_ptr<Program> Compile(std::string_view text, ScriptEngine& engine,
                                 const std::vector<std::unique_ptr<HostFunction>>& hosts,
                                 const std::function<int(const std::string&)>& onUses, const ScriptLimits& limits)
{
    return Compiler(text, engine, hosts, onUses, limits).Compile();
}

bool ParseDeclaration(std::string_view declaration, HostFunction& out)
{
    std::vector<Token> t = Tokenize(declaration);
    std::size_t k = 0;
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
    if (is(Tok::Semicolon)) ++k;
    if (!is(Tok::End)) return false;
    out.name = std::move(f.name);
    out.key = std::move(f.key);
    out.params = std::move(f.params);
    out.result = f.result;
    return true;
}

} // namespace script_engine
