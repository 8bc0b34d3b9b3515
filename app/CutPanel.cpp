/*
 * Builds the CUT tab on the shared CAM panel, which is given the tab, its state, the post editor's
 * caption and the cut handlers. It then connects the post-editor and NC-editor buttons and adds
 * the angle calculator's button and label. It also installs the job host's cut-open dialog hook,
 * and the destructor removes that hook again.
 */
#include "app/CutPanel.h"

#include "app/DialogRegistry.h"
#include "app/PanelLayout.h"
#include "app/ZrCadForm.h"
#include "wirecut/WireJob.h"
#include "wirecut/WireJobHost.h"
#include "wirecut/forms/AnglCalcDlg.h"
#include "wirecut/forms/CutOpenDlg.h"
#include "wirecut/forms/CutPostDlg.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

TCutPanel::TCutPanel(QWidget* page, QWidget* window)
    : TCamPanel(page, window,
                {ToolTab::Cut, CutPanel(), "カットポスト編集", &CutGoBtnClick, &CutSelectBtnClick, &CutUndoBtnClick,
                 {&CutToLeftClick, &CutToRightClick, &CutG41Click, &CutG42Click}, SaveWireNcId})
{
    setObjectName(QStringLiteral("CutPanelHandlers"));
    connect(Button(CutControl::CutPostEditBtn), &QAbstractButton::clicked, this, &TCutPanel::CutPostEditBtnClick);
    connect(Button(CutControl::GCodeEditBtn), &QAbstractButton::clicked, this, &TCutPanel::GCodeEditBtnClick);

    AnglBtn = AddPanelButton(page, "AnglBtn", "角度計算", false);
    connect(AnglBtn, &QAbstractButton::clicked, this, &TCutPanel::AnglBtnClick);
    AnglLabel = new QLabel(page);
    AnglLabel->setObjectName(QStringLiteral("AnglLabel"));
    AnglLabel->setMinimumWidth(90);
    AnglLabel->setFrameShape(QFrame::Panel);
    AnglLabel->setFrameShadow(QFrame::Sunken);

    // The hook holds a guarded pointer, which becomes null once the main window is deleted, rather
    // than a raw one.
    QPointer<QWidget> owner(window);
    // Gives true only when the dialog exists and the user accepts it.
    JobHost().RunCutOpenDialog = [owner](DrawingWindow&) {
        auto* dlg = DialogAs<TCutOpenDlg>("TCutOpenDlg", owner);
        return dlg && dlg->exec() == QDialog::Accepted;
    };
    FinishPage({AnglBtn, AnglLabel});
}

// Clears the hook so the job host no longer calls a function that captured this panel's window.
TCutPanel::~TCutPanel() { JobHost().RunCutOpenDialog = nullptr; }

void TCutPanel::CutPostEditBtnClick()
{
    LeaveForPostEditor();
    if (auto* dlg = DialogAs<TCutPostDlg>("TCutPostDlg", window_)) EditCutPost(*dlg);
}

void TCutPanel::AnglBtnClick()
{
    auto* dlg = DialogAs<TAnglCalcDlg>("TAnglCalcDlg", window_);
    // The label changes only when the calculator is accepted.
    if (dlg && dlg->exec() == QDialog::Accepted) AnglLabel->setText(dlg->ChosenText());
}

void AttachCutPanel(TZrCadForm& form)
{
    // A missing Cut page, or one that already has a layout, leaves the form unchanged, so repeated
    // calls build the panel only once.
    if (!form.Cut || form.Cut->layout()) return; // filled before
    new TCutPanel(form.Cut, &form);
    ReleaseGoOnArrival(form, ToolTab::Cut, CutPanel());
}
