// Scene 1_5's bird after a game saved between the last machete hit and its flight: the frame's step
// after the closing is not saved, so the scene starts the flight itself, whether zoom 1 comes back
// open (saved during its solved closing) or closed (saved after its close callback).
#include "NestHarness.h"

#include "hogame/TZoomScreenFrame.h"

using namespace nesttest;

namespace {

class NestSavedBirdTest : public EnteredNestTest {};

TEST_F(NestSavedBirdTest, TheBirdFliesAfterLoadingAGameSavedBeforeItsFlight)
{
    struct Case {
        const char* name;
        bool afterCloseCallback;
    };
    for (const Case c : {Case{"saved during the solved closing", false}, Case{"saved after the close callback", true}}) {
        SCOPED_TRACE(c.name);
        if (c.afterCloseCallback) {
            StartProgramAgain();
            app->SetState(STATE_SCREEN_1_5, false);
            Run(1200);
            nest = Nest();
        }
        Target("Target_Zoom1");
        ASSERT_TRUE(Settle());
        nest->m_iMacheteHits = 3;
        HoldNew("inventory_machete");
        Target("zoom1_machete_target");
        ASSERT_TRUE(RunOut("screen\\screen_1_5\\Zoom_1\\layer4.xml"));
        ASSERT_TRUE(ClosingSolved());
        if (c.afterCloseCallback) {
            ASSERT_TRUE(RunUntil([&] { return !nest->m_bZoom1; }, 5000));
            ASSERT_FALSE(Playing(kBirdFlyAway));
        } else {
            ASSERT_TRUE(nest->m_bZoom1);
        }
        ASSERT_NO_FATAL_FAILURE(SaveAndLoadAgain());
        nest = Nest();
        ASSERT_EQ(nest->m_iMacheteHits, 4);
        if (!c.afterCloseCallback) {
            EXPECT_TRUE(nest->m_bZoom1) << "the view comes back open";
            EXPECT_FALSE(nest->m_bBirdAway);
            EXPECT_FALSE(Playing(kBirdFlyAway));
            ClickAt(20, 20);
        } else {
            EXPECT_FALSE(nest->m_bZoom1);
        }
        EXPECT_TRUE(RunUntil([&] { return nest->m_bBirdAway; }, 5000));
        EXPECT_FALSE(nest->m_bZoom1);
        EXPECT_EQ(SavedNow("m_bBirdAway"), "1");
    }
}

} // namespace
