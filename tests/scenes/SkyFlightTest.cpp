// The sky flight: the steering click, lightning from the first five clouds, coins caught and flown into
// the counter, the end of the flight with its hints and destination, and the saved element.
#include "scenes/GameHarness.h"

#include "core/GameClock.h"
#include "core/Random.h"
#include "layout/AnimationContainer.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location2/TPuzzle_2_1A.h"

using namespace gametest;

namespace {

constexpr const char* kLightning = "screen\\Puzzle_2_1A\\lightening.xml";
constexpr const char* kAddHint = "screen\\Puzzle_2_1a\\addHint.xml";
// The sample layout: plane Left 200 + PointerX 80, Height 80; clouds' reference point (120, 60), coins'
// (25, 25); "bottom" 100 high.
constexpr int kPlaneX = 280;
constexpr int kPlaneTop = 300; // centre line 340

// The tests here place one cloud or coin by hand and call Update themselves, so a single step of
// the flight is judged without chance or passing time. Those that need an animation to finish let
// the game run until it has.
class SkyFlightTest : public GameHarness {
protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        EnterScreen(STATE_PUZZLE_2_1A);
        sky = ScreenOf<TPuzzle_2_1A>(STATE_PUZZLE_2_1A);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use sky
        // without checking it again.
        ASSERT_NE(sky, nullptr);
        ASSERT_EQ(app->m_iState, STATE_PUZZLE_2_1A);
        Calm();
    }
    // Everything far off to the right, the plane still at its height, no coins, nothing playing.
    void Calm()
    {
        // A spawn time of now keeps clouds and coins from respawning during the test.
        // SkyFlightDraws does the reverse and sets the times 100 seconds back to force it.
        const float now = static_cast<float>(GetGameTime());
        for (SkyCloud& c : sky->m_Clouds)
            c = {5000, 0, now};
        for (int i = 0; i < 3; ++i) {
            sky->m_Coins[i].x = 5000;
            sky->m_Coins[i].y = 0;
            sky->m_Coins[i].fSpawnTime = now;
        }
        // Position equal to target and no velocity puts the spring at rest, so Update leaves the
        // plane where the distances below expect it.
        sky->m_HeightSpring.m_position = sky->m_HeightSpring.m_target = kPlaneTop;
        sky->m_HeightSpring.m_velocity = 0;
        sky->m_gotCoinsCount = 0;
        // Starts the flight's time afresh, so that Update does not run into its end.
        sky->m_fStartTime = now;
        // Tests call Calm once per row. Lightning or a coin's flight left over from the row before
        // would spoil the next one, since a running strike holds back a second loss.
        gAnimationManager->StopAll();
    }
    // Calls the handler registered under this name directly, so the coordinates arrive as given,
    // without the mouse or a widget in between.
    void Click(int x, int y)
    {
        hxCallbackInfo info;
        info.x = x;
        info.y = y;
        hxRegisterCallback::Run("On21SkyClick", &info);
    }
    TPuzzle_2_1A* sky = nullptr;
};

TEST_F(SkyFlightTest, AClickSetsTheHeightHeldAboveTheGroundButNotBelowTheSky)
{
    // lowest = 2 (384 - 100) - 80 / 2 = 528
    struct Case {
        int y;
        float target;
    };
    // The plane's centre goes to the click, so the target is y - 40: 567 gives 527, 568 gives
    // exactly 528, and 569 would give 529 but is held at 528. There is no limit upwards, so 10
    // gives -30.
    const Case cases[] = {{900, 528}, {569, 528}, {568, 528}, {567, 527}, {10, -30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        Click(77, c.y);
        EXPECT_FLOAT_EQ(sky->m_HeightSpring.m_target, c.target);
        EXPECT_FLOAT_EQ(sky->m_fClickX, 77.0f);
    }
    // A call without info must be ignored: the target is still the -30 of the last row.
    hxRegisterCallback::Run("On21SkyClick", nullptr);
    EXPECT_FLOAT_EQ(sky->m_HeightSpring.m_target, -30.0f);
}

TEST_F(SkyFlightTest, OnlyTheFirstFiveCloudsStrikeAndOneStrikeCostsOneCoin)
{
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        Calm();
        sky->m_gotCoinsCount = 3;
        // Its reference point right over the plane, 80 pixels above the centre line.
        sky->m_Clouds[i].x = kPlaneX - 120;
        // 200 + 60 puts the reference point at 260, against the plane's centre line at 340.
        sky->m_Clouds[i].y = 200;
        sky->Update();
        // Clouds 0 to 4 take the count from 3 to 2 and start the lightning; clouds 5 to 7 in the
        // same place do neither.
        EXPECT_EQ(sky->m_gotCoinsCount, i < 5 ? 2 : 3);
        EXPECT_EQ(Playing(kLightning), i < 5);
        // Still in the zone while the lightning runs: no second coin.
        sky->Update();
        EXPECT_EQ(sky->m_gotCoinsCount, i < 5 ? 2 : 3);
        // The index is checked only after a strike, since a cloud that does not strike has no
        // reason to change it.
        if (i < 5) {
            EXPECT_EQ(sky->m_iLightningCloud, i);
        }
    }
    // With no coins to lose the lightning still plays, but the count stays at 0 instead of going
    // negative.
    Calm();
    sky->m_Clouds[0].x = kPlaneX - 120;
    sky->m_Clouds[0].y = 200;
    sky->Update();
    EXPECT_EQ(sky->m_gotCoinsCount, 0);
    EXPECT_TRUE(Playing(kLightning));
}

TEST_F(SkyFlightTest, ACoinIsCaughtWithinFourPixelsAndFliesToTheSlotAboveTheCount)
{
    struct Case {
        int dx;
        bool caught;
    };
    // The limit is inclusive on both sides. With dx = 4 the coin stands at 259 and its reference
    // point at 284, four pixels from the plane's 280, and it is caught; with 5 it is not.
    const Case cases[] = {{0, true}, {4, true}, {-4, true}, {5, false}, {-5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        Calm();
        sky->m_Coins[1].x = kPlaneX - 25 + c.dx;
        // 300 + 40 - 25 = 315 puts the coin's reference point on the centre line, so the
        // horizontal distance alone decides.
        sky->m_Coins[1].y = kPlaneTop + 40 - 25;
        sky->Update();
        EXPECT_EQ(IsSceneAnimationPlaying("coin_anim_1"), c.caught);
    }

    struct Slot {
        int count;
        const char* slot;
        int after;
    };
    // The coin flies to slot count + 1, but no further than 19, and the count stops at 20. So 18
    // goes to slot 19 and becomes 19, 19 goes to slot 19 as well and becomes 20, and 20 stays 20.
    const Slot slots[] = {{0, "coin_counter_1", 1}, {5, "coin_counter_6", 6}, {18, "coin_counter_19", 19},
                          {19, "coin_counter_19", 20}, {20, "coin_counter_19", 20}};
    for (const Slot& s : slots) {
        SCOPED_TRACE(s.count);
        Calm();
        sky->m_gotCoinsCount = s.count;
        // Starts the flight directly, whatever the coin's place. Index 2 plays "coin_anim_2":
        // animations count from 0, while the widgets count from 1, so index 0 moves "coin1".
        sky->CollectCoin(2);
        hxWidget* slot = gLayoutManager->FindWidget(s.slot);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(sky->flyOut_x, slot->GetIntByName("Left"));
        EXPECT_EQ(sky->inventory_flyOut_y, slot->GetIntByName("Top"));
        AnimationContainer* flight = CachedSceneAnimation("coin_anim_2");
        ASSERT_NE(flight, nullptr);
        const bool ended = RunUntil([] { return !IsSceneAnimationPlaying("coin_anim_2"); }, 20000);
        // The frame numbers and the paused flag tell a flight that is stuck from one that is
        // merely long.
        ASSERT_TRUE(ended) << flight->m_iCurrentFrame << " of " << flight->m_iEndFrame << " paused " << flight->m_bPaused;
        EXPECT_EQ(sky->m_gotCoinsCount, s.after);
    }
}

TEST_F(SkyFlightTest, TheCoinsFlightSwellsThenFollowsItsArcEveryFiveFrames)
{
    hxWidget* slot = gLayoutManager->FindWidget("coin_counter_1");
    hxWidget* coin = gLayoutManager->FindWidget("coin1");
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(coin, nullptr);
    struct Case {
        const char* what;
        int left, top;
    };
    // The first row starts the coin exactly where its flight ends, 25 pixels left of and above the
    // slot, so the distance is zero and the flight has its shortest length. The second has a real
    // way to go.
    const Case cases[] = {{"next to the slot", slot->GetIntByName("Left") - 25, slot->GetIntByName("Top") - 25},
                          {"far off", 700, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Calm();
        coin->SetIntByName("Left", c.left, 0);
        coin->SetIntByName("Top", c.top, 0);
        sky->CollectCoin(0);
        AnimationContainer* flight = CachedSceneAnimation("coin_anim_0");
        ASSERT_NE(flight, nullptr);
        const int n = flight->m_iEndFrame;
        const auto& left = flight->m_mapTracks["coin1|Left"].m_mapKeys;
        std::vector<int> frames;
        for (const auto& [frame, key] : left)
            frames.push_back(frame);
        // Keys are expected at 0 and 11 for the swelling, then from 22 on in steps of five, and at
        // the last frame. For n = 32 that gives 0, 11, 22, 27, 32: the loop stops short of n, so
        // the last key is not listed twice.
        std::vector<int> expected = {0, 11};
        for (int f = 22; f < n; f += 5)
            expected.push_back(f);
        expected.push_back(n);
        EXPECT_EQ(frames, expected);
        if (std::string(c.what) == "next to the slot")
            EXPECT_EQ(n, 32);
        else
            EXPECT_GT(n, 32);
        // The coin's reference point lands on the slot's corner, hence the 25 taken off its Left.
        EXPECT_EQ(left.at(n).m_strValue, std::to_string(slot->GetIntByName("Left") - 25));
        EXPECT_EQ(flight->m_mapTracks["coin1|Width"].m_mapKeys.at(11).m_strValue, "65");
        EXPECT_EQ(flight->m_mapTracks["coin1|Scale"].m_mapKeys.at(0).m_strValue, "1");
    }
}

TEST_F(SkyFlightTest, TheEndGivesHintsForAllButTheLastFiveCoinsOnceAndGoesOnByDestination)
{
    struct Case {
        int coins;
        int held;
        int next;
        int hintsAfter;
        int coinsShown;
        GameState to;
    };
    // Three coins give no hint and five give none either; 6 and 10 give one, and 20 give three.
    // What is left over after full fives is shown, so 6 shows 1 and 10 shows 0. Eight hints held
    // plus three stop at 9. Locations 3 and 4 have their own destinations; 2, 0 and 5 lead to
    // STATE_SCREEN_2_2.
    const Case cases[] = {
        {0, 0, 2, 0, 0, STATE_SCREEN_2_2},  {3, 0, 2, 0, 3, STATE_SCREEN_2_2},  {5, 0, 3, 0, 0, STATE_SCREEN_1_1},
        {6, 0, 4, 1, 1, STATE_SCREEN_4_1},  {10, 0, 0, 1, 0, STATE_SCREEN_2_2}, {20, 0, 5, 3, 0, STATE_SCREEN_2_2},
        {20, 8, 2, 9, 0, STATE_SCREEN_2_2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coins << " coins, " << c.held << " held, to " << c.next);
        // The row before has left for its destination, so the flight has to be entered again
        // before its state is set up.
        if (app->m_iState != STATE_PUZZLE_2_1A) {
            app->SetState(STATE_PUZZLE_2_1A, false);
            Run(1200);
        }
        Calm();
        THintManager& hints = *app->m_HintManager;
        hints.m_iHintAvailable = c.held;
        hints.m_iCoinsCount = 0;
        sky->m_gotCoinsCount = c.coins;
        sky->m_iNextLocation = c.next;
        // One second more than the two minutes a flight lasts, so the next Update has to end it.
        sky->m_fStartTime = static_cast<float>(GetGameTime()) - 121.0f;
        sky->Update();
        // The zeroed start time marks the flight as over. The second Update below relies on that:
        // it must not pay the hints again while the state change is still under way.
        EXPECT_EQ(sky->m_fStartTime, 0.0f);
        EXPECT_EQ(hints.m_iHintAvailable, c.hintsAfter);
        EXPECT_EQ(hints.m_iCoinsCount, c.coinsShown);
        // The coins are converted without being spent, so the count stays for the saved element.
        EXPECT_EQ(sky->m_gotCoinsCount, c.coins);
        sky->Update();
        EXPECT_EQ(hints.m_iHintAvailable, c.hintsAfter) << "the end runs once";
        ASSERT_TRUE(RunUntilState(c.to, 5000));
    }
}

TEST_F(SkyFlightTest, AnAddHintSavedRunningResumesAndEndsInOneHintAtMostNine)
{
    // 3 shows the ordinary gain to 4, and 9 shows that a full store stays at 9.
    for (int held : {3, 9}) {
        SCOPED_TRACE(held);
        Calm();
        app->m_HintManager->m_iHintAvailable = held;
        sky->m_gotCoinsCount = 12;
        sky->RefreshCoinCounter();
        PlaySceneAnimation(kAddHint, false);
        sky->SaveState();
        // Nothing may be left running, so that the animation found after the load can only have
        // been started by LoadState.
        gAnimationManager->StopAll();
        sky->LoadState(false);
        EXPECT_TRUE(Playing(kAddHint));
        // The counter waits for the animation.
        sky->m_gotCoinsCount = 0;
        sky->RefreshCoinCounter();
        std::string color;
        gLayoutManager->FindWidget("coin_counter_0")->GetValueByName("Color", color);
        EXPECT_NE(color, "0x00000000");
        ASSERT_TRUE(RunUntil([] { return !Playing(kAddHint); }, 5000));
        EXPECT_EQ(app->m_HintManager->m_iHintAvailable, std::min(9, held + 1));
        // The resumed animation brings a hint and leaves the coin count alone.
        EXPECT_EQ(sky->m_gotCoinsCount, 0);
    }
}

TEST_F(SkyFlightTest, TheElementKeepsItsOrderAndDamagedValuesReadWithinTheirRanges)
{
    sky->m_gotCoinsCount = 7;
    sky->m_iNextLocation = 3;
    sky->SaveState();
    // Compared as ordered lists, so an attribute that is moved, added or dropped fails here.
    EXPECT_EQ(Attributes(ClassElement("Puzzle_2_1A")),
              (std::vector<std::string>{"version", "m_fStartTime", "m_gotCoinsCount", "m_iNextLocation"}));
    EXPECT_EQ(Children(ClassElement("Puzzle_2_1A")), (std::vector<std::string>{"addHint", "HiddenObjectGame"}));

    struct Case {
        const char* coins;
        const char* next;
        int coinsRead;
        GameState to;
    };
    // Coins are brought into 0 to 20: "35" reads as 20 and "-4" as 0. A location that is out of
    // range or no number, such as "7" or "x", leads to STATE_SCREEN_2_2, while "4" and "3" keep
    // their own destinations.
    const Case cases[] = {{"35", "7", 20, STATE_SCREEN_2_2}, {"-4", "4", 0, STATE_SCREEN_4_1},
                          {"20", "x", 20, STATE_SCREEN_2_2}, {"0", "3", 0, STATE_SCREEN_1_1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        ClassElement("Puzzle_2_1A")->SetAttribute("m_gotCoinsCount", c.coins);
        ClassElement("Puzzle_2_1A")->SetAttribute("m_iNextLocation", c.next);
        // Cleared first, so that the time checked below must have been set by this load.
        sky->m_fStartTime = 0;
        sky->LoadState(true);
        EXPECT_EQ(sky->m_gotCoinsCount, c.coinsRead);
        EXPECT_EQ(sky->Destination(), c.to);
        EXPECT_FLOAT_EQ(sky->m_fStartTime, static_cast<float>(GetGameTime())) << "each load flies the full time";
    }
}

} // namespace

namespace {

// A new player sent into the flight from the menu steers by clicks into the sky for the full two
// minutes; the flight then goes on to the plane in the snow, its coins carried in the saved element.
class SkyFlightPlayThrough : public GameHarness {};

TEST_F(SkyFlightPlayThrough, ClicksSteerForTwoMinutesThenTheGameGoesOnToThePlane)
{
    ASSERT_NO_FATAL_FAILURE(StartAsNewPlayerIn(201, STATE_PUZZLE_2_1A));
    auto* sky = ScreenOf<TPuzzle_2_1A>(STATE_PUZZLE_2_1A);
    ASSERT_NE(sky, nullptr);
    const float start = sky->m_fStartTime;
    ASSERT_GT(start, 0.0f);
    const int heights[] = {150, 600, 300, 450};
    // The last click comes at 114 seconds and its wait ends at 116, short of the two minutes, so
    // the state must still be the flight after every round.
    for (int second = 0; second < 116; second += 2) {
        const int y = heights[(second / 2) % 4];
        ClickAt(512, y);
        // Of the four heights, 150, 300 and 450 give 110, 260 and 410; 600 would give 560 and is
        // held at 528.
        ASSERT_FLOAT_EQ(sky->m_HeightSpring.m_target, std::min(y - 40, 528)) << "at " << second << " s";
        RunMs(2000);
        ASSERT_EQ(app->m_iState, STATE_PUZZLE_2_1A) << "at " << second << " s";
    }
    const int coins = sky->m_gotCoinsCount;
    EXPECT_GE(coins, 0);
    EXPECT_LE(coins, 20);
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_2, 12000))
        << "start " << start << " now " << GetGameTime() << " flight " << sky->m_fStartTime;
    EXPECT_EQ(sky->m_fStartTime, 0.0f);
    // Lets the new scene settle before the save, which must name it as the player's state.
    Run(1200);
    SaveNow();
    EXPECT_EQ(SavedProfileState(), STATE_SCREEN_2_2);
    EXPECT_EQ(Saved("Puzzle_2_1A", "m_gotCoinsCount"), std::to_string(coins));
    EXPECT_EQ(Saved("Puzzle_2_1A", "m_iNextLocation"), "2");
    EXPECT_EQ(Saved("Puzzle_2_1A", "m_fStartTime"), "0");
}

} // namespace

namespace {

// The flight on the game's own generator, as a player flies it: clouds and coins respawn off to the
// right with their draws. Coins come onto the screen and, aimed at the plane, reach it; clouds come
// back at a random height about a third of the time and aimed at the plane otherwise. Each seed
// starts every cloud and coin on a respawn.
class SkyFlightDraws : public GameHarness {};

TEST_F(SkyFlightDraws, CoinsEnterTheScreenAndReachThePlaneAndCloudsTakeBothBranches)
{
    ASSERT_NO_FATAL_FAILURE(StartAsNewPlayerIn(201, STATE_PUZZLE_2_1A));
    auto* sky = ScreenOf<TPuzzle_2_1A>(STATE_PUZZLE_2_1A);
    ASSERT_NE(sky, nullptr);
    // The plane steered to the middle of the sky and left there.
    ClickAt(512, 400);
    // The plane's height enters the aim of respawning clouds, so the spring has to come to rest
    // first. A click at 400 means a top of 400 - 40 = 360.
    ASSERT_TRUE(RunUntil([&] { return std::fabs(sky->m_HeightSpring.m_position - 360.0f) < 1.0f; }, 20000))
        << sky->m_HeightSpring.m_position << " for " << sky->m_HeightSpring.m_target;
    hxWidget* plane = gLayoutManager->FindWidget("plane");
    ASSERT_NE(plane, nullptr);

    for (const uint32_t seed : {1u, 7u, 20261217u}) {
        SCOPED_TRACE(seed);
        Vyrn::SeedRand(seed);
        const float now = static_cast<float>(GetGameTime());
        // Renewed for each seed, so that the rounds together do not use up one flight and end it.
        sky->m_fStartTime = now;
        for (SkyCloud& cloud : sky->m_Clouds)
            cloud.fSpawnTime = now - 100.0f;
        for (int i = 0; i < TPuzzle_2_1A::kUsedCoins; ++i)
            sky->m_Coins[i].fSpawnTime = now - 100.0f;

        int coinsOnScreen = 0, coinsCaught = 0, aimed = 0, random = 0;
        bool onScreen[TPuzzle_2_1A::kUsedCoins] = {};
        bool flying[TPuzzle_2_1A::kUsedCoins] = {};
        // Holds each cloud's last known spawn time. It is filled after the times were set back, so
        // the first respawn already counts as a change.
        float spawned[8];
        for (int i = 0; i < 8; ++i)
            spawned[i] = sky->m_Clouds[i].fSpawnTime;
        float height = sky->m_HeightSpring.m_position;
        std::vector<int> randomHeights;
        RunUntil(
            [&] {
                for (int i = 0; i < TPuzzle_2_1A::kUsedCoins; ++i) {
                    hxWidget* coin = gLayoutManager->FindWidget("coin" + std::to_string(i + 1));
                    // Any part of the coin between the left edge and 1024 counts as on the screen.
                    const bool shown = coin && coin->GetIntByName("Left") > -coin->GetWidth() &&
                                       coin->GetIntByName("Left") < 1024;
                    // Adds one only when the coin was off the screen at the last check, so a coin
                    // crossing it counts once however many checks see it. The flights below are
                    // counted the same way.
                    coinsOnScreen += shown && !onScreen[i];
                    onScreen[i] = shown;
                    const bool nowFlying = IsSceneAnimationPlaying("coin_anim_" + std::to_string(i));
                    coinsCaught += nowFlying && !flying[i];
                    flying[i] = nowFlying;
                }
                for (int i = 0; i < 8; ++i) {
                    const SkyCloud& cloud = sky->m_Clouds[i];
                    // A changed spawn time is the sign of a respawn; storing the new one keeps the
                    // cloud from being counted again.
                    if (cloud.fSpawnTime == spawned[i])
                        continue;
                    spawned[i] = cloud.fSpawnTime;
                    hxWidget* widget = gLayoutManager->FindWidget("c" + std::to_string(i + 1));
                    // The height at which an aimed cloud's reference point lies 100 pixels above
                    // the plane's centre. With the plane at 360, 80 high, and PointerY 60 this is
                    // 360 + 40 - 60 - 100 = 240.
                    const int aimedY = static_cast<int>(height + plane->GetFloatByName("Height") * 0.5f -
                                                        static_cast<float>(widget->GetIntByName("PointerY")) - 100.0f);
                    // One pixel of tolerance covers the cut to whole numbers. A random height that
                    // happens to fall this close is counted as aimed.
                    if (std::abs(cloud.y - aimedY) <= 1) {
                        ++aimed;
                    } else {
                        ++random;
                        randomHeights.push_back(cloud.y);
                    }
                }
                // Kept for the next check, which compares a new cloud with the plane's height from
                // before that step.
                height = sky->m_HeightSpring.m_position;
                // Never satisfied on purpose: the lambda only observes, and RunUntil goes on to
                // its limit.
                return false;
            },
            40000);
        // The counts mean something only if the flight was still going on at the end of the round.
        ASSERT_EQ(app->m_iState, STATE_PUZZLE_2_1A);
        EXPECT_GE(coinsOnScreen, 3) << "coins that came onto the screen";
        EXPECT_GE(coinsCaught, 1) << "coins that reached the plane";
        EXPECT_GT(aimed, 0) << "clouds aimed at the plane";
        EXPECT_GT(random, 0) << "clouds at a random height";
        EXPECT_GT(aimed, random) << "the aimed branch is the likelier";
        // Heights that do not match the aim must still lie within the random range, 50 to 600
        // inclusive.
        for (int y : randomHeights) {
            EXPECT_GE(y, 50);
            EXPECT_LE(y, 600);
        }
    }
}

} // namespace
