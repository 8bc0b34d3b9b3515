/*
 * Builds the three-page post editor and keeps it in step with CutPostEditor, which holds every
 * value. Each handler first copies the controls into the editor with Gather, lets the editor act,
 * then writes the editor's values back with ShowEditor. The value combos and checks are made from
 * the CutPostReals and CutPostSwitches rows and stored at those rows' indexes, so Gather,
 * ShowEditor, Combo and Check reach them by index or by field name. The scattering_ flag is set
 * while ShowEditor fills the controls, so the slider's change signal is ignored then. EditCutPost
 * opens a file in the editor and shows the dialog modally.
 */
#include "wirecut/forms/CutPostDlg.h"

#include "core/NamedRows.h"
#include "platform/QtText.h"
#include "wirecut/forms/CutPostPicture.h"
#include "cam/forms/PostFormParts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Row indexes by field name; Combo and Check treat a negative result as an unknown name.
int IndexOfReal(const char* name) { return IndexOfNamedRow(CutPostReals(), name); }
int IndexOfSwitch(const char* name) { return IndexOfNamedRow(CutPostSwitches(), name); }

// A red label, used for the option notes and for the status line.
QLabel* RedNote(const char* text, QWidget* parent)
{
    auto* label = new QLabel(ToQString(text), parent);
    label->setStyleSheet(QStringLiteral("color: red;"));
    return label;
}

} // namespace

// The pages are built before the connects because TrackBar, LeftBtn and RightBtn only exist once
// ConditionPage has run. FormCreate then sets up the editor's values, and ShowEditor puts them
// into the new controls.
TCutPostDlg::TCutPostDlg(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(ConditionPage(), ToQString("条件設定"));
    PageControl1->addTab(OptionPage1(), ToQString("オプション設定１"));
    PageControl1->addTab(OptionPage2(), ToQString("オプション設定２"));

    SaveAs = new QPushButton(ToQString("別名保存"), this);
    SaveAs->setObjectName(QStringLiteral("SaveAs"));
    OkBtn = new QPushButton(ToQString("保存終了"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    CanBtn = new QPushButton(ToQString("終了"), this);
    CanBtn->setObjectName(QStringLiteral("CanBtn"));
    // Enter in a code block is a new line, never a save.
    for (QPushButton* b : {SaveAs, OkBtn, CanBtn}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SaveAs);
    buttons->addWidget(OkBtn);
    buttons->addWidget(CanBtn);
    StatusLine = RedNote("", this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(StatusLine);
    layout->addLayout(buttons);

    // ShowEditor moves the slider, which emits valueChanged. Without this guard, every redisplay
    // would run TrackBarChange as if the user had moved to another condition.
    connect(TrackBar, &QSlider::valueChanged, this, [this] {
        if (!scattering_) TrackBarChange();
    });
    connect(LeftBtn, &QPushButton::clicked, this, &TCutPostDlg::LeftBtnClick);
    connect(RightBtn, &QPushButton::clicked, this, &TCutPostDlg::RightBtnClick);
    connect(SaveAs, &QPushButton::clicked, this, &TCutPostDlg::SaveAsClick);
    connect(OkBtn, &QPushButton::clicked, this, &TCutPostDlg::OkBtnClick);
    // Closing with 終了 skips Gather, so nothing typed since the last handler reaches the editor.
    connect(CanBtn, &QPushButton::clicked, this, &QDialog::reject);

    editor_.FormCreate();
    ShowEditor();
}

QWidget* TCutPostDlg::ConditionPage()
{
    auto* page = new QWidget;
    Name = new QLineEdit(page);
    Name->setObjectName(QStringLiteral("Name"));
    auto* blocks = new QGridLayout;
    // Each block takes a label row and an editor row, two blocks to a row pair. For example, b = 4
    // (E) gives row 4 and column 0, with its editor in row 5. The last block, G (b = 6), stands
    // alone in rows 6 and 7.
    for (int b = 0; b < kCutBlocks; ++b) {
        const QString letter(QChar(u'A' + b));
        Parm[b] = CodeBlockEditor(QStringLiteral("Parm") + letter, page);
        auto* label = new QLabel(letter, page);
        const int row = (b / 2) * 2, column = b % 2;
        blocks->addWidget(label, row, column);
        blocks->addWidget(Parm[b], row + 1, column);
    }

    TrackBar = new QSlider(Qt::Horizontal, page);
    TrackBar->setObjectName(QStringLiteral("TrackBar"));
    // One slider position per cutting condition. The page step of 1 makes a click in the groove
    // move by a single condition.
    TrackBar->setRange(0, kCutConditions - 1);
    TrackBar->setPageStep(1);
    TrackBar->setTickInterval(1);
    TrackBar->setTickPosition(QSlider::TicksBelow);
    LeftBtn = new QPushButton(QStringLiteral("<"), page);
    LeftBtn->setObjectName(QStringLiteral("LeftBtn"));
    RightBtn = new QPushButton(QStringLiteral(">"), page);
    RightBtn->setObjectName(QStringLiteral("RightBtn"));
    for (QPushButton* b : {LeftBtn, RightBtn}) b->setAutoDefault(false);
    No = new QLabel(page);
    No->setObjectName(QStringLiteral("No"));
    auto* conditions = new QHBoxLayout;
    conditions->addWidget(No);
    conditions->addWidget(LeftBtn);
    conditions->addWidget(TrackBar, 1);
    conditions->addWidget(RightBtn);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(ToQString("名称"), page));
    nameRow->addWidget(Name, 1);

    auto* right = new QVBoxLayout;
    right->addLayout(conditions);
    right->addLayout(nameRow);
    right->addLayout(blocks);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(new TCutPostPicture(page));
    layout->addLayout(right, 1);
    return page;
}

// The combo is editable with NoInsert, so a typed value stays only as the edit text and the item
// list keeps its fixed choices. It is stored at the row's index in Reals, which is where Gather
// and ShowEditor look for it.
QComboBox* TCutPostDlg::MakeCombo(int real)
{
    const CutRealRow& row = CutPostReals()[real];
    auto* combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(row.name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& item : CutComboItems(row.list)) combo->addItem(ToQString(item));
    Reals[real] = combo;
    return combo;
}

// Stored at the row's index in Switches, matching the editor's Switches array.
QCheckBox* TCutPostDlg::MakeCheck(int sw)
{
    const CutSwitchRow& row = CutPostSwitches()[sw];
    auto* check = new QCheckBox(ToQString(row.caption));
    check->setObjectName(QString::fromLatin1(row.name));
    Switches[sw] = check;
    return check;
}

QWidget* TCutPostDlg::OptionPage1()
{
    auto* page = new QWidget;
    Option1 = CodeBlockEditor(QStringLiteral("Option1"), page);
    Option2 = CodeBlockEditor(QStringLiteral("Option2"), page);
    auto* options = new QVBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("Op1"), page));
    options->addWidget(Option1);
    options->addWidget(new QLabel(QStringLiteral("Op2"), page));
    options->addWidget(Option2);
    options->addStretch(1);

    auto* general = new QGroupBox(ToQString(" 一般オプション "), page);
    auto* grid = new QGridLayout(general);
    int row = 0;
    // Each value takes one grid row, with its caption in column 0 and its combo in column 1.
    for (const char* name : {"ParmStopLength", "ParmOverCut"}) {
        const int i = IndexOfReal(name);
        grid->addWidget(new QLabel(ToQString(CutPostReals()[i].caption), general), row, 0);
        grid->addWidget(MakeCombo(i), row++, 1);
    }
    // The switches follow the values, one per row, spanning both columns.
    for (const char* name : {"ParmArcIn", "ParmOfset", "ParmSeqence", "ParmG92", "ParmFloat", "ParmEsc", "ParmONo",
                             "ParmOfstNoIn", "ParmCanLocate", "ParmDivOut", "ParmROut"})
        grid->addWidget(MakeCheck(IndexOfSwitch(name)), row++, 0, 1, 2);

    auto* digits = new QGroupBox(ToQString("出力桁数"), general);
    auto* digitsLayout = new QVBoxLayout(digits);
    // The button ids 0 to 2 are the indexes into kFloatRoundItems, and they are what Gather stores
    // as FloatRoundItem. checkedId gives -1 while no button is checked.
    ParmFloatRound = new QButtonGroup(this);
    ParmFloatRound->setObjectName(QStringLiteral("ParmFloatRound"));
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(ToQString(kFloatRoundItems[i]), digits);
        ParmFloatRound->addButton(b, i);
        digitsLayout->addWidget(b);
    }
    auto* ext = new QGroupBox(ToQString("拡張子"), general);
    auto* extLayout = new QVBoxLayout(ext);
    ParmExt = new QButtonGroup(this);
    ParmExt->setObjectName(QStringLiteral("ParmExt"));
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(ToQString(kExtItems[i]), ext);
        ParmExt->addButton(b, i);
        extLayout->addWidget(b);
    }
    // The two radio groups stand in column 2 beside the values and switches: the digits in rows 0
    // to 5, the extensions in rows 6 to 12.
    grid->addWidget(digits, 0, 2, 6, 1);
    grid->addWidget(ext, 6, 2, 7, 1);

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(options);
    layout->addWidget(general, 1);
    return page;
}

QWidget* TCutPostDlg::OptionPage2()
{
    auto* page = new QWidget;
    auto* holes = new QGroupBox(ToQString(" 丸穴加工オプション "), page);
    auto* grid = new QGridLayout(holes);
    int row = 0;
    for (const char* name : {"ParmStartAngl", "ParmAutoMaxDia", "ParmApDlt"}) {
        const int i = IndexOfReal(name);
        grid->addWidget(new QLabel(ToQString(CutPostReals()[i].caption), holes), row, 0);
        grid->addWidget(MakeCombo(i), row++, 1);
    }
    grid->addWidget(MakeCheck(IndexOfSwitch("ParmCenterOnly")), row++, 0, 1, 2);
    // These two notes belong to the centre-only switch just above.
    grid->addWidget(RedNote("※このオプションをチェックされた場合は、上記の「自動切込アプローチ距離」", holes), row++, 0, 1, 2);
    grid->addWidget(RedNote("は無視され全て円の中心より、アプローチが開始されます。", holes), row++, 0, 1, 2);
    grid->addWidget(MakeCheck(IndexOfSwitch("ParmRetCancel")), row++, 0, 1, 2);
    grid->addWidget(RedNote("※Ｅ点からＦ点までの移動を出力しません。（ESCの場合D点からF点）", holes), row++, 0, 1, 2);
    grid->addWidget(MakeCheck(IndexOfSwitch("ParmFirstM01Cancel")), row++, 0, 1, 2);
    grid->addWidget(RedNote("※西部電機製ワイヤーにて具合が悪いらしい", holes), row++, 0, 1, 2);

    auto* coreless = new QGroupBox(ToQString(" コアレスオプション "), page);
    auto* coreGrid = new QGridLayout(coreless);
    row = 0;
    for (const char* name : {"ParmCoreHoleSize", "ParmCoreStep", "ParmCoreThick"}) {
        const int i = IndexOfReal(name);
        coreGrid->addWidget(new QLabel(ToQString(CutPostReals()[i].caption), coreless), row, 0);
        coreGrid->addWidget(MakeCombo(i), row++, 1);
    }

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(holes);
    layout->addWidget(coreless);
    layout->addStretch(1);
    return page;
}

// Returns nullptr for a name with no row in CutPostReals.
QComboBox* TCutPostDlg::Combo(const char* name) const
{
    const int i = IndexOfReal(name);
    return i < 0 ? nullptr : Reals[i];
}

QCheckBox* TCutPostDlg::Check(const char* name) const
{
    const int i = IndexOfSwitch(name);
    return i < 0 ? nullptr : Switches[i];
}

// This must run before each editor handler, so that the editor works on what the user typed rather
// than on what was last shown.
void TCutPostDlg::Gather()
{
    editor_.Name = ToStdString(Name->text());
    for (int b = 0; b < kCutBlocks; ++b) editor_.Blocks[b] = ToStdString(Parm[b]->toPlainText());
    editor_.Option1 = ToStdString(Option1->toPlainText());
    editor_.Option2 = ToStdString(Option2->toPlainText());
    for (int i = 0; i < kCutReals; ++i) editor_.Reals[i] = ToStdString(Reals[i]->currentText());
    for (int i = 0; i < kCutSwitches; ++i) editor_.Switches[i] = Switches[i]->isChecked();
    editor_.FloatRoundItem = ParmFloatRound->checkedId();
    editor_.ExtItem = ParmExt->checkedId();
    editor_.TrackBar = TrackBar->value();
}

// Everything is written with scattering_ set, so that setting TrackBar does not start a condition
// change of its own.
void TCutPostDlg::ShowEditor()
{
    scattering_ = true;
    Name->setText(ToQString(editor_.Name));
    for (int b = 0; b < kCutBlocks; ++b) Parm[b]->setPlainText(ToQString(editor_.Blocks[b]));
    Option1->setPlainText(ToQString(editor_.Option1));
    Option2->setPlainText(ToQString(editor_.Option2));
    // setEditText shows the stored text even when it is not one of the combo's items.
    for (int i = 0; i < kCutReals; ++i) Reals[i]->setEditText(ToQString(editor_.Reals[i]));
    for (int i = 0; i < kCutSwitches; ++i) Switches[i]->setChecked(editor_.Switches[i]);
    // button returns nullptr for an id outside 0 to 2 (or 0 to 3 for the extension); the previous
    // checked button then stays as it was.
    if (QAbstractButton* b = ParmFloatRound->button(editor_.FloatRoundItem)) b->setChecked(true);
    if (QAbstractButton* b = ParmExt->button(editor_.ExtItem)) b->setChecked(true);
    TrackBar->setValue(editor_.TrackBar);
    No->setText(ToQString(editor_.No));
    setWindowTitle(ToQString(editor_.Caption));
    StatusLine->setText(ToQString(editor_.StatusLine));
    StatusLine->setVisible(!editor_.StatusLine.empty());
    scattering_ = false;
}

// The current values are handed over first. After that the editor's state is shown, whether the
// load worked or not.
bool TCutPostDlg::LoadCutPost(const QString& path)
{
    Gather();
    const bool loaded = editor_.LoadCutPost(ToStdString(path));
    ShowEditor();
    return loaded;
}

// No Gather here: the new post replaces whatever the controls held.
void TCutPostDlg::NewCutPost(const QString& path)
{
    editor_.NewCutPost(ToStdString(path));
    ShowEditor();
}

// Spontaneous show events come from the window system, for example when the window is restored.
// Only a show started by the program returns to the first tab.
void TCutPostDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TCutPostDlg::FormShow() { PageControl1->setCurrentIndex(0); }

// The editor switches to the condition at the slider's new position, and the controls are then
// refilled for it.
void TCutPostDlg::TrackBarChange()
{
    Gather();
    editor_.TrackBarChange();
    ShowEditor();
}

void TCutPostDlg::LeftBtnClick()
{
    Gather();
    editor_.LeftBtnClick();
    ShowEditor();
}

void TCutPostDlg::RightBtnClick()
{
    Gather();
    editor_.RightBtnClick();
    ShowEditor();
}

// There is no ShowEditor here because the dialog closes.
void TCutPostDlg::OkBtnClick()
{
    Gather();
    editor_.OkBtnClick();
    accept(); // closes with OK also when the file could not be written (the message was shown)
}

void TCutPostDlg::SaveAsClick()
{
    Gather();
    editor_.SaveAsClick();
    ShowEditor();
}

// Returns true once the dialog has been shown, whether the user saved or not.
bool EditCutPost(TCutPostDlg& dialog)
{
    if (!OpenCutPostForEditing(dialog.Editor())) return false;
    dialog.ShowEditor();
    dialog.exec();
    return true;
}
