/*
 * Builds the milling post editor and moves values between its controls and MillPostEditor editor_.
 * Every handler follows the same order: Gather copies all controls into the editor, the editor's
 * method runs, then ShowEditor writes the editor's state, including the window title, back into
 * the controls. This order keeps typed values when an action such as opening a file fails. The
 * tool and process buttons open a sibling form under the same parent when one exists, otherwise a
 * form this dialog creates once. Before each opening they hand that form the caption and, for
 * tools, the material names. EditMillPost is the entry from the main window.
 */
#include "milling/forms/MillPostDlg.h"

#include "core/NamedRows.h"
#include "milling/forms/ProcDlg.h"
#include "milling/forms/RadioGroups.h"
#include "milling/forms/ToolDlg.h"
#include "platform/QtText.h"
#include "cam/forms/PostFormParts.h"
#include "cam/PostTexts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The sibling form of type T: a direct child of the same parent.
template <typename T>
T* SiblingForm(QWidget* self)
{
    QWidget* parent = self->parentWidget();
    // findChild with FindDirectChildrenOnly returns a direct child of the parent of type T. A
    // parentless dialog finds none and falls back to its own forms.
    return parent ? parent->findChild<T*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

TMillPostDlg::TMillPostDlg(QWidget* parent) : QDialog(parent)
{
    setModal(true);

    auto* blocks = new QGridLayout;
    for (int b = 0; b < kMillBlocks; ++b) {
        // The object names run ParmA, ParmB and so on, from 'A' + b. Two blocks share a grid row
        // pair, caption above editor: block 0 goes to (0,0)/(1,0), block 1 to (0,1)/(1,1), block 2
        // to (2,0)/(3,0).
        Parm[b] = CodeBlockEditor(QStringLiteral("Parm") + QChar(u'A' + b), this);
        blocks->addWidget(new QLabel(ToQString(kMillBlockCaptions[b]), this), (b / 2) * 2, b % 2);
        blocks->addWidget(Parm[b], (b / 2) * 2 + 1, b % 2);
    }

    auto* values = new QGridLayout;
    int row = 0;
    for (int m = 0; m < kMillMaterials; ++m) {
        Mat[m] = new QLineEdit(this);
        Mat[m]->setObjectName(QStringLiteral("Mat%1").arg(m + 1));
        // The caption gets a full-width digit counting from U+FF11, so material 0 reads with "１".
        // Object names count from Mat1.
        values->addWidget(new QLabel(ToQString("材質") + QChar(0xFF11 + m), this), row, 0);
        values->addWidget(Mat[m], row++, 1);
    }
    for (int i = 0; i < kMillReals; ++i) {
        Reals[i] = new QLineEdit(this);
        // Names and captions come from the MillPostReals table, so Real() can look an edit up by
        // the same name. row continues below the materials.
        Reals[i]->setObjectName(QString::fromLatin1(MillPostReals()[i].name));
        values->addWidget(new QLabel(ToQString(MillPostReals()[i].caption), this), row, 0);
        values->addWidget(Reals[i], row++, 1);
    }

    auto* switches = new QVBoxLayout;
    for (int i = 0; i < kMillSwitches; ++i) {
        Switches[i] = new QCheckBox(ToQString(MillPostSwitches()[i].caption), this);
        Switches[i]->setObjectName(QString::fromLatin1(MillPostSwitches()[i].name));
        switches->addWidget(Switches[i]);
    }
    switches->addStretch(1);

    auto* radios = new QVBoxLayout;
    radios->addWidget(RadioGroup("ＡＴＣモード", "AtcMode", kAtcModeItems, 1, AtcMode, this));
    radios->addWidget(RadioGroup("出力桁数", "FloatRound", kFloatRoundItems, 1, FloatRound, this));
    radios->addWidget(RadioGroup("拡張子", "Ext", kExtItems, 1, Ext, this));

    ToolBtn = new QPushButton(ToQString("工具登録"), this);
    ToolBtn->setObjectName(QStringLiteral("ToolBtn"));
    ProcBtn = new QPushButton(ToQString("行程登録"), this);
    ProcBtn->setObjectName(QStringLiteral("ProcBtn"));
    SaveAs = new QPushButton(ToQString("別名保存"), this);
    SaveAs->setObjectName(QStringLiteral("SaveAs"));
    SaveEndBtn = new QPushButton(ToQString("保存終了"), this);
    SaveEndBtn->setObjectName(QStringLiteral("SaveEndBtn"));
    CanBtn = new QPushButton(ToQString("終了"), this);
    CanBtn->setObjectName(QStringLiteral("CanBtn"));
    // Enter in a code block is a new line, never a save.
    for (QPushButton* b : {ToolBtn, ProcBtn, SaveAs, SaveEndBtn, CanBtn}) b->setAutoDefault(false);

    auto* middle = new QHBoxLayout;
    middle->addLayout(values);
    middle->addLayout(switches);
    middle->addLayout(radios);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ToolBtn);
    buttons->addWidget(ProcBtn);
    buttons->addStretch(1);
    buttons->addWidget(SaveAs);
    buttons->addWidget(SaveEndBtn);
    buttons->addWidget(CanBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(blocks);
    layout->addLayout(middle);
    layout->addLayout(buttons);

    connect(ToolBtn, &QPushButton::clicked, this, &TMillPostDlg::ToolBtnClick);
    connect(ProcBtn, &QPushButton::clicked, this, &TMillPostDlg::ProcBtnClick);
    connect(SaveAs, &QPushButton::clicked, this, &TMillPostDlg::SaveAsClick);
    connect(SaveEndBtn, &QPushButton::clicked, this, &TMillPostDlg::SaveEndBtnClick);
    connect(CanBtn, &QPushButton::clicked, this, &QDialog::reject);
    ShowEditor();
}

QCheckBox* TMillPostDlg::Check(const char* name) const
{
    const int i = IndexOfNamedRow(MillPostSwitches(), name);
    // A name missing from the table gives a negative index, which yields nullptr instead of
    // indexing the array.
    return i < 0 ? nullptr : Switches[i];
}

QLineEdit* TMillPostDlg::Real(const char* name) const
{
    const int i = IndexOfNamedRow(MillPostReals(), name);
    return i < 0 ? nullptr : Reals[i];
}

void TMillPostDlg::Gather()
{
    for (int b = 0; b < kMillBlocks; ++b) editor_.Blocks[b] = ToStdString(Parm[b]->toPlainText());
    for (int m = 0; m < kMillMaterials; ++m) editor_.Mat[m] = ToStdString(Mat[m]->text());
    for (int i = 0; i < kMillReals; ++i) editor_.Reals[i] = ToStdString(Reals[i]->text());
    for (int i = 0; i < kMillSwitches; ++i) editor_.Switches[i] = Switches[i]->isChecked();
    // checkedId is -1 when no button in the group is checked, and that -1 is stored as the item.
    editor_.AtcModeItem = AtcMode->checkedId();
    editor_.FloatRoundItem = FloatRound->checkedId();
    editor_.ExtItem = Ext->checkedId();
}

void TMillPostDlg::ShowEditor()
{
    for (int b = 0; b < kMillBlocks; ++b) Parm[b]->setPlainText(ToQString(editor_.Blocks[b]));
    for (int m = 0; m < kMillMaterials; ++m) Mat[m]->setText(ToQString(editor_.Mat[m]));
    for (int i = 0; i < kMillReals; ++i) Reals[i]->setText(ToQString(editor_.Reals[i]));
    for (int i = 0; i < kMillSwitches; ++i) Switches[i]->setChecked(editor_.Switches[i]);
    CheckItem(AtcMode, editor_.AtcModeItem);
    CheckItem(FloatRound, editor_.FloatRoundItem);
    CheckItem(Ext, editor_.ExtItem);
    // The title comes from the editor each time, so it follows a file being opened, created or
    // saved under a new name.
    setWindowTitle(ToQString(editor_.Caption));
}

void TMillPostDlg::OpenMillPost(const QString& path)
{
    Gather(); // a post that cannot be opened leaves the controls as they are
    // After the call, ShowEditor shows either the loaded post or, when loading fails, the values
    // just gathered.
    editor_.OpenMillPost(ToStdString(path));
    ShowEditor();
}

void TMillPostDlg::NewMillPost(const QString& path)
{
    Gather();
    editor_.NewMillPost(ToStdString(path));
    ShowEditor();
}

TToolDlg& TMillPostDlg::ToolForm()
{
    // A sibling form is preferred so edits land in the program's shared form. The own form is
    // created once; QPointer becomes null if it is deleted, and then a new one is made.
    if (TToolDlg* sibling = SiblingForm<TToolDlg>(this)) return *sibling;
    if (!ownTool_) ownTool_ = new TToolDlg(this);
    return *ownTool_;
}

TProcDlg& TMillPostDlg::ProcForm()
{
    if (TProcDlg* sibling = SiblingForm<TProcDlg>(this)) return *sibling;
    if (!ownProc_) ownProc_ = new TProcDlg(this);
    return *ownProc_;
}

void TMillPostDlg::ToolBtnClick()
{
    Gather();
    TToolDlg& tools = ToolForm();
    // The caption and materials are passed at every opening because the user may have changed them
    // since the last one. exec blocks until the tool form closes.
    tools.SetPostEditor(editor_.Caption, editor_.Mat);
    tools.exec();
}

void TMillPostDlg::ProcBtnClick()
{
    Gather();
    TProcDlg& processes = ProcForm();
    processes.SetPostEditor(editor_.Caption);
    processes.exec();
}

void TMillPostDlg::SaveEndBtnClick()
{
    Gather();
    // Whether to close is decided by the editor. ShowEditor runs first so the controls reflect
    // what the save changed.
    const bool close = editor_.SaveEndBtnClick();
    ShowEditor();
    if (close) accept(); // also when the file could not be written (the message was shown)
}

void TMillPostDlg::SaveAsClick()
{
    Gather();
    // Save-as leaves the dialog open; ShowEditor shows the new title.
    editor_.SaveAsClick();
    ShowEditor();
}

bool EditMillPost(TMillPostDlg& dialog)
{
    // What the user typed last stays in the controls when the chosen file cannot be opened.
    dialog.Gather();
    if (!OpenMillPostForEditing(dialog.Editor())) return false;
    dialog.ShowEditor();
    // Returns true however the editor is closed, whether saved or cancelled.
    dialog.exec();
    return true;
}
