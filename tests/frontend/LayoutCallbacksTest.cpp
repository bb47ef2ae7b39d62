// Each front-end screen on the sample data, entered as a player reaches it, answers every callback its
// layouts name: the login, the main menu, the options, the player selection, the yes/no questions,
// the story intro's slides, the opening trailer and the game's end.
#include "FrontEndHarness.h"
#include "LayoutCallbacks.h"

using namespace fetest;

namespace {

// Each test walks the front end from screen to screen and calls ExpectAnswered while a screen is
// up, because the check reads only the layouts and widgets loaded at that moment. The steps build
// on each other, so their order matters.
class LayoutCallbacksTest : public FrontEndHarness {
protected:
    // A layout counts as loaded as long as the manager has widgets for it; null means it is gone.
    bool Loaded(const std::string& layout) { return gLayoutManager->GetLayoutWidgets(layout) != nullptr; }
};

TEST_F(LayoutCallbacksTest, TheMenuAndItsDialogsAnswerEveryNameOfTheirLayouts)
{
    // A fatal failure inside a helper only leaves the helper, so the macro is needed to end the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(StartToMenu());
    ASSERT_TRUE(Menu()->m_Login.m_bShown);
    ExpectAnswered("the first start's login", "screen\\Login\\layout.xml");
    Type("Tester");
    Press(kKeyReturn);
    ExpectAnswered("the main menu", "screen\\mainmenu\\layout.xml");

    ASSERT_TRUE(Click("menu_options"));
    ExpectAnswered("the options", "screen\\Options\\layout.xml");
    ASSERT_TRUE(Click("options_ok"));

    ASSERT_TRUE(Click("Text"));
    ExpectAnswered("the player selection", "screen\\SelectPlayer\\layout.xml");
    ASSERT_TRUE(Click("selplr_new"));
    ExpectAnswered("a new player's name", "screen\\Login\\layout.xml");
    Type("Ann");
    Press(kKeyReturn);
    ASSERT_TRUE(Click("selplr_delete"));
    ExpectAnswered("the question before a player is deleted", "screen\\YesNo\\layout.xml");
    ASSERT_TRUE(Click("YN_NoButton"));
    ASSERT_TRUE(Click("selplr_ok"));

    ASSERT_TRUE(Click("menu_exit"));
    ExpectAnswered("the question before the game ends", "screen\\YesNo\\layout.xml");
    ASSERT_TRUE(Click("YN_NoButton"));
    EXPECT_FALSE(Loaded("screen\\YesNo\\layout.xml"));
}

TEST_F(LayoutCallbacksTest, TheCutScenesAnswerEveryNameOfTheirLayouts)
{
    ASSERT_NO_FATAL_FAILURE(StartToMenu());
    Type("Tester");
    Press(kKeyReturn);

    ASSERT_TRUE(Click("menu_play"));
    ASSERT_TRUE(RunUntilState(STATE_INTRO, 3000));
    for (int slide = 1; slide <= 6; ++slide) {
        const std::string layout = "screen\\intro\\" + std::to_string(slide) + "\\layout.xml";
        // Loaded is tested before the click, so a slide that has come up is not clicked away
        // before its check. For slide 3, each poll clicks "intro2_Back" until slide 3's layout is
        // there; a click without effect is simply repeated.
        ASSERT_TRUE(RunUntil([&] {
            if (Loaded(layout))
                return true;
            Click("intro" + std::to_string(slide - 1) + "_Back");
            return false;
        }, 20000)) << layout;
        ExpectAnswered("the story intro's slide " + std::to_string(slide), layout);
    }

    // Nothing waits after SetState, so the scene's layouts must be loaded by the time it returns.
    app->SetState(STATE_TRAILER1, false);
    ExpectAnswered("the opening trailer", "screen\\Trailer1\\layout.xml");

    app->SetState(STATE_GAMEEND, false);
    ExpectAnswered("the game's end", "screen\\outro\\1\\layout.xml");
}

} // namespace
