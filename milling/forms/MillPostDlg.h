#pragma once
// The milling post editor: the four code blocks, the materials, heights and output switches of the
// milling post, with the way into its tool table ("工具登録") and process list ("行程登録"). The
// window title is "ミーリングポスト編集" until a file is loaded or named, then its path. The logic
// lives in MillPostEditor.
#include "milling/MillPostEditor.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <array>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TProcDlg;
class TToolDlg;

class TMillPostDlg : public QDialog {
    Q_OBJECT
public:
    explicit TMillPostDlg(QWidget* parent = nullptr);

    MillPostEditor& Editor() { return editor_; }
    // Shows the editor's values in the controls, and hands them what the user typed.
    void ShowEditor();
    void Gather();

    // Called before the dialog is shown.
    void OpenMillPost(const QString& path);
    void NewMillPost(const QString& path);

    // Handlers.
    void ToolBtnClick();
    void ProcBtnClick();
    void SaveEndBtnClick();
    void SaveAsClick();

    // The check box of a switch by its field name (nullptr for another name).
    QCheckBox* Check(const char* name) const;
    QLineEdit* Real(const char* name) const;

    std::array<QPlainTextEdit*, kMillBlocks> Parm{}; // ParmA ... ParmD
    std::array<QLineEdit*, kMillMaterials> Mat{};
    std::array<QLineEdit*, kMillReals> Reals{};       // InitZ, ApHight, StndThick
    std::array<QCheckBox*, kMillSwitches> Switches{};
    QButtonGroup* AtcMode;
    QButtonGroup* FloatRound;
    QButtonGroup* Ext;
    QPushButton* ToolBtn;
    QPushButton* ProcBtn;
    QPushButton* SaveAs;
    QPushButton* SaveEndBtn;
    QPushButton* CanBtn;

private:
    // The program's tool table and process list forms (the sibling forms of the main window), or
    // forms of this dialog's own when it has no such siblings.
    TToolDlg& ToolForm();
    TProcDlg& ProcForm();

    MillPostEditor editor_;
    QPointer<TToolDlg> ownTool_;
    QPointer<TProcDlg> ownProc_;
};

// What the main window's milling post button does once the running command is ended: asks for a
// post file in POST, loads it, starts a new one or (after No) forgets the editor's file, and then
// shows the editor modally. False when the chooser was cancelled and nothing was shown.
bool EditMillPost(TMillPostDlg& dialog);
