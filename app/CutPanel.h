#pragma once
// The CUT tab of the main window's tool panel: the wire-cut job's buttons (the post editor, the
// NC editor, the job start, the eight job buttons, the cut direction, the compensation side, the
// undo; TCamPanel) and the taper-angle calculator with its label. The buttons show CutPanel() and
// call the plain handlers of wirecut/CutPanelState.h; the panel is the wire-cut job's host
// (JobHost()) for the main window.
#include "app/CamPanel.h"
#include "wirecut/CutPanelState.h"

class QLabel;

class TCutPanel : public TCamPanel {
    Q_OBJECT
public:
    // Fills page (the tab's page) and installs the job's host. window: the main window whose
    // dialogs, LocalPosBtn, file commands and drawing windows the job uses (a TZrCadForm; other
    // windows give the dialogs only).
    TCutPanel(QWidget* page, QWidget* window);
    ~TCutPanel() override;

    QAbstractButton* Button(CutControl control) const { return ButtonAt(static_cast<int>(control)); }
    QToolButton* AnglBtn;
    QLabel* AnglLabel;

public slots:
    // Ends the running command, releases CutGoBtn and edits a post chosen in POST (a new name is
    // started after the user confirms it).
    void CutPostEditBtnClick();
    // Releases CutGoBtn, clears the prompt line and shows the NC editor.
    void GCodeEditBtnClick() { ShowNcEditor(); }
    // The taper-angle calculator; the angle chosen goes into AnglLabel.
    void AnglBtnClick();
};

// Fills the main window's Cut page (RegisterMainWindowPart); switching to the tab releases
// CutGoBtn.
void AttachCutPanel(TZrCadForm& form);
