/*
 * Lays out a machine tab's buttons by their places in the tab's control table, wires each one to a
 * plain handler of the machine, and redraws every button from the shared CamPanelState after each
 * click. The constructor fills the edit, job and side groups. The machine's panel then adds its
 * own controls and must call FinishPage, which lays out the groups and installs the CamJobHost
 * callbacks through which the job reaches the main window. The destructor empties that host,
 * because its callbacks capture the panel.
 */
#include "app/CamPanel.h"

#include "app/ChildForm.h"
#include "app/DialogRegistry.h"
#include "app/PanelLayout.h"
#include "app/ToolPanel.h"
#include "app/ToolPanelAttach.h"
#include "app/ZrCadForm.h"
#include "app/ZrEditDlg.h"
#include "cam/CamJobHost.h"
#include "cam/CamPanelState.h"
#include "engine/CommandEngine.h"
#include "engine/EngineScreen.h"
#include "engine/WindowInput.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace {

// The hints of the side group: the cut directions, the compensation sides and the undo.
constexpr const char* kSideHints[] = {"左折", "右折", "G41出力", "Ｇ４２出力", "戻る"};

} // namespace

TCamPanel::TCamPanel(QWidget* page, QWidget* window, const Machine& machine)
    : QObject(page), page_(page), window_(window), machine_(machine)
{
    const CamTabControls& tab = machine.state.Tab();
    // One slot per control name of the tab, indexed by place; places that get no button stay null
    // and are skipped by ButtonAt's callers.
    buttons_.assign(tab.names.size(), nullptr);

    edit_.push_back(AddButtonAt(tab.postEdit, machine.postEditHint, false));
    edit_.push_back(AddButtonAt(tab.codeEdit, "コード編集", false));

    for (const CommandButtonSpec& spec : CommandButtonsOf(machine.tab)) {
        // A command whose name the tab lacks (place below zero) gets no button.
        const int place = FindCamControl(tab, spec.name);
        if (place < 0) continue;
        QToolButton* b = AddButtonAt(place, spec.hint, true);
        // The go button runs the job on the active window, while every other job button selects
        // its command id; both then redraw the state.
        if (place == tab.go) {
            connect(b, &QAbstractButton::clicked, this, [this] {
                machine_.go(ActiveDrawingWindow());
                ShowState();
            });
        } else {
            connect(b, &QAbstractButton::clicked, this, [this, id = spec.id] {
                machine_.select(ActiveDrawingWindow(), id);
                ShowState();
            });
        }
        job_.push_back(b);
    }

    // Kept in the same order as machine.sides and kSideHints: left, right, G41, G42.
    const int sides[] = {tab.toLeft, tab.toRight, tab.g41, tab.g42};
    for (std::size_t i = 0; i < machine.sides.size(); ++i) {
        QToolButton* b = AddButtonAt(sides[i], kSideHints[i], true);
        connect(b, &QAbstractButton::clicked, this, [this, i] {
            machine_.sides[i]();
            ShowState();
        });
        side_.push_back(b);
    }
    // The undo button is not checkable and takes the fifth hint, last in the side group.
    QToolButton* undo = AddButtonAt(tab.undo, kSideHints[4], false);
    connect(undo, &QAbstractButton::clicked, this, [this] {
        machine_.undo(ActiveDrawingWindow());
        ShowState();
    });
    side_.push_back(undo);
}

TCamPanel::~TCamPanel() { machine_.state.Host() = CamJobHost{}; }

QToolButton* TCamPanel::AddButtonAt(int place, const char* hint, bool checkable)
{
    // place is not range-checked here, unlike in ButtonAt; a later call at the same place replaces
    // the stored button.
    QToolButton* b = AddPanelButton(page_, machine_.state.Tab().names[static_cast<std::size_t>(place)], hint, checkable);
    buttons_[static_cast<std::size_t>(place)] = b;
    return b;
}

void TCamPanel::FinishPage(const std::vector<QWidget*>& own)
{
    TPanelRows* layout = PageLayout(page_);
    layout->AddGroup(edit_);
    layout->AddGroup(job_);
    layout->AddGroup(side_);
    layout->AddGroup(own);
    // The host is installed only once the page is complete; the buttons then take the state.
    InstallHost();
    ShowState();
}

QAbstractButton* TCamPanel::ButtonAt(int place) const
{
    return place >= 0 && place < static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(place)] : nullptr;
}

TZrCadForm* TCamPanel::Form() const { return qobject_cast<TZrCadForm*>(window_); }

void TCamPanel::ShowState()
{
    const CamPanelState& state = machine_.state;
    // Every place with a button takes its enabled state, but only checkable buttons take the
    // pressed state, so the edit and undo buttons never show as pressed.
    for (int place = 0; place < static_cast<int>(buttons_.size()); ++place) {
        QAbstractButton* b = ButtonAt(place);
        if (!b) continue;
        b->setEnabled(state.Enabled(place));
        if (b->isCheckable()) b->setChecked(state.Pressed(place));
    }
}

void TCamPanel::InstallHost()
{
    CamJobHost& host = machine_.state.Host();
    host = CamJobHost{};
    // A guarded pointer, so the local-position callback finds nothing once the window is gone.
    QPointer<QWidget> window(window_);
    host.MaximiseWindow = [this](DrawingWindow& w) {
        TZrCadForm* form = Form();
        TChildForm* child = form ? form->FormOf(w) : nullptr;
        // Maximises the sub-window holding the drawing window's child form; nothing happens when
        // the main window, the form or its sub-window is not found.
        if (QMdiSubWindow* sub = child ? form->SubWindowOf(child) : nullptr) sub->showMaximized();
    };
    // The job's state is set by now: the window's one refresh of its commands follows it.
    host.SetFileCommands = [this](bool) {
        if (TZrCadForm* form = Form()) form->UpdateChildCommands();
    };
    host.SetLocalPosButton = [window](bool pressed, bool enabled) {
        QAbstractButton* b = window ? window->findChild<QAbstractButton*>(QStringLiteral("LocalPosBtn")) : nullptr;
        if (!b) return;
        b->setChecked(pressed);
        b->setEnabled(enabled);
    };
    // The save dialog runs once the command's step has returned; it answers the command that asked
    // for it, if that is still waiting.
    host.OpenSaveDialogNow = [this](DrawingWindow& w) {
        DrawingWindow* asking = &w;
        QTimer::singleShot(0, this, [asking, save = machine_.saveCommand] {
            if (ActiveDrawingWindow() != asking) return;
            // Nothing opens if another window became active before the timer fired, or if the
            // window has moved on from step 1 of the save command.
            if (asking->CurrentCommand != save || asking->CommandStep != 1) return;
            const std::optional<std::string> path = asking->SaveDialog.Execute(true);
            // A dialog closed without a file delivers an empty path to the command.
            DeliverChosenFile(*asking, path.value_or(std::string()));
        });
    };
    host.PanelChanged = [this] { ShowState(); };
}

void TCamPanel::LeaveForPostEditor()
{
    // With no active window, only the go button is released.
    if (DrawingWindow* w = ActiveDrawingWindow()) StartCommand(*w, IdleCommandId);
    machine_.state.Press(machine_.state.Tab().go, false);
    ShowState();
}

void TCamPanel::ShowNcEditor()
{
    machine_.state.Press(machine_.state.Tab().go, false);
    ShowState();
    Screen().ShowPrompt("", Rgb{});
    if (auto* editor = DialogAs<TZrEditDlg>("TZrEditDlg", window_)) {
        // The NC editor opens modally in mode 1; nothing opens when no such dialog is found.
        editor->SetEditorMode(1);
        editor->exec();
    }
}

void ReleaseGoOnArrival(TZrCadForm& form, ToolTab tab, CamPanelState& state)
{
    if (TToolPanel* panel = AttachedPanelsOf(&form).toolPanel) {
        // state is held by reference and must stay alive while the form's tool panel can emit;
        // without a tool panel nothing is connected.
        QObject::connect(panel, &TToolPanel::CamTabEntered, &form, [tab, &state](ToolTab entered) {
            if (entered != tab) return;
            state.Press(state.Tab().go, false);
            state.Notify();
        });
    }
}
