/*
 * Fills the shared min/max dialog from the spec and the current value, runs it modally, and checks
 * the accepted text with AcceptDialogValue, which beeps on rejection.
 */
#include "app/ValueDlg.h"

#include "app/InputMinMaxDlg.h"
#include "platform/base/UserServices.h"

#include <QComboBox>
#include <QLabel>

std::optional<double> RunValueDialog(TInputMinMaxDlg& dialog, const ValueDialogSpec& spec, double current)
{
    dialog.setWindowTitle(QString::fromUtf8(spec.caption));
    dialog.Min->setText(QString::fromUtf8(spec.lowerText));
    dialog.Max->setText(QString::fromUtf8(spec.upperText));
    // Cleared first because one dialog serves both values.
    dialog.ComboBox->clear();
    for (const char* item : spec.items) dialog.ComboBox->addItem(QString::fromUtf8(item));
    dialog.ComboBox->setEditText(QString::fromStdString(ValueDialogText(current, spec.openingDecimals)));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::optional<double> value = AcceptDialogValue(spec, dialog.ComboBox->currentText().toStdString());
    if (!value) Services().Beep();
    return value;
}
