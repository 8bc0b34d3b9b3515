/*
 * Specialises TPostOpenDlg for milling. It passes in the caption, the combo's object name, the
 * material count, the message for an empty POST folder, and its own MillOpenChoice. It then adds
 * the work-thickness edit and a note on the allowed range, and moves the thickness between that
 * edit and the choice.
 */
#include "milling/forms/MillOpenDlg.h"

#include "platform/QtText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TMillOpenDlg::TMillOpenDlg(QWidget* parent)
    : TPostOpenDlg(parent, "ＭＩＬＬ開始ダイアログ", "MillPostCombo", kMillMaterials,
                   "POST フォルダにミルポスト（*.MIL）がありません。"
                   "MILL タブの「ミルポスト編集」で作成して、ここで選んで下さい。",
                   choice_), MillPostCombo(postCombo_)
{
    WorkHeightEdit = new QLineEdit(this);
    WorkHeightEdit->setObjectName(QStringLiteral("WorkHeightEdit"));
    auto* height = new QHBoxLayout;
    height->addWidget(new QLabel(ToQString("ワークの厚み"), this));
    height->addWidget(WorkHeightEdit, 1);
    AddRow(height);
    AddRow(new QLabel(ToQString("※許容範囲 : 0.1～1000"), this));
}

void TMillOpenDlg::ShowChoice()
{
    // The choice prepares its values first, so the thickness edit shows what FormShow left in
    // WorkHeight.
    choice_.FormShow();
    WorkHeightEdit->setText(ToQString(choice_.WorkHeight));
}

bool TMillOpenDlg::TakeChoice()
{
    // The thickness is stored before OKBtnClick so its check sees the typed text; its result is
    // returned as is.
    choice_.WorkHeight = ToStdString(WorkHeightEdit->text());
    return choice_.OKBtnClick();
}
