#pragma once
// The system's open and save dialog over Qt's own file dialog (never the native one, so that a
// form can add a preview beside or below the file list): the properties set before Execute, the
// open or save mode, and the dialog centred on the screen when shown.
#include <QFileDialog>
#include <QString>

class TZrFileDialog : public QFileDialog {
    Q_OBJECT
public:
    enum class Mode { Open, Save };

    // Properties set before Execute; FileName holds the chosen path afterwards.
    QString FileName;
    QString Filter;     // "description|pattern|description|pattern", patterns separated by ';'
    QString InitialDir;
    QString DefaultExt; // without the dot
    QString Title;

    // Runs the dialog modally; true when a file was chosen (FileName then holds it).
    bool Execute();

protected:
    // Open: an existing file. Save: any name, without asking before overwriting (the callers ask
    // themselves).
    TZrFileDialog(QWidget* parent, Mode mode);
    // Called by Execute once the properties are set, just before the dialog runs.
    virtual void BeforeExec() {}
    void showEvent(QShowEvent* event) override; // DoShow: centred on the screen
    void done(int result) override;             // the name box's completion list closes with it

private:
    Mode mode_;
};
