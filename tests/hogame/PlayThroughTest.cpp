// The game on the sample data set (data/ as authored; pictures and sounds are not needed for these
// runs): the start's logos lead to the menu, and a scene entered and left keeps its progress in the
// profile written to disk.
#include <gtest/gtest.h>

#include "HogameTestSupport.h"
#include "files/GroupFile.h"
#include "files/LocWorkbook.h"
#include "layout/hxAnimationManager.h"

using namespace hotest;

namespace {

class PlayThroughTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        BuildFileIndex(std::string(VYRN_SOURCE_DIR) + "/data");
    }
    void TearDown() override
    {
        FreeFileIndex();
        gBaseFolder.clear();
        GameFixture::TearDown();
    }
    // Runs update steps of 10 ms until the state is reached (at most the given time).
    bool RunUntil(GameState state, int maxMs, std::vector<GameState>* seen = nullptr)
    {
        for (int t = 0; t <= maxMs; t += 10) {
            if (seen && (seen->empty() || seen->back() != app->m_iState))
                seen->push_back(app->m_iState);
            if (app->m_iState == state)
                return true;
            m_clock.AdvanceMs(10);
            app->UpdateGameFrame();
        }
        return false;
    }
};

TEST_F(PlayThroughTest, ThreeLogosThenTheMainMenu)
{
    app->OnLoadingCompleted();
    std::vector<GameState> seen;
    ASSERT_TRUE(RunUntil(STATE_MAIN_MENU, 20000, &seen));
    EXPECT_EQ(seen, (std::vector<GameState>{STATE_INIT, STATE_PARVOLIS_LOGO, STATE_MURKWELL_LOGO, STATE_MAIN_MENU}));
    EXPECT_EQ(app->tracks, std::vector<int>{2});
    EXPECT_NE(std::find(journal.begin(), journal.end(), "Menu Enter"), journal.end());
}

TEST_F(PlayThroughTest, TheTestSceneEnteredAndLeftWritesItsElement)
{
    TTestScene* scene = AddScene(STATE_SCREEN_1_1, "Screen_1_1");
    app->SetState(STATE_MAIN_MENU, false);
    app->SetState(STATE_SCREEN_1_1, false);
    scene->m_bDoorOpen = true;
    scene->m_iCurState = 2;
    app->SetState(STATE_MAIN_MENU, false);

    GameSaveDocument saved;
    ASSERT_TRUE(saved.LoadFromFile(profile));
    int state = 0;
    ASSERT_TRUE(saved.ReadResumableState(&state));
    EXPECT_EQ(state, STATE_SCREEN_1_1);
    TiXmlElement* element = saved.FindPart("Screen_1_1_State");
    ASSERT_NE(element, nullptr);
    element = element->FirstChildElement("Screen_1_1");
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->Attribute("version"), "1");
    EXPECT_EQ(ReadStateInt(element, "m_bDoorOpen"), 1);
    EXPECT_EQ(ReadStateInt(element, "m_iCurState"), 2);
}

TEST(SampleDataFilesTest, TheWorkbookHoldsTheGamesCommonTexts)
{
    std::vector<LocWorkbookRow> rows;
    std::string error;
    ASSERT_TRUE(ParseLocWorkbook(std::string(VYRN_SOURCE_DIR) + "/data/loc.xml", rows, error)) << error;
    std::vector<std::string> common;
    for (const LocWorkbookRow& r : rows)
        if (r.sheet == "common")
            common.push_back(r.row.texts[0]);
    EXPECT_NE(std::find(common.begin(), common.end(), "It doesn't work."), common.end());
    EXPECT_NE(std::find(common.begin(), common.end(), "Quorvane"), common.end());
}

} // namespace
