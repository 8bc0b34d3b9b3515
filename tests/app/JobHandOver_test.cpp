// While a wire or milling job runs on the main window: a drawing a later start hands over waits and
// opens once the job has ended, and the file commands stay disabled whatever refreshes the
// window's commands (a hand-over, a refused opening, a refresh of its own) until the job ends.
#include "app/ChildForm.h"
#include "app/CutPanel.h"
#include "app/MillPanel.h"
#include "app/ToolPanelAttach.h"
#include "app/ZrCadForm.h"
#include "engine/NeighbourServices.h"
#include "engine/WindowInput.h"
#include "milling/MillDialogHost.h"
#include "model/AddEntity.h"
#include "model/DrawingFile.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "platform/HandOverQueue.h"
#include "platform/SingleInstance.h"
#include "tests/support/WorkstationRun.h"
#include "wirecut/WireJobHost.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The commands a job keeps from the user, each with its name for a failed check.
std::vector<std::pair<const char*, std::function<bool()>>> JobHeldCommands(TZrCadForm& f)
{
    auto action = [](QAction* a) { return [a] { return a->isEnabled(); }; };
    auto button = [](QToolButton* b) { return [b] { return b->isEnabled(); }; };
    return {{"印", button(f.PrintBtn)},          {"プ", button(f.PlotBtn)},
            {"保管", button(f.TrapSaveBtn)},     {"取出", button(f.TrapLoadBtn)},
            {"新規", button(f.NewBtn)},          {"開く", button(f.OpenBtn)},
            {"ファイル › 閉じる", action(f.FileCloseItem)}, {"ファイル › 新規", action(f.FileNewItem)},
            {"ファイル › 開く", action(f.FileOpenItem)},    {"ファイル › 終了", action(f.FileExitItem)}};
}

void ExpectCommands(TZrCadForm& f, bool enabled, const char* when)
{
    for (const auto& [name, isEnabled] : JobHeldCommands(f)) EXPECT_EQ(isEnabled(), enabled) << name << ": " << when;
}

QString WriteLines(const std::filesystem::path& path, int lines)
{
    DrawingModel m(100, StringLimitFor(100));
    InitPage(m, 0);
    for (int i = 0; i < lines; ++i) AddLine(m, false, 0, i, 10, i);
    EXPECT_TRUE(WriteDrawing(m, path.string()));
    return QString::fromStdString(path.string());
}

// Events run for ms milliseconds (the queue looks at its waiting paths every 50 ms).
void RunEvents(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

struct JobKind {
    const char* what;
    int camMode;
    // Presses the tab's go button and gives the machining origin: the job runs.
    std::function<void(TZrCadForm&, DrawingWindow&)> start;
    // Presses the tab's end button; the save dialog that follows is answered by the test.
    std::function<void(TZrCadForm&)> end;
};

const JobKind kJobs[] = {
    {"wire job", 1,
     [](TZrCadForm& f, DrawingWindow&) {
         JobHost().RunCutOpenDialog = [](DrawingWindow&) { return true; };
         f.Cut->findChild<TCutPanel*>()->Button(CutControl::CutGoBtn)->click();
     },
     [](TZrCadForm& f) { f.Cut->findChild<TCutPanel*>()->Button(CutControl::CutExitBtn)->click(); }},
    {"milling job", 2,
     [](TZrCadForm& f, DrawingWindow&) {
         MillDialogs().RunMillOpen = [] { return true; };
         f.Mill->findChild<TMillPanel*>()->Button(MillControl::MillGoBtn)->click();
     },
     [](TZrCadForm& f) { f.Mill->findChild<TMillPanel*>()->Button(MillControl::MillExitBtn)->click(); }},
};

TEST(JobHandOver, ADrawingHandedOverDuringAJobOpensWhenItEndsAndTheFileCommandsStayHeld)
{
    for (const JobKind& job : kJobs) {
        SCOPED_TRACE(job.what);
        App();
        SingleInstance channel(QStringLiteral("unused")); // outlives the window, as in the program
        HandOverQueue queue;
        queue.Listen(channel);
        WorkstationWindow run({&AttachToMainWindow, &AttachCutPanel, &AttachMillPanel});
        TZrCadForm& form = *run.form;
        form.OpenHandOvers(queue);
        const QString a = WriteLines(run.home.Root() / "A.DG4", 1);
        const QString b = WriteLines(run.home.Root() / "B.DG4", 7);
        const QString c = WriteLines(run.home.Root() / "C.DG4", 3);
        form.OpenDrawingFile(a);
        ASSERT_EQ(form.DrawingWindowCount(), 1);
        ExpectCommands(form, true, "before the job");

        DrawingWindow& w = form.ActiveChild()->Window();
        job.start(form, w);
        w.InputX = 5;
        w.InputY = 5;
        RouteInputEvent(w, EventFreePoint); // the machining origin
        ASSERT_EQ(CamState().CamMode, job.camMode);
        ExpectCommands(form, false, "the job started");

        // A start without a drawing only brings the window to the front: at once.
        emit channel.FileHandedOver(QString());
        RunEvents(100);
        EXPECT_TRUE(queue.Waiting().empty());

        // A later start hands B over: taken, kept, nothing opens and nothing is refused.
        emit channel.FileHandedOver(b);
        RunEvents(300);
        EXPECT_EQ(form.DrawingWindowCount(), 1);
        EXPECT_EQ(queue.Waiting().size(), 1u);
        EXPECT_TRUE(run.user.services.messages.empty());
        ExpectCommands(form, false, "B handed over");

        // Every other refresh of the window's commands: an opening the job refuses, and the
        // window's own refresh.
        form.ReceiveHandOver(c);
        ASSERT_FALSE(run.user.services.messages.empty());
        EXPECT_EQ(run.user.services.messages.back().text, "ＣＡＭ実行中です。");
        ExpectCommands(form, false, "an opening refused");
        form.UpdateChildCommands();
        ExpectCommands(form, false, "the commands refreshed");
        EXPECT_EQ(form.DrawingWindowCount(), 1);

        // The job ends with its program saved: B opens, and the commands are free again.
        run.user.services.files = {(run.home.Root() / (std::string(job.what) + ".NC")).string()};
        job.end(form);
        QElapsedTimer waited;
        waited.start();
        while ((CamState().CamMode != 0 || form.DrawingWindowCount() < 2) && waited.elapsed() < 5000) RunEvents(20);
        ASSERT_EQ(CamState().CamMode, 0);
        ASSERT_EQ(form.DrawingWindowCount(), 2);
        EXPECT_EQ(form.ActiveChild()->Caption(), b);
        EXPECT_EQ(form.ActiveChild()->Window().EntityCount, 7);
        EXPECT_TRUE(queue.Waiting().empty());
        ExpectCommands(form, true, "the job ended");
    }
}

} // namespace
