/*
 * Fills a panel with checkable buttons: exclusive QButtonGroups for line type, dimension decimals,
 * pen and five view slots, plus separate toggles for dimension and note visibility. Line-type,
 * toggle, decimal and pen buttons already in the panel under the expected object names are reused
 * and only given hints and checkability. Missing ones are created and appended to the panel's box
 * layout. Group ids are the setting values, so each click handler copies checkedId into
 * Settings(). The popup-menu handlers check the matching button first and then run the same
 * handler.
 */
#include "app/Palettes.h"

#include "app/KeyboardFocus.h"
#include "app/ToolPanel.h"
#include "engine/CommandButtons.h"
#include "engine/DrawingWindow.h"
#include "engine/EngineScreen.h"
#include "core/Settings.h"
#include "platform/QtText.h"
#include "view/Redraw.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kButtonSize = 28;


// The glyph of a line-type button: a short stroke in the line type's style.
QIcon LineTypeIcon(int lineType)
{
    // lineType indexes styles directly, so it must be 0 to 6. Type 5 is solid and 3 px wide, type
    // 6 is solid in teal, and the others are 1 px black.
    QPixmap pixmap(22, 10);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    static const Qt::PenStyle styles[] = {Qt::SolidLine,      Qt::DashLine,  Qt::DotLine,  Qt::DashDotLine,
                                          Qt::DashDotDotLine, Qt::SolidLine, Qt::SolidLine};
    QPen pen(lineType == 6 ? QColor(0, 150, 150) : QColor(Qt::black));
    pen.setStyle(styles[lineType]);
    pen.setWidth(lineType == 5 ? 3 : 1);
    p.setPen(pen);
    p.drawLine(0, 5, 22, 5);
    return QIcon(pixmap);
}

} // namespace

TPalettePanel::TPalettePanel(QWidget* panel) : QObject(panel), panel_(panel)
{
    setObjectName("PaletteHandlers");
    if (panel_->objectName().isEmpty()) panel_->setObjectName("Panel1");
    // qobject_cast gives null when the panel's existing layout is not a box layout. Buttons
    // created then are parented to the panel but placed in no layout.
    auto* layout = qobject_cast<QBoxLayout*>(panel_->layout());
    if (!panel_->layout()) {
        layout = new QVBoxLayout(panel_);
        layout->setContentsMargins(4, 2, 4, 2);
        layout->setSpacing(0);
    }
    // The button of that name in the panel, or a new one at the end of the panel.
    auto button = [this, layout](const char* name, const char* hint, const QString& text, bool& created) {
        created = false;
        QAbstractButton* b = panel_->findChild<QAbstractButton*>(ToQString(name));
        if (!b) {
            auto* t = new QToolButton(panel_);
            t->setObjectName(ToQString(name));
            t->setText(text);
            t->setFixedSize(kButtonSize, kButtonSize);
            t->setAutoRaise(true);
            if (layout) layout->addWidget(t);
            b = t;
            created = true;
        }
        b->setToolTip(ToQString(hint));
        // Every button passing through here is made checkable and gets its hint, whether reused or
        // new.
        b->setCheckable(true);
        LeaveKeyboardWithDrawing(b);
        return b;
    };
    auto group = [this] {
        auto* g = new QButtonGroup(this);
        g->setExclusive(true);
        return g;
    };
    auto spacing = [layout] {
        if (layout) layout->addSpacing(6);
    };
    bool created = false;

    lineTypes_ = group();
    for (const PaletteButtonSpec& s : LineTypeButtons()) {
        QAbstractButton* b = button(s.name, s.hint, ToQString(s.hint), created);
        if (created) {
            // created means b is the QToolButton made in the lambda.
            auto* t = static_cast<QToolButton*>(b);
            t->setIcon(LineTypeIcon(s.value));
            t->setIconSize(QSize(22, 10));
            t->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        // The id is the line-type value, which SolidClick stores through checkedId.
        lineTypes_->addButton(b, s.value);
        connect(b, &QAbstractButton::clicked, this, &TPalettePanel::SolidClick);
    }
    spacing();
    QAbstractButton* dimShow = button("DimShowBtn", "寸法表示", ToQString("寸"), created);
    connect(dimShow, &QAbstractButton::clicked, this, &TPalettePanel::DimShowBtnClick);
    QAbstractButton* textShow = button("TextShowBtn", "注記表示", ToQString("注"), created);
    connect(textShow, &QAbstractButton::clicked, this, &TPalettePanel::TextShowBtnClick);
    spacing();
    decimals_ = group();
    static const char* const decimalsTexts[] = {".0", ".1", ".2", ".3"};
    for (const PaletteButtonSpec& s : DecimalsButtons()) {
        // decimalsTexts is indexed by the value, so decimal values must be 0 to 3.
        QAbstractButton* b = button(s.name, s.hint, ToQString(decimalsTexts[s.value]), created);
        decimals_->addButton(b, s.value);
        connect(b, &QAbstractButton::clicked, this, &TPalettePanel::Exp1Click);
    }
    spacing();
    pens_ = group();
    for (const PaletteButtonSpec& s : PenButtons()) {
        QAbstractButton* b = button(s.name, s.hint, QString::number(s.value), created);
        pens_->addButton(b, s.value);
        connect(b, &QAbstractButton::clicked, this, &TPalettePanel::Pen0Click);
    }
    spacing();
    views_ = group();
    static const char* const viewHints[] = {"視点１", "視点２", "視点３", "視点４", "視点５"};
    for (int slot = 0; slot < 5; ++slot) {
        const std::string name = "View" + std::to_string(slot + 1);
        // View buttons already in the panel are only added to the group, without a hint,
        // checkability or the event filter.
        QAbstractButton* b = panel_->findChild<QAbstractButton*>(QString::fromStdString(name));
        if (!b) {
            b = button(name.c_str(), viewHints[slot], QString::number(slot + 1), created);
            b->installEventFilter(this); // the main window handles its own view buttons
        }
        views_->addButton(b, slot);
    }
    // A final stretch keeps the buttons packed at the top. It is skipped when the layout already
    // ends in a spacer item.
    if (layout && layout->count() > 0 && !layout->itemAt(layout->count() - 1)->spacerItem()) layout->addStretch(1);

    // The saved line type and pen are clamped to 0 to 6 and 0 to 8 before their buttons are
    // checked. The decimals are set through ApplySettings.
    lineTypes_->button(std::clamp(Settings().CurrentLineType, 0, 6))->setChecked(true);
    pens_->button(std::clamp(Settings().CurrentPen, 0, 8))->setChecked(true);
    ApplySettings();
}

QAbstractButton* TPalettePanel::Button(std::string_view name) const
{
    // Looks the button up by object name on every call, so it finds reused and created buttons
    // alike.
    return panel_->findChild<QAbstractButton*>(ToQString(name));
}

void TPalettePanel::FillPopupMenu(QMenu* popup)
{
    // Each action carries the button name and its value. The slot reads the value back from the
    // action's data.
    auto addItems = [this](QMenu* menu, std::span<const PaletteButtonSpec> items, void (TPalettePanel::*slot)()) {
        for (const PaletteButtonSpec& s : items) {
            QAction* a = menu->addAction(ToQString(s.hint));
            a->setObjectName(ToQString(s.name));
            a->setData(s.value);
            connect(a, &QAction::triggered, this, slot);
        }
    };
    addItems(popup->addMenu(ToQString("線種")), LineTypePopupItems(), &TPalettePanel::PopSolidClick);
    addItems(popup->addMenu(ToQString("ペン")), PenPopupItems(), &TPalettePanel::PopPen0Click);
    addItems(popup->addMenu(ToQString(kDecimalsPopupCaption)), DecimalsPopupItems(), &TPalettePanel::PopExp1Click);
}

// Only the decimals are re-read from Settings(). The line-type and pen buttons are checked only in
// the constructor.
void TPalettePanel::ApplySettings() { SetValue(decimals_, std::clamp(Settings().DimensionDecimals, 0, 3)); }

// ---- Values ----

void TPalettePanel::SolidClick() { Settings().CurrentLineType = lineTypes_->checkedId(); }
// Qt has already checked the clicked button in the exclusive group, so checkedId is that button's
// id.
void TPalettePanel::Pen0Click() { Settings().CurrentPen = pens_->checkedId(); }
void TPalettePanel::Exp1Click() { Settings().DimensionDecimals = decimals_->checkedId(); }

void TPalettePanel::SetValue(QButtonGroup* group, int value)
{
    // A value with no button in the group is ignored, leaving the current check.
    if (QAbstractButton* b = group->button(value)) b->setChecked(true);
}

void TPalettePanel::PopSolidClick()
{
    // sender() is the triggering action, whose data holds the value to apply.
    if (auto* a = qobject_cast<QAction*>(sender())) {
        SetValue(lineTypes_, a->data().toInt());
        SolidClick();
    }
}

void TPalettePanel::PopPen0Click()
{
    if (auto* a = qobject_cast<QAction*>(sender())) {
        SetValue(pens_, a->data().toInt());
        Pen0Click();
    }
}

void TPalettePanel::PopExp1Click()
{
    if (auto* a = qobject_cast<QAction*>(sender())) {
        SetValue(decimals_, a->data().toInt());
        Exp1Click();
    }
}

// ---- Visibility of dimensions and notes ----

void TPalettePanel::RedrawActive()
{
    // Redraws only when a drawing window is active.
    if (DrawingWindow* w = ActiveDrawingWindow()) Screen().RedrawPage(*w);
}

void TPalettePanel::DimShowBtnClick()
{
    // A checked button means the dimensions are hidden.
    RedrawOptions().DimensionsHidden = Button("DimShowBtn")->isChecked();
    RedrawActive();
}

void TPalettePanel::TextShowBtnClick()
{
    RedrawOptions().NotesHidden = Button("TextShowBtn")->isChecked();
    RedrawActive();
}

// ---- View buttons made here ----

bool TPalettePanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only presses on buttons in views_ are reported. The event is not consumed, so the button
    // still handles the press itself.
    if (event->type() == QEvent::MouseButtonPress) {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        const int slot = button ? views_->id(button) : -1;
        if (slot >= 0) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            emit ViewButtonPressed(slot, mouse->button(), mouse->modifiers());
        }
    }
    return QObject::eventFilter(watched, event);
}
