// The statue in the snow: its zooms on the big frame's layer and the first one saved open opened
// again, the targets of a first visit, the painting item taken on entry, the lever set and pulled,
// the horn's search (eleven of nineteen kept, the windmill always twelfth, two-widget objects), the
// search's reward after the closing tween or at the first update after loading a profile saved inside
// it and never twice, the lotus and the mirror, the simple targets' comments, the hints, and the
// element's attributes in their order.
#include "StatueInSnowHarness.h"

#include <functional>
#include <set>

#include "scenes/common/SceneHelpers.h"
#include "scenes/location2/TPuzzle_2_4A.h"

using namespace gametest;
using namespace s25test;

namespace {

// The class adds nothing to the harness. It names the suite whose tests drive the screen through
// the statue pointer and its public members. A test that loads a profile or changes the state
// itself fetches that pointer again with ScreenOf.
class StatueInSnowTest : public StatueInSnowHarness {};

TEST_F(StatueInSnowTest, TheZoomsLieOnTheBigFramesLayerAndTheTargetsStandOnTheFirstVisitOnly)
{
    EXPECT_EQ(app->m_miniZoomFrame.m_iLayerNumber, 10);
    EXPECT_EQ(app->m_zoomFrame.m_iLayerNumber, 11);
    // The zoom widgets share layer 11 with the big frame, while the blurs stay on layer 0, below
    // the scene's back on layer 1.
    const std::pair<const char*, const char*> layers[] = {
        {"zoom1_back", "11"},       {"zoom1_i_windmill", "11"}, {"zoom2_text", "11"},     {"puzzlea_w0", "11"},
        {"puzzlea_chalk_red", "11"}, {"Zoom_1_blur", "0"},      {"zoom2_blur2_4", "0"}, {"puzzlea_blur2_5", "0"},
        {"back", "1"},
    };
    for (const auto& [widget, layer] : layers)
        EXPECT_EQ(Prop(widget, "Layer"), layer) << widget;
    for (const char* hidden : {"zoom1_back", "zoom2_text", "puzzlea_back"})
        EXPECT_EQ(Prop(hidden, "Visible"), "0") << hidden;
    // The second number is the target's cursor. The vectors are compared whole, so an added,
    // missing or reordered target fails as well as a wrong cursor.
    const std::vector<std::pair<std::string, int>> first = {
        {"Target_Zoom2", 13},       {"buddha_target", 13},         {"Target_Puzzle_2_5a", 13},
        {"lever_target", 2},        {"zoom1_snow", 2},             {"zoom1_subscribe_target", 2},
        {"puzzlea_whole_target", 2}, {"Target_Back", 7},           {"Target_Back2", 5}};
    EXPECT_EQ(Targets(), first);
    EXPECT_EQ(statue->m_HintObjects.size(), 5u);

    // The saved records replace what the entry adds: the lever's hand stays, nothing twice.
    ASSERT_NO_FATAL_FAILURE(HoldItem("inventory_lever_nepal"));
    Click("lever_target");
    Reenter(STATE_SCREEN_2_5, STATE_SCREEN_2_9);
    std::vector<std::pair<std::string, int>> again = first;
    // The lever's target is the fourth of the nine, index 3. Setting the lever leaves that target
    // at the end of the list with cursor 14 in place of 2, so the expected list drops the old
    // record and appends the new one; the other eight keep their order.
    again.erase(again.begin() + 3);
    again.push_back({"lever_target", 14});
    EXPECT_EQ(Targets(), again);
    EXPECT_EQ(statue->m_HintObjects.size(), 5u);
}

TEST_F(StatueInSnowTest, OnlyTheFirstZoomSavedOpenIsOpenedAgainAtOnce)
{
    struct Case {
        bool z1, z2, puzzle;
        int open; // 0: none
    };
    // The zooms are tried in the order zoom 1, zoom 2, painting, and the first flag found set
    // wins. With {false, true, true} zoom 2 opens, and the painting's flag must read false
    // afterwards even though it was true before the entry.
    const Case cases[] = {{false, false, false, 0}, {true, true, true, 1}, {false, true, true, 2},
                          {false, false, true, 3}, {true, false, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.z1) + std::to_string(c.z2) + std::to_string(c.puzzle));
        statue->m_bZoom1 = c.z1;
        statue->m_bZoom2 = c.z2;
        statue->m_bZoomPuzzle = c.puzzle;
        Reenter(STATE_SCREEN_2_5, STATE_SCREEN_2_9);
        EXPECT_EQ(statue->m_bZoom1, c.open == 1);
        EXPECT_EQ(statue->m_bZoom2, c.open == 2);
        EXPECT_EQ(statue->m_bZoomPuzzle, c.open == 3);
        // A zoom restored on entry is opened at once, so no tween may be running when the widgets
        // are read.
        EXPECT_FALSE(Tweening());
        EXPECT_EQ(Prop("zoom1_back", "Visible"), c.open == 1 ? "1" : "0");
        EXPECT_EQ(Prop("zoom2_stone", "Visible"), c.open == 2 ? "1" : "0");
        EXPECT_EQ(Prop("puzzlea_back", "Visible"), c.open == 3 ? "1" : "0");
        // Zoom 2 comes back without its text's fade-in.
        EXPECT_FALSE(IsSceneAnimationPlaying("screen\\screen_2_5\\Zoom_2\\text_appear.xml"));
        // All three zooms are closed so that the next case starts from a closed scene whichever
        // one was open. SetZoom1 takes the pace before the direction, the other two take them the
        // other way round.
        statue->SetZoom1(kAtOnce, kClose);
        statue->SetZoom2(kClose, kAtOnce);
        statue->SetPuzzleZoom(kClose, kAtOnce);
    }
}

TEST_F(StatueInSnowTest, ThePaintingItemIsTakenOnEntryWhetherThePaintingIsOpenedOrNot)
{
    // An entry without the item comes first and must leave the flag false, which shows that the
    // item sets it and not the entry alone.
    Reenter(STATE_SCREEN_2_5, STATE_SCREEN_2_9);
    EXPECT_FALSE(statue->m_bPaintingFound);
    app->m_pInventory->AddItem("Painting", "inventory_painting", 0, true, true);
    Reenter(STATE_SCREEN_2_5, STATE_SCREEN_2_9);
    EXPECT_TRUE(statue->m_bPaintingFound);
    EXPECT_FALSE(HasItem("inventory_painting"));
    EXPECT_FALSE(statue->m_bZoomPuzzle);
    // The painting was taken while its zoom was closed, so its widget is checked by opening the
    // zoom afterwards.
    statue->SetPuzzleZoom(kOpen, kAtOnce);
    EXPECT_EQ(Prop("puzzle2_5a_painting", "Visible"), "1");
}

TEST_F(StatueInSnowTest, TheLeverIsSetFromTheStripThenPulledAndLowersTheHorn)
{
    struct Case {
        const char* held; // "" for none
        const char* said;
        bool set;
    };
    // The rows share one scene and run in order. The lever must come last, because setting it
    // changes the target's cursor from 2 to 14 and the two refusals could no longer be seen.
    const Case cases[] = {
        {"", "The lever is missing here...", false},
        {"inventory_lotos", "The lever is missing here...", false},
        {"inventory_lever_nepal", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        app->m_HintWindow->HintBoxText.clear();
        // An empty string means an empty hand, so the first character decides whether an item is
        // held and later let go.
        if (*c.held) {
            ASSERT_NO_FATAL_FAILURE(HoldItem(c.held));
        }
        Click("lever_target");
        EXPECT_EQ(Comment(), c.said);
        EXPECT_EQ(IsSceneAnimationPlaying(kLeverInstall), c.set);
        EXPECT_EQ(TargetCursor("lever_target"), c.set ? 14 : 2);
        if (*c.held) {
            // A refused item stays in the inventory and the lever leaves it: the lotus expects
            // true here, the lever false.
            EXPECT_EQ(HasItem(c.held), !c.set);
            LetGo(c.held);
        }
    }
    // Installed only once the lever's animation has ended.
    EXPECT_FALSE(statue->m_bLeverInstalled);
    ASSERT_TRUE(RunUntil([] { return !IsSceneAnimationPlaying(kLeverInstall); }, 3000));
    EXPECT_TRUE(statue->m_bLeverInstalled);
    EXPECT_FALSE(statue->m_bLeverUsed);

    // The second click pulls the lever. Its flag is set at once, unlike the installed flag, which
    // waits for the animation to end.
    Click("lever_target");
    EXPECT_TRUE(statue->m_bLeverUsed);
    EXPECT_EQ(TargetCursor("lever_target"), 0);
    // A cursor of 0 stands for no target. The lever's target is already gone and the horn's does
    // not exist until the horn has come down, so nothing can be blown during the animation.
    EXPECT_EQ(TargetCursor("gorn_target"), 0);
    ASSERT_TRUE(IsSceneAnimationPlaying(kHornDown));
    ASSERT_TRUE(RunUntil([] { return !IsSceneAnimationPlaying(kHornDown); }, 3000));
    EXPECT_EQ(TargetCursor("gorn_target"), 14);
}

TEST_F(StatueInSnowTest, TheFirstBlowSetsUpElevenOfNineteenAndTheWindmillAndEveryBlowRestartsTheTune)
{
    const std::set<std::string> nineteen = {"Arrow", "Bag",   "Basket", "Beads", "Boomerang", "Bow",    "Box",
                                            "Bracelet", "Bucket", "Casket", "Drum",  "Fife",      "Knife",  "Mask",
                                            "Mortar", "Ox",    "Pendant", "Shoe",  "Showel"};
    // Three blows in a row must each leave a complete search of twelve, so a repeated blow may not
    // append to the list or empty it.
    for (int blow = 1; blow <= 3; ++blow) {
        SCOPED_TRACE(blow);
        // Sounds that do not loop are taken back to their start before each blow, so that the
        // check of the horn's sound speaks for this blow and not for the one before.
        for (auto& [id, entry] : app->m_SoundEffects.m_effects)
            if (!entry.m_bLooping)
                SoundRewind(entry.m_uVoice);
        app->m_HintWindow->HintBoxText.clear();
        BlowHorn();
        EXPECT_TRUE(Started(kHornSound));
        EXPECT_EQ(Comment(), "Notes: E#, A#, G#, D#, G#");
        EXPECT_TRUE(statue->m_bSnowOut);
        const std::vector<std::string> names = ObjectNames();
        ASSERT_EQ(names.size(), 12u);
        EXPECT_EQ(names.back(), "Windmill");
        EXPECT_EQ(std::string(statue->m_HiddenObjects.back().Widget[0]->GetName()), "zoom1_i_windmill");
        // The bound leaves out the last entry, the windmill, which is not one of the nineteen.
        for (size_t i = 0; i + 1 < names.size(); ++i)
            EXPECT_EQ(nineteen.count(names[i]), 1u) << names[i];
        // A set drops repeats, so twelve names in it mean eleven different objects and the
        // windmill.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 12u);
        // The statue is still closed here, so the objects are set up but must not show yet.
        for (const HiddenObject& o : statue->m_HiddenObjects)
            EXPECT_FALSE(o.bVisible[0]) << o.displayName;
        // The snow goes with the first blow. Its target keeps cursor 2 while the animation runs
        // and is gone when it has ended, which is checked after the loop.
        if (blow == 1) {
            EXPECT_TRUE(IsSceneAnimationPlaying(kSnow));
            EXPECT_EQ(TargetCursor("zoom1_snow"), 2);
        }
    }
    ASSERT_TRUE(RunUntil([] { return !IsSceneAnimationPlaying(kSnow); }, 3000));
    EXPECT_EQ(TargetCursor("zoom1_snow"), 0);
    // The statue opened: the snow lets clicks through to the objects, which show.
    statue->SetZoom1(kAtOnce, kOpen);
    EXPECT_EQ(Prop("zoom1_snow", "Color"), "0x00000000");
    EXPECT_EQ(Prop("zoom1_snow", "IgnoreMouseClicks"), "1");
    EXPECT_TRUE(Visible(statue->m_HiddenObjects.front().Widget[0]->GetName()));
    EXPECT_TRUE(Visible("Particle_zoom_1_HO"));
}

TEST_F(StatueInSnowTest, BoxAndCasketAreFoundOnlyWithBothTheirWidgets)
{
    // The cut is random: blown again on a fresh search until both are kept.
    for (int round = 0; round < 200 && !(Object("Box") && Object("Casket")); ++round) {
        // Clearing the flag and the search makes the next blow count as a first one, which draws a
        // new cut. If the draw is even, both objects are kept in 11/19 times 10/18 of the cuts,
        // about one in three, so 200 rounds are ample.
        statue->m_bSnowOut = false;
        statue->ResetHiddenObjectGame(false, false, false, true);
        BlowHorn();
    }
    // Object is dereferenced below, so the test stops here if either object was never drawn.
    ASSERT_TRUE(Object("Box") && Object("Casket"));
    statue->SetZoom1(kAtOnce, kOpen);
    struct Pair {
        const char* name;
        const char* first;
        const char* second;
    };
    // The widgets' names do not follow the object's: the casket's second widget is the praying
    // wheel.
    for (const Pair& p : {Pair{"Box", "zoom1_i_box2", "zoom1_i_box"}, Pair{"Casket", "zoom1_i_casket", "zoom1_i_praying_wheel"}}) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(Object(p.name)->count, 2);
        statue->HandleObjectClick(p.first);
        // The fly-out is finished before counting, so the count does not depend on how far the
        // flight has come. It must go from 1 to 2 over the two clicks.
        statue->FinishFlyOuts();
        EXPECT_EQ(statue->CountFoundSubObjects(p.name), 1);
        statue->HandleObjectClick(p.second);
        statue->FinishFlyOuts();
        EXPECT_EQ(statue->CountFoundSubObjects(p.name), 2);
    }
    // Two of the twelve objects are found, so ten are left and the search must not count as
    // solved.
    EXPECT_FALSE(statue->bZoom1Solved);
}

TEST_F(StatueInSnowTest, TheSearchsRewardComesWhenTheStatueHasClosedAndOnlyOnce)
{
    FindEverything();
    EXPECT_TRUE(statue->m_HiddenObjects.empty());
    EXPECT_FALSE(statue->m_bZoom1);
    // The closing tween must still be running, otherwise the two checks below would not look at
    // the gap between the last find and the reward.
    ASSERT_TRUE(Tweening());
    EXPECT_FALSE(HasItem("inventory_windmill"));
    EXPECT_FALSE(statue->bZoom1Solved);
    ASSERT_TRUE(RunUntil([&] { return !Tweening(); }, 4000));
    Run(50);
    EXPECT_TRUE(statue->bZoom1Solved);
    EXPECT_EQ(Items("inventory_windmill"), 1);
    EXPECT_TRUE(app->m_FoundWindow.IsShown());
    EXPECT_TRUE(Hints()->m_bPropellerPicked);
    EXPECT_EQ(TargetCursor("zoom1_target_lotus"), 2);
    EXPECT_FALSE(Visible("Particle_zoom_1_HO"));
    // The end of the closing has been dealt with by now. Were it still pending, a later update
    // could handle it again and give a second windmill.
    EXPECT_FALSE(app->m_zoomFrame.ClosedEndPending());
    app->m_FoundWindow.OnOkClick(nullptr);

    // The windmill set in the barrels, then the statue entered again: nothing comes back.
    Reenter(STATE_SCREEN_2_5, STATE_SCREEN_2_9);
    EXPECT_EQ(Items("inventory_windmill"), 1);
    // Taking the item away and setting the barrels' flag by hand stands for mounting the windmill.
    // The inventory alone no longer shows that the reward was given, yet the entry must not give
    // it again.
    app->m_pInventory->RemoveItem("inventory_windmill");
    ScreenOf<TPuzzle_2_4A>(STATE_PUZZLE_2_4A)->m_bFanSet = true;
    Reenter(STATE_SCREEN_2_5, STATE_SCREEN_2_9);
    EXPECT_EQ(Items("inventory_windmill"), 0);
    // Closing the statue again gives nothing either.
    statue->SetZoom1(kAtOnce, kOpen);
    // This is an animated close like the one after the search, and it is waited out because the
    // reward comes at the end of the tween.
    statue->SetZoom1(kAnimated, kClose);
    ASSERT_TRUE(RunUntil([&] { return !Tweening(); }, 4000));
    EXPECT_EQ(Items("inventory_windmill"), 0);
}

TEST_F(StatueInSnowTest, AProfileSavedInTheClosingTweenIsRewardedAtTheFirstUpdateAfterLoadingOnce)
{
    FindEverything();
    ASSERT_TRUE(Tweening());
    // The profile catches the state between the two steps: the snow is out and everything is
    // found, but the search is not yet marked solved. Loading it has to make up for the reward
    // that the lost tween would have given.
    SaveNow();
    EXPECT_EQ(Saved("Screen_2_5", "bZoom1Solved"), "0");
    EXPECT_EQ(Saved("Screen_2_5", "m_bSnowOut"), "1");

    ASSERT_TRUE(app->LoadGame(ProfileFile()));
    ASSERT_EQ(app->m_iState, STATE_SCREEN_2_5);
    // The screen is looked up again after loading instead of relying on the pointer from before.
    statue = ScreenOf<TScreen_2_5>(STATE_SCREEN_2_5);
    // The entry itself gives nothing: the inventory is read after it.
    EXPECT_FALSE(statue->bZoom1Solved);
    Run(100);
    EXPECT_TRUE(statue->bZoom1Solved);
    EXPECT_EQ(Items("inventory_windmill"), 1);
    EXPECT_EQ(TargetCursor("zoom1_target_lotus"), 2);
    // This wait is as long as the one allowed for the closing tween elsewhere, so a second, late
    // reward would show up in the count.
    Run(4000);
    EXPECT_EQ(Items("inventory_windmill"), 1);
    app->m_FoundWindow.OnOkClick(nullptr);

    // Entered again, loaded again: still the one windmill.
    Reenter(STATE_SCREEN_2_5, STATE_SCREEN_2_9);
    EXPECT_EQ(Items("inventory_windmill"), 1);
    // This profile is saved after the reward, so loading it must take the solved path and add
    // nothing.
    SaveNow();
    ASSERT_TRUE(app->LoadGame(ProfileFile()));
    Run(200);
    EXPECT_EQ(Items("inventory_windmill"), 1);
    EXPECT_EQ(TargetCursor("zoom1_target_lotus"), 2);
}

TEST_F(StatueInSnowTest, TheLotusUncoversTheMirrorWhoseTakingClosesTheStatueForGood)
{
    FindEverything();
    ASSERT_TRUE(RunUntil([&] { return !Tweening(); }, 4000));
    app->m_FoundWindow.OnOkClick(nullptr);
    statue->SetZoom1(kAtOnce, kOpen);
    struct Case {
        const char* held;
        const char* said;
        bool placed;
    };
    // Here a wrong item is refused without a word, while the empty hand gets the comment; at the
    // lever's target both get it. The lotus comes last because placing it removes the target the
    // other rows click.
    const Case cases[] = {
        {"", "There's something need to be set here...", false},
        {"inventory_lever_nepal", "", false},
        {"inventory_lotos", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        app->m_HintWindow->HintBoxText.clear();
        if (*c.held) {
            ASSERT_NO_FATAL_FAILURE(HoldItem(c.held));
        }
        Click("zoom1_target_lotus");
        EXPECT_EQ(Comment(), c.said);
        EXPECT_EQ(statue->m_bLotusPlaced, c.placed);
        EXPECT_EQ(IsPickable("zoom1_mirror"), c.placed);
        EXPECT_EQ(TargetCursor("zoom1_target_lotus"), c.placed ? 0 : 2);
        if (*c.held) {
            EXPECT_EQ(HasItem(c.held), !c.placed);
            LetGo(c.held);
        }
    }
    EXPECT_TRUE(Hints()->m_bLotusGot);
    EXPECT_TRUE(IsSceneAnimationPlaying(kLotus));
    // The mirror can be picked as soon as the lotus is placed; the wait gives the lotus animation
    // time to play first.
    Run(1500);
    Pick("zoom1_mirror");
    EXPECT_TRUE(statue->m_bMirrorTaken);
    EXPECT_TRUE(Hints()->m_bMirrorGot);
    // The statue's target goes with the pick itself, before the zoom has closed, so the statue
    // cannot be opened again during the closing.
    EXPECT_EQ(TargetCursor("buddha_target"), 0);
    ASSERT_TRUE(RunUntil([&] { return !statue->m_bZoom1 && !Tweening(); }, 6000));
    EXPECT_TRUE(HasItem("inventory_mirror"));
    // The entry adds targets of its own, so it has to leave this one out once the mirror is taken.
    Reenter(STATE_SCREEN_2_5, STATE_SCREEN_2_9);
    EXPECT_EQ(TargetCursor("buddha_target"), 0);
}

TEST_F(StatueInSnowTest, TheMantraTheSnowAndZoom2AnswerAsTheyShould)
{
    Click("zoom1_snow");
    EXPECT_EQ(Comment(), "Its to much snow, I cannot see anything.");
    // The snow's comment alone must not start the search for the lotus; the flag belongs to the
    // mantra.
    EXPECT_FALSE(Hints()->m_bToFindLotos);
    Click("zoom1_subscribe_target");
    EXPECT_EQ(Comment(), "Old tibetian mantra says 'Jewel in the lotus'. What could it mean?");
    EXPECT_TRUE(Hints()->m_bToFindLotos);

    // Zoom 2's text fades in once the frame has opened and out before it closes.
    Click("Target_Zoom2");
    EXPECT_TRUE(statue->m_bZoom2);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(RunUntil([] { return Prop("zoom2_text", "Color") == "0xffffffff"; }, 2000));
    statue->OnZoom2Close();
    // The close request starts the text's fade-out first, so the zoom still counts as open. The
    // flag falls when the fade is over, with the text's alpha byte at 00, and the frame closes
    // after that.
    EXPECT_TRUE(statue->m_bZoom2);
    ASSERT_TRUE(RunUntil([&] { return !statue->m_bZoom2; }, 2000));
    EXPECT_EQ(Prop("zoom2_text", "Color"), "0x00ffffff");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Prop("zoom2_stone", "Visible"), "0");

    for (const char* back : {"Target_Back", "Target_Back2"}) {
        SCOPED_TRACE(back);
        Click(back);
        ASSERT_TRUE(RunOutFadeOut());
        EXPECT_EQ(app->m_iState, STATE_SCREEN_2_9);
        // The scene is entered again for the second way back, with time for its fade-in before the
        // next click.
        app->SetState(STATE_SCREEN_2_5, false);
        Run(1200);
        statue = ScreenOf<TScreen_2_5>(STATE_SCREEN_2_5);
    }
}

TEST_F(StatueInSnowTest, HintsFollowTheStatuesProgressAndTheLastGivesNone)
{
    RecordingHints hints;
    statue->m_pHint = &hints;
    struct Case {
        const char* what;
        std::function<void()> set;
        const char* said;
        const char* at; // the widget the hint glows on, or ""
        bool result;
    };
    auto& s = *statue;
    // The rows build on each other: each changes some flags and inherits the rest, so their order
    // matters. In the fifth row the lever is still set and pulled from rows two and three, and the
    // missing snow flag alone calls for the snow hint. A false result comes in two forms: silent
    // in the open statue with nothing left to do, and with a closing comment when the whole scene
    // is done.
    const Case cases[] = {
        {"fresh", [] {}, "I need some lever to use this lifter.", "lever_target", true},
        {"lever set", [&] { s.m_bLeverInstalled = true; }, "Let's use this lifter.", "lever_target", true},
        {"lever pulled", [&] { s.m_bLeverUsed = true; }, "Let's try this horn.", "gorn_target", true},
        {"snow out", [&] { s.m_bSnowOut = true; }, "Let's look at this statue.", "buddha_target", true},
        {"statue open, snow on", [&] { s.m_bSnowOut = false; s.m_bZoom1 = true; }, "Have to remove snow somehow.", "", true},
        {"statue solved, no lotus", [&] { s.m_bSnowOut = s.bZoom1Solved = true; },
         "There's something need to be set here...", "zoom1_target_lotus", true},
        {"lotus placed", [&] { s.m_bLotusPlaced = true; }, "Take the mirror.", "zoom1_mirror", true},
        {"statue done", [&] { s.m_bMirrorTaken = true; }, "", "", false},
        {"closed, painting left", [&] { s.m_bZoom1 = false; }, "Let's look at this painting.", "Target_Puzzle_2_5a", true},
        {"painting open", [&] { s.m_bZoomPuzzle = true; }, "Have to find all chalks and place them to palette.", "", true},
        {"coin taken, mirror left", [&] { s.m_bZoomPuzzle = false; s.m_bCoinTaken = true; s.m_bMirrorTaken = false; },
         "Let's look at this statue.", "buddha_target", true},
        {"everything done", [&] { s.m_bMirrorTaken = true; }, "Let's use the mirror I've got.", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        hints.effects.clear();
        app->m_HintWindow->HintBoxText.clear();
        EXPECT_EQ(statue->MakeHint(), c.result);
        EXPECT_EQ(Comment(), c.said);
        if (*c.at) {
            int x = 0;
            int y = 0;
            hxWidget* w = gLayoutManager->FindWidget(c.at);
            ASSERT_NE(w, nullptr);
            // The hint glows on the widget's centre, in whole pixels: a left edge of 100 and a
            // width of 25 give 112.
            x = w->GetLeft() + w->GetWidth() / 2;
            y = w->GetTop() + w->GetHeight() / 2;
            ASSERT_EQ(hints.effects.size(), 1u);
            EXPECT_EQ(hints.effects[0].x, x);
            EXPECT_EQ(hints.effects[0].y, y);
        } else {
            // Some hints speak without pointing at a place, and those must start no effect.
            EXPECT_TRUE(hints.effects.empty());
        }
    }
    // The recorder is a local of this test, so the screen must let go of it before it is
    // destroyed.
    statue->m_pHint = nullptr;
}

TEST_F(StatueInSnowTest, TheElementHoldsTheFlagsChalksAreasAnimationsAndRecordsInOrder)
{
    // The last area and the last chalk are changed, so a loop that stops one short would be
    // noticed. Area 0 is left alone and must be saved as 5, the value of an unpainted area, since
    // the five chalks use 0 to 4.
    statue->m_ckLine[22] = 3;
    statue->m_bChalkPlaced[4] = true;
    statue->SaveState();
    TiXmlElement* element = ClassElement("Screen_2_5");
    ASSERT_NE(element, nullptr);
    std::vector<std::string> expected = {"version",         "m_bZoom1",        "m_bZoom2",     "m_bZoomPuzzle",
                                         "m_bLeverInstalled", "m_bLeverUsed",  "m_bSnowOut",   "m_bPuzzleSolved",
                                         "bZoom1Solved"};
    for (int i = 0; i < 5; ++i)
        expected.push_back("m_bChalkPlaced" + std::to_string(i));
    for (const char* flag : {"m_bPaintingFound", "m_bLotusPlaced", "m_bMirrorTaken", "m_bCoinTaken"})
        expected.push_back(flag);
    for (int i = 0; i < 23; ++i)
        expected.push_back("m_ckLine" + std::to_string(i));
    // The list holds 41 names: 9 up to the solved search, 5 chalks, 4 more flags and 23 areas. The
    // comparison covers their order too, so a new attribute has to be added here at the place
    // where it is written.
    EXPECT_EQ(Attributes(element), expected);
    EXPECT_STREQ(element->Attribute("m_ckLine0"), "5");
    EXPECT_STREQ(element->Attribute("m_ckLine22"), "3");
    EXPECT_STREQ(element->Attribute("m_bChalkPlaced4"), "1");
    EXPECT_EQ(Children(element), (std::vector<std::string>{"lever_install", "gorn_down", "buddha_snow", "lotus", "coin",
                                                           "HiddenObjectGame"}));
}

} // namespace
