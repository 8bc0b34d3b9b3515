/*
 * Builds the range dialog: the two captions and the two bound labels in a two-by-two grid, the
 * editable combo box below them, then OK and "ｷｬﾝｾﾙ" aligned right. The buttons only accept or
 * reject. The caller fills Min, Max and the list, and reads the combo text afterwards. Each
 * showing puts the keyboard into the combo box.
 */
#include "app/InputMinMaxDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TInputMinMaxDlg::TInputMinMaxDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("InputMinMaxDlg");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    MinCaption = new QLabel(QStringLiteral("Min :"), this);
    MaxCaption = new QLabel(QStringLiteral("Max :"), this);
    Min = new QLabel(this);
    Min->setObjectName("Min");
    Max = new QLabel(this);
    Max->setObjectName("Max");
    ComboBox = new QComboBox(this);
    ComboBox->setObjectName("ComboBox");
    ComboBox->setEditable(true);
    // Enter in the line must not append the typed text to the list the caller filled.
    ComboBox->setInsertPolicy(QComboBox::NoInsert);
    ComboBox->setCompleter(nullptr); // the line takes what is typed, a row only when chosen
    ComboBox->setMinimumWidth(160);
    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    OkBtn->setObjectName("OkBtn");
    // As the default button, OK takes an Enter pressed in the combo line, so Enter accepts the
    // dialog.
    OkBtn->setDefault(true);
    CanBtn = new QPushButton(QString::fromUtf8("ｷｬﾝｾﾙ"), this);
    CanBtn->setObjectName("CanBtn");

    auto* range = new QGridLayout;
    range->addWidget(MinCaption, 0, 0);
    range->addWidget(Min, 0, 1);
    range->addWidget(MaxCaption, 1, 0);
    range->addWidget(Max, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    buttons->addWidget(CanBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(range);
    layout->addWidget(ComboBox);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized; a longer bound text set by
    // the caller widens it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CanBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TInputMinMaxDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // This runs on every showing, so each opening starts with the keyboard in the combo box and
    // not on the button pressed last time.
    FormShow();
}

void TInputMinMaxDlg::FormShow() { ComboBox->setFocus(); }
