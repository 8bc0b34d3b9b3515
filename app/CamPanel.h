#pragma once
// What the CUT and MILL tabs of the main window's tool panel share: the page (the post editor's
// and the NC editor's buttons, the go button and the job buttons of the command-button table, the
// cut direction, the compensation side and the undo button, then the machine's own controls), the
// tab's state (CamPanelState) shown on its buttons, the job's host for the main window, the NC
// editor's button and the release of the go button on arriving at the tab. Each machine's panel
// (TCutPanel, TMillPanel) gives its handlers and adds its own controls.
#include "engine/CommandButtons.h"
#include "engine/CommandTypes.h"

#include <QObject>

#include <array>
#include <vector>

class CamPanelState;
class DrawingWindow;
class QAbstractButton;
class QToolButton;
class QWidget;
class TZrCadForm;

class TCamPanel : public QObject {
    Q_OBJECT
public:
    ~TCamPanel() override;

    // The button at a place of the tab (CamTabControls), or nullptr.
    QAbstractButton* ButtonAt(int place) const;
    // Shows the tab's state on the buttons.
    virtual void ShowState();

protected:
    // The machine's side of the tab: its state and the plain handlers of its buttons.
    struct Machine {
        ToolTab tab;
        CamPanelState& state;
        const char* postEditHint;
        void (*go)(DrawingWindow* active);
        void (*select)(DrawingWindow* active, CommandId id);
        void (*undo)(DrawingWindow* active);
        std::array<void (*)(), 4> sides; // to the left, to the right, G41, G42
        CommandId saveCommand;           // the command that asks for the NC file
    };
    // Fills the page's groups of buttons and connects them; the machine's panel adds its own
    // controls and then calls FinishPage.
    TCamPanel(QWidget* page, QWidget* window, const Machine& machine);
    // The machine's own controls as the page's last group; installs the host and shows the state.
    void FinishPage(const std::vector<QWidget*>& own);
    QToolButton* AddButtonAt(int place, const char* hint, bool checkable);

    // Before a post editor: the running command ends and the go button is released.
    void LeaveForPostEditor();
    // Releases the go button, clears the prompt line and shows the NC editor.
    void ShowNcEditor();
    // The main window as the program's main window, or nullptr.
    TZrCadForm* Form() const;

    QWidget* page_;
    QWidget* window_;

private:
    void InstallHost();

    Machine machine_;
    std::vector<QToolButton*> buttons_;
    std::vector<QWidget*> edit_, job_, side_;
};

// Arriving at the machine's tab of the form's tool panel releases its go button.
void ReleaseGoOnArrival(TZrCadForm& form, ToolTab tab, CamPanelState& state);
