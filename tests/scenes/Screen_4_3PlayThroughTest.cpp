// The street played through on the built data by a player's clicks, from a profile in which the door
// to it has just been passed: the number read, the egg, the fly, the ordinary finds, the way back to
// the door; then, the number dialled in the library, the door again, the telephone's ring (the game
// reloaded while it rings), the coin in the automat, the newspaper, the last find and book 2; the
// street's element of the saved profile read back at each stage.
#include "scenes/GameHarness.h"
#include "StreetAnimations.h"

#include <string>

#include "scenes/location34/TScreen_4_2.h"
#include "scenes/location34/TScreen_4_3.h"

using namespace gametest;
using namespace streettest;

namespace {

class StreetPlayThroughTest : public GameHarness {
protected:
    TScreen_4_3* Street() { return ScreenOf<TScreen_4_3>(STATE_SCREEN_4_3); }
    std::string SavedStreet(const char* attribute) { return Saved("Screen_4_3", attribute); }
    // Every object the search lets the player find now, clicked where it shows.
    void FindWhatIsFree()
    {
        std::vector<std::string> free;
        for (const HiddenObject& r : Street()->m_HiddenObjects)
            if (r.Widget[0] && r.bAccesible[0] && !r.bFound[0])
                free.push_back(r.Widget[0]->GetName());
        for (const std::string& widget : free) {
            ASSERT_NO_FATAL_FAILURE(ClickInScene(widget));
            ASSERT_TRUE(RunUntil([&] { return !Street()->IsFlyOutRunning(); }, 20000)) << widget;
            ASSERT_TRUE(FoundOn(*Street(), widget)) << widget;
        }
    }
    int Unfound()
    {
        int n = 0;
        for (const HiddenObject& r : Street()->m_HiddenObjects)
            n += r.bFound[0] ? 0 : 1;
        return n;
    }
};

TEST_F(StreetPlayThroughTest, FromTheDoorThroughTheDialToBook2)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("StreetDoorPassed.xml", STATE_SCREEN_4_3));
    EXPECT_EQ(Street()->m_iCurState, 1);
    EXPECT_FALSE(Playing(kPhone));
    EXPECT_EQ(Unfound(), 12);

    // The number on the telephone.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("phone_number"));
    EXPECT_EQ(Comment(), "41 - 86 - 93");
    SaveNow();
    EXPECT_EQ(SavedStreet("m_bPhoneNumberGot"), "1");
    EXPECT_EQ(SavedStreet("m_bPhoneLaunched"), "0");

    // The egg and the fly, and every object free so far.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("ballerina_target"));
    ASSERT_TRUE(RunOut(kEgg));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("flyk"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("mask_target"));
    ASSERT_TRUE(RunOut(kFly));
    ASSERT_NO_FATAL_FAILURE(FindWhatIsFree());
    EXPECT_EQ(Unfound(), 1);
    SaveNow();
    EXPECT_EQ(SavedStreet("m_bEggOpened"), "1");
    EXPECT_EQ(SavedStreet("m_bFlyOut"), "1");
    EXPECT_EQ(SavedStreet("m_bCoinUsed"), "0");
    EXPECT_EQ(SavedStage("Screen_4_3"), "1");

    // Back at the door; the number is dialled in the library; the door again.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_goto_back"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_4_4, 5000));
    Run(1200);
    auto* library = ScreenOf<TScreen_4_2>(STATE_SCREEN_4_2);
    library->m_iCurState = 1;
    library->m_bNumberCorrect = true;
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom_1"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_4_3, 5000));
    ASSERT_TRUE(RunUntil([] { return Playing(kPhone); }, 3000));
    EXPECT_TRUE(Street()->m_bPhoneLaunched);

    // Saved and loaded again while it rings: the ring goes on and drops the coin.
    Run(300);
    ASSERT_NO_FATAL_FAILURE(SaveAndReload(STATE_SCREEN_4_3));
    EXPECT_EQ(SavedStreet("m_bPhoneLaunched"), "1");
    EXPECT_TRUE(Playing(kPhone));
    ASSERT_TRUE(RunOut(kPhone));
    ASSERT_TRUE(RunOut(kCoin));
    EXPECT_FALSE(Playing(kPhone));
    EXPECT_EQ(Unfound(), 1);

    // The coin in the automat, the newspaper, and the end.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("coin"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("avt_target"));
    ASSERT_TRUE(RunOut(kNewspaper));
    SaveNow();
    EXPECT_EQ(SavedStreet("m_bCoinUsed"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickInScene("i_newspaper"));
    ASSERT_TRUE(RunUntil([&] { return app->m_FoundWindow.IsShown(); }, 5000));
    EXPECT_TRUE(HasItem("inventory_book2"));
    EXPECT_EQ(Street()->m_iCurState, 2);
    SaveNow();
    EXPECT_EQ(SavedStage("Screen_4_3"), "2");
    ASSERT_NO_FATAL_FAILURE(CloseFoundWindow());
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_4_4, 5000));
    Run(1500);
    SaveNow();
    EXPECT_EQ(SavedProfileState(), STATE_SCREEN_4_4);
    EXPECT_TRUE(HasItem("inventory_book2"));
    // The door no longer offers the street.
    EXPECT_FALSE(Visible("Target_Zoom_1"));
}

} // namespace
