// The outline-text dialog driven as the user drives it, over a replayed drawing session that
// opens the new window.
#include "drafting/forms/TtTextDlg.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/ReplayFixture.h"

#include <QApplication>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs `answer` on the font dialog once it is shown by `press`; whether it was shown.
bool WhileFontDialogShown(TTtTextDlg& dlg, QPushButton* press, const std::function<void(QFontDialog&)>& answer)
{
    bool shown = false;
    QTimer::singleShot(0, &dlg, [&] {
        shown = dlg.FontDialog1->isVisible();
        answer(*dlg.FontDialog1);
    });
    press->click();
    return shown;
}

TEST(TtTextDlg, ShowsItsControlsAndTakesTheChosenFont)
{
    App();
    TTtTextDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("袋文字作成"));
    EXPECT_EQ(dlg.Edit1->text(), QStringLiteral("作成する文字に置き換えて下さい。"));
    EXPECT_EQ(dlg.Label1->text(), QStringLiteral("※フォントしだいでは変換誤差が発生します。必要に応じて修正して下さい。"));
    EXPECT_EQ(dlg.Label1->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(dlg.Button1->text(), QStringLiteral("フォント選択"));
    EXPECT_EQ(dlg.CancelBtn->text(), QStringLiteral("キャンセル"));
    EXPECT_TRUE(dlg.OKBtn->isDefault());
    EXPECT_EQ(dlg.ChosenFont().family, "ＭＳ 明朝");
    EXPECT_EQ(dlg.ChosenFont().height, -96);
    EXPECT_EQ(dlg.Edit1->font().pixelSize(), 96);

    // Cancel in the font dialog keeps the font; OK takes it, its points as an em in pixels.
    EXPECT_TRUE(WhileFontDialogShown(dlg, dlg.Button1, [](QFontDialog& f) { f.reject(); }));
    EXPECT_EQ(dlg.ChosenFont().family, "ＭＳ 明朝");
    EXPECT_TRUE(WhileFontDialogShown(dlg, dlg.Button1, [](QFontDialog& f) {
        QFont gothic(QStringLiteral("IPAGothic"));
        gothic.setPointSize(36);
        f.setCurrentFont(gothic);
        f.accept();
    }));
    EXPECT_EQ(dlg.ChosenFont().family, "IPAGothic");
    EXPECT_EQ(dlg.ChosenFont().height, -48);
    EXPECT_EQ(dlg.Edit1->font().family(), QStringLiteral("IPAGothic"));
}

TEST(TtTextDlg, OkTracesTheTextInANewWindowAndAnEmptyTextKeepsTheDialogOpen)
{
    App();
    ReplayFixture r;
    DrawingWindow& first = r.W();
    TTtTextDlg dlg;
    dlg.show();
    dlg.Edit1->clear();
    dlg.OKBtn->click();
    EXPECT_EQ(r.Run("redraw"), "beep\n");
    EXPECT_TRUE(dlg.isVisible()) << "an empty text keeps the dialog open";
    EXPECT_EQ(&r.W(), &first);

    dlg.Edit1->setText(QStringLiteral("A永"));
    dlg.OKBtn->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_NE(&r.W(), &first);
    EXPECT_EQ(r.W().Caption, "TTFont");
    EXPECT_GT(r.W().EntityCount, 20);
    EXPECT_EQ(first.EntityCount, 0);
    EXPECT_EQ(dlg.Edit1->text(), QStringLiteral("A永")) << "the text is kept for the next use";
}

} // namespace
