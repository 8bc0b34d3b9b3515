/*
 * Creates the main window's keyboard actions and wires them to the engine. The command lambda
 * looks up each action's spec by name, takes its caption from the command button's hint, and moves
 * keys of the numeric pad out of the shortcut into keypadKeys_. An application-wide event filter
 * then runs those actions. A timer runs Update every 200 ms, enabling the six command actions
 * while a drawing window is active. Command handlers pass through RunCommandAction to the tool
 * panel. View handlers beep when no window is open or, for AllZoom and Page, while an interrupt
 * runs.
 */
#include "app/KeyActions.h"

#include "app/DialogRegistry.h"
#include "app/ToolPanel.h"
#include "app/ZrEditDlg.h"
#include "engine/CommandButtons.h"
#include "engine/CommandEngine.h"
#include "engine/DrawingWindow.h"
#include "engine/EngineScreen.h"
#include "engine/ViewCommands.h"
#include "engine/WindowInput.h"
#include "platform/QtText.h"
#include "platform/base/UserServices.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTimer>
#include <QWidget>

namespace {

// The enabled state of the command actions trails the opening or closing of a drawing window by at
// most this period.
constexpr int kUpdateIntervalMs = 200;


// A linear search by name that returns nullptr when no entry matches. The command lambda and
// RunCommandAction dereference the result, so every name they pass must be listed in
// KeyCommandActions.
const KeyActionSpec* FindKeyAction(std::string_view name)
{
    for (const KeyActionSpec& a : KeyCommandActions())
        if (name == a.name) return &a;
    return nullptr;
}

} // namespace

TKeyActions::TKeyActions(TToolPanel* panel, QWidget* window) : QObject(window), panel_(panel), window_(window)
{
    setObjectName("KeyActionHandlers");
    // Each action is parented to the window and added to it, so its shortcut applies wherever the
    // focus is in that window.
    auto make = [this](const char* name, const char* text, const QKeySequence& key) {
        auto* a = new QAction(ToQString(text), window_);
        a->setObjectName(ToQString(name));
        a->setShortcut(key);
        window_->addAction(a);
        return a;
    };
    // The six command actions: the caption is the button's hint.
    auto command = [&](const char* name) {
        const KeyActionSpec* spec = FindKeyAction(name);
        const CommandButtonSpec* button = FindCommandButton(spec->id);
        const QKeySequence key = QKeySequence::fromString(ToQString(spec->key), QKeySequence::PortableText);
        // For a spec key whose first combination carries the keypad flag, the action gets an empty
        // shortcut. The combination, stripped of that flag, is recorded for eventFilter.
        const bool keypad = !key.isEmpty() && (key[0].keyboardModifiers() & Qt::KeypadModifier);
        QAction* a = make(name, button->hint, keypad ? QKeySequence() : key);
        if (keypad)
            keypadKeys_.emplace_back(QKeyCombination(key[0].keyboardModifiers() & ~Qt::KeypadModifier, key[0].key()), a);
        // The action starts disabled; the Update call at the end of the constructor sets the real
        // state at once.
        a->setEnabled(false);
        return a;
    };
    AcDelete = command("AcDelete");
    AcOffset = command("AcOffset");
    AcModyfy = command("AcModyfy");
    AcLineType = command("AcLineType");
    AcLine2P = command("AcLine2P");
    AcSymbol = command("AcSymbol");
    connect(AcDelete, &QAction::triggered, this, &TKeyActions::AcDeleteExecute);
    connect(AcOffset, &QAction::triggered, this, &TKeyActions::AcOffsetExecute);
    connect(AcModyfy, &QAction::triggered, this, &TKeyActions::AcModyfyExecute);
    connect(AcLineType, &QAction::triggered, this, &TKeyActions::AcLineTypeExecute);
    connect(AcLine2P, &QAction::triggered, this, &TKeyActions::AcLine2PExecute);
    connect(AcSymbol, &QAction::triggered, this, &TKeyActions::AcSymbolExecute);

    AllZoom = make("AllZoom", "全体表示", QKeySequence(Qt::Key_F2));
    ViewUndo = make("ViewUndo", "前画面", QKeySequence(Qt::Key_F3));
    ViewRedo = make("ViewRedo", "次画面", QKeySequence(Qt::Key_F4));
    Page = make("Page", "ページ管理", QKeySequence(Qt::Key_F5));
    connect(AllZoom, &QAction::triggered, this, &TKeyActions::AllZoomExecute);
    connect(ViewUndo, &QAction::triggered, this, &TKeyActions::ViewUndoExecute);
    connect(ViewRedo, &QAction::triggered, this, &TKeyActions::ViewRedoExecute);
    connect(Page, &QAction::triggered, this, &TKeyActions::PageExecute);
    // The tool-bar buttons bound to the view actions.
    const std::pair<const char*, QAction*> buttons[] = {
        {"AllZoomBtn", AllZoom}, {"ViewUndoBtn", ViewUndo}, {"ViewRedoBtn", ViewRedo}, {"PageBtn", Page}};
    // A button the window lacks is skipped. A present button triggers the action, so the click and
    // the key share one handler, and the button's tooltip is the action's caption.
    for (auto [name, action] : buttons) {
        if (auto* b = window_->findChild<QAbstractButton*>(ToQString(name))) {
            b->setToolTip(action->text());
            connect(b, &QAbstractButton::clicked, action, &QAction::trigger);
        }
    }

    // An existing action of this name keeps its own handler, so only a newly made one is connected
    // here.
    ZrEdit = window_->findChild<QAction*>("ZrEdit");
    if (!ZrEdit) {
        ZrEdit = make("ZrEdit", "内蔵エディタ(&E)", QKeySequence(Qt::CTRL | Qt::Key_E));
        connect(ZrEdit, &QAction::triggered, this, &TKeyActions::ZrEditExecute);
    }
    TtTextItem = window_->findChild<QAction*>("TtTextItem");
    if (!TtTextItem) TtTextItem = make("TtTextItem", "袋文字作成(&F)", QKeySequence());
    // Unlike ZrEdit, this action is connected whether it was found or made.
    connect(TtTextItem, &QAction::triggered, this, &TKeyActions::TtTextItemClick);

    // Every key press of the whole application passes through eventFilter, so the filter is
    // installed only when some key needs it.
    if (!keypadKeys_.empty()) qApp->installEventFilter(this);

    idle_ = new QTimer(this);
    connect(idle_, &QTimer::timeout, this, &TKeyActions::Update);
    idle_->start(kUpdateIntervalMs);
    Update();
}

bool TKeyActions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only keypad key presses in widgets of this window are examined; everything else passes on
    // untouched.
    if (!(key->modifiers() & Qt::KeypadModifier)) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_) return false;
    // The flag is stripped exactly as at registration. The other modifiers must match exactly:
    // Ctrl with keypad "/" does not match a plain "/" entry.
    const QKeyCombination pressed(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key()));
    for (const auto& [combination, action] : keypadKeys_) {
        // A disabled action lets the key go on to the focused widget.
        if (combination != pressed || !action->isEnabled()) continue;
        action->trigger();
        // Consuming the key stops the focused widget from also receiving it, for example typing a
        // "/" into a line edit.
        return true;
    }
    return false;
}

QList<QAction*> TKeyActions::All() const
{
    return {AcDelete, AcOffset, AcModyfy, AcLineType, AcLine2P, AcSymbol,
            AllZoom,  ViewUndo, ViewRedo, Page,       ZrEdit,   TtTextItem};
}

void TKeyActions::Update()
{
    const bool open = ActiveDrawingWindow() != nullptr;
    // Only the six command actions follow the window state; the view actions stay enabled and beep
    // for themselves.
    for (QAction* a : {AcDelete, AcOffset, AcModyfy, AcLineType, AcLine2P, AcSymbol}) a->setEnabled(open);
}

// ---- Command actions ----

void TKeyActions::RunCommandAction(const char* name)
{
    if (!KeyActionAllowed()) return; // CAM job or script run: a beep
    // FindKeyAction is dereferenced, so name must be a listed action.
    panel_->StartCommandShown(ActiveDrawingWindow(), FindKeyAction(name)->id);
}

void TKeyActions::AcDeleteExecute() { RunCommandAction("AcDelete"); }
void TKeyActions::AcOffsetExecute() { RunCommandAction("AcOffset"); }
void TKeyActions::AcModyfyExecute() { RunCommandAction("AcModyfy"); }
void TKeyActions::AcLineTypeExecute() { RunCommandAction("AcLineType"); }
void TKeyActions::AcLine2PExecute() { RunCommandAction("AcLine2P"); }
void TKeyActions::AcSymbolExecute() { RunCommandAction("AcSymbol"); }

// ---- View actions ----

void TKeyActions::ReleaseButton(const char* name)
{
    if (auto* b = window_->findChild<QAbstractButton*>(ToQString(name))) b->setChecked(false);
}

void TKeyActions::AllZoomExecute()
{
    DrawingWindow* w = ActiveDrawingWindow();
    // A nonzero InterruptId means an interrupt is running; fitting the view then is refused with a
    // beep.
    if (!w || w->InterruptId != 0) {
        Services().Beep();
    } else {
        FitView(*w, 1);
        Screen().RedrawPage(*w);
    }
    // The button is released in both branches, including after a beep, so it never stays pressed.
    ReleaseButton("AllZoomBtn");
}

void TKeyActions::ViewUndoExecute()
{
    // The scope operator reaches the free function; inside the class the plain name would be the
    // member action pointer ViewUndo.
    if (DrawingWindow* w = ActiveDrawingWindow())
        ::ViewUndo(*w);
    else
        Services().Beep();
}

void TKeyActions::ViewRedoExecute()
{
    if (DrawingWindow* w = ActiveDrawingWindow())
        ::ViewRedo(*w);
    else
        Services().Beep();
}

void TKeyActions::PageExecute()
{
    DrawingWindow* w = ActiveDrawingWindow();
    if (!w || w->InterruptId != 0)
        Services().Beep();
    else
        BeginInterrupt(*w, InterruptPageManager);
    ReleaseButton("PageBtn");
}

// ---- Tool menu ----

void TKeyActions::ZrEditExecute()
{
    // With no dialog of this type nothing happens and no beep sounds, unlike TtTextItemClick.
    if (auto* editor = DialogAs<TZrEditDlg>("TZrEditDlg", window_)) {
        editor->SetEditorMode(2);
        editor->exec();
    }
}

void TKeyActions::TtTextItemClick()
{
    if (QDialog* dlg = DialogNamed("TTtTextDlg", window_))
        dlg->exec();
    else
        Services().Beep(); // the outline-text dialog is not there
}
