#pragma once
// The Script tab's commands on the main window: the script window (F8), loading a script, running
// it (F9) and stopping it, and the eighteen script-file buttons Com0 .. Com17 that load and run one
// script of the SCRIPT folder each. While a script runs, the main window's commands that could
// change the drawing windows under it are disabled; the stop button stays enabled.
//
// The unit also installs the program's script host (TScriptHost) and connects the system menu's
// information boxes and the tool menu's sibling programs (SystemEnv, RunEnv, ZERAZE, DEDIZAZ,
// DEDIZAZD) to their handlers (engine/SystemReports.h).
#include <QObject>

#include <memory>

class QAction;
class QDialog;
class TScriptDlg;
class TScriptHost;
class TZrCadForm;

class TScriptCommands : public QObject {
    Q_OBJECT
public:
    explicit TScriptCommands(TZrCadForm& form);
    ~TScriptCommands() override;

    TScriptDlg* ScriptWindow() const;

    QAction* AcScriptWindow; // F8
    QAction* ScriptRun;      // F9

public slots:
    void ScriptEditBtnClick();
    void ScriptRunBtnClick();
    void ScriptStopBtnClick();
    void ScriptLoadBtnClick();
    void Com0Click(int n);
    void AcScriptWindowExecute();
    void AcScriptWindowUpdate();
    void ScriptRunExecute();
    void ScriptRunUpdate();

private:
    void ButtonClicked(const QString& name);
    // Steps 2 to 5 of a run: lock, run, show the window after a failure, unlock, restart.
    void RunLocked();
    void Lock(bool locked);

    TZrCadForm& form_;
    std::unique_ptr<TScriptHost> host_;
};

// Adds the script commands to the main window (RegisterMainWindowPart, after the tool panel's
// attachment); a window that has them already is left alone.
void AttachScriptCommands(TZrCadForm& form);
