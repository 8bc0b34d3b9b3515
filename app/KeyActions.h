#pragma once
// The main window's keyboard actions besides the file, undo and script actions:
//   - six actions that jump to a frequent command: Delete (Edit8), Insert (Move11), F11 (Edit1),
//     F12 (Edit7), numeric-pad "/" (Line1) and "@" (the at-sign key of a Japanese keyboard,
//     Symbol1); refused with a beep during a CAM job or a script run, enabled exactly while a
//     drawing window is open;
//   - the view actions AllZoom (F2, "全体表示"), ViewUndo (F3, "前画面"), ViewRedo (F4,
//     "次画面") and Page (F5, "ページ管理"), also run by the tool-bar buttons AllZoomBtn,
//     ViewUndoBtn, ViewRedoBtn and PageBtn when the window has them;
//   - ZrEdit (Ctrl+E, "内蔵エディタ(&E)") and TtTextItem ("袋文字作成(&F)") of the tool menu.
// The actions are added to the window, so the keys work wherever the focus is in it. A key of the
// numeric pad ("/") is no shortcut of its action: under X11 the toolkit's shortcuts see the key
// without its keypad flag and never match it, so the key press itself is caught (wherever the
// focus is in the window) and runs the action while it is enabled. An action that the window
// already has under the same name (ZrEdit, TtTextItem) is used as it is: ZrEdit keeps the
// window's handler, TtTextItem gets the handler here.
#include <QObject>

#include <QKeyCombination>
#include <QList>

#include <utility>
#include <vector>

class QAction;
class QTimer;
class QWidget;
class TToolPanel;

class TKeyActions : public QObject {
    Q_OBJECT
public:
    TKeyActions(TToolPanel* panel, QWidget* window);

    QAction* AcDelete;
    QAction* AcOffset;
    QAction* AcModyfy;
    QAction* AcLineType;
    QAction* AcLine2P;
    QAction* AcSymbol;
    QAction* AllZoom;
    QAction* ViewUndo;
    QAction* ViewRedo;
    QAction* Page;
    QAction* ZrEdit;
    QAction* TtTextItem;

    QList<QAction*> All() const;
    // The update handlers (also run by an idle timer): the six command actions are enabled
    // exactly while a drawing window is open.
    void Update();

public slots:
    void AcDeleteExecute();
    void AcOffsetExecute();
    void AcModyfyExecute();
    void AcLineTypeExecute();
    void AcLine2PExecute();
    void AcSymbolExecute();
    void AllZoomExecute();
    void ViewUndoExecute();
    void ViewRedoExecute();
    void PageExecute();
    void ZrEditExecute();
    void TtTextItemClick();

protected:
    // Catches the keys of the numeric pad that belong to an action.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunCommandAction(const char* name);
    void ReleaseButton(const char* name);

    TToolPanel* panel_;
    QWidget* window_;
    QTimer* idle_;
    std::vector<std::pair<QKeyCombination, QAction*>> keypadKeys_; // the key without its keypad flag
};
