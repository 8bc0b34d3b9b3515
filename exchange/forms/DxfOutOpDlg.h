#pragma once
// "ＤＸＦ出力オプション": the five boxes of the DXF export (DxfOutOptionState()). Showing the dialog
// shows the record; OK (result 1) stores the boxes in it, "キャンセル" (result 2) leaves it.
#include <QDialog>

class QCheckBox;
class QPushButton;

class TDxfOutOpDlg : public QDialog {
    Q_OBJECT
public:
    explicit TDxfOutOpDlg(QWidget* parent = nullptr);

    void FormShow();
    void OKBtnClick();

    QCheckBox* DrawCheck;
    QCheckBox* DimCheck;
    QCheckBox* TextCheck;
    QCheckBox* TitleCheck;
    QCheckBox* AllPageCheck;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;
};
