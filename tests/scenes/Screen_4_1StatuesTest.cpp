// The hall's statues on the sample data: the items passed from one close-up to the next, the order
// free within a statue, what a wrong item hears, and the cabinet door that becomes the way on.
#include "scenes/GameHarness.h"

#include <string>

#include "hogame/HogameTestSupport.h"
#include "hogame/THintWindow.h"
#include "scenes/location34/TScreen_4_1.h"

using namespace gametest;

namespace {

constexpr const char* kHeadUp = "screen\\screen_4_1\\zoom_2\\head_up.xml";
constexpr const char* kPharaohOpening = "screen\\screen_4_1\\zoom_5\\opening.xml";
constexpr const char* kMaskOpening = "screen\\screen_4_1\\zoom_4\\mask_opening.xml";
constexpr const char* kPaperFallInZoom = "screen\\screen_4_1\\zoom_3\\paper_fall.xml";
constexpr const char* kPaperDown = "screen\\screen_4_1\\paper_fall.xml";
constexpr const char* kDoorOpen = "screen\\screen_4_1\\zoom_3\\door_open.xml";

class HallStatuesTest : public GameHarness {
protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        StartSilent();
        app->SetState(STATE_SCREEN_4_1, false);
        Run(50);
    }
    TScreen_4_1* Hall() { return ScreenOf<TScreen_4_1>(STATE_SCREEN_4_1); }
    void Use(const char* item, const char* target)
    {
        Give(item);
        Hold(STATE_SCREEN_4_1, item);
        Target(STATE_SCREEN_4_1, target);
    }
    bool HasPickable(const std::string& widget) { return GameHarness::HasPickable(STATE_SCREEN_4_1, widget); }
    void Pick(const std::string& widget) { GameHarness::Pick(STATE_SCREEN_4_1, widget); }
};

TEST_F(HallStatuesTest, AWrongItemOrNoneOnlySaysWhatIsMissing)
{
    struct Case {
        const char* held;
        const char* target;
        const char* said;
    };
    const Case cases[] = {
        {"inventory_awl", "zoom2_sword_target", "The knight usually carries some arms."},
        {"inventory_sword", "zoom5_scourge_wand_target", "This pharaon must care scourge and wang."},
        {"inventory_eye_l", "zoom4_tooth_target", "A nose is missing."},
        {"inventory_s_4_1key", "zoom4_eye_target_r", "An eye is missing."},
        {"inventory_tooth", "zoom4_eye_target_l", "An eye is missing."},
        {"inventory_awl", "zoom3_key_target", "This door is locked."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        app->m_HintWindow->HintBoxText.clear();
        Use(c.held, c.target);
        EXPECT_EQ(Comment(), c.said);
        EXPECT_TRUE(HasTargetRecord(STATE_SCREEN_4_1, c.target) || std::string(c.target) == "zoom2_sword_target");
    }
    EXPECT_FALSE(Hall()->m_bToothInstalled || Hall()->m_bEyeRInstalled || Hall()->m_bEyeLInstalled ||
                 Hall()->m_bBichInstalled || Hall()->m_bWandInstalled);
}

// The pharaoh opens on the second of his items, whichever comes first.
TEST_F(HallStatuesTest, ThePharaohOpensOnTheSecondItemInEitherOrder)
{
    for (bool wandFirst : {true, false}) {
        SCOPED_TRACE(wandFirst);
        StopAnimations();
        Hall()->m_bBichInstalled = Hall()->m_bWandInstalled = false;
        Hall()->RemoveTargetObject("zoom5_scourge_wand_target");
        Hall()->AddTargetObject("zoom5_scourge_wand_target", 2);
        Hall()->ShowZoom(5, kOpen, kAtOnce);
        Use(wandFirst ? "inventory_wand" : "inventory_bich", "zoom5_scourge_wand_target");
        EXPECT_TRUE(HasTargetRecord(STATE_SCREEN_4_1, "zoom5_scourge_wand_target"));
        EXPECT_FALSE(Playing(kPharaohOpening));
        EXPECT_EQ(hotest::Prop(wandFirst ? "zoom5_wand" : "zoom5_scourge", "Color"), "0xffffffff");
        Use(wandFirst ? "inventory_bich" : "inventory_wand", "zoom5_scourge_wand_target");
        EXPECT_FALSE(HasTargetRecord(STATE_SCREEN_4_1, "zoom5_scourge_wand_target"));
        EXPECT_TRUE(Playing(kPharaohOpening));
    }
    ASSERT_TRUE(RunOut(kPharaohOpening));
    EXPECT_TRUE(HasPickable("zoom5_sword"));
}

// The mask opens on the last of its three parts; either eye fits either socket.
TEST_F(HallStatuesTest, TheMaskOpensOnTheLastOfItsThreePartsAndEitherEyeFitsEitherSocket)
{
    Hall()->ShowZoom(4, kOpen, kAtOnce);
    Use("inventory_eye_r", "zoom4_eye_target_l");
    EXPECT_TRUE(Hall()->m_bEyeLInstalled);
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_eye_r"));
    Use("inventory_tooth", "zoom4_tooth_target");
    EXPECT_FALSE(Playing(kMaskOpening));
    Use("inventory_eye_l", "zoom4_eye_target_r");
    EXPECT_TRUE(Hall()->m_bEyeRInstalled);
    EXPECT_TRUE(Playing(kMaskOpening));
    ASSERT_TRUE(RunOut(kMaskOpening));
    EXPECT_TRUE(Hall()->m_bMouseOpened);
    EXPECT_TRUE(HasPickable("zoom4_key"));
}

// The awl lets the paper fall: the door is not opened while it falls, and the paper can be taken after.
TEST_F(HallStatuesTest, TheAwlDropsThePaperAndTheKeyOpensTheWayToTheLibrary)
{
    Target(STATE_SCREEN_4_1, "Target_zoom3");
    Run(1500);
    ASSERT_TRUE(Hall()->m_bZoom3);
    Pick("zoom3_awl");
    EXPECT_TRUE(Hall()->m_bAwlTaken);
    ASSERT_TRUE(RunOut(kPaperFallInZoom));
    ASSERT_TRUE(Playing(kPaperDown));
    EXPECT_FALSE(Hall()->m_bZoom3);
    Target(STATE_SCREEN_4_1, "Target_zoom3");
    EXPECT_FALSE(Hall()->m_bZoom3);
    ASSERT_TRUE(RunOut(kPaperDown));
    EXPECT_TRUE(HasPickable("s4_1_paper"));

    Target(STATE_SCREEN_4_1, "Target_zoom3");
    Run(1500);
    ASSERT_TRUE(Hall()->m_bZoom3);
    Use("inventory_s_4_1key", "zoom3_key_target");
    ASSERT_TRUE(RunOut(kDoorOpen));
    Run(3000);
    EXPECT_TRUE(Hall()->m_bZoom3Completed);
    int cursor = -1;
    for (const TargetObject& t : Hall()->m_TargetObjects)
        if (t.Widget == "Target_zoom3")
            cursor = t.Cursor;
    EXPECT_EQ(cursor, 6);
    Target(STATE_SCREEN_4_1, "Target_zoom3");
    EXPECT_FALSE(Hall()->m_bZoom3);
    ASSERT_TRUE(RunOutFadeOut());
    EXPECT_EQ(app->m_iState, STATE_SCREEN_4_2);
}

// Scourge, then the sword: the knight's head rises and gives the nose, which finishes him.
TEST_F(HallStatuesTest, TheKnightGivesHisNoseForTheSword)
{
    Target(STATE_SCREEN_4_1, "Target_zoom2");
    Run(1500);
    ASSERT_TRUE(Hall()->m_bZoom2);
    EXPECT_FALSE(HasTargetRecord(STATE_SCREEN_4_1, "zoom2_sword_target"));
    Pick("zoom2_bich");
    EXPECT_TRUE(Hall()->m_bBichTaken);
    EXPECT_TRUE(HasTargetRecord(STATE_SCREEN_4_1, "zoom2_sword_target"));
    Use("inventory_sword", "zoom2_sword_target");
    EXPECT_TRUE(Hall()->m_bSwordInstalled);
    ASSERT_TRUE(RunOut(kHeadUp));
    Pick("zoom2_tooth");
    EXPECT_TRUE(Hall()->m_bZoom2Complete);
    Run(4000);
    EXPECT_FALSE(hotest::Prop("Target_zoom2", "Visible") == "1");
}

// The knight's head saved while it rises rises on after the load and gives the nose then.
TEST_F(HallStatuesTest, TheKnightsHeadSavedWhileRisingGivesTheNoseAfterTheLoad)
{
    Target(STATE_SCREEN_4_1, "Target_zoom2");
    Run(1500);
    Pick("zoom2_bich");
    Use("inventory_sword", "zoom2_sword_target");
    ASSERT_TRUE(Playing(kHeadUp));
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_4_1, 20));
    EXPECT_TRUE(Hall()->m_bZoom2);
    EXPECT_TRUE(Hall()->m_bSwordInstalled);
    ASSERT_TRUE(Playing(kHeadUp));
    EXPECT_FALSE(HasPickable("zoom2_tooth"));
    ASSERT_TRUE(RunOut(kHeadUp));
    EXPECT_TRUE(HasPickable("zoom2_tooth"));
    Pick("zoom2_tooth");
    EXPECT_TRUE(Hall()->m_bZoom2Complete);
}

// While a close-up's frame still moves, another close-up asked for, or the same one closed, is ignored.
TEST_F(HallStatuesTest, ACloseUpAskedWhileTheFrameMovesIsIgnored)
{
    Target(STATE_SCREEN_4_1, "Target_zoom2");
    ASSERT_TRUE(Hall()->m_bZoom2);
    for (int zoom : {4, 5, 1}) {
        SCOPED_TRACE(zoom);
        Target(STATE_SCREEN_4_1, std::string("Target_zoom") + std::to_string(zoom));
        EXPECT_FALSE(Hall()->m_bZoom4 || Hall()->m_bZoom5 || Hall()->m_bZoom1);
    }
    Hall()->OnZoom2Close();
    EXPECT_TRUE(Hall()->m_bZoom2);
    Run(1500);
    Hall()->OnZoom2Close();
    EXPECT_FALSE(Hall()->m_bZoom2);
    Run(1500);
    Target(STATE_SCREEN_4_1, "Target_zoom4");
    EXPECT_TRUE(Hall()->m_bZoom4);
}

// The passage leads to the door scene; a second click restarts the fade-out and the state changes once.
TEST_F(HallStatuesTest, ThePassageLeadsToTheDoorScene)
{
    Target(STATE_SCREEN_4_1, "Target_Screen_4_4");
    Run(100);
    EXPECT_EQ(app->m_iState, STATE_SCREEN_4_1);
    Target(STATE_SCREEN_4_1, "Target_Screen_4_4");
    ASSERT_TRUE(RunOutFadeOut());
    EXPECT_EQ(app->m_iState, STATE_SCREEN_4_4);
    Run(2000);
    EXPECT_EQ(app->m_iState, STATE_SCREEN_4_4);
}

} // namespace
