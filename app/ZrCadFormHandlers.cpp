/*
 * Handles the main window's smaller menu and toolbar actions: the last report, the spec dialog,
 * the stored view slots, arranging the MDI sub-windows, and the help, about, settings and editor
 * dialogs. Commands that act on a drawing go through WindowForCommand, which hands out the active
 * window only when no interrupt function is running in it. Dialogs are fetched by class name from
 * the registry; when a lookup returns null the action does nothing.
 */
#include "app/ZrCadForm.h"

#include "app/AboutBox.h"
#include "app/ChildForm.h"
#include "app/ConfigDlg.h"
#include "app/DialogRegistry.h"
#include "app/SpecDlg.h"
#include "app/ZrEditDlg.h"
#include "engine/EngineScreen.h"
#include "engine/WindowInput.h"
#include "platform/base/UserServices.h"

#include <QMdiSubWindow>
#include <QToolButton>
#include <QMdiArea>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

// When there is no active window, or an interrupt is in progress, null is returned and the user
// hears a beep unless the caller passes false.
TChildForm* TZrCadForm::WindowForCommand(bool beep)
{
    TChildForm* form = ActiveChild();
    if (form && form->Window().InterruptId == 0) return form;
    if (beep) Services().Beep();
    return nullptr;
}

void TZrCadForm::HintQExecute() { ShowLastReport(); }

void TZrCadForm::MemoBtnClick() { ShowLastReport(); }

void TZrCadForm::SpecBtnClick()
{
    TChildForm* form = WindowForCommand();
    if (!form) return;
    if (auto* dlg = DialogAs<TSpecDlg>("TSpecDlg", this)) dlg->Execute(form->Window());
}

void TZrCadForm::View1MouseDown(int slot, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    TChildForm* form = ActiveChild();
    if (!form) {
        Services().Beep();
        return;
    }
    // The right button or Shift stores the current view in the slot; a plain left click recalls
    // it.
    const bool store = button == Qt::RightButton || (modifiers & Qt::ShiftModifier);
    ViewMemory(form->Window(), slot, store);
}

void TZrCadForm::ViewMove1Click(int slot)
{
    TChildForm* form = ActiveChild();
    if (!form) {
        Services().Beep();
        return;
    }
    // The slot indexes ViewButtons directly; the matching button is checked before the stored view
    // is recalled.
    ViewButtons[static_cast<std::size_t>(slot)]->setChecked(true);
    ViewMemory(form->Window(), slot, false);
}

void TZrCadForm::ViewSave1Click(int slot)
{
    TChildForm* form = ActiveChild();
    if (!form) {
        Services().Beep();
        return;
    }
    ViewMemory(form->Window(), slot, true);
}

void TZrCadForm::WindowCascadeItemClick() { MdiArea->cascadeSubWindows(); }

void TZrCadForm::WindowTileItemClick() { MdiArea->tileSubWindows(); }

void TZrCadForm::WindowArrangeItemClick()
{
    // The minimised windows in a row along the bottom of the area.
    int x = 0;
    for (QMdiSubWindow* sub : MdiArea->subWindowList()) {
        if (!sub->isMinimized()) continue;
        sub->move(x, MdiArea->viewport()->height() - sub->height());
        x += sub->width();
    }
}

void TZrCadForm::WindowMinimizeItemClick()
{
    const QList<QMdiSubWindow*> subs = MdiArea->subWindowList();
    // The windows are minimised from the last one in the area's list to the first.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) (*it)->showMinimized();
}

void TZrCadForm::OpenHelpClick()
{
    // The program has no help file.
    Services().Beep();
}

void TZrCadForm::HelpAboutItemClick()
{
    if (auto* box = DialogAs<TAboutBox>("TAboutBox", this)) box->exec();
}

void TZrCadForm::EnvOptionClick()
{
    if (auto* dlg = DialogAs<TConfigDlg>("TConfigDlg", this)) dlg->exec();
}

void TZrCadForm::ZrEditExecute()
{
    if (auto* editor = DialogAs<TZrEditDlg>("TZrEditDlg", this)) {
        // The editor is switched into mode 2 before it is shown.
        editor->SetEditorMode(2);
        editor->exec();
    }
}
