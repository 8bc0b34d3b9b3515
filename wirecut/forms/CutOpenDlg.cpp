#include "wirecut/forms/CutOpenDlg.h"

#include "platform/QtText.h"
#include "cam/forms/PostFormParts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

TCutOpenDlg::TCutOpenDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(ToQString("ＣＵＴ開始ダイアログ"));
    setModal(true);
    CutPostCombo = new QComboBox(this);
    CutPostCombo->setObjectName(QStringLiteral("CutPostCombo"));
    CutPostCombo->setEditable(true);
    CutPostCombo->setInsertPolicy(QComboBox::NoInsert);
    CutPostCombo->setMinimumWidth(240);

    auto* material = new QGroupBox(ToQString("材質"), this);
    auto* grid = new QGridLayout(material);
    MaterialNo = new QButtonGroup(this);
    MaterialNo->setObjectName(QStringLiteral("MaterialNo"));
    for (int i = 0; i < kCutConditions; ++i) {
        Materials[i] = new QRadioButton(material);
        Materials[i]->setMinimumWidth(200);
        MaterialNo->addButton(Materials[i], i);
        grid->addWidget(Materials[i], i % 5, i / 5);
    }

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(ToQString("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);

    auto* post = new QHBoxLayout;
    post->addWidget(new QLabel(ToQString("ポスト名"), this));
    post->addWidget(CutPostCombo, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(post);
    layout->addWidget(material);
    layout->addLayout(buttons);

    connect(CutPostCombo, &QComboBox::textActivated, this, &TCutOpenDlg::CutPostComboChange);
    connect(CutPostCombo->lineEdit(), &QLineEdit::editingFinished, this, &TCutOpenDlg::CutPostComboChange);
    connect(OKBtn, &QPushButton::clicked, this, &TCutOpenDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TCutOpenDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TCutOpenDlg::FormShow()
{
    choice_.FormShow();
    ShowPostFiles(CutPostCombo, choice_.PostFiles);
    handled_.clear();
    ShowMaterials();
}

void TCutOpenDlg::ShowMaterials()
{
    ShowMaterialItems(Materials, choice_.Materials, MaterialNo, choice_.MaterialIndex);
}

void TCutOpenDlg::CutPostComboChange()
{
    const std::optional<std::string> name = NewPostName(CutPostCombo, handled_);
    if (!name) return;
    choice_.PostText = *name;
    choice_.CutPostComboChange();
    ShowMaterials();
}

void TCutOpenDlg::OKBtnClick()
{
    CutPostComboChange(); // a name typed but not yet confirmed
    choice_.MaterialIndex = MaterialNo->checkedId();
    if (choice_.OKBtnClick()) accept();
}
