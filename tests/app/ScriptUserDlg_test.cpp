// The user dialog form: it mirrors the script's pool, gives the focus to the lowest visible edit,
// writes typed texts and check states back, and refuses OK for a text Shift-JIS cannot hold.
#include "app/ScriptUserDlg.h"
#include "platform/QtText.h"
#include "tests/support/ScriptedServices.h"
#include "platform/base/Sjis.h"
#include "script/UserDialogPool.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/QtTestApp.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <optional>

TEST(ScriptUserDlg, MirrorsThePoolAndWritesTheAnswersBack)
{
    App();
    ScopedServices user;
    TUserDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), ToQString("ＺＲＣＡＤスクリプター　ユーザー定義ダイアログ"));
    EXPECT_EQ(dlg.size(), QSize(497, 275));
    EXPECT_EQ(dlg.Edits[0]->text(), QStringLiteral("0"));
    EXPECT_EQ(dlg.OkBtn->geometry(), QRect(312, 243, 75, 25));

    UserDialogPool pool;
    HideUserDialogPool(pool);
    LayOutUserDialog(pool, 300, 200, Utf8ToSjis("寸法"));
    // Edits 1 and 4 are the visible ones; the lower index, 1, should get the focus, and 4 receives
    // the typed text.
    pool.edits[1].visible = pool.edits[4].visible = true;
    pool.edits[1].text = "12.5";
    pool.labels[0] = {8, 24, 40, 16, true, Utf8ToSjis("半径")};
    pool.checkBoxes[0].visible = true;
    pool.checkBoxes[0].text = Utf8ToSjis("ab寸");
    bool focusOnEdit2 = false;
    // The answer is held in an optional so that each later ShowPool can emplace a new one; it runs
    // while the modal dialog is open.
    std::optional<NextModalAnswer<TUserDlg>> answering(std::in_place, [&](TUserDlg& d) {
        focusOnEdit2 = d.focusWidget() == d.Edits[1];
        EXPECT_TRUE(d.Labels[0]->isVisibleTo(&d));
        EXPECT_FALSE(d.Labels[1]->isVisibleTo(&d));
        EXPECT_EQ(d.Labels[0]->text(), ToQString("半径"));
        EXPECT_EQ(d.Edits[1]->text(), QStringLiteral("12.5"));
        // The OK, Cancel and bevel geometry come from the 300 x 200 size given to
        // LayOutUserDialog, not from the default 497 x 275 form.
        EXPECT_EQ(d.OkBtn->pos(), QPoint(100, 168));
        EXPECT_EQ(d.CanBtn->pos(), QPoint(200, 168));
        EXPECT_EQ(d.Bevel1->size(), QSize(284, 150));
        // "半" has a Shift-JIS form, so OK is accepted and the pool gets its Shift-JIS bytes.
        d.Edits[4]->setText(ToQString("半"));
        d.CheckBoxes[0]->setChecked(true);
        d.OkBtn->click();
    });
    EXPECT_TRUE(dlg.ShowPool(pool));
    EXPECT_TRUE(focusOnEdit2);
    // The fixed prefix stays; the title passed to LayOutUserDialog replaces the default
    // "ユーザー定義ダイアログ" part.
    EXPECT_EQ(dlg.windowTitle(), ToQString("ＺＲＣＡＤスクリプター　寸法"));
    EXPECT_EQ(dlg.size(), QSize(300, 200));
    EXPECT_EQ(pool.edits[4].text, Utf8ToSjis("半"));
    EXPECT_TRUE(pool.checkBoxes[0].checked);
    // Cancel and the close box answer false.
    answering.emplace([](TUserDlg& d) { d.CanBtn->click(); });
    EXPECT_FALSE(dlg.ShowPool(pool));
    answering.emplace([](TUserDlg& d) { d.close(); });
    EXPECT_FALSE(dlg.ShowPool(pool));
}

TEST(ScriptUserDlg, OkIsRefusedForATextShiftJisCannotHold)
{
    App();
    ScopedServices user;
    TUserDlg dlg;
    UserDialogPool pool;
    HideUserDialogPool(pool);
    pool.edits[2].visible = true;
    const NextModalAnswer<TUserDlg> answering([&](TUserDlg& d) {
        // "é" has no Shift-JIS form, so the first OK is refused with one beep and the focus goes
        // back to Edits[2].
        d.Edits[2]->setText(QString::fromUtf8("\u00e9"));
        d.OkBtn->click(); // refused: the dialog stays open
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(user.services.beeps, 1);
        EXPECT_EQ(d.focusWidget(), d.Edits[2]);
        d.Edits[2]->setText(QStringLiteral("7"));
        d.OkBtn->click();
    });
    EXPECT_TRUE(dlg.ShowPool(pool));
    // Only the accepted text reaches the pool; the refused one is never written back.
    EXPECT_EQ(pool.edits[2].text, "7");
}
