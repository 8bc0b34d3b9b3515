// The file list of the program's own file dialogs: a drawing whose name is Shift-JIS (not UTF-8)
// is listed under its Japanese name beside the others and opens from the Open dialog; the type and
// date columns show their whole texts, the date in Japanese form under a C locale too; the PDF
// save of the print preview names its file type. Pictures of the dialogs are kept in the test's
// build folder.
#include "app/DialogRegistry.h"
#include "app/ChildForm.h"
#include "app/ZrCadForm.h"
#include "core/Settings.h"
#include "engine/DrawingWindow.h"
#include "exchange/forms/CADOpenDialog.h"
#include "model/AddEntity.h"
#include "model/DrawingFile.h"
#include "model/Pages.h"
#include "output/forms/PrintForm.h"
#include "platform/FileListModel.h"
#include "platform/FileNames.h"
#include "platform/QtUserServices.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/WorkstationRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string kSjisName = "\x90\x7d\x96\xca.DG4"; // 図面.DG4 in Shift-JIS

struct FileDialogListsTest : ::testing::Test, WorkstationWindow {
    FileDialogListsTest() { CreateDialogs(form.get()); }
    ~FileDialogListsTest() override { DestroyDialogs(); }
    // A drawing of n lines at path.
    static void Drawing(const fs::path& path, int lines)
    {
        DrawingModel m(1000, StringLimitFor(1000));
        InitPage(m, 0);
        for (int i = 0; i < lines; ++i) AddLine(m, false, 0, i, 10, i);
        ASSERT_TRUE(WriteDrawing(m, path.string()));
    }
};

// Waits until the view lists n rows under its root.
void WaitForRows(QAbstractItemView* view, int n)
{
    for (int i = 0; i < 300 && view->model()->rowCount(view->rootIndex()) < n; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

QStringList Column(QAbstractItemView* view, int column)
{
    QStringList texts;
    const QAbstractItemModel* m = view->model();
    for (int r = 0; r < m->rowCount(view->rootIndex()); ++r)
        texts << m->index(r, column, view->rootIndex()).data().toString();
    return texts;
}

// In the shown open dialog, once it lists the two drawings: the row of the Shift-JIS drawing made
// current in the view shown, which takes the focus as a click gives it. The view, or nullptr (the
// dialog rejected) without views or such a row; names: the names the list shows.
QAbstractItemView* TakeShiftJisRow(TCADOpenDialog& d, QStringList& names)
{
    auto* list = d.findChild<QListView*>(QStringLiteral("listView"));
    auto* tree = d.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (list) WaitForRows(list, 2);
    names = list ? Column(list, 0) : QStringList();
    const int row = static_cast<int>(names.indexOf(QString::fromUtf8("図面.DG4")));
    if (!list || !tree || row < 0) {
        d.reject();
        return nullptr;
    }
    QAbstractItemView* view = tree->isVisible() ? static_cast<QAbstractItemView*>(tree) : list;
    QApplication::setActiveWindow(&d);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(row, 0, view->rootIndex()));
    return view;
}

TEST_F(FileDialogListsTest, AShiftJisNamedDrawingIsListedAndOpensFromTheOpenDialog)
{
    const fs::path folder(Settings().Dg4Folder);
    fs::create_directories(folder);
    Drawing(folder / "ascii.DG4", 1);
    Drawing(folder / kSjisName, 3);
    fs::create_directories(folder / "\x95\x94.old"); // a folder of a Shift-JIS name: not a file

    QStringList names, types;
    bool openEnabled = false;
    int previewed = 0;
    const NextModalAnswer<TCADOpenDialog> answering([&](TCADOpenDialog& d) {
        QAbstractItemView* view = TakeShiftJisRow(d, names);
        if (!view) return;
        types = Column(d.findChild<QTreeView*>(QStringLiteral("treeView")), 2);
        view->selectionModel()->select(view->currentIndex(),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QApplication::processEvents();
        if (d.Preview()) previewed = d.Preview()->State().RecordLength();
        fs::create_directories(TestPictureFolder().toStdString());
        d.grab().save(TestPictureFolder() + QStringLiteral("/OpenDialog-ShiftJisName.png"));
        auto* buttons = d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QAbstractButton* open = nullptr;
        for (QAbstractButton* b : buttons ? buttons->buttons() : QList<QAbstractButton*>())
            if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) open = b;
        openEnabled = open && open->isEnabled();
        if (open) open->click();
        if (d.isVisible()) d.reject();
    });
    form->FileOpenItemClick();
    EXPECT_TRUE(names.contains(QStringLiteral("ascii.DG4"))) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains(QString::fromUtf8("図面.DG4"))) << names.join(' ').toStdString();
    EXPECT_EQ(names.size(), 2) << names.join(' ').toStdString();
    EXPECT_TRUE(openEnabled);
    EXPECT_GT(previewed, 2) << "the preview shows the chosen drawing";
    ASSERT_EQ(form->DrawingWindowCount(), 1);
    DrawingWindow& w = form->ActiveChild()->Window();
    EXPECT_EQ(w.EntityCount, 3);
    EXPECT_EQ(PathFromQString(form->ActiveChild()->Caption()), (folder / kSjisName).string());

    // Enter on the row opens it as well (another window: the first is brought to the front).
    int opened = form->DrawingWindowCount();
    form->FileCloseItemClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(form->DrawingWindowCount(), opened - 1);
    const NextModalAnswer<TCADOpenDialog> enterAnswer([&](TCADOpenDialog& d) {
        QStringList shown;
        QAbstractItemView* view = TakeShiftJisRow(d, shown);
        if (!view) return;
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(view, &enter);
        if (d.isVisible()) d.reject();
    });
    form->FileOpenItemClick();
    EXPECT_EQ(form->DrawingWindowCount(), opened);
    EXPECT_EQ(fs::path(PathFromQString(form->ActiveChild()->Caption())).filename().string(), kSjisName);
}

// Whatever the locale (a C locale too) the date column reads in Japanese form, and neither the drawing's type nor the
// date is cut short; the date column ends inside the list however wide the dialog (in a narrow one
// the type gives way).
TEST_F(FileDialogListsTest, TypeAndDateColumnsShowTheirWholeTexts)
{
    const fs::path folder(Settings().Dg4Folder);
    fs::create_directories(folder);
    Drawing(folder / "PLATE.DG4", 1);
    Drawing(folder / kSjisName, 1);
    QStringList dates;
    std::vector<std::string> cut;
    const NextModalAnswer<TCADOpenDialog> answering([&](TCADOpenDialog& d) {
        auto* tree = d.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!tree) return d.reject();
        d.setViewMode(QFileDialog::Detail);
        WaitForRows(tree, 2);
        for (int i = 0; i < 30; ++i) { // the types come in after the names
            QApplication::processEvents();
            QThread::msleep(10);
        }
        dates = Column(tree, 3);
        // At the dialog's width and made narrower and wider: nothing runs past the list's right edge.
        for (const int widen : {0, -120, 200}) {
            d.resize(d.width() + widen, d.height());
            for (int i = 0; i < 10; ++i) QApplication::processEvents();
            for (int column : widen < 0 ? std::vector<int>{3} : std::vector<int>{2, 3}) // the type may give way
                for (const QString& text : Column(tree, column))
                    if (tree->header()->sectionSize(column) < tree->fontMetrics().horizontalAdvance(text) + 4)
                        cut.push_back(text.toStdString());
            QHeaderView* header = tree->header();
            if (header->sectionViewportPosition(3) + header->sectionSize(3) > tree->viewport()->width())
                cut.push_back("the date column at a width of " + std::to_string(d.width()));
            if (widen == 0) {
                fs::create_directories(TestPictureFolder().toStdString());
                d.grab().save(TestPictureFolder() + QStringLiteral("/OpenDialog-Columns.png"));
            }
        }
        d.reject();
    });
    form->FileOpenItemClick();
    ASSERT_EQ(dates.size(), 2);
    for (const QString& date : dates)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{1,2}:\\d{2}$")).match(date).hasMatch())
            << date.toStdString();
    EXPECT_TRUE(cut.empty()) << (cut.empty() ? std::string() : cut.front()) << " (" << cut.size() << ")";
}

// "ファイルへ保存" of the print preview names its file type in the save dialog.
TEST_F(FileDialogListsTest, ThePdfSaveNamesItsFileType)
{
    QtUserServices services(form.get());
    SetServices(&services);
    form->FileNewItemClick();
    ASSERT_EQ(form->DrawingWindowCount(), 1);
    auto* print = DialogAs<TPrintForm>("TPrintForm", form.get());
    ASSERT_NE(print, nullptr);
    QStringList types;
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<TPrintForm*>(QApplication::activeModalWidget());
        if (!preview) return;
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                types = d->nameFilters();
                fs::create_directories(TestPictureFolder().toStdString());
                d->grab().save(TestPictureFolder() + QStringLiteral("/PdfSaveDialog.png"));
                d->reject();
            }
        });
        preview->FileSave->click();
        preview->close();
    });
    print->ShowPreview(form->ActiveChild()->Window());
    SetServices(&user.services);
    ASSERT_FALSE(types.isEmpty());
    EXPECT_TRUE(types.front().startsWith(QStringLiteral("PDF 形式"))) << types.front().toStdString();
}

} // namespace
