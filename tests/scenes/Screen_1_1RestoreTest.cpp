// The camp's visual restore on flag fixtures: a new scene, the stages of the tent, the stones and the
// scroll arrows of the standing tent, the ways on, the lianas, and the same picture from a second run.
#include "scenes/GameHarness.h"

#include <map>

using namespace gametest;

namespace {

// Fixture for tests that write progress flags straight into the live camp, call RestoreVisuals()
// and read the widgets' properties back. No puzzle is played and no profile is loaded, so the
// flags set in a test body are what the picture has to follow.
class CampRestoreTest : public GameHarness {
protected:
    void SetUp() override
    {
        // The harness has to be set up before the camp can be entered. camp is then fetched anew
        // for each test and is only borrowed: the fixture never deletes it.
        GameHarness::SetUp();
        camp = EnterCampPastCutScene();
    }
    // Goes through the numbers 1 to 5 in order, so the result is sorted and can be compared with a
    // literal list such as {"tent_3", "tent_4", "tent_5"} by plain equality.
    std::vector<std::string> VisibleTents()
    {
        std::vector<std::string> shown;
        for (int i = 1; i <= 5; ++i)
            if (Visible("tent_" + std::to_string(i)))
                shown.push_back("tent_" + std::to_string(i));
        return shown;
    }
    // Every property of every widget of the camp's layout.
    std::map<std::string, std::string> Snapshot()
    {
        // Keys have the form widget.property, for instance "leaf.Top". Two widgets of the same
        // name would share their keys, and the later one's value would stay. The layout must be
        // loaded, because the widget list is dereferenced directly.
        std::map<std::string, std::string> all;
        for (hxWidget* w : *gLayoutManager->GetLayoutWidgets("screen\\Screen_1_1\\layout.xml"))
            for (int i = 0; i < w->GetPropertyCount(); ++i) {
                std::string value;
                w->GetValue(i, value);
                all[std::string(w->GetName()) + "." + w->GetPropertyName(i)] = value;
            }
        return all;
    }
    TScreen_1_1* camp = nullptr;
};

TEST_F(CampRestoreTest, ANewSceneShowsOnlyTheBeehiveAndTheSparkles)
{
    // Stage 0 is set by hand. The second half of the test changes nothing but this number to 1, so
    // the appearance of Target_Tent there is due to the stage alone.
    camp->m_iCurState = 0;
    camp->RestoreVisuals();
    EXPECT_TRUE(VisibleTents().empty());
    for (const char* hidden : {"Target_Tent", "Target_Screen_1_2", "Target_Screen_1_3", "Target_PuzzleB",
                               "Target_PuzzleC", "Target_Zoom1", "Particle_zoom_screen_1_2"})
        EXPECT_FALSE(Visible(hidden)) << hidden;
    EXPECT_TRUE(Visible("Target_Zoom2"));
    for (const char* particle : {"Particle_zoom_1", "Particle_zoom_2", "Particle_puzzle_1_1c", "Particle_puzzle_1_1b"})
        EXPECT_TRUE(Visible(particle)) << particle;
    // Empty callback names mean that neither the arrows nor dragging the background are bound yet.
    // The standing tent's test expects the names that are filled in later.
    EXPECT_EQ(Prop("ScrollLeft", "OnClickCallback"), "");
    EXPECT_EQ(Prop("back", "OnMouseDragCallback"), "");
    // rfind with position 0 is a prefix test, so "2700" passes and so does a longer float text
    // such as "2700.000000".
    EXPECT_TRUE(Prop("Screen", "Layer9Width").rfind("2700", 0) == 0) << Prop("Screen", "Layer9Width");
    // The arrival shows the place for the tent.
    camp->m_iCurState = 1;
    camp->RestoreVisuals();
    EXPECT_TRUE(Visible("Target_Tent"));
}

// One row of the table: the five flags to set, then the picture expected from them. The name
// becomes part of the test's name, so googletest needs it to be unique and made of letters, digits
// or underscores.
struct TentStage {
    const char* name;
    bool solved, tent, sticks, stakes, ropes;
    std::vector<std::string> tents;
    std::vector<std::string> stencils; // shown outlines
};

class CampTentStageTest : public CampRestoreTest, public ::testing::WithParamInterface<TentStage> {};

TEST_P(CampTentStageTest, ShowsTheTentAsFarAsItIsBuilt)
{
    const TentStage& s = GetParam();
    // All five flags are assigned, including the false ones, so a row fully describes the tent's
    // progress whatever entering the camp left behind.
    camp->m_bTentGameSolved = s.solved;
    camp->m_bTentPut = s.tent;
    camp->m_bSticksPut = s.sticks;
    camp->m_bStakesPut = s.stakes;
    camp->m_bRopesPut = s.ropes;
    camp->RestoreVisuals();
    EXPECT_EQ(VisibleTents(), s.tents);
    std::vector<std::string> stencils;
    for (int i = 1; i <= 4; ++i) {
        const std::string name = "s1_1_tent" + std::to_string(i) + "_stencil";
        if (Visible(name))
            stencils.push_back(name);
    }
    // Outline 1 belongs to the cloth, 2 to the sticks, 3 to the ropes and 4 to the stakes, and an
    // outline goes once its part is put. With only the stakes in place, outlines 1, 2 and 3
    // remain.
    EXPECT_EQ(stencils, s.stencils);
}

// Before the parts are found no outline shows at all. The sticks replace tent_1 with tent_2
// instead of adding to it, while the stakes show as tent_4 even without the cloth. The full set
// swaps tent_2 for tent_3 and tent_5 beside tent_4.
INSTANTIATE_TEST_SUITE_P(
    Stages, CampTentStageTest,
    ::testing::Values(
        TentStage{"Search", false, false, false, false, false, {}, {}},
        TentStage{"PartsFound", true, false, false, false, false, {},
                  {"s1_1_tent1_stencil", "s1_1_tent2_stencil", "s1_1_tent3_stencil", "s1_1_tent4_stencil"}},
        TentStage{"Cloth", true, true, false, false, false, {"tent_1"},
                  {"s1_1_tent2_stencil", "s1_1_tent3_stencil", "s1_1_tent4_stencil"}},
        TentStage{"StakesFirst", true, false, false, true, false, {"tent_4"},
                  {"s1_1_tent1_stencil", "s1_1_tent2_stencil", "s1_1_tent3_stencil"}},
        TentStage{"Sticks", true, true, true, false, false, {"tent_2"}, {"s1_1_tent3_stencil", "s1_1_tent4_stencil"}},
        TentStage{"Standing", true, true, true, true, true, {"tent_3", "tent_4", "tent_5"}, {}}),
    [](const ::testing::TestParamInfo<TentStage>& info) { return std::string(info.param.name); });

TEST_F(CampRestoreTest, TheStandingTentBindsTheArrowsAndListsTheStonesOnce)
{
    camp->m_bTentGameSolved = camp->m_bTentPut = camp->m_bSticksPut = camp->m_bStakesPut = camp->m_bRopesPut = true;
    camp->RestoreVisuals();
    // The second restore is the point of the test: if each call simply appended its records, the
    // count below would be 12 instead of 6.
    camp->RestoreVisuals();
    EXPECT_EQ(Prop("ScrollLeft", "OnClickCallback"), "S11_SLEFT_CLICK");
    EXPECT_EQ(Prop("ScrollRight", "OnMouseLeaveCallback"), "S11_SRIGHT_LEAVE");
    EXPECT_EQ(Prop("back_2", "OnMouseUpCallback"), "S11_mouse_up");
    int stones = 0;
    // The list may hold other pickables, so only names starting with "b_" are counted. substr(2)
    // drops that prefix: "b_3" has to give "inventory_s1_1_lock_part3".
    for (const PickableObject& record : camp->m_PickableObjects)
        if (record.widgetName.rfind("b_", 0) == 0) {
            ++stones;
            EXPECT_EQ(record.invWidgetName, "inventory_s1_1_lock_part" + record.widgetName.substr(2));
            EXPECT_EQ(record.invName, "Stone");
        }
    EXPECT_EQ(stones, 6);
    for (const char* shown : {"Target_Screen_1_2", "Target_Screen_1_3", "Target_PuzzleB", "Target_PuzzleC",
                              "Target_Zoom1", "Target_Zoom2"})
        EXPECT_TRUE(Visible(shown)) << shown;
}

TEST_F(CampRestoreTest, SolvedViewsHideTheirTargetsAndSparkles)
{
    camp->m_bRopesPut = true;
    camp->m_bZoom1Solved = camp->m_bZoom2Solved = camp->m_bPuzzleC2Solved = camp->m_bPuzzleASolved = true;
    // The loop variable must be a reference; a copy would leave the scene's own array unchanged.
    for (bool& installed : camp->m_bLockPartInstalled)
        installed = true;
    camp->RestoreVisuals();
    for (const char* hidden : {"Target_Zoom1", "Target_Zoom2", "Target_PuzzleC", "Particle_zoom_1", "Particle_zoom_2",
                               "Particle_puzzle_1_1c"})
        EXPECT_FALSE(Visible(hidden)) << hidden;
    // These widgets are checked by the exact text of their Color, so a change in how colours are
    // written, even in letter case, would fail here.
    EXPECT_EQ(Prop("w_pyr1", "Color"), "0xffffffff");
    EXPECT_EQ(Prop("w_pyr2", "Color"), "0x00000000");
    EXPECT_EQ(Prop("w_pyr3", "Color"), "0xffffffff");
    EXPECT_EQ(Prop("bee_anim", "Color"), "0x00000000");
}

// The first four values after the name are input, the last three the expected picture. screen12 is
// the progress number of the other scene, not of the camp.
struct LianCase {
    const char* name;
    int lian;
    bool skipped, ropes;
    int screen12;
    bool particleShown, pathShown, lianGone;
};

class CampLianaRuleTest : public CampRestoreTest, public ::testing::WithParamInterface<LianCase> {};

TEST_P(CampLianaRuleTest, TheLianasDecideTheSparkleTheWayToTheTentAndTheWall)
{
    const LianCase& c = GetParam();
    // The tent's progress, as the camp reads it from the tent itself (0: never visited).
    app->GetScene(STATE_SCREEN_1_2)->GetHiddenObjectGame()->m_iCurState = c.screen12;
    // Together with the tent scene's number above, these are the row's whole input. The liana
    // number runs from 1, and the rows treat 6 as all cut.
    camp->m_iCurLianGame = c.lian;
    camp->m_bLianSkipped = c.skipped;
    camp->m_bRopesPut = c.ropes;
    camp->RestoreVisuals();
    EXPECT_EQ(Visible("Particle_puzzle_1_1b"), c.particleShown);
    EXPECT_EQ(Visible("Target_Screen_1_2"), c.pathShown);
    EXPECT_EQ(Visible("Particle_zoom_screen_1_2_2"), c.pathShown);
    // Compares two truth values, so a row with lianGone false also fails if the wall has been
    // blanked too early.
    EXPECT_EQ(Prop("w_lian2", "Color") == "0x00000000", c.lianGone);
}

// The lianas count as gone at 6 or when skipped, and the sparkle goes only if the ropes are put as
// well. The path needs the ropes: at tent progress 0 and 2 it shows even with lianas standing, at
// 1 only once they are gone, and at 3 not even then. So liana 3 with progress 1 gives a sparkle,
// no path and a standing wall.
INSTANTIATE_TEST_SUITE_P(
    Cases, CampLianaRuleTest,
    ::testing::Values(LianCase{"NoTentYet", 6, false, false, 0, true, false, true},
                      LianCase{"Uncut", 1, false, true, 0, true, true, false},
                      LianCase{"AllCut", 6, false, true, 0, false, true, true},
                      LianCase{"Skipped", 3, true, true, 0, false, true, true},
                      LianCase{"TentVisitedLianasStand", 3, false, true, 1, true, false, false},
                      LianCase{"TentVisitedLianasCut", 6, false, true, 1, false, true, true},
                      LianCase{"TentDone", 2, false, true, 2, true, true, false},
                      LianCase{"TentFurther", 6, false, true, 3, false, false, true}),
    [](const ::testing::TestParamInfo<LianCase>& info) { return std::string(info.param.name); });

TEST_F(CampRestoreTest, TwiceInARowGivesTheSamePictureWithTheBeeRestarted)
{
    RunMs(1500); // the fade-in is over
    camp->m_bTentGameSolved = camp->m_bTentPut = camp->m_bSticksPut = true;
    camp->RestoreVisuals();
    auto first = Snapshot();
    RunMs(500);
    AnimationContainer* bee = Anim("screen\\Screen_1_1\\bee.xml");
    ASSERT_NE(bee, nullptr);
    // The bee must have left its first frame by now, otherwise the check for a restart after the
    // next restore would pass without proving anything.
    ASSERT_GT(bee->m_fCurrentFrame, static_cast<float>(bee->m_iWorkingStart));
    camp->RestoreVisuals();
    EXPECT_FLOAT_EQ(bee->m_fCurrentFrame, static_cast<float>(bee->m_iWorkingStart));
    EXPECT_TRUE(bee->m_bLoop);
    auto second = Snapshot();
    // The loops move their widgets meanwhile.
    for (const char* moving : {"bee_anim.Left", "leaf.Top", "fog_1.Left", "fog_2.Left", "butterflies.Top"}) {
        first.erase(moving);
        second.erase(moving);
    }
    // A property missing from the second picture reads as empty text through operator[], so it
    // fails against any value that was not empty before.
    for (const auto& [key, value] : first)
        EXPECT_EQ(second[key], value) << key;
}

} // namespace
