#pragma once
// "ＣＵＴ開始ダイアログ": the post file and the material (cutting condition) a wire-cut job begins
// with. The logic lives in CutOpenChoice.
#include "wirecut/CutOpenChoice.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QComboBox;
class QPushButton;
class QRadioButton;

class TCutOpenDlg : public QDialog {
    Q_OBJECT
public:
    explicit TCutOpenDlg(QWidget* parent = nullptr);

    CutOpenChoice& Choice() { return choice_; }

    void FormShow();
    // A post name was picked from the list or typed (Enter, or leaving the field).
    void CutPostComboChange();
    void OKBtnClick();

    QComboBox* CutPostCombo;
    QButtonGroup* MaterialNo;
    std::array<QRadioButton*, kCutConditions> Materials{};
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowMaterials();

    CutOpenChoice choice_;
    QString handled_; // the name last read, so that one choice is read once
};
