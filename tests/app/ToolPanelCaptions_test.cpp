// Every caption of the tool panel is whole, with the fonts the setup installs: at the default
// window size, in a narrower window (more rows) and in a wider one, which the panel follows; the
// pictures of the 移動, CUT and MILL tabs show each label inside its button, and what every button
// of every tab paints is its whole caption (the pictures are kept in the test's build folder).
#include "app/CutPanel.h"
#include "app/MillPanel.h"
#include "app/ScriptCommands.h"
#include "app/ToolPanelAttach.h"
#include "app/ZrCadForm.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/WorkstationRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Where the pictures of the tabs are kept.
fs::path PictureFolder() { return fs::path(TestPictureFolder().toStdString()); }

// A button's caption as it is painted: its text and how far it reaches to either side.
struct PaintedCaption {
    QString text;
    qreal left = 0, right = 0;
};
PaintedCaption CaptionPainted(QWidget* button)
{
    PaintedCaption caption;
    const std::vector<PaintedText> items = PaintedTextsOf(button);
    if (items.empty()) return caption;
    caption.left = items.front().left;
    caption.right = items.front().right;
    for (const PaintedText& item : items) {
        caption.text += item.text;
        caption.left = std::min(caption.left, item.left);
        caption.right = std::max(caption.right, item.right);
    }
    return caption;
}

struct ToolPanelCaptionsTest : ::testing::Test, WorkstationWindow {
    // The main window with every panel the program gives it.
    ToolPanelCaptionsTest() : WorkstationWindow({AttachToMainWindow, AttachCutPanel, AttachMillPanel, AttachScriptCommands}) {}

    // Every labelled button of the tab's page: its label fits inside it, the button lies inside
    // the page and on no other.
    void ExpectWholeCaptions(int tab)
    {
        form->ToolPanel->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        QWidget* page = form->ToolPanel->widget(tab);
        SCOPED_TRACE(form->ToolPanel->tabText(tab).toStdString());
        std::vector<QWidget*> seen;
        for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
            if (b->text().isEmpty() || !b->isVisible()) continue;
            const auto* tool = qobject_cast<QToolButton*>(b);
            if (tool && tool->toolButtonStyle() != Qt::ToolButtonTextOnly) continue;
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 4) << b->text().toStdString();
            EXPECT_TRUE(page->rect().contains(b->geometry())) << b->text().toStdString();
            for (QWidget* other : seen)
                EXPECT_FALSE(other->geometry().intersects(b->geometry()))
                    << b->text().toStdString() << " over " << other->objectName().toStdString();
            seen.push_back(b);
        }
        EXPECT_GT(seen.size(), 3u);
    }
    int TabNamed(const char* name) const
    {
        for (int i = 0; i < form->ToolPanel->count(); ++i)
            if (form->ToolPanel->widget(i)->objectName() == QLatin1String(name)) return i;
        return -1;
    }
};

TEST_F(ToolPanelCaptionsTest, NoCaptionIsCutShortAtAnyWidth)
{
    ASSERT_EQ(form->width(), 1024); // the default size
    const int panelAtDefault = form->ToolPanel->width();
    const int rowsAtDefault = form->ToolPanel->height();
    for (int tab = 0; tab < form->ToolPanel->count(); ++tab) ExpectWholeCaptions(tab);

    // The panel reaches the window's right edge and follows it.
    const int room = form->width() - form->ToolBar5->x();
    EXPECT_GT(form->ToolPanel->width(), room - 40);
    EXPECT_LE(form->ToolBar5->geometry().right(), form->width());
    form->resize(1590, form->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(form->ToolPanel->width(), panelAtDefault + 1590 - 1024);
    EXPECT_LE(form->ToolPanel->height(), rowsAtDefault); // fewer rows where more fit side by side
    for (int tab = 0; tab < form->ToolPanel->count(); ++tab) ExpectWholeCaptions(tab);

    // A narrow window gives the panel more rows, and the bar above the drawings grows with them.
    const int barAtWide = form->ControlBar1->height();
    form->resize(760, form->height());
    QCoreApplication::processEvents();
    EXPECT_GT(form->ToolPanel->height(), rowsAtDefault);
    EXPECT_GT(form->ControlBar1->height(), barAtWide);
    EXPECT_GE(form->ControlBar1->height(), form->ToolBar5->geometry().bottom());
    for (int tab = 0; tab < form->ToolPanel->count(); ++tab) ExpectWholeCaptions(tab);
}

// Pictures of the tabs the captions were cut on, at the default size: every button shows its
// label (ink inside it).
TEST_F(ToolPanelCaptionsTest, PicturesOfTheMoveCutAndMillTabs)
{
    const char* keep = std::getenv("ZRCAD_TEST_IMAGES");
    for (const char* name : {"Move", "Cut", "Mill"}) {
        SCOPED_TRACE(name);
        const int tab = TabNamed(name);
        ASSERT_GE(tab, 0);
        form->ToolPanel->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        const QImage picture = form->ToolPanel->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        const std::string file = std::string("ToolPanelCaptions-") + name + ".png";
        fs::create_directories(PictureFolder());
        ASSERT_TRUE(picture.save(QString::fromStdString((PictureFolder() / file).string())));
        if (keep && *keep) {
            fs::create_directories(keep);
            picture.save(QString::fromStdString((fs::path(keep) / file).string()));
        }
        QWidget* page = form->ToolPanel->widget(tab);
        const double ratio = picture.devicePixelRatio();
        for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
            if (b->text().isEmpty() || !b->isVisible()) continue;
            const QRect r(b->mapTo(form->ToolPanel, QPoint(0, 0)) * ratio, b->size() * ratio);
            // Ink: pixels well apart from the button's face (the grey labels of disabled buttons,
            // lighter than a pressed face, too).
            const int face = qGray(picture.pixel(r.left() + 3, r.center().y()));
            int ink = 0;
            for (int y = r.top() + 3; y < r.bottom() - 2; ++y)
                for (int x = r.left() + 2; x < r.right() - 1; ++x)
                    if (std::abs(qGray(picture.pixel(x, y)) - face) > 16) ++ink;
            EXPECT_GT(ink, 8) << b->text().toStdString();
        }
    }
}

// At the default size every labelled button of every tab paints its whole caption inside its edges
// (a style cuts a caption that does not fit to "…" or clips it at the edges); each tab's picture
// is kept beside the test.
TEST_F(ToolPanelCaptionsTest, EveryButtonPaintsItsWholeCaption)
{
    ASSERT_EQ(form->width(), 1024);
    // The Japanese fonts the setup installs are the ones the captions are measured and painted in.
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    ASSERT_TRUE(std::any_of(japanese.begin(), japanese.end(),
                            [](const QString& f) { return f.startsWith(QStringLiteral("IPA")); }))
        << japanese.join(QStringLiteral(", ")).toStdString();
    fs::create_directories(PictureFolder());
    auto expectWhole = [](QAbstractButton* b) {
        const PaintedCaption painted = CaptionPainted(b);
        EXPECT_EQ(painted.text.toStdString(), QString(b->text()).remove(QLatin1Char('&')).toStdString());
        EXPECT_GE(painted.left, 1.0) << b->text().toStdString();
        EXPECT_LE(painted.right, b->width() - 1.0) << b->text().toStdString();
    };
    int buttons = 0;
    for (int tab = 0; tab < form->ToolPanel->count(); ++tab) {
        form->ToolPanel->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        QWidget* page = form->ToolPanel->widget(tab);
        SCOPED_TRACE(page->objectName().toStdString());
        const QString file = QStringLiteral("ToolPanel-%1.png").arg(page->objectName());
        EXPECT_TRUE(form->ToolPanel->grab().save(QString::fromStdString((PictureFolder() / file.toStdString()).string())));
        for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
            if (b->text().isEmpty() || !b->isVisible()) continue;
            const auto* tool = qobject_cast<QToolButton*>(b);
            if (tool && tool->toolButtonStyle() != Qt::ToolButtonTextOnly) continue;
            expectWhole(b);
            ++buttons;
        }
    }
    EXPECT_GT(buttons, 40);

    // The same check sees a caption cut short: a button half as wide as its label.
    QToolButton narrow;
    narrow.setFont(form->Move->font());
    narrow.setToolButtonStyle(Qt::ToolButtonTextOnly);
    narrow.setText(QStringLiteral("スケーリング"));
    narrow.setFixedWidth(narrow.fontMetrics().horizontalAdvance(narrow.text()) / 2);
    const PaintedCaption cut = CaptionPainted(&narrow);
    EXPECT_TRUE(cut.text != narrow.text() || cut.left < 1.0 || cut.right > narrow.width() - 1.0);
}

} // namespace
