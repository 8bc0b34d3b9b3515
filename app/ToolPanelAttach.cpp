/*
 * Wires the panel controllers into a main window once. AttachToolPanels returns the existing
 * controllers when interrupt buttons are already attached. Otherwise it creates the tool panel,
 * palette, interrupt buttons and key actions from the named children it finds and adds the grid
 * action and palette entries to the popup. A one-shot filter applies the settings at the window's
 * first Show.
 */
#include "app/ToolPanelAttach.h"

#include "app/KeyActions.h"
#include "app/Palettes.h"
#include "app/ToolPanel.h"
#include "app/ZrCadForm.h"

#include <QEvent>
#include <QMenu>
#include <QTabWidget>

namespace {

// Applies the settings to the panels at the window's first showing (the settings are loaded
// while the window is created, after its parts are built).
class FirstShowSettings : public QObject {
public:
    FirstShowSettings(QWidget* window, AttachedPanels panels) : QObject(window), panels_(panels)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            if (panels_.toolPanel) panels_.toolPanel->ApplySettings();
            if (panels_.palette) panels_.palette->ApplySettings();
            watched->removeEventFilter(this);
            // The filter removes itself and is deleted later, so the settings are applied only at
            // the first Show; deleteLater avoids deleting the object inside its own event handler.
            deleteLater();
        }
        return false;
    }

private:
    AttachedPanels panels_;
};

} // namespace

AttachedPanels AttachToolPanels(QWidget* window)
{
    AttachedPanels panels = AttachedPanelsOf(window);
    if (panels.interrupts) return panels; // attached before
    if (auto* tabs = window->findChild<QTabWidget*>("ToolPanel")) panels.toolPanel = new TToolPanel(tabs);
    if (auto* panel1 = window->findChild<QWidget*>("Panel1")) panels.palette = new TPalettePanel(panel1);
    panels.interrupts = new TInterruptButtons(window);
    if (panels.toolPanel) panels.keys = new TKeyActions(panels.toolPanel, window);
    if (auto* popup = window->findChild<QMenu*>("PopupMenu1")) {
        popup->addSeparator();
        popup->addAction(panels.interrupts->N9);
        if (panels.palette) panels.palette->FillPopupMenu(popup);
    }
    new FirstShowSettings(window, panels);
    return panels;
}

void AttachToMainWindow(TZrCadForm& form) { AttachToolPanels(&form); }

AttachedPanels AttachedPanelsOf(const QWidget* window)
{
    AttachedPanels panels;
    panels.toolPanel = window->findChild<TToolPanel*>();
    panels.palette = window->findChild<TPalettePanel*>();
    panels.interrupts = window->findChild<TInterruptButtons*>();
    panels.keys = window->findChild<TKeyActions*>();
    return panels;
}
