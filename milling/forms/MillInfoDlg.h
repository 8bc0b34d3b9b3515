#pragma once
// "ミーリング情報": the R point, finish allowance, end Z and pocket steps a milling operation runs
// with, and the tool's T, H, D and M numbers. The logic lives in MillInfoChoice (the program's one,
// TheMillInfo(), which the operation prepares before showing the dialog).
#include "milling/MillInfoChoice.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TMillInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit TMillInfoDlg(QWidget* parent = nullptr, MillInfoChoice& choice = TheMillInfo());

    MillInfoChoice& Choice() { return choice_; }
    // Shows the choice's values in the controls.
    void ShowChoice();

    void FormShow();
    void EditEndZChange();
    void OkBtnClick();

    QGroupBox* ToolInfo;
    QLineEdit* EditT;
    QLineEdit* EditH;
    QLineEdit* EditD;
    QLineEdit* EditM;
    QLineEdit* EditRapidZ;
    QLineEdit* EditThick;
    QLineEdit* EditXYStep;
    QLineEdit* EditZStep;
    QLineEdit* EditEndZ;
    QLabel* PostName;
    QLabel* WorkName;
    QLabel* WorkT;
    QLabel* BaseZ;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Gather();

    MillInfoChoice& choice_;
};

// Places a dialog of the milling job 30 pixels right of and below the top-left corner of the
// program's main window (its parent's window).
void PlaceBesideMainWindow(QDialog& dialog);
