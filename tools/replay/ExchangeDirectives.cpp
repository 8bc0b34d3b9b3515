// The exchange menu: imports into a new window, exports of the active one, the boxes of the DXF
// option dialogs and the active window's caption.
#include "engine/CommandEngine.h"
#include "exchange/DxfReader.h"
#include "exchange/DxfWriter.h"
#include "exchange/ExchangeServices.h"
#include "tools/replay/DirectiveGroups.h"
#include "tools/replay/Directives.h"
#include "tools/replay/ScriptWords.h"

namespace {

ExchangeFormat FormatWord(const DirectiveCall& c, std::initializer_list<ExchangeFormat> allowed, const char* names)
{
    const std::optional<ExchangeFormat> f = ExchangeFormatNamed(c.Word(0));
    if (!f || std::find(allowed.begin(), allowed.end(), *f) == allowed.end())
        throw ScriptError(std::string(c.name) + ": the format must be one of " + names);
    return *f;
}

// import FORMAT PATH: the import handler as if PATH was chosen (DXF: its option dialog OK).
void Import(DirectiveCall& c)
{
    c.Expect(2);
    const ExchangeFormat format =
        FormatWord(c, {ExchangeFormat::Dxf, ExchangeFormat::Dwg, ExchangeFormat::Bmi, ExchangeFormat::Bmw,
                       ExchangeFormat::Nc},
                   "dxf, dwg, bmi, bmw, nc");
    DrawingWindow& w = c.session.OpenWindow();
    ImportInto(format, w, c.Word(1));
    c.session.Redraw();
    c.session.Out().Mute(true);
    StartCommand(w, IdleCommandId);
    c.session.Out().Mute(false);
}

// export FORMAT PATH: the export handler on the active window as if PATH was chosen.
void Export(DirectiveCall& c)
{
    c.Expect(2);
    const ExchangeFormat format =
        FormatWord(c, {ExchangeFormat::Dxf, ExchangeFormat::Bmi, ExchangeFormat::Bmw}, "dxf, bmi, bmw");
    ExportFrom(format, c.window, c.Word(1));
}

// dxf-option NAME on|off
void DxfOption(DirectiveCall& c)
{
    c.Expect(2);
    DxfInOptions& in = DxfInOptionState();
    DxfOutOptions& out = DxfOutOptionState();
    const std::pair<const char*, bool*> boxes[] = {
        {"PageCheck", &in.PageCheck},   {"ShiftCheck", &in.ShiftCheck}, {"BlockCheck", &in.BlockCheck},
        {"DrawCheck", &out.DrawCheck},  {"DimCheck", &out.DimCheck},     {"TextCheck", &out.TextCheck},
        {"TitleCheck", &out.TitleCheck}, {"AllPageCheck", &out.AllPageCheck}};
    const std::string& state = c.Word(1);
    if (state != "on" && state != "off") throw ScriptError("dxf-option: the state must be on or off");
    for (const auto& [name, box] : boxes)
        if (c.Word(0) == name) {
            *box = state == "on";
            return;
        }
    throw ScriptError("dxf-option: unknown box " + c.Word(0));
}

void Caption(DirectiveCall& c)
{
    c.Expect(0);
    c.session.Out().Line("caption: " + c.session.Window().Caption);
}

} // namespace

void RegisterExchangeDirectives()
{
    AddDirective("import", &Import);
    AddDirective("export", &Export);
    AddDirective("dxf-option", &DxfOption);
    AddDirective("caption", &Caption);
}
