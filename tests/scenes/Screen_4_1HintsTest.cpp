// The hall's hints on the sample data: the open close-up's comment, else the statue or passage of the
// next step with the hall turned toward it, the paper lying in the hall, and the rows that read the
// library's and the street's progress from saved players.
#include "scenes/GameHarness.h"

#include <cmath>
#include <string>
#include <vector>

#include "scenes/common/SceneView.h"
#include "scenes/location34/TScreen_4_1.h"
#include "scenes/location34/TScreen_4_2.h"
#include "scenes/location34/TScreen_4_3.h"
#include "scenes/location34/TScreen_4_4.h"

using namespace gametest;

namespace {

constexpr const char* kLook = "Lets look here.";

class HallHintsTest : public GameHarness {
protected:
    void EnterHall()
    {
        StartSilent();
        app->SetState(STATE_SCREEN_4_1, false);
        Run(1200);
        Listen();
    }
    void Listen()
    {
        gameHints = Hall()->m_pHint;
        Hall()->m_pHint = &hints;
    }
    void TearDown() override
    {
        if (gameHints && ScreenOf<TScreen_4_1>(STATE_SCREEN_4_1))
            Hall()->m_pHint = gameHints;
        GameHarness::TearDown();
    }
    TScreen_4_1* Hall() { return ScreenOf<TScreen_4_1>(STATE_SCREEN_4_1); }
    // One hint asked: what was said and where the glow fell (none, or the widget's centre).
    void ExpectHint(const char* said, const char* glowOn)
    {
        hints.effects.clear();
        ClearComment();
        EXPECT_TRUE(Hall()->MakeHint());
        EXPECT_EQ(Comment(), said);
        std::vector<gametest::EffectAt> expected;
        if (glowOn) {
            const SceneViewOrigin at = ViewOriginAtCentre(glowOn);
            expected.push_back({static_cast<int>(at.x), static_cast<int>(at.y), at.layer});
        }
        EXPECT_EQ(hints.effects, expected);
    }
    // The close-up flags as if only that one (1 to 5; 0 none) were open.
    void OpenOnly(int zoom)
    {
        bool* flags[] = {&Hall()->m_bZoom1, &Hall()->m_bZoom2, &Hall()->m_bZoom3, &Hall()->m_bZoom4, &Hall()->m_bZoom5};
        for (int i = 0; i < 5; ++i)
            *flags[i] = i + 1 == zoom;
    }
    static float Middle(const char* widget)
    {
        hxWidget* found = gLayoutManager->FindWidget(widget);
        return found ? found->GetFloatByName("Left") + 0.5f * found->GetFloatByName("Width") : -1.0f;
    }

    gametest::RecordingHints hints;
    THintInterface* gameHints = nullptr;
};

TEST_F(HallHintsTest, AtTheStartTheKnightIsPointedAtAndTheHallGlidesToHim)
{
    EnterHall();
    ASSERT_FLOAT_EQ(Hall()->m_ScrollSpring.m_position, 0.0f);
    ExpectHint(kLook, "Target_zoom2");
    EXPECT_FLOAT_EQ(Hall()->m_ScrollSpring.m_target, 430.0f);
    EXPECT_FLOAT_EQ(Middle("Target_zoom2"), 430.0f);
    ASSERT_TRUE(RunUntil([&] { return std::abs(Hall()->m_ScrollSpring.m_position - 430.0f) < 0.01f; }, 30000))
        << Hall()->m_ScrollSpring.m_position << " " << Hall()->m_ScrollSpring.m_target;
    EXPECT_NEAR(-gLayoutManager->m_fLayerOffsetX[2], 430.0f, 0.01f);
}

// With no close-up open, the first step not yet taken is pointed at.
TEST_F(HallHintsTest, TheStatuesAreHintedInTheOrderOfTheChain)
{
    EnterHall();
    bool TScreen_4_1::*const chain[] = {&TScreen_4_1::m_bBichTaken,     &TScreen_4_1::m_bEyeTaken,
                                        &TScreen_4_1::m_bZoom5Complete, &TScreen_4_1::m_bSwordInstalled,
                                        &TScreen_4_1::m_bZoom2Complete, &TScreen_4_1::m_bAwlTaken,
                                        nullptr /* the door's eye */,   &TScreen_4_1::m_bZoom4Complete};
    const struct {
        const char* said;
        const char* target;
    } cases[] = {{kLook, "Target_zoom2"}, {kLook, "Target_zoom1"}, {kLook, "Target_zoom5"},
                 {"I can put the sword here.", "Target_zoom2"}, {kLook, "Target_zoom2"},
                 {kLook, "Target_zoom3"}, {kLook, "Target_Screen_4_4"}, {kLook, "Target_zoom4"},
                 // The library not yet visited for its handle.
                 {kLook, "Target_zoom3"}};
    auto* door = ScreenOf<TScreen_4_4>(STATE_SCREEN_4_4);
    for (size_t done = 0; done < std::size(cases); ++done) {
        SCOPED_TRACE(done);
        Hall()->m_bWandTaken = done > 1;
        for (size_t i = 0; i < std::size(chain); ++i)
            if (chain[i])
                Hall()->*chain[i] = i < done;
        door->m_bEyePicked = done > 6;
        ExpectHint(cases[done].said, cases[done].target);
        EXPECT_FLOAT_EQ(Hall()->m_ScrollSpring.m_target, Middle(cases[done].target));
    }
    // The first statue wants both its eye and its wand taken.
    Hall()->m_bBichTaken = Hall()->m_bEyeTaken = true;
    Hall()->m_bWandTaken = false;
    ExpectHint(kLook, "Target_zoom1");
}

// An open close-up decides alone: its missing part, or nothing once it is whole; the hall stays.
TEST_F(HallHintsTest, AnOpenCloseUpPointsAtItsMissingPart)
{
    EnterHall();
    Hall()->m_PickableObjects.clear();
    struct Case {
        int zoom;
        std::vector<bool TScreen_4_1::*> done;
        const char* said;
        const char* glowOn;
    };
    const Case cases[] = {
        {1, {}, "If you see this message, some shit happened.", nullptr},
        {2, {}, "This warrior must care a sword.", "zoom2_sword_target"},
        {2, {&TScreen_4_1::m_bSwordInstalled}, "", nullptr},
        {3, {}, "If I had a key, I would open this door.", "zoom3_key_target"},
        {3, {&TScreen_4_1::m_bZoom3Completed}, "", nullptr},
        {4, {&TScreen_4_1::m_bEyeLInstalled}, "I can put an eye here.", "zoom4_eye_target_r"},
        {4, {&TScreen_4_1::m_bEyeRInstalled}, "I can put an eye here.", "zoom4_eye_target_l"},
        {4, {&TScreen_4_1::m_bEyeRInstalled, &TScreen_4_1::m_bEyeLInstalled}, "I can put nose here.",
         "zoom4_tooth_target"},
        {4, {&TScreen_4_1::m_bEyeRInstalled, &TScreen_4_1::m_bEyeLInstalled, &TScreen_4_1::m_bToothInstalled}, "",
         nullptr},
        {5, {&TScreen_4_1::m_bWandInstalled}, "The pharaon usually carries a wand and a scourge.",
         "zoom5_scourge_wand_target"},
        {5, {&TScreen_4_1::m_bBichInstalled}, "The pharaon usually carries a wand and a scourge.",
         "zoom5_scourge_wand_target"},
        {5, {&TScreen_4_1::m_bBichInstalled, &TScreen_4_1::m_bWandInstalled}, "", nullptr},
    };
    bool TScreen_4_1::*const parts[] = {&TScreen_4_1::m_bSwordInstalled, &TScreen_4_1::m_bZoom3Completed,
                                        &TScreen_4_1::m_bEyeLInstalled,   &TScreen_4_1::m_bEyeRInstalled,
                                        &TScreen_4_1::m_bToothInstalled,  &TScreen_4_1::m_bWandInstalled,
                                        &TScreen_4_1::m_bBichInstalled};
    Hall()->m_ScrollSpring.Rest(120.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", " << c.said);
        for (auto part : parts)
            Hall()->*part = false;
        for (auto part : c.done)
            Hall()->*part = true;
        OpenOnly(c.zoom);
        ExpectHint(c.said, c.glowOn);
        EXPECT_FLOAT_EQ(Hall()->m_ScrollSpring.m_target, 120.0f);
    }
    // The first open close-up in order decides.
    Hall()->m_bZoom2 = Hall()->m_bZoom5 = true;
    Hall()->m_bSwordInstalled = false;
    ExpectHint("This warrior must care a sword.", "zoom2_sword_target");
}

// The paper that fell into the hall is hinted, and the hall turned to it, only with no close-up open.
TEST_F(HallHintsTest, ThePaperIsNotHintedBehindACloseUp)
{
    EnterHall();
    Hall()->m_PickableObjects.clear();
    Hall()->OnPaperDown();
    Hall()->m_ScrollSpring.Rest(0.0f);
    for (int zoom = 1; zoom <= 5; ++zoom) {
        SCOPED_TRACE(zoom);
        OpenOnly(zoom);
        EXPECT_FALSE(Hall()->CanHintPickableObject("s4_1_paper"));
        EXPECT_TRUE(Hall()->CanHintPickableObject("zoom1_eye"));
    }
    // Zoom 5 open: the pharaoh's row speaks, not the paper.
    ExpectHint("The pharaon usually carries a wand and a scourge.", "zoom5_scourge_wand_target");
    EXPECT_FLOAT_EQ(Hall()->m_ScrollSpring.m_target, 0.0f);

    OpenOnly(0);
    hints.effects.clear();
    ClearComment();
    EXPECT_TRUE(Hall()->MakeHint());
    EXPECT_EQ(Comment(), "");
    ASSERT_EQ(hints.effects.size(), 1u);
    EXPECT_FLOAT_EQ(Hall()->m_ScrollSpring.m_target, Middle("s4_1_paper"));
}

// Past the mask: the library for the handle, back there with the street's book or its number, else
// the door scene.
TEST_F(HallHintsTest, TheLastRowsFollowTheLibraryAndTheStreetOfTheSavedPlayer)
{
    const struct {
        const char* fixture;
        bool numberDialled;
        const char* target;
    } cases[] = {
        {"HallBeforeTheLibrary.xml", false, "Target_zoom3"},
        {"HallStreetSearched.xml", false, "Target_zoom3"},
        {"HallPhoneNumberLearned.xml", false, "Target_zoom3"},
        {"HallPhoneNumberLearned.xml", true, "Target_Screen_4_4"},
        {"HallLibraryHandleTaken.xml", false, "Target_Screen_4_4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fixture << " " << c.numberDialled);
        ASSERT_NO_FATAL_FAILURE(LoadPlayer(c.fixture, STATE_SCREEN_4_1));
        Listen();
        ScreenOf<TScreen_4_2>(STATE_SCREEN_4_2)->m_bNumberCorrect = c.numberDialled;
        ExpectHint(kLook, c.target);
        EXPECT_FLOAT_EQ(Hall()->m_ScrollSpring.m_target, Middle(c.target));
        Hall()->m_pHint = gameHints;
        gameHints = nullptr;
    }
}

} // namespace
