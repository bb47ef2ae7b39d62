// The clearing: the first search on the big list lines with the bone and the sixth paper piece held
// back, the four animations that free things, the second search opening after the differences
// picture, the ends of both searches, the hints, the element in the profile, and the duck's flight
// keyed from its spring.
#include "TentClearingHarness.h"

#include <cmath>
#include <functional>

#include "hogame/HogameTestSupport.h"
#include "scenes/common/SceneHelpers.h"

using namespace searchtest;

namespace {

// The name under which the duck's flight is looked up in the scene's animations and played out.
constexpr const char* kDuckAnimation = "duck_animation";

// Counts its calls, so that a dropped end shows.
class CountingEnd : public ThxFunctorBase {
public:
    // The counter belongs to the test and is not copied, so it must outlive the animation that
    // holds this callback.
    explicit CountingEnd(int* calls) : m_calls(calls) {}
    void Invoke(void*) override { ++*m_calls; }

private:
    int* m_calls;
};

// Enters the clearing and keeps a pointer to it. The tests go on using that pointer after Reenter,
// but after a profile load they ask Clearing() for the scene again.
class ClearingTest : public TentClearingHarness {
protected:
    void SetUp() override
    {
        TentClearingHarness::SetUp();
        EnterScreen(STATE_SCREEN_1_4);
        clearing = Clearing();
        ASSERT_NE(clearing, nullptr);
    }
    // The differences picture's progress as the clearing reads it.
    hotest::TTestScene* Differences(int curState)
    {
        auto scene = std::make_unique<hotest::TTestScene>("Screen_1_6A");
        scene->m_iCurState = curState;
        // The raw pointer is taken before the move, which leaves the unique_ptr empty; from then
        // on the app owns the scene.
        hotest::TTestScene* raw = scene.get();
        app->SetScene(STATE_SCREEN_1_6A, std::move(scene));
        return raw;
    }
    // The clearing in its second search: the first done, the picture done, entered again.
    void OpenSecondSearch()
    {
        // Both conditions must be in place before Reenter, because the second search opens on
        // entry. The assertion at the end only leaves this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        clearing->m_iCurState = 1;
        Differences(1);
        Reenter(STATE_SCREEN_1_4, STATE_SCREEN_1_1);
        ASSERT_EQ(clearing->m_iCurState, 2);
    }
    // Widgets with the same name share one record, and Record gives the widget's index within it.
    // A widget with no record also reads as false, so a false alone doesn't prove that the thing
    // is listed but locked.
    bool Accessible(const std::string& widget)
    {
        int i = 0;
        const HiddenObject* o = Record(*clearing, widget, &i);
        return o && o->bAccesible[i];
    }
    TScreen_1_4* clearing = nullptr;
};

TEST_F(ClearingTest, TheFirstSearchListsNineNamesOnTheBigLinesWithTheBoneAndOnePaperPieceHeldBack)
{
    // Names are listed once however many widgets stand behind them: the eight paper pieces make
    // one line and the three totems another.
    const std::vector<std::string> expected = {"Totem", "Wheel", "Whip", "Slingshot", "Stone axe",
                                               "Scull", "Bug",   "Paper", "Bone"};
    EXPECT_EQ(Names(*clearing), expected);
    EXPECT_EQ(Record(*clearing, "item_map_1")->count, 8);
    EXPECT_EQ(Record(*clearing, "H_O_totem_3")->count, 3);
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(Prop("HOList_BItem" + std::to_string(n), "Text").empty(), false) << n;
    EXPECT_FALSE(Visible("HOList_Item1"));
    // item_map_6 is locked while 5 and 7 in the same record are open, so access is kept per piece
    // and not per name.
    const struct {
        const char* widget;
        bool accessible;
    } cases[] = {{"H_O_bone", false}, {"item_map_6", false}, {"item_map_5", true}, {"item_map_7", true},
                 {"scull", true},     {"item_bug_2", true}};
    for (const auto& c : cases)
        EXPECT_EQ(Accessible(c.widget), c.accessible) << c.widget;
    // IsTarget also writes the target's cursor kind here, so one call checks both that the target
    // exists and what it shows.
    int cursor = 0;
    for (const auto& [target, kind] :
         {std::pair{"goto_back", 5}, {"domkrat_target", 2}, {"water_target", 14}}) {
        EXPECT_TRUE(IsTarget(*clearing, target, &cursor)) << target;
        EXPECT_EQ(cursor, kind) << target;
    }
    // No duck chase before the first search is done.
    EXPECT_EQ(Prop("duck_area", "OnMouseEnterCallback"), "");
}

// end is called directly in place of playing the animation out. flag points to the member it must
// set, freed is the widget it must unlock, and shows lists the properties it must leave behind.
struct FreeCase {
    const char* animation;
    std::function<void(TScreen_1_4&)> end;
    bool TScreen_1_4::*flag;
    const char* freed;
    std::vector<std::pair<const char*, const char*>> shows; // widget, property=value
};

TEST_F(ClearingTest, EachAnimationsEndSetsItsFlagFreesItsThingAndChangesTheScene)
{
    // The horns and the duck have records only in the second search, so it has to be open before
    // their animations can free anything.
    ASSERT_NO_FATAL_FAILURE(OpenSecondSearch());
    const FreeCase cases[] = {
        {"screen\\screen_1_4\\domkrat.xml", [](TScreen_1_4& s) { s.OnDomkratAnimationEnd(); },
         &TScreen_1_4::m_bDomrkatUsed, "H_O_bone",
         {{"rock", "Rotate=-15"}, {"domkrat3", "Color=0xffffffff"}, {"domkrat2", "Color=0x00ffffff"},
          {"domkrat_target", "IgnoreMouseClicks=1"}}},
        {"screen\\screen_1_4\\water.xml", [](TScreen_1_4& s) { s.OnWaterAnimationEnd(); }, &TScreen_1_4::m_bWaterUp,
         "item_map_6", {{"item_map_6", "Top=577"}, {"water", "Top=571"}, {"water_anim", "TileAnimFrameIndex=64"}}},
        {"screen\\screen_1_4\\wash.xml", [](TScreen_1_4& s) { s.OnWashAnimationEnd(); }, &TScreen_1_4::m_bWash,
         "H_O_horns",
         {{"wash_1", "Color=0x00ffffff"}, {"wash_1", "IgnoreMouseClicks=1"}, {"wash_2", "Color=0xffffffff"}}},
        {"screen\\screen_1_4\\braid.xml", [](TScreen_1_4& s) { s.OnBraidAnimationEnd(); }, &TScreen_1_4::m_bGrassDown,
         "item_duck", {{"item_duck", "zOrder=50"}, {"duck_area", "OnMouseLeaveCallback="}}},
    };
    // The bone and the paper piece belong to the first search: give them records here.
    clearing->AddHiddenObject("Bone", "H_O_bone", 0, "", false, true, false, true);
    clearing->AddHiddenObject("Paper", "item_map_6", 0, "", false, true, false, false);
    for (const FreeCase& c : cases) {
        // Checked before the call so that the later true is known to come from this end and not
        // from one of the cases before it.
        EXPECT_FALSE(clearing->*c.flag) << c.animation;
        EXPECT_FALSE(Accessible(c.freed)) << c.animation;
        c.end(*clearing);
        EXPECT_TRUE(clearing->*c.flag) << c.animation;
        EXPECT_TRUE(Accessible(c.freed)) << c.animation;
        for (const auto& [widget, setting] : c.shows) {
            // Each setting is split at its first equals sign. Nothing after the sign means the
            // property must be empty, as for the duck's leave callback.
            const std::string s = setting;
            const std::string property = s.substr(0, s.find('='));
            const std::string value = Prop(widget, property);
            const std::string want = s.substr(s.find('=') + 1);
            // Numbers come back in the widget's own notation.
            if (property == "Rotate" || property == "Top" || property == "TileAnimFrameIndex" || property == "zOrder")
                EXPECT_DOUBLE_EQ(std::stod(value), std::stod(want)) << c.animation << " " << widget;
            else
                EXPECT_EQ(value, want) << c.animation << " " << widget;
        }
    }
    // The braid's end takes away the leave callback but keeps this one, which leaves the duck one
    // more flight.
    EXPECT_EQ(Prop("duck_area", "OnMouseEnterCallback"), "s_1_4_duck_enter");
}

TEST_F(ClearingTest, TheStoneAndTheGrassCommentWhileClickedWithoutTheirItem)
{
    // Emptied first so that the text found afterwards must come from the click.
    ClearComment();
    ASSERT_NO_FATAL_FAILURE(ClickInScene("domkrat_target"));
    EXPECT_EQ(Comment(), "It seems something could be below the stone...");
    EXPECT_FALSE(Playing("screen\\screen_1_4\\domkrat.xml"));
    // The grass is tried in the second search, where it is a target; the stone above was tried in
    // the first.
    ASSERT_NO_FATAL_FAILURE(OpenSecondSearch());
    ClearComment();
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Grass_stencil"));
    EXPECT_EQ(Comment(), "It seems grass helps the duck to hide...");
    EXPECT_FALSE(Playing("screen\\screen_1_4\\braid.xml"));
}

TEST_F(ClearingTest, TheJackOnTheStoneFreesTheBoneOnlyWhenItsAnimationEnds)
{
    ASSERT_NO_FATAL_FAILURE(PickUpUsable("domkrat"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("domkrat_target"));
    // The click starts the animation and empties the hand at once, yet the flag and the bone wait
    // for the end. Between the two, the jack is already spent and the stone not yet lifted.
    EXPECT_TRUE(Playing("screen\\screen_1_4\\domkrat.xml"));
    EXPECT_EQ(Held(), nullptr);
    EXPECT_FALSE(clearing->m_bDomrkatUsed);
    EXPECT_FALSE(Accessible("H_O_bone"));
    ASSERT_TRUE(RunOut("screen\\screen_1_4\\domkrat.xml"));
    EXPECT_TRUE(clearing->m_bDomrkatUsed);
    EXPECT_TRUE(Accessible("H_O_bone"));
    // Goes beyond the access flag: the bone can now really be found by the player's route.
    ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_4, "H_O_bone"));
}

TEST_F(ClearingTest, ABraidRunningWhenSavedFinishesAfterLoadingAndFreesTheDuck)
{
    ASSERT_NO_FATAL_FAILURE(OpenSecondSearch());
    ASSERT_NO_FATAL_FAILURE(PickUpUsable("UO_Braid"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Grass_stencil"));
    ASSERT_TRUE(Playing("screen\\screen_1_4\\braid.xml"));
    Differences(1);
    SaveProfile();
    // The save is made in mid-animation, so the flag is still 0 and the saved animation alone
    // carries the braid's progress.
    EXPECT_EQ(Saved("Screen_1_4", "m_bGrassDown"), "0");
    ASSERT_TRUE(app->LoadGame(profile));
    Run(200);
    // The load may have put another scene object in place, so everything after it goes through
    // this pointer.
    TScreen_1_4* loaded = Clearing();
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(app->m_iState, STATE_SCREEN_1_4);
    EXPECT_FALSE(loaded->m_bGrassDown);
    // Playing out the restored animation must still reach the scene's end handler; otherwise the
    // braid would be used up and the duck locked for good.
    ASSERT_TRUE(RunOut("screen\\screen_1_4\\braid.xml"));
    EXPECT_TRUE(loaded->m_bGrassDown);
    int i = 0;
    const HiddenObject* duck = Record(*loaded, "item_duck", &i);
    ASSERT_NE(duck, nullptr);
    EXPECT_TRUE(duck->bAccesible[i]);
    EXPECT_EQ(Prop("item_duck", "zOrder"), "50");
}

// state is the clearing's own progress and differences the picture's, both set before the entry;
// expected is the clearing's state after it.
struct SecondSearchCase {
    int state, differences;
    int expected;
};

TEST_F(ClearingTest, TheSecondSearchOpensOnlyInStateOneOnceThePictureIsDone)
{
    // Only state 1 moves on, and only with the picture at 1 or above: {1, 0} waits, {0, 1} hasn't
    // finished the first search, and {3, 2} is past the second and must not open it again.
    const SecondSearchCase cases[] = {{1, 0, 1}, {0, 1, 0}, {3, 2, 3}, {1, 1, 2}, {1, 2, 2}};
    for (const SecondSearchCase& c : cases) {
        clearing->m_iCurState = c.state;
        // Saved before leaving, so that the entry reads this case's state.
        clearing->SaveState();
        Differences(c.differences);
        Reenter(STATE_SCREEN_1_4, STATE_SCREEN_1_1);
        EXPECT_EQ(clearing->m_iCurState, c.expected) << c.state << " " << c.differences;
        // The grind wheel has a record only in the second search, so it shows that the list was
        // built and not just the number changed.
        EXPECT_EQ(Record(*clearing, "H_O_grind_wheel") != nullptr, c.expected == 2) << c.state;
    }
}

TEST_F(ClearingTest, TheSecondSearchKeepsNineOfElevenPlusThreeOnTheNormalLinesAndKeepsThemAfterAReload)
{
    ASSERT_NO_FATAL_FAILURE(OpenSecondSearch());
    const std::vector<std::string> names = Names(*clearing);
    // Nine names taken from the eleven below plus the three fixed ones at the end make twelve.
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"Duck", "Horns", "Grind Wheel"}));
    const std::vector<std::string> eleven = {"Arrow", "Bag",  "Braselet",  "Cat",  "Feather", "Firewood",
                                             "Knife", "Mousetrap", "Nest", "Quiver", "Wreath"};
    // Which nine are kept isn't fixed, so each is only looked up in the pool.
    for (size_t i = 0; i < 9; ++i)
        EXPECT_NE(std::find(eleven.begin(), eleven.end(), names[i]), eleven.end()) << names[i];
    // Twelve names are more than the nine big lines checked in the first search; this list uses
    // the normal ones.
    EXPECT_FALSE(clearing->m_bBItemLayout);
    EXPECT_TRUE(Visible("HOList_Item12"));
    EXPECT_EQ(Prop("HOList_Item1", "Text").empty(), false);
    for (const char* w : {"item_duck", "H_O_horns"})
        EXPECT_FALSE(Accessible(w)) << w;
    EXPECT_TRUE(Accessible("H_O_grind_wheel"));
    EXPECT_TRUE(IsTarget(*clearing, "wash_1"));
    EXPECT_TRUE(IsTarget(*clearing, "Grass_stencil"));

    // Choosing again on entry would change the list under the player, so the same names in the
    // same order must survive both a re-entry and a profile load.
    Reenter(STATE_SCREEN_1_4, STATE_SCREEN_1_1);
    EXPECT_EQ(Names(*clearing), names);
    ReloadIn(STATE_SCREEN_1_4, 1500);
    EXPECT_EQ(Names(*Clearing()), names);
    EXPECT_TRUE(Visible("HOList_Item1"));
}

TEST_F(ClearingTest, TheFirstSearchDoneGivesThePaperAndAnEarlyReturnFindsAnEmptyList)
{
    // The jack and the water have to come first: they unlock the bone and the sixth paper piece,
    // without which the search can't be finished.
    ASSERT_NO_FATAL_FAILURE(PickUpUsable("domkrat"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("domkrat_target"));
    ASSERT_TRUE(RunOut("screen\\screen_1_4\\domkrat.xml"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("water_target"));
    ASSERT_TRUE(RunOut("screen\\screen_1_4\\water.xml"));
    for (const std::string& w : Unfound(*clearing))
        ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_4, w));
    // The window doesn't have to be there straight after the last find, so the test waits for it,
    // up to 3000.
    ASSERT_TRUE(RunUntil([&] { return app->m_FoundWindow.IsShown(); }, 3000));
    EXPECT_EQ(clearing->m_iCurState, 1);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_s1_1_paper"));
    // The end of the search already leaves the big lines and empties the list, before the window
    // is closed.
    EXPECT_FALSE(clearing->m_bBItemLayout);
    EXPECT_TRUE(clearing->m_HiddenObjects.empty());
    // The targets stay through the end of the search.
    EXPECT_TRUE(IsTarget(*clearing, "goto_back"));
    ASSERT_NO_FATAL_FAILURE(CloseFoundWindow());
    // With the picture not done, the return must stay in state 1, between the searches, with
    // nothing to look for.
    Differences(0);
    Reenter(STATE_SCREEN_1_4, STATE_SCREEN_1_1);
    EXPECT_EQ(clearing->m_iCurState, 1);
    EXPECT_TRUE(clearing->m_HiddenObjects.empty());
    ClearComment();
    // A hint is given even with an empty list: it returns true and sends the player back with the
    // paper.
    EXPECT_TRUE(clearing->MakeHint());
    EXPECT_EQ(Comment(), "Now I've got a paper. Let's go back and use it somehow.");
}

// phase becomes the scene's state and arrange adds what the rule needs on top. result is what
// MakeHint returns, false where nothing is left to point at.
struct ClearingHintCase {
    const char* name;
    int phase;
    std::function<void(TScreen_1_4&)> arrange;
    const char* comment;
    const char* glowAt; // a widget, "" for none, "200,484" for the point
    bool result;
};

// Each case gets a fresh fixture and enters the clearing itself, so one rule's flags can't reach
// the next.
class ClearingHintTest : public TentClearingHarness, public ::testing::WithParamInterface<ClearingHintCase> {};

// The paper's eight pieces, found as many as given, none left to hint.
void PaperFound(TScreen_1_4& s, int found)
{
    // Replaces the whole list, so the paper is the only thing in it. The first pieces count as
    // found: with 7, pieces 1 to 7 are found and item_map_8 is the one missing.
    s.m_HiddenObjects.clear();
    for (int i = 1; i <= 8; ++i)
        s.AddHiddenObject("Paper", "item_map_" + std::to_string(i), 0, "", false, true, i <= found, false);
}

TEST_P(ClearingHintTest, TheFirstRuleThatAppliesGivesTheHint)
{
    const ClearingHintCase& c = GetParam();
    EnterScreen(STATE_SCREEN_1_4);
    TScreen_1_4* clearing = Clearing();
    ASSERT_NE(clearing, nullptr);
    // The things listed on entry could give hints of their own; with both lists empty, only the
    // phase and arrange decide.
    clearing->m_HiddenObjects.clear();
    clearing->m_UsableObjects.clear();
    clearing->m_iCurState = c.phase;
    c.arrange(*clearing);
    // Takes the place of the scene's hint and records where the glow was asked for.
    RecordingHint hint;
    clearing->m_pHint = &hint;
    ClearComment();
    EXPECT_EQ(clearing->MakeHint(), c.result);
    EXPECT_EQ(Comment(), c.comment);
    ExpectGlow(hint, c.glowAt);
    // The hint object is local to this test, so the scene must let go of it before it is
    // destroyed.
    clearing->m_pHint = nullptr;
}

constexpr const char* kAllDone = "It seems everything is done here...";

// The rules are tried in a fixed order. In phase 0 the unused jack comes first, then the lever at
// a bare point while one paper piece is missing, then nothing. In phase 2 the wash comes before
// the braid. Phases 1 and 3 send the player back with what was received.
INSTANTIATE_TEST_SUITE_P(
    Rules, ClearingHintTest,
    ::testing::Values(
        ClearingHintCase{"JackUnused", 0, [](TScreen_1_4&) {}, "I should use adjustable jack somehow...", "domkrat",
                         true},
        ClearingHintCase{"SevenPiecesFound", 0,
                         [](TScreen_1_4& s) {
                             // Without this flag the jack's rule would answer first and the
                             // lever's would never be reached.
                             s.m_bDomrkatUsed = true;
                             PaperFound(s, 7);
                         },
                         "I should use lever somehow...", "200,484", true},
        ClearingHintCase{"EightPiecesFound", 0,
                         [](TScreen_1_4& s) {
                             // The same set-up with one more piece found: going from seven to
                             // eight turns the lever's hint into the closing comment with no glow.
                             s.m_bDomrkatUsed = true;
                             PaperFound(s, 8);
                         },
                         kAllDone, "", false},
        ClearingHintCase{"PaperReceived", 1, [](TScreen_1_4&) {},
                         "Now I've got a paper. Let's go back and use it somehow.", "", true},
        ClearingHintCase{"WashFirst", 2, [](TScreen_1_4&) {}, "", "wash_1", true},
        ClearingHintCase{"BraidAfterTheWash", 2, [](TScreen_1_4& s) { s.m_bWash = true; },
                         "I should use braid somehow...", "UO_Braid", true},
        ClearingHintCase{"GrassDown", 2, [](TScreen_1_4& s) { s.m_bWash = s.m_bGrassDown = true; }, kAllDone, "",
                         false},
        ClearingHintCase{"GrindStoneReceived", 3, [](TScreen_1_4&) {},
                         "Now have got a grind stone. Let's go back and use it.", "", true}),
    [](const ::testing::TestParamInfo<ClearingHintCase>& info) { return std::string(info.param.name); });

TEST_F(ClearingTest, TheElementHoldsTheFourFlagsThenTheFourAnimationsAndTheSearch)
{
    // Two flags are set and two are not, in alternation, so attributes written in the wrong order
    // or from the wrong flag would show.
    clearing->m_bWash = true;
    clearing->m_bWaterUp = true;
    // Leaves the jack's animation running at the save. Its flag is therefore expected as 0
    // although the jack has been used.
    ASSERT_NO_FATAL_FAILURE(PickUpUsable("domkrat"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("domkrat_target"));
    SaveProfile();
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(profile.c_str()));
    // The scene's element sits inside a state element of its own, so the path from the root has
    // two steps.
    TiXmlElement* state = doc.RootElement()->FirstChildElement("Screen_1_4_State");
    ASSERT_NE(state, nullptr);
    TiXmlElement* scene = state->FirstChildElement("Screen_1_4");
    ASSERT_NE(scene, nullptr);
    std::vector<std::pair<std::string, std::string>> attributes;
    for (const TiXmlAttribute* a = scene->FirstAttribute(); a; a = a->Next())
        attributes.emplace_back(a->Name(), a->Value());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"version", "1"}, {"m_bGrassDown", "0"}, {"m_bWash", "1"}, {"m_bDomrkatUsed", "0"}, {"m_bWaterUp", "1"}};
    EXPECT_EQ(attributes, expected);
    std::vector<std::string> children;
    for (TiXmlElement* e = scene->FirstChildElement(); e; e = e->NextSiblingElement())
        children.push_back(e->Value());
    // All four animations have an element although only the jack's was started, so the set of
    // children doesn't depend on what is playing.
    EXPECT_EQ(children, (std::vector<std::string>{"braid", "wash", "domkrat", "water", "HiddenObjectGame"}));
}

// ---- the duck ----

class DuckTest : public ClearingTest {
protected:
    // The flight stays available here after the handlers have built it, which lets the tests read
    // its keys before any time passes.
    AnimationContainer* Move() { return CachedSceneAnimation(kDuckAnimation); }
    // Gives the flight's values for the duck's Left in frame order. The result is empty when there
    // is no flight and also when the flight has no such track, so tests that expect an empty one
    // check Move() as well.
    std::vector<std::string> Keys()
    {
        std::vector<std::string> keys;
        AnimationContainer* move = Move();
        if (!move)
            return keys;
        auto it = move->m_mapTracks.find("item_duck|Left");
        if (it == move->m_mapTracks.end())
            return keys;
        int frame = 0;
        for (const auto& [at, key] : it->second.m_mapKeys) {
            // The map runs in ascending order, so this demands one key for every frame from 0 with
            // no gaps.
            EXPECT_EQ(at, frame++);
            keys.push_back(key.m_strValue);
        }
        return keys;
    }
    void DuckAt(int left)
    {
        // Stopped first, so that no running animation writes over the position set next.
        gAnimationManager->StopAll();
        SetSceneProperty("item_duck", "Left", std::to_string(left));
    }
};

TEST_F(DuckTest, FromRestAtHomeTheFlightIsFortyNineKeysTowardsTheFarSide)
{
    // Home is 51 and the far goal 163. The keys take frames 0 to 48 and the end frame is 49. The
    // last key, 161.97, is still 1.03 short of the goal; closer than one counts as arrived.
    DuckAt(51);
    clearing->OnDuckEnter();
    const std::vector<std::string> keys = Keys();
    ASSERT_EQ(keys.size(), 49u);
    EXPECT_EQ(keys.front(), "51");
    EXPECT_NEAR(std::stod(keys.back()), 161.97, 0.01);
    // Strictly rising keys mean that the duck never turns back on its way.
    for (size_t i = 1; i < keys.size(); ++i)
        EXPECT_GT(std::stod(keys[i]), std::stod(keys[i - 1])) << i;
    AnimationContainer* move = Move();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->m_iStartFrame, 0);
    EXPECT_EQ(move->m_iEndFrame, 49);
    EXPECT_FALSE(move->m_bPaused);
    EXPECT_FALSE(move->m_bLoop);
    EXPECT_EQ(move->m_pEndCallback, nullptr);
    // The whole flight is worked out when the duck is entered, so the spring already holds its
    // final speed before a single frame has played.
    EXPECT_NEAR(clearing->m_DuckSpring.m_velocity, 1.105, 0.01);
    EXPECT_FLOAT_EQ(clearing->m_DuckSpring.m_stiffness, 2.0f);
    // Played out, the duck rests near the far side.
    ASSERT_TRUE(RunOut(kDuckAnimation));
    EXPECT_NEAR(std::stod(Prop("item_duck", "Left")), 162.0, 1.0);
}

TEST_F(DuckTest, ADuckWithinOneOfItsGoalGetsAnEmptyFlight)
{
    // 162 and 164 are exactly one away from 163, so the limit itself counts as arrived.
    for (int left : {163, 162, 164}) {
        DuckAt(left);
        // The spring keeps its speed between flights; cleared here so that each case starts from
        // rest.
        clearing->m_DuckSpring.m_velocity = 0.0f;
        clearing->OnDuckEnter();
        EXPECT_TRUE(Keys().empty()) << left;
        ASSERT_NE(Move(), nullptr);
        // The animation exists but has no length, and the duck stays where it was put.
        EXPECT_EQ(Move()->m_iEndFrame, 0) << left;
        EXPECT_DOUBLE_EQ(std::stod(Prop("item_duck", "Left")), left);
    }
    // Two away is not near enough.
    DuckAt(161);
    clearing->m_DuckSpring.m_velocity = 0.0f;
    clearing->OnDuckEnter();
    ASSERT_FALSE(Keys().empty());
    EXPECT_EQ(Keys().front(), "161");
}

TEST_F(DuckTest, ALeaveCutsTheFlightShortDroppingItsEndAndStartsFromWhereTheDuckIs)
{
    DuckAt(51);
    clearing->OnDuckEnter();
    int calls = 0;
    // Hung on the running flight to show whether cutting it short calls its end.
    Move()->m_pEndCallback = std::make_unique<CountingEnd>(&calls);
    Run(300);
    const int left = std::stoi(Prop("item_duck", "Left"));
    // Makes sure the duck is really between its two places, so the leave below interrupts a flight
    // and doesn't start from either end.
    ASSERT_GT(left, 60);
    ASSERT_LT(left, 150);
    const float velocity = clearing->m_DuckSpring.m_velocity;
    clearing->OnDuckLeave();
    // The replaced flight is dropped without its end being called.
    EXPECT_EQ(calls, 0);
    const std::vector<std::string> keys = Keys();
    ASSERT_FALSE(keys.empty());
    // The way back begins at the place just read, not at 51 or 163, so the duck doesn't jump.
    EXPECT_EQ(keys.front(), std::to_string(left));
    // The speed the last computation stopped at carries into the next.
    EXPECT_NE(velocity, 0.0f);
    EXPECT_NEAR(std::stod(keys.back()), 51.0, 5.0);
    ASSERT_TRUE(RunOut(kDuckAnimation));
    EXPECT_NEAR(std::stod(Prop("item_duck", "Left")), 51.0, 1.5);
}

TEST_F(DuckTest, WithTheGrassDownOneMoreFlightThenTheAreaAnswersNoMore)
{
    // The state is set by hand, so the refresh alone must attach both callbacks; in the first
    // search the area had none.
    clearing->m_iCurState = 2;
    clearing->RefreshSceneVisuals();
    EXPECT_EQ(Prop("duck_area", "OnMouseEnterCallback"), "s_1_4_duck_enter");
    EXPECT_EQ(Prop("duck_area", "OnMouseLeaveCallback"), "s_1_4_duck_leave");
    // The grass removes only the leave callback: the duck can still fly off once but can't be sent
    // home again.
    clearing->m_bGrassDown = true;
    clearing->RefreshSceneVisuals();
    EXPECT_EQ(Prop("duck_area", "OnMouseEnterCallback"), "s_1_4_duck_enter");
    EXPECT_EQ(Prop("duck_area", "OnMouseLeaveCallback"), "");
    DuckAt(51);
    // The last flight is a full one of 49 keys from home, and entering the area also removes the
    // enter callback, so nothing can start another.
    clearing->OnDuckEnter();
    EXPECT_EQ(Keys().size(), 49u);
    EXPECT_EQ(Prop("duck_area", "OnMouseEnterCallback"), "");
    EXPECT_EQ(Prop("duck_area", "OnMouseLeaveCallback"), "");
}

} // namespace
