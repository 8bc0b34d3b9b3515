#pragma once
// "ＤＸＦ入力オプション": the three boxes of the DXF import (DxfInOptionState()). Showing the dialog
// shows the record; OK (result 1) stores the boxes in it, "キャンセル" (result 2) leaves it.
#include <QDialog>

class QCheckBox;
class QPushButton;

class TDxfInOpDlg : public QDialog {
    Q_OBJECT
public:
    explicit TDxfInOpDlg(QWidget* parent = nullptr);

    void FormShow();
    void OKBtnClick();

    QCheckBox* PageCheck;
    QCheckBox* ShiftCheck;
    QCheckBox* BlockCheck;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;
};
