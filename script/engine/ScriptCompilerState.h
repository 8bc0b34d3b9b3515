#pragma once
// The compiler: one pass over the text that checks names and types and builds the tree. Its
// steps are shared by the units that compile declarations (ScriptCompiler.cpp), statements
// (ScriptStatements.cpp) and expressions (ScriptExpressions.cpp).
#include "script/engine/ScriptBuiltins.h"
#include "script/engine/ScriptLexer.h"
#include "script/engine/ScriptTree.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace script_engine {

// Height of an expression tree (a chain of operators is one level); deeper ones are refused so
// that neither the evaluator nor the tree's release can run out of stack.
constexpr std::uint32_t kMaxExpressionDepth = 1000;
// Nesting of blocks, statements, parentheses and types the compiler follows; a deeper text is
// refused at once instead of when the stack runs short.
constexpr int kMaxParseDepth = 4000;
// Sizes of variables are added up to at most this, far beyond any limit, so that they never wrap.
constexpr std::size_t kByteCap = std::size_t(1) << 60;
inline std::size_t AddBytes(std::size_t a, std::size_t b) { return std::min(kByteCap, a + b); }

using namespace ::ScriptErrorCode;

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

inline const Type* BuiltinType(const std::string& key)
{
    if (key == "INTEGER" || key == "LONGINT") return IntegerType();
    if (key == "DOUBLE" || key == "REAL") return RealType();
    if (key == "BOOLEAN") return BooleanType();
    if (key == "CHAR") return CharType();
    if (key == "STRING") return StringType();
    return nullptr;
}

inline bool IsNumeric(const Type* t) { return t->kind == TypeKind::Integer || t->kind == TypeKind::Real; }
inline bool IsText(const Type* t) { return t->kind == TypeKind::String || t->kind == TypeKind::Char; }

inline bool StartsStatement(Tok k)
{
    switch (k) {
    case Tok::Ident: case Tok::Begin: case Tok::If: case Tok::While: case Tok::Repeat: case Tok::For:
    case Tok::Case: case Tok::Try: return true;
    default: return false;
    }
}

inline bool StartsExpression(Tok k)
{
    switch (k) {
    case Tok::Ident: case Tok::Integer: case Tok::Real: case Tok::String: case Tok::LParen: case Tok::Not:
    case Tok::Minus: case Tok::Plus: return true;
    default: return false;
    }
}

inline bool IsRefusedName(const std::string& key)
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

    std::unique_ptr<Program> Compile();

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
    Symbol* FindSymbol(const std::string& key);
    const HostFunction* FindHost(const std::string& key) const
    {
        auto it = hosts_.find(key);
        return it == hosts_.end() ? nullptr : it->second;
    }
    void Declare(const std::string& key, std::size_t pos, Symbol symbol);
    void DeclareVariable(const Token& name, const Type* type);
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
    StmtPtr Block(Scope& scope);

    void ConstSection();

    void TypeSection();

    void VarSection();

    const Type* TypeDefinition();

    const Type* TypeReference();

    // The identifier names a type: a declared one, or a built-in one that no declaration hides.
    bool NamesType(const Token& t);

    // (A, B, C): its names become constants of the new type, 0, 1, 2 ….
    const Type* EnumType();

    // low..high of constants of one ordinal type.
    const Type* SubrangeType();

    // The index of an array: the name of an ordinal type or a subrange.
    const Type* IndexType();

    // The ordinal type of whole's values from low to high (whole itself when they are all of it).
    const Type* Subrange(const Type* whole, std::int32_t low, std::int32_t high);

    const Type* Keep(std::unique_ptr<Type> t)
    {
        program_->types.push_back(std::move(t));
        return program_->types.back().get();
    }

    const Type* ArrayType();

    const Type* RecordType();

    static bool SameParams(const std::vector<Param>& a, const std::vector<Param>& b);

    std::vector<Param> ParameterList();

    void RoutineDeclaration();

    // ---- Statements ----
    StmtPtr Statement();

    StmtList StatementList(std::initializer_list<Tok> ends, int code);

    StmtPtr Compound();

    ExprPtr Condition();

    StmtPtr IfStatement();

    StmtPtr WhileStatement();

    StmtPtr RepeatStatement();

    StmtPtr ForStatement();

    std::int32_t CaseLabel(const Type* selector, std::size_t& start);

    StmtPtr CaseStatement();

    StmtPtr TryStatement();

    StmtPtr CallStatement(ExprPtr call, std::size_t pos);

    StmtPtr IdentStatement();

    StmtPtr Assignment(ExprPtr target, std::size_t pos);

    // target := a chain of concatenations that has target as one of its parts, as a statement
    // that works in target's own storage; nullptr for any other assignment.
    static StmtPtr ConcatAssignment(ExprPtr& target, ExprPtr& value, std::size_t pos);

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

    const ConstExpr& Constant(const Expr& e);

    // Works a constant expression out now; one that fails is left to fail when it runs.
    ExprPtr Fold(ExprPtr e);

    // Gives a new node the properties that follow from its operands.
    ExprPtr Finish(ExprPtr e, std::initializer_list<const Expr*> operands, bool pure = true);

    ExprPtr Unary(Op op, const Type* type, ExprPtr operand, std::size_t pos);

    // left op right, where op takes and gives values of type: right joins the chain left is (the
    // chain is left as it is when left is not one); constant texts are joined as they are read.
    ExprPtr Link(Op op, const Type* type, ExprPtr left, ExprPtr right, std::size_t pos);

    // e as a value of the ordinal type to, checked against its bounds.
    ExprPtr Ordinal(ExprPtr e, const Type* to, std::size_t pos);

    ExprPtr Coerce(ExprPtr e, const Type* to, int code);

    // An argument of a value parameter: "string expected" and "Integer expected" say more than
    // "types differ".
    ExprPtr Argument(ExprPtr e, const Type* to);

    ExprPtr Expression();

    ExprPtr Comparison(Op op, ExprPtr l, ExprPtr r, std::size_t pos);

    ExprPtr SimpleExpression();

    ExprPtr Term();

    ExprPtr Arithmetic(Tok k, ExprPtr l, ExprPtr r, std::size_t pos);

    ExprPtr Factor();

    ExprPtr IdentFactor();

    // T(x) of an ordinal type T and an ordinal x.
    ExprPtr Cast(const Type* type, const Token& name);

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
        Symbol result;
        result.type = r.result;
        result.level = r.level;
        result.slot = r.resultSlot;
        return MakeVar(result, pos);
    }

    // a[i, j], s[i], r.field after a primary.
    ExprPtr Selectors(ExprPtr e);

    std::vector<ExprPtr> Arguments(std::size_t& close);

    void CountArguments(const std::vector<ExprPtr>& args, std::size_t least, std::size_t most, std::size_t close);

    // A var argument: a variable (element, field) of exactly the parameter's type.
    void CheckVarArgument(const Expr& arg, const Type* type);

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

    // The arguments of a call: counted, var arguments checked, value arguments converted.
    std::vector<ExprPtr> CallArguments(const Token& name, const std::vector<ParamSpec>& params);

    ExprPtr RoutineCall(const Routine& r, const Token& name);

    ExprPtr HostCall(const HostFunction& h, const Token& name);

    // Format(f, [a, b, …]).
    std::vector<ExprPtr> FormatArguments(std::size_t& close);

    // Low(x) and High(x) of an ordinal type or an array's index (a type's name or an expression of
    // the type, which is not worked out): a constant.
    ExprPtr TypeBound(const BuiltinInfo& b, const Token& name);

    ExprPtr BuiltinCall(const BuiltinInfo& b, const Token& name);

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

} // namespace script_engine
