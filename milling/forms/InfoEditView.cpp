/*
 * Shows an InfoEdit value in a line edit: its text, whether it is enabled, and its base colour.
 * ShowEditColour can also be called alone when only the colour changes.
 */
#include "milling/forms/InfoEditView.h"

#include "platform/QtText.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>

QColor EditBaseColour(EditColour colour)
{
    // Window, and any value not listed here, falls through to white; ButtonFace takes the button
    // colour from the application's palette.
    switch (colour) {
    case EditColour::Yellow: return QColor(Qt::yellow);
    case EditColour::ButtonFace: return QApplication::palette().color(QPalette::Button);
    case EditColour::Window: break;
    }
    return QColor(Qt::white);
}

void ShowEditColour(QLineEdit* edit, EditColour colour)
{
    QPalette palette = edit->palette();
    const QColor base = EditBaseColour(colour);
    // Setting all three colour groups keeps the colour whether the window is active or inactive,
    // and when the edit is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, base);
    edit->setPalette(palette);
}

void ShowInfoEdit(QLineEdit* edit, const InfoEdit& value)
{
    // Blocking signals keeps setText from emitting textChanged, so a handler such as
    // TMillInfoDlg::EditEndZChange does not run each time the choice is shown.
    const QSignalBlocker block(edit);
    edit->setText(ToQString(value.text));
    edit->setEnabled(value.enabled);
    ShowEditColour(edit, value.colour);
}
