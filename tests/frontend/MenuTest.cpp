// The main menu on the sample data: where Play leads, the busy fades, the welcome line, the exit
// question and the yes/no dialog's kinds.
#include "FrontEndHarness.h"

#include "files/LocTable.h"
#include "layout/hxTextLabel.h"

using namespace fetest;

namespace {

// The tests write "game.ini" and the profiles first, start the game to the menu, then click and
// compare the state reached. Most of them name a player in "game.ini", since without one the login
// opens over the menu.
class MenuTest : public FrontEndHarness {
protected:
    // Play pressed and its fade-out run to the end.
    void PlayThrough()
    {
        ASSERT_TRUE(Click("menu_play"));
        // Waits for any state but the menu, so a wrong destination ends the wait too and is
        // reported by the caller's own check of m_iState.
        ASSERT_TRUE(RunUntil([&] { return app->m_iState != STATE_MAIN_MENU; }, 3000));
    }
};

// A value for m_iStartScreen and the state that Play must then reach.
struct StartScreenCase {
    int code;
    GameState state;
};

TEST_F(MenuTest, PlayGoesToTheSceneOfTheStartScreenCodeWithoutLoadingTheProfile)
{
    // The codes follow no single formula, so each pair is spelled out: 106 leads to 1_6A but 1062
    // to 1_6B, while 201 and 2010 both lead to 2_1A.
    const StartScreenCase cases[] = {
        {1, STATE_INTRO},          {101, STATE_SCREEN_1_1},   {106, STATE_SCREEN_1_6A}, {1062, STATE_SCREEN_1_6B},
        {107, STATE_SCREEN_1_7},   {110, STATE_SCREEN_1_10},  {201, STATE_PUZZLE_2_1A}, {2010, STATE_PUZZLE_2_1A},
        {2040, STATE_PUZZLE_2_4A}, {2061, STATE_PUZZLE_2_6B}, {202, STATE_SCREEN_2_2},  {209, STATE_SCREEN_2_9},
        {301, STATE_SCREEN_3_1},   {306, STATE_SCREEN_3_6},   {401, STATE_SCREEN_4_1},  {404, STATE_SCREEN_4_4},
        {500, STATE_GAMEEND},
    };
    // A known player keeps the login closed, so the menu's buttons can be clicked right away.
    WriteFile("game.ini", "[Game]\nPlayerName=Tester\n");
    // A saved game that Play would resume without the code.
    WriteFile("Tester.xml", Profile(STATE_SCREEN_2_5));
    StartToMenu();
    for (const StartScreenCase& c : cases) {
        SCOPED_TRACE(c.code);
        app->m_iStartScreen = c.code;
        // Entering the menu again starts each case afresh, since the case before it ended in
        // another scene. Its fade-in has to finish before Play is pressed.
        app->SetState(STATE_MAIN_MENU, false);
        ASSERT_TRUE(RunUntil([&] { return !Menu()->m_bBusy; }, 3000));
        PlayThrough();
        // The saved game's STATE_SCREEN_2_5 is not in the table, so resuming the profile by
        // mistake would fail every case.
        EXPECT_EQ(app->m_iState, c.state);
    }
}

TEST_F(MenuTest, PlayWithoutACodeOrAnUnknownOneResumesTheProfileAndAFailedLoadStartsTheIntro)
{
    WriteFile("game.ini", "[Game]\nPlayerName=Tester\n");
    WriteFile("Tester.xml", Profile(STATE_GAMEEND));
    StartToMenu();
    // 0 stands for no code and 999 for one without a scene. Both must end in the profile's
    // STATE_GAMEEND, which also differs from the intro that a failed load gives.
    for (int code : {0, 999}) {
        SCOPED_TRACE(code);
        app->m_iStartScreen = code;
        app->SetState(STATE_MAIN_MENU, false);
        ASSERT_TRUE(RunUntil([&] { return !Menu()->m_bBusy; }, 3000));
        PlayThrough();
        EXPECT_EQ(app->m_iState, STATE_GAMEEND);
    }
    // A profile of another version is no saved game: the story begins.
    WriteFile("Tester.xml", "<?xml version=\"1.0\" ?>\n<GameApp version=\"29\" state=\"42\" />\n");
    // The loop left 999 here. The profile was replaced while the game runs, so reaching the intro
    // also shows that Play does not reuse what it loaded before.
    app->m_iStartScreen = 0;
    app->SetState(STATE_MAIN_MENU, false);
    ASSERT_TRUE(RunUntil([&] { return !Menu()->m_bBusy; }, 3000));
    PlayThrough();
    EXPECT_EQ(app->m_iState, STATE_INTRO);
}

TEST_F(MenuTest, ASecondPlayDuringTheFadeOutIsIgnoredAndSoAreOptionsAndExit)
{
    WriteFile("game.ini", "[Game]\nPlayerName=Tester\n");
    StartToMenu();
    std::vector<GameState> entered;
    ASSERT_TRUE(Click("menu_play"));
    EXPECT_TRUE(Menu()->m_bBusy);
    // The buttons can still be clicked during the fade-out; it is the busy menu that has to ignore
    // them.
    ASSERT_TRUE(Click("menu_play"));
    ASSERT_TRUE(Click("menu_options"));
    ASSERT_TRUE(Click("menu_exit"));
    EXPECT_FALSE(Menu()->m_Options.m_bShown);
    EXPECT_EQ(gLayoutManager->FindWidget("YN_Back1"), nullptr);
    // The condition never comes true, so this runs for the whole 2000 and serves as a recorder: a
    // state is added only when it differs from the last one. Polls in the menu, then in the intro,
    // therefore leave two entries.
    RunUntil(
        [&] {
            if (entered.empty() || entered.back() != app->m_iState)
                entered.push_back(app->m_iState);
            return false;
        },
        2000);
    // One switch, to the story's beginning (no saved game), and no second one after it.
    EXPECT_EQ(entered, (std::vector<GameState>{STATE_MAIN_MENU, STATE_INTRO}));
    EXPECT_FALSE(Menu()->m_bBusy);
}

TEST_F(MenuTest, TheWelcomeLineGreetsThePlayerAndIsHiddenWhileASubScreenIsOpen)
{
    WriteFile("game.ini", "[Game]\nPlayerName=Tester\n");
    StartToMenu();
    // Built from the same table the menu uses, then compared with the plain English text below, so
    // a wrong lookup cannot hide on both sides. The "\\n" is a backslash and an n, not a line
    // break.
    const std::string expected = std::string(gLocTable.GetCommonCStr("Welcome,")) + " Tester !\\n(" +
                                 gLocTable.GetCommonCStr("If this isn't you, click here") + ")";
    EXPECT_EQ(hotest::Prop("Text", "Text"), expected);
    EXPECT_EQ(expected, "Welcome, Tester !\\n(If this isn't you, click here)");
    EXPECT_EQ(hotest::Prop("Text", "Visible"), "1");
    // The menu's ambient sounds: the one with its long start delay, and the pair.
    ASSERT_EQ(Menu()->m_Ambient.m_entries.size(), 2u);
    const TAmbientSounds::Entry& single = Menu()->m_Ambient.m_entries[0];
    EXPECT_EQ(single.m_ids, (std::vector<int32_t>{58}));
    EXPECT_FLOAT_EQ(single.m_fMinInterval, 2.0f);
    EXPECT_FLOAT_EQ(single.m_fMaxInterval, 20.0f);
    EXPECT_FLOAT_EQ(single.m_fStartDelay, 60.0f);
    EXPECT_EQ(Menu()->m_Ambient.m_entries[1].m_ids, (std::vector<int32_t>{17, 18}));
    EXPECT_FLOAT_EQ(Menu()->m_Ambient.m_entries[1].m_fMaxInterval, 40.0f);
    ASSERT_TRUE(Click("menu_options"));
    // A condition that is never true just lets the game run briefly, so the label's visibility can
    // follow the sub-screen before it is read.
    RunUntil([] { return false; }, 20);
    EXPECT_EQ(hotest::Prop("Text", "Visible"), "0");
    ASSERT_TRUE(Click("options_ok"));
    RunUntil([] { return false; }, 20);
    EXPECT_EQ(hotest::Prop("Text", "Visible"), "1");

    // The hover labels take the look their buttons ask for.
    auto* play = dynamic_cast<hxTextLabel*>(gLayoutManager->FindWidget("play_t"));
    // Null means that the widget is missing or is not a text label; stopping here keeps the lines
    // below from dereferencing it.
    ASSERT_NE(play, nullptr);
    // The callbacks are run by name, so the result does not depend on where the mouse is.
    hxRegisterCallback::Run("MainMenu_PlayEnter", nullptr);
    EXPECT_TRUE(play->m_bMouseOver);
    hxRegisterCallback::Run("MainMenu_PlayLeave", nullptr);
    EXPECT_FALSE(play->m_bMouseOver);
}

TEST_F(MenuTest, WithoutAPlayerTheWelcomeLineIsEmptyAndTheLoginOpensAfterTheFadeIn)
{
    Start();
    ASSERT_TRUE(RunUntilState(STATE_MAIN_MENU, 20000));
    // The menu is caught still fading in, before the login may open: no name field yet and no one
    // to greet. Both are checked before the wait, which ends that phase.
    EXPECT_TRUE(Menu()->m_bBusy);
    EXPECT_EQ(gLayoutManager->FindWidget("LoginName"), nullptr);
    EXPECT_EQ(hotest::Prop("Text", "Text"), "");
    ASSERT_TRUE(RunUntil([&] { return !Menu()->m_bBusy; }, 3000));
    EXPECT_TRUE(Menu()->m_Login.m_bShown);
    EXPECT_NE(NameField(), nullptr);
}

TEST_F(MenuTest, APlayerChosenDuringTheFadeInLeavesTheMenuPlayable)
{
    WriteFile("game.ini", "[Game]\nPlayerName=Tester\n");
    WriteFile("Tester.xml");
    // Only Bob has a saved game, so the end state tells whose profile Play used; Tester would
    // start the story.
    WriteFile("Bob.xml", Profile(STATE_GAMEEND));
    Start();
    ASSERT_TRUE(RunUntilState(STATE_MAIN_MENU, 20000));
    ASSERT_TRUE(Menu()->m_bBusy);
    ASSERT_TRUE(Click("Text"));
    ASSERT_TRUE(Menu()->m_SelPlr.m_bShown);
    ASSERT_TRUE(ClickLine(0));
    ASSERT_EQ(Lines(), (std::vector<std::string>{"Bob", "Tester"}));
    ASSERT_TRUE(Click("selplr_ok"));
    EXPECT_EQ(Menu()->m_Login.m_strPlayerName, "Bob");
    // Choosing a player clears the busy flag even though the fade-in was still under way.
    EXPECT_FALSE(Menu()->m_bBusy);
    // Gives anything left of the interrupted fade-in time to act, so Play is tested after it could
    // have blocked the menu again.
    RunUntil([] { return false; }, 2000);
    ASSERT_TRUE(Click("menu_play"));
    ASSERT_TRUE(RunUntilState(STATE_GAMEEND, 3000));
}

TEST_F(MenuTest, WithoutItsFadesTheMenuIsReadyAtOnceAndPlayGoesStraightOn)
{
    // The files are removed before Start, so the menu never finds them. AllowMissing then names
    // the same two files in the form the game asks for them.
    ASSERT_TRUE(plat::DeleteFile(data.Root() + "/screen/fadeinfadeout/fadein_animation.xml"));
    ASSERT_TRUE(plat::DeleteFile(data.Root() + "/screen/MainMenu/fadeout.xml"));
    AllowMissing("screen\\fadeinfadeout\\fadein_animation.xml");
    AllowMissing("screen\\MainMenu\\fadeout.xml");
    WriteFile("game.ini", "[Game]\nPlayerName=Tester\n");
    WriteFile("Tester.xml", Profile(STATE_GAMEEND));
    Start();
    ASSERT_TRUE(RunUntilState(STATE_MAIN_MENU, 20000));
    EXPECT_FALSE(Menu()->m_bBusy);
    ASSERT_TRUE(Click("menu_play"));
    // Checked with no wait in between: without a fade-out, the state has to change before Click
    // returns.
    EXPECT_EQ(app->m_iState, STATE_GAMEEND);
    EXPECT_FALSE(Menu()->m_bBusy);
}

TEST_F(MenuTest, ExitAsksAndYesQuitsWhileNoOnlyCloses)
{
    WriteFile("game.ini", "[Game]\nPlayerName=Tester\n");
    StartToMenu();
    ASSERT_TRUE(Click("menu_exit"));
    EXPECT_EQ(Dialog()->m_iKind, 1);
    EXPECT_EQ(hotest::Prop("YN_TextExit", "Visible"), "1");
    EXPECT_EQ(hotest::Prop("YN_TextDelPlr", "Visible"), "0");
    EXPECT_EQ(hotest::Prop("YN_TextTutorial", "Visible"), "0");
    EXPECT_EQ(hotest::Prop("YN_Back1", "Visible"), "1");
    EXPECT_EQ(hotest::Prop("YN_Text", "Text"), "");
    ASSERT_TRUE(Click("YN_NoButton"));
    EXPECT_EQ(gLayoutManager->FindWidget("YN_Back1"), nullptr);
    EXPECT_EQ(app->m_iState, STATE_MAIN_MENU);
    ASSERT_TRUE(Click("menu_exit"));
    ASSERT_TRUE(Click("YN_YesButton"));
    // Quitting shows in two places, the state and the shutdown flag, and Yes has to set both.
    EXPECT_EQ(app->m_iState, STATE_QUIT);
    EXPECT_TRUE(app->m_bShutdown);
}

// Counts its calls, so a test can tell which of the two buttons ran its callback, and how often.
class CountingCallback : public ThxFunctorBase {
public:
    void Invoke(void* argument) override
    {
        ++calls;
        lastArgument = argument;
    }
    int calls = 0;
    void* lastArgument = reinterpret_cast<void*>(1);
};

TEST_F(MenuTest, TheDialogShowsOneKindLabelLooksTheTextUpAndNeverFreesItsCallbacks)
{
    WriteFile("game.ini", "[Game]\nPlayerName=Tester\n");
    StartToMenu();
    // The shown text may differ from the one passed in, and "visible" names the single label that
    // the kind may show.
    struct KindCase {
        int kind;
        const char* text;
        const char* shown;
        const char* visible;
    };
    // A text that is a key of the common texts shows its translation.
    const KindCase cases[] = {
        {0, "Tester", "Tester", "YN_TextDelPlr"},
        {0, "Quorvane", "Quorvane", "YN_TextDelPlr"},
        {1, "", "", "YN_TextExit"},
        {2, "Loading...", "Laden...", "YN_TextTutorial"},
    };
    // German makes the lookup visible: "Loading..." turns into "Laden...", while "Tester" and
    // "Quorvane" come out unchanged.
    gLocTable.m_iLanguage = 2; // German
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        // These live on the stack, so the dialog must not delete them; new ones for each case
        // start the counts at zero.
        CountingCallback yes, no;
        Dialog()->Show(c.kind, c.text, &yes, &no);
        EXPECT_EQ(hotest::Prop("YN_Text", "Text"), c.shown);
        // All three labels are checked, so one left visible from an earlier kind is caught. Kind 2
        // needs "YN_TextTutorial" at "1" and the other two at "0".
        for (const char* label : {"YN_TextDelPlr", "YN_TextExit", "YN_TextTutorial"})
            EXPECT_EQ(hotest::Prop(label, "Visible"), std::string(label) == c.visible ? "1" : "0") << label;
        // Kind 1 presses No and the others Yes, so each button is seen to run its own callback
        // once and leave the other alone.
        ASSERT_TRUE(Click(c.kind == 1 ? "YN_NoButton" : "YN_YesButton"));
        EXPECT_EQ(yes.calls, c.kind == 1 ? 0 : 1);
        EXPECT_EQ(no.calls, c.kind == 1 ? 1 : 0);
        EXPECT_EQ(gLayoutManager->FindWidget("YN_Text"), nullptr);
    }
    // The table is global, so the language is put back for whatever runs next.
    gLocTable.m_iLanguage = 0;
    // Without callbacks a button only closes the dialog.
    Dialog()->Show(2, "", nullptr, nullptr);
    ASSERT_TRUE(Click("YN_YesButton"));
    EXPECT_EQ(gLayoutManager->FindWidget("YN_Back1"), nullptr);
}

} // namespace
