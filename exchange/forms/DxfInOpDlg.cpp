/*
 * Edits the shared DXF import record. The boxes are loaded from it when the dialog is built and on
 * each show, and only OK writes them back, so a cancelled edit is gone the next time the dialog is
 * shown.
 */
#include "exchange/forms/DxfInOpDlg.h"

#include "exchange/DxfReader.h"
#include "exchange/forms/OptionDialogLayout.h"
#include "platform/QtText.h"

#include <QShowEvent>

TDxfInOpDlg::TDxfInOpDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(ToQString("ＤＸＦ入力オプション"));
    PageCheck = MakeOptionCheck(this, "PageCheck", "レイヤを展開する");
    ShiftCheck = MakeOptionCheck(this, "ShiftCheck", "シフト量を反映する");
    BlockCheck = MakeOptionCheck(this, "BlockCheck", "BLOCK文を展開する");
    // The layout helper creates OKBtn, so the connect must come after it.
    LayOutOptionDialog(this, {PageCheck, ShiftCheck, BlockCheck}, OKBtn, CancelBtn);
    connect(OKBtn, &QPushButton::clicked, this, &TDxfInOpDlg::OKBtnClick);
    FormShow();
}

void TDxfInOpDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows asked for by the program reload the record; a spontaneous show from the window
    // system keeps the boxes as they were left.
    if (!event->spontaneous()) FormShow();
}

void TDxfInOpDlg::FormShow()
{
    const DxfInOptions& o = DxfInOptionState();
    PageCheck->setChecked(o.PageCheck);
    ShiftCheck->setChecked(o.ShiftCheck);
    BlockCheck->setChecked(o.BlockCheck);
}

void TDxfInOpDlg::OKBtnClick()
{
    DxfInOptions& o = DxfInOptionState();
    o.PageCheck = PageCheck->isChecked();
    o.ShiftCheck = ShiftCheck->isChecked();
    o.BlockCheck = BlockCheck->isChecked();
    done(1);
}
