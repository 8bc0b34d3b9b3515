#pragma once
// A small dialog for one value with its allowed range shown, used by the main window's
// text-size, scale-value and Z-level buttons. The caller sets the caption, the labels Min and Max
// and the combo box's text and items before showing it, and converts and checks the text itself
// afterwards; the dialog checks nothing.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TInputMinMaxDlg : public QDialog {
    Q_OBJECT
public:
    explicit TInputMinMaxDlg(QWidget* parent = nullptr);

    QLabel* MinCaption; // "Min :"
    QLabel* MaxCaption; // "Max :"
    QLabel* Min;        // the lower bound, set by the caller
    QLabel* Max;        // the upper bound, set by the caller
    QComboBox* ComboBox;
    QPushButton* OkBtn;  // "OK", the default button: OK result
    QPushButton* CanBtn; // "ｷｬﾝｾﾙ": Cancel result

public slots:
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
};
