#include "milling/forms/MillOpenDlg.h"

#include "platform/QtText.h"
#include "cam/forms/PostFormParts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

TMillOpenDlg::TMillOpenDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(ToQString("ＭＩＬＬ開始ダイアログ"));
    setModal(true);
    MillPostCombo = new QComboBox(this);
    MillPostCombo->setObjectName(QStringLiteral("MillPostCombo"));
    MillPostCombo->setEditable(true);
    MillPostCombo->setInsertPolicy(QComboBox::NoInsert);
    MillPostCombo->setMinimumWidth(240);

    auto* material = new QGroupBox(ToQString("材質"), this);
    auto* materials = new QVBoxLayout(material);
    MaterialNo = new QButtonGroup(this);
    MaterialNo->setObjectName(QStringLiteral("MaterialNo"));
    for (int i = 0; i < kMillMaterials; ++i) {
        Materials[i] = new QRadioButton(material);
        Materials[i]->setMinimumWidth(200);
        MaterialNo->addButton(Materials[i], i);
        materials->addWidget(Materials[i]);
    }

    WorkHeightEdit = new QLineEdit(this);
    WorkHeightEdit->setObjectName(QStringLiteral("WorkHeightEdit"));

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(ToQString("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);

    auto* post = new QHBoxLayout;
    post->addWidget(new QLabel(ToQString("ポスト名"), this));
    post->addWidget(MillPostCombo, 1);
    auto* height = new QHBoxLayout;
    height->addWidget(new QLabel(ToQString("ワークの厚み"), this));
    height->addWidget(WorkHeightEdit, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(post);
    layout->addWidget(material);
    layout->addLayout(height);
    layout->addWidget(new QLabel(ToQString("※許容範囲 : 0.1～1000"), this));
    layout->addLayout(buttons);

    connect(MillPostCombo, &QComboBox::textActivated, this, &TMillOpenDlg::MillPostComboChange);
    connect(MillPostCombo->lineEdit(), &QLineEdit::editingFinished, this, &TMillOpenDlg::MillPostComboChange);
    connect(OKBtn, &QPushButton::clicked, this, &TMillOpenDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TMillOpenDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TMillOpenDlg::FormShow()
{
    choice_.FormShow();
    ShowPostFiles(MillPostCombo, choice_.PostFiles);
    handled_.clear();
    WorkHeightEdit->setText(ToQString(choice_.WorkHeight));
    ShowMaterials();
}

void TMillOpenDlg::ShowMaterials()
{
    ShowMaterialItems(Materials, choice_.Materials, MaterialNo, choice_.MaterialIndex);
}

void TMillOpenDlg::MillPostComboChange()
{
    const std::optional<std::string> name = NewPostName(MillPostCombo, handled_);
    if (!name) return;
    choice_.PostText = *name;
    choice_.MillPostComboChange();
    ShowMaterials();
}

void TMillOpenDlg::OKBtnClick()
{
    MillPostComboChange(); // a name typed but not yet confirmed
    choice_.MaterialIndex = MaterialNo->checkedId();
    choice_.WorkHeight = ToStdString(WorkHeightEdit->text());
    if (choice_.OKBtnClick()) accept();
}
