// The lion statue played on the sample data by mouse from a fixture profile loaded as Play loads it:
// the note read and its blue chalk taken, the cut-scene on closing it, the ice's melody with a wrong
// note, the game reloaded while the ice falls, the reel and the yellow chalk taken, and the temple door
// leading on. The statue's element is read back from the saved profile after every stage. The melody
// is the one a player hears from the horn of the statue in the snow, whose comment names its notes,
// and each ice piece is known by the note it shows when it sounds.
#include "scenes/GameHarness.h"

#include "frontend/TTrailer.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location2/TScreen_2_4.h"
#include "scenes/location2/TScreen_2_5.h"

#include <map>
#include <set>
#include <sstream>

using namespace gametest;

namespace {

class StatuePlayThroughTest : public GameHarness {
protected:
    TScreen_2_4* Statue() { return ScreenOf<TScreen_2_4>(STATE_SCREEN_2_4); }
    std::string SavedFlag(const char* attribute)
    {
        SaveNow();
        return Saved("Screen_2_4", attribute);
    }
    // The notes the horn of the statue in the snow names as it plays: its lever set and pulled, the
    // horn blown, the comment's notes in order ("Notes: E#, A#, ...").
    void HearTheHorn(std::vector<std::string>& notes)
    {
        ASSERT_NO_FATAL_FAILURE(LoadProfile("StatueInSnowLeverLotusChalks.xml", STATE_SCREEN_2_5));
        auto* snow = ScreenOf<TScreen_2_5>(STATE_SCREEN_2_5);
        ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_lever_nepal"));
        ASSERT_NO_FATAL_FAILURE(ClickInScene("lever_target"));
        ASSERT_TRUE(RunUntil([&] { return snow->m_bLeverInstalled; }, 4000));
        ASSERT_NO_FATAL_FAILURE(ClickInScene("lever_target"));
        ASSERT_TRUE(RunUntil([&] { return TargetCursorOf(*snow, "gorn_target") != 0; }, 4000));
        ClearComment();
        ASSERT_NO_FATAL_FAILURE(ClickInScene("gorn_target"));
        const std::string comment = Comment();
        const size_t colon = comment.find(':');
        ASSERT_NE(colon, std::string::npos) << "the horn names no notes: \"" << comment << "\"";
        std::istringstream list(comment.substr(colon + 1));
        for (std::string note; std::getline(list, note, ',');) {
            note.erase(0, note.find_first_not_of(' '));
            note.erase(note.find_last_not_of(' ') + 1);
            notes.push_back(note);
        }
    }
    // The ice pieces of the open zoom, each clicked once: the note it shows ("Note A#") by its widget.
    std::map<std::string, std::string> ListenToTheIce()
    {
        std::set<std::string> ice;
        if (const hxWidgetSet* widgets = gLayoutManager->GetLayoutWidgets("screen\\Screen_2_4\\Zoom_2\\layout.xml"))
            for (hxWidget* widget : *widgets)
                if (Prop(widget->GetName(), "OnClickCallback") == "s24_lock_click")
                    ice.insert(widget->GetName());
        EXPECT_FALSE(ice.empty()) << "no ice to click in the zoom";
        std::map<std::string, std::string> pieces;
        for (const std::string& name : ice) {
            ClearComment();
            ClickInScene(name);
            const std::string shown = Comment();
            if (shown.rfind("Note ", 0) == 0)
                pieces[shown.substr(5)] = name;
        }
        return pieces;
    }
};

TEST_F(StatuePlayThroughTest, TheNoteTheMelodyAndTheTemple)
{
    std::vector<std::string> melody;
    ASSERT_NO_FATAL_FAILURE(HearTheHorn(melody));
    ASSERT_EQ(melody.size(), 5u);
    ASSERT_NO_FATAL_FAILURE(LoadPlayer("StatueFresh.xml", STATE_SCREEN_2_4));

    // The note, its chalk, and the cut-scene when it closes.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom3"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SavedFlag("m_bZoom3"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickInScene("chalk_blue"));
    Run(1500);
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_chalk_blue"));
    ASSERT_TRUE(ClickShown(app->m_zoomFrame.m_strCloseButton));
    ASSERT_TRUE(RunUntil([&] { return Statue()->m_iCurState == 1; }, 5000));
    EXPECT_NE(gLayoutManager->FindWidget("Trailer0204A_Back"), nullptr);
    Statue()->m_pTrailer0204A->OnSkipClick(nullptr);
    ASSERT_TRUE(RunUntil([] { return !gLayoutManager->FindWidget("Trailer0204A_Back"); }, 5000));
    EXPECT_EQ(SavedFlag("m_bZoom3"), "0");
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_4, 1500));
    EXPECT_EQ(Statue()->m_iCurState, 1);

    // The ice listened to piece by piece, and the zoom closed and opened again to start afresh.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom2"));
    ASSERT_TRUE(Settle());
    const std::map<std::string, std::string> pieceOf = ListenToTheIce();
    ASSERT_TRUE(ClickShown(app->m_zoomFrame.m_strCloseButton));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom2"));
    ASSERT_TRUE(Settle());
    std::vector<std::string> tune;
    for (const std::string& note : melody) {
        ASSERT_EQ(pieceOf.count(note), 1u) << "no ice piece shows " << note;
        tune.push_back(pieceOf.at(note));
    }
    // The melody, with a wrong third note first: the first note again.
    ASSERT_GE(tune.size(), 3u);
    ASSERT_NE(tune[2], tune[0]);
    for (const std::string& piece : {tune[0], tune[1], tune[0]})
        ASSERT_NO_FATAL_FAILURE(ClickInScene(piece));
    EXPECT_EQ(Statue()->m_NotesToPlay.size(), 5u);
    EXPECT_EQ(Comment(), "Note " + melody[0]);
    for (const std::string& piece : tune)
        ASSERT_NO_FATAL_FAILURE(ClickInScene(piece));
    ASSERT_TRUE(IsSceneAnimationPlaying("screen\\screen_2_4\\zoom_2\\ice.xml"));
    // Reloaded while the ice falls: the fall ends after entry.
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_4, 1500));
    ASSERT_TRUE(RunUntil([&] { return Statue()->m_bIceDown; }, 5000));
    EXPECT_TRUE(Statue()->m_bZoom2);
    EXPECT_EQ(SavedFlag("m_bIceDown"), "1");
    EXPECT_EQ(SavedFlag("m_bZoom2Complete"), "0");

    // The reel and the yellow chalk complete the temple.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom2_reel_with_hook"));
    Run(1500);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom2_chalk_yell"));
    Run(1500);
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_reel_and_hook"));
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_chalk_yell"));
    EXPECT_EQ(SavedFlag("m_bZoom2Complete"), "1");
    ASSERT_TRUE(ClickShown(app->m_zoomFrame.m_strCloseButton));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Statue()->m_bZoom2);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom2"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_8, 5000));
    Run(1200);
    SaveNow();
    EXPECT_EQ(SavedProfileState(), STATE_SCREEN_2_8);
    EXPECT_EQ(Saved("Screen_2_4", "m_bZoom2"), "0");
}

} // namespace
