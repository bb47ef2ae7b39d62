// The shore on the sample data answers every callback its layouts name: the scene with its HUD, its
// trailer, its three close-ups open, the tutorial's window and the tutorial question.
#include "scenes/GameHarness.h"

#include "frontend/LayoutCallbacks.h"
#include "scenes/location34/TScreen_3_1.h"

using namespace gametest;
using fetest::ExpectAnswered;

namespace {

// Drives the running shore through its stages and, at each one, passes the layout on screen at
// that moment to ExpectAnswered. The order matters: the trailer has to be clicked through before
// the question appears. The tutorial is then started by calling OnTutorialYes directly rather than
// by a click on the button.
class ShoreLayoutCallbacksTest : public GameHarness {};

TEST_F(ShoreLayoutCallbacksTest, TheShoreItsTrailerItsCloseUpsAndItsTutorial)
{
    StartSilent();
    app->SetState(STATE_SCREEN_3_1, false);
    ASSERT_TRUE(RunUntil([] { return TrailerRunning("Trailer0301A"); }, 10000));
    ExpectAnswered("the shore's trailer", "screen\\Trailer0301A\\layout.xml");
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0301A"));
    ExpectAnswered("the tutorial question", "screen\\YesNo\\layout.xml");
    auto* shore = ScreenOf<TScreen_3_1>(STATE_SCREEN_3_1);
    ASSERT_NE(shore, nullptr);
    shore->OnTutorialYes();
    Run(500);
    ExpectAnswered("the tutorial's window", "screen\\Tutorial\\layout.xml");
    ExpectAnswered("the shore", "screen\\Screen_3_1\\layout.xml");
    ExpectAnswered("the HUD", "screen\\gamemenu\\layout.xml");
    struct View {
        const char* layout;
        void (TScreen_3_1::*show)(Open, Animated);
    };
    // A pointer to member lets the same steps serve each close-up: opened at once, given 300 to
    // settle, checked, then closed again before the next one opens, so that its check isn't made
    // over an earlier close-up.
    for (const View& view : {View{"screen\\Screen_3_1\\zoom_1\\layout.xml", &TScreen_3_1::ShowZoom1},
                             View{"screen\\Screen_3_1\\zoom_2\\layout.xml", &TScreen_3_1::ShowZoom2},
                             View{"screen\\Screen_3_1\\zoom_3\\layout.xml", &TScreen_3_1::ShowZoom3}}) {
        SCOPED_TRACE(view.layout);
        (shore->*view.show)(kOpen, kAtOnce);
        Run(300);
        ExpectAnswered("the close-up", view.layout);
        (shore->*view.show)(kClose, kAtOnce);
        Run(300);
    }
}

} // namespace
