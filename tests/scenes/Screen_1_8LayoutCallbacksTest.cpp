// Scene 1_8 on the sample data answers every callback its screens' layouts name: the scene with its
// HUD and first cut-scene, zoom 4, the lianas puzzle and the second cut-scene, and the scene entered
// as a new player with "-screen108".
#include "LadderHarness.h"

#include "frontend/LayoutCallbacks.h"

using namespace scenetest;
using fetest::ExpectAnswered;

namespace {

class LadderLayoutCallbacksTest : public LadderHarness {};

TEST_F(LadderLayoutCallbacksTest, TheSceneItsViewsAndItsCutScenes)
{
    EnterScene();
    ExpectAnswered("the first cut-scene", kCutSceneA);
    ASSERT_NO_FATAL_FAILURE(SkipCutScene("Trailer0108A"));
    ExpectAnswered("the scene", kLadderLayout);
    ExpectAnswered("the scene's HUD", "screen\\gamemenu\\layout.xml");
    Target("Target_Zoom4");
    ASSERT_TRUE(Settle());
    ExpectAnswered("zoom 4", kZoom4Layout);
    ExpectAnswered("the zoom frame", Big().m_strFrameLayout.c_str());
    EXPECT_EQ(Prop("global_zoom_frame_close_field", "OnClickCallback"), "S18_ZOOM4_CLOSE");
    ClickAt(20, 20);
    ASSERT_TRUE(RunUntil([&] { return !Scene()->m_bZoom4; }, 3000));
    ASSERT_TRUE(Settle());
    Scene()->m_bLadderInstalled = true;
    Target("Target_Zoom1");
    ASSERT_TRUE(Settle());
    ExpectAnswered("the lianas", kLianasLayout);
    EXPECT_EQ(Prop("global_zoom_frame_close_field", "OnClickCallback"), "S18_ZOOM1_CLOSE");
    ClickAt(20, 20);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Scene()->m_bZoom1);
    for (const std::string& name : KeptObjects())
        Scene()->HandleObjectClick(name);
    ASSERT_TRUE(RunUntil([&] { return CutSceneShown("Trailer0108B"); }, 10000));
    ExpectAnswered("the second cut-scene", kCutSceneB);
}

TEST_F(LadderLayoutCallbacksTest, ANewPlayerStartedUnderTheLianas)
{
    ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerWith("-screen108", STATE_SCREEN_1_8));
    Run(1200);
    ExpectAnswered("the scene from the menu", kLadderLayout);
    EXPECT_TRUE(CutSceneShown("Trailer0108A"));
}

} // namespace
