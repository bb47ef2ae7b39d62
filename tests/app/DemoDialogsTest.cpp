// The marker list and the jump-to-time dialog of a playback: what they offer, what they set, and the
// dialogs themselves driven through the window while the game stands still.
#include "AppTestSupport.h"

#include <functional>
#include <optional>

#include "app/DemoDialogs.h"
#include "platform/Clock.h"
#include "platform/Cursors.h"
#include "platform/MessageQueue.h"
#include "platform/WindowMessages.h"
#include "platform/WindowPlacement.h"
#include "render/DDInterface.h"
#include "sound/MusicPlayer.h"
#include "widgets/ListWidget.h"
#include "widgets/WidgetManager.h"

namespace {

using apptest::AppTest;
using Type = plat::InputEvent::Type;

// An application whose dialogs can be driven from inside. ShowDemoMarkerList and
// ShowDemoJumpToTime return only when their dialog is over, so a test sets m_onPass beforehand and
// injects its input from there. Passes are counted from 1.
class DialogApp : public Vyrn::VyrnAppBase {
public:
    void UpdateGameFrame() override {}
    // The test's hand on the keyboard and mouse, once per pass of the dialog's loop.
    void OnDemoDialogPass() override
    {
        ++m_passes;
        if (m_passes > 500)
            Shutdown(); // a dialog that never ends fails the test instead of hanging it
        if (m_onPass)
            m_onPass(m_passes);
    }
    std::function<void(int)> m_onPass;
    int m_passes = 0;
};

// Gives each test an open window and a playback at update 100 of 60000. Ten minutes for 60000
// updates make 100 updates a second, the rate behind the jump targets below.
class DemoDialogsTest : public AppTest {
protected:
    DemoDialogsTest()
    {
        plat::ResetMessageQueue();
        plat::ResetCursors();
        plat::SetDesktopSizeOverride(1920, 1080);
        plat::SetWorkAreaOverride(plat::RECT{0, 0, 1920, 1050});
        m_app.emplace();
        m_app->m_pMusicPlayer->Shutdown();
        m_clock.emplace();
        m_app->m_iWidth = 640;
        m_app->m_iHeight = 480;
        m_app->m_bWindowed = true;
        // StoredJumpTime, MakeKey and the test that stores a long text spell out this same key
        // below SOFTWARE; a change here has to be made there too.
        m_app->m_strRegKey = "Vyrn\\DialogTest";
        m_app->RegisterWindowClass();
        m_app->CreateMainWindow();
        m_app->m_bPlayingDemo = true;
        m_app->m_iDemoLength = 60000; // ten minutes
        m_app->m_iUpdateCount = 100;
    }
    ~DemoDialogsTest() override
    {
        // The application goes before the clock; the members' own order of destruction would be
        // the other way round.
        m_app.reset();
        m_clock.reset();
        plat::ResetMessageQueue();
        plat::ResetCursors();
        plat::SetDesktopSizeOverride(0, 0);
        plat::SetWorkAreaOverride(plat::RECT{});
    }
    // Stamps the event with the current time, which under the test clock is the test's time, and
    // queues it for the window. Nothing is handled until the dialog's loop fetches it.
    void Inject(plat::InputEvent e)
    {
        e.time = plat::TimeGetTime();
        plat::InjectInputEvent(m_app->m_hWnd, e);
    }
    void Click(int x, int y)
    {
        plat::InputEvent e;
        e.x = x;
        e.y = y;
        e.button = 1;
        // The pointer is moved to the spot first, then the button goes down and up there. One
        // event is reused, so all three carry the same position.
        e.type = Type::MouseMove;
        Inject(e);
        e.type = Type::ButtonDown;
        Inject(e);
        e.type = Type::ButtonUp;
        Inject(e);
    }
    // Sends the whole text as one text event, without key presses. The underscore keeps the name
    // apart from the alias Type, which the helpers need for the event types.
    void Type_(const char* text)
    {
        plat::InputEvent e;
        e.type = Type::Text;
        e.text = text;
        Inject(e);
    }
    void Key(const char* name)
    {
        plat::InputEvent e;
        e.sdlKey = plat::SdlKeyFromName(name);
        e.sdlScancode = plat::SdlScancodeFromName(name);
        e.type = Type::KeyDown;
        Inject(e);
        e.type = Type::KeyUp;
        Inject(e);
    }
    // Reads the remembered text straight from the registry, not through the application. found
    // stays false when either the key or the value is missing.
    static std::string StoredJumpTime(bool* found)
    {
        plat::HKEY key = nullptr;
        *found = false;
        if (plat::RegOpenKey(plat::HKEY_CURRENT_USER, "SOFTWARE\\Vyrn\\DialogTest", &key) != plat::ERROR_SUCCESS)
            return std::string();
        char buffer[2000] = {};
        // One byte of the zeroed buffer is held back, so the text is terminated even if it was
        // stored without its zero.
        uint32_t size = sizeof(buffer) - 1;
        uint32_t type = 0;
        *found = plat::RegQueryValue(key, "DemoJumpTime", &type, buffer, &size) == plat::ERROR_SUCCESS;
        plat::RegCloseKey(key);
        return buffer;
    }
    static void MakeKey()
    {
        plat::HKEY key = nullptr;
        ASSERT_EQ(plat::RegCreateKey(plat::HKEY_CURRENT_USER, "SOFTWARE\\Vyrn\\DialogTest", &key), plat::ERROR_SUCCESS);
        plat::RegCloseKey(key);
    }

    std::optional<DialogApp> m_app;
    std::optional<plat::TestClock> m_clock;
};

TEST_F(DemoDialogsTest, MarkersAheadAreListedWithTheTimeToTheEnd)
{
    // The current update is 100 and an update lasts 10 ms. "bridge" has 48000 updates to the end,
    // 480 seconds or 8 minutes. "end" has 10 updates, 100 ms, which shows as zero. "past" lies
    // exactly at the current update, so only markers strictly ahead are listed.
    const std::list<Vyrn::DemoMarker> markers = {{"bridge", 12000}, {"past", 100}, {"end", 59990}};
    const std::vector<Vyrn::DemoMarkerLine> lines = Vyrn::DemoMarkerLines(markers, 100, 60000, 10);
    ASSERT_EQ(lines.size(), 2u) << "a marker reached is no longer offered";
    EXPECT_EQ(lines[0].text, "bridge (00:08:00)");
    EXPECT_EQ(lines[0].update, 12000);
    EXPECT_EQ(lines[1].text, "end (00:00:00)");
    EXPECT_TRUE(Vyrn::DemoMarkerLines({}, 0, 100, 10).empty());
}

TEST_F(DemoDialogsTest, TimesAreCountedInSecondsBetweenColons)
{
    // Each colon multiplies what came before by 60, and a part without digits counts as 0: "1:x:3"
    // is (1 * 60 + 0) * 60 + 3 = 3603.
    const struct {
        const char* text;
        int seconds;
    } cases[] = {{"1:30", 90}, {"2:00:00", 7200}, {"45", 45}, {"", 0}, {"soon", 0}, {"::5", 5}, {"1:x:3", 3603}};
    for (const auto& c : cases)
        EXPECT_EQ(Vyrn::DemoJumpSeconds(c.text), c.seconds) << c.text;
}

TEST_F(DemoDialogsTest, AJumpIsCountedBackFromTheEndAndRemembered)
{
    // No key yet: nothing is stored, the jump still happens.
    m_app->JumpToDemoTime("1:30");
    // 1:30 is 90 seconds, 9000 updates, and one second more is always added: 9100 back from the
    // end. That extra second is what keeps a text without digits from landing on the end itself.
    EXPECT_EQ(m_app->m_iFastForwardUpdate, 60000 - 9100);
    bool found = true;
    StoredJumpTime(&found);
    EXPECT_FALSE(found) << "the dialog never makes the key";
    MakeKey();
    m_app->JumpToDemoTime("soon");
    EXPECT_EQ(m_app->m_iFastForwardUpdate, 60000 - 100) << "no digits: one second before the end";
    EXPECT_EQ(StoredJumpTime(&found), "soon");
    // A stored text of 1000 bytes reads back whole.
    const std::string longText(1000, '7');
    plat::HKEY key = nullptr;
    ASSERT_EQ(plat::RegOpenKey(plat::HKEY_CURRENT_USER, "SOFTWARE\\Vyrn\\DialogTest", &key), plat::ERROR_SUCCESS);
    // The size of 1000 leaves out the terminating zero, so the reader has to go by the stored size
    // and needs room for all of it.
    plat::RegSetValue(key, "DemoJumpTime", plat::REG_SZ, longText.c_str(), 1000);
    plat::RegCloseKey(key);
    EXPECT_EQ(m_app->ReadDemoJumpTime(), longText);
}

TEST_F(DemoDialogsTest, ADoubleClickOnAMarkerAheadFastForwardsToIt)
{
    m_app->m_lstDemoMarkers = {{"bridge", 12000}, {"end", 59000}};
    m_app->m_onPass = [this](int pass) {
        // Clicks on one pass only; otherwise each further pass would queue the same clicks again.
        if (pass != 2)
            return;
        // The dialog is centred: its list starts 10 pixels in and 40 down; the first line below the
        // list's margin.
        const int x = (640 - 300) / 2 + 20;
        // The dialog's corner is at (170, 90), which puts the clicks at (190, 138). Both go in
        // during the same pass and at the same spot, so they make a double click.
        const int y = (480 - 300) / 2 + 40 + 8;
        Click(x, y);
        Click(x, y);
    };
    const int updates = m_app->m_iUpdateCount;
    m_app->ShowDemoMarkerList();
    EXPECT_EQ(m_app->m_iFastForwardUpdate, 12000);
    // Far below the 500 passes of the emergency stop, so the dialog was ended by the clicks.
    EXPECT_LT(m_app->m_passes, 10);
    EXPECT_EQ(m_app->m_iUpdateCount, updates) << "the game stands still while the dialog is open";
    EXPECT_FALSE(m_app->m_bDemoDialogOpen);
    EXPECT_EQ(m_app->GetDialogCount(), 0);
}

TEST_F(DemoDialogsTest, TheJumpDialogTakesATimeAndEnterOrEscape)
{
    MakeKey();
    const struct {
        const char* typed;
        const char* key;
        int target;
        const char* stored;
    } cases[] = {
        {"1:30", "Return", 60000 - 9100, "1:30"},
        {"9", "Escape", 0, "1:30"}, // cancelled: neither target nor registry change
    };
    // Both rows share the application and the registry, so the second must still find the "1:30"
    // the first one stored. Target and pass count are reset, as the callback waits for pass 2
    // again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        m_app->m_iFastForwardUpdate = 0;
        m_app->m_passes = 0;
        m_app->m_onPass = [&](int pass) {
            if (pass == 2) {
                Type_(c.typed);
                Key(c.key);
            }
        };
        m_app->ShowDemoJumpToTime();
        EXPECT_EQ(m_app->m_iFastForwardUpdate, c.target);
        bool found = false;
        EXPECT_EQ(StoredJumpTime(&found), c.stored);
        EXPECT_LT(m_app->m_passes, 10);
    }
}

TEST_F(DemoDialogsTest, PlaybackKeysAreTheDialogsWhileItIsOpen)
{
    // The text goes in two passes before Escape, so the dialog has handled it while still open. A
    // '+' that reached the playback keys would show in the time scale.
    m_app->m_onPass = [this](int pass) {
        if (pass == 2)
            Type_("9+");
        if (pass == 4)
            Key("Escape");
    };
    m_app->ShowDemoJumpToTime();
    EXPECT_EQ(m_app->m_dTimeScale, 1.0);
    EXPECT_EQ(m_app->m_iFastForwardUpdate, 0);
}

} // namespace
