/*
 * Builds a combo box with OK and Cancel buttons and reads it out through Ask. Each call of Ask
 * refills the caption, the list and the text, so one instance can be reused.
 */
#include "app/ListInputDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TListInputDlg::TListInputDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ListInputDlg"));
    setWindowTitle(QStringLiteral("ﾀﾞｲｱﾛｸﾞ"));
    ComboBox = new QComboBox(this);
    ComboBox->setEditable(true);
    ComboBox->setInsertPolicy(QComboBox::NoInsert);
    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    // Cancel never becomes the default when it has the focus, so Enter always means OK.
    CancelBtn->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ComboBox);
    layout->addLayout(buttons);
    resize(260, 90);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<QString> TListInputDlg::Ask(const QString& caption, const QString& text, const QStringList& items)
{
    setWindowTitle(caption);
    // Clearing first keeps a reused dialog from piling up earlier lists. The text is set after the
    // items because adding the first item to an empty editable combo replaces the edit text with
    // that item.
    ComboBox->clear();
    ComboBox->addItems(items);
    ComboBox->setEditText(text);
    // Cancel, Esc and the title bar's close all give a rejection, which yields nothing.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return ComboBox->currentText();
}
