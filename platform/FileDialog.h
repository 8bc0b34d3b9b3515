#pragma once
// The system's open and save dialog over Qt's own file dialog (never the native one, so that a
// form can add a preview beside or below the file list): the properties set before Execute, the
// open or save mode, and the dialog centred on the screen when shown.
#include <QFileDialog>
#include <QString>

class QAbstractButton;
class QAbstractItemView;
class TFileListModel;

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

    // Runs the dialog modally; true when a file was chosen (FileName then holds it; a name that is
    // not UTF-8 in the lossless form of PathToQString).
    bool Execute();

    // The list of the folder's files as the views show it.
    TFileListModel* FileList() const { return list_; }
    // Takes the file of a name that is not UTF-8 named in the name box (TypedOtherName: the
    // file-system model knows no such file); any other name as Qt's dialog takes it.
    void accept() override;

protected:
    // Open: an existing file. Save: any name, without asking before overwriting (the callers ask
    // themselves).
    TZrFileDialog(QWidget* parent, Mode mode);
    // Called by Execute once the properties are set, just before the dialog runs.
    virtual void BeforeExec() {}
    void showEvent(QShowEvent* event) override; // DoShow: centred on the screen
    void done(int result) override;             // the name box's completion list closes with it
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A row of a name that is not UTF-8 was chosen in a view: its name goes to the name box and
    // the open button takes it (the file-system model knows no such file).
    void TakeOtherName();
    QAbstractItemView* ViewOf(QObject* object) const;
    QAbstractButton* AcceptButton() const;
    // The lossless path of the file whose name is not UTF-8 that the name box names, as it is
    // shown (Shift-JIS read) or as Qt shows it, typed with or without the default extension and
    // a folder (relative to the one shown, or whole); empty when it names no such file.
    QString TypedOtherName() const;
    bool NamesOtherName() const;
    // The columns fitted to their texts and to the list's width, now or once the list settles.
    void FitColumns();
    void FitColumnsSoon();

    Mode mode_;
    TFileListModel* list_ = nullptr;
    QString chosen_;    // the lossless path of an accepted name that is not UTF-8
    bool wired_ = false;      // the views' signals and filters are connected
    bool fitPending_ = false; // the columns are to be fitted once the list has settled
};

// A chooser of the user services: the system's dialog made for one question.
class TZrChooserDialog : public TZrFileDialog {
public:
    TZrChooserDialog(QWidget* parent, Mode mode) : TZrFileDialog(parent, mode) {}
};
