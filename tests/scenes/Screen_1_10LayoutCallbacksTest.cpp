// The stela on the sample data answers every callback its screens' layouts name: the scene entered
// with "-screen110" with its HUD and pause menu, with the bananas laid, and solved.
#include "StelaHarness.h"

#include "frontend/LayoutCallbacks.h"

using namespace scenetest;
using fetest::ExpectAnswered;

namespace {

class StelaLayoutCallbacksTest : public StelaHarness {};

TEST_F(StelaLayoutCallbacksTest, TheStelaFromTheStartSwitchThePauseMenuTheBananasAndTheDisc)
{
    ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerWith("-screen110", STATE_SCREEN_1_10));
    RunMs(1200);
    ASSERT_NE(Scene(), nullptr);
    ExpectAnswered("the stela", kStelaLayout);
    ExpectAnswered("the stela's HUD", "screen\\gamemenu\\layout.xml");
    app->m_pInGameMenu->OpenFastMenu();
    RunMs(500);
    ExpectAnswered("the pause menu", "screen\\FastMenu\\layout.xml");
    hxRegisterCallback::Run("FastMenuResume", nullptr);
    RunMs(500);

    ASSERT_NO_FATAL_FAILURE(LayTheBananas());
    ExpectAnswered("the bananas laid", kStelaLayout);
    hxRegisterCallback::Run("s_1_10_skip", nullptr);
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_TRUE(Visible("sun_disk"));
    ExpectAnswered("the disc free", kStelaLayout);
}

} // namespace
