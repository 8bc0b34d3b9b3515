#include "wirecut/forms/CutOpenDlg.h"

TCutOpenDlg::TCutOpenDlg(QWidget* parent)
    : TPostOpenDlg(parent, "ＣＵＴ開始ダイアログ", "CutPostCombo", kCutConditions,
                   "POST フォルダにカットポスト（*.CUT）がありません。"
                   "CUT タブの「カットポスト編集」で作成して、ここで選んで下さい。",
                   choice_), CutPostCombo(postCombo_)
{
}
