// The hut played on the sample data by mouse: a new player's first visit with the opening cut-scene,
// the tutorial followed message by message, every object found, the found window and the closing
// cut-scene back to the shore; and, from a profile where the mine's search is done, the knife, the
// coconut and its ring, the dart and the dart game, the second search and the winch's hook. The hut's
// element is read back from the saved profile at every stage, and the game is reloaded mid-search and
// while the coconut falls.
#include "scenes/GameHarness.h"

#include "frontend/TTrailer.h"
#include "scenes/location34/TScreen_3_2.h"

using namespace gametest;

namespace {

constexpr const char* kCoconut = "screen\\screen_3_2\\coconut_3.xml";

class HutPlayThroughTest : public GameHarness {
protected:
    TScreen_3_2* Hut() { return ScreenOf<TScreen_3_2>(STATE_SCREEN_3_2); }
    std::string SavedHut(const char* attribute)
    {
        SaveNow();
        return Saved("Screen_3_2", attribute);
    }
    // The hut's progress as the saved profile holds it.
    int SavedProgress()
    {
        SaveNow();
        TiXmlDocument doc;
        if (!doc.LoadFile(ProfileFile().c_str()) || !doc.RootElement())
            return -1;
        TiXmlElement* e = doc.RootElement()->FirstChildElement("Screen_3_2_State");
        e = e ? e->FirstChildElement("Screen_3_2") : nullptr;
        e = e ? e->FirstChildElement("HiddenObjectGame") : nullptr;
        int state = -1;
        if (e)
            e->QueryIntAttribute("m_iCurState", &state);
        return state;
    }
    bool AllFound()
    {
        RunUntil([&] { return !Hut()->IsFlyOutRunning(); }, 3000);
        for (const HiddenObject& r : Hut()->m_HiddenObjects)
            for (int i = 0; i < r.count; ++i)
                if (!r.bFound[i])
                    return false;
        return true;
    }
    // Every object of the list still to find clicked where it is shown.
    void FindTheRest()
    {
        for (int round = 0; round < 3 && !app->m_FoundWindow.IsShown(); ++round) {
            RunUntil([&] { return !Hut()->IsFlyOutRunning(); }, 3000);
            std::vector<std::string> left;
            for (const HiddenObject& r : Hut()->m_HiddenObjects)
                for (int i = 0; i < r.count; ++i)
                    if (!r.bFound[i] && r.Widget[i])
                        left.push_back(r.Widget[i]->GetName());
            for (const std::string& widget : left) {
                ASSERT_NO_FATAL_FAILURE(Press(widget));
            }
            RunUntil([&] { return app->m_FoundWindow.IsShown(); }, 3000);
        }
        ASSERT_TRUE(app->m_FoundWindow.IsShown());
    }
    // A click on the widget, then a pause as a player's: presses on what is not in the list count
    // toward the misclick penalty.
    void Press(const std::string& name)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(name));
        Run(400);
        RunUntil([&] { return !Hut()->IsFlyOutRunning(); }, 3000);
    }
    // The tutorial window guards the middle of the widget it points at: the player clicks its corner.
    void ClickBesideGuard(const std::string& name)
    {
        MoveTo(512, 300);
        Run(300);
        hxWidget* widget = gLayoutManager->FindWidget(name);
        ASSERT_NE(widget, nullptr) << name;
        ASSERT_TRUE(Visible(name)) << name;
        ClickAt(static_cast<int>(widget->GetLeft() + widget->GetLayerOffsetX()) + 2,
                static_cast<int>(widget->GetTop() + widget->GetLayerOffsetY()) + 2);
        Run(100);
    }
    bool TutorialAt(int message)
    {
        return RunUntil([&] { return Hut()->m_iCurrentMessage == message; }, 2000) &&
               (message >= 5 || RunUntil([&] { return app->m_TutorialWindow.m_bOpened; }, 2000));
    }
};

TEST_F(HutPlayThroughTest, ANewPlayerFollowsTheTutorialFindsEverythingAndGoesBackToTheShore)
{
    ASSERT_NO_FATAL_FAILURE(StartAsNewPlayerIn(302, STATE_SCREEN_3_2));
    ASSERT_NE(Hut(), nullptr);
    EXPECT_TRUE(TrailerRunning("Trailer0302A"));
    EXPECT_EQ(SavedProgress(), 1);
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0302A"));

    // The five messages, each closed by what it asks for.
    ASSERT_TRUE(TutorialAt(0));
    ASSERT_NO_FATAL_FAILURE(ClickBesideGuard("item_ship_1"));
    ASSERT_TRUE(TutorialAt(1));
    ASSERT_NO_FATAL_FAILURE(ClickBesideGuard("GAMEMENU_Hint"));
    ASSERT_TRUE(TutorialAt(2));
    ASSERT_NO_FATAL_FAILURE(ClickBesideGuard("brick"));
    ASSERT_TRUE(TutorialAt(3));
    EXPECT_EQ(SavedHut("m_bBrickMoved"), "1");
    EXPECT_EQ(SavedHut("m_iCurrentMessage"), "3");
    ASSERT_NO_FATAL_FAILURE(ClickBesideGuard("Target_DoorClosed"));
    Run(800);
    EXPECT_EQ(SavedHut("m_bDoorOpened"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickBesideGuard("scotch"));
    ASSERT_TRUE(TutorialAt(4));
    ASSERT_NO_FATAL_FAILURE(ClickBesideGuard("hint_1"));
    Run(500);
    ASSERT_TRUE(TutorialAt(5));
    EXPECT_EQ(SavedHut("m_iCurrentMessage"), "5");

    // The rest of the list, the ribbon and the closing cut-scene back to the shore.
    ASSERT_NO_FATAL_FAILURE(FindTheRest());
    EXPECT_EQ(SavedProgress(), 2);
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_scotch"));
    ASSERT_TRUE(ClickShown("sof_ok"));
    ASSERT_TRUE(RunUntil([] { return TrailerRunning("Trailer0302B"); }, 3000));
    EXPECT_EQ(SavedProgress(), 3);
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0302B"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_3_1, 5000));
    Run(1200);
    SaveNow();
    EXPECT_EQ(SavedProfileState(), STATE_SCREEN_3_1);
    EXPECT_EQ(SavedProgress(), 3);
}

TEST_F(HutPlayThroughTest, TheSecondSearchWithTheKnifeTheCoconutAndTheDartGivesTheWinchsHook)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("HutMineSearched.xml", STATE_SCREEN_3_2));
    ASSERT_EQ(Hut()->m_iCurState, 4);
    EXPECT_FALSE(TrailerRunning("Trailer0302A"));
    EXPECT_EQ(SavedProgress(), 4);

    // The knife cuts the hook loose.
    ASSERT_NO_FATAL_FAILURE(Press("knife"));
    ASSERT_NO_FATAL_FAILURE(Press("hook_rope_target"));
    EXPECT_EQ(SavedHut("m_bHookFound"), "1");
    Run(1000);
    ASSERT_NO_FATAL_FAILURE(Press("hook_2"));

    // The coconut falls; the game reloaded while it falls still drops the ring.
    ASSERT_NO_FATAL_FAILURE(Press("Target_coconut"));
    ASSERT_TRUE(Playing(kCoconut));
    EXPECT_EQ(SavedHut("m_bCoconutPlayed"), "1");
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_3_2, 1500));
    ASSERT_TRUE(RunUntil([] { return Visible("item_ring"); }, 5000));
    ASSERT_NO_FATAL_FAILURE(Press("item_ring"));

    // The dart into the board, then the dart game.
    ASSERT_NO_FATAL_FAILURE(Press("dart"));
    ASSERT_NO_FATAL_FAILURE(Press("Target_dart"));
    EXPECT_EQ(SavedHut("m_bDartFinished"), "1");
    ASSERT_NO_FATAL_FAILURE(Press("darts"));
    EXPECT_EQ(SavedHut("m_bDartTaken"), "1");

    // Reloaded mid-search, then the rest of the list and the hook.
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_3_2, 1500));
    EXPECT_EQ(Hut()->m_iCurState, 4);
    ASSERT_NO_FATAL_FAILURE(FindTheRest());
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_hook"));
    EXPECT_EQ(SavedProgress(), 5);
    ASSERT_TRUE(ClickShown("sof_ok"));
    Run(500);
    EXPECT_FALSE(app->m_FoundWindow.IsShown());
    EXPECT_EQ(SavedProgress(), 5);
}

} // namespace
