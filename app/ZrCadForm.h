#pragma once
// The main window: the one MDI frame of the program. It owns the menus, the tool bars in the
// control bar, the tool panel (the tabs that hold the command buttons), the left palette, the
// status bar with the prompt line and the status boxes, and the page list on the right; every
// drawing window (TChildForm) lives in a sub-window of its MDI area.
//
// Creation reads the file history, loads the settings and derives the run-time switches, creates
// the WORK folder and the undo journal files afresh; the first showing opens the drawing named on
// the command line, restores the tool-bar positions and names the backups an earlier run left
// newer than their drawings; closing is refused while a plot, a CAM job or a script runs (or any
// other registered work), and each modified drawing window asks its question before any of them
// closes; a kill or the system's end (EndWithoutQuestions) keeps the changed drawings' backups;
// destruction writes the file history and the tool-bar positions.
//
// Parts of the window that other units build (the command buttons of the tool panel, the palette
// handlers ...) register a builder with RegisterMainWindowPart; every main window runs the builders
// while it is created, before the settings are applied to its buttons.
//
// The class is defined in units named for what they hold: ZrCadForm.cpp the frame (construction
// in order, creation, first showing, closing, destruction, the drawing windows and what follows
// them), ZrCadFormBuild.cpp the controls (menus, tool bars, tool panel, palette, status bar),
// ZrCadFormFiles.cpp the file commands, ZrCadFormScreen.cpp the engine's view of the window and
// the buttons of the interrupting functions, undo and redo, ZrCadFormHandlers.cpp the other menu
// handlers. The handlers of a later subsystem (exchange, print, plot, CAM, script) go into a unit
// of their own, ZrCadForm<Subsystem>.cpp, declared in this class.
#include "app/DrawingFiles.h"
#include "app/FileHistory.h"
#include "platform/HandOverQueue.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class DrawingModel;
class DrawingWindow;
class EngineScreen;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class SettingsStore;
class TChildForm;
class TPageList;
class TZrCadForm;

// A unit that adds controls or handlers to the main window (called once per main window).
void RegisterMainWindowPart(std::function<void(TZrCadForm&)> builder);

// A check that refuses closing the main window: the message to show, or nothing to let it close.
// The plot, the CAM job and the script are tested first, in that order; registered checks follow.
void RegisterCloseRefusal(std::function<std::optional<std::string>()> check);

// Messages of the main window.
inline constexpr const char* kPlotRunningMessage = "プロッター出力中です。";
inline constexpr const char* kPlotStopQuestion = "プロッター出力中止しますか。";
inline constexpr const char* kScriptRunningMessage = "スクリプト実行中です。";
inline constexpr const char* kApplicationTitle = "ZRCAD5Pro Extension";
// Named at the start: the backups of drawings that an earlier run left unsaved, each line the
// backup followed by kKeptBackupOf and its drawing; after kKeptBackupsNamed lines, the number of
// the others followed by kMoreKeptBackups.
inline constexpr const char* kKeptBackupsMessage =
    "前回保存されずに終わった図面のバックアップがあります。\n次のファイルを開いて保存し直して下さい。";
inline constexpr const char* kKeptBackupOf = "  ← ";
inline constexpr std::size_t kKeptBackupsNamed = 10;
inline constexpr const char* kMoreKeptBackups = " 件のほかのバックアップ";

// Tool-bar layout values of section CONFIG: name and default.
struct ToolBarPlace {
    const char* key;
    int fallback;
};
inline constexpr std::array<ToolBarPlace, 10> kToolBarPlaces{{
    {"ToolBar1Left", 11}, {"ToolBar1Top", 2}, {"ToolBar2Left", 11}, {"ToolBar2Top", 37},
    {"ToolBar3Left", 139}, {"ToolBar3Top", 2}, {"ToolBar4Left", 139}, {"ToolBar4Top", 37},
    {"ToolBar5Left", 295}, {"ToolBar5Top", 2},
}};
inline constexpr int kToolBarHeightDefault = 74;
inline constexpr int kQuickPageWidthDefault = 200;

class TZrCadForm : public QMainWindow {
    Q_OBJECT
public:
    // The program turns the picture and the association on; a window made for a test leaves
    // both off (no waiting, nothing written outside the test's folders).
    struct Options {
        bool splash = false;              // show the start-up picture (500 ms)
        bool registerAssociation = false; // write the *.DG4 desktop association
        // The settings file; empty: the program's settings file (opened at each use).
        std::function<std::unique_ptr<SettingsStore>()> openStore;
    };

    TZrCadForm();
    explicit TZrCadForm(Options options);
    ~TZrCadForm() override;

    // The drawing named on the command line, opened at the first showing (set before show()).
    void SetCommandLineFile(const QString& path) { commandLineFile_ = path; }

    // ---- drawing windows -------------------------------------------------------------------
    // The active drawing window, or nullptr.
    TChildForm* ActiveChild() const;
    // The open drawing windows, in the order of the MDI area.
    QList<TChildForm*> DrawingWindows() const;
    int DrawingWindowCount() const;
    // The captions of the open drawing windows, in the order of the MDI area
    // (DrawingCaptionsChanged tells when they change).
    QStringList DrawingCaptions() const;
    QMdiSubWindow* SubWindowOf(const TChildForm* form) const;
    // The file state of a drawing window (what it read or wrote).
    DrawingFileState& FileState(TChildForm* form);

    // The drawing window that shows the file at path (read from it or saved under it), or nullptr.
    TChildForm* WindowShowing(const QString& path) const;
    // Makes the window that shows path the active one; false when no window shows it.
    bool ActivateWindowShowing(const QString& path);
    // Creates a drawing window with the caption and makes it the active one; nullptr when refused
    // (a CAM job runs, or the window could not allocate its drawing).
    TChildForm* NewDrawingWindow(const QString& caption);
    // Every open below brings the window that already shows the file to the front instead of
    // opening a second copy of it (two windows saving one file would each discard the other's work).
    // Opens a drawing by name (the history): "ファイルが見つかりません。" when it is missing.
    void OpenDrawingFile(const QString& path);
    // Moves path to the top of the history (empty: only rebuilds the history menu).
    void UpdateFileHistory(const QString& path);
    const FileHistory& History() const { return history_; }
    void OpenCommandLineFile(const QString& path);
    // Files dropped from the desktop, in order.
    void DropFiles(const QStringList& paths);
    // A path handed over by a later start (empty: only comes to the front).
    void ReceiveHandOver(const QString& path);
    // From now on the paths that later starts hand over open here (ReceiveHandOver): first those
    // that waited while the window was made, in the order they came. Called once the window is
    // shown (its command-line file is then open); the window lets go of the queue when it goes. A
    // path handed over while a CAM job runs waits until the job has ended, and opens then.
    void OpenHandOvers(HandOverQueue& queue);
    void BringToFront();

    // The one place that decides which file and window commands can be used, from the drawing
    // windows open and the CAM job's state: while a job runs, the commands that open, close, print,
    // plot or move drawings (新規, 開く, 閉じる, 終了, the exchange menus, 印, プ, 保管, 取出) stay
    // disabled, whatever asks for the refresh (a window opened or refused, a hand-over, the job's
    // start and end).
    void UpdateChildCommands();
    // The enabled states of the actions that follow the active window (saves).
    void UpdateActions();

    // ---- handlers ----------------------------------------------------------------------------
    void FileNewItemClick();
    void FileOpenItemClick();
    void FileCloseItemClick();
    void FileExitItemClick();
    void History0Click(int n);
    void AcSaveAsExecute();
    void AcOverWriteExecute();
    void DataBasePackClick();
    void BackUpDelClick();
    void SpecBtnClick();
    void TrapSaveBtnClick();
    void TrapLoadBtnClick();
    // PlotBtn: starts plotting (interrupting function 6), or asks to stop the plot being sent.
    void PlotBtnClick();
    void UndoBtnClick();
    void RedoBtnClick();
    void View1MouseDown(int slot, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void ViewMove1Click(int slot);
    void ViewSave1Click(int slot);
    void WindowCascadeItemClick();
    void WindowTileItemClick();
    void WindowArrangeItemClick();
    void WindowMinimizeItemClick();
    void OpenHelpClick();
    void HelpAboutItemClick();
    void EnvOptionClick();
    void ZrEditExecute();
    // The report window with the last report (menu item N4, Ctrl+Q; MemoBtnClick is bound to no
    // control).
    void HintQExecute();
    void MemoBtnClick();
    // The exchange menu (ZrCadFormExchange.cpp).
    void DxfInClick();
    void DxfOutClick();
    void DwgItemClick();
    void BmiInClick();
    void BmiOutClick();
    void BmiDblInClick();
    void BmiDblOutClick();
    void NCDataInClick();
    // The HP-GL export of the active window's current page (a beep without a window).
    void HpglOutClick();
    // An import of a chosen file (format an ExchangeFormat) into a new drawing window; an export of
    // the active window through the save dialog (a beep without a window).
    void ImportFile(int format, const std::string& path);
    void ExportFile(int format);
    // The close query: false (after the refusal's message) keeps the main window open.
    bool FormCloseQuery();
    // The program ends without asking (the system or a kill ends it): the backup of each changed
    // drawing is written and kept for the next start, open dialogs are cancelled, every window
    // closes and the event loop ends with exitCode.
    void EndWithoutQuestions(int exitCode);
    // The backups a program that ended without its drawings saved left newer than their drawings,
    // named to the user (at the first showing).
    void NameKeptBackups();
    // The repeat box: the active window's repeat value, delivered as if typed into the input box.
    void RepeatBoxClick();

    // ---- the engine's view of this window ---------------------------------------------------
    // The prompt line, status boxes, buttons, page redraw, input box and dialogs as the command
    // engine sees them. The program makes it the engine's screen once the window is made
    // (SetEngineScreen); the window's destruction puts the silent screen back.
    EngineScreen& EngineView() { return *screen_; }

    // ---- dialogs of interrupting functions --------------------------------------------------
    // The page manager (1) and the grid dialog (2) on a drawing window of this main window: each
    // shows its dialog modally (the engine's interrupting function ends itself afterwards).
    void PageManagerFunction(DrawingWindow& window);
    void GridDialogFunction(DrawingWindow& window);
    // The drawing window that holds this drawing, or nullptr.
    TChildForm* FormOf(const DrawingModel& model) const;

    // ---- controls ----------------------------------------------------------------------------
    QMenu* FileMenu;
    QMenu* TrainMenu;
    QMenu* DispMenu;
    QMenu* ToolMenu;
    QMenu* ViewMenu;
    QMenu* WindowMenu;
    QMenu* HelpMenu;
    QAction *FileNewItem, *FileOpenItem, *FileCloseItem, *FileSaveItem, *FileSaveAsItem, *FileExitItem;
    std::array<QAction*, kHistoryPlaces> HistoryItems{};
    QMenu *Dxf, *Bmi, *BmiDbl;
    QAction *DxfIn, *DxfOut, *DwgItem, *BmiIn, *BmiOut, *BmiDblIn, *BmiDblOut, *HpglOut, *NCDataIn;
    QAction *N4, *SystemEnv, *RunEnv;
    QAction *ZERAZE, *DEDIZAZ, *DEDIZAZD, *TtTextItem, *ZrEditItem, *EnvOption, *DataBasePack, *BackUpDel;
    std::array<QAction*, 5> ViewMoveItems{};
    std::array<QAction*, 5> ViewSaveItems{};
    QAction *WindowCascadeItem, *WindowTileItem, *WindowArrangeItem, *WindowMinimizeItem;
    QAction *OpenHelp, *HelpAboutItem;
    // Actions (shortcuts). ZrEdit and TtTextItem are the actions of that name that another unit
    // made (found among the window's children after the parts were built), else made here.
    QAction *AcOverWrite, *AcSaveAs, *Undo, *Redo, *ZrEdit;
    QMenu* PopupMenu1;
    QAction *Undo1, *Repeat1;

    // The control bar with its five tool bars (placed at stored positions, movable by dragging).
    QWidget* ControlBar1;
    QToolBar *ToolBar1, *ToolBar2, *ToolBar3, *ToolBar4, *ToolBar5;
    QToolButton *NewBtn, *OpenBtn, *SaveBtn, *SpecBtn;
    QToolButton *PrintBtn, *PlotBtn, *TrapSaveBtn, *TrapLoadBtn;
    QToolButton *WinMoveBtn, *BoxZoomBtn, *AllZoomBtn, *ViewUndoBtn, *ViewRedoBtn;
    QToolButton *UndoBtn, *RedoBtn, *GridBtn, *LocalPosBtn, *PageBtn;
    // The tool panel: one tab per command group; the command buttons are added by their units.
    QTabWidget* ToolPanel;
    QWidget *Point, *Line, *Circle, *Symbol, *Dim, *Text, *Edit, *Move, *Calc, *Script, *Cut, *Mill;

    // The left palette (line types, dimension and note visibility, decimals, pens, view memories).
    QWidget* Panel1;
    QToolButton *Solid, *Dash, *Dot, *DashDot, *DashDotDot, *Bold, *TempLine;
    QToolButton *DimShowBtn, *TextShowBtn;
    QToolButton *Exp1, *Exp10, *Exp100, *Exp1000;
    std::array<QToolButton*, 9> Pens{};
    std::array<QToolButton*, 5> ViewButtons{};

    QMdiArea* MdiArea;
    QSplitter* CuteSplitter1;
    QWidget* Panel2;
    TPageList* PageList;

    // The status bar.
    QLabel* PromptBox;
    QPushButton* RepeatBox;
    QLabel *ScaleBox, *GridBox, *XBox, *YBox, *PageBox;

signals:
    // A drawing window was created (and is the active one).
    void DrawingWindowCreated(TChildForm* form);
    // The drawing windows or their captions changed (also once when the window is first shown).
    void DrawingCaptionsChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The close's questions: running work refuses, each drawing window asks its own; true when
    // everything agreed. Nothing is closed until every question has been answered.
    bool AskToClose();
    // Closes every drawing window without asking again.
    void CloseAgreedWindows();
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeEngineView();
    void BuildFrame();
    void BuildMenus();
    void BuildControlBar();
    void BuildPalette();
    void BuildStatusBar();
    void AdoptToolMenuItems();
    void ConnectExchangeMenu();
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void PlaceToolBars(int height, const std::array<int, 10>& places);
    void FitControlBar();
    // The tool panel spans the window from its bar's place to the right edge, in the rows its tabs
    // need at that width; the control bar takes its height.
    void FitToolPanel();
    std::unique_ptr<SettingsStore> OpenStore() const;
    bool ReadInto(TChildForm* form, const QString& path);
    TChildForm* WindowForCommand(bool beep = true);
    void ChildActivated(QMdiSubWindow* sub);
    // A CAM job runs in another window than form's: the job's window is made active again, the
    // refusal (kCamRunningMessage) is shown, and true. Every way to another window ends here: the
    // window menu, a click, the keyboard, a file that is open already handed over or chosen again.
    bool RefuseSwitchDuringJob(TChildForm* form);
    void ChildClosed(TChildForm* form, bool last);
    void CloseDrawingWindow(TChildForm* form);
    void ConnectPageList();

    Options options_;
    std::unique_ptr<EngineScreen> screen_;
    FileHistory history_;
    bool historyLoaded_ = false;
    bool shown_ = false;
    bool endingWithoutQuestions_ = false;
    int endRetries_ = 0;
    QString commandLineFile_;
    HandOverQueue* handOvers_ = nullptr;
    std::map<const TChildForm*, DrawingFileState> fileStates_;
    TChildForm* lastActive_ = nullptr;
    bool switchRefused_ = false; // the job's window is to come back at the next turn of the loop
    QToolBar* dragBar_ = nullptr;
    QPoint dragOffset_;
    QAction* toolMenuPlace_ = nullptr;
};
