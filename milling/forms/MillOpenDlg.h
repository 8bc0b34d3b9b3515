#pragma once
// "ＭＩＬＬ開始ダイアログ": the post file, the material and the work's thickness a milling job
// begins with. The logic lives in MillOpenChoice.
#include "milling/MillOpenChoice.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TMillOpenDlg : public QDialog {
    Q_OBJECT
public:
    explicit TMillOpenDlg(QWidget* parent = nullptr);

    MillOpenChoice& Choice() { return choice_; }

    void FormShow();
    // A post name was picked from the list or typed (Enter, or leaving the field).
    void MillPostComboChange();
    void OKBtnClick();

    QComboBox* MillPostCombo;
    QButtonGroup* MaterialNo;
    std::array<QRadioButton*, kMillMaterials> Materials{};
    QLineEdit* WorkHeightEdit;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowMaterials();

    MillOpenChoice choice_;
    QString handled_; // the name last read, so that one choice is read once
};
