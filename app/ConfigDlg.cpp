/*
 * Builds the settings dialog from the row tables below and keeps a Field record for each control.
 * Each table becomes one tab: every keyed row is looked up in the settings schema with
 * FindSetting, and MakeField creates its control and record. FormShow reads the settings file
 * again, fills every control and records what each one showed. OkBtnClick compares each control
 * with that record and hands only the differences to SaveSettings. FormShow must run before
 * OkBtnClick, because the recorded states it sets are what "changed" is measured against.
 */
#include "app/ConfigDlg.h"

#include "core/Settings.h"
#include "platform/IniSettingsStore.h"
#include "platform/QtText.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/UserServices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <span>

namespace {

// One line of a tab: the control of a stored value with its caption and items, or a note.
struct Row {
    // A null key makes a note line: the caption is then shown as a label across the whole form
    // row.
    const char* key;     // stored value name; nullptr for a note line
    const char* caption; // caption, or the note's text
    // The radio choices, in order; each item's index becomes its button id, and that id is what
    // OkBtnClick writes for the setting.
    std::initializer_list<const char*> items = {};
    // Text set to the right of the control on the same form row.
    const char* note = nullptr;
};

// Rows appear in table order; a row whose key FindSetting does not know is skipped without notice.
const Row kViewRows[] = {
    {"Scale", "画面ｽｹｰﾙ ※１"},
    {"Grid", "グリッド値 ※１"},
    {nullptr, "※１．起動時の初期値です。"},
    {"ShowGrid", "起動時にグリッドを表示する"},
    {"ScreenColor", "背景色", {"白", "黒"}},
    {"ShowHint", "ヒント表示", {"しない", "する"}},
    {"PalettePos", "パレット位置", {"左", "右"}},
    {"ZoomFac", "ズーム係数", {}, "※拡大前との比率（１．２～２．０）"},
    {"ScrollFac", "スクロール量", {}, "※画面移動時のドット数（１００～６４０）"},
    {"MaxMainWindow", "親ウインドウを起動時に最大化"},
    {"MaxChildWindow", "子ウインドウを起動時に最大化"},
    {"TextBoxDisp", "テキストのボックス（高速）表示"},
    {"PaperSize", "用紙サイズ（規定値）", {"A0", "A1", "A2", "A3", "A4", "A4R"}},
};
const Row kSystemRows[] = {
    {"Memory", "総要素数", {}, "※作図できる要素数の最大値です。"},
    {"AutoSave", "自動保存", {}, "※指定の操作回数で、自動保存を実行します。"},
    {nullptr, "デフォルトペン番号"},
    {"DefPenLine", "線", {"1", "2", "3", "4", "5", "6", "7", "8"}},
    {"DefPenDim", "寸法", {"1", "2", "3", "4", "5", "6", "7", "8"}},
    {"DefPenText", "注記", {"1", "2", "3", "4", "5", "6", "7", "8"}},
    {nullptr, "※デフォルトペン番号とはプロッター出力時に、ペン番号０指定の要素がどのペン"
              "を使うか設定するものです。"},
};
const Row kDimRows[] = {
    {"ArrowWidth", "（Ａ）矢印の長さ"},
    {"ArrowHeight", "（Ｂ）矢印の高さ"},
    {"DimOutLen", "（Ｃ）寸法線延長"},
    {"DimOverLen", "（Ｄ）引出し補助延長"},
    {"DimSpace", "（Ｅ）引出し隙間"},
    {"DimTextShift", "（Ｆ）寸法線と文字の隙間"},
    {"DimExp", "寸法値桁数の初期値", {"123", "123.1", "123.12", "123.123"}},
    {"DimSetCenter", "起動時からセンター配置を有効にする"},
};
const Row kNoteRows[] = {
    {"TextSize", "文字サイズ"},
    {"TextSlantAngl", "スラント角度"},
    {"TextSlantSwitch", "スラント初期状態", {"Off", "On"}},
};
const Row kPlotterRows[] = {
    {"PlotterFile", "プロッター定義ファイル名"},
    {"CommPort", "ポート番号", {"COM1", "COM2", "COM3"}},
    {"BaudRate", "ボーレート",
     {"1200", "2400", "4800", "9600", "14400", "38400", "56000", "115200", "128000", "256000"}},
    {"Parity", "ﾊﾟﾘﾃｨﾁｪｯｸ", {"Non", "1Bit", "2Bit"}},
    {"ByteSize", "ｷｬﾗｸﾀｰｻｲｽﾞ", {"7Bit", "8Bit"}},
    {"StopBits", "ｽﾄｯﾌﾟﾋﾞｯﾄ", {"1Bit", "2Bit"}},
    {"XFlow", "Xﾌﾛｰ制御", {"Off", "On"}},
    {"FontType", "フォント", {"内蔵ベクトル", "プロッター内蔵"}},
    {"StrFac", "文字係数", {}, "0.1～1.0"},
    {"StrSpace", "文字間隔", {}, "0.01～1.0"},
};
const Row kPrinterRows[] = {
    {"LineWidth", "線の太さ", {"標準", "２倍", "３倍", "４倍"}, "※太線は設定値の倍になります。"},
    {"PrnMoveX", "横方向出力補正量", {}, "× 0.1mm"},
    {"PrnMoveY", "縦方向出力補正量", {}, "× 0.1mm"},
    {"TrueType", "使用フォント", {"ベクトル", "アウトライン"}},
    {"Font", "書体", {}, "※アウトライン選択時のみ有効"},
};
const Row kFolderRows[] = {
    {"Dg4Folder", "図面フォルダ"},        {"DxfFolder", "ＤＸＦフォルダ"},
    {"BmiFolder", "ＢＭＩフォルダ"},       {"NcFolder", "ＮＣフォルダ"},
    {"SymbolFolder", "シンボルフォルダ"},  {"TitleFolder", "図枠 フォルダ"},
    {"ZeRazeFolder", "ＺＲビュワ フォルダ"}, {"DeDizazFolder", "ＺＲプリント フォルダ"},
};

// Uses up to 15 significant digits in 'g' form, so 1.2 shows as "1.2". A value shown and left
// alone reproduces its recorded state and is not rewritten.
QString RealText(double v) { return QString::number(v, 'g', 15); }
} // namespace

// One control of a stored value and the state it showed when the dialog was filled.
struct TConfigDlg::Field {
    // The schema entry; its key is what Edit, Combo, Check and Radio search for.
    const SettingSpec* spec = nullptr;
    // MakeField sets exactly one of edit, combo, check and group; a folder field uses edit.
    QLineEdit* edit = nullptr;
    QComboBox* combo = nullptr;
    QCheckBox* check = nullptr;
    QButtonGroup* group = nullptr;
    // State() as it was at the end of FormShow; OkBtnClick writes only fields whose State()
    // differs from this.
    QString initial;

    // Gives the control's value as comparable text: the line text, the combo's current text, "1"
    // or "0" for a check box, or the checked id for a radio group (-1 when no button is checked).
    QString State() const
    {
        if (edit) return edit->text();
        if (combo) return combo->currentText();
        if (check) return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        if (group) return QString::number(group->checkedId());
        return {};
    }
};

TConfigDlg::TConfigDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(ToQString("環境設定"));
    setModal(true);
    PageControl1 = new QTabWidget(this);

    // Builds one tab page with a form layout followed by a stretch, and returns the outer layout.
    // Inserting at index 1 therefore places a widget after the form and before the stretch.
    auto addTab = [this](const char* title, std::span<const Row> rows) {
        auto* page = new QWidget;
        auto* box = new QVBoxLayout(page);
        auto* form = new QFormLayout;
        box->addLayout(form);
        for (const Row& row : rows) {
            if (!row.key) {
                form->addRow(new QLabel(ToQString(row.caption)));
                continue;
            }
            const SettingSpec* spec = FindSetting(row.key);
            if (!spec) continue;
            QStringList items;
            for (const char* item : row.items) items << ToQString(item);
            QWidget* control = MakeField(*spec, ToQString(row.caption), items);
            if (row.note) {
                auto* line = new QHBoxLayout;
                line->addWidget(control, 1);
                line->addWidget(new QLabel(ToQString(row.note)));
                // Check boxes and radio groups carry their caption themselves, as the check box
                // text or the group box title, so they take the whole row without a separate
                // label.
                if (spec->editor == SettingControl::RadioGroup || spec->editor == SettingControl::CheckBox)
                    form->addRow(line);
                else
                    form->addRow(ToQString(row.caption), line);
            } else if (spec->editor == SettingControl::RadioGroup || spec->editor == SettingControl::CheckBox) {
                form->addRow(control);
            } else {
                form->addRow(ToQString(row.caption), control);
            }
        }
        box->addStretch(1);
        PageControl1->addTab(page, ToQString(title));
        return box;
    };
    addTab("表示", kViewRows);
    addTab("システム", kSystemRows);
    QVBoxLayout* dim = addTab("寸法線", kDimRows);
    dim->insertWidget(1, new QLabel(ToQString("（Ａ）～（Ｆ）は寸法線の各部の寸法です。")));
    QVBoxLayout* note = addTab("注記", kNoteRows);
    // One quick text per line; with wrapping off, each visible line is one entry.
    QuickText = new QPlainTextEdit;
    QuickText->setLineWrapMode(QPlainTextEdit::NoWrap);
    note->insertWidget(1, QuickText, 1);
    addTab("プロッター", kPlotterRows);
    addTab("プリンター", kPrinterRows);
    addTab("フォルダ", kFolderRows);

    // Script commands: eighteen file fields numbered 1 to 18.
    auto* commands = new QWidget;
    auto* grid = new QGridLayout(commands);
    for (int n = 0; n < kCommandCount; ++n) {
        ComEdit[n] = new QLineEdit;
        ComEdit[n]->setObjectName(QStringLiteral("ComEdit%1").arg(n));
        auto* browse = new QToolButton;
        browse->setText(QStringLiteral("..."));
        // The chosen script path is cut down to its file name by ComEditDialogExit.
        connect(browse, &QToolButton::clicked, this, [this, n] {
            if (auto chosen = Services().ChooseOpenFile("", ComEdit[n]->text().toStdString(), "ScriptFiles (*.pas *.PAS)"))
                ComEditDialogExit(n, ToQString(*chosen));
        });
        // Fields 0–8 fill the left block (columns 0–2) and the rest fill the right block (columns
        // 3–5). For example, n = 12 lands in column 3, row 3, with the label "13".
        const int column = n < 9 ? 0 : 3;
        const int row = n % 9;
        grid->addWidget(new QLabel(QString::number(n + 1)), row, column);
        grid->addWidget(ComEdit[n], row, column + 1);
        grid->addWidget(browse, row, column + 2);
    }
    auto* example = new QGroupBox(ToQString("（コマンドファイル登録例）"));
    auto* exampleBox = new QVBoxLayout(example);
    exampleBox->addWidget(new QLabel(ToQString("C:\\ZRCAD\\SCRIPT\\<u>薔薇.PAS</u>")));
    exampleBox->addWidget(new QLabel(ToQString("下線部のファイル名のみ入力して下さい。")));
    exampleBox->addWidget(new QLabel(ToQString("同名のＢＭＰファイルが存在した場合は、自動的に画像がロードされます。")));
    // The example box sits on row 9, below the nine field rows, and spans all six columns.
    grid->addWidget(example, 9, 0, 1, 6);
    PageControl1->addTab(commands, ToQString("拡張コマンド"));

    OkBtn = new QPushButton(ToQString("更新"));
    // With auto-default off, Enter never triggers the write; the default button closes the dialog
    // instead.
    OkBtn->setAutoDefault(false);
    CanBtn = new QPushButton(ToQString("閉じる"));
    CanBtn->setDefault(true); // Enter closes without saving
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    buttons->addWidget(CanBtn);
    auto* box = new QVBoxLayout(this);
    box->addWidget(PageControl1);
    box->addLayout(buttons);
    // The bool result is not needed here, because OkBtnClick accepts the dialog itself on success.
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(CanBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TConfigDlg::~TConfigDlg() = default;

QWidget* TConfigDlg::MakeField(const SettingSpec& spec, const QString& caption, const QStringList& items)
{
    auto field = std::make_unique<Field>();
    field->spec = &spec;
    QWidget* control = nullptr;
    // The key as a QString, for comparing against the few keys that get special controls.
    const QString key = QString::fromLatin1(spec.key);
    switch (spec.editor) {
    case SettingControl::IntegerEdit:
    case SettingControl::RealEdit:
    case SettingControl::StrictRealEdit:
        field->edit = new QLineEdit;
        control = field->edit;
        break;
    case SettingControl::CheckBox:
        field->check = new QCheckBox(caption);
        control = field->check;
        break;
    case SettingControl::RadioGroup: {
        auto* box = new QGroupBox(caption);
        auto* layout = new QGridLayout(box);
        field->group = new QButtonGroup(box);
        // Buttons are laid out six per row; for example, item 7 goes to row 1, column 1.
        for (int i = 0; i < items.size(); ++i) {
            auto* b = new QRadioButton(items[i]);
            field->group->addButton(b, i);
            layout->addWidget(b, i / 6, i % 6);
        }
        // The extra button's id is items.size(); with the ten baud items it is id 10, at row 1,
        // column 4. It stays hidden until FormShow finds a stored speed that is not listed.
        if (key == QLatin1String("BaudRate")) {
            // A valid stored speed outside the list is shown as an item of its own.
            auto* b = new QRadioButton;
            field->group->addButton(b, static_cast<int>(items.size()));
            layout->addWidget(b, static_cast<int>(items.size()) / 6, static_cast<int>(items.size()) % 6);
            b->hide();
            extraBaud_ = b;
        }
        control = box;
        break;
    }
    case SettingControl::TextEdit:
        // These two become editable combos whose lists FormShow fills: plotter files or font
        // families. Input is capped at 63 characters for Font and 129 for the plotter file.
        if (key == QLatin1String("PlotterFile") || key == QLatin1String("Font")) {
            field->combo = new QComboBox;
            field->combo->setEditable(true);
            field->combo->lineEdit()->setMaxLength(key == QLatin1String("Font") ? 63 : 129);
            control = field->combo;
        } else {
            // A folder field with a browse button whose dialog title is the field's caption.
            auto* w = new QWidget;
            auto* line = new QHBoxLayout(w);
            line->setContentsMargins(0, 0, 0, 0);
            field->edit = new QLineEdit;
            field->edit->setMaxLength(63);
            auto* browse = new QToolButton;
            browse->setText(QStringLiteral("..."));
            QLineEdit* edit = field->edit;
            // The caption is captured by value to serve as the directory dialog's title; cleaning
            // the path normalises its separators.
            connect(browse, &QToolButton::clicked, this, [this, edit, caption] {
                const QString folder = QFileDialog::getExistingDirectory(this, caption, edit->text());
                if (!folder.isEmpty()) edit->setText(QDir::cleanPath(folder));
            });
            line->addWidget(field->edit, 1);
            line->addWidget(browse);
            control = w;
        }
        break;
    }
    (field->edit ? static_cast<QWidget*>(field->edit)
                 : field->combo ? static_cast<QWidget*>(field->combo)
                 : field->check ? static_cast<QWidget*>(field->check)
                                : control)
        ->setObjectName(QString::fromLatin1(spec.control));
    // The dialog owns each Field. FormShow and OkBtnClick walk fields_ in creation order.
    fields_.push_back(std::move(field));
    return control;
}

// Each lookup is a linear search by key and returns the first match. A key whose field is of
// another kind gives nullptr; for example, Edit on a combo's key returns its empty edit pointer.
QLineEdit* TConfigDlg::Edit(const char* key) const
{
    for (const auto& f : fields_)
        if (qstrcmp(f->spec->key, key) == 0) return f->edit;
    return nullptr;
}
QComboBox* TConfigDlg::Combo(const char* key) const
{
    for (const auto& f : fields_)
        if (qstrcmp(f->spec->key, key) == 0) return f->combo;
    return nullptr;
}
QCheckBox* TConfigDlg::Check(const char* key) const
{
    for (const auto& f : fields_)
        if (qstrcmp(f->spec->key, key) == 0) return f->check;
    return nullptr;
}
QButtonGroup* TConfigDlg::Radio(const char* key) const
{
    for (const auto& f : fields_)
        if (qstrcmp(f->spec->key, key) == 0) return f->group;
    return nullptr;
}

// Reloads only on shows the program asks for. A spontaneous show from the window system does not
// call FormShow, so the user's unsaved edits stay.
void TConfigDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TConfigDlg::FormShow()
{
    {
        // The settings file is read again on each showing, so the controls show what is stored
        // now.
        IniSettingsStore store; // the program's settings file
        LoadSettings(store);
    }
    const SettingsBlock& block = Settings();
    for (const auto& f : fields_) {
        const SettingSpec& spec = *f->spec;
        // Folder fields also have an edit but are filled in the text branch. A numeric edit shows
        // intMember when the spec has one, otherwise realMember.
        if (f->edit && spec.editor != SettingControl::TextEdit) {
            f->edit->setText(spec.intMember ? QString::number(block.*spec.intMember) : RealText(block.*spec.realMember));
        } else if (f->check) {
            f->check->setChecked(block.*spec.intMember != 0);
        } else if (f->group) {
            const int value = block.*spec.intMember;
            // Maps the stored value to a button id.
            int item = RadioItemOfValue(spec, value);
            // In the baud group, a stored speed that is not in kBaudRates but lies within
            // spec.min..spec.max is shown on the extra button, which is then checked. Otherwise
            // the extra button is hidden and the item from RadioItemOfValue stands.
            if (extraBaud_ && f->group == extraBaud_->group()) {
                const bool listed = std::find(kBaudRates.begin(), kBaudRates.end(), value) != kBaudRates.end();
                const bool valid = value >= spec.min && value <= spec.max;
                extraBaud_->setVisible(!listed && valid);
                extraBaud_->setText(QString::number(value));
                if (!listed && valid) item = extraBaud_->group()->id(extraBaud_);
            }
            // When no button has that id, nothing is checked and State() gives "-1".
            if (QAbstractButton* b = f->group->button(item)) b->setChecked(true);
        } else if (spec.textMember) {
            const QString text = ToQString(block.*spec.textMember);
            if (f->combo) {
                // The list is rebuilt on each showing. Plotter files are the names ending in
                // ".plt" in any case, taken unsorted from the data root's plotter folder; the
                // stored text is set even when it is not in the list.
                f->combo->clear();
                if (qstrcmp(spec.key, "PlotterFile") == 0) {
                    const QDir plotter(QString::fromStdString((DataRoot() / FolderName(Folder::Plotter)).string()));
                    for (const QString& name : plotter.entryList(QDir::Files, QDir::Unsorted))
                        if (name.endsWith(QStringLiteral(".plt"), Qt::CaseInsensitive)) f->combo->addItem(name);
                } else {
                    f->combo->addItems(QFontDatabase::families());
                }
                f->combo->setEditText(text);
            } else if (f->edit) {
                f->edit->setText(text);
            }
        }
        // The state is recorded only after the control is filled, so an untouched control compares
        // equal in OkBtnClick.
        f->initial = f->State();
    }
    QStringList quick;
    for (const std::string& t : block.QuickTexts) quick << ToQString(t);
    QuickText->setPlainText(quick.join(u'\n'));
    // The recorded lines are split the same way as in OkBtnClick, so unedited text compares equal.
    initialQuickTexts_ = QuickTextLines();
    for (int n = 0; n < kCommandCount; ++n) {
        ComEdit[n]->setText(ToQString(block.Command[static_cast<std::size_t>(n)]));
        // The recorded text is read back from the edit, so it has the same form that OkBtnClick
        // compares.
        initialCommands_[static_cast<std::size_t>(n)] = ComEdit[n]->text();
    }
}

// Empty text gives no lines, and a final line end adds none. For example, "a\nb\n" gives
// {"a","b"}, while "\n" gives {""}, one empty line.
QStringList TConfigDlg::QuickTextLines() const
{
    const QString text = QuickText->toPlainText();
    if (text.isEmpty()) return {};
    QStringList lines = text.split(u'\n');
    if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast(); // a final line end adds no line
    return lines;
}

bool TConfigDlg::OkBtnClick()
{
    // Only what the user changed is written: a setting left alone keeps its stored form.
    SettingsInput input;
    for (const auto& f : fields_) {
        const QString state = f->State();
        if (state == f->initial) continue;
        const std::string key = f->spec->key;
        // A radio group writes its checked id, a check box its bool, and every other field its
        // text.
        if (f->group)
            input.items.emplace_back(key, f->group->checkedId());
        else if (f->check)
            input.checks.emplace_back(key, f->check->isChecked());
        else
            input.texts.emplace_back(key, state.toStdString());
    }
    const QStringList quick = QuickTextLines();
    if (quick != initialQuickTexts_) {
        std::vector<std::string> lines;
        for (const QString& l : quick) lines.push_back(l.toStdString());
        input.quickTextLines = std::move(lines);
    }
    bool commandsChanged = false;
    // When any command changed, all of them are passed, unchanged ones included.
    std::array<std::string, kCommandCount> commands;
    for (int n = 0; n < kCommandCount; ++n) {
        commands[static_cast<std::size_t>(n)] = ComEdit[n]->text().toStdString();
        commandsChanged |= ComEdit[n]->text() != initialCommands_[static_cast<std::size_t>(n)];
    }
    if (commandsChanged) input.commands = commands;

    IniSettingsStore store;
    // Only Written closes the dialog. A write error shows a message here, while Declined and
    // ConversionError keep the dialog open with no message from this function.
    switch (SaveSettings(store, input)) {
    case SaveResult::Written:
        accept();
        return true;
    case SaveResult::WriteError:
        Services().MessageBox("設定を保存できませんでした。", MsgButtons::Ok, MsgIcon::Error, Settings().MessageCaption);
        return false;
    case SaveResult::Declined:
    case SaveResult::ConversionError:
        return false;
    }
    return false;
}

void TConfigDlg::ComEditDialogExit(int n, const QString& chosen)
{
    // An out-of-range n is ignored. Only the file name is kept, so "/a/b/x.pas" becomes "x.pas".
    if (n < 0 || n >= kCommandCount) return;
    ComEdit[n]->setText(QFileInfo(chosen).fileName());
}
