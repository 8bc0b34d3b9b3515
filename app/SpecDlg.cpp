/*
 * Edits one drawing window's document block: Execute stores the window and runs the dialog
 * modally, each show reloads the five fields from the document, and 更新 writes them back and marks
 * the drawing modified. Texts cross between the document's Shift-JIS with CR LF and the widgets'
 * UTF-8 with LF through the two helpers. Dates are stored as day counts from 1899-12-30, rebuilt
 * from the field texts by DocumentDaysOfField. Without a window the fields stay as they were, and
 * 更新 only closes the dialog.
 */
#include "app/SpecDlg.h"

#include "engine/DrawingWindow.h"
#include "core/Numbers.h"
#include "model/PageOperations.h"
#include "model/Pages.h"
#include "platform/QtText.h"
#include "platform/base/Sjis.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

namespace {


// Document texts are Shift-JIS with CR LF line ends; the widgets show UTF-8 with LF.
QString DocumentToWidget(const std::string& sjis)
{
    QString text = ToQString(SjisToUtf8(sjis));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string WidgetToDocument(QString text)
{
    // CR LF already present is first made LF, so the second replace cannot produce CR CR LF; e.g.
    // "a\r\nb\nc" becomes "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return Utf8ToSjis(text.toStdString());
}

} // namespace

double DocumentDays(int year, int month, int day)
{
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                        std::chrono::day{static_cast<unsigned>(day)}};
    // Day 0 is 1899-12-30, so 1899-12-31 gives 1, 1900-01-01 gives 2, and earlier dates give
    // negative counts.
    const sys_days epoch{std::chrono::year{1899} / December / 30};
    return static_cast<double>((date - epoch).count());
}

double DocumentDaysOfField(const std::string& text)
{
    int y = 0, m = 0, d = 0;
    if (!ParseDate(text, y, m, d)) return 0.0;
    return DocumentDays(y, m, d);
}

TSpecDlg::TSpecDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SpecDlg"));
    setWindowTitle(QStringLiteral("図面情報"));

    Title = new QLineEdit(this);
    Title->setObjectName(QStringLiteral("Title"));
    Name = new QLineEdit(this);
    Name->setObjectName(QStringLiteral("Name"));
    auto dateField = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        // Each 9 requires a digit, the slashes are fixed, and empty places show as _.
        e->setInputMask(QStringLiteral("9999/99/99;_"));
        return e;
    };
    MakeDate = dateField("MakeDate");
    UpDate = dateField("UpDate");
    MakeDateNow = new QPushButton(QStringLiteral("今日"), this);
    MakeDateNow->setObjectName(QStringLiteral("MakeDateNow"));
    UpDateNow = new QPushButton(QStringLiteral("今日"), this);
    UpDateNow->setObjectName(QStringLiteral("UpDateNow"));
    // Not auto-default, so Enter in a field presses 更新, the default button, instead of a 今日
    // button.
    MakeDateNow->setAutoDefault(false);
    UpDateNow->setAutoDefault(false);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    BitBtn2 = new QPushButton(QStringLiteral("更新"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("題名"), this), 0, 0);
    grid->addWidget(Title, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("作者"), this), 1, 0);
    grid->addWidget(Name, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("作成日付"), this), 2, 0);
    grid->addWidget(MakeDate, 2, 1);
    grid->addWidget(MakeDateNow, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("更新日付"), this), 3, 0);
    grid->addWidget(UpDate, 3, 1);
    grid->addWidget(UpDateNow, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("メモ"), this), 4, 0, Qt::AlignTop);
    grid->addWidget(Memo, 4, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(420, 360);

    connect(MakeDateNow, &QPushButton::clicked, this, &TSpecDlg::MakeDateNowClick);
    connect(UpDateNow, &QPushButton::clicked, this, &TSpecDlg::UpDateNowClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TSpecDlg::BitBtn2Click);
    // ｷｬﾝｾﾙ only rejects, and nothing is written to the document.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

int TSpecDlg::Execute(DrawingWindow& window)
{
    window_ = &window;
    // window_ is set before exec so that the show event's FormShow reads the new window.
    return exec();
}

void TSpecDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on every show, so the fields reload from the document and drop edits left from an
    // earlier show that was cancelled.
    FormShow();
}

void TSpecDlg::FormShow()
{
    if (!window_) return;
    const DocumentBlock& doc = window_->Document;
    Title->setText(DocumentToWidget(DocumentText(doc.Title)));
    Name->setText(DocumentToWidget(DocumentText(doc.Author)));
    MakeDate->setText(ToQString(ReportDate(doc.Created)));
    UpDate->setText(ToQString(ReportDate(doc.Updated)));
    Memo->setPlainText(DocumentToWidget(DocumentText(doc.Memo)));
}

QString TSpecDlg::TodayText() const
{
    const QDate d = QDate::currentDate();
    return ToQString(FormatDate(d.year(), d.month(), d.day()));
}

void TSpecDlg::MakeDateNowClick() { MakeDate->setText(TodayText()); }

void TSpecDlg::UpDateNowClick() { UpDate->setText(TodayText()); }

void TSpecDlg::BitBtn2Click()
{
    if (window_) {
        DocumentBlock& doc = window_->Document;
        SetDocumentText(doc.Title, WidgetToDocument(Title->text()));
        SetDocumentText(doc.Author, WidgetToDocument(Name->text()));
        // The dates are rebuilt from the field texts, not from the values FormShow read, so a
        // field that ParseDate rejects stores 0.
        doc.Created = DocumentDaysOfField(MakeDate->text().toStdString());
        doc.Updated = DocumentDaysOfField(UpDate->text().toStdString());
        SetDocumentText(doc.Memo, WidgetToDocument(Memo->toPlainText()));
        window_->Modified = 1;
    }
    accept();
}
