/*
 * Builds the parts that the option dialogs share. Each box gets its field's object name and a
 * converted caption. The layout helper creates the two buttons, hands them back through the
 * reference arguments and wires Cancel itself.
 */
#include "exchange/forms/OptionDialogLayout.h"

#include "platform/QtText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

QCheckBox* MakeOptionCheck(QDialog* dialog, const char* name, const char* caption)
{
    auto* box = new QCheckBox(ToQString(caption), dialog);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

void LayOutOptionDialog(QDialog* dialog, std::initializer_list<QCheckBox*> boxes, QPushButton*& ok,
                        QPushButton*& cancel)
{
    dialog->setModal(true);
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("OKBtn"));
    // OK is the default, so Enter accepts; Cancel never becomes the default, even when it has
    // focus.
    ok->setDefault(true);
    cancel = new QPushButton(ToQString("キャンセル"), dialog);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAutoDefault(false);
    auto* layout = new QVBoxLayout(dialog);
    for (QCheckBox* box : boxes) layout->addWidget(box);
    auto* buttons = new QHBoxLayout;
    // The stretch pushes both buttons to the right edge under the boxes.
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->done(2); });
}
