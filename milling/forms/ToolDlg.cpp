/*
 * Builds the tool-registration dialog and moves values between its widgets and a ToolTableEditor.
 * Each handler that can change the selection or the table first gathers the shown controls into
 * the editor. It then calls the editor's handler of the same name, and ShowEditor writes the
 * editor's state back into the grid, radio groups, edits and material labels. Edits are created by
 * field name and stored at that field's index in ToolEdits, so Gather and ShowEditor can walk them
 * by index. FormShow runs on each non-spontaneous show with the materials given by SetPostEditor.
 */
#include "milling/forms/ToolDlg.h"

#include "core/NamedRows.h"
#include "milling/ToolTable.h"
#include "milling/forms/RadioGroups.h"
#include "milling/forms/RowDragGrid.h"
#include "platform/QtText.h"

#include <QButtonGroup>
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

// The position of name in the ToolEdits table. Edit treats a negative result as an unknown name.
int IndexOfEdit(const char* name) { return IndexOfNamedRow(ToolEdits(), name); }

} // namespace

TToolDlg::TToolDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(ToQString("　工具登録"));
    setModal(true);

    StringGrid = new TRowDragGrid(kMillTools, ToQString("　  工具名"), this);
    StringGrid->setObjectName(QStringLiteral("StringGrid"));
    StringGrid->setMinimumWidth(190);

    QGroupBox* types = RadioGroup("種別", "ToolType", kToolTypeItems, 2, ToolType, this);

    auto* basics = new QGridLayout;
    int row = 0;
    // Captions come from the ToolEdits entry of the same name, so each label matches its edit.
    for (const char* name : {"Dia", "L1", "L2", "TCode", "HCode", "DCode", "MCode"}) {
        basics->addWidget(new QLabel(ToQString(ToolEdits()[IndexOfEdit(name)].caption), this), row, 0);
        basics->addWidget(MakeEdit(name), row++, 1);
    }

    auto* holes = new QGroupBox(ToQString("穴加工条件"), this);
    auto* holeGrid = new QGridLayout(holes);
    row = 0;
    for (const char* name : {"G1", "Q1", "Change", "G2", "Q2"}) {
        holeGrid->addWidget(new QLabel(ToQString(ToolEdits()[IndexOfEdit(name)].caption), holes), row, 0);
        holeGrid->addWidget(MakeEdit(name), row++, 1);
    }

    auto* cutting = new QGridLayout;
    cutting->addWidget(new QLabel(ToQString("回転数Ｓ"), this), 0, 1);
    cutting->addWidget(new QLabel(ToQString("送り　Ｆ"), this), 0, 2);
    // One row per material: the label Mat[m], then the edits S and F of that number, e.g. m = 0
    // makes "S1" and "F1".
    for (int m = 0; m < kMillMaterials; ++m) {
        Mat[m] = new QLabel(this);
        Mat[m]->setObjectName(QStringLiteral("Mat%1").arg(m + 1));
        cutting->addWidget(Mat[m], m + 1, 0);
        cutting->addWidget(MakeEdit(("S" + std::to_string(m + 1)).c_str()), m + 1, 1);
        cutting->addWidget(MakeEdit(("F" + std::to_string(m + 1)).c_str()), m + 1, 2);
    }

    auto* pocket = new QGroupBox(ToQString("ポケット加工切削条件（対象はエンドミルのみ）"), this);
    auto* pocketGrid = new QGridLayout(pocket);
    row = 0;
    for (const char* name : {"XYStep", "ZStep", "XYOver", "ZOver"}) {
        pocketGrid->addWidget(new QLabel(ToQString(ToolEdits()[IndexOfEdit(name)].caption), pocket), row, 0);
        pocketGrid->addWidget(MakeEdit(name), row, 1);
        // Rows 2 and 3 (XYOver and ZOver) get a percent sign after the edit.
        if (row >= 2) pocketGrid->addWidget(new QLabel(ToQString("％"), pocket), row, 2);
        ++row;
    }

    QGroupBox* sync = RadioGroup("同期タップ設定（対象はタップのみ）", "Sync", kSyncItems, 1, Sync, this);

    CopyBtn = new QPushButton(ToQString("複写"), this);
    CopyBtn->setObjectName(QStringLiteral("CopyBtn"));
    DelBtn = new QPushButton(ToQString("削除"), this);
    DelBtn->setObjectName(QStringLiteral("DelBtn"));
    ToolListWorp = new QPushButton(ToQString("一覧転送"), this);
    ToolListWorp->setObjectName(QStringLiteral("ToolListWorp"));
    CloseBtn = new QPushButton(ToQString("閉じる(&C)"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    // With autoDefault off, Enter in an edit does not press one of these buttons.
    for (QPushButton* b : {CopyBtn, DelBtn, ToolListWorp, CloseBtn}) b->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(types);
    left->addLayout(basics);
    left->addWidget(holes);
    auto* right = new QVBoxLayout;
    right->addLayout(cutting);
    right->addWidget(pocket);
    right->addWidget(sync);
    auto* controls = new QHBoxLayout;
    controls->addLayout(left);
    controls->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CopyBtn);
    buttons->addWidget(DelBtn);
    buttons->addWidget(ToolListWorp);
    buttons->addStretch(1);
    buttons->addWidget(CloseBtn);
    auto* page = new QVBoxLayout;
    page->addLayout(controls);
    page->addStretch(1);
    page->addLayout(buttons);
    // The grid reports 0-based rows, and LayOutGridForm adds 1 before calling StringGridSelectCell
    // and DropRow.
    LayOutGridForm(this, StringGrid, page);

    connect(CopyBtn, &QPushButton::clicked, this, &TToolDlg::CopyBtnClick);
    connect(DelBtn, &QPushButton::clicked, this, &TToolDlg::DelBtnClick);
    connect(ToolListWorp, &QPushButton::clicked, this, &TToolDlg::ToolListWorpClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TToolDlg::CloseBtnClick);
}

QLineEdit* TToolDlg::MakeEdit(const char* name)
{
    const int i = IndexOfEdit(name);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    // Every index of Edits must be filled before Gather or ShowEditor runs, because both
    // dereference all kToolEdits entries.
    Edits[i] = edit;
    return edit;
}

QLineEdit* TToolDlg::Edit(const char* name) const
{
    const int i = IndexOfEdit(name);
    // nullptr for a name that ToolEdits lacks.
    return i < 0 ? nullptr : Edits[i];
}

void TToolDlg::SetPostEditor(const std::string& caption, const std::array<std::string, kMillMaterials>& materials)
{
    caption_ = caption;
    materials_ = materials;
}

void TToolDlg::Gather()
{
    // checkedId is -1 when no button is checked, for example after CheckItem cleared a group for
    // an id its items lack.
    editor_.ToolTypeItem = ToolType->checkedId();
    for (int i = 0; i < kToolEdits; ++i) editor_.Edits[i] = ToStdString(Edits[i]->text());
    editor_.SyncItem = Sync->checkedId();
}

void TToolDlg::ShowEditor()
{
    // Editor rows count from 1 and grid rows from 0, so editor row 1 selects grid row 0.
    StringGrid->ShowRows(editor_.Names, editor_.Row - 1);
    CheckItem(ToolType, editor_.ToolTypeItem);
    for (int i = 0; i < kToolEdits; ++i) Edits[i]->setText(ToQString(editor_.Edits[i]));
    CheckItem(Sync, editor_.SyncItem);
    for (int m = 0; m < kMillMaterials; ++m) Mat[m]->setText(ToQString(editor_.MatLabels[m]));
}

void TToolDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, e.g. restoring a minimized window. Only
    // the dialog's own showing reloads the editor, so typed values survive a restore.
    if (!event->spontaneous()) FormShow();
}

void TToolDlg::FormShow()
{
    editor_.FormShow(materials_);
    ShowEditor();
}

void TToolDlg::StringGridSelectCell(int row)
{
    // Gathering comes before the editor changes rows, so the values typed for the previous tool
    // are the ones it receives.
    Gather();
    editor_.StringGridSelectCell(row);
    ShowEditor();
}

void TToolDlg::CloseBtnClick()
{
    Gather();
    // The shown tool is gathered and handed to the editor before accept closes the dialog.
    editor_.CloseBtnClick();
    ShowEditor();
    QDialog::accept();
}

// The same steps as CloseBtnClick, ending in reject instead of accept, so only the dialog's result
// differs.
void TToolDlg::reject()
{
    Gather();
    editor_.CloseBtnClick();
    ShowEditor();
    QDialog::reject();
}

void TToolDlg::DelBtnClick()
{
    Gather(); // typed values stay shown when the question is declined
    editor_.DelBtnClick();
    ShowEditor();
}

void TToolDlg::CopyBtnClick()
{
    Gather();
    editor_.CopyBtnClick();
    ShowEditor();
}

// Passes only the caption; the shown values are not gathered first.
void TToolDlg::ToolListWorpClick() { editor_.ToolListWorpClick(caption_); }

void TToolDlg::DropRow(int from, int to, bool ctrl)
{
    Gather();
    editor_.DropRow(from, to, ctrl);
    ShowEditor();
}
