// The lion statue and the fireplace played across the location on the sample data by mouse, from
// fixture profiles loaded as Play loads them: in the gong room the rusk and the reel given to the mouse
// and the maze run over its chalks, back at the statue the rope lowered (the game reloaded while it
// goes down) and the red chalk taken, then the fireplace's second search with the boot (reloaded while
// it is set) and the matches giving the footprint and the coal; and from the mirror room the lion's head
// carried to the statue for the bird coin. The elements are read back from the saved profile after
// every stage.
#include "scenes/GameHarness.h"

#include "layout/AnimationContainer.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location2/TScreen_2_3.h"
#include "scenes/location2/TScreen_2_4.h"
#include "scenes/location2/TScreen_2_6.h"

using namespace gametest;

namespace {

// Every corner of the maze's way over its chalks to the exit.
const char* const kMazeCorners[] = {"cell5_14", "cell0_14", "cell0_13", "cell12_13", "cell12_11", "cell1_11", "cell1_7",
                                    "cell7_7",  "cell7_5",  "cell0_5",  "cell0_1",   "cell7_1",   "cell7_3",  "cell14_3"};
constexpr const char* kRope = "screen\\screen_2_4\\zoom_1\\rope.xml";
constexpr const char* kBoot = "screen\\screen_2_3\\boot.xml";
constexpr const char* kFire = "screen\\screen_2_3\\fire.xml";

class StatueAndFireplaceTest : public GameHarness {
protected:
    TScreen_2_3* Fireplace() { return ScreenOf<TScreen_2_3>(STATE_SCREEN_2_3); }
    TScreen_2_4* Statue() { return ScreenOf<TScreen_2_4>(STATE_SCREEN_2_4); }
    TScreen_2_6* GongRoom() { return ScreenOf<TScreen_2_6>(STATE_SCREEN_2_6); }

    // The objects of the fireplace's search the player can click now.
    std::vector<std::string> FindableLeft()
    {
        std::vector<std::string> names;
        for (const HiddenObject& r : Fireplace()->m_HiddenObjects)
            for (int i = 0; i < r.count; ++i)
                if (r.Widget[i] && !r.bFound[i] && r.bAccesible[i])
                    names.push_back(r.Widget[i]->GetName());
        return names;
    }
    void Find(const std::string& widget)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(widget));
        ASSERT_TRUE(RunUntil([&] { return !Fireplace()->IsFlyOutRunning(); }, 5000)) << widget;
        Run(100);
    }
    // A thing of the scene taken on the cursor and clicked on its place.
    void Use(const std::string& usable, const std::string& on)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(usable));
        ASSERT_NE(Held(), nullptr) << usable;
        ASSERT_NO_FATAL_FAILURE(ClickInScene(on));
        Run(100);
    }
    // An item of the strip used on a place.
    void Give(const std::string& item, const std::string& on)
    {
        ASSERT_NO_FATAL_FAILURE(TakeFromStrip(item));
        ASSERT_NO_FATAL_FAILURE(UseOn(on));
        Run(100);
    }
    bool Moving()
    {
        AnimationContainer* move = CachedSceneAnimation(TScreen_2_6::kMoveAnimation);
        return move && !move->m_bPaused;
    }
    // The way back, clicked where the scene shows it.
    void GoBack(GameState to)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Back"));
        ASSERT_TRUE(RunUntilState(to, 5000));
        Run(1200);
    }
    // The name of the widget a click at the centre of the named one reaches, the strip lowered.
    std::string MouseMeetsAtCentreOf(const std::string& name)
    {
        int x = 0;
        int y = 0;
        if (!ScreenCentre(name, x, y))
            return "(no " + name + ")";
        Vyrn::Widget* w = app->m_pWidgetManager->GetEnabledWidgetAt(x, y);
        const hxWidget* met = dynamic_cast<const hxWidget*>(w);
        return met ? met->GetName() : "(nothing)";
    }
    bool HasPickable(TScreen_2_4* screen, const std::string& widget)
    {
        for (const PickableObject& p : screen->m_PickableObjects)
            if (p.widgetName == widget && p.bVisible)
                return true;
        return false;
    }
};

TEST_F(StatueAndFireplaceTest, TheMazeTheRedChalkAndTheSecondSearch)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("Location2RuskAndReel.xml", STATE_SCREEN_2_6));

    // The mouse fed and given the reel carries the rope into the maze.
    ASSERT_NO_FATAL_FAILURE(Give("inventory_rusk", "Target_Rusk"));
    EXPECT_EQ(SavedNow("Screen_2_6", "m_bRuskSet"), "1");
    ASSERT_NO_FATAL_FAILURE(Give("inventory_reel_and_hook", "Target_Mouse"));
    EXPECT_EQ(SavedNow("Screen_2_6", "m_bReelSet"), "1");
    ASSERT_TRUE(RunUntil([&] { return GongRoom()->m_bZoomPuzzle; }, 8000));
    ASSERT_TRUE(Settle());
    for (const char* corner : kMazeCorners) {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(corner));
        ASSERT_TRUE(RunUntil([&] { return !Moving(); }, 8000)) << corner;
        Run(50);
    }
    ASSERT_TRUE(GongRoom()->m_bMouseSolved);
    // Solved, the maze closes by itself.
    ASSERT_TRUE(RunUntil([&] { return !GongRoom()->m_bZoomPuzzle; }, 8000));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SavedNow("Screen_2_6", "m_bMouseSolved"), "1");
    ASSERT_NO_FATAL_FAILURE(GoBack(STATE_SCREEN_2_4));

    // At the statue the rope hangs by the chalk; reloaded while it goes down, it ends after entry.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Mouse"));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Visible("zoom1_rope"));
    EXPECT_FALSE(Visible("zoom1_target_red_unavailable"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_target_red"));
    ASSERT_TRUE(Playing(kRope));
    EXPECT_EQ(SavedNow("Screen_2_4", "m_bZoom1"), "1");
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_4, 1500));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Statue()->m_bZoom1);
    ASSERT_TRUE(RunUntil([&] { return HasPickable(Statue(), "zoom1_chalk_red"); }, 5000));
    // The scene lived through the load: the rope stays used and its target off the chalk.
    EXPECT_FALSE(Visible("zoom1_target_red"));
    EXPECT_TRUE(Visible("zoom1_ropehook"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_chalk_red"));
    ASSERT_TRUE(RunUntil([&] { return app->m_pInventory->HasItem("inventory_chalk_red"); }, 4000));
    ASSERT_TRUE(RunUntil([&] { return !Statue()->m_bZoom1; }, 8000));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(HasPickable(Statue(), "zoom1_chalk_red"));
    EXPECT_EQ(SavedNow("Screen_2_4", "m_bRedPicked"), "1");
    EXPECT_EQ(Saved("Screen_2_4", "m_bZoom1"), "0");
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_4, 1500));
    EXPECT_FALSE(Statue()->m_bZoom1);
    EXPECT_FALSE(HasPickable(Statue(), "zoom1_chalk_red"));

    // The fireplace, entered after the chalk, holds its second search.
    app->SetState(STATE_SCREEN_2_3, false);
    Run(1500);
    ASSERT_EQ(Fireplace()->m_iCurState, 2);
    EXPECT_EQ(SavedStage("Screen_2_3"), "2");
    const std::vector<std::string> first = FindableLeft();
    ASSERT_EQ(first.size(), 10u);
    for (const std::string& object : first)
        ASSERT_NO_FATAL_FAILURE(Find(object));
    EXPECT_TRUE(FindableLeft().empty());

    // The boot set on its print; reloaded while it goes down, the footprint is findable after entry.
    ASSERT_NO_FATAL_FAILURE(Use("i_boot", "i_boot_target"));
    ASSERT_TRUE(Playing(kBoot));
    EXPECT_EQ(SavedNow("Screen_2_3", "m_bFootprintActive"), "0");
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_3, 1500));
    ASSERT_TRUE(RunUntil([&] { return Fireplace()->m_bFootprintActive; }, 5000));
    EXPECT_EQ(FindableLeft(), std::vector<std::string>{"i_footprint"});
    EXPECT_EQ(SavedNow("Screen_2_3", "m_bFootprintActive"), "1");
    ASSERT_NO_FATAL_FAILURE(Find("i_footprint"));

    ASSERT_NO_FATAL_FAILURE(Use("i_matches", "fire_target"));
    ASSERT_TRUE(RunUntil([] { return !Playing(kFire); }, 5000));
    Run(100);
    EXPECT_TRUE(Fireplace()->m_bCoalActive);
    EXPECT_EQ(FindableLeft(), std::vector<std::string>{"i_coal"});
    ASSERT_NO_FATAL_FAILURE(Find("i_coal"));
    ASSERT_TRUE(RunUntil([&] { return app->m_FoundWindow.IsShown(); }, 5000));
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_coal"));
    EXPECT_EQ(SavedNow("Screen_2_3", "m_bCoalActive"), "1");
    Run(500);
    ASSERT_TRUE(ClickShown("sof_ok"));
    ASSERT_TRUE(RunUntil([&] { return !app->m_FoundWindow.IsShown(); }, 3000));
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_3, 1500));
    EXPECT_TRUE(Fireplace()->m_HiddenObjects.empty());
    EXPECT_EQ(Fireplace()->m_iCurState, 2);
}

TEST_F(StatueAndFireplaceTest, TheLionHeadFromTheMirrorRoomGivesTheBirdCoin)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("MirrorRoomMirror.xml", STATE_SCREEN_2_8));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("lion_head"));
    ASSERT_TRUE(RunUntil([&] { return app->m_pInventory->HasItem("inventory_lion_head"); }, 4000));
    ASSERT_NO_FATAL_FAILURE(GoBack(STATE_SCREEN_2_4));

    // Without the head the lion's neck only says so; with it the head is set and opens.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Head"));
    EXPECT_EQ(Comment(), "It seems the head is missing...");
    ASSERT_NO_FATAL_FAILURE(Give("inventory_lion_head", "Target_Head"));
    EXPECT_FALSE(app->m_pInventory->HasItem("inventory_lion_head"));
    EXPECT_TRUE(Visible("lion_head"));
    EXPECT_FALSE(Visible("Target_Head"));
    EXPECT_EQ(SavedNow("Screen_2_4", "m_bLionHead"), "1");
    ASSERT_TRUE(RunUntil([] { return !Playing("screen\\screen_2_4\\head_open.xml"); }, 5000));

    // Reloaded before the coin is taken: it is still there.
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_4, 1500));
    EXPECT_TRUE(Statue()->m_bLionHead);
    EXPECT_TRUE(Visible("lion_head"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("coin_bird"));
    ASSERT_TRUE(RunUntil([&] { return app->m_pInventory->HasItem("inventory_coin_bird"); }, 4000));
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_4, 1500));
    EXPECT_FALSE(Visible("coin_bird"));
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_coin_bird"));
    EXPECT_EQ(Saved("Screen_2_4", "m_bLionHead"), "1");
}

// Each place of the gong room's hole, the maze's cells and the fireplace's second search is what a click
// at its centre reaches at the stage it is used in, above the zoom frame and clear of the strip's buttons.
TEST_F(StatueAndFireplaceTest, ThePlacesInUseMeetTheMouseAtTheirCentres)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("Location2RuskAndReel.xml", STATE_SCREEN_2_6));
    MoveTo(512, 300);
    Run(300);
    struct Stage {
        const char* what;
        bool TScreen_2_6::*flag; // set before looking, or none
        const char* place;
    };
    const Stage stages[] = {
        {"the rusk not given", nullptr, "Target_Rusk"},
        {"the mouse out", &TScreen_2_6::m_bRuskSet, "Target_Mouse"},
        {"the rope carried in", &TScreen_2_6::m_bReelSet, "Target_Puzzle"},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.what);
        if (stage.flag)
            GongRoom()->*stage.flag = true;
        GongRoom()->RefreshVisuals();
        EXPECT_EQ(MouseMeetsAtCentreOf(stage.place), stage.place);
    }

    GongRoom()->SetPuzzleZoom(kOpen, kAtOnce);
    Run(100);
    int cells = 0;
    for (int row = 0; row <= 14; ++row)
        for (int column = 0; column <= 15; ++column) {
            const std::string cell = "cell" + std::to_string(row) + "_" + std::to_string(column);
            if (!gLayoutManager->FindWidget(cell))
                continue;
            ++cells;
            EXPECT_EQ(MouseMeetsAtCentreOf(cell), cell);
        }
    EXPECT_EQ(cells, 76);
    GongRoom()->SetPuzzleZoom(kClose, kAtOnce);

    // The fireplace's second search, before and after the boot is set.
    Statue()->m_bRedPicked = true;
    app->SetState(STATE_SCREEN_2_3, false);
    Run(1500);
    ASSERT_EQ(Fireplace()->m_iCurState, 2);
    MoveTo(512, 300);
    Run(300);
    for (const char* place : {"i_boot", "i_boot_target", "i_matches", "fire_target"})
        EXPECT_EQ(MouseMeetsAtCentreOf(place), place);
    Fireplace()->OnBootAnimationDone();
    Fireplace()->OnFireAnimationDone();
    for (const char* place : {"i_footprint", "i_coal"})
        EXPECT_EQ(MouseMeetsAtCentreOf(place), place);
}

} // namespace
