/*
 * Checks message boxes without a display: the text goes to stderr, and also to the error log once
 * one is set, and the default button is the answer. The dummy video driver must be chosen before
 * the first box, so SetUp does it. The log path outlives a single test, so TearDown clears it
 * before the temporary home goes away.
 */
#include "platform/MessageBox.h"

#include "platform/CodePage.h"

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Every test here runs without a display: SDL's dummy video driver.
class MessageBox : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    void TearDown() override { plat::SetErrorLogFile(""); }
    plattest::ScopedTempHome home;
};

TEST_F(MessageBox, WithoutADisplayTheDefaultButtonAnswers)
{
    struct Case {
        uint32_t type;
        int answer;
    } cases[] = {
        {plat::MB_OK, plat::IDOK},
        {plat::MB_OK | plat::MB_ICONERROR, plat::IDOK},
        {plat::MB_OKCANCEL, plat::IDOK},
        {plat::MB_OKCANCEL | plat::MB_DEFBUTTON2, plat::IDCANCEL},
        {plat::MB_YESNO | plat::MB_ICONQUESTION, plat::IDYES},
        {plat::MB_YESNO | plat::MB_DEFBUTTON2, plat::IDNO},
        {plat::MB_YESNOCANCEL | plat::MB_DEFBUTTON3, plat::IDCANCEL},
        {plat::MB_ABORTRETRYIGNORE | plat::MB_DEFBUTTON2, plat::IDRETRY},
        {plat::MB_RETRYCANCEL, plat::IDRETRY},
        {plat::MB_OK | plat::MB_DEFBUTTON3, plat::IDOK}, // no third button: the first
    };
    // Each box also writes to stderr, which is captured and dropped here. DefaultButton must agree
    // with what the box returned.
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(plat::MessageBox("text", "caption", c.type), c.answer) << std::hex << c.type;
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(plat::DefaultButton(c.type), c.answer);
    }
}

TEST_F(MessageBox, TheTextGoesToStderrAndTheErrorLog)
{
    const std::string log = home.Path("ScrError.txt");
    plat::SetErrorLogFile(log);
    EXPECT_EQ(plat::GetErrorLogFile(), log);
    ::testing::internal::CaptureStderr();
    plat::MessageBox("Invalid command line parameter: -x", "FATAL ERROR", plat::MB_OK | plat::MB_ICONERROR);
    plat::MessageBox("caf\xE9", "1252", plat::MB_OK); // code-page bytes become UTF-8
    // One UTF-16 unit, U+0416, comes out as the two UTF-8 bytes D0 96.
    plat::MessageBoxW(u"\u0416", u"wide", plat::MB_OK);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string expected = "FATAL ERROR: Invalid command line parameter: -x\n1252: caf\xC3\xA9\nwide: \xD0\x96\n";
    EXPECT_EQ(err, expected);
    std::string logged;
    // The log must hold the same bytes as stderr, with each box added after the one before.
    ASSERT_TRUE(plat::ReadWholeFile(log, &logged));
    EXPECT_EQ(logged, expected);
}

} // namespace
