// The program closed at each step from the camp's last find to its found window closing, and started
// again: whatever the player had reached, the profile plays on to the standing tent. A profile that an
// older run saved while the window waited for OK (the search over, no tent parts handed over) opens the
// window again and hands the parts over on OK.
#include "scenes/GameHarness.h"

#include <ostream>

using namespace gametest;

namespace {

const char* const kBegin = "screen\\SceneryObjectsFound\\begin.xml";

enum class QuitWhen {
    LastFindFlying,  // the last object on its way to the list
    WindowOpening,   // the found window's opening animation plays
    WindowOpen,      // the window waits for OK
    OkPressed,       // OK pressed this very moment
    WindowClosed,    // the window long closed, the parts in the strip
    OlderRunsSave,   // the window waits and the profile was saved then (as older runs did on quitting)
};

struct QuitCase {
    const char* name;
    QuitWhen when;
    int stageLoaded;    // the camp's stage in the next run
    bool partsLoaded;   // the tent's parts in the strip in the next run
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class CampQuitTest : public GameHarness, public ::testing::WithParamInterface<QuitCase> {
protected:
    // A new player in the camp, the cut-scene over and every object found but the last.
    void PlayToTheLastFind()
    {
        ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerInTheCamp());
        ASSERT_NO_FATAL_FAILURE(ClickThroughTheCutScene());
        ASSERT_TRUE(ClickShown("Target_Tent"));
        for (size_t i = 0; i + 1 < CampObjects().size(); ++i) {
            ASSERT_TRUE(ClickShown(CampObjects()[i])) << CampObjects()[i];
            RunMs(1500);
        }
        ASSERT_EQ(Camp()->m_iCurState, 2);
    }

    void PlayOnTo(QuitWhen when)
    {
        TScreen_1_1* camp = Camp();
        ASSERT_TRUE(ClickShown(CampObjects().back()));
        if (when == QuitWhen::LastFindFlying) {
            ASSERT_TRUE(camp->IsFlyOutRunning());
            ASSERT_FALSE(app->m_FoundWindow.IsShown());
            return;
        }
        ASSERT_TRUE(RunUntil([&] { return app->m_FoundWindow.IsShown(); }, 5000));
        if (when == QuitWhen::WindowOpening) {
            ASSERT_TRUE(Playing(kBegin));
            return;
        }
        ASSERT_TRUE(RunUntil([&] { return !Playing(kBegin); }, 3000));
        ASSERT_EQ(camp->m_iCurState, 3);
        ASSERT_FALSE(camp->m_bTentGameSolved);
        if (when == QuitWhen::WindowOpen)
            return;
        if (when == QuitWhen::OlderRunsSave) {
            app->SaveGame(Menu()->GetProfileFileName());
            return;
        }
        ASSERT_TRUE(Click("sof_ok"));
        ASSERT_FALSE(app->m_FoundWindow.IsShown());
        if (when == QuitWhen::WindowClosed)
            RunMs(3000);
    }

    // The window closed (its OK the only way on), then the parts go up as the tent.
    void PlayOnToTheTent()
    {
        TScreen_1_1* camp = Camp();
        for (int step = 0; step < 3 && !camp->m_bTentGameSolved; ++step) {
            if (camp->m_iCurState == 1) {
                ASSERT_TRUE(ClickShown("Target_Tent"));
                RunMs(500);
            }
            if (camp->m_iCurState == 2)
                for (const std::string& object : CampObjects())
                    if (camp->CountFoundSubObjects(object) == 0 && Visible(object)) {
                        ASSERT_TRUE(ClickShown(object)) << object;
                        RunMs(1500);
                    }
            ASSERT_TRUE(RunUntil([&] { return app->m_FoundWindow.IsShown() && !Playing(kBegin); }, 5000))
                << "the search ends in the found window";
            ASSERT_TRUE(Click("sof_ok"));
            RunMs(500);
        }
        ASSERT_TRUE(camp->m_bTentGameSolved);
        for (const char* part : {"inventory_stake", "inventory_sticks", "inventory_tent", "inventory_s1_rope"})
            ASSERT_TRUE(app->m_Inventory.HasItem(part)) << part;
        ASSERT_NO_FATAL_FAILURE(PutUpTheTent());
        EXPECT_TRUE(camp->m_bRopesPut);
        EXPECT_EQ(camp->m_iCurState, 4);
    }
};

TEST_P(CampQuitTest, TheNextRunPlaysOnToTheTent)
{
    const QuitCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(PlayToTheLastFind());
    ASSERT_NO_FATAL_FAILURE(PlayOnTo(c.when));

    // The program's window closed: the shut-down, then the end of the main loop.
    app->Shutdown();
    app->OnRunEnded();

    ASSERT_NO_FATAL_FAILURE(StartProgramAgain());
    app->m_iStartScreen = 0;
    ASSERT_TRUE(Click("menu_play"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_1, 5000));
    TScreen_1_1* camp = Camp();
    ASSERT_NE(camp, nullptr);
    EXPECT_EQ(camp->m_iCurState, c.stageLoaded);
    EXPECT_EQ(app->m_Inventory.HasItem("inventory_tent"), c.partsLoaded);
    if (c.stageLoaded == 3 && !c.partsLoaded) {
        EXPECT_TRUE(app->m_FoundWindow.IsShown()) << "the window that owes the parts is open again";
        EXPECT_FALSE(camp->m_bTentGameSolved);
    }
    ASSERT_NO_FATAL_FAILURE(PlayOnToTheTent());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CampQuitTest,
    // While the window is open nothing is saved on quitting: the profile is the one saved when the camp
    // was entered, before the tent's place was chosen.
    ::testing::Values(QuitCase{"LastFindFlying", QuitWhen::LastFindFlying, 2, false},
                      QuitCase{"WindowOpening", QuitWhen::WindowOpening, 1, false},
                      QuitCase{"WindowOpen", QuitWhen::WindowOpen, 1, false},
                      QuitCase{"OkPressed", QuitWhen::OkPressed, 3, true},
                      QuitCase{"WindowClosed", QuitWhen::WindowClosed, 3, true},
                      QuitCase{"OlderRunsSave", QuitWhen::OlderRunsSave, 3, false}),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

} // namespace
