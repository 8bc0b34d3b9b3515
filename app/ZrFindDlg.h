#pragma once
// The editor's search: the option set shared by every search of a run and the search form
// (find text and options).
#include <QDialog>
#include <QString>

#include <bitset>

class QCheckBox;
class QComboBox;

// Option numbers of the search functions.
enum SearchOption : int {
    SearchFromSelectionEnd = 0, // start after the current selection (find next) instead of at its start
    SearchMatchCase = 1,        // upper and lower case differ
    SearchWholeWord = 2,        // the match stands between non-word characters
    SearchReplaceAll = 5,       // replace every following occurrence
    SearchConfirm = 6,          // ask before each replacement
};
using SearchOptions = std::bitset<10>;

// The search form: find text and options; OK or cancel.
class TZrFindDlg : public QDialog {
    Q_OBJECT
public:
    explicit TZrFindDlg(QWidget* parent = nullptr);

    // Loads the fields before showing; read them back after OK.
    void Load(const QString& findText, SearchOptions options);
    QString FindText() const;
    SearchOptions Options(SearchOptions base) const; // base with the form's switches applied

    QComboBox* FindEdit;
    QCheckBox* MatchCase;
    QCheckBox* WholeWord;
};
