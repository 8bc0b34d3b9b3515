/*
 * Turns a QTabWidget into the tool panel. It reuses or inserts one page per ToolTabs() entry,
 * fills the drafting pages with an exclusive group of checkable command buttons plus per-tab state
 * buttons, and fills the Script page with buttons whose clicks are re-emitted by name. The user's
 * tab changes are caught by the event filter and pass through ChooseTab, which may refuse; the
 * program's own changes use SetActiveTab and skip that handling. Command clicks pass the button's
 * commandId to the engine for the active drawing window, and the state buttons write into
 * Settings(). TInterruptButtons finds or creates the interrupt buttons and lets the engine decide
 * whether a toggle stays down.
 */
#include "app/ToolPanel.h"

#include "app/DialogRegistry.h"
#include "app/InputMinMaxDlg.h"
#include "app/KeyboardFocus.h"
#include "app/PanelLayout.h"
#include "app/ValueDlg.h"
#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"
#include "core/Settings.h"
#include "platform/PictureFile.h"
#include "platform/QtText.h"
#include "platform/base/UserServices.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The value dialog of the program (created once), or one of the panel's own.
TInputMinMaxDlg& ValueDialog(QWidget* parent)
{
    // A dialog registered under that name is preferred; otherwise one function-local instance is
    // created and reused, and the QPointer turns null if that widget is destroyed, so the next
    // call creates a new one.
    if (auto* dlg = DialogAs<TInputMinMaxDlg>("TInputMinMaxDlg", parent)) return *dlg;
    static QPointer<TInputMinMaxDlg> own;
    if (!own) own = new TInputMinMaxDlg(parent);
    return *own;
}

} // namespace

// ---- TToolPanel ----

TToolPanel::TToolPanel(QTabWidget* tabs) : QObject(tabs), tabs_(tabs)
{
    setObjectName("ToolPanelHandlers");
    // An existing object name is kept; only an unnamed widget gets this one.
    if (tabs_->objectName().isEmpty()) tabs_->setObjectName("ToolPanel");
    tabs_->setUsesScrollButtons(true);
    ResetTabLastCommands();
    for (const ToolTabSpec& t : ToolTabs()) {
        const std::size_t i = static_cast<std::size_t>(t.tab);
        // A child page with the tab's name is reused only if it really is one of the tab widget's
        // pages; otherwise a new page is inserted at the tab's enum position (Qt appends when the
        // index is past the end).
        QWidget* page = tabs_->findChild<QWidget*>(ToQString(t.name));
        if (!page || tabs_->indexOf(page) < 0) {
            page = new QWidget;
            page->setObjectName(ToQString(t.name));
            tabs_->insertTab(static_cast<int>(i), page, ToQString(t.caption));
        }
        // pages_ is indexed by the ToolTab value; ActiveTab, TabPage, ToolPanelChange and the
        // event filter map pages back to tabs through it.
        pages_[i] = page;
        // A page that already has a layout keeps its contents untouched, so its buttons are not
        // built a second time.
        if (page->layout()) continue; // already filled
        if (t.tab == ToolTab::Script)
            BuildScriptTab(page);
        else if (t.tab != ToolTab::Cut && t.tab != ToolTab::Mill)
            BuildCommandTab(t.tab, page); // the CAM side fills Cut and Mill
    }
    // SetActiveTab, so neither the refusal nor the tab-change handling runs for this first choice.
    SetActiveTab(ToolTab::Point);
    // The user's tab changes pass the refusal and the handling; the program's do not.
    LeaveKeyboardWithDrawing(tabs_->tabBar());
    // Both filters are needed: mouse presses and the wheel reach the tab bar, while Ctrl+Tab and
    // the page keys reach the tab widget.
    tabs_->tabBar()->installEventFilter(this);
    tabs_->installEventFilter(this);
    // The script names may have changed in the settings dialog since the tab was last shown.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        if (ActiveTab() == ToolTab::Script) ApplyCommandHints();
    });
}

QToolButton* TToolPanel::AddToolButton(QWidget* page, const char* name, const char* hint, bool checkable)
{
    return AddPanelButton(page, name, hint, checkable);
}

void TToolPanel::BuildCommandTab(ToolTab tab, QWidget* page)
{
    using Handler = void (TToolPanel::*)();
    // Indexed by the ToolTab value, so the order must match the enum from Point to Calc; one
    // handler per tab is enough because the clicked button's commandId tells the buttons apart.
    static const std::array<Handler, 9> handlers{
        &TToolPanel::Point1Click, &TToolPanel::Line1Click, &TToolPanel::Circle1Click,
        &TToolPanel::Symbol1Click, &TToolPanel::Dim1Click, &TToolPanel::Text1Click,
        &TToolPanel::Edit1Click, &TToolPanel::Move1Click, &TToolPanel::Calc1Click};
    const Handler handler = handlers[static_cast<std::size_t>(tab)];

    TPanelRows* layout = PageLayout(page);
    // Exclusive, so at most one command button per tab is checked at a time.
    auto* group = new QButtonGroup(page);
    group->setExclusive(true);
    groups_[static_cast<std::size_t>(tab)] = group;
    std::vector<QWidget*> buttons;
    for (const CommandButtonSpec& spec : CommandButtonsOf(tab)) {
        QToolButton* b = AddToolButton(page, spec.name, spec.hint, true);
        // The command id is stored on the button as a dynamic property; CommandButtonClicked reads
        // it back through sender().
        b->setProperty("commandId", spec.id);
        group->addButton(b);
        connect(b, &QToolButton::clicked, this, handler);
        buttons.push_back(b);
    }
    // The first command of each tab starts out pressed.
    static_cast<QToolButton*>(buttons.front())->setChecked(true);
    layout->AddGroup(buttons);

    // The state buttons beside the commands.
    std::vector<QWidget*> extras;
    switch (tab) {
    case ToolTab::Text: {
        QToolButton* slant = AddToolButton(page, "TextSlantSwitch", "文字スラント", true);
        connect(slant, &QToolButton::clicked, this, &TToolPanel::TextSlantSwitchClick);
        QToolButton* size = AddToolButton(page, "SetTextSize", "文字サイズ", false);
        // Starts from a fixed 3.2; ApplySettings replaces the caption with the loaded
        // NoteTextSize.
        size->setText(QString::fromStdString(NoteTextSizeCaption(3.2)));
        connect(size, &QToolButton::clicked, this, &TToolPanel::SetTextSizeClick);
        extras = {slant, size};
        break;
    }
    case ToolTab::Dim: {
        QToolButton* scale = AddToolButton(page, "SetOutScale", "偽尺", false);
        // Starts at scale 1.0; only SetOutScaleClick changes this caption later, as ApplySettings
        // does not touch it.
        scale->setText(QString::fromStdString(OutputScaleCaption(1.0)));
        connect(scale, &QToolButton::clicked, this, &TToolPanel::SetOutScaleClick);
        QToolButton* centre = AddToolButton(page, "DimSetCenterBtn", "寸法センター配置", true);
        // Connected to toggled, not clicked, so a setChecked from ApplySettings also updates the
        // engine flag whenever the state actually changes.
        connect(centre, &QToolButton::toggled, this, [](bool down) { DimSetCenterDown() = down; });
        extras = {scale, centre};
        break;
    }
    case ToolTab::Move: {
        QToolButton* on = AddToolButton(page, "CopyOn", "コピー有り", true);
        QToolButton* off = AddToolButton(page, "CopyOff", "コピー無し", true);
        // A separate exclusive group keeps CopyOn and CopyOff apart from the command group;
        // CopyMode is written only by their click handlers.
        auto* copy = new QButtonGroup(page);
        copy->setExclusive(true);
        copy->addButton(on);
        copy->addButton(off);
        off->setChecked(true);
        connect(on, &QToolButton::clicked, this, &TToolPanel::CopyOnClick);
        connect(off, &QToolButton::clicked, this, &TToolPanel::CopyOffClick);
        QToolButton* lineType = AddToolButton(page, "TrapLineType", "一括線種変更", false);
        connect(lineType, &QToolButton::clicked, this, &TToolPanel::TrapLineTypeClick);
        extras = {on, off, lineType};
        break;
    }
    default: break;
    }
    if (!extras.empty()) layout->AddGroup(extras);
}

void TToolPanel::BuildScriptTab(QWidget* page)
{
    TPanelRows* layout = PageLayout(page);
    std::vector<QWidget*> scriptButtons;
    const std::pair<const char*, const char*> named[] = {{"ScriptEditBtn", "スクリプト窓(F8)"},
                                                         {"ScriptRunBtn", "スクリプト実行(F9)"},
                                                         {"ScriptStopBtn", "スクリプト停止"},
                                                         {"ScriptLoadBtn", "スクリプト読込み"}};
    for (auto [name, hint] : named) {
        QToolButton* b = AddToolButton(page, name, hint, false);
        // The receiver tells the buttons apart only by the object name emitted here.
        connect(b, &QToolButton::clicked, this, [this, b] { emit ScriptButtonClicked(b->objectName()); });
        scriptButtons.push_back(b);
    }
    layout->AddGroup(scriptButtons);
    std::vector<QWidget*> comButtons;
    for (int n = 0; n < kCommandCount; ++n) {
        // The names Com0, Com1 ... must match the ones ApplyCommandHints looks up.
        const std::string name = "Com" + std::to_string(n);
        QToolButton* b = AddToolButton(page, name.c_str(), "", false);
        // Width is at least the button height, so a button stays square before a picture or text
        // arrives.
        b->setMinimumWidth(kPanelButtonHeight);
        connect(b, &QToolButton::clicked, this, [this, b] { emit ScriptButtonClicked(b->objectName()); });
        comButtons.push_back(b);
    }
    layout->AddGroup(comButtons);
}

ToolTab TToolPanel::ActiveTab() const
{
    // Linear search over pages_; a current widget that is not a tab page, or none at all, falls
    // back to Point.
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i] == tabs_->currentWidget()) return static_cast<ToolTab>(i);
    return ToolTab::Point;
}

void TToolPanel::SetActiveTab(ToolTab tab) { tabs_->setCurrentWidget(TabPage(tab)); }

void TToolPanel::ChooseTab(ToolTab tab)
{
    // Choosing the tab already shown runs nothing, not even the refusal check.
    if (tab == ActiveTab()) return;
    if (!ToolPanelChanging()) return; // refused with a beep
    SetActiveTab(tab);
    // The index is looked up from the page because the widget's tab order need not equal the
    // ToolTab order when existing pages were reused.
    ToolPanelChange(tabs_->indexOf(TabPage(tab)));
}

QWidget* TToolPanel::TabPage(ToolTab tab) const { return pages_[static_cast<std::size_t>(tab)]; }

QAbstractButton* TToolPanel::Button(std::string_view name) const
{
    // Searches all descendants of the tab widget, so buttons on any page, including the CAM pages'
    // go buttons, are found; with duplicate names the first match wins.
    return tabs_->findChild<QAbstractButton*>(ToQString(name));
}

void TToolPanel::PressCommandButton(CommandId id)
{
    const CommandButtonSpec* spec = FindCommandButton(id);
    if (!spec) return;
    // Checking a button in an exclusive group unchecks the others; setChecked does not emit
    // clicked, so no command starts.
    if (QAbstractButton* b = Button(spec->name)) b->setChecked(true);
}

void TToolPanel::StartCommandShown(DrawingWindow* window, CommandId id)
{
    const CommandButtonSpec* spec = FindCommandButton(id);
    if (!spec) return;
    // SetActiveTab skips the refusal and the tab-change handling before the command is started
    // directly.
    SetActiveTab(spec->tab);
    PressCommandButton(id);
    ::CommandButtonClick(window, id);
}

void TToolPanel::ApplySettings()
{
    const SettingsBlock& s = Settings();
    // The settings hold ints; any nonzero value counts as on.
    if (QAbstractButton* b = Button("TextSlantSwitch")) b->setChecked(s.SlantSwitch != 0);
    if (QAbstractButton* b = Button("DimSetCenterBtn")) b->setChecked(s.DimSetCenter != 0);
    // Set directly as well, because setChecked emits toggled only when the checked state actually
    // changes.
    DimSetCenterDown() = s.DimSetCenter != 0;
    if (QAbstractButton* b = Button("SetTextSize")) b->setText(QString::fromStdString(NoteTextSizeCaption(s.NoteTextSize)));
    ApplyCommandHints();
}

void TToolPanel::ApplyCommandHints()
{
    const SettingsBlock& s = Settings();
    for (int n = 0; n < kCommandCount; ++n) {
        // Buttons that do not exist, for example without a Script page, are skipped.
        auto* b = qobject_cast<QToolButton*>(Button("Com" + std::to_string(n)));
        if (!b) continue;
        // The n-th Command entry is the tooltip and, when there is no picture, the caption.
        const QString hint = QString::fromStdString(s.Command[static_cast<std::size_t>(n)]);
        b->setToolTip(hint);
        const std::string picture = CommandPicturePath(s, n);
        // An empty path gives a null pixmap, as does an image that converts to one; both take the
        // text branch.
        const QPixmap pixmap = picture.empty() ? QPixmap() : QPixmap::fromImage(ReadPicture(picture));
        if (!pixmap.isNull()) {
            b->setIcon(QIcon(pixmap));
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
            // The text is set even though the icon-only style hides it.
            b->setText(hint);
        } else {
            // No picture: the script's name without its extension.
            b->setIcon(QIcon());
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            // Example: "draw.bas" gives "draw" and "a.b.c" gives "a.b". ".rc" stays whole because
            // a dot at index 0 is not stripped, and a name without a dot (index -1) stays whole
            // too.
            const qsizetype dot = hint.lastIndexOf('.');
            b->setText(dot > 0 ? hint.left(dot) : hint);
        }
    }
}

// ---- Command buttons ----

void TToolPanel::Point1Click() { CommandButtonClicked(); }
void TToolPanel::Line1Click() { CommandButtonClicked(); }
void TToolPanel::Circle1Click() { CommandButtonClicked(); }
void TToolPanel::Symbol1Click() { CommandButtonClicked(); }
void TToolPanel::Dim1Click() { CommandButtonClicked(); }
void TToolPanel::Text1Click() { CommandButtonClicked(); }
void TToolPanel::Edit1Click() { CommandButtonClicked(); }
void TToolPanel::Move1Click() { CommandButtonClicked(); }
void TToolPanel::Calc1Click() { CommandButtonClicked(); }

void TToolPanel::CommandButtonClicked()
{
    // sender() is null when this is called directly rather than through a signal; then nothing
    // runs.
    QObject* button = sender();
    if (!button) return;
    bool ok = false;
    // A button without a commandId that converts to an int starts nothing.
    const CommandId id = button->property("commandId").toInt(&ok);
    if (ok) ::CommandButtonClick(ActiveDrawingWindow(), id);
}

// ---- Tabs ----

void TToolPanel::ToolPanelChange(int index)
{
    // The index is mapped back to a tab through pages_; a page that is not a tab page does
    // nothing.
    QWidget* page = tabs_->widget(index);
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i] != page) continue;
        const ToolTab tab = static_cast<ToolTab>(i);
        if (tab == ToolTab::Cut || tab == ToolTab::Mill) {
            // Arriving at a CAM tab releases its go button.
            if (QAbstractButton* go = Button(tab == ToolTab::Cut ? "CutGoBtn" : "MillGoBtn")) go->setChecked(false);
            emit CamTabEntered(tab);
        }
        ::ToolPanelChange(ActiveDrawingWindow(), tab);
        return;
    }
}

bool TToolPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Gives the ToolTab of a tab-bar index, or nothing for an out-of-range index (null widget) or
    // a page that is not one of the tab pages.
    auto tabAtIndex = [this](int index) -> std::optional<ToolTab> {
        QWidget* page = tabs_->widget(index);
        for (std::size_t i = 0; i < pages_.size(); ++i)
            if (page && pages_[i] == page) return static_cast<ToolTab>(i);
        return std::nullopt;
    };
    if (watched == tabs_->tabBar()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Only the left button is intercepted; other buttons go on to the tab bar.
            if (mouse->button() != Qt::LeftButton) return false;
            const int index = tabs_->tabBar()->tabAt(mouse->position().toPoint());
            // A press away from any tab passes through.
            if (index < 0) return false;
            if (std::optional<ToolTab> tab = tabAtIndex(index)) ChooseTab(*tab);
            // Swallowed even when the tab is refused or unknown, so the tab bar never switches by
            // itself; only ChooseTab changes it.
            return true;
        }
        case QEvent::Wheel: return true; // the wheel does not change the tab
        default: return false;
        }
    }
    if (watched == tabs_ && event->type() == QEvent::KeyPress) {
        // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp step through the tabs.
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys without Ctrl go on to the tab widget.
        if (!(key->modifiers() & Qt::ControlModifier)) return false;
        int step = 0;
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_PageDown) step = 1;
        if (key->key() == Qt::Key_Backtab || key->key() == Qt::Key_PageUp) step = -1;
        // Checked after the Tab rule, so Ctrl+Shift+Tab delivered as Key_Tab with Shift steps
        // backwards.
        if (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier)) step = -1;
        if (step == 0 || tabs_->count() == 0) return false;
        // Adding count keeps the result non-negative: with 5 tabs at index 0 and step -1, (0 - 1 +
        // 5) % 5 = 4, the last tab; at index 4 with step 1, (4 + 1 + 5) % 5 = 0.
        const int index = (tabs_->currentIndex() + step + tabs_->count()) % tabs_->count();
        if (std::optional<ToolTab> tab = tabAtIndex(index)) ChooseTab(*tab);
        // Swallowed so the tab widget's own key handling cannot change the tab past ChooseTab.
        return true;
    }
    return false;
}

// ---- State buttons ----

void TToolPanel::TextSlantSwitchClick()
{
    // Reads the checked state after the click has already toggled it.
    if (QAbstractButton* b = Button("TextSlantSwitch")) Settings().SlantSwitch = b->isChecked() ? 1 : 0;
}

void TToolPanel::CopyOnClick() { Settings().CopyMode = 1; }
void TToolPanel::CopyOffClick() { Settings().CopyMode = 0; }

void TToolPanel::SetTextSizeClick()
{
    // The dialog opens on the current setting; a cancel or a rejected value returns nothing and
    // leaves both the setting and the caption unchanged.
    std::optional<double> value = RunValueDialog(ValueDialog(tabs_->window()), NoteTextSizeDialog(), Settings().NoteTextSize);
    if (!value) return;
    Settings().NoteTextSize = *value;
    if (QAbstractButton* b = Button("SetTextSize")) b->setText(QString::fromStdString(NoteTextSizeCaption(*value)));
}

void TToolPanel::SetOutScaleClick()
{
    std::optional<double> value = RunValueDialog(ValueDialog(tabs_->window()), OutputScaleDialog(), Settings().OutputScale);
    if (!value) return;
    Settings().OutputScale = *value;
    QAbstractButton* b = Button("SetOutScale");
    if (!b) return;
    b->setText(QString::fromStdString(OutputScaleCaption(*value)));
    QPalette palette = b->palette();
    // The caption text is red when OutputScaleMarked is true for the value and black otherwise;
    // the palette is copied, changed and set back.
    palette.setColor(QPalette::ButtonText, OutputScaleMarked(*value) ? QColor(Qt::red) : QColor(Qt::black));
    b->setPalette(palette);
}

void TToolPanel::TrapLineTypeClick()
{
    DrawingWindow* w = ActiveDrawingWindow();
    if (!w) return;
    // With no active drawing window nothing happens; without drafting services it only beeps.
    if (DraftingServices* drafting = Neighbours().drafting)
        drafting->SetTrapLineType(*w);
    else
        Services().Beep(); // the trap commands are not there
}

// ---- TInterruptButtons ----

TInterruptButtons::TInterruptButtons(QWidget* window) : QObject(window)
{
    setObjectName("InterruptButtonHandlers");
    // Finds each button under window by its spec's name, or creates a QToolButton there; either
    // way the tooltip and checkability are taken from the spec, overriding what a found button
    // had.
    auto button = [window](int id) -> QAbstractButton* {
        const InterruptButtonSpec* spec = FindInterruptButton(id);
        QAbstractButton* b = window->findChild<QAbstractButton*>(ToQString(spec->name));
        if (!b) {
            auto* t = new QToolButton(window);
            t->setObjectName(ToQString(spec->name));
            t->setText(ToQString(spec->hint));
            LeaveKeyboardWithDrawing(t);
            b = t;
        }
        b->setToolTip(ToQString(spec->hint));
        b->setCheckable(spec->toggle);
        return b;
    };
    GridBtn = button(InterruptGridDialog);
    PrintBtn = button(InterruptPrint);
    WinMoveBtn = button(InterruptWindowMove);
    BoxZoomBtn = button(InterruptBoxZoom);
    LocalPosBtn = button(InterruptLocalOrigin);
    // An existing action named N9 is reused; a new one is not placed in any menu here, as
    // AttachToolPanels adds it to the popup.
    N9 = window->findChild<QAction*>("N9");
    if (!N9) {
        N9 = new QAction(ToQString("グリッド"), window);
        N9->setObjectName("N9");
    }
    connect(GridBtn, &QAbstractButton::clicked, this, &TInterruptButtons::GridBtnClick);
    // The menu item and the grid button share one handler.
    connect(N9, &QAction::triggered, this, &TInterruptButtons::GridBtnClick);
    connect(PrintBtn, &QAbstractButton::clicked, this, &TInterruptButtons::PrintBtnClick);
    connect(WinMoveBtn, &QAbstractButton::clicked, this, &TInterruptButtons::WinMoveBtnClick);
    connect(BoxZoomBtn, &QAbstractButton::clicked, this, &TInterruptButtons::BoxZoomBtnClick);
    connect(LocalPosBtn, &QAbstractButton::clicked, this, &TInterruptButtons::LocalPosBtnClick);
}

QAbstractButton* TInterruptButtons::ButtonOf(int interruptId) const
{
    switch (interruptId) {
    case InterruptGridDialog: return GridBtn;
    case InterruptPrint: return PrintBtn;
    case InterruptWindowMove: return WinMoveBtn;
    case InterruptBoxZoom: return BoxZoomBtn;
    case InterruptLocalOrigin: return LocalPosBtn;
    // Unknown ids give nullptr; PressAndClick checks for it.
    default: return nullptr;
    }
}

void TInterruptButtons::Release(MainButton button)
{
    switch (button) {
    case MainButton::PrintBtn: PrintBtn->setChecked(false); break;
    case MainButton::WinMoveBtn: WinMoveBtn->setChecked(false); break;
    case MainButton::BoxZoomBtn: BoxZoomBtn->setChecked(false); break;
    case MainButton::LocalPosBtn: LocalPosBtn->setChecked(false); break;
    default: break; // the temporary-store buttons belong to the main window
    }
}

void TInterruptButtons::PressAndClick(int interruptId)
{
    QAbstractButton* b = ButtonOf(interruptId);
    if (!b) return;
    // A toggle is checked first so that Click sees it as pressed; a plain button always counts as
    // pressed.
    if (b->isCheckable()) b->setChecked(true);
    Click(interruptId);
}

void TInterruptButtons::GridBtnClick() { Click(InterruptGridDialog); }
void TInterruptButtons::PrintBtnClick() { Click(InterruptPrint); }
void TInterruptButtons::WinMoveBtnClick() { Click(InterruptWindowMove); }
void TInterruptButtons::BoxZoomBtnClick() { Click(InterruptBoxZoom); }
void TInterruptButtons::LocalPosBtnClick() { Click(InterruptLocalOrigin); }

void TInterruptButtons::Click(int interruptId)
{
    QAbstractButton* b = ButtonOf(interruptId);
    // A toggle reports the state the click has just left it in, so a click on a toggle that was
    // down passes pressed=false.
    const bool pressed = !b->isCheckable() || b->isChecked();
    const bool down = InterruptButtonClick(ActiveDrawingWindow(), interruptId, pressed);
    // The engine's answer decides the toggle's state: when it returns false, the button is
    // unchecked again even after the user pressed it.
    if (b->isCheckable()) b->setChecked(down);
}
