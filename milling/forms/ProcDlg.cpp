/*
 * Builds the process registration dialog. A row-drag grid lists the process names; beside it are
 * the name edit, five step rows (tool number combo, read-only tool name, rapid, depth, G99, ∇,
 * macro), notes and buttons. Each handler gathers the controls into ProcessListEditor editor_,
 * calls the editor's method, then ShowEditor writes the editor back. moving_ is raised while
 * ShowEditor fills the controls, so combo text changes made by the dialog itself do not run
 * ToolNoChange. "閉じる", Esc and the close box all store the shown process before closing.
 */
#include "milling/forms/ProcDlg.h"

#include "milling/forms/RowDragGrid.h"
#include "platform/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Step row captions, in full-width digits, one per step.
constexpr const char* kStepLabels[kProcessSteps] = {"１", "２", "３", "４", "５"};

constexpr const char* kNotes[] = {
    "∇：先端長を考慮しない。",
    "注1.早送り位置は加工面からのＺ位置です。",
    "注2.深さ係数は対話時入力する加工深さに加算されます。",
    " また－符号を付けると加工深さに加算されず 基準面からの",
    "絶対深さになります。",
    "注3.マクロが付いている時は固定サイクルは無視されます。",
    "注4.マクロ名はファイル名なので '\\+-'等 の特殊文字は使えません。",
};

template <typename W>
W* Named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

TProcDlg::TProcDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(ToQString("　行程登録ダイアログ"));
    setModal(true);

    // One grid row per process. The grid's selection and drop signals are not connected in this
    // constructor.
    StringGrid = new TRowDragGrid(kMillProcesses, ToQString("　  行程名"), this);
    StringGrid->setObjectName(QStringLiteral("StringGrid"));
    StringGrid->setMinimumWidth(190);

    ProcName = Named(new QLineEdit(this), QStringLiteral("ProcName"));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(ToQString("行程名"), this));
    nameRow->addWidget(ProcName, 1);

    auto* steps = new QGridLayout;
    const char* heads[] = {"", "工具番号", "", "早送り位置", "深さ係数", "G99", "∇", "マクロ名"};
    for (int c = 0; c < 8; ++c) steps->addWidget(new QLabel(ToQString(heads[c]), this), 0, c);
    for (int k = 0; k < kProcessSteps; ++k) {
        const QString n = QString::number(k);
        ToolNo[k] = Named(new QComboBox(this), QStringLiteral("ToolNo") + n);
        // The combo is editable but does not insert, so any typed tool number is accepted without
        // growing the item list.
        ToolNo[k]->setEditable(true);
        ToolNo[k]->setInsertPolicy(QComboBox::NoInsert);
        ToolName[k] = Named(new QLineEdit(this), QStringLiteral("ToolName") + n);
        // The tool name is read-only because it is always filled from the editor after a tool
        // number changes.
        ToolName[k]->setReadOnly(true);
        Rapid[k] = Named(new QLineEdit(this), QStringLiteral("Rapid") + n);
        Depth[k] = Named(new QLineEdit(this), QStringLiteral("Depth") + n);
        G99[k] = Named(new QCheckBox(this), QStringLiteral("G99") + n);
        TopOn[k] = Named(new QCheckBox(this), QStringLiteral("TopOn") + n);
        Mac[k] = Named(new QLineEdit(this), QStringLiteral("Mac") + n);
        const int row = k + 1;
        steps->addWidget(new QLabel(ToQString(kStepLabels[k]), this), row, 0);
        steps->addWidget(ToolNo[k], row, 1);
        steps->addWidget(ToolName[k], row, 2);
        steps->addWidget(Rapid[k], row, 3);
        steps->addWidget(Depth[k], row, 4);
        steps->addWidget(G99[k], row, 5);
        steps->addWidget(TopOn[k], row, 6);
        steps->addWidget(Mac[k], row, 7);
        // The lambda captures k so each combo reports its own step. The moving_ check ignores
        // changes made while the dialog is refreshing.
        connect(ToolNo[k], &QComboBox::currentTextChanged, this, [this, k] {
            if (!moving_) ToolNoChange(k);
        });
    }

    auto* notes = new QVBoxLayout;
    for (const char* note : kNotes) notes->addWidget(new QLabel(ToQString(note), this));

    DelBtn = Named(new QPushButton(ToQString("行程削除"), this), QStringLiteral("DelBtn"));
    ProcListWorp = Named(new QPushButton(ToQString("一覧転送"), this), QStringLiteral("ProcListWorp"));
    CloseBtn = Named(new QPushButton(ToQString("閉じる(&C)"), this), QStringLiteral("CloseBtn"));
    for (QPushButton* b : {DelBtn, ProcListWorp, CloseBtn}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DelBtn);
    buttons->addWidget(ProcListWorp);
    buttons->addStretch(1);
    buttons->addWidget(CloseBtn);

    auto* page = new QVBoxLayout;
    page->addLayout(nameRow);
    page->addLayout(steps);
    page->addLayout(notes);
    page->addStretch(1);
    page->addLayout(buttons);
    LayOutGridForm(this, StringGrid, page);

    connect(DelBtn, &QPushButton::clicked, this, &TProcDlg::DelBtnClick);
    connect(ProcListWorp, &QPushButton::clicked, this, &TProcDlg::ProcListWorpClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TProcDlg::CloseBtnClick);
}

void TProcDlg::Gather()
{
    editor_.ProcName = ToStdString(ProcName->text());
    for (int k = 0; k < kProcessSteps; ++k) {
        editor_.ToolNo[k] = ToStdString(ToolNo[k]->currentText());
        editor_.Rapid[k] = ToStdString(Rapid[k]->text());
        editor_.Depth[k] = ToStdString(Depth[k]->text());
        editor_.G99[k] = G99[k]->isChecked();
        editor_.TopOn[k] = TopOn[k]->isChecked();
        editor_.Mac[k] = ToStdString(Mac[k]->text());
    }
}

void TProcDlg::ShowEditor()
{
    moving_ = true;
    // editor_.Row is 1-based and the grid takes a 0-based row: row 1 becomes 0.
    StringGrid->ShowRows(editor_.Names, editor_.Row - 1);
    ProcName->setText(ToQString(editor_.ProcName));
    for (int k = 0; k < kProcessSteps; ++k) {
        // Items are added only to an empty combo. Because FormShow clears the combos, the lists
        // are rebuilt once per showing rather than on every refresh.
        if (ToolNo[k]->count() == 0)
            for (const std::string& item : editor_.ToolItems) ToolNo[k]->addItem(ToQString(item));
        // setEditText keeps the stored number even when it is not among the items.
        ToolNo[k]->setEditText(ToQString(editor_.ToolNo[k]));
        ToolName[k]->setText(ToQString(editor_.ToolName[k]));
        Rapid[k]->setText(ToQString(editor_.Rapid[k]));
        Depth[k]->setText(ToQString(editor_.Depth[k]));
        G99[k]->setChecked(editor_.G99[k]);
        TopOn[k]->setChecked(editor_.TopOn[k]);
        Mac[k]->setText(ToQString(editor_.Mac[k]));
    }
    moving_ = false;
}

void TProcDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TProcDlg::FormShow()
{
    // The editor prepares its tool items before the combos are cleared and refilled from them.
    editor_.FormShow();
    // The tool lists are filled afresh at every showing.
    for (QComboBox* combo : ToolNo) combo->clear();
    ShowEditor();
}

void TProcDlg::StringGridSelectCell(int row)
{
    // The shown process's edits are gathered first, so the editor can store them before switching
    // to the new row.
    Gather();
    editor_.StringGridSelectCell(row);
    ShowEditor();
}

void TProcDlg::ToolNoChange(int k)
{
    // Only this step's tool number is taken; the other controls are left as typed, and only the
    // looked-up tool name is shown.
    editor_.ToolNo[k] = ToStdString(ToolNo[k]->currentText());
    editor_.ToolNoChange(k);
    ToolName[k]->setText(ToQString(editor_.ToolName[k]));
}

void TProcDlg::CloseBtnClick()
{
    Gather();
    editor_.CloseBtnClick();
    ShowEditor();
    // The button and Esc follow the same path and differ only in the dialog's result code.
    QDialog::accept();
}

void TProcDlg::reject()
{
    Gather();
    editor_.CloseBtnClick();
    ShowEditor();
    QDialog::reject();
}

void TProcDlg::DelBtnClick()
{
    Gather(); // typed values stay shown when the question is declined
    editor_.DelBtnClick();
    ShowEditor();
}

// caption_ is whatever SetPostEditor last gave, empty if it was never called.
void TProcDlg::ProcListWorpClick() { editor_.ProcListWorpClick(caption_); }

void TProcDlg::DropRow(int from, int to, bool ctrl)
{
    // Gathering first means a move or copy carries the shown process as the user last typed it.
    Gather();
    editor_.DropRow(from, to, ctrl);
    ShowEditor();
}
