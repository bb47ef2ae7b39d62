/*
 * Saves and loads the player's profile, an XML file whose GameApp root carries a version and a
 * state and holds one child element for each saved part. The fixture puts fake hints, a fake
 * tutorial window and two test scenes into the game; a test sets values in them, saves by SaveGame
 * or by a change of state, loads, and reads back what arrived. Failures are forced at chosen steps
 * of the atomic file write, through a hook, a killed child process or the folder's permissions.
 * The hook is a setting of the whole process, so it is taken off after each forced failure.
 */
#include "hogame/GameApp.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "HogameTestSupport.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"

using namespace hotest;

namespace {

// The game owns the two hints, and the raw pointers only look into them. The tutorial window is
// the other way round: the fixture owns it and the game borrows it.
class ProfileTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        auto owned1 = std::make_unique<FakePart>("Location1Hint");
        hint1Raw = owned1.get();
        app->m_pLocation1Hint = std::move(owned1);
        auto owned2 = std::make_unique<FakePart>("Location2Hint");
        hint2Raw = owned2.get();
        app->m_pLocation2Hint = std::move(owned2);
        app->m_pTutorialWindow = &tutorial;
        // Adding a scene for the same state again gives a new object, so a test that does this
        // must take the returned pointer anew.
        scene11 = AddScene(STATE_SCREEN_1_1, "Screen_1_1");
        scene12 = AddScene(STATE_SCREEN_1_2, "Screen_1_2");
    }
    void TearDown() override
    {
        // The borrowed window is taken back before the base ends the game, so nothing in that
        // teardown reaches it through the game.
        app->m_pTutorialWindow = nullptr;
        GameFixture::TearDown();
    }

    // The names of the root's children, in order.
    static std::vector<std::string> Children(const std::string& text)
    {
        // Text that does not parse to a GameApp root gives an empty list, so the comparison fails
        // and no null pointer is followed.
        TiXmlDocument doc;
        doc.Parse(text.c_str());
        std::vector<std::string> names;
        if (TiXmlElement* root = doc.FirstChildElement("GameApp"))
            for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
                names.push_back(e->Value());
        return names;
    }

    void WriteProfile(const std::string& rootAttributes, const std::string& children = "")
    {
        // Attributes and children are pasted in as given, which lets a case leave out the version
        // or the state, or give values the game would not write.
        plat::WriteFileAtomic(profile, "<?xml version=\"1.0\" ?>\n<GameApp " + rootAttributes + ">" + children +
                                           "</GameApp>\n");
    }

    FakePart* hint1Raw = nullptr;
    FakePart* hint2Raw = nullptr;
    FakePart tutorial{"TutorialWindow"};
    TTestScene* scene11 = nullptr;
    TTestScene* scene12 = nullptr;
};

TEST_F(ProfileTest, EachPartOnceInTheOrderOfItsLastWrite)
{
    app->SetState(STATE_SCREEN_1_1, false);
    app->SetState(STATE_SCREEN_1_2, false);
    app->SaveGame(profile);
    // The second save meets a document that already holds every part; each must be replaced, not
    // added again.
    app->SaveGame(profile);
    const std::string text = ReadProfile();
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the header.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" ?>\n<GameApp version=\"30\" state=\"9\" stateStr=\"STATE_SCREEN_1_2\">", 0),
              0u)
        << text;
    // Screen_1_1 comes first because it was last written when the game left it, while the parts
    // after it were written by the later saves.
    EXPECT_EQ(Children(text), (std::vector<std::string>{"Screen_1_1_State", "Screen_1_2_State", "Location1Hint",
                                                        "Location2Hint", "Cursor", "Inventory", "HintManager", "TutorialWindow"}));
}

TEST_F(ProfileTest, SavingLeavesNoTemporaryFileThatLooksLikeAPlayer)
{
    app->SaveGame(profile);
    app->SaveGame(profile);
    int files = 0;
    // The pattern takes in every name, so a leftover temporary file is counted whatever it is
    // called. The second save also covers replacing a file that is already there.
    for (const auto& found : plat::ListFiles(home.Root() + "/*"))
        if (!found.isDirectory) {
            ++files;
            EXPECT_EQ(found.name, "profile.xml");
        }
    EXPECT_EQ(files, 1);
}

// What can go wrong while the game is written to the profile: the program killed in the middle of the
// save, a full disk, a folder that takes no new file. Each time the file holds the game saved before,
// whole, and it resumes; what the killed save left is cleared by the next start.
TEST_F(ProfileTest, AKilledFullOrRefusedSaveLeavesTheGameSavedBefore)
{
    enum class Fault { KilledOpeningTheFile, KilledBeforeTheRename, DiskFull, FolderTakesNoFile };
    const struct {
        const char* what;
        Fault fault;
    } cases[] = {
        {"killed with the temporary file just made", Fault::KilledOpeningTheFile},
        {"killed with the new game written but not yet in place", Fault::KilledBeforeTheRename},
        {"disk full", Fault::DiskFull},
        {"folder takes no new file", Fault::FolderTakesNoFile},
    };
    const std::string folder = home.Path("players");
    ASSERT_TRUE(plat::CreateDirectoryPath(folder));
    const std::string path = folder + "/Ann.xml";
    // The door is open in the good save; each round shuts it again before loading, so an open door
    // can come only from the file.
    scene11->m_bDoorOpen = true;
    app->SetState(STATE_SCREEN_1_1, false);
    app->SaveGame(path);
    std::string saved;
    ASSERT_TRUE(plat::ReadWholeFile(path, &saved));
    const auto folderFiles = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    };

    for (const auto& c : cases) {
        // Each round ends by loading scene 1_1 again, so this move makes the failing save differ
        // from the good one. Without it, equal bytes below would prove nothing.
        SCOPED_TRACE(c.what);
        // The game has moved on to scene 1_2 when the save goes wrong.
        app->SetState(STATE_SCREEN_1_2, false);
        bool killed = false;
        switch (c.fault) {
        case Fault::KilledOpeningTheFile:
        case Fault::KilledBeforeTheRename: {
            // The kill has to strike a real process, so that no destructor or cleanup runs after
            // it. The child has its own copy of the game and of the hook, and the parent's stay as
            // they were.
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // A hook that returns 0 lets the step go on, and another value is taken as the
                // error the step failed with. After SIGKILL there is no return at all.
                const plat::AtomicWriteHook killWhenWriting = [](plat::AtomicWriteStep step, const std::string&) {
                    return step == plat::AtomicWriteStep::WriteBytes ? raise(SIGKILL) : 0;
                };
                const plat::AtomicWriteHook killWhenRenaming = [](plat::AtomicWriteStep step, const std::string&) {
                    return step == plat::AtomicWriteStep::Rename ? raise(SIGKILL) : 0;
                };
                plat::SetAtomicWriteHook(c.fault == Fault::KilledOpeningTheFile ? killWhenWriting : killWhenRenaming);
                app->SaveGame(path);
                // Reached only if the kill did not strike. It leaves without running the test
                // framework's exit code in the child, and the parent then sees a normal exit and
                // fails the check on the signal.
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save ran to its end";
            killed = true;
            break;
        }
        case Fault::DiskFull:
            plat::SetAtomicWriteHook([](plat::AtomicWriteStep step, const std::string&) {
                // Here the save fails inside the living process, so it has to remove its own
                // temporary file: one file is expected in the folder, against two after a kill.
                return step == plat::AtomicWriteStep::WriteBytes ? ENOSPC : 0;
            });
            app->SaveGame(path);
            break;
        case Fault::FolderTakesNoFile:
            // Mode 0500 lets the folder be read and entered, but no file be made in it. The old
            // save stays readable for the checks below.
            ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
            // Whoever may write anywhere (root) is refused through the seam instead.
            if (plat::CreateNewFile(folder + "/probe")) {
                plat::DeleteFile(folder + "/probe");
                plat::SetAtomicWriteHook([](plat::AtomicWriteStep step, const std::string&) {
                    return step == plat::AtomicWriteStep::CreateTemporary ? EACCES : 0;
                });
            }
            app->SaveGame(path);
            // Writing is allowed again before the stale files are cleared below.
            chmod(folder.c_str(), 0700);
            break;
        }
        // Taken off before the checks, so that the load and the next round's change of state write
        // normally. In the killed cases the hook was set only in the child, and this changes
        // nothing.
        plat::SetAtomicWriteHook(nullptr);

        std::string now;
        ASSERT_TRUE(plat::ReadWholeFile(path, &now));
        EXPECT_EQ(now, saved);
        EXPECT_EQ(folderFiles().size(), killed ? 2u : 1u) << "a killed save leaves its temporary file, nothing else";
        // The count shows that the clearing removes the killed save's file and leaves Ann.xml
        // alone.
        EXPECT_EQ(plat::RemoveStaleTemporaryFiles(folder), killed ? 1 : 0);
        EXPECT_EQ(folderFiles(), std::vector<std::string>{"Ann.xml"});
        scene11->m_bDoorOpen = false;
        ASSERT_TRUE(app->LoadGame(path));
        EXPECT_EQ(app->m_iState, STATE_SCREEN_1_1);
        EXPECT_TRUE(scene11->m_bDoorOpen);
    }
}

// Every way a save fails is logged with the file and the system's reason and answered false; the player
// is told once in the run, however many saves fail, and the game saves again once it can.
TEST_F(ProfileTest, AFailedSaveIsLoggedEachTimeAndToldOnceARun)
{
    // Static, so that the hook's lambda can read them without capturing anything; each round sets
    // them before the hook goes in.
    static plat::AtomicWriteStep failingStep = plat::AtomicWriteStep::CreateTemporary;
    static int failingError = 0;
    const std::string boxes = home.Path("boxes.txt");
    // The notices to the player go to this file, where they can be counted after all the rounds.
    plat::SetErrorLogFile(boxes);
    plat::DebugOutputCapture log;
    const std::string blocked = home.Path("players");
    // With a plain file of this name in the way, the path below it is refused by the system itself
    // with ENOTDIR, and no hook is needed.
    ASSERT_TRUE(plat::WriteFileAtomic(blocked, "a file where the players' folder should be"));
    const struct {
        const char* what;
        std::string path;
        plat::AtomicWriteStep step;
        int error; // 0: no seam, the system refuses by itself
        // The error whose text the log must show. It equals the forced error except in the first
        // case, where nothing is forced and the system gives ENOTDIR.
        int reason;
    } cases[] = {
        {"a file where the folder should be", blocked + "/Ann.xml", plat::AtomicWriteStep::CreateTemporary, 0, ENOTDIR},
        {"disk full", home.Path("Ann.xml"), plat::AtomicWriteStep::WriteBytes, ENOSPC, ENOSPC},
        {"folder takes no new file", home.Path("Ann.xml"), plat::AtomicWriteStep::CreateTemporary, EACCES, EACCES},
        {"rename refused", home.Path("Ann.xml"), plat::AtomicWriteStep::Rename, EROFS, EROFS},
    };
    app->SetState(STATE_SCREEN_1_1, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        failingStep = c.step;
        failingError = c.error;
        const plat::AtomicWriteHook failing = [](plat::AtomicWriteStep step, const std::string&) {
            return step == failingStep ? failingError : 0;
        };
        plat::SetAtomicWriteHook(c.error == 0 ? nullptr : failing);
        EXPECT_FALSE(app->SaveGame(c.path));
        plat::SetAtomicWriteHook(nullptr);
        const std::string line = "cannot save " + c.path + ": " + std::strerror(c.reason);
        EXPECT_NE(log.Text().find(line), std::string::npos) << log.Text();
        // A failed save does not move the player out of the scene.
        EXPECT_EQ(app->m_iState, STATE_SCREEN_1_1);
    }
    std::string told;
    plat::ReadWholeFile(boxes, &told);
    plat::SetErrorLogFile("");
    size_t notices = 0;
    // The search minds the case of letters: the notice begins with a capital, unlike the "cannot
    // save" lines looked for in the debug log.
    for (size_t at = told.find("Cannot save: "); at != std::string::npos; at = told.find("Cannot save: ", at + 1))
        ++notices;
    EXPECT_EQ(notices, 1u) << told;
    // The first failure of the run is the one told, so the single notice names the blocked folder
    // and not the later paths.
    EXPECT_NE(told.find(blocked + "/"), std::string::npos) << "the notice does not say where: " << told;
    // The same path was refused three times above, so this shows that a failure leaves nothing
    // behind that stops later saves.
    EXPECT_TRUE(app->SaveGame(home.Path("Ann.xml")));
    ASSERT_TRUE(app->LoadGame(home.Path("Ann.xml")));
    EXPECT_EQ(app->m_iState, STATE_SCREEN_1_1);
}

TEST_F(ProfileTest, LoadRestoresTheScenesThenEntersThenTheHud)
{
    scene11->m_bDoorOpen = true;
    scene11->m_iCurState = 3;
    app->SetState(STATE_SCREEN_1_1, false);
    // Set while the game is in scene 1_1, these values reach the profile with the changes of state
    // that follow.
    hint1Raw->value = 7;
    tutorial.value = 4;
    app->SetState(STATE_SCREEN_1_2, false);
    // Play is pressed in the main menu.
    app->SetState(STATE_MAIN_MENU, false);

    // A fresh set of scenes, as a newly chosen player gets.
    scene11 = AddScene(STATE_SCREEN_1_1, "Screen_1_1");
    scene12 = AddScene(STATE_SCREEN_1_2, "Screen_1_2");
    // The new scenes and the cleared logs leave the file as the only source of the values, and the
    // journal with only what the load does.
    app->NewGame();
    journal.clear();
    cursor.log.clear();
    ASSERT_TRUE(app->LoadGame(profile));
    EXPECT_EQ(app->m_iState, STATE_SCREEN_1_2);
    EXPECT_TRUE(scene11->m_bDoorOpen);
    EXPECT_EQ(scene11->m_iCurState, 3);
    EXPECT_EQ(hint1Raw->loaded, 7);
    EXPECT_EQ(tutorial.loaded, 4);
    // Both scenes get their saved state before any is entered, and only the resumed one is
    // entered; 1_1 is loaded without an Enter.
    EXPECT_EQ(journal, (std::vector<std::string>{"Menu Leave", "Screen_1_1 LoadState 1", "Screen_1_2 LoadState 1",
                                                 "Screen_1_2 Enter"}))
        << "no save after entering a loaded state";
    // The list is compared whole, so any further call recorded by the cursor would fail here too.
    EXPECT_EQ(cursor.log, std::vector<std::string>{"Load"});
}

TEST_F(ProfileTest, AnUnvisitedScenesLoadedElementIsKept)
{
    scene11->m_bDoorOpen = true;
    app->SetState(STATE_SCREEN_1_1, false);
    app->SetState(STATE_SCREEN_1_2, false);
    // The new scene has its door shut. The game resumes in 1_2 and never enters 1_1, so the save
    // that follows has to carry over the element that was loaded.
    scene11 = AddScene(STATE_SCREEN_1_1, "Screen_1_1");
    ASSERT_TRUE(app->LoadGame(profile));
    app->SaveGame(profile);
    const std::string text = ReadProfile();
    EXPECT_NE(text.find("<Screen_1_1 version=\"1\" m_bDoorOpen=\"1\""), std::string::npos) << text;
}

TEST_F(ProfileTest, RefusedProfilesStartANewGameBeforeAnySceneIsTouched)
{
    // The first three cases vary the version beside a state that could be resumed, and the others
    // keep version 30 and vary the state. Both neighbours of 30 are refused, so the version must
    // match exactly.
    const std::pair<const char*, std::string> cases[] = {
        {"version 29", "version=\"29\" state=\"8\""},
        {"version 31", "version=\"31\" state=\"8\""},
        {"no version", "state=\"8\""},
        {"no state", "version=\"30\""},
        {"state 0", "version=\"30\" state=\"0\""},
        {"menu state", "version=\"30\" state=\"5\""},
        {"puzzle 3_3a", "version=\"30\" state=\"22\""},
        {"state 41", "version=\"30\" state=\"41\""},
        {"quit", "version=\"30\" state=\"43\""},
        {"past the table", "version=\"30\" state=\"9999\""},
    };
    for (const auto& [label, attributes] : cases) {
        SCOPED_TRACE(label);
        // The open door in the child element is a marker: had the load handed it to the scene
        // before refusing, the check on scene11 would find it.
        WriteProfile(attributes, "<Screen_1_1_State><Screen_1_1 version=\"1\" m_bDoorOpen=\"1\"/></Screen_1_1_State>");
        journal.clear();
        EXPECT_FALSE(app->LoadGame(profile));
        EXPECT_EQ(app->m_iState, STATE_NONE);
        // This matters for the quit state above all: a profile that names it must be refused, not
        // obeyed.
        EXPECT_FALSE(app->m_bShutdown);
        EXPECT_FALSE(scene11->m_bDoorOpen);
        // The message is evaluated only when the check fails, that is when the journal has an
        // entry, so front() never meets an empty list.
        EXPECT_TRUE(journal.empty()) << journal.front();
        ASSERT_NE(app->m_SaveDoc.GetRoot(), nullptr);
        EXPECT_FALSE(app->m_SaveDoc.GetRoot().HasChildren()) << "a new, empty profile";
        // The file itself waits for the next save.
        EXPECT_NE(ReadProfile().find(attributes), std::string::npos);
    }
}

TEST_F(ProfileTest, UnreadableProfilesStartANewGame)
{
    EXPECT_FALSE(app->LoadGame(home.Path("missing.xml")));
    // Three different failures: no file, a file cut off inside its root tag, and sound XML whose
    // root has another name.
    plat::WriteFileAtomic(profile, std::string("<GameApp version=\"30\" state=\"8\""));
    EXPECT_FALSE(app->LoadGame(profile));
    plat::WriteFileAtomic(profile, std::string("<?xml version=\"1.0\" ?>\n<Other version=\"30\" state=\"8\"/>\n"));
    EXPECT_FALSE(app->LoadGame(profile));
    EXPECT_EQ(app->m_iState, STATE_NONE);
    // The document has a root even after the refusals, so later saves have something to add their
    // parts to.
    ASSERT_NE(app->m_SaveDoc.GetRoot(), nullptr);
}

TEST_F(ProfileTest, TheIntroAndTheEndAreSavedAndResumedByName)
{
    // The first pair spells out its type so that the second can be given in plain braces.
    for (const auto& [state, name] : {std::pair<GameState, std::string>{STATE_INTRO, "STATE_INTRO"},
                                      {STATE_GAMEEND, "STATE_GAMEEND"}}) {
        // Each state needs a scene of its own here, or the load would have no current screen to
        // set.
        AddScene(state, "Other");
        app->SetState(state, false);
        app->SaveGame(profile);
        EXPECT_NE(ReadProfile().find("stateStr=\"" + name + "\""), std::string::npos);
        // Leaves the saved state first, so the state found after the load must come from the file.
        app->SetState(STATE_NONE, false);
        ASSERT_TRUE(app->LoadGame(profile));
        EXPECT_EQ(app->m_iState, state);
        EXPECT_NE(app->m_pCurScreen, nullptr);
    }
}

} // namespace
