#pragma once
// The grid dialog: the grid pitch and the grid display switch of the active drawing window.
#include <QDialog>
#include <QString>

class DrawingView;
class QCheckBox;
class QComboBox;
class QPushButton;

class TGridDlg : public QDialog {
    Q_OBJECT
public:
    explicit TGridDlg(QWidget* parent = nullptr);

    // The window whose GridPitch and ShowGrid the dialog edits (not owned).
    void SetView(DrawingView* view) { view_ = view; }
    // Opening: top-left corner at the mouse cursor, then modal. True on OK (the caller then
    // shows GridStatusText and redraws the page).
    bool Execute(DrawingView& view);

    void FormShow();
    void OkBtnClick();

    QComboBox* ComboBox1;
    QCheckBox* CheckBox1;
    QPushButton* OkBtn;
    QPushButton* BitBtn1;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DrawingView* view_ = nullptr;
};

// The grid status box text: "G " and the pitch with up to three decimals.
QString GridStatusText(double pitch);
