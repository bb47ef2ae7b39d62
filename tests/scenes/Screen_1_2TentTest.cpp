// The tent: what each search lists and hides, the three clicks that bring things out, the end of each
// search, the second search opening once after the camp's lianas, the lock and the key, zoom 1 on the
// case, the hints, and the element in the profile.
#include "TentClearingHarness.h"

#include <algorithm>
#include <functional>

#include "files/XmlTestAccess.h"
#include "hogame/TZoomScreenFrame.h"
#include "scenes/common/SceneHelpers.h"

using namespace searchtest;

namespace {

// Plays the tent scene by clicks and finds and checks its progress in m_iCurState: 0 is the first
// search, 1 its end, 2 the second search and 3 the end of both. SetUp enters the tent in the first
// search. The helpers then build on each other: EnterFromCamp sets the lianas and enters,
// OpenSecondSearch uses it to reach phase 2, and OpenCase needs that phase, because the key and
// the lock belong to the second search. Several tests write the scene's fields directly instead of
// playing up to them. The hint rules run as a table in a fixture of their own, which empties the
// search lists first.
class TentTest : public TentClearingHarness {
protected:
    void SetUp() override
    {
        // The harness has to be up before a screen can be entered and the scene fetched from it.
        TentClearingHarness::SetUp();
        EnterScreen(STATE_SCREEN_1_2);
        tent = Tent();
        ASSERT_NE(tent, nullptr);
    }
    // The tent entered from the camp, whose lianas are as given (set once the camp has read its own).
    void EnterFromCamp(int cut, bool skipped)
    {
        // The camp must be the current screen first: the tent looks at the camp's lianas when it
        // is entered, so both fields have to be in place before the second SetState.
        app->SetState(STATE_SCREEN_1_1, false);
        Run(200);
        Camp()->m_iCurLianGame = cut;
        Camp()->m_bLianSkipped = skipped;
        app->SetState(STATE_SCREEN_1_2, false);
        Run(1200);
    }
    // The tent in its second search: the first done, the lianas cut, entered again.
    void OpenSecondSearch()
    {
        // Phase 1 stands for a finished first search, without which the entry would not open the
        // second. Six lianas is the smallest cut count in the liana cases that opens it.
        tent->m_iCurState = 1;
        EnterFromCamp(6, false);
        // A fatal failure here ends just this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(tent->m_iCurState, 2);
    }
    // The key used on the lock and zoom 1 opened, its frame at rest.
    void OpenCase()
    {
        // Picking the key up leaves it in the hand, so the next click on the lock uses it. Clicked
        // with an empty hand, the lock would just comment and Target_Zoom1 would not be added.
        ASSERT_NO_FATAL_FAILURE(PickUpUsable("key"));
        ASSERT_NO_FATAL_FAILURE(ClickInScene("lock"));
        ASSERT_TRUE(tent->m_bCaseUnlocked);
        ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom1"));
        // Zoom 1 refuses to open or close while its frame moves, so callers may go on only once it
        // has settled.
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(tent->m_bZoom1);
    }
    void FindAll(const std::vector<std::string>& except = {})
    {
        // Unfound is called once, when the loop starts. Names in except are left for the test to
        // find itself, usually to look at the phase just before the last find.
        for (const std::string& w : Unfound(*tent))
            if (std::find(except.begin(), except.end(), w) == except.end()) {
                ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_2, w));
            }
    }
    // Fetched once in SetUp and used on through later exits from the tent and entries into it.
    TScreen_1_2* tent = nullptr;
};

TEST_F(TentTest, TheFirstSearchListsTwelveNamesAndHidesTheThreeThatClicksBringOut)
{
    // The vector is compared whole, so the order of the names counts as well as their presence.
    const std::vector<std::string> expected = {"Apple",  "Bone",  "Croissant", "Dolphin",   "Feather", "Flashlight",
                                               "Flask",  "Frog",  "Knife",     "Butterfly", "Lemur",   "Magnifier"};
    EXPECT_EQ(Names(*tent), expected);
    // Both frog widgets lead to one record with a count of 2, so the pair takes a single name in
    // the list and needs two finds.
    EXPECT_EQ(Record(*tent, "i_frog_2"), Record(*tent, "i_frog"));
    EXPECT_EQ(Record(*tent, "i_frog")->count, 2);
    for (const char* w : {"i_butterfly", "i_lemur", "i_magnifier"}) {
        EXPECT_FALSE(Visible(w)) << w;
        // Being hidden is not enough: the record must also carry the dependency mark that ties the
        // thing to its click.
        EXPECT_TRUE(Record(*tent, w)->bHasDependency[0]) << w;
    }
    for (const char* w : {"i_apple", "i_frog_2", "i_knife"})
        EXPECT_TRUE(Visible(w)) << w;
    // IsTarget writes the target's cursor kind here: 5 for the way back, 14 for the three things
    // to click.
    int cursor = 0;
    for (const auto& [target, kind] : {std::pair{"goto_back", 5}, {"Target_Lemur", 14}, {"Target_BackPack", 14},
                                       {"Target_TapeRecorder", 14}}) {
        EXPECT_TRUE(IsTarget(*tent, target, &cursor)) << target;
        EXPECT_EQ(cursor, kind) << target;
    }
    // The hat and the lock are registered with the second search, so they must not answer clicks
    // yet.
    EXPECT_FALSE(IsTarget(*tent, "hat"));
    EXPECT_FALSE(IsTarget(*tent, "lock"));
}

// One row for each click: what is clicked, what plays, what appears and which flag is set.
struct RevealCase {
    const char* target;
    const char* animation;
    const char* object;
    // A pointer to member, so that one loop can read a different flag of the same scene for each
    // row.
    bool TScreen_1_2::*flag;
    const char* stopped; // the animation the object's find stops, or null
};

TEST_F(TentTest, EachClickBringsOutItsThingAndFindingTheLemurOrTheButterflyStopsItsAnimation)
{
    const RevealCase cases[] = {
        {"Target_Lemur", "screen\\screen_1_2\\lemur.xml", "i_lemur", &TScreen_1_2::m_bLemurClicked,
         "screen\\screen_1_2\\lemur.xml"},
        {"Target_TapeRecorder", "screen\\screen_1_2\\radio_on.xml", "i_butterfly", &TScreen_1_2::m_bRadioClicked,
         "screen\\screen_1_2\\radio_on.xml"},
        {"Target_BackPack", "screen\\screen_1_2\\sack.xml", "i_magnifier", &TScreen_1_2::m_bSackClicked, nullptr},
    };
    for (const RevealCase& c : cases) {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(c.target));
        EXPECT_TRUE(tent->*c.flag) << c.target;
        EXPECT_TRUE(Playing(c.animation)) << c.target;
        // The clicked target gives way to the thing it hid, so it can't be clicked a second time.
        EXPECT_FALSE(Visible(c.target)) << c.target;
        EXPECT_TRUE(Visible(c.object)) << c.target;
        // Found while the animations still play: only its own one stops.
        Anim("screen\\screen_1_2\\lemur.xml")->Play(0, 1000, true, nullptr);
        // Both are started again in every pass, since the find of an earlier pass may have stopped
        // one of them.
        Anim("screen\\screen_1_2\\radio_on.xml")->Play(0, 1000, true, nullptr);
        ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_2, c.object));
        // For i_lemur, lemur.xml must have stopped and radio_on.xml must still play. For
        // i_magnifier stopped is null, so both must still play. The null test comes before the
        // std::string is built, and the string compares the text rather than the pointers.
        for (const char* other : {"screen\\screen_1_2\\lemur.xml", "screen\\screen_1_2\\radio_on.xml"})
            EXPECT_EQ(Playing(other), !(c.stopped && std::string(c.stopped) == other)) << c.object << " " << other;
    }
}

TEST_F(TentTest, TheFirstSearchDoneGivesTheMagnifierWithTheFoundWindowAndLeavesOnlyTheWayBack)
{
    // The lemur, the butterfly and the magnifier stay hidden until their clicks, so FindAll could
    // not reach them without this step.
    for (const char* t : {"Target_Lemur", "Target_TapeRecorder", "Target_BackPack"})
        ASSERT_NO_FATAL_FAILURE(ClickInScene(t));
    // The knife is held back to show that eleven names out of twelve do not end the search.
    ASSERT_NO_FATAL_FAILURE(FindAll({"i_knife"}));
    EXPECT_EQ(tent->m_iCurState, 0);
    EXPECT_FALSE(app->m_FoundWindow.IsShown());
    ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_2, "i_knife"));
    // The phase changes with the last find, but the window may take a while to come up, hence the
    // wait.
    ASSERT_TRUE(RunUntil([&] { return app->m_FoundWindow.IsShown(); }, 3000));
    EXPECT_EQ(tent->m_iCurState, 1);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_s1_1_magnifier"));
    // The finished search takes its hidden things and click targets with it, so nothing but the
    // way back can be clicked.
    EXPECT_TRUE(tent->m_HiddenObjects.empty());
    ASSERT_EQ(tent->m_TargetObjects.size(), 1u);
    EXPECT_EQ(tent->m_TargetObjects[0].Widget, "goto_back");
    EXPECT_EQ(tent->m_TargetObjects[0].Cursor, 5);
    // This flag stays false although the magnifier is already in the inventory. The end of the
    // first search is told by m_iCurState, not by this flag.
    EXPECT_FALSE(tent->m_bMagnifierFound);
}

// The camp's liana state before an entry and the tent's phase expected after it.
struct LianaCase {
    int cut;
    bool skipped;
    int phase;
};

TEST_F(TentTest, TheSecondSearchOpensOnAnEntryOnlyOnceTheLianasAreCutOrSkipped)
{
    // Five cut lianas leave the tent in phase 1, while six or seven open phase 2. With the skip
    // set, five are enough, so either condition does on its own.
    const LianaCase cases[] = {{5, false, 1}, {1, false, 1}, {6, false, 2}, {7, false, 2}, {5, true, 2}};
    for (const LianaCase& c : cases) {
        // An earlier case may have left the tent in phase 2, so each one starts again from the
        // finished first search.
        tent->m_iCurState = 1;
        EnterFromCamp(c.cut, c.skipped);
        EXPECT_EQ(tent->m_iCurState, c.phase) << c.cut << " " << c.skipped;
        // The hat and the number 7 exist in the second search alone, so they show that its things
        // were registered and not just that the phase number moved.
        EXPECT_EQ(IsTarget(*tent, "hat"), c.phase == 2) << c.cut;
        EXPECT_EQ(Record(*tent, "number7") != nullptr, c.phase == 2) << c.cut;
        tent->SaveState();
    }
}

TEST_F(TentTest, TheSecondSearchRegistersItsThingsOnceAndHidesTheCaseContents)
{
    ASSERT_NO_FATAL_FAILURE(OpenSecondSearch());
    const std::vector<std::string> expected = {"Lemon", "Recharger",   "Rock", "Rope",  "Shell", "Shoe",
                                               "Thermos", "Wooden Doll", "7",    "Nails", "Card",  "Watch"};
    EXPECT_EQ(Names(*tent), expected);
    // The nails, the card and the watch are in the list from the start, but their widgets stay
    // hidden until zoom 1 shows the case.
    for (const char* w : {"zoom1_i_nails", "zoom1_i_cards", "zoom1_i_clocks"})
        EXPECT_FALSE(Visible(w)) << w;
    int cursor = 0;
    for (const char* t : {"note1", "note6", "hat", "zoom1_TargetOpen"}) {
        EXPECT_TRUE(IsTarget(*tent, t, &cursor)) << t;
        EXPECT_EQ(cursor, 14) << t;
    }
    EXPECT_TRUE(IsTarget(*tent, "lock", &cursor));
    // The lock has cursor kind 2, unlike the things that are simply clicked, which have 14.
    EXPECT_EQ(cursor, 2);
    ASSERT_EQ(tent->m_UsableObjects.size(), 1u);
    // A further entry keeps the one registration.
    Reenter(STATE_SCREEN_1_2, STATE_SCREEN_1_1);
    // The entry finds the tent already in phase 2. Registering again would double the names and
    // the usable object, which the next two checks would catch.
    EXPECT_EQ(tent->m_iCurState, 2);
    EXPECT_EQ(Names(*tent), expected);
    EXPECT_EQ(tent->m_UsableObjects.size(), 1u);
}

TEST_F(TentTest, TheNotesPlayAgainAndAgainTheHatOnlyOnce)
{
    ASSERT_NO_FATAL_FAILURE(OpenSecondSearch());
    // Each round runs the animation to its end, so in the second round it can be playing only
    // because of the second click.
    for (int round = 0; round < 2; ++round) {
        ASSERT_NO_FATAL_FAILURE(ClickInScene("note3"));
        EXPECT_TRUE(Playing("screen\\screen_1_2\\note3.xml")) << round;
        ASSERT_TRUE(RunOut("screen\\screen_1_2\\note3.xml"));
    }
    // A click on one note must not start its neighbour's animation.
    EXPECT_FALSE(Playing("screen\\screen_1_2\\note4.xml"));
    EXPECT_TRUE(IsTarget(*tent, "note3"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("hat"));
    EXPECT_TRUE(tent->m_bHatClicked);
    EXPECT_TRUE(Playing("screen\\screen_1_2\\hat.xml"));
    // Unlike a note, the hat gives up its target on the first click, and m_bHatClicked keeps the
    // fact.
    EXPECT_FALSE(IsTarget(*tent, "hat"));
}

TEST_F(TentTest, TheLockSaysItIsLockedUntilTheKeyOpensItAndAddsTheCaseTarget)
{
    ASSERT_NO_FATAL_FAILURE(OpenSecondSearch());
    ClearComment();
    ASSERT_NO_FATAL_FAILURE(ClickInScene("lock"));
    EXPECT_EQ(Comment(), "It's locked...");
    EXPECT_FALSE(tent->m_bCaseUnlocked);
    // The case's target must not exist before the lock is open, or the zoom could be entered
    // without the key.
    EXPECT_FALSE(IsTarget(*tent, "Target_Zoom1"));
    EXPECT_FALSE(Playing("screen\\screen_1_2\\lock.xml"));

    ASSERT_NO_FATAL_FAILURE(PickUpUsable("key"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("lock"));
    EXPECT_TRUE(tent->m_bCaseUnlocked);
    EXPECT_TRUE(Playing("screen\\screen_1_2\\lock.xml"));
    int cursor = 0;
    EXPECT_TRUE(IsTarget(*tent, "Target_Zoom1", &cursor));
    EXPECT_EQ(cursor, 13);
    EXPECT_FALSE(IsTarget(*tent, "lock"));
    // The key is used up by the lock, so the hand is empty afterwards.
    EXPECT_EQ(Held(), nullptr);
    // IsTarget only tells that the target is there. Counting shows that the unlocking added it
    // exactly once.
    const auto zoomTargets = std::count_if(tent->m_TargetObjects.begin(), tent->m_TargetObjects.end(),
                                           [](const TargetObject& t) { return t.Widget == "Target_Zoom1"; });
    EXPECT_EQ(zoomTargets, 1);
}

TEST_F(TentTest, Zoom1IsRefusedWhileItsFrameMovesOrWhenAlreadyOpenAndShowsTheCaseContents)
{
    ASSERT_NO_FATAL_FAILURE(OpenSecondSearch());
    tent->SetZoom1(kOpen, kAnimated);
    // The flag turns true as soon as the opening starts, while the frame is still growing. It
    // doesn't tell that the frame is at rest; the tween does.
    ASSERT_TRUE(tent->m_bZoom1);
    ASSERT_TRUE(Tweening(Mini()));
    // Closing while it still grows is refused.
    tent->SetZoom1(kClose, kAnimated);
    EXPECT_TRUE(tent->m_bZoom1);
    ASSERT_TRUE(Settle());
    for (const char* w : {"zoom1_i_nails", "zoom1_i_cards", "zoom1_i_clocks"})
        EXPECT_TRUE(Visible(w)) << w;
    // The frame holds the name of the callback its close field runs. The tent sets it on opening,
    // and it must be empty again once the zoom is shut.
    EXPECT_EQ(Mini().m_strCloseCallback, "S12_ZOOM1_CLOSE");
    // Opening again when open starts nothing.
    tent->SetZoom1(kOpen, kAnimated);
    EXPECT_FALSE(Tweening(Mini()));
    // The close callback shuts it and hides the three again.
    hxRegisterCallback::Run("S12_ZOOM1_CLOSE", nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(tent->m_bZoom1);
    for (const char* w : {"zoom1_i_nails", "zoom1_i_cards", "zoom1_i_clocks"})
        EXPECT_FALSE(Visible(w)) << w;
    EXPECT_EQ(Mini().m_strCloseCallback, "");
}

TEST_F(TentTest, TheSecondSearchDoneWithTheCaseOpenClosesTheZoomAsSolvedAndGivesTheNails)
{
    ASSERT_NO_FATAL_FAILURE(OpenSecondSearch());
    ASSERT_NO_FATAL_FAILURE(OpenCase());
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_TargetOpen"));
    EXPECT_TRUE(tent->m_bCaseOpened);
    EXPECT_FALSE(Visible("zoom1_TargetOpen"));
    // The lid has to finish opening before the nails are looked for inside.
    ASSERT_TRUE(RunOut("screen\\screen_1_2\\zoom_1\\locker_open.xml"));
    ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_2, "zoom1_i_nails"));
    // The tent's own things with the case shut, then the last two in the case.
    tent->SetZoom1(kClose, kAnimated);
    // The frame must be at rest before zoom 1 can be opened again further down.
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(FindAll({"zoom1_i_cards", "zoom1_i_clocks"}));
    tent->SetZoom1(kOpen, kAnimated);
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_2, "zoom1_i_cards"));
    // The watch is still missing, so the card must not end the search.
    EXPECT_EQ(tent->m_iCurState, 2);
    ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_2, "zoom1_i_clocks"));
    // The phase, the nails and the found window come with the last find, while the zoom is still
    // open and closes later.
    EXPECT_EQ(tent->m_iCurState, 3);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_nails"));
    EXPECT_TRUE(app->m_FoundWindow.IsShown());
    // The frame's sparks run out first; then its close callback shuts zoom 1.
    EXPECT_TRUE(tent->m_bZoom1);
    EXPECT_TRUE(RunUntil([&] { return !tent->m_bZoom1; }, 5000));
    ASSERT_TRUE(Settle());
    for (const char* w : {"zoom1_i_nails", "zoom1_i_cards", "zoom1_i_clocks"})
        EXPECT_FALSE(Visible(w)) << w;
}

TEST_F(TentTest, OnlyTheCaseContentsMayBeHintedWhileZoom1IsOpenAndNeverWhileItIsShut)
{
    // The flag is set directly, with no frame moving, so the rule is tested alone. An open zoom
    // admits its three things and nothing else, and a shut one refuses just those three.
    // zoom1_TargetOpen may be hinted while the zoom is shut, so a test on the "zoom1_" prefix
    // alone would give wrong answers.
    const struct {
        const char* widget;
        bool open, hinted;
    } cases[] = {
        {"zoom1_i_nails", true, true},  {"zoom1_i_cards", true, true},  {"zoom1_i_clocks", true, true},
        {"i_apple", true, false},       {"number7", true, false},       {"zoom1_i_nails", false, false},
        {"zoom1_i_clocks", false, false}, {"i_apple", false, true},     {"zoom1_TargetOpen", false, true},
    };
    for (const auto& c : cases) {
        tent->m_bZoom1 = c.open;
        EXPECT_EQ(tent->CanHintObject(gLayoutManager->FindWidget(c.widget)), c.hinted) << c.widget << " " << c.open;
    }
}

struct TentHintCase {
    const char* name;
    int phase;
    // Runs after the phase is set and puts the scene into the state the rule needs.
    std::function<void(TScreen_1_2&)> arrange;
    const char* comment; // "" for none
    const char* glowAt;  // a widget, "" for none, "327,283" for the point
    // What MakeHint returns, which is separate from whether it comments or glows: LockedCase
    // returns true with a comment alone.
    bool result;
};

class TentHintTest : public TentClearingHarness, public ::testing::WithParamInterface<TentHintCase> {};

void AllClicked(TScreen_1_2& t) { t.m_bLemurClicked = t.m_bRadioClicked = t.m_bSackClicked = true; }

TEST_P(TentHintTest, TheFirstRuleThatAppliesGivesTheHint)
{
    const TentHintCase& c = GetParam();
    EnterScreen(STATE_SCREEN_1_2);
    TScreen_1_2* tent = Tent();
    ASSERT_NE(tent, nullptr);
    // Nothing left to find, so the scene's own rules speak.
    tent->m_HiddenObjects.clear();
    // The key would otherwise be hinted before the scene's own rules are reached.
    tent->m_UsableObjects.clear();
    tent->m_iCurState = c.phase;
    c.arrange(*tent);
    RecordingHint hint;
    // The recorder takes the place of the scene's hint manager, so the glow can be read back.
    tent->m_pHint = &hint;
    ClearComment();
    EXPECT_EQ(tent->MakeHint(), c.result);
    EXPECT_EQ(Comment(), c.comment);
    ExpectGlow(hint, c.glowAt);
    // The recorder is a local, so the scene must let go of its pointer before the test returns.
    tent->m_pHint = nullptr;
}

// The text the tent falls back on when it has nothing more specific to point at.
constexpr const char* kMoveOn = "I have to move on from the tent and continue searching.";

// In phase 0 the rules go lemur, recorder, backpack, and each row sets the flags of those before
// it. In phase 2 an open zoom comes before the lock: ZoomOpenLidShut leaves m_bCaseUnlocked false,
// yet the lid glows and no lock comment appears. ZoomOpenLidOpen gives the move-on text but
// returns true, where the other rows with that text return false.
INSTANTIATE_TEST_SUITE_P(
    Rules, TentHintTest,
    ::testing::Values(
        TentHintCase{"LemurFirst", 0, [](TScreen_1_2&) {}, "", "Target_Lemur", true},
        TentHintCase{"RadioAfterTheLemur", 0, [](TScreen_1_2& t) { t.m_bLemurClicked = true; }, "",
                     "Target_TapeRecorder", true},
        TentHintCase{"BackPackLast", 0,
                     [](TScreen_1_2& t) { t.m_bLemurClicked = t.m_bRadioClicked = true; }, "", "Target_BackPack", true},
        TentHintCase{"AllThreeClicked", 0, AllClicked, kMoveOn, "", false},
        TentHintCase{"FirstSearchDone", 1, [](TScreen_1_2&) {}, kMoveOn, "", false},
        TentHintCase{"LockedCase", 2, [](TScreen_1_2&) {}, "I should unlock the lock...", "", true},
        TentHintCase{"UnlockedCase", 2, [](TScreen_1_2& t) { t.m_bCaseUnlocked = true; },
                     "I should look in the case box...", "327,283", true},
        TentHintCase{"ZoomOpenLidShut", 2, [](TScreen_1_2& t) { t.m_bZoom1 = true; }, "", "zoom1_TargetOpen", true},
        TentHintCase{"ZoomOpenLidOpen", 2, [](TScreen_1_2& t) { t.m_bZoom1 = t.m_bCaseOpened = true; }, kMoveOn, "",
                     true},
        TentHintCase{"BothSearchesDone", 3, [](TScreen_1_2&) {}, kMoveOn, "", false}),
    [](const ::testing::TestParamInfo<TentHintCase>& info) { return std::string(info.param.name); });

TEST_F(TentTest, AHiddenThingOrTheKeyComesBeforeTheTentsOwnHints)
{
    RecordingHint hint;
    tent->m_pHint = &hint;
    // The first search still has things to find, so one of them glows and the tent says nothing.
    EXPECT_TRUE(tent->MakeHint());
    ASSERT_EQ(hint.points.size(), 1u);
    EXPECT_EQ(Comment(), "");
    hint.points.clear();

    ASSERT_NO_FATAL_FAILURE(OpenSecondSearch());
    // The tent was left and entered again in between, so the recorder is put in place anew.
    tent->m_pHint = &hint;
    // With the hidden things gone the key is next. Without it the locked case's comment would have
    // come, so the empty comment below proves the order.
    tent->m_HiddenObjects.clear();
    EXPECT_TRUE(tent->MakeHint());
    EXPECT_EQ(Comment(), "");
    EXPECT_FALSE(hint.points.empty());
    tent->m_pHint = nullptr;
}

TEST_F(TentTest, TheElementHoldsTheEightFlagsInOrderThenTheAnimationsAndTheSearch)
{
    // Two flags are set by hand and m_bSackClicked by a click, so the expected row mixes ones and
    // zeros and a swapped pair of those would show.
    tent->m_bLemurClicked = true;
    tent->m_bCaseOpened = true;
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_BackPack"));
    SaveProfile();
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(profile.c_str()));
    TiXmlElement* state = doc.RootElement()->FirstChildElement("Screen_1_2_State");
    ASSERT_NE(state, nullptr);
    TiXmlElement* scene = state->FirstChildElement("Screen_1_2");
    ASSERT_NE(scene, nullptr);
    // Kept as a list of pairs in document order, so the comparison covers the order as well as the
    // names and values.
    std::vector<std::pair<std::string, std::string>> attributes;
    for (const TiXmlAttribute* a = scene->FirstAttribute(); a; a = a->Next())
        attributes.emplace_back(a->Name(), a->Value());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"version", "1"},         {"m_bMagnifierFound", "0"}, {"m_bLemurClicked", "1"}, {"m_bRadioClicked", "0"},
        {"m_bSackClicked", "1"},  {"m_bCaseUnlocked", "0"},   {"m_bHatClicked", "0"},   {"m_bCaseOpened", "1"},
        {"m_bZoom1", "0"},
    };
    EXPECT_EQ(attributes, expected);
    std::vector<std::string> children;
    for (TiXmlElement* e = scene->FirstChildElement(); e; e = e->NextSiblingElement())
        children.push_back(e->Value());
    // The six animations come first and the search's own element last.
    const std::vector<std::string> order = {"locker_open", "hat", "lemur", "sack", "radio_on", "lock",
                                            "HiddenObjectGame"};
    EXPECT_EQ(children, order);
}

TEST_F(TentTest, AZoomLeftOpenOpensAgainWithItsThingsAndClickedTargetsStayGone)
{
    ASSERT_NO_FATAL_FAILURE(OpenSecondSearch());
    ASSERT_NO_FATAL_FAILURE(OpenCase());
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_TargetOpen"));
    // Taking just the card leaves the nails and the watch, so the entry below must tell found
    // things from unfound ones inside the case.
    ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_2, "zoom1_i_cards"));
    // No click opens the zoom this time: the entry itself must bring it back from m_bZoom1, with
    // the close callback set again.
    Reenter(STATE_SCREEN_1_2, STATE_SCREEN_1_1);
    EXPECT_TRUE(tent->m_bZoom1);
    EXPECT_TRUE(tent->m_bCaseOpened);
    EXPECT_FALSE(Visible("zoom1_TargetOpen"));
    EXPECT_TRUE(Visible("zoom1_i_nails"));
    EXPECT_TRUE(Visible("zoom1_i_clocks"));
    EXPECT_FALSE(Visible("zoom1_i_cards"));
    EXPECT_EQ(Mini().m_strCloseCallback, "S12_ZOOM1_CLOSE");
    // Closed and left, it stays closed.
    hxRegisterCallback::Run("S12_ZOOM1_CLOSE", nullptr);
    ASSERT_TRUE(Settle());
    // The second entry shows that a closed zoom is remembered too, and that the first one did not
    // leave it open for good.
    Reenter(STATE_SCREEN_1_2, STATE_SCREEN_1_1);
    EXPECT_FALSE(tent->m_bZoom1);
    EXPECT_FALSE(Visible("zoom1_i_nails"));
}

} // namespace
