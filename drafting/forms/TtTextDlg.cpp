/*
 * Builds the hollow-text dialog: a line edit showing the text in the current font, a red note, and
 * font, OK and cancel buttons in a fixed-size layout. The font button runs Qt's own font dialog,
 * seeded from the edit's font. On accept, it restyles the edit and stores the choice as a
 * FontSpec. OK passes the text, that FontSpec and the native glyph source to MakeOutlineText.
 */
#include "drafting/forms/TtTextDlg.h"

#include "drafting/OutlineText.h"
#include "platform/GlyphOutline.h"
#include "platform/QtText.h"
#include "platform/base/FontNames.h"

#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kInitialFont = "ＭＳ 明朝";
constexpr int kInitialEm = 96; // pixels

} // namespace

TTtTextDlg::TTtTextDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(ToQString("袋文字作成"));
    setModal(true);
    font_.family = kInitialFont;
    // Font_ is complete before any font is chosen, so OK works without opening the font dialog.
    font_.height = -kInitialEm;
    // Only the editor's QFont goes through InstalledFontFamily; font_ keeps the family name as
    // written.
    QFont initial(ToQString(InstalledFontFamily(kInitialFont)));
    initial.setPixelSize(kInitialEm);

    Edit1 = new QLineEdit(ToQString("作成する文字に置き換えて下さい。"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFont(initial);
    Label1 = new QLabel(ToQString("※フォントしだいでは変換誤差が発生します。必要に応じて修正して下さい。"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(red);
    Button1 = new QPushButton(ToQString("フォント選択"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    // OK is the only default button, so Enter in the edit tries the conversion.
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(ToQString("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    FontDialog1 = new QFontDialog(initial, this);
    FontDialog1->setObjectName(QStringLiteral("FontDialog1"));
    FontDialog1->setOption(QFontDialog::DontUseNativeDialog);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Edit1);
    layout->addWidget(Label1);
    layout->addLayout(buttons);
    // SetFixedSize gives the dialog its layout's size and stops resizing.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &TTtTextDlg::Button1Click);
    connect(OKBtn, &QPushButton::clicked, this, &TTtTextDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TTtTextDlg::Button1Click()
{
    // Seeding from the edit's font makes the dialog open on the last choice.
    FontDialog1->setCurrentFont(Edit1->font());
    if (FontDialog1->exec() != QDialog::Accepted) return;
    const QFont chosen = FontDialog1->selectedFont();
    Edit1->setFont(chosen);
    font_ = FontSpecOf(chosen);
}

void TTtTextDlg::OKBtnClick()
{
    // Any result other than Done leaves the dialog open, keeping its text and font.
    if (MakeOutlineText(ToStdString(Edit1->text()), font_, &NativeGlyphOutline) == OutlineTextResult::Done) accept();
}
