#include "annotation/SymbolCommands.h"

#include "annotation/SymbolRegistration.h"
#include "engine/CommandSteps.h"
#include "core/CommandState.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/Geometry.h"
#include "model/StringTable.h"
#include "platform/base/Sjis.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"
#include "view/RubberBands.h"
#include "view/SymbolFile.h"

#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr std::int32_t PickSymbolsOfPage = PickSymbol | PickCurrentPageOnly; // 0x1010
constexpr std::size_t MaxNameBytes = 127; // a name of 128 bytes or more is refused
constexpr const char* NameTooLong = "シンボルのパスが長すぎます。";
constexpr const char* AngleRange = "角度設定範囲は ±360.0度です。";
constexpr const char* WrongFormat = "シンボルのファイル形式が違います。";
constexpr const char* NotSearchable = "指定シンボルが検索できません。";

// A warning; the step stays.
void RefuseSymbol(std::string_view text) { ShowWarning(text); }

// ---- placed symbols ----

struct Placed {
    double x, y, angle, scale;
    std::int32_t name;
};

Placed PlacedOf(const DrawingWindow& w, EntitySlot s)
{
    const EntityBody& b = SlotBody(w, s);
    return {BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16), BodyDouble(b, 24), BodyInt32(b, 32)};
}

const std::string& SymbolName(const DrawingWindow& w, EntitySlot s) { return GetString(w, PlacedOf(w, s).name); }

bool SameName(std::string_view a, std::string_view b) { return SjisUpperAscii(a) == SjisUpperAscii(b); }

bool IsLiveSymbol(const DrawingWindow& w, EntitySlot s)
{
    return SlotKind(w, s) == KindSymbol && !IsDeleted(w, s) &&
           (w.EntityStates[static_cast<std::size_t>(s)] & StateShown) != 0;
}

// Drawn in green (a dark screen) or dark green, with the shown bit from the visibility.
void ShowSymbol(DrawingWindow& w, EntitySlot s) { DrawElement(w, s, AddedEntityColor(KindSymbol, LineSolid)); }

// The change of a placed symbol in place: its record before the change, erase, change, show.
template <class Change>
void ChangeSymbol(DrawingWindow& w, EntitySlot s, Change&& change)
{
    if (PushUndo(w, UndoChanged, s)) NextUndoGroup(w);
    EraseElement(w, s);
    change(SlotBodyToChange(w, s));
    ShowSymbol(w, s);
}

// True when the string table takes `names` more texts (AddString refuses at StringLimit - 1).
bool NamesFit(const DrawingWindow& w, std::int64_t names)
{
    return static_cast<std::int64_t>(w.StringCount) + names <= static_cast<std::int64_t>(w.StringLimit) - 1;
}

bool SymbolFileOpens(std::string_view name)
{
    return ReadSymbolFile(SymbolPath(name)).status != SymbolFileStatus::Missing;
}

// ---- inputs ----

// A symbol name input: event 0 the typed text and ".ZRS", event 2 the picked symbol's name, event
// 7 the chosen file (a file outside the symbol folder gets notFound). False when the step stays.
bool TakeSymbolName(DrawingWindow& w, int event, const char* notFound, std::string& name)
{
    switch (event) {
    case EventStart: name = w.InputText + ".ZRS"; break;
    case EventPicked:
        if (!ValidSlot(w, w.PickedEntity) || SlotKind(w, w.PickedEntity) != KindSymbol) {
            Beep();
            return false;
        }
        name = SymbolName(w, w.PickedEntity);
        break;
    case EventFileChosen:
        if (auto chosen = SymbolNameFromPath(w.InputPath)) {
            name = *chosen;
            break;
        }
        ShowWarning(notFound);
        return false;
    default: Beep(); return false;
    }
    if (name.size() > MaxNameBytes) {
        ShowWarning(NameTooLong);
        return false;
    }
    return true;
}

// An angle input: event 0 a typed angle within ±360 degrees, event 2 the picked line's direction.
bool TakeAngle(DrawingWindow& w, int event, double& angle)
{
    if (event == EventStart) {
        if (std::fabs(w.InputValue) > 360.0) {
            ShowWarning(AngleRange);
            return false;
        }
        angle = DegreesToRadians(w.InputValue);
        return true;
    }
    if (event == EventPicked && ValidSlot(w, w.PickedEntity) && SlotKind(w, w.PickedEntity) == KindLine) {
        const EntityBody& b = SlotBody(w, w.PickedEntity);
        angle = DirectionAngle(BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16), BodyDouble(b, 24));
        return true;
    }
    Beep();
    return false;
}

// The last step of a quote or a replace: the new name (a name input whose file opens), then the
// shown, undeleted symbols of the pages onPage(page) takes whose name is the reference name
// without regard to case. act(new name, those symbols) when the tables take one name and
// slotsEach slots for each of them; else the data-limit box (nothing changes), or noneFound when
// there are none. The command begins again.
template <class OnPage, class Act>
void ForNamedSymbols(DrawingWindow& w, int event, OnPage&& onPage, std::int64_t slotsEach, const char* noneFound,
                     Act&& act)
{
    std::string name;
    if (!TakeSymbolName(w, event, NotSearchable, name)) return;
    if (!SymbolFileOpens(name)) return RefuseSymbol(NotSearchable);
    const std::string& reference = SymbolCommandState().referenceName;
    std::vector<EntitySlot> found;
    for (EntitySlot s = 0; s < w.EntityCount; ++s) {
        if (IsLiveSymbol(w, s) && onPage(HeaderPage(w.EntityHeaders[static_cast<std::size_t>(s)])) &&
            SameName(SymbolName(w, s), reference))
            found.push_back(s);
    }
    const auto count = static_cast<std::int64_t>(found.size());
    if (!NamesFit(w, count) || static_cast<std::int64_t>(w.EntityCount) + slotsEach * count > w.ElementLimit)
        WarnDataLimit(w);
    else if (found.empty())
        ShowWarning(noneFound);
    else
        act(name, found);
    Restart(w);
}

// A picked placed symbol (event 2), else a beep.
bool TakeSymbol(DrawingWindow& w, int event)
{
    if (event == EventPicked && ValidSlot(w, w.PickedEntity) && SlotKind(w, w.PickedEntity) == KindSymbol) return true;
    Beep();
    return false;
}

// A step that asks for a symbol name, offering the symbol dialog.
void AskForName(DrawingWindow& w, std::string_view prompt)
{
    AskFor(w, prompt, PickSymbol, InputTextValue | InputSymbolName);
    PrepareSymbolDialogs(w);
    NoRepeatValue(w);
}

// A step that only picks symbols of the current page.
void AskForSymbol(DrawingWindow& w, std::string_view prompt, std::int32_t mask = PickSymbolsOfPage)
{
    AskFor(w, prompt, mask, 0);
    NoRepeatValue(w);
}

} // namespace

SymbolCommandValues& SymbolCommandState() { return CommandState<SymbolCommandValues>(); }

std::optional<std::string> SymbolNameFromPath(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(fs::path(Settings().SymbolFolder), ec);
    if (ec) return std::nullopt;
    // The folder of the file resolved as the symbol folder is, the file itself as it is named.
    const fs::path chosen(path);
    const fs::path file = fs::weakly_canonical(chosen.parent_path(), ec) / chosen.filename();
    if (ec || !chosen.has_filename()) return std::nullopt;
    const fs::path relative = file.lexically_relative(folder);
    if (relative.empty() || relative == "." || *relative.begin() == "..") return std::nullopt;
    std::string name;
    for (const fs::path& part : relative) {
        const auto sjis = Utf8ToSjisExact(part.string());
        if (!sjis || sjis->empty()) return std::nullopt;
        if (!name.empty()) name += '\\';
        name += *sjis;
    }
    return SjisUpperAscii(name);
}

void PlaceSymbolCommand(DrawingWindow& w, int event)
{
    SymbolCommandValues& v = SymbolCommandState();
    double x = 0, y = 0;
    switch (w.CommandStep) {
    case 0:
        AskForName(w, "配置シンボル名を入力して下さい。");
        w.CommandStep = 1;
        return;
    case 1: {
        std::string name;
        if (!TakeSymbolName(w, event, "指定シンボルが見つかりません。", name)) return;
        const SymbolFileStatus status = ReadSymbolFile(SymbolPath(name)).status;
        if (status == SymbolFileStatus::Missing) return RefuseSymbol("指定シンボルが見つかりません。");
        if (status == SymbolFileStatus::Foreign) return RefuseSymbol(WrongFormat);
        v.name = name;
        AskFor(w, "配置角度を入力して下さい、直線も引用できます。", PickLine, InputNumber);
        SetRepeatValue(w, 1, RadiansToDegrees(v.placeAngle));
        w.CommandStep = 2;
        return;
    }
    case 2:
        if (!TakeAngle(w, event, v.placeAngle)) return;
        AskFor(w, "配置座標を入力して下さい。", PickSnapElements, InputPoint);
        NoRepeatValue(w);
        w.CommandStep = 3;
        return;
    default:
        if (!TakePoint(w, event, x, y)) return Beep();
        // A symbol is never stored without its name.
        if (!NamesFit(w, 1)) return WarnDataLimit(w);
        RecordAdded(w, AddSymbol(w, v.name, true, x, y, v.placeAngle, 1.0));
        return;
    }
}

void RepositionSymbolCommand(DrawingWindow& w, int event)
{
    SymbolCommandValues& v = SymbolCommandState();
    double x = 0, y = 0;
    switch (w.CommandStep) {
    case 0:
        AskForSymbol(w, "再配置シンボルを選択して下さい。");
        w.CommandStep = 1;
        return;
    case 1:
        if (!TakeSymbol(w, event)) return;
        v.movingSymbol = w.PickedEntity;
        AskFor(w, "移動先座標を入力して下さい。", PickSnapElements, InputPoint);
        EraseElement(w, v.movingSymbol);
        // A command change or an undo during the move draws it again.
        w.EditedEntity = v.movingSymbol;
        DragSymbol(w, DragCapture | DragDraw, v.movingSymbol, w.InputX, w.InputY);
        w.CommandStep = 2;
        return;
    default: {
        if (!ValidSlot(w, v.movingSymbol) || !TakePoint(w, event, x, y)) return Beep();
        const EntitySlot s = v.movingSymbol;
        if (PushUndo(w, UndoChanged, s)) NextUndoGroup(w);
        EndDrag(w);
        EntityBody& b = SlotBodyToChange(w, s);
        SetBodyDouble(b, 0, x);
        SetBodyDouble(b, 8, y);
        w.EditedEntity = -1;
        ShowSymbol(w, s);
        Restart(w);
        return;
    }
    }
}

void ResizeSymbolCommand(DrawingWindow& w, int event)
{
    SymbolCommandValues& v = SymbolCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "変更倍率を入力して下さい。", 0, InputNumber);
        SetRepeatValue(w, 1, v.lastScale);
        w.CommandStep = 1;
        return;
    case 1:
        if (event != EventStart) return Beep();
        v.lastScale = w.InputValue;
        if (!(v.lastScale >= 0.01 && v.lastScale <= 100.0))
            return RefuseSymbol("倍率設定範囲は 0.01～100 倍です。");
        AskForSymbol(w, "倍率変更シンボルを選択して下さい。");
        w.CommandStep = 2;
        return;
    default:
        if (!TakeSymbol(w, event)) return;
        ChangeSymbol(w, w.PickedEntity, [&](EntityBody& b) { SetBodyDouble(b, 24, v.lastScale); });
        return;
    }
}

void RotateSymbolCommand(DrawingWindow& w, int event)
{
    SymbolCommandValues& v = SymbolCommandState();
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "変更配置角度を入力して下さい。", PickLine, InputNumber);
        SetRepeatValue(w, 1, RadiansToDegrees(v.changedAngle));
        w.CommandStep = 1;
        return;
    case 1:
        if (!TakeAngle(w, event, v.changedAngle)) return;
        AskForSymbol(w, "角度変更シンボルを選択して下さい。");
        w.CommandStep = 2;
        return;
    default:
        if (!TakeSymbol(w, event)) return;
        ChangeSymbol(w, w.PickedEntity, [&](EntityBody& b) { SetBodyDouble(b, 16, v.changedAngle); });
        return;
    }
}

void TurnSymbolCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        AskForSymbol(w, "180ﾟ反転シンボルを選択して下さい。");
        w.CommandStep = 2;
        return;
    }
    if (!TakeSymbol(w, event)) return;
    ChangeSymbol(w, w.PickedEntity, [](EntityBody& b) {
        double a = BodyDouble(b, 16) + kPi;
        if (a > kTwoPi) a -= kTwoPi;
        if (std::fabs(a) < 0.00005 || a == kTwoPi) a = 0.0;
        SetBodyDouble(b, 16, a);
    });
}

void ExplodeSymbol(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        AskForSymbol(w, "分解するシンボルを選択して下さい。");
        w.CommandStep = 2;
        return;
    }
    if (!TakeSymbol(w, event)) return;
    const EntitySlot symbol = w.PickedEntity;
    const Placed p = PlacedOf(w, symbol);
    const SymbolFileContents file = ReadSymbolFile(SymbolPath(GetString(w, p.name)));
    if (file.status == SymbolFileStatus::Missing) return RefuseSymbol("指定シンボルがオープンできません。");
    if (file.status == SymbolFileStatus::Foreign) return RefuseSymbol(WrongFormat);
    // All or nothing: the table has to take one element for each line, circle and arc.
    std::int64_t elements = 0;
    for (const SymbolRecord& r : file.records) elements += IsSymbolElement(r.kind) ? 1 : 0;
    if (static_cast<std::int64_t>(w.EntityCount) + elements > w.ElementLimit) return WarnDataLimit(w);

    if (PushUndo(w, UndoDeleted, symbol)) NextUndoGroup(w);
    EraseElement(w, symbol);
    SetDeleted(w, symbol);

    SettingsBlock& cfg = Settings();
    const std::int32_t lineType = cfg.CurrentLineType, pen = cfg.CurrentPen;
    const SymbolPlacement placement{p.x, p.y, p.angle, p.scale};
    UndoStep undo(w);
    for (const SymbolRecord& record : file.records) {
        if (!IsSymbolElement(record.kind)) continue;
        // Line types above 6 have no pen of their own: the element is drawn solid, as on screen.
        cfg.CurrentLineType = record.lineType <= LineConstruction ? record.lineType : 0;
        cfg.CurrentPen = record.pen;
        const SymbolRecord r = PlaceSymbolRecord(record, placement);
        EntitySlot added = -1;
        if (r.kind == SymbolLine)
            added = AddLine(w, true, r.v[0], r.v[1], r.v[2], r.v[3]);
        else if (r.kind == SymbolCircle)
            added = AddCircle(w, true, r.v[0], r.v[1], r.v[2]);
        else
            added = AddArc(w, true, r.v[0], r.v[1], r.v[2], r.v[3], r.v[4]);
        undo.Push(UndoAddedMany, added);
    }
    undo.End();
    cfg.CurrentLineType = lineType;
    cfg.CurrentPen = pen;
    Restart(w);
}

void PlaceSymbolAtSymbolCommand(DrawingWindow& w, int event)
{
    SymbolCommandValues& v = SymbolCommandState();
    switch (w.CommandStep) {
    case 0:
        AskForSymbol(w, "座標引用するシンボルを選択して下さい。", PickSymbol);
        w.CommandStep = 2;
        return;
    case 2:
        if (!TakeSymbol(w, event)) return;
        if (HeaderPage(w.EntityHeaders[static_cast<std::size_t>(w.PickedEntity)]) == w.CurrentPage)
            return RefuseSymbol("実行ページ以外の要素を選択して下さい。");
        v.referenceName = SymbolName(w, w.PickedEntity);
        AskForName(w, "配置するシンボル名を入力して下さい。");
        w.CommandStep = 3;
        return;
    default:
        // A copy of the new symbol at each reference of another shown page, one undo group each.
        ForNamedSymbols(
            w, event, [&](int page) { return page != w.CurrentPage && w.PageShown[static_cast<std::size_t>(page)]; },
            1, "引用するシンボルが検索できません。", [&](const std::string& name, const std::vector<EntitySlot>& found) {
                for (EntitySlot s : found) {
                    const Placed p = PlacedOf(w, s);
                    RecordAdded(w, AddSymbol(w, name, true, p.x, p.y, 0.0, 1.0));
                }
            });
        return;
    }
}

void ReplaceSymbolCommand(DrawingWindow& w, int event)
{
    SymbolCommandValues& v = SymbolCommandState();
    switch (w.CommandStep) {
    case 0:
        AskForSymbol(w, "置換えるシンボルを選択して下さい。");
        w.CommandStep = 2;
        return;
    case 2:
        if (!TakeSymbol(w, event)) return;
        v.referenceName = SymbolName(w, w.PickedEntity);
        AskForName(w, "置換後のシンボル名を入力して下さい。");
        w.CommandStep = 3;
        return;
    default:
        // The symbols of the current page take the new name, one undo group for all.
        ForNamedSymbols(
            w, event, [&](int page) { return page == w.CurrentPage; }, 0, "置換するシンボルが検索できません。",
            [&](const std::string& name, const std::vector<EntitySlot>& found) {
                UndoStep undo(w);
                for (EntitySlot s : found) {
                    undo.Push(UndoChangedMany, s);
                    EraseElement(w, s);
                    SetBodyInt32(SlotBodyToChange(w, s), 32, AddString(w, name));
                    ShowSymbol(w, s);
                }
                undo.End();
            });
        return;
    }
}

namespace {

struct SymbolCommandEntry {
    std::uint16_t id;
    CommandHandler handler;
};

constexpr SymbolCommandEntry kSymbolCommands[] = {
    {0x0300, &PlaceSymbolCommand},         {0x0301, &RepositionSymbolCommand},
    {0x0302, &ResizeSymbolCommand},        {0x0303, &RotateSymbolCommand},
    {0x0304, &TurnSymbolCommand},          {0x0305, &PlaceSymbolAtSymbolCommand},
    {0x0306, &ReplaceSymbolCommand},       {0x0307, &ExplodeSymbol},
    {0x0308, &RegisterSymbol},
};

} // namespace

CommandHandler FindSymbolCommand(std::uint16_t id)
{
    for (const SymbolCommandEntry& e : kSymbolCommands)
        if (e.id == id) return e.handler;
    return nullptr;
}

void RegisterSymbolCommands()
{
    for (const SymbolCommandEntry& e : kSymbolCommands) RegisterCommand(e.id, e.handler);
}
