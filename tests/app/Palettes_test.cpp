// The left palette under the offscreen platform: the line-type, pen and decimals groups and their
// popup items with their hints and values, the visibility toggles, the buttons it adopts from the
// main window and the view buttons it makes itself.
#include "tests/support/EngineFixture.h"

#include "app/Palettes.h"
#include "app/ToolPanel.h"
#include "tests/support/QtTestApp.h"
#include "view/Redraw.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSet>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Every control of the palette: control, the value it sets.
struct PaletteRow {
    const char* name;
    int value;
};
const PaletteRow kLineTypes[] = {{"Solid", 0},      {"Dash", 1}, {"Dot", 2},     {"DashDot", 3},
                                 {"DashDotDot", 4}, {"Bold", 5}, {"TempLine", 6}};
const PaletteRow kPens[] = {{"Pen0", 0}, {"Pen1", 1}, {"Pen2", 2}, {"Pen3", 3}, {"Pen4", 4},
                            {"Pen5", 5}, {"Pen6", 6}, {"Pen7", 7}, {"Pen8", 8}};
const PaletteRow kDecimals[] = {{"Exp1", 0}, {"Exp10", 1}, {"Exp100", 2}, {"Exp1000", 3}};
// The popup items: item, value (line types, pens, then under "寸法桁数" the decimals).
const PaletteRow kPopPens[] = {{"PopPen0", 0}, {"PopPen4", 4}, {"PopPen8", 8}};
const PaletteRow kPopDecimals[] = {{"PopExp1", 0}, {"PopExp10", 1}, {"PopExp100", 2}, {"PopExp1000", 3}};

// What a person sees of a group of controls: each has a text, no two the same.
void ExpectDistinctTexts(const QStringList& texts, const char* what)
{
    for (const QString& t : texts) EXPECT_FALSE(t.isEmpty()) << what;
    EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size()) << what << ": " << texts.join(' ').toStdString();
}

struct PaletteTest : ::testing::Test {
    QApplication& app = App();
    EngineFixture f;
    QWidget panel1;
    TPalettePanel* palette;

    PaletteTest()
    {
        RedrawOptions() = RedrawSwitches{};
        SetActiveDrawingWindow(&f.W());
        palette = new TPalettePanel(&panel1);
    }
    ~PaletteTest() override
    {
        RedrawOptions() = RedrawSwitches{};
    }
    QAbstractButton* Button(const char* name) const { return palette->Button(name); }
};

TEST_F(PaletteTest, ButtonsSetTheProgramWideValues)
{
    EXPECT_TRUE(Button("Solid")->isChecked());
    EXPECT_TRUE(Button("Pen0")->isChecked());
    EXPECT_TRUE(Button("Exp100")->isChecked()); // DimensionDecimals 2 from the settings
    struct Group {
        std::span<const PaletteRow> rows;
        std::int32_t* value;
    };
    SettingsBlock& s = Settings();
    const Group groups[] = {{kLineTypes, &s.CurrentLineType}, {kPens, &s.CurrentPen}, {kDecimals, &s.DimensionDecimals}};
    for (const Group& g : groups) {
        // Every button has a caption and a hint, no two alike in its group.
        QStringList captions, hints;
        for (const PaletteRow& r : g.rows) {
            QAbstractButton* b = Button(r.name);
            ASSERT_NE(b, nullptr) << r.name;
            captions << b->text();
            hints << b->toolTip();
        }
        ExpectDistinctTexts(captions, "captions");
        ExpectDistinctTexts(hints, "hints");
        // Backwards, so that every button changes the value.
        for (auto it = g.rows.rbegin(); it != g.rows.rend(); ++it) {
            QAbstractButton* b = Button(it->name);
            b->click();
            EXPECT_EQ(*g.value, it->value) << it->name;
            EXPECT_TRUE(b->isChecked());
            for (const PaletteRow& other : g.rows) {
                if (&other != &*it) {
                    EXPECT_FALSE(Button(other.name)->isChecked()) << other.name;
                }
            }
        }
    }
    EXPECT_EQ(f.user.services.beeps, 0);
}

TEST_F(PaletteTest, PopupItemsSetTheValueAndPressTheButton)
{
    QMenu popup;
    palette->FillPopupMenu(&popup);
    auto item = [&popup](const char* name) { return popup.findChild<QAction*>(name); };
    // Each submenu's items have captions, no two alike.
    for (QAction* sub : popup.actions()) {
        ASSERT_NE(sub->menu(), nullptr);
        QStringList captions;
        for (QAction* a : sub->menu()->actions()) captions << a->text();
        ExpectDistinctTexts(captions, "popup items");
    }
    ASSERT_NE(item("PopDashDot"), nullptr);
    item("PopDashDot")->trigger();
    EXPECT_EQ(Settings().CurrentLineType, 3);
    EXPECT_TRUE(Button("DashDot")->isChecked());
    for (const PaletteRow& r : kPopPens) {
        ASSERT_NE(item(r.name), nullptr) << r.name;
        item(r.name)->trigger();
        EXPECT_EQ(Settings().CurrentPen, r.value);
        EXPECT_TRUE(Button(kPens[r.value].name)->isChecked());
    }
    QMenu* decimals = nullptr;
    for (QAction* a : popup.actions())
        if (a->text() == QString::fromUtf8("寸法桁数")) decimals = a->menu();
    ASSERT_NE(decimals, nullptr);
    ASSERT_EQ(decimals->actions().size(), 4);
    for (const PaletteRow& r : kPopDecimals) {
        QAction* a = decimals->findChild<QAction*>(r.name);
        ASSERT_NE(a, nullptr) << r.name;
        a->trigger();
        EXPECT_EQ(Settings().DimensionDecimals, r.value);
        EXPECT_TRUE(Button(kDecimals[r.value].name)->isChecked());
    }
}

TEST_F(PaletteTest, VisibilityTogglesRedrawTheActivePage)
{
    Button("DimShowBtn")->click();
    EXPECT_TRUE(RedrawOptions().DimensionsHidden);
    EXPECT_EQ(f.screen.redraws, 1);
    Button("TextShowBtn")->click();
    EXPECT_TRUE(RedrawOptions().NotesHidden);
    Button("DimShowBtn")->click();
    EXPECT_FALSE(RedrawOptions().DimensionsHidden);
    EXPECT_EQ(f.screen.redraws, 3);
    SetActiveDrawingWindow(nullptr); // no drawing: the switch changes, nothing is redrawn
    Button("TextShowBtn")->click();
    EXPECT_FALSE(RedrawOptions().NotesHidden);
    EXPECT_EQ(f.screen.redraws, 3);
}

TEST_F(PaletteTest, ViewButtonsMadeHereReportTheirPresses)
{
    std::vector<std::pair<int, bool>> presses; // slot, right button
    QObject::connect(palette, &TPalettePanel::ViewButtonPressed,
                     [&presses](int slot, Qt::MouseButton b, Qt::KeyboardModifiers) {
                         presses.emplace_back(slot, b == Qt::RightButton);
                     });
    for (auto [name, button] : {std::pair{"View2", Qt::LeftButton}, std::pair{"View5", Qt::RightButton}}) {
        QAbstractButton* b = Button(name);
        ASSERT_NE(b, nullptr);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), b->mapToGlobal(QPointF(3, 3)), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(b, &press);
    }
    EXPECT_EQ(presses, (std::vector<std::pair<int, bool>>{{1, false}, {4, true}}));
}

// The main window's own palette buttons are used, not doubled.
TEST(PaletteAdopt, UsesTheButtonsItFinds)
{
    App();
    ResetSettings();
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    auto* solid = new QToolButton(&panel);
    solid->setObjectName("Solid");
    layout->addWidget(solid);
    auto* view1 = new QToolButton(&panel);
    view1->setObjectName("View1");
    layout->addWidget(view1);
    TPalettePanel palette(&panel);
    EXPECT_EQ(palette.Button("Solid"), solid);
    EXPECT_EQ(panel.findChildren<QAbstractButton*>("Solid").size(), 1);
    EXPECT_TRUE(solid->isCheckable());
    EXPECT_TRUE(solid->isChecked());
    EXPECT_FALSE(solid->toolTip().isEmpty());
    palette.Button("Bold")->click();
    EXPECT_FALSE(solid->isChecked());
    EXPECT_EQ(Settings().CurrentLineType, 5);
    EXPECT_EQ(palette.Button("View1"), view1);
}

} // namespace
