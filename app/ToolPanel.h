#pragma once
// The main window's tool panel (`ToolPanel`): the tabs of command buttons (Point .. Calc), the
// Script tab with its script buttons, and the pages of the CUT and MILL tabs, which the CAM side
// fills. Each drafting tab remembers the command last chosen on it; choosing a tab starts that
// command in the active drawing window. Beside it, the interrupting-function buttons (grid,
// print, window move, box zoom, local origin) of the main window's tool bars.
//
// The units here are controllers: each takes the main window's control (the tab widget, the
// palette panel, the window holding the tool-bar buttons), uses the controls it finds there by
// their names and creates the ones that are missing. AttachToolPanels (app/ToolPanelAttach.h)
// attaches them all to the main window. The rules of the handlers live in
// engine/CommandButtons.h.
#include "engine/CommandButtons.h"
#include "engine/EngineScreen.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <string_view>

class DrawingWindow;
class QAbstractButton;
class QAction;
class QButtonGroup;
class QTabWidget;
class QToolButton;
class QWidget;

class TToolPanel : public QObject {
    Q_OBJECT
public:
    // Fills the tab widget: one page per tab (a page named after the tab is used when there is
    // one), the command buttons on the pages of Point .. Calc and Script. The controller lives as
    // long as the tab widget. Changes of the tab by the user go through the tab-change handling;
    // changes made by the program (setCurrentIndex, setCurrentWidget) do not, as SetActiveTab.
    explicit TToolPanel(QTabWidget* tabs);

    QTabWidget* Tabs() const { return tabs_; }
    ToolTab ActiveTab() const;
    // Makes a tab the active one without the tab-change handling.
    void SetActiveTab(ToolTab tab);
    // The user chooses a tab (a click on its tab, Ctrl+Tab ...): refused with a beep during a CAM
    // job or a script run, else the tab is shown and the tab-change handling runs.
    void ChooseTab(ToolTab tab);
    // The page of a tab.
    QWidget* TabPage(ToolTab tab) const;

    // A control of the panel by its name (Point1 .. Calc5, TextSlantSwitch, SetTextSize,
    // SetOutScale, DimSetCenterBtn, CopyOn, CopyOff, TrapLineType, ScriptEditBtn .. Com17), or
    // nullptr.
    QAbstractButton* Button(std::string_view name) const;
    // Presses the button of a command in its tab's radio group; nothing is started.
    void PressCommandButton(CommandId id);
    // The one way the program itself chooses a drafting command: the command's tab becomes the
    // active one (without the tab-change handling), its button is pressed, it becomes the tab's
    // last command, and it starts in the window (a running interrupting function is ended
    // first); without a window it is only remembered. The panel then shows the command that runs.
    void StartCommandShown(DrawingWindow* window, CommandId id);

    // Takes the state the settings load decided: TextSlantSwitch from SlantSwitch,
    // DimSetCenterBtn from DIM DimSetCenter, the SetTextSize caption from NoteTextSize, and the
    // hints and pictures of Com0 .. Com17 from COMMAND Command0 .. Command17.
    void ApplySettings();

public slots:
    // The command buttons of each tab (one handler per tab, as the buttons are grouped).
    void Point1Click();
    void Line1Click();
    void Circle1Click();
    void Symbol1Click();
    void Dim1Click();
    void Text1Click();
    void Edit1Click();
    void Move1Click();
    void Calc1Click();
    // The tab-change handling after the user changed to the tab of that index.
    void ToolPanelChange(int index);
    void TextSlantSwitchClick();
    void CopyOnClick();
    void CopyOffClick();
    void SetTextSizeClick();
    void SetOutScaleClick();
    void TrapLineTypeClick();

signals:
    // The user chose the CUT or MILL tab (its go button, CutGoBtn or MillGoBtn, has been
    // released when the tab holds it).
    void CamTabEntered(ToolTab tab);
    // A button of the Script tab was clicked (its name): the script bridge handles it.
    void ScriptButtonClicked(const QString& name);

protected:
    // The user's requests to change the tab (presses on the tab bar, Ctrl+Tab and the like).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CommandButtonClicked();
    // The hints and pictures of Com0 .. Com17 from COMMAND Command0 .. Command17.
    void ApplyCommandHints();
    void BuildCommandTab(ToolTab tab, QWidget* page);
    void BuildScriptTab(QWidget* page);
    QToolButton* AddToolButton(QWidget* page, const char* name, const char* hint, bool checkable);

    QTabWidget* tabs_;
    std::array<QWidget*, ToolTabCount> pages_{};
    std::array<QButtonGroup*, ToolTabCount> groups_{};
};

// The interrupting-function buttons of the main window's tool bars: GridBtn, PrintBtn,
// WinMoveBtn, BoxZoomBtn and LocalPosBtn (found by name below `window`, or created there) and the
// popup menu's item N9 ("グリッド"). The toggles stay pressed while their function runs; the
// engine releases them through EngineScreen::ReleaseButton (Release()).
class TInterruptButtons : public QObject {
    Q_OBJECT
public:
    explicit TInterruptButtons(QWidget* window);

    QAbstractButton* GridBtn;
    QAbstractButton* PrintBtn;
    QAbstractButton* WinMoveBtn;
    QAbstractButton* BoxZoomBtn;
    QAbstractButton* LocalPosBtn;
    QAction* N9;

    QAbstractButton* ButtonOf(int interruptId) const;
    // Releases a button (EngineScreen::ReleaseButton).
    void Release(MainButton button);
    // Presses the button of an interrupting function and runs its click handler (Tab, Shift+Tab:
    // EngineScreen::PressInterruptButton).
    void PressAndClick(int interruptId);

public slots:
    void GridBtnClick();
    void PrintBtnClick();
    void WinMoveBtnClick();
    void BoxZoomBtnClick();
    void LocalPosBtnClick();

private:
    void Click(int interruptId);
};
