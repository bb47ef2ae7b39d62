// The generator scene on the sample data answers every callback its layouts name: the scene with its
// opening cut-scene, each of its views and both puzzles, and the hint cut-scene over the scene.
#include "GeneratorHarness.h"

#include "frontend/LayoutCallbacks.h"

using namespace gentest;
using fetest::ExpectAnswered;

namespace {

class GeneratorLayoutCallbacksTest : public GeneratorHarness {};

TEST_F(GeneratorLayoutCallbacksTest, TheSceneItsOpeningItsViewsAndItsPuzzles)
{
    StartSilent();
    EnterWith(nullptr, 300);
    ExpectAnswered("the generator scene", "screen\\screen_3_3\\layout.xml");
    ExpectAnswered("the opening", "screen\\Trailer0303A\\layout.xml");
    ExpectAnswered("the hint cut-scene", "screen\\Trailer0303_hint\\layout.xml");
    ExpectAnswered("the map", "screen\\screen_3_3\\map_layout.xml");
    struct View {
        const char* layout;
        void (TScreen_3_3::*show)(Open, Animated);
    };
    const View views[] = {
        {"screen\\screen_3_3\\zoom_1\\layout.xml", &TScreen_3_3::ShowZoom1},
        {"screen\\screen_3_3\\zoom_2\\layout.xml", &TScreen_3_3::ShowZoom2},
        {"screen\\screen_3_3\\zoom_3\\layout.xml", &TScreen_3_3::ShowZoom3},
        {"screen\\screen_3_3\\zoom_4\\layout.xml", &TScreen_3_3::ShowZoom4},
        {"screen\\Puzzle_3_3a\\layout.xml", &TScreen_3_3::ShowPuzzle},
        {"screen\\Puzzle_3_3b\\layout.xml", &TScreen_3_3::ShowPuzzle2},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.layout);
        (G()->*view.show)(kOpen, kAtOnce);
        Run(100);
        ExpectAnswered(view.layout, view.layout);
        (G()->*view.show)(kClose, kAtOnce);
    }
}

} // namespace
