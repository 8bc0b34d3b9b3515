// The settings dialog over a settings file: only what the user changed is written, a declined
// confirmation, "閉じる" and a conversion error write nothing, and values outside the dialog's
// lists survive a confirmation.
#include "app/ConfigDlg.h"
#include "core/Settings.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestHome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// Reads every key of the INI file through QSettings into a sorted map of "SECTION/Name" to its
// text, so that two snapshots of the file can be compared key by key.
std::map<QString, QString> Values(const fs::path& file)
{
    QSettings ini(QString::fromStdString(file.string()), QSettings::IniFormat);
    std::map<QString, QString> out;
    for (const QString& key : ini.allKeys()) out[key] = ini.value(key).toString();
    return out;
}

// Reads the file as raw bytes, so that a comparison also catches a rewrite that keeps the same
// values.
std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets a fresh home, scripted services, its own copy of the fixture INI and a shown
// dialog; members are built in declaration order, so home exists before ini is formed from it.
struct ConfigTest : ::testing::Test {
    TestHome home;
    ScopedServices scoped;
    ScriptedServices& s = scoped.services;
    fs::path ini = home.Root() / "zrcad.ini";
    std::unique_ptr<TConfigDlg> dlg;
    ConfigTest()
    {
        App();
        ResetSettings();
        // copy_file throws if the target already exists, so this relies on each fixture's home
        // starting without zrcad.ini.
        fs::copy_file(fs::path(ZR_FIXTURES) / "settings" / "zrcad.ini", ini);
        dlg = std::make_unique<TConfigDlg>();
        dlg->show();
    }
    // The zero-based id of the checked button in the group, or -1 when none is checked.
    int Item(const char* key) { return dlg->Radio(key)->checkedId(); }
    // Clicks the button as the user would, so the group's exclusive switching and any connected
    // slots run.
    void Choose(const char* key, int item) { dlg->Radio(key)->button(item)->click(); }
};
} // namespace

TEST_F(ConfigTest, ConfirmWritesOnlyTheEditedField)
{
    const auto before = Values(ini);
    // The dialog shows the stored values, COM3 and a listed-out speed included.
    EXPECT_EQ(dlg->Edit("Scale")->text(), QStringLiteral("0.25"));
    EXPECT_EQ(dlg->Edit("Memory")->text(), QStringLiteral("50000"));
    EXPECT_EQ(Item("CommPort"), 2);
    EXPECT_EQ(dlg->Radio("BaudRate")->checkedButton()->text(), QStringLiteral("19200"));
    EXPECT_EQ(Item("PaperSize"), 5);
    EXPECT_EQ(Item("DefPenDim"), 3);
    EXPECT_EQ(Item("ByteSize"), 1);
    EXPECT_TRUE(dlg->Check("ShowGrid")->isChecked());
    EXPECT_EQ(dlg->QuickText->toPlainText(), QString::fromUtf8("ＳＵＳ３０４\n全周Ｃ０．５"));

    Choose("ByteSize", 0); // "7Bit"
    ASSERT_TRUE(dlg->OkBtnClick());
    // The write happened, so this single OkCancel notice was accepted; no other box came up.
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].text, "変更内容は次の起動から有効になります");
    EXPECT_EQ(s.messages[0].buttons, MsgButtons::OkCancel);
    auto after = Values(ini);
    EXPECT_EQ(after[QStringLiteral("PLOTTER/ByteSize")], QStringLiteral("7"));
    // Putting the old value back for the one changed key lets the whole-map comparison prove that
    // no other key was added, dropped or altered.
    after[QStringLiteral("PLOTTER/ByteSize")] = before.at(QStringLiteral("PLOTTER/ByteSize"));
    EXPECT_EQ(after, before);

    dlg->show(); // reopening reads the file again
    EXPECT_EQ(Item("ByteSize"), 0);
    EXPECT_EQ(Item("CommPort"), 2);
}

TEST_F(ConfigTest, ChoicesAreStoredByTheirMeaning)
{
    // Item 1 is stored as the port number "2", item 9 as the speed 256000 and DefPenLine item 7 as
    // "8": the stored value is the meaning, not the position.
    Choose("CommPort", 1);
    Choose("BaudRate", 9); // 256000
    Choose("Parity", 1);
    Choose("DefPenLine", 7);
    dlg->Check("MaxMainWindow")->setChecked(true);
    dlg->Edit("ZoomFac")->setText(QStringLiteral("1.25"));
    dlg->Edit("DimOutLen")->setText(QStringLiteral("4.5mm")); // lenient: the leading number
    // Three lines with an empty middle give a count of 3 and an empty QuickText1, so the lines are
    // numbered from 0.
    dlg->QuickText->setPlainText(QStringLiteral("A\n\nC"));
    // The script for slot 5 is given with a full path, but only its file name is stored.
    dlg->ComEditDialogExit(5, QStringLiteral("/elsewhere/scripts/薔薇.PAS"));
    ASSERT_TRUE(dlg->OkBtnClick());
    auto v = Values(ini);
    EXPECT_EQ(v[QStringLiteral("PLOTTER/CommPort")], QStringLiteral("2"));
    EXPECT_EQ(v[QStringLiteral("PLOTTER/BaudRate")], QStringLiteral("256000"));
    EXPECT_EQ(v[QStringLiteral("PLOTTER/Parity")], QStringLiteral("1"));
    EXPECT_EQ(v[QStringLiteral("CONFIG/DefPenLine")], QStringLiteral("8"));
    EXPECT_EQ(v[QStringLiteral("CONFIG/MaxMainWindow")], QStringLiteral("1"));
    EXPECT_EQ(v[QStringLiteral("CONFIG/ZoomFac")], QStringLiteral("1.25"));
    EXPECT_EQ(v[QStringLiteral("DIM/DimOutLen")], QStringLiteral("4.5"));
    EXPECT_EQ(v[QStringLiteral("TEXT/QuickTextCount")], QStringLiteral("3"));
    EXPECT_EQ(v[QStringLiteral("TEXT/QuickText1")], QString());
    EXPECT_EQ(v[QStringLiteral("COMMAND/Command5")], QString::fromUtf8("薔薇.PAS"));
    EXPECT_EQ(Settings().Command[5], "薔薇.PAS"); // the buttons run the new script at once
}

TEST_F(ConfigTest, NothingIsWrittenWhenDeclinedClosedOrUnconvertible)
{
    const std::string before = Bytes(ini);
    dlg->Edit("AutoSave")->setText(QStringLiteral("500"));
    // With the confirmation answered Cancel, OkBtnClick returns false and the dialog stays open.
    s.answers = {MsgResult::Cancel};
    EXPECT_FALSE(dlg->OkBtnClick());
    EXPECT_TRUE(dlg->isVisible());

    // The conversion error names the offending text and also leaves the dialog open.
    dlg->Edit("Memory")->setText(QStringLiteral("12a"));
    EXPECT_FALSE(dlg->OkBtnClick());
    EXPECT_EQ(s.messages.back().text, "'12a' は整数ではありません");
    EXPECT_TRUE(dlg->isVisible());

    // After the cancel, the conversion error and the close, the file must still be byte for byte
    // the same.
    dlg->CanBtn->click();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(Bytes(ini), before);
}

TEST_F(ConfigTest, EveryStoredValueHasItsControlAndEveryGroupItsItems)
{
    // Each lookup returns null when the dialog has no control of that kind for the key.
    for (const SettingSpec& spec : SettingsSchema()) {
        const bool hasControl = dlg->Edit(spec.key) || dlg->Combo(spec.key) || dlg->Check(spec.key) || dlg->Radio(spec.key);
        EXPECT_TRUE(hasControl) << spec.key;
        if (spec.editor != SettingControl::RadioGroup || !dlg->Radio(spec.key)) continue;
        // BaudRate has one more, hidden button for a valid speed outside its list.
        const int extra = std::string_view(spec.key) == "BaudRate" ? 1 : 0;
        // The button count must match the number of items the schema gives for the group.
        EXPECT_EQ(dlg->Radio(spec.key)->buttons().size(), spec.radioItems + extra) << spec.key;
    }
    // Each port COM1 to COM3 is shown as its own item and stored as its number.
    for (int port = 1; port <= 3; ++port) {
        // The temporary QSettings writes its change to disk when destroyed, before FormShow reads
        // the file; for example, port 3 gives id 2 and the text "COM3".
        QSettings(QString::fromStdString(ini.string()), QSettings::IniFormat)
            .setValue(QStringLiteral("PLOTTER/CommPort"), port);
        dlg->FormShow();
        EXPECT_EQ(Item("CommPort"), port - 1);
        EXPECT_EQ(dlg->Radio("CommPort")->checkedButton()->text(), QStringLiteral("COM%1").arg(port));
    }
}
