// The generator scene played on the sample data by mouse: a new player from "-screen303" through the
// opening, the instruction search, the box and the safe (the game reloaded with the safe half set);
// then, from profiles played runs saved, loaded as Play loads them: back from the cliff with its items
// the generator started; repaired, the generator connected, the wires taped, the elevator called;
// back from the mine with the map piece, the piece laid, the hole dug, the diamond taken and the way
// down to the mine. The scene's element is read back from the
// saved profile after every stage.
#include "GeneratorHarness.h"
#include "scenes/PuzzleScreen34.h"

#include <string>

using namespace gentest;

namespace {

class GeneratorPlayThroughTest : public GeneratorHarness {
protected:
    // The scene's progress as the saved profile holds it.
    int SavedCurState()
    {
        TiXmlDocument doc;
        if (!doc.LoadFile(ProfileFile().c_str()) || !doc.RootElement())
            return -1;
        TiXmlElement* e = doc.RootElement()->FirstChildElement("Screen_3_3_State");
        e = e ? e->FirstChildElement("Screen_3_3") : nullptr;
        e = e ? e->FirstChildElement("HiddenObjectGame") : nullptr;
        int state = -1;
        if (e)
            e->QueryIntAttribute("m_iCurState", &state);
        return state;
    }
    void ExpectSaved(const char* member, const char* value)
    {
        EXPECT_EQ(Saved("Screen_3_3", member), value) << member;
    }
    // A click on a widget of the open view, its animations run out.
    void ClickView(const std::string& name, int runMs = 400)
    {
        ASSERT_TRUE(Visible(name)) << name;
        ASSERT_TRUE(ClickShown(name)) << name;
        Run(runMs);
    }
    // The selected wheel turned until it shows the digit.
    void TurnWheelTo(const std::string& wheel, int digit)
    {
        for (int i = 0; i < 10 && p34screen::WheelShows(wheel) != digit; ++i)
            ASSERT_NO_FATAL_FAILURE(ClickView("zoom_2_h1", 300));
        ASSERT_EQ(p34screen::WheelShows(wheel), digit) << wheel;
    }
};

TEST_F(GeneratorPlayThroughTest, ANewPlayerFindsTheInstructionEmptiesTheBoxAndOpensTheSafe)
{
    ASSERT_NO_FATAL_FAILURE(StartAsNewPlayerIn(303, kGenerator));
    ASSERT_TRUE(TrailerRunning("Trailer0303A"));
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0303A"));
    SaveNow();
    EXPECT_EQ(SavedCurState(), 1);

    // The instruction's six parts.
    for (int i = 1; i <= 6; ++i) {
        ASSERT_NO_FATAL_FAILURE(ClickInScene("m_p" + std::to_string(i)));
        Run(700);
    }
    ASSERT_TRUE(RunUntil([&] { return app->m_FoundWindow.IsShown(); }, 5000));
    ASSERT_TRUE(RunUntil([&] { return Visible("sof_ok"); }, 3000));
    ASSERT_TRUE(ClickShown("sof_ok"));
    ASSERT_TRUE(RunUntil([&] { return Playing(kHintCutScene); }, 3000));
    Run(1500);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_instruction_parts"));
    SaveNow();
    EXPECT_EQ(SavedCurState(), 2);

    // The box: both catches, the nine pieces of trash, the shovel.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Box"));
    Run(1000);
    ASSERT_TRUE(G()->m_bZoom1);
    ASSERT_NO_FATAL_FAILURE(ClickView("zoom_LeftLockTarget"));
    ASSERT_NO_FATAL_FAILURE(ClickView("zoom_RightLockTarget"));
    for (const char* trash : {"zoom_item_1_beer", "zoom_item_2_flour", "zoom_item_3_brick", "zoom_item_4_package",
                              "zoom_item_5_seeds", "zoom_item_6_plate", "zoom_item_7_plate_b", "zoom_item_8_axe",
                              "zoom_case"})
        ASSERT_NO_FATAL_FAILURE(ClickView(trash, 500));
    EXPECT_EQ(G()->m_iTrashRemovedCnt, 9);
    ASSERT_NO_FATAL_FAILURE(ClickView("zoom_shovel", 300));
    ASSERT_TRUE(RunUntil([&] { return !G()->m_bZoom1; }, 5000));
    Run(1000);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_shovel"));
    SaveNow();
    ExpectSaved("m_bShovelFound", "1");
    ExpectSaved("m_bZoom1BoxOpened", "1");
    ExpectSaved("m_iTrashRemovedCnt", "9");

    // The safe: the first two wheels set to the numbers the plates of the shore and the cliff show, the
    // game saved and loaded again with the view open.
    const std::vector<int> combination = SafeCombinationSeen();
    ASSERT_EQ(combination.size(), 3u);
    for (int digit : combination)
        ASSERT_GE(digit, 0) << "a wheel's number is shown nowhere";
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Safe"));
    Run(1200);
    ASSERT_TRUE(G()->m_bZoom2);
    ASSERT_NO_FATAL_FAILURE(TurnWheelTo("zoom_2_n1", combination[0]));
    ASSERT_NO_FATAL_FAILURE(ClickView("zoom_2_h2", 300));
    ASSERT_NO_FATAL_FAILURE(TurnWheelTo("zoom_2_n2", combination[1]));
    SaveNow();
    ExpectSaved("m_bZoom2", "1");
    ExpectSaved("m_iSafeCounter0", std::to_string(combination[0]).c_str());
    ExpectSaved("m_iSafeCounter1", std::to_string(combination[1]).c_str());
    ExpectSaved("m_iSafePointer", "1");

    ASSERT_TRUE(app->LoadGame(ProfileFile()));
    Run(1500);
    ASSERT_EQ(app->m_iState, kGenerator);
    ASSERT_TRUE(G()->m_bZoom2);
    EXPECT_EQ(IntProp("zoom_2_n1", "TileAnimFrameIndex"), 4 * combination[0]);
    ASSERT_NO_FATAL_FAILURE(ClickView("zoom_2_h2", 300));
    ASSERT_NO_FATAL_FAILURE(TurnWheelTo("zoom_2_n3", combination[2]));
    Run(500);
    ASSERT_TRUE(G()->m_bZoom2DoorOpened);
    ASSERT_NO_FATAL_FAILURE(ClickView("zoom_2_tube", 300));
    ASSERT_NO_FATAL_FAILURE(ClickView("zoom_2_can", 300));
    ASSERT_TRUE(RunUntil([&] { return !G()->m_bZoom2; }, 5000));
    Run(1000);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_tube"));
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_can"));
    SaveNow();
    ExpectSaved("m_bCutOutTaken", "1");
    ExpectSaved("m_bCanTaken", "1");
    ExpectSaved("m_bZoom2", "0");
    EXPECT_FALSE(Visible("Target_Safe"));
}

TEST_F(GeneratorPlayThroughTest, WithTheCliffsItemsTheGeneratorStarts)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("GeneratorGlued.xml", kGenerator));
    ASSERT_FALSE(TrailerRunning("Trailer0303A"));

    // The generator: its door, fuel, the cut-out, the lever, the start and the code.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom4"));
    Run(1200);
    ASSERT_TRUE(G()->m_bZoom4);
    ASSERT_NO_FATAL_FAILURE(ClickView("zoom_4_door_close", 800));
    ASSERT_TRUE(G()->m_bGeneratorDoorOpened);
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_canwithgas"));
    ASSERT_NO_FATAL_FAILURE(UseOn("Target_Can"));
    EXPECT_TRUE(G()->m_bCanOnGeneratorUsed);
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_tube"));
    ASSERT_NO_FATAL_FAILURE(UseOn("zoom_4_tube_stencil"));
    EXPECT_TRUE(G()->m_bCutOutSet);
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_lever"));
    ASSERT_NO_FATAL_FAILURE(UseOn("zoom_4_lever_stencil"));
    EXPECT_TRUE(G()->m_bLeverSet);
    MoveTo(512, 300);
    Run(300);
    ASSERT_NO_FATAL_FAILURE(ClickView("zoom_4_lever_2", 500));
    ASSERT_TRUE(G()->m_bGeneratorStarted) << Comment();
    SaveNow();
    ExpectSaved("m_bGeneratorStarted", "1");
    ExpectSaved("m_bCanOnGeneratorUsed", "1");
    ExpectSaved("m_bCutOutSet", "1");
    ExpectSaved("m_bLeverSet", "1");
}

TEST_F(GeneratorPlayThroughTest, RepairedTheGeneratorConnectsAndTheElevatorIsCalled)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("GeneratorGluedAndRepaired.xml", kGenerator));
    ASSERT_TRUE(G()->m_bGeneratorStarted);
    ASSERT_TRUE(G()->m_bGeneratorFixed);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom4"));
    Run(1200);
    ASSERT_TRUE(G()->m_bZoom4);
    MoveTo(512, 300);
    Run(300);
    // The buttons showing the numbers in the order the glued instruction shows them, then the red one,
    // each pressed where it stands.
    const std::vector<int> code = ConnectionCodeSeen();
    ASSERT_EQ(code.size(), 4u);
    const std::vector<std::string> presses = p34screen::BoardPressesFor("screen\\screen_3_3\\zoom_4\\layout.xml", code);
    ASSERT_EQ(presses.size(), code.size() + 1) << "the board's buttons do not show the instruction's numbers";
    for (const std::string& button : presses)
        ASSERT_NO_FATAL_FAILURE(ClickView(button, 200));
    ASSERT_TRUE(G()->m_bGeneratorConnectedToNetwork);
    ASSERT_TRUE(RunUntil([&] { return !G()->m_bZoom4; }, 8000));
    Run(1000);
    SaveNow();
    ExpectSaved("m_bGeneratorConnectedToNetwork", "1");
    ExpectSaved("m_bZoom4", "0");

    // The wires: each pair twisted from its two ends, then taped.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom3"));
    Run(1200);
    ASSERT_TRUE(G()->m_bZoom3);
    for (const char* colour : {"red", "green", "yell"}) {
        ASSERT_NO_FATAL_FAILURE(ClickView(std::string("zoom_3_") + colour + "_1", 100));
        ASSERT_NO_FATAL_FAILURE(ClickView(std::string("zoom_3_") + colour + "_2", 100));
    }
    EXPECT_TRUE(G()->m_bRedTwisted && G()->m_bGreenTwisted && G()->m_bYellowTwisted);
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_scotch"));
    ASSERT_NO_FATAL_FAILURE(UseOn("Target_Tape"));
    ASSERT_TRUE(G()->m_bWiresTaped);
    ASSERT_TRUE(RunUntil([&] { return !G()->m_bZoom3; }, 5000));
    Run(1000);
    SaveNow();
    ExpectSaved("m_bWiresTaped", "1");
    ExpectSaved("m_bYellowTwisted", "1");

    // The elevator called.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Button"));
    EXPECT_TRUE(G()->m_bElevatorButtonPressed);

    SaveNow();
    ExpectSaved("m_bElevatorButtonPressed", "1");
}

TEST_F(GeneratorPlayThroughTest, BackFromTheMineTheMapOpensTheHoleThatGivesTheDiamond)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("GeneratorMapInStrip.xml", kGenerator));
    ASSERT_TRUE(G()->m_bElevatorButtonPressed);
    ASSERT_TRUE(app->m_Inventory.HasItem("inventory_map33"));
    // The map piece laid on its spot.
    ASSERT_NO_FATAL_FAILURE(LayMapPiece("inventory_map33"));
    ASSERT_TRUE(G()->m_bMapUsed);
    SaveNow();
    ExpectSaved("m_bMapUsed", "1");

    // The hole: the shovel digs, then it and the diamond are taken.
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_shovel"));
    ASSERT_NO_FATAL_FAILURE(UseOn("Target_Shovel"));
    ASSERT_TRUE(G()->m_bHole);
    ASSERT_TRUE(RunOut("screen\\screen_3_3\\shovel.xml"));
    Run(300);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("stone_red"));
    Run(1500);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_d35r"));
    SaveNow();
    ExpectSaved("m_bHole", "1");

    // Down to the mine.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Cave"));
    ASSERT_TRUE(RunOutFadeOut());
    EXPECT_EQ(app->m_iState, STATE_SCREEN_3_5);
    Run(1200);
    SaveNow();
    EXPECT_EQ(SavedProfileState(), 35);
    ExpectSaved("m_bElevatorButtonPressed", "1");
}

} // namespace
