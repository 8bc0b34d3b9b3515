/*
 * Holds the tool panel's fixed tables (tabs, command buttons, palette and popup items,
 * interrupting-function buttons, keyboard actions, value dialogs) and hands them out as spans or
 * single lookups. The handlers below combine these tables with the shared command record and the
 * active window. A button click or key action stores its id in the tab's slot of TabLastCommand,
 * and a tab change reads that slot back to start the command. ResetTabLastCommands must run before
 * TabLastCommand is read, because it fills the slots with each tab's first command. A null window
 * only updates the memory and starts nothing.
 */
#include "engine/CommandButtons.h"

#include "engine/CommandEngine.h"
#include "engine/EngineScreen.h"
#include "engine/NeighbourServices.h"
#include "core/Numbers.h"
#include "core/Settings.h"
#include "platform/base/UserServices.h"
#include "view/GeometryDrawers.h"
#include "view/RubberBands.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<ToolTabSpec, ToolTabCount> kTabs{{
    {ToolTab::Point, "Point", "点", 0, 0x0000},
    {ToolTab::Line, "Line", "線", 1, 0x0100},
    {ToolTab::Circle, "Circle", "円", 2, 0x0200},
    {ToolTab::Symbol, "Symbol", "シンボル", 3, 0x0300},
    {ToolTab::Dim, "Dim", "寸法", 5, 0x0400},
    {ToolTab::Text, "Text", "注記", 4, 0x0500},
    {ToolTab::Edit, "Edit", "編集", 6, 0x0600},
    {ToolTab::Move, "Move", "移動", 7, 0x0700},
    {ToolTab::Calc, "Calc", "計算", 8, 0x0800},
    {ToolTab::Script, "Script", "スクリプト", -1, IdleCommandId},
    {ToolTab::Cut, "Cut", "CUT", -1, IdleCommandId},
    {ToolTab::Mill, "Mill", "MILL", -1, IdleCommandId},
}};

using T = ToolTab;
// Each tab's buttons must stay in one contiguous run, because CommandButtonsOf returns only the
// first run of a tab. Ids are group << 8 | index and are unique in this table, which
// FindCommandButton(id) relies on. The two "Go" buttons use index 0x0F but stand first in their
// tabs. PockBtn and ZigzagBtn name the same step machine under different ids.
constexpr CommandButtonSpec kButtons[] = {
    {"Point1", "点", 0x0000, T::Point, "PointCommand"},
    {"Point2", "相対点", 0x0001, T::Point, "RelativePointCommand"},
    {"Point3", "交点", 0x0002, T::Point, "IntersectionPointCommand"},
    {"Point4", "定義点", 0x0003, T::Point, "DefinitionPointsCommand"},
    {"Point5", "分割点", 0x0004, T::Point, "DivisionPointsCommand"},
    {"Point6", "点削除", 0x0005, T::Point, "DeleteAllPointsCommand"},
    {"Point7", "点強調表示", 0x0006, T::Point, "HighlightPointsCommand"},

    {"Line1", "２点線", 0x0100, T::Line, "TwoPointLineCommand"},
    {"Line2", "水平垂直線", 0x0101, T::Line, "HorizontalVerticalLineCommand"},
    {"Line3", "四角形", 0x0102, T::Line, "RectangleCommand"},
    {"Line4", "中心線", 0x0103, T::Line, "CentreLineCommand"},
    {"LineCirCenter", "円中心線", 0x0104, T::Line, "CircleCentreLinesCommand"},
    {"Line5", "角度線", 0x0105, T::Line, "AngleLineCommand"},
    {"Line6", "相対角度線", 0x0106, T::Line, "RelativeAngleLineCommand"},
    {"Line7", "平行線", 0x0107, T::Line, "ParallelLineCommand"},
    {"Line8", "直交線", 0x0108, T::Line, "PerpendicularLineCommand"},
    {"Line9", "接線", 0x0109, T::Line, "TangentLineCommand"},
    {"Line10", "中線", 0x010A, T::Line, "MidLineCommand"},
    {"Line11", "曲線", 0x010B, T::Line, "CurveCommand"},
    {"Line12", "曲線分解", 0x010C, T::Line, "CurveToLinesCommand"},
    {"Line13", "端点移動", 0x010D, T::Line, "MoveLineEndCommand"},

    {"Circle1", "円", 0x0200, T::Circle, "CircleCommand"},
    {"Circle2", "接円", 0x0201, T::Circle, "TangentCircleCommand"},
    {"Circle3", "３要素接円", 0x0202, T::Circle, "ThreeElementTangentCircleCommand"},
    {"Circle4", "３点円", 0x0203, T::Circle, "ThreePointCircleCommand"},
    {"Circle5", "２点円弧", 0x0204, T::Circle, "TwoPointArcCommand"},
    {"Circle6", "３点円弧", 0x0205, T::Circle, "ThreePointArcCommand"},
    {"Circle7", "楕円", 0x0206, T::Circle, "EllipseCommand"},
    {"Circle8", "楕円回転", 0x0207, T::Circle, "RotateEllipseCommand"},
    {"Circle9", "楕円分解", 0x0208, T::Circle, "EllipseToLinesCommand"},
    {"Circle10", "円弧を真円化", 0x0209, T::Circle, "ArcToCircleCommand"},
    {"Circle11", "真円を円弧化", 0x020A, T::Circle, "CircleToArcCommand"},

    {"Symbol1", "シンボル配置", 0x0300, T::Symbol, "PlaceSymbolCommand"},
    {"Symbol2", "シンボル再配置", 0x0301, T::Symbol, "RepositionSymbolCommand"},
    {"Symbol3", "サイズ変更", 0x0302, T::Symbol, "ResizeSymbolCommand"},
    {"Symbol4", "角度変更", 0x0303, T::Symbol, "RotateSymbolCommand"},
    {"Symbol5", "ターン", 0x0304, T::Symbol, "TurnSymbolCommand"},
    {"Symbol6", "配置座標引用", 0x0305, T::Symbol, "PlaceSymbolAtSymbolCommand"},
    {"Symbol7", "置き換え", 0x0306, T::Symbol, "ReplaceSymbolCommand"},
    {"Symbol8", "分解", 0x0307, T::Symbol, "ExplodeSymbol"},
    {"Symbol9", "登録", 0x0308, T::Symbol, "RegisterSymbol"},

    {"Dim1", "水平", 0x0400, T::Dim, "HorizontalDimensionCommand"},
    {"Dim2", "垂直", 0x0401, T::Dim, "VerticalDimensionCommand"},
    {"Dim3", "距離", 0x0402, T::Dim, "DistanceDimensionCommand"},
    {"Dim4", "面取", 0x0403, T::Dim, "ChamferDimensionCommand"},
    {"Dim5", "半径", 0x0404, T::Dim, "RadiusDimensionCommand"},
    {"Dim6", "微小半径", 0x0405, T::Dim, "SmallRadiusDimensionCommand"},
    {"Dim7", "半径引出し線短縮", 0x0406, T::Dim, "ShortenRadiusLeaderCommand"},
    {"Dim8", "直径", 0x0407, T::Dim, "DiameterDimensionCommand"},
    {"Dim9", "角度", 0x0408, T::Dim, "AngleDimensionCommand"},
    {"Dim10", "座標", 0x0409, T::Dim, "CoordinateDimensionCommand"},
    {"Dim11", "基準", 0x040A, T::Dim, "BaselineDimensionCommand"},
    {"Dim12", "自動", 0x040B, T::Dim, "AutoDimensionCommand"},
    {"Dim13", "寸法値移動", 0x040C, T::Dim, "MoveDimensionTextCommand"},
    {"Dim14", "寸法整列", 0x040D, T::Dim, "AlignDimensionsCommand"},
    {"Dim15", "寸法編集", 0x040E, T::Dim, "EditDimensionCommand"},
    {"DimArcLengBtn", "弧長", 0x040F, T::Dim, "ArcLengthDimensionCommand"},

    {"Text1", "注記", 0x0500, T::Text, "NoteCommand"},
    {"Text2", "角度注記", 0x0501, T::Text, "AngledNoteCommand"},
    {"Text3", "引出し注記", 0x0502, T::Text, "LeaderNoteCommand"},
    {"Text4", "矢", 0x0503, T::Text, "ArrowCommand"},
    {"Text5", "2線矢", 0x0504, T::Text, "TwoLineArrowCommand"},
    {"Text6", "3線矢", 0x0505, T::Text, "ThreeLineArrowCommand"},
    {"Text7", "風船", 0x0506, T::Text, "BalloonCommand"},
    {"Text8", "風船径変更", 0x0507, T::Text, "BalloonDiameterCommand"},
    {"Text9", "矢印移動", 0x0508, T::Text, "MoveArrowCommand"},
    {"Text10", "注記文字変更", 0x0509, T::Text, "ChangeNoteTextCommand"},
    {"Text11", "注記サイズ変更", 0x050A, T::Text, "ChangeNoteSizeCommand"},
    {"Text12", "注記角度変更", 0x050B, T::Text, "ChangeNoteAngleCommand"},
    {"Text13", "注記再配置", 0x050C, T::Text, "MoveNoteCommand"},
    {"Text14", "注記サイズ全変更", 0x050D, T::Text, "ChangeAllNoteSizesCommand"},

    {"Edit1", "線分調整", 0x0600, T::Edit, "TrimExtendCommand"},
    {"Edit2", "連続線分調整", 0x0601, T::Edit, "MultiTrimExtendCommand"},
    {"Edit3", "切断", 0x0602, T::Edit, "SplitElementCommand"},
    {"Edit4", "エッジ", 0x0603, T::Edit, "CornerCommand"},
    {"Edit5", "面取り", 0x0604, T::Edit, "ChamferCommand"},
    {"Edit6", "R取り", 0x0605, T::Edit, "FilletCommand"},
    {"Edit7", "線種変更", 0x0606, T::Edit, "ChangeLineTypeCommand"},
    {"Edit8", "削除", 0x0607, T::Edit, "DeleteElementCommand"},
    {"Edit9", "範囲削除", 0x0608, T::Edit, "DeleteInBoxCommand"},
    {"Edit10", "ハッチング", 0x0609, T::Edit, "HatchCommand"},
    {"Edit11", "文字スラント変更", 0x060A, T::Edit, "ToggleSlantCommand"},
    {"Edit12", "ペン番号表示", 0x060B, T::Edit, "ShowPenNumberCommand"},
    {"Edit13", "ペン番号変更", 0x060C, T::Edit, "ChangePenNumberCommand"},
    {"Edit14", "線種別ペン番号変更", 0x060D, T::Edit, "ChangePenByLineTypeCommand"},
    {"Edit15", "図枠移動", 0x060E, T::Edit, "MoveTitleFrameCommand"},
    {"Edit16", "図枠保存", 0x060F, T::Edit, "SaveTitleFrameCommand"},
    {"CapBtn", "画面キャプチャ", 0x0610, T::Edit, "ScreenCaptureCommand"},

    {"Move1", "トラップ", 0x0700, T::Move, "WindowTrapCommand"},
    {"Move2", "輪郭トラップ", 0x0701, T::Move, "ContourTrapCommand"},
    {"Move3", "トラップ変更", 0x0702, T::Move, "ToggleTrapCommand"},
    {"Move4", "トラップ解除", 0x0703, T::Move, "ReleaseTrapCommand"},
    {"Move5", "トラップ要素削除", 0x0704, T::Move, "DeleteTrappedCommand"},
    {"Move6", "平行移動", 0x0705, T::Move, "ParallelMoveCommand"},
    {"Move7", "基準移動", 0x0706, T::Move, "BasePointMoveCommand"},
    {"Move8", "回転移動", 0x0707, T::Move, "RotateCommand"},
    {"Move9", "ミラー移動", 0x0708, T::Move, "MirrorCommand"},
    {"Move10", "スケーリング", 0x0709, T::Move, "ScaleCommand"},
    {"Move11", "オフセット", 0x070A, T::Move, "OffsetCommand"},
    {"Move12", "輪郭オフセット", 0x070B, T::Move, "ContourOffsetCommand"},
    {"Move13", "他ページ要素コピー", 0x070C, T::Move, "CopyFromPageCommand"},
    {"Move14", "他ページ要素輪郭コピー", 0x070D, T::Move, "ContourCopyFromPageCommand"},

    {"Calc1", "要素解析", 0x0800, T::Calc, "AnalyseElementCommand"},
    {"Calc2", "距離測定", 0x0801, T::Calc, "MeasureDistanceCommand"},
    {"Calc3", "周長測定", 0x0802, T::Calc, "MeasurePerimeterCommand"},
    {"Calc4", "面積測定", 0x0803, T::Calc, "MeasureAreaCommand"},
    {"Calc5", "重心", 0x0804, T::Calc, "MeasureCentroidCommand"},

    {"CutGoBtn", "カット実行", 0x090F, T::Cut, "StartWireJob"},
    {"CutCloseBtn", "閉輪郭加工", 0x0900, T::Cut, "WireClosedContourCommand"},
    {"CutOpenBtn", "開輪郭加工", 0x0901, T::Cut, "WireOpenContourCommand"},
    {"CutSingleBtn", "単要素加工", 0x0902, T::Cut, "WireSingleElementCommand"},
    {"CutHoleBtn", "穴加工", 0x0903, T::Cut, "WireHoleCommand"},
    {"CutCoreBtn", "コアレス", 0x0904, T::Cut, "WireCorelessCommand"},
    {"Op1Btn", "オプションコード１", 0x0905, T::Cut, "WireOptionCode1Command"},
    {"Op2Btn", "オプションコード２", 0x0906, T::Cut, "WireOptionCode2Command"},
    {"CutExitBtn", "カット終了", 0x0907, T::Cut, "SaveWireNc"},

    {"MillGoBtn", "ミル実行", 0x0A0F, T::Mill, "StartMillSession"},
    {"HandHoleBtn", "穴加工", 0x0A00, T::Mill, "MillHoleCommand"},
    {"AutoHoleBtn", "自動穴加工", 0x0A01, T::Mill, "MillAutoHoleCommand"},
    {"AutoArearBtn", "自動穴範囲指定", 0x0A02, T::Mill, "MillAutoHoleAreaCommand"},
    {"ContBtn", "輪郭加工", 0x0A03, T::Mill, "MillContourCommand"},
    {"ContOfstBtn", "輪郭加工補正付", 0x0A04, T::Mill, "MillCompensatedContourCommand"},
    {"OpenContOfstBtn", "開輪郭加工補正付", 0x0A05, T::Mill, "MillCompensatedOpenContourCommand"},
    {"LineContBtn", "線加工", 0x0A06, T::Mill, "MillLineCommand"},
    {"PockBtn", "渦巻きポケット", 0x0A07, T::Mill, "PocketCommand"},
    {"ZigzagBtn", "ジグザグポケット", 0x0A08, T::Mill, "PocketCommand"},
    {"MouseMillBtn", "マウスミル", 0x0A09, T::Mill, "MouseMillCommand"},
    {"MillExitBtn", "ミル終了", 0x0A0A, T::Mill, "FinishMillSession"},
};

// The value is the CurrentLineType the button sets, 0..6 in the order of the row.
constexpr PaletteButtonSpec kLineTypes[] = {
    {"Solid", "実線", 0},    {"Dash", "破線", 1},     {"Dot", "点線", 2},       {"DashDot", "一点鎖線", 3},
    {"DashDotDot", "二点鎖線", 4}, {"Bold", "太線", 5}, {"TempLine", "作図線", 6},
};
// The value is the CurrentPen the button sets; Pen0 is the default.
constexpr PaletteButtonSpec kPens[] = {
    {"Pen0", "ペン０(既定値)", 0}, {"Pen1", "ペン１", 1}, {"Pen2", "ペン２", 2}, {"Pen3", "ペン３", 3},
    {"Pen4", "ペン４", 4},         {"Pen5", "ペン５", 5}, {"Pen6", "ペン６", 6}, {"Pen7", "ペン７", 7},
    {"Pen8", "ペン８", 8},
};
// The value is the number of DimensionDecimals, so Exp100 (0.01 mm) sets 2.
constexpr PaletteButtonSpec kDecimals[] = {
    {"Exp1", "1mm", 0}, {"Exp10", "0.1mm", 1}, {"Exp100", "0.01mm", 2}, {"Exp1000", "0.001mm", 3}};

// The popup counterparts carry the same values as the palette buttons, so both routes set the same
// setting.
constexpr PaletteButtonSpec kPopLineTypes[] = {
    {"PopSolid", "実線", 0},    {"PopDash", "破線", 1},     {"PopDot", "点線", 2},
    {"PopDashDot", "一点鎖線", 3}, {"PopDashDotDot", "二点鎖線", 4}, {"PopBold", "太線", 5},
    {"PopTempLine", "作図線", 6},
};
// The "&n" in each caption marks the digit as the menu item's accelerator key.
constexpr PaletteButtonSpec kPopPens[] = {
    {"PopPen0", "0 (&0)", 0}, {"PopPen1", "1 (&1)", 1}, {"PopPen2", "2 (&2)", 2},
    {"PopPen3", "3 (&3)", 3}, {"PopPen4", "4 (&4)", 4}, {"PopPen5", "5 (&5)", 5},
    {"PopPen6", "6 (&6)", 6}, {"PopPen7", "7 (&7)", 7}, {"PopPen8", "8 (&8)", 8},
};
// Same values as kDecimals, shown as fractions.
constexpr PaletteButtonSpec kPopDecimals[] = {
    {"PopExp1", "1/1", 0}, {"PopExp10", "1/10", 1}, {"PopExp100", "1/100", 2}, {"PopExp1000", "1/1000", 3}};

// The toggle flag decides whether InterruptButtonClick may report the button as still pressed.
// GridBtn never stays down.
constexpr InterruptButtonSpec kInterruptButtons[] = {
    {"GridBtn", "グリッド", InterruptGridDialog, false},
    {"PrintBtn", "印刷", InterruptPrint, true},
    {"WinMoveBtn", "中心移動(Tab)", InterruptWindowMove, true},
    {"BoxZoomBtn", "範囲拡大(Shift+Tab)", InterruptBoxZoom, true},
    {"LocalPosBtn", "ローカル座標", InterruptLocalOrigin, true},
};

// Each row's id equals the id of its named button in kButtons (Edit8 is 0x0607), so the key starts
// the same command as pressing that button.
constexpr KeyActionSpec kKeyActions[] = {
    {"AcDelete", "Del", T::Edit, "Edit8", 0x0607},
    {"AcOffset", "Ins", T::Move, "Move11", 0x070A},
    {"AcModyfy", "F11", T::Edit, "Edit1", 0x0600},
    {"AcLineType", "F12", T::Edit, "Edit7", 0x0606},
    {"AcLine2P", "Num+/", T::Line, "Line1", 0x0100},
    {"AcSymbol", "@", T::Symbol, "Symbol1", 0x0300},
};

// These are preset texts for the note size combo box; the typed value is still checked against
// 0.1..2000.
constexpr const char* kTextSizeItems[] = {"1.6", "3.2", "4.8", "6.4", "8.0", "9.6", "11.2", "12.8"};
constexpr const char* kScaleItems[] = {"1.0", "1.5", "2.0", "3.0", "5.0"};

// The lower and upper texts are the bounds as shown to the user, and the doubles are the bounds
// AcceptDialogValue enforces, both included. The opening decimals keep their default of 2.
const ValueDialogSpec kTextSizeDialog{"注記文字サイズ設定", "0.1", "2000", 0.1, 2000.0, kTextSizeItems};
const ValueDialogSpec kScaleDialog{"偽尺値設定", "0.01", "100.0", 0.01, 100.0, kScaleItems};
// This dialog has no preset list and opens with three decimals. Its upper bound is 0, so an
// unreadable text, which reads as 0, is accepted here.
const ValueDialogSpec kZLevelDialog{"Ｚ基準値設定", "-1000.0", "0.0", -1000.0, 0.0, {}, 3};

} // namespace

// ---- Tabs ----

std::span<const ToolTabSpec> ToolTabs() { return kTabs; }

// There is no range check; any valid ToolTab maps into the 12 rows.
const ToolTabSpec& TabSpec(ToolTab tab) { return kTabs[static_cast<std::size_t>(tab)]; }

// This is a linear search by control name, and an unknown name gives nullopt.
std::optional<ToolTab> FindToolTab(std::string_view name)
{
    for (const ToolTabSpec& t : kTabs)
        if (name == t.name) return t.tab;
    return std::nullopt;
}

// ---- Command buttons ----

std::span<const CommandButtonSpec> CommandButtons() { return kButtons; }

// Returns a subspan of kButtons, not a copy.
std::span<const CommandButtonSpec> CommandButtonsOf(ToolTab tab)
{
    std::span<const CommandButtonSpec> all = kButtons;
    // This finds the first button of the tab. For Script there is none, so first becomes end.
    auto first = std::find_if(all.begin(), all.end(), [tab](const CommandButtonSpec& b) { return b.tab == tab; });
    // The run stops at the first button of another tab. For an empty tab first == end, so the span
    // is empty.
    auto last = std::find_if(first, all.end(), [tab](const CommandButtonSpec& b) { return b.tab != tab; });
    return {first, last};
}

// Returns a pointer into the static table, valid for the program's lifetime. An id that no button
// has gives null.
const CommandButtonSpec* FindCommandButton(CommandId id)
{
    for (const CommandButtonSpec& b : kButtons)
        if (b.id == id) return &b;
    return nullptr;
}

// Matches the control name exactly, such as "LineCirCenter", not the hint.
const CommandButtonSpec* FindCommandButton(std::string_view name)
{
    for (const CommandButtonSpec& b : kButtons)
        if (name == b.name) return &b;
    return nullptr;
}

// ---- The memory of the last command per tab ----

void ResetTabLastCommands()
{
    // Tabs with slot -1 (Script, Cut, Mill) are skipped, so only the nine memory slots are
    // written.
    for (const ToolTabSpec& t : kTabs)
        if (t.lastCommandSlot >= 0) TheCommandRecord().TabLastCommand[static_cast<std::size_t>(t.lastCommandSlot)] = t.firstCommand;
}

// Reads the tab's slot in the shared command record.
CommandId TabLastCommand(ToolTab tab)
{
    const int slot = TabSpec(tab).lastCommandSlot;
    // Tabs without memory always yield the idle command, so changing to them starts no drawing
    // command.
    if (slot < 0) return IdleCommandId;
    return TheCommandRecord().TabLastCommand[static_cast<std::size_t>(slot)];
}

// For slot-less tabs the call does nothing, so Cut and Mill ids are never remembered.
void SetTabLastCommand(ToolTab tab, CommandId id)
{
    const int slot = TabSpec(tab).lastCommandSlot;
    if (slot >= 0) TheCommandRecord().TabLastCommand[static_cast<std::size_t>(slot)] = id;
}

// ---- Palette, interrupt and keyboard tables ----

std::span<const PaletteButtonSpec> LineTypeButtons() { return kLineTypes; }
std::span<const PaletteButtonSpec> PenButtons() { return kPens; }
std::span<const PaletteButtonSpec> DecimalsButtons() { return kDecimals; }
std::span<const PaletteButtonSpec> LineTypePopupItems() { return kPopLineTypes; }
std::span<const PaletteButtonSpec> PenPopupItems() { return kPopPens; }
std::span<const PaletteButtonSpec> DecimalsPopupItems() { return kPopDecimals; }

std::span<const InterruptButtonSpec> InterruptButtons() { return kInterruptButtons; }

const InterruptButtonSpec* FindInterruptButton(int id)
{
    for (const InterruptButtonSpec& b : kInterruptButtons)
        if (b.id == id) return &b;
    return nullptr;
}

std::span<const KeyActionSpec> KeyCommandActions() { return kKeyActions; }

// ---- Handlers ----

bool PanelLocked() { return CamState().CamMode != 0 || ScriptIsRunning(); }

// Order matters here: the command is remembered first, then any running interrupting function is
// ended, then the command starts.
void CommandButtonClick(DrawingWindow* active, CommandId id)
{
    const CommandButtonSpec* button = FindCommandButton(id);
    // An id not in kButtons leaves the memory untouched but is still started when a window is
    // open.
    if (button) SetTabLastCommand(button->tab, id);
    if (!active) return; // remembered for the time a drawing is opened
    // InterruptId 0 means no interrupting function runs.
    if (active->InterruptId != 0) EndInterrupt(*active);
    StartCommand(*active, id);
}

// Returns false with a beep while a CAM job or script runs, so the tab stays where it is.
bool ToolPanelChanging()
{
    if (!PanelLocked()) return true;
    Services().Beep();
    return false;
}

// Call this only after ToolPanelChanging allowed the change. The id is read before the null check,
// but with no window it is unused.
void ToolPanelChange(DrawingWindow* active, ToolTab tab)
{
    const CommandId id = TabLastCommand(tab);
    if (!active) return;
    if (active->InterruptId != 0) EndInterrupt(*active);
    // Any drag preview is dropped before the next command starts, so it does not stay on screen.
    EndDrag(*active);
    StartCommand(*active, id);
}

// Same check as ToolPanelChanging, but for keyboard actions.
bool KeyActionAllowed()
{
    if (!PanelLocked()) return true;
    Services().Beep();
    return false;
}

// The id is stored under the action's tab, then the click path ends any interrupting function and
// starts it. For example, Del remembers 0x0607 for Edit and starts it.
void KeyActionStart(DrawingWindow* active, const KeyActionSpec& action)
{
    SetTabLastCommand(action.tab, action.id);
    CommandButtonClick(active, action.id);
}

// A refusal returns false, so the caller releases the button again.
bool InterruptButtonClick(DrawingWindow* active, int id, bool pressed)
{
    // Only one interrupting function runs at a time; a second click beeps and does nothing.
    if (!active || active->InterruptId != 0) {
        Services().Beep();
        return false;
    }
    // Only LocalPosBtn uses the released state, and releasing it starts no function.
    if (id == InterruptLocalOrigin && !pressed) {
        // Releasing the button leaves local coordinates.
        DrawLocalOriginMark(*active, true);
        // Setting the origin to (0, 0) and clearing the flag ends local coordinates. The mark is
        // drawn off first, while the old origin still locates it.
        active->LocalOriginX = 0.0;
        active->LocalOriginY = 0.0;
        active->LocalOriginOn = 0;
        return false;
    }
    // For unknown ids spec is null below, so the button is released even though BeginInterrupt was
    // called.
    BeginInterrupt(*active, id);
    // The function may have ended at once (a function without a handler, a dialog that closed):
    // the button is down only while its function runs.
    const InterruptButtonSpec* spec = FindInterruptButton(id);
    const bool toggle = spec && spec->toggle;
    if (!toggle) return false;
    // The button stays pressed only while its own function is still running after BeginInterrupt
    // returns.
    if (active->InterruptId == id) return true;
    // Local coordinates can stay on after their function ended, and the button then stays down to
    // show it.
    return id == InterruptLocalOrigin && active->LocalOriginOn != 0;
}

// ---- The two value dialogs ----

const ValueDialogSpec& NoteTextSizeDialog() { return kTextSizeDialog; }
const ValueDialogSpec& OutputScaleDialog() { return kScaleDialog; }
const ValueDialogSpec& ZLevelDialog() { return kZLevelDialog; }

// Trims trailing zeros, so 1.50 with 2 decimals gives "1.5".
std::string ValueDialogText(double value, int decimals) { return FormatFixedTrimmed(value, decimals); }

// Text without a leading number reads as 0, so for the text size dialog it is rejected (below 0.1)
// and for Z level it is accepted.
std::optional<double> AcceptDialogValue(const ValueDialogSpec& dialog, std::string_view text)
{
    const double value = LenientReal(text);
    // The negated form also rejects NaN, since every comparison with NaN is false.
    if (!(value >= dialog.lower && value <= dialog.upper)) return std::nullopt;
    return value;
}

// Always one decimal, so 25 gives "25.0".
std::string NoteTextSizeCaption(double size) { return FormatFixed(size, 1); }

// 1.5 gives "1.5/1" and 1.0 trims to "1/1".
std::string OutputScaleCaption(double scale) { return FormatFixedTrimmed(scale, 2) + "/1"; }

// This is an exact comparison, so a scale of 1.0000001 is already marked.
bool OutputScaleMarked(double scale) { return scale != 1.0; }

// ---- State read by neighbours ----

bool& DimSetCenterDown()
{
    // A function-local static holds one flag shared by every caller. It starts released and is
    // changed through the returned reference.
    static bool down = false;
    return down;
}
