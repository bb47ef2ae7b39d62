// The camp's two close-ups and the magnifier path played through on the sample data as a player plays
// them, from a profile a played run saved once the tent stood and the tent's and the clearing's first
// searches had given the magnifier and the paper: the panorama scrolled with its arrows, items taken
// from the strip, targets clicked, the path traced with a miss first, and the camp saved and loaded
// again in the middle of the fire and of the cork. "Screen_1_1_State" is read back from the saved
// profile after every stage.
#include "scenes/GameHarness.h"
#include "scenes/CampReaders.h"
#include "scenes/ScreenShot.h"
#include "tools/PlannedWayReader.h"

namespace {

using gametest::GameHarness;

class CampViewsPlayThroughTest : public GameHarness {
protected:
    // Hovers the panorama's arrow towards the widget until it is well on the screen, then lets the
    // panorama come to rest.
    void ScrollToShow(const std::string& name)
    {
        for (int step = 0; step < 200; ++step) {
            int x = 0;
            int y = 0;
            ASSERT_TRUE(ScreenCentre(name, x, y)) << name;
            if (x >= 200 && x <= 824)
                break;
            MoveTo(x > 824 ? 1000 : 24, 350);
            Run(100);
        }
        MoveTo(512, 300);
        Run(2500);
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ScreenCentre(name, x, y));
        ASSERT_GE(x, 50) << name;
        ASSERT_LE(x, 974) << name;
    }
    // What the game has saved of the camp, after a save.
    std::string Saved(const char* flag)
    {
        SaveProfile();
        return SavedFlag(flag);
    }
    // The way the paper shows, read off the screen with the magnifier held up clear of the paper.
    std::vector<std::pair<int, int>> WaySeen()
    {
        MoveTo(1020, 90);
        Run(100);
        return campreaders::WaySeen(screenshot::Shot(*app, "planned_way"));
    }
    // The points of the way where it turns: where the way two steps back and two steps on meet at
    // more than 60 degrees, the middle of each such run.
    static std::vector<size_t> Corners(const std::vector<std::pair<int, int>>& way)
    {
        std::vector<size_t> corners;
        size_t runStart = 0;
        bool inRun = false;
        for (size_t i = 2; i + 2 < way.size(); ++i) {
            const int ax = way[i].first - way[i - 2].first, ay = way[i].second - way[i - 2].second;
            const int bx = way[i + 2].first - way[i].first, by = way[i + 2].second - way[i].second;
            const double cosine = (ax * bx + ay * by) / std::max(1.0, std::hypot(ax, ay) * std::hypot(bx, by));
            if (cosine < 0.5 && !inRun)
                runStart = i, inRun = true;
            if (cosine >= 0.5 && inRun) {
                corners.push_back((runStart + i - 1) / 2);
                inRun = false;
            }
        }
        return corners;
    }
    // Loaded again in a new run of the game: the frames wait for nothing.
    void Reload()
    {
        SaveProfile();
        Mini().ForgetEnds();
        Big().ForgetEnds();
        LoadCamp();
    }
};

TEST_F(CampViewsPlayThroughTest, TheBeehiveThePathAndTheBarrelArePlayedByMouse)
{
    StartCamp();
    ASSERT_NO_FATAL_FAILURE(screenshot::GiveDisplay(*app));
    TScreen_1_1* camp = Camp();
    EXPECT_EQ(Saved("m_bRopesPut"), "1");
    EXPECT_EQ(Saved("m_bZoom2"), "0");

    // The beehive.
    ScrollToShow("Target_Zoom2");
    ASSERT_TRUE(ClickShown("Target_Zoom2"));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(camp->m_bZoom2);
    EXPECT_EQ(Saved("m_bZoom2"), "1");

    // The corkscrew is guarded by the bees.
    ASSERT_TRUE(ClickShown("zoom_2_corkscrew"));
    EXPECT_EQ(Comment(), "Hey, these bees are dangerous, it is better not to disturb them. ");

    TakeFromStrip("inventory_s1_1_magnifier");
    UseOn("zoom_2_lens_stencil");
    EXPECT_EQ(Saved("m_bLensInstalled"), "1");
    EXPECT_EQ(Saved("m_bPaperInstalled"), "0");
    TakeFromStrip("inventory_s1_1_paper");
    UseOn("zoom_2_paper_stencil");
    EXPECT_EQ(Saved("m_bPaperInstalled"), "1");
    EXPECT_FALSE(HasItem("inventory_s1_1_paper"));
    EXPECT_FALSE(HasItem("inventory_s1_1_magnifier"));

    // The beehive gives way to the path.
    ASSERT_TRUE(RunUntil([&] { return camp->m_bPuzzleA; }, 3000));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Saved("m_bZoom2"), "0");
    EXPECT_EQ(Saved("m_bPuzzleA"), "1");

    // The magnifier is taken up and held clear of the paper: the way is read off the screen. It runs
    // where the game traces it, every key of every segment within the light's reach (30).
    ASSERT_TRUE(ClickShown("puzzle_a_magn"));
    ASSERT_TRUE(camp->m_bMagnifierActive);
    const auto path = WaySeen();
    ASSERT_GT(path.size(), 20u) << "no way drawn on the paper";
    for (const auto& game : app->m_traectoryGames.m_games)
        for (const TTraceGamePoint& p : game->m_Path)
            if (p.keyed) {
                EXPECT_LT(plannedway::DistanceTo(path, p.x, p.y), 30) << p.x << "," << p.y;
            }

    // A first stroke along the first row strays after four of its segments' lengths (the row of seven
    // is 560 pixels long).
    size_t stray = 0;
    for (double along = 0; stray + 1 < path.size() && along < 330; ++stray)
        along += std::hypot(path[stray + 1].first - path[stray].first, path[stray + 1].second - path[stray].second);
    Press(path[0].first, path[0].second);
    for (size_t i = 1; i <= stray; ++i)
        DragTo(path[i].first, path[i].second);
    EXPECT_EQ(camp->m_iBurnedSegments, 4);
    DragTo(path[stray].first + 20, path[stray].second + 80);
    Release(path[stray].first + 20, path[stray].second + 80);
    EXPECT_EQ(Comment(), "The move was not accurate, let's try once more.");
    EXPECT_EQ(camp->m_iBurnedSegments, 0);
    EXPECT_EQ(Saved("m_bPuzzleASolved"), "0");

    // Then the whole way in one stroke, lifting the button once just past its second corner.
    const auto corners = Corners(path);
    ASSERT_GE(corners.size(), 2u);
    const size_t lift = corners[1] + 1;
    Press(path[0].first, path[0].second);
    for (size_t i = 1; i <= lift; ++i)
        DragTo(path[i].first, path[i].second);
    Release(path[lift].first, path[lift].second);
    EXPECT_FALSE(camp->m_bLightOn);
    Press(path[lift].first, path[lift].second);
    // The second press lands where the stroke stopped; the path goes on from there.
    for (size_t i = lift + 1; i < path.size(); ++i)
        DragTo(path[i].first, path[i].second);
    Release(path.back().first, path.back().second);
    ASSERT_TRUE(camp->m_bPuzzleASolved);
    EXPECT_EQ(Saved("m_bPuzzleASolved"), "1");

    // The path burns, the view closes and the beehive opens with the fire; the camp is loaded again
    // while the fire catches.
    ASSERT_TRUE(RunUntil([&] { return Playing("Screen\\Screen_1_1\\Zoom_2\\fire_start.xml"); }, 8000));
    EXPECT_EQ(Saved("m_bFireInstalled"), "0");
    Reload();
    camp = Camp();
    ASSERT_TRUE(camp->m_bZoom2);
    ASSERT_TRUE(RunUntil([&] { return camp->m_bBeeOut; }, 6000));
    EXPECT_EQ(Saved("m_bFireInstalled"), "1");
    EXPECT_EQ(Saved("m_bBeeOut"), "1");

    // The corkscrew is free now.
    Settle();
    ASSERT_TRUE(ClickShown("zoom_2_corkscrew"));
    EXPECT_TRUE(camp->m_bZoom2Solved);
    ASSERT_TRUE(RunUntil([&] { return !camp->m_bZoom2 && !Tweening(Mini()); }, 6000));
    ASSERT_TRUE(RunUntil([&] { return HasItem("inventory_corkscrew"); }, 3000));
    EXPECT_EQ(Saved("m_bZoom2Solved"), "1");
    EXPECT_EQ(Saved("m_bZoom2"), "0");
    EXPECT_EQ(Prop("Target_Zoom2", "Visible"), "0");

    // The barrel: the hammer cannot be had through the water; the corkscrew pulls the cork, and the
    // camp is loaded again while it comes out.
    ScrollToShow("Target_Zoom1");
    ASSERT_TRUE(ClickShown("Target_Zoom1"));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(camp->m_bZoom1);
    ASSERT_TRUE(ClickShown("zoom_1_hammer"));
    EXPECT_EQ(Comment(), "There is something in this barrel, but I cannot see it through the water.");
    TakeFromStrip("inventory_corkscrew");
    UseOn("zoom_1_cork_stencil");
    ASSERT_TRUE(Playing("screen\\Screen_1_1\\zoom_1\\cork_out.xml"));
    EXPECT_EQ(Saved("m_bCorkOut"), "0");
    Reload();
    camp = Camp();
    ASSERT_TRUE(camp->m_bZoom1);
    ASSERT_TRUE(RunUntil([&] { return camp->m_bCorkOut; }, 4000));
    EXPECT_EQ(Saved("m_bCorkOut"), "1");
    Settle();
    EXPECT_TRUE(Playing("screen\\Screen_1_1\\Zoom_1\\water_down.xml"));

    ASSERT_TRUE(ClickShown("zoom_1_hammer"));
    EXPECT_TRUE(camp->m_bZoom1Solved);
    ASSERT_TRUE(RunUntil([&] { return !camp->m_bZoom1 && !Tweening(Mini()); }, 6000));
    ASSERT_TRUE(RunUntil([&] { return HasItem("inventory_s1_1_hammer"); }, 3000));
    EXPECT_EQ(Saved("m_bZoom1Solved"), "1");
    EXPECT_EQ(Saved("m_bZoom1"), "0");
    EXPECT_EQ(Prop("Target_Zoom1", "Visible"), "0");
    // The stones gathered with the tent stay in the strip.
    for (int stone = 1; stone <= 6; ++stone)
        EXPECT_TRUE(HasItem(("inventory_s1_1_lock_part" + std::to_string(stone)).c_str())) << stone;
}

} // namespace
