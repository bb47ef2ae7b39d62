// The hut on the sample data answers every callback its layouts name: the scene in both searches with
// its HUD, its two cut-scenes, the tutorial window and the found window over it.
#include "scenes/GameHarness.h"

#include "frontend/LayoutCallbacks.h"
#include "scenes/location34/TScreen_3_2.h"
#include "scenes/location34/TScreen_3_5.h"

using namespace gametest;
using fetest::ExpectAnswered;

namespace {

class HutLayoutCallbacksTest : public GameHarness {};

TEST_F(HutLayoutCallbacksTest, TheHutItsCutScenesAndWindowsInBothSearches)
{
    StartSilent();
    app->SetState(STATE_SCREEN_3_2, false);
    Run(1200);
    auto* hut = ScreenOf<TScreen_3_2>(STATE_SCREEN_3_2);
    ASSERT_NE(hut, nullptr);
    ExpectAnswered("the hut", "screen\\Screen_3_2\\layout.xml");
    ExpectAnswered("the HUD", "screen\\gamemenu\\layout.xml");
    ASSERT_TRUE(TrailerRunning("Trailer0302A"));
    ExpectAnswered("the opening", "screen\\Trailer0302A\\layout.xml");
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0302A"));
    ASSERT_TRUE(app->m_TutorialWindow.m_bOpened);
    ExpectAnswered("the tutorial window", "screen\\Tutorial\\layout.xml");

    hut->OnAllObjectsFound();
    Run(300);
    ExpectAnswered("the found window", "screen\\SceneryObjectsFound\\layout.xml");
    ScreenOf<TScreen_3_5>(STATE_SCREEN_3_5)->m_iCurState = 1;
    app->m_FoundWindow.OnOkClick(nullptr);
    ASSERT_TRUE(RunUntil([] { return TrailerRunning("Trailer0302B"); }, 3000));
    ExpectAnswered("the closing", "screen\\Trailer0302B\\layout.xml");
    ASSERT_EQ(hut->m_iCurState, 4);
    ExpectAnswered("the hut in its second search", "screen\\Screen_3_2\\layout.xml");
}

} // namespace
