// The milling start dialog's logic: the post files offered, the materials of the chosen post and
// the checks of OK.
#include "milling/MillOpenChoice.h"

#include "MillTestSupport.h"
#include "milling/MillPostFile.h"

#include <gtest/gtest.h>

namespace {

class MillOpenChoiceTest : public MillTest {
protected:
    MillOpenChoice choice{TheMillPost(), CamState()};

    MillOpenChoiceTest()
    {
        auto post = std::make_unique<MillPostRecord>();
        SetMillPostMagic(*post);
        StoreSlotText(post->Mat[0], "SS410");
        StoreSlotText(post->Mat[1], "\x8D\x7C"); // 鋼
        StoreSlotText(post->Mat[3], "AL");
        WriteMillPostFile(Path("b.MIL"), *post);
        WriteMillPostFile(Path("a.mil"), *post);
        WriteBytes(Path("x.txt"), "text");
        WriteBytes(Path("OLD.MIL"), std::string(kMillPostSize, '\0'));
        choice.FormShow();
    }
};

TEST_F(MillOpenChoiceTest, OffersThePostsAndTheirMaterials)
{
    EXPECT_EQ(choice.PostFiles, (std::vector<std::string>{"OLD.MIL", "a.mil", "b.MIL"}));
    EXPECT_EQ(choice.PostText, "");
    choice.PostText = "b.MIL";
    choice.MillPostComboChange();
    EXPECT_EQ(CamState().CutPostName, "B.MIL");
    EXPECT_EQ(choice.Materials, (std::array<std::string, 5>{"SS410", "鋼", "", "AL", ""}));
    EXPECT_EQ(scoped.services.beeps, 0);

    // A name typed in another case is found; a missing one beeps and empties the materials.
    choice.PostText = "A.MIL";
    choice.MillPostComboChange();
    EXPECT_EQ(choice.Materials[3], "AL");
    choice.PostText = "none.mil";
    choice.MillPostComboChange();
    EXPECT_EQ(choice.Materials, (std::array<std::string, 5>{}));
    EXPECT_EQ(scoped.services.beeps, 1);
    EXPECT_TRUE(scoped.services.messages.empty());

    // A post of another version: its message, a beep, no materials.
    choice.PostText = "OLD.MIL";
    choice.MillPostComboChange();
    EXPECT_EQ(Messages(), std::vector<std::string>{"バージョンが違います"});
    EXPECT_EQ(choice.Materials, (std::array<std::string, 5>{}));
}

TEST_F(MillOpenChoiceTest, OkChecksMaterialAndThickness)
{
    choice.PostText = "a.mil";
    choice.MillPostComboChange();
    choice.MaterialIndex = 2; // empty
    choice.WorkHeight = "10";
    EXPECT_FALSE(choice.OKBtnClick());
    EXPECT_EQ(scoped.services.beeps, 1);
    choice.MaterialIndex = 1;
    for (const char* refused : {"0.09", "1000.01", "abc", ""}) {
        choice.WorkHeight = refused;
        EXPECT_FALSE(choice.OKBtnClick()) << refused;
        EXPECT_EQ(Messages().back(), "ワークの厚みが範囲外です。");
    }
    for (const auto& [text, value] : {std::pair{"0.1", 0.1}, std::pair{"1000", 1000.0}, std::pair{"25mm", 25.0}}) {
        choice.WorkHeight = text;
        EXPECT_TRUE(choice.OKBtnClick()) << text;
        EXPECT_EQ(CamState().WorkThickness, value);
        EXPECT_EQ(CamState().CutCondition, 1);
    }

    // A post file that no longer exists is reported; its materials still stand.
    std::filesystem::remove(Path("a.mil"));
    scoped.services.messages.clear();
    EXPECT_TRUE(choice.OKBtnClick());
    EXPECT_EQ(Messages(), std::vector<std::string>{"ファイルが開けません。"});
}

} // namespace
