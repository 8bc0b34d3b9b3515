#pragma once
// "共取り角度計算": the taper angle from the work height T, the offset O and the clearance C, in
// decimal degrees and in degrees, minutes and seconds; a click on either result chooses it for
// the main window's angle label.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class TAnglCalcDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAnglCalcDlg(QWidget* parent = nullptr);

    // The caption chosen by the last OK (empty before the first).
    QString ChosenText() const { return chosen_; }

    void Edit1Change();
    void Button1Click();
    void Button2Click();

    QLineEdit* Edit1; // ワーク高さ（Ｔ）
    QLineEdit* Edit2; // オフセット量（Ｏ）
    QLineEdit* Edit3; // クリアランス（Ｃ）
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* CancelBtn;

private:
    void Choose(QPushButton* button);

    QString chosen_;
};
