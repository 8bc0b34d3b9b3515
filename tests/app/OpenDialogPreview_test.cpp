// File Open's dialog as the program shows it (its drawing folder, its file type): the preview
// follows the file chosen from the keyboard, a name typed into the name box or the arrow keys in
// the list, just as it follows a click.
#include "app/DialogRegistry.h"
#include "app/ZrCadForm.h"
#include "core/Settings.h"
#include "exchange/forms/CADOpenDialog.h"
#include "model/AddEntity.h"
#include "model/DrawingFile.h"
#include "model/Pages.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/WorkstationRun.h"

#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QThread>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct OpenDialogPreviewTest : ::testing::Test, WorkstationWindow {
    OpenDialogPreviewTest() { CreateDialogs(form.get()); }
    ~OpenDialogPreviewTest() override { DestroyDialogs(); }
};

void TypeKey(QWidget* w, int key, const QString& text = QString())
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
    QApplication::processEvents();
}

TEST_F(OpenDialogPreviewTest, ThePreviewFollowsTypedNamesAndArrowKeys)
{
    const fs::path folder(Settings().Dg4Folder);
    fs::create_directories(folder);
    for (int lines : {1, 2}) {
        DrawingModel m(1000, StringLimitFor(1000));
        InitPage(m, 0);
        for (int i = 0; i < lines; ++i) AddLine(m, false, 0, i, 10, i);
        ASSERT_TRUE(WriteDrawing(m, (folder / (lines == 1 ? "A.DG4" : "B.DG4")).string()));
    }
    fs::copy_file(fs::path(ZR_FIXTURES) / "drawing" / "sample.DG4", folder / "sample3.DG4");

    // What the preview held after each step: the name typed, then the first entry, down, down, up.
    std::vector<int> shown;
    const NextModalAnswer<TCADOpenDialog> answering([&](TCADOpenDialog& d) {
        auto* list = d.findChild<QListView*>(QStringLiteral("listView"));
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const TCADPanel* panel = d.Preview();
        if (list && name && panel) {
            for (int i = 0; i < 300 && list->model()->rowCount(list->rootIndex()) < 3; ++i) {
                QApplication::processEvents();
                QThread::msleep(10);
            }
            name->setFocus();
            for (QChar c : QStringLiteral("sample3.DG4")) TypeKey(name, c.toUpper().unicode(), QString(c));
            shown.push_back(panel->State().RecordLength());
            name->clear();
            list->setFocus();
            list->setCurrentIndex(list->model()->index(0, 0, list->rootIndex()));
            shown.push_back(panel->State().RecordLength());
            for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
                TypeKey(list, key);
                shown.push_back(panel->State().RecordLength());
            }
        }
        d.reject();
    });
    form->FileOpenItemClick();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_GT(shown[0], 2); // sample3.DG4
    EXPECT_EQ(shown[1], 1); // A.DG4
    EXPECT_EQ(shown[2], 2); // B.DG4
    EXPECT_GT(shown[3], 2); // sample3.DG4
    EXPECT_EQ(shown[4], 2); // B.DG4
    EXPECT_EQ(form->DrawingWindowCount(), 0); // cancelled
}

// A path typed into the name box and Enter: the drawing opens, and the completion list the typing
// brought up goes with the dialog, so the next click reaches the drawing.
TEST_F(OpenDialogPreviewTest, TheCompletionListGoesWithTheDialog)
{
    const fs::path folder(Settings().Dg4Folder);
    fs::create_directories(folder);
    for (const char* name : {"PLATE1.DG4", "PLATE2.DG4"}) {
        DrawingModel m(1000, StringLimitFor(1000));
        InitPage(m, 0);
        AddLine(m, false, 0, 0, 10, 0);
        ASSERT_TRUE(WriteDrawing(m, (folder / name).string()));
    }
    bool popupShown = false;
    const NextModalAnswer<TCADOpenDialog> answering([&](TCADOpenDialog& d) {
        auto* list = d.findChild<QListView*>(QStringLiteral("listView"));
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!list || !name) return d.reject();
        for (int i = 0; i < 300 && list->model()->rowCount(list->rootIndex()) < 2; ++i) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
        name->setFocus();
        for (QChar c : QString::fromStdString((folder / "PLATE").string())) TypeKey(name, c.unicode(), QString(c));
        for (int i = 0; i < 50 && !popupShown; ++i) {
            QApplication::processEvents();
            popupShown = name->completer() && name->completer()->popup()->isVisible();
            QThread::msleep(10);
        }
        for (QChar c : QStringLiteral("2.DG4")) TypeKey(name, c.unicode(), QString(c));
        TypeKey(QApplication::focusWidget() ? QApplication::focusWidget() : name, Qt::Key_Return, QStringLiteral("\r"));
    });
    form->FileOpenItemClick();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_TRUE(popupShown) << "the typing brought up the completion list";
    EXPECT_EQ(form->DrawingWindowCount(), 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && (w->windowFlags() & Qt::Popup) == Qt::Popup) << w->metaObject()->className();
}

} // namespace
