#pragma once
// The compiled form of a script: a tree of typed expressions and statements that evaluates
// itself, and the run state it works on (frames of variables, the statement hook, limits).
#include "script/engine/ScriptEngine.h"
#include "script/engine/ScriptValue.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace script_engine {

// A run error or a stop on its way out of the evaluator. Catchable faults are the run errors a
// script's try … except handles; stops, handler codes and capacity faults are not.
struct Fault {
    int code = 0;
    std::size_t pos = 0;
    std::string text;
    bool catchable = false;
};
// Throws a fault; catchable when the code is -32766, -32765 or -32759.
[[noreturn]] void ThrowRunError(int code, std::size_t pos, std::string text = {});

// A compile error on its way out of the compiler.
struct CompileError {
    int code = 0;
    std::size_t pos = 0;
    std::string text;
};

// The variables of one activation: value slots and the places var parameters refer to.
struct Frame {
    std::vector<Value> vars;
    std::vector<Ref> refs;
};

// Keeps the evaluator's and the compiler's recursion inside the thread's stack: Start measures the
// stack left below the caller; Exhausted is true once a deeper frame has used all but a reserve.
class StackGuard {
public:
    void Start();
    bool Exhausted() const
    {
        auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        return base_ > here && base_ - here > budget_;
    }

private:
    std::uintptr_t base_ = 0;
    std::size_t budget_ = 0;
};

// What a call needs to know of a parameter.
struct ParamSpec {
    const Type* type = nullptr;
    bool byRef = false;
};

// A function registered with AddFunction.
struct HostFunction {
    std::string name; // as declared
    std::string key;  // upper case
    std::vector<ParamSpec> params;
    const Type* result = nullptr; // NoType() for a procedure
    ScriptHandler handler;
};

// The state of one run.
struct Run {
    Run(ScriptEngine& e, const ScriptLimits& l) : engine(e), limits(l) {}
    ScriptEngine& engine;
    const ScriptLimits& limits;
    std::function<int(std::size_t)> onRunLine;
    std::int32_t maxBeginNesting = 2147483647;
    std::vector<Frame*> display; // the frame of each lexical level
    int callDepth = 0;
    std::size_t liveBytes = 0; // the variables of the live frames
    std::size_t position = 0; // the statement running
    StackGuard guard;

    // Before every statement: the hook, whose non-zero answer stops the run.
    void Statement(std::size_t pos)
    {
        position = pos;
        if (onRunLine) {
            int code = onRunLine(pos);
            if (code != 0) throw Fault{code, pos, {}, false};
        }
    }
    void CheckStack(std::size_t pos) const
    {
        if (guard.Exhausted()) ThrowRunError(ScriptErrorCode::OutOfMemory, pos);
    }
    void CheckLength(std::size_t length, std::size_t pos) const
    {
        if (length > limits.maxStringBytes) ThrowRunError(ScriptErrorCode::OutOfMemory, pos);
    }
};

// ---- Expressions ----
struct Expr {
    const Type* type = nullptr;
    std::size_t pos = 0;      // where a run error is reported: the operator, index or call
    std::size_t start = 0;    // the first token, where a compile error about the whole is reported
    std::uint32_t depth = 1;  // height of the tree below and with this node
    bool calls = false;       // something inside may change variables (a call, Inc, Delete …)
    bool constant = false;    // made of constants and pure operations only
    bool readOnly = false;    // a const parameter or a part of one
    virtual ~Expr() = default;
    // The value, by the expression's type. Each node implements the ones of its type.
    virtual std::int32_t Int(Run& run) const;
    virtual double Real(Run& run) const;
    virtual bool Bool(Run& run) const;
    virtual unsigned char Chr(Run& run) const;
    virtual std::string Str(Run& run) const;
    // The string without a copy where there is one to refer to; else temp holds it.
    virtual const std::string& StrRef(Run& run, std::string& temp) const
    {
        temp = Str(run);
        return temp;
    }
    // The value of any type, arrays and records included.
    virtual void Get(Run& run, Value& out) const;
    // The storage of a variable, element or field (none for any other expression).
    virtual Ref Place(Run&) const { return Ref(); }
    virtual bool IsPlace() const { return false; }
    // Evaluates and drops the value (a call made as a statement).
    virtual void Discard(Run& run) const
    {
        Value v;
        Get(run, v);
    }
};
using ExprPtr = std::unique_ptr<Expr>;

// The ordinal value of an expression of an ordinal type.
inline std::int32_t OrdinalValue(Run& run, const Expr& e)
{
    switch (e.type->kind) {
    case TypeKind::Char: return e.Chr(run);
    case TypeKind::Boolean: return e.Bool(run) ? 1 : 0;
    default: return e.Int(run);
    }
}

struct ConstExpr : Expr {
    Value value;
    std::int32_t Int(Run&) const override { return value.Cell().i; }
    double Real(Run&) const override { return value.Cell().r; }
    bool Bool(Run&) const override { return value.Cell().b; }
    unsigned char Chr(Run&) const override { return value.Cell().c; }
    std::string Str(Run&) const override { return value.Text(); }
    const std::string& StrRef(Run&, std::string&) const override { return value.Text(); }
    void Get(Run&, Value& out) const override { out = value; }
};

// A variable, parameter or result of the frame at a lexical level.
struct VarExpr : Expr {
    int level = 0;
    int slot = 0;
    bool byRef = false;
    Ref Place(Run& run) const override
    {
        Frame* f = run.display[static_cast<std::size_t>(level)];
        auto k = static_cast<std::size_t>(slot);
        return byRef ? f->refs[k] : StorageOf(f->vars[k], *type);
    }
    // Place of a variable of a scalar type.
    Ref ScalarPlace(Run& run) const
    {
        Frame* f = run.display[static_cast<std::size_t>(level)];
        auto k = static_cast<std::size_t>(slot);
        return byRef ? f->refs[k] : Ref(&f->vars[k].Cell());
    }
    bool IsPlace() const override { return true; }
    std::int32_t Int(Run& run) const override { return ScalarPlace(run).Int(); }
    double Real(Run& run) const override { return ScalarPlace(run).Real(); }
    bool Bool(Run& run) const override { return ScalarPlace(run).Bool(); }
    unsigned char Chr(Run& run) const override { return ScalarPlace(run).Chr(); }
    std::string Str(Run& run) const override { return Place(run).Str(); }
    const std::string& StrRef(Run& run, std::string&) const override { return Place(run).Str(); }
    void Get(Run& run, Value& out) const override { Load(out, Place(run), *type); }
};

// An element (a[i]) or a field (r.x) of an array or record; a place when its base is one.
struct MemberExpr : Expr {
    ExprPtr base;
    ExprPtr index;  // arrays
    int field = -1; // records
    std::int32_t low = 0, high = -1;
    std::size_t packed = 0; // bytes of an element of an array of Integer, Real, Boolean or Char
    std::size_t Slot(Run& run) const;
    // The storage of this member in a value of the base's type.
    Ref Member(Value& whole, std::size_t k) const
    {
        if (packed != 0) return Ref(whole.Packed().data() + k * packed);
        return StorageOf(whole.Items()[k], *type);
    }
    Ref Place(Run& run) const override;
    bool IsPlace() const override { return base->IsPlace(); }
    // The member's storage: in the base's place, or in temp, which then holds the base's value.
    Ref Locate(Run& run, Value& temp) const;
    std::int32_t Int(Run& run) const override;
    double Real(Run& run) const override;
    bool Bool(Run& run) const override;
    unsigned char Chr(Run& run) const override;
    std::string Str(Run& run) const override;
    const std::string& StrRef(Run& run, std::string& temp) const override;
    void Get(Run& run, Value& out) const override;
};

// An ordinal value taken as a value of the node's ordinal type: assigned or passed to a narrower
// type, or cast to another ordinal type (Integer(c), TColor(k)). A value outside the type's bounds
// is a range error.
struct OrdinalExpr : Expr {
    ExprPtr operand;
    std::int32_t Ordinal(Run& run) const;
    std::int32_t Int(Run& run) const override { return Ordinal(run); }
    bool Bool(Run& run) const override { return Ordinal(run) != 0; }
    unsigned char Chr(Run& run) const override { return static_cast<unsigned char>(Ordinal(run)); }
};

// A byte of a string: s[i], 1-based.
struct CharAtExpr : Expr {
    ExprPtr base;
    ExprPtr index;
    unsigned char Chr(Run& run) const override;
};

enum class Op : std::uint8_t {
    // Unary.
    NegInt, NegReal, NotBool, NotInt, IntToReal, CharToStr,
    // Binary.
    AddInt, SubInt, MulInt, DivInt, ModInt, AndInt, OrInt, XorInt,
    AddReal, SubReal, MulReal, DivReal,
    AndBool, OrBool, XorBool,
    Concat,
    Eq, Ne, Lt, Le, Gt, Ge,
};

struct UnaryExpr : Expr {
    Op op = Op::NegInt;
    ExprPtr operand;
    std::int32_t Int(Run& run) const override;
    double Real(Run& run) const override;
    bool Bool(Run& run) const override;
    std::string Str(Run& run) const override;
};

// a = b, a < b …: a comparison of two operands of one kind.
struct CompareExpr : Expr {
    Op op = Op::Eq;
    TypeKind operands = TypeKind::Integer;
    ExprPtr left, right;
    bool Bool(Run& run) const override;
};

// a + b - c …, a * b div c …, a and b or c …, s + t + u …: binary operators applied from the left,
// all to operands of the chain's own type. The whole chain is one node that works its value out
// in a loop, so that neither a long chain's evaluation nor its release takes a frame an operator:
// only the nesting of parentheses, unary operators and calls makes an expression deep. An Integer
// chain that meets a Real operand goes on as a Real chain after an IntToReal link.
struct ChainExpr : Expr {
    struct Link {
        Op op = Op::AddInt;  // the operator, or IntToReal on the value of the links before
        ExprPtr operand;     // the right operand (none for IntToReal)
        std::size_t pos = 0; // of the operator
    };
    ExprPtr first;
    std::vector<Link> links;
    bool foldFailed = false; // a constant chain that fails when worked out fails when longer too
    std::int32_t Int(Run& run) const override;
    double Real(Run& run) const override;
    bool Bool(Run& run) const override;
    std::string Str(Run& run) const override;
};

struct Routine;

// A call: the typed results come from one invocation.
struct CallBase : Expr {
    std::vector<ExprPtr> args;
    // Runs the call; its result goes to out unless out is nullptr.
    virtual void Invoke(Run& run, Value* out) const = 0;
    std::int32_t Int(Run& run) const override;
    double Real(Run& run) const override;
    bool Bool(Run& run) const override;
    unsigned char Chr(Run& run) const override;
    std::string Str(Run& run) const override;
    void Get(Run& run, Value& out) const override { Invoke(run, &out); }
    void Discard(Run& run) const override { Invoke(run, nullptr); }
};

// A call of one of the script's own procedures or functions.
struct CallExpr : CallBase {
    const Routine* routine = nullptr;
    void Invoke(Run& run, Value* out) const override;
};

// A call of a registered function.
struct HostCallExpr : CallBase {
    const HostFunction* function = nullptr;
    void Invoke(Run& run, Value* out) const override;
};

// Calls a registered function's handler (ScriptEngine.cpp): throws its stop code or raised error.
void InvokeHost(Run& run, const HostFunction& function, std::vector<Value>& args, std::vector<Ref>& places,
                Value& result, std::size_t pos);

// ---- Statements ----
enum class Flow : std::uint8_t { Normal, Break, Continue, Exit };

struct Stmt {
    std::size_t pos = 0;
    virtual ~Stmt() = default;
    virtual Flow Exec(Run& run) const = 0;
};
using StmtPtr = std::unique_ptr<Stmt>;
using StmtList = std::vector<StmtPtr>;

// Runs one statement: the hook first.
inline Flow Execute(Run& run, const Stmt& s)
{
    run.Statement(s.pos);
    return s.Exec(run);
}
// Runs a list until one statement leaves it by Break, Continue or Exit.
Flow ExecuteList(Run& run, const StmtList& list);

struct EmptyStmt : Stmt {
    Flow Exec(Run&) const override { return Flow::Normal; }
};

struct CompoundStmt : Stmt {
    StmtList list;
    std::int32_t nesting = 1;
    Flow Exec(Run& run) const override;
};

struct AssignStmt : Stmt {
    ExprPtr target; // a place
    ExprPtr value;  // of the target's type
    Flow Exec(Run& run) const override;
};

// s := s + x: appends in place.
struct AppendStmt : Stmt {
    ExprPtr target;
    ExprPtr tail; // String
    std::size_t operatorPos = 0;
    Flow Exec(Run& run) const override;
};

// s := a + s + b, a chain of concatenations with the assigned string as one of its parts: the
// other parts are put before and after it in its own storage, which keeps its capacity.
struct ConcatAssignStmt : Stmt {
    ExprPtr target;
    std::vector<ExprPtr> before, after;   // the parts on either side of the target, in order
    std::vector<std::size_t> operatorPos; // of the '+' after each part but the last
    Flow Exec(Run& run) const override;
};

// s[i] := c
struct CharAssignStmt : Stmt {
    ExprPtr target; // the string's place
    ExprPtr index;
    ExprPtr value;
    Flow Exec(Run& run) const override;
};

struct CallStmt : Stmt {
    ExprPtr call;
    Flow Exec(Run& run) const override
    {
        call->Discard(run);
        return Flow::Normal;
    }
};

struct IfStmt : Stmt {
    ExprPtr condition;
    StmtPtr then, otherwise;
    Flow Exec(Run& run) const override;
};

struct WhileStmt : Stmt {
    ExprPtr condition;
    StmtPtr body;
    Flow Exec(Run& run) const override;
};

struct RepeatStmt : Stmt {
    StmtList body;
    ExprPtr condition;
    Flow Exec(Run& run) const override;
};

// A loop over the values of an ordinal variable; bounds outside the variable's type are a range
// error when the loop runs.
struct ForStmt : Stmt {
    ExprPtr variable; // a VarExpr of an ordinal type
    ExprPtr from, to; // of the variable's whole type
    bool down = false;
    StmtPtr body;
    Flow Exec(Run& run) const override;
};

struct CaseBranch {
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges; // ordinal values
    StmtPtr body;
};

struct CaseStmt : Stmt {
    ExprPtr selector; // ordinal
    std::vector<CaseBranch> branches;
    StmtList otherwise;
    Flow Exec(Run& run) const override;
};

struct TryStmt : Stmt {
    StmtList body;
    StmtList handler;
    bool finally = false; // try … finally, else try … except
    Flow Exec(Run& run) const override;
};

// Break, Continue, Exit.
struct JumpStmt : Stmt {
    Flow flow = Flow::Break;
    Flow Exec(Run&) const override { return flow; }
};

// ---- Routines and the program ----
enum class ParamMode : std::uint8_t { Value, Var, Const };

struct Param {
    std::string name;
    std::string key;
    const Type* type = nullptr;
    ParamMode mode = ParamMode::Value;
    int slot = 0; // in vars (Value, Const) or refs (Var)
    std::size_t pos = 0;
};

struct Routine {
    std::string name;
    std::string key;
    std::size_t pos = 0;
    std::vector<Param> params;
    const Type* result = nullptr; // NoType() for a procedure
    int level = 0;                // lexical level of its frame
    std::vector<const Type*> slots; // types of the value slots: parameters, result, locals
    int paramSlots = 0;             // the value slots the parameters take, first
    int refSlots = 0;
    int resultSlot = -1;
    std::vector<std::pair<int, Value>> initial; // the value slots of variables that start with a value
    std::size_t bytes = 0; // of the value slots
    StmtPtr body;
    bool forward = false; // declared forward and not yet defined
};

struct Program {
    std::vector<std::unique_ptr<Type>> types;
    std::vector<std::unique_ptr<Routine>> routines;
    Routine main; // level 0: the globals and the main block
    int levels = 1;
};

// Runs the main block of a program; throws Fault.
void RunProgram(Run& run, const Program& program);

} // namespace script_engine
