// A new player's comment box and hint glow in the camp, played by clicks: the comment's text goes
// with its box, and the hint's glow shows where the search's object is.
#include "scenes/GameHarness.h"

#include "hogame/THintManager.h"
#include "layout/hxWidget.h"

#include <cstdlib>
#include <string>

namespace {

class CommentAndGlowPlayThroughTest : public gametest::GameHarness {
protected:
    // A new player in the camp past the opening cut-scene, a hint charged.
    void StartInTheCampWithAHint()
    {
        ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerInTheCamp());
        ASSERT_NO_FATAL_FAILURE(ClickThroughTheCutScene());
        clock->AdvanceMs(121000);
        ASSERT_TRUE(RunUntil([&] { return app->m_HintManager->m_iHintAvailable > 0; }, 3000));
    }
    // The text of the comment box drawn on the screen: shown and not faded out.
    static bool TextShown()
    {
        hxWidget* text = gLayoutManager->FindWidget("hint_text");
        if (!text || text->GetIntByName("Visible") == 0)
            return false;
        const unsigned long color = std::strtoul(Prop("hint_text", "Color").c_str(), nullptr, 0);
        return (color >> 24) != 0;
    }
    // How many of the camp's objects lie under the middle of the glow, both where they are drawn.
    static int ObjectsUnderTheGlow()
    {
        const Vyrn::Widget* drawn = gLayoutManager->FindWidget("effect_hint")->GetWidget();
        const float x = drawn->m_fX + static_cast<float>(drawn->m_iWidth) / 2;
        const float y = drawn->m_fY + static_cast<float>(drawn->m_iHeight) / 2;
        int under = 0;
        for (const std::string& name : CampObjects()) {
            const Vyrn::Widget* object = gLayoutManager->FindWidget(name)->GetWidget();
            under += x >= object->m_fX && x < object->m_fX + static_cast<float>(object->m_iWidth) &&
                     y >= object->m_fY && y < object->m_fY + static_cast<float>(object->m_iHeight);
        }
        return under;
    }
};

TEST_F(CommentAndGlowPlayThroughTest, TheCommentsTextGoesWithItsBox)
{
    ASSERT_NO_FATAL_FAILURE(StartInTheCampWithAHint());
    // Before the tent's place is chosen the hint comments.
    ASSERT_TRUE(Click("GAMEMENU_Hint"));
    ASSERT_FALSE(Comment().empty());
    RunMs(500);
    EXPECT_TRUE(TextShown());
    // The box stays ten seconds and slides away.
    RunMs(9000);
    EXPECT_TRUE(TextShown());
    RunMs(2500);
    EXPECT_FALSE(Playing("screen\\hintwindow\\hint_topb.xml"));
    EXPECT_FALSE(TextShown()) << "the comment's text stays over the scene";
    // The next comment shows its text again.
    clock->AdvanceMs(121000);
    ASSERT_TRUE(RunUntil([&] { return app->m_HintManager->m_iHintAvailable > 0; }, 3000));
    ASSERT_TRUE(Click("GAMEMENU_Hint"));
    RunMs(500);
    EXPECT_TRUE(TextShown());
}

// The search's hint glows over the object where the panorama shows it (the panorama rests scrolled).
TEST_F(CommentAndGlowPlayThroughTest, TheSearchsHintGlowsOverTheObjectWhereThePanoramaShowsIt)
{
    ASSERT_NO_FATAL_FAILURE(StartInTheCampWithAHint());
    ASSERT_TRUE(ClickShown("Target_Tent"));
    RunMs(1000);
    ASSERT_TRUE(Click("GAMEMENU_Hint"));
    RunMs(200);
    hxWidget* glow = gLayoutManager->FindWidget("effect_hint");
    ASSERT_NE(glow, nullptr);
    ASSERT_EQ(glow->GetIntByName("Visible"), 1);
    // Where the glow is drawn, and the unfound object drawn under it.
    EXPECT_EQ(ObjectsUnderTheGlow(), 1) << "the glow is drawn at " << glow->GetWidget()->m_fX << ","
                                        << glow->GetWidget()->m_fY;
    // Over the camp's light hills the glow needs time to be seen: two seconds at full strength.
    RunMs(1800);
    EXPECT_EQ(glow->GetIntByName("Visible"), 1);
    EXPECT_EQ(Prop("effect_hint", "Color"), "0xffffffff");
    ASSERT_TRUE(RunUntil([&] { return glow->GetIntByName("Visible") == 0; }, 3000)) << "the glow ends";
}

// Wherever the panorama rests, the glow is drawn over the object, as plain as in a scene that does not
// scroll: the first glow of the scene too, placed before it is given the panorama's layer.
TEST_F(CommentAndGlowPlayThroughTest, TheHintGlowsOverTheObjectWhereverThePanoramaRests)
{
    ASSERT_NO_FATAL_FAILURE(StartInTheCampWithAHint());
    ASSERT_TRUE(ClickShown("Target_Tent"));
    RunMs(1000);
    // The panorama at rest far to the right (the scene's first glow), then at its left end; a hint
    // charged for each.
    for (const char* restOn : {"s1_1_HO_hat", "s1_1_HO_map"}) {
        SCOPED_TRACE(restOn);
        ASSERT_NO_FATAL_FAILURE(BringIntoView(restOn));
        ASSERT_TRUE(RunUntil([&] { return Settled(); }, 5000));
        RunMs(500);
        if (app->m_HintManager->m_iHintAvailable == 0) {
            clock->AdvanceMs(121000);
            ASSERT_TRUE(RunUntil([&] { return app->m_HintManager->m_iHintAvailable > 0; }, 3000));
        }
        hxWidget* glow = gLayoutManager->FindWidget("effect_hint");
        ASSERT_NE(glow, nullptr);
        ASSERT_TRUE(RunUntil([&] { return glow->GetIntByName("Visible") == 0; }, 5000));
        // Drawn over the object from the frame the hint is given in, not only once the panorama moves.
        ASSERT_TRUE(Click("GAMEMENU_Hint"));
        ASSERT_EQ(glow->GetIntByName("Visible"), 1);
        EXPECT_EQ(glow->GetIntByName("Layer"), 9);
        EXPECT_EQ(ObjectsUnderTheGlow(), 1) << "the glow shows first at " << glow->GetWidget()->m_fX << ","
                                            << glow->GetWidget()->m_fY;
        RunMs(300);
        ASSERT_EQ(glow->GetIntByName("Visible"), 1);
        EXPECT_EQ(ObjectsUnderTheGlow(), 1) << "the glow is drawn at " << glow->GetWidget()->m_fX << ","
                                            << glow->GetWidget()->m_fY << " with the panorama scrolled by "
                                            << gLayoutManager->m_fLayerOffsetX[9];
        if (std::string(restOn) == "s1_1_HO_hat") {
            EXPECT_LT(gLayoutManager->m_fLayerOffsetX[9], -100.0f) << "the panorama rests near its start";
        }
    }
}

} // namespace
