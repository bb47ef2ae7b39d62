// The stela played through on the sample data from a profile a played run saved as it came back with
// the bananas, loaded as Play loads it: the bananas laid from the strip, a dead end with the monkey's
// walk home watched, the bananas spent too early with a reload during the walk, the solution with a
// reload in the middle of a move, the disc taken and the way back to scene 1_8. The scene's
// element of the profile file is read back at each stage. And the skip, once it has charged.
#include <filesystem>

#include "StelaHarness.h"

using namespace scenetest;

namespace {

class StelaPlayThroughTest : public StelaHarness {
protected:
    void StartFromTheFixture()
    {
        StartToMenu();
        CopyFixtureProfile("StelaBananasInStrip.xml");
        GiveMusicTracks();
        ASSERT_NO_FATAL_FAILURE(Load());
    }
    // Saved, and loaded back from the file as Play loads it.
    void Reload()
    {
        app->SaveGame(profile);
        ASSERT_NO_FATAL_FAILURE(Load());
    }
    void Load()
    {
        ASSERT_TRUE(app->LoadGame(profile));
        ASSERT_EQ(app->m_iState, STATE_SCREEN_1_10);
        RunMs(1200);
    }
    // The bananas taken from the strip, raised by the pointer at the bottom edge, onto their place.
    void LayTheBananasFromTheStrip()
    {
        MoveTo(512, 760);
        ASSERT_TRUE(RunUntil([&] { return app->m_Inventory.m_bPanelUp; }, 2000));
        RunMs(1000);
        ASSERT_TRUE(Click("inventory_banana5"));
        ASSERT_EQ(app->m_Cursor.GetAttachedWidget(), gLayoutManager->FindWidget("inventory_banana5"));
        ASSERT_TRUE(ClickShown("!banana_target"));
        RunMs(100);
    }
    // The scene's element as the profile file on disk holds it ("" for a missing attribute).
    std::string Saved(const char* name, const char* child = nullptr)
    {
        app->SaveGame(profile);
        TiXmlDocument doc;
        if (!doc.LoadFile(profile.c_str()))
            return "<no profile>";
        TiXmlElement* e = doc.RootElement();
        e = e ? e->FirstChildElement("Screen_1_10_State") : nullptr;
        e = e ? e->FirstChildElement("Screen_1_10") : nullptr;
        if (e && child)
            e = e->FirstChildElement(child);
        const char* v = e ? e->Attribute(name) : nullptr;
        return v ? v : "";
    }
};

TEST_F(StelaPlayThroughTest, DeadEndSpentBananasAndTheWayToTheDisc)
{
    ASSERT_NO_FATAL_FAILURE(StartFromTheFixture());
    ASSERT_NE(Scene(), nullptr);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_banana5"));
    ASSERT_NO_FATAL_FAILURE(LayTheBananasFromTheStrip());
    EXPECT_EQ(BananasShown(), 5);
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_banana5"));
    EXPECT_EQ(Saved("m_bananasInstalled"), "1");
    EXPECT_EQ(Saved("m_statuePosition"), "0");

    // A dead end on column 3: the monkey walks home over 6, 4 and 1.
    for (int column : {1, 4, 6})
        ASSERT_NO_FATAL_FAILURE(Move(column));
    EXPECT_EQ(Saved("m_currentPosition"), "6");
    EXPECT_EQ(Saved("m_statuePosition"), "2");
    EXPECT_EQ(Saved("Size", "CurrentPath"), "3");
    ASSERT_NO_FATAL_FAILURE(Give(3));
    ASSERT_TRUE(RunUntil([&] { return Scene()->m_bFailDisappearPlaying; }, 5000));
    EXPECT_EQ(Comment(), "Monkey came into deadlock.");
    EXPECT_EQ(Saved("m_bFailDisappearPlaying"), "1");
    ASSERT_TRUE(RunUntil([&] { return !Scene()->m_bFailDisappearPlaying; }, 10000));
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_EQ(BananasShown(), 5);
    EXPECT_EQ(Saved("m_bFailDisappearPlaying"), "0");
    EXPECT_EQ(Saved("m_currentPosition"), "0");
    EXPECT_EQ(Saved("m_statuePosition"), "0");
    EXPECT_EQ(Saved("Size", "CurrentPath"), "1");
    EXPECT_EQ(Saved("Vertex0", "CurrentPath"), "0");

    // The bananas spent at step 4; reloaded while the monkey walks home, it is home at once.
    for (int column : {1, 4, 2, 5})
        ASSERT_NO_FATAL_FAILURE(Move(column));
    ASSERT_NO_FATAL_FAILURE(Give(9));
    ASSERT_TRUE(RunUntil([&] { return Scene()->m_bFailDisappearPlaying && Scene()->m_currentPath.size() < 5; }, 10000));
    EXPECT_EQ(Comment(), "No bananas left. Try again");
    ASSERT_NO_FATAL_FAILURE(Reload());
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_FALSE(Scene()->m_bFailDisappearPlaying);
    EXPECT_EQ(Scene()->m_currentPosition, 0);
    EXPECT_EQ(BananasShown(), 5);
    EXPECT_EQ(StelaTop(), -1);
    EXPECT_EQ(Saved("Size", "CurrentPath"), "1");
    EXPECT_EQ(Saved("m_bananaUsed4"), "0");
    // The skip's charge travels with the profile.
    EXPECT_TRUE(app->m_HintManager->m_bSkipMode);
    EXPECT_EQ(app->m_HintManager->m_CallBackName, "s_1_10_skip");

    // The solution, reloaded in the middle of the third move.
    for (int column : {2, 4})
        ASSERT_NO_FATAL_FAILURE(Move(column));
    ASSERT_NO_FATAL_FAILURE(Give(7));
    RunMs(300);
    ASSERT_EQ(Scene()->m_newPosition, 7);
    ASSERT_EQ(Scene()->m_currentPosition, 4);
    EXPECT_EQ(Saved("m_newPosition"), "7");
    ASSERT_NO_FATAL_FAILURE(Reload());
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_EQ(Scene()->m_currentPosition, 7);
    EXPECT_EQ(Scene()->m_statuePosition, 3);
    for (int column : {8, 11})
        ASSERT_NO_FATAL_FAILURE(Move(column));
    EXPECT_EQ(Comment(), "Puzzle solved!!!");
    EXPECT_EQ(Saved("m_statuePosition"), "5");
    EXPECT_EQ(StelaLeft(), 28);
    EXPECT_EQ(StelaTop(), 403);
    EXPECT_TRUE(Visible("sun_disk"));

    // The disc into the strip (the ladder went before the bananas were had), then back to scene 1_8.
    EXPECT_FALSE(Visible("ladder"));
    ASSERT_TRUE(ClickShown("sun_disk"));
    ASSERT_TRUE(RunUntil([&] { return app->m_Inventory.HasItem("inventory_sun_disc"); }, 5000));
    RunMs(1500);
    Scene()->RefreshVisuals();
    EXPECT_FALSE(Visible("sun_disk"));
    EXPECT_EQ(Saved("m_statuePosition"), "5");
    ASSERT_NO_FATAL_FAILURE(Reload());
    EXPECT_FALSE(Visible("sun_disk"));
    EXPECT_EQ(Prop("disk_taken", "Color"), "0xffffffff");
    ASSERT_TRUE(ClickShown("Target_Back"));
    EXPECT_TRUE(RunUntil([&] { return app->m_iState == STATE_SCREEN_1_8; }, 3000));
}

TEST_F(StelaPlayThroughTest, TheBananasLaidAndThePuzzleSkippedOnceTheSkipHasCharged)
{
    ASSERT_NO_FATAL_FAILURE(StartFromTheFixture());
    ASSERT_NO_FATAL_FAILURE(LayTheBananasFromTheStrip());
    ASSERT_TRUE(app->m_HintManager->m_bSkipMode);
    ASSERT_NO_FATAL_FAILURE(Move(1));
    clock->AdvanceMs(180000);
    RunMs(100);
    ASSERT_TRUE(Click("GAMEMENU_Hint"));
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
    EXPECT_EQ(Scene()->m_statuePosition, 5);
    EXPECT_EQ(Scene()->m_currentPosition, 1);
    EXPECT_TRUE(Visible("sun_disk"));
    EXPECT_EQ(Saved("m_statuePosition"), "5");
    EXPECT_EQ(Saved("m_bananaUsed4"), "1");
}

} // namespace
