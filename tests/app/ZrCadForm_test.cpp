// The main window: drawing windows and their captions, the history, saving, the pack, dropped and
// handed-over files, and what closing asks and refuses.
#include "app/ChildForm.h"
#include "app/ZrCadForm.h"
#include "app/DrawingFiles.h"
#include "engine/CommandEngine.h"
#include "engine/NeighbourServices.h"
#include "exchange/forms/CADOpenDialog.h"
#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/UndoJournal.h"
#include "platform/IniSettingsStore.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/ScriptedServices.h"
#include "tests/model/DrawingFileTest.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestHome.h"
#include "tests/support/WorkstationRun.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh run with its own home folder and scripted user services. The constructor
// body runs only after every member exists, so Open already sees them. The destructor calls Close
// before the members are destroyed in reverse order: form first, then user, home and the
// application reference.
struct ZrCadFormTest : ::testing::Test {
    QApplication& app = App();
    TestHome home;
    ScopedServices user;
    std::unique_ptr<TZrCadForm> form;

    ZrCadFormTest()
    {
        // Points XDG_DATA_HOME into the test home, so anything the run finds through that variable
        // lands inside the throwaway tree; the last argument 1 replaces a value already set.
        setenv("XDG_DATA_HOME", (home.Root() / "xdg").c_str(), 1);
        Open();
    }
    ~ZrCadFormTest() override
    {
        Close();
        // Unset only after Close, so the writes the run makes while ending still see the test
        // home.
        unsetenv("XDG_DATA_HOME");
    }
    // One run of the program.
    void Open()
    {
        // Open is also called in the middle of a test, after Close, to start a second run that
        // reads back what the first one stored.
        form = StartWorkstation();
        form->show();
    }
    // Ends the run: closes without questions and destroys the window (writing its history).
    void Close() { EndWorkstation(form); }
    // Runs the deletions queued with deleteLater, such as closed sub-windows, so that the window
    // counts and captions checked next no longer include them.
    void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // A small drawing file with n lines.
    std::string Drawing(const std::string& name, int lines = 1)
    {
        // A model with room for 1000 elements; page 0 is set up before any line goes in.
        DrawingModel m(1000, StringLimitFor(1000));
        InitPage(m, 0);
        for (int i = 0; i < lines; ++i) AddLine(m, false, 0, i, 10, i);
        // A name with a folder part, such as "drop/A.DG4", gets its folders created first. A
        // failed write is reported through EXPECT, but the path is still returned.
        const fs::path p = home.Root() / name;
        fs::create_directories(p.parent_path());
        EXPECT_TRUE(WriteDrawing(m, p.string()));
        return p.string();
    }
    QStringList Captions() const
    {
        QStringList c;
        // Captions come in DrawingWindows order, which the tests compare with the order in which
        // the files were opened.
        for (TChildForm* f : form->DrawingWindows()) c << f->Caption();
        return c;
    }
    bool Said(const std::string& part) const
    {
        // Any recorded message that contains part as a substring counts, so callers can check a
        // fragment of a longer text.
        for (const auto& m : user.services.messages)
            if (m.text.find(part) != std::string::npos) return true;
        return false;
    }
};
} // namespace

TEST_F(ZrCadFormTest, FileNewNumbersTheUntitledDrawings)
{
    // Untitled names are built from the configured drawing folder and numbered from 1 in the order
    // the windows are created.
    const QString folder = QString::fromStdString(Settings().Dg4Folder);
    // With no drawing window open yet, Close is disabled.
    EXPECT_FALSE(form->FileCloseItem->isEnabled());
    form->FileNewItemClick();
    form->FileNewItemClick();
    form->FileNewItemClick();
    EXPECT_EQ(Captions(), (QStringList{folder + "/UNTITLE1.DG4", folder + "/UNTITLE2.DG4", folder + "/UNTITLE3.DG4"}));
    EXPECT_EQ(form->ActiveChild()->Caption(), folder + "/UNTITLE3.DG4");
    EXPECT_TRUE(form->FileCloseItem->isEnabled());
    EXPECT_TRUE(form->TrapSaveBtn->isEnabled());

    // A new drawing is unchanged: nothing to save yet.
    form->UpdateActions();
    EXPECT_FALSE(form->AcOverWrite->isEnabled());
    EXPECT_TRUE(form->AcSaveAs->isEnabled());
    form->ActiveChild()->SetModified(true);
    form->UpdateActions();
    EXPECT_TRUE(form->AcOverWrite->isEnabled());
}

TEST_F(ZrCadFormTest, HistoryKeepsTenFilesAndReopensAnOpenOneInPlace)
{
    std::vector<std::string> files;
    // Eleven files are opened, one more than the history holds, so the first one falls off the
    // end.
    for (int n = 1; n <= 11; ++n) files.push_back(Drawing("F" + std::to_string(n) + ".DG4"));
    for (const auto& f : files) form->OpenDrawingFile(QString::fromStdString(f));
    EXPECT_EQ(form->DrawingWindowCount(), 11);
    const FileHistory& h = form->History();
    // Newest first: files[10] is place 0 and files[1] is place 9, while files[0] is gone.
    EXPECT_EQ(h.Places[0], files[10]);
    EXPECT_EQ(h.Places[9], files[1]);
    for (QAction* item : form->HistoryItems) EXPECT_TRUE(item->isVisible());
    // The menu text is "&", the place index, a space and the full path.
    EXPECT_EQ(form->HistoryItems[0]->text(), QString::fromStdString("&0 " + files[10]));

    // F8 is open: its history item brings that window to the front.
    ASSERT_EQ(h.Places[3], files[7]);
    // History0Click takes a place index; place 3 holds files[7], since places count back from
    // files[10].
    form->History0Click(3);
    EXPECT_EQ(form->DrawingWindowCount(), 11);
    EXPECT_EQ(form->ActiveChild()->Caption(), QString::fromStdString(files[7]));

    // A missing file opens nothing.
    fs::remove(files[1]);
    // The window of files[1] is closed, so its history item has to read the file from disk, which
    // has just been removed.
    for (TChildForm* f : form->DrawingWindows())
        if (f->Caption() == QString::fromStdString(files[1])) form->SubWindowOf(f)->close();
    Flush();
    // The beep count is taken here, so the check below shows the failed open added none.
    const int beeps = user.services.beeps;
    form->History0Click(9);
    ASSERT_TRUE(Said("ファイルが見つかりません。"));
    // The plain stop message: no beep before it.
    EXPECT_EQ(user.services.messages.back().icon, MsgIcon::Error);
    EXPECT_EQ(user.services.messages.back().caption, Settings().MessageCaption);
    EXPECT_EQ(user.services.beeps, beeps);
    // Ten windows remain: one was closed and the failed open added none.
    EXPECT_EQ(form->DrawingWindowCount(), 10);

    // The history lives on in the settings file.
    Close();
    IniSettingsStore store;
    EXPECT_EQ(store.ReadText("History", "File_0"), files[10]);
    Open();
    // The second run reads the history back unchanged, keeping the entry for the removed file in
    // place 9.
    EXPECT_EQ(form->History().Places[9], files[1]);
    EXPECT_TRUE(form->HistoryItems[9]->isVisible());
}

TEST_F(ZrCadFormTest, ASaveThatFailsKeepsTheWindowModified)
{
    // The drawing folder is a file: nothing can be written there.
    std::ofstream(home.Root() / "NOTAFOLDER") << "x";
    // The drawing folder names a regular file, so saving the new untitled drawing into it cannot
    // succeed.
    Settings().Dg4Folder = (home.Root() / "NOTAFOLDER").string();
    form->FileNewItemClick();
    TChildForm* child = form->ActiveChild();
    ASSERT_NE(child, nullptr);
    AddLine(child->Window(), false, 0, 0, 5, 5);
    child->SetModified(true);
    form->AcOverWriteExecute();
    EXPECT_TRUE(child->IsModified());
    EXPECT_TRUE(Said(kSaveFailedMessage));

    // Save As to a good place clears it and takes the new caption and history place.
    const fs::path good = home.Root() / "GOOD.DG4";
    // The queued path is the answer the scripted file dialog gives to Save As.
    user.services.files.push_back(good.string());
    form->AcSaveAsExecute();
    EXPECT_FALSE(child->IsModified());
    EXPECT_EQ(child->Caption(), QString::fromStdString(good.string()));
    EXPECT_EQ(form->History().Places[0], good.string());
    // The file on disk holds exactly the encoding of the window's current contents.
    EXPECT_EQ(ReadBytes(good), EncodeDrawing(child->Window()));
}

// A drawing read from a damaged file holds only part of it: the first plain save asks before it
// replaces the file, a refusal leaves the file byte for byte, and once agreed the drawing is the
// window's own.
TEST_F(ZrCadFormTest, ADamagedDrawingIsOverwrittenOnlyWhenTheUserAgrees)
{
    const std::string path = Drawing("CUT.DG4", 3);
    std::string bytes = ReadBytes(path);
    bytes.resize(bytes.size() - 10); // the last line ends inside its body
    WriteBytes(path, bytes);
    form->OpenDrawingFile(QString::fromStdString(path));
    TChildForm* child = form->ActiveChild();
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(Said("図面ファイルが壊れています。"));
    AddLine(child->Window(), false, 0, 50, 10, 50);
    child->SetModified(true);
    form->UpdateActions();
    ASSERT_TRUE(form->AcOverWrite->isEnabled());

    // The expected question is the file's path followed by the damaged-drawing suffix.
    const std::string question = path + kDamagedOverwriteQuestion;
    // Answers are queued in advance and used by the message boxes that come next.
    user.services.answers = {MsgResult::No};
    form->AcOverWrite->trigger();
    ASSERT_EQ(user.services.messages.back().text, question);
    EXPECT_EQ(user.services.messages.back().buttons, MsgButtons::YesNo);
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_TRUE(child->IsModified());

    user.services.answers = {MsgResult::Yes};
    form->AcOverWrite->trigger();
    EXPECT_EQ(ReadBytes(path), EncodeDrawing(child->Window()));
    EXPECT_FALSE(child->IsModified());
    // The message count after the agreed save; the next plain save must add none.
    const std::size_t asked = user.services.messages.size();
    AddLine(child->Window(), false, 0, 60, 10, 60);
    child->SetModified(true);
    form->UpdateActions();
    form->AcOverWrite->trigger();
    EXPECT_EQ(user.services.messages.size(), asked); // its own file now: no question
    EXPECT_EQ(ReadBytes(path), EncodeDrawing(child->Window()));
}

TEST_F(ZrCadFormTest, PackKeepsTheLiveElementsAndEmptiesTheUndoJournal)
{
    form->OpenDrawingFile(QString::fromStdString(Drawing("PACK.DG4", 5)));
    TChildForm* child = form->ActiveChild();
    ASSERT_NE(child, nullptr);
    DrawingWindow& w = child->Window();
    ASSERT_EQ(w.EntityCount, 5);
    // One undo entry is recorded for slot 1, then slots 1 and 3 are marked deleted, leaving three
    // of the five elements live.
    PushUndo(w, UndoDeleted, 1);
    SetDeleted(w, 1);
    SetDeleted(w, 3);
    NextUndoGroup(w);
    ASSERT_GT(UndoJournal().UndoCount, 0);

    // The first pack is answered Cancel and keeps all five elements. The second runs with the
    // answer queue empty and packs.
    user.services.answers = {MsgResult::Cancel};
    form->DataBasePackClick();
    EXPECT_EQ(w.EntityCount, 5);
    form->DataBasePackClick();
    EXPECT_EQ(w.EntityCount, 3);
    for (EntitySlot s = 0; s < 3; ++s) EXPECT_FALSE(IsDeleted(w, s));
    // UndoJournal() is read without naming a window, and packing leaves it empty.
    EXPECT_EQ(UndoJournal().UndoCount, 0);
    EXPECT_TRUE(child->IsModified()); // the file on disk still holds the old numbering
}

TEST_F(ZrCadFormTest, DroppedFilesOpenTheDrawingsAndCloseTheWindowsOfTheOthers)
{
    const std::string a = Drawing("drop/A.DG4");
    const fs::path bad = home.Root() / "drop" / "NOTES.TXT";
    std::ofstream(bad) << "not a drawing";
    const std::string c = Drawing("drop/C.DG4");
    // Files are given in the order A, text file, C. The text file is reported and skipped. A and C
    // open in that order, so C heads the history, A follows, and place 2 stays empty.
    form->DropFiles({QString::fromStdString(a), QString::fromStdString(bad.string()), QString::fromStdString(c)});
    Flush();
    EXPECT_EQ(Captions(), (QStringList{QString::fromStdString(a), QString::fromStdString(c)}));
    EXPECT_TRUE(Said(kWrongFormatMessage));
    EXPECT_EQ(form->History().Places[0], c);
    EXPECT_EQ(form->History().Places[1], a);
    EXPECT_EQ(form->History().Places[2], "");
}

// A file refused as not a drawing (empty, or text named *.DG4): File Open and the history keep
// the empty window titled with its path, as the drawing windows' rules say; nothing is saved over
// the file without the user's consent, and a dropped one opens no window.
TEST_F(ZrCadFormTest, ARefusedFileIsNeverReplacedWithoutConsent)
{
    // Two kinds of refused file: one with no bytes at all, and one holding text under a drawing
    // name.
    const fs::path empty = home.Root() / "EMPTY.DG4";
    const fs::path text = home.Root() / "NOTES.DG4";
    WriteBytes(empty.string(), "");
    WriteBytes(text.string(), "not a drawing\n");
    for (const fs::path& file : {empty, text}) {
        SCOPED_TRACE(file.string());
        const std::string bytes = ReadBytes(file.string());
        // Messages are cleared on each pass, so Said finds only this file's report.
        user.services.messages.clear();
        form->OpenDrawingFile(QString::fromStdString(file.string()));
        ASSERT_TRUE(Said(kWrongFormatMessage));
        TChildForm* child = form->ActiveChild();
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->Caption(), QString::fromStdString(file.string()));
        EXPECT_EQ(child->Window().EntityCount, 0);
        form->UpdateActions();
        EXPECT_FALSE(form->AcOverWrite->isEnabled()); // unchanged: nothing to save

        AddLine(child->Window(), false, 0, 0, 10, 0);
        child->SetModified(true);
        form->UpdateActions();
        user.services.answers = {MsgResult::No};
        form->AcOverWrite->trigger();
        // The question uses the plain overwrite suffix, not the one for damaged drawings.
        EXPECT_EQ(user.services.messages.back().text, file.string() + kOverwriteQuestionSuffix);
        EXPECT_EQ(ReadBytes(file.string()), bytes);
        EXPECT_TRUE(child->IsModified());
        // Clearing the modified flag keeps the close from asking, and Flush removes the window
        // before the next pass.
        child->SetModified(false);
        form->SubWindowOf(child)->close();
        Flush();
    }
    // Dropped, the same two files open no window at all, unlike File Open.
    form->DropFiles({QString::fromStdString(empty.string()), QString::fromStdString(text.string())});
    Flush();
    EXPECT_EQ(form->DrawingWindowCount(), 0);
}

TEST_F(ZrCadFormTest, AHandedOverFileOpensInANewWindowTitledWithItsPath)
{
    // The folder name holds a space, so the caption check shows the path arrives whole.
    const std::string a = Drawing("with space/PART.DG4", 2);
    form->ReceiveHandOver(QString::fromStdString(a));
    ASSERT_EQ(Captions(), QStringList{QString::fromStdString(a)});
    EXPECT_EQ(form->ActiveChild()->Window().EntityCount, 2);
    EXPECT_EQ(form->SubWindowOf(form->ActiveChild())->windowTitle(), QString::fromStdString(a));
    EXPECT_EQ(form->History().Places[0], ""); // the hand-over leaves the history alone

    form->ReceiveHandOver(QString()); // only to the front
    EXPECT_EQ(form->DrawingWindowCount(), 1);
}

TEST_F(ZrCadFormTest, AFileAlreadyShownIsBroughtToTheFrontByEveryWayOfOpeningIt)
{
    const std::string a = Drawing("parts/A.DG4", 2);
    const std::string b = Drawing("B.DG4", 3);
    // A symbolic link, a path with "..", and the plain path all name the same file; every way of
    // opening must find the window already showing it.
    fs::create_symlink(a, home.Root() / "LINK.DG4");
    const QString q = QString::fromStdString(a);
    const QString dotted = QString::fromStdString((home.Root() / "parts" / ".." / "parts" / "A.DG4").string());
    const QString linked = QString::fromStdString((home.Root() / "LINK.DG4").string());
    form->OpenDrawingFile(q);
    TChildForm* shown = form->ActiveChild();
    form->OpenDrawingFile(QString::fromStdString(b));
    ASSERT_NE(form->ActiveChild(), shown);

    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"file open",
         [&] {
             // The next modal File Open dialog is answered by choosing q in it, without waiting
             // for a user.
             const NextModalAnswer<TCADOpenDialog> answering([&](TCADOpenDialog& d) { ChooseFileIn(d, q); });
             form->FileOpenItemClick();
         }},
        {"by name", [&] { form->OpenDrawingFile(dotted); }},
        {"history", [&] { form->History0Click(1); }},
        {"hand-over", [&] { form->ReceiveHandOver(q); }},
        {"command line", [&] { form->OpenCommandLineFile(q); }},
        {"drop", [&] { form->DropFiles({linked}); }},
    };
    for (const auto& [way, open] : ways) {
        // B's window is made active before each way, so passing shows a switch back to shown.
        form->MdiArea->setActiveSubWindow(form->SubWindowOf(form->DrawingWindows().back()));
        ASSERT_NE(form->ActiveChild(), shown);
        // B, opened later, is place 0 and A is place 1, which is what History0Click(1) opens.
        // Checking this on every pass also shows that no earlier way reordered the history when it
        // only brought a window to the front.
        ASSERT_EQ(form->History().Places[1], a);
        open();
        EXPECT_EQ(form->DrawingWindowCount(), 2) << way;
        EXPECT_EQ(form->ActiveChild(), shown) << way;
    }
    EXPECT_EQ(shown->Window().EntityCount, 2);
    // None of the ways shows a message.
    EXPECT_TRUE(user.services.messages.empty());
}

TEST_F(ZrCadFormTest, ASaveOverAFileChangedOnDiskAsksFirst)
{
    const std::string path = Drawing("S.DG4", 1);
    form->OpenDrawingFile(QString::fromStdString(path));
    TChildForm* child = form->ActiveChild();
    ASSERT_NE(child, nullptr);
    // Each call adds a line at height y and marks the window modified, so Overwrite is enabled.
    auto draw = [&](double y) {
        AddLine(child->Window(), false, 0, y, 10, y);
        child->SetModified(true);
        form->UpdateActions();
    };
    const std::string question = path + kChangedElsewhereQuestion;
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"another drawing saved over it", [&] { Drawing("S.DG4", 5); }},
        {"same size, newer time",
         [&] { fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2)); }},
    };
    for (const auto& [change, make] : changes) {
        draw(20);
        make();
        // The file as the outside change left it; a No must keep it byte for byte.
        const std::string theirs = ReadBytes(path);
        user.services.answers = {MsgResult::No};
        const std::size_t before = user.services.messages.size();
        form->AcOverWrite->trigger();
        ASSERT_EQ(user.services.messages.size(), before + 1) << change;
        EXPECT_EQ(user.services.messages.back().text, question) << change;
        EXPECT_EQ(user.services.messages.back().buttons, MsgButtons::YesNo) << change;
        EXPECT_EQ(ReadBytes(path), theirs) << change << ": declined, the file is untouched";
        EXPECT_TRUE(child->IsModified()) << change;

        user.services.answers = {MsgResult::Yes};
        form->AcOverWrite->trigger();
        EXPECT_EQ(ReadBytes(path), EncodeDrawing(child->Window())) << change;
        EXPECT_FALSE(child->IsModified()) << change;
    }
    // Its own write is not a change made elsewhere, nor is a file that has gone.
    const std::size_t asked = user.services.messages.size();
    draw(30);
    form->AcOverWrite->trigger();
    // The file is removed between two saves; the second save writes it anew without asking.
    fs::remove(path);
    draw(40);
    form->AcOverWrite->trigger();
    EXPECT_EQ(user.services.messages.size(), asked);
    EXPECT_EQ(ReadBytes(path), EncodeDrawing(child->Window()));
}

TEST_F(ZrCadFormTest, ClosingAsksForModifiedDrawingsAndWaitsForRunningWork)
{
    form->FileNewItemClick();
    form->ActiveChild()->SetModified(true);

    struct Refusal {
        const char* message;
        std::function<void(bool)> set;
    };
    // Each refusal switches on a shared state that makes closing refuse with exactly one message;
    // the state is switched off again before the next one.
    const Refusal refusals[] = {
        {"プロッター出力中です。", [](bool on) { PlotState().store(on ? 1 : 0); }},
        {"ＣＡＭ実行中です。", [](bool on) { CamState().CamMode = on ? 1 : 0; }},
    };
    for (const Refusal& r : refusals) {
        r.set(true);
        user.services.messages.clear();
        EXPECT_FALSE(form->close()) << r.message;
        ASSERT_EQ(user.services.messages.size(), 1u);
        EXPECT_EQ(user.services.messages[0].text, r.message);
        r.set(false);
    }

    // The modified drawing asks; Cancel keeps everything open.
    user.services.messages.clear();
    // Cancel at the question about the modified drawing keeps the window and the form.
    user.services.answers = {MsgResult::Cancel};
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(Said("編集されていますが、破棄しますか。"));
    EXPECT_EQ(form->DrawingWindowCount(), 1);
    EXPECT_TRUE(form->isVisible());

    // Ok discards the change, so the close goes through and, after Flush, no window is left.
    user.services.answers = {MsgResult::Ok};
    EXPECT_TRUE(form->close());
    Flush();
    EXPECT_EQ(form->DrawingWindowCount(), 0);
}

TEST_F(ZrCadFormTest, ThePromptGoesWithTheLastDrawing)
{
    form->FileNewItemClick();
    form->FileNewItemClick();
    // The same command is started in each window, so the prompt is set while both exist.
    StartCommand(form->ActiveChild()->Window(), 0x0102);
    EXPECT_EQ(form->PromptBox->text(), QString::fromUtf8("対角１を入力して下さい。"));
    // Closing one of the two windows keeps the prompt, since another drawing remains.
    form->FileCloseItemClick();
    Flush();
    ASSERT_EQ(form->DrawingWindowCount(), 1);
    StartCommand(form->ActiveChild()->Window(), 0x0102);
    form->FileCloseItemClick();
    Flush();
    EXPECT_EQ(form->DrawingWindowCount(), 0);
    // Once the last drawing window is gone, the prompt is empty.
    EXPECT_EQ(form->PromptBox->text(), QString());
}

TEST_F(ZrCadFormTest, NoNewWindowWhileACamJobRuns)
{
    // With CamMode set, both a new drawing and a hand-over are refused; it is reset at the end
    // because the state outlives the form.
    CamState().CamMode = 1;
    form->FileNewItemClick();
    form->ReceiveHandOver(QString::fromStdString(Drawing("A.DG4")));
    EXPECT_EQ(form->DrawingWindowCount(), 0);
    EXPECT_TRUE(Said("ＣＡＭ実行中です。"));
    CamState().CamMode = 0;
}

TEST_F(ZrCadFormTest, ToolBarPlacesAndThePageListWidthSurviveARun)
{
    // The position a first run gives the tool bar in an empty home.
    EXPECT_EQ(form->ToolBar4->pos(), QPoint(139, 37));
    form->ToolBar4->move(300, 37);
    Close();
    IniSettingsStore store;
    // Closing writes the tool bar's left edge and the bar height to the CONFIG section.
    EXPECT_EQ(store.ReadInteger("CONFIG", "ToolBar4Left"), 300);
    EXPECT_EQ(store.ReadInteger("CONFIG", "ToolBarHeight"), 74);
    store.WriteInteger("CONFIG", "QuickPageWidth", 0);
    // Flushed before Open, so the next run reads the zero width.
    store.Flush();
    Open();
    EXPECT_EQ(form->ToolBar4->pos(), QPoint(300, 37));
    Close();
    IniSettingsStore after;
    // The zero width is not kept: after the second run the stored value is 2.
    EXPECT_EQ(after.ReadInteger("CONFIG", "QuickPageWidth"), 2);
}
