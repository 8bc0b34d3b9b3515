/*
 * A modal Qt dialog edits the texts of one dimension element: the dimension text, the auxiliary
 * text, the upper and lower limits, and a read-only measured value. Edit calls Prepare, which
 * keeps the window and slot, has the free FormShow fill state_, and lets ShowEdits copy state_
 * into the edits while remembering what it showed in shown_. Every button goes through Run:
 * TakeEdits moves changed edits into state_ as Shift-JIS, a free rule function changes state_, and
 * ShowEdits shows the result. OK takes the edits the same way before the free OkBtnClick and
 * accept; Cancel only rejects.
 */
#include "annotation/forms/DimEditDlg.h"

#include "platform/ImageCanvas.h"
#include "platform/QtText.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const char* hint)
{
    auto* b = new QPushButton(ToQString(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Only buttons given a hint get a tooltip; the fit buttons pass none.
    if (hint) b->setToolTip(ToQString(hint));
    // The text buttons work on the edit the user was typing in: they never take the focus.
    b->setFocusPolicy(Qt::NoFocus);
    // Not auto-default, so Enter keeps going to OK, the dialog's default button.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // The edits use a bold fixed-pitch font in the family ImageCanvas finds for the given face
    // name, with a typewriter hint for the fallback.
    QFont f(ImageCanvas::FontFamilyFor("ＭＳ ゴシック"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setBold(true);
    e->setFont(f);
    e->setMinimumWidth(200);
    return e;
}

// Enabled edits in the window colour, disabled ones light grey.
void ShowEnabled(QLineEdit* e, bool enabled)
{
    e->setEnabled(enabled);
    QPalette p = e->palette();
    // Base is set in every colour group so the grey (192, 192, 192) shows on disabled edits
    // instead of the style's own disabled look.
    const QColor base = enabled ? QApplication::palette().color(QPalette::Active, QPalette::Base) : QColor(192, 192, 192);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) p.setColor(g, QPalette::Base, base);
    e->setPalette(p);
}

} // namespace

TDimEditDlg::TDimEditDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(ToQString("寸法編集"));
    setModal(true);
    DimText = MakeEdit(this, "DimText");
    DimExt = MakeEdit(this, "DimExt");
    HiLimit = MakeEdit(this, "HiLimit");
    LoLimit = MakeEdit(this, "LoLimit");
    RealData = MakeEdit(this, "RealData");
    // The measured value is only shown: read-only and disabled from the start.
    RealData->setReadOnly(true);
    RealData->setEnabled(false);

    OutAdd = MakeButton(this, "OutAdd", "(   )", "()付け");
    OutDel = MakeButton(this, "OutDel", "(   )", "()消す");
    PieAdd = MakeButton(this, "PieAdd", "φ", "φ付け");
    PieDel = MakeButton(this, "PieDel", "φ", "φ消す");
    PCDAdd = MakeButton(this, "PCDAdd", "PCD", "PCD付け");
    PcdDel = MakeButton(this, "PcdDel", "PCD", "PCD消す");
    PulusMinusAdd = MakeButton(this, "PulusMinusAdd", "±", "±付け");
    PulusMinusDel = MakeButton(this, "PulusMinusDel", "±", "±消す");
    LimitDel = MakeButton(this, "LimitDel", "公差削除", "公差消す");
    H6 = MakeButton(this, "H6", "H6", nullptr);
    H7 = MakeButton(this, "H7", "H7", nullptr);
    H8 = MakeButton(this, "H8", "H8", nullptr);
    SmallH6 = MakeButton(this, "SmallH6", "h6", nullptr);
    SmallH7 = MakeButton(this, "SmallH7", "h7", nullptr);
    SmallH8 = MakeButton(this, "SmallH8", "h8", nullptr);
    Smallm6Btn = MakeButton(this, "Smallm6Btn", "m6", nullptr);
    Smallp6Btn = MakeButton(this, "Smallp6Btn", "p6", nullptr);
    Conv60 = MakeButton(this, "Conv60", "度分秒", "60進変換（角度のみ）");
    DimTextAdd = new QCheckBox(ToQString("寸法文字公差記号追加"), this);
    DimTextAdd->setObjectName(QStringLiteral("DimTextAdd"));
    DimTextAdd->setFocusPolicy(Qt::NoFocus);
    // The check box starts checked and, like the mark buttons, takes no focus, so the edit being
    // typed in keeps it.
    DimTextAdd->setChecked(true);
    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    // OK is the default button, so Enter in an edit accepts through OkBtnClick.
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(ToQString("ｷｬﾝｾﾙ"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);

    auto* texts = new QGridLayout;
    int row = 0;
    // The five texts stand one per row, label in column 0 and edit in column 1.
    for (auto [label, edit] : {std::pair{"寸法文字", DimText}, std::pair{"補助文字", DimExt}, std::pair{"上限公差", HiLimit},
                               std::pair{"下限公差", LoLimit}, std::pair{"実測値", RealData}}) {
        texts->addWidget(new QLabel(ToQString(label), this), row, 0);
        texts->addWidget(edit, row++, 1);
    }
    auto* marks = new QGridLayout;
    const std::array<std::pair<QPushButton*, QPushButton*>, 4> pairs{
        {{OutAdd, OutDel}, {PieAdd, PieDel}, {PCDAdd, PcdDel}, {PulusMinusAdd, PulusMinusDel}}};
    // Each add button sits in row 0 above its delete button in row 1, columns 0 to 3; column 4
    // holds the limit delete and the conversion.
    for (int i = 0; i < 4; ++i) {
        marks->addWidget(pairs[i].first, 0, i);
        marks->addWidget(pairs[i].second, 1, i);
    }
    marks->addWidget(LimitDel, 0, 4);
    marks->addWidget(Conv60, 1, 4);
    auto* fits = new QHBoxLayout;
    for (QPushButton* b : {H6, H7, H8, SmallH6, SmallH7, SmallH8, Smallm6Btn, Smallp6Btn}) fits->addWidget(b);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DimTextAdd);
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(texts);
    layout->addLayout(marks);
    layout->addLayout(fits);
    layout->addLayout(buttons);

    connect(OutAdd, &QPushButton::clicked, this, &TDimEditDlg::OutAddClick);
    connect(OutDel, &QPushButton::clicked, this, &TDimEditDlg::OutDelClick);
    connect(PieAdd, &QPushButton::clicked, this, &TDimEditDlg::PieAddClick);
    connect(PieDel, &QPushButton::clicked, this, &TDimEditDlg::PieDelClick);
    connect(PCDAdd, &QPushButton::clicked, this, &TDimEditDlg::PCDAddClick);
    connect(PcdDel, &QPushButton::clicked, this, &TDimEditDlg::PcdDelClick);
    connect(PulusMinusAdd, &QPushButton::clicked, this, &TDimEditDlg::PulusMinusAddClick);
    connect(PulusMinusDel, &QPushButton::clicked, this, &TDimEditDlg::PulusMinusDelClick);
    connect(LimitDel, &QPushButton::clicked, this, &TDimEditDlg::LimitDelClick);
    connect(H6, &QPushButton::clicked, this, &TDimEditDlg::H6Click);
    connect(H7, &QPushButton::clicked, this, &TDimEditDlg::H7Click);
    connect(H8, &QPushButton::clicked, this, &TDimEditDlg::H8Click);
    connect(SmallH6, &QPushButton::clicked, this, &TDimEditDlg::SmallH6Click);
    connect(SmallH7, &QPushButton::clicked, this, &TDimEditDlg::SmallH7Click);
    connect(SmallH8, &QPushButton::clicked, this, &TDimEditDlg::SmallH8Click);
    connect(Smallm6Btn, &QPushButton::clicked, this, &TDimEditDlg::Smallm6BtnClick);
    connect(Smallp6Btn, &QPushButton::clicked, this, &TDimEditDlg::Smallp6BtnClick);
    connect(Conv60, &QPushButton::clicked, this, &TDimEditDlg::Conv60Click);
    connect(OkBtn, &QPushButton::clicked, this, &TDimEditDlg::OkBtnClick);
    // Cancel goes straight to reject, so no edit is taken and Edit returns false.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

bool TDimEditDlg::Edit(DrawingWindow& window, EntitySlot slot)
{
    Prepare(window, slot);
    // exec blocks until OK accepts or Cancel rejects; the result is true only for OK.
    return exec() == QDialog::Accepted;
}

void TDimEditDlg::Prepare(DrawingWindow& window, EntitySlot slot)
{
    // The window is stored before FormShow, which needs it to read the element.
    window_ = &window;
    state_.slot = slot;
    FormShow();
}

void TDimEditDlg::FormShow()
{
    // The free FormShow fills state_ from the element in the slot; without a window state_ keeps
    // what it had.
    if (window_) ::FormShow(state_, *window_, state_.slot);
    // state_ takes the check box as it stands rather than a value from the element.
    state_.dimTextAdd = DimTextAdd->isChecked();
    ShowEdits();
    // The measured value is set here only; ShowEdits never changes its text.
    RealData->setText(ToQString(state_.realData));
    DimText->setFocus();
}

bool TDimEditDlg::TakeEdits()
{
    // Changed edits are converted first into taken and stored only when all succeed, so one text
    // Shift-JIS cannot hold leaves state_ as it was.
    std::array<std::optional<std::string>, 4> taken;
    const auto edits = Edits();
    for (std::size_t i = 0; i < edits.size(); ++i) {
        // An edit still showing what ShowEdits put there is skipped, so unchanged text is never
        // converted back.
        if (edits[i]->text() == shown_[i]) continue;
        taken[i] = Utf8ToSjisExact(ToStdString(edits[i]->text()));
        if (!taken[i]) return false;
    }
    for (std::size_t i = 0; i < edits.size(); ++i)
        if (taken[i]) state_.text[i] = *taken[i];
    state_.dimTextAdd = DimTextAdd->isChecked();
    const QWidget* focused = focusWidget();
    // The focused edit is recorded by its index as a DimEditField, and any other widget gives
    // None; since the mark buttons take no focus, after their click this is the edit last typed
    // in.
    state_.focus = DimEditField::None;
    for (std::size_t i = 0; i < edits.size(); ++i)
        if (focused == edits[i]) state_.focus = static_cast<DimEditField>(i);
    return true;
}

void TDimEditDlg::ShowEdits()
{
    const auto edits = Edits();
    for (std::size_t i = 0; i < edits.size(); ++i) {
        // shown_ keeps the text as shown, the baseline TakeEdits compares against.
        shown_[i] = SjisToQString(state_.text[i]);
        // Text is set only when it differs, which leaves the cursor of an unchanged edit where it
        // was.
        if (edits[i]->text() != shown_[i]) edits[i]->setText(shown_[i]);
        // Each edit is enabled or greyed as state_ says.
        ShowEnabled(edits[i], state_.enabled[i]);
    }
    // The measured value is never edited: disabled, in the colour of information.
    RealData->setEnabled(false);
    QPalette p = RealData->palette();
    p.setColor(QPalette::Disabled, QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    RealData->setPalette(p);
}

template <class Rule>
void TDimEditDlg::Run(Rule&& rule)
{
    // Without a window, before Prepare, or with text Shift-JIS cannot hold, the rule does not run
    // and the dialog beeps.
    if (!window_ || !TakeEdits()) return Services().Beep();
    // The rule works on state_ alone; ShowEdits then shows its result and resets shown_.
    rule();
    ShowEdits();
}

void TDimEditDlg::OutAddClick() { Run([&] { ::OutAddClick(state_); }); }
void TDimEditDlg::OutDelClick() { Run([&] { ::OutDelClick(state_); }); }
void TDimEditDlg::PieAddClick() { Run([&] { ::PieAddClick(state_); }); }
void TDimEditDlg::PieDelClick() { Run([&] { ::PieDelClick(state_); }); }
void TDimEditDlg::PCDAddClick() { Run([&] { ::PCDAddClick(state_); }); }
void TDimEditDlg::PcdDelClick() { Run([&] { ::PcdDelClick(state_); }); }
void TDimEditDlg::PulusMinusAddClick() { Run([&] { ::PulusMinusAddClick(state_); }); }
void TDimEditDlg::PulusMinusDelClick() { Run([&] { ::PulusMinusDelClick(state_); }); }
void TDimEditDlg::LimitDelClick() { Run([&] { ::LimitDelClick(state_); }); }
void TDimEditDlg::Conv60Click() { Run([&] { ::Conv60Click(state_); }); }

// The fit buttons also pass the window, which FitClick takes beside state_.
void TDimEditDlg::H6Click() { Run([&] { FitClick(state_, *window_, FitCode::H6); }); }
void TDimEditDlg::H7Click() { Run([&] { FitClick(state_, *window_, FitCode::H7); }); }
void TDimEditDlg::H8Click() { Run([&] { FitClick(state_, *window_, FitCode::H8); }); }
void TDimEditDlg::SmallH6Click() { Run([&] { FitClick(state_, *window_, FitCode::h6); }); }
void TDimEditDlg::SmallH7Click() { Run([&] { FitClick(state_, *window_, FitCode::h7); }); }
void TDimEditDlg::SmallH8Click() { Run([&] { FitClick(state_, *window_, FitCode::h8); }); }
void TDimEditDlg::Smallm6BtnClick() { Run([&] { FitClick(state_, *window_, FitCode::m6); }); }
void TDimEditDlg::Smallp6BtnClick() { Run([&] { FitClick(state_, *window_, FitCode::p6); }); }

void TDimEditDlg::OkBtnClick()
{
    // A typed text that Shift-JIS cannot hold is never stored: the dialog stays open.
    if (!window_ || !TakeEdits()) return Services().Beep();
    ::OkBtnClick(state_, *window_);
    // accept makes Edit return true; the free OkBtnClick before it has already received the taken
    // state_ and the window.
    accept();
}
