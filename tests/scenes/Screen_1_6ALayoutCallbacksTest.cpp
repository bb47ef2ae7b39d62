// The differences picture on the sample data answers every callback its screens' layouts name: the
// picture with its HUD and pause menu, the found window with the machete, and the picture resumed
// from a profile in the middle of the search.
#include "DifferencesHarness.h"

#include "frontend/LayoutCallbacks.h"

using namespace scenetest;
using fetest::ExpectAnswered;

namespace {

class DifferencesLayoutCallbacksTest : public DifferencesHarness {};

TEST_F(DifferencesLayoutCallbacksTest, ThePictureThePauseMenuAndTheFoundWindow)
{
    ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerInThePicture());
    ExpectAnswered("the differences picture", kDifferencesLayout);
    ExpectAnswered("the picture's HUD", "screen\\gamemenu\\layout.xml");
    app->m_pInGameMenu->OpenFastMenu();
    RunMs(500);
    ExpectAnswered("the pause menu", "screen\\FastMenu\\layout.xml");
    hxRegisterCallback::Run("FastMenuResume", nullptr);
    RunMs(500);

    for (const std::string& name : Differences())
        ASSERT_NO_FATAL_FAILURE(Find(name));
    ASSERT_TRUE(RunUntil([&] { return app->m_FoundWindow.IsShown(); }, 3000));
    ExpectAnswered("the found window", "screen\\SceneryObjectsFound\\layout.xml");
}

TEST_F(DifferencesLayoutCallbacksTest, ThePictureResumedInTheMiddleOfTheSearch)
{
    ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerInThePicture());
    ASSERT_NO_FATAL_FAILURE(Find("item_6"));
    app->SaveGame(profile);
    app->SetState(STATE_SCREEN_1_5, false);
    ASSERT_TRUE(app->LoadGame(profile));
    ASSERT_EQ(app->m_iState, STATE_SCREEN_1_6A);
    RunMs(1200);
    EXPECT_EQ(FoundDifferences(), 1);
    ExpectAnswered("the resumed picture", kDifferencesLayout);
}

} // namespace
