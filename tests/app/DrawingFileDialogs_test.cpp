// The open and save dialogs of drawings as the program shows them: one name for the drawing file
// type in both, and the dialogs in Japanese (Qt's own words included: a folder's type reads
// "フォルダ").
#include "app/ChildForm.h"
#include "app/DialogRegistry.h"
#include "app/ToolPanelAttach.h"
#include "app/ZrCadForm.h"
#include "core/Settings.h"
#include "platform/QtTranslations.h"
#include "platform/QtUserServices.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestHome.h"
#include "tests/support/WorkstationRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// What a file dialog showed: its file types, the label of the type box, and the type its list gives
// the folder it holds.
struct DialogSeen {
    QStringList types;
    QString typeLabel, folderType;
};

// Looks at the next file dialog shown, then closes it.
void LookAtNextFileDialog(DialogSeen& seen)
{
    QTimer::singleShot(0, [&seen] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        seen.types = d->nameFilters();
        if (auto* label = d->findChild<QLabel*>(QStringLiteral("fileTypeLabel"))) seen.typeLabel = label->text();
        auto* tree = d->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        // The folder's entry, once the list has read the folder.
        for (int i = 0; i < 300 && seen.folderType.isEmpty(); ++i) {
            QApplication::processEvents();
            const QAbstractItemModel* m = tree->model();
            for (int r = 0; r < m->rowCount(tree->rootIndex()); ++r)
                if (m->index(r, 0, tree->rootIndex()).data().toString() == QStringLiteral("部品"))
                    seen.folderType = m->index(r, 2, tree->rootIndex()).data().toString();
            if (seen.folderType.isEmpty()) QThread::msleep(10);
        }
        d->reject();
    });
}

TEST(DrawingFileDialogs, OneNameForTheDrawingTypeAndJapaneseWords)
{
    QApplication& app = App();
    ASSERT_TRUE(InstallJapaneseTranslations(app)); // Qt's catalogue, installed by the setup
    TestHome home;
    setenv("XDG_DATA_HOME", (home.Root() / "xdg").c_str(), 1);
    std::unique_ptr<TZrCadForm> form = StartWorkstation();
    QtUserServices services(form.get());
    SetServices(&services);
    struct End {
        std::unique_ptr<TZrCadForm>& form;
        ~End()
        {
            SetServices(nullptr);
            EndWorkstation(form);
            DestroyDialogs();
            unsetenv("XDG_DATA_HOME");
        }
    } end{form};
    CreateDialogs(form.get());
    form->show();
    fs::create_directories(fs::path(Settings().Dg4Folder) / "部品");
    form->FileNewItemClick();
    ASSERT_EQ(form->DrawingWindowCount(), 1);

    DialogSeen open, save;
    LookAtNextFileDialog(open);
    form->FileOpenItemClick();
    LookAtNextFileDialog(save);
    form->AcSaveAsExecute();

    ASSERT_FALSE(open.types.isEmpty());
    EXPECT_TRUE(open.types.front().startsWith(QStringLiteral("ＺＲＣＡＤ 形式"))) << open.types.front().toStdString();
    EXPECT_EQ(save.types, open.types);
    for (const DialogSeen* seen : {&open, &save}) {
        EXPECT_EQ(seen->typeLabel, QStringLiteral("ファイルの種類:"));
        EXPECT_EQ(seen->folderType, QStringLiteral("フォルダ"));
    }
    EXPECT_EQ(form->DrawingWindowCount(), 1); // both dialogs were cancelled
}

} // namespace
