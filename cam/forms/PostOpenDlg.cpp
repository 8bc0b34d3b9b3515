/*
 * A modal dialog that picks a post file and a material into the caller's PostChoice. Each time the
 * program shows it, it shows the choice, lists the post files and clears the last name taken. A
 * name confirmed in the combo is stored, the dialog's ReadPost is called and the material buttons
 * are redrawn. OK first takes a name still pending, then stores the checked material. The dialog
 * closes only when TakeChoice agrees.
 */
#include "cam/forms/PostOpenDlg.h"

#include "cam/PostChoice.h"
#include "cam/forms/PostFormParts.h"
#include "platform/QtText.h"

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

namespace {

// Buttons fill columns of five: with 12 materials, button 7 goes to row 2, column 1, and there are
// three columns.
constexpr int kMaterialsToAColumn = 5;

} // namespace

TPostOpenDlg::TPostOpenDlg(QWidget* parent, const char* title, const char* comboName, int materials,
                           const char* noPosts, PostChoice& choice)
    : QDialog(parent), choice_(choice)
{
    setWindowTitle(ToQString(title));
    setModal(true);
    postCombo_ = new QComboBox(this);
    postCombo_->setObjectName(QString::fromUtf8(comboName));
    postCombo_->setEditable(true);
    // Typed names never become list items, so the list stays the post files.
    postCombo_->setInsertPolicy(QComboBox::NoInsert);
    postCombo_->setMinimumWidth(240);

    NoPostNote = new QLabel(ToQString(noPosts), this);
    NoPostNote->setObjectName(QStringLiteral("NoPostNote"));
    NoPostNote->setWordWrap(true);
    // It stays hidden until FormShow finds no post files.
    NoPostNote->hide();

    auto* material = new QGroupBox(ToQString("材質"), this);
    materialBox_ = material;
    auto* grid = new QGridLayout(material);
    MaterialNo = new QButtonGroup(this);
    MaterialNo->setObjectName(QStringLiteral("MaterialNo"));
    for (int i = 0; i < materials; ++i) {
        auto* item = new QRadioButton(material);
        item->setMinimumWidth(200);
        // The id equals the index in Materials, so checkedId and MaterialIndex count the same way;
        // checkedId gives -1 when no button is checked.
        MaterialNo->addButton(item, i);
        grid->addWidget(item, i % kMaterialsToAColumn, i / kMaterialsToAColumn);
        Materials.push_back(item);
    }

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(ToQString("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // Focusing Cancel does not make it the default, so Enter still presses OK.
    CancelBtn->setAutoDefault(false);

    auto* post = new QHBoxLayout;
    post->addWidget(new QLabel(ToQString("ポスト名"), this));
    post->addWidget(postCombo_, 1);
    // AddRow puts rows here, between the materials and the buttons.
    rows_ = new QVBoxLayout;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(post);
    layout->addWidget(NoPostNote);
    layout->addWidget(material);
    layout->addLayout(rows_);
    layout->addLayout(buttons);

    // Picking an item and leaving the field can both fire for one name; NewPostName lets only the
    // first through.
    connect(postCombo_, &QComboBox::textActivated, this, &TPostOpenDlg::PostComboChange);
    connect(postCombo_->lineEdit(), &QLineEdit::editingFinished, this, &TPostOpenDlg::PostComboChange);
    connect(OKBtn, &QPushButton::clicked, this, &TPostOpenDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TPostOpenDlg::AddRow(QLayout* row) { rows_->addLayout(row); }
void TPostOpenDlg::AddRow(QWidget* row) { rows_->addWidget(row); }

void TPostOpenDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show made by the window system (such as restoring the window) does not refill the dialog
    // over the user's entries.
    if (!event->spontaneous()) FormShow();
}

void TPostOpenDlg::FormShow()
{
    ShowChoice();
    ShowPostFiles(postCombo_, choice_.PostFiles);
    NoPostNote->setHidden(!choice_.PostFiles.empty());
    // The first name confirmed after showing is read even if it equals the one read last time.
    handled_.clear();
    ShowMaterials();
}

void TPostOpenDlg::ShowMaterials()
{
    // The box is hidden while no material has a name; adjustSize then resizes the dialog to fit.
    materialBox_->setHidden(!ShowMaterialItems(Materials, MaterialTexts(), MaterialNo, choice_.MaterialIndex));
    adjustSize();
}

void TPostOpenDlg::PostComboChange()
{
    const std::optional<std::string> name = NewPostName(postCombo_, handled_);
    if (!name) return;
    choice_.PostText = *name;
    ReadPost();
    ShowMaterials();
}

void TPostOpenDlg::OKBtnClick()
{
    // This runs before the checked id is read, so a newly read post's materials are shown first.
    PostComboChange(); // a name typed but not yet confirmed
    choice_.MaterialIndex = MaterialNo->checkedId();
    // When TakeChoice refuses, the dialog stays open.
    if (TakeChoice()) accept();
}
