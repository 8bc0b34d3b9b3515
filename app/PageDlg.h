#pragma once
// The page manager of the active drawing window: the list of eight page rows with select/create,
// show/hide, single display, delete, copy, move, the page report and printing; and the details of
// the current page (paper, orientation, scales, title frame, title).
#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class DrawingModel;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QToolButton;
class TZrEditDlg;

class TPageDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRows = 8;
    static constexpr int kLastFirstRow = 248;

    explicit TPageDlg(QWidget* parent = nullptr);

    // The drawing window's model and caption (not owned); the text editor that shows the report.
    void SetDrawing(DrawingModel* model, const QString& caption);
    void SetEditor(TZrEditDlg* editor) { editor_ = editor; }

    // The page list's "変更後も表示": set by the main window before the dialog is shown, shown by
    // PageShowBtn, and handed back by showAfterChangeChosen when "閉じる" closes the dialog.
    bool ShowAfterChange = false;
    // The destination of a copy or move (caption, proposal, list); nothing when cancelled. Empty: a
    // combo-box dialog of its own.
    std::function<std::optional<QString>(const QString&, const QString&, const QStringList&)> ChooseDestination;

    int FirstRowPage = 0;
    bool PagesChanged = false;

    // Handlers.
    void FormShow();
    void RefreshPageRows(int first);
    void RefreshPageDetails();
    void PageSelectClick(int row);
    void DispSwitchClick(int row);
    void OnlyDispClick();
    void DeleteClick();
    void CopyClick();
    void MoveClick();
    void WriteClick();
    void ScaleAnsClick();
    void EditBtnClick();
    void PrintBtnClick();
    void PageDlgCloseClick();
    void AcCloseExecute();
    void FormMouseWheel(int delta);

    QTabWidget* PageControl1;
    std::array<QToolButton*, kRows> PageSelect{};
    std::array<QToolButton*, kRows> DispSwitch{};
    std::array<QLineEdit*, kRows> MaskEdit{};
    QScrollBar* ScrollBar1;
    QToolButton* PageShowBtn;
    QPushButton *EditBtn, *PrintBtn, *OnlyDisp, *Copy, *Move, *Delete, *PageDlgClose;
    QButtonGroup* PageSizeRadio;
    QButtonGroup* DirctionRadio;
    QComboBox *CB_PScale, *CB_DScale, *CB_Title;
    QToolButton* ScaleAns;
    QLineEdit *EditTitleX, *EditTitleY, *EditNote;
    QPushButton* Write;
    QProgressBar* ProgressBar1;

protected:
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void done(int result) override;

signals:
    // What changed, for the main window and the drawing window.
    void redrawRequested(int mode);         // redraw the window's page (mode 1: direct)
    void fitViewRequested();                // frame the new current page (FitView)
    void drawingModified();                 // the drawing has unsaved changes
    void pagesChanged();                    // closed with "閉じる" after a change: refill the page list
    void showAfterChangeChosen(bool on);    // closed with "閉じる": the state of PageShowBtn
    void currentPageShown();                // the dialog closed: the page status box
    void printRequested();                  // print the current page

private:
    std::optional<QString> AskDestination(const QString& caption);
    void AfterPageChange(int page);
    void Redraw(int mode);
    void Modified();
    DrawingModel* model_ = nullptr;
    QString caption_;
    TZrEditDlg* editor_ = nullptr;
    bool settingScroll_ = false;
};
