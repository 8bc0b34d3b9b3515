/*
 * Connects the script engine's host calls to the main window: its active drawing window, the event
 * pump, the palette buttons, the text editor dialog and the user dialog. The window is held
 * through a QPointer, so after it is destroyed the window-based calls find nothing. Dialogs are
 * looked up by class name through DialogAs, and a call whose dialog is not found does nothing.
 */
#include "app/ScriptHostQt.h"

#include "app/ChildForm.h"
#include "app/DialogRegistry.h"
#include "app/Palettes.h"
#include "app/ScriptUserDlg.h"
#include "app/ToolPanelAttach.h"
#include "app/ZrCadForm.h"
#include "app/ZrEditDlg.h"
#include "platform/PictureFile.h"
#include "platform/QtText.h"
#include "platform/base/EventPump.h"

#include <QAbstractButton>
#include <QCoreApplication>

#include <iterator>
#include <string>

namespace {

constexpr const char* kLineTypeButtons[] = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Bold", "TempLine"};

// Checks the named palette button; no window, no attached palette or no button of that name leaves
// everything as it is.
void Press(QWidget* window, const std::string& name)
{
    TPalettePanel* palette = window ? AttachedPanelsOf(window).palette : nullptr;
    if (QAbstractButton* b = palette ? palette->Button(name) : nullptr) b->setChecked(true);
}

} // namespace

TScriptHost::TScriptHost(QWidget* window) : window_(window) { sincePump_.start(); }

DrawingWindow* TScriptHost::ActiveWindow()
{
    auto* form = qobject_cast<TZrCadForm*>(window_.data());
    if (!form) return ScriptHost::ActiveWindow();
    TChildForm* child = form->ActiveChild();
    return child ? &child->Window() : nullptr;
}

void TScriptHost::ProcessEvents(bool waitForMore)
{
    PumpingScope pumping; // a script runs: not idle
    if (waitForMore) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        sincePump_.restart();
        return;
    }
    // The timer starts in the constructor, so a call within 15 ms of construction or of the last
    // pump returns without pumping.
    if (sincePump_.elapsed() < kScriptPumpIntervalMs) return;
    QCoreApplication::processEvents();
    sincePump_.restart();
}

void TScriptHost::ShowLineTypeButton(int n)
{
    // n picks a name from kLineTypeButtons, 0 for Solid up to 6 for TempLine; any other n is
    // ignored.
    if (n >= 0 && n < static_cast<int>(std::size(kLineTypeButtons))) Press(window_, kLineTypeButtons[n]);
}

void TScriptHost::ShowPenButton(int n)
{
    if (n >= 0 && n <= 8) Press(window_, "Pen" + std::to_string(n));
}

void TScriptHost::EditorInit(const std::string& caption)
{
    if (auto* editor = DialogAs<TZrEditDlg>("TZrEditDlg", window_)) {
        editor->SetCaption(SjisToQString(caption));
        editor->SetText(QString());
    }
}

void TScriptHost::EditorAppendLine(const std::string& text)
{
    if (auto* editor = DialogAs<TZrEditDlg>("TZrEditDlg", window_)) editor->AppendLine(SjisToQString(text));
}

void TScriptHost::HideUserDialogControls()
{
    if (auto* dialog = DialogAs<TUserDlg>("TUserDlg", window_)) dialog->LoadPool(TheUserDialogPool());
}

// Width, height and caption go unused: LoadPool takes the size and caption from the pool itself.
bool TScriptHost::ShowUserDialog(UserDialogPool& pool, int, int, const std::string&)
{
    auto* dialog = DialogAs<TUserDlg>("TUserDlg", window_);
    return dialog && dialog->ShowPool(pool);
}

bool TScriptHost::LoadUserDialogImage(PoolImage& image)
{
    const auto size = PictureSize(image.path);
    if (!size) return false;
    image.width = size->first;
    image.height = size->second;
    return true;
}
