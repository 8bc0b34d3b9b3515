// The compiler's statements: blocks, assignments, calls, if, case, loops and try.
#include "script/engine/ScriptCompilerState.h"

#include <iterator>
#include <map>

namespace script_engine {

StmtPtr Compiler::Statement()
{
    // Tokens that may follow a statement give an EmptyStmt and consume nothing, so "begin end",
    // ";;" and "then else" parse.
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
    // A stray ')' or ']' is reported as TooManyClosing rather than as a general statement error.
    case Tok::RParen: case Tok::RBracket: Fail(TooManyClosing, Cur().pos);
    default: FailHere(StatementError);
    }
}

// Ends on one of the given tokens without consuming it, so the caller advances past it. When the
// next token could start a statement, the fault is a missing semicolon; any other token gets the
// given code.
StmtList Compiler::StatementList(std::initializer_list<Tok> ends, int code)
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

StmtPtr Compiler::Compound()
{
    auto s = std::make_unique<CompoundStmt>();
    s->pos = Cur().pos;
    // Consumes BEGIN. The nesting depth is raised for the body and stored on the node.
    Advance();
    s->nesting = ++nesting_;
    s->list = StatementList({Tok::EndWord}, EndExpected);
    --nesting_;
    // StatementList only returns with EndWord as the current token, so this consumes the END.
    Advance();
    return s;
}

ExprPtr Compiler::Condition()
{
    ExprPtr e = Expression();
    // The fault points at the start of the condition's expression.
    if (e->type->kind != TypeKind::Boolean) Fail(TypeMismatch, e->start);
    return e;
}

StmtPtr Compiler::IfStatement()
{
    auto s = std::make_unique<IfStmt>();
    s->pos = Cur().pos;
    Advance();
    s->condition = Condition();
    Expect(Tok::Then, ThenExpected);
    s->then = Statement();
    // The inner statement's own IfStatement takes an ELSE before this one can, so an ELSE belongs
    // to the nearest IF.
    if (Accept(Tok::Else)) s->otherwise = Statement();
    return s;
}

StmtPtr Compiler::WhileStatement()
{
    auto s = std::make_unique<WhileStmt>();
    s->pos = Cur().pos;
    Advance();
    s->condition = Condition();
    Expect(Tok::Do, DoExpected);
    // loops_ counts the loop bodies being parsed. Break and Continue are accepted only while it is
    // above zero.
    ++loops_;
    s->body = Statement();
    --loops_;
    return s;
}

StmtPtr Compiler::RepeatStatement()
{
    auto s = std::make_unique<RepeatStmt>();
    s->pos = Cur().pos;
    Advance();
    ++loops_;
    // The condition after UNTIL is parsed once loops_ is lowered again, and the Advance consumes
    // UNTIL.
    s->body = StatementList({Tok::Until}, UntilExpected);
    --loops_;
    Advance();
    s->condition = Condition();
    return s;
}

StmtPtr Compiler::ForStatement()
{
    auto s = std::make_unique<ForStmt>();
    s->pos = Cur().pos;
    Advance();
    if (Cur().kind != Tok::Ident) FailHere(SyntaxError);
    Token v = Cur();
    Symbol* sym = FindSymbol(v.key);
    // A name that is unknown everywhere is UnknownIdentifier. A host or builtin name, or a
    // variable that is by reference, read-only, or already another FOR's control variable, is
    // BadAssignment.
    if (sym == nullptr && FindHost(v.key) == nullptr && FindBuiltin(v.key) == nullptr)
        Fail(UnknownIdentifier, v.pos, v.text);
    if (sym == nullptr || sym->kind != Symbol::Kind::Var || sym->byRef || sym->readOnly) Fail(BadAssignment, v.pos);
    if (!sym->type->IsOrdinal()) Fail(IntegerExpected, v.pos);
    ExprPtr variable = MakeVar(*sym, v.pos);
    if (Locked(*variable)) Fail(BadAssignment, v.pos);
    Advance();
    Expect(Tok::Assign, BadAssignment);
    // The bounds are checked against the variable's own bounds before the loop, whether it runs
    // or not; a constant bound outside them does not compile.
    const Type* whole = sym->type->Whole();
    auto bound = [&] {
        ExprPtr e = Coerce(Expression(), whole, TypeMismatch);
        if (e->constant) {
            const std::int32_t v = Constant(*e).value.Ordinal(whole->kind);
            // For example, with a variable whose type has low 1 and high 10, "for i := 0 to 5"
            // fails with OutOfRange at the 0.
            if (v < sym->type->low || v > sym->type->high) Fail(OutOfRange, e->start);
        }
        return e;
    };
    s->from = bound();
    if (Accept(Tok::Downto))
        s->down = true;
    else
        Expect(Tok::To, ToExpected);
    s->to = bound();
    Expect(Tok::Do, DoExpected);
    // The variable's level and slot stay in locked_ while the body is parsed, so Assignment
    // refuses an assignment to it inside the loop, and so does a nested FOR over the same
    // variable.
    locked_.emplace_back(sym->level, sym->slot);
    ++loops_;
    s->body = Statement();
    --loops_;
    locked_.pop_back();
    s->variable = std::move(variable);
    return s;
}

std::int32_t Compiler::CaseLabel(const Type* selector, std::size_t& start)
{
    ExprPtr e = Expression();
    start = e->start;
    // A label must be ordinal and share the selector's Whole type. The fault points at the label's
    // start.
    if (!e->type->IsOrdinal() || e->type->Whole() != selector->Whole()) Fail(TypeMismatch, e->start);
    return Constant(*e).value.Ordinal(selector->kind);
}

StmtPtr Compiler::CaseStatement()
{
    auto s = std::make_unique<CaseStmt>();
    s->pos = Cur().pos;
    Advance();
    s->selector = Expression();
    if (!s->selector->type->IsOrdinal()) Fail(TypeMismatch, s->selector->start);
    Expect(Tok::Of, OfExpected);
    const Type* type = s->selector->type;
    // Every value may label one branch only, and a range runs upwards.
    std::map<std::int32_t, std::int32_t> taken; // low → high of the labels so far
    while (Cur().kind != Tok::Else && Cur().kind != Tok::EndWord) {
        CaseBranch b;
        do {
            std::size_t lowStart = 0, highStart = 0;
            std::int32_t low = CaseLabel(type, lowStart);
            std::int32_t high = low;
            if (Accept(Tok::DotDot)) {
                high = CaseLabel(type, highStart);
                if (high < low) Fail(OutOfRange, highStart);
            }
            // next is the first range starting at or above low. It overlaps when it starts at or
            // before high, and the range before it overlaps when it ends at or after low. For
            // example, with {1..3, 7..9} taken, 4..6 passes, but 3 fails because 1..3 ends at 3.
            auto next = taken.lower_bound(low);
            if ((next != taken.end() && next->first <= high) || (next != taken.begin() && std::prev(next)->second >= low))
                Fail(DuplicateIdentifier, lowStart);
            taken.emplace(low, high);
            b.ranges.emplace_back(low, high);
        } while (Accept(Tok::Comma));
        Expect(Tok::Colon, ColonExpected);
        b.body = Statement();
        s->branches.push_back(std::move(b));
        // A branch not followed by ';' ends the branch list, and a ';' just before ELSE or END is
        // allowed because the loop condition is checked again first.
        if (!Accept(Tok::Semicolon)) break;
    }
    if (Accept(Tok::Else)) s->otherwise = StatementList({Tok::EndWord}, EndExpected);
    Expect(Tok::EndWord, EndExpected);
    return s;
}

StmtPtr Compiler::TryStatement()
{
    auto s = std::make_unique<TryStmt>();
    s->pos = Cur().pos;
    Advance();
    // Whichever of EXCEPT or FINALLY ended the body sets the finally flag, and the Advance
    // consumes it.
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

StmtPtr Compiler::CallStatement(ExprPtr call, std::size_t pos)
{
    auto s = std::make_unique<CallStmt>();
    s->pos = pos;
    s->call = std::move(call);
    return s;
}

StmtPtr Compiler::IdentStatement()
{
    Token t = Cur();
    // Declared symbols are looked up before host functions and builtins, so a declared name hides
    // those of the same spelling.
    if (Symbol* sym = FindSymbol(t.key)) {
        switch (sym->kind) {
        case Symbol::Kind::Var: {
            Advance();
            ExprPtr target = Selectors(MakeVar(*sym, t.pos));
            return Assignment(std::move(target), t.pos);
        }
        case Symbol::Kind::Const:
            // A constant followed by ":=" is AssignToConstant, and any other use as a statement is
            // StatementError.
            if (Ahead().kind == Tok::Assign) Fail(AssignToConstant, t.pos);
            Fail(StatementError, t.pos);
        case Symbol::Kind::Type: Fail(StatementError, t.pos);
        case Symbol::Kind::Routine: {
            Routine* r = sym->routine;
            Tok next = Ahead().kind;
            if (next == Tok::Assign) {
                // Assigning to a routine's name is allowed only inside that function, where it
                // sets the result.
                if (!IsEnclosingFunction(r)) Fail(BadAssignment, t.pos);
                Advance();
                return Assignment(ResultVar(*r, t.pos), t.pos);
            }
            // Inside a function its name with a field or index is a part of its result, as
            // Result.x or Result[i] is.
            if ((next == Tok::Dot || next == Tok::LBracket) && IsEnclosingFunction(r)) {
                Advance();
                return Assignment(Selectors(ResultVar(*r, t.pos)), t.pos);
            }
            return CallStatement(RoutineCall(*r, t), t.pos);
        }
        }
    }
    if (const HostFunction* h = FindHost(t.key)) return CallStatement(HostCall(*h, t), t.pos);
    if (const BuiltinInfo* b = FindBuiltin(t.key)) {
        // Builtins marked 'x' are jumps. Exit is allowed anywhere, while Break and Continue need
        // an enclosing loop. Any 'x' builtin other than Exit or Break becomes Continue.
        if (b->result == 'x') {
            Advance();
            auto j = std::make_unique<JumpStmt>();
            j->pos = t.pos;
            j->flow = b->id == Builtin::Exit ? Flow::Exit : b->id == Builtin::Break ? Flow::Break : Flow::Continue;
            if (j->flow != Flow::Exit && loops_ == 0) Fail(StatementError, t.pos);
            return j;
        }
        // Builtins marked 'k' are refused as statements like a constant, with AssignToConstant
        // when ":=" follows.
        if (b->result == 'k') Fail(Ahead().kind == Tok::Assign ? AssignToConstant : StatementError, t.pos);
        return CallStatement(BuiltinCall(*b, t), t.pos);
    }
    // Names of refused features give NotSupported. Anything else unknown is UnknownIdentifier with
    // the name as written.
    if (IsRefusedName(t.key)) Fail(NotSupported, t.pos);
    Fail(UnknownIdentifier, t.pos, t.text);
}

namespace {
// The same variable, field or element at a constant index: the same storage wherever it is
// written.
bool SamePlace(const Expr& a, const Expr& b)
{
    // Two variables match only with the same level, slot and by-reference flag.
    if (auto* va = dynamic_cast<const VarExpr*>(&a)) {
        auto* vb = dynamic_cast<const VarExpr*>(&b);
        return vb != nullptr && va->level == vb->level && va->slot == vb->slot && va->byRef == vb->byRef;
    }
    auto* ma = dynamic_cast<const MemberExpr*>(&a);
    auto* mb = dynamic_cast<const MemberExpr*>(&b);
    if (ma == nullptr || mb == nullptr || ma->field != mb->field) return false;
    // A negative field marks an element reached by index, and it matches only when both indices
    // are constants with the same ordinal value. So s[1] matches s[1], but s[i] never matches
    // s[i].
    if (ma->field < 0) {
        auto* ia = dynamic_cast<const ConstExpr*>(ma->index.get());
        auto* ib = dynamic_cast<const ConstExpr*>(mb->index.get());
        if (ia == nullptr || ib == nullptr) return false;
        if (ia->value.Ordinal(ia->type->kind) != ib->value.Ordinal(ib->type->kind)) return false;
    }
    return SamePlace(*ma->base, *mb->base);
}
} // namespace

// Returns nullptr when the value is not a String chain containing the target. Assignment then
// builds a plain AssignStmt. Only the first part that is the same place as the target counts.
StmtPtr Compiler::ConcatAssignment(ExprPtr& target, ExprPtr& value, std::size_t pos)
{
    // The parts of a + b + c … and the operators between them.
    auto* chain = dynamic_cast<ChainExpr*>(value.get());
    if (chain == nullptr || chain->type->kind != TypeKind::String) return nullptr;
    std::vector<ExprPtr*> parts{&chain->first};
    std::vector<std::size_t> operators;
    for (ChainExpr::Link& link : chain->links) {
        operators.push_back(link.pos);
        parts.push_back(&link.operand);
    }
    std::size_t k = 0;
    while (k < parts.size() && !SamePlace(*target, **parts[k])) ++k;
    if (k == parts.size()) return nullptr;
    // The parts after the target are worked out before the target is read. Where one of them
    // may change variables the chain is left to run from the left, except in s := s + f(), which
    // appends what f gives to s as f leaves it.
    bool changes = false;
    // calls on a part after the target makes the chain fall back to evaluation from the left.
    for (std::size_t j = k + 1; j < parts.size(); ++j) changes = changes || (*parts[j])->calls;
    if (changes && !(k == 0 && parts.size() == 2)) return nullptr;
    // s := s + t becomes an AppendStmt with tail t. For s := a + s + b, a goes to before and b to
    // after a ConcatAssignStmt, with all operator offsets kept.
    if (k == 0 && parts.size() == 2) {
        auto s = std::make_unique<AppendStmt>();
        s->pos = pos;
        s->operatorPos = operators[0];
        s->tail = std::move(*parts[1]);
        s->target = std::move(target);
        return s;
    }
    auto s = std::make_unique<ConcatAssignStmt>();
    s->pos = pos;
    for (std::size_t j = 0; j < parts.size(); ++j)
        if (j != k) (j < k ? s->before : s->after).push_back(std::move(*parts[j]));
    s->operatorPos = std::move(operators);
    s->target = std::move(target);
    return s;
}

StmtPtr Compiler::Assignment(ExprPtr target, std::size_t pos)
{
    // "=" where ":=" belongs is reported as BadAssignment.
    if (Cur().kind != Tok::Assign) FailHere(Cur().kind == Tok::Equal ? BadAssignment : StatementError);
    Advance();
    ExprPtr value = Expression();
    // A target that is one character of a string becomes a CharAssignStmt. Its string must be a
    // writable place, and the value is coerced to Char.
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
    // The value takes the target's type before ConcatAssignment checks for a String chain.
    value = Coerce(std::move(value), target->type, TypeMismatch);
    if (StmtPtr s = ConcatAssignment(target, value, pos)) return s;
    auto s = std::make_unique<AssignStmt>();
    s->pos = pos;
    s->target = std::move(target);
    s->value = std::move(value);
    return s;
}

} // namespace script_engine
