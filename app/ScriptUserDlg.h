#pragma once
// The user dialog of scripts: the widgets mirror the script's dialog pool (UserDialogPool) at
// their absolute places. ShowPool lays the form out from the pool, shows it modally and writes
// the edits' texts and the check boxes' states back.
#include <QDialog>

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
struct UserDialogPool;

class TUserDlg : public QDialog {
    Q_OBJECT
public:
    explicit TUserDlg(QWidget* parent = nullptr);

    // Lays the widgets out from the pool (without showing the form).
    void LoadPool(const UserDialogPool& pool);
    // Writes what the user typed and checked back into the pool (texts Shift-JIS cannot hold
    // are left out).
    void StorePool(UserDialogPool& pool) const;
    // LoadPool, the form shown modally (Exec), StorePool; true when it closed with OK.
    bool ShowPool(UserDialogPool& pool);

    // The focus to the lowest-numbered visible edit.
    void FormActivate();

    std::array<QLabel*, 20> Labels{};
    std::array<QLineEdit*, 20> Edits{};
    std::array<QCheckBox*, 10> CheckBoxes{};
    std::array<QLabel*, 10> Images{};
    QFrame* Bevel1;
    QPushButton* OkBtn;
    QPushButton* CanBtn;

public slots:
    // OK: refused with a beep (the edit gets the focus) while a visible edit holds a text
    // Shift-JIS cannot hold.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
};
