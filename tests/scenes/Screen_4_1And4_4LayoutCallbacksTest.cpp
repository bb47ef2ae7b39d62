// The hall and the door on the sample data answer every callback their layouts name: each scene with
// its scroll or close-up callbacks bound, and each of their close-ups opened.
#include "scenes/GameHarness.h"

#include <functional>

#include "frontend/LayoutCallbacks.h"
#include "scenes/location34/TScreen_4_1.h"
#include "scenes/location34/TScreen_4_4.h"

using namespace gametest;
using fetest::ExpectAnswered;

namespace {

class HallAndDoorLayoutCallbacksTest : public GameHarness {};

TEST_F(HallAndDoorLayoutCallbacksTest, BothScenesAndEachOfTheirCloseUps)
{
    StartSilent();
    struct View {
        GameState state;
        const char* layout;
        std::function<void(bool)> show;
    };
    auto hall = [this](int zoom) {
        return [this, zoom](bool open) { ScreenOf<TScreen_4_1>(STATE_SCREEN_4_1)->ShowZoom(zoom, Open(open), kAtOnce); };
    };
    auto door = [this](void (TScreen_4_4::*show)(Open, Animated)) {
        return [this, show](bool open) { (ScreenOf<TScreen_4_4>(STATE_SCREEN_4_4)->*show)(Open(open), kAtOnce); };
    };
    const View views[] = {
        {STATE_SCREEN_4_1, "screen\\Screen_4_1\\zoom_1\\layout.xml", hall(1)},
        {STATE_SCREEN_4_1, "screen\\Screen_4_1\\zoom_2\\layout.xml", hall(2)},
        {STATE_SCREEN_4_1, "screen\\Screen_4_1\\zoom_3\\layout.xml", hall(3)},
        {STATE_SCREEN_4_1, "screen\\Screen_4_1\\zoom_4\\layout.xml", hall(4)},
        {STATE_SCREEN_4_1, "screen\\Screen_4_1\\zoom_5\\layout.xml", hall(5)},
        {STATE_SCREEN_4_4, "screen\\Screen_4_4\\zoom_1\\layout.xml", door(&TScreen_4_4::ShowZoom1)},
        {STATE_SCREEN_4_4, "screen\\Screen_4_4\\zoom_2\\layout.xml", door(&TScreen_4_4::ShowZoom2)},
    };
    for (GameState state : {STATE_SCREEN_4_1, STATE_SCREEN_4_4}) {
        SCOPED_TRACE(Scene(state)->Row().name);
        StopAnimations();
        app->SetState(state, false);
        Run(1200);
        ExpectAnswered(Scene(state)->Row().name, Scene(state)->Row().mainLayout);
        ExpectAnswered("the HUD", "screen\\gamemenu\\layout.xml");
        for (const View& view : views) {
            if (view.state != state)
                continue;
            SCOPED_TRACE(view.layout);
            view.show(true);
            Run(100);
            ExpectAnswered(view.layout, view.layout);
            view.show(false);
            Run(100);
        }
    }
    // The scroll callbacks are bound on the hall's entry; the layout check above saw them on the live
    // widgets.
    app->SetState(STATE_SCREEN_4_1, false);
    Run(300);
    EXPECT_EQ(hotest::Prop("Scroll_cather", "OnMouseDragCallback"), "S41_mouse_drag");
}

} // namespace
