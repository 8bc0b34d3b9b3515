// The main window's left palette at 1024 x 700 (the whole window on a small screen): every button
// lies apart from its neighbours, so a pressed button's frame covers no other label, and each
// paints its whole label; the picture is kept in the test's build folder.
#include "app/ToolPanelAttach.h"
#include "app/ZrCadForm.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/WorkstationRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct LeftPaletteTest : ::testing::Test, WorkstationWindow {
    LeftPaletteTest() : WorkstationWindow({AttachToMainWindow}) {}
};

TEST_F(LeftPaletteTest, ButtonsLieApartAndShowTheirLabelsAt1024By700)
{
    for (const QSize size : {QSize(1024, 700), QSize(1024, 600)}) {
        SCOPED_TRACE(size.height());
        form->resize(size);
        QCoreApplication::processEvents();
        ASSERT_EQ(form->size(), size);
        QWidget* panel = form->Panel1;
        const QImage picture = form->grab(QRect(QPoint(0, 0), QSize(160, form->height()))).toImage();
        fs::create_directories(TestPictureFolder().toStdString());
        EXPECT_TRUE(picture.save(TestPictureFolder() + QStringLiteral("/LeftPalette-%1x%2.png").arg(size.width()).arg(size.height())));

        std::vector<QAbstractButton*> buttons;
        for (QAbstractButton* b : panel->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(form.get()) && !b->text().isEmpty()) buttons.push_back(b);
        ASSERT_GE(buttons.size(), 27u);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            QAbstractButton* b = buttons[i];
            const QRect r(b->mapTo(form.get(), QPoint(0, 0)), b->size());
            for (std::size_t k = 0; k < i; ++k) {
                const QRect o(buttons[k]->mapTo(form.get(), QPoint(0, 0)), buttons[k]->size());
                EXPECT_FALSE(r.intersects(o)) << b->objectName().toStdString() << " over "
                                              << buttons[k]->objectName().toStdString();
            }
            // The whole label inside the button, in its height too.
            const std::vector<PaintedText> items = PaintedTextsOf(b);
            ASSERT_FALSE(items.empty()) << b->objectName().toStdString();
            EXPECT_GE(items.front().left, 1.0) << b->objectName().toStdString();
            EXPECT_LE(items.back().right, b->width() - 1.0) << b->objectName().toStdString();
            EXPECT_GE(b->height(), b->fontMetrics().height() + 2) << b->objectName().toStdString();
        }
    }
}

} // namespace
