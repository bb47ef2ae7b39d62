// Scene 1_5 on the sample data answers every callback its screens' layouts name: the scene with its
// HUD, the bark, the well, zoom 4 and the statue each open in the zoom frame with its own close
// callback, the cut-scene, and the scene entered as a new player with "-screen105"; nothing it asks
// for is missing.
#include "NestHarness.h"

#include "frontend/LayoutCallbacks.h"

using namespace nesttest;
using fetest::ExpectAnswered;

namespace {

class NestLayoutCallbacksTest : public EnteredNestTest {};

TEST_F(NestLayoutCallbacksTest, TheSceneItsFourViewsAndTheCutScene)
{
    ExpectAnswered("scene 1_5", kSceneLayout);
    ExpectAnswered("scene 1_5's HUD", "screen\\gamemenu\\layout.xml");
    struct View {
        const char* target;
        const char* layout;
        const char* closeCallback;
    };
    const View views[] = {
        {"Target_Zoom1", kZoom1Layout, "S15_ZOOM1_CLOSE"},
        {"Target_Zoom3", kZoom3Layout, "S15_ZOOM3_CLOSE"},
        {"Target_Zoom4", kZoom4Layout, "S15_ZOOM4_CLOSE"},
        {"Target_Puzzle", kPuzzleLayout, "S15_ZOOMP_CLOSE"},
    };
    for (const View& v : views) {
        Target(v.target);
        ASSERT_TRUE(Settle()) << v.target;
        ExpectAnswered(v.target, v.layout);
        ExpectAnswered("the zoom frame", Big().m_strFrameLayout.c_str());
        EXPECT_EQ(Prop("global_zoom_frame_close_field", "OnClickCallback"), v.closeCallback);
        ClickAt(20, 20);
        const auto anyOpen = [&] { return nest->m_bZoom1 || nest->m_bZoom3 || nest->m_bZoom4 || nest->m_bZoomPuzzle; };
        ASSERT_TRUE(RunUntil([&] { return !anyOpen() && !Tweening(Big()); }, 5000)) << v.target;
        Run(300);
        if (TrailerShown()) {
            ExpectAnswered("the cut-scene", kTrailerLayout);
            EXPECT_EQ(Prop("Trailer_105_Skip", "OnClickCallback"), "TrailerSkipBtn1051");
            ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer());
        }
        ASSERT_TRUE(Settle());
    }
    EXPECT_TRUE(nest->m_bTrailer105Shown);
    ExpectNothingMissing();
}

class NestNewPlayerTest : public NestHarness {};

TEST_F(NestNewPlayerTest, ANewPlayerStartedInTheScene)
{
    ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerWith("-screen105", STATE_SCREEN_1_5));
    Run(1200);
    ExpectAnswered("scene 1_5 from the menu", kSceneLayout);
    EXPECT_EQ(Nest()->m_iCurState, 1);
    for (const char* target : {"Target_Zoom1", "Target_Zoom3", "Target_Zoom4", "Target_Puzzle"})
        EXPECT_EQ(Prop(target, "Visible"), "1") << target;
    ExpectNothingMissing();
}

} // namespace
