// The system family (beep, random numbers, the text editor window, number formats) and the math
// family (distances, angles in degrees, intersections of lines and circles).
#include "script/ScriptBridge.h"

#include "model/Geometry.h"
#include "platform/base/UserServices.h"
#include "script/engine/ScriptText.h"

#include <cmath>
#include <ctime>

namespace {

// The Format routine with one argument; a format that does not fit is a run error of the call.
void FormatOne(ScriptCall& call, const ScriptFormatArg& arg)
{
    std::string text;
    // On failure, FormatScriptText leaves the error message in text, and that message is raised
    // with its code; no result is set then.
    if (const int code = FormatScriptText(call.String(0), {arg}, text); code != 0) {
        call.RaiseError(code, text);
        return;
    }
    call.SetResultString(std::move(text));
}

} // namespace

std::int32_t ScriptRandomBelow(std::int32_t n)
{
    // Random(0) answers 0 without moving the seed.
    if (n == 0) return 0;
    std::uint32_t& seed = TheScriptRun().RandomSeed;
    // This is a linear congruential step, and unsigned arithmetic wraps modulo 2^32. From seed 1,
    // the new seed is 1103527590.
    seed = seed * 1103515245u + 12345u;
    // Bits 16 to 30 of the seed give a value from 0 to 32767. Seed 1103527590 gives 16838, so
    // Random(10) answers 8. For a negative n, the result still lies between 0 and |n|-1.
    const auto value = static_cast<std::int32_t>((seed / 65536u) % 32768u);
    return value % n;
}

// The seed is the time in seconds, so two Randomize calls within the same second repeat the same
// sequence.
void ScriptRandomize() { TheScriptRun().RandomSeed = static_cast<std::uint32_t>(std::time(nullptr)); }

int HandleScriptSystemCall(ScriptCall& call)
{
    const std::string& n = call.Name();
    if (n == "INTTOSTRF") {
        ScriptFormatArg arg;
        // Only the integer field is filled. The kind stays at ScriptFormatArg's default, which
        // FormatArg's Enum case also relies on for an Integer.
        arg.integer = call.Integer(1);
        FormatOne(call, arg);
    } else if (n == "FLOATTOSTRF") {
        ScriptFormatArg arg;
        arg.kind = ScriptFormatArg::Kind::Real;
        arg.real = call.Real(1);
        FormatOne(call, arg);
    } else if (n == "STRTOFLOAT") {
        // The empty text is 0.0; any other is read as the Object Pascal routine reads it.
        double v = 0.0;
        if (call.String(0).empty() || ScriptStrToFloat(call.String(0), v))
            call.SetResultReal(v);
        else
            call.RaiseError(ScriptErrorCode::Failure, ScriptNotRealMessage(call.String(0)));
    } else if (n == "BEEP") {
        Services().Beep();
    } else if (n == "INITEDITOR") {
        TheScriptHost().EditorInit(call.String(0));
    } else if (n == "WRITELN") {
        TheScriptHost().EditorAppendLine(call.String(0));
    } else if (n == "RANDOM") {
        call.SetResultInteger(ScriptRandomBelow(call.Integer(0)));
    } else if (n == "RANDOMIZE") {
        ScriptRandomize();
    } else if (n == "ISNUMERIC") {
        const char c = call.Char(0);
        call.SetResultBoolean(c >= '0' && c <= '9');
    }
    return 0;
}

int HandleScriptMathCall(ScriptCall& call)
{
    const std::string& n = call.Name();
    // Every math argument is read as a real. Scripts see angles in degrees, while the geometry
    // routines work in radians.
    auto r = [&call](std::size_t k) { return call.Real(k); };
    if (n == "ABS") {
        call.SetResultReal(std::fabs(r(0)));
    } else if (n == "DISTANCE") {
        call.SetResultReal(PointDistance(r(0), r(1), r(2), r(3)));
    } else if (n == "POSTOANGL") {
        // The direction between the two points is first a pseudo-angle, then a true angle in
        // radians, and finally degrees.
        call.SetResultReal(RadiansToDegrees(PseudoAngleToAngle(PseudoAngleOfDirection(r(0), r(1), r(2), r(3)))));
    } else if (n == "ANGLCHECK") {
        double sa = DegreesToRadians(r(0)), ea = DegreesToRadians(r(1));
        // The start and end angles are normalized together in radians and written back to
        // variables 0 and 1 in degrees.
        NormalizeArcAngles(&sa, &ea);
        call.SetVarReal(0, RadiansToDegrees(sa));
        call.SetVarReal(1, RadiansToDegrees(ea));
    } else if (n == "DEGTORAD") {
        call.SetResultReal(r(0) * kDegreesToRadians);
    } else if (n == "RADTODEG") {
        call.SetResultReal(r(0) * kRadiansToDegrees);
    } else if (n == "SIN") {
        call.SetResultReal(std::sin(DegreesToRadians(r(0))));
    } else if (n == "COS") {
        call.SetResultReal(std::cos(DegreesToRadians(r(0))));
    } else if (n == "TAN") {
        call.SetResultReal(std::tan(DegreesToRadians(r(0))));
    } else if (n == "ARCSIN") {
        call.SetResultReal(RadiansToDegrees(std::asin(r(0))));
    } else if (n == "ARCCOS") {
        call.SetResultReal(RadiansToDegrees(std::acos(r(0))));
    } else if (n == "ARCTAN") {
        call.SetResultReal(RadiansToDegrees(std::atan(r(0))));
    } else if (n == "LOG") {
        call.SetResultReal(std::log(r(0)));
    } else if (n == "LINELINECROSS") {
        // A parameter that receives no point keeps its value.
        double px = r(8), py = r(9);
        const int found = IntersectLineLine(r(0), r(1), r(2), r(3), r(4), r(5), r(6), r(7), &px, &py);
        call.SetVarReal(8, px);
        call.SetVarReal(9, py);
        call.SetResultBoolean(found != 0);
    } else if (n == "LINEARCCROSS") {
        // Up to two crossing points go to variables 7 to 10, and the result is the count
        // IntersectLineCircle reports. Slots it does not fill keep the values they came in with.
        double p[4] = {r(7), r(8), r(9), r(10)};
        const int found =
            IntersectLineCircle(r(0), r(1), r(2), r(3), r(4), r(5), r(6), &p[0], &p[1], &p[2], &p[3]);
        for (std::size_t k = 0; k < 4; ++k) call.SetVarReal(7 + k, p[k]);
        call.SetResultInteger(found);
    } else if (n == "ARCARCCROSS") {
        // Circles that do not touch (nested ones included) meet nowhere: 0.
        double p[4] = {r(6), r(7), r(8), r(9)};
        // Two circles use the same layout: the points go to variables 6 to 9 and the count is the
        // result.
        const int found =
            IntersectCirclesMeeting(r(0), r(1), r(2), r(3), r(4), r(5), &p[0], &p[1], &p[2], &p[3]);
        for (std::size_t k = 0; k < 4; ++k) call.SetVarReal(6 + k, p[k]);
        call.SetResultInteger(found);
    }
    return 0;
}
