// The question asked before a drawing read from a damaged file is saved over it, as the box shows
// it: its lines end between words or after Japanese punctuation, so "ません。" stands whole on one
// line, and nothing of the question is lost. The box's picture is kept in the test's build folder.
#include "app/ChildForm.h"
#include "app/ZrCadForm.h"
#include "model/AddEntity.h"
#include "model/DrawingFile.h"
#include "platform/QtUserServices.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/WorkstationRun.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct DamagedQuestionBoxTest : ::testing::Test, WorkstationWindow {};

TEST_F(DamagedQuestionBoxTest, ThePaintedLinesKeepWordsWhole)
{
    // A long path, so that the question takes several lines.
    const fs::path file = home.Root() / "図面" / "加工部品" / "ダイプレート" / "DP-2024-0815-上型.DG4";
    fs::create_directories(file.parent_path());
    fs::copy_file(fs::path(ZR_FIXTURES) / "drawing" / "truncated.DG4", file);
    form->OpenDrawingFile(QString::fromStdString(file.string()));
    TChildForm* child = form->ActiveChild();
    ASSERT_NE(child, nullptr);
    AddLine(child->Window(), false, 0, 50, 10, 50);
    child->SetModified(true);
    form->UpdateActions();
    ASSERT_TRUE(form->AcOverWrite->isEnabled());

    QtUserServices boxes(form.get());
    SetServices(&boxes);
    QStringList painted; // its lines
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        QCoreApplication::processEvents();
        shown = label->text();
        painted = PaintedLinesOf(label);
        QDir().mkpath(TestPictureFolder());
        box->grab().save(TestPictureFolder() + QStringLiteral("/DamagedQuestionBox.png"));
        box->button(QMessageBox::No)->click();
    });
    form->AcOverWrite->trigger();
    SetServices(&user.services);
    EXPECT_TRUE(child->IsModified()); // answered No

    const QString question = QString::fromStdString(file.string() + kDamagedOverwriteQuestion);
    ASSERT_GT(painted.size(), 3) << shown.toStdString();
    const QString lines = painted.join(QLatin1Char('\n'));
    EXPECT_EQ(lines.count(QStringLiteral("ません。")), 1) << lines.toStdString();
    EXPECT_EQ(lines.count(QStringLiteral("上書きしますか。")), 1) << lines.toStdString();
    // Nothing lost or added but line ends (and the joiners that keep a long word whole).
    QString whole = painted.join(QString());
    whole.remove(QChar(0x2060));
    EXPECT_EQ(whole.toStdString(), QString(question).remove(QLatin1Char('\n')).toStdString());
    for (const QString& line : painted) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_FALSE(line.isEmpty());
        EXPECT_TRUE(QStringLiteral("/、。").contains(line.back()) || line.endsWith(QStringLiteral(".DG4")));
    }
}

} // namespace
