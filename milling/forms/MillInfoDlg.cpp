/*
 * Builds the milling info dialog and moves values between its controls and a MillInfoChoice that
 * it holds by reference. The constructor lays out four plain labels, the T/H/D/M edits in a titled
 * group box, five value edits and OK/Cancel, then calls ShowChoice. Each non-spontaneous show
 * places the dialog again and refreshes the controls from the choice. Typing in the end-Z edit
 * writes that text into the choice at once and recolours only that edit. OK copies all nine edit
 * texts into the choice and closes only when the choice accepts them.
 */
#include "milling/forms/MillInfoDlg.h"

#include "milling/forms/InfoEditView.h"
#include "platform/QtText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

QLineEdit* NamedEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QLabel* NamedLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

void PlaceBesideMainWindow(QDialog& dialog)
{
    // Without a parent the dialog is not moved. The offset is taken from the position of the
    // parent's top-level window, not from the parent widget itself.
    if (QWidget* parent = dialog.parentWidget()) dialog.move(parent->window()->pos() + QPoint(30, 30));
}

TMillInfoDlg::TMillInfoDlg(QWidget* parent, MillInfoChoice& choice) : QDialog(parent), choice_(choice)
{
    setWindowTitle(ToQString("ミーリング情報"));
    setModal(true);

    auto* labels = new QGridLayout;
    // Each caption is paired with the member that receives its label. labelNames must stay in the
    // same order, because index i picks from both arrays.
    const std::pair<const char*, QLabel**> labelRows[] = {
        {"機械:", &PostName}, {"材質:", &WorkName}, {"素材厚:", &WorkT}, {"基準Ｚ:", &BaseZ}};
    const char* labelNames[] = {"PostName", "WorkName", "WorkT", "BaseZ"};
    for (int i = 0; i < 4; ++i) {
        labels->addWidget(new QLabel(ToQString(labelRows[i].first), this), i, 0);
        *labelRows[i].second = NamedLabel(labelNames[i], this);
        labels->addWidget(*labelRows[i].second, i, 1);
    }

    ToolInfo = new QGroupBox(this);
    ToolInfo->setObjectName(QStringLiteral("ToolInfo"));
    auto* codes = new QGridLayout(ToolInfo);
    // Each edit's object name is "Edit" plus its letter, e.g. EditT. Label and edit alternate
    // along one row: T in columns 0/1, H in 2/3, D in 4/5, M in 6/7.
    const std::pair<const char*, QLineEdit**> codeRows[] = {{"T", &EditT}, {"H", &EditH}, {"D", &EditD}, {"M", &EditM}};
    int column = 0;
    for (const auto& [letter, edit] : codeRows) {
        *edit = NamedEdit((std::string("Edit") + letter).c_str(), ToolInfo);
        codes->addWidget(new QLabel(QString::fromLatin1(letter), ToolInfo), 0, column++);
        codes->addWidget(*edit, 0, column++);
    }

    auto* values = new QGridLayout;
    const struct {
        const char* name;
        const char* caption;
        QLineEdit** edit;
    } valueRows[] = {
        {"EditRapidZ", "Ｒ点", &EditRapidZ},     {"EditThick", "仕上げ代", &EditThick},
        {"EditXYStep", "XYｽﾃｯﾌﾟ量", &EditXYStep}, {"EditZStep", "Zｽﾃｯﾌﾟ量", &EditZStep},
        {"EditEndZ", "終了Ｚ", &EditEndZ},
    };
    int row = 0;
    for (const auto& v : valueRows) {
        *v.edit = NamedEdit(v.name, this);
        values->addWidget(new QLabel(ToQString(v.caption), this), row, 0);
        values->addWidget(*v.edit, row++, 1);
    }

    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    // OK is the default button, so Enter in any edit presses OK. Cancel is kept from becoming the
    // default when it has focus.
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(ToQString("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addWidget(ToolInfo);
    layout->addLayout(values);
    layout->addLayout(buttons);

    // Only the end-Z edit is wired to react while the user types. The other edits reach the choice
    // only through Gather when OK is clicked.
    connect(EditEndZ, &QLineEdit::textChanged, this, &TMillInfoDlg::EditEndZChange);
    connect(OkBtn, &QPushButton::clicked, this, &TMillInfoDlg::OkBtnClick);
    // Cancel rejects without Gather, so the choice keeps its earlier texts, except for end Z,
    // which EditEndZChange has already written.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Filling the controls here means they show the choice even before the first showEvent.
    ShowChoice();
}

void TMillInfoDlg::ShowChoice()
{
    PostName->setText(ToQString(choice_.PostName));
    WorkName->setText(ToQString(choice_.WorkName));
    WorkT->setText(ToQString(choice_.WorkT));
    BaseZ->setText(ToQString(choice_.BaseZ));
    ToolInfo->setTitle(ToQString(choice_.ToolInfo));
    ShowInfoEdit(EditT, choice_.EditT);
    ShowInfoEdit(EditH, choice_.EditH);
    ShowInfoEdit(EditD, choice_.EditD);
    ShowInfoEdit(EditM, choice_.EditM);
    ShowInfoEdit(EditRapidZ, choice_.EditRapidZ);
    ShowInfoEdit(EditThick, choice_.EditThick);
    ShowInfoEdit(EditXYStep, choice_.EditXYStep);
    ShowInfoEdit(EditZStep, choice_.EditZStep);
    ShowInfoEdit(EditEndZ, choice_.EditEndZ);
}

void TMillInfoDlg::Gather()
{
    const std::pair<QLineEdit*, InfoEdit*> edits[] = {
        {EditT, &choice_.EditT},           {EditH, &choice_.EditH},         {EditD, &choice_.EditD},
        {EditM, &choice_.EditM},           {EditRapidZ, &choice_.EditRapidZ}, {EditThick, &choice_.EditThick},
        {EditXYStep, &choice_.EditXYStep}, {EditZStep, &choice_.EditZStep}, {EditEndZ, &choice_.EditEndZ}};
    // Only the text is copied back; enabled and colour stay as the choice has them.
    for (const auto& [edit, value] : edits) value->text = ToStdString(edit->text());
}

void TMillInfoDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore by the window system, skip FormShow, so the dialog
    // keeps the user's edits and its position.
    if (!event->spontaneous()) FormShow();
}

void TMillInfoDlg::FormShow()
{
    PlaceBesideMainWindow(*this);
    ShowChoice();
}

void TMillInfoDlg::EditEndZChange()
{
    // The typed text is stored first so the choice's own handler judges what the user typed.
    // Afterwards only the colour is shown; the text is not rewritten, so the edit's cursor and
    // text stay as typed.
    choice_.EditEndZ.text = ToStdString(EditEndZ->text());
    choice_.EditEndZChange();
    ShowEditColour(EditEndZ, choice_.EditEndZ.colour);
}

void TMillInfoDlg::OkBtnClick()
{
    Gather();
    // When the choice refuses the values, the dialog stays open with what the user typed.
    if (choice_.OkBtnClick()) accept();
}
