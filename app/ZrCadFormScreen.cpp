/*
 * Connects the drawing engine to the main window through MainScreen, an EngineScreen made by
 * MakeEngineView and owned by screen_. The engine reaches the prompt line, status boxes, toolbar
 * buttons, input box, popup menu, page manager and grid dialog only through that object.
 * MainScreen also puts a file chooser with a preview into the global FilePreviewChooser hook for
 * as long as it exists. The rest of the file holds the toolbar handlers for trap save and load,
 * plot, undo, redo and repeat, the page-list connections, and the page manager and grid dialogs
 * that the engine calls back into.
 */
#include "app/ZrCadForm.h"

#include "app/ChildForm.h"
#include "app/DialogRegistry.h"
#include "app/GridDlg.h"
#include "app/InputDlg.h"
#include "app/ListInputDlg.h"
#include "app/PageDlg.h"
#include "app/PageList.h"
#include "app/Palettes.h"
#include "app/ToolPanel.h"
#include "app/ToolPanelAttach.h"
#include "app/ZrEditDlg.h"
#include "exchange/forms/CADOpenDialog.h"
#include "engine/CommandButtons.h"
#include "engine/CommandEngine.h"
#include "engine/EngineScreen.h"
#include "engine/NeighbourServices.h"
#include "engine/ViewCommands.h"
#include "engine/WindowInput.h"
#include "core/Settings.h"
#include "exchange/ExchangeServices.h"
#include "drafting/forms/MemoDlg.h"
#include "model/UndoJournal.h"
#include "output/PlotControl.h"
#include "platform/FileNames.h"
#include "platform/QtText.h"
#include "platform/base/UserServices.h"

#include <QCursor>
#include <QLabel>
#include <QToolButton>
#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The engine's view of the main window: the prompt line, the status boxes, the buttons, the page
// redraw, the input box and the popup menu.
class MainScreen final : public EngineScreen {
public:
    // The hook captures this, so it is installed here and cleared in the destructor; copying is
    // deleted because a copy would reach the same form and clear the hook when destroyed.
    explicit MainScreen(TZrCadForm& form) : f_(form)
    {
        FilePreviewChooser() = [this](const std::string& title, const std::string& folder, const std::string& filter,
                                      const std::string& defaultExt, const std::string& fileName) {
            return ChooseWithPreview(title, folder, filter, defaultExt, fileName);
        };
    }
    ~MainScreen() override { FilePreviewChooser() = nullptr; }
    MainScreen(const MainScreen&) = delete;
    MainScreen& operator=(const MainScreen&) = delete;

    void ShowPrompt(const std::string& text, Rgb colour) override
    {
        f_.PromptBox->setText(ToQString(text));
        // The colour becomes a style sheet: red {255, 0, 0} gives "color: rgb(255, 0, 0);".
        f_.PromptBox->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);").arg(colour.r).arg(colour.g).arg(colour.b));
    }
    void ShowStatus(StatusBox box, const std::string& text) override
    {
        QLabel* label = nullptr;
        switch (box) {
        case StatusBox::X: label = f_.XBox; break;
        case StatusBox::Y: label = f_.YBox; break;
        case StatusBox::Grid: label = f_.GridBox; break;
        case StatusBox::Scale: label = f_.ScaleBox; break;
        case StatusBox::Page: label = f_.PageBox; break;
        }
        // A box value with no matching label shows nothing.
        if (label) label->setText(ToQString(text));
    }
    void SetRepeatBox(bool enabled, const std::string& text) override
    {
        f_.RepeatBox->setEnabled(enabled);
        // A disabled repeat box also loses its text.
        f_.RepeatBox->setText(enabled ? ToQString(text) : QString());
    }
    void SetUndoButton(bool enabled) override
    {
        // The toolbar button and the menu action are kept in step.
        f_.UndoBtn->setEnabled(enabled);
        f_.Undo->setEnabled(enabled);
    }
    void SetRedoButton(bool enabled) override
    {
        f_.RedoBtn->setEnabled(enabled);
        f_.Redo->setEnabled(enabled);
    }
    void ReleaseButton(MainButton button) override
    {
        if (QToolButton* b = ButtonOf(button)) b->setChecked(false);
    }
    void PressButton(MainButton button) override
    {
        if (QToolButton* b = ButtonOf(button)) b->setChecked(true);
    }
    // Buttons not listed map to null, and the press and release calls then do nothing.
    QToolButton* ButtonOf(MainButton button) const
    {
        QToolButton* b = nullptr;
        switch (button) {
        case MainButton::PrintBtn: b = f_.PrintBtn; break;
        case MainButton::PlotBtn: b = f_.PlotBtn; break;
        case MainButton::TrapSaveBtn: b = f_.TrapSaveBtn; break;
        case MainButton::TrapLoadBtn: b = f_.TrapLoadBtn; break;
        case MainButton::WinMoveBtn: b = f_.WinMoveBtn; break;
        case MainButton::BoxZoomBtn: b = f_.BoxZoomBtn; break;
        case MainButton::LocalPosBtn: b = f_.LocalPosBtn; break;
        }
        return b;
    }
    void RedrawPage(DrawingWindow& window) override
    {
        if (TChildForm* form = f_.FormOf(window)) form->RedrawPage(true);
    }
    // Tab and Shift+Tab press the button of the function and run its click handler.
    void PressInterruptButton(DrawingWindow& window, int interruptId) override
    {
        // Without an attached interrupt panel the base class's handling is used instead.
        if (TInterruptButtons* buttons = AttachedPanelsOf(&f_).interrupts)
            buttons->PressAndClick(interruptId);
        else
            EngineScreen::PressInterruptButton(window, interruptId);
    }
    // Keys typed ahead into the form are moved into the input box so they are not lost. Whatever
    // remains is given back only if the same form still shows this window once the modal box
    // closes. A missing dialog or any result other than OK or Retry counts as Cancel.
    InputBoxResult RunInputBox(DrawingWindow& window, const std::string& text) override
    {
        auto* box = DialogAs<TInputDlg>("TInputDlg", &f_);
        if (!box) return InputBoxResult::Cancel;
        TChildForm* form = f_.FormOf(window);
        TypedKeys typed = form ? form->TakeTypedAhead() : TypedKeys{};
        const int r = box->Execute(&window, ToQString(text), &typed, form);
        if (form && !typed.empty() && f_.FormOf(window) == form) form->GiveBackTypedAhead(std::move(typed));
        if (r == InputDlgOk) return InputBoxResult::Ok;
        if (r == InputDlgRetry) return InputBoxResult::Retry;
        return InputBoxResult::Cancel;
    }
    void MovePointer(DrawingWindow& window, int px, int py) override
    {
        if (TChildForm* form = f_.FormOf(window)) form->MovePointer(px, py);
    }
    // The popup opens where the mouse pointer is; the window argument is not used.
    void ShowPopupMenu(DrawingWindow&) override { f_.PopupMenu1->popup(QCursor::pos()); }
    void ShowHelp() override { f_.OpenHelpClick(); }
    void RunPageManager(DrawingWindow& window) override { f_.PageManagerFunction(window); }
    void RunGridDialog(DrawingWindow& window) override { f_.GridDialogFunction(window); }
    void ShowReportWindow(const std::string& sjisText) override
    {
        if (auto* memo = DialogAs<TMemoDlg>("TMemoDlg", &f_)) memo->Execute(sjisText);
    }
    void ShowCurrentLineType() override
    {
        TPalettePanel* palette = AttachedPanelsOf(&f_).palette;
        const auto buttons = LineTypeButtons();
        const int lineType = Settings().CurrentLineType;
        // Nothing is checked when the palette is not attached or the current line type is outside
        // the button list.
        if (!palette || lineType < 0 || lineType >= static_cast<int>(buttons.size())) return;
        if (QAbstractButton* b = palette->Button(buttons[static_cast<std::size_t>(lineType)].name)) b->setChecked(true);
    }
    DrawingWindow* NewDrawingWindow(const std::string& caption) override
    {
        TChildForm* form = f_.NewDrawingWindow(ToQString(caption));
        return form ? &form->Window() : nullptr;
    }

    // The symbol input goes through the main window's open dialog with the file preview.
    std::optional<std::string> ChooseSymbolFile(const std::string& folder, const std::string& filter,
                                                const std::string& defaultExt) override
    {
        return ChooseWithPreview("", folder, filter, defaultExt, "");
    }
    // The main window's open dialog with the file preview (CADOpenDialog), made when first asked;
    // File Open reaches it through the exchange services.
    std::optional<std::string> ChooseWithPreview(const std::string& title, const std::string& folder,
                                                 const std::string& filter, const std::string& defaultExt,
                                                 const std::string& fileName)
    {
        // The dialog is parented to the main form, so Qt deletes it with the form; QPointer then
        // reads null and a new one is made on the next request.
        if (!cadOpenDialog_) cadOpenDialog_ = new TCADOpenDialog(&f_);
        TCADOpenDialog& d = *cadOpenDialog_;
        // All five fields are set on every call so nothing from the previous use carries over.
        d.Title = ToQString(title);
        d.Filter = ToQString(filter);
        d.InitialDir = ToQString(folder);
        d.DefaultExt = ToQString(defaultExt);
        d.FileName = ToQString(fileName);
        // A failed Execute or an empty file name both mean nothing was chosen.
        if (!d.Execute() || d.FileName.isEmpty()) return std::nullopt;
        return PathFromDialog(d.FileName);
    }

private:
    TZrCadForm& f_;
    QPointer<TCADOpenDialog> cadOpenDialog_;
};

} // namespace

void TZrCadForm::MakeEngineView() { screen_ = std::make_unique<MainScreen>(*this); }

void TZrCadForm::ConnectPageList()
{
    // Choosing another page fits the view of the active window.
    connect(PageList, &TPageList::currentPageChanged, this, [this](int) {
        if (TChildForm* form = ActiveChild()) FitView(form->Window(), 1);
    });
    // A change to the page display gives the drawing window focus, shows the page and redraws it
    // with false.
    connect(PageList, &TPageList::pageDisplayChanged, this, [this](int) {
        if (TChildForm* form = ActiveChild()) {
            form->setFocus();
            ShowPage(form->Window());
            form->RedrawPage(false);
        }
    });
}

// A checkable button has already toggled itself when the click arrives, so the handler sets its
// state outright: unchecked when the command is refused, checked when the interrupt starts.
void TZrCadForm::TrapSaveBtnClick()
{
    TChildForm* form = WindowForCommand();
    if (!form) {
        TrapSaveBtn->setChecked(false);
        return;
    }
    TrapSaveBtn->setChecked(true);
    BeginInterrupt(form->Window(), InterruptStore);
}

void TZrCadForm::TrapLoadBtnClick()
{
    TChildForm* form = WindowForCommand();
    if (!form) {
        TrapLoadBtn->setChecked(false);
        return;
    }
    TrapLoadBtn->setChecked(true);
    BeginInterrupt(form->Window(), InterruptRecall);
}

void TZrCadForm::PlotBtnClick()
{
    TChildForm* form = ActiveChild();
    PlotButtonClick(form ? &form->Window() : nullptr);
}

void TZrCadForm::UndoBtnClick()
{
    TChildForm* form = ActiveChild();
    // Undo and redo run only while the journal has a group number other than 0 for them.
    if (form && UndoJournal().UndoGroupNo != 0) UndoGroup(form->Window());
}

void TZrCadForm::RedoBtnClick()
{
    TChildForm* form = ActiveChild();
    if (form && UndoJournal().RedoGroupNo != 0) RedoGroup(form->Window());
}

void TZrCadForm::RepeatBoxClick()
{
    TChildForm* form = ActiveChild();
    // The stored repeat value is fed in as the input and the start event is routed, as if the user
    // had entered it again.
    if (!form || !form->Window().RepeatOn) return;
    DrawingWindow& w = form->Window();
    w.InputValue = w.RepeatValue;
    RouteInputEvent(w, EventStart);
}

// The page dialog is shared, so it is set up for this drawing, run modally, then given back with
// no drawing and no destination chooser. Its signals are connected through a local context object,
// so every connection is dropped when this call returns; the lambdas capture the form and the
// window, which are valid only until then.
void TZrCadForm::PageManagerFunction(DrawingWindow& w)
{
    TChildForm* form = FormOf(w);
    auto* dlg = DialogAs<TPageDlg>("TPageDlg", this);
    if (!form || !dlg) return;
    dlg->SetDrawing(&w, form->Caption());
    dlg->SetEditor(DialogAs<TZrEditDlg>("TZrEditDlg", this));
    // The page list's view checkbox is passed in, and the dialog's choice is written back to it
    // through showAfterChangeChosen.
    dlg->ShowAfterChange = PageList->ViewCheckBox->isChecked();
    // The chooser is cleared first so it stays null when the list dialog cannot be found.
    dlg->ChooseDestination = nullptr;
    if (auto* list = DialogAs<TListInputDlg>("TListInputDlg", this))
        dlg->ChooseDestination = [list](const QString& caption, const QString& text, const QStringList& pages) {
            return list->Ask(caption, text, pages);
        };
    QObject context; // the connections end with this call
    connect(dlg, &TPageDlg::redrawRequested, &context, [form](int mode) { form->RedrawPage(mode != 0); });
    connect(dlg, &TPageDlg::fitViewRequested, &context, [&w] { FitView(w, 1); });
    connect(dlg, &TPageDlg::drawingModified, &context, [form] { form->SetModified(true); });
    connect(dlg, &TPageDlg::pagesChanged, &context, [this, &w] { PageList->RefreshPageList(&w); });
    connect(dlg, &TPageDlg::currentPageShown, &context, [&w] { ShowPage(w); });
    connect(dlg, &TPageDlg::showAfterChangeChosen, &context, [this](bool on) { PageList->ViewCheckBox->setChecked(on); });
    connect(dlg, &TPageDlg::printRequested, &context, [&w] {
        if (OutputServices* output = Neighbours().output)
            output->PrintPage(w);
        else
            Services().Beep(); // no printing in this build
    });
    dlg->exec();
    dlg->ChooseDestination = nullptr;
    dlg->SetDrawing(nullptr, QString());
}

void TZrCadForm::GridDialogFunction(DrawingWindow& w)
{
    auto* dlg = DialogAs<TGridDlg>("TGridDlg", this);
    // The grid pitch is shown and the page redrawn only when the dialog reports a change;
    // SetView(nullptr) runs either way so the shared dialog keeps no window.
    if (dlg && dlg->Execute(w)) {
        ShowGridPitch(w, w.GridPitch);
        if (TChildForm* form = FormOf(w)) form->RedrawPage(true);
    }
    if (dlg) dlg->SetView(nullptr);
}
