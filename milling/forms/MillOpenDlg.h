#pragma once
// "ＭＩＬＬ開始ダイアログ": the post file, the material and the work's thickness a milling job
// begins with (TPostOpenDlg). The logic lives in MillOpenChoice.
#include "cam/forms/PostOpenDlg.h"
#include "milling/MillOpenChoice.h"

class QComboBox;
class QLineEdit;

class TMillOpenDlg : public TPostOpenDlg {
    Q_OBJECT
public:
    explicit TMillOpenDlg(QWidget* parent = nullptr);

    MillOpenChoice& Choice() { return choice_; }

    // A post name was picked from the list or typed (Enter, or leaving the field).
    void MillPostComboChange() { PostComboChange(); }

    QComboBox* MillPostCombo;
    QLineEdit* WorkHeightEdit;

protected:
    void ShowChoice() override;
    void ReadPost() override { choice_.MillPostComboChange(); }
    bool TakeChoice() override;
    std::span<const std::string> MaterialTexts() const override { return choice_.Materials; }

private:
    MillOpenChoice choice_;
};
