// Players and their files: the login's rules, the first start, "game.ini"'s last player, and the
// player selection that creates, renames, deletes and chooses players.
#include "FrontEndHarness.h"

#include "platform/Clipboard.h"
#include "platform/PlatformTestSupport.h"

#include <algorithm>

using namespace fetest;

namespace {

class ProfilesTest : public FrontEndHarness {
protected:
    // The name field holding the text, the cursor at its end, nothing selected.
    void SetField(const std::string& text)
    {
        hxEditWidget* field = NameField();
        ASSERT_NE(field, nullptr);
        field->SetText(text, true);
        field->m_iCursorPos = static_cast<int32_t>(text.size());
        field->m_iSelectionAnchor = -1;
    }
    std::string FieldText()
    {
        hxEditWidget* field = NameField();
        return field ? field->m_strText : "<no field>";
    }
    std::string FileText(const std::string& name)
    {
        std::string text;
        if (!plat::ReadWholeFile(Folder() + name, &text))
            return "<missing>";
        return text;
    }
    void OpenSelection()
    {
        ASSERT_TRUE(Click("Text"));
        ASSERT_TRUE(Menu()->m_SelPlr.m_bShown);
        ASSERT_NE(Players(), nullptr);
    }
};

constexpr const char* kPaste = "\x16";

struct TypingCase {
    const char* before;
    const char* typed; // kPaste pastes the clipboard
    const char* after;
};

TEST_F(ProfilesTest, TheNameFieldKeepsTheNameRulesForTypedAndPastedText)
{
    StartToMenu();
    ASSERT_TRUE(Menu()->m_Login.m_bShown);
    EXPECT_EQ(FieldText(), "Enter your name");
    EXPECT_EQ(hotest::Prop("Login_welcome_text", "Visible"), "1");
    EXPECT_EQ(hotest::Prop("Login_newplayer_text", "Visible"), "0");
    // The placeholder is selected: the first letter replaces it.
    Type("A");
    EXPECT_EQ(FieldText(), "A");

    app->SetClipboardText("../x");
    const TypingCase cases[] = {
        {"ABCDEFGHIJ", "K", "ABCDEFGHIJ"},        // an eleventh character
        {"Enter your name", "x", "Enter your name"}, // the placeholder with a letter
        {"Bo", "-_", "Bo"},
        {"Bo", "b 2", "Bob 2"},
        {"Bo", ".%'", "Bo.%'"},
        {"x.XM", "L", "x.XM"},                    // the list would cut the name at ".xml"
        {"Bo", "\xc3\xa9", "Bo"},                 // beyond plain letters
        {"", kPaste, "..x"},                      // a pasted path loses its separator
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.before + std::string(" + ") + c.typed);
        SetField(c.before);
        if (std::string(c.typed) == kPaste)
            Press('v', plat::MOD_CTRL);
        else
            Type(c.typed);
        EXPECT_EQ(FieldText(), c.after);
    }
}

// What a new player may do in the name field before the first letter, through the window's mouse.
enum class FirstMove { Nothing, Click, DoubleClick, Drag };

struct FirstMoveCase {
    FirstMove move;
    const char* name;
};

class NameFieldTest : public ProfilesTest {
protected:
    void DoFirst(FirstMove move)
    {
        hxEditWidget* field = NameField();
        ASSERT_NE(field, nullptr);
        // The middle of the field: inside the centred placeholder, between "your" and "name".
        const int x = static_cast<int>(field->GetLeft()) + field->GetWidth() / 2;
        const int y = static_cast<int>(field->GetTop()) + field->GetHeight() / 2;
        using T = plat::InputEvent::Type;
        const auto click = [&](int toX) {
            Feed(T::MouseMove, x, y, 0);
            Feed(T::ButtonDown, x, y, 1);
            Feed(T::MouseMove, toX, y, 0);
            Feed(T::ButtonUp, toX, y, 1);
        };
        switch (move) {
        case FirstMove::Nothing: break;
        case FirstMove::Click: click(x); break;
        case FirstMove::DoubleClick: click(x); click(x); break;
        case FirstMove::Drag: click(x + field->GetWidth() / 4); break;
        }
        ASSERT_TRUE(RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000));
    }
    static constexpr int kKeyHome = 0x4000004A; // SDL numbers the keys without a character from 0x40000000
};

TEST_F(NameFieldTest, TheFirstPlayerClickingIntoTheNameFieldTypesANameThatIsSaved)
{
    StartToMenu();
    ASSERT_TRUE(Menu()->m_Login.m_bShown);
    DoFirst(FirstMove::Click);
    Type("Tester");
    EXPECT_EQ(FieldText(), "Tester");
    ASSERT_TRUE(Click("login_ok"));
    EXPECT_FALSE(Menu()->m_Login.m_bShown);
    EXPECT_EQ(IniValue("PlayerName"), "Tester");
    EXPECT_TRUE(Exists("Tester.xml"));
}

TEST_F(NameFieldTest, ANewPlayersFirstLetterReplacesThePlaceholderWhateverCameBefore)
{
    WriteFile("game.ini", "[Game]\nPlayerName=Ann\n");
    WriteFile("Ann.xml", Profile(STATE_GAMEEND));
    StartToMenu();
    OpenSelection();
    const FirstMoveCase cases[] = {
        {FirstMove::Nothing, "Bo"},
        {FirstMove::Click, "Cy"},
        {FirstMove::DoubleClick, "Di"},
        {FirstMove::Drag, "Ed"},
    };
    for (const FirstMoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Click("selplr_new"));
        ASSERT_TRUE(Menu()->m_Login.m_bShown);
        DoFirst(c.move);
        // The placeholder is still whole and all of it selected.
        hxEditWidget* field = NameField();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->m_iSelectionAnchor, 0);
        EXPECT_EQ(field->m_iCursorPos, static_cast<int32_t>(field->m_strText.size()));
        Type(c.name);
        EXPECT_EQ(FieldText(), c.name);
        ASSERT_TRUE(Click("login_ok"));
        EXPECT_FALSE(Menu()->m_Login.m_bShown);
        EXPECT_TRUE(Exists(std::string(c.name) + ".xml"));
    }
    EXPECT_EQ(Lines().size(), 1u + std::size(cases));
}

TEST_F(NameFieldTest, ARenameKeepsTheOldNameForTheCaretAndTheMouse)
{
    WriteFile("game.ini", "[Game]\nPlayerName=Ann\n");
    WriteFile("Ann.xml", Profile(STATE_GAMEEND));
    StartToMenu();
    OpenSelection();
    ASSERT_TRUE(ClickLine(0));
    ASSERT_TRUE(Click("selplr_edit"));
    ASSERT_TRUE(Menu()->m_Login.m_bShown);
    // A click goes between the letters of the old name, and a letter goes in there.
    DoFirst(FirstMove::Click);
    EXPECT_LT(NameField()->m_iSelectionAnchor, 0);
    Press(kKeyHome);
    Type("J");
    EXPECT_EQ(FieldText(), "JAnn");
}

TEST_F(ProfilesTest, TheFirstStartMakesGameIniAndAnEmptyProfileOnceANameIsConfirmed)
{
    StartToMenu();
    ASSERT_TRUE(Menu()->m_Login.m_bShown);
    for (const char* refused : {"Bob ", " Bob", ""}) {
        SCOPED_TRACE(refused);
        SetField(refused);
        Press(kKeyReturn);
        EXPECT_TRUE(Menu()->m_Login.m_bShown);
        EXPECT_FALSE(plat::FileExists(Ini()));
    }
    SetField("");
    Type("Tester");
    Press(kKeyReturn);
    EXPECT_FALSE(Menu()->m_Login.m_bShown);
    EXPECT_EQ(NameField(), nullptr);
    EXPECT_EQ(IniValue("PlayerName"), "Tester");
    EXPECT_EQ(FileText("Tester.xml"), "");
    EXPECT_EQ(Menu()->m_Login.m_strPlayerName, "Tester");
    EXPECT_NE(hotest::Prop("Text", "Text").find("Tester"), std::string::npos);
}

TEST_F(ProfilesTest, ALostGameIniKeepsTheSavedGameOfThePlayerWhoLogsInAgain)
{
    WriteFile("Tester.xml", Profile(STATE_GAMEEND));
    StartToMenu();
    ASSERT_TRUE(Menu()->m_Login.m_bShown);
    SetField("TESTER");
    Press(kKeyReturn);
    EXPECT_EQ(IniValue("PlayerName"), "TESTER");
    EXPECT_EQ(FileText("Tester.xml"), Profile(STATE_GAMEEND));
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"game.ini", "Tester.xml"}));
    // The player's file is found whatever the case: Play resumes the game.
    ASSERT_TRUE(Click("menu_play"));
    EXPECT_TRUE(RunUntilState(STATE_GAMEEND, 3000));
}

TEST_F(ProfilesTest, ANameInGameIniThatBreaksTheRulesCountsAsNone)
{
    for (const char* bad : {"../evil", "x.xml", "Enter your name", "ABCDEFGHIJK", "Bo-b"}) {
        SCOPED_TRACE(bad);
        WriteFile("game.ini", std::string("[Game]\nPlayerName=") + bad + "\n");
        TLogin login(nullptr);
        EXPECT_EQ(login.m_strPlayerName, "");
    }
    WriteFile("game.ini", "[Game]\nPlayerName=Bob's 2.\n");
    TLogin login(nullptr);
    EXPECT_EQ(login.m_strPlayerName, "Bob's 2.");
}

TEST_F(ProfilesTest, TheListShowsEveryProfileInSearchOrderAndSelectsTheCurrentPlayerWhateverTheCase)
{
    WriteFile("game.ini", "[Game]\nPlayerName=TESTER\n");
    WriteFile("Tester.xml");
    WriteFile("bob.xml");
    WriteFile("x.xml.xml");
    WriteFile("Ann.XML");
    StartToMenu();
    OpenSelection();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Ann", "bob", "Tester", "x"}));
    EXPECT_EQ(Selected(), 2);
}

// A name that begins another ("Ann", "Anna") is a player of its own: the list selects exactly the
// current one, a new player is refused only for the same name in any case, and each plays their own game.
TEST_F(ProfilesTest, APlayerWhoseNameBeginsAnothersIsAPlayerOfTheirOwn)
{
    WriteFile("game.ini", "[Game]\nPlayerName=Ann\n");
    WriteFile("An.xml");
    WriteFile("Ann.xml");
    WriteFile("Anna.xml", Profile(STATE_GAMEEND));
    StartToMenu();
    OpenSelection();
    ASSERT_EQ(Lines(), (std::vector<std::string>{"An", "Ann", "Anna"}));
    for (const auto& [current, line] : {std::pair<const char*, int>{"Ann", 1}, {"ANNA", 2}, {"an", 0}}) {
        SCOPED_TRACE(current);
        Menu()->m_Login.m_strPlayerName = current;
        Menu()->m_SelPlr.Show();
        EXPECT_EQ(Selected(), line);
    }

    // New players: the same name in another case is refused, a longer or shorter one is taken.
    ASSERT_TRUE(plat::DeleteFile(Folder() + "Ann.xml"));
    Menu()->m_SelPlr.Show();
    ASSERT_EQ(Lines(), (std::vector<std::string>{"An", "Anna"}));
    const struct {
        const char* name;
        bool added;
    } news[] = {{"ANNA", false}, {"Ann", true}, {"ann", false}, {"Annab", true}, {"A", true}};
    for (const auto& n : news) {
        SCOPED_TRACE(n.name);
        const size_t before = Lines().size();
        ASSERT_TRUE(Click("selplr_new"));
        Type(n.name);
        Press(kKeyReturn);
        EXPECT_EQ(Lines().size(), before + (n.added ? 1 : 0));
        EXPECT_EQ(Exists(std::string(n.name) + ".xml"), n.added);
    }
    EXPECT_EQ(FileText("Anna.xml"), Profile(STATE_GAMEEND)) << "Anna's game is untouched";

    // Ann, chosen, starts her own new game; Anna's ended game stays hers.
    const std::vector<std::string> lines = Lines();
    const auto ann = std::find(lines.begin(), lines.end(), "Ann");
    ASSERT_NE(ann, lines.end());
    ASSERT_TRUE(ClickLine(static_cast<int>(ann - lines.begin())));
    ASSERT_TRUE(Click("selplr_ok"));
    EXPECT_EQ(Menu()->m_Login.m_strPlayerName, "Ann");
    const std::string file = Menu()->GetProfileFileName();
    EXPECT_EQ(file.substr(file.rfind('/') + 1), "Ann.xml");
}

// A save that an earlier run could not finish (the program killed while writing) left its temporary
// file: the next start clears it, and nothing else in the folder; the saved game resumes.
TEST_F(ProfilesTest, TheStartClearsWhatInterruptedSavesLeftAndNothingElse)
{
    const long ended = plattest::EndedProcessId();
    WriteFile("game.ini", "[Game]\nPlayerName=Ann\n");
    WriteFile("Ann.xml", Profile(STATE_GAMEEND));
    WriteFile(plattest::TemporaryFileName("Ann.xml", ended), "<?xml version=\"1.0\" ?>\n<GameApp vers");
    WriteFile(plattest::TemporaryFileName("game.ini", ended, 4), "[Game]\nPlayerNa");
    WriteFile("notes.tmp", "the player's own");
    WriteFile(".Ann.xml.bak", "the player's own too");
    StartToMenu();
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{".Ann.xml.bak", "Ann.xml", "game.ini", "notes.tmp"}));
    EXPECT_EQ(Menu()->m_Login.m_strPlayerName, "Ann");
    ASSERT_TRUE(Click("menu_play"));
    EXPECT_TRUE(RunUntilState(STATE_GAMEEND, 3000));
}

TEST_F(ProfilesTest, NewPlayersAreAddedUpToSevenAndNeverTwiceAndNeverOverAFile)
{
    WriteFile("game.ini", "[Game]\nPlayerName=Ann\n");
    WriteFile("Ann.xml", Profile(STATE_GAMEEND));
    StartToMenu();
    OpenSelection();
    ASSERT_TRUE(Click("selplr_new"));
    ASSERT_TRUE(Menu()->m_Login.m_bShown);
    EXPECT_EQ(hotest::Prop("Login_newplayer_text", "Visible"), "1");
    EXPECT_EQ(FieldText(), "Enter your name");
    Type("ANN");
    Press(kKeyReturn);
    EXPECT_FALSE(Menu()->m_Login.m_bShown);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Ann"}));
    EXPECT_EQ(FileText("Ann.xml"), Profile(STATE_GAMEEND));

    for (const char* name : {"B", "C", "D", "E", "F", "G"}) {
        ASSERT_TRUE(Click("selplr_new"));
        Type(name);
        Press(kKeyReturn);
        EXPECT_EQ(FileText(std::string(name) + ".xml"), "");
        EXPECT_EQ(Selected(), static_cast<int>(Lines().size()) - 1);
    }
    ASSERT_EQ(Lines().size(), 7u);
    ASSERT_TRUE(Click("selplr_new"));
    EXPECT_FALSE(Menu()->m_Login.m_bShown);
}

TEST_F(ProfilesTest, ANameThatBeginsAnotherIsAnotherPlayerInTheListAndAsTheCurrentOne)
{
    WriteFile("game.ini", "[Game]\nPlayerName=ANN\n");
    WriteFile("Anna.xml", "anna's");
    StartToMenu();
    OpenSelection();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Anna"}));

    // "Ann" is not "Anna", in either order; "aNNa" is.
    struct NewName {
        const char* typed;
        std::vector<std::string> lines;
    };
    const NewName cases[] = {
        {"Ann", {"Anna", "Ann"}},
        {"aNNa", {"Anna", "Ann"}},
        {"An", {"Anna", "Ann", "An"}},
        {"ann", {"Anna", "Ann", "An"}},
    };
    for (const NewName& c : cases) {
        ASSERT_TRUE(Click("selplr_new"));
        Type(c.typed);
        Press(kKeyReturn);
        EXPECT_EQ(Lines(), c.lines) << c.typed;
    }
    EXPECT_EQ(FileText("Anna.xml"), "anna's");
    EXPECT_EQ(FileText("Ann.xml"), "");

    // The current player is the line of its name whatever the case, not the one it begins.
    Menu()->m_SelPlr.Show();
    ASSERT_EQ(Lines().size(), 3u);
    EXPECT_EQ(Lines()[static_cast<size_t>(Selected())], "Ann");
}

TEST_F(ProfilesTest, RenameChangesFileAndLineButNeverOntoAnotherNameOrFile)
{
    WriteFile("game.ini", "[Game]\nPlayerName=Ann\n");
    WriteFile("Ann.xml", Profile(STATE_GAMEEND));
    WriteFile("bob.xml", "bob's");
    StartToMenu();
    OpenSelection();
    ASSERT_EQ(Lines(), (std::vector<std::string>{"Ann", "bob"}));

    // bob to Bob: the same name, nothing changes.
    ASSERT_TRUE(ClickLine(1));
    ASSERT_TRUE(Click("selplr_edit"));
    EXPECT_EQ(hotest::Prop("Login_changename_text", "Visible"), "1");
    EXPECT_EQ(FieldText(), "bob");
    EXPECT_EQ(NameField()->m_iCursorPos, 3);
    EXPECT_FALSE(NameField()->m_iSelectionAnchor >= 0 && NameField()->m_iSelectionAnchor != 3) << "nothing selected";
    Press(8);
    Press(8);
    Press(8);
    Type("Bob");
    Press(kKeyReturn);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Ann", "bob"}));
    EXPECT_EQ(FileText("bob.xml"), "bob's");

    // Onto a file that came after the list was made: refused, both files as they were.
    WriteFile("Carl.xml", "carl's");
    ASSERT_TRUE(Click("selplr_edit"));
    SetField("CARL");
    Press(kKeyReturn);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Ann", "bob"}));
    EXPECT_EQ(FileText("bob.xml"), "bob's");
    EXPECT_EQ(FileText("Carl.xml"), "carl's");

    ASSERT_TRUE(Click("selplr_edit"));
    SetField("Dora");
    Press(kKeyReturn);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Ann", "Dora"}));
    EXPECT_EQ(FileText("Dora.xml"), "bob's");
    EXPECT_FALSE(Exists("bob.xml"));
    // The current player is not renamed here.
    EXPECT_EQ(Menu()->m_Login.m_strPlayerName, "Ann");
}

TEST_F(ProfilesTest, DeleteAsksAndYesRemovesFileAndLine)
{
    WriteFile("game.ini", "[Game]\nPlayerName=Ann\n");
    WriteFile("Ann.xml");
    WriteFile("Bob.xml");
    StartToMenu();
    OpenSelection();
    ASSERT_TRUE(ClickLine(1));
    ASSERT_TRUE(Click("selplr_delete"));
    EXPECT_EQ(Dialog()->m_iKind, 0);
    EXPECT_EQ(hotest::Prop("YN_Text", "Text"), "Bob");
    EXPECT_EQ(hotest::Prop("YN_TextDelPlr", "Visible"), "1");
    ASSERT_TRUE(Click("YN_NoButton"));
    EXPECT_TRUE(Exists("Bob.xml"));
    ASSERT_TRUE(Click("selplr_delete"));
    ASSERT_TRUE(Click("YN_YesButton"));
    EXPECT_FALSE(Exists("Bob.xml"));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Ann"}));
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(IniValue("PlayerName"), "Ann");
}

int gScenesBuilt = 0;

TEST_F(ProfilesTest, OkMakesTheChosenPlayerCurrentAndRebuildsTheScenes)
{
    gScenesBuilt = 0;
    GameApp::RegisterSceneFactory(STATE_SCREEN_1_1, [] {
        ++gScenesBuilt;
        return std::unique_ptr<TGameScreen>(std::make_unique<hotest::TTestScene>("Screen_1_1"));
    });
    WriteFile("game.ini", "[Game]\nPlayerName=Ann\n");
    WriteFile("Ann.xml");
    WriteFile("Bob.xml");
    StartToMenu();
    const int built = gScenesBuilt;
    OpenSelection();
    ASSERT_TRUE(ClickLine(1));
    ASSERT_TRUE(Click("selplr_ok"));
    EXPECT_EQ(gScenesBuilt, built + 1);
    EXPECT_FALSE(Menu()->m_SelPlr.m_bShown);
    EXPECT_EQ(Players(), nullptr);
    EXPECT_EQ(Menu()->m_Login.m_strPlayerName, "Bob");
    EXPECT_EQ(IniValue("PlayerName"), "Bob");
    EXPECT_NE(hotest::Prop("Text", "Text").find("Bob"), std::string::npos);
}

} // namespace
