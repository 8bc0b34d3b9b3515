/*
 * Builds the Mill tab by handing TCamPanel the milling specifics: the tab, the panel state, the
 * post editor caption, the go, select and undo handlers, the four direction and side handlers, and
 * the session id. It then connects the post and NC editor buttons and adds the Z level button.
 * ZLevelBtnClick reads a value through TInputMinMaxDlg, stores it and refreshes the captions.
 * AttachMillPanel fills the page once.
 */
#include "app/MillPanel.h"

#include "app/DialogRegistry.h"
#include "app/InputMinMaxDlg.h"
#include "app/ValueDlg.h"
#include "app/ZrCadForm.h"
#include "engine/NeighbourServices.h"
#include "milling/MillJob.h"
#include "milling/forms/MillPostDlg.h"

#include <QToolButton>

using M = MillControl;

TMillPanel::TMillPanel(QWidget* page, QWidget* window)
    : TCamPanel(page, window,
                {ToolTab::Mill, MillPanel(), "ミルポスト編集", &MillGoBtnClick, &MillSelectBtnClick, &MillUndoBtnClick,
                 {&MillToLeftClick, &MillToRightClick, &MillG41Click, &MillG42Click}, FinishMillSessionId})
{
    setObjectName(QStringLiteral("MillPanelHandlers"));
    connect(Button(M::MillPostEditBtn), &QAbstractButton::clicked, this, &TMillPanel::MillPostEditBtnClick);
    connect(Button(M::MillCodeEditBtn), &QAbstractButton::clicked, this, &TMillPanel::MillCodeEditBtnClick);

    // Placed at the ZLevelBtn index, so Button(M::ZLevelBtn) finds it in ShowState.
    QToolButton* zLevel = AddButtonAt(static_cast<int>(M::ZLevelBtn), "Ｚ基準", false);
    zLevel->setToolButtonStyle(Qt::ToolButtonTextOnly);
    zLevel->setMinimumWidth(90);
    connect(zLevel, &QAbstractButton::clicked, this, &TMillPanel::ZLevelBtnClick);
    FinishPage({zLevel});
}

void TMillPanel::ShowState()
{
    TCamPanel::ShowState();
    // The caption is read from the panel state after the base refresh, so a changed Z level shows
    // only through this call.
    Button(M::ZLevelBtn)->setText(QString::fromStdString(MillPanel().zLevelCaption));
}

void TMillPanel::MillPostEditBtnClick()
{
    LeaveForPostEditor();
    if (auto* dlg = DialogAs<TMillPostDlg>("TMillPostDlg", window_)) EditMillPost(*dlg);
}

void TMillPanel::ZLevelBtnClick()
{
    auto* dlg = DialogAs<TInputMinMaxDlg>("TInputMinMaxDlg", window_);
    if (!dlg) return;
    // A cancelled or empty result leaves the Z level unchanged; ShowState still runs, so the
    // caption is redrawn either way.
    if (const std::optional<double> value = RunValueDialog(*dlg, ZLevelDialog(), CamState().ZLevel)) SetZLevel(*value);
    ShowState();
}

void AttachMillPanel(TZrCadForm& form)
{
    // A page that already has a layout counts as filled, so a second call adds no second panel; a
    // form without a Mill page gets none.
    if (!form.Mill || form.Mill->layout()) return; // filled before
    new TMillPanel(form.Mill, &form);
    ReleaseGoOnArrival(form, ToolTab::Mill, MillPanel());
}
