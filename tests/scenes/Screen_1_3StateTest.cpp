// The pier's widgets follow its flags and the other scenes' progress; an entry reopens the view left
// open; the ship and the ways out; the element in the profile, its order and what a load reads.
#include "PierHarness.h"

#include <algorithm>

#include "files/XmlTestAccess.h"
#include "scenes/common/SceneHelpers.h"

using namespace piertest;

namespace {

// Starts from a pier already entered. Tests write its flags or the other scenes' progress
// directly, bring the widgets up to date and read them back, so a state is reached without playing
// up to it. After leaving the pier and returning, a test fetches the pointer again with Pier()
// before touching a flag.
class PierStateTest : public EnteredPierTest {};

// s4 and s6a go to Progress as its first and third arguments; shown is what the target and both
// particles must agree on.
struct WayCase {
    int s4, s6a;
    bool shown;
};

TEST_F(PierStateTest, TheWayToScreen_1_4ShowsWhileThatSceneIsUnvisitedOrWaitsForTheMachete)
{
    // With s4 at 0 or 2 the way shows whatever s6a is; with s4 at 1 it shows only once s6a has
    // left 0, so {1, 0} hides it and {1, 1} shows it; 3 and 4 hide it even when s6a is 1.
    const WayCase cases[] = {{0, 0, true},  {0, 3, true},  {2, 0, true},  {2, 1, true},  {1, 1, true},
                             {1, 2, true},  {1, 0, false}, {3, 0, false}, {3, 1, false}, {4, 1, false}};
    for (const WayCase& c : cases) {
        // No refresh follows, so the checks rely on Progress to bring the widgets in line as well
        // as to set the numbers.
        Progress(c.s4, 0, c.s6a, 0);
        for (const char* widget : {"Target_Screen_1_4", "Particle_zoom_screen_1_4", "Particle_zoom_screen_1_4_2"})
            EXPECT_EQ(Visible(widget), c.shown) << widget << " s4 " << c.s4 << " s6a " << c.s6a;
    }
}

// Pictures and targets are expected separately because the spike takes away the targets and leaves
// the pictures.
struct CrocodileCase {
    int s5;
    bool spike;
    bool pictures, targets;
};

TEST_F(PierStateTest, TheCrocodileComesWith1_5AndItsTargetsOnlyWhileTheJawsAreEmpty)
{
    // The pictures need s5 above 0; the targets need s5 different from 0 and no spike. The row
    // with -1 tells the two conditions apart: the pictures stay hidden while the targets show.
    const CrocodileCase cases[] = {
        {0, false, false, false}, {1, false, true, true}, {2, false, true, true},
        {1, true, true, false},   {0, true, false, false}, {-1, false, false, true},
    };
    for (const CrocodileCase& c : cases) {
        // Set before Progress, since nothing after that call would carry a changed flag to the
        // widgets.
        pier->m_bSpikeInstalled = c.spike;
        Progress(0, c.s5, 0, 0);
        for (const char* widget : {"croc", "croc_head_an", "croc_mouth", "croc_s"})
            EXPECT_EQ(Visible(widget), c.pictures) << widget << " s5 " << c.s5 << " spike " << c.spike;
        for (const char* widget : {"Target_Crocodile1", "Target_Crocodile2"})
            EXPECT_EQ(Visible(widget), c.targets) << widget << " s5 " << c.s5 << " spike " << c.spike;
    }
}

TEST_F(PierStateTest, TheDiamondLiesBesideTheCageOnlyWhileTheCageIsTakenAndWhole)
{
    // The resting place is read from the entered scene, so the test doesn't depend on where the
    // layout puts the stone.
    const std::string left = Prop("stone_2", "Left");
    const std::string top = Prop("stone_2", "Top");
    // If the stone already lay at 523, the last checks couldn't tell a move from no move.
    ASSERT_NE(std::stoi(left), 523);
    // A cage both taken and broken leaves the stone where it was, so being taken isn't enough by
    // itself.
    pier->m_bCageBroken = true;
    pier->m_bCagePicked = true;
    pier->RefreshVisuals();
    EXPECT_EQ(Prop("stone_2", "Left"), left);
    pier->m_bCagePicked = false;
    pier->m_bCageBroken = false;
    pier->RefreshVisuals();
    EXPECT_EQ(Prop("stone_2", "Left"), left);
    // Only this combination, taken and not broken, moves the stone. It comes last so that the two
    // earlier comparisons are made on a stone that hasn't been moved yet.
    pier->m_bCagePicked = true;
    pier->RefreshVisuals();
    EXPECT_EQ(std::stoi(Prop("stone_2", "Left")), 523);
    EXPECT_EQ(std::stoi(Prop("stone_2", "Top")), 550);
}

TEST_F(PierStateTest, TheMendedPierAndTheShipFollowTheBoardsAndTheKnockedNails)
{
    EXPECT_TRUE(Visible("Target_Puzzle_1_3"));
    EXPECT_FALSE(Visible("Target_GotoScr7"));
    EXPECT_FALSE(Visible("prichal_done"));
    // The end pointer of std::fill is exclusive: +5 sets boards 0 to 4 and +11 sets nails 0 to 10,
    // leaving each array exactly one short.
    std::fill(pier->m_bBoardsPut, pier->m_bBoardsPut + 5, true);
    std::fill(pier->m_bNailsKnocked, pier->m_bNailsKnocked + 11, true);
    pier->RefreshVisuals();
    EXPECT_FALSE(Visible("prichal_done")) << "five boards of six";
    EXPECT_TRUE(Visible("Target_Puzzle_1_3")) << "eleven nails of twelve";
    EXPECT_FALSE(Visible("Target_GotoScr7"));
    // The last board and the last nail complete both sets; the same refresh that shows the mended
    // pier also swaps the puzzle's target for the ship's.
    pier->m_bBoardsPut[5] = true;
    pier->m_bNailsKnocked[11] = true;
    pier->RefreshVisuals();
    EXPECT_TRUE(Visible("prichal_done"));
    EXPECT_FALSE(Visible("Target_Puzzle_1_3"));
    EXPECT_TRUE(Visible("Target_GotoScr7"));
}

TEST_F(PierStateTest, TheWheelShowsOnceMountedAndTheDevicesTargetGoesWithTheSharpMachete)
{
    // These widgets are hidden by a fully transparent colour, so the test reads Color and not
    // visibility.
    for (const char* widget : {"zoom1_grind_2_c", "zoom1_grind_wheel", "grind_wheel"})
        EXPECT_EQ(Prop(widget, "Color"), "0x00000000") << widget;
    EXPECT_TRUE(Visible("Particle_zoom_1"));
    pier->m_bWheelInstalled = true;
    pier->RefreshVisuals();
    for (const char* widget : {"zoom1_grind_2_c", "zoom1_grind_wheel", "grind_wheel"})
        EXPECT_EQ(Prop(widget, "Color"), "0xffffffff") << widget;
    EXPECT_TRUE(Visible("Target_Zoom1"));
    // The wheel stays mounted here, so it is the sharp machete alone that removes the target and
    // its particle.
    pier->m_bMacheteSharp = true;
    pier->RefreshVisuals();
    EXPECT_FALSE(Visible("Target_Zoom1"));
    EXPECT_FALSE(Visible("Particle_zoom_1"));
}

// The first pair holds the flags saved before leaving; the second says which of the two views must
// be moving right after the return.
struct ReopenCase {
    bool puzzle, zoom1;
    bool bigTweens, miniTweens;
};

TEST_F(PierStateTest, AnEntryReopensTheViewLeftOpenWithItsTweenThePuzzleFirst)
{
    const ReopenCase cases[] = {{true, false, true, false}, {false, true, false, true}, {true, true, true, false}};
    for (const ReopenCase& c : cases) {
        // The flags are set without opening a view, then saved, so the tween seen later can only
        // come from the entry reading them back.
        pier->m_bPuzzle3 = c.puzzle;
        pier->m_bZoom1 = c.zoom1;
        pier->SaveState();
        app->SetState(STATE_SCREEN_1_1, false);
        Run(200);
        app->SetState(STATE_SCREEN_1_3, false);
        pier = Pier();
        // Checked straight after the entry with no time run in between, while the opening tween is
        // still under way.
        EXPECT_EQ(Tweening(Big()), c.bigTweens) << c.puzzle << c.zoom1;
        EXPECT_EQ(Tweening(Mini()), c.miniTweens) << c.puzzle << c.zoom1;
        EXPECT_EQ(pier->m_bPuzzle3, c.puzzle);
        // The grinding device's flag stays as saved; only the puzzle opens.
        EXPECT_EQ(pier->m_bZoom1, c.zoom1);
        // The tween has to finish first: a close request made during it is ignored, and the view
        // would stay open into the next case.
        ASSERT_TRUE(Settle());
        pier->ShowPuzzle(kClose, kAtOnce);
        pier->ShowZoom1(kClose, kAtOnce);
    }
}

TEST_F(PierStateTest, AZoomRequestDuringItsTweenIsIgnored)
{
    pier->ShowZoom1(kOpen, kAnimated);
    ASSERT_TRUE(Tweening(Mini()));
    // Arrives in the middle of the opening tween, so the flag must stay true. The same call after
    // Settle closes the view, which shows that the tween was the only obstacle.
    pier->OnZoom1Close();
    EXPECT_TRUE(pier->m_bZoom1);
    ASSERT_TRUE(Settle());
    pier->OnZoom1Close();
    EXPECT_FALSE(pier->m_bZoom1);
}

struct ShipCase {
    int s7;
    GameState to;
};

TEST_F(PierStateTest, TheShipSailsTo1_8Once1_7IsDoneElseTo1_7AndIsRemembered)
{
    // Only the value 1 leads to 1_8. The rows with 2 and 16 show that this is an equality and not
    // a threshold: higher values sail to 1_7 just as 0 does.
    for (const ShipCase c : {ShipCase{1, STATE_SCREEN_1_8}, ShipCase{0, STATE_SCREEN_1_7},
                             ShipCase{2, STATE_SCREEN_1_7}, ShipCase{16, STATE_SCREEN_1_7}}) {
        // Each pass ends in another scene, so from the second one on the pier is entered again and
        // its pointer renewed.
        if (app->m_iState != STATE_SCREEN_1_3) {
            app->SetState(STATE_SCREEN_1_3, false);
            Run(1200);
            pier = Pier();
        }
        Progress(0, 0, 0, c.s7);
        StandIn(STATE_SCREEN_1_8, "Screen_1_8", 0);
        // Cleared so that the check after the click proves this click set it, not an earlier pass.
        pier->m_bScr7Clicked = false;
        Target("Target_GotoScr7");
        EXPECT_TRUE(pier->m_bScr7Clicked) << c.s7;
        // The two trips start differently: 1_8 fades out with the loading layout present, while
        // 1_7 plays the ship's own animation and has no loading layout. Each check therefore also
        // rules out the other route.
        const bool viaLoading = c.to == STATE_SCREEN_1_8;
        EXPECT_EQ(Playing(kFadeOut), viaLoading) << c.s7;
        EXPECT_EQ(Playing("screen\\screen_1_3\\ship_start.xml"), !viaLoading) << c.s7;
        EXPECT_EQ(gLayoutManager->GetLayoutWidgets("screen\\loading\\layout.xml") != nullptr, viaLoading) << c.s7;
        EXPECT_TRUE(RunUntilState(c.to, 5000)) << c.s7;
    }
}

TEST_F(PierStateTest, TheWaysBackAndTo1_4GoThroughTheLoadingScreen)
{
    for (const auto& [target, to] : {std::pair{"goto_back", STATE_SCREEN_1_1}, std::pair{"Target_Screen_1_4", STATE_SCREEN_1_4}}) {
        // The first way has already left for 1_1, so the second needs a fresh entry to the pier.
        if (app->m_iState != STATE_SCREEN_1_3) {
            app->SetState(STATE_SCREEN_1_3, false);
            Run(1200);
            pier = Pier();
        }
        StandIn(STATE_SCREEN_1_4, "Screen_1_4", 0);
        Target(target);
        EXPECT_TRUE(Playing(kFadeOut)) << target;
        EXPECT_NE(gLayoutManager->GetLayoutWidgets("screen\\loading\\layout.xml"), nullptr);
        EXPECT_TRUE(RunUntilState(to, 5000)) << target;
    }
}

// tail is the number of characters after the digits: 2 for "_a", 10 for "_apear.xml", 9 for
// "_down.xml". A nail of 0 means that no valid number was found.
struct NailNameCase {
    const char* name;
    size_t tail;
    int nail;
};

TEST(PierNailNumberTest, NailsAreReadFromAreasAndAnimationFilesWithOneOrTwoDigits)
{
    // Numbers outside 1 to 12 give 0, as 0 and 13 show. A wrong tail does too: cutting 2 from
    // "..._nail_12" removes the digits themselves, and cutting 9 from "nail_12_apear.xml" leaves
    // an underscore at the end. Names no longer than the tail also give 0.
    const NailNameCase cases[] = {
        {"zoom_puzzle_1_3_nail_1_a", 2, 1},
        {"zoom_puzzle_1_3_nail_7_a", 2, 7},
        {"zoom_puzzle_1_3_nail_10_a", 2, 10},
        {"zoom_puzzle_1_3_nail_12_a", 2, 12},
        {"zoom_puzzle_1_3_nail_13_a", 2, 0},
        {"zoom_puzzle_1_3_nail_0_a", 2, 0},
        {"zoom_puzzle_1_3_nail_12", 2, 0},
        {"screen\\puzzle_1_3a\\nail_7_apear.xml", 10, 7},
        {"screen\\puzzle_1_3a\\nail_12_apear.xml", 10, 12},
        {"screen\\puzzle_1_3a\\nail_11_down.xml", 9, 11},
        {"screen\\puzzle_1_3a\\nail_9_down.xml", 9, 9},
        {"nail_12_apear.xml", 9, 0},
        {"_a", 2, 0},
        {"", 2, 0},
    };
    for (const NailNameCase& c : cases)
        EXPECT_EQ(TScreen_1_3::NailNumber(c.name, c.tail), c.nail) << c.name;
}

TEST_F(PierStateTest, TheElementHoldsTheFlagsTheBoardsAndTheNailsInterleavedThenTheAnimations)
{
    // One entry is set in each array, at different places, so a shifted index or swapped arrays
    // would show. Attribute names count from 1: index 2 is saved as m_bBoardsPut3 and index 11 as
    // m_bNailsPut12.
    pier->m_bCagePicked = true;
    pier->m_bBoardsPut[2] = true;
    pier->m_bNailsPut[11] = true;
    pier->m_bNailsKnocked[0] = true;
    pier->SaveState();
    TiXmlElement* scene = xmltest::Raw(FindSceneState("Screen_1_3"));
    ASSERT_NE(scene, nullptr);
    std::vector<std::string> expected = {"version",         "m_bZoom1",         "m_bPuzzle3",    "m_bSpikeInstalled",
                                         "m_bCagePicked",   "m_bCageBroken",    "m_bWheelInstalled",
                                         "m_bMacheteSharp", "m_bScr7Clicked"};
    for (int i = 1; i <= 6; ++i)
        expected.push_back("m_bBoardsPut" + std::to_string(i));
    // Both attributes of a nail are written before the next nail's, giving 9 + 6 + 24 = 39 names
    // in all.
    for (int i = 1; i <= 12; ++i) {
        expected.push_back("m_bNailsPut" + std::to_string(i));
        expected.push_back("m_bNailsKnocked" + std::to_string(i));
    }
    std::vector<std::string> names;
    for (TiXmlAttribute* a = scene->FirstAttribute(); a; a = a->Next())
        names.push_back(a->Name());
    EXPECT_EQ(names, expected);
    EXPECT_STREQ(scene->Attribute("version"), "1");
    EXPECT_STREQ(scene->Attribute("m_bCagePicked"), "1");
    EXPECT_STREQ(scene->Attribute("m_bCageBroken"), "0");
    EXPECT_STREQ(scene->Attribute("m_bBoardsPut3"), "1");
    EXPECT_STREQ(scene->Attribute("m_bNailsPut12"), "1");
    EXPECT_STREQ(scene->Attribute("m_bNailsKnocked1"), "1");
    EXPECT_STREQ(scene->Attribute("m_bNailsKnocked12"), "0");

    std::vector<std::string> children;
    for (TiXmlElement* c = scene->FirstChildElement(); c; c = c->NextSiblingElement())
        children.push_back(c->Value());
    // The five single animations come first, then an appearing and a falling one for each nail,
    // then the hammer and the search: 5 + 24 + 2 = 31 children.
    std::vector<std::string> keys = {"pick_cage", "cage_break", "mouth_open", "wheel_apear", "machete"};
    for (int i = 1; i <= 12; ++i) {
        keys.push_back("nail_" + std::to_string(i) + "_apear.xml");
        keys.push_back("nail_" + std::to_string(i) + "_down.xml");
    }
    keys.push_back("hammer");
    keys.push_back("HiddenObjectGame");
    EXPECT_EQ(children, keys);
}

TEST_F(PierStateTest, AProfileLoadReadsTheFlagsOnlyAndAMissingFlagReadsAsFalse)
{
    pier->m_bMacheteSharp = true;
    pier->m_bNailsPut[9] = true;
    pier->SaveState();
    TiXmlElement* scene = xmltest::Raw(FindSceneState("Screen_1_3"));
    ASSERT_NE(scene, nullptr);
    // Attribute 10 belongs to index 9. The flag is set again in memory below, so a false after the
    // load can only come from the missing attribute.
    scene->RemoveAttribute("m_bNailsPut10");
    pier->m_bNailsPut[9] = true;
    pier->m_bMacheteSharp = false;
    // The widgets are not touched by a profile load.
    SetSceneVisible("Target_Zoom1", true);
    pier->LoadState(true);
    EXPECT_TRUE(pier->m_bMacheteSharp);
    EXPECT_FALSE(pier->m_bNailsPut[9]);
    EXPECT_TRUE(Visible("Target_Zoom1"));
    // Without the profile argument the same load also refreshes the widgets, and the sharp machete
    // it reads hides the target.
    pier->LoadState(false);
    EXPECT_FALSE(Visible("Target_Zoom1"));
}

} // namespace

namespace {

TEST_F(PierStateTest, ResourceFoldersAreThePiersThenTheNeighbours)
{
    const std::vector<std::string> own = {"screen\\Screen_1_3",    "screen\\Screen_1_3\\zoom_1", "screen\\Puzzle_1_3a",
                                          "screen\\minizoomframe", "screen\\zoomframe",          "screen\\cursor",
                                          "screen\\inventory"};
    // Passing false gives the pier's own seven folders; passing true gives the same seven followed
    // by the neighbours'.
    EXPECT_EQ(pier->ListResourceFolders(false), own);
    const std::vector<std::string> all = pier->ListResourceFolders(true);
    // The camp's eleven, the clearing's five and the trip's five.
    ASSERT_EQ(all.size(), own.size() + 11u + 5u + 5u);
    // The offsets follow from the group sizes: the camp starts at 7, the clearing at 7 + 11 = 18,
    // and the trip takes the last five of 28.
    EXPECT_EQ(all[7], "screen\\Screen_1_1");
    EXPECT_EQ(all[18], "screen\\Screen_1_4");
    EXPECT_EQ(all[all.size() - 5], "screen\\Screen_1_7");
    EXPECT_TRUE(std::equal(own.begin(), own.end(), all.begin()));
}

} // namespace
