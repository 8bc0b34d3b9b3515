/*
 * Edits the shared DXF export record with five boxes. They are loaded from it when the dialog is
 * built and on each non-spontaneous show. OK alone stores them and ends with result 1, while
 * Cancel (result 2) leaves the record unchanged.
 */
#include "exchange/forms/DxfOutOpDlg.h"

#include "exchange/DxfWriter.h"
#include "exchange/forms/OptionDialogLayout.h"
#include "platform/QtText.h"

#include <QShowEvent>

TDxfOutOpDlg::TDxfOutOpDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(ToQString("ＤＸＦ出力オプション"));
    DrawCheck = MakeOptionCheck(this, "DrawCheck", "図形要素を出力する");
    DimCheck = MakeOptionCheck(this, "DimCheck", "寸法線を出力する");
    TextCheck = MakeOptionCheck(this, "TextCheck", "注記を出力する");
    TitleCheck = MakeOptionCheck(this, "TitleCheck", "図枠を出力する");
    AllPageCheck = MakeOptionCheck(this, "AllPageCheck", "全ページを出力する");
    // OKBtn and CancelBtn are set by this call through its reference arguments, so they stay
    // unusable until it returns and the connect below needs it first.
    LayOutOptionDialog(this, {DrawCheck, DimCheck, TextCheck, TitleCheck, AllPageCheck}, OKBtn, CancelBtn);
    connect(OKBtn, &QPushButton::clicked, this, &TDxfOutOpDlg::OKBtnClick);
    FormShow();
}

void TDxfOutOpDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as restoring the window, must not overwrite unsaved ticks, so only
    // program-driven shows reload.
    if (!event->spontaneous()) FormShow();
}

void TDxfOutOpDlg::FormShow()
{
    const DxfOutOptions& o = DxfOutOptionState();
    DrawCheck->setChecked(o.DrawCheck);
    DimCheck->setChecked(o.DimCheck);
    TextCheck->setChecked(o.TextCheck);
    TitleCheck->setChecked(o.TitleCheck);
    AllPageCheck->setChecked(o.AllPageCheck);
}

void TDxfOutOpDlg::OKBtnClick()
{
    DxfOutOptions& o = DxfOutOptionState();
    o.DrawCheck = DrawCheck->isChecked();
    o.DimCheck = DimCheck->isChecked();
    o.TextCheck = TextCheck->isChecked();
    o.TitleCheck = TitleCheck->isChecked();
    o.AllPageCheck = AllPageCheck->isChecked();
    // The result 1 is what callers see as OK; Cancel's 2 comes from the layout helper.
    done(1);
}
