// The record stream of a demo: what each outside event becomes while recording, and what a playback
// does with each record, at which update.
#include "LoopTestSupport.h"

#include <algorithm>

namespace {

using apptest::LoopTest;

// Reads the records back by the file's layout, independently of the game's reader.
std::vector<std::string> Decode(Vyrn::Buffer stream)
{
    std::vector<std::string> out;
    stream.m_readBitPos = 0;
    // The smallest record takes ten bits: 4 + 1 + 5 for a long one without values, or 4 + 1 + 1 +
    // 1 + 3 for a short button record. Fewer bits than that are padding at the end, not a record.
    while (stream.m_dataBitSize - stream.m_readBitPos >= 10) {
        const int delta = stream.ReadNumBits(4, false);
        // This bit picks the form: a short record has a 1-bit command, a long one a 5-bit command.
        // The command numbers overlap, so the text needs its S or L to tell S0 from L0.
        const bool isShort = stream.ReadNumBits(1, false) == 1;
        const int command = stream.ReadNumBits(isShort ? 1 : 5, false);
        std::string r = "+" + std::to_string(delta) + (isShort ? " S" : " L") + std::to_string(command);
        const auto add = [&](int bits, bool sign) { r += " " + std::to_string(stream.ReadNumBits(bits, sign)); };
        if (isShort && command == 0) {
            // Two signed 6-bit steps from the last mouse position, each from -32 to 31.
            add(6, true);
            add(6, true);
        } else if (isShort) {
            // Down or up, then the click count in three signed bits, which hold -4 to 3.
            add(1, false);
            add(3, true);
        } else {
            switch (command) {
            // Absolute positions are unsigned 12-bit values, so a negative one shows up wrapped:
            // -31 reads as 4096 - 31 = 4065.
            case 0: add(12, false); add(12, false); break;
            case 1: add(1, false); break;
            case 2: case 3: case 4: add(8, false); break;
            case 5: add(1, false); add(8, false); break;
            case 12: add(1, false); break;
            case 21: add(8, true); break;
            case 23: add(8, false); add(8, false); break;
            // Commands such as 6 to 9 and 31 end after their number. A command that carries values
            // needs its own case above: without one its values would be taken for the next record,
            // and all that follows would be misread.
            default: break;
            }
        }
        out.push_back(r);
    }
    return out;
}

Vyrn::QueuedMessage Msg(plat::HWND window, uint32_t message, uintptr_t wParam, int x = 0, int y = 0)
{
    Vyrn::QueuedMessage m;
    m.hWnd = window;
    m.message = message;
    m.wParam = wParam;
    // x goes into the low word and y into the high word, as the window messages have it. The masks
    // keep a negative coordinate within its half: -31 becomes 0xFFE1, where an unmasked x would
    // fill the high word with ones and destroy y.
    m.lParam = static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
    return m;
}

// Records and plays back with one and the same app. A test starts out recording, sets the update
// count by hand and calls the app's write functions; StartPlayback then turns the filled buffer
// around, and the probe widget shows which input comes out again.
class DemoStreamTest : public LoopTest {
protected:
    DemoStreamTest()
    {
        AddProbe();
        m_app->m_bRecordingDemo = true;
    }
    // From recording to playing the same stream from its start.
    void StartPlayback()
    {
        m_app->m_bRecordingDemo = false;
        m_app->m_bPlayingDemo = true;
        m_app->m_DemoBuffer.m_readBitPos = 0;
        m_app->m_iDemoRecordUpdate = 0;
        m_app->m_bDemoRecordUsed = true;
        // The deltas in the stream count from update 0 and the short mouse steps from position (0,
        // 0), so count and position must both go back there or the records come out at other
        // updates and places.
        m_app->m_iUpdateCount = 0;
        m_app->m_iDemoMouseX = 0;
        m_app->m_iDemoMouseY = 0;
        // A test that needs the loading already over must set these two flags after StartPlayback,
        // not before.
        m_app->m_bLoadingNoticed = m_app->m_bDemoLoadingDone = false;
    }
    // The playback's updates: each waits for the records due before it. Returns the probe's events,
    // each with the update count at which it arrived.
    std::vector<std::string> PlayUpdates(int updates)
    {
        std::vector<std::string> seen;
        // The count stops rising when the stream has ended or the playback waits for something, so
        // the guard is a normal way out of this loop and not only a safety net.
        for (int guard = 0; m_app->m_iUpdateCount < updates && guard < 10000; ++guard) {
            const size_t before = m_probe.m_events.size();
            m_app->PlayDemoStep();
            // Only what PlayDemoStep delivered is collected, and before Update raises the count:
            // the label is thus the update that is about to run. Events arriving inside Update
            // itself are not returned.
            for (size_t i = before; i < m_probe.m_events.size(); ++i)
                seen.push_back(std::to_string(m_app->m_iUpdateCount) + ": " + m_probe.m_events[i]);
            m_app->Update();
        }
        return seen;
    }
};

// The rows depend on their order. The buffer is cleared between them, but the app keeps the last
// mouse position, so each mouse record is written relative to the row before: from x = 63 to 60
// gives the short step -3, while no movement at all gives an absolute record. The wheel's -240 is
// two notches of 120, and of key 0x141 only the low byte 0x41 = 65 is recorded.
TEST_F(DemoStreamTest, EachInputMessageBecomesItsRecord)
{
    const plat::HWND other = reinterpret_cast<plat::HWND>(0x6000);
    const struct {
        Vyrn::QueuedMessage message;
        std::vector<std::string> records;
    } cases[] = {
        {Msg(m_window, plat::WM_MOUSEMOVE, 0, 31, -31), {"+0 S0 31 -31"}},
        {Msg(m_window, plat::WM_MOUSEMOVE, 0, 63, -31), {"+0 L0 63 4065"}}, // 32 to the right: absolute
        // The same place again still moves the widgets: an absolute record.
        {Msg(m_window, plat::WM_MOUSEMOVE, 0, 63, -31), {"+0 L0 63 4065"}},
        {Msg(m_window, plat::WM_LBUTTONDBLCLK, 0, 63, -31), {"+0 L0 63 4065", "+0 S1 1 2"}},
        {Msg(m_window, plat::WM_RBUTTONUP, 0, 60, -31), {"+0 S0 -3 0", "+0 S1 0 -1"}},
        {Msg(m_window, plat::WM_MBUTTONDOWN, 0, 60, -31), {"+0 L0 60 4065", "+0 S1 1 3"}},
        {Msg(m_window, plat::WM_MOUSEWHEEL, static_cast<uintptr_t>(static_cast<uint16_t>(-240)) << 16), {"+0 L21 -2"}},
        {Msg(m_window, plat::WM_KEYDOWN, 0x141), {"+0 L3 65"}},
        {Msg(m_window, plat::WM_SYSKEYUP, 0x12), {"+0 L4 18"}},
        {Msg(m_window, plat::WM_SYSKEYDOWN, 'Q'), {"+0 L3 81"}},
        {Msg(m_window, plat::WM_SYSKEYDOWN, plat::VK_RETURN), {}}, // Alt+Enter: the screen mode's
        {Msg(m_window, plat::WM_CHAR, 'x'), {"+0 L5 0 120"}},
        {Msg(m_window, plat::WM_ACTIVATEAPP, 1), {"+0 L1 1"}},
        {Msg(other, plat::WM_ACTIVATEAPP, 0), {}},
        {Msg(m_window, plat::WM_SIZE, plat::SIZE_MINIMIZED), {"+0 L2 1"}},
        {Msg(m_window, plat::WM_SIZE, plat::SIZE_MAXIMIZED), {"+0 L2 0"}},
        {Msg(m_window, plat::WM_TIMER, 100), {}},
        {Msg(m_window, plat::WM_CLOSE, 0), {"+0 L6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(plat::MessageName(c.message.message));
        m_app->m_DemoBuffer.Clear();
        m_app->WriteDemoInputRecord(c.message);
        EXPECT_EQ(Decode(m_app->m_DemoBuffer), c.records);
    }
}

// A delta has four bits and reaches 15 at most. Update 40 is therefore written as 15 + 15 + 10,
// with two fillers (command 31) in front of the real record. From 40 to 55 the gap is exactly 15
// and still needs none.
TEST_F(DemoStreamTest, LongGapsAreBridgedByFillers)
{
    m_app->m_iUpdateCount = 40;
    m_app->WriteDemoLoadingRecord();
    m_app->WriteDemoMouseInsideRecord(false); // same update: delta 0
    m_app->m_iUpdateCount = 55;
    m_app->WriteDemoMouseInsideRecord(true);
    EXPECT_EQ(Decode(m_app->m_DemoBuffer),
              (std::vector<std::string>{"+15 L31", "+15 L31", "+10 L9", "+0 L8", "+15 L7"}));
}

TEST_F(DemoStreamTest, RecordsReplayBeforeTheUpdateTheyBelongTo)
{
    const struct {
        int update;
        Vyrn::QueuedMessage message;
    } script[] = {
        {0, Msg(m_window, plat::WM_MOUSEMOVE, 0, 100, 100)},
        {3, Msg(m_window, plat::WM_LBUTTONDOWN, 0, 110, 90)},
        {3, Msg(m_window, plat::WM_LBUTTONUP, 0, 110, 90)},
        {40, Msg(m_window, plat::WM_KEYDOWN, 'K')},
        {40, Msg(m_window, plat::WM_CHAR, 'k')},
        {41, Msg(m_window, plat::WM_MOUSEWHEEL, static_cast<uintptr_t>(240) << 16)},
    };
    for (const auto& s : script) {
        m_app->m_iUpdateCount = s.update;
        m_app->WriteDemoInputRecord(s.message);
    }
    StartPlayback();
    // The window shows the game at twice its size: replayed positions are mapped like live ones.
    m_app->m_pWidgetManager->SetInputMapping(Vyrn::Rect(0, 0, 1024, 768), Vyrn::Rect(0, 0, 2048, 1536));
    const std::vector<std::string> seen = PlayUpdates(50);
    EXPECT_EQ(seen, (std::vector<std::string>{"3: down 55,45 1", "3: up 55,45 1", "40: key 75", "40: char k",
                                              "41: wheel 2"}));
    EXPECT_EQ(m_app->m_iUpdateCount, 41) << "the game stands still where the stream ends";
    // The playback keeps the position as recorded, in window coordinates; the mapped value would
    // be 55. The next short step is added to it.
    EXPECT_EQ(m_app->m_iDemoMouseX, 110);
}

// Values have no name to be found by when played back: each call takes what comes next in the
// stream. The playback half therefore makes its calls in the same order as the recording half:
// text, flag, write, read, failed read.
TEST_F(DemoStreamTest, ValuesAndRegistryAnswersComeBackFromTheStream)
{
    m_app->m_strRegKey = "Vyrn\\StreamTest";
    std::string clip = "pasted text";
    m_app->DemoPassString(clip);
    EXPECT_EQ(clip, "pasted text");
    bool flag = true;
    m_app->DemoPassBool(flag);
    const uint8_t four[4] = {1, 2, 3, 4};
    EXPECT_TRUE(m_app->RegistryWrite("Value", plat::REG_BINARY, four, 4));
    uint8_t read[8] = {};
    uint32_t type = 0;
    uint32_t size = sizeof(read);
    EXPECT_TRUE(m_app->RegistryRead("Value", &type, read, &size));
    EXPECT_FALSE(m_app->RegistryRead("Missing", &type, read, &size));

    // The registry changes; a playback still gets what the recording got.
    plat::HKEY key = nullptr;
    ASSERT_EQ(plat::RegOpenKey(plat::HKEY_CURRENT_USER, "SOFTWARE\\Vyrn\\StreamTest", &key), plat::ERROR_SUCCESS);
    // "Missing" exists from here on, so a playback that asked the real registry would succeed
    // where the recording failed.
    plat::RegSetValue(key, "Missing", plat::REG_DWORD, four, 4);
    plat::RegCloseKey(key);
    StartPlayback();
    std::string live = "other";
    m_app->DemoPassString(live);
    EXPECT_EQ(live, "pasted text");
    flag = false;
    m_app->DemoPassBool(flag);
    EXPECT_TRUE(flag);
    // The length differs from the recorded call, yet the answer is the recorded one.
    EXPECT_TRUE(m_app->RegistryWrite("Value", plat::REG_BINARY, four, 1));
    uint8_t got[2] = {};
    size = sizeof(got);
    // A buffer too small for the recorded value: refused, and the whole value leaves the stream.
    EXPECT_FALSE(m_app->RegistryRead("Value", &type, got, &size));
    // The size reports the full recorded length although only two bytes fit, and the front of the
    // value is copied all the same.
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(got[0], 1);
    // This also shows that the refused read took all four bytes with it: leftovers would be read
    // as this answer.
    EXPECT_FALSE(m_app->RegistryRead("Missing", &type, read, &size));

    // After the close nothing more comes from the stream.
    m_app->m_bCloseRequested = true;
    const int32_t position = m_app->m_DemoBuffer.m_readBitPos;
    // With the close requested, a write reports success and a read reports failure, even for a
    // value that exists, while a passed text keeps its live value. The unchanged read position
    // proves that none of them took anything from the stream.
    EXPECT_TRUE(m_app->RegistryWrite("Value", plat::REG_BINARY, four, 4));
    EXPECT_FALSE(m_app->RegistryRead("Value", &type, read, &size));
    live = "kept";
    m_app->DemoPassString(live);
    EXPECT_EQ(live, "kept");
    EXPECT_EQ(m_app->m_DemoBuffer.m_readBitPos, position);
}

TEST_F(DemoStreamTest, ARecordedTextIsNeverLongerThanItsRecord)
{
    Vyrn::Buffer damaged;
    // The length is stored low byte first, so FF 7F is 0x7FFF. Only one byte of text follows, and
    // the result has to stop there.
    damaged.WriteByte(0xFF); // a length of 32767
    damaged.WriteByte(0x7F);
    damaged.WriteByte('a');
    m_app->DemoPassValue(damaged);
    StartPlayback();
    std::string text = "live";
    m_app->DemoPassString(text);
    EXPECT_EQ(text, "a");
    // Past the end of the stream the value is empty.
    m_app->DemoPassString(text);
    EXPECT_EQ(text, "");
}

TEST_F(DemoStreamTest, APlaybackWaitsForTheLoadingTheRecordingSaw)
{
    m_app->m_iUpdateCount = 5;
    m_app->WriteDemoLoadingRecord();
    m_app->m_iUpdateCount = 9;
    // This later record keeps the stream going past update 5. Without it the playback would stand
    // still there because the stream ends, and the test would not show the wait for the loading.
    m_app->WriteDemoMouseInsideRecord(true);
    StartPlayback();
    m_app->m_bLoadingDone = false;
    PlayUpdates(5);
    // PlayUpdates returns as soon as the count is 5, before the records of update 5 are played.
    // This step reads the loading record that makes the next Update refuse.
    m_app->PlayDemoStep();
    EXPECT_FALSE(m_app->Update()) << "the recording had seen the loading end here";
    EXPECT_EQ(m_app->m_iUpdateCount, 5);
    m_app->m_bLoadingDone = true;
    EXPECT_TRUE(m_app->Update());
    EXPECT_EQ(m_app->m_loadingCompleted, 1);
    EXPECT_EQ(m_app->m_iUpdateCount, 6);
}

TEST_F(DemoStreamTest, PlaybackKeysSteerSpeedAndFastForward)
{
    StartPlayback();
    m_app->m_iDemoLength = 30000;
    // Set after StartPlayback, which puts the count back to 0. The key 'n' aims one past it, at
    // 1001, while '9', '8' and '0' count back from the length: 30000 less 500, 1000 and 0.
    m_app->m_iUpdateCount = 1000;
    const struct {
        const char* keys;
        double timeScale;
        int target;
    } cases[] = {
        {"+", 1.5, 0}, {"++", 2.25, 0}, {"++=", 1.0, 0}, {"-", 2.0 / 3.0, 0}, {"9", 1.0, 29500},
        {"4", 1.0, 18000}, {"8", 1.0, 29000}, {"0", 1.0, 30000}, {"n", 1.0, 1001}, {"x", 1.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Key presses build on each other ("++" is 1.5 * 1.5 = 2.25), so each row starts again
        // from normal speed and no target.
        m_app->m_dTimeScale = 1.0;
        m_app->m_iFastForwardUpdate = 0;
        for (const char* k = c.keys; *k; ++k)
            m_app->OnDemoPlaybackKey(*k);
        EXPECT_DOUBLE_EQ(m_app->m_dTimeScale, c.timeScale);
        EXPECT_EQ(m_app->m_iFastForwardUpdate, c.target);
    }
    m_app->OnDemoPlaybackKey('P');
    EXPECT_TRUE(m_app->m_bPaused);
    m_app->OnDemoPlaybackKey('p');
    EXPECT_FALSE(m_app->m_bPaused);
    m_app->OnDemoPlaybackKey('M');
    EXPECT_TRUE(m_app->m_bFastForwardToEnd);

    // The sound toggle twice gives back the volumes set before.
    m_app->m_dMusicVolume = 0.7;
    m_app->m_dSfxVolume = 0.4;
    m_app->OnDemoPlaybackKey('s');
    EXPECT_EQ(m_app->m_dMusicVolume, 0.0);
    EXPECT_EQ(m_app->m_dSfxVolume, 0.0);
    m_app->OnDemoPlaybackKey('S');
    EXPECT_EQ(m_app->m_dMusicVolume, 0.7);
    EXPECT_EQ(m_app->m_dSfxVolume, 0.4);
}

TEST_F(DemoStreamTest, FastForwardRunsUpdatesBackToBackWithTheSoundOff)
{
    m_app->m_iUpdateCount = 2000;
    m_app->WriteDemoMouseInsideRecord(true); // the recording goes on to update 2000
    StartPlayback();
    m_app->m_bLoadingNoticed = m_app->m_bDemoLoadingDone = true;
    m_app->m_iDemoLength = 1500;
    m_app->OnDemoPlaybackKey('9'); // five seconds before the end
    ASSERT_EQ(m_app->m_iFastForwardUpdate, 1000);
    const uint32_t start = plat::TimeGetTime();
    // At normal speed an update takes 10 ms, so these 1000 updates would need about ten seconds;
    // the check below allows less than a tenth of one.
    for (int guard = 0; m_app->m_iUpdateCount < 1000 && guard < 100000; ++guard)
        m_app->PumpAndStep(nullptr);
    EXPECT_EQ(m_app->m_iUpdateCount, 1000);
    EXPECT_LT(plat::TimeGetTime() - start, 100u) << "no sleeping on the way";
    // The sound is muted once on entering the fast forward, not again for each update.
    EXPECT_EQ(std::count(m_app->m_steps.begin(), m_app->m_steps.end(), "Mute auto"), 1);
    // The return to normal speed is noticed in a later pass, so a few more are run before looking
    // for the unmute.
    for (int i = 0; i < 10; ++i)
        m_app->PumpAndStep(nullptr);
    EXPECT_EQ(std::count(m_app->m_steps.begin(), m_app->m_steps.end(), "Unmute auto"), 1);
}

TEST_F(DemoStreamTest, NStepsOneUpdateAndOneFrameEvenWhilePaused)
{
    m_app->m_iUpdateCount = 500;
    m_app->WriteDemoMouseInsideRecord(true);
    StartPlayback();
    m_app->m_bLoadingNoticed = m_app->m_bDemoLoadingDone = true;
    m_app->OnDemoPlaybackKey('p');
    for (int i = 0; i < 50; ++i)
        m_app->PumpAndStep(nullptr);
    EXPECT_EQ(m_app->m_iUpdateCount, 0);
    // Gives the single step something to draw, so that its one frame can be counted.
    m_probe.SetDirty();
    const int presents = m_app->m_presents;
    m_app->OnDemoPlaybackKey('n');
    // Many passes, to show that the step ends after one update and the pause holds again.
    for (int i = 0; i < 50; ++i)
        m_app->PumpAndStep(nullptr);
    EXPECT_EQ(m_app->m_iUpdateCount, 1);
    EXPECT_EQ(m_app->m_presents, presents + 1);
    EXPECT_EQ(std::count(m_app->m_steps.begin(), m_app->m_steps.end(), "Mute auto"), 0) << "a single step keeps the sound";
}

TEST_F(DemoStreamTest, TheWindowProcedureHandsPlaybackKeysOverOnlyDuringAPlayback)
{
    FeedKey(plat::InputEvent::Type::KeyDown, "=");
    // The '=' key sets the speed to 1.0, so a value other than that shows whether the key was
    // handed over.
    m_app->m_dTimeScale = 3.0;
    plat::InputEvent text;
    text.type = plat::InputEvent::Type::Text;
    text.text = "=";
    plat::InjectInputEvent(m_window, text);
    PumpWindowMessages();
    EXPECT_EQ(m_app->m_dTimeScale, 3.0);
    StartPlayback();
    plat::InjectInputEvent(m_window, text);
    PumpWindowMessages();
    EXPECT_EQ(m_app->m_dTimeScale, 1.0);
}

} // namespace
