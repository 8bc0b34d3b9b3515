/*
 * Builds the two information boxes and starts the viewer and print programs. RunStatusText
 * combines the settings' limits, the window's counts and the undo journal; SystemEnvClick takes
 * its text from SystemFacts. FindSiblingProgram locates both programs in folders named in the
 * settings. DEDIZAZClick first has the output service write the current page as a plot file, then
 * starts the print program on it while holding the file's lock.
 */
#include "engine/SystemReports.h"

#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "model/UndoJournal.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/UserServices.h"
#include "platform/base/WorkFiles.h"

#include <unistd.h>

#include <cctype>
#include <system_error>

namespace fs = std::filesystem;

namespace {

void InformationBox(const std::string& text)
{
    Services().MessageBox(text, MsgButtons::Ok, MsgIcon::Information, Settings().MessageCaption);
}

bool IsExecutableFile(const fs::path& p)
{
    std::error_code ec;
    // A directory, or a file this process may not execute, does not count; filesystem errors read
    // as absent.
    return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

// Starts a found program; a start that fails is told.
void Start(const fs::path& program, const std::vector<std::string>& args)
{
    // A failed start is reported with the program's path.
    if (!Services().StartProgram(program.string(), args)) ShowWarning(program.string() + " を起動できません。");
}

} // namespace

std::string RunStatusText(const DrawingWindow* window)
{
    const UndoJournalState& journal = UndoJournal();
    std::string text = "稼動状況\n\n";
    // Limits come from the settings and usage from the window, so a null window still gets the
    // limit lines.
    text += "GetMemory : " + std::to_string(Settings().ElementLimit) + "\r\n";
    text += "GetString : " + std::to_string(Settings().StringLimit) + "\r\n";
    if (window) {
        text += "UseMemory : " + std::to_string(window->EntityCount) + "\r\n";
        text += "UseStrings : " + std::to_string(window->StringCount) + "\r\n";
    } else {
        text += "UseMemory : Non Active Window\r\n";
        text += "UseStrings : Non Active Window\r\n";
    }
    text += "Undo : " + std::to_string(journal.UndoGroupNo) + "\r\n";
    text += "UndoMax : " + std::to_string(journal.UndoCount) + "\r\n";
    text += "Redo : " + std::to_string(journal.RedoGroupNo) + "\r\n";
    text += "RedoMax : " + std::to_string(journal.RedoCount) + "\r\n";
    return text;
}

void SystemEnvClick() { InformationBox(SystemInformationText(ReadSystemFacts())); }

void RunEnvClick(const DrawingWindow* window) { InformationBox(RunStatusText(window)); }

std::optional<fs::path> FindSiblingProgram(const std::string& folder, const std::string& name)
{
    // An empty or relative folder setting is refused, so the search never depends on the working
    // directory.
    if (folder.empty()) return std::nullopt;
    const fs::path dir(folder);
    std::error_code ec;
    if (!dir.is_absolute() || !fs::is_directory(dir, ec)) return std::nullopt;
    std::vector<std::string> names{name};
    // A name longer than four bytes that ends in ".exe", in any case, also tries the bare name:
    // "DEDIZAZ.EXE" tries "DEDIZAZ.EXE", then "DEDIZAZ".
    if (name.size() > 4) {
        std::string ext = name.substr(name.size() - 4);
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".exe") names.push_back(name.substr(0, name.size() - 4));
    }
    for (const std::string& n : names) {
        // For each name, the exact path is tried before FindInFolder's match, and both come before
        // the next name.
        if (IsExecutableFile(dir / n)) return dir / n;
        if (auto found = FindInFolder(dir, n); found && IsExecutableFile(*found)) return *found;
    }
    return std::nullopt;
}

std::vector<std::string> PrintProgramArguments(const std::string& plotPath, const PageRecord& page)
{
    std::vector<std::string> args{plotPath};
    // Paper values up to 4 add the switch: paper 3 on a portrait page gives "/A3R", on a landscape
    // page "/A3".
    if (page.paper <= 4) args.push_back("/A" + std::to_string(page.paper) + (page.portrait ? "R" : ""));
    return args;
}

void ZERAZEClick()
{
    const auto program = FindSiblingProgram(Settings().ZeRazeFolder, kViewerProgram);
    if (!program) {
        ShowWarning(kViewerNotConfigured);
        return;
    }
    Start(*program, {});
}

void DEDIZAZClick(DrawingWindow* window, bool immediate)
{
    // Without a window there is no page to print: a beep and nothing more.
    if (!window) {
        Services().Beep();
        return;
    }
    const auto program = FindSiblingProgram(Settings().DeDizazFolder, kPrintProgram);
    if (!program) {
        ShowWarning(kPrintProgramNotConfigured);
        return;
    }
    // The plot file first: a program started on a file that was not written would print a stale
    // one (or none) after the plot writer has told its own failure.
    // The program's own file: two programs on one data root printing at once each print their own.
    const std::string plotName = OwnWorkFileName(kPrintFileName);
    // An empty work file name ends the command here, before anything is written.
    if (plotName.empty()) return;
    const std::string plotPath = ProgramPath("HPGL", plotName);
    OutputServices* output = Neighbours().output;
    // A missing output service counts as a failed write: nothing is started.
    if (!output || !output->WritePlotFile(*window, plotPath, true)) return;
    std::vector<std::string> args = PrintProgramArguments(plotPath, window->Pages[static_cast<std::size_t>(window->CurrentPage & 0xFF)]);
    // "/P" follows the paper switch, so it is the last argument.
    if (immediate) args.push_back("/P");
    // The print program holds its file's lock for as long as it runs: the file is never removed
    // while it reads it (WorkFiles.h).
    const int hold = HoldForStartedProgram(plotPath);
    Start(*program, args);
    // The descriptor is closed only after Start returns, so the lock covers the whole launch.
    if (hold >= 0) ::close(hold);
}
