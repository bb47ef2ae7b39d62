// The crossroads and the cross-bow played on the sample data by mouse, from fixture profiles loaded as
// Play loads them: at the crossroads a hint and each of the three ways; at the cross-bow parts carried
// to their places (one dropped wide, a leg too early), the game reloaded halfway, the arrow made and
// used, the rope used and the cross-bow taken back to the plane; and a run that skips after 180 s.
// The elements are read back from the saved profile after every stage.
#include "scenes/GameHarness.h"

#include "scenes/location2/TScreen_2_7.h"
#include "scenes/location2/TScreen_2_9.h"

using namespace gametest;

namespace {

class Location2PlayThroughTest : public GameHarness {
protected:
    // The screen entered has saved nothing of its own yet but its element (until it is built).
    void ExpectEnteredAndSaved(GameState state, const char* name)
    {
        ASSERT_TRUE(RunUntilState(state, 4000)) << name;
        Run(1200);
        SaveNow();
        EXPECT_EQ(Saved(name, "version"), "1") << name;
        EXPECT_EQ(Saved("Screen_2_9", "version"), "1");
    }

    TScreen_2_7* Bow() { return ScreenOf<TScreen_2_7>(STATE_SCREEN_2_7); }
    // The loose part clicked, carried (dx, dy) off its place by its reference point and dropped there.
    void Carry(const std::string& part, int dx, int dy)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene("!" + part));
        ASSERT_EQ(Bow()->m_strDraggedPart, part);
        const TScreen_2_7::PartPlace& place = Bow()->m_PartPlaces[part];
        const int x = place.x + std::stoi(Prop(part, "PointerX")) + dx;
        const int y = place.y + std::stoi(Prop(part, "PointerY")) + dy;
        MoveTo(x, y);
        Run(100);
        ClickAt(x, y);
        Run(100);
    }
    std::string SavedPart(const char* attribute)
    {
        SaveNow();
        return Saved("Screen_2_7", attribute);
    }
    // A usable item taken by a click and clicked on where it is used.
    void Use(const std::string& item, const std::string& on)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(item));
        ASSERT_NE(Held(), nullptr) << item;
        ASSERT_NO_FATAL_FAILURE(ClickInScene(on));
        Run(300);
    }
};

TEST_F(Location2PlayThroughTest, TheCrossroadsHintAndItsThreeWays)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("CrossroadsFresh.xml", STATE_SCREEN_2_9));
    ASSERT_EQ(app->m_HintManager->m_iHintAvailable, 1);
    Run(1200);
    ASSERT_TRUE(Click("GAMEMENU_Hint"));
    EXPECT_EQ(Comment(), "Let's explore everything here.");
    EXPECT_EQ(app->m_HintManager->m_iHintAvailable, 0);
    Run(2000);

    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Screen_2_4"));
    ASSERT_NO_FATAL_FAILURE(ExpectEnteredAndSaved(STATE_SCREEN_2_4, "Screen_2_4"));
    EXPECT_EQ(Saved("Screen_2_4", "m_bLionHead"), "0");
    // The statue's scene has nothing of its own yet: back to the crossroads directly.
    app->SetState(STATE_SCREEN_2_9, false);
    Run(1200);

    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Screen_2_5"));
    ASSERT_NO_FATAL_FAILURE(ExpectEnteredAndSaved(STATE_SCREEN_2_5, "Screen_2_5"));
    // Its way back leads nowhere.
    app->GetScene(STATE_SCREEN_2_5)->GoBack();
    Run(1500);
    EXPECT_EQ(app->m_iState, STATE_SCREEN_2_5);
    app->SetState(STATE_SCREEN_2_9, false);
    Run(1200);

    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_goto_back"));
    ASSERT_NO_FATAL_FAILURE(ExpectEnteredAndSaved(STATE_SCREEN_2_2, "Screen_2_2"));
    EXPECT_EQ(Saved("Screen_2_2", "m_bArbaletUsed"), "0");
    EXPECT_EQ(SavedProfileState(), STATE_SCREEN_2_2);
}

TEST_F(Location2PlayThroughTest, TheCrossBowBuiltPartByPartAndTakenToThePlane)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("CrossBowParts.xml", STATE_SCREEN_2_7));
    ASSERT_NO_FATAL_FAILURE(Carry("a_p2", 0, 0));
    EXPECT_EQ(SavedPart("a_p2"), "1");
    EXPECT_FALSE(Visible("!a_p2"));

    // Dropped wide, the part lies loose again.
    ASSERT_NO_FATAL_FAILURE(Carry("a_p3", 120, 0));
    EXPECT_TRUE(Bow()->m_strDraggedPart.empty());
    EXPECT_TRUE(Visible("!a_p3"));
    EXPECT_EQ(SavedPart("a_p3"), "0");
    // A leg before the middle part stays on the mouse; taken off, it goes back.
    ASSERT_NO_FATAL_FAILURE(Carry("a_p4", 0, 0));
    EXPECT_EQ(Bow()->m_strDraggedPart, "a_p4");
    MoveTo(600, 600);
    Run(100);
    ClickAt(600, 600);
    Run(100);
    EXPECT_TRUE(Bow()->m_strDraggedPart.empty());
    EXPECT_EQ(SavedPart("a_p4"), "0");

    ASSERT_NO_FATAL_FAILURE(Carry("a_p3", 10, -10));
    ASSERT_NO_FATAL_FAILURE(Carry("a_p4", 0, 0));
    EXPECT_EQ(SavedPart("a_p4"), "1");

    // Half the parts placed: the game loaded again shows them in place.
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_7, 1500));
    for (const char* part : {"a_p2", "a_p3", "a_p4"}) {
        EXPECT_TRUE(Bow()->m_PartPlaces[part].bPlaced) << part;
        EXPECT_FALSE(Visible(std::string("!") + part)) << part;
        EXPECT_EQ(Prop(part, "Color"), "0xffffffff") << part;
    }
    EXPECT_TRUE(Visible("!a_p5"));

    ASSERT_NO_FATAL_FAILURE(Carry("arrow_p1", 0, 0));
    ASSERT_NO_FATAL_FAILURE(Carry("arrow_p2", 0, 0));
    EXPECT_TRUE(Visible("arrow"));
    ASSERT_NO_FATAL_FAILURE(Use("arrow", "target_arrow"));
    EXPECT_EQ(SavedPart("m_arrowPlaced"), "1");
    EXPECT_EQ(SavedPart("m_arbaletComplete"), "0");
    ASSERT_NO_FATAL_FAILURE(Carry("a_p5", 0, 0));
    EXPECT_EQ(SavedPart("m_arbaletComplete"), "1");

    ASSERT_NO_FATAL_FAILURE(Use("rope_1", "rope_target"));
    EXPECT_EQ(SavedPart("m_ropeInstalled"), "1");
    ASSERT_TRUE(Visible("arbalet_complete"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("arbalet_complete"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_2, 5000));
    Run(1200);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_arbalet"));
    SaveNow();
    EXPECT_EQ(SavedProfileState(), STATE_SCREEN_2_2);
    EXPECT_EQ(Saved("Screen_2_7", "m_ropeInstalled"), "1");
    EXPECT_EQ(Saved("Screen_2_2", "version"), "1");
}

TEST_F(Location2PlayThroughTest, TheCrossBowSkippedOnceTheSkipHasCharged)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("CrossBowParts.xml", STATE_SCREEN_2_7));
    ASSERT_TRUE(app->m_HintManager->m_bSkipMode);
    ASSERT_NO_FATAL_FAILURE(Carry("a_p2", 0, 0));
    // Not yet charged: the button does nothing.
    ASSERT_TRUE(Click("GAMEMENU_Hint"));
    Run(100);
    EXPECT_FALSE(Bow()->m_ropeInstalled);
    clock->AdvanceMs(180000);
    Run(100);
    ASSERT_TRUE(Click("GAMEMENU_Hint"));
    Run(300);
    EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
    EXPECT_EQ(SavedPart("m_ropeInstalled"), "1");
    for (const char* part : {"a_p2", "a_p3", "a_p4", "a_p5", "arrow_p1", "arrow_p2"})
        EXPECT_EQ(Saved("Screen_2_7", part), "1") << part;
    ASSERT_NO_FATAL_FAILURE(ClickInScene("arbalet_complete"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_2, 5000));
}

} // namespace
