// The tent and the clearing on the sample data answer every callback their screens' layouts name: the
// tent with its HUD and the case's zoom in its frame, the clearing with the duck's area bound, and
// both entered as a new player with "-screen102" and "-screen104", their texts shown.
#include "TentClearingHarness.h"

#include "frontend/LayoutCallbacks.h"
#include "files/LocTable.h"

using namespace searchtest;
using fetest::ExpectAnswered;

namespace {

class TentClearingLayoutCallbacksTest : public TentClearingHarness {};

TEST_F(TentClearingLayoutCallbacksTest, TheTentAndTheCasesZoom)
{
    EnterScreen(STATE_SCREEN_1_2);
    ExpectAnswered("the tent", "screen\\Screen_1_2\\layout.xml");
    ExpectAnswered("the tent's HUD", "screen\\gamemenu\\layout.xml");
    Tent()->SetZoom1(kOpen, kAnimated);
    ASSERT_TRUE(Settle());
    ExpectAnswered("the case", "screen\\Screen_1_2\\zoom_1\\layout.xml");
    ExpectAnswered("the mini zoom frame", Mini().m_strFrameLayout.c_str());
    EXPECT_EQ(Prop("global_minizoom_close_field", "OnClickCallback"), "S12_ZOOM1_CLOSE");
    // The frame's close field, clicked beside the view, closes the case.
    ClickAt(20, 20);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Tent()->m_bZoom1);
}

TEST_F(TentClearingLayoutCallbacksTest, TheClearingWithTheDucksArea)
{
    EnterScreen(STATE_SCREEN_1_4);
    Clearing()->m_iCurState = 1;
    Clearing()->RefreshSceneVisuals();
    ExpectAnswered("the clearing", "screen\\Screen_1_4\\layout.xml");
    ExpectAnswered("the clearing's HUD", "screen\\gamemenu\\layout.xml");
    EXPECT_EQ(Prop("duck_area", "OnMouseEnterCallback"), "s_1_4_duck_enter");
}

struct StartCase {
    const char* code;
    GameState state;
    const char* layout;
    const char* firstLine;
    const char* firstText;
};

class NewPlayerStartTest : public TentClearingHarness, public ::testing::WithParamInterface<StartCase> {};

TEST_P(NewPlayerStartTest, ANewPlayerStartedInTheSceneSeesItsList)
{
    const StartCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerWith(c.code, c.state));
    Run(1200);
    ExpectAnswered(c.code, c.layout);
    EXPECT_TRUE(Visible(c.firstLine));
    EXPECT_EQ(Prop(c.firstLine, "Text"), c.firstText);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, NewPlayerStartTest,
    ::testing::Values(StartCase{"-screen102", STATE_SCREEN_1_2, "screen\\Screen_1_2\\layout.xml", "HOList_Item1", "Apple"},
                      StartCase{"-screen104", STATE_SCREEN_1_4, "screen\\Screen_1_4\\layout.xml", "HOList_BItem1", "Totem(0/3)"}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.code + 1); });

// The comments of both scenes come from the workbook, none of them missing.
TEST_F(TentClearingLayoutCallbacksTest, EveryCommentIsInTheWorkbook)
{
    StartGame();
    const std::pair<const char*, std::vector<const char*>> groups[] = {
        {"screen_1_2",
         {"It's locked...", "I should unlock the lock...", "I should look in the case box...",
          "I have to move on from the tent and continue searching.", "Wooden Doll", "7"}},
        {"screen_1_4",
         {"It seems grass helps the duck to hide...", "It seems something could be below the stone...",
          "I should use adjustable jack somehow...", "I should use lever somehow...",
          "Now I've got a paper. Let's go back and use it somehow.", "I should use braid somehow...",
          "Now have got a grind stone. Let's go back and use it.", "It seems everything is done here...",
          "Stone axe", "Grind Wheel"}},
        {"inventory", {"Magnify Glass", "Nails", "Grind Wheel"}},
    };
    for (const auto& [group, texts] : groups)
        for (const char* text : texts)
            EXPECT_NE(gLocTable.FindRow(group, text), nullptr) << group << ": " << text;
}

} // namespace
