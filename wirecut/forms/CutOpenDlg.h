#pragma once
// "ＣＵＴ開始ダイアログ": the post file and the material (cutting condition) a wire-cut job begins
// with (TPostOpenDlg). The logic lives in CutOpenChoice.
#include "cam/forms/PostOpenDlg.h"
#include "wirecut/CutOpenChoice.h"

class QComboBox;

class TCutOpenDlg : public TPostOpenDlg {
    Q_OBJECT
public:
    explicit TCutOpenDlg(QWidget* parent = nullptr);

    CutOpenChoice& Choice() { return choice_; }

    // A post name was picked from the list or typed (Enter, or leaving the field).
    void CutPostComboChange() { PostComboChange(); }

    QComboBox* CutPostCombo;

protected:
    void ShowChoice() override { choice_.FormShow(); }
    void ReadPost() override { choice_.CutPostComboChange(); }
    bool TakeChoice() override { return choice_.OKBtnClick(); }
    std::span<const std::string> MaterialTexts() const override { return choice_.Materials; }

private:
    CutOpenChoice choice_;
};
