// The file list of the program's own file dialogs: a drawing whose name is Shift-JIS (not UTF-8)
// is listed under its Japanese name beside the others and opens from the Open dialog, chosen in
// the list or typed into the name box; the type and date columns show their whole texts, the date in Japanese form under a C locale too; the PDF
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
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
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

// A Shift-JIS name typed into the name box, as the list shows it, opens its drawing: with or
// without the extension, below a folder (a Shift-JIS one too), and as a whole path typed while the
// dialog shows another folder; a typed name that is not there opens nothing.
TEST_F(FileDialogListsTest, AShiftJisNameTypedIntoTheNameBoxOpensItsDrawing)
{
    const fs::path folder(Settings().Dg4Folder);
    const std::string oldFolder = "\x8b\x8c"; // 旧
    fs::create_directories(folder / "sub");
    fs::create_directories(folder / oldFolder);
    Drawing(folder / "\x95\x94\x95\x69.DG4", 1);             // 部品.DG4
    Drawing(folder / "sub" / kSjisName, 2);                      // sub/図面.DG4
    Drawing(folder / oldFolder / "\x95\x94\x95\x69.DG4", 3); // 旧/部品.DG4
    const QString shownFolder = QString::fromStdString(folder.string());
    struct Case {
        QString typed;
        QString from; // the folder the dialog shows
        std::string opened;
    } cases[] = {
        {QString::fromUtf8("部品"), shownFolder, (folder / "\x95\x94\x95\x69.DG4").string()},
        {QString::fromUtf8("部品.DG4"), shownFolder, (folder / "\x95\x94\x95\x69.DG4").string()},
        {QString::fromUtf8("sub/図面"), shownFolder, (folder / "sub" / kSjisName).string()},
        {QString::fromUtf8("旧/部品.DG4"), shownFolder, (folder / oldFolder / "\x95\x94\x95\x69.DG4").string()},
        {shownFolder + QString::fromUtf8("/部品"), QString::fromStdString(home.Root().string()),
         (folder / "\x95\x94\x95\x69.DG4").string()},
        {shownFolder + QString::fromUtf8("/sub/図面.DG4"), QString::fromStdString((folder / "sub").string()),
         (folder / "sub" / kSjisName).string()},
        {QString::fromUtf8("部"), shownFolder, ""},
    };
    QStringList notFound; // the dialog's own word on a name it does not find
    const EachModalAnswer<QMessageBox> noted([&](QMessageBox& m) {
        notFound << m.text();
        m.accept();
    });
    for (const Case& c : cases) {
        const NextModalAnswer<TCADOpenDialog> answering([&](TCADOpenDialog& d) {
            d.setDirectory(c.from);
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) return d.reject();
            QApplication::setActiveWindow(&d);
            name->setFocus();
            for (int i = 0; i < 20; ++i) QApplication::processEvents();
            for (QChar ch : c.typed) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(name, &key);
            }
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(name, &enter);
            if (d.isVisible()) d.reject();
        });
        const int before = form->DrawingWindowCount();
        form->FileOpenItemClick();
        if (c.opened.empty()) {
            EXPECT_EQ(form->DrawingWindowCount(), before) << c.typed.toStdString();
            ASSERT_EQ(notFound.size(), 1);
            EXPECT_TRUE(notFound.front().contains(c.typed)) << notFound.front().toStdString();
            continue;
        }
        EXPECT_TRUE(notFound.isEmpty()) << c.typed.toStdString();
        ASSERT_EQ(form->DrawingWindowCount(), before + 1) << c.typed.toStdString();
        EXPECT_EQ(PathFromQString(form->ActiveChild()->Caption()), c.opened) << c.typed.toStdString();
        form->FileCloseItemClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(user.services.messages.empty());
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
