#include "app/ZrCadForm.h"

#include "app/AboutBox.h"
#include "app/ChildForm.h"
#include "app/ConfigDlg.h"
#include "app/DialogRegistry.h"
#include "app/GridDlg.h"
#include "app/InputDlg.h"
#include "app/ListInputDlg.h"
#include "app/PageDlg.h"
#include "app/PageList.h"
#include "app/SpecDlg.h"
#include "app/SplashDlg.h"
#include "app/ToolPanel.h"
#include "app/ToolPanelAttach.h"
#include "app/ZrEditDlg.h"
#include "app/engine/CommandEngine.h"
#include "app/engine/EngineScreen.h"
#include "app/engine/NeighbourServices.h"
#include "app/engine/ViewCommands.h"
#include "app/engine/WindowInput.h"
#include "core/Settings.h"
#include "model/Pages.h"
#include "model/UndoJournal.h"
#include "platform/FileAssociation.h"
#include "platform/IniSettingsStore.h"
#include "platform/QtText.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/UserServices.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::function<void(TZrCadForm&)>>& Parts()
{
    static std::vector<std::function<void(TZrCadForm&)>> parts;
    return parts;
}

std::vector<std::function<std::optional<std::string>()>>& CloseRefusals()
{
    static std::vector<std::function<std::optional<std::string>()>> checks;
    return checks;
}

void StopMessage(const std::string& text)
{
    Services().Beep();
    Services().MessageBox(text, MsgButtons::Ok, MsgIcon::Error, Settings().MessageCaption);
}

// A drawing that is not there: the message alone, without a beep.
void FileNotFoundMessage()
{
    Services().MessageBox(kFileNotFoundMessage, MsgButtons::Ok, MsgIcon::Error, Settings().MessageCaption);
}

constexpr int kRowHeight = 35;
constexpr int kBarMargin = 2;
constexpr int kUpdateIntervalMs = 200;

// The engine's view of the main window: the prompt line, the status boxes, the buttons, the page
// redraw, the input box and the popup menu.
class MainScreen final : public EngineScreen {
public:
    explicit MainScreen(TZrCadForm& form) : f_(form) {}

    void ShowPrompt(const std::string& text, Rgb colour) override
    {
        f_.PromptBox->setText(ToQString(text));
        f_.PromptBox->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);").arg(colour.r).arg(colour.g).arg(colour.b));
    }
    void ShowStatus(StatusBox box, const std::string& text) override
    {
        QLabel* label = nullptr;
        switch (box) {
        case StatusBox::X: label = f_.XBox; break;
        case StatusBox::Y: label = f_.YBox; break;
        case StatusBox::Grid: label = f_.GridBox; break;
        case StatusBox::Scale: label = f_.ScaleBox; break;
        case StatusBox::Page: label = f_.PageBox; break;
        }
        if (label) label->setText(ToQString(text));
    }
    void SetRepeatBox(bool enabled, const std::string& text) override
    {
        f_.RepeatBox->setEnabled(enabled);
        f_.RepeatBox->setText(enabled ? ToQString(text) : QString());
    }
    void SetUndoButton(bool enabled) override
    {
        f_.UndoBtn->setEnabled(enabled);
        f_.Undo->setEnabled(enabled);
    }
    void SetRedoButton(bool enabled) override
    {
        f_.RedoBtn->setEnabled(enabled);
        f_.Redo->setEnabled(enabled);
    }
    void ReleaseButton(MainButton button) override
    {
        QToolButton* b = nullptr;
        switch (button) {
        case MainButton::PrintBtn: b = f_.PrintBtn; break;
        case MainButton::PlotBtn: b = f_.PlotBtn; break;
        case MainButton::TrapSaveBtn: b = f_.TrapSaveBtn; break;
        case MainButton::TrapLoadBtn: b = f_.TrapLoadBtn; break;
        case MainButton::WinMoveBtn: b = f_.WinMoveBtn; break;
        case MainButton::BoxZoomBtn: b = f_.BoxZoomBtn; break;
        case MainButton::LocalPosBtn: b = f_.LocalPosBtn; break;
        }
        if (b) b->setChecked(false);
    }
    void RedrawPage(DrawingWindow& window) override
    {
        if (TChildForm* form = f_.FormOf(window)) form->RedrawPage(true);
    }
    // Tab and Shift+Tab press the button of the function and run its click handler.
    void PressInterruptButton(DrawingWindow& window, int interruptId) override
    {
        if (TInterruptButtons* buttons = AttachedPanelsOf(&f_).interrupts)
            buttons->PressAndClick(interruptId);
        else
            EngineScreen::PressInterruptButton(window, interruptId);
    }
    InputBoxResult RunInputBox(DrawingWindow& window, const std::string& text) override
    {
        auto* box = DialogAs<TInputDlg>("TInputDlg", &f_);
        if (!box) return InputBoxResult::Cancel;
        const int r = box->Execute(&window, ToQString(text));
        if (r == InputDlgOk) return InputBoxResult::Ok;
        if (r == InputDlgRetry) return InputBoxResult::Retry;
        return InputBoxResult::Cancel;
    }
    void ShowPopupMenu(DrawingWindow&) override { f_.PopupMenu1->popup(QCursor::pos()); }
    void ShowHelp() override { f_.OpenHelpClick(); }
    void RunPageManager(DrawingWindow& window) override { f_.PageManagerFunction(window); }
    void RunGridDialog(DrawingWindow& window) override { f_.GridDialogFunction(window); }

private:
    TZrCadForm& f_;
};

QToolButton* MakeButton(QWidget* parent, const char* name, const char* text, const char* hint, bool checkable,
                        int size = 28)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(ToQString(text));
    if (hint && *hint) b->setToolTip(ToQString(hint));
    b->setCheckable(checkable);
    b->setFixedSize(size, size);
    b->setAutoRaise(true);
    return b;
}

QToolBar* MakeToolBar(QWidget* parent, const char* name)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContentsMargins(6, 0, 0, 0); // a grip to drag the bar by
    return bar;
}

QAction* MakeAction(QObject* parent, const char* name, const char* text)
{
    auto* a = new QAction(ToQString(text), parent);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

void RegisterMainWindowPart(std::function<void(TZrCadForm&)> builder) { Parts().push_back(std::move(builder)); }

void RegisterCloseRefusal(std::function<std::optional<std::string>()> check)
{
    CloseRefusals().push_back(std::move(check));
}

// ---- construction ---------------------------------------------------------------------------

TZrCadForm::TZrCadForm() : TZrCadForm(Options{}) {}

TZrCadForm::TZrCadForm(Options options) : options_(std::move(options))
{
    setObjectName(QStringLiteral("ZrCadForm"));
    setWindowTitle(ToQString(kApplicationTitle));
    resize(1024, 768);
    screen_ = std::make_unique<MainScreen>(*this);

    BuildMenus();
    BuildControlBar();
    BuildPalette();

    MdiArea = new QMdiArea;
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Panel2 = new QWidget;
    Panel2->setObjectName(QStringLiteral("Panel2"));
    PageList = new TPageList(Panel2);
    PageList->setObjectName(QStringLiteral("PageList"));
    auto* panel2Layout = new QVBoxLayout(Panel2);
    panel2Layout->setContentsMargins(0, 0, 0, 0);
    panel2Layout->addWidget(PageList);
    CuteSplitter1 = new QSplitter(Qt::Horizontal);
    CuteSplitter1->setObjectName(QStringLiteral("CuteSplitter1"));
    CuteSplitter1->addWidget(MdiArea);
    CuteSplitter1->addWidget(Panel2);
    CuteSplitter1->setStretchFactor(0, 1);
    CuteSplitter1->setStretchFactor(1, 0);
    CuteSplitter1->setCollapsible(0, false);

    auto* central = new QWidget;
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(ControlBar1);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(Panel1);
    body->addWidget(CuteSplitter1, 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);
    CuteSplitter1->setSizes({800, kQuickPageWidthDefault});

    BuildStatusBar();

    connect(MdiArea, &QMdiArea::subWindowActivated, this, &TZrCadForm::ChildActivated);
    auto* idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, &TZrCadForm::UpdateActions);
    idle->start(kUpdateIntervalMs);

    ConnectPageList();
    for (auto& part : Parts()) part(*this);
    AdoptToolMenuItems();

    FormCreate();
}

void TZrCadForm::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    auto menu = [&](const char* name, const char* text) {
        QMenu* m = bar->addMenu(ToQString(text));
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    FileMenu = menu("FileMenu", "ファイル(&F)");
    TrainMenu = menu("TrainMenu", "互換(&C)");
    DispMenu = menu("DispMenu", "表示");
    ToolMenu = menu("ToolMenu", "ﾂｰﾙ(&T)");
    ViewMenu = menu("ViewMenu", "視点(&V)");
    WindowMenu = menu("WindowMenu", "ｳｨﾝﾄﾞｳ(&W)");
    HelpMenu = menu("HelpMenu", "ﾍﾙﾌﾟ(&H)");

    // Actions with shortcuts.
    AcOverWrite = MakeAction(this, "AcOverWrite", "上書き保存(&Z)");
    AcOverWrite->setToolTip(QStringLiteral("上書き保存"));
    AcOverWrite->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    AcSaveAs = MakeAction(this, "AcSaveAs", "名前を付けて保存(&A)...");
    Undo = MakeAction(this, "Undo", "元に戻す(&U)");
    Undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Redo = MakeAction(this, "Redo", "やり直し(&R)");
    Redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    for (QAction* a : {AcOverWrite, AcSaveAs, Undo, Redo}) addAction(a);
    Undo->setEnabled(false);
    Redo->setEnabled(false);

    // File.
    FileNewItem = FileMenu->addAction(ToQString("新規作成(&N)"));
    FileNewItem->setObjectName(QStringLiteral("FileNewItem"));
    FileOpenItem = FileMenu->addAction(ToQString("開く(&O)"));
    FileOpenItem->setObjectName(QStringLiteral("FileOpenItem"));
    FileCloseItem = FileMenu->addAction(ToQString("閉じる(&C)"));
    FileCloseItem->setObjectName(QStringLiteral("FileCloseItem"));
    FileSaveItem = AcOverWrite;
    FileMenu->addAction(FileSaveItem);
    FileSaveAsItem = AcSaveAs;
    FileMenu->addAction(FileSaveAsItem);
    FileMenu->addSeparator();
    for (int n = 0; n < kHistoryPlaces; ++n) {
        QAction* h = FileMenu->addAction(QString());
        h->setObjectName(QStringLiteral("History%1").arg(n));
        h->setVisible(false);
        connect(h, &QAction::triggered, this, [this, n] { History0Click(n); });
        HistoryItems[static_cast<std::size_t>(n)] = h;
    }
    FileMenu->addSeparator();
    FileExitItem = FileMenu->addAction(ToQString("終了(&X)"));
    FileExitItem->setObjectName(QStringLiteral("FileExitItem"));
    connect(FileNewItem, &QAction::triggered, this, &TZrCadForm::FileNewItemClick);
    connect(FileOpenItem, &QAction::triggered, this, &TZrCadForm::FileOpenItemClick);
    connect(FileCloseItem, &QAction::triggered, this, &TZrCadForm::FileCloseItemClick);
    connect(FileExitItem, &QAction::triggered, this, &TZrCadForm::FileExitItemClick);
    connect(AcOverWrite, &QAction::triggered, this, &TZrCadForm::AcOverWriteExecute);
    connect(AcSaveAs, &QAction::triggered, this, &TZrCadForm::AcSaveAsExecute);
    connect(Undo, &QAction::triggered, this, &TZrCadForm::UndoBtnClick);
    connect(Redo, &QAction::triggered, this, &TZrCadForm::RedoBtnClick);

    // Exchange: the handlers come with the exchange and output units.
    auto sub = [&](QMenu* parent, const char* name, const char* text) {
        QMenu* m = parent->addMenu(ToQString(text));
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto item = [&](QMenu* parent, const char* name, const char* text) {
        QAction* a = parent->addAction(ToQString(text));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    Dxf = sub(TrainMenu, "Dxf", "ＤＸＦ(&D)");
    DxfIn = item(Dxf, "DxfIn", "読込み(&R)");
    DxfOut = item(Dxf, "DxfOut", "書き出し(&W)");
    DwgItem = item(TrainMenu, "DwgItem", "DWG読込み");
    Bmi = sub(TrainMenu, "Bmi", "ＢＭＩ(&B)");
    BmiIn = item(Bmi, "BmiIn", "読込み(&R)");
    BmiOut = item(Bmi, "BmiOut", "書き出し(&W)");
    BmiDbl = sub(TrainMenu, "BmiDbl", "ＢＭＩ倍精度(&W)");
    BmiDblIn = item(BmiDbl, "BmiDblIn", "読込み");
    BmiDblOut = item(BmiDbl, "BmiDblOut", "書き出し");
    HpglOut = item(TrainMenu, "HpglOut", "ＨＰＧＬ出力(&H)");
    NCDataIn = item(TrainMenu, "NCDataIn", "ＮＣ図形変換(&N)");

    // Display.
    N4 = item(DispMenu, "N4", "追憶窓(Q)");
    N4->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    SystemEnv = item(DispMenu, "SystemEnv", "ｼｽﾃﾑ情報(&S)");
    RunEnv = item(DispMenu, "RunEnv", "稼動状況(&R)");

    // Tools.
    ZERAZE = item(ToolMenu, "ZERAZE", "ＺＲビュワの起動(&V)");
    ZERAZE->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    DEDIZAZ = item(ToolMenu, "DEDIZAZ", "ＺＲプリントの起動(&P)");
    DEDIZAZ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    DEDIZAZD = item(ToolMenu, "DEDIZAZD", "ＺＲプリント即印刷(&D)");
    DEDIZAZD->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    ToolMenu->addSeparator();
    // The outline-text and editor items come with the units that own them (AdoptToolMenuItems).
    toolMenuPlace_ = ToolMenu->addSeparator();
    EnvOption = item(ToolMenu, "EnvOption", "環境設定(&O)");
    EnvOption->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    DataBasePack = item(ToolMenu, "DataBasePack", "データベース圧縮(&P)");
    BackUpDel = item(ToolMenu, "BackUpDel", "バックアップ削除(&B)");
    connect(EnvOption, &QAction::triggered, this, &TZrCadForm::EnvOptionClick);
    connect(DataBasePack, &QAction::triggered, this, &TZrCadForm::DataBasePackClick);
    connect(BackUpDel, &QAction::triggered, this, &TZrCadForm::BackUpDelClick);

    // View memories.
    static const char* const kMoves[5] = {"視点１ (&1)", "視点２ (&2)", "視点３ (&3)", "視点４ (&4)", "視点５ (&5)"};
    for (int n = 0; n < 5; ++n) {
        QAction* a = ViewMenu->addAction(ToQString(kMoves[n]));
        a->setObjectName(QStringLiteral("ViewMove%1").arg(n + 1));
        connect(a, &QAction::triggered, this, [this, n] { ViewMove1Click(n); });
        ViewMoveItems[static_cast<std::size_t>(n)] = a;
    }
    ViewMenu->addSeparator();
    for (int n = 0; n < 5; ++n) {
        QAction* a = ViewMenu->addAction(QStringLiteral("記憶視点%1").arg(n + 1));
        a->setObjectName(QStringLiteral("ViewSave%1").arg(n + 1));
        connect(a, &QAction::triggered, this, [this, n] { ViewSave1Click(n); });
        ViewSaveItems[static_cast<std::size_t>(n)] = a;
    }

    // Window.
    WindowCascadeItem = item(WindowMenu, "WindowCascadeItem", "重ねて表示(&C)");
    WindowTileItem = item(WindowMenu, "WindowTileItem", "並べて表示(&T)");
    WindowArrangeItem = item(WindowMenu, "WindowArrangeItem", "ｱｲｺﾝの整列(&A)");
    WindowMinimizeItem = item(WindowMenu, "WindowMinimizeItem", "すべてをｱｲｺﾝ化(&M)");
    connect(WindowCascadeItem, &QAction::triggered, this, &TZrCadForm::WindowCascadeItemClick);
    connect(WindowTileItem, &QAction::triggered, this, &TZrCadForm::WindowTileItemClick);
    connect(WindowArrangeItem, &QAction::triggered, this, &TZrCadForm::WindowArrangeItemClick);
    connect(WindowMinimizeItem, &QAction::triggered, this, &TZrCadForm::WindowMinimizeItemClick);
    // The window list of the MDI area follows the four items.
    connect(WindowMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* a : WindowMenu->actions())
            if (a->property("zrWindowList").toBool()) {
                WindowMenu->removeAction(a);
                a->deleteLater();
            }
        const QList<TChildForm*> forms = DrawingWindows();
        if (forms.isEmpty()) return;
        QAction* sep = WindowMenu->addSeparator();
        sep->setProperty("zrWindowList", true);
        int n = 0;
        for (TChildForm* form : forms) {
            QString caption = form->Caption();
            caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
            QAction* a = WindowMenu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(caption));
            a->setProperty("zrWindowList", true);
            a->setCheckable(true);
            a->setChecked(form == ActiveChild());
            connect(a, &QAction::triggered, this, [this, form] {
                if (QMdiSubWindow* s = SubWindowOf(form)) MdiArea->setActiveSubWindow(s);
            });
        }
    });

    // Help.
    OpenHelp = item(HelpMenu, "OpenHelp", "目次(&C)");
    HelpAboutItem = item(HelpMenu, "HelpAboutItem", "ﾊﾞｰｼﾞｮﾝ情報(&A)");
    connect(OpenHelp, &QAction::triggered, this, &TZrCadForm::OpenHelpClick);
    connect(HelpAboutItem, &QAction::triggered, this, &TZrCadForm::HelpAboutItemClick);

    // The popup menu of the drawing windows (context-menu key).
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Undo1 = Undo;
    Repeat1 = Redo;
    PopupMenu1->addAction(Undo1);
    PopupMenu1->addAction(Repeat1);
}

void TZrCadForm::AdoptToolMenuItems()
{
    // Actions of that name made by another unit take their place in the tool menu; a missing
    // one is made here.
    auto adopt = [this](const char* name, const char* text) {
        QAction* a = findChild<QAction*>(QString::fromLatin1(name));
        if (!a) a = MakeAction(this, name, text);
        ToolMenu->insertAction(toolMenuPlace_, a);
        return a;
    };
    const bool ownEditor = !findChild<QAction*>(QStringLiteral("ZrEdit"));
    TtTextItem = adopt("TtTextItem", "袋文字作成(&F)");
    ZrEdit = ZrEditItem = adopt("ZrEdit", "内蔵エディタ(&E)");
    if (ownEditor) {
        ZrEdit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
        addAction(ZrEdit);
        connect(ZrEdit, &QAction::triggered, this, &TZrCadForm::ZrEditExecute);
    }
}

void TZrCadForm::BuildControlBar()
{
    ControlBar1 = new QWidget;
    ControlBar1->setObjectName(QStringLiteral("ControlBar1"));
    ToolBar1 = MakeToolBar(ControlBar1, "ToolBar1");
    ToolBar2 = MakeToolBar(ControlBar1, "ToolBar2");
    ToolBar3 = MakeToolBar(ControlBar1, "ToolBar3");
    ToolBar4 = MakeToolBar(ControlBar1, "ToolBar4");
    ToolBar5 = MakeToolBar(ControlBar1, "ToolBar5");

    auto add = [](QToolBar* bar, QToolButton* b) {
        bar->addWidget(b);
        return b;
    };
    NewBtn = add(ToolBar1, MakeButton(ToolBar1, "NewBtn", "新", "新規作成", false));
    OpenBtn = add(ToolBar1, MakeButton(ToolBar1, "OpenBtn", "開", "開く", false));
    SaveBtn = add(ToolBar1, MakeButton(ToolBar1, "SaveBtn", "保", "上書き保存", false));
    SpecBtn = add(ToolBar1, MakeButton(ToolBar1, "SpecBtn", "情", "図面情報", false));

    PrintBtn = add(ToolBar2, MakeButton(ToolBar2, "PrintBtn", "印", "印刷", true));
    PlotBtn = add(ToolBar2, MakeButton(ToolBar2, "PlotBtn", "プ", "プロッター出力", true));
    TrapSaveBtn = add(ToolBar2, MakeButton(ToolBar2, "TrapSaveBtn", "保管", "一時保管", true));
    TrapLoadBtn = add(ToolBar2, MakeButton(ToolBar2, "TrapLoadBtn", "取出", "一時保管取出し", true));

    WinMoveBtn = add(ToolBar3, MakeButton(ToolBar3, "WinMoveBtn", "移", "画面移動", true));
    BoxZoomBtn = add(ToolBar3, MakeButton(ToolBar3, "BoxZoomBtn", "拡", "範囲拡大", true));
    AllZoomBtn = add(ToolBar3, MakeButton(ToolBar3, "AllZoomBtn", "全", "全体表示", true));
    ViewUndoBtn = add(ToolBar3, MakeButton(ToolBar3, "ViewUndoBtn", "前", "前画面", false));
    ViewRedoBtn = add(ToolBar3, MakeButton(ToolBar3, "ViewRedoBtn", "次", "次画面", false));

    UndoBtn = add(ToolBar4, MakeButton(ToolBar4, "UndoBtn", "戻", "元に戻す", false));
    RedoBtn = add(ToolBar4, MakeButton(ToolBar4, "RedoBtn", "進", "やり直し", false));
    GridBtn = add(ToolBar4, MakeButton(ToolBar4, "GridBtn", "格", "グリッド", true));
    LocalPosBtn = add(ToolBar4, MakeButton(ToolBar4, "LocalPosBtn", "局", "ローカル座標", true));
    PageBtn = add(ToolBar4, MakeButton(ToolBar4, "PageBtn", "頁", "ページ管理", true));

    for (QToolButton* b : {PrintBtn, PlotBtn, TrapSaveBtn, TrapLoadBtn, UndoBtn, RedoBtn}) b->setEnabled(false);

    connect(NewBtn, &QToolButton::clicked, this, &TZrCadForm::FileNewItemClick);
    connect(OpenBtn, &QToolButton::clicked, this, &TZrCadForm::FileOpenItemClick);
    connect(SaveBtn, &QToolButton::clicked, this, &TZrCadForm::AcOverWriteExecute);
    connect(SpecBtn, &QToolButton::clicked, this, &TZrCadForm::SpecBtnClick);
    connect(TrapSaveBtn, &QToolButton::clicked, this, &TZrCadForm::TrapSaveBtnClick);
    connect(TrapLoadBtn, &QToolButton::clicked, this, &TZrCadForm::TrapLoadBtnClick);
    connect(PlotBtn, &QToolButton::clicked, this, &TZrCadForm::PlotBtnClick);
    connect(UndoBtn, &QToolButton::clicked, this, &TZrCadForm::UndoBtnClick);
    connect(RedoBtn, &QToolButton::clicked, this, &TZrCadForm::RedoBtnClick);

    // The tool panel: its command buttons are added by the units that own the commands.
    ToolPanel = new QTabWidget;
    ToolPanel->setObjectName(QStringLiteral("ToolPanel"));
    ToolPanel->setDocumentMode(true);
    auto tab = [&](const char* name, const char* caption) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(name));
        ToolPanel->addTab(page, ToQString(caption));
        return page;
    };
    Point = tab("Point", "点");
    Line = tab("Line", "線");
    Circle = tab("Circle", "円");
    Symbol = tab("Symbol", "シンボル");
    Dim = tab("Dim", "寸法");
    Text = tab("Text", "注記");
    Edit = tab("Edit", "編集");
    Move = tab("Move", "移動");
    Calc = tab("Calc", "計算");
    Script = tab("Script", "スクリプト");
    Cut = tab("Cut", "CUT");
    Mill = tab("Mill", "MILL");
    ToolBar5->addWidget(ToolPanel);

    for (QToolBar* bar : {ToolBar1, ToolBar2, ToolBar3, ToolBar4, ToolBar5}) bar->installEventFilter(this);
    std::array<int, 10> places{};
    for (std::size_t i = 0; i < places.size(); ++i) places[i] = kToolBarPlaces[i].fallback;
    PlaceToolBars(kToolBarHeightDefault, places);
}

void TZrCadForm::BuildPalette()
{
    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(40);
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(0);
    auto group = [this](std::initializer_list<QToolButton*> buttons) {
        auto* g = new QButtonGroup(this);
        g->setExclusive(true);
        for (QToolButton* b : buttons) g->addButton(b);
        return g;
    };
    auto button = [&](const char* name, const char* text, const char* hint, bool checkable) {
        QToolButton* b = MakeButton(Panel1, name, text, hint, checkable, 26);
        layout->addWidget(b);
        return b;
    };
    Solid = button("Solid", "実", "実線", true);
    Dash = button("Dash", "破", "破線", true);
    Dot = button("Dot", "点", "点線", true);
    DashDot = button("DashDot", "一", "一点鎖線", true);
    DashDotDot = button("DashDotDot", "二", "二点鎖線", true);
    Bold = button("Bold", "太", "太線", true);
    TempLine = button("TempLine", "作", "作図線", true);
    group({Solid, Dash, Dot, DashDot, DashDotDot, Bold, TempLine});
    Solid->setChecked(true);
    layout->addSpacing(6);
    DimShowBtn = button("DimShowBtn", "寸", "寸法非表示", true);
    TextShowBtn = button("TextShowBtn", "注", "注記非表示", true);
    layout->addSpacing(6);
    Exp1 = button("Exp1", ".0", "寸法桁数 1/1", true);
    Exp10 = button("Exp10", ".1", "寸法桁数 1/10", true);
    Exp100 = button("Exp100", ".2", "寸法桁数 1/100", true);
    Exp1000 = button("Exp1000", ".3", "寸法桁数 1/1000", true);
    group({Exp1, Exp10, Exp100, Exp1000});
    layout->addSpacing(6);
    for (int n = 0; n < 9; ++n) {
        const std::string name = "Pen" + std::to_string(n);
        const std::string text = std::to_string(n);
        const std::string hint = "ペン " + std::to_string(n);
        Pens[static_cast<std::size_t>(n)] = button(name.c_str(), text.c_str(), hint.c_str(), true);
    }
    auto* pens = new QButtonGroup(this);
    for (QToolButton* b : Pens) pens->addButton(b);
    Pens[0]->setChecked(true);
    layout->addSpacing(6);
    for (int n = 0; n < 5; ++n) {
        const std::string name = "View" + std::to_string(n + 1);
        const std::string text = "V" + std::to_string(n + 1);
        const std::string hint = "視点" + std::to_string(n + 1) + " (右クリックで記憶)";
        QToolButton* b = button(name.c_str(), text.c_str(), hint.c_str(), true);
        b->installEventFilter(this);
        ViewButtons[static_cast<std::size_t>(n)] = b;
    }
    auto* views = new QButtonGroup(this);
    for (QToolButton* b : ViewButtons) views->addButton(b);
    layout->addStretch();
}

void TZrCadForm::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBarPro1"));
    bar->setSizeGripEnabled(true);
    auto box = [&](const char* name, int width) {
        auto* l = new QLabel;
        l->setObjectName(QString::fromLatin1(name));
        l->setFixedWidth(width);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        bar->addWidget(l);
        return l;
    };
    PromptBox = box("PromptBox", 350);
    RepeatBox = new QPushButton;
    RepeatBox->setObjectName(QStringLiteral("RepeatBox"));
    RepeatBox->setFixedWidth(80);
    RepeatBox->setEnabled(false);
    RepeatBox->setToolTip(ToQString("高速再入力(Space)"));
    RepeatBox->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(RepeatBox);
    connect(RepeatBox, &QPushButton::clicked, this, &TZrCadForm::RepeatBoxClick);
    ScaleBox = box("ScaleBox", 100);
    GridBox = box("GridBox", 70);
    XBox = box("XBox", 100);
    YBox = box("YBox", 100);
    PageBox = box("PageBox", 50);
    box("StatusSpare", 50);
}

std::unique_ptr<SettingsStore> TZrCadForm::OpenStore() const
{
    if (options_.openStore) return options_.openStore();
    return std::make_unique<IniSettingsStore>();
}

void TZrCadForm::ConnectPageList()
{
    connect(PageList, &TPageList::currentPageChanged, this, [this](int) {
        if (TChildForm* form = ActiveChild()) FitView(form->Window(), 1);
    });
    connect(PageList, &TPageList::pageDisplayChanged, this, [this](int) {
        if (TChildForm* form = ActiveChild()) {
            form->setFocus();
            ShowPage(form->Window());
            form->RedrawPage(false);
        }
    });
}

void TZrCadForm::FormCreate()
{
    // 1. The start-up picture.
    std::unique_ptr<TSplashDlg> splash;
    QElapsedTimer splashTime;
    if (options_.splash) {
        splash = std::make_unique<TSplashDlg>();
        splash->ShowNow();
        splashTime.start();
    }
    // The settings, the command record, the work files and the engine's connections are the
    // program's: InitialiseProgram has made them before the main window.
    const SettingsBlock& cfg = Settings();
    // 2. The *.DG4 association; a failure is of no consequence.
    if (options_.registerAssociation)
        RegisterDrawingAssociation(QCoreApplication::applicationFilePath().toStdString());
    // 3. The picture stays at least half a second.
    if (splash) {
        while (splashTime.elapsed() < 500) {
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
            if (splashTime.elapsed() < 500) QThread::msleep(10);
        }
        splash->close();
        splash.reset();
    }
    // 4. The file history.
    {
        std::unique_ptr<SettingsStore> store = OpenStore();
        history_.Load(*store);
        historyLoaded_ = true;
        UpdateFileHistory(QString());
    }
    // 5. The switches the settings give the window's own controls.
    if (cfg.ShowHint == 0) qApp->installEventFilter(this);
    QToolButton* decimals[4] = {Exp1, Exp10, Exp100, Exp1000};
    decimals[std::clamp(cfg.DimensionDecimals, 0, 3)]->setChecked(true);
    if (auto* slant = findChild<QAbstractButton*>(QStringLiteral("TextSlantSwitch")))
        slant->setChecked(cfg.SlantSwitch != 0);
    if (auto* centre = findChild<QAbstractButton*>(QStringLiteral("DimSetCenterBtn")))
        centre->setChecked(cfg.DimSetCenter != 0);
    // 6. The window's size.
    if (cfg.MaxMainWindow) setWindowState(windowState() | Qt::WindowMaximized);

    UpdateChildCommands();
}

// ---- first showing, resizing, closing, destruction -------------------------------------------

void TZrCadForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TZrCadForm::FormShow()
{
    // 1. The Point tab; the palette on the right when so set.
    ToolPanel->setCurrentWidget(Point);
    if (Settings().PalettePos) {
        if (auto* body = qobject_cast<QHBoxLayout*>(Panel1->parentWidget()->layout()->itemAt(1)->layout())) {
            body->removeWidget(Panel1);
            body->addWidget(Panel1);
        }
    }
    // 2. The drawing named on the command line.
    if (!commandLineFile_.isEmpty()) OpenCommandLineFile(commandLineFile_);
    // 3. Files dropped from the desktop.
    setAcceptDrops(true);
    // 5. The tool-bar positions and the page list's width.
    std::unique_ptr<SettingsStore> store = OpenStore();
    auto read = [&](const char* key, int fallback) {
        const std::optional<std::int64_t> v = store->ReadInteger("CONFIG", key);
        return v && *v >= -10000 && *v <= 10000 ? static_cast<int>(*v) : fallback;
    };
    std::array<int, 10> places{};
    for (std::size_t i = 0; i < places.size(); ++i) places[i] = read(kToolBarPlaces[i].key, kToolBarPlaces[i].fallback);
    PlaceToolBars(read("ToolBarHeight", kToolBarHeightDefault), places);
    const int pageWidth = std::max(read("QuickPageWidth", kQuickPageWidthDefault), 0);
    const int total = std::max(CuteSplitter1->width(), pageWidth + 100);
    CuteSplitter1->setSizes({total - pageWidth, pageWidth});
    // 6. The page list: empty, unless the drawing of the command line is open by now.
    if (TChildForm* active = ActiveChild())
        PageList->RefreshPageList(&active->Window());
    else
        PageList->ClearPageList();
    WriteCaptionsForTests();
}

void TZrCadForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    const int w = std::min(width() - ToolBar5->x() - 15, kToolPanelMaxWidth);
    ToolBar5->resize(std::max(w, 40), ToolBar5->height());
    ToolPanel->setFixedWidth(std::max(ToolBar5->width() - 5 - ToolBar5->contentsMargins().left(), 20));
}

bool TZrCadForm::FormCloseQuery()
{
    std::optional<std::string> refusal;
    if (PlotState().load() == 1)
        refusal = kPlotRunningMessage;
    else if (CamState().CamMode != 0)
        refusal = kCamRunningMessage;
    else if (ScriptIsRunning())
        refusal = kScriptRunningMessage;
    else
        for (auto& check : CloseRefusals())
            if (check && (refusal = check())) break;
    if (refusal) {
        StopMessage(*refusal);
        return false;
    }
    return true;
}

void TZrCadForm::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Each drawing window asks its own question; one refusal keeps everything open.
    for (QMdiSubWindow* sub : MdiArea->subWindowList()) {
        if (!qobject_cast<TChildForm*>(sub->widget())) continue;
        if (!sub->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

TZrCadForm::~TZrCadForm()
{
    FormDestroy();
}

void TZrCadForm::FormDestroy()
{
    if (historyLoaded_) {
        std::unique_ptr<SettingsStore> store = OpenStore();
        history_.Save(*store);
        store->WriteInteger("CONFIG", "ToolBarHeight", ControlBar1->height());
        const QToolBar* bars[5] = {ToolBar1, ToolBar2, ToolBar3, ToolBar4, ToolBar5};
        for (std::size_t i = 0; i < 5; ++i) {
            store->WriteInteger("CONFIG", kToolBarPlaces[2 * i].key, bars[i]->x());
            store->WriteInteger("CONFIG", kToolBarPlaces[2 * i + 1].key, bars[i]->y());
        }
        store->WriteInteger("CONFIG", "QuickPageWidth", std::max(Panel2->width(), 2));
        store->Flush();
    }
    if (qApp) qApp->removeEventFilter(this);
    // Nothing of this window may be called once it is gone.
    if (&Screen() == screen_.get()) SetEngineScreen(nullptr);
    disconnect(MdiArea, nullptr, this, nullptr);
    for (TChildForm* form : DrawingWindows()) disconnect(form, nullptr, this, nullptr);
}

// ---- the control bar ------------------------------------------------------------------------

void TZrCadForm::PlaceToolBars(int height, const std::array<int, 10>& places)
{
    QToolBar* bars[5] = {ToolBar1, ToolBar2, ToolBar3, ToolBar4, ToolBar5};
    for (std::size_t i = 0; i < 5; ++i) {
        QToolBar* bar = bars[i];
        // The tool panel's bar spans two rows, or more when its tabs need it.
        const int h = i == 4 ? std::max(2 * kRowHeight, bar->sizeHint().height()) : kRowHeight - kBarMargin;
        const int w = i == 4 ? std::max(bar->width(), 200) : bar->sizeHint().width();
        bar->setGeometry(std::max(places[2 * i], 0), std::max(places[2 * i + 1], 0), w, h);
    }
    ControlBar1->setFixedHeight(std::max(height, kRowHeight));
    FitControlBar();
    resizeEvent(nullptr);
}

void TZrCadForm::FitControlBar()
{
    int bottom = kRowHeight;
    for (QToolBar* bar : {ToolBar1, ToolBar2, ToolBar3, ToolBar4, ToolBar5})
        bottom = std::max(bottom, bar->geometry().bottom() + 1 + kBarMargin);
    ControlBar1->setFixedHeight(bottom);
}

bool TZrCadForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip && Settings().ShowHint == 0) return true;
    if (auto* bar = qobject_cast<QToolBar*>(watched); bar && bar->parentWidget() == ControlBar1) {
        auto* me = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (me->button() == Qt::LeftButton) {
                dragBar_ = bar;
                dragOffset_ = me->position().toPoint();
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (dragBar_ == bar) {
                const QPoint p = ControlBar1->mapFromGlobal(me->globalPosition().toPoint()) - dragOffset_;
                const int row = std::clamp((p.y() - kBarMargin + kRowHeight / 2) / kRowHeight, 0, 2);
                bar->move(std::clamp(p.x(), 0, std::max(ControlBar1->width() - 20, 0)), kBarMargin + row * kRowHeight);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (dragBar_ == bar) {
                dragBar_ = nullptr;
                FitControlBar();
                resizeEvent(nullptr);
                return true;
            }
            break;
        default: break;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        for (int n = 0; n < 5; ++n)
            if (watched == ViewButtons[static_cast<std::size_t>(n)]) {
                auto* me = static_cast<QMouseEvent*>(event);
                View1MouseDown(n, me->button(), me->modifiers());
                break;
            }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- drawing windows ------------------------------------------------------------------------

QList<TChildForm*> TZrCadForm::DrawingWindows() const
{
    QList<TChildForm*> forms;
    for (QMdiSubWindow* sub : MdiArea->subWindowList())
        if (auto* form = qobject_cast<TChildForm*>(sub->widget())) forms.push_back(form);
    return forms;
}

int TZrCadForm::DrawingWindowCount() const { return static_cast<int>(DrawingWindows().size()); }

QMdiSubWindow* TZrCadForm::SubWindowOf(const TChildForm* form) const
{
    for (QMdiSubWindow* sub : MdiArea->subWindowList())
        if (sub->widget() == form) return sub;
    return nullptr;
}

TChildForm* TZrCadForm::ActiveChild() const
{
    if (QMdiSubWindow* sub = MdiArea->currentSubWindow())
        if (auto* form = qobject_cast<TChildForm*>(sub->widget())) return form;
    TChildForm* active = TChildForm::ActiveForm();
    return active && SubWindowOf(active) ? active : nullptr;
}

DrawingFileState& TZrCadForm::FileState(TChildForm* form) { return fileStates_[form]; }

TChildForm* TZrCadForm::NewDrawingWindow(const QString& caption)
{
    if (CamState().CamMode != 0) {
        StopMessage(kCamRunningMessage);
        return nullptr;
    }
    auto* form = new TChildForm;
    if (!form->Created()) {
        delete form;
        return nullptr;
    }
    form->SetCaption(caption);
    fileStates_[form] = DrawingFileState{};
    connect(form, &TChildForm::closed, this, &TZrCadForm::ChildClosed);
    connect(form, &TChildForm::activated, this, [this](TChildForm* f) { PageList->RefreshPageList(&f->Window()); });
    QMdiSubWindow* sub = MdiArea->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (form->WantsMaximised()) {
        sub->showMaximized();
    } else {
        const QSize area = MdiArea->viewport()->size();
        sub->resize(std::max(area.width() * 3 / 4, 320), std::max(area.height() * 3 / 4, 240));
        sub->show();
        // New windows cascade from the top-left corner of the area, as long as they fit in it.
        const int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        const int n = DrawingWindowCount() - 1;
        QPoint at(n * step, n * step);
        if (at.x() + sub->width() > area.width() || at.y() + sub->height() > area.height()) at = QPoint(0, 0);
        sub->move(at);
    }
    MdiArea->setActiveSubWindow(sub);
    if (lastActive_ != form) ChildActivated(sub);
    if (DrawingWindowCount() == 1) {
        ToolPanel->setCurrentWidget(Point);
        if (auto* point1 = findChild<QAbstractButton*>(QStringLiteral("Point1"))) point1->setChecked(true);
        StartCommand(form->Window(), RestartCommandId);
    }
    emit DrawingWindowCreated(form);
    return form;
}

void TZrCadForm::ChildActivated(QMdiSubWindow* sub)
{
    auto* form = sub ? qobject_cast<TChildForm*>(sub->widget()) : nullptr;
    if (!form || form == lastActive_) return;
    if (lastActive_ && SubWindowOf(lastActive_)) lastActive_->FormDeactivate();
    lastActive_ = form;
    form->FormActivate();
    // The local-coordinates button shows whether this window has a local origin.
    LocalPosBtn->setChecked(form->Window().LocalOriginOn != 0);
}

void TZrCadForm::ChildClosed(TChildForm* form, bool last)
{
    fileStates_.erase(form);
    if (lastActive_ == form) {
        // The list shows this drawing until the next window's activation refills it.
        lastActive_ = nullptr;
        PageList->ClearPageList();
    }
    if (QMdiSubWindow* sub = SubWindowOf(form)) sub->deleteLater();
    WriteCaptionsForTests();
    if (last) {
        for (QAction* a : {FileCloseItem, FileSaveItem, FileSaveAsItem, WindowCascadeItem, WindowTileItem,
                           WindowArrangeItem, WindowMinimizeItem})
            a->setEnabled(false);
        for (QToolButton* b : {SaveBtn, PrintBtn, PlotBtn, TrapSaveBtn, TrapLoadBtn}) b->setEnabled(false);
        PageList->ClearPageList();
    }
}

void TZrCadForm::CloseDrawingWindow(TChildForm* form)
{
    if (QMdiSubWindow* sub = SubWindowOf(form))
        sub->close();
    else
        form->close();
}

bool TZrCadForm::ReadInto(TChildForm* form, const QString& path)
{
    std::string caption;
    const int ok = ReadDrawingFile(form->Window(), FileState(form), path.toStdString(), caption);
    if (ok) form->SetCaption(ToQString(caption));
    PageList->RefreshPageList(&form->Window());
    form->RedrawPage(true);
    return ok != 0;
}

void TZrCadForm::FileNewItemClick()
{
    const std::string caption = UntitledCaption(Settings().Dg4Folder, DrawingWindowCount());
    TChildForm* form = NewDrawingWindow(ToQString(caption));
    if (!form) return;
    InitPage(form->Window(), 0);
    form->RedrawPage(true);
    PageList->RefreshPageList(&form->Window());
    UpdateChildCommands();
}

void TZrCadForm::FileOpenItemClick()
{
    const SettingsBlock& cfg = Settings();
    std::string path;
    if (ExchangeServices* exchange = Neighbours().exchange) {
        path = exchange->ChooseDrawingWithPreview("", cfg.Dg4Folder, kPreviewDrawingFilter, "DG4");
    } else if (auto chosen = Services().ChooseOpenFile(kOpenDrawingTitle, cfg.Dg4Folder, kOpenDrawingFilter)) {
        path = *chosen;
    }
    if (path.empty()) return;
    std::error_code ec;
    if (!fs::exists(fs::path(path), ec)) {
        FileNotFoundMessage();
        return;
    }
    const QString p = ToQString(path);
    TChildForm* form = NewDrawingWindow(p);
    if (!form) return;
    ReadInto(form, p);
    UpdateFileHistory(p);
    UpdateChildCommands();
}

void TZrCadForm::OpenDrawingFile(const QString& path)
{
    std::error_code ec;
    if (path.isEmpty() || !fs::exists(fs::path(path.toStdString()), ec)) {
        FileNotFoundMessage();
        return;
    }
    TChildForm* form = NewDrawingWindow(path);
    if (!form) return;
    ReadInto(form, path);
    UpdateFileHistory(path);
    UpdateChildCommands();
}

void TZrCadForm::History0Click(int n)
{
    if (n < 0 || n >= kHistoryPlaces) return;
    const QString place = ToQString(history_.Places[static_cast<std::size_t>(n)]);
    if (place.isEmpty()) return;
    for (TChildForm* form : DrawingWindows())
        if (form->Caption() == place) {
            if (QMdiSubWindow* sub = SubWindowOf(form)) MdiArea->setActiveSubWindow(sub);
            return;
        }
    OpenDrawingFile(place);
}

void TZrCadForm::UpdateFileHistory(const QString& path)
{
    for (QAction* item : HistoryItems) item->setVisible(false);
    if (!path.isEmpty()) history_.Add(path.toStdString());
    for (int n = 0; n < kHistoryPlaces; ++n) {
        const std::string& place = history_.Places[static_cast<std::size_t>(n)];
        if (place.empty()) continue;
        QAction* item = HistoryItems[static_cast<std::size_t>(n)];
        item->setText(ToQString(FileHistory::MenuCaption(n, place)));
        item->setVisible(true);
    }
}

void TZrCadForm::OpenCommandLineFile(const QString& path)
{
    if (path.isEmpty()) return;
    TChildForm* form = NewDrawingWindow(path);
    if (!form) return;
    InitPage(form->Window(), 0);
    if (ReadInto(form, path)) UpdateFileHistory(path);
    UpdateChildCommands();
}

void TZrCadForm::DropFiles(const QStringList& paths)
{
    for (const QString& name : paths) {
        TChildForm* form = NewDrawingWindow(name);
        if (!form) continue;
        InitPage(form->Window(), 0);
        if (ReadInto(form, name)) {
            UpdateFileHistory(name);
        } else {
            form->SetModified(false);
            CloseDrawingWindow(form);
        }
    }
    UpdateChildCommands();
}

void TZrCadForm::ReceiveHandOver(const QString& path)
{
    if (!path.isEmpty()) {
        if (TChildForm* form = NewDrawingWindow(path)) {
            InitPage(form->Window(), 0);
            ReadInto(form, path);
        }
        UpdateChildCommands();
    }
    BringToFront();
}

void TZrCadForm::BringToFront()
{
    if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TZrCadForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TZrCadForm::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile());
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    DropFiles(paths);
}

// ---- enabling -------------------------------------------------------------------------------

void TZrCadForm::UpdateChildCommands()
{
    const bool any = DrawingWindowCount() > 0;
    for (QAction* a : {FileCloseItem, FileSaveItem, FileSaveAsItem, WindowCascadeItem, WindowTileItem,
                       WindowArrangeItem, WindowMinimizeItem})
        a->setEnabled(any);
    for (QToolButton* b : {PrintBtn, PlotBtn, TrapSaveBtn, TrapLoadBtn}) b->setEnabled(any);
    UpdateActions();
    WriteCaptionsForTests();
}

void TZrCadForm::DisableFileCommands()
{
    for (QAction* a : {FileNewItem, FileOpenItem, FileCloseItem, FileExitItem, DwgItem, HpglOut, NCDataIn})
        a->setEnabled(false);
    for (QMenu* m : {Dxf, Bmi, BmiDbl}) m->setEnabled(false);
    for (QToolButton* b : {NewBtn, OpenBtn, PrintBtn, PlotBtn, TrapLoadBtn, TrapSaveBtn}) b->setEnabled(false);
}

void TZrCadForm::EnableFileCommands()
{
    for (QAction* a : {FileNewItem, FileOpenItem, FileCloseItem, FileExitItem, DwgItem, HpglOut, NCDataIn})
        a->setEnabled(true);
    for (QMenu* m : {Dxf, Bmi, BmiDbl}) m->setEnabled(true);
    for (QToolButton* b : {NewBtn, OpenBtn, PrintBtn, PlotBtn, TrapLoadBtn, TrapSaveBtn}) b->setEnabled(true);
}

void TZrCadForm::UpdateActions()
{
    TChildForm* active = ActiveChild();
    AcOverWrite->setEnabled(active && active->IsModified());
    SaveBtn->setEnabled(AcOverWrite->isEnabled());
    AcSaveAs->setEnabled(DrawingWindowCount() > 0);
}

// ---- saving and the drawing's files ----------------------------------------------------------

void TZrCadForm::AcSaveAsExecute()
{
    TChildForm* form = ActiveChild();
    if (!form) return;
    auto chosen =
        Services().ChooseSaveFile(kSaveDrawingTitle, Settings().Dg4Folder, kSaveDrawingFilter, std::string());
    if (!chosen || chosen->empty()) return;
    fs::path path(*chosen);
    if (!path.has_extension()) path += ".DG4";
    if (SaveDrawingAs(form->Window(), FileState(form), path.string()) != SaveOutcome::Saved) return;
    form->SetCaption(ToQString(path.string()));
    form->SetModified(false);
    UpdateFileHistory(ToQString(path.string()));
    UpdateActions();
    WriteCaptionsForTests();
}

void TZrCadForm::AcOverWriteExecute()
{
    TChildForm* form = ActiveChild();
    if (!form || !form->IsModified()) return;
    // A new drawing goes to the drawing folder, made when it is not there yet.
    const fs::path target(form->Window().Caption);
    if (!Settings().Dg4Folder.empty() && target.parent_path() == fs::path(Settings().Dg4Folder))
        EnsureFolder(target.parent_path());
    if (OverwriteSave(form->Window(), FileState(form)) == SaveOutcome::Saved) form->SetModified(false);
    UpdateActions();
}

void TZrCadForm::DataBasePackClick()
{
    TChildForm* form = ActiveChild();
    if (!form || form->Window().InterruptId != 0) {
        Services().Beep();
        return;
    }
    if (Services().MessageBox(kPackQuestion, MsgButtons::OkCancel, MsgIcon::Question, Settings().MessageCaption) !=
        MsgResult::Ok)
        return;
    DrawingWindow& w = form->Window();
    PackDrawing(w);
    form->SetModified(true);
    ResetUndo(w);
    PageList->RefreshPageList(&w);
    ShowPage(w);
    StartCommand(w, RestartCommandId);
    form->RedrawPage(true);
}

void TZrCadForm::BackUpDelClick()
{
    if (Services().MessageBox(kBackupDeleteQuestion, MsgButtons::OkCancel, MsgIcon::Question,
                              Settings().MessageCaption) != MsgResult::Ok)
        return;
    DeleteBackupFiles(ProgramFolder(Folder::DrawBackup));
}

// ---- commands on the active window ----------------------------------------------------------

TChildForm* TZrCadForm::WindowForCommand(bool beep)
{
    TChildForm* form = ActiveChild();
    if (form && form->Window().InterruptId == 0) return form;
    if (beep) Services().Beep();
    return nullptr;
}

void TZrCadForm::SpecBtnClick()
{
    TChildForm* form = WindowForCommand();
    if (!form) return;
    if (auto* dlg = DialogAs<TSpecDlg>("TSpecDlg", this)) dlg->Execute(form->Window());
}

void TZrCadForm::TrapSaveBtnClick()
{
    TChildForm* form = WindowForCommand();
    if (!form) {
        TrapSaveBtn->setChecked(false);
        return;
    }
    TrapSaveBtn->setChecked(true);
    BeginInterrupt(form->Window(), InterruptStore);
}

void TZrCadForm::TrapLoadBtnClick()
{
    TChildForm* form = WindowForCommand();
    if (!form) {
        TrapLoadBtn->setChecked(false);
        return;
    }
    TrapLoadBtn->setChecked(true);
    BeginInterrupt(form->Window(), InterruptRecall);
}

void TZrCadForm::PlotBtnClick()
{
    // The button shows whether a plot is being sent.
    switch (PlotState().load()) {
    case 1:
        PlotBtn->setChecked(true);
        Services().Beep();
        if (Services().MessageBox(kPlotStopQuestion, MsgButtons::YesNo, MsgIcon::Question,
                                  Settings().MessageCaption) == MsgResult::Yes)
            PlotState().store(2);
        return;
    case 2:
        PlotBtn->setChecked(true);
        Services().Beep();
        return;
    default: break;
    }
    TChildForm* form = WindowForCommand();
    PlotBtn->setChecked(form != nullptr);
    if (form) BeginInterrupt(form->Window(), InterruptPlot);
}

void TZrCadForm::UndoBtnClick()
{
    TChildForm* form = ActiveChild();
    if (form && UndoJournal().UndoGroupNo != 0) UndoGroup(form->Window());
}

void TZrCadForm::RedoBtnClick()
{
    TChildForm* form = ActiveChild();
    if (form && UndoJournal().RedoGroupNo != 0) RedoGroup(form->Window());
}

void TZrCadForm::View1MouseDown(int slot, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    TChildForm* form = ActiveChild();
    if (!form) {
        Services().Beep();
        return;
    }
    const bool store = button == Qt::RightButton || (modifiers & Qt::ShiftModifier);
    ViewMemory(form->Window(), slot, store);
}

void TZrCadForm::ViewMove1Click(int slot)
{
    TChildForm* form = ActiveChild();
    if (!form) {
        Services().Beep();
        return;
    }
    ViewButtons[static_cast<std::size_t>(slot)]->setChecked(true);
    ViewMemory(form->Window(), slot, false);
}

void TZrCadForm::ViewSave1Click(int slot)
{
    TChildForm* form = ActiveChild();
    if (!form) {
        Services().Beep();
        return;
    }
    ViewMemory(form->Window(), slot, true);
}

// ---- window menu, help, small dialogs --------------------------------------------------------

void TZrCadForm::FileCloseItemClick()
{
    if (TChildForm* form = ActiveChild()) CloseDrawingWindow(form);
}

void TZrCadForm::FileExitItemClick() { close(); }

void TZrCadForm::WindowCascadeItemClick() { MdiArea->cascadeSubWindows(); }

void TZrCadForm::WindowTileItemClick() { MdiArea->tileSubWindows(); }

void TZrCadForm::WindowArrangeItemClick()
{
    // The minimised windows in a row along the bottom of the area.
    int x = 0;
    for (QMdiSubWindow* sub : MdiArea->subWindowList()) {
        if (!sub->isMinimized()) continue;
        sub->move(x, MdiArea->viewport()->height() - sub->height());
        x += sub->width();
    }
}

void TZrCadForm::WindowMinimizeItemClick()
{
    const QList<QMdiSubWindow*> subs = MdiArea->subWindowList();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) (*it)->showMinimized();
}

void TZrCadForm::OpenHelpClick()
{
    // The program has no help file.
    Services().Beep();
}

void TZrCadForm::HelpAboutItemClick()
{
    if (auto* box = DialogAs<TAboutBox>("TAboutBox", this)) box->exec();
}

void TZrCadForm::EnvOptionClick()
{
    if (auto* dlg = DialogAs<TConfigDlg>("TConfigDlg", this)) dlg->exec();
}

void TZrCadForm::ZrEditExecute()
{
    if (auto* editor = DialogAs<TZrEditDlg>("TZrEditDlg", this)) {
        editor->SetEditorMode(2);
        editor->exec();
    }
}

void TZrCadForm::RepeatBoxClick()
{
    TChildForm* form = ActiveChild();
    if (!form || !form->Window().RepeatOn) return;
    DrawingWindow& w = form->Window();
    w.InputValue = w.RepeatValue;
    RouteInputEvent(w, EventStart);
}

// ---- the page manager and the grid dialog ---------------------------------------------------

TChildForm* TZrCadForm::FormOf(const DrawingModel& model) const
{
    for (TChildForm* form : DrawingWindows())
        if (static_cast<const DrawingModel*>(&form->Window()) == &model) return form;
    return nullptr;
}

void TZrCadForm::PageManagerFunction(DrawingWindow& w)
{
    TChildForm* form = FormOf(w);
    auto* dlg = DialogAs<TPageDlg>("TPageDlg", this);
    if (!form || !dlg) return;
    dlg->SetDrawing(&w, form->Caption());
    dlg->SetEditor(DialogAs<TZrEditDlg>("TZrEditDlg", this));
    dlg->ShowAfterChange = PageList->ViewCheckBox->isChecked();
    dlg->ChooseDestination = nullptr;
    if (auto* list = DialogAs<TListInputDlg>("TListInputDlg", this))
        dlg->ChooseDestination = [list](const QString& caption, const QString& text, const QStringList& pages) {
            return list->Ask(caption, text, pages);
        };
    QObject context; // the connections end with this call
    connect(dlg, &TPageDlg::redrawRequested, &context, [form](int mode) { form->RedrawPage(mode != 0); });
    connect(dlg, &TPageDlg::fitViewRequested, &context, [&w] { FitView(w, 1); });
    connect(dlg, &TPageDlg::drawingModified, &context, [form] { form->SetModified(true); });
    connect(dlg, &TPageDlg::pagesChanged, &context, [this, &w] { PageList->RefreshPageList(&w); });
    connect(dlg, &TPageDlg::currentPageShown, &context, [&w] { ShowPage(w); });
    connect(dlg, &TPageDlg::showAfterChangeChosen, &context, [this](bool on) { PageList->ViewCheckBox->setChecked(on); });
    connect(dlg, &TPageDlg::printRequested, &context, [&w] {
        if (OutputServices* output = Neighbours().output)
            output->PrintPage(w);
        else
            Services().Beep(); // no printing in this build
    });
    dlg->exec();
    dlg->ChooseDestination = nullptr;
    dlg->SetDrawing(nullptr, QString());
}

void TZrCadForm::GridDialogFunction(DrawingWindow& w)
{
    auto* dlg = DialogAs<TGridDlg>("TGridDlg", this);
    if (dlg && dlg->Execute(w)) {
        ShowGridPitch(w, w.GridPitch);
        if (TChildForm* form = FormOf(w)) form->RedrawPage(true);
    }
    if (dlg) dlg->SetView(nullptr);
}

// ---- test hook ------------------------------------------------------------------------------

void TZrCadForm::WriteCaptionsForTests() const
{
    // ZRCAD_TEST_CAPTIONS names a file that receives the captions of the drawing windows, one per
    // line, whenever they change (the start-up tests watch it).
    const char* file = std::getenv("ZRCAD_TEST_CAPTIONS");
    if (!file || !*file) return;
    std::string text;
    for (TChildForm* form : DrawingWindows())
        if (fileStates_.count(form)) text += ToStdString(form->Caption()) + "\n";
    WriteFileAtomically(fs::path(file), text);
}
