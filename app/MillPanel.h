#pragma once
// The MILL tab of the main window's tool panel: the milling job's buttons (the post editor, the
// NC editor, the job start, the eleven operation buttons, the cut direction, the compensation
// side, the undo; TCamPanel) and the Z reference level. The buttons show MillPanel() and call the
// plain handlers of milling/MillPanelState.h; the panel is the milling job's host (MillHost()) for
// the main window.
#include "app/CamPanel.h"
#include "milling/MillPanelState.h"

class TMillPanel : public TCamPanel {
    Q_OBJECT
public:
    // Fills page (the tab's page) and installs the job's host. window: the main window whose
    // dialogs, LocalPosBtn, file commands and drawing windows the job uses (a TZrCadForm; other
    // windows give the dialogs only).
    TMillPanel(QWidget* page, QWidget* window);

    QAbstractButton* Button(MillControl control) const { return ButtonAt(static_cast<int>(control)); }

    // Shows MillPanel() on the buttons and the ZLevelBtn caption.
    void ShowState() override;

public slots:
    // Ends the running command, releases MillGoBtn and edits a post chosen in POST (after No to a
    // new name the editor shows with no file of its own).
    void MillPostEditBtnClick();
    // Releases MillGoBtn, clears the prompt line and shows the NC editor.
    void MillCodeEditBtnClick() { ShowNcEditor(); }
    // The Z reference level in TInputMinMaxDlg ("Ｚ基準値設定", -1000..0).
    void ZLevelBtnClick();
};

// Fills the main window's Mill page (RegisterMainWindowPart); switching to the tab releases
// MillGoBtn.
void AttachMillPanel(TZrCadForm& form);
