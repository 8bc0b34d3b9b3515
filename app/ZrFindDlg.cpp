/*
 * The search form: an editable combo box that keeps the run's earlier search texts, plus case and
 * whole-word switches. Load fills it before exec, and FindText and Options read it back after OK.
 */
#include "app/ZrFindDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TZrFindDlg::TZrFindDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8("検索"));
    FindEdit = new QComboBox(this);
    FindEdit->setEditable(true);
    FindEdit->setMinimumWidth(260);
    MatchCase = new QCheckBox(QString::fromUtf8("大文字と小文字を区別する"), this);
    WholeWord = new QCheckBox(QString::fromUtf8("単語単位で探す"), this);
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("検索する文字列"), FindEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("検索"));
    // OK accepts and Cancel rejects; exec's result tells the caller which was pressed.
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("ｷｬﾝｾﾙ"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(MatchCase);
    box->addWidget(WholeWord);
    box->addWidget(buttons);
}

void TZrFindDlg::Load(const QString& findText, SearchOptions options)
{
    // A new, non-empty text is put at the top of the list, so earlier searches stay selectable for
    // the whole run.
    if (!findText.isEmpty() && FindEdit->findText(findText) < 0) FindEdit->insertItem(0, findText);
    FindEdit->setEditText(findText);
    MatchCase->setChecked(options[SearchMatchCase]);
    WholeWord->setChecked(options[SearchWholeWord]);
    // The text starts selected so that typing replaces it.
    FindEdit->lineEdit()->selectAll();
    FindEdit->setFocus();
}

QString TZrFindDlg::FindText() const { return FindEdit->currentText(); }

// Only the case and whole-word bits come from the form; every other bit of base, such as
// SearchFromSelectionEnd, is returned unchanged.
SearchOptions TZrFindDlg::Options(SearchOptions base) const
{
    base[SearchMatchCase] = MatchCase->isChecked();
    base[SearchWholeWord] = WholeWord->isChecked();
    return base;
}
