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

// What the dialog asks of the main window and the drawing window; every hook may be empty.
struct PageDlgHooks {
    std::function<void(int)> RedrawPage;     // RedrawPage(window, mode)
    std::function<void()> FitView;           // FitView(window, 1)
    std::function<void()> MarkModified;      // the window's Modified = 1
    std::function<void()> RefreshPageList;   // the main window's page list
    std::function<void()> ShowPage;          // the main window's page status box
    std::function<bool()> ViewCheckBox;      // the page list's "変更後も表示"
    std::function<void(bool)> SetViewCheckBox;
    // The destination of a copy or move (caption, proposal, list); nothing when cancelled.
    // Empty: a combo-box dialog of its own.
    std::function<std::optional<QString>(const QString&, const QString&, const QStringList&)> AskDestination;
    std::function<void()> PrintPage;         // lay out and print the current page
};

class TPageDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRows = 8;
    static constexpr int kLastFirstRow = 248;

    explicit TPageDlg(QWidget* parent = nullptr);

    // The drawing window's model and caption (not owned); the text editor that shows the report.
    void SetDrawing(DrawingModel* model, const QString& caption);
    void SetEditor(TZrEditDlg* editor) { editor_ = editor; }
    PageDlgHooks Hooks;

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
