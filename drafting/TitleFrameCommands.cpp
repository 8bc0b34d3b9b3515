/*
 * Two step-driven commands act on the current page's title frame: one moves the frame's origin to
 * a picked point, the other writes the page out as a title-frame file. Each is called again with
 * every event. Step 0 posts the prompt and the input mode and sets CommandStep to 1, and later
 * calls act on the event. Saving takes either a typed name, placed in the title folder by
 * TypedTitleFramePath, or a path chosen in the save dialog, and asks before it replaces an
 * existing file.
 */
#include "drafting/TitleFrameCommands.h"

#include "core/Messages.h"
#include "core/Settings.h"
#include "drafting/CommandSteps.h"
#include "model/TitleFrameFile.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"
#include "view/Colours.h"
#include "view/TitleFrame.h"

#include <system_error>

std::filesystem::path TypedTitleFramePath(std::string_view sjisName)
{
    // The Shift-JIS name is converted to UTF-8 before it joins the path, and the extension is
    // always appended: the name "A" gives TitleFolder/A.WK4.
    return std::filesystem::path(Settings().TitleFolder) / (SjisToUtf8(sjisName) + ".WK4");
}

void MoveTitleFrameCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        AskFor(w, "図枠配置基準座標を入力して下さい。", PickSnapElements, InputPoint);
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    }
    double x = 0, y = 0;
    if (!TakePoint(w, event, x, y)) return Beep();
    // The frame is first drawn in the background colour at its old origin, which erases it. It is
    // redrawn in purple only after the page origin holds the new point; the other order would
    // leave the old frame on screen.
    DrawTitleFrame(w, BackgroundColour());
    // CurrentPage indexes Pages directly, so it must be a valid page index.
    PageRecord& page = w.Pages[static_cast<std::size_t>(w.CurrentPage)];
    page.originX = x;
    page.originY = y;
    DrawTitleFrame(w, Colour::Purple);
    w.Modified = 1;
    Restart(w);
}

void SaveTitleFrameCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        AskFor(w, "保存図枠名を入力して下さい。", 0, InputTextValue | InputSaveButton);
        w.SaveDialog.InitialDir = Settings().TitleFolder;
        w.SaveDialog.Filter = kTitleFrameFilter;
        w.SaveDialog.DefaultExt = "WK4";
        NoRepeatValue(w);
        w.CommandStep = 1;
        return;
    }
    std::filesystem::path path;
    // EventStart carries the typed name and EventFileChosen the dialog's full path; any other
    // event beeps and keeps the step.
    if (event == EventStart) {
        path = TypedTitleFramePath(w.InputText);
        EnsureFolder(std::filesystem::path(Settings().TitleFolder)); // the title folder is made when first needed
    } else if (event == EventFileChosen) {
        path = std::filesystem::path(w.InputPath);
    } else {
        return Beep();
    }

    // The error_code form of exists does not throw. On an error it returns false, so the save goes
    // ahead without the replace question.
    std::error_code ec;
    if (std::filesystem::exists(path, ec) &&
        Services().MessageBox(path.string(), MsgButtons::OkCancel, MsgIcon::Question, kTitleFrameReplaceCaption) !=
            MsgResult::Ok)
        return;
    // The whole current page is written; a false return only shows the save-failed warning.
    if (!WriteTitleFrameFile(w, w.CurrentPage, path)) ShowWarning(kTitleFrameSaveFailed);
    // The step stays: the page can be saved under another name at once.
}

void RegisterTitleFrameCommands()
{
    RegisterCommand(0x060E, &MoveTitleFrameCommand);
    RegisterCommand(0x060F, &SaveTitleFrameCommand);
}
