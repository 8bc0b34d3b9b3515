/*
 * Fills the milling dialog host with callbacks that show the dialog registry's forms modally over
 * the main window. Each callback holds a QPointer to that window, so it passes nullptr as the
 * parent once the window is destroyed. ShowListText joins the lines with newlines and shows them
 * in the text editor in mode 0.
 */
#include "app/ProgramMillDialogs.h"

#include "app/DialogRegistry.h"
#include "app/ZrEditDlg.h"
#include "milling/MillDialogHost.h"
#include "milling/forms/MillInfoDlg.h"
#include "milling/forms/MillOpenDlg.h"
#include "milling/forms/ProcInfoDlg.h"
#include "platform/QtText.h"

#include <QPointer>

namespace {

// A form that cannot be obtained counts as cancelled: the result is true only when the form was
// accepted.
template <typename T>
bool RunForm(const char* name, QWidget* parent)
{
    T* form = DialogAs<T>(name, parent);
    return form && form->exec() == QDialog::Accepted;
}

} // namespace

void InstallProgramMillDialogs(QWidget* parent)
{
    QPointer<QWidget> owner(parent);
    MillDialogHost& host = MillDialogs();
    host.RunMillOpen = [owner] { return RunForm<TMillOpenDlg>("TMillOpenDlg", owner); };
    host.RunMillInfo = [owner] { return RunForm<TMillInfoDlg>("TMillInfoDlg", owner); };
    host.RunProcInfo = [owner] { return RunForm<TProcInfoDlg>("TProcInfoDlg", owner); };
    host.ShowListText = [owner](const std::vector<std::string>& lines) {
        TZrEditDlg* editor = DialogAs<TZrEditDlg>("TZrEditDlg", owner);
        if (!editor) return;
        QStringList text;
        for (const std::string& line : lines) text << ToQString(line);
        editor->SetEditorMode(0);
        editor->SetText(text.join(QLatin1Char('\n')));
        editor->exec();
    };
}
