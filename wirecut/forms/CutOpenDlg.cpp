#include "wirecut/forms/CutOpenDlg.h"

TCutOpenDlg::TCutOpenDlg(QWidget* parent)
    : TPostOpenDlg(parent, "ＣＵＴ開始ダイアログ", "CutPostCombo", kCutConditions, choice_), CutPostCombo(postCombo_)
{
}
