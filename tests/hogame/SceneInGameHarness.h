#pragma once
// A test scene played in the running game as the tent's scene (1_2): the game started, the scene set
// in, the logos played out to the menu and the scene entered, with a fake cursor and click penalty.
#include <memory>
#include <utility>

#include "FindTestSupport.h"
#include "PlayHarness.h"

namespace hotest {

class SceneInGameHarness : public PlayHarness {
protected:
    // make builds the scene once the game has started; scene is left pointing at it.
    template <class Scene, class Make>
    void EnterScene(Scene*& scene, Make make)
    {
        StartGame();
        app->m_pCursor = &cursor;
        cursor.kind = 1;
        std::unique_ptr<Scene> owned = make();
        scene = owned.get();
        scene->m_pPenalty = &penalty;
        app->SetScene(STATE_SCREEN_1_2, std::move(owned));
        // The logos play out first.
        ASSERT_TRUE(RunUntilState(STATE_MAIN_MENU, 20000));
        app->SetState(STATE_SCREEN_1_2, false);
    }
    void TearDown() override
    {
        if (app)
            app->m_pCursor = nullptr;
        PlayHarness::TearDown();
    }
    FakeCursor cursor;
    FakePenalty penalty;
};

} // namespace hotest
