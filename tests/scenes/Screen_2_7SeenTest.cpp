// The cross-bow's parts set from the screen alone: the scene read back as the game draws it, each loose
// part carried to where the shadow of its shape lies on the screen and dropped there by its hold.
#include "scenes/GameHarness.h"
#include "scenes/ScreenShot.h"
#include "scenes/location2/TScreen_2_7.h"
#include "tools/CrossBowReader.h"
#include "tools/LayoutReader.h"

namespace {

class CrossBowSeenTest : public gametest::GameHarness {};

TEST_F(CrossBowSeenTest, EachPartDroppedOnTheShadowOfItsShapeIsSet)
{
    StartGame();
    GiveMusicTracks();
    app->m_SoundEffects.LoadTable();
    ASSERT_NO_FATAL_FAILURE(screenshot::GiveDisplay(*app));
    gAnimationManager->StopAll();
    app->SetState(STATE_SCREEN_2_7, false);
    Run(1200);
    auto* bow = ScreenOf<TScreen_2_7>(STATE_SCREEN_2_7);
    ASSERT_NE(bow, nullptr);
    MoveTo(1000, 20);
    Run(100);
    const Vyrn::Rgba screen = screenshot::Shot(*app, "crossbow");
    const auto widgets = layoutreader::WidgetsOf(crossbowreader::kLayout);
    // The middle part first: the legs hold only on it.
    for (const char* part : {"a_p2", "a_p3", "a_p4", "a_p5", "arrow_p1", "arrow_p2"}) {
        SCOPED_TRACE(part);
        const Vyrn::Rgba shape = cluereader::LoadPicture(Vyrn::ImageFileName(widgets.at(std::string("!") + part).picture));
        const auto [left, top] = crossbowreader::PlaceOf(screen, shape);
        ASSERT_GE(left, 0) << "no shadow of the part's shape on the screen";
        ASSERT_TRUE(ClickShown(std::string("!") + part));
        Run(50);
        ASSERT_EQ(bow->m_strDraggedPart, part);
        const int x = left + std::stoi(Prop(part, "PointerX")), y = top + std::stoi(Prop(part, "PointerY"));
        MoveTo(x, y);
        Run(100);
        ClickAt(x, y);
        Run(100);
        EXPECT_TRUE(bow->m_PartPlaces[part].bPlaced);
    }
    screenshot::Shot(*app, "crossbow_set");
}

} // namespace
