// The dimensions of the drawing, field by field, the scripted dimension text editor, and the main window's switches of the dimension
// commands (OutputScale, DimensionDecimals, DimSetCenterBtn).
#include "engine/CommandButtons.h"
#include "core/Settings.h"
#include "model/EntityStore.h"
#include "tools/replay/DirectiveGroups.h"
#include "tools/replay/Directives.h"
#include "tools/replay/ScriptWords.h"

#include <string>

namespace {

// "SLOT KIND FIELDS texts TEXTS" of one dimension slot: floats as floats, doubles as doubles,
// texts as the entity list prints them.
std::string DimensionLine(const DrawingModel& m, EntitySlot slot)
{
    // The header is copied, while the body is only referenced. The caller passes only slots below
    // EntityCount.
    const EntityHeader h = m.EntityHeaders[static_cast<std::size_t>(slot)];
    const EntityBody& b = m.EntityBodies[static_cast<std::size_t>(slot)];
    const std::uint8_t kind = HeaderKind(h);
    std::string s = std::to_string(slot) + " " + std::to_string(kind);
    // Each group prints its name followed by the 32-bit floats at the given byte offsets. The
    // value lambda prints the 64-bit double that starts at its offset.
    auto floats = [&](const char* name, std::initializer_list<int> offsets) {
        s += " ";
        s += name;
        for (int at : offsets) s += " " + NumberText(BodyFloat(b, at));
    };
    auto value = [&](int at) { s += " value " + NumberText(BodyDouble(b, at)); };
    // For example, a linear dimension in slot 7 prints as "7 KIND at x y p1 x y p2 x y dir x y
    // value v texts …".
    switch (kind) {
    case KindLinearDim:
    case KindChamferDim:
        floats("at", {0, 4});
        floats("p1", {8, 12});
        floats("p2", {16, 20});
        floats("dir", {24, 28});
        value(32);
        break;
    case KindRadiusDim:
    case KindDiameterDim:
        floats("at", {0, 4});
        floats("centre", {8, 12});
        floats("r", {16});
        floats("short", {20});
        value(24);
        // Only radius dimensions print the small-radius header flag, as 1 or 0.
        if (kind == KindRadiusDim) s += HeaderSmallRadius(h) ? " small 1" : " small 0";
        break;
    case KindAngleDim:
        floats("at", {0, 4});
        floats("centre", {8, 12});
        floats("angles", {16, 20});
        floats("ext", {24, 28});
        value(32);
        break;
    case KindCoordinateDim:
        floats("at", {0, 4});
        floats("point", {8, 12});
        break;
    case KindLegacyDim22:
        // For kind 22, the header's line type is printed under the name "leader".
        s += " leader " + std::to_string(HeaderLineType(h));
        floats("at", {0, 4});
        floats("point", {8, 12});
        floats("bend", {16, 20});
        floats("len", {24});
        value(28);
        break;
    // IsListedDimension only passes kinds 16..24, so this case takes 23 and 24. It skips body
    // bytes 16..23 and prints the float at 24 as "d".
    default: // 23, 24
        floats("at", {0, 4});
        floats("point", {8, 12});
        floats("d", {24});
        value(28);
        break;
    }
    s += " texts";
    // The kind decides which body offsets hold string indices, and each index is printed as its
    // table text.
    for (int at : StringFieldOffsets(kind)) s += " " + StringFieldText(m, BodyInt32(b, at));
    return s;
}

bool IsListedDimension(const DrawingModel& m, EntitySlot slot)
{
    const std::uint8_t kind = HeaderKind(m.EntityHeaders[static_cast<std::size_t>(slot)]);
    // Deleted slots are left out of both the count and the listing.
    return kind >= KindLinearDim && kind <= KindLegacyDim24 && !IsDeleted(m, slot);
}

void Dims(DirectiveCall& c)
{
    c.Expect(0);
    const DrawingModel& m = c.window;
    int count = 0;
    // The listing takes two passes so the count header can come before the lines, and both passes
    // use the same filter.
    for (EntitySlot s = 0; s < m.EntityCount; ++s) count += IsListedDimension(m, s) ? 1 : 0;
    c.session.Out().Line("dims " + std::to_string(count));
    for (EntitySlot s = 0; s < m.EntityCount; ++s)
        if (IsListedDimension(m, s)) c.session.Out().Line(DimensionLine(m, s));
}

// "dimedit ACTION [WORDS]": one action for the next showing of the dimension text editor.
void DimEdit(DirectiveCall& c)
{
    if (c.Count() == 0) throw ScriptError("dimedit: an action expected");
    // The first word names the action and the remaining words become its arguments. Each dimedit
    // call queues one action for the editor's next showing.
    ReplayDimensionEditor::Action action{c.Word(0), {c.words.begin() + 1, c.words.end()}};
    c.session.DimensionEditorPlayer().Queue(std::move(action));
}

void SetOutputScale(DirectiveCall&, std::string_view v)
{
    const double scale = ParseReal(v);
    // The test is written in negated form so that a NaN, which fails both comparisons, is refused
    // as well.
    if (!(scale >= 0.01 && scale <= 100)) throw ScriptError("set OutputScale: 0.01 .. 100 expected");
    Settings().OutputScale = scale;
}

void SetDimensionDecimals(DirectiveCall&, std::string_view v)
{
    // The number of decimals must be an integer from 0 to 3.
    Settings().DimensionDecimals = static_cast<std::int32_t>(ParseIntegerIn(v, 0, 3, "set DimensionDecimals"));
}

void SetDimSetCenter(DirectiveCall&, std::string_view v)
{
    // A value of 1 puts the button down and 0 releases it; any other value is refused.
    DimSetCenterDown() = ParseIntegerIn(v, 0, 1, "set DimSetCenterBtn") == 1;
}

} // namespace

void RegisterDimensionDirectives()
{
    AddDirective("dims", &Dims);
    AddDirective("dimedit", &DimEdit);
    AddSetName("OutputScale", &SetOutputScale);
    AddSetName("DimensionDecimals", &SetDimensionDecimals);
    AddSetName("DimSetCenterBtn", &SetDimSetCenter);
}
