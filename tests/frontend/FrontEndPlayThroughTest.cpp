// The front door played through on the sample data, by clicks on widget names and typed keys as a
// player makes them: the first start, the options, players made, renamed and deleted, Play into the
// story, and another player's saved game resumed; then the files read back as the next run reads them.
#include "FrontEndHarness.h"

#include "hogame/GameSaveDocument.h"

using namespace fetest;

namespace {

class FrontEndPlayThroughTest : public FrontEndHarness {
protected:
    bool ClickLineOf(const std::string& name)
    {
        const std::vector<std::string> lines = Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == name)
                return ClickLine(static_cast<int>(i));
        return false;
    }
    void WaitForTheMenu()
    {
        ASSERT_TRUE(RunUntilState(STATE_MAIN_MENU, 20000));
        ASSERT_TRUE(RunUntil([&] { return !Menu()->m_bBusy; }, 3000));
    }
};

TEST_F(FrontEndPlayThroughTest, FirstStartOptionsPlayersPlayAndAResumedGame)
{
    Start();
    WaitForTheMenu();

    // The first start asks for a name; Return confirms it.
    ASSERT_TRUE(Menu()->m_Login.m_bShown);
    Type("Tester");
    Press(kKeyReturn);
    ASSERT_FALSE(Menu()->m_Login.m_bShown);
    EXPECT_EQ(hotest::Prop("Text", "Text"), "Welcome, Tester !\\n(If this isn't you, click here)");

    // Options: everything muted, kept on OK.
    ASSERT_TRUE(Click("menu_options"));
    ASSERT_TRUE(Click("options_checkbox_muteall"));
    EXPECT_EQ(gSoundGroupMuteMask.load() & 0x000F, 0x000F);
    ASSERT_TRUE(Click("options_ok"));
    EXPECT_EQ(IniValue("MuteAll"), "1");

    // A player of an earlier install, whose game has reached its end.
    std::string fixture;
    ASSERT_TRUE(plat::ReadWholeFile(std::string(VYRN_FIXTURES_DIR) + "/frontend/Quester.xml", &fixture));
    WriteFile("Quester.xml", fixture);

    // The player selection: a new player, renamed, then deleted with Yes.
    ASSERT_TRUE(Click("Text"));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Quester", "Tester"}));
    EXPECT_EQ(Selected(), 1);
    ASSERT_TRUE(Click("selplr_new"));
    Type("Ann");
    Press(kKeyReturn);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Quester", "Tester", "Ann"}));
    EXPECT_TRUE(Exists("Ann.xml"));
    ASSERT_TRUE(Click("selplr_edit"));
    Type("a");
    Press(kKeyReturn);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Quester", "Tester", "Anna"}));
    EXPECT_TRUE(Exists("Anna.xml"));
    EXPECT_FALSE(Exists("Ann.xml"));
    ASSERT_TRUE(Click("selplr_delete"));
    ASSERT_TRUE(Click("YN_YesButton"));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Quester", "Tester"}));
    EXPECT_FALSE(Exists("Anna.xml"));

    // Tester has no saved game: Play starts the story.
    ASSERT_TRUE(ClickLineOf("Tester"));
    ASSERT_TRUE(Click("selplr_ok"));
    ASSERT_TRUE(Click("menu_play"));
    ASSERT_TRUE(RunUntilState(STATE_INTRO, 3000));
    // The story's beginning saves nothing yet: the file stays empty.
    EXPECT_EQ(plat::FileExists(Folder() + "Tester.xml"), true);
    uint64_t size = 1;
    ASSERT_TRUE(plat::GetFileSize(Folder() + "Tester.xml", size));
    EXPECT_EQ(size, 0u);

    // Back in the menu, Quester is chosen and Play resumes the end of the game.
    app->SetState(STATE_MAIN_MENU, false);
    WaitForTheMenu();
    ASSERT_TRUE(Click("Text"));
    ASSERT_TRUE(ClickLineOf("Quester"));
    ASSERT_TRUE(Click("selplr_ok"));
    EXPECT_EQ(hotest::Prop("Text", "Text"), "Welcome, Quester !\\n(If this isn't you, click here)");
    ASSERT_TRUE(Click("menu_play"));
    ASSERT_TRUE(RunUntilState(STATE_GAMEEND, 3000));

    // What the next run reads.
    EXPECT_EQ(IniValue("PlayerName"), "Quester");
    EXPECT_EQ(IniValue("MuteAll"), "1");
    EXPECT_EQ(IniValue("Sound Volume"), "100");
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"game.ini", "Quester.xml", "Tester.xml"}));
    GameSaveDocument saved;
    int state = 0;
    ASSERT_TRUE(saved.LoadFromFile(Folder() + "Quester.xml"));
    ASSERT_TRUE(saved.ReadResumableState(&state));
    EXPECT_EQ(state, STATE_GAMEEND);
    TLogin nextRun(nullptr);
    EXPECT_EQ(nextRun.m_strPlayerName, "Quester");
    ResetSoundSettings();
    TOptions options;
    options.LoadSettings();
    EXPECT_TRUE(options.m_bMuteAll);
}

} // namespace
