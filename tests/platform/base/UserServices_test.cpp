#include "platform/base/ScriptedServices.h"

#include <gtest/gtest.h>

TEST(UserServices, ScriptedDoubleAnswersFromItsQueueThenDefaults)
{
    ScopedServices s;
    s.services.answers.push_back(MsgResult::No);
    EXPECT_EQ(Services().MessageBox("保存しますか？", MsgButtons::YesNo, MsgIcon::Question), MsgResult::No);
    EXPECT_EQ(Services().MessageBox("again", MsgButtons::YesNo, MsgIcon::Question), MsgResult::Yes);
    Services().Beep();
    EXPECT_EQ(s.services.beeps, 1);
    ASSERT_EQ(s.services.messages.size(), 2u);
    EXPECT_EQ(s.services.messages[0].caption, kMessageCaption);
}
