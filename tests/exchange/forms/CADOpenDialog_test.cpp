// The open and save dialogs with the file preview, and the preview panel as a widget: the filter,
// the panel made on each showing, selections that fill it or leave it, the popup, the hint, panning
// and the bitmap.
#include "exchange/forms/CADOpenDialog.h"
#include "exchange/forms/CADPanelWidget.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestHome.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Converts through the narrow std::string form of the path; the names built here are plain ASCII,
// so nothing is lost on the way.
QString Path(const fs::path& p) { return QString::fromStdString(p.string()); }

void WriteDxf(const fs::path& path, const std::string& body)
{
    // Wraps the entities in a minimal DXF of group-code and value lines: one ENTITIES section,
    // then ENDSEC and EOF. Binary mode keeps each CR LF pair exactly as written on every platform.
    std::ofstream(path, std::ios::binary) << "0\r\nSECTION\r\n2\r\nENTITIES\r\n" << body << "0\r\nENDSEC\r\n0\r\nEOF\r\n";
}

// A LINE from (0, 0) to (100, 0): codes 10 and 20 give the start, 11 and 21 the end. A file
// holding only this has one record.
const std::string kLine = "0\r\nLINE\r\n10\r\n0\r\n20\r\n0\r\n11\r\n100\r\n21\r\n0\r\n";
// A CIRCLE about the origin with radius 5 (code 40); placed after kLine it makes a second record.
const std::string kCircle = "0\r\nCIRCLE\r\n10\r\n0\r\n20\r\n0\r\n40\r\n5\r\n";

TEST(CADOpenDialog, FiltersAndAFreshPanelOnEachShowing)
{
    App();
    TestHome home;
    TCADOpenDialog d;
    // Given as description, bar, pattern. The checks below expect one Qt name filter that lists
    // the pattern in upper and in lower case.
    d.Filter = QString::fromUtf8("ＺＲＣＡＤ 形式(*.DG4)|*.DG4");
    d.InitialDir = Path(home.Root());
    QStringList filters;
    bool panelWhileShown = false;
    // A zero-delay single shot fires only once the modal loop inside Execute runs. The lambda
    // therefore sees the dialog on screen, and its reject is what lets Execute return false.
    QTimer::singleShot(0, &d, [&] {
        filters = d.nameFilters();
        panelWhileShown = d.Preview() != nullptr;
        d.reject();
    });
    EXPECT_FALSE(d.Execute());
    ASSERT_EQ(filters.size(), 1);
    EXPECT_TRUE(filters.front().contains(QStringLiteral("*.DG4")));
    EXPECT_TRUE(filters.front().contains(QStringLiteral("*.dg4")));
    EXPECT_TRUE(panelWhileShown);
    EXPECT_EQ(d.Preview(), nullptr);
    // The width before showing, so the check below can see the preview panel widen the dialog.
    const int before = d.width();
    d.show();
    QApplication::processEvents();
    // A QPointer clears itself when its object is deleted, so the check after hide reads no freed
    // panel.
    QPointer<TCADPanel> first = d.Preview();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), TCADOpenDialog::kPreviewWidth);
    EXPECT_EQ(first->State().Color, 0xFFFFFFu);
    EXPECT_GT(d.width(), before);
    d.hide();
    QApplication::processEvents();
    EXPECT_FALSE(first); // deleted when the dialog closed
    // A second showing builds a new panel, so Preview is set again.
    d.show();
    QApplication::processEvents();
    ASSERT_TRUE(d.Preview());
    d.hide();
}

TEST(CADOpenDialog, SelectionsFillOrKeepThePanel)
{
    App();
    TestHome home;
    WriteDxf(home.Root() / "a.dxf", kLine);
    WriteDxf(home.Root() / "X.DXF", kLine + kCircle);
    // Begins like a DXF, so only its extension can keep it out of the preview.
    std::ofstream(home.Root() / "notes.txt") << "0\r\nSECTION\r\n";
    TCADSaveDialog d;
    d.show();
    QApplication::processEvents();
    TCADPanel* panel = d.Preview();
    ASSERT_NE(panel, nullptr);
    // Called directly, in place of the dialog's own selection handling; one LINE gives one record.
    d.DoSelectionChange(Path(home.Root() / "a.dxf"));
    EXPECT_EQ(panel->State().RecordLength(), 1);
    d.DoSelectionChange(Path(home.Root() / "notes.txt"));   // another extension keeps the picture
    d.DoSelectionChange(Path(home.Root() / "missing.dxf")); // a typed missing name changes nothing
    d.DoSelectionChange(Path(home.Root()));                 // a folder too
    EXPECT_EQ(panel->State().RecordLength(), 1);
    d.DoSelectionChange(Path(home.Root() / "X.DXF")); // the extension compared in lower case
    // The line plus the circle: two records replace the one.
    EXPECT_EQ(panel->State().RecordLength(), 2);
    d.hide();
}

// The preview follows the file the dialog would open however it was chosen: a name typed into the
// name box, the arrow keys in the list.
TEST(CADOpenDialog, ThePreviewFollowsTheKeyboard)
{
    App();
    TestHome home;
    WriteDxf(home.Root() / "a.dxf", kLine);
    WriteDxf(home.Root() / "b.dxf", kLine + kCircle);
    // The fixture drawing holds more than two records, which is all the checks below need to tell
    // it from both DXF files.
    fs::copy_file(fs::path(ZR_FIXTURES) / "drawing" / "sample.DG4", home.Root() / "sample3.DG4");
    TCADOpenDialog d;
    d.setDirectory(Path(home.Root()));
    d.setFileMode(QFileDialog::ExistingFile);
    d.show();
    auto* list = d.findChild<QListView*>(QStringLiteral("listView"));
    auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(list && name);
    // The file system model fills its rows on a worker thread. Events are pumped in 10 ms steps,
    // for at most about 2 s, until all three files are listed.
    for (int i = 0; i < 200 && list->model()->rowCount(list->rootIndex()) < 3; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    ASSERT_EQ(list->model()->rowCount(list->rootIndex()), 3);
    const TCADPanel* panel = d.Preview();
    ASSERT_NE(panel, nullptr);
    // Sends a key down and up straight to the widget, then runs pending events so the dialog has
    // reacted before the next check.
    auto press = [](QWidget* w, int key, const QString& text = QString()) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &up);
        QApplication::processEvents();
    };

    name->setFocus();
    // Each character goes as its upper-case key code with the character itself as text. Once the
    // whole name is typed, the panel shows sample3.DG4.
    for (QChar c : QStringLiteral("sample3.DG4")) press(name, c.toUpper().unicode(), QString(c));
    EXPECT_GT(panel->State().RecordLength(), 2);

    // The arrow keys walk the list (a.dxf, b.dxf, sample3.DG4 in name order).
    name->clear();
    list->setFocus();
    // Row 0 is a.dxf, so making it current previews one record.
    list->setCurrentIndex(list->model()->index(0, 0, list->rootIndex()));
    EXPECT_EQ(panel->State().RecordLength(), 1);
    // Down reaches b.dxf with two records, the next Down reaches sample3.DG4, and Up returns to
    // b.dxf.
    press(list, Qt::Key_Down);
    EXPECT_EQ(panel->State().RecordLength(), 2);
    press(list, Qt::Key_Down);
    EXPECT_GT(panel->State().RecordLength(), 2);
    press(list, Qt::Key_Up);
    EXPECT_EQ(panel->State().RecordLength(), 2);
    d.hide();
}

TEST(CADPanelWidget, PopupHintPanAndBitmap)
{
    App();
    TestHome home;
    TCADPanel panel;
    // 200 by 150 is the size the saved bitmap is checked for below.
    panel.resize(200, 150);
    panel.SetColor(0xFFFFFF);
    panel.State().AddLine(0, 0, 100, 0, 0, 1, RGBColor(0, 0, 255), "");
    panel.show();
    QApplication::processEvents();

    ASSERT_EQ(panel.PopupMenu()->actions().size(), 1);
    QAction* item = panel.PopupMenu()->actions().front();
    EXPECT_EQ(item->objectName(), QStringLiteral("PopUpMenuItem0"));
    EXPECT_EQ(item->text(), QStringLiteral("AutoScale(&A)"));
    // Triggering the single item rescales the view, so the scale leaves 1.0.
    item->trigger();
    EXPECT_NE(panel.State().FScale, 1.0);

    const int ox = panel.State().FOffsetX;
    // A middle-button press at (50, 50) and a move to (60, 50) should pan by the 10 pixels moved,
    // showing the all-directions cursor during the drag.
    const QPointF at(50, 50), to(60, 50);
    QMouseEvent press(QEvent::MouseButtonPress, at, panel.mapToGlobal(at), Qt::MiddleButton, Qt::MiddleButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&panel, &press);
    EXPECT_EQ(panel.cursor().shape(), Qt::SizeAllCursor);
    QMouseEvent move(QEvent::MouseMove, to, panel.mapToGlobal(to), Qt::NoButton, Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(&panel, &move);
    EXPECT_EQ(panel.State().FOffsetX, ox + 10);
    EXPECT_TRUE(panel.toolTip().startsWith(QStringLiteral("X")));
    EXPECT_TRUE(panel.toolTip().contains(QStringLiteral(" Y")));
    QMouseEvent release(QEvent::MouseButtonRelease, to, panel.mapToGlobal(to), Qt::MiddleButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&panel, &release);
    EXPECT_NE(panel.cursor().shape(), Qt::SizeAllCursor);

    const double scale = panel.State().FScale;
    // Two wheel notches of 120 each, the standard step of one notch, at the panel's middle.
    // Together they multiply the scale by 1.5.
    for (int i = 0; i < 2; ++i) {
        QWheelEvent wheel(QPointF(100, 75), panel.mapToGlobal(QPointF(100, 75)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&panel, &wheel);
    }
    EXPECT_DOUBLE_EQ(panel.State().FScale, scale * 1.5);

    const fs::path bmp = home.Root() / "p.bmp";
    // The panel saves what it draws at its own size. A pure blue pixel in the file shows the blue
    // line was drawn.
    ASSERT_TRUE(panel.SaveToBmp(Path(bmp)));
    QImage image(Path(bmp), "BMP");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(200, 150));
    bool blue = false;
    for (int y = 0; y < image.height() && !blue; ++y)
        for (int x = 0; x < image.width() && !blue; ++x) blue = image.pixelColor(x, y) == QColor(0, 0, 255);
    EXPECT_TRUE(blue);
}

} // namespace
