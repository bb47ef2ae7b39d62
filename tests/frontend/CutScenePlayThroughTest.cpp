// The cut-scenes played through on the sample data as a player meets them: the intro film left with
// Escape, the opening trailer clicked through, the story intro read to its end and skipped, and the
// game's end with OK; then the profile as the next run finds it.
#include "CutSceneHarness.h"
#include "files/XmlTestAccess.h"

#include "hogame/GameSaveDocument.h"

using namespace fetest;

namespace {

class CutScenePlayThroughTest : public CutSceneHarness {
protected:
    // The game up to the menu, a first player named.
    void StartAsTester()
    {
        Start();
        ASSERT_TRUE(RunUntilState(STATE_MAIN_MENU, 20000));
        ASSERT_TRUE(RunUntil([&] { return !Menu()->m_bBusy; }, 3000));
        Type("Tester");
        Press(kKeyReturn);
        ASSERT_FALSE(Menu()->m_Login.m_bShown);
    }
    // Clicks the first of the widgets that is up, every half second, until the state is reached.
    bool ClickThrough(const std::vector<std::string>& widgets, GameState until, int maxClicks = 80)
    {
        for (int i = 0; i < maxClicks && app->m_iState != until; ++i) {
            for (const std::string& name : widgets)
                if (Click(name))
                    break;
            RunUntil([] { return false; }, 500);
        }
        return app->m_iState == until;
    }
    static constexpr int kKeyEscape = 27;
};

TEST_F(CutScenePlayThroughTest, IntroFilmLeftWithEscape)
{
    data.Write("video/intro.ogg", [] {
        std::string bytes;
        plat::ReadWholeFile(std::string(VYRN_FIXTURES_DIR) + "/layout/video/clip.ogg", &bytes);
        return bytes;
    }());
    StartAsTester();
    app->SetState(STATE_INTRO_VIDEO, false);
    RunUntil([] { return false; }, 1000);
    ASSERT_EQ(app->m_iState, STATE_INTRO_VIDEO);
    ASSERT_NE(gLayoutManager->FindWidget("VideoPlayerWidget"), nullptr);
    EXPECT_GT(std::stof(Prop("VideoPlayerWidget", "TileAnimFrameIndex")), 20.0f);
    Press(kKeyEscape);
    ASSERT_TRUE(RunUntilState(STATE_MAIN_MENU, 1000));
    EXPECT_EQ(gLayoutManager->FindWidget("VideoPlayerWidget"), nullptr);
}

TEST_F(CutScenePlayThroughTest, OpeningTrailerClickedThroughEndsInItsScene)
{
    StartAsTester();
    app->SetState(STATE_TRAILER1, false);
    ASSERT_TRUE(Loaded("screen\\Trailer1\\layout.xml"));
    EXPECT_EQ(Prop("Trailer1_Back", "OnClickCallback"), "TrailerClick1");
    ASSERT_TRUE(RunUntil([&] { return Prop("PhraseWindow", "Text") == "The storm drove us onto the shore of Quorvane."; }, 3000));
    EXPECT_TRUE(ClickThrough({"Trailer1_Back"}, STATE_SCREEN_3_3));
}

TEST_F(CutScenePlayThroughTest, StoryIntroReadToItsEndAndSkipped)
{
    StartAsTester();
    ASSERT_TRUE(Click("menu_play"));
    ASSERT_TRUE(RunUntilState(STATE_INTRO, 3000));
    std::vector<std::string> backs;
    for (int n = 1; n <= 6; ++n)
        backs.push_back("intro" + std::to_string(n) + "_Back");
    EXPECT_TRUE(ClickThrough(backs, STATE_SCREEN_3_1));

    // Another time the player skips it in its second slide.
    app->SetState(STATE_INTRO, false);
    ASSERT_TRUE(RunUntil([&] {
        if (Loaded("screen\\intro\\2\\layout.xml"))
            return true;
        Click("intro1_Back");
        return false;
    }, 20000));
    ASSERT_TRUE(Click("intro2_Skip"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_3_1, 3000));
}

TEST_F(CutScenePlayThroughTest, GameEndOkBackToTheMenuWithoutSaving)
{
    StartAsTester();
    const std::string file = Folder() + "Tester.xml";
    app->SetState(STATE_GAMEEND, false);
    std::string before;
    plat::ReadWholeFile(file, &before);
    ASSERT_TRUE(Loaded("screen\\outro\\1\\layout.xml"));
    RunUntil([] { return false; }, 1500);
    ASSERT_TRUE(Click("outro1_OK"));
    ASSERT_TRUE(RunUntilState(STATE_MAIN_MENU, 3000));
    TiXmlElement* root = xmltest::Raw(app->m_SaveDoc.GetRoot());
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->FirstChildElement("ScreenGameEndState"), nullptr);
    std::string after;
    plat::ReadWholeFile(file, &after);
    EXPECT_EQ(after, before) << "the way back from the end saves nothing";
}

TEST_F(CutScenePlayThroughTest, RunEndedAtTheGameEndSavesItsState)
{
    StartAsTester();
    app->SetState(STATE_GAMEEND, false);
    app->OnRunEnded();
    GameSaveDocument saved;
    ASSERT_TRUE(saved.LoadFromFile(Folder() + "Tester.xml"));
    int state = 0;
    ASSERT_TRUE(saved.ReadResumableState(&state));
    EXPECT_EQ(state, STATE_GAMEEND);
    TiXmlElement* mark = xmltest::Raw(saved.GetRoot())->FirstChildElement("ScreenGameEndState");
    ASSERT_NE(mark, nullptr);
    EXPECT_NE(mark->FirstChildElement("ScreenGameEnd"), nullptr);

    // Loaded again, the end plays from its first slide.
    app->SetState(STATE_MAIN_MENU, false);
    ASSERT_TRUE(app->LoadGame(Folder() + "Tester.xml"));
    EXPECT_EQ(app->m_iState, STATE_GAMEEND);
    EXPECT_TRUE(Loaded("screen\\outro\\1\\layout.xml"));
    EXPECT_FALSE(Loaded("screen\\outro\\2\\layout.xml"));
}

} // namespace
