/*
 * The replace form: find and replace texts, the case, whole-word and confirm switches, and three
 * buttons. Load fills it before exec. The exit code says whether one replacement, all of them or
 * none was asked for. Options turns that code and the switches into the option bits.
 */
#include "app/ZrReplaceDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TZrReplaceDlg::TZrReplaceDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8("置き換え"));
    FindEdit = new QComboBox(this);
    FindEdit->setEditable(true);
    FindEdit->setMinimumWidth(260);
    ReplaceEdit = new QComboBox(this);
    ReplaceEdit->setEditable(true);
    MatchCase = new QCheckBox(QString::fromUtf8("大文字と小文字を区別する"), this);
    WholeWord = new QCheckBox(QString::fromUtf8("単語単位で探す"), this);
    Confirm = new QCheckBox(QString::fromUtf8("置き換えるたびに確認する"), this);
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("検索する文字列"), FindEdit);
    form->addRow(QString::fromUtf8("置き換える文字列"), ReplaceEdit);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QString::fromUtf8("置換"), QDialogButtonBox::AcceptRole);
    QPushButton* all = buttons->addButton(QString::fromUtf8("すべて置換"), QDialogButtonBox::ActionRole);
    QPushButton* cancel = buttons->addButton(QString::fromUtf8("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // "すべて置換" ends the dialog with ReplaceAllResult as exec's return value, next to the usual
    // accepted and rejected codes.
    connect(all, &QPushButton::clicked, this, [this] { done(ReplaceAllResult); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(MatchCase);
    box->addWidget(WholeWord);
    box->addWidget(Confirm);
    box->addWidget(buttons);
}

void TZrReplaceDlg::Load(const QString& findText, const QString& replaceText, SearchOptions options)
{
    // Unlike the search form, no history is kept; only the edit texts are set.
    FindEdit->setEditText(findText);
    ReplaceEdit->setEditText(replaceText);
    MatchCase->setChecked(options[SearchMatchCase]);
    WholeWord->setChecked(options[SearchWholeWord]);
    Confirm->setChecked(options[SearchConfirm]);
    // The find text starts selected so that typing replaces it.
    FindEdit->lineEdit()->selectAll();
    FindEdit->setFocus();
}

QString TZrReplaceDlg::FindText() const { return FindEdit->currentText(); }
QString TZrReplaceDlg::ReplaceText() const { return ReplaceEdit->currentText(); }

SearchOptions TZrReplaceDlg::Options(SearchOptions base, int result) const
{
    base[SearchMatchCase] = MatchCase->isChecked();
    base[SearchWholeWord] = WholeWord->isChecked();
    base[SearchConfirm] = Confirm->isChecked();
    // The replace-all bit follows the button alone: the replace button gives false, the
    // replace-all button true; bits the form has no switch for come from base unchanged.
    base[SearchReplaceAll] = result == ReplaceAllResult;
    return base;
}
