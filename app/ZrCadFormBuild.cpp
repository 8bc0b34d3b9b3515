/*
 * Builds the main window's widgets and wires them to the form's handlers: a control bar of
 * hand-placed tool bars, a palette of line-style, pen and view buttons, an MDI area beside a page
 * list in a splitter, the menus and the status bar. BuildControlBar and BuildPalette must run
 * before BuildFrame, because BuildFrame lays out ControlBar1 and the palette's scroll area.
 * BuildMenus must run before AdoptToolMenuItems, which inserts at the separator BuildMenus
 * records. The five tool bars sit in ControlBar1 with no layout: PlaceToolBars sets their
 * geometry, FitToolPanel stretches the last bar towards the window's right edge, and FitControlBar
 * sizes ControlBar1 to the lowest bar. eventFilter lets the user drag a bar onto one of three
 * rows, refits the bars when a tool panel page changes, drops tooltips of watched objects when
 * hints are off, and reports view-button presses to View1MouseDown.
 */
#include "app/ZrCadForm.h"

#include "app/ChildForm.h"
#include "app/KeyboardFocus.h"
#include "app/PageList.h"
#include "core/Settings.h"
#include "platform/QtText.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Vertical pitch of the tool bar rows, so rows start at y = 2, 37 and 72, and the one-row bars are
// 35 - 2 = 33 pixels high.
constexpr int kRowHeight = 35;
// Offset of the first row from the top of ControlBar1, and the gap FitControlBar leaves below the
// lowest bar.
constexpr int kBarMargin = 2;

// Square auto-raised button; a null or empty hint leaves it without a tooltip. The name goes
// through fromLatin1, so it should be plain ASCII, while the label and hint go through ToQString.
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
    LeaveKeyboardWithDrawing(b);
    return b;
}

// Qt's own moving and floating are turned off because the bars live in ControlBar1 without a
// layout; PlaceToolBars positions them, and eventFilter drags them.
QToolBar* MakeToolBar(QWidget* parent, const char* name)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContentsMargins(6, 0, 0, 0); // a grip to drag the bar by
    return bar;
}

// The action is parented to the given object, which owns it; findChild in AdoptToolMenuItems finds
// actions by the object name set here.
QAction* MakeAction(QObject* parent, const char* name, const char* text)
{
    auto* a = new QAction(ToQString(text), parent);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

// Relies on BuildControlBar and BuildPalette having created ControlBar1 and Panel1 beforehand, and
// calls BuildStatusBar itself.
void TZrCadForm::BuildFrame()
{
    MdiArea = new QMdiArea;
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Panel2 = new QWidget;
    Panel2->setObjectName(QStringLiteral("Panel2"));
    // The page list sits alone in Panel2, with a zero-margin layout, so it fills the right-hand
    // pane of the splitter.
    PageList = new TPageList(Panel2);
    PageList->setObjectName(QStringLiteral("PageList"));
    auto* panel2Layout = new QVBoxLayout(Panel2);
    panel2Layout->setContentsMargins(0, 0, 0, 0);
    panel2Layout->addWidget(PageList);
    CuteSplitter1 = new QSplitter(Qt::Horizontal);
    CuteSplitter1->setObjectName(QStringLiteral("CuteSplitter1"));
    CuteSplitter1->addWidget(MdiArea);
    CuteSplitter1->addWidget(Panel2);
    // Stretch factor 1 gives extra width from window resizing to the MDI area, while the page list
    // keeps its width. The MDI area may not be collapsed by the handle; the page list may.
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
    body->addWidget(Panel1->parentWidget()->parentWidget()); // the palette's scroll area
    body->addWidget(CuteSplitter1, 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);
    // Initial widths of the two panes; the splitter fits these proportions to the space it
    // actually gets.
    CuteSplitter1->setSizes({800, kQuickPageWidthDefault});

    BuildStatusBar();
}

void TZrCadForm::BuildMenus()
{
    // menuBar() creates the bar on first use, and each menu lambda adds to it in order, so the
    // menus appear left to right as listed.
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
    // Registered with setShortcut, and added to the window at the loop below, so Ctrl+S works
    // while the window is active, whether or not a menu is open.
    AcOverWrite->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    AcSaveAs = MakeAction(this, "AcSaveAs", "名前を付けて保存(&A)...");
    Undo = MakeAction(this, "Undo", "元に戻す(&U)");
    Undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Redo = MakeAction(this, "Redo", "やり直し(&R)");
    Redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // Adding the actions to the main window itself keeps their shortcuts active in the whole
    // window, independent of the menus and tool bars that also show them.
    for (QAction* a : {AcOverWrite, AcSaveAs, Undo, Redo}) addAction(a);
    // Undo and Redo start disabled; since the popup menu reuses these same actions, one enable
    // call later updates every place that shows them.
    Undo->setEnabled(false);
    Redo->setEnabled(false);

    // File.
    FileNewItem = FileMenu->addAction(ToQString("新規作成(&N)"));
    FileNewItem->setObjectName(QStringLiteral("FileNewItem"));
    FileOpenItem = FileMenu->addAction(ToQString("開く(&O)"));
    FileOpenItem->setObjectName(QStringLiteral("FileOpenItem"));
    FileCloseItem = FileMenu->addAction(ToQString("閉じる(&C)"));
    FileCloseItem->setObjectName(QStringLiteral("FileCloseItem"));
    // FileSaveItem and FileSaveAsItem are the same objects as AcOverWrite and AcSaveAs, so the
    // menu entry, the Ctrl+S shortcut and SaveBtn all end in AcOverWriteExecute.
    FileSaveItem = AcOverWrite;
    FileMenu->addAction(FileSaveItem);
    FileSaveAsItem = AcSaveAs;
    FileMenu->addAction(FileSaveAsItem);
    FileMenu->addSeparator();
    // Hidden placeholders for recent files; each lambda captures its own index n, so entry 2 calls
    // History0Click(2).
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

    // Exchange: the handlers are in ZrCadFormExchange.cpp (HP-GL output comes with the output unit).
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
    ConnectExchangeMenu();

    // Display.
    N4 = item(DispMenu, "N4", "追憶窓(Q)");
    N4->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(N4, &QAction::triggered, this, &TZrCadForm::HintQExecute);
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
    // The five ViewMove actions get 0-based indices in their handlers but 1-based object names;
    // ViewMove3 calls ViewMove1Click(2), and the ViewSave loop below follows the same rule.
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
        // With no drawing windows, not even the separator is added.
        if (forms.isEmpty()) return;
        QAction* sep = WindowMenu->addSeparator();
        sep->setProperty("zrWindowList", true);
        int n = 0;
        for (TChildForm* form : forms) {
            QString caption = form->ShownCaption();
            // A single & in a caption would turn the next character into a mnemonic; doubling it
            // shows it literally, so "A&B" is displayed as "A&B".
            caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
            // Entries are numbered from 1 with the number as the mnemonic. The third window reads
            // "&3 caption", and Alt+3 picks it while the menu is open.
            QAction* a = WindowMenu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(caption));
            a->setProperty("zrWindowList", true);
            a->setCheckable(true);
            a->setChecked(form == ActiveChild());
            connect(a, &QAction::triggered, this, [this, form] {
                // If the form no longer has a subwindow, the click does nothing.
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
    // The popup reuses the Undo and Redo actions rather than copies, so their enabled state and
    // handlers are shared with the main menu.
    Undo1 = Undo;
    Repeat1 = Redo;
    PopupMenu1->addAction(Undo1);
    PopupMenu1->addAction(Repeat1);
}

// Must run after BuildMenus, since it uses ToolMenu and toolMenuPlace_. findChild searches every
// descendant of the form for an action with the given object name.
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
    // Checked before adopt runs, because adopt creates ZrEdit when it is missing. Only a ZrEdit
    // made here gets the shortcut and the connection to ZrEditExecute; one found under the form
    // keeps its own.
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
    // ControlBar1 has no layout: the five bars are its children, placed by PlaceToolBars and moved
    // by eventFilter.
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

    // These start disabled; handlers elsewhere in the form decide when they become usable.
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
    // A page whose buttons change (a caption set, a button added) may need other rows.
    for (QWidget* page : {Point, Line, Circle, Symbol, Dim, Text, Edit, Move, Calc, Script, Cut, Mill})
        page->installEventFilter(this);

    // Watching the bars lets eventFilter take left-button presses on a bar's own area, such as the
    // six-pixel margin set in MakeToolBar, and turn them into drags. Clicks on the buttons inside
    // still go to the buttons.
    for (QToolBar* bar : {ToolBar1, ToolBar2, ToolBar3, ToolBar4, ToolBar5}) bar->installEventFilter(this);
    // PlaceToolBars reads the array as five x, y pairs in bar order, so places[4] and places[5]
    // position ToolBar3; here every pair starts from its fallback.
    std::array<int, 10> places{};
    for (std::size_t i = 0; i < places.size(); ++i) places[i] = kToolBarPlaces[i].fallback;
    PlaceToolBars(kToolBarHeightDefault, places);
}

void TZrCadForm::BuildPalette()
{
    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(40);
    // On a low screen the buttons grow shorter, down to the height their labels need, and the gaps
    // between the groups close; below that the palette scrolls, widened by its scroll bar. The
    // palette never sets the window's least height, and no button lies over another.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("PaletteScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LeaveKeyboardWithDrawing(scroll); // a click on a button would else give the area the keyboard
    scroll->setWidgetResizable(true);
    scroll->setWidget(Panel1);
    // Start at the panel's width of 40; the rangeChanged handler below widens the area while a
    // vertical scroll bar is needed.
    scroll->setFixedWidth(Panel1->width());
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, scroll, [scroll](int, int max) {
        // A range maximum above zero means the content is taller than the view and the scroll bar
        // shows, so its width is added; when the maximum returns to zero, the area shrinks back to
        // the panel's width.
        scroll->setFixedWidth(scroll->widget()->width() + (max > 0 ? scroll->verticalScrollBar()->sizeHint().width() : 0));
    });
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(0);
    // Each group is exclusive and parented to the form, which owns it, so only one button of a
    // group stays checked.
    auto group = [this](std::initializer_list<QToolButton*> buttons) {
        auto* g = new QButtonGroup(this);
        g->setExclusive(true);
        for (QToolButton* b : buttons) g->addButton(b);
        return g;
    };
    auto button = [&](const char* name, const char* text, const char* hint, bool checkable) {
        QToolButton* b = MakeButton(Panel1, name, text, hint, checkable, 26);
        // Lower bound of the shrinkable height: with a font 13 pixels high, a button may shrink to
        // 17 pixels. It never goes below 26 when the font is large, because the bound is capped by
        // the maximum.
        b->setMinimumHeight(std::min(b->fontMetrics().height() + 4, 26));
        b->setMaximumHeight(26);
        // Fixed width but Preferred height lets the layout shrink the buttons vertically, between
        // the minimum and maximum set above.
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        layout->addWidget(b);
        return b;
    };
    auto gap = [layout] { layout->addSpacerItem(new QSpacerItem(0, 6, QSizePolicy::Minimum, QSizePolicy::Preferred)); };
    Solid = button("Solid", "実", "実線", true);
    Dash = button("Dash", "破", "破線", true);
    Dot = button("Dot", "点", "点線", true);
    DashDot = button("DashDot", "一", "一点鎖線", true);
    DashDotDot = button("DashDotDot", "二", "二点鎖線", true);
    Bold = button("Bold", "太", "太線", true);
    TempLine = button("TempLine", "作", "作図線", true);
    // The seven line styles form one exclusive group with Solid checked; the two show buttons
    // below are independent toggles.
    group({Solid, Dash, Dot, DashDot, DashDotDot, Bold, TempLine});
    Solid->setChecked(true);
    gap();
    DimShowBtn = button("DimShowBtn", "寸", "寸法非表示", true);
    TextShowBtn = button("TextShowBtn", "注", "注記非表示", true);
    gap();
    Exp1 = button("Exp1", ".0", "寸法桁数 1/1", true);
    Exp10 = button("Exp10", ".1", "寸法桁数 1/10", true);
    Exp100 = button("Exp100", ".2", "寸法桁数 1/100", true);
    Exp1000 = button("Exp1000", ".3", "寸法桁数 1/1000", true);
    group({Exp1, Exp10, Exp100, Exp1000});
    gap();
    // Nine pen buttons, named Pen0 to Pen8 with labels 0 to 8; the temporary strings live until
    // button() returns, which is as long as their c_str pointers are used.
    for (int n = 0; n < 9; ++n) {
        const std::string name = "Pen" + std::to_string(n);
        const std::string text = std::to_string(n);
        const std::string hint = "ペン " + std::to_string(n);
        Pens[static_cast<std::size_t>(n)] = button(name.c_str(), text.c_str(), hint.c_str(), true);
    }
    // A QButtonGroup is exclusive by default, so exactly one pen stays checked once Pens[0] is
    // set. The view group below behaves the same, but starts with no button checked.
    auto* pens = new QButtonGroup(this);
    for (QToolButton* b : Pens) pens->addButton(b);
    Pens[0]->setChecked(true);
    gap();
    for (int n = 0; n < 5; ++n) {
        const std::string name = "View" + std::to_string(n + 1);
        const std::string text = "V" + std::to_string(n + 1);
        const std::string hint = "視点" + std::to_string(n + 1) + " (右クリックで記憶)";
        QToolButton* b = button(name.c_str(), text.c_str(), hint.c_str(), true);
        // The filter sees every mouse press on the button, including right clicks, which
        // eventFilter forwards to View1MouseDown with the button's 0-based index.
        b->installEventFilter(this);
        ViewButtons[static_cast<std::size_t>(n)] = b;
    }
    auto* views = new QButtonGroup(this);
    for (QToolButton* b : ViewButtons) views->addButton(b);
    // The closing stretch keeps the buttons at the top when the palette has more height than they
    // need.
    layout->addStretch();
}

void TZrCadForm::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBarPro1"));
    bar->setSizeGripEnabled(true);
    // Sunken, fixed-width panels added left to right in call order, so the status bar reads
    // prompt, repeat button, scale, grid, X, Y, page and a spare box.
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
    // RepeatBox is a push button rather than a label, so it can be clicked; it starts disabled.
    RepeatBox = new QPushButton;
    RepeatBox->setObjectName(QStringLiteral("RepeatBox"));
    RepeatBox->setFixedWidth(80);
    RepeatBox->setEnabled(false);
    RepeatBox->setToolTip(ToQString("高速再入力(Space)"));
    LeaveKeyboardWithDrawing(RepeatBox);
    bar->addWidget(RepeatBox);
    connect(RepeatBox, &QPushButton::clicked, this, &TZrCadForm::RepeatBoxClick);
    ScaleBox = box("ScaleBox", 100);
    GridBox = box("GridBox", 70);
    XBox = box("XBox", 100);
    YBox = box("YBox", 100);
    PageBox = box("PageBox", 50);
    // The spare box is not stored, so nothing in this code writes to it.
    box("StatusSpare", 50);
}

// Places the five bars from x, y pairs, clamping negative coordinates to 0. FitToolPanel then
// recalculates ToolBar5's width and, through FitControlBar, sets ControlBar1's height from the
// bars' bottoms, overriding the height given here.
void TZrCadForm::PlaceToolBars(int height, const std::array<int, 10>& places)
{
    QToolBar* bars[5] = {ToolBar1, ToolBar2, ToolBar3, ToolBar4, ToolBar5};
    for (std::size_t i = 0; i < 5; ++i) {
        QToolBar* bar = bars[i];
        // The tool panel's bar spans two rows, or more when its tabs need it.
        const int h = i == 4 ? std::max(2 * kRowHeight, bar->sizeHint().height()) : kRowHeight - kBarMargin;
        // ToolBar5 keeps its current width, but at least 200; FitToolPanel then stretches it
        // towards the window's right edge. The other bars take the width their buttons need.
        const int w = i == 4 ? std::max(bar->width(), 200) : bar->sizeHint().width();
        bar->setGeometry(std::max(places[2 * i], 0), std::max(places[2 * i + 1], 0), w, h);
    }
    ControlBar1->setFixedHeight(std::max(height, kRowHeight));
    FitToolPanel();
}

// Width example: for a window 1200 pixels wide with ToolBar5 at x = 400, the bar gets 1200 - 400 -
// 15 = 785, and the panel gets 785 - 5 - 6 = 774, the 6 being the left margin from MakeToolBar.
// Floors of 40 and 20 apply when the bar sits near the right edge.
void TZrCadForm::FitToolPanel()
{
    const int barWidth = std::max(width() - ToolBar5->x() - 15, 40);
    const int panelWidth = std::max(barWidth - 5 - ToolBar5->contentsMargins().left(), 20);
    ToolPanel->setFixedWidth(panelWidth);
    // heightForWidth returns a positive height only when the tab widget's content depends on
    // width; otherwise the panel's height is left as it was.
    const int panelHeight = ToolPanel->heightForWidth(panelWidth);
    if (panelHeight > 0) ToolPanel->setFixedHeight(panelHeight);
    ToolBar5->resize(barWidth, std::max(2 * kRowHeight, ToolBar5->sizeHint().height()));
    FitControlBar();
}

// geometry().bottom() is the last pixel row, so adding 1 gives y + height. For a bar at y = 2 that
// is 70 high, bottom is 2 + 70 + 2 = 74; the result is never below one row of 35.
void TZrCadForm::FitControlBar()
{
    int bottom = kRowHeight;
    for (QToolBar* bar : {ToolBar1, ToolBar2, ToolBar3, ToolBar4, ToolBar5})
        bottom = std::max(bottom, bar->geometry().bottom() + 1 + kBarMargin);
    ControlBar1->setFixedHeight(bottom);
}

bool TZrCadForm::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the tooltip for every object this filter watches while ShowHint is
    // 0.
    if (event->type() == QEvent::ToolTip && Settings().ShowHint == 0) return true;
    // A layout request on one of the tool panel's pages means its buttons changed, so the panel
    // and the bars are refitted.
    if (event->type() == QEvent::LayoutRequest && watched->isWidgetType() &&
        ToolPanel->indexOf(static_cast<QWidget*>(watched)) >= 0)
        FitToolPanel();
    if (auto* bar = qobject_cast<QToolBar*>(watched); bar && bar->parentWidget() == ControlBar1) {
        auto* me = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (me->button() == Qt::LeftButton) {
                dragBar_ = bar;
                // The press position inside the bar is kept, so the bar moves with the pointer at
                // the same grip point instead of jumping its corner to the pointer.
                dragOffset_ = me->position().toPoint();
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (dragBar_ == bar) {
                const QPoint p = ControlBar1->mapFromGlobal(me->globalPosition().toPoint()) - dragOffset_;
                // The row is rounded to the nearest of three. For a top edge at y = 20, (20 - 2 +
                // 17) / 35 = 1, so the bar snaps to y = 37; at y = 19 the result is 0, giving y =
                // 2.
                const int row = std::clamp((p.y() - kBarMargin + kRowHeight / 2) / kRowHeight, 0, 2);
                // x is clamped so that at least about 20 pixels of the bar stay within
                // ControlBar1.
                bar->move(std::clamp(p.x(), 0, std::max(ControlBar1->width() - 20, 0)), kBarMargin + row * kRowHeight);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (dragBar_ == bar) {
                dragBar_ = nullptr;
                // After the drop, ToolBar5's width depends on its new x, and the control bar's
                // height on the new rows, so both are refitted.
                FitToolPanel();
                return true;
            }
            break;
        default: break;
        }
    }
    // View-button presses are reported with the mouse button and modifiers but not swallowed, so
    // the button still handles the press itself.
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
