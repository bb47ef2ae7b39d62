// The lianas and flowers solved from the screen alone: the puzzle opened over the scene, the screen read
// back as the game draws it, the ring around each place and each flower's colour read off it, and the
// flowers exchanged until each stands in the ring of its colour; the bananas come free.
#include "LadderHarness.h"
#include "scenes/ScreenShot.h"

#include <set>

using namespace scenetest;

namespace {

class LianasSeenTest : public LadderHarness {};

TEST_F(LianasSeenTest, TheFlowersPutInTheRingsOfTheirColoursFreeTheBananas)
{
    StartGame();
    GiveMusicTracks();
    app->m_SoundEffects.LoadTable();
    ASSERT_NO_FATAL_FAILURE(screenshot::GiveDisplay(*app));
    gAnimationManager->StopAll();
    app->SetState(STATE_SCREEN_1_8, false);
    Run(1200);
    ASSERT_NO_FATAL_FAILURE(SkipCutScene("Trailer0108A"));
    Scene()->m_bLadderInstalled = true;
    Target("Target_Zoom1");
    ASSERT_TRUE(Scene()->m_bZoom1);
    ASSERT_TRUE(Settle());
    MoveTo(5, 5);
    Run(100);

    // The colours, read once while every flower stands on a place: eight rings, eight flowers, each
    // ring the colour of one flower.
    const Vyrn::Rgba first = screenshot::Shot(*app, "lianas");
    flowerreader::Seen seen = FlowersSeen(&first);
    ASSERT_EQ(seen.rings.size(), 8u);
    ASSERT_EQ(seen.petals.size(), 8u);
    std::set<std::string> owners;
    for (int place = 0; place < 8; ++place)
        owners.insert(flowerreader::BelongsOn(seen, place));
    EXPECT_EQ(owners.size(), 8u) << "two rings show one flower's colour";
    const auto petals = seen.petals;
    const auto rings = seen.rings;

    for (int move = 0; move < 40 && !IsSceneAnimationPlaying(kWinAnim) && !Scene()->m_bBananaGameSolved; ++move) {
        // Where each flower stands now, off the screen; the colours as first seen.
        Vyrn::Rgba shot = screenshot::Shot(*app, "lianas_move");
        seen = FlowersSeen(&shot);
        seen.petals = petals;
        seen.rings = rings;
        const std::string held = HeldName();
        const std::string next = flowerreader::NextClick(seen, held);
        if (next.empty()) {
            ASSERT_FALSE(held.empty()) << "nothing left to move, and no win";
            ClickAt(450, 300);
            ASSERT_TRUE(RunUntil([&] { return Held() == nullptr; }, 3000));
            Run(600);
        } else {
            ASSERT_TRUE(ClickShown(next)) << next;
            Run(30);
        }
        MoveTo(5, 5);
        Run(30);
    }
    ASSERT_TRUE(RunUntil([&] { return Scene()->m_bBananaGameSolved; }, 5000));
    EXPECT_TRUE(Scene()->m_mapFlowers == Scene()->m_mapFlowersSolution);
    screenshot::Shot(*app, "lianas_solved");
}

} // namespace
