#include "app/CutPanel.h"

#include "app/ChildForm.h"
#include "app/DialogRegistry.h"
#include "app/PanelLayout.h"
#include "app/ToolPanel.h"
#include "app/ToolPanelAttach.h"
#include "app/ZrCadForm.h"
#include "app/ZrEditDlg.h"
#include "engine/CommandButtons.h"
#include "engine/CommandEngine.h"
#include "engine/EngineScreen.h"
#include "engine/WindowInput.h"
#include "wirecut/WireJob.h"
#include "wirecut/WireJobHost.h"
#include "wirecut/forms/AnglCalcDlg.h"
#include "wirecut/forms/CutOpenDlg.h"
#include "wirecut/forms/CutPostDlg.h"

#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace {

using C = CutControl;

// The controls that are not command buttons, with their hints.
struct PlainControl {
    C control;
    const char* hint;
};
constexpr PlainControl kEditButtons[] = {{C::CutPostEditBtn, "カットポスト編集"}, {C::GCodeEditBtn, "コード編集"}};
constexpr PlainControl kSideButtons[] = {
    {C::CutToLeft, "左折"}, {C::CutToRight, "右折"}, {C::CutG41, "G41出力"}, {C::CutG42, "Ｇ４２出力"},
    {C::CutUndoBtn, "戻る"},
};

} // namespace

TCutPanel::TCutPanel(QWidget* page, QWidget* window) : QObject(page), window_(window)
{
    setObjectName(QStringLiteral("CutPanelHandlers"));
    TPanelRows* layout = PageLayout(page);
    auto add = [&](C control, const char* hint, bool checkable) {
        QToolButton* b = AddPanelButton(page, CutControlName(control), hint, checkable);
        buttons_[static_cast<std::size_t>(control)] = b;
        return b;
    };

    std::vector<QWidget*> edit;
    for (const PlainControl& p : kEditButtons) edit.push_back(add(p.control, p.hint, false));
    connect(Button(C::CutPostEditBtn), &QAbstractButton::clicked, this, &TCutPanel::CutPostEditBtnClick);
    connect(Button(C::GCodeEditBtn), &QAbstractButton::clicked, this, &TCutPanel::GCodeEditBtnClick);

    std::vector<QWidget*> job;
    for (const CommandButtonSpec& spec : CommandButtonsOf(ToolTab::Cut)) {
        const std::optional<C> control = FindCutControl(spec.name);
        if (!control) continue;
        QToolButton* b = add(*control, spec.hint, true);
        if (*control == C::CutGoBtn) {
            connect(b, &QAbstractButton::clicked, this, &TCutPanel::CutGoBtnClick);
        } else {
            b->setProperty("commandId", spec.id);
            connect(b, &QAbstractButton::clicked, this, &TCutPanel::CutSelectBtnClick);
        }
        job.push_back(b);
    }

    std::vector<QWidget*> side;
    for (const PlainControl& p : kSideButtons) side.push_back(add(p.control, p.hint, p.control != C::CutUndoBtn));
    connect(Button(C::CutToLeft), &QAbstractButton::clicked, this, &TCutPanel::CutToLeftClick);
    connect(Button(C::CutToRight), &QAbstractButton::clicked, this, &TCutPanel::CutToRightClick);
    connect(Button(C::CutG41), &QAbstractButton::clicked, this, &TCutPanel::CutG41Click);
    connect(Button(C::CutG42), &QAbstractButton::clicked, this, &TCutPanel::CutG42Click);
    connect(Button(C::CutUndoBtn), &QAbstractButton::clicked, this, &TCutPanel::CutUndoBtnClick);

    AnglBtn = AddPanelButton(page, "AnglBtn", "角度計算", false);
    connect(AnglBtn, &QAbstractButton::clicked, this, &TCutPanel::AnglBtnClick);
    AnglLabel = new QLabel(page);
    AnglLabel->setObjectName(QStringLiteral("AnglLabel"));
    AnglLabel->setMinimumWidth(90);
    AnglLabel->setFrameShape(QFrame::Panel);
    AnglLabel->setFrameShadow(QFrame::Sunken);

    for (auto* group : {&edit, &job, &side}) layout->AddGroup(*group);
    layout->AddGroup({AnglBtn, AnglLabel});

    InstallHost();
    ShowState();
}

TCutPanel::~TCutPanel() { JobHost() = WireJobHost{}; }

QAbstractButton* TCutPanel::Button(CutControl control) const { return buttons_[static_cast<std::size_t>(control)]; }

TZrCadForm* TCutPanel::Form() const { return qobject_cast<TZrCadForm*>(window_); }

void TCutPanel::ShowState()
{
    const CutPanelState& state = CutPanel();
    for (int i = 0; i < kCutControlCount; ++i) {
        const auto control = static_cast<C>(i);
        QAbstractButton* b = Button(control);
        if (!b) continue;
        b->setEnabled(state.Enabled(control));
        if (b->isCheckable()) b->setChecked(state.Pressed(control));
    }
}

void TCutPanel::InstallHost()
{
    WireJobHost& host = JobHost();
    host = WireJobHost{};
    QPointer<QWidget> window(window_);
    host.RunCutOpenDialog = [window](DrawingWindow&) {
        auto* dlg = DialogAs<TCutOpenDlg>("TCutOpenDlg", window);
        return dlg && dlg->exec() == QDialog::Accepted;
    };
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
    // The save dialog runs once the command's step has returned; it answers the command that asked
    // for it, if that is still waiting.
    host.OpenSaveDialogNow = [this](DrawingWindow& w) {
        DrawingWindow* asking = &w;
        QTimer::singleShot(0, this, [asking] {
            if (ActiveDrawingWindow() != asking) return;
            if (asking->CurrentCommand != SaveWireNcId || asking->CommandStep != 1) return;
            const std::optional<std::string> path = asking->SaveDialog.Execute(true);
            DeliverChosenFile(*asking, path.value_or(std::string()));
        });
    };
    host.PanelChanged = [this] { ShowState(); };
}

// ---- the job's buttons ----

void TCutPanel::CutGoBtnClick()
{
    ::CutGoBtnClick(ActiveDrawingWindow());
    ShowState();
}

void TCutPanel::CutSelectBtnClick()
{
    bool ok = false;
    const CommandId id = sender() ? sender()->property("commandId").toInt(&ok) : SaveWireNcId;
    ::CutSelectBtnClick(ActiveDrawingWindow(), ok ? id : SaveWireNcId);
    ShowState();
}

void TCutPanel::CutUndoBtnClick()
{
    ::CutUndoBtnClick(ActiveDrawingWindow());
    ShowState();
}

void TCutPanel::CutToLeftClick()
{
    ::CutToLeftClick();
    ShowState();
}

void TCutPanel::CutToRightClick()
{
    ::CutToRightClick();
    ShowState();
}

void TCutPanel::CutG41Click()
{
    ::CutG41Click();
    ShowState();
}

void TCutPanel::CutG42Click()
{
    ::CutG42Click();
    ShowState();
}

// ---- editors and the calculator ----

void TCutPanel::CutPostEditBtnClick()
{
    if (DrawingWindow* w = ActiveDrawingWindow()) StartCommand(*w, IdleCommandId);
    CutPanel().Press(C::CutGoBtn, false);
    ShowState();
    if (auto* dlg = DialogAs<TCutPostDlg>("TCutPostDlg", window_)) EditCutPost(*dlg);
}

void TCutPanel::GCodeEditBtnClick()
{
    CutPanel().Press(C::CutGoBtn, false);
    ShowState();
    Screen().ShowPrompt("", Rgb{});
    if (auto* editor = DialogAs<TZrEditDlg>("TZrEditDlg", window_)) {
        editor->SetEditorMode(1);
        editor->exec();
    }
}

void TCutPanel::AnglBtnClick()
{
    auto* dlg = DialogAs<TAnglCalcDlg>("TAnglCalcDlg", window_);
    if (dlg && dlg->exec() == QDialog::Accepted) AnglLabel->setText(dlg->ChosenText());
}

void AttachCutPanel(TZrCadForm& form)
{
    if (!form.Cut || form.Cut->layout()) return; // filled before
    new TCutPanel(form.Cut, &form);
    // Arriving at the tab releases the go button.
    if (TToolPanel* panel = AttachedPanelsOf(&form).toolPanel) {
        QObject::connect(panel, &TToolPanel::CamTabEntered, &form, [](ToolTab tab) {
            if (tab != ToolTab::Cut) return;
            CutPanel().Press(CutControl::CutGoBtn, false);
            NotifyCutPanel();
        });
    }
}
