// The animal-watching trip: the coin every second find drops and where it lands, the count kept over
// a visit elsewhere, the two ways the trip ends, the hint button's comment, the go-back area, and the
// panorama (hovering, clicks on the arrows, the cap on a late frame, a paused clock, the drag).
#include "TripHarness.h"

#include "SavedScene.h"

#include <algorithm>

#include "core/GameClock.h"
#include "files/XmlTestAccess.h"
#include "layout/hxWidget.h"

using namespace scenetest;

namespace {

class TripTest : public TripHarness {
protected:
    static hxWidget* W(const std::string& name) { return gLayoutManager->FindWidget(name); }
    // The hint-object click sound (effect 5) has played since it was marked.
    void MarkSound(int id) { app->m_SoundEffects.m_effects[static_cast<size_t>(id)].m_bLooping = 1; }
    bool SoundPlayed(int id) { return app->m_SoundEffects.m_effects[static_cast<size_t>(id)].m_bLooping == 0; }
    // Waits until every flight has landed.
    void Land() { ASSERT_TRUE(RunUntil([&] { return !Trip()->IsFlyOutRunning(); }, 5000)); }
};

TEST_F(TripTest, EverySecondFindDropsItsCoinUpToSixteen)
{
    EnterTrip();
    TScreen_1_7* trip = Trip();
    ASSERT_NE(trip, nullptr);
    struct Case {
        int before;        // the count before the find
        const char* coin;  // the coin collected, or none
    };
    const Case cases[] = {
        {0, nullptr},   {1, "coin2"},  {2, nullptr},  {3, "coin4"},   {4, nullptr},   {5, "coin6"},
        {7, "coin8"},   {9, "coin10"}, {11, "coin12"}, {13, "coin14"}, {14, nullptr}, {15, "coin16"},
        // Seventeen finds, then a second click on a flying animal: no coin 18 in the layout.
        {16, nullptr},  {17, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        trip->m_iHoFoundCount = c.before;
        const size_t collected = trip->hintObjectsFoundList.size();
        MarkSound(5);
        trip->OnHiddenObjectClick("i_pig");
        EXPECT_EQ(trip->m_iHoFoundCount, c.before + 1);
        if (!c.coin) {
            EXPECT_EQ(trip->hintObjectsFoundList.size(), collected);
            EXPECT_FALSE(SoundPlayed(5));
            continue;
        }
        ASSERT_EQ(trip->hintObjectsFoundList.size(), collected + 1);
        EXPECT_EQ(trip->hintObjectsFoundList.back(), c.coin);
        EXPECT_TRUE(SoundPlayed(5));
        Land();
    }
}

TEST_F(TripTest, TheCoinSitsOverTheAnimalWhereTheScreenShowsIt)
{
    EnterTrip();
    TScreen_1_7* trip = Trip();
    // The animal is 70 x 50 at 1140, 520; the coin 40 x 40.
    struct Case {
        const char* layer;
        float scroll;
        int left;
    };
    const Case cases[] = {
        {"2", 300.0f, 1140 + 35 - 20 - 300}, // the widest layer scrolled by 300
        {"2", 0.0f, 1140 + 35 - 20},
        {"12", 300.0f, 1140 + 35 - 20},      // past the scrolled layers
        {"-1", 300.0f, 1140 + 35 - 20},
        {"0", 300.0f, 1140 + 35 - 20},       // the screen's own layer does not scroll
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layer) + " " + std::to_string(c.scroll));
        trip->m_Panorama.Rest(c.scroll);
        gLayoutManager->SetScrollPosition(c.scroll);
        W("i_pig")->SetValueByName("Layer", c.layer, 0);
        ASSERT_EQ(W("i_pig")->GetIntByName("Layer"), std::stoi(c.layer));
        trip->m_iHoFoundCount = 1;
        trip->hintObjectsFoundList.clear();
        trip->m_HintObjects.clear();
        trip->OnHiddenObjectClick("i_pig");
        EXPECT_EQ(W("coin2")->GetIntByName("Left"), c.left);
        EXPECT_EQ(W("coin2")->GetIntByName("Top"), 520 + 25 - 20);
        Land();
    }
}

TEST_F(TripTest, TheCountSurvivesAVisitElsewhere)
{
    EnterTrip();
    for (const char* animal : {"i_ant-eater", "i_bronenosec", "i_monkey"})
        ASSERT_NO_FATAL_FAILURE(Spot(animal));
    ASSERT_EQ(Trip()->m_iHoFoundCount, 3);
    app->SetState(STATE_SCREEN_1_3, false);
    app->SetState(STATE_SCREEN_1_7, false);
    RunMs(1200);
    TScreen_1_7* trip = Trip();
    EXPECT_EQ(trip->m_iHoFoundCount, 3);
    EXPECT_EQ(Found(), 3);
    ASSERT_TRUE(InView("i_pig"));
    ASSERT_NO_FATAL_FAILURE(Spot("i_pig"));
    ASSERT_FALSE(trip->hintObjectsFoundList.empty());
    EXPECT_EQ(trip->hintObjectsFoundList.back(), "coin4");
}

TEST_F(TripTest, TheSavedTripHoldsTheCountTheShipAndTheFinds)
{
    EnterTrip();
    ASSERT_NO_FATAL_FAILURE(Spot("i_ant-eater"));
    TScreen_1_7* trip = Trip();
    const float frame = Anim(kShip)->m_fCurrentFrame;
    trip->SaveState();
    TiXmlElement* scene = xmltest::Raw(FindSceneState("Screen_1_7"));
    ASSERT_NE(scene, nullptr);
    EXPECT_STREQ(scene->Parent()->Value(), "Screen_1_7_State");
    EXPECT_EQ(AttributesOf(scene), (std::vector<std::string>{"version=1", "m_iHoFoundCount=1"}));
    EXPECT_EQ(ChildrenOf(scene), (std::vector<std::string>{"ship", "HiddenObjectGame"}));

    // A new visit puts the ship back where it stood; the scroll starts at 300 again.
    Trip()->m_Panorama.Rest(700.0f);
    app->SetState(STATE_SCREEN_1_3, false);
    app->SetState(STATE_SCREEN_1_7, false);
    EXPECT_GE(Anim(kShip)->m_fCurrentFrame, static_cast<float>(static_cast<int>(frame)));
    EXPECT_GT(frame, 30.0f);
    EXPECT_FALSE(Anim(kShip)->m_bPaused);
    EXPECT_FLOAT_EQ(trip->m_Panorama.m_target, 300.0f);
    EXPECT_EQ(Found(), 1);

    // A profile without the count reads it as 0.
    trip->SaveState();
    xmltest::Raw(FindSceneState("Screen_1_7"))->RemoveAttribute("m_iHoFoundCount");
    trip->LoadState(true);
    EXPECT_EQ(trip->m_iHoFoundCount, 0);
}

TEST_F(TripTest, TheShipsArrivalEndsTheTripWithAnimalsLeft)
{
    EnterTrip();
    TScreen_1_7* trip = Trip();
    ASSERT_EQ(trip->m_iCurState, 0);
    Anim(kShip)->m_fSpeed = 2000.0f;
    ASSERT_TRUE(RunUntil([&] { return app->m_iState == STATE_SCREEN_1_8; }, 10000));
    EXPECT_EQ(trip->m_iCurState, 1);
    EXPECT_EQ(trip->m_iHoFoundCount, 0);
}

TEST_F(TripTest, TheLastAnimalEndsTheTripAtOnceWithEightCoins)
{
    EnterTrip();
    TScreen_1_7* trip = Trip();
    for (const std::string& animal : Animals())
        trip->HandleObjectClick(animal);
    ASSERT_TRUE(RunUntil([&] { return Playing(kTripFadeOut); }, 10000));
    EXPECT_TRUE(Playing(kShip)) << "the ship sails on";
    ASSERT_TRUE(RunUntil([&] { return app->m_iState == STATE_SCREEN_1_8; }, 10000));
    EXPECT_EQ(trip->m_iCurState, 1);
    EXPECT_EQ(trip->m_iHoFoundCount, 17);
    const std::vector<std::string> coins = {"coin2", "coin4", "coin6", "coin8", "coin10", "coin12", "coin14", "coin16"};
    EXPECT_EQ(trip->hintObjectsFoundList, coins);
}

TEST_F(TripTest, TheHintButtonOnlyTalksAndTheWayBackOnlyClicks)
{
    EnterTrip();
    TScreen_1_7* trip = Trip();
    ClearComment();
    EXPECT_FALSE(trip->MakeHint());
    EXPECT_EQ(Comment(), "I can enjoy looking on rare animals here and get more hints.");
    EXPECT_FALSE(trip->CanGoBack());
    MarkSound(8);
    trip->GoBack();
    EXPECT_TRUE(SoundPlayed(8));
    RunMs(1500);
    EXPECT_EQ(app->m_iState, STATE_SCREEN_1_7);
    EXPECT_FALSE(Playing(kTripFadeOut));
}

// The trip has no close-ups: no layer of its screen is cut to a zoom frame's area.
TEST_F(TripTest, NoLayerIsCutToAZoomFramesArea)
{
    EnterTrip();
    for (size_t layer : {10u, 11u})
        EXPECT_TRUE(gLayoutManager->m_rcLayers[layer] == hxLayoutManager::DefaultLayerRect()) << layer;
}

class TripPanoramaTest : public TripTest {
protected:
    void EnterAt(float scroll)
    {
        EnterTrip();
        MoveTo(512, 300);
        Trip()->m_Panorama.Rest(scroll);
        RunMs(100);
    }
    float Target() { return Trip()->m_Panorama.m_target; }
    float Position() { return Trip()->m_Panorama.m_position; }
    void Hover(const char* arrow)
    {
        int x = 0, y = 0;
        ASSERT_TRUE(ScreenCentre(arrow, x, y));
        MoveTo(x, y);
    }
};

TEST_F(TripPanoramaTest, TheWidestLayerLeavesNineHundredPixelsToScroll)
{
    EnterTrip();
    EXPECT_EQ(gLayoutManager->GetScrollRange(), 900);
    EXPECT_FLOAT_EQ(Trip()->m_Panorama.m_stiffness, 40.0f);
    EXPECT_NEAR(Trip()->m_Panorama.m_damping, 12.649f, 0.001f);
}

TEST_F(TripPanoramaTest, RestingOnAnArrowGlidesAfterHalfASecondAtSixHundredPixelsASecond)
{
    EnterAt(0.0f);
    Hover("ScrollRight");
    EXPECT_EQ(app->m_Cursor.GetKind(), 4);
    RunMs(400);
    EXPECT_FLOAT_EQ(Target(), 0.0f);
    RunMs(1100);
    // Six hundred pixels for each second past the first half (one 10 ms step either way).
    const float rested = static_cast<float>(GetGameTime()) - Trip()->m_Panorama.m_fRightArrowTime;
    ASSERT_NEAR(rested, 1.5f, 0.05f);
    EXPECT_NEAR(Target(), 600.0f * (rested - 0.5f), 7.0f);
    RunMs(3000);
    EXPECT_FLOAT_EQ(Target(), 900.0f);
    EXPECT_FLOAT_EQ(Position(), 900.0f);
    // The trip keeps its scroll cursor at the end.
    EXPECT_EQ(app->m_Cursor.GetKind(), 4);
    MoveTo(512, 300);
    EXPECT_EQ(app->m_Cursor.GetKind(), 1);
    Hover("ScrollLeft");
    EXPECT_EQ(app->m_Cursor.GetKind(), 3);
    RunMs(1500);
    EXPECT_NEAR(Target(), 300.0f, 7.0f);
}

TEST_F(TripPanoramaTest, TheRightArrowWinsAndALateFrameMovesSixtyPixels)
{
    EnterAt(300.0f);
    TScreen_1_7* trip = Trip();
    const float now = static_cast<float>(GetGameTime());
    trip->m_Panorama.m_fRightArrowTime = now - 5.0f;
    trip->m_Panorama.m_fLeftArrowTime = now - 5.0f;
    trip->m_Panorama.m_fLastUpdateTime = now - 1.0f;
    trip->Update();
    EXPECT_NEAR(Target(), 360.0f, 0.01f);
}

TEST_F(TripPanoramaTest, APausedClockMovesNothing)
{
    EnterAt(300.0f);
    TScreen_1_7* trip = Trip();
    trip->OnScrollRightClick(nullptr);
    PauseGameTime(true);
    trip->m_Panorama.m_fRightArrowTime = static_cast<float>(GetGameTime()) - 5.0f;
    trip->Update();
    const float position = Position();
    for (int i = 0; i < 20; ++i)
        trip->Update();
    PauseGameTime(false);
    EXPECT_FLOAT_EQ(Position(), position);
    EXPECT_FLOAT_EQ(Target(), 900.0f);
}

TEST_F(TripPanoramaTest, AClickOnAnArrowGlidesToItsEndWithoutOvershoot)
{
    EnterAt(300.0f);
    ASSERT_TRUE(ClickShown("ScrollRight"));
    MoveTo(512, 300);
    EXPECT_FLOAT_EQ(Target(), 900.0f);
    float highest = 0.0f;
    ASSERT_TRUE(RunUntil([&] {
        highest = std::max(highest, Position());
        return Position() == 900.0f;
    }, 5000));
    EXPECT_LE(highest, 900.0f);
    EXPECT_FLOAT_EQ(ShownScroll(), 900.0f);
    ASSERT_TRUE(ClickShown("ScrollLeft"));
    MoveTo(512, 300);
    float lowest = 900.0f;
    ASSERT_TRUE(RunUntil([&] {
        lowest = std::min(lowest, Position());
        return Position() == 0.0f;
    }, 5000));
    EXPECT_GE(lowest, 0.0f);
}

TEST_F(TripPanoramaTest, ADragPastTheLeftEndMovesThePositionButNotTheView)
{
    EnterAt(0.0f);
    Drag(100);
    EXPECT_FALSE(Trip()->m_Panorama.m_bDragging);
    EXPECT_FLOAT_EQ(Position(), -100.0f);
    EXPECT_FLOAT_EQ(Target(), -100.0f);
    RunMs(100);
    EXPECT_FLOAT_EQ(ShownScroll(), 0.0f);
    EXPECT_EQ(app->m_Cursor.GetKind(), 1);
    // The next drag starts from what is shown, not from the position; to the left shows more of the right.
    Drag(-250);
    EXPECT_FLOAT_EQ(Position(), 250.0f);
    RunMs(100);
    EXPECT_FLOAT_EQ(ShownScroll(), 250.0f);
}

TEST_F(TripPanoramaTest, AMouseUpWithoutADragOnlyResetsTheCursor)
{
    EnterAt(300.0f);
    TScreen_1_7* trip = Trip();
    app->m_Cursor.SetKind(14);
    trip->OnPanoramaMouseUp(nullptr);
    trip->OnPanoramaDrag(nullptr);
    EXPECT_EQ(app->m_Cursor.GetKind(), 1);
    EXPECT_FLOAT_EQ(Position(), 300.0f);
    EXPECT_FLOAT_EQ(Target(), 300.0f);
}

} // namespace
