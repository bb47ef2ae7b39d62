/*
 * Exercises what the application shows to and takes from the desktop: message boxes, clipboard,
 * web addresses, its own version, shared images and dialogs over a full-screen display. Each test
 * builds a TestApp, sets its fields directly, makes one or more calls and then reads the outcome
 * from fields or from files under m_home. The platform layer's log path and URL opener live
 * outside the application, so the tests that set them set them again at the end. No test needs a
 * display or a browser: boxes answer by themselves and a small shell script takes the browser's
 * place.
 */
#include "AppTestSupport.h"

#include "platform/Clipboard.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "render/MemoryImage.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

#include <chrono>
#include <regex>
#include <sys/stat.h>
#include <thread>

namespace {

using apptest::AppTest;
using apptest::TestApp;

using DesktopTest = AppTest;

// The name is relative, so the log is looked for in the current directory. The result of the read
// is not checked; a log that could not be read shows up as a mismatch in the caller's comparison.
std::string ReadLog()
{
    std::string log;
    plat::ReadWholeFile("ScrError.txt", &log);
    return log;
}

TEST_F(DesktopTest, ScreenSaverModeLogsInsteadOfShowingBoxes)
{
    m_home.WriteFile("work/ScrError.txt", "from the last run\n");
    TestApp app;
    app.m_bScreenSaverMode = true;
    // IDOK comes back although the box offers only Yes and No with No as the default, so in this
    // mode a caller can get an answer that is not among its buttons.
    EXPECT_EQ(app.MsgBox("Disk full", "Caption", plat::MB_YESNO | plat::MB_DEFBUTTON2), plat::IDOK);
    app.ShowErrorPopup("Failed to initialize DirectDraw: RESULT_FAIL");
    EXPECT_EQ(app.MsgBoxWide(u"Caf\u00e9", u"C", plat::MB_OK), plat::IDOK);
    app.ShowErrorPopupWide(u"\u20ac 5");
    const std::string log = ReadLog();
    // The first line of the run replaced the old log; each line: text, time of day, tick count.
    const std::regex line("[^\n]* \\d\\d:\\d\\d:\\d\\d \\d+\n");
    std::vector<std::string> texts;
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) {
        const std::string l = it->str();
        // Cuts the time and the tick count off the end. For "Disk full 12:34:56 98765\n" the size
        // is 25, the time with its two spaces takes 10 and what follows the last space takes 6,
        // which leaves the 9 characters of "Disk full".
        texts.push_back(l.substr(0, l.size() - std::string(" 00:00:00 ").size() -
                                        (l.size() - l.rfind(' ') - 1)));
    }
    // The wide texts arrive as single bytes of the Western code page: é becomes E9 and the euro
    // sign 80.
    const std::vector<std::string> expected = {"Disk full", "Failed to initialize DirectDraw: RESULT_FAIL", "Caf\xE9",
                                               "\x80 5"};
    EXPECT_EQ(texts, expected) << log;
    // The regex iterator skips over text that does not match, so counting the line ends is what
    // would reveal an extra, malformed line.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4);
}

// While a box is up the game does not see buttons and keys being released. The test therefore
// starts with a pressed widget, two mouse buttons, a key and Ctrl held and some lag, and expects
// all of it gone once the box has closed.
TEST_F(DesktopTest, ABoxClosingCleansUpTheGamesInput)
{
    plat::SetErrorLogFile(m_home.Path("boxes.txt"));
    TestApp app;
    class Pressed : public Vyrn::Widget {
    public:
        void OnMouseUp(int, int, int clickCount) override { m_ups.push_back(clickCount); }
        std::vector<int> m_ups;
    };
    Pressed widget;
    app.m_pWidgetManager->m_pPressedWidget = &widget;
    app.m_pWidgetManager->m_iWidgetDownButtons = 1 | 2;
    app.m_pWidgetManager->m_bKeyDown[uint8_t{'A'}] = true;
    app.m_bCtrlDown = true;
    app.m_dLag = 120.0;
    // Without a display the box answers its default button.
    EXPECT_EQ(app.MsgBox("Save?", "Question", plat::MB_YESNO | plat::MB_DEFBUTTON2), plat::IDNO);
    // The widget gets one release for each of the two held button bits, with click counts 1 and
    // then -1, so it is not left believing it is still pressed.
    EXPECT_EQ(widget.m_ups, (std::vector<int>{1, -1}));
    EXPECT_EQ(app.m_pWidgetManager->m_pPressedWidget, nullptr);
    EXPECT_EQ(app.m_pWidgetManager->m_iWidgetDownButtons, 0);
    EXPECT_FALSE(app.m_pWidgetManager->m_bKeyDown[uint8_t{'A'}]);
    EXPECT_FALSE(app.m_bCtrlDown);
    EXPECT_DOUBLE_EQ(app.m_dLag, 0.0);
    EXPECT_EQ(app.m_steps.back(), "ReleaseMouseCapture");
    EXPECT_FALSE(app.m_bPopupShown);

    app.ShowErrorPopup("Broken");
    std::string boxes;
    plat::ReadWholeFile(m_home.Path("boxes.txt"), &boxes);
    EXPECT_NE(boxes.find("FATAL ERROR: Broken"), std::string::npos) << boxes;
    // Outside screen saver mode the text goes to the file set above, and the screen saver log is
    // not created.
    EXPECT_FALSE(plat::FileExists("ScrError.txt"));
    // A shut-down application shows no more boxes.
    app.Shutdown();
    app.ShowErrorPopup("Late");
    plat::ReadWholeFile(m_home.Path("boxes.txt"), &boxes);
    EXPECT_EQ(boxes.find("Late"), std::string::npos);
    plat::SetErrorLogFile("");
}

TEST_F(DesktopTest, ClipboardTextRoundTripsThroughTheCodePage)
{
    TestApp app;
    app.SetClipboardText("Caf\xE9 \x80");
    EXPECT_EQ(app.GetClipboardText(), "Caf\xE9 \x80");
    EXPECT_EQ(plat::GetClipboardText(plat::CP_UTF8), "Caf\xC3\xA9 \xE2\x82\xAC"); // offered as Unicode too
    // The same byte string means different text under another code page: CF F0 E8 is three
    // Cyrillic letters in 1251, which is why the UTF-8 form below has six bytes.
    plat::SetACP(plat::CP_1251);
    app.SetClipboardText("\xCF\xF0\xE8");
    EXPECT_EQ(app.GetClipboardText(), "\xCF\xF0\xE8");
    EXPECT_EQ(plat::GetClipboardText(plat::CP_UTF8), "\xD0\x9F\xD1\x80\xD0\xB8");
    // During a playback the clipboard is neither written nor read.
    app.m_bPlayingDemo = true;
    app.SetClipboardText("live");
    EXPECT_EQ(app.GetClipboardText(), "");
    app.m_bPlayingDemo = false;
    // The text from before the playback is still there, which proves that "live" was dropped and
    // not merely hidden from the read.
    EXPECT_EQ(app.GetClipboardText(), "\xCF\xF0\xE8");
}

// Waits (bounded) until the opener has written n lines.
std::string WaitForLines(const std::string& path, size_t n)
{
    // Up to 500 tries 10 ms apart give the opener about five seconds. On a timeout the last
    // contents are returned, so the caller's comparison fails and shows what did arrive.
    std::string bytes;
    for (int i = 0; i < 500; ++i) {
        if (plat::ReadWholeFile(path, &bytes) && static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) >= n)
            return bytes;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return bytes;
}

TEST_F(DesktopTest, AWebAddressOpensOnceWhilePending)
{
    const std::string out = m_home.Path("opened.txt");
    // The script appends its first argument as a line, so the file lists each start of the opener
    // in order.
    m_home.WriteFile("opener.sh", "#!/bin/sh\necho \"$1\" >> '" + out + "'\n");
    // The opener is started as a program and needs the execute bit. Without it the waits below
    // would only run into their timeouts, hence the assertion.
    ASSERT_EQ(chmod(m_home.Path("opener.sh").c_str(), 0755), 0);
    plat::SetUrlOpener(m_home.Path("opener.sh"));
    {
        TestApp app;
        EXPECT_TRUE(app.OpenUrl("https://example.com/update", true));
        EXPECT_TRUE(app.m_bUrlPending);
        EXPECT_TRUE(app.m_bShutdownOnUrl);
        EXPECT_EQ(app.m_strPendingUrl, "https://example.com/update");
        EXPECT_TRUE(app.OpenUrl("https://example.com/update", false)); // already pending: nothing starts
        // The second call passed false, yet the first call's wish to shut down stands: a repeated
        // request does not alter the pending one.
        EXPECT_TRUE(app.m_bShutdownOnUrl);
        EXPECT_EQ(WaitForLines(out, 1), "https://example.com/update\n");
        // The browser came up: the application ends as asked.
        app.OnUrlOpened(app.m_strPendingUrl);
        EXPECT_FALSE(app.m_bUrlPending);
        EXPECT_TRUE(app.m_bShutdown);
    }
    {
        TestApp app;
        EXPECT_FALSE(app.OpenUrl("file:///etc/passwd", false)); // only web addresses are opened
        EXPECT_FALSE(app.m_bUrlPending);
        EXPECT_TRUE(app.OpenUrl("http://example.com/a", false));
        // The test reports the failure itself, whatever the script does. It ends the pending state
        // but not the application, and the script's line still arrives below.
        app.OnUrlOpenFailed("http://example.com/a");
        EXPECT_FALSE(app.m_bUrlPending);
        EXPECT_FALSE(app.m_bShutdown);
        // Exactly two lines: neither the repeated request nor the file address started the opener.
        EXPECT_EQ(WaitForLines(out, 2), "https://example.com/update\nhttp://example.com/a\n");
    }
    plat::SetUrlOpener("");
}

TEST_F(DesktopTest, TheProductVersionComesFromTheProgramsFile)
{
    TestApp app;
    EXPECT_EQ(app.ReadProductVersion(plat::GetModuleFileName()), plat::CompiledProductVersion());
    EXPECT_EQ(app.ReadProductVersion("/bin/sh"), ""); // a file without a version
    EXPECT_EQ(app.ReadProductVersion(""), "");
    app.m_strProductName = "Game";
    app.m_strProductVersion = "1.0";
    const std::string text = app.BuildDiagnosticText();
    // The pattern must match the whole text, so an added or reordered line fails the test. The
    // load time allows only the last digit to vary, meaning under ten seconds since the start.
    EXPECT_TRUE(std::regex_match(text, std::regex("Product: Game\r\nVersion: 1\\.0\r\nTime Loaded: 00:00:0\\d\r\n"
                                                  "Fullscreen: Yes\r\nPrimary ThreadId: 0\r\n")))
        << text;
    app.m_bWindowed = true;
    app.m_dwMainThreadId = 0xBEEF;
    // The thread id is written in upper-case hexadecimal without a prefix.
    EXPECT_NE(app.BuildDiagnosticText().find("Fullscreen: No\r\nPrimary ThreadId: BEEF\r\n"), std::string::npos);
}

TEST_F(DesktopTest, SharedImagesAreKeptByNameAndVariant)
{
    TestApp app;
    bool created = false;
    Vyrn::SharedImageHandle a = app.GetSharedImage("!Strip", "", created);
    EXPECT_TRUE(created);
    ASSERT_NE(a.GetImage(), nullptr); // a name with '!' is an empty image the caller fills
    // The name differs only in case and finds the same entry, so nothing is created and both
    // handles share one image with a count of 2.
    Vyrn::SharedImageHandle b = app.GetSharedImage("!strip", "", created);
    EXPECT_FALSE(created);
    EXPECT_EQ(a.m_sharedImage, b.m_sharedImage);
    EXPECT_EQ(a.m_sharedImage->m_refCount, 2);
    // The variant is part of the key: the same name with "red" gets an entry of its own.
    Vyrn::SharedImageHandle c = app.GetSharedImage("!strip", "red", created);
    EXPECT_TRUE(created);
    EXPECT_NE(c.m_sharedImage, a.m_sharedImage);
    // A missing file leaves the entry without an image.
    Vyrn::SharedImageHandle missing = app.GetSharedImage("images\\nothing", "", created);
    EXPECT_EQ(missing.GetImage(), nullptr);
    // The three entries are the strip, its red variant and the missing file, which takes a place
    // even without an image.
    EXPECT_EQ(app.m_mapSharedImages.size(), 3u);
    a.Release();
    b.Release();
    EXPECT_TRUE(app.m_bCleanSharedImages);
    EXPECT_EQ(app.m_mapSharedImages.size(), 3u); // kept until the next update
    // Releasing the last handle only raises a flag; the purge does the removal and lowers the
    // flag. The red variant and the missing entry survive because c and missing still hold them.
    app.PurgeUnusedSharedImages();
    EXPECT_EQ(app.m_mapSharedImages.size(), 2u);
    EXPECT_FALSE(app.m_bCleanSharedImages);
    // Every memory image is in the application's set while it lives.
    auto* image = new Vyrn::MemoryImage(&app);
    EXPECT_EQ(app.m_setMemoryImages.count(image), 1u);
    delete image;
    EXPECT_EQ(app.m_setMemoryImages.count(image), 0u);
}

} // namespace

namespace {

TEST_F(DesktopTest, InFullScreenTheDisplayStandsAsideWhileABoxIsUp)
{
    struct Case {
        bool windowed;
        bool display;
        bool popupShown;
    };
    // The popup flag goes up only in full screen with a display. Taking away either condition, as
    // the second and third cases do, leaves it down.
    const Case cases[] = {{false, true, true}, {false, false, false}, {true, true, false}};
    for (const Case& c : cases) {
        TestApp app;
        app.m_bCurrentlyWindowed = c.windowed;
        app.m_hasDisplay = c.display;
        app.BeginSystemDialog();
        EXPECT_EQ(app.m_bPopupShown, c.popupShown) << c.windowed << c.display;
        // Called in all three cases, also after a begin that raised nothing, so the pair can be
        // used without asking for the mode first.
        app.EndSystemDialog();
        EXPECT_FALSE(app.m_bPopupShown);
    }
}

} // namespace
