#include "app/MillPanel.h"

#include "app/ChildForm.h"
#include "app/DialogRegistry.h"
#include "app/InputMinMaxDlg.h"
#include "app/ValueDlg.h"
#include "app/PanelLayout.h"
#include "app/ToolPanel.h"
#include "app/ToolPanelAttach.h"
#include "app/ZrCadForm.h"
#include "app/ZrEditDlg.h"
#include "engine/CommandButtons.h"
#include "engine/CommandEngine.h"
#include "engine/EngineScreen.h"
#include "engine/NeighbourServices.h"
#include "engine/WindowInput.h"
#include "wirecut/CutPanelState.h"
#include "milling/MillJobHost.h"
#include "milling/forms/MillPostDlg.h"

#include <QDialog>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace {

using M = MillControl;

struct MillPlainControl {
    M control;
    const char* hint;
};
constexpr MillPlainControl kMillEditButtons[] = {{M::MillPostEditBtn, "ミルポスト編集"}, {M::MillCodeEditBtn, "コード編集"}};
constexpr MillPlainControl kMillSideButtons[] = {
    {M::MillToLeft, "左折"}, {M::MillToRight, "右折"}, {M::MillG41, "G41出力"}, {M::MillG42, "Ｇ４２出力"},
    {M::MillUndoBtn, "戻る"},
};

} // namespace

TMillPanel::TMillPanel(QWidget* page, QWidget* window) : QObject(page), window_(window)
{
    setObjectName(QStringLiteral("MillPanelHandlers"));
    TPanelRows* layout = PageLayout(page);
    auto add = [&](M control, const char* hint, bool checkable) {
        QToolButton* b = AddPanelButton(page, MillControlName(control), hint, checkable);
        buttons_[static_cast<std::size_t>(control)] = b;
        return b;
    };

    std::vector<QWidget*> edit;
    for (const MillPlainControl& p : kMillEditButtons) edit.push_back(add(p.control, p.hint, false));
    connect(Button(M::MillPostEditBtn), &QAbstractButton::clicked, this, &TMillPanel::MillPostEditBtnClick);
    connect(Button(M::MillCodeEditBtn), &QAbstractButton::clicked, this, &TMillPanel::MillCodeEditBtnClick);

    std::vector<QWidget*> job;
    for (const CommandButtonSpec& spec : CommandButtonsOf(ToolTab::Mill)) {
        const std::optional<M> control = FindMillControl(spec.name);
        if (!control) continue;
        QToolButton* b = add(*control, spec.hint, true);
        if (*control == M::MillGoBtn) {
            connect(b, &QAbstractButton::clicked, this, &TMillPanel::MillGoBtnClick);
        } else {
            b->setProperty("commandId", spec.id);
            connect(b, &QAbstractButton::clicked, this, &TMillPanel::MillSelectBtnClick);
        }
        job.push_back(b);
    }

    std::vector<QWidget*> side;
    for (const MillPlainControl& p : kMillSideButtons) side.push_back(add(p.control, p.hint, p.control != M::MillUndoBtn));
    connect(Button(M::MillToLeft), &QAbstractButton::clicked, this, &TMillPanel::MillToLeftClick);
    connect(Button(M::MillToRight), &QAbstractButton::clicked, this, &TMillPanel::MillToRightClick);
    connect(Button(M::MillG41), &QAbstractButton::clicked, this, &TMillPanel::MillG41Click);
    connect(Button(M::MillG42), &QAbstractButton::clicked, this, &TMillPanel::MillG42Click);
    connect(Button(M::MillUndoBtn), &QAbstractButton::clicked, this, &TMillPanel::MillUndoBtnClick);

    QToolButton* zLevel = add(M::ZLevelBtn, "Ｚ基準", false);
    zLevel->setToolButtonStyle(Qt::ToolButtonTextOnly);
    zLevel->setMinimumWidth(90);
    connect(zLevel, &QAbstractButton::clicked, this, &TMillPanel::ZLevelBtnClick);

    for (auto* group : {&edit, &job, &side}) layout->AddGroup(*group);
    layout->AddGroup({zLevel});

    InstallHost();
    ShowState();
}

TMillPanel::~TMillPanel() { MillHost() = MillJobHost{}; }

QAbstractButton* TMillPanel::Button(MillControl control) const { return buttons_[static_cast<std::size_t>(control)]; }

TZrCadForm* TMillPanel::Form() const { return qobject_cast<TZrCadForm*>(window_); }

void TMillPanel::ShowState()
{
    const MillPanelState& state = MillPanel();
    for (int i = 0; i < kMillControlCount; ++i) {
        const auto control = static_cast<M>(i);
        QAbstractButton* b = Button(control);
        if (!b) continue;
        b->setEnabled(state.Enabled(control));
        if (b->isCheckable()) b->setChecked(state.Pressed(control));
    }
    Button(M::ZLevelBtn)->setText(QString::fromStdString(state.zLevelCaption));
}

void TMillPanel::InstallHost()
{
    MillJobHost& host = MillHost();
    host = MillJobHost{};
    QPointer<QWidget> window(window_);
    host.MaximiseWindow = [this](DrawingWindow& w) {
        TZrCadForm* form = Form();
        TChildForm* child = form ? form->FormOf(w) : nullptr;
        if (QMdiSubWindow* sub = child ? form->SubWindowOf(child) : nullptr) sub->showMaximized();
    };
    host.SetFileCommands = [this](bool enabled) {
        if (TZrCadForm* form = Form()) enabled ? form->EnableFileCommands() : form->DisableFileCommands();
    };
    host.SetLocalPosButton = [window](bool pressed, bool enabled) {
        QAbstractButton* b = window ? window->findChild<QAbstractButton*>(QStringLiteral("LocalPosBtn")) : nullptr;
        if (!b) return;
        b->setChecked(pressed);
        b->setEnabled(enabled);
    };
    // The save dialog runs once the command's step has returned; it answers the finish command if
    // that is still waiting.
    host.OpenSaveDialogNow = [this](DrawingWindow& w) {
        DrawingWindow* asking = &w;
        QTimer::singleShot(0, this, [asking] {
            if (ActiveDrawingWindow() != asking) return;
            if (asking->CurrentCommand != FinishMillSessionId || asking->CommandStep != 1) return;
            const std::optional<std::string> path = asking->SaveDialog.Execute(true);
            DeliverChosenFile(*asking, path.value_or(std::string()));
        });
    };
    host.PanelChanged = [this] { ShowState(); };
}

// ---- the job's buttons ----

void TMillPanel::MillGoBtnClick()
{
    ::MillGoBtnClick(ActiveDrawingWindow());
    ShowState();
}

void TMillPanel::MillSelectBtnClick()
{
    bool ok = false;
    const CommandId id = sender() ? sender()->property("commandId").toInt(&ok) : FinishMillSessionId;
    ::MillSelectBtnClick(ActiveDrawingWindow(), ok ? id : FinishMillSessionId);
    ShowState();
}

void TMillPanel::MillUndoBtnClick()
{
    ::MillUndoBtnClick(ActiveDrawingWindow());
    ShowState();
}

void TMillPanel::MillToLeftClick()
{
    ::MillToLeftClick();
    ::CutToLeftClick(); // the CUT panel shows the same direction and side
    ShowState();
}

void TMillPanel::MillToRightClick()
{
    ::MillToRightClick();
    ::CutToRightClick(); // the CUT panel shows the same direction and side
    ShowState();
}

void TMillPanel::MillG41Click()
{
    ::MillG41Click();
    ::CutG41Click(); // the CUT panel shows the same direction and side
    ShowState();
}

void TMillPanel::MillG42Click()
{
    ::MillG42Click();
    ::CutG42Click(); // the CUT panel shows the same direction and side
    ShowState();
}

// ---- editors and the reference level ----

void TMillPanel::MillPostEditBtnClick()
{
    if (DrawingWindow* w = ActiveDrawingWindow()) StartCommand(*w, IdleCommandId);
    MillPanel().Press(M::MillGoBtn, false);
    ShowState();
    if (auto* dlg = DialogAs<TMillPostDlg>("TMillPostDlg", window_)) EditMillPost(*dlg);
}

void TMillPanel::MillCodeEditBtnClick()
{
    MillPanel().Press(M::MillGoBtn, false);
    ShowState();
    Screen().ShowPrompt("", Rgb{});
    if (auto* editor = DialogAs<TZrEditDlg>("TZrEditDlg", window_)) {
        editor->SetEditorMode(1);
        editor->exec();
    }
}

void TMillPanel::ZLevelBtnClick()
{
    auto* dlg = DialogAs<TInputMinMaxDlg>("TInputMinMaxDlg", window_);
    if (!dlg) return;
    if (const std::optional<double> value = RunValueDialog(*dlg, ZLevelDialog(), CamState().ZLevel)) SetZLevel(*value);
    ShowState();
}

void AttachMillPanel(TZrCadForm& form)
{
    if (!form.Mill || form.Mill->layout()) return; // filled before
    new TMillPanel(form.Mill, &form);
    // Arriving at the tab releases the go button.
    if (TToolPanel* panel = AttachedPanelsOf(&form).toolPanel) {
        QObject::connect(panel, &TToolPanel::CamTabEntered, &form, [](ToolTab tab) {
            if (tab != ToolTab::Mill) return;
            MillPanel().Press(MillControl::MillGoBtn, false);
            NotifyMillPanel();
        });
    }
}
