// Which X errors pass as news of a window that is gone: a question about a window, answered "no such
// window". X's own numbers, as the protocol fixes them.
#include "platform/X11Errors.h"

#include <gtest/gtest.h>

namespace {

constexpr int kBadWindow = 3, kBadMatch = 8, kBadDrawable = 9, kBadAccess = 10;
constexpr int kChangeWindowAttributes = 2, kGetWindowAttributes = 3, kMapWindow = 8, kConfigureWindow = 12,
              kGetGeometry = 14, kQueryTree = 15, kTranslateCoords = 40, kGetInputFocus = 43;

TEST(X11ErrorsTest, OnlyAQuestionAboutAWindowThatIsGonePasses)
{
    struct Case {
        int error, request;
        bool passes;
    };
    const Case cases[] = {
        {kBadWindow, kTranslateCoords, true},         {kBadWindow, kGetWindowAttributes, true},
        {kBadWindow, kGetGeometry, true},             {kBadWindow, kQueryTree, true},
        {kBadDrawable, kGetGeometry, true},           {kBadDrawable, kTranslateCoords, true},
        // A change asked of a gone window, or another error of a question, still reaches the handler
        // before ours.
        {kBadWindow, kChangeWindowAttributes, false}, {kBadWindow, kMapWindow, false},
        {kBadWindow, kConfigureWindow, false},        {kBadWindow, kGetInputFocus, false},
        {kBadMatch, kTranslateCoords, false},         {kBadAccess, kGetWindowAttributes, false},
        {0, kTranslateCoords, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::IsGoneWindowError(c.error, c.request), c.passes) << c.error << " on request " << c.request;
}

} // namespace
