/*
 * Holds the screen the engine talks to, which is a silent default until another is installed, and
 * the defaults of the screen members that are not inline. ShowReport stores the text in a
 * CommandState record before showing it, so ShowLastReport can show the same text again.
 * Bar-separated filter strings are rewritten for the platform's file chooser, both for symbol
 * files and in WindowFileDialog::Execute.
 */
#include "engine/EngineScreen.h"

#include "engine/CommandEngine.h"
#include "engine/NeighbourServices.h"
#include "core/CommandState.h"
#include "platform/base/UserServices.h"

#include <filesystem>

namespace {
// This is used whenever no screen is installed, so Screen() is never a null dereference; its
// members are the empty defaults.
EngineScreen g_silentScreen;

// The text the report window showed last (Shift-JIS).
struct ReportRecord {
    std::string lastReport;
};
EngineScreen* g_screen = &g_silentScreen;

// "description|pattern|description|pattern" as the system writes filters, turned into the
// platform chooser's form "description (pattern);;...". A description that already ends with its
// pattern in parentheses is kept as it is.
std::string ChooserFilter(const std::string& filter)
{
    std::string out;
    std::size_t pos = 0;
    // The bound pos <= size lets an empty filter or a last description without a pattern be read
    // once, and pos = size + 1 ends the loop. For "Text|*.txt|All|*.*" the result is "Text
    // (*.txt);;All (*.*)".
    while (pos <= filter.size()) {
        std::size_t bar = filter.find('|', pos);
        std::string desc = filter.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
        std::string pattern;
        if (bar != std::string::npos) {
            std::size_t next = filter.find('|', bar + 1);
            pattern = filter.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
            pos = next == std::string::npos ? filter.size() + 1 : next + 1;
        } else {
            pos = filter.size() + 1;
        }
        if (desc.empty() && pattern.empty()) continue;
        std::string item = desc;
        if (!pattern.empty() && (item.empty() || item.back() != ')')) item += " (" + pattern + ")";
        if (!out.empty()) out += ";;";
        out += item;
    }
    return out;
}
} // namespace

void EngineScreen::PressInterruptButton(DrawingWindow& window, int interruptId)
{
    // A nonzero InterruptId means an interrupting function already runs for the window, so a
    // second one is refused with a beep.
    if (window.InterruptId != 0) {
        Services().Beep();
        return;
    }
    BeginInterrupt(window, interruptId);
}

std::optional<std::string> EngineScreen::ChooseSymbolFile(const std::string& folder, const std::string& filter,
                                                          const std::string& defaultExt)
{
    (void)defaultExt;
    return Services().ChooseOpenFile("", folder, ChooserFilter(filter));
}

EngineScreen& Screen() { return *g_screen; }
// A null screen puts the silent default back.
void SetEngineScreen(EngineScreen* screen) { g_screen = screen ? screen : &g_silentScreen; }

void ShowReport(const std::string& sjisText)
{
    // The text is stored before the modal window opens, so LastReport already holds it while the
    // window shows.
    CommandState<ReportRecord>().lastReport = sjisText;
    Screen().ShowReportWindow(sjisText);
}

void ShowLastReport() { Screen().ShowReportWindow(LastReport()); }

const std::string& LastReport() { return CommandState<ReportRecord>().lastReport; }

bool ScriptIsRunning()
{
    const ScriptServices* s = Neighbours().script;
    return s && s->ScriptRunning();
}

std::optional<std::string> WindowFileDialog::Execute(bool save) const
{
    std::string filter = ChooserFilter(Filter);
    std::optional<std::string> chosen;
    if (save) {
        chosen = Services().ChooseSaveFile(Title, InitialDir, filter, FileName);
        // The extension is added only to a non-empty path that has none: "plan" with DefaultExt
        // "dxf" becomes "plan.dxf", while "plan.txt" is kept.
        if (chosen && !chosen->empty() && !DefaultExt.empty() && std::filesystem::path(*chosen).extension().empty())
            *chosen += "." + DefaultExt;
    } else {
        chosen = Services().ChooseOpenFile(Title, InitialDir, filter);
    }
    // An empty path from the chooser counts as no choice.
    if (chosen && chosen->empty()) return std::nullopt;
    return chosen;
}
