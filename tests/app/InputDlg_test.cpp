// The input box under Qt's offscreen platform: title, file button and list by the window's
// flags; Enter with an expression (shown back, confirmed by a second Enter), a refusal in the
// title that the timer takes back, Esc, the file button, and a tool picked from the list.
#include "app/InputDlg.h"

#include "engine/CommandEngine.h"
#include "engine/InputBox.h"
#include "engine/InputParser.h"
#include "engine/NeighbourServices.h"
#include "core/Settings.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestHome.h"
#include "tests/support/RegistrationGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

struct FakeInputMilling final : MillingServices {
    CommandHandler FindCommand(std::uint16_t) const override { return nullptr; }
    void DrawToolSweep(DrawingWindow&, double, double, double, double, double) override {}
    double ToolDiameter() const override { return 10; }
    void UndoMillOperation(DrawingWindow&) override {}
    // Tools 1, 3 and 5 exist.
    std::uint8_t ToolType(int index) const override { return index == 0 || index == 2 || index == 4 ? 1 : 255; }
    std::string ToolDisplayName(int index) const override
    {
        return ToolType(index) == 255 ? std::string() : "DRIL-" + std::to_string(index + 1);
    }
    std::string ProcessName(int index) const override { return index == 0 ? "\x8c\x8a" : ""; } // "穴"
};

struct InputDlgTest : ::testing::Test {
    TestHome home;
    ScopedServices user;
    std::unique_ptr<DrawingWindow> w;
    std::unique_ptr<TInputDlg> dlg;

    InputDlgTest()
    {
        App();
        ResetSettings();
        ResetCommandRecord();
        w = std::make_unique<DrawingWindow>(1000, 299);
        dlg = std::make_unique<TInputDlg>();
    }
    ~InputDlgTest() override { ResetCommandRecord(); }

    void Open(std::int32_t flags, const QString& text)
    {
        SetInputFlags(*w, flags);
        dlg->SetWindow(w.get());
        dlg->ComboBox->setEditText(text);
        dlg->show();
    }
    void Key(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(dlg->ComboBox->lineEdit(), &press);
    }
    // Types text into the input line one character at a time, as the keyboard does.
    void Type(const QString& text)
    {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(dlg->ComboBox->lineEdit(), &press);
        }
    }
};

TEST_F(InputDlgTest, TitleListAndFileButtonFollowTheFlags)
{
    Settings().QuickTexts = {"Ｍ６タップ", "Ｃ０．５"};
    Open(InputTextValue | InputQuickTexts | InputSaveButton, "");
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("文字列入力"));
    EXPECT_TRUE(dlg->CallComDlg->isEnabled());
    ASSERT_EQ(dlg->ComboBox->count(), 2);
    EXPECT_EQ(dlg->ComboBox->itemText(1), QString::fromUtf8("Ｃ０．５"));
    dlg->hide();

    Open(InputPair, "5");
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("座標入力　（ Ｘ ，Ｙ ）"));
    EXPECT_FALSE(dlg->CallComDlg->isEnabled());
    EXPECT_EQ(dlg->ComboBox->count(), 0);
    EXPECT_EQ(dlg->ComboBox->currentText(), "5"); // the typed character stays in the line
    dlg->hide();

    dlg->SetWindow(nullptr);
    dlg->show();
    EXPECT_EQ(dlg->windowTitle(), "");
}

TEST_F(InputDlgTest, ExpressionIsShownBackThenConfirmed)
{
    Open(InputNumber, "10+5*2");
    Key(Qt::Key_Return);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->ComboBox->currentText(), "20");
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("数値入力"));
    Key(Qt::Key_Return);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), InputDlgOk);
    EXPECT_DOUBLE_EQ(w->InputValue, 20);
}

TEST_F(InputDlgTest, ARefusalShowsInTheTitleUntilTheSixthTick)
{
    Open(InputPair, "12");
    Key(Qt::Key_Enter);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8(MsgNoCommaInPair));
    EXPECT_EQ(user.services.beeps, 1);
    EXPECT_TRUE(dlg->Timer1->isActive());
    for (int i = 0; i < 5; ++i) dlg->Timer1Timer();
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8(MsgNoCommaInPair));
    dlg->Timer1Timer();
    EXPECT_FALSE(dlg->Timer1->isActive());
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("座標入力　（ Ｘ ，Ｙ ）"));

    // Corrected, it is taken (plus the local origin).
    w->LocalOriginX = 1;
    dlg->ComboBox->setEditText(QString::fromUtf8("１２，３"));
    Key(Qt::Key_Return);
    EXPECT_EQ(dlg->result(), InputDlgOk);
    EXPECT_DOUBLE_EQ(w->InputX, 13);
    EXPECT_DOUBLE_EQ(w->InputY, 3);
}

TEST_F(InputDlgTest, EscapeCancelsAndTheFileButtonAsksForRetry)
{
    Open(InputNumber, "1");
    Key(Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), InputDlgCancel);

    Open(InputTextValue | InputOpenButton, "");
    dlg->CallComDlg->click();
    EXPECT_EQ(dlg->result(), InputDlgRetry);

    // A text is taken as typed, in the drawing's encoding.
    Open(InputTextValue, QString::fromUtf8("穴 φ5"));
    Key(Qt::Key_Return);
    EXPECT_EQ(dlg->result(), InputDlgOk);
    EXPECT_EQ(w->InputText, "\x8c\x8a \x83\xd3\x35");
}

// Typing the start of a list row gives exactly what was typed: nothing completes it from the list.
TEST_F(InputDlgTest, ThePrefixOfARowStaysAsTyped)
{
    Settings().QuickTexts = {"M6 TAP", "M8 TAP"};
    Open(InputTextValue | InputQuickTexts, "");
    ASSERT_EQ(dlg->ComboBox->count(), 2);
    Type("M6");
    EXPECT_EQ(dlg->ComboBox->currentText(), "M6");
    Key(Qt::Key_Return);
    EXPECT_EQ(dlg->result(), InputDlgOk);
    EXPECT_EQ(w->InputText, "M6");

    FakeInputMilling milling;
    RegistrationGuard registrations;
    registrations.Neighbour(&NeighbourServices::milling, static_cast<MillingServices*>(&milling));
    Open(InputNumber | InputTools, "");
    Type("0");
    EXPECT_EQ(dlg->ComboBox->currentText(), "0") << "not the row 001:DRIL-1";
    Key(Qt::Key_Return);
    EXPECT_EQ(dlg->result(), InputDlgOk);
    EXPECT_EQ(w->InputValue, 0.0);
}

TEST_F(InputDlgTest, ToolAndProcessLists)
{
    FakeInputMilling milling;
    RegistrationGuard registrations;
    registrations.Neighbour(&NeighbourServices::milling, static_cast<MillingServices*>(&milling));
    Open(InputNumber | InputTools, "");
    ASSERT_EQ(dlg->ComboBox->count(), 5); // up to the highest tool in use
    EXPECT_EQ(dlg->ComboBox->itemText(2), "003:DRIL-3");
    EXPECT_EQ(dlg->ComboBox->itemText(1), "002:");
    dlg->ComboBoxClick(2); // the third row confirms tool 3 at once
    EXPECT_EQ(dlg->result(), InputDlgOk);
    EXPECT_DOUBLE_EQ(w->InputValue, 3);

    Open(InputTextValue | InputProcesses, "");
    ASSERT_EQ(dlg->ComboBox->count(), 256);
    EXPECT_EQ(dlg->ComboBox->itemText(0), QString::fromUtf8("穴"));
    EXPECT_EQ(dlg->ComboBox->itemText(1), " ");
    dlg->ComboBoxClick(0); // a process row only fills the line
    EXPECT_TRUE(dlg->isVisible());
}

} // namespace
