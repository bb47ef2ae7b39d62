// The street on the sample data: the draw of its search, the three objects its steps free (the egg,
// the fly, the telephone's coin for the automat), the number, the telephone that rings once after the
// dial, the end with book 2, the hints and its element of the profile.
#include "scenes/GameHarness.h"
#include "StreetAnimations.h"

#include <set>
#include <string>
#include <vector>

#include "core/Random.h"
#include "hogame/HogameTestSupport.h"
#include "scenes/location34/TScreen_4_3.h"

using namespace gametest;
using namespace streettest;

namespace {

const std::vector<std::string> kDrawn = {"i_bag",    "i_box",   "i_bracelet", "i_brush",     "i_clock", "i_frog",
                                         "i_glasses", "i_goblet", "i_hanger",  "i_horse",     "i_iron",  "i_jar",
                                         "i_keys",   "i_mousetrap", "i_pipe",  "i_scissors", "i_wheel"};
const std::vector<std::string> kStepObjects = {"i_ballerina", "i_book_2", "i_newspaper"};

class StreetTest : public GameHarness {
protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        StartSilent();
    }
    TScreen_4_3* Street() { return ScreenOf<TScreen_4_3>(STATE_SCREEN_4_3); }
    // The street entered with the library's stage, the fade-in over.
    void Enter(int library = 0)
    {
        Scene(STATE_SCREEN_4_2)->m_iCurState = library;
        StopAnimations();
        app->SetState(STATE_SCREEN_4_3, false);
        Run(1200);
    }
    // Out to the door and in again: the street read back from what it saved as it was left.
    void LeaveAndComeBack()
    {
        Leave();
        Enter(Scene(STATE_SCREEN_4_2)->m_iCurState);
    }
    // Out to the door; what the street left running stops with it.
    void Leave()
    {
        app->SetState(STATE_SCREEN_4_4, false);
        StopAnimations();
        Run(100);
    }
    // The street's saved element dropped, so that the next entry is a first one.
    void ForgetStreet()
    {
        TiXmlElement* root = xmltest::Raw(app->m_SaveDoc.GetRoot());
        if (TiXmlElement* state = root ? root->FirstChildElement("Screen_4_3_State") : nullptr)
            root->RemoveChild(state);
    }
    const HiddenObject* Record(const std::string& widget) { return ObjectOn(*Street(), widget); }
    bool Found(const std::string& widget)
    {
        RunUntil([&] { return !Street()->IsFlyOutRunning(); }, 3000);
        const HiddenObject* r = Record(widget);
        return r && r->bFound[0];
    }
    std::set<std::string> DrawnKept()
    {
        std::set<std::string> kept;
        for (const std::string& w : kDrawn)
            if (Record(w))
                kept.insert(w);
        return kept;
    }
    int TargetCursor(const std::string& name) { return GameHarness::TargetCursor(STATE_SCREEN_4_3, name); }
    bool HasUsable(const std::string& widget)
    {
        for (const UsableObject& u : Street()->m_UsableObjects)
            if (u.widgetName == widget)
                return u.bVisible;
        return false;
    }
    // The telephone rung out and the coin dropped.
    void RingOut()
    {
        ASSERT_TRUE(RunOut(kPhone));
        ASSERT_TRUE(RunOut(kCoin));
    }
};

// ---- the search ----

TEST_F(StreetTest, NineOfTheSeventeenAreDrawnBesideTheThreeStepObjectsLockedInPlace)
{
    std::set<std::set<std::string>> draws;
    for (uint32_t seed : {1u, 2u, 3u, 1u}) {
        SCOPED_TRACE(seed);
        ForgetStreet();
        Vyrn::SeedRand(seed);
        Enter();
        ASSERT_EQ(Street()->m_HiddenObjects.size(), 12u);
        const std::set<std::string> kept = DrawnKept();
        EXPECT_EQ(kept.size(), 9u);
        draws.insert(kept);
        for (const std::string& w : kStepObjects) {
            SCOPED_TRACE(w);
            const HiddenObject* r = Record(w);
            ASSERT_NE(r, nullptr);
            EXPECT_FALSE(r->bAccesible[0]);
            EXPECT_TRUE(r->bVisible[0]);
            EXPECT_TRUE(r->bHasDependency[0]);
            EXPECT_FALSE(r->bFound[0]);
            EXPECT_TRUE(Visible(w));
        }
        EXPECT_EQ(Street()->m_HiddenObjects.back().displayName, "Newspaper");
        EXPECT_EQ(Street()->m_iCurState, 1);
        Leave();
    }
    // Seed 1 twice: the same nine; seeds 2 and 3 draw others.
    EXPECT_EQ(draws.size(), 3u);
}

TEST_F(StreetTest, ALaterEntryKeepsTheSavedDrawAndFinds)
{
    Vyrn::SeedRand(5);
    Enter();
    const std::set<std::string> kept = DrawnKept();
    const std::string first = *kept.begin();
    Street()->HandleObjectClick(first);
    ASSERT_TRUE(Found(first));
    Vyrn::SeedRand(6);
    LeaveAndComeBack();
    EXPECT_EQ(DrawnKept(), kept);
    EXPECT_TRUE(Found(first));
    EXPECT_EQ(Street()->m_iCurState, 1);
}

// A step object clicked before its step is done finds nothing; its step frees it.
TEST_F(StreetTest, EachStepObjectIsLockedUntilItsStepIsDone)
{
    Enter(1);
    for (const std::string& w : kStepObjects) {
        SCOPED_TRACE(w);
        Street()->HandleObjectClick(w);
        EXPECT_FALSE(Found(w));
    }

    // The egg opens on a click, once.
    EXPECT_EQ(TargetCursor("ballerina_target"), 14);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("ballerina_target"));
    EXPECT_TRUE(Playing(kEgg));
    EXPECT_EQ(TargetCursor("ballerina_target"), -1);
    ASSERT_TRUE(RunOut(kEgg));
    EXPECT_TRUE(Street()->m_bEggOpened);
    EXPECT_FALSE(Visible("ballerina_target"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("i_ballerina"));
    EXPECT_TRUE(Found("i_ballerina"));

    // The fly: a bare click only comments; the swatter chases it.
    ClearComment();
    ASSERT_NO_FATAL_FAILURE(ClickInScene("mask_target"));
    EXPECT_EQ(Comment(), "There is a fly! It's a good idea to make it go away using something...");
    EXPECT_FALSE(Playing(kFly));
    EXPECT_EQ(TargetCursor("mask_target"), 2);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("flyk"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("mask_target"));
    EXPECT_TRUE(Playing(kFly));
    EXPECT_FALSE(Visible("flyk"));
    Street()->HandleObjectClick("i_book_2");
    EXPECT_FALSE(Found("i_book_2"));
    ASSERT_TRUE(RunOut(kFly));
    EXPECT_TRUE(Street()->m_bFlyOut);
    EXPECT_FALSE(Visible("mask_target"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("i_book_2"));
    EXPECT_TRUE(Found("i_book_2"));

    // The automat wants the coin, which the telephone drops after its ring.
    ClearComment();
    Target(STATE_SCREEN_4_3, "avt_target");
    EXPECT_EQ(Comment(), "I need put coin inside to get newspaper...");
    ASSERT_NO_FATAL_FAILURE(RingOut());
    EXPECT_TRUE(HasUsable("coin"));
    EXPECT_EQ(TargetCursor("avt_target"), 2);
    Street()->HandleObjectClick("i_newspaper");
    EXPECT_FALSE(Found("i_newspaper"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("coin"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("avt_target"));
    EXPECT_TRUE(Street()->m_bCoinUsed);
    EXPECT_FALSE(Visible("coin"));
    ASSERT_TRUE(RunOut(kNewspaper));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("i_newspaper"));
    EXPECT_TRUE(Found("i_newspaper"));
}

// ---- the number and the telephone ----

TEST_F(StreetTest, TheNumberIsShownEachTimeAndOnlyNotesItWasRead)
{
    Enter();
    for (int i = 0; i < 2; ++i) {
        ClearComment();
        ASSERT_NO_FATAL_FAILURE(ClickInScene("phone_number"));
        EXPECT_EQ(Comment(), "41 - 86 - 93");
        EXPECT_TRUE(Street()->m_bPhoneNumberGot);
        EXPECT_EQ(TargetCursor("phone_number"), 2);
    }
    EXPECT_FALSE(Street()->m_bPhoneLaunched);
    EXPECT_FALSE(Playing(kPhone));
    EXPECT_EQ(SavedNow("Screen_4_3", "m_bPhoneNumberGot"), "1");
}

TEST_F(StreetTest, TheTelephoneRingsOnceOnTheFirstEntryAfterTheDial)
{
    struct Step {
        int library;
        bool rings;
    };
    const Step steps[] = {{0, false}, {0, false}, {1, true}, {1, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "library " << s.library << ", rings " << s.rings);
        Leave();
        Enter(s.library);
        EXPECT_EQ(Playing(kPhone), s.rings);
        EXPECT_EQ(Street()->m_bPhoneLaunched, s.library >= 1);
        if (s.rings) {
            ASSERT_NO_FATAL_FAILURE(RingOut());
        }
        EXPECT_EQ(HasUsable("coin"), s.library >= 1);
    }
}

// Left while the telephone rings or the coin falls, the street goes on where it stopped: no second
// ring, and the coin still comes out.
TEST_F(StreetTest, LeftMidRingOrMidFallTheCoinStillDrops)
{
    for (const char* leftDuring : {kPhone, kCoin}) {
        SCOPED_TRACE(leftDuring);
        Leave();
        ForgetStreet();
        Street()->m_bPhoneLaunched = false;
        Enter(1);
        ASSERT_TRUE(RunUntil([&] { return Playing(leftDuring); }, 5000));
        Run(300);
        const int leftAt = CachedSceneAnimation(leftDuring)->m_iCurrentFrame;
        LeaveAndComeBack();
        // Carried on from where it was left through the entry's 1.2 s, not started again.
        AnimationContainer* running = CachedSceneAnimation(leftDuring);
        ASSERT_NE(running, nullptr);
        EXPECT_FALSE(running->m_bPaused);
        EXPECT_GE(running->m_iCurrentFrame, leftAt + 30);
        if (leftDuring == kCoin) {
            EXPECT_FALSE(Playing(kPhone));
        }
        EXPECT_TRUE(Street()->m_bPhoneLaunched);
        ASSERT_TRUE(RunUntil([&] { return HasUsable("coin"); }, 5000));
        EXPECT_EQ(TargetCursor("avt_target"), 2);
        EXPECT_FALSE(Playing(kPhone));
    }
}

// ---- the end ----

TEST_F(StreetTest, TheLastFindGivesBook2BeforeTheWindowClosesThenTheDoor)
{
    Enter();
    for (const std::string& w : kStepObjects)
        Street()->SetSubObjectAccessible(w);
    for (const HiddenObject& r : std::vector<HiddenObject>(Street()->m_HiddenObjects))
        if (r.Widget[0])
            Street()->HandleObjectClick(r.Widget[0]->GetName());
    ASSERT_TRUE(RunUntil([&] { return app->m_FoundWindow.IsShown(); }, 5000));
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_book2"));
    EXPECT_EQ(Street()->m_iCurState, 2);
    EXPECT_EQ(Prop("sof_item1", "Image"), Prop("inventory_book2", "Image"));
    EXPECT_EQ(Prop("sof_item2", "Visible"), "0");
    EXPECT_EQ(SavedStage("Screen_4_3"), "2");
    ASSERT_NO_FATAL_FAILURE(CloseFoundWindow());
    ASSERT_TRUE(RunOutFadeOut());
    EXPECT_EQ(app->m_iState, STATE_SCREEN_4_4);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_book2"));
}

// Saved with the found window up, the street keeps the book and goes on to the door.
TEST_F(StreetTest, AProfileSavedWithTheFoundWindowUpGoesOnToTheDoor)
{
    Enter();
    Street()->OnAllObjectsFound();
    ASSERT_TRUE(app->m_FoundWindow.IsShown());
    SaveNow();
    StopAnimations();
    ASSERT_TRUE(app->LoadGame(ProfileFile()));
    ASSERT_EQ(app->m_iState, STATE_SCREEN_4_3);
    ASSERT_TRUE(RunUntil([&] { return app->m_iState == STATE_SCREEN_4_4; }, 5000));
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_book2"));
    EXPECT_EQ(Saved("Screen_4_3", "m_bEggOpened"), "0");
    EXPECT_EQ(SceneCurState(STATE_SCREEN_4_3), 2);
}

TEST_F(StreetTest, TheWayBackLeadsToTheDoor)
{
    Enter();
    EXPECT_EQ(TargetCursor("Target_goto_back"), 5);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_goto_back"));
    ASSERT_TRUE(RunOutFadeOut());
    EXPECT_EQ(app->m_iState, STATE_SCREEN_4_4);
}

// ---- hints ----

// The search first; then the first step still to do, with its text and where it glows.
TEST_F(StreetTest, TheHintFollowsTheFirstOpenStep)
{
    Enter();
    RecordingHints hints;
    auto* const gameHints = Street()->m_pHint;
    Street()->m_pHint = &hints;
    const char* const kCoinText = "There is a coin I can use for newspaper automat that stuck inside. Maybe if I call "
                                  "on this phone it will come out. Did I saw phone in professors cabinet?";
    struct Case {
        int done; // steps done: egg, fly, number, coin
        const char* said;
        const char* pointAt;
    };
    const Case cases[] = {
        {0, "", "i_ballerina"},
        {1, "This can be used to drive flies away.", "flyk"},
        {2, "", "phone_number"},
        {3, kCoinText, "coin"},
        {4, "", nullptr},
    };
    // An object still to find comes first.
    ClearComment();
    EXPECT_TRUE(Street()->MakeHint());
    ASSERT_EQ(hints.effects.size(), 1u);
    EXPECT_EQ(Comment(), "");
    for (HiddenObject& r : Street()->m_HiddenObjects)
        r.bFound[0] = true;
    bool TScreen_4_3::*steps[] = {&TScreen_4_3::m_bEggOpened, &TScreen_4_3::m_bFlyOut, &TScreen_4_3::m_bPhoneNumberGot,
                                  &TScreen_4_3::m_bCoinUsed};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.done);
        for (int i = 0; i < 4; ++i)
            Street()->*steps[i] = i < c.done;
        hints.effects.clear();
        ClearComment();
        EXPECT_TRUE(Street()->MakeHint());
        EXPECT_EQ(Comment(), c.said);
        EXPECT_EQ(hints.effects, GlowOn(c.pointAt));
    }
    Street()->m_pHint = gameHints;
}

// ---- the element ----

TEST_F(StreetTest, TheElementKeepsItsFlagsAndPlayStatesInOrder)
{
    Enter();
    SaveNow();
    EXPECT_EQ(Attributes(ClassElement("Screen_4_3")),
              (std::vector<std::string>{"version", "m_bEggOpened", "m_bFlyOut", "m_bPhoneLaunched", "m_bPhoneNumberGot",
                                        "m_bCoinUsed"}));
    EXPECT_EQ(Children(ClassElement("Screen_4_3")),
              (std::vector<std::string>{"fly", "egg", "phone", "coin", "newspaper", "HiddenObjectGame"}));

    // Each flag read back alone, the others staying clear; the steps' widgets follow.
    bool TScreen_4_3::*flags[] = {&TScreen_4_3::m_bEggOpened, &TScreen_4_3::m_bFlyOut, &TScreen_4_3::m_bPhoneLaunched,
                                  &TScreen_4_3::m_bPhoneNumberGot, &TScreen_4_3::m_bCoinUsed};
    for (int set = 0; set < 5; ++set) {
        SCOPED_TRACE(set);
        for (int i = 0; i < 5; ++i)
            Street()->*flags[i] = i == set;
        ReloadIn(STATE_SCREEN_4_3, 1200);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Street()->*flags[i], i == set) << i;
        EXPECT_EQ(Visible("ballerina_target"), set != 0);
        EXPECT_EQ(Visible("mask_target"), set != 1);
    }
}

} // namespace
