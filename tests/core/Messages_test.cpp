/*
 * Checks that ShowWarning beeps once and shows a warning box with the system caption and an OK
 * button, and that the folder message puts the path on its own line after the fixed text.
 */
#include "core/Messages.h"

#include "tests/support/ScriptedServices.h"

#include <gtest/gtest.h>

namespace {

TEST(Messages, ShowWarningBeepsAndShowsTheSystemCaption)
{
    ScopedServices s;
    EXPECT_EQ(ShowWarning("保存に失敗しました！"), MsgResult::Ok);
    EXPECT_EQ(s.services.beeps, 1);
    ASSERT_EQ(s.services.messages.size(), 1u);
    EXPECT_EQ(s.services.messages[0].text, "保存に失敗しました！");
    EXPECT_EQ(s.services.messages[0].caption, "ＺＲＣＡＤ システム メッセージ");
    EXPECT_EQ(s.services.messages[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(s.services.messages[0].icon, MsgIcon::Warning);
}

TEST(Messages, FolderMessageNamesTheFolder)
{
    EXPECT_EQ(FolderNotCreatedMessage("/data/WORK"), "フォルダを作成できません。\n/data/WORK");
}

} // namespace
