// The exchange menu of the main window ("互換(&C)"): DXF, DWG, BMI and NC imports into a new
// drawing window and DXF, BMI and HP-GL exports of the active one. After the file dialogs the handlers
// run the exchange library's sequences (ImportInto, ExportFrom), which zrcmd runs too.
#include "app/ZrCadForm.h"

#include "app/ChildForm.h"
#include "app/DialogRegistry.h"
#include "app/PageList.h"
#include "exchange/ExchangeServices.h"
#include "exchange/forms/DxfInOpDlg.h"
#include "exchange/forms/DxfOutOpDlg.h"
#include "output/PlotControl.h"
#include "platform/FileNames.h"
#include "platform/QtText.h"
#include "platform/base/UserServices.h"

#include <QAction>

// Each call adds another set of connections, so a second call would make every handler run twice
// for one trigger; the nine actions map one to one onto their click handlers.
void TZrCadForm::ConnectExchangeMenu()
{
    connect(DxfIn, &QAction::triggered, this, &TZrCadForm::DxfInClick);
    connect(DxfOut, &QAction::triggered, this, &TZrCadForm::DxfOutClick);
    connect(DwgItem, &QAction::triggered, this, &TZrCadForm::DwgItemClick);
    connect(BmiIn, &QAction::triggered, this, &TZrCadForm::BmiInClick);
    connect(BmiOut, &QAction::triggered, this, &TZrCadForm::BmiOutClick);
    connect(BmiDblIn, &QAction::triggered, this, &TZrCadForm::BmiDblInClick);
    connect(BmiDblOut, &QAction::triggered, this, &TZrCadForm::BmiDblOutClick);
    connect(NCDataIn, &QAction::triggered, this, &TZrCadForm::NCDataInClick);
    connect(HpglOut, &QAction::triggered, this, &TZrCadForm::HpglOutClick);
}

// The format comes in as an int and is cast back to ExchangeFormat. The window is made before
// anything is read, and a null window ends the import with nothing else touched.
void TZrCadForm::ImportFile(int format, const std::string& path)
{
    const auto f = static_cast<ExchangeFormat>(format);
    // An NC import's window is named after the drawing it becomes, the others after their source.
    TChildForm* form = NewDrawingWindow(PathToQString(f == ExchangeFormat::Nc ? ImportCaption(path) : path));
    if (!form) return;
    // The import may give the window a new Caption, so the form's title is set again from it
    // afterwards rather than kept from the path.
    ImportInto(f, form->Window(), path);
    form->SetCaption(PathToQString(form->Window().Caption));
    // The page list is refreshed for the new window, then the child commands, so menus and the
    // list match what was imported.
    PageList->RefreshPageList(&form->Window());
    UpdateChildCommands();
}

// With no active drawing window the user hears a beep and no dialog opens. Cancelling the file
// dialog, or for DXF the options dialog, ends the export with nothing written.
void TZrCadForm::ExportFile(int format)
{
    const auto f = static_cast<ExchangeFormat>(format);
    TChildForm* form = ActiveChild();
    if (!form) {
        Services().Beep();
        return;
    }
    const std::optional<std::string> path = ChooseExchangeFile(f, true);
    if (!path) return;
    if (f == ExchangeFormat::Dxf) {
        auto* dlg = DialogAs<TDxfOutOpDlg>("TDxfOutOpDlg", this);
        // A dialog missing from the registry counts as a cancel; only exec() returning 1
        // (QDialog::Accepted) lets the DXF export go on.
        if (!dlg || dlg->exec() != 1) return;
    }
    ExportFrom(f, form->Window(), *path);
}

// The file and the DXF options are both asked for before ImportFile makes a window, so a cancel at
// either step leaves no empty drawing window behind.
void TZrCadForm::DxfInClick()
{
    const std::optional<std::string> path = ChooseExchangeFile(ExchangeFormat::Dxf, false);
    if (!path) return;
    auto* dlg = DialogAs<TDxfInOpDlg>("TDxfInOpDlg", this);
    if (!dlg || dlg->exec() != 1) {
        UpdateChildCommands();
        return;
    }
    ImportFile(static_cast<int>(ExchangeFormat::Dxf), *path);
}

namespace {

// Used by the formats that need no options dialog: a cancelled chooser imports nothing.
void ImportChosen(TZrCadForm& form, ExchangeFormat format)
{
    if (const std::optional<std::string> path = ChooseExchangeFile(format, false))
        form.ImportFile(static_cast<int>(format), *path);
}

} // namespace

void TZrCadForm::DwgItemClick() { ImportChosen(*this, ExchangeFormat::Dwg); }
void TZrCadForm::BmiInClick() { ImportChosen(*this, ExchangeFormat::Bmi); }
void TZrCadForm::BmiDblInClick() { ImportChosen(*this, ExchangeFormat::Bmw); }
void TZrCadForm::NCDataInClick() { ImportChosen(*this, ExchangeFormat::Nc); }

// With no active window a null pointer is passed on, and HpglOutput decides what to do; unlike
// ExportFile no beep is given here.
void TZrCadForm::HpglOutClick()
{
    TChildForm* form = ActiveChild();
    HpglOutput(form ? &form->Window() : nullptr);
}
void TZrCadForm::DxfOutClick() { ExportFile(static_cast<int>(ExchangeFormat::Dxf)); }
void TZrCadForm::BmiOutClick() { ExportFile(static_cast<int>(ExchangeFormat::Bmi)); }
void TZrCadForm::BmiDblOutClick() { ExportFile(static_cast<int>(ExchangeFormat::Bmw)); }
