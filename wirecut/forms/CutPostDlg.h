#pragma once
// The wire-cut post editor "カットポスト編集": the names and code blocks A to G of the ten cutting
// conditions on the page "条件設定", the option code blocks, switches and values on the pages
// "オプション設定１" and "オプション設定２". The logic lives in CutPostEditor; the dialog shows
// its values and hands it what the user typed before each handler.
#include "wirecut/CutPostEditor.h"

#include <QDialog>
#include <QString>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;

class TCutPostDlg : public QDialog {
    Q_OBJECT
public:
    explicit TCutPostDlg(QWidget* parent = nullptr);

    CutPostEditor& Editor() { return editor_; }
    // Shows the editor's values in the controls.
    void ShowEditor();

    // Called before the dialog is shown: false when the file could not be loaded (the message has
    // been shown; the dialog should not be shown then).
    bool LoadCutPost(const QString& path);
    void NewCutPost(const QString& path);

    // Handlers.
    void FormShow();
    void TrackBarChange();
    void LeftBtnClick();
    void RightBtnClick();
    void OkBtnClick();
    void SaveAsClick();

    // The controls of the values, by their field names (nullptr for another name).
    QComboBox* Combo(const char* name) const;
    QCheckBox* Check(const char* name) const;

    QTabWidget* PageControl1;
    QLineEdit* Name;
    std::array<QPlainTextEdit*, kCutBlocks> Parm{}; // ParmA ... ParmG
    QSlider* TrackBar;
    QPushButton* LeftBtn;
    QPushButton* RightBtn;
    QLabel* No;
    QLabel* StatusLine; // the editor's StatusLine, hidden while empty
    QPlainTextEdit* Option1;
    QPlainTextEdit* Option2;
    std::array<QComboBox*, kCutReals> Reals{};
    std::array<QCheckBox*, kCutSwitches> Switches{};
    QButtonGroup* ParmFloatRound;
    QButtonGroup* ParmExt;
    QPushButton* SaveAs;
    QPushButton* OkBtn;
    QPushButton* CanBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* ConditionPage();
    QWidget* OptionPage1();
    QWidget* OptionPage2();
    QComboBox* MakeCombo(int real);
    QCheckBox* MakeCheck(int sw);
    // The controls' values to the editor.
    void Gather();

    CutPostEditor editor_;
    bool scattering_ = false;
};

// What the main window's post-edit button does once the running command is ended: asks for a post
// file in POST ("カット用定義ファイル(*.CUT)"), loads an existing one or, when the user confirms
// "  新規作成ですか。", starts a new one, and then shows the editor modally. False when nothing
// was shown.
bool EditCutPost(TCutPostDlg& dialog);
