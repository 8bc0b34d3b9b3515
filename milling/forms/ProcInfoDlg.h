#pragma once
// "行程情報": the steps of a hole process with their tools' T, H and M numbers and the R point and
// hole bottom of each, which the user may correct before the holes are machined. The logic lives
// in ProcInfoChoice (the program's one, TheProcInfo(), which the hole command prepares).
#include "milling/ProcInfoChoice.h"

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TProcInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit TProcInfoDlg(QWidget* parent = nullptr, ProcInfoChoice& choice = TheProcInfo());

    ProcInfoChoice& Choice() { return choice_; }
    void ShowChoice();

    void FormShow();
    void OkBtnClick();

    struct StepControls {
        QGroupBox* Proc;
        QLineEdit* T;
        QLineEdit* H;
        QLineEdit* M;
        QLineEdit* R;
        QLineEdit* Z;
    };
    std::array<StepControls, kProcessSteps> Steps{};
    QLabel* PostName;
    QLabel* WorkName;
    QLabel* WorkT;
    QLabel* BaseZ;
    QLabel* ProcName;
    QLabel* Depth;
    QPushButton* OkBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ProcInfoChoice& choice_;
};
