// Every dialog of the program fits an 800 x 600 screen: it opens within the screen, and each of its
// buttons (on every tab) can be brought into view and pressed, the dialog scrolling where it
// cannot show all its controls at once.
#include "app/CutPanel.h"
#include "app/DialogRegistry.h"
#include "app/MillPanel.h"
#include "app/ToolPanelAttach.h"
#include "tests/support/ScreenApp.h"
#include "tests/support/WorkstationRun.h"

#include <QAbstractButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <string>

namespace {

// The button lies wholly inside each of its parents up to the dialog (no viewport or frame cuts it
// off), and so on the screen.
void ExpectReachable(QAbstractButton& button, QDialog& dialog, const QRect& screen)
{
    for (QWidget* w = &button; w && w != &dialog; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(&button, 0, 0);
    QCoreApplication::processEvents();
    const std::string name = (button.text().isEmpty() ? button.objectName() : button.text()).toStdString();
    for (QWidget* parent = button.parentWidget(); parent; parent = parent->parentWidget()) {
        const QRect inParent(button.mapTo(parent, QPoint(0, 0)), button.size());
        EXPECT_TRUE(parent->rect().contains(inParent)) << "button " << name << " cut off by " << parent->metaObject()->className();
        if (parent == &dialog) break;
    }
    EXPECT_TRUE(screen.contains(QRect(button.mapToGlobal(QPoint(0, 0)), button.size()))) << "button " << name;
}

} // namespace

TEST(SmallScreenDialogs, EveryDialogAndEachOfItsButtonsIsOnAnEightHundredBySixHundredScreen)
{
    QApplication& app = AppOnScreen(800, 600);
    (void)app;
    WorkstationWindow run{&AttachToMainWindow, &AttachCutPanel, &AttachMillPanel};
    const QRect screen = run.form->screen()->availableGeometry();
    if (screen.width() != 800 || screen.height() != 600) GTEST_SKIP() << "needs a process of its own with the small screen (as under CTest)";
    run.form->showMaximized();
    CreateDialogs(run.form.get());
    int seen = 0;
    for (const char* name : DialogCreationOrder()) {
        QDialog* dialog = ExistingDialog(name);
        if (!dialog) continue;
        SCOPED_TRACE(name);
        ++seen;
        dialog->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(screen.contains(dialog->frameGeometry())) << "the dialog lies on the screen";
        QList<QTabWidget*> tabs = dialog->findChildren<QTabWidget*>();
        auto check = [&] {
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                if (b->isVisibleTo(dialog) && !b->window()->isHidden() && b->window() == dialog)
                    ExpectReachable(*b, *dialog, screen);
        };
        check();
        for (QTabWidget* tab : tabs) {
            for (int i = 0; i < tab->count(); ++i) {
                tab->setCurrentIndex(i);
                QCoreApplication::processEvents();
                check();
            }
        }
        dialog->hide();
    }
    EXPECT_GE(seen, 20);
    DestroyDialogs();
}
