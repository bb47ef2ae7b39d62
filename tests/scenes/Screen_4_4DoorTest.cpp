// The door's puzzle on the sample data: the paper under the door and through the gap, the eye pushed
// out with the awl and pulled back on the paper, the handle fitted and the way to the street.
#include "Location34Harness.h"

#include <string>

#include "hogame/HogameTestSupport.h"
#include "hogame/THintWindow.h"
#include "scenes/location34/TScreen_4_4.h"

using namespace loc34test;

namespace {

constexpr const char* kPaperPush = "screen\\screen_4_4\\zoom_2\\paper_2.xml";
constexpr const char* kEyePush = "screen\\screen_4_4\\zoom_1\\eye_push.xml";
constexpr const char* kPaperPull = "screen\\screen_4_4\\zoom_2\\paper_3.xml";

class StreetDoorTest : public Location34Harness {
protected:
    void SetUp() override
    {
        Location34Harness::SetUp();
        StartSilent();
        app->SetState(STATE_SCREEN_4_4, false);
        Run(50);
    }
    TScreen_4_4* Door() { return ScreenOf<TScreen_4_4>(STATE_SCREEN_4_4); }
    std::string Said() const { return app->m_HintWindow ? app->m_HintWindow->HintBoxText : std::string(); }
    void ClearSaid()
    {
        if (app->m_HintWindow)
            app->m_HintWindow->HintBoxText.clear();
    }
    bool RunOut(const std::string& animation)
    {
        const bool ended = RunUntil([&] { return !Playing(animation); }, 5000);
        Run(30);
        return ended;
    }
    static std::string ColorOf(const std::string& widget) { return hotest::Prop(widget, "Color"); }
    static bool IsShown(const std::string& widget) { return hotest::Prop(widget, "Visible") == "1"; }
    int TargetCursor(const std::string& name)
    {
        for (const TargetObject& t : Door()->m_TargetObjects)
            if (t.Widget == name)
                return t.Cursor;
        return -1;
    }
    void PickEye()
    {
        for (PickableObject& p : Door()->m_PickableObjects)
            if (p.widgetName == "zoom2_eye") {
                Door()->OnPickableObjectClick(gLayoutManager->FindWidget("zoom2_eye"), &p);
                return;
            }
        ADD_FAILURE() << "no pickable eye";
    }
    // The gap's paper placed and pushed through.
    void PushPaperThrough()
    {
        Give("inventory_paper");
        Hold(STATE_SCREEN_4_4, "inventory_paper");
        Target(STATE_SCREEN_4_4, "zoom2_paper_target");
        Target(STATE_SCREEN_4_4, "zoom2_paper_target");
        ASSERT_TRUE(RunOut(kPaperPush));
    }
};

// Before its turn each step only says why not.
TEST_F(StreetDoorTest, EachStepOutOfTurnOnlySaysWhy)
{
    struct Case {
        const char* target;
        const char* held;
        const char* said;
    };
    const Case cases[] = {
        {"zoom2_paper_target", nullptr, "The gap betwean the door and floor is wide enought to put something in it."},
        {"zoom1_eye_target", nullptr, "Hm... an eye. But it is definitelly not a man watching at me."},
        {"zoom1_eye_target", "inventory_awl", "If I push the eye inside, I would not be able to get it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        ClearSaid();
        if (c.held) {
            Give(c.held);
            Hold(STATE_SCREEN_4_4, c.held);
        }
        Target(STATE_SCREEN_4_4, c.target);
        EXPECT_EQ(Said(), c.said);
    }
    EXPECT_FALSE(Door()->m_bEyePushed);
    EXPECT_FALSE(Playing(kEyePush));
    EXPECT_EQ(TargetCursor("zoom1_eye_target"), 2);
}

TEST_F(StreetDoorTest, ThePaperCarriesTheEyeBackThroughTheGap)
{
    Give("inventory_paper");
    Hold(STATE_SCREEN_4_4, "inventory_paper");
    Target(STATE_SCREEN_4_4, "zoom2_paper_target");
    EXPECT_TRUE(Door()->m_bPaperInstalled);
    EXPECT_EQ(TargetCursor("zoom2_paper_target"), 14);
    EXPECT_EQ(ColorOf("paper"), "0xffffffff");
    Target(STATE_SCREEN_4_4, "zoom2_paper_target");
    EXPECT_EQ(TargetCursor("zoom2_paper_target"), -1);
    ASSERT_TRUE(RunOut(kPaperPush));
    EXPECT_TRUE(Door()->m_bPaperPushed);
    EXPECT_EQ(TargetCursor("zoom2_paper_target"), 2);
    ClearSaid();
    Target(STATE_SCREEN_4_4, "zoom2_paper_target");
    EXPECT_EQ(Said(), "This paper will be useful to get an eye.");

    Give("inventory_awl");
    Hold(STATE_SCREEN_4_4, "inventory_awl");
    Target(STATE_SCREEN_4_4, "zoom1_eye_target");
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_awl"));
    ASSERT_TRUE(RunOut(kEyePush));
    EXPECT_TRUE(Door()->m_bEyePushed);
    // The keyhole's target now stands for the door.
    EXPECT_EQ(TargetCursor("Target_Zoom_1"), 2);
    EXPECT_EQ(TargetCursor("zoom2_paper_target"), 14);

    Target(STATE_SCREEN_4_4, "zoom2_paper_target");
    ASSERT_TRUE(RunOut(kPaperPull));
    EXPECT_TRUE(Door()->m_bPaperEyeGet);
    PickEye();
    EXPECT_TRUE(Door()->m_bEyePicked);
    EXPECT_FALSE(IsShown("Target_Zoom_2"));
}

TEST_F(StreetDoorTest, TheDoorWantsTheHandleAndThenLeadsToTheStreet)
{
    Door()->m_bEyePushed = true;
    ClearSaid();
    Target(STATE_SCREEN_4_4, "Target_Zoom_1");
    EXPECT_EQ(Said(), "No handle.");
    EXPECT_FALSE(Door()->m_bZoom1);

    Give("inventory_s_4_1_handle");
    Hold(STATE_SCREEN_4_4, "inventory_s_4_1_handle");
    Target(STATE_SCREEN_4_4, "Target_Zoom_1");
    EXPECT_TRUE(Door()->m_bHandleInstalled);
    EXPECT_EQ(TargetCursor("Target_Zoom_1"), 6);
    EXPECT_TRUE(IsShown("Particle_Screen_4_3"));
    EXPECT_EQ(ColorOf("s4_4_handle"), "0xffffffff");

    Target(STATE_SCREEN_4_4, "Target_Zoom_1");
    ASSERT_TRUE(RunOutFadeOut());
    EXPECT_EQ(app->m_iState, STATE_SCREEN_4_3);
}

// A second click during the fade-out starts it again; the hall is entered once.
TEST_F(StreetDoorTest, TheWayBackByItsTargetChangesTheStateOnce)
{
    Target(STATE_SCREEN_4_4, "Target_goto_back");
    Run(100);
    Target(STATE_SCREEN_4_4, "Target_goto_back");
    ASSERT_TRUE(RunOutFadeOut());
    EXPECT_EQ(app->m_iState, STATE_SCREEN_4_1);
}

} // namespace
