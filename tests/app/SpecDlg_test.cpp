// The drawing-information dialog: what it shows, what "更新" stores and what it leaves alone.
#include "app/SpecDlg.h"
#include "engine/DrawingWindow.h"
#include "core/Settings.h"
#include "model/Pages.h"
#include "tests/support/QtTestApp.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

// Each test starts with a drawing window whose document has a known author, dates and memo, and
// with the dialog already attached to it and shown.
struct SpecDlgTest : ::testing::Test {
    QApplication& app = App();
    DrawingWindow window{1000, StringLimitFor(1000)};
    TSpecDlg dlg;
    SpecDlgTest()
    {
        SetDocumentText(window.Document.Author, "\x8e\x52\x93\x63"); // 山田 in Shift-JIS
        // A leap day, so the shown "2020/02/29" also checks that the day count handles February 29
        // of a leap year.
        window.Document.Created = DocumentDays(2020, 2, 29);
        window.Document.Updated = 1.0; // 1899-12-31: before 1900, shown empty
        // Stored with CR LF; the memo box shows it with plain line feeds.
        SetDocumentText(window.Document.Memo, "line 1\r\nline 2");
        // The dialog is pointed at the window before FormShow reads the document into its fields.
        dlg.SetWindow(&window);
        dlg.FormShow();
    }
};
} // namespace

// Day 0 is 1899-12-30, so 1900-01-01 is day 2 and 2000-01-01 is day 36526.
TEST(DocumentDays, CountsFromTheLastDaysOf1899)
{
    EXPECT_EQ(DocumentDays(1899, 12, 30), 0.0);
    EXPECT_EQ(DocumentDays(1900, 1, 1), 2.0);
    EXPECT_EQ(DocumentDays(2000, 1, 1), 36526.0);
    EXPECT_EQ(DocumentDaysOfField("2000/01/01"), 36526.0);
    // Each malformed or impossible field gives 0.0: empty, an empty mask, month 13, February 29 of
    // 2001 (not a leap year) and a missing day.
    for (const char* bad : {"", "//", "2000/13/01", "2001/02/29", "2000/1"}) EXPECT_EQ(DocumentDaysOfField(bad), 0.0) << bad;
}

TEST_F(SpecDlgTest, ShowsTheDocumentInformation)
{
    EXPECT_EQ(dlg.Name->text(), QStringLiteral("山田"));
    EXPECT_EQ(dlg.MakeDate->text(), QStringLiteral("2020/02/29"));
    EXPECT_EQ(dlg.UpDate->text(), QStringLiteral("//")); // an empty masked field
    EXPECT_EQ(dlg.Memo->toPlainText(), QStringLiteral("line 1\nline 2"));
}

TEST_F(SpecDlgTest, UpdateStoresCutTextsAndDatesAndMarksTheDrawingModified)
{
    // Seventy characters are typed, but only the first 63 are stored.
    dlg.Title->setText(QString(70, QLatin1Char('T')));
    dlg.MakeDate->clear();
    // Today is read before and after the click, so a date change at midnight still passes.
    const QDate before = QDate::currentDate();
    dlg.UpDateNowClick();
    const QDate after = QDate::currentDate();
    dlg.Memo->setPlainText(QStringLiteral("a\nb"));
    // The update handler stores every field at once, and the checks below read the document rather
    // than the dialog.
    dlg.BitBtn2Click();

    EXPECT_EQ(DocumentText(window.Document.Title), std::string(63, 'T'));
    // The untouched author goes back as the same Shift-JIS bytes it came from.
    EXPECT_EQ(DocumentText(window.Document.Author), "\x8e\x52\x93\x63");
    // A cleared date is stored as 0.0, the same value as the first day of the count.
    EXPECT_EQ(window.Document.Created, 0.0);
    // Today: the days since 1899-12-30.
    const double updated = window.Document.Updated;
    EXPECT_TRUE(updated == double(QDate(1899, 12, 30).daysTo(before)) ||
                updated == double(QDate(1899, 12, 30).daysTo(after)))
            << updated;
    EXPECT_EQ(DocumentText(window.Document.Memo), "a\r\nb");
    EXPECT_EQ(window.Modified, 1);

    dlg.FormShow(); // reopened: the cleared date stays empty
    EXPECT_EQ(dlg.MakeDate->text(), QStringLiteral("//"));
}

TEST_F(SpecDlgTest, TodayThenCancelChangesNothing)
{
    // A whole copy of the document block, compared with == after the dialog is cancelled.
    const DocumentBlock before = window.Document;
    const QDate dayBefore = QDate::currentDate();
    // The today button fills only the dialog's field; the document is still unchanged at this
    // point.
    dlg.MakeDateNowClick();
    const QDate dayAfter = QDate::currentDate();
    const QString made = dlg.MakeDate->text();
    EXPECT_TRUE(made == dayBefore.toString(QStringLiteral("yyyy/MM/dd")) ||
                made == dayAfter.toString(QStringLiteral("yyyy/MM/dd")))
            << made.toStdString();
    dlg.reject();
    EXPECT_EQ(window.Document, before);
    EXPECT_EQ(window.Modified, 0);
}
