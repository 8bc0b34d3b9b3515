#pragma once
// Attaches the tool panel, the palette, the interrupting-function buttons and the keyboard
// actions to a main window. The window's controls are found by their names (the tab widget
// "ToolPanel", the palette "Panel1", the tool-bar buttons, the popup menu "PopupMenu1"); what is
// missing is created. Every controller lives as long as the window.
//
// For the program's main window: RegisterMainWindowPart(AttachToMainWindow) before it is created
// (the form's part builders run inside its constructor). The attachment also makes the form's
// active drawing window the panels' one and applies the settings to the panel at its first
// showing.
class QWidget;
class TKeyActions;
class TInterruptButtons;
class TPalettePanel;
class TToolPanel;
class TZrCadForm;

struct AttachedPanels {
    TToolPanel* toolPanel = nullptr;     // nullptr when the window has no "ToolPanel" tab widget
    TPalettePanel* palette = nullptr;    // nullptr when the window has no "Panel1"
    TInterruptButtons* interrupts = nullptr;
    TKeyActions* keys = nullptr;          // nullptr without a tool panel
};

AttachedPanels AttachToolPanels(QWidget* window);
void AttachToMainWindow(TZrCadForm& form);
// The panels attached to that window (empty when none).
AttachedPanels AttachedPanelsOf(const QWidget* window);
