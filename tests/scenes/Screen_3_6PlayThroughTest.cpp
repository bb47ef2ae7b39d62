// The lava cave played through on the built data by a player's clicks, from a profile in which the
// mine's bas-relief is done: the rope, a wrong step, the path (the game reloaded half-way), the
// Quorvane, the cave's cut-scene waiting for its click (reloaded there too), the closing cut-scenes and
// location 2; the cave's element of the saved profile read back at each stage.
#include "scenes/GameHarness.h"
#include "scenes/PuzzleScreen34.h"

#include "scenes/location34/TScreen_3_6.h"

using namespace gametest;

namespace {

constexpr const char* kStonesUp = "screen\\screen_3_6\\stone_up.xml";
constexpr const char* kShine = "screen\\screen_3_6\\scull_shine.xml";
constexpr const char* kLoop = "Screen\\Trailer0306A\\loop1.xml";

class LavaCavePlayThroughTest : public GameHarness {
protected:
    TScreen_3_6* Cave() { return ScreenOf<TScreen_3_6>(STATE_SCREEN_3_6); }
    std::string SavedCave(const char* attribute) { return Saved("Screen_3_6", attribute); }
};

TEST_F(LavaCavePlayThroughTest, FromTheDoneBasReliefOverTheStonesToLocation2)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("LavaCaveBasReliefDone.xml", STATE_SCREEN_3_6));
    ASSERT_TRUE(RunUntil([] { return !Playing(kStonesUp); }, 3000));
    Run(100);
    EXPECT_EQ(Cave()->m_iCurState, 1);
    SaveNow();
    EXPECT_EQ(SavedCave("m_iStepCnt"), "0");
    EXPECT_EQ(SavedCave("m_bRopePicked"), "0");

    // The rope, with the drum and the hook already carried.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("rope"));
    Run(1500);
    EXPECT_TRUE(HasItem("inventory_rope"));
    EXPECT_EQ(Comment(), "Now I can try assemble crane on the cliff.");
    SaveNow();
    EXPECT_EQ(SavedCave("m_bRopePicked"), "1");

    // The sound stones, from the near bank out; a step on a cracked one sinks the stones and the path
    // begins again.
    const auto [path, cracked] = p34screen::LavaStonesSeen("screen\\Screen_3_6\\layout.xml");
    ASSERT_EQ(path.size(), 7u);
    ASSERT_FALSE(cracked.empty());
    ASSERT_NO_FATAL_FAILURE(ClickInScene(path[0]));
    ASSERT_NO_FATAL_FAILURE(ClickInScene(cracked.front()));
    EXPECT_EQ(Cave()->m_iStepCnt, 0);
    for (size_t i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(ClickInScene(path[i])) << path[i];
    Run(1000);
    ASSERT_NO_FATAL_FAILURE(SaveAndReload(STATE_SCREEN_3_6));
    EXPECT_EQ(SavedCave("m_iStepCnt"), "3");
    EXPECT_EQ(Cave()->m_iStepCnt, 3);
    EXPECT_EQ(Cave()->m_iCurState, 1);
    EXPECT_EQ(Prop("l3", "Color"), "0xffffffff");
    EXPECT_EQ(Prop("l4", "Color"), "0x00000000");
    for (size_t i = 3; i < path.size(); ++i)
        ASSERT_NO_FATAL_FAILURE(ClickInScene(path[i])) << path[i];
    EXPECT_EQ(Cave()->m_iStepCnt, 7);
    EXPECT_TRUE(Playing(kShine));
    SaveNow();
    EXPECT_EQ(SavedCave("m_iStepCnt"), "7");

    // The Quorvane, then the cut-scene's loop; the game reloaded while it waits.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("scull_red"));
    ASSERT_TRUE(RunUntil([] { return Playing(kLoop); }, 8000));
    EXPECT_TRUE(app->m_Inventory.m_vItems.empty());
    ASSERT_NO_FATAL_FAILURE(SaveAndReload(STATE_SCREEN_3_6));
    EXPECT_EQ(SavedCave("m_bTrailer1Finnished"), "1");
    EXPECT_EQ(Cave()->m_iCurState, 2);
    EXPECT_TRUE(Playing(kLoop));
    EXPECT_TRUE(Visible("Trailer0306A_back"));
    ClickAt(512, 300);
    EXPECT_EQ(Cave()->m_iCurState, 3);
    ASSERT_TRUE(RunUntil([] { return TrailerRunning("Trailer_306_end"); }, 5000));
    SaveNow();
    EXPECT_EQ(SavedProfileState(), STATE_SCREEN_3_6);
    for (const char* folder : {"Trailer_306_end", "Trailer_306_end2", "Trailer_306_end3"})
        ASSERT_NO_FATAL_FAILURE(ClickThrough(folder)) << folder;
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_2, 5000));
    Run(1500);
    SaveNow();
    EXPECT_EQ(SavedProfileState(), STATE_SCREEN_2_2);
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(ProfileFile().c_str()));
    TiXmlElement* cave = doc.RootElement()->FirstChildElement("Screen_3_6_State");
    cave = cave ? cave->FirstChildElement("Screen_3_6") : nullptr;
    ASSERT_NE(cave, nullptr);
    TiXmlElement* game = cave->FirstChildElement("HiddenObjectGame");
    ASSERT_NE(game, nullptr);
    EXPECT_STREQ(game->Attribute("m_iCurState"), "3");
}

} // namespace
