// The cliff on the sample data answers every callback its layouts name: the scene with its HUD, and
// each close-up open in its frame.
#include "CliffHarness.h"

#include "frontend/LayoutCallbacks.h"

using namespace clifftest;
using fetest::ExpectAnswered;

namespace {

class CliffLayoutCallbacksTest : public CliffHarness {};

TEST_F(CliffLayoutCallbacksTest, TheSceneAndBothCloseUps)
{
    StartOnCliff();
    ExpectAnswered("the cliff", "screen\\screen_3_4\\layout.xml");
    ExpectAnswered("the HUD", "screen\\gamemenu\\layout.xml");
    Cliff()->ShowZoom1(kOpen, kAnimated);
    Run(1500);
    ExpectAnswered("the winch", "screen\\screen_3_4\\zoom_1\\layout.xml");
    ExpectAnswered("the zoom frame", "screen\\zoomframe\\layout.xml");
    Cliff()->OnZoom1Close();
    Run(1500);
    Cliff()->ShowZoom2(kOpen, kAnimated);
    Run(1500);
    ExpectAnswered("the gas tank", "screen\\screen_3_4\\zoom_2\\layout.xml");
    ExpectAnswered("the mini zoom frame", "screen\\miniZoomFrame\\layout.xml");
}

} // namespace
