/*
 * Connects registered host functions to the evaluator and drives the compiling and running of a
 * script text. A ScriptCall wraps one host call: it reads arguments from the value copies in args
 * and the var places in places, writes back only where the declared type agrees, and records an
 * error the handler raises. ScriptCallAccess::Invoke builds the call, runs the handler and turns
 * its answers into faults and a string-length check. ScriptEngine owns the registrations, the
 * compiled program and the text it came from, refuses re-entry through the running_ and compiling_
 * flags, and turns the faults of a compile or run into its error code, position and text.
 */
#include "script/engine/ScriptEngine.h"

#include "script/engine/ScriptCompiler.h"
#include "script/engine/ScriptLexer.h"
#include "script/engine/ScriptTree.h"

#include <new>

using script_engine::HostFunction;
using script_engine::Ref;
using script_engine::TypeKind;
using script_engine::Value;

// ---- ScriptCall ----
ScriptCall::ScriptCall(ScriptEngine& engine, const HostFunction& function, std::vector<Value>& args,
                       std::vector<Ref>& places, Value& result)
    : engine_(engine), function_(function), args_(args), places_(places), result_(result)
{
}

const std::string& ScriptCall::Name() const { return function_.key; }
std::size_t ScriptCall::Count() const { return function_.params.size(); }

// A var parameter is read through its place, a value parameter through its argument copy; a
// position past the declared parameters gives an empty Ref, which every accessor tests before use.
Ref ScriptCall::Param(std::size_t n) const
{
    if (n >= function_.params.size()) return Ref();
    if (function_.params[n].byRef) return places_[n];
    return StorageOf(args_[n], *function_.params[n].type);
}

// Only var parameters can be written; for a value parameter an empty Ref comes back, so the SetVar
// accessors write nothing.
Ref ScriptCall::VarParam(std::size_t n) const
{
    if (n >= function_.params.size() || !function_.params[n].byRef) return Ref();
    return places_[n];
}

Ref ScriptCall::Result() const { return StorageOf(result_, *function_.result); }

namespace {
// Indexes params without a bound check; the accessors call it only after Param or VarParam
// returned a non-empty Ref, which they do only for n within the parameters.
TypeKind KindOf(const HostFunction& f, std::size_t n) { return f.params[n].type->kind; }

// Writes x into a value of type kind where the types agree (Integer widens to Real, Char to String).
void StoreInteger(Ref v, TypeKind kind, std::int32_t x)
{
    // Each write tests the declared kind, so an Integer reaches a Real target as a double and any
    // other target is left untouched.
    if (kind == TypeKind::Integer) v.Int() = x;
    if (kind == TypeKind::Real) v.Real() = x;
}
void StoreReal(Ref v, TypeKind kind, double x)
{
    if (kind == TypeKind::Real) v.Real() = x;
}
void StoreString(Ref v, TypeKind kind, std::string x)
{
    if (kind == TypeKind::String) v.Str() = std::move(x);
}
void StoreBoolean(Ref v, TypeKind kind, bool x)
{
    if (kind == TypeKind::Boolean) v.Bool() = x;
}
void StoreChar(Ref v, TypeKind kind, char x)
{
    if (kind == TypeKind::Char) v.Chr() = static_cast<unsigned char>(x);
    // A Char reaching a String target becomes a one-byte string.
    if (kind == TypeKind::String) v.Str() = std::string(1, x);
}
} // namespace

std::int32_t ScriptCall::Integer(std::size_t n) const
{
    Ref v = Param(n);
    return v && KindOf(function_, n) == TypeKind::Integer ? v.Int() : 0;
}

double ScriptCall::Real(std::size_t n) const
{
    Ref v = Param(n);
    if (!v) return 0.0;
    if (KindOf(function_, n) == TypeKind::Real) return v.Real();
    // An Integer argument is widened for Real; a Boolean, String or Char argument reads 0.0.
    if (KindOf(function_, n) == TypeKind::Integer) return v.Int();
    return 0.0;
}

std::string ScriptCall::String(std::size_t n) const
{
    Ref v = Param(n);
    if (!v) return {};
    if (KindOf(function_, n) == TypeKind::String) return v.Str();
    // A Char argument reads as a one-character string.
    if (KindOf(function_, n) == TypeKind::Char) return std::string(1, static_cast<char>(v.Chr()));
    return {};
}

bool ScriptCall::Boolean(std::size_t n) const
{
    Ref v = Param(n);
    return v && KindOf(function_, n) == TypeKind::Boolean && v.Bool();
}

char ScriptCall::Char(std::size_t n) const
{
    Ref v = Param(n);
    return v && KindOf(function_, n) == TypeKind::Char ? static_cast<char>(v.Chr()) : '\0';
}

void ScriptCall::SetVarInteger(std::size_t n, std::int32_t v)
{
    // The kind is the parameter's declared type, so SetVarInteger on a var Real parameter stores
    // the value as a Real.
    if (Ref p = VarParam(n)) StoreInteger(p, KindOf(function_, n), v);
}
void ScriptCall::SetVarReal(std::size_t n, double v)
{
    if (Ref p = VarParam(n)) StoreReal(p, KindOf(function_, n), v);
}
void ScriptCall::SetVarString(std::size_t n, std::string v)
{
    if (Ref p = VarParam(n)) StoreString(p, KindOf(function_, n), std::move(v));
}
void ScriptCall::SetVarBoolean(std::size_t n, bool v)
{
    if (Ref p = VarParam(n)) StoreBoolean(p, KindOf(function_, n), v);
}
void ScriptCall::SetVarChar(std::size_t n, char v)
{
    if (Ref p = VarParam(n)) StoreChar(p, KindOf(function_, n), v);
}

// Results follow the same rule, with the declared result type.
void ScriptCall::SetResultInteger(std::int32_t v) { StoreInteger(Result(), function_.result->kind, v); }
void ScriptCall::SetResultReal(double v) { StoreReal(Result(), function_.result->kind, v); }
void ScriptCall::SetResultString(std::string v) { StoreString(Result(), function_.result->kind, std::move(v)); }
void ScriptCall::SetResultBoolean(bool v) { StoreBoolean(Result(), function_.result->kind, v); }
void ScriptCall::SetResultChar(char v) { StoreChar(Result(), function_.result->kind, v); }

// Only recorded here; Invoke raises it after the handler returns, and a later call overwrites an
// earlier one.
void ScriptCall::RaiseError(int code, std::string text)
{
    raisedCode_ = code;
    raisedText_ = std::move(text);
}

// Opens ScriptCall to the evaluator.
class ScriptCallAccess {
public:
    static void Invoke(script_engine::Run& run, const HostFunction& f, std::vector<Value>& args,
                       std::vector<Ref>& places, Value& result, std::size_t pos)
    {
        ScriptCall call(run.engine, f, args, places, result);
        // A function registered without a handler behaves as one that returns 0.
        int code = f.handler ? f.handler(call) : 0;
        // A non-zero handler answer takes precedence over any RaiseError and becomes a Fault at
        // the call's position.
        if (code != 0) throw script_engine::Fault{code, pos, {}, false};
        // Otherwise a code recorded with RaiseError is thrown as a run error at the call's
        // position.
        if (call.raisedCode_ != 0) script_engine::ThrowRunError(call.raisedCode_, pos, std::move(call.raisedText_));
        // Measures the longest string the handler could have written, the String result or any
        // String var parameter, and hands it to CheckLength at the call's position.
        std::size_t length = f.result->kind == TypeKind::String ? result.Text().size() : 0;
        for (std::size_t k = 0; k < places.size(); ++k)
            if (places[k] && KindOf(f, k) == TypeKind::String) length = std::max(length, places[k].Str().size());
        run.CheckLength(length, pos);
    }
};

// The evaluator's entry point; ScriptCall's private constructor and fields are reached only
// through its friend ScriptCallAccess.
void script_engine::InvokeHost(Run& run, const HostFunction& function, std::vector<Value>& args,
                               std::vector<Ref>& places, Value& result, std::size_t pos)
{
    ScriptCallAccess::Invoke(run, function, args, places, result, pos);
}

// ---- ScriptEngine ----
ScriptEngine::ScriptEngine() = default;
ScriptEngine::~ScriptEngine() = default;

namespace {
// Marks the engine running for the length of a run, whatever way it is left.
class RunningFlag {
public:
    // The destructor clears the flag even when an exception leaves the guarded scope, so a failed
    // compile or run does not leave the engine refusing calls.
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& flag_;
};
} // namespace

bool ScriptEngine::AddFunction(ScriptHandler handler, std::string_view declaration)
{
    // Only running_ is checked, so OnUses may register functions while SetText compiles.
    if (running_) return false;
    auto f = std::make_unique<HostFunction>();
    // A declaration that cannot be read leaves the registrations and the compiled program
    // unchanged.
    if (!script_engine::ParseDeclaration(declaration, *f)) return false;
    f->handler = std::move(handler);
    // A compiled text refers to the registrations: it is released before one is replaced.
    for (auto& h : hosts_)
        if (h->key == f->key) {
            program_.reset();
            h = std::move(f);
            return true;
        }
    // A new name is appended and leaves a compiled program in place.
    hosts_.push_back(std::move(f));
    return true;
}

void ScriptEngine::SetError(int code, std::size_t pos, std::string text)
{
    errorCode_ = code;
    errorPos_ = pos;
    errorText_ = std::move(text);
}

bool ScriptEngine::SetText(std::string_view text)
{
    if (running_ || compiling_) return false;
    // compiling_ stays set until SetText returns, so SetText, RunScript and Cleanup are refused
    // from within OnUses.
    RunningFlag flag(compiling_);
    // The old program is released before text_ is replaced; text_ is kept so GetErrorLine and
    // GetErrorColumn can map errorPos_ later.
    program_.reset();
    text_ = std::string(text);
    SetError(0, 0, {});
    // Called before compiling so the host can register its functions; its answer is ignored.
    if (OnUses) OnUses("SYSTEM");
    try {
        program_ = script_engine::Compile(text_, *this, hosts_, OnUses, Limits);
    } catch (const script_engine::CompileError& e) {
        SetError(e.code, e.pos, e.text);
    } catch (const script_engine::Fault& f) {
        SetError(f.code, f.pos, f.text);
    } catch (const std::bad_alloc&) {
        SetError(ScriptErrorCode::OutOfMemory, 0, {});
    }
    // Any recorded error discards the program, so RunScript then refuses to start.
    if (errorCode_ != 0) program_.reset();
    return errorCode_ == 0;
}

bool ScriptEngine::RunScript()
{
    // Refused during a run or a compile, and when the last SetText failed or Cleanup released the
    // program.
    if (running_ || compiling_ || !program_) return false;
    RunningFlag flag(running_);
    SetError(0, 0, {});
    // A new Run for each call, so no variable carries over from an earlier run.
    script_engine::Run run(*this, Limits);
    run.onRunLine = OnRunLine;
    run.maxBeginNesting = MaxBeginNesting;
    try {
        script_engine::RunProgram(run, *program_);
    } catch (const script_engine::Fault& f) {
        SetError(f.code, f.pos, f.text);
    } catch (const std::bad_alloc&) {
        // Out of memory is reported at the position the run had reached.
        SetError(ScriptErrorCode::OutOfMemory, run.position, {});
    }
    return errorCode_ == 0;
}

void ScriptEngine::Cleanup()
{
    // Ignored during a run or a compile, since the program in use would be released.
    if (running_ || compiling_) return;
    program_.reset();
    text_.clear();
    SetError(0, 0, {});
}

int ScriptEngine::GetErrorLine() const
{
    if (errorCode_ == 0) return 0;
    int line = 0, column = 0;
    // errorPos_ is a byte offset into text_, the text last given to SetText.
    script_engine::LineAndColumn(text_, errorPos_, line, column);
    return line;
}

int ScriptEngine::GetErrorColumn() const
{
    if (errorCode_ == 0) return 0;
    int line = 0, column = 0;
    script_engine::LineAndColumn(text_, errorPos_, line, column);
    return column;
}
