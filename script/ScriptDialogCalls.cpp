// The user dialog family: InitDlg, ShowDlg, AddLabel, AddEdit, GetDlgText, AddCheckBox,
// CheckBoxChecked and AddImage on the program's one dialog pool.
#include "script/ScriptBridge.h"

#include "platform/base/ProgramFolders.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"

#include <filesystem>
#include <system_error>

namespace {

// The pool member of a 1-based number, or nullptr outside 1..N.
template <typename Array>
auto* Member(Array& controls, std::int32_t no)
{
    // Numbers are 1-based: with three edits, no = 3 gives controls[2], while 0, negative numbers
    // and 4 give nullptr.
    return no >= 1 && no <= static_cast<std::int32_t>(controls.size()) ? &controls[static_cast<std::size_t>(no - 1)]
                                                                        : nullptr;
}

void Place(PoolControl& c, std::int32_t left, std::int32_t top)
{
    c.left = left;
    c.top = top;
}

// Only labels lose their text here. Edits keep their text and check boxes keep their state, so
// values left by an earlier ShowDlg stay until they are added again.
void InitDlg(UserDialogPool& pool, ScriptRunState& run)
{
    run.LabelCount = 0;
    for (auto& label : pool.labels) {
        label.visible = false;
        label.text.clear();
    }
    for (auto& edit : pool.edits) edit.visible = false;
    for (auto& box : pool.checkBoxes) box.visible = false;
    run.ImageCount = 0;
    for (auto& image : pool.images) image.visible = false;
}

// Labels take the next free slot by count rather than a number from the script. The count rises
// even past the pool's size, so every later AddLabel beeps until InitDlg or a new run resets it.
void AddLabel(ScriptCall& call, UserDialogPool& pool, ScriptRunState& run)
{
    ++run.LabelCount;
    PoolControl* label = Member(pool.labels, run.LabelCount);
    if (!label) {
        Services().Beep();
        return;
    }
    Place(*label, call.Integer(0), call.Integer(1));
    label->width = call.Integer(2);
    label->height = call.Integer(3);
    label->text = call.String(4);
    label->visible = true;
}

void AddEdit(ScriptCall& call, UserDialogPool& pool)
{
    PoolControl* edit = Member(pool.edits, call.Integer(0));
    if (!edit) {
        Services().Beep();
        return;
    }
    Place(*edit, call.Integer(1), call.Integer(2));
    edit->width = call.Integer(3);
    edit->height = call.Integer(4);
    // An empty initial text keeps whatever the edit held before, for example what the user typed
    // in the last ShowDlg.
    if (std::string ini = call.String(5); !ini.empty()) edit->text = std::move(ini);
    edit->visible = true;
}

void AddCheckBox(ScriptCall& call, UserDialogPool& pool)
{
    PoolCheckBox* box = Member(pool.checkBoxes, call.Integer(0));
    // A number outside the pool is ignored silently, with no beep, unlike AddLabel and AddEdit.
    if (!box) return;
    Place(*box, call.Integer(1), call.Integer(2));
    box->checked = call.Boolean(3);
    box->text = call.String(4);
    box->width = CheckBoxWidthFor(box->text);
    box->visible = true;
}

// A picture of the SCRIPT folder: a missing file is told and skipped; one that cannot be read
// ends the run.
void AddImage(ScriptCall& call, UserDialogPool& pool, ScriptRunState& run)
{
    // A relative name is taken in the SCRIPT folder. The existence check comes before the count
    // rises, so a missing file uses no image slot.
    const std::filesystem::path path = ResolveStoredName(ProgramFolder(Folder::Script), call.String(2));
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Services().MessageBox("ファイル " + path.string() + " が見つかりません。", MsgButtons::Ok, MsgIcon::Error,
                              kScriptWindowMessageCaption);
        return;
    }
    ++run.ImageCount;
    PoolImage* image = Member(pool.images, run.ImageCount);
    if (!image) {
        Services().Beep();
        return;
    }
    // The picture is loaded into a copy, so the pool member changes only when loading succeeds. A
    // failed load has still used up its slot in the count.
    PoolImage loaded = *image;
    Place(loaded, call.Integer(0), call.Integer(1));
    loaded.path = path.string();
    if (!TheScriptHost().LoadUserDialogImage(loaded)) {
        call.RaiseError(ScriptErrorCode::Failure, Utf8ToSjis("画像を読み込めません: " + path.string()));
        return;
    }
    loaded.visible = true;
    *image = std::move(loaded);
}

} // namespace

int HandleScriptDialogCall(ScriptCall& call)
{
    UserDialogPool& pool = TheUserDialogPool();
    ScriptRunState& run = TheScriptRun();
    const std::string& name = call.Name();
    if (name == "INITDLG") {
        InitDlg(pool, run);
    } else if (name == "SHOWDLG") {
        const std::int32_t width = call.Integer(0), height = call.Integer(1);
        LayOutUserDialog(pool, width, height, call.String(2));
        // The dialog is laid out first, so the host shows controls that are already placed. The
        // result is true only for OK.
        call.SetResultBoolean(TheScriptHost().ShowUserDialog(pool, width, height, pool.caption));
    } else if (name == "ADDLABEL") {
        AddLabel(call, pool, run);
    } else if (name == "ADDEDIT") {
        AddEdit(call, pool);
    } else if (name == "GETDLGTEXT") {
        const PoolControl* edit = Member(pool.edits, call.Integer(0));
        // A number outside 1..N gives an empty string, and CHECKBOXCHECKED below gives false.
        call.SetResultString(edit ? edit->text : std::string());
    } else if (name == "ADDCHECKBOX") {
        AddCheckBox(call, pool);
    } else if (name == "CHECKBOXCHECKED") {
        const PoolCheckBox* box = Member(pool.checkBoxes, call.Integer(0));
        call.SetResultBoolean(box && box->checked);
    } else if (name == "ADDIMAGE") {
        AddImage(call, pool, run);
    }
    // The family never stops a run through its answer; only AddImage's raised error ends one.
    return 0;
}
