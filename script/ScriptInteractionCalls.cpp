// The interaction family: prompts, message and input boxes, watch boxes, waiting for a point or a
// picked element, reading picked geometry, tracing a contour, and the line type and pen of
// existing elements.
#include "script/ScriptBridge.h"

#include "engine/CommandEngine.h"
#include "engine/CommandTypes.h"
#include "core/Numbers.h"
#include "core/Settings.h"
#include "drafting/ContourList.h"
#include "drafting/ContourTracer.h"
#include "model/EntityStore.h"
#include "model/Geometry.h"
#include "model/UndoJournal.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"
#include "script/engine/ScriptText.h"
#include "view/Snap.h"

#include <string>

namespace {

// The picks of Hit and GetPos. Hit answers -1 for a picked symbol or ellipse, because its switch
// serves only points, lines, circles and arcs.
constexpr std::int32_t kPickSnapElements = PickPoint | PickLine | PickCircle | PickArc | PickSymbol | PickEllipse;
// The point events GetPos accepts besides a pick. Wait treats any nonzero flags as taking points,
// so the calls that pass 0 answer only to picks.
constexpr std::int32_t kInputPoint = InputPair | InputRightClick | InputCtrlClick;
constexpr int kStopped = -1; // what Wait answers for a stop

bool StopAsked(const DrawingWindow& w)
{
    // Wait and ContSeek test this before each round of event processing, so a stop wins over an
    // event that is already waiting.
    return TheScriptRun().StopRequested || w.ScriptEvent == ScriptErrorCode::UserStop;
}

// The picked slot's kind fits the pick mask.
bool PickFits(const DrawingWindow& w, std::int32_t mask)
{
    // A pick with no valid slot never fits, so Wait throws that event away. The kind is tested as
    // bit number kind of the mask, and a kind above KindEllipse fits no mask.
    if (!ValidSlot(w, w.PickedEntity)) return false;
    const std::uint8_t kind = HeaderKind(w.EntityHeaders[static_cast<std::size_t>(w.PickedEntity)]);
    return kind <= KindEllipse && (mask & (1 << kind)) != 0;
}

// Waits in window w for an event: a pick (2) of an element the mask allows, and with
// takesPoints also a typed point (0), a right click (1) or a Ctrl+click (3). kStopped after a
// stop request.
int Wait(DrawingWindow& w, std::string_view name, std::int32_t mask, std::int32_t flags)
{
    ScriptHost& host = TheScriptHost();
    // An event left over from before this call must not answer it.
    w.ScriptEvent = -1;
    SetPickMask(w, mask);
    SetInputFlags(w, flags);
    host.WaitStarted(name, mask, flags);
    const bool takesPoints = flags != 0;
    for (;;) {
        if (StopAsked(w)) return kStopped;
        const std::int32_t e = w.ScriptEvent;
        if (e == EventPicked && PickFits(w, mask)) return e;
        if (takesPoints && (e == EventStart || e == EventFreePoint || e == EventIntersection)) return e;
        // A refused event, such as a line picked while the mask takes only arcs, is cleared so
        // that it is not seen again on every later round.
        if (e != -1) w.ScriptEvent = -1; // not an answer: wait on
        host.ProcessEvents(true);
    }
}

// Both read slot s unchecked. Callers use them only on a slot that Wait has just accepted or that
// PlainElement has passed.
const EntityBody& Body(const DrawingWindow& w, EntitySlot s) { return w.EntityBodies[static_cast<std::size_t>(s)]; }
std::uint8_t Kind(const DrawingWindow& w, EntitySlot s)
{
    return HeaderKind(w.EntityHeaders[static_cast<std::size_t>(s)]);
}

// A text question with the script caption: the answer in Shift-JIS, or nothing for Cancel.
std::optional<std::string> AskScriptText(const ScriptCall& call)
{
    // The script's prompt arrives in Shift-JIS and is turned into UTF-8 for the dialog; the answer
    // takes the opposite path back.
    auto answer = Services().AskText(kScriptCaption, SjisToUtf8(call.String(0)), "");
    if (!answer) return std::nullopt;
    return Utf8ToSjis(*answer);
}

void Hit(ScriptCall& call, DrawingWindow& w)
{
    if (Wait(w, "Hit", kPickSnapElements, 0) == kStopped) {
        call.SetResultInteger(-1);
        return;
    }
    // Variables 1 to 5 are zeroed first, so the ones a kind does not fill read 0. A point, for
    // example, fills only 1 and 2.
    for (std::size_t k = 1; k <= 5; ++k) call.SetVarReal(k, 0.0);
    const EntitySlot s = w.PickedEntity;
    const EntityBody& b = Body(w, s);
    int values = 0, type = -1;
    switch (Kind(w, s)) {
    case KindPoint: type = 0, values = 2; break;
    case KindLine: type = 1, values = 4; break;
    case KindCircle: type = 2, values = 3; break;
    case KindArc: type = 3, values = 3; break;
    default: call.SetResultInteger(-1); return;
    }
    call.SetVarInteger(0, type);
    // Variable k+1 takes the double at byte offset 8k of the body, so a line fills variables 1 to
    // 4 from offsets 0, 8, 16 and 24.
    for (int k = 0; k < values; ++k) call.SetVarReal(static_cast<std::size_t>(k + 1), BodyDouble(b, 8 * k));
    // An arc then overwrites 4 and 5 with the doubles at offsets 24 and 32, turned from radians
    // into degrees. A circle stops at three values.
    if (type == 3) {
        call.SetVarReal(4, RadiansToDegrees(BodyDouble(b, 24)));
        call.SetVarReal(5, RadiansToDegrees(BodyDouble(b, 32)));
    }
    call.SetResultInteger(s);
}

// ContSeek: a circle gives one record of kind 4; a line or arc starts the tracer, whose branches
// the user answers with clicks while the script waits.
void ContSeek(ScriptCall& call, DrawingWindow& w)
{
    // Only lines, circles and arcs can start a trace. A stop answers 0, the same as a failed
    // start.
    if (Wait(w, "ContSeek", PickLine | PickCircle | PickArc, 0) == kStopped) {
        call.SetResultInteger(0);
        return;
    }
    const EntitySlot s = w.PickedEntity;
    ContourListRecord& list = ContourList();
    // A circle is a closed contour by itself. The list is replaced by one record that spans 0 to
    // 2π, the count variable becomes 1 and the result is 3.
    if (Kind(w, s) == KindCircle) {
        const EntityBody& b = Body(w, s);
        ContourRecord c;
        c.kind = ContourCircle;
        c.entity = s;
        c.g1 = BodyDouble(b, 0);
        c.g2 = BodyDouble(b, 8);
        c.g3 = BodyDouble(b, 16);
        c.g4 = 0.0;
        c.g5 = kTwoPi;
        list.ContourElements[0] = c;
        list.ContourCount = 1;
        call.SetVarInteger(0, 1);
        call.SetResultInteger(3);
        return;
    }
    ContourWalkRecord& walk = ContourWalk();
    // This is cleared before the start, so a walk that ends without setting a result answers 0.
    walk.ContourWalkResult = 0;
    // The trace starts from the element at the pick position held in InputX and InputY. Any answer
    // other than 1 counts as a failed start.
    if (StartContour(w, s, w.InputX, w.InputY, 0) != 1) {
        call.SetResultInteger(0);
        return;
    }
    walk.ContourWalkActive = 1;
    // The loop below ends only when ContourWalkActive is reset during ProcessEvents, or on a stop.
    walk.window = &w;
    if (ChooseContourDirection(w) == 0) {
        // At a branch: the user's clicks go to the tracer until the walk ends.
        while (walk.ContourWalkActive != 0) {
            if (StopAsked(w)) {
                // A stop ends the walk and answers 0, and the count variable is left unset.
                EndContourWalk(w);
                call.SetResultInteger(0);
                return;
            }
            TheScriptHost().ProcessEvents(true);
        }
    }
    call.SetVarInteger(0, list.ContourCount);
    call.SetResultInteger(walk.ContourWalkResult);
}

void ContInfo(ScriptCall& call)
{
    const ContourListRecord& list = ContourList();
    // Indices are 0-based. With 3 records, 0 to 2 are read, while 3 answers -1 and sets no
    // variable.
    const std::int32_t no = call.Integer(0);
    if (no < 0 || no >= list.ContourCount) {
        call.SetResultInteger(-1);
        return;
    }
    const ContourRecord& c = list.ContourElements[static_cast<std::size_t>(no)];
    // Records of the kinds from ContourArcCw through ContourCircle report g4 and g5 in degrees, so
    // a circle from ContSeek gives 0 and 360. Other records give g4 and g5 unchanged.
    const bool arc = c.kind >= ContourArcCw && c.kind <= ContourCircle;
    call.SetVarInteger(1, c.kind);
    call.SetVarReal(2, c.g1);
    call.SetVarReal(3, c.g2);
    call.SetVarReal(4, c.g3);
    call.SetVarReal(5, arc ? RadiansToDegrees(c.g4) : c.g4);
    call.SetVarReal(6, arc ? RadiansToDegrees(c.g5) : c.g5);
    call.SetResultInteger(c.entity);
}

// A line, circle or arc of the store.
bool PlainElement(const DrawingWindow& w, EntitySlot id)
{
    if (!ValidSlot(w, id)) return false;
    const std::uint8_t kind = Kind(w, id);
    return kind == KindLine || kind == KindCircle || kind == KindArc;
}

void SetLineType(ScriptCall& call, DrawingWindow& w)
{
    const EntitySlot id = call.Integer(0);
    const std::int32_t lt = call.Integer(1);
    // A bad element, or a line type outside 0 to 6, is ignored silently: nothing is set and no
    // result is given.
    if (!PlainElement(w, id) || lt < 0 || lt > 6) return;
    EntityHeader& h = w.EntityHeaders[static_cast<std::size_t>(id)];
    const UndoHooks& hooks = UndoJournalHooks();
    // The element is erased with its old line type and drawn again after the change. Each step
    // runs only if its hook is set.
    if (hooks.EraseEntity) hooks.EraseEntity(w, id);
    if (HeaderLineType(h) != lt) w.Modified = 1; // not journalled, but closing asks before its loss
    SetHeaderLineType(h, static_cast<unsigned>(lt));
    if (hooks.DrawEntity) hooks.DrawEntity(w, id);
}

void SetPenNo(ScriptCall& call, DrawingWindow& w)
{
    const EntitySlot id = call.Integer(0);
    const std::int32_t pen = call.Integer(1);
    // Pens 0 to 8 are accepted. Unlike SetLineType, this change goes through no erase or draw
    // hook.
    if (!PlainElement(w, id) || pen < 0 || pen > 8) return;
    EntityHeader& h = w.EntityHeaders[static_cast<std::size_t>(id)];
    if (HeaderPen(h) != pen) w.Modified = 1;
    SetHeaderPen(h, static_cast<unsigned>(pen));
}

} // namespace

int HandleScriptInteractionCall(ScriptCall& call)
{
    // Every branch answers 0, and results and errors travel back through call.
    const std::string& n = call.Name();
    // The boxes need no drawing window.
    if (n == "MSGBOX") {
        // The answer is true only for OK; any other answer of the box gives false.
        call.SetResultBoolean(Services().MessageBox(SjisToUtf8(call.String(0)), MsgButtons::OkCancel, MsgIcon::None,
                                                    kScriptCaption) == MsgResult::Ok);
        return 0;
    }
    if (n == "OKMSGBOX") {
        Services().MessageBox(SjisToUtf8(call.String(0)), MsgButtons::Ok, MsgIcon::None, kScriptCaption);
        call.SetResultBoolean(true);
        return 0;
    }
    if (n == "INPUTINT") {
        // Only a decimal integer not above 64000 is taken; anything else fails and keeps i.
        int v = 0;
        const auto text = AskScriptText(call);
        // Only the upper bound is tested, so a negative answer such as -5 is accepted.
        const bool ok = text && StrictInteger(*text, v) && v <= 64000;
        if (ok) call.SetVarInteger(1, v);
        call.SetResultBoolean(ok);
        return 0;
    }
    if (n == "INPUTFLOAT") {
        double v = 0.0;
        const auto text = AskScriptText(call);
        // An empty answer fails here, even though STRTOFLOAT reads the empty text as 0.0.
        const bool ok = text && !text->empty() && ScriptStrToFloat(*text, v);
        if (ok) call.SetVarReal(1, v);
        call.SetResultBoolean(ok);
        return 0;
    }
    if (n == "INPUTSTR") {
        const auto text = AskScriptText(call);
        // Cancel leaves the string variable as it was and answers false. An empty answer still
        // counts as given.
        if (text) call.SetVarString(1, *text);
        call.SetResultBoolean(text.has_value());
        return 0;
    }
    if (n == "DEBINT") {
        TheScriptHost().ShowWatch(std::to_string(call.Integer(0)));
        return 0;
    }
    if (n == "DEBFLOAT") {
        TheScriptHost().ShowWatch(ScriptFloatToStr(call.Real(0)));
        return 0;
    }
    if (n == "DEBSTR") {
        TheScriptHost().ShowWatch(call.String(0));
        return 0;
    }
    if (n == "GETSYSLINETYPE") {
        call.SetResultInteger(Settings().CurrentLineType);
        return 0;
    }
    if (n == "GETSYSPENNO") {
        call.SetResultInteger(Settings().CurrentPen);
        return 0;
    }
    if (n == "CONTINFO") {
        ContInfo(call);
        return 0;
    }

    // Every call from here on needs the active drawing window. Without one, the call does nothing
    // and sets no result.
    DrawingWindow* active = TheScriptHost().ActiveWindow();
    if (!active) return 0;
    DrawingWindow& w = *active;
    if (n == "MESSAGE") {
        SetPrompt(w, "@" + SjisToUtf8(call.String(0)));
    } else if (n == "GETPOS") {
        const int e = Wait(w, "GetPos", kPickSnapElements, kInputPoint);
        if (e == kStopped) {
            call.SetResultBoolean(false);
            return 0;
        }
        // For a pick, the input position is moved onto a snap point of the element and written
        // back, so a later GETMOUSEPOS sees the snapped point too. Typed points and clicks are
        // returned as they came.
        if (e == EventPicked) {
            double x = w.InputX, y = w.InputY;
            EntitySnapPoint(w, x, y);
            w.InputX = x;
            w.InputY = y;
        }
        call.SetVarReal(0, w.InputX);
        call.SetVarReal(1, w.InputY);
        call.SetResultBoolean(true);
    } else if (n == "GETMOUSEPOS") {
        // No waiting happens here: this is the window's last input position, whatever event left
        // it there.
        call.SetVarReal(0, w.InputX);
        call.SetVarReal(1, w.InputY);
    } else if (n == "HIT") {
        Hit(call, w);
    } else if (n == "GETLINEINFO") {
        if (Wait(w, "GetLineInfo", PickLine, 0) == kStopped) {
            call.SetResultInteger(-1);
            return 0;
        }
        const EntityBody& b = Body(w, w.PickedEntity);
        for (int k = 0; k < 4; ++k) call.SetVarReal(static_cast<std::size_t>(k), BodyDouble(b, 8 * k));
        call.SetResultInteger(w.PickedEntity);
    } else if (n == "GETARCINFO") {
        if (Wait(w, "GetArcInfo", PickCircle | PickArc, 0) == kStopped) {
            call.SetResultInteger(-1);
            return 0;
        }
        // Variables 3 and 4 take the doubles at offsets 24 and 32 in degrees, for a circle as well
        // as for an arc.
        const EntityBody& b = Body(w, w.PickedEntity);
        for (int k = 0; k < 3; ++k) call.SetVarReal(static_cast<std::size_t>(k), BodyDouble(b, 8 * k));
        call.SetVarReal(3, RadiansToDegrees(BodyDouble(b, 24)));
        call.SetVarReal(4, RadiansToDegrees(BodyDouble(b, 32)));
        call.SetResultInteger(w.PickedEntity);
    } else if (n == "CONTSEEK") {
        ContSeek(call, w);
    } else if (n == "SETLINETYPE") {
        SetLineType(call, w);
    } else if (n == "GETLINETYPE") {
        const EntitySlot id = call.Integer(0);
        // Anything other than a valid line, circle or arc answers -1.
        call.SetResultInteger(PlainElement(w, id) ? HeaderLineType(w.EntityHeaders[static_cast<std::size_t>(id)])
                                                  : -1);
    } else if (n == "SETPENNO") {
        SetPenNo(call, w);
    }
    return 0;
}
