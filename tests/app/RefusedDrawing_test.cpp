// A file that is not a drawing (empty, or text named *.DG4), opened every way the program opens
// drawings: "ファイル形式が違います", then a drawing window titled with the file and holding an
// empty drawing (the program's rule for a file it cannot read). Nothing ever replaces that file
// without the user's consent: the window has nothing to save until it is edited, and its save asks
// first; the file keeps its bytes when the answer is No. The Open dialog and the history put the
// file at the top of the history, the command line and a hand-over do not.
#include "app/ChildForm.h"
#include "app/DialogRegistry.h"
#include "app/DrawingFiles.h"
#include "app/ZrCadForm.h"
#include "exchange/forms/CADOpenDialog.h"
#include "model/AddEntity.h"
#include "model/DrawingFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/WorkstationRun.h"

#include <QAction>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

struct RefusedDrawingTest : ::testing::Test, WorkstationWindow {
    RefusedDrawingTest() { CreateDialogs(form.get()); }
    ~RefusedDrawingTest() override { DestroyDialogs(); }

    bool Said(const std::string& text) const
    {
        for (const auto& m : user.services.messages)
            if (m.text == text) return true;
        return false;
    }
};

TEST_F(RefusedDrawingTest, EveryWayOfOpeningKeepsTheFileAsItIs)
{
    const fs::path empty = home.Root() / "EMPTY.DG4";
    const fs::path text = home.Root() / "文書" / "NOTES.DG4";
    fs::create_directories(text.parent_path());
    WriteBytes(empty.string(), "");
    WriteBytes(text.string(), "ZRDRAW V\nnot a drawing\n");
    // A real drawing opened first, so that the history shows whether the refused file went on top.
    const fs::path drawing = fs::path(ZR_FIXTURES) / "drawing" / "sample.DG4";

    struct Way {
        const char* name;
        std::function<void(TZrCadForm&, const QString&)> open;
        bool toHistory;
    };
    const Way ways[] = {
        {"Open dialog",
         [](TZrCadForm& f, const QString& path) {
             const NextModalAnswer<TCADOpenDialog> answering(
                 [path](TCADOpenDialog& d) { ChooseFileIn(d, path); });
             f.FileOpenItemClick();
         },
         true},
        {"history",
         [](TZrCadForm& f, const QString& path) {
             f.UpdateFileHistory(path);
             f.UpdateFileHistory(QString::fromStdString((fs::path(ZR_FIXTURES) / "drawing" / "sample.DG4").string()));
             ASSERT_EQ(f.History().Places[1], path.toStdString());
             f.History0Click(1);
         },
         true},
        {"command line", [](TZrCadForm& f, const QString& path) { f.OpenCommandLineFile(path); }, false},
        {"hand-over", [](TZrCadForm& f, const QString& path) { f.ReceiveHandOver(path); }, false},
    };
    for (const Way& way : ways) {
        for (const fs::path& file : {empty, text}) {
            SCOPED_TRACE(std::string(way.name) + " " + file.string());
            const QString path = QString::fromStdString(file.string());
            const std::string bytes = ReadBytes(file.string());
            form->OpenDrawingFile(QString::fromStdString(drawing.string()));
            ASSERT_EQ(form->DrawingWindowCount(), 1);
            user.services.messages.clear();

            way.open(*form, path);
            EXPECT_TRUE(Said(kWrongFormatMessage));
            ASSERT_EQ(form->DrawingWindowCount(), 2);
            TChildForm* child = form->ActiveChild();
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(child->Caption(), path);
            EXPECT_EQ(child->Window().EntityCount, 0);
            EXPECT_FALSE(child->IsModified());
            EXPECT_EQ(form->History().Places[0] == file.string(), way.toHistory);
            form->UpdateActions();
            EXPECT_FALSE(form->AcOverWrite->isEnabled()); // nothing to save

            // Edited, its save asks before it replaces the file; No keeps the file and the edit.
            AddLine(child->Window(), false, 0, 0, 10, 0);
            child->SetModified(true);
            form->UpdateActions();
            ASSERT_TRUE(form->AcOverWrite->isEnabled());
            user.services.messages.clear();
            user.services.answers = {MsgResult::No};
            form->AcOverWrite->trigger();
            ASSERT_EQ(user.services.messages.size(), 1u);
            EXPECT_EQ(user.services.messages.back().text, file.string() + kOverwriteQuestionSuffix);
            EXPECT_EQ(ReadBytes(file.string()), bytes);
            EXPECT_TRUE(child->IsModified());

            for (TChildForm* f : form->DrawingWindows()) {
                f->SetModified(false);
                form->SubWindowOf(f)->close();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_EQ(form->DrawingWindowCount(), 0);
        }
    }
}

} // namespace
