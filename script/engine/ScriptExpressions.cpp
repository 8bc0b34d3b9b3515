// The compiler's expressions: operators with Pascal precedence, conversions, constant folding,
// variables with their indexes and fields, and calls with their arguments.
#include "script/engine/ScriptCompilerState.h"

namespace script_engine {

// Gives the ConstExpr that a place requiring a constant must have, and never returns without one.
// A ConstExpr is returned as is, and a non-constant expression fails with SyntaxError at its
// start. A constant one that Fold left unfolded is evaluated again in a throwaway Run, so the
// Fault that stopped folding is reported with its own code, position and text. If that evaluation
// succeeds anyway, it falls through to SyntaxError.
const ConstExpr& Compiler::Constant(const Expr& e)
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

// Replaces a constant expression by a ConstExpr holding its value, with the same type, pos and
// start. Non-constant expressions and ConstExprs pass through unchanged. When evaluation throws,
// the tree is kept so that the fault surfaces at run time, or through Constant.
ExprPtr Compiler::Fold(ExprPtr e)
{
    if (!e->constant || dynamic_cast<ConstExpr*>(e.get()) != nullptr) return e;
    auto* chain = dynamic_cast<ChainExpr*>(e.get());
    // Each Link folds the growing chain again. The flag stops a chain that already faulted from
    // being re-evaluated in full on every further link.
    if (chain != nullptr && chain->foldFailed) return e;
    Run run(engine_, limits_);
    auto c = std::make_unique<ConstExpr>();
    try {
        e->Get(run, c->value);
    } catch (const Fault&) {
        if (chain != nullptr) chain->foldFailed = true;
        return e;
    }
    c->type = e->type;
    c->pos = e->pos;
    c->start = e->start;
    c->constant = true;
    return c;
}

// Derives the node's flags from its operands and then folds it. Depth is one more than the deepest
// operand; for example, operands of depth 2 and 5 give 6. The node is constant only when pure and
// every operand is constant. It counts as making calls if any operand does. Too deep a tree is
// reported as OutOfMemory at the node's position.
ExprPtr Compiler::Finish(ExprPtr e, std::initializer_list<const Expr*> operands, bool pure)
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

ExprPtr Compiler::Unary(Op op, const Type* type, ExprPtr operand, std::size_t pos)
{
    auto u = std::make_unique<UnaryExpr>();
    u->op = op;
    u->type = type;
    u->pos = pos;
    // The start is the earlier of the operator and its operand. A prefix operator starts at
    // itself, while a conversion placed at the operand's pos keeps the operand's start.
    u->start = std::min(pos, operand->start);
    // The raw pointer is taken before the move, so Finish can still read the operand after u owns
    // it.
    const Expr* o = operand.get();
    u->operand = std::move(operand);
    return Finish(std::move(u), {o});
}

// Wraps e in an OrdinalExpr of type to. It serves both casts and narrowing between ordinal types
// of the same whole type.
ExprPtr Compiler::Ordinal(ExprPtr e, const Type* to, std::size_t pos)
{
    auto o = std::make_unique<OrdinalExpr>();
    o->type = to;
    o->pos = pos;
    o->start = std::min(pos, e->start);
    const Expr* operand = e.get();
    o->operand = std::move(e);
    return Finish(std::move(o), {operand});
}

// Makes e fit the type to, or fails with code at e's start. Only four routes succeed: the same
// type; an ordinal of the same whole type; Integer to Real through IntToReal; and Char to String
// through CharToStr.
ExprPtr Compiler::Coerce(ExprPtr e, const Type* to, int code)
{
    if (SameType(e->type, to)) return e;
    // A value of one ordinal type where another of the same whole type is wanted: checked where it
    // may lie outside.
    if (to->IsOrdinal() && e->type->IsOrdinal() && e->type->Whole() == to->Whole()) {
        // A source range inside the target needs no wrapper. For example, 1..10 into 0..100 is
        // returned unchanged, while 0..100 into 1..10 gets an OrdinalExpr.
        if (e->type->low >= to->low && e->type->high <= to->high) return e;
        std::size_t start = e->start;
        return Ordinal(std::move(e), to, start);
    }
    std::size_t pos = e->pos;
    if (to->kind == TypeKind::Real && e->type->kind == TypeKind::Integer)
        return Unary(Op::IntToReal, RealType(), std::move(e), pos);
    if (to->kind == TypeKind::String && e->type->kind == TypeKind::Char)
        return Unary(Op::CharToStr, StringType(), std::move(e), pos);
    Fail(code, e->start);
}

ExprPtr Compiler::Argument(ExprPtr e, const Type* to)
{
    // The error code follows the parameter's kind, so a wrong argument reports "string expected"
    // or "Integer expected" where those apply, and TypeMismatch otherwise.
    int code = to->kind == TypeKind::String ? StringExpected : to->kind == TypeKind::Integer ? IntegerExpected : TypeMismatch;
    return Coerce(std::move(e), to, code);
}

// A relational operator binds loosest and is taken at most once per level. In a < b < c, the
// second < is left for the caller to reject.
ExprPtr Compiler::Expression()
{
    Deeper deeper(*this);
    ExprPtr left = SimpleExpression();
    // This initial value is only a placeholder; every path that uses op sets it in the switch.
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

// Picks the kind in which both sides are compared. Numbers compare as Real if either side is Real,
// so 1 < 2.5 converts the 1. Two Chars compare as Char, while a Char against a String compares as
// String. An Enum needs the same whole type on both sides. Only the Real and String kinds need
// conversions.
ExprPtr Compiler::Comparison(Op op, ExprPtr l, ExprPtr r, std::size_t pos)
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
    } else if (a->kind == TypeKind::Enum && a->Whole() == b->Whole()) {
        kind = TypeKind::Enum;
    } else {
        Fail(TypeMismatch, pos);
    }
    if (kind == TypeKind::Real || kind == TypeKind::String) {
        const Type* to = kind == TypeKind::Real ? RealType() : StringType();
        l = Coerce(std::move(l), to, TypeMismatch);
        r = Coerce(std::move(r), to, TypeMismatch);
    }
    auto c = std::make_unique<CompareExpr>();
    c->op = op;
    c->type = BooleanType();
    c->pos = pos;
    // The start is read after coercion. A wrapper built by Coerce keeps the operand's start.
    c->start = l->start;
    c->operands = kind;
    const Expr* left = l.get();
    const Expr* right = r.get();
    c->left = std::move(l);
    c->right = std::move(r);
    return Finish(std::move(c), {left, right});
}

// Additive operators are left-associative. a - b + c builds (a - b) + c, each step going through
// Arithmetic.
ExprPtr Compiler::SimpleExpression()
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

// Operands here come from Factor, and SimpleExpression takes its operands from Term. This is what
// makes * / div mod and bind tighter than + - or xor.
ExprPtr Compiler::Term()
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

// Chooses the operator and result type from the token and the operand kinds. / always gives Real,
// so 7 / 2 is 3.5, while div and mod take only Integers. and, or and xor are logical on Booleans
// and bitwise on Integers. + also joins texts. Mixed Integer and Real operands use the Real
// operator, and Link then converts the Integer side.
ExprPtr Compiler::Arithmetic(Tok k, ExprPtr l, ExprPtr r, std::size_t pos)
{
    const Type* a = l->type;
    const Type* b = r->type;
    const bool ints = a->kind == TypeKind::Integer && b->kind == TypeKind::Integer;
    const bool numbers = IsNumeric(a) && IsNumeric(b);
    const bool bools = a->kind == TypeKind::Boolean && b->kind == TypeKind::Boolean;
    // The operator and the type of its operands and result; none for operands it does not take.
    Op op = Op::AddInt;
    const Type* type = nullptr;
    auto numeric = [&](Op intOp, Op realOp) {
        op = ints ? intOp : realOp;
        type = ints ? IntegerType() : RealType();
    };
    switch (k) {
    case Tok::Plus:
        if (numbers) numeric(Op::AddInt, Op::AddReal);
        else if (IsText(a) && IsText(b)) op = Op::Concat, type = StringType();
        break;
    case Tok::Minus:
        if (numbers) numeric(Op::SubInt, Op::SubReal);
        break;
    case Tok::Star:
        if (numbers) numeric(Op::MulInt, Op::MulReal);
        break;
    case Tok::Slash:
        if (numbers) op = Op::DivReal, type = RealType();
        break;
    case Tok::Div:
        if (ints) op = Op::DivInt, type = IntegerType();
        break;
    case Tok::Mod:
        if (ints) op = Op::ModInt, type = IntegerType();
        break;
    case Tok::And:
    case Tok::Or:
    case Tok::Xor:
        if (bools) {
            op = k == Tok::And ? Op::AndBool : k == Tok::Or ? Op::OrBool : Op::XorBool;
            type = BooleanType();
        } else if (ints) {
            op = k == Tok::And ? Op::AndInt : k == Tok::Or ? Op::OrInt : Op::XorInt;
            type = IntegerType();
        }
        break;
    default: break;
    }
    if (type == nullptr) Fail(BadOperator, pos);
    return Link(op, type, std::move(l), std::move(r), pos);
}

// Builds left-leaning runs such as a + b - c as one ChainExpr that holds the first operand and a
// list of links, instead of nested binary nodes. The chain's depth grows only with its right
// operands, so a long run of additions does not reach kMaxExpressionDepth.
ExprPtr Compiler::Link(Op op, const Type* type, ExprPtr l, ExprPtr r, std::size_t pos)
{
    auto* chain = dynamic_cast<ChainExpr*>(l.get());
    // A chain on the left is not coerced, because its running value can be Integer while this link
    // needs Real.
    if (chain == nullptr) l = Coerce(std::move(l), type, BadOperator);
    r = Coerce(std::move(r), type, BadOperator);
    // Constant texts: the right one appended to the left one in place, so that a chain of n
    // constants is joined in time linear in its length (a text beyond the limit is left to fail
    // when it runs).
    auto* lc = dynamic_cast<ConstExpr*>(l.get());
    auto* rc = dynamic_cast<ConstExpr*>(r.get());
    // Two constant texts within maxStringBytes are joined at once. The left ConstExpr is reused
    // and takes the operator's position.
    if (op == Op::Concat && lc != nullptr && rc != nullptr &&
        lc->value.Text().size() + rc->value.Text().size() <= limits_.maxStringBytes) {
        lc->value.Text() += rc->value.Text();
        lc->pos = pos;
        return l;
    }
    std::unique_ptr<ChainExpr> c;
    if (chain != nullptr) {
        c.reset(static_cast<ChainExpr*>(l.release()));
        // When the running value is Integer and this link is Real, an operand-less IntToReal link
        // converts it first. For example, i + j + 1.5 gives links AddInt j, IntToReal, AddReal
        // 1.5.
        if (!SameType(c->type, type)) c->links.push_back({Op::IntToReal, nullptr, pos}); // Integer to Real
    } else {
        c = std::make_unique<ChainExpr>();
        c->start = l->start;
        c->depth = l->depth + 1;
        c->constant = l->constant;
        c->calls = l->calls;
        c->first = std::move(l);
    }
    c->type = type;
    c->pos = pos;
    c->depth = std::max(c->depth, r->depth + 1);
    c->constant = c->constant && r->constant;
    c->calls = c->calls || r->calls;
    c->links.push_back({op, std::move(r), pos});
    if (c->depth > kMaxExpressionDepth) Fail(OutOfMemory, pos);
    return Fold(std::move(c));
}

// Parses the tightest level: literals, parenthesised expressions, not, unary minus and plus, and
// identifiers. String literals and parenthesised expressions may be followed by selectors, as in
// 'abc'[2].
ExprPtr Compiler::Factor()
{
    Deeper deeper(*this);
    const Token& t = Cur();
    std::size_t pos = t.pos;
    switch (t.kind) {
    case Tok::Integer: {
        ExprPtr c = Literal(IntegerType(), pos);
        static_cast<ConstExpr&>(*c).value.SetInteger(t.integer);
        Advance();
        return c;
    }
    case Tok::Real: {
        ExprPtr c = Literal(RealType(), pos);
        static_cast<ConstExpr&>(*c).value.SetReal(t.real);
        Advance();
        return c;
    }
    case Tok::String: {
        // A one-byte literal is a Char. Any other length, including zero, is a String.
        bool single = t.text.size() == 1;
        ExprPtr c = Literal(single ? CharType() : StringType(), pos);
        if (single)
            static_cast<ConstExpr&>(*c).value.SetChar(static_cast<unsigned char>(t.text[0]));
        else
            static_cast<ConstExpr&>(*c).value.SetString(t.text);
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
        // not takes only a factor, so not a = b parses as (not a) = b.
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
            static_cast<ConstExpr&>(*c).value.SetInteger(INT32_MIN);
            Advance();
            return c;
        }
        // Unary minus also takes only a factor, so -x * y is (-x) * y.
        ExprPtr e = Factor();
        if (e->type->kind == TypeKind::Integer) return Unary(Op::NegInt, IntegerType(), std::move(e), pos);
        if (e->type->kind == TypeKind::Real) return Unary(Op::NegReal, RealType(), std::move(e), pos);
        Fail(BadOperator, pos);
    }
    case Tok::Plus: {
        Advance();
        ExprPtr e = Factor();
        // Unary plus only checks that its operand is numeric and returns it unchanged.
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

// The lookup order is: declared symbols, then host functions, then builtins, then builtin type
// names. A name found earlier hides one of the same key found later. Refused names fail with
// NotSupported, and anything else not found fails with UnknownIdentifier carrying the name.
ExprPtr Compiler::IdentFactor()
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
            // A named constant becomes a ConstExpr with a copy of its value, so expressions using
            // it can fold.
            c->value = sym->value;
            return Selectors(std::move(c));
        }
        case Symbol::Kind::Type:
            // A type name is only valid in a cast of the form T(...). Ahead peeks at the next
            // token without consuming it.
            if (Ahead().kind == Tok::LParen) return Cast(sym->type, t);
            Fail(TypeMismatch, t.pos);
        case Symbol::Kind::Routine: {
            ExprPtr call = RoutineCall(*sym->routine, t);
            // A routine without a result is rejected here, because an expression needs a value.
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
        // Builtins with result 'k' are the keyword constants. They take no arguments or selectors,
        // and only Builtin::True yields true.
        if (b->result == 'k') {
            Advance();
            ExprPtr c = Literal(BooleanType(), t.pos);
            static_cast<ConstExpr&>(*c).value.SetBoolean(b->id == Builtin::True);
            return c;
        }
        // Builtins with result 'x' cannot appear in an expression at all.
        if (b->result == 'x') Fail(TypeMismatch, t.pos);
        ExprPtr call = BuiltinCall(*b, t);
        if (call->type == NoType()) Fail(TypeMismatch, t.pos);
        return Selectors(std::move(call));
    }
    if (const Type* type = BuiltinType(t.key)) {
        if (Ahead().kind == Tok::LParen) return Cast(type, t);
        Fail(TypeMismatch, t.pos);
    }
    if (IsRefusedName(t.key)) Fail(NotSupported, t.pos);
    Fail(UnknownIdentifier, t.pos, t.text);
}

// Casts between ordinal types only; both the target and the operand must be ordinal. The caller
// has already seen the '(' through Ahead, and the two Advance calls step over the name and that
// parenthesis.
ExprPtr Compiler::Cast(const Type* type, const Token& name)
{
    if (!type->IsOrdinal()) Fail(TypeMismatch, name.pos);
    Advance(); // the type's name
    Advance(); // (
    ExprPtr e = Expression();
    if (Cur().kind != Tok::RParen) CloseFail(false);
    Advance();
    if (!e->type->IsOrdinal()) Fail(TypeMismatch, e->start);
    return Selectors(Ordinal(std::move(e), type, name.pos));
}

// Applies postfix selectors until none follows: [i] on arrays and strings, and .field on records.
// A dot after a non-record value is left for the caller.
ExprPtr Compiler::Selectors(ExprPtr e)
{
    for (;;) {
        if (Cur().kind == Tok::LBracket) {
            std::size_t bracket = Cur().pos;
            Advance();
            for (;;) {
                ExprPtr index = Expression();
                // An array's index is of its index type's whole type, a string's an Integer.
                const Type* wanted = e->type->kind == TypeKind::Array ? e->type->index->Whole() : IntegerType();
                if (!index->type->IsOrdinal() || index->type->Whole() != wanted)
                    Fail(wanted == IntegerType() ? IntegerExpected : TypeMismatch, index->start);
                const Expr* b = e.get();
                const Expr* i = index.get();
                std::size_t start = e->start;
                bool readOnly = e->readOnly;
                if (e->type->kind == TypeKind::Array) {
                    auto m = std::make_unique<MemberExpr>();
                    m->type = e->type->element;
                    m->low = e->type->low;
                    m->high = e->type->high;
                    if (m->type->IsPacked()) m->packed = PackedSize(m->type->kind);
                    m->base = std::move(e);
                    m->index = std::move(index);
                    m->pos = bracket;
                    m->start = start;
                    // Read-only access carries over, so an element or character of a read-only
                    // value stays read-only.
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
                // a[i, j] is a[i][j]. The next index applies to the element just built in e.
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
            // Fields are found by key with a linear search, and the position of the match is
            // stored in m->field.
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

// Expects Cur() to be '('. It sets close to the position of ')', which is where errors for too few
// arguments are reported.
std::vector<ExprPtr> Compiler::Arguments(std::size_t& close)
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

void Compiler::CountArguments(const std::vector<ExprPtr>& args, std::size_t least, std::size_t most, std::size_t close)
{
    // Too many arguments are reported at the first extra one. With most = 2 and three arguments,
    // that is args[2]. Too few are reported at the closing parenthesis.
    if (args.size() > most) Fail(BadParameter, args[most]->start);
    if (args.size() < least) Fail(BadParameter, close);
}

void Compiler::CheckVarArgument(const Expr& arg, const Type* type)
{
    // A var argument must be a writable place of exactly the parameter's type; no coercion is
    // applied. A place that Locked reports gives BadAssignment instead.
    if (!arg.IsPlace() || arg.readOnly || !SameType(arg.type, type)) Fail(BadParameter, arg.start);
    if (Locked(arg)) Fail(BadAssignment, arg.start);
}

// Steps past the name, and treats parentheses as optional. Without them, close stays at the name,
// so missing arguments are reported there. The argument count must equal the parameter count
// exactly.
std::vector<ExprPtr> Compiler::CallArguments(const Token& name, const std::vector<ParamSpec>& params)
{
    Advance();
    std::size_t close = name.pos;
    std::vector<ExprPtr> args;
    if (Cur().kind == Tok::LParen) args = Arguments(close);
    CountArguments(args, params.size(), params.size(), close);
    for (std::size_t k = 0; k < args.size(); ++k) {
        if (params[k].byRef)
            CheckVarArgument(*args[k], params[k].type);
        else
            args[k] = Argument(std::move(args[k]), params[k].type);
    }
    return args;
}

ExprPtr Compiler::RoutineCall(const Routine& r, const Token& name)
{
    std::vector<ParamSpec> params;
    // Only Var parameters are passed by reference. Every other mode is passed by value and
    // coerced.
    for (const Param& p : r.params) params.push_back({p.type, p.mode == ParamMode::Var});
    auto call = std::make_unique<CallExpr>();
    call->routine = &r;
    call->args = CallArguments(name, params);
    return FinishCall(std::move(call), name, r.result);
}

ExprPtr Compiler::HostCall(const HostFunction& h, const Token& name)
{
    auto call = std::make_unique<HostCallExpr>();
    call->function = &h;
    call->args = CallArguments(name, h.params);
    return FinishCall(std::move(call), name, h.result);
}

// Parses Format(fmt, [a, b, ...]). The second argument must be a bracketed list of scalar
// expressions, and the list may be empty. The result holds the format string first, followed by
// each list item in order.
std::vector<ExprPtr> Compiler::FormatArguments(std::size_t& close)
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

// Low and High become constant literals. The argument is either a type name alone in parentheses,
// or an expression whose type is used and which is then discarded. An array type is replaced by
// its index type; for example, High of an array[1..10] variable gives 10.
ExprPtr Compiler::TypeBound(const BuiltinInfo& b, const Token& name)
{
    if (Cur().kind != Tok::LParen) FailHere(BadParameter);
    Advance();
    const Type* type = nullptr;
    std::size_t start = Cur().pos;
    // A type name followed by anything but ')', as in Integer(x), is parsed as an expression
    // instead.
    if (Cur().kind == Tok::Ident && NamesType(Cur()) && Ahead().kind == Tok::RParen)
        type = TypeReference();
    else
        type = Expression()->type;
    if (Cur().kind != Tok::RParen) CloseFail(true);
    Advance();
    if (type->kind == TypeKind::Array) type = type->index;
    if (!type->IsOrdinal()) Fail(TypeMismatch, start);
    ExprPtr c = Literal(type, name.pos);
    static_cast<ConstExpr&>(*c).value.SetOrdinal(type->kind, b.id == Builtin::Low ? type->low : type->high);
    return c;
}

// b.params gives one letter per argument, and the letters after '|' are optional. For example,
// "is|i" gives least = 2 and most = 3. i, r, s and c coerce the argument; n demands a numeric
// value and o an ordinal one; V demands a var ordinal and S a var String. The result letters n and
// t take the whole type and the exact type of the first argument.
ExprPtr Compiler::BuiltinCall(const BuiltinInfo& b, const Token& name)
{
    Advance();
    std::size_t close = name.pos;
    std::vector<ExprPtr> args;
    std::string_view letters(b.params);
    // Low and High do their own parsing from the '(' onward, since Advance has already passed the
    // name.
    if (b.id == Builtin::Low || b.id == Builtin::High) return TypeBound(b, name);
    if (b.id == Builtin::Format) {
        args = FormatArguments(close);
        args[0] = Argument(std::move(args[0]), StringType());
    } else {
        if (Cur().kind == Tok::LParen) args = Arguments(close);
        // The length of an array is its type's: the array itself is not worked out.
        if (b.id == Builtin::Length && args.size() == 1 && args[0]->type->kind == TypeKind::Array) {
            ExprPtr c = Literal(IntegerType(), name.pos);
            static_cast<ConstExpr&>(*c).value.SetInteger(static_cast<std::int32_t>(args[0]->type->Length()));
            return c;
        }
        std::size_t bar = letters.find('|');
        std::size_t least = bar == std::string_view::npos ? letters.size() : bar;
        std::size_t most = bar == std::string_view::npos ? letters.size() : letters.size() - 1;
        CountArguments(args, least, most, close);
        std::size_t k = 0;
        for (char c : letters) {
            if (c == '|') continue;
            // Stops at the first letter for which no argument was given, that is, a missing
            // optional argument.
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
                if (!a->type->IsOrdinal()) Fail(BadParameter, a->start);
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
    case 'n': result = args[0]->type->Whole(); break;
    case 't': result = args[0]->type; break;
    default: break;
    }
    auto call = std::make_unique<BuiltinExpr>();
    call->id = b.id;
    call->type = result;
    call->pos = call->start = name.pos;
    // A builtin that is impure and has no result counts as a call by itself. Otherwise the call
    // flag depends only on the arguments.
    call->calls = !b.pure && result == NoType();
    std::uint32_t depth = 0;
    // The call is constant only when the builtin is pure and every argument is constant. Only then
    // can Fold evaluate it.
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

} // namespace script_engine
