#pragma once
// The editor's replace form: find text, replace text and options; OK replaces once (or asks
// each time with the confirmation switch), All replaces every following occurrence.
#include "app/ZrFindDlg.h"

class QLineEdit;

class TZrReplaceDlg : public QDialog {
    Q_OBJECT
public:
    // Results of exec(): Rejected (cancel), Accepted (OK) or ReplaceAllResult.
    static constexpr int ReplaceAllResult = 2;

    explicit TZrReplaceDlg(QWidget* parent = nullptr);

    void Load(const QString& findText, const QString& replaceText, SearchOptions options);
    QString FindText() const;
    QString ReplaceText() const;
    // base with the form's switches applied; the All button adds option 5.
    SearchOptions Options(SearchOptions base, int result) const;

    QComboBox* FindEdit;
    QComboBox* ReplaceEdit;
    QCheckBox* MatchCase;
    QCheckBox* WholeWord;
    QCheckBox* Confirm;
};

// Answers of the confirmation before one replacement.
enum class ReplaceAnswer { Yes, No, Cancel, All };
