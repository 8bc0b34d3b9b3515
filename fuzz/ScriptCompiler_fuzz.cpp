// Fuzz target of the script engine: any bytes compile without a crash, a hang or a sanitizer
// report; what compiles runs, with registered functions, until it ends, fails or has used up its
// statements. The limits are small so that the fuzzer reaches them.
#include "script/engine/ScriptEngine.h"
#include "script/engine/ScriptText.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

const char* const kDeclarations[] = {
    "procedure Writeln(s:string)",
    "function sin(s: double): double",
    "function StrToFloat(s:string):double",
    "function IntToStrF(s:string, n:integer):string",
    "function Random(i:integer):integer",
    "function Point(x:double, y:double):integer",
    "function Line(x1:double, y1:double, x2:double, y2:double):integer",
    "function Circle(x:double, y:double, r:double):integer",
    "function DimHorizon(x1:double, y1:double, x2:double, y2:double, tx:double, ty:double, text:string):integer",
    "procedure Rotation(x:double, y:double, a:double)",
    "procedure InitEditor(Caption:String)",
    "function MsgBox(s:string):boolean",
    "function IsNumeric(c:char):boolean",
    "function GetPos(var x:double, var y:double):boolean",
    "function ContSeek(var length:integer):integer",
    "function InputStr(s:string, var sv:string):boolean",
    "procedure SetLineType(id:integer; lt:integer)",
};

int Handle(ScriptCall& call)
{
    const std::string& name = call.Name();
    if (name == "STRTOFLOAT") {
        double v = 0.0;
        if (!ScriptStrToFloat(call.String(0), v)) call.RaiseError(-32759, ScriptNotRealMessage(call.String(0)));
        call.SetResultReal(v);
    } else if (name == "INTTOSTRF") {
        std::vector<ScriptFormatArg> args(1);
        args[0].integer = call.Integer(1);
        std::string text;
        if (int code = FormatScriptText(call.String(0), args, text, 4096); code != 0) call.RaiseError(code, text);
        call.SetResultString(text);
    } else if (name == "MSGBOX") {
        return call.String(0).size() > 3 ? 255 : 0; // a stop now and then
    }
    for (std::size_t k = 0; k < call.Count(); ++k) {
        call.SetVarReal(k, 1.5);
        call.SetVarInteger(k, 2);
        call.SetVarString(k, "v");
    }
    call.SetResultInteger(1);
    call.SetResultBoolean(true);
    call.SetResultReal(0.25);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ScriptEngine engine;
    engine.Limits.maxStringBytes = 4096;
    engine.Limits.maxCallDepth = 100;
    engine.Limits.maxVariableBytes = 4u << 20;
    engine.MaxBeginNesting = 1000;
    engine.OnUses = [&engine](const std::string& unit) {
        if (unit == "SYSTEM")
            for (const char* d : kDeclarations) engine.AddFunction(Handle, d);
        return unit == "SYSTEM" ? 0 : 1;
    };
    int statements = 0;
    engine.OnRunLine = [&statements](std::size_t) { return ++statements > 20000 ? 255 : 0; };
    if (engine.SetText(text)) engine.RunScript();
    (void)engine.GetErrorLine();
    (void)engine.GetErrorColumn();
    (void)ErrorToString(engine.GetErrorCode(), engine.GetErrorString());
    // The same bytes as a declaration of a registered function.
    engine.AddFunction(Handle, text);
    return 0;
}
