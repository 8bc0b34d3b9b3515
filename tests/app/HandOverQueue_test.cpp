// Drawings handed over by later starts while the main window is still being made: kept by the
// queue and opened, in the order they came, once the window is shown.
#include "app/ChildForm.h"
#include "app/ZrCadForm.h"
#include "core/Settings.h"
#include "engine/CommandSteps.h"
#include "model/AddEntity.h"
#include "model/DrawingFile.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "model/UndoJournal.h"
#include "platform/HandOverQueue.h"
#include "platform/QtUserServices.h"
#include "platform/SingleInstance.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestHome.h"
#include "tests/support/WorkstationRun.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Hands path to the running instance as a later start does; the answer ('A' taken), which the
// running side sends from this thread's event loop.
QByteArray HandOverFromALaterStart(const QString& server, const QString& path)
{
    QLocalSocket client;
    client.connectToServer(server);
    if (!client.waitForConnected(2000)) return {};
    client.write(EncodeHandOver(path));
    if (!client.waitForBytesWritten(2000)) return {};
    while (client.bytesAvailable() == 0 && client.state() == QLocalSocket::ConnectedState)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return client.readAll();
}

TEST(HandOverQueue, PathsWaitForTheWindowAndOpenInTheOrderTheyCame)
{
    App();
    TestHome home;
    setenv("XDG_RUNTIME_DIR", home.Root().c_str(), 1);
    SingleInstance running(SingleInstanceServerName());
    ASSERT_EQ(running.Start(), SingleInstance::Role::Primary);
    HandOverQueue queue;
    queue.Listen(running); // as the program's start connects them

    // Five starts, each with its drawing, answered before anything can open them.
    QStringList sent;
    for (int i = 0; i < 5; ++i) {
        sent << QStringLiteral("/d/PART %1.DG4").arg(i);
        EXPECT_EQ(HandOverFromALaterStart(running.ServerName(), sent.back()), QByteArray("A"));
    }
    for (int i = 0; i < 50 && queue.Waiting().size() < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_EQ(queue.Waiting(), std::deque<QString>(sent.begin(), sent.end()));

    // A path that comes while one is being opened (a message box runs the event loop) waits its turn.
    QStringList opened;
    queue.OpenWith([&](const QString& p) {
        opened << p;
        if (p == sent.front()) queue.Take(QStringLiteral("/d/LATE.DG4"));
    });
    EXPECT_EQ(opened, sent + QStringList{QStringLiteral("/d/LATE.DG4")});
    queue.Take(QStringLiteral("/d/NOW.DG4"));
    EXPECT_EQ(opened.back(), QStringLiteral("/d/NOW.DG4")) << "once the window takes them, at once";
    EXPECT_TRUE(queue.Waiting().empty());

    // Without an opener (the window is going) paths are kept again.
    queue.OpenWith(nullptr);
    queue.Take(QString());
    EXPECT_EQ(queue.Waiting().size(), 1u);
    unsetenv("XDG_RUNTIME_DIR");
}

// The start as the program makes it, with a fake channel that hands over five drawings while the
// start-up picture keeps the event loop turning inside the main window's creation.
TEST(HandOverQueue, DrawingsHandedOverDuringTheStartOpenOnceTheWindowIsShown)
{
    App();
    TestHome home;
    ScopedServices user;
    auto drawing = [&](const std::string& name, int lines) {
        DrawingModel m(100, StringLimitFor(100));
        InitPage(m, 0);
        for (int i = 0; i < lines; ++i) AddLine(m, false, 0, i, 10, i);
        const std::string path = (home.Root() / name).string();
        EXPECT_TRUE(WriteDrawing(m, path));
        return QString::fromStdString(path);
    };
    const QString commandLine = drawing("FIRST.DG4", 1);
    QStringList handed;
    for (int i = 0; i < 5; ++i) handed << drawing("HANDED" + std::to_string(i) + ".DG4", i + 2);

    // The channel, not listening: its hand-overs come from timers that fire in the start-up
    // picture's event loop, as a later start's do.
    SingleInstance channel(QStringLiteral("unused"));
    HandOverQueue queue;
    queue.Listen(channel);
    for (const QString& path : handed)
        QTimer::singleShot(0, &channel, [&channel, path] { emit channel.FileHandedOver(path); });
    TZrCadForm::Options options;
    options.splash = true;
    std::unique_ptr<TZrCadForm> form = StartWorkstation(options);
    EXPECT_EQ(queue.Waiting().size(), 5u) << "the five came while the window was made";
    EXPECT_EQ(form->DrawingWindowCount(), 0);

    form->SetCommandLineFile(commandLine);
    form->show();
    form->OpenHandOvers(queue);
    const QList<TChildForm*> windows = form->DrawingWindows();
    ASSERT_EQ(windows.size(), 6);
    EXPECT_EQ(windows[0]->Caption(), commandLine) << "the start's own drawing first";
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(windows[i + 1]->Caption(), handed[i]);
        EXPECT_EQ(windows[i + 1]->Window().EntityCount, i + 2);
    }
    EXPECT_TRUE(user.services.messages.empty());

    EndWorkstation(form);
    queue.Take(handed[0]); // after the window has gone: kept, nothing is called
    EXPECT_EQ(queue.Waiting().size(), 1u);
}

// The workstation with a hand-over channel and queue that outlive its main window, as in the
// program, and real, modal message boxes; drawing(name, lines) writes a drawing of so many lines
// into the data root and gives its path.
struct BoxedWorkstation {
    SingleInstance channel{QStringLiteral("unused")};
    HandOverQueue queue;
    WorkstationWindow run;
    QtUserServices boxes{run.form.get()};
    BoxedWorkstation()
    {
        queue.Listen(channel);
        SetServices(&boxes);
    }
    ~BoxedWorkstation() { SetServices(&run.user.services); }
    QString drawing(const std::string& name, int lines)
    {
        DrawingModel m(100, StringLimitFor(100));
        InitPage(m, 0);
        for (int i = 0; i < lines; ++i) AddLine(m, false, 0, i, 10, i);
        const std::string path = (run.home.Root() / name).string();
        EXPECT_TRUE(WriteDrawing(m, path));
        return QString::fromStdString(path);
    }
};

// A later start hands over B while a command on A shows a message box in its middle (as the
// journal warning of a range delete does): B waits until the command has ended and the program is
// idle again, so A's delete is one whole group of A's own undo, and B opens untouched.
TEST(HandOverQueue, ADrawingHandedOverWhileABoxIsUpOpensWhenTheProgramIsIdleAgain)
{
    BoxedWorkstation boxed;
    auto& [channel, queue, run, boxes] = boxed;
    const auto drawing = [&](const std::string& name, int lines) { return boxed.drawing(name, lines); };
    const QString a = drawing("A.DG4", 30), b = drawing("B.DG4", 30);
    run.form->OpenHandOvers(queue);
    run.form->OpenDrawingFile(a);
    TChildForm* first = run.form->ActiveChild();
    ASSERT_NE(first, nullptr);
    DrawingWindow& w = first->Window();

    // While the box is up: B is handed over, the box's loop turns, then the user closes the box.
    int windowsWhileBoxUp = -1;
    QTimer::singleShot(0, [&] {
        emit channel.FileHandedOver(b);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        windowsWhileBoxUp = run.form->DrawingWindowCount();
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    {
        UndoStep undo(w);
        for (EntitySlot s = 0; s < w.EntityCount; ++s) {
            undo.Push(UndoDeletedMany, s);
            SetDeleted(w, s);
            if (s == 9) Services().MessageBox("ジャーナル", MsgButtons::Ok, MsgIcon::Warning);
        }
        undo.End();
    }
    EXPECT_EQ(windowsWhileBoxUp, 1) << "nothing opens while the box is up";
    EXPECT_EQ(run.form->DrawingWindowCount(), 1) << "nor before the command has ended";
    UndoGroup(w);
    int live = 0;
    for (EntitySlot s = 0; s < w.EntityCount; ++s) live += IsDeleted(w, s) ? 0 : 1;
    EXPECT_EQ(live, 30) << "the delete is one group of A's own";
    RedoGroup(w);

    QElapsedTimer waited;
    waited.start();
    while (run.form->DrawingWindowCount() < 2 && waited.elapsed() < 5000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    ASSERT_EQ(run.form->DrawingWindowCount(), 2);
    TChildForm* second = run.form->ActiveChild();
    EXPECT_EQ(second->Caption(), b);
    EXPECT_EQ(second->Window().EntityCount, 30);
    EXPECT_FALSE(second->IsModified());
    EXPECT_EQ(UndoJournal().UndoGroupNo, 0) << "B starts with a journal of its own";
}

// A drawing taken while a box is up still waits when the user chooses 終了: the close is called
// off (nothing is asked, nothing closes) and the drawing opens once the box is gone.
TEST(HandOverQueue, ADrawingTakenBeforeTheCloseKeepsTheProgramRunning)
{
    BoxedWorkstation boxed;
    auto& [channel, queue, run, boxes] = boxed;
    const QString b = boxed.drawing("B.DG4", 1);
    run.form->OpenHandOvers(queue);

    bool closed = true;
    QTimer::singleShot(0, [&] {
        emit channel.FileHandedOver(b);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        closed = run.form->close();
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    Services().MessageBox("ジャーナル", MsgButtons::Ok, MsgIcon::Warning);
    EXPECT_FALSE(closed) << "the close goes ahead while a drawing handed over waits";
    QElapsedTimer waited;
    waited.start();
    while (run.form->DrawingWindowCount() < 1 && waited.elapsed() < 5000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    ASSERT_EQ(run.form->DrawingWindowCount(), 1);
    EXPECT_EQ(run.form->ActiveChild()->Caption(), b);
    EXPECT_TRUE(run.form->isVisible());
}

} // namespace
