#pragma once
// The script engine: compiles a Pascal script text and runs it. It has no file, no process and no
// window of its own: a script acts on the world only through the functions registered with
// AddFunction (and reads the clock for Now and Time). Texts are Shift-JIS bytes throughout.
//
// A run: SetText (compiles; first calls OnUses("SYSTEM"), in which the host registers its
// functions), then RunScript when GetErrorCode is 0. OnRunLine is called before every statement;
// a non-zero answer stops the run with that code. After a compile or run error GetErrorCode,
// GetErrorPos (a byte offset), GetErrorLine and GetErrorColumn (1-based; a double-byte character
// is one column) and GetErrorString (the identifier or message that goes with the code, see
// ErrorToString) tell what failed and where.
#include "script/engine/ScriptErrors.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace script_engine {
struct Value;
class Ref;
struct HostFunction;
struct Program;
} // namespace script_engine

class ScriptEngine;

// One call of a registered function, as its handler sees it. Parameters are read by position
// (counted from 0) with the accessor of their declared type; a var parameter is written with the
// SetVar accessor of its type, the result with the SetResult accessor (a result left unset is 0,
// 0.0, '' or False). The accessors convert Integer to Real and Char to String; any other mismatch
// or a position beyond the parameters reads 0, 0.0, '', False or #0 and writes nothing.
class ScriptCall {
public:
    // The function's name in upper case, as the handler compares it.
    const std::string& Name() const;
    std::size_t Count() const;
    std::int32_t Integer(std::size_t n) const;
    double Real(std::size_t n) const;
    std::string String(std::size_t n) const;
    bool Boolean(std::size_t n) const;
    char Char(std::size_t n) const;

    void SetVarInteger(std::size_t n, std::int32_t v);
    void SetVarReal(std::size_t n, double v);
    void SetVarString(std::size_t n, std::string v);
    void SetVarBoolean(std::size_t n, bool v);
    void SetVarChar(std::size_t n, char v);

    void SetResultInteger(std::int32_t v);
    void SetResultReal(double v);
    void SetResultString(std::string v);
    void SetResultBoolean(bool v);
    void SetResultChar(char v);

    // Raises a run error at the call when the handler returns 0: the script's try … except
    // catches it like one of the engine's own (code -32759 with its text, -32766, -32765).
    void RaiseError(int code, std::string text);

    ScriptEngine& Engine() const { return engine_; }

private:
    friend class ScriptCallAccess;
    ScriptCall(ScriptEngine& engine, const script_engine::HostFunction& function,
               std::vector<script_engine::Value>& args, std::vector<script_engine::Ref>& places,
               script_engine::Value& result);
    script_engine::Ref Param(std::size_t n) const;
    script_engine::Ref VarParam(std::size_t n) const;
    script_engine::Ref Result() const;

    ScriptEngine& engine_;
    const script_engine::HostFunction& function_;
    std::vector<script_engine::Value>& args_;
    std::vector<script_engine::Ref>& places_;
    script_engine::Value& result_;
    int raisedCode_ = 0;
    std::string raisedText_;
};

// A registered function's handler: returns 0 to go on, any other value stops the run with it as
// the error code (script try … except does not catch it).
using ScriptHandler = std::function<int(ScriptCall&)>;

// Capacity limits of a run; exceeding one is run error -32758 (out of memory).
struct ScriptLimits {
    std::size_t maxStringBytes = 64u << 20; // one string
    int maxCallDepth = 1000;                // nested calls of the script's own routines
    // All variables of the live frames together, in bytes (the texts of strings not counted): an
    // element of an array of Integer or an enumeration takes 4, of Real 8, of Boolean or Char 1 (a
    // subrange as its whole type), any other variable, field or element 40. An array or record
    // type larger than this is refused when compiled.
    std::size_t maxVariableBytes = std::size_t(1) << 30;
};

class ScriptEngine {
public:
    ScriptEngine();
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // Called with "SYSTEM" at every SetText (the answer is not looked at) and with the upper-case
    // name of each unit of a `uses` clause: a non-zero answer is the compile error's code. Without
    // it a `uses` clause fails with -32768.
    std::function<int(const std::string& unit)> OnUses;
    // Called before every statement with its byte offset; non-zero stops the run with that code.
    std::function<int(std::size_t position)> OnRunLine;
    // Deepest nesting of begin … end blocks within one body (the main block is 1); a deeper block
    // stops the run with -32758 when it is entered.
    std::int32_t MaxBeginNesting = 2147483647;
    ScriptLimits Limits;

    // Registers (or replaces, by name) a function from its declaration, written as
    // "function Name(a: integer, var b: double; c: string): boolean" or "procedure Name"; ',' and
    // ';' both separate parameters. False when the declaration cannot be read or while a script
    // runs. Registrations stay until the engine is destroyed.
    bool AddFunction(ScriptHandler handler, std::string_view declaration);

    // Compiles text; true when it compiled (GetErrorCode() == 0). Refused while a script runs or
    // compiles.
    bool SetText(std::string_view text);
    // Runs the compiled text with fresh variables; true for a normal end. False after a run error
    // or a stop, and when no text compiled.
    bool RunScript();
    // Releases the compiled text and its variables and clears the error.
    void Cleanup();

    int GetErrorCode() const { return errorCode_; }
    std::size_t GetErrorPos() const { return errorPos_; }
    int GetErrorLine() const;
    int GetErrorColumn() const;
    const std::string& GetErrorString() const { return errorText_; }
    bool Running() const { return running_; }

private:
    friend class ScriptCall;
    void SetError(int code, std::size_t pos, std::string text);

    std::vector<std::unique_ptr<script_engine::HostFunction>> hosts_;
    std::unique_ptr<script_engine::Program> program_;
    std::string text_;
    int errorCode_ = 0;
    std::size_t errorPos_ = 0;
    std::string errorText_;
    bool running_ = false;
    bool compiling_ = false;
};
