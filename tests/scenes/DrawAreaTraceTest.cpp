// The cutting-torch trace: which points stay as spots, how a drag is filled in, when the line counts as
// covered, the zoom's transitions, and lines too short to cover.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/AnimationContainer.h"
#include "layout/hxRegisterCallback.h"
#include "platform/Clock.h"
#include "scenes/location2/TDrawArea.h"

namespace {

// Layout offset of the widget's corner: widget (x, y) is layout (x + 113, y + 42).
constexpr int kDx = 113;
constexpr int kDy = 42;

// Builds a record in layout coordinates, which is what SetPath takes; the tests add kDx and kDy so
// that the line lands on the widget coordinates they name.
AnimationPathPoint At(int x, int y)
{
    AnimationPathPoint p;
    p.x = x;
    p.y = y;
    return p;
}

// A horizontal line from widget (100, 100) to (300, 100).
std::vector<AnimationPathPoint> Line() { return {At(100 + kDx, 100 + kDy), At(300 + kDx, 100 + kDy)}; }

// Stands in for the scene that waits for the trace to finish. Each test declares it before the
// registration that points at it, so it is destroyed after that registration.
struct Counter {
    int runs = 0;
    void OnDone(void*) { ++runs; }
};

// A spot must be less than 10 pixels from the line and level with some part of the segment: being
// 2 pixels from an end point does not help a point that lies beyond it. Spots must also be at
// least 3 apart, compared as squares: (2, 2) gives 4 + 4 = 8, below 9, and is refused, while (3,
// 0) gives 9 and is kept.
TEST(DrawAreaTrace, KeepsPointsNearTheLineAndApartFromEachOther)
{
    struct Case {
        const char* what;
        int firstX, firstY; // a spot stored before, or -1
        int x, y;
        bool kept;
    };
    const Case cases[] = {
        {"on the line", -1, -1, 200, 100, true},
        {"9 from the line", -1, -1, 200, 109, true},
        {"10 from the line", -1, -1, 200, 110, false},
        {"9 above the line", -1, -1, 200, 91, true},
        {"beyond the line's start, 2 from its end point", -1, -1, 98, 100, false},
        {"beyond the line's end, 1 from its end point", -1, -1, 301, 100, false},
        {"at the line's end point", -1, -1, 300, 100, true},
        {"2 from a spot", 200, 100, 202, 100, false},
        {"3 from a spot", 200, 100, 203, 100, true},
        {"(2, 2) from a spot: 8 is below 9", 200, 100, 202, 102, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDrawArea area;
        area.SetPath(Line());
        if (c.firstX >= 0)
            area.AddPoint(c.firstY, c.firstX);
        // Counted after the earlier spot is stored, so the difference shows only what became of
        // the point under test.
        const size_t before = area.m_vPoints.size();
        // AddPoint takes y before x. With the two swapped, the case (200, 109) would be tried as x
        // 109, y 200, far from the line.
        area.AddPoint(c.y, c.x);
        ASSERT_EQ(area.m_vPoints.size(), before + (c.kept ? 1 : 0));
        if (c.kept) {
            EXPECT_EQ(area.m_vPoints.back().x, c.x);
            EXPECT_EQ(area.m_vPoints.back().y, c.y);
        }
    }
}

TEST(DrawAreaTrace, RepeatedRecordsFormNoSegmentButTheNextPairStillCounts)
{
    // The first two records are the same place and make a segment without length. The second and
    // third make the upright line x = 100 from y 100 to 200, and the spot at x 104, y 150 is 4
    // pixels from it.
    TDrawArea area;
    area.SetPath({At(100 + kDx, 100 + kDy), At(100 + kDx, 100 + kDy), At(100 + kDx, 200 + kDy)});
    area.AddPoint(150, 104);
    ASSERT_EQ(area.m_vPoints.size(), 1u);
}

// A drag stores step / 5 spots in whole numbers, the new position first: 26 gives five, 10 gives
// two, 9 gives one. The spacing rule alone would not explain the last case, since a spot at 104
// would be 4 from the press and 5 from 109.
TEST(DrawAreaTrace, DragStepsAreFilledEveryFivePixelsFromTheNewPositionBack)
{
    struct Case {
        int step;
        std::vector<int> xs; // the spots' x in stored order after the press at 100 and the drag
    };
    const Case cases[] = {
        {26, {100, 126, 121, 116, 111, 106}},
        {10, {100, 110, 105}},
        {9, {100, 109}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        TDrawArea area;
        area.SetPath({At(kDx, 100 + kDy), At(400 + kDx, 100 + kDy)});
        area.OnMouseButtonDown(100, 100, 0, 1);
        area.OnMouseDrag(100 + c.step, 100);
        std::vector<int> xs;
        for (const TDrawArea::Point& p : area.m_vPoints)
            xs.push_back(p.x);
        EXPECT_EQ(xs, c.xs);
        // The last position lives only between press and release; clearing it at the release keeps
        // the next stroke from being joined to this one.
        ASSERT_TRUE(area.m_pLastPoint);
        EXPECT_EQ(area.m_pLastPoint->x, 100 + c.step);
        area.OnMouseButtonUp(100 + c.step, 100, 0, 1);
        EXPECT_FALSE(area.m_pLastPoint);
    }
}

// The reach is a square, not a circle: (14, 14) covers a record almost 20 pixels away, while 15 on
// one axis alone does not.
TEST(DrawAreaTrace, CoverageNeedsASpotWithin14OnBothAxesAndRunsTheCallbackOnce)
{
    struct Case {
        int dx, dy;
        bool covered;
    };
    const Case cases[] = {{14, 0, true}, {0, 14, true}, {14, 14, true}, {15, 0, false}, {0, 15, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        TDrawArea area;
        // The same record twice gives the two records a line needs while leaving a single place to
        // cover.
        area.SetPath({At(100 + kDx, 100 + kDy), At(100 + kDx, 100 + kDy)});
        // Restored spots pass no filter, as a loaded profile's do.
        area.m_vPoints.push_back({100 + c.dy, 100 + c.dx});
        EXPECT_EQ(area.IsPathCovered(), c.covered);
    }

    Counter counter;
    hxCallbackRegistration reg = hxRegisterCallback::Register("trace_test_done", &counter, &Counter::OnDone);
    TDrawArea area;
    area.SetPath(Line());
    area.SetCallbackName("trace_test_done");
    area.OnMouseButtonDown(100, 100, 0, 1);
    area.OnMouseButtonUp(100, 100, 0, 1);
    EXPECT_EQ(counter.runs, 0) << "the far end is not covered";
    // The second press adds no spot, as one already lies there, but it gives the drag a position
    // to fill back to.
    area.OnMouseButtonDown(100, 100, 0, 1);
    for (int x = 110; x <= 300; x += 10)
        area.OnMouseDrag(x, 100);
    EXPECT_EQ(counter.runs, 0) << "checked only at a release";
    area.OnMouseButtonUp(300, 100, 0, 1);
    EXPECT_EQ(counter.runs, 1);
    EXPECT_TRUE(area.m_bDone);
    // Another stroke on a finished line ends with the line still covered, yet the callback must
    // not run again.
    area.OnMouseButtonDown(200, 100, 0, 1);
    area.OnMouseButtonUp(200, 100, 0, 1);
    EXPECT_EQ(counter.runs, 1);
}

// One drag of 200 pixels is filled back from 300 and covers the line, but without a name to call
// the area never marks itself done.
TEST(DrawAreaTrace, WithoutACallbackNameASuccessIsNotDone)
{
    TDrawArea area;
    area.SetPath(Line());
    area.OnMouseButtonDown(100, 100, 0, 1);
    area.OnMouseDrag(300, 100);
    area.OnMouseButtonUp(300, 100, 0, 1);
    EXPECT_TRUE(area.IsPathCovered());
    EXPECT_FALSE(area.m_bDone);
}

TEST(DrawAreaTrace, LinesOfFewerThanTwoRecordsAreNeverCovered)
{
    Counter counter;
    hxCallbackRegistration reg = hxRegisterCallback::Register("trace_test_short", &counter, &Counter::OnDone);
    for (const auto& path : {std::vector<AnimationPathPoint>{}, std::vector<AnimationPathPoint>{At(200, 142)}}) {
        SCOPED_TRACE(path.size());
        TDrawArea area;
        area.SetPath(path);
        area.SetCallbackName("trace_test_short");
        // The spot, y first, lies exactly on the single record: layout (200, 142) less (113, 42)
        // is widget (87, 100). So it is the number of records, not the distance, that refuses the
        // cover.
        area.m_vPoints.push_back({100, 87});
        area.OnMouseButtonDown(87, 100, 0, 1);
        area.OnMouseButtonUp(87, 100, 0, 1);
        EXPECT_FALSE(area.IsPathCovered());
        EXPECT_FALSE(area.m_bDone);
    }
    // Without the animation manager the file is as good as missing.
    TDrawArea area;
    area.Init();
    EXPECT_TRUE(area.m_vPath.empty());
    EXPECT_FALSE(area.IsPathCovered());
    EXPECT_EQ(counter.runs, 0);
}

TEST(DrawAreaTrace, TransitionsMoveAndScaleBetweenTheOpenPlaceAndTheClosedPoint)
{
    plat::TestClock clock;
    // An eighth of a second moves a transition by a quarter, so it is over after half a second.
    // Closing towards (400, 200) then stands at 0.25 * 400 = 100 and 0.25 * 200 = 50, with 0.75 of
    // 800 by 600 left, which is 600 by 450.
    const int64_t quarter = plat::QueryPerformanceFrequency() / 8; // e = 0.25
    TDrawArea area;
    area.SetClosedPoint(400, 200);

    area.StartClosing();
    clock.AdvanceCounts(quarter);
    area.Update();
    EXPECT_FLOAT_EQ(area.m_fX, 100.0f);
    EXPECT_FLOAT_EQ(area.m_fY, 50.0f);
    EXPECT_EQ(area.m_iWidth, 600);
    EXPECT_EQ(area.m_iHeight, 450);
    EXPECT_TRUE(area.m_bClosing);
    clock.AdvanceCounts(3 * quarter);
    area.Update();
    EXPECT_FALSE(area.m_bClosing);
    EXPECT_FLOAT_EQ(area.m_fX, 400.0f);
    EXPECT_FLOAT_EQ(area.m_fY, 200.0f);
    EXPECT_EQ(area.m_iWidth, 0);
    EXPECT_EQ(area.m_iHeight, 0);

    // Opening runs the same way backwards from the closed point: after a quarter 0.75 * 400 = 300
    // and 0.75 * 200 = 150, at 0.25 of the full size, 200 by 150.
    area.StartOpening();
    clock.AdvanceCounts(quarter);
    area.Update();
    EXPECT_FLOAT_EQ(area.m_fX, 300.0f);
    EXPECT_FLOAT_EQ(area.m_fY, 150.0f);
    EXPECT_EQ(area.m_iWidth, 200);
    EXPECT_EQ(area.m_iHeight, 150);
    clock.AdvanceCounts(3 * quarter);
    // Taken just before the last step, to show that the update which ends the transition is
    // counted like the others.
    const int count = area.m_iUpdateCount;
    area.Update();
    EXPECT_FALSE(area.m_bOpening);
    EXPECT_FLOAT_EQ(area.m_fX, 0.0f);
    EXPECT_FLOAT_EQ(area.m_fY, 0.0f);
    EXPECT_EQ(area.m_iWidth, 800);
    EXPECT_EQ(area.m_iHeight, 600);
    EXPECT_EQ(area.m_iUpdateCount, count + 1);
}

} // namespace

#include "scenes/GameHarness.h"

namespace {

// The game's own cutting line: the torch's keys in the sample data, a line the player can cover.
class DrawAreaDataTest : public gametest::GameHarness {};

TEST_F(DrawAreaDataTest, TheSampleCuttingLineHasRecordsToCover)
{
    // The game must be started before Init, which finds the line's records through the animation
    // manager.
    StartGame();
    TDrawArea area;
    area.Init();
    ASSERT_GE(area.m_vPath.size(), 2u);
    EXPECT_EQ(area.m_strCallback, "s22_fire_game_finnished");
    EXPECT_EQ(area.m_iWidth, 800);
    EXPECT_EQ(area.m_iZOrder, 10);
    // Tracing every record of the line, as a player's drag would, covers it.
    area.OnMouseButtonDown(area.m_vPath[0].x - 113, area.m_vPath[0].y - 42, 0, 1);
    // Records are in layout coordinates and the mouse in widget coordinates, hence the
    // subtraction. Gaps between records are filled by the drag itself.
    for (const AnimationPathPoint& p : area.m_vPath)
        area.OnMouseDrag(p.x - 113, p.y - 42);
    area.OnMouseButtonUp(area.m_vPath.back().x - 113, area.m_vPath.back().y - 42, 0, 1);
    EXPECT_TRUE(area.IsPathCovered());
}

} // namespace
