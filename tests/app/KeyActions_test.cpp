// The keyboard actions under the offscreen platform: the six command actions with their keys,
// tabs, buttons and commands, their refusal during a CAM job, the view actions (F2 .. F5), Ctrl+E
// and the outline-text item.
#include "tests/support/EngineFixture.h"

#include "app/DialogRegistry.h"
#include "app/KeyActions.h"
#include "app/ToolPanel.h"
#include "app/ZrEditDlg.h"
#include "engine/NeighbourServices.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingCommand.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Every keyboard action the window must have: action, key, tab, button, command.
struct KeyRow {
    const char* action;
    QKeySequence key;
    ToolTab tab;
    const char* button;
    CommandId id;
};
const KeyRow kExpectedKeys[] = {
    {"AcDelete", QKeySequence(Qt::Key_Delete), ToolTab::Edit, "Edit8", 0x0607},
    {"AcOffset", QKeySequence(Qt::Key_Insert), ToolTab::Move, "Move11", 0x070A},
    {"AcModyfy", QKeySequence(Qt::Key_F11), ToolTab::Edit, "Edit1", 0x0600},
    {"AcLineType", QKeySequence(Qt::Key_F12), ToolTab::Edit, "Edit7", 0x0606},
    {"AcLine2P", QKeySequence(Qt::KeypadModifier | Qt::Key_Slash), ToolTab::Line, "Line1", 0x0100},
    {"AcSymbol", QKeySequence(Qt::Key_At), ToolTab::Symbol, "Symbol1", 0x0300},
};

int g_pageManagerStarts = 0;
void PageManager(DrawingWindow& w, int)
{
    if (w.InterruptStep == 0) ++g_pageManagerStarts;
    w.InterruptStep = 1;
}

struct KeyActionsTest : ::testing::Test {
    QApplication& app = App();
    EngineFixture f;
    QWidget window;
    QTabWidget* tabs;
    TToolPanel* panel;
    TKeyActions* keys;

    KeyActionsTest()
    {
        StartedCommands().clear();
        g_pageManagerStarts = 0;
        CamState() = CamJobState{};
        for (const KeyRow& r : kExpectedKeys) f.registrations.Command(r.id, &RecordingCommand);
        f.registrations.Interrupt(InterruptPageManager, &PageManager);
        f.registrations.Interrupt(InterruptGridDialog, &PageManager);
        SetActiveDrawingWindow(&f.W());
        tabs = new QTabWidget(&window);
        tabs->setObjectName("ToolPanel");
        for (const char* name : {"AllZoomBtn", "PageBtn"}) {
            auto* b = new QToolButton(&window);
            b->setObjectName(name);
            b->setCheckable(true);
        }
        panel = new TToolPanel(tabs);
        keys = new TKeyActions(panel, &window);
    }
    ~KeyActionsTest() override
    {
        CamState() = CamJobState{};
        DestroyDialogs();
    }
    QAction* Action(const char* name) const { return window.findChild<QAction*>(name); }
    int Beeps() const { return f.user.services.beeps; }
};

TEST_F(KeyActionsTest, CommandActionsJumpToTheirButton)
{
    for (const KeyRow& r : kExpectedKeys) {
        QAction* a = Action(r.action);
        ASSERT_NE(a, nullptr) << r.action;
        EXPECT_TRUE(window.actions().contains(a)) << r.action;
        // Start elsewhere, with an interrupting function running.
        panel->SetActiveTab(ToolTab::Calc);
        BeginInterrupt(f.W(), InterruptGridDialog);
        keys->Update();
        if (r.key[0].keyboardModifiers() & Qt::KeypadModifier) {
            // A key of the numeric pad is caught as it is pressed, wherever the focus is.
            QKeyEvent press(QEvent::KeyPress, r.key[0].key(), Qt::KeypadModifier, QStringLiteral("/"));
            QCoreApplication::sendEvent(panel->Button("Point1"), &press);
        } else {
            EXPECT_EQ(a->shortcut(), r.key) << r.action;
            a->trigger();
        }
        EXPECT_EQ(StartedCommands().back(), r.id) << r.action;
        EXPECT_EQ(f.W().InterruptId, 0) << r.action;
        EXPECT_EQ(panel->ActiveTab(), r.tab) << r.action;
        EXPECT_TRUE(panel->Button(r.button)->isChecked()) << r.action;
        EXPECT_EQ(TabLastCommand(r.tab), r.id) << r.action;
    }
    EXPECT_EQ(StartedCommands().size(), std::size(kExpectedKeys));
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(KeyActionsTest, CommandActionsNeedADrawingAndBeepDuringACamJob)
{
    SetActiveDrawingWindow(nullptr);
    keys->Update();
    for (const KeyRow& r : kExpectedKeys) EXPECT_FALSE(Action(r.action)->isEnabled()) << r.action;
    SetActiveDrawingWindow(&f.W());
    keys->Update();
    CamState().CamMode = 1;
    for (const KeyRow& r : kExpectedKeys) {
        ASSERT_TRUE(Action(r.action)->isEnabled());
        Action(r.action)->trigger();
    }
    EXPECT_EQ(Beeps(), static_cast<int>(std::size(kExpectedKeys)));
    EXPECT_TRUE(StartedCommands().empty());
    EXPECT_EQ(panel->ActiveTab(), ToolTab::Point);
}

TEST_F(KeyActionsTest, ViewActions)
{
    struct Row {
        const char* name;
        QKeySequence key;
        const char* hint;
    };
    const Row rows[] = {{"AllZoom", QKeySequence(Qt::Key_F2), "全体表示"},
                        {"ViewUndo", QKeySequence(Qt::Key_F3), "前画面"},
                        {"ViewRedo", QKeySequence(Qt::Key_F4), "次画面"},
                        {"Page", QKeySequence(Qt::Key_F5), "ページ管理"}};
    for (const Row& r : rows) {
        ASSERT_NE(Action(r.name), nullptr) << r.name;
        EXPECT_EQ(Action(r.name)->shortcut(), r.key) << r.name;
        EXPECT_EQ(Action(r.name)->text(), QString::fromUtf8(r.hint)) << r.name;
    }
    DrawingWindow& w = f.W();
    // Fit: the view frames the page and the page is redrawn.
    w.ViewScale = 7.0;
    keys->AllZoom->trigger();
    EXPECT_NE(w.ViewScale, 7.0);
    EXPECT_EQ(f.screen.redraws, 1);
    // View undo and redo walk the view history.
    const double fitted = w.ViewScale;
    PushViewUndo(w);
    w.ViewScale = 3.0;
    keys->ViewUndo->trigger();
    EXPECT_EQ(w.ViewScale, fitted);
    keys->ViewRedo->trigger();
    EXPECT_EQ(w.ViewScale, 3.0);
    EXPECT_EQ(Beeps(), 0);
    // The page manager runs as interrupting function 1; the tool-bar button stays up.
    QAbstractButton* pageBtn = window.findChild<QAbstractButton*>("PageBtn");
    pageBtn->click();
    EXPECT_EQ(w.InterruptId, InterruptPageManager);
    EXPECT_EQ(g_pageManagerStarts, 1);
    EXPECT_FALSE(pageBtn->isChecked());
    // While it runs, AllZoomBtn beeps and stays up, and F5 beeps.
    QAbstractButton* allZoomBtn = window.findChild<QAbstractButton*>("AllZoomBtn");
    allZoomBtn->click();
    EXPECT_EQ(Beeps(), 1);
    EXPECT_FALSE(allZoomBtn->isChecked());
    keys->Page->trigger();
    EXPECT_EQ(Beeps(), 2);
    EndInterrupt(w);
    // Without a drawing window each of them beeps.
    SetActiveDrawingWindow(nullptr);
    for (QAction* a : {keys->AllZoom, keys->ViewUndo, keys->ViewRedo, keys->Page}) a->trigger();
    EXPECT_EQ(Beeps(), 6);
}

TEST_F(KeyActionsTest, EditorAndOutlineText)
{
    EXPECT_EQ(keys->ZrEdit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_EQ(keys->ZrEdit->text(), QString::fromUtf8("内蔵エディタ(&E)"));
    EXPECT_EQ(keys->TtTextItem->text(), QString::fromUtf8("袋文字作成(&F)"));
    int shown = 0;
    QTimer::singleShot(0, [&shown] {
        if (auto* editor = qobject_cast<TZrEditDlg*>(ExistingDialog("TZrEditDlg"))) {
            shown = editor->EditorMode();
            editor->done(QDialog::Rejected);
        }
    });
    keys->ZrEdit->trigger();
    EXPECT_EQ(shown, 2); // text mode
    // The item shows the outline-text dialog modally (a stand-in here, closed at once).
    RegisterDialogFactory("TTtTextDlg", [](QWidget* parent) {
        auto* d = new QDialog(parent);
        d->setObjectName("TTtTextDlg");
        return d;
    });
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        if (QDialog* d = ExistingDialog("TTtTextDlg")) {
            opened = d->isVisible();
            d->reject();
        }
    });
    keys->TtTextItem->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(Beeps(), 0);
}

// An action the window already has is used, so a key is never bound twice.
TEST(KeyActionsAdopt, TheWindowsOwnEditorAction)
{
    App();
    QWidget window;
    auto* tabs = new QTabWidget(&window);
    auto* own = new QAction("editor", &window);
    own->setObjectName("ZrEdit");
    own->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    window.addAction(own);
    TToolPanel panel(tabs);
    TKeyActions keys(&panel, &window);
    EXPECT_EQ(keys.ZrEdit, own);
    int bound = 0;
    for (QAction* a : window.findChildren<QAction*>())
        if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_E)) ++bound;
    EXPECT_EQ(bound, 1);
}

} // namespace
