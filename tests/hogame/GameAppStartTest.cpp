// The game application as far as the framework reaches: its settings, InitGame's steps around the
// base initialisation, the named callbacks, the per-frame work, the key messages for the editor and
// the root widget made when loading ends. Init itself (window, display, sound) is stood in for; the
// whole program runs as a process in ProgramTest.
#include "app/AppTestSupport.h"

#include <cstring>
#include <vector>

#include "files/GroupFile.h"
#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "layout/hxEditorMessage.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxResourceCache.h"
#include "layout/hxScreen.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundEffects.h"
#include "widgets/WidgetManager.h"

namespace {

using apptest::AppTest;

// Replaces the base initialisation with a record of the display flags as they stand at that
// moment, so a test can tell what InitGame sets before Init and what only after it.
class TestGameApp : public GameApp {
public:
    explicit TestGameApp(bool editorMode) : GameApp(editorMode) {}
    // The base initialisation is the subject of the application's own tests.
    void Init() override
    {
        m_initCalls.push_back(std::string("Init 3d=") + (m_bRun3DTest ? "1" : "0") + " vsync=" +
                             (m_bWaitForVSync ? "1" : "0"));
    }
    std::vector<std::string> m_initCalls;
};

// The layout layer for one test, taken down before the application it serves.
class LayoutLayer {
public:
    // Declare this after the application: locals are destroyed in reverse order, so the layer goes
    // first.
    explicit LayoutLayer(GameApp& app) { hxInitialize(&app, false); }
    ~LayoutLayer() { hxShutdown(); }
    // A copy would shut the layer down a second time.
    LayoutLayer(const LayoutLayer&) = delete;
    LayoutLayer& operator=(const LayoutLayer&) = delete;
};

// A copy of one message, since the message itself belongs to the sender. The bytes are filled for
// key messages only.
struct SentMessage {
    int32_t code;
    std::vector<uint8_t> bytes;
    int32_t flags;
    bool hasTarget;
};
// The editor callback is a plain function without a context argument, so it has to record into a
// global.
std::vector<SentMessage> gSent;

int32_t RecordMessage(hxEditorMessage* message, int32_t flags, const char* target)
{
    SentMessage m{message->code, {}, flags, target != nullptr};
    if (message->code == HXE_KEY_DOWN) {
        const auto* p = reinterpret_cast<const uint8_t*>(message);
        // Skips the four bytes of the code and keeps the six behind it: the key as a 32-bit
        // number, then one byte for each of the two flags.
        m.bytes.assign(p + 4, p + 10);
    }
    gSent.push_back(m);
    return 0;
}

class GameAppTest : public AppTest {
protected:
    // The registered callbacks, the text table and the editor flag are global, so they are reset
    // both before and after a test. One test cannot then pass on what another left behind.
    GameAppTest()
    {
        hxRegisterCallback::Clear();
        gSent.clear();
        gLocTable.Clear();
        gEditorMode = false;
    }
    ~GameAppTest() override
    {
        // Takes down a layer that a test left standing; the local application is gone by this
        // time.
        hxShutdown();
        hxRegisterCallback::Clear();
        gLocTable.Clear();
        gEditorMode = false;
        FreeFileIndex();
    }
    // Gives the stored screen mode, or -1 if none is stored.
    static int32_t StoredScreenMode(GameApp& app)
    {
        // Starts as a value that is no expected mode, so a read that reports success without
        // filling it in gives 65535 and not a believable 0.
        uint32_t value = 0xFFFF;
        uint32_t type = 0;
        uint32_t size = sizeof(value);
        if (!app.RegistryRead("ScreenMode", &type, &value, &size))
            return -1;
        return static_cast<int32_t>(value);
    }
};

TEST_F(GameAppTest, ConstructionGivesTheGameItsIdentityAndSizes)
{
    {
        GameApp app(false);
        EXPECT_EQ(gGameApp, &app);
        EXPECT_EQ(app.m_strProductName, "Game");
        EXPECT_EQ(app.m_strProductVersion, "1.0");
        EXPECT_EQ(app.m_strTitle, "Quorvane");
        EXPECT_EQ(app.m_strRegKey, "Tolmar\\VyrnAppFramework\\Quorvane_Zef");
        EXPECT_EQ(app.m_iWidth, 1024);
        EXPECT_EQ(app.m_iDesignWidth, 1024);
        EXPECT_EQ(app.m_iHeight, 768);
        EXPECT_TRUE(app.m_bWideWidth);
        EXPECT_TRUE(app.m_bFillScreen);
        EXPECT_TRUE(app.m_bRefreshLinked);
        EXPECT_FALSE(app.m_bWindowed);
        EXPECT_FALSE(gEditorMode);
        EXPECT_EQ(app.m_iState, STATE_NONE);
        EXPECT_EQ(app.m_iStartScreen, 0);
        EXPECT_EQ(app.m_iUpdateCount, 0u);
    }
    // The destructor has to clear the global pointers, or they would lead to a dead application
    // before the next one is made.
    EXPECT_EQ(gGameApp, nullptr);
    EXPECT_EQ(gCacheGameState, nullptr);

    GameApp editor(true);
    // The resource cache stamps its entries with the game's state.
    ASSERT_NE(gCacheGameState, nullptr);
    // The state is changed after the hook was set, which shows that the hook reads the state at
    // each call and keeps no copy.
    editor.m_iState = STATE_MAIN_MENU;
    EXPECT_EQ(gCacheGameState(), STATE_MAIN_MENU);
    EXPECT_TRUE(editor.m_bWindowed);
    EXPECT_TRUE(gEditorMode);
}

TEST_F(GameAppTest, InitGameRunsTheBaseInitialisationBetweenTheDisplayFlags)
{
    TestGameApp app(false);
    // Both flags are cleared first, so that finding them set after InitGame proves that InitGame
    // set them.
    app.m_bWaitForVSync = false;
    app.m_bTimerVSyncWindowed = false;
    app.InitGame(false, 101);
    // Init still sees vsync off, although the flag is on after InitGame returns: it is set after
    // the base initialisation. The 3D test flag is already on by then.
    EXPECT_EQ(app.m_initCalls, std::vector<std::string>{"Init 3d=1 vsync=0"});
    EXPECT_TRUE(app.m_bWaitForVSync);
    EXPECT_TRUE(app.m_bTimerVSyncWindowed);
    EXPECT_EQ(app.m_iStartScreen, 101);
    // Only the editor writes the screen mode.
    EXPECT_EQ(StoredScreenMode(app), -1);
    EXPECT_EQ(gGameSoundEffects, &app.m_SoundEffects);
}

TEST_F(GameAppTest, TheFiveMusicTracksAreAddedAndTheMenuMusicStartsOutsideEditorMode)
{
    plat::CreateDirectoryPath(m_work + "/music");
    std::string ogg;
    ASSERT_TRUE(plat::ReadWholeFile(std::string(VYRN_FIXTURES_DIR) + "/sound/sine440.ogg", &ogg));
    for (const char* name : {"empty", "menu", "search", "search2", "intro"})
        ASSERT_TRUE(plat::WriteFileAtomic(m_work + "/music/" + name + ".ogg", ogg));
    // The index is built only after the five files are written, since the music is looked up
    // through it.
    BuildFileIndex(m_work + "/");

    {
        // The inner scope destroys the first application before the editor's one is made, because
        // the two would share the global game pointer.
        TestGameApp app(false);
        app.InitGame(false, 0);
        ASSERT_EQ(app.m_pMusicPlayer->m_tracks.size(), 5u);
        EXPECT_EQ(app.m_pMusicPlayer->m_uCurrentTrack, MUSIC_MENU);
    }
    TestGameApp editor(true);
    editor.InitGame(true, 0);
    // The music files are still in place, so the empty track list comes from editor mode and not
    // from missing files.
    EXPECT_TRUE(editor.m_pMusicPlayer->m_tracks.empty());
    EXPECT_EQ(editor.m_pMusicPlayer->m_uCurrentTrack, 0);
    // The editor always works windowed.
    EXPECT_EQ(StoredScreenMode(editor), 0);
}

TEST_F(GameAppTest, TheNamedCallbacksSwitchOrRecordTheStateAndLeaveWithTheApplication)
{
    {
        TestGameApp app(false);
        app.InitGame(false, 0);
        struct Case {
            const char* callback;
            GameState before;
            GameState state;
            GameState paperReturn;
        };
        // The first two callbacks switch the state. The paper puzzle one leaves the state alone
        // and records it as the one to return to, here STATE_SCREEN_2_6.
        const Case cases[] = {
            {"MainMenuPlayClick", STATE_MAIN_MENU, STATE_INTRO, STATE_NONE},
            {"OnIntroSkipClick", STATE_INTRO, STATE_SCREEN_3_1, STATE_NONE},
            {"OnPaperPuzzleClick", STATE_SCREEN_2_6, STATE_SCREEN_2_6, STATE_SCREEN_2_6},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.callback);
            app.m_iState = c.before;
            // Reset for every case, so a return state recorded by an earlier one cannot show up in
            // a later one.
            app.m_iPaperPuzzleReturnState = STATE_NONE;
            hxCallbackInfo info;
            hxRegisterCallback::Run(c.callback, &info);
            EXPECT_EQ(app.m_iState, c.state);
            EXPECT_EQ(app.m_iPaperPuzzleReturnState, c.paperReturn);
        }
    }
    // A later application registers its own, not finding stale ones in their place.
    EXPECT_EQ(hxRegisterCallback::Count(), 0u);
}

TEST_F(GameAppTest, EveryUpdateCountsAndTellsTheEditorAndEveryKeyGoesToItAsWell)
{
    TestGameApp app(false);
    LayoutLayer layer(app);
    // Messages to the editor end up in gSent from here on; the layer must exist before the hook
    // can be set.
    gLayoutManager->m_pfnEditorCallback = &RecordMessage;

    app.UpdateGameFrame();
    app.UpdateGameFrame();
    EXPECT_EQ(app.m_iUpdateCount, 2u);
    // One message per update, sent to everyone and without a named target.
    ASSERT_EQ(gSent.size(), 2u);
    EXPECT_EQ(gSent[0].code, HXE_GAME_UPDATE);
    EXPECT_EQ(gSent[0].flags, HX_SEND_EVERYONE);
    EXPECT_FALSE(gSent[0].hasTarget);

    gSent.clear();
    // The editor only listens: the key is passed on, but the return value of false leaves it
    // unhandled for the game.
    EXPECT_FALSE(app.OnRawKeyDown(0x41, true, false));
    EXPECT_FALSE(app.OnRawKeyDown(0x1B, false, true));
    ASSERT_EQ(gSent.size(), 2u);
    EXPECT_EQ(gSent[0].code, HXE_KEY_DOWN);
    // The key 0x41 comes with its lowest byte first, followed by the flags in the order of the
    // arguments, true and false.
    EXPECT_EQ(gSent[0].bytes, (std::vector<uint8_t>{0x41, 0, 0, 0, 1, 0}));
    EXPECT_EQ(gSent[1].bytes, (std::vector<uint8_t>{0x1B, 0, 0, 0, 0, 1}));
    EXPECT_EQ(gSent[1].flags, HX_SEND_EVERYONE);
}

TEST_F(GameAppTest, EndOfLoadingMakesTheRootScreenOnceAndEntersTheFirstState)
{
    TestGameApp app(false);
    LayoutLayer layer(app);
    app.OnLoadingCompleted();
    hxWidget* screen = gLayoutManager->FindWidget("Screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_STREQ(screen->GetClassName(), "Screen");
    // The cast gives the address of the container part of the manager, which is what the widget
    // holds as its parent.
    EXPECT_EQ(screen->GetWidget()->m_pParent, static_cast<Vyrn::WidgetContainer*>(app.m_pWidgetManager));
    // The start enters STATE_INIT; without logo animations in the data folder each logo moves on at
    // once, to the main menu.
    EXPECT_EQ(app.m_iState, STATE_MAIN_MENU);

    // A second end of loading has to find the existing root screen and use it again, yet it enters
    // the first state anew: from the logo state it comes to the main menu once more.
    app.m_iState = STATE_MURKWELL_LOGO;
    app.OnLoadingCompleted();
    EXPECT_EQ(gLayoutManager->FindWidget("Screen"), screen);
    EXPECT_EQ(app.m_iState, STATE_MAIN_MENU);
}

TEST_F(GameAppTest, EndOfLoadingLeavesTheStateToAnAttachedEditorOrAPendingShutdown)
{
    TestGameApp app(false);
    LayoutLayer layer(app);
    gLayoutManager->m_bEditorMode = true;
    app.OnLoadingCompleted();
    // With an editor attached the root screen is still made; only the change of state is left out.
    EXPECT_NE(gLayoutManager->FindWidget("Screen"), nullptr);
    EXPECT_EQ(app.m_iState, STATE_NONE);

    // A fresh layer has no root widget, so the check after the shutdown request cannot find the
    // one made above. The guard declared earlier takes this second layer down at the end.
    hxShutdown();
    hxInitialize(&app, false);
    app.m_bShutdownRequested = true;
    app.OnLoadingCompleted();
    EXPECT_EQ(gLayoutManager->FindWidget("Screen"), nullptr);
    EXPECT_EQ(app.m_iState, STATE_NONE);
}

} // namespace

namespace {

TEST_F(GameAppTest, TheLayoutLayerLeavesWithTheApplicationItServes)
{
    {
        TestGameApp app(false);
        // Started here without the guard on purpose, because it is the application's own
        // destructor that has to take the layer down.
        hxInitialize(&app, false);
        app.OnLoadingCompleted();
        ASSERT_NE(gLayoutManager->FindWidget("Screen"), nullptr);
    }
    // No layer is left pointing at a dead application or holding widgets of its widget manager.
    EXPECT_EQ(gLayoutManager, nullptr);
    EXPECT_EQ(Vyrn::gLayoutApp, nullptr);
}

} // namespace
