/*
 * Checks the scripted test double for the user services. Answers queued before a call are given in
 * order. Once the queue is empty, a Yes/No box answers Yes and a text question returns its
 * proposed text. Each call is recorded, with its caption, prompt and initial text, for later
 * checks.
 */
#include "tests/support/ScriptedServices.h"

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

TEST(UserServices, TextQuestionsAnswerFromTheQueueThenTheProposedText)
{
    // SilentServices has no queue and answers a text question with the proposed initial text, here
    // "7".
    SilentServices silent;
    EXPECT_EQ(silent.AskText("c", "p", "7"), "7");
    ScopedServices s;
    s.services.texts.push_back("abc");
    s.services.texts.push_back(std::nullopt);
    EXPECT_EQ(Services().AskText("c", "p", "1"), "abc");
    EXPECT_EQ(Services().AskText("c", "p", "2"), std::nullopt);
    EXPECT_EQ(Services().AskText("c", "p", "3"), "3");
    ASSERT_EQ(s.services.queries.size(), 3u);
    EXPECT_EQ(s.services.queries[1].initial, "2");
    EXPECT_EQ(s.services.queries[0].prompt, "p");
}
