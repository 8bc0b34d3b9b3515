// The tool panel shows the command that runs: a new or opened drawing window starts the command
// of the tab and button the panel shows, whatever ran before its predecessor was closed (the
// keypad "/", a circle or a note command), and a second window keeps what the panel shows.
#include "app/ChildForm.h"
#include "app/DialogRegistry.h"
#include "app/ToolPanel.h"
#include "app/ToolPanelAttach.h"
#include "app/ZrCadForm.h"
#include "engine/CommandButtons.h"
#include "exchange/forms/CADOpenDialog.h"
#include "model/EntityStore.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/WorkstationRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <optional>

namespace {

const std::string kSampleDrawing = std::string(ZR_FIXTURES) + "/drawing/sample.DG4";

struct ShownCommandTest : ::testing::Test, WorkstationWindow {
    TToolPanel* panel = nullptr;

    ShownCommandTest() : WorkstationWindow({AttachToMainWindow})
    {
        CreateDialogs(form.get());
        panel = AttachedPanelsOf(form.get()).toolPanel;
    }
    ~ShownCommandTest() override
    {
        for (TChildForm* f : form->DrawingWindows()) f->SetModified(false);
        form->close();
        DestroyDialogs();
    }

    DrawingWindow& Active() { return form->ActiveChild()->Window(); }
    // The command the panel shows: the pressed command button of the active tab.
    std::optional<CommandId> Shown() const
    {
        for (QAbstractButton* b : form->ToolPanel->currentWidget()->findChildren<QAbstractButton*>()) {
            bool ok = false;
            const CommandId id = static_cast<CommandId>(b->property("commandId").toInt(&ok));
            if (ok && b->isChecked()) return id;
        }
        return std::nullopt;
    }
    void CloseActive()
    {
        form->ActiveChild()->SetModified(false);
        form->FileCloseItemClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A free point: the pointer moved there, then the right button.
    void FreePoint(int x, int y)
    {
        TChildForm* child = form->ActiveChild();
        const QPointF at(x, y);
        QMouseEvent move(QEvent::MouseMove, at, child->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(child, &move);
        QMouseEvent press(QEvent::MouseButtonPress, at, child->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QApplication::sendEvent(child, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, child->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(child, &release);
    }
    // The panel shows the point command on its tab, which runs in the active window: two free
    // points put two points, not a line.
    void ExpectPointCommandShownAndRunning()
    {
        ASSERT_NE(form->ActiveChild(), nullptr);
        EXPECT_EQ(form->ToolPanel->currentWidget(), form->Point);
        EXPECT_EQ(Shown(), std::optional<CommandId>(0x0000));
        EXPECT_EQ(Active().CurrentCommand, 0x0000);
        const QString prompt = form->PromptBox->text();
        EXPECT_FALSE(prompt.isEmpty());
        EXPECT_NE(prompt, QString::fromUtf8("始点を入力して下さい。"));
        const EntitySlot before = Active().EntityCount;
        FreePoint(100, 100);
        FreePoint(200, 150);
        ASSERT_EQ(Active().EntityCount, before + 2);
        for (EntitySlot s = before; s < before + 2; ++s)
            EXPECT_EQ(HeaderKind(Active().EntityHeaders[static_cast<std::size_t>(s)]), KindPoint);
    }
};

TEST_F(ShownCommandTest, AfterTheKeypadSlashAndCloseANewDrawingStartsThePointCommand)
{
    form->FileNewItemClick();
    ExpectPointCommandShownAndRunning();
    AttachedPanelsOf(form.get()).keys->Update();
    QKeyEvent slash(QEvent::KeyPress, Qt::Key_Slash, Qt::KeypadModifier, QStringLiteral("/"));
    QApplication::sendEvent(form->ActiveChild(), &slash);
    ASSERT_EQ(Active().CurrentCommand, 0x0100);
    EXPECT_EQ(form->ToolPanel->currentWidget(), form->Line);
    EXPECT_EQ(Shown(), std::optional<CommandId>(0x0100));
    EXPECT_EQ(form->PromptBox->text(), QString::fromUtf8("始点を入力して下さい。"));

    // A second window goes on with what the panel shows.
    form->FileNewItemClick();
    EXPECT_EQ(Active().CurrentCommand, 0x0100);
    EXPECT_EQ(Shown(), std::optional<CommandId>(0x0100));
    CloseActive();
    CloseActive();
    ASSERT_EQ(form->DrawingWindowCount(), 0);

    form->FileNewItemClick();
    ExpectPointCommandShownAndRunning();
    // The Point tab's memory agrees: back from another tab, the point command runs again.
    panel->ChooseTab(ToolTab::Line);
    panel->ChooseTab(ToolTab::Point);
    EXPECT_EQ(Active().CurrentCommand, 0x0000);
}

TEST_F(ShownCommandTest, ADrawingOpenedFromTheDialogOrTheHistoryStartsThePointCommand)
{
    struct Case {
        ToolTab tab;
        const char* button;
        bool fromHistory;
    };
    for (const Case c : {Case{ToolTab::Circle, "Circle5", false}, Case{ToolTab::Text, "Text1", true}}) {
        SCOPED_TRACE(c.button);
        form->FileNewItemClick();
        panel->ChooseTab(c.tab);
        panel->Button(c.button)->click();
        const CommandId chosen = FindCommandButton(c.button)->id;
        ASSERT_EQ(Active().CurrentCommand, chosen);
        ASSERT_EQ(Shown(), std::optional<CommandId>(chosen));
        CloseActive();
        ASSERT_EQ(form->DrawingWindowCount(), 0);

        if (c.fromHistory)
            form->History0Click(0);
        else {
            const NextModalAnswer<TCADOpenDialog> answering(
                [](TCADOpenDialog& d) { ChooseFileIn(d, QString::fromStdString(kSampleDrawing)); });
            form->FileOpenItemClick();
        }
        ASSERT_EQ(form->DrawingWindowCount(), 1);
        EXPECT_EQ(form->ActiveChild()->Caption(), QString::fromStdString(kSampleDrawing));
        ExpectPointCommandShownAndRunning();
        CloseActive();
    }
}

} // namespace
