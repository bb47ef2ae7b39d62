// Scene 1_8: the first cut-scene and when it plays, the twelve of fourteen objects kept over a reload,
// the end of the search (the way on, zoom 4 closed, the second cut-scene), the ladder at the high
// place, zoom 4 and its text, the hints in every stage, and the state element.
#include "LadderHarness.h"

#include "SavedScene.h"

#include <algorithm>

#include "hogame/THintWindow.h"

using namespace scenetest;

namespace {

// Drives scene 1_8 through the running game and checks two sides of each step: the scene's own
// fields and what the widgets, cursor, strip and music then show. A test begins with EnterScene,
// which leaves the first cut-scene on screen, or with EnterPastCutScene, which goes on to the
// search. Effects that take time are awaited with RunUntil under a time limit, and Settle comes
// before steps that need a finished zoom. After Reenter the tests ask Scene() again and no longer
// use the pointer taken on the earlier visit.
class LadderTest : public LadderHarness {};

TEST_F(LadderTest, TheFirstVisitPlaysTheCutSceneOverTheSceneAndAReloadDoesNot)
{
    EnterScene();
    TScreen_1_8* scene = Scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->m_iCurState, 1);
    EXPECT_TRUE(CutSceneShown("Trailer0108A"));
    EXPECT_TRUE(app->m_Inventory.IsHudHidden());
    EXPECT_EQ(MusicTrack(), MUSIC_SEARCH2);
    ASSERT_NO_FATAL_FAILURE(SkipCutScene("Trailer0108A"));
    // Its end brings the strip and the searching music back.
    EXPECT_FALSE(app->m_Inventory.IsHudHidden());
    EXPECT_EQ(MusicTrack(), MUSIC_SEARCH);

    Reenter(STATE_SCREEN_1_8, STATE_SCREEN_1_3);
    // The stage is 1 on both visits, so the stage alone cannot decide whether the cut-scene plays.
    EXPECT_EQ(Scene()->m_iCurState, 1);
    EXPECT_FALSE(CutSceneShown("Trailer0108A"));
    EXPECT_FALSE(app->m_Inventory.IsHudHidden());
}

TEST_F(LadderTest, TheCutScenesAreTickedWhileTheSceneIsShown)
{
    EnterScene();
    // Borrowed from the scene's smart pointer, so it is good only as long as the scene keeps this
    // trailer.
    TTrailer* trailer = Scene()->m_pTrailerA.get();
    ASSERT_TRUE(RunUntil([&] { return !Playing("screen\\Trailer0108A\\start.xml"); }, 3000));
    // The first phrase is revealed by the ticks, letter by letter.
    ASSERT_TRUE(RunUntil([&] { return !Prop("Trailer0108A_HeroPhrase", "Text").empty(); }, 3000));
    // The wait above ends as soon as some text shows; the rest of the sentence needs this extra
    // time, or the comparison would see only its beginning.
    Run(1500);
    EXPECT_EQ(Prop("Trailer0108A_HeroPhrase", "Text"),
              "A camp under the trees... the ship's crew must have stopped here.");
    EXPECT_EQ(trailer->m_Phrases.size(), 2u);
}

TEST_F(LadderTest, TwelveOfTheFourteenObjectsAreListedAndTheSameTwelveAfterAReload)
{
    EnterPastCutScene();
    // A copy, so the names of the first visit are still there to compare after the scene is
    // entered again.
    const std::vector<std::string> kept = KeptObjects();
    ASSERT_EQ(kept.size(), 12u);
    // A search from the end limited to position 0 can match only at the start: "H_O_tin" gives 0,
    // a name without the prefix gives npos.
    for (const std::string& name : kept)
        EXPECT_EQ(name.rfind("H_O_", 0), 0u) << name;
    Reenter(STATE_SCREEN_1_8, STATE_SCREEN_1_3);
    // Comparing the vectors checks the order of the names as well as the selection.
    EXPECT_EQ(KeptObjects(), kept);
    // The two dropped ones answer no clicks.
    for (const char* name : {"H_O_barrel", "H_O_botle", "H_O_camera", "H_O_clothes", "H_O_flashlight",
                             "H_O_garbage_bag", "H_O_hanger", "H_O_megaphone", "H_O_recorder", "H_O_shoes",
                             "H_O_sock", "H_O_tape", "H_O_tin", "H_O_tire"})
        if (std::find(kept.begin(), kept.end(), name) == kept.end()) {
            EXPECT_EQ(Prop(name, "OnClickCallback"), "") << name;
        }
}

TEST_F(LadderTest, FindingAllTwelveOpensTheWayOnClosesZoom4AndPlaysTheSecondCutScene)
{
    EnterPastCutScene();
    TScreen_1_8* scene = Scene();
    // Zoom 4 is opened before the search ends; otherwise finding it closed afterwards would prove
    // nothing.
    Target("Target_Zoom4");
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(scene->m_bZoom4);
    EXPECT_EQ(TargetRecord("Target_Scr9"), nullptr);
    for (const std::string& name : KeptObjects())
        scene->HandleObjectClick(name);
    ASSERT_TRUE(RunUntil([&] { return scene->m_iCurState == 2; }, 10000));
    const TargetObject* way = TargetRecord("Target_Scr9");
    ASSERT_NE(way, nullptr);
    EXPECT_EQ(way->Cursor, 6);
    // Counted over the whole list, since a lookup by name would not reveal a second record of the
    // same target.
    int zooms = 0;
    for (const TargetObject& t : scene->m_TargetObjects)
        zooms += t.Widget == "Target_Zoom1";
    EXPECT_EQ(zooms, 1);
    EXPECT_FALSE(scene->m_bZoom4);
    EXPECT_TRUE(CutSceneShown("Trailer0108B"));
    EXPECT_TRUE(app->m_Inventory.IsHudHidden());
    EXPECT_EQ(MusicTrack(), MUSIC_SEARCH2);
    ASSERT_NO_FATAL_FAILURE(SkipCutScene("Trailer0108B"));
    Target("Target_Scr9");
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_10, 5000));
}

TEST_F(LadderTest, TheHighPlaceTakesOnlyTheLadderAndThenOpensThePuzzle)
{
    EnterPastCutScene();
    TScreen_1_8* scene = Scene();
    EXPECT_EQ(Prop("ladder", "Color"), "0x00000000");
    struct Case {
        const char* held; // nothing, or the item held
    };
    for (const Case c : {Case{nullptr}, Case{"inventory_banana5"}}) {
        SCOPED_TRACE(c.held ? c.held : "nothing");
        if (c.held) {
            ASSERT_NO_FATAL_FAILURE(HoldNew(c.held));
        }
        // Both rounds expect the same words, so a comment left from the first could pass for the
        // answer of the second.
        ClearComment();
        Target("Target_Zoom1");
        EXPECT_EQ(Comment(), "It is too high.");
        EXPECT_FALSE(scene->m_bLadderInstalled);
        EXPECT_FALSE(scene->m_bZoom1);
        // Empties the hand, so the bananas of the second round are not still held when the ladder
        // is taken.
        app->m_Cursor.DetachWidget();
    }
    ASSERT_NO_FATAL_FAILURE(HoldNew("inventory_ladder"));
    // Two clicks are needed: this one uses up the ladder and opens nothing, the next one opens the
    // puzzle.
    Target("Target_Zoom1");
    EXPECT_TRUE(scene->m_bLadderInstalled);
    EXPECT_FALSE(scene->m_bZoom1);
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_ladder"));
    EXPECT_EQ(Held(), nullptr);
    EXPECT_EQ(Prop("ladder", "Color"), "0xffffffff");
    Target("Target_Zoom1");
    EXPECT_TRUE(scene->m_bZoom1);
}

TEST_F(LadderTest, Zoom4ShowsItsTextAfterOpeningAndFadesItBeforeClosing)
{
    EnterPastCutScene();
    TScreen_1_8* scene = Scene();
    Target("Target_Zoom4");
    EXPECT_TRUE(scene->m_bZoom4);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(RunUntil([&] { return Prop("zoom4_text", "Color") == "0xffffffff"; }, 2000));
    EXPECT_EQ(Big().m_strCloseCallback, "S18_ZOOM4_CLOSE");
    hxRegisterCallback::Run("S18_ZOOM4_CLOSE", nullptr);
    // Closing has two steps: the callback starts the fade and the flag drops only later, during
    // the ticks, so code reading m_bZoom4 in between still sees it open.
    EXPECT_TRUE(scene->m_bZoom4) << "the text fades first";
    ASSERT_TRUE(RunUntil([&] { return !scene->m_bZoom4; }, 2000));
    EXPECT_EQ(Prop("zoom4_text", "Color"), "0x00ffffff");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Big().m_strCloseCallback, "");

    // A zoom 4 left open opens again, at once, on the next visit.
    Target("Target_Zoom4");
    ASSERT_TRUE(Settle());
    Reenter(STATE_SCREEN_1_8, STATE_SCREEN_1_3);
    // Checked with no Settle after the entry, because a restored zoom must not depend on an
    // opening tween.
    EXPECT_TRUE(Scene()->m_bZoom4);
    EXPECT_EQ(Prop("zoom4_back", "Visible"), "1");
}

TEST_F(LadderTest, TheHintsFollowTheSceneStageByStage)
{
    EnterPastCutScene();
    TScreen_1_8* scene = Scene();
    // Objects left: the hint points at one and is spent.
    ClearComment();
    EXPECT_TRUE(scene->MakeHint());
    EXPECT_EQ(Comment(), "");
    scene->ResetHiddenObjectGame(false, false, false, true);
    // The first five fields set up the stage; the last two are the expected comment and the
    // expected result of MakeHint, true when the hint is used up.
    struct Case {
        bool ladderInStrip;
        bool ladderInstalled;
        bool solved;
        bool bananasInStrip;
        bool zoom4Open;
        const char* comment;
        bool spent;
    };
    // Neighbouring rows isolate one condition: the fourth and fifth differ only in the bananas,
    // and the last repeats the third with zoom 4 open, expecting the same words.
    const Case cases[] = {
        {false, false, false, false, false, "Let's go find some ladder.", true},
        {true, false, false, false, false, "I can use the ladder here.", true},
        {false, true, false, false, false, "I can look here now.", false},
        {false, true, true, true, false, "Let's go back to monkey.", false},
        {false, true, true, false, false, "As I've got a sun disk I can try to enter the pyramid.", false},
        // Zoom 4 closes before the hint.
        {false, true, false, false, true, "I can look here now.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        // The strip carries over from row to row, so both items are removed first; without this
        // the ladder of the second row would still be there in the third.
        app->m_Inventory.RemoveItem("inventory_ladder");
        app->m_Inventory.RemoveItem("inventory_banana5");
        if (c.ladderInStrip)
            app->m_Inventory.AddItem("Ladder", "inventory_ladder", 0, false, false);
        if (c.bananasInStrip)
            app->m_Inventory.AddItem("Bananas", "inventory_banana5", 0, false, false);
        scene->m_bLadderInstalled = c.ladderInstalled;
        scene->m_bBananaGameSolved = c.solved;
        if (c.zoom4Open) {
            // Opened at once, so the flag is already set when the hint is asked for.
            scene->SetZoom4(kOpen, kAtOnce);
            ASSERT_TRUE(scene->m_bZoom4);
        }
        ClearComment();
        EXPECT_EQ(scene->MakeHint(), c.spent);
        EXPECT_EQ(Comment(), c.comment);
        EXPECT_FALSE(scene->m_bZoom4);
        ASSERT_TRUE(Settle());
    }
}

TEST_F(LadderTest, TheElementHoldsTheFlagsTheFlowersInKeyOrderAndTheWinAnimation)
{
    EnterPastCutScene();
    TScreen_1_8* scene = Scene();
    // One flag is set and the others stay 0, so a value written under the wrong attribute name
    // would show.
    scene->m_bLadderInstalled = true;
    scene->SaveState();
    TiXmlElement* element = SceneElement();
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->Parent()->Value(), "Screen_1_8_State");
    // Whole lists are compared, so an added, missing or reordered attribute fails the test.
    EXPECT_EQ(AttributesOf(element), (std::vector<std::string>{"version=1", "m_bZoom1=0", "m_bZoom4=0",
                                                               "m_bBananaGameSolved=0", "m_bLadderInstalled=1"}));
    EXPECT_EQ(ChildrenOf(element), (std::vector<std::string>{"Flowers", "win_anim", "HiddenObjectGame"}));
    std::vector<std::string> flowers;
    for (TiXmlElement* f = element->FirstChildElement("Flowers")->FirstChildElement(); f; f = f->NextSiblingElement()) {
        flowers.push_back(f->Value());
        EXPECT_STREQ(f->Attribute("name"), f->Value());
        // The at() call throws for a name the map lacks, so a stray element cannot pass unnoticed.
        const FlowerPosition at = scene->m_mapFlowers.at(f->Value());
        EXPECT_EQ(std::stoi(f->Attribute("x")), at.x);
        EXPECT_EQ(std::stoi(f->Attribute("y")), at.y);
    }
    std::vector<std::string> expected;
    // With one-digit numbers, counting from 1 to 8 gives the same order as sorting the names as
    // text.
    for (int i = 1; i <= 8; ++i)
        expected.push_back(Flower(i));
    EXPECT_EQ(flowers, expected);
}

} // namespace
