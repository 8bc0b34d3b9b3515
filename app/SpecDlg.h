#pragma once
// The drawing-information dialog "図面情報": the title, author, creation and update dates and
// memo of the active drawing window's document information, which is saved with the drawing.
// "更新" stores the fields and marks the drawing modified; "ｷｬﾝｾﾙ" and Esc store nothing.
#include <QDialog>

#include <string>

class DrawingWindow;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// A document date (days since 1899-12-30) for the date y/m/d.
double DocumentDays(int year, int month, int day);
// The date of a date field ("yyyy/mm/dd"), or 0 (not set) when the text is no valid date.
double DocumentDaysOfField(const std::string& text);

class TSpecDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSpecDlg(QWidget* parent = nullptr);

    // The drawing window whose document information the dialog edits (not owned).
    void SetWindow(DrawingWindow* window) { window_ = window; }
    // Sets the window and shows the dialog modally; the modal result.
    int Execute(DrawingWindow& window);

    void FormShow();
    void MakeDateNowClick();
    void UpDateNowClick();
    void BitBtn2Click();

    QLineEdit* Title;
    QLineEdit* Name;
    QLineEdit* MakeDate;
    QLineEdit* UpDate;
    QPushButton* MakeDateNow;
    QPushButton* UpDateNow;
    QPlainTextEdit* Memo;
    QPushButton* BitBtn2; // 更新
    QPushButton* BitBtn1; // ｷｬﾝｾﾙ

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString TodayText() const;
    DrawingWindow* window_ = nullptr;
};
