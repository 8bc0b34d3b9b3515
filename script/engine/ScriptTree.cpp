/*
 * Evaluates a compiled script tree. Expression nodes give typed values through Int, Real, Bool,
 * Chr, Str and Get, and statement nodes return a Flow that lists, loops and try statements pass
 * upward. Run errors are thrown as Fault, and only out-of-range, division-by-zero and failure
 * faults can be caught by a try statement. A routine call builds a Frame, fills it from arguments
 * evaluated in the caller's frames, then installs it in the display at the routine's level for the
 * length of its body. RunProgram sets up the globals, the display, the byte count and the stack
 * guard, so it must run before anything else is evaluated with that Run.
 */
#include "script/engine/ScriptTree.h"

#include <cmath>
#include <pthread.h>

namespace script_engine {

// Only OutOfRange, DivisionByZero and Failure are catchable; any other code, such as OutOfMemory
// or NotSupported, goes through every try statement, handlers included.
void ThrowRunError(int code, std::size_t pos, std::string text)
{
    bool catchable = code == ScriptErrorCode::OutOfRange || code == ScriptErrorCode::DivisionByZero ||
                     code == ScriptErrorCode::Failure;
    throw Fault{code, pos, std::move(text), catchable};
}

void StackGuard::Start()
{
    // The base is this frame's address, so the budget is measured from the caller of Start; the 8
    // MiB default stands when the thread's stack cannot be queried.
    base_ = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    // The stack left below this frame, less a reserve for the registered functions' own work
    // (they may run a nested event loop) and for the deepest single step of the evaluator.
    std::size_t left = 8u << 20;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* low = nullptr;
        std::size_t size = 0;
        if (pthread_attr_getstack(&attr, &low, &size) == 0 && low != nullptr) {
            auto bottom = reinterpret_cast<std::uintptr_t>(low);
            // The stack grows down, so what is left is the distance from the base to the stack's
            // low end.
            if (base_ > bottom) left = base_ - bottom;
        }
        pthread_attr_destroy(&attr);
    }
    constexpr std::size_t reserve = 1u << 20;
    constexpr std::size_t most = 64u << 20;
    // Example: 8 MiB left gives a budget of 7 MiB; 1.5 MiB left is under twice the reserve and
    // gives 0.75 MiB; any budget is capped at 64 MiB.
    budget_ = left > 2 * reserve ? left - reserve : left / 2;
    if (budget_ > most) budget_ = most;
}

// ---- Expressions ----
namespace {
[[noreturn]] void Unreachable(std::size_t pos)
{
    // A node asked for a type it does not have: a fault of the compiler, reported as a run error.
    ThrowRunError(ScriptErrorCode::NotSupported, pos);
}

void CheckFinite(double result, double a, double b, std::size_t pos)
{
    // Only a non-finite result from finite operands fails: 1e308 * 10 raises OutOfRange, while INF
    // + 1 passes and gives INF.
    if (!std::isfinite(result) && std::isfinite(a) && std::isfinite(b)) ThrowRunError(ScriptErrorCode::OutOfRange, pos);
}
} // namespace

// The default typed readers go through Get, and Expr::Get goes through the typed reader of the
// node's kind, so each node type must override one of the two for every kind it produces.
std::int32_t Expr::Int(Run& run) const
{
    Value v;
    Get(run, v);
    return v.Cell().i;
}
double Expr::Real(Run& run) const
{
    Value v;
    Get(run, v);
    return v.Cell().r;
}
bool Expr::Bool(Run& run) const
{
    Value v;
    Get(run, v);
    return v.Cell().b;
}
unsigned char Expr::Chr(Run& run) const
{
    Value v;
    Get(run, v);
    return v.Cell().c;
}
std::string Expr::Str(Run& run) const
{
    Value v;
    Get(run, v);
    return std::move(v.Text());
}

void Expr::Get(Run& run, Value& out) const
{
    // Enum values travel as Integer; any other kind, such as an array or record, needs its own Get
    // override.
    switch (type->kind) {
    case TypeKind::Integer:
    case TypeKind::Enum: out.SetInteger(Int(run)); return;
    case TypeKind::Real: out.SetReal(Real(run)); return;
    case TypeKind::Boolean: out.SetBoolean(Bool(run)); return;
    case TypeKind::Char: out.SetChar(Chr(run)); return;
    case TypeKind::String: out.SetString(Str(run)); return;
    default: Unreachable(pos);
    }
}

std::size_t MemberExpr::Slot(Run& run) const
{
    // A record member has a fixed slot; otherwise the index is checked against the array's bounds
    // and shifted to zero-based, so for an array of -2..5 the index 0 gives slot 2.
    if (field >= 0) return static_cast<std::size_t>(field);
    std::int32_t k = OrdinalValue(run, *index);
    if (k < low || k > high) ThrowRunError(ScriptErrorCode::OutOfRange, index->pos);
    // The subtraction is done in 64 bits so that a wide range such as INT32_MIN..INT32_MAX cannot
    // overflow.
    return static_cast<std::size_t>(static_cast<std::int64_t>(k) - low);
}

// The base's storage is found before the index is worked out: an index that calls a routine may
// assign the whole base, which copies into that storage and leaves it where it is.
Ref MemberExpr::Place(Run& run) const
{
    Ref b = base->Place(run);
    if (!b) return Ref();
    return Member(b.Whole(), Slot(run));
}

Ref MemberExpr::Locate(Run& run, Value& temp) const
{
    // A place base gives a reference into live storage; otherwise the base is built in the
    // caller's temp, which must outlive the returned Ref.
    if (base->IsPlace()) return Place(run);
    base->Get(run, temp);
    return Member(temp, Slot(run));
}

std::int32_t MemberExpr::Int(Run& run) const
{
    Value t;
    return Locate(run, t).Int();
}
double MemberExpr::Real(Run& run) const
{
    Value t;
    return Locate(run, t).Real();
}
bool MemberExpr::Bool(Run& run) const
{
    Value t;
    return Locate(run, t).Bool();
}
unsigned char MemberExpr::Chr(Run& run) const
{
    Value t;
    return Locate(run, t).Chr();
}
std::string MemberExpr::Str(Run& run) const
{
    Value t;
    Ref r = Locate(run, t);
    if (base->IsPlace()) return r.Str();
    return std::move(r.Str()); // a member of a value made for this read: taken, not copied
}
// Only a place base gives a reference without a copy; otherwise the text is copied into temp and
// temp is returned.
const std::string& MemberExpr::StrRef(Run& run, std::string& temp) const
{
    if (base->IsPlace()) return Place(run).Str();
    temp = Str(run);
    return temp;
}
void MemberExpr::Get(Run& run, Value& out) const
{
    Value t;
    Ref r = Locate(run, t);
    // A packed type is always loaded through Load, even from a value made for this read, rather
    // than moved out of it.
    if (base->IsPlace() || type->IsPacked())
        Load(out, r, *type);
    else if (type->kind == TypeKind::String)
        out.SetString(std::move(r.Str())); // a member of a value made for this read: taken, not copied
    else
        out = std::move(r.Whole());
}

std::int32_t OrdinalExpr::Ordinal(Run& run) const
{
    std::int32_t v = OrdinalValue(run, *operand);
    // The operand is checked against the target type's bounds, so a value outside low..high fails
    // at this node's position.
    if (v < type->low || v > type->high) ThrowRunError(ScriptErrorCode::OutOfRange, pos);
    return v;
}

unsigned char CharAtExpr::Chr(Run& run) const
{
    std::string temp;
    const std::string& s = base->StrRef(run, temp);
    std::int32_t k = index->Int(run);
    // Positions are 1-based: for "abc" index 3 gives 'c', while 0 or 4 raises OutOfRange.
    if (k < 1 || static_cast<std::size_t>(k) > s.size()) ThrowRunError(ScriptErrorCode::OutOfRange, index->pos);
    return static_cast<unsigned char>(s[static_cast<std::size_t>(k) - 1]);
}

std::int32_t UnaryExpr::Int(Run& run) const
{
    std::int32_t v = operand->Int(run);
    // NotInt is a bitwise not and cannot overflow; any other operator here is negation, where
    // -INT32_MIN has no 32-bit value.
    if (op == Op::NotInt) return ~v;
    if (v == INT32_MIN) ThrowRunError(ScriptErrorCode::OutOfRange, pos);
    return -v;
}

double UnaryExpr::Real(Run& run) const
{
    // IntToReal reads the operand as an Integer and widens it.
    if (op == Op::IntToReal) return operand->Int(run);
    return -operand->Real(run);
}

bool UnaryExpr::Bool(Run& run) const { return !operand->Bool(run); }

std::string UnaryExpr::Str(Run& run) const { return std::string(1, static_cast<char>(operand->Chr(run))); }

namespace {
std::int32_t IntegerStep(Op op, std::int32_t a, std::int32_t b, std::size_t pos)
{
    std::int32_t r = 0;
    switch (op) {
    case Op::AddInt:
        // Each arithmetic step is checked for 32-bit overflow, so 2147483647 + 1 raises OutOfRange
        // instead of wrapping.
        if (__builtin_add_overflow(a, b, &r)) ThrowRunError(ScriptErrorCode::OutOfRange, pos);
        return r;
    case Op::SubInt:
        if (__builtin_sub_overflow(a, b, &r)) ThrowRunError(ScriptErrorCode::OutOfRange, pos);
        return r;
    case Op::MulInt:
        if (__builtin_mul_overflow(a, b, &r)) ThrowRunError(ScriptErrorCode::OutOfRange, pos);
        return r;
    case Op::DivInt:
        if (b == 0) ThrowRunError(ScriptErrorCode::DivisionByZero, pos);
        if (a == INT32_MIN && b == -1) ThrowRunError(ScriptErrorCode::OutOfRange, pos);
        // Division truncates toward zero: -7 div 2 gives -3.
        return a / b;
    case Op::ModInt:
        if (b == 0) ThrowRunError(ScriptErrorCode::DivisionByZero, pos);
        // Any value mod -1 is 0, and returning it here keeps INT32_MIN % -1, which has no defined
        // result in C++, from being computed; otherwise the sign follows a, so -7 mod 2 gives -1.
        if (b == -1) return 0;
        return a % b;
    case Op::AndInt: return a & b;
    case Op::OrInt: return a | b;
    case Op::XorInt: return a ^ b;
    default: Unreachable(pos);
    }
}

double RealStep(Op op, double a, double b, std::size_t pos)
{
    double r = 0.0;
    switch (op) {
    case Op::AddReal: r = a + b; break;
    case Op::SubReal: r = a - b; break;
    case Op::MulReal: r = a * b; break;
    case Op::DivReal:
        // A zero divisor fails even when a is zero, so 0/0 raises DivisionByZero and not
        // OutOfRange.
        if (b == 0.0) ThrowRunError(ScriptErrorCode::DivisionByZero, pos);
        r = a / b;
        break;
    default: Unreachable(pos);
    }
    CheckFinite(r, a, b, pos);
    return r;
}

template <typename T> bool Compare(Op op, const T& a, const T& b)
{
    switch (op) {
    case Op::Eq: return a == b;
    case Op::Ne: return a != b;
    case Op::Lt: return a < b;
    case Op::Le: return a <= b;
    case Op::Gt: return a > b;
    case Op::Ge: return a >= b;
    // An operator that is not a comparison gives false.
    default: return false;
    }
}
} // namespace

std::int32_t ChainExpr::Int(Run& run) const
{
    std::int32_t a = first->Int(run);
    // A left-to-right fold: each operand is evaluated only after the step before it has been
    // checked.
    for (const Link& k : links) a = IntegerStep(k.op, a, k.operand->Int(run), k.pos);
    return a;
}

double ChainExpr::Real(Run& run) const
{
    std::size_t k = 0;
    double a = 0.0;
    // An Integer start means the chain begins in integer arithmetic: for 3 + 4, IntToReal, / 2.0,
    // the integer links give 7, which becomes 7.0 and then 3.5.
    if (first->type->kind == TypeKind::Integer) {
        // The Integer links up to the conversion.
        std::int32_t i = first->Int(run);
        for (; k < links.size() && links[k].op != Op::IntToReal; ++k)
            i = IntegerStep(links[k].op, i, links[k].operand->Int(run), links[k].pos);
        // This skips the conversion link itself, so its operand is never evaluated; with no such
        // link k passes the end and the real loop does nothing.
        ++k;
        a = i;
    } else {
        a = first->Real(run);
    }
    for (; k < links.size(); ++k) a = RealStep(links[k].op, a, links[k].operand->Real(run), links[k].pos);
    return a;
}

bool ChainExpr::Bool(Run& run) const
{
    bool a = first->Bool(run);
    for (const Link& k : links) {
        switch (k.op) {
        // And and Or short-circuit, so the operand is not evaluated once a decides the result; Xor
        // always evaluates it.
        case Op::AndBool: a = a && k.operand->Bool(run); break;
        case Op::OrBool: a = a || k.operand->Bool(run); break;
        case Op::XorBool: a = a != k.operand->Bool(run); break;
        default: Unreachable(k.pos);
        }
    }
    return a;
}

std::string ChainExpr::Str(Run& run) const
{
    std::string a = first->Str(run);
    std::string temp;
    for (const Link& k : links) {
        const std::string& b = k.operand->StrRef(run, temp);
        // The length is checked before each append, so the error points at the operator that first
        // makes the text too long.
        run.CheckLength(a.size() + b.size(), k.pos);
        a += b;
    }
    return a;
}

bool CompareExpr::Bool(Run& run) const
{
    switch (operands) {
    case TypeKind::Integer:
    case TypeKind::Enum: {
        std::int32_t a = left->Int(run);
        return Compare(op, a, right->Int(run));
    }
    case TypeKind::Real: {
        double a = left->Real(run);
        return Compare(op, a, right->Real(run));
    }
    case TypeKind::Char: {
        unsigned char a = left->Chr(run);
        return Compare(op, a, right->Chr(run));
    }
    case TypeKind::Boolean: {
        bool a = left->Bool(run);
        return Compare(op, a, right->Bool(run));
    }
    case TypeKind::String: {
        // std::string compares bytes as unsigned characters.
        std::string lt, rt;
        // When the right side makes calls, the left text is copied first, so a routine called on
        // the right cannot change the text the left side is read from.
        if (right->calls) {
            std::string a = left->Str(run);
            return Compare(op, a, right->StrRef(run, rt));
        }
        const std::string& a = left->StrRef(run, lt);
        return Compare(op, a, right->StrRef(run, rt));
    }
    default: Unreachable(pos);
    }
}

// ---- Calls ----
namespace {
// Installs a frame at its level for the length of a call and counts the call and its bytes.
class FrameScope {
public:
    // The level's previous frame is saved and restored, so a recursive call at the same level
    // returns to its caller's frame; the destructor undoes the depth and byte counts also when the
    // body throws.
    FrameScope(Run& run, int level, Frame* frame, std::size_t bytes) : run_(run), level_(level), bytes_(bytes)
    {
        saved_ = run.display[static_cast<std::size_t>(level)];
        run.display[static_cast<std::size_t>(level)] = frame;
        ++run.callDepth;
        run.liveBytes += bytes;
    }
    ~FrameScope()
    {
        run_.display[static_cast<std::size_t>(level_)] = saved_;
        --run_.callDepth;
        run_.liveBytes -= bytes_;
    }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    Run& run_;
    int level_;
    std::size_t bytes_;
    Frame* saved_ = nullptr;
};

} // namespace

void CallExpr::Invoke(Run& run, Value* out) const
{
    const CallExpr& call = *this;
    const Routine& r = *routine;
    // Depth, stack and variable bytes are all checked before any argument is evaluated; each limit
    // raises OutOfMemory, which no try statement catches.
    if (run.callDepth >= run.limits.maxCallDepth) ThrowRunError(ScriptErrorCode::OutOfMemory, call.pos);
    run.CheckStack(call.pos);
    if (run.liveBytes + r.bytes > run.limits.maxVariableBytes) ThrowRunError(ScriptErrorCode::OutOfMemory, call.pos);
    Frame frame;
    frame.vars.resize(r.slots.size());
    frame.refs.resize(static_cast<std::size_t>(r.refSlots));
    // Arguments are evaluated in the caller's frames before the new frame is installed.
    for (std::size_t k = 0; k < r.params.size(); ++k) {
        // A var parameter is bound to the argument's place in the caller's storage; a value
        // parameter is evaluated into its slot.
        const Param& p = r.params[k];
        if (p.mode == ParamMode::Var)
            frame.refs[static_cast<std::size_t>(p.slot)] = call.args[k]->Place(run);
        else
            call.args[k]->Get(run, frame.vars[static_cast<std::size_t>(p.slot)]);
    }
    // Slots from paramSlots on are locals and the result, set to their types' defaults; the preset
    // values in initial then overwrite some of them.
    for (std::size_t k = static_cast<std::size_t>(r.paramSlots); k < r.slots.size(); ++k)
        InitValue(frame.vars[k], *r.slots[k]);
    for (const auto& [slot, value] : r.initial) frame.vars[static_cast<std::size_t>(slot)] = value;
    {
        FrameScope scope(run, r.level, &frame, r.bytes);
        Execute(run, *r.body);
    }
    // The scope has closed but the frame is still alive, so the result slot is moved out; a null
    // out discards the result, and the body's flow is ignored.
    if (out != nullptr && r.resultSlot >= 0) *out = std::move(frame.vars[static_cast<std::size_t>(r.resultSlot)]);
}

void HostCallExpr::Invoke(Run& run, Value* out) const
{
    const HostCallExpr& call = *this;
    const HostFunction& f = *function;
    // A by-reference parameter gets a place and leaves its args entry default; a by-value one gets
    // a value and leaves its place empty.
    std::vector<Value> args(f.params.size());
    std::vector<Ref> places(f.params.size());
    for (std::size_t k = 0; k < f.params.size(); ++k) {
        if (f.params[k].byRef)
            places[k] = call.args[k]->Place(run);
        else
            call.args[k]->Get(run, args[k]);
    }
    Value result;
    // The result starts as its type's default, so a host function that never sets it returns that
    // default.
    InitValue(result, *f.result);
    InvokeHost(run, f, args, places, result, call.pos);
    if (out != nullptr) *out = std::move(result);
}

std::int32_t CallBase::Int(Run& run) const
{
    Value v;
    Invoke(run, &v);
    return v.Cell().i;
}
double CallBase::Real(Run& run) const
{
    Value v;
    Invoke(run, &v);
    return v.Cell().r;
}
bool CallBase::Bool(Run& run) const
{
    Value v;
    Invoke(run, &v);
    return v.Cell().b;
}
unsigned char CallBase::Chr(Run& run) const
{
    Value v;
    Invoke(run, &v);
    return v.Cell().c;
}
std::string CallBase::Str(Run& run) const
{
    Value v;
    Invoke(run, &v);
    return std::move(v.Text());
}

// ---- Statements ----
Flow ExecuteList(Run& run, const StmtList& list)
{
    for (const StmtPtr& s : list) {
        // The first Break or Exit stops the list and is passed up unchanged.
        Flow f = Execute(run, *s);
        if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
}

Flow CompoundStmt::Exec(Run& run) const
{
    // Both begin-end nesting depth and remaining stack are checked on each entry; either limit
    // raises OutOfMemory.
    if (nesting > run.maxBeginNesting) ThrowRunError(ScriptErrorCode::OutOfMemory, pos);
    run.CheckStack(pos);
    return ExecuteList(run, list);
}

Flow AssignStmt::Exec(Run& run) const
{
    switch (target->type->kind) {
    case TypeKind::Integer:
    case TypeKind::Enum: {
        // The value is computed before the target's place is looked up, so calls made while
        // computing it have finished before the reference is taken and written.
        std::int32_t v = value->Int(run);
        target->Place(run).Int() = v;
        break;
    }
    case TypeKind::Real: {
        double v = value->Real(run);
        target->Place(run).Real() = v;
        break;
    }
    case TypeKind::Boolean: {
        bool v = value->Bool(run);
        target->Place(run).Bool() = v;
        break;
    }
    case TypeKind::Char: {
        unsigned char v = value->Chr(run);
        target->Place(run).Chr() = v;
        break;
    }
    case TypeKind::String: {
        std::string v = value->Str(run);
        target->Place(run).Str() = std::move(v);
        break;
    }
    default: {
        // A whole array or record is copied member by member into the target's storage, as
        // Pascal does: var parameters and places bound inside it stay valid.
        if (value->IsPlace() && !value->calls && !target->calls) {
            Ref from = value->Place(run);
            Ref to = target->Place(run);
            if (from != to) Store(to, from.Whole(), *target->type);
            break;
        }
        // Otherwise the whole value is read into v before the target's place is taken.
        Value v;
        value->Get(run, v);
        Store(target->Place(run), v, *target->type);
        break;
    }
    }
    return Flow::Normal;
}

Flow AppendStmt::Exec(Run& run) const
{
    // The tail is built before the target's reference is taken, then the combined length is
    // checked at the operator.
    std::string t = tail->Str(run);
    std::string& s = target->Place(run).Str();
    run.CheckLength(s.size() + t.size(), operatorPos);
    s += t;
    return Flow::Normal;
}

Flow ConcatAssignStmt::Exec(Run& run) const
{
    std::string& s = target->Place(run).Str();
    // The length as the chain adds it up from the left: a text too long fails at the operator
    // that made it so.
    std::size_t parts = 0;
    auto check = [&](std::size_t length) {
        // The first part has no operator before it; after that, part n is checked at operator n-2.
        // Example: with before = {a, b} and after = {c}, a+b is checked at operatorPos[0], adding
        // the target at [1] and c at [2].
        if (parts++ > 0) run.CheckLength(length, operatorPos[parts - 2]);
    };
    std::string temp, prefix, tail;
    for (const ExprPtr& e : before) {
        prefix += e->StrRef(run, temp);
        check(prefix.size());
    }
    check(prefix.size() + s.size());
    for (const ExprPtr& e : after) {
        tail += e->StrRef(run, temp);
        check(prefix.size() + s.size() + tail.size());
    }
    // Until here the target is untouched; the prefix goes before it and the tail after it.
    s.insert(0, prefix);
    s += tail;
    return Flow::Normal;
}

Flow CharAssignStmt::Exec(Run& run) const
{
    unsigned char c = value->Chr(run);
    std::string& s = target->Place(run).Str();
    std::int32_t k = index->Int(run);
    // The index is checked against the text's length as it is now, 1-based, after the value and
    // the place have been worked out.
    if (k < 1 || static_cast<std::size_t>(k) > s.size()) ThrowRunError(ScriptErrorCode::OutOfRange, index->pos);
    s[static_cast<std::size_t>(k) - 1] = static_cast<char>(c);
    return Flow::Normal;
}

Flow IfStmt::Exec(Run& run) const
{
    if (condition->Bool(run)) return Execute(run, *then);
    if (otherwise) return Execute(run, *otherwise);
    return Flow::Normal;
}

Flow WhileStmt::Exec(Run& run) const
{
    while (condition->Bool(run)) {
        Flow f = Execute(run, *body);
        // Break ends only this loop and gives Normal; Exit is passed up.
        if (f == Flow::Break) break;
        if (f == Flow::Exit) return f;
    }
    return Flow::Normal;
}

Flow RepeatStmt::Exec(Run& run) const
{
    for (;;) {
        Flow f = ExecuteList(run, body);
        if (f == Flow::Break) break;
        if (f == Flow::Exit) return f;
        // The body runs at least once, and the loop ends when the condition is true.
        if (condition->Bool(run)) break;
    }
    return Flow::Normal;
}

Flow ForStmt::Exec(Run& run) const
{
    const Type& t = *variable->type;
    std::int64_t a = OrdinalValue(run, *from);
    std::int64_t b = OrdinalValue(run, *to);
    // Both bounds must lie within the variable's type, whether the loop runs or not.
    if (a < t.low || a > t.high) ThrowRunError(ScriptErrorCode::OutOfRange, from->start);
    if (b < t.low || b > t.high) ThrowRunError(ScriptErrorCode::OutOfRange, to->start);
    // Both bounds are evaluated once and held in 64 bits; an empty range, such as 5 to 1 going up,
    // skips the body and leaves the variable unchanged.
    if (down ? a < b : a > b) return Flow::Normal;
    Ref v = variable->Place(run);
    for (std::int64_t k = a;; k += down ? -1 : 1) {
        // The variable is set from k on each pass, so a change made to it by the body does not
        // alter the count.
        v.SetOrdinal(t.kind, static_cast<std::int32_t>(k));
        Flow f = Execute(run, *body);
        if (f == Flow::Break) break;
        if (f == Flow::Exit) return f;
        // The bound is compared before stepping, so a loop up to the type's high, such as
        // 2147483646 to 2147483647, never steps past it.
        if (k == b) break;
    }
    return Flow::Normal;
}

Flow CaseStmt::Exec(Run& run) const
{
    std::int32_t v = OrdinalValue(run, *selector);
    // Ranges are inclusive and the first matching branch wins; with no match the otherwise list
    // runs, and an empty one gives Normal.
    for (const CaseBranch& b : branches)
        for (const auto& [lo, hi] : b.ranges)
            if (v >= lo && v <= hi) return Execute(run, *b.body);
    return ExecuteList(run, otherwise);
}

Flow TryStmt::Exec(Run& run) const
{
    if (finally) {
        Flow f = Flow::Normal;
        try {
            f = ExecuteList(run, body);
        } catch (const Fault& fault) {
            // A fault that is not catchable passes by without the handler running, even in a
            // finally statement.
            if (!fault.catchable) throw;
            Flow g = ExecuteList(run, handler);
            // Break or Exit from the finally handler replaces the fault; otherwise the fault is
            // rethrown after the handler.
            if (g != Flow::Normal) return g;
            throw;
        }
        Flow g = ExecuteList(run, handler);
        // After a normal body the handler's own Break or Exit wins over the body's flow.
        return g != Flow::Normal ? g : f;
    }
    try {
        return ExecuteList(run, body);
    } catch (const Fault& fault) {
        if (!fault.catchable) throw;
    }
    // The except handler runs only after a catchable fault; a body that finishes returns its own
    // flow.
    return ExecuteList(run, handler);
}

void RunProgram(Run& run, const Program& program)
{
    const Routine& main = program.main;
    // The main routine's variables are checked against the limit before any slot is made.
    if (main.bytes > run.limits.maxVariableBytes) ThrowRunError(ScriptErrorCode::OutOfMemory, main.pos);
    Frame globals;
    globals.vars.resize(main.slots.size());
    for (std::size_t k = 0; k < main.slots.size(); ++k) InitValue(globals.vars[k], *main.slots[k]);
    for (const auto& [slot, value] : main.initial) globals.vars[static_cast<std::size_t>(slot)] = value;
    // Every level starts empty except level 0, which holds the globals for the whole run.
    run.display.assign(static_cast<std::size_t>(program.levels), nullptr);
    run.display[0] = &globals;
    run.liveBytes = main.bytes;
    // The guard starts here so the stack budget is measured from this call; the main body's flow
    // is ignored.
    run.guard.Start();
    Execute(run, *main.body);
}

} // namespace script_engine
