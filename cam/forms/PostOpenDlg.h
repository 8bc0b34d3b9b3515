#pragma once
// The form that both CAM start dialogs (TCutOpenDlg, TMillOpenDlg) are built on: the post name
// combo box ("ポスト名"), the materials' radio group `MaterialNo` ("材質", five to a column), the
// machine's own rows, and OK and Cancel. Each showing starts empty; a name picked or typed is read
// once; OK reads a typed name first, then takes the choice. Only materials with a name are
// offered; where the folder POST holds no post of the machine, a note says so and names the post
// editor that makes one. The logic lives in the machine's PostChoice.
#include <QDialog>
#include <QString>

#include <span>
#include <string>
#include <vector>

class PostChoice;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

class TPostOpenDlg : public QDialog {
    Q_OBJECT
public:
    void FormShow();
    void OKBtnClick();

    QButtonGroup* MaterialNo;
    std::vector<QRadioButton*> Materials;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QLabel* NoPostNote; // shown while POST holds no post file of the machine

protected:
    // comboName: the object name of the post combo box; materials: the number of material items;
    // noPosts: the note shown while POST holds no post file of the machine.
    // choice: the machine's choice, a member of the dialog (used once it is made).
    TPostOpenDlg(QWidget* parent, const char* title, const char* comboName, int materials, const char* noPosts,
                 PostChoice& choice);

    // A post name was picked from the list or typed (Enter, or leaving the field).
    void PostComboChange();
    // A row of the machine's own, below the materials.
    void AddRow(QLayout* row);
    void AddRow(QWidget* row);

    // The choice's showing, and the machine's own controls.
    virtual void ShowChoice() = 0;
    // The choice's reading of the post named in PostText.
    virtual void ReadPost() = 0;
    // The machine's own controls into the choice, then the choice's OK: true to close.
    virtual bool TakeChoice() = 0;
    virtual std::span<const std::string> MaterialTexts() const = 0;

    QComboBox* postCombo_;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowMaterials();

    PostChoice& choice_;
    QGroupBox* materialBox_;
    QVBoxLayout* rows_;
    QString handled_; // the name last read, so that one choice is read once
};
