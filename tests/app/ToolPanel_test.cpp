// The tool panel under the offscreen platform: every command button with its tab, hint and command,
// the tab memory through real tab-bar clicks, the refusal during a CAM job, the interrupting-
// function buttons, the two value dialogs, a picture of each tab, and the attachment to the main
// window.
#include "tests/support/EngineFixture.h"

#include "app/ChildForm.h"
#include "app/DialogRegistry.h"
#include "app/InputMinMaxDlg.h"
#include "app/ToolPanel.h"
#include "app/ToolPanelAttach.h"
#include "app/ZrCadForm.h"
#include "engine/NeighbourServices.h"
#include "core/Settings.h"
#include "platform/base/ProgramFolders.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingCommand.h"
#include "tests/support/WorkstationRun.h"
#include "tests/support/RegistrationGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Every command button the panel must have, in order: tab, button, hint, command id.
struct ButtonRow {
    // Object name of the tab page the button lives on, matched against ToolTabSpec::name.
    const char* tab;
    const char* name;
    // Expected as both the tooltip and the caption text of the button.
    const char* hint;
    // The id the click must start; the fixture also registers RecordingCommand under each of these
    // ids.
    CommandId id;
};
// Order matters: within each tab the rows are compared in order with CommandButtonsOf, and the row
// count must equal the number of commands started by clicking each button once.
const ButtonRow kExpectedButtons[] = {
    {"Point", "Point1", "点", 0x0000},
    {"Point", "Point2", "相対点", 0x0001},
    {"Point", "Point3", "交点", 0x0002},
    {"Point", "Point4", "定義点", 0x0003},
    {"Point", "Point5", "分割点", 0x0004},
    {"Point", "Point6", "点削除", 0x0005},
    {"Point", "Point7", "点強調表示", 0x0006},
    {"Line", "Line1", "２点線", 0x0100},
    {"Line", "Line2", "水平垂直線", 0x0101},
    {"Line", "Line3", "四角形", 0x0102},
    {"Line", "Line4", "中心線", 0x0103},
    {"Line", "LineCirCenter", "円中心線", 0x0104},
    {"Line", "Line5", "角度線", 0x0105},
    {"Line", "Line6", "相対角度線", 0x0106},
    {"Line", "Line7", "平行線", 0x0107},
    {"Line", "Line8", "直交線", 0x0108},
    {"Line", "Line9", "接線", 0x0109},
    {"Line", "Line10", "中線", 0x010A},
    {"Line", "Line11", "曲線", 0x010B},
    {"Line", "Line12", "曲線分解", 0x010C},
    {"Line", "Line13", "端点移動", 0x010D},
    {"Circle", "Circle1", "円", 0x0200},
    {"Circle", "Circle2", "接円", 0x0201},
    {"Circle", "Circle3", "３要素接円", 0x0202},
    {"Circle", "Circle4", "３点円", 0x0203},
    {"Circle", "Circle5", "２点円弧", 0x0204},
    {"Circle", "Circle6", "３点円弧", 0x0205},
    {"Circle", "Circle7", "楕円", 0x0206},
    {"Circle", "Circle8", "楕円回転", 0x0207},
    {"Circle", "Circle9", "楕円分解", 0x0208},
    {"Circle", "Circle10", "円弧を真円化", 0x0209},
    {"Circle", "Circle11", "真円を円弧化", 0x020A},
    {"Symbol", "Symbol1", "シンボル配置", 0x0300},
    {"Symbol", "Symbol2", "シンボル再配置", 0x0301},
    {"Symbol", "Symbol3", "サイズ変更", 0x0302},
    {"Symbol", "Symbol4", "角度変更", 0x0303},
    {"Symbol", "Symbol5", "ターン", 0x0304},
    {"Symbol", "Symbol6", "配置座標引用", 0x0305},
    {"Symbol", "Symbol7", "置き換え", 0x0306},
    {"Symbol", "Symbol8", "分解", 0x0307},
    {"Symbol", "Symbol9", "登録", 0x0308},
    {"Dim", "Dim1", "水平", 0x0400},
    {"Dim", "Dim2", "垂直", 0x0401},
    {"Dim", "Dim3", "距離", 0x0402},
    {"Dim", "Dim4", "面取", 0x0403},
    {"Dim", "Dim5", "半径", 0x0404},
    {"Dim", "Dim6", "微小半径", 0x0405},
    {"Dim", "Dim7", "半径引出し線短縮", 0x0406},
    {"Dim", "Dim8", "直径", 0x0407},
    {"Dim", "Dim9", "角度", 0x0408},
    {"Dim", "Dim10", "座標", 0x0409},
    {"Dim", "Dim11", "基準", 0x040A},
    {"Dim", "Dim12", "自動", 0x040B},
    {"Dim", "Dim13", "寸法値移動", 0x040C},
    {"Dim", "Dim14", "寸法整列", 0x040D},
    {"Dim", "Dim15", "寸法編集", 0x040E},
    {"Dim", "DimArcLengBtn", "弧長", 0x040F},
    {"Text", "Text1", "注記", 0x0500},
    {"Text", "Text2", "角度注記", 0x0501},
    {"Text", "Text3", "引出し注記", 0x0502},
    {"Text", "Text4", "矢", 0x0503},
    {"Text", "Text5", "2線矢", 0x0504},
    {"Text", "Text6", "3線矢", 0x0505},
    {"Text", "Text7", "風船", 0x0506},
    {"Text", "Text8", "風船径変更", 0x0507},
    {"Text", "Text9", "矢印移動", 0x0508},
    {"Text", "Text10", "注記文字変更", 0x0509},
    {"Text", "Text11", "注記サイズ変更", 0x050A},
    {"Text", "Text12", "注記角度変更", 0x050B},
    {"Text", "Text13", "注記再配置", 0x050C},
    {"Text", "Text14", "注記サイズ全変更", 0x050D},
    {"Edit", "Edit1", "線分調整", 0x0600},
    {"Edit", "Edit2", "連続線分調整", 0x0601},
    {"Edit", "Edit3", "切断", 0x0602},
    {"Edit", "Edit4", "エッジ", 0x0603},
    {"Edit", "Edit5", "面取り", 0x0604},
    {"Edit", "Edit6", "R取り", 0x0605},
    {"Edit", "Edit7", "線種変更", 0x0606},
    {"Edit", "Edit8", "削除", 0x0607},
    {"Edit", "Edit9", "範囲削除", 0x0608},
    {"Edit", "Edit10", "ハッチング", 0x0609},
    {"Edit", "Edit11", "文字スラント変更", 0x060A},
    {"Edit", "Edit12", "ペン番号表示", 0x060B},
    {"Edit", "Edit13", "ペン番号変更", 0x060C},
    {"Edit", "Edit14", "線種別ペン番号変更", 0x060D},
    {"Edit", "Edit15", "図枠移動", 0x060E},
    {"Edit", "Edit16", "図枠保存", 0x060F},
    {"Edit", "CapBtn", "画面キャプチャ", 0x0610},
    {"Move", "Move1", "トラップ", 0x0700},
    {"Move", "Move2", "輪郭トラップ", 0x0701},
    {"Move", "Move3", "トラップ変更", 0x0702},
    {"Move", "Move4", "トラップ解除", 0x0703},
    {"Move", "Move5", "トラップ要素削除", 0x0704},
    {"Move", "Move6", "平行移動", 0x0705},
    {"Move", "Move7", "基準移動", 0x0706},
    {"Move", "Move8", "回転移動", 0x0707},
    {"Move", "Move9", "ミラー移動", 0x0708},
    {"Move", "Move10", "スケーリング", 0x0709},
    {"Move", "Move11", "オフセット", 0x070A},
    {"Move", "Move12", "輪郭オフセット", 0x070B},
    {"Move", "Move13", "他ページ要素コピー", 0x070C},
    {"Move", "Move14", "他ページ要素輪郭コピー", 0x070D},
    {"Calc", "Calc1", "要素解析", 0x0800},
    {"Calc", "Calc2", "距離測定", 0x0801},
    {"Calc", "Calc3", "周長測定", 0x0802},
    {"Calc", "Calc4", "面積測定", 0x0803},
    {"Calc", "Calc5", "重心", 0x0804},
};

// The interrupting-function buttons: button, hint, function.
struct InterruptRow {
    const char* name;
    const char* hint;
    // The value InterruptId takes after a click; the fixture registers WaitingInterrupt under each
    // of these ids.
    int id;
};
const InterruptRow kExpectedInterrupts[] = {
    {"GridBtn", "グリッド", 2},       {"PrintBtn", "印刷", 5},
    {"WinMoveBtn", "中心移動(Tab)", 16}, {"BoxZoomBtn", "範囲拡大(Shift+Tab)", 17},
    {"LocalPosBtn", "ローカル座標", 18},
};

// Presses the left button on a tab of the tab bar, as the user does.
void ClickTab(QTabWidget& tabs, const char* pageName)
{
    // findChild searches every descendant by object name; for an unknown name, indexOf(nullptr)
    // gives -1 and the assertion stops the test.
    QWidget* page = tabs.findChild<QWidget*>(pageName);
    const int index = tabs.indexOf(page);
    ASSERT_GE(index, 0) << pageName;
    // The tab's centre in tab-bar coordinates, mapped to global coordinates for the event.
    const QPointF at = tabs.tabBar()->tabRect(index).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, tabs.tabBar()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The press and release go to the tab bar itself, the way a user click does; changing the page
    // with setCurrentWidget starts nothing, as the tab-memory test shows.
    QApplication::sendEvent(tabs.tabBar(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, tabs.tabBar()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tabs.tabBar(), &release);
}

// Answers the next modal value dialog with text, by OK.
void AnswerValueDialog(const QString& text)
{
    // A zero-delay timer fires only when an event loop runs, which here is the loop of the dialog
    // opened by the button click that follows; call this before clicking.
    QTimer::singleShot(0, [text] {
        auto* dlg = qobject_cast<TInputMinMaxDlg*>(ExistingDialog("TInputMinMaxDlg"));
        // The dialog is looked up in the registry by class name first, and otherwise taken from
        // the active modal widget if that is a TInputMinMaxDlg.
        if (!dlg) dlg = qApp->activeModalWidget() ? qobject_cast<TInputMinMaxDlg*>(qApp->activeModalWidget()) : nullptr;
        ASSERT_NE(dlg, nullptr);
        // The answer is put into the editable combo box as if typed, and OK then reads it from
        // there.
        dlg->ComboBox->setEditText(text);
        dlg->OkBtn->click();
    });
}

// A panel built on a bare tab widget, plus the interrupting-function buttons on a separate parent,
// all wired to the engine fixture's drawing window.
struct ToolPanelTest : ::testing::Test {
    QApplication& app = App();
    EngineFixture f;
    QTabWidget tabs;
    TToolPanel* panel;
    QWidget toolBars; // holds the interrupting-function buttons
    TInterruptButtons* interrupts;

    ToolPanelTest()
    {
        // The started-command and started-interrupt records, the CAM state and the
        // centre-dimension flag are shared, so they are reset before every test.
        StartedCommands().clear();
        StartedInterrupts().clear();
        CamState() = CamJobState{};
        DimSetCenterDown() = false;
        for (const ButtonRow& r : kExpectedButtons) f.registrations.Command(r.id, &RecordingCommand);
        // The idle command is recorded too, because the Script tab starts it.
        f.registrations.Command(IdleCommandId, &RecordingCommand);
        for (const InterruptRow& r : kExpectedInterrupts) f.registrations.Interrupt(r.id, &WaitingInterrupt);
        // The active drawing window is set before the panel is built.
        SetActiveDrawingWindow(&f.W());
        // The panel builds its pages into tabs, which owns them as their parent.
        panel = new TToolPanel(&tabs);
        interrupts = new TInterruptButtons(&toolBars);
        // Cleared after both are built, so what construction recorded is not counted.
        f.screen.released.clear();
    }
    ~ToolPanelTest() override
    {
        // CamMode is reset again so a refused tab change cannot carry over, and DestroyDialogs
        // removes the value dialog that the registry keeps between uses.
        CamState() = CamJobState{};
        DestroyDialogs();
    }
    // Beeps are counted by the fixture's user services instead of being sounded.
    int Beeps() const { return f.user.services.beeps; }
    // Looks a button up by name across every tab of the panel.
    QAbstractButton* Button(const char* name) const { return panel->Button(name); }
};

TEST_F(ToolPanelTest, EveryCommandButtonStartsItsCommandFromItsTab)
{
    // Each tab holds exactly the expected buttons, in their order, with their hints.
    for (const ToolTabSpec& t : ToolTabs()) {
        // Each tab spec must have a page with its name.
        QWidget* page = tabs.findChild<QWidget*>(t.name);
        ASSERT_NE(page, nullptr) << t.name;
        std::vector<std::string> expected;
        for (const ButtonRow& r : kExpectedButtons)
            if (std::string_view(r.tab) == t.name) expected.push_back(r.name);
        std::vector<std::string> shown;
        for (const CommandButtonSpec& b : CommandButtonsOf(t.tab))
            if (page->findChild<QAbstractButton*>(b.name)) shown.push_back(b.name);
        // Only tabs up to Calc in enum order are compared, because the table lists no buttons for
        // the tabs after it.
        if (t.tab <= ToolTab::Calc) {
            EXPECT_EQ(shown, expected) << t.name;
        }
    }
    for (const ButtonRow& r : kExpectedButtons) {
        QWidget* page = tabs.findChild<QWidget*>(r.tab);
        QAbstractButton* b = page->findChild<QAbstractButton*>(r.name);
        ASSERT_NE(b, nullptr) << r.name;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(r.hint)) << r.name;
        EXPECT_EQ(b->text(), QString::fromUtf8(r.hint)) << r.name;
        // Clicking must start the row's command, make it the window's current command and leave
        // the button down.
        b->click();
        ASSERT_FALSE(StartedCommands().empty()) << r.name;
        EXPECT_EQ(StartedCommands().back(), r.id) << r.name;
        EXPECT_EQ(f.W().CurrentCommand, r.id) << r.name;
        EXPECT_TRUE(b->isChecked()) << r.name;
    }
    // Exactly one start per click, with nothing started twice or by the lookups.
    EXPECT_EQ(StartedCommands().size(), std::size(kExpectedButtons));
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(ToolPanelTest, FirstButtonsPressedAtStartAndOneRadioGroupPerTab)
{
    // Each tab's first button, and CopyOff, is down from the start.
    for (const char* first : {"Point1", "Line1", "Circle1", "Symbol1", "Dim1", "Text1", "Edit1", "Move1", "Calc1", "CopyOff"})
        EXPECT_TRUE(Button(first)->isChecked()) << first;
    // The buttons of one tab are exclusive: choosing Line5 releases Line1.
    Button("Line5")->click();
    EXPECT_FALSE(Button("Line1")->isChecked());
    EXPECT_TRUE(Button("Point1")->isChecked()); // other tabs keep theirs
    // A click on a button of a page that is not current does not switch the active tab.
    EXPECT_EQ(panel->ActiveTab(), ToolTab::Point);
}

TEST_F(ToolPanelTest, TabClicksRestartTheTabsLastCommand)
{
    // Circle5 chosen while no drawing is open, remembered for later.
    SetActiveDrawingWindow(nullptr);
    panel->SetActiveTab(ToolTab::Circle);
    Button("Circle5")->click();
    EXPECT_TRUE(StartedCommands().empty());
    SetActiveDrawingWindow(&f.W());
    // Line starts its remembered first button (0x0100); Circle then starts Circle5 (0x0204).
    ClickTab(tabs, "Line");
    ClickTab(tabs, "Circle");
    EXPECT_EQ(StartedCommands(), (std::vector<CommandId>{0x0100, 0x0204}));
    // Dim -> Text -> Dim restarts the dimension command last chosen.
    ClickTab(tabs, "Dim");
    Button("Dim9")->click();
    ClickTab(tabs, "Text");
    ClickTab(tabs, "Dim");
    EXPECT_EQ(StartedCommands().back(), 0x0408);
    EXPECT_EQ(panel->ActiveTab(), ToolTab::Dim);
    // Script stops the command; a change made by the program starts nothing.
    ClickTab(tabs, "Script");
    // Clicking the Script tab starts the idle command, which stops the running one.
    EXPECT_EQ(StartedCommands().back(), IdleCommandId);
    const std::size_t starts = StartedCommands().size();
    // A page change made by the program, not by a tab-bar click.
    tabs.setCurrentWidget(panel->TabPage(ToolTab::Point));
    EXPECT_EQ(StartedCommands().size(), starts);
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(ToolPanelTest, ACamJobRefusesTheTabChange)
{
    ClickTab(tabs, "Cut");
    // While a CAM job runs (CamMode not 0), a tab change is refused with a beep.
    CamState().CamMode = 1;
    const std::size_t starts = StartedCommands().size();
    ClickTab(tabs, "Line");
    EXPECT_EQ(panel->ActiveTab(), ToolTab::Cut);
    EXPECT_EQ(Beeps(), 1);
    // Ctrl+Tab is refused the same way.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    QApplication::sendEvent(&tabs, &key);
    EXPECT_EQ(panel->ActiveTab(), ToolTab::Cut);
    EXPECT_EQ(Beeps(), 2);
    EXPECT_EQ(StartedCommands().size(), starts);
    CamState().CamMode = 0;
    // Once CamMode is 0, Ctrl+Tab moves from Cut to the next tab, Mill.
    QApplication::sendEvent(&tabs, &key);
    EXPECT_EQ(panel->ActiveTab(), ToolTab::Mill);
}

TEST_F(ToolPanelTest, ArrivingAtACamTabReleasesItsGoButton)
{
    // The panel finds this button by its object name, "MillGoBtn", when the Mill tab is reached.
    auto* go = new QPushButton(panel->TabPage(ToolTab::Mill));
    go->setObjectName("MillGoBtn");
    go->setCheckable(true);
    go->setChecked(true);
    ClickTab(tabs, "Mill");
    EXPECT_FALSE(go->isChecked());
}

TEST_F(ToolPanelTest, InterruptButtonsStartTheirFunctions)
{
    for (const InterruptRow& r : kExpectedInterrupts) {
        QAbstractButton* b = toolBars.findChild<QAbstractButton*>(r.name);
        ASSERT_NE(b, nullptr) << r.name;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(r.hint));
        b->click();
        EXPECT_EQ(f.W().InterruptId, r.id) << r.name;
        EXPECT_EQ(StartedInterrupts().back(), r.id);
        // Only the grid button is released at once.
        EXPECT_EQ(b->isChecked(), r.id != 2) << r.name;
        // The function is ended before the next click; otherwise that click would be refused as a
        // second interrupt.
        EndInterrupt(f.W());
    }
    // The N9 action starts the grid function as well.
    interrupts->N9->trigger();
    EXPECT_EQ(StartedInterrupts().back(), 2);
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(ToolPanelTest, SecondInterruptBeepsAndACommandButtonEndsTheFirst)
{
    interrupts->GridBtn->click();
    ASSERT_EQ(f.W().InterruptId, 2);
    // While the grid function runs, a second interrupt beeps, its button stays up and the first
    // function keeps running.
    interrupts->PrintBtn->click();
    EXPECT_EQ(Beeps(), 1);
    EXPECT_FALSE(interrupts->PrintBtn->isChecked());
    EXPECT_EQ(f.W().InterruptId, 2);
    panel->SetActiveTab(ToolTab::Line);
    // Starting a command ends the running interrupt, so InterruptId drops to 0.
    Button("Line3")->click();
    EXPECT_EQ(f.W().InterruptId, 0);
    EXPECT_EQ(StartedCommands().back(), 0x0102);
    // Without a drawing window the button beeps and stays up.
    SetActiveDrawingWindow(nullptr);
    interrupts->BoxZoomBtn->click();
    EXPECT_EQ(Beeps(), 2);
    EXPECT_FALSE(interrupts->BoxZoomBtn->isChecked());
    // Tab presses the window-move button and starts its function.
    SetActiveDrawingWindow(&f.W());
    // PressAndClick(16) both presses the window-move button and starts function 16.
    interrupts->PressAndClick(16);
    EXPECT_TRUE(interrupts->WinMoveBtn->isChecked());
    EXPECT_EQ(f.W().InterruptId, 16);
    // Release is addressed by MainButton rather than by function id.
    interrupts->Release(MainButton::WinMoveBtn);
    EXPECT_FALSE(interrupts->WinMoveBtn->isChecked());
}

TEST_F(ToolPanelTest, LocalPosReleasedLeavesLocalCoordinates)
{
    interrupts->LocalPosBtn->click();
    ASSERT_EQ(f.W().InterruptId, 18);
    // The function sets the origin and ends; the button stays down while local coordinates hold.
    f.W().LocalOriginOn = 1;
    f.W().LocalOriginX = 5.0;
    EndInterrupt(f.W());
    // The button is put back down, as it stays while local coordinates hold, so the click below
    // releases it.
    interrupts->LocalPosBtn->setChecked(true);
    // Releasing the button clears the local origin flag and its X value and leaves no interrupt
    // running.
    interrupts->LocalPosBtn->click(); // released by the user
    EXPECT_FALSE(interrupts->LocalPosBtn->isChecked());
    EXPECT_EQ(f.W().LocalOriginOn, 0);
    EXPECT_EQ(f.W().LocalOriginX, 0.0);
    EXPECT_EQ(f.W().InterruptId, 0);
}

TEST_F(ToolPanelTest, StateButtons)
{
    // Each click toggles the slant setting between 1 and 0.
    Button("TextSlantSwitch")->click();
    EXPECT_EQ(Settings().SlantSwitch, 1);
    Button("TextSlantSwitch")->click();
    EXPECT_EQ(Settings().SlantSwitch, 0);
    // CopyOn and CopyOff are exclusive, and each writes CopyMode.
    Button("CopyOn")->click();
    EXPECT_EQ(Settings().CopyMode, 1);
    EXPECT_FALSE(Button("CopyOff")->isChecked());
    Button("CopyOff")->click();
    EXPECT_EQ(Settings().CopyMode, 0);
    Button("DimSetCenterBtn")->click();
    EXPECT_TRUE(DimSetCenterDown());
    // The trapped line type goes to the trap unit; without it, a beep.
    struct Trap final : DraftingServices {
        int calls = 0;
        bool WalkActive(DrawingWindow&) override { return false; }
        bool WalkClick(DrawingWindow&) override { return false; }
        bool WalkChoosing(DrawingWindow&) override { return false; }
        void EndWalk(DrawingWindow&) override {}
        void SetTrapLineType(DrawingWindow&) override { ++calls; }
    } trap;
    // Registered as the drafting neighbour, so the TrapLineType button reaches this stub.
    f.registrations.Neighbour(&NeighbourServices::drafting, static_cast<DraftingServices*>(&trap));
    int& calls = trap.calls;
    Button("TrapLineType")->click();
    EXPECT_EQ(calls, 1);
    // With no drawing window, the unit is not called; no beep is counted here.
    SetActiveDrawingWindow(nullptr);
    Button("TrapLineType")->click();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(ToolPanelTest, SettingsDecideTheStartState)
{
    Settings().SlantSwitch = 1;
    Settings().DimSetCenter = 1;
    Settings().NoteTextSize = 5.0;
    Settings().Command[0] = "長穴.PAS";
    Settings().Command[1] = "";
    // ApplySettings reads the settings into the buttons.
    panel->ApplySettings();
    EXPECT_TRUE(Button("TextSlantSwitch")->isChecked());
    EXPECT_TRUE(Button("DimSetCenterBtn")->isChecked());
    EXPECT_TRUE(DimSetCenterDown());
    // The size is shown with one decimal.
    EXPECT_EQ(Button("SetTextSize")->text(), "5.0");
    EXPECT_EQ(Button("Com0")->toolTip(), QString::fromUtf8("長穴.PAS"));
    // The caption drops the extension, while the tooltip keeps the full script name.
    EXPECT_EQ(Button("Com0")->text(), QString::fromUtf8("長穴"));
    // An empty command slot gets an empty tooltip.
    EXPECT_TRUE(Button("Com1")->toolTip().isEmpty());
    // The script buttons are handed to the script bridge.
    QStringList clicked;
    // The script buttons report their object name through ScriptButtonClicked; the panel runs
    // nothing itself.
    QObject::connect(panel, &TToolPanel::ScriptButtonClicked, [&clicked](const QString& n) { clicked << n; });
    Button("ScriptRunBtn")->click();
    Button("Com17")->click();
    EXPECT_EQ(clicked, (QStringList{"ScriptRunBtn", "Com17"}));
}

TEST_F(ToolPanelTest, ScriptButtonPicturesAreReadByTheirBytesAndOnlyFromRegularFiles)
{
    // A data root whose name is not UTF-8 (Shift-JIS "図面"): P's picture is found; F's picture is a
    // FIFO (opening it would wait for a writer for good), passed over at once: F shows its name.
    const std::filesystem::path root = DataRoot() / "\x90\x7d\x96\xca";
    // The data root sits under DataRoot with the Shift-JIS folder name.
    std::filesystem::create_directories(root / "SCRIPT");
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // The picture is written under a plain name and then moved into the non-UTF-8 folder.
    const std::filesystem::path made = DataRoot() / "P.bmp";
    ASSERT_TRUE(picture.save(QString::fromStdString(made.string()), "BMP"));
    std::filesystem::rename(made, root / "SCRIPT" / "P.bmp");
    // mkfifo returns 0 on success; mode 0600 gives the owner read and write.
    ASSERT_EQ(::mkfifo((root / "SCRIPT" / "F.bmp").c_str(), 0600), 0);
    const std::string saved = Settings().ProgramFolder;
    // The program folder is joined directly to the SCRIPT path, so it needs the trailing slash.
    Settings().ProgramFolder = root.string() + "/";
    Settings().Command[0] = "P.PAS";
    Settings().Command[1] = "F.PAS";
    panel->ApplySettings();
    // The pictures are read during ApplySettings, so the folder is restored straight after it.
    Settings().ProgramFolder = saved;
    auto* p = qobject_cast<QToolButton*>(Button("Com0"));
    auto* fifo = qobject_cast<QToolButton*>(Button("Com1"));
    ASSERT_TRUE(p && fifo);
    EXPECT_FALSE(p->icon().isNull());
    // A button whose picture was found shows the picture only.
    EXPECT_EQ(p->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_TRUE(fifo->icon().isNull());
    // With no picture, the caption is the script name without its extension.
    EXPECT_EQ(fifo->text(), QStringLiteral("F"));
}

TEST_F(ToolPanelTest, TextSizeDialog)
{
    // 3.2 is the starting note text size.
    EXPECT_EQ(Button("SetTextSize")->text(), "3.2");
    // 0.05 is below the dialog's minimum of 0.1, so it beeps and the size stays 3.2.
    AnswerValueDialog("0.05");
    Button("SetTextSize")->click();
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Settings().NoteTextSize, 3.2);
    EXPECT_EQ(Button("SetTextSize")->text(), "3.2");
    // 25 is in range and is shown as "25.0".
    AnswerValueDialog("25");
    Button("SetTextSize")->click();
    EXPECT_EQ(Settings().NoteTextSize, 25.0);
    EXPECT_EQ(Button("SetTextSize")->text(), "25.0");
    // The dialog was prepared with its caption, range and value.
    auto* dlg = qobject_cast<TInputMinMaxDlg*>(ExistingDialog("TInputMinMaxDlg"));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("注記文字サイズ設定"));
    EXPECT_EQ(dlg->Min->text(), "0.1");
    EXPECT_EQ(dlg->Max->text(), "2000");
    // Eight preset sizes, from 1.6 up to 12.8.
    ASSERT_EQ(dlg->ComboBox->count(), 8);
    EXPECT_EQ(dlg->ComboBox->itemText(0), "1.6");
    EXPECT_EQ(dlg->ComboBox->itemText(7), "12.8");
    EXPECT_EQ(Beeps(), 1);
}

TEST_F(ToolPanelTest, ScaleDialog)
{
    QAbstractButton* scale = Button("SetOutScale");
    EXPECT_EQ(scale->text(), "1/1");
    // A scale of 0.5 is shown as "0.5/1" in red; a scale of 1 goes back to "1/1" in black.
    AnswerValueDialog("0.5");
    scale->click();
    EXPECT_EQ(Settings().OutputScale, 0.5);
    EXPECT_EQ(scale->text(), "0.5/1");
    EXPECT_EQ(scale->palette().color(QPalette::ButtonText), QColor(Qt::red));
    AnswerValueDialog("1.0");
    scale->click();
    EXPECT_EQ(scale->text(), "1/1");
    EXPECT_EQ(scale->palette().color(QPalette::ButtonText), QColor(Qt::black));
    // 101 is above the maximum of 100.0, so it beeps and the scale stays 1.0.
    AnswerValueDialog("101");
    scale->click();
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Settings().OutputScale, 1.0);
    auto* dlg = qobject_cast<TInputMinMaxDlg*>(ExistingDialog("TInputMinMaxDlg"));
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("偽尺値設定"));
    EXPECT_EQ(dlg->Min->text(), "0.01");
    EXPECT_EQ(dlg->Max->text(), "100.0");
    EXPECT_EQ(dlg->ComboBox->count(), 5);
}

// A picture of each tab, kept in the test's folder (and in ZRCAD_TEST_IMAGES when set) for review.
TEST_F(ToolPanelTest, PictureOfEachTab)
{
    // A script slot is filled so that the Script tab's picture has a caption.
    Settings().Command[0] = "長穴.PAS";
    panel->ApplySettings();
    // A fixed 685 by 72 size, so every tab's picture has the same size.
    tabs.resize(685, 72);
    tabs.show();
    const char* keep = std::getenv("ZRCAD_TEST_IMAGES");
    for (const ToolTabSpec& t : ToolTabs()) {
        panel->SetActiveTab(t.tab);
        QImage image = tabs.grab().toImage();
        ASSERT_FALSE(image.isNull());
        int dark = 0;
        // From row 30 down, past the tab bar, pixels with a gray value below 96 are counted as
        // drawn label ink.
        for (int y = 30; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 96) ++dark;
        // Tabs after Script in enum order are saved but not checked for ink.
        if (t.tab <= ToolTab::Script) {
            EXPECT_GT(dark, 200) << t.name; // labels were drawn
        }
        const std::string file = std::string("ToolPanel-") + t.name + ".png";
        ASSERT_TRUE(image.save(QString::fromStdString((f.home.Root() / file).string())));
        // A copy also goes to ZRCAD_TEST_IMAGES when it is set and not empty.
        if (keep && *keep) {
            fs::create_directories(keep);
            image.save(QString::fromStdString((fs::path(keep) / file).string()));
        }
    }
}

// The panels attached to the program's main window drive its active drawing window.
TEST(ToolPanelAttach, MainWindowButtonsStartCommandsInTheActiveDrawing)
{
    App();
    TestHome home;
    ScopedServices user;
    // XDG_DATA_HOME points into the test home, so the workstation keeps its data there; End unsets
    // it.
    setenv("XDG_DATA_HOME", (home.Root() / "xdg").c_str(), 1);
    StartedCommands().clear();
    // Registered before the workstation starts, so the main window is built with the tool panels
    // attached.
    RegisterMainWindowPart(&AttachToMainWindow);
    std::unique_ptr<TZrCadForm> form = StartWorkstation();
    RegistrationGuard registrations; // in place of the command the program's start entered
    registrations.Command(0x0102, &RecordingCommand);
    // Declared last, so its destructor runs first on every exit, including a failed assertion: the
    // workstation ends while the registration guard and the test home still exist.
    struct End {
        std::unique_ptr<TZrCadForm>& form;
        ~End()
        {
            EndWorkstation(form);
            DestroyDialogs();
            unsetenv("XDG_DATA_HOME");
        }
    } end{form};
    form->show();
    AttachedPanels panels = AttachedPanelsOf(form.get());
    ASSERT_NE(panels.toolPanel, nullptr);
    ASSERT_NE(panels.palette, nullptr);
    ASSERT_NE(panels.keys, nullptr);
    EXPECT_EQ(panels.toolPanel->Tabs(), form->ToolPanel);
    // The interrupting-function buttons are the main window's own, not new ones.
    EXPECT_EQ(panels.interrupts->GridBtn, static_cast<QAbstractButton*>(form->GridBtn)); // the window's own buttons are used
    // A drawing is opened so that there is an active child window to start the command in.
    ASSERT_NE(form->NewDrawingWindow("A.DG4"), nullptr);
    // A page change by the program starts nothing, so the only recorded start is the Line3 click's
    // 0x0102.
    form->ToolPanel->setCurrentWidget(form->Line);
    panels.toolPanel->Button("Line3")->click();
    EXPECT_EQ(StartedCommands(), (std::vector<CommandId>{0x0102}));
    EXPECT_EQ(form->ActiveChild()->Window().CurrentCommand, 0x0102);
}

} // namespace
