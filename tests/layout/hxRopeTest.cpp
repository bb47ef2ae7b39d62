// The rope on the test clock: its straight start, gravity and friction, the one-second catch-up, pinned
// and attached ends, the editor's drag of the nearer end, raw data through a layout, the clamped
// segment count and mass, and drawing one image per segment.
#include "layout/hxRope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "WidgetTestSupport.h"
#include "layout/hxBitmapWidget.h"

using namespace widgettest;

namespace {

// Fixture whose helpers read the rope's points directly. The rope moves only when a test calls
// Step, and the time it sees is the test clock, so every run gives the same motion.
class RopeTest : public WidgetFixture {
protected:
    // A test that makes two ropes must pass different names. A failed creation is only recorded
    // here, so the caller still gets the null pointer.
    hxRope* MakeRope(const std::string& name = "rope")
    {
        auto* rope = Make<hxRope>(HX_ROPE_CLASS, name);
        EXPECT_NE(rope, nullptr);
        return rope;
    }

    // Runs the simulation to the clock after `ms` more milliseconds, in frames of 10 ms.
    void Run(hxRope* rope, int ms)
    {
        // The clock advances before each Step, so every step sees 10 ms of new time. Times that
        // are not a multiple of 10 round up: 50 gives 5 frames, 55 would give 6.
        for (int t = 0; t < ms; t += 10) {
            m_clock.AdvanceMs(10);
            rope->Step();
        }
    }

    // With 31 points this is index 15, the exact centre, 15 segments from either end. The
    // reference points into the vector, so don't keep it across a change of SegmentCount.
    static const hxRopePoint& Middle(hxRope* rope) { return rope->m_vPoints[rope->m_vPoints.size() / 2]; }
    static bool AllFinite(hxRope* rope)
    {
        for (const hxRopePoint& p : rope->m_vPoints)
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return false;
        return true;
    }
};

TEST_F(RopeTest, NewRopeLiesStraightAndStaysSoWithoutGravity)
{
    hxRope* rope = MakeRope();
    // A rope has one point more than it has segments: 30 segments, 31 points.
    ASSERT_EQ(rope->m_vPoints.size(), 31u);
    for (size_t i = 0; i < rope->m_vPoints.size(); ++i) {
        // The ends lie at x 200 and 800, so each of the 30 segments spans 600 / 30 = 20 pixels.
        EXPECT_FLOAT_EQ(rope->m_vPoints[i].x, 200.0f + 20.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(rope->m_vPoints[i].y, 400.0f);
        EXPECT_FLOAT_EQ(rope->m_vPoints[i].mass, 0.1f);
    }
    EXPECT_FLOAT_EQ(rope->m_fSegmentLength, 20.0f);
    Run(rope, 2000);
    for (const hxRopePoint& p : rope->m_vPoints)
        EXPECT_NEAR(p.y, 400.0f, 0.001f);
}

TEST_F(RopeTest, GravitySagsTheMiddleAndFrictionSettlesItSooner)
{
    // The friction text becomes part of the name, giving "rope0" and "rope3000", since both ropes
    // exist at once. The result is the distance the middle moved in its last step, which serves as
    // its speed.
    auto speedAfter = [&](const char* friction) {
        hxRope* rope = MakeRope(std::string("rope") + friction);
        rope->SetValueByName("WorldG", "300", 0);
        rope->SetValueByName("FrictionK", friction, 0);
        Run(rope, 3000);
        // Y grows downward, so a sag of more than 20 pixels below the ends reads as more than 420.
        EXPECT_GT(Middle(rope).y, 420.0f) << friction;
        EXPECT_FLOAT_EQ(rope->m_vPoints.front().y, 400.0f);
        EXPECT_FLOAT_EQ(rope->m_vPoints.back().x, 800.0f);
        return std::fabs(Middle(rope).y - Middle(rope).prevY);
    };
    const float loose = speedAfter("0");
    const float damped = speedAfter("3000");
    // Only the order of the two speeds is checked, so tuning the simulation does not break the
    // test as long as friction still calms the rope.
    EXPECT_LT(damped, loose);
}

TEST_F(RopeTest, AfterAPauseOneSecondOfStepsIsCaughtUp)
{
    hxRope* rope = MakeRope();
    // Free fall without constraints or friction: each step adds 1 pixel per step to the speed, so
    // n steps fall n (n + 1) / 2 pixels.
    rope->SetValueByName("StopD", "1000000", 0);
    rope->SetValueByName("FrictionK", "0", 0);
    // One second is 30 steps, so 900 pixels per second squared is 900 / (30 * 30) = 1 pixel per
    // step, per step.
    rope->SetValueByName("WorldG", "900", 0);
    // This step comes before the jump, so that the ten seconds fall between two steps as a pause.
    rope->Step();
    m_clock.AdvanceMs(10000);
    rope->Step();
    // 30 steps fall 465 pixels; 29 would give 435 and 31 would give 496, so a tolerance of 5 still
    // tells a single step apart. The middle is measured because the ends are pinned and do not
    // fall.
    EXPECT_NEAR(Middle(rope).y - 400.0f, 30.0f * 31.0f / 2.0f, 5.0f) << "30 steps, not 300";
}

TEST_F(RopeTest, EndsStayPinnedWhileTheTargetMoves)
{
    hxRope* rope = MakeRope();
    rope->SetValueByName("WorldG", "300", 0);
    // The target goes 5 pixels left and 3 down every 50 ms, ending at (705, 457).
    for (int i = 0; i < 20; ++i) {
        rope->SetIntByName("TargetX", 800 - i * 5, 0);
        rope->SetIntByName("TargetY", 400 + i * 3, 0);
        Run(rope, 50);
        // The comparison is exact: the end is put on the target, not pulled toward it with a lag.
        EXPECT_EQ(rope->m_vPoints.back().x, static_cast<float>(800 - i * 5));
        EXPECT_EQ(rope->m_vPoints.back().y, static_cast<float>(400 + i * 3));
        EXPECT_EQ(rope->m_vPoints.front().x, 200.0f);
    }
}

TEST_F(RopeTest, AttachedEndFollowsTheWidgetsPointerPoint)
{
    // The cast gives null both when creation fails and when the class is wrong, so one assertion
    // covers the two.
    auto* anchor = dynamic_cast<hxBitmapWidget*>(Manager().CreateWidget(HX_BITMAP_CLASS, "anchor", nullptr));
    ASSERT_NE(anchor, nullptr);
    anchor->SetValueByName("Left", "100", 0);
    anchor->SetValueByName("Top", "50", 0);
    hxRope* rope = MakeRope();
    rope->SetValueByName("SourceAttachedToWidget", "anchor", 0);
    // The attachment takes effect in Step, which writes the anchor's position into SourceX and
    // SourceY as well as into the first point.
    rope->Step();
    EXPECT_EQ(Value(rope, "SourceX"), "100");
    EXPECT_EQ(Value(rope, "SourceY"), "50");
    EXPECT_FLOAT_EQ(rope->m_vPoints.front().x, 100.0f);

    anchor->SetValueByName("PointerX", "7", 0);
    anchor->SetValueByName("PointerY", "9", 0);
    rope->Step();
    // The pointer point counts from the anchor's top left corner: 100 + 7 = 107 and 50 + 9 = 59.
    EXPECT_FLOAT_EQ(rope->m_vPoints.front().x, 107.0f);
    EXPECT_FLOAT_EQ(rope->m_vPoints.front().y, 59.0f);

    // A name that is not loaded leaves the end where it is.
    rope->SetValueByName("TargetAttachedToWidget", "nowhere", 0);
    rope->Step();
    EXPECT_FLOAT_EQ(rope->m_vPoints.back().x, 800.0f);
}

TEST_F(RopeTest, EditorDragMovesTheEndNearerTheMouse)
{
    hxRope* rope = MakeRope();
    // The mouse is about 11 pixels from the source at (200, 400) and 590 from the target, so the
    // source is the end that moves.
    m_app.m_manager.m_iMouseX = 210;
    m_app.m_manager.m_iMouseY = 395;
    m_hooks.received.clear();
    // The mouse only chooses the end; the distance comes from the value written. Left rests at
    // -168, so -158 means 10 pixels to the right and SourceX goes from 200 to 210. Left itself
    // then reads -168 again.
    rope->SetValueByName("Left", "-158.000000", 0);
    EXPECT_EQ(Value(rope, "SourceX"), "210");
    EXPECT_EQ(Value(rope, "TargetX"), "800");
    EXPECT_EQ(Value(rope, "Left"), "-168.000000");
    const auto changes = m_hooks.OfCode(HXE_PROPERTY_CHANGED);
    // One change is announced, and it names the end's property with its old and new value, not
    // Left.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].texts, (std::vector<std::string>{"rope", "SourceX", "200", "210"}));

    // Now the target is nearer, 10 pixels away across. Top rests at 0, so -6 lifts TargetY from
    // 400 to 394. The mouse's y is 395, which shows that the end does not simply jump to the
    // mouse.
    m_app.m_manager.m_iMouseX = 790;
    rope->SetValueByName("Top", "-6", 0);
    EXPECT_EQ(Value(rope, "TargetY"), "394");
    EXPECT_EQ(Value(rope, "Top"), "0.000000");
    EXPECT_EQ(Value(rope, "Height"), "768");
}

TEST_F(RopeTest, ShapeTravelsAsRawDataThroughALayout)
{
    hxRope* rope = MakeRope();
    // Entry 0 is the point count, then come x and y for each point, so point i has its x at 1 + 2
    // * i and its y right after. The 63 entries run from 0 to 62, and reading past them gives an
    // empty string.
    EXPECT_EQ(rope->GetRawDataCount(), 1 + 2 * 31);
    EXPECT_EQ(rope->GetRawData(0), "31");
    EXPECT_EQ(rope->GetRawData(3), "220");
    EXPECT_EQ(rope->GetRawData(4), "400");
    EXPECT_EQ(rope->GetRawData(63), "");
    rope->SetRawData(3, "222.5");
    EXPECT_FLOAT_EQ(rope->m_vPoints[1].x, 222.5f);
    // The previous position must be set along with the current one, or the difference between them
    // would act as speed in the next step.
    EXPECT_FLOAT_EQ(rope->m_vPoints[1].prevX, 222.5f) << "a loaded point starts at rest";
    // Neither write changes anything: the count entry cannot resize the rope, and entry 99 lies
    // past the last point. The size follows SegmentCount alone.
    rope->SetRawData(0, "5");
    rope->SetRawData(99, "1");
    EXPECT_EQ(rope->m_vPoints.size(), 31u);

    Files({{"screen/rope/notes.txt", ""}});
    ASSERT_TRUE(Manager().SaveLayout("screen\\rope\\layout.xml"));
    std::string saved = m_tree.Read("screen/rope/layout.xml");
    // Entries are numbered from 0, so 62 is the last of the 63, the y of the last point.
    EXPECT_NE(saved.find("ZZZRAWData62"), std::string::npos);

    // The same file with fewer segments: the entries past the new points are passed over.
    const size_t at = saved.find("<SegmentCount value=\"30\"");
    // Without this check a missing tag would make replace throw on npos instead of failing with a
    // clear message.
    ASSERT_NE(at, std::string::npos);
    saved.replace(at, std::string("<SegmentCount value=\"30\"").size(), "<SegmentCount value=\"10\"");
    // The first rope has to be gone before loading, so that FindWidget can only return the loaded
    // one.
    Manager().RemoveWidget("rope");
    m_app.Flush();
    Files({{"rope10.xml", saved}});
    ASSERT_TRUE(Manager().LoadLayout("rope10.xml", false));
    auto* loaded = dynamic_cast<hxRope*>(Manager().FindWidget("rope"));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->m_vPoints.size(), 11u);
    EXPECT_FLOAT_EQ(loaded->m_vPoints[1].x, 222.5f) << "the saved shape, point by point";
    // Point 10 keeps its saved place, 200 + 10 * 20 = 400. A fresh straight rope of 10 segments
    // would have it on the target at 800, so this shows that the raw data wins over the new
    // layout.
    EXPECT_FLOAT_EQ(loaded->m_vPoints[10].x, 400.0f);
}

TEST_F(RopeTest, SegmentCountAndMassAreHeldToSaneValues)
{
    hxRope* rope = MakeRope();
    struct Case {
        const char* count;
        size_t points;
        const char* reads;
    };
    // Segments are held between 1 and 1000, and the points are always one more. The property reads
    // back the held value, not the text that was written.
    const Case cases[] = {{"0", 2, "1"}, {"-5", 2, "1"}, {"10000000", 1001, "1000"}, {"4", 5, "4"}};
    for (const Case& c : cases) {
        rope->SetValueByName("SegmentCount", c.count, 0);
        EXPECT_EQ(rope->m_vPoints.size(), c.points) << c.count;
        EXPECT_EQ(Value(rope, "SegmentCount"), c.reads) << c.count;
    }
    rope->SetValueByName("Mass", "0", 0);
    EXPECT_GT(rope->m_vPoints[0].mass, 0.0f);
    // NaN compares false with every number, so a plain "less than the minimum" test would let it
    // through; it needs its own case.
    rope->SetValueByName("Mass", "nan", 0);
    EXPECT_GT(rope->m_vPoints[0].mass, 0.0f);
    rope->SetValueByName("WorldG", "300", 0);
    Run(rope, 500);
    EXPECT_TRUE(AllFinite(rope));

    // Every point on one spot: no direction to pull along, and no NaN.
    rope->SetIntByName("TargetX", 200, 0);
    rope->SetIntByName("TargetY", 400, 0);
    rope->SetValueByName("StopD", "0", 0);
    rope->SetValueByName("WorldG", "0", 0);
    // The count is set last, after both ends have met at (200, 400), so that the points are laid
    // out anew on that one spot.
    rope->SetValueByName("SegmentCount", "8", 0);
    Run(rope, 500);
    EXPECT_TRUE(AllFinite(rope));
}

TEST_F(RopeTest, DrawsOneImagePerSegmentAlongTheRope)
{
    // The image is 30 by 10. Pieces 30 long set 20 apart overlap by 10 pixels, the image's height,
    // so the joints leave no gaps.
    Files({{"fx/link.tga", Picture(30, 10, kWhite)}});
    hxRope* rope = MakeRope();
    rope->SetIntByName("SourceX", 100, 0);
    rope->SetIntByName("SourceY", 50, 0);
    rope->SetIntByName("TargetX", 300, 0);
    rope->SetIntByName("TargetY", 50, 0);
    rope->SetValueByName("SegmentCount", "10", 0);
    rope->SetValueByName("Image", "fx\\link", 0);
    EXPECT_FLOAT_EQ(rope->m_fSegmentLength, 20.0f) << "image width less its height";
    EXPECT_FALSE(rope->AcceptsMouseAt(1, 1));
    auto canvas = Canvas(600, 100);
    Vyrn::Graphics g(canvas.get());
    rope->DrawContent(&g);
    // A horizontal rope covers x 100..300 (canvas x + 168), 10 pixels high around y 50.
    for (int x = 110; x < 290; x += 17)
        EXPECT_NE(At(*canvas, x + 168, 50), kBlack) << x;
    // This is left of the source at x 100; the next check is 20 pixels below the rope, outside its
    // 10 pixel band.
    EXPECT_EQ(At(*canvas, 168 + 50, 50), kBlack);
    EXPECT_EQ(At(*canvas, 168 + 200, 70), kBlack);

    rope->SetValueByName("Color", "0xff00ff00", 0);
    rope->DrawContent(&g);
    // The second drawing goes over the white rope on the same canvas, so red has to fall from 255
    // to 0.
    EXPECT_EQ(Red(At(*canvas, 200 + 168, 50)), 0) << "tinted by the colour";
}

TEST_F(RopeTest, DiagonalSegmentsTurnAlongTheRope)
{
    Files({{"fx/link.tga", Picture(30, 10, kWhite)}});
    hxRope* rope = MakeRope();
    rope->SetIntByName("SourceX", 100, 0);
    rope->SetIntByName("SourceY", 100, 0);
    rope->SetIntByName("TargetX", 200, 0);
    rope->SetIntByName("TargetY", 200, 0);
    rope->SetValueByName("SegmentCount", "4", 0);
    rope->SetValueByName("Image", "fx\\link", 0);
    auto canvas = Canvas(600, 300);
    Vyrn::Graphics g(canvas.get());
    rope->DrawContent(&g);
    // Down and to the right on the screen, not across.
    EXPECT_NE(At(*canvas, 130 + 168, 130), kBlack);
    EXPECT_NE(At(*canvas, 170 + 168, 170), kBlack);
    // This pixel and the next mirror the two above across the rope. They lie about 28 pixels from
    // its line, far beyond the 5 pixels the image reaches to each side.
    EXPECT_EQ(At(*canvas, 170 + 168, 130), kBlack);
    EXPECT_EQ(At(*canvas, 130 + 168, 170), kBlack);
}

TEST_F(RopeTest, EditorShowsTheEndsAndTheLine)
{
    Start(true);
    // No image is set, so everything seen on the canvas comes from the editor's own marks.
    hxRope* rope = MakeRope();
    rope->SetIntByName("SourceX", 100, 0);
    rope->SetIntByName("SourceY", 50, 0);
    rope->SetIntByName("TargetX", 300, 0);
    rope->SetIntByName("TargetY", 50, 0);
    rope->SetValueByName("SegmentCount", "4", 0);
    auto canvas = Canvas(600, 100);
    Vyrn::Graphics g(canvas.get());
    rope->DrawContent(&g);
    // Sampled 15 pixels above the end, where only the upright arm of the cross can be, clear of
    // the white line at y 50.
    EXPECT_EQ(At(*canvas, 100 + 168, 35), 0xFFFF0000u) << "a red cross on the source";
    EXPECT_EQ(At(*canvas, 300 + 168, 35), 0xFF00FF00u) << "a green one on the target";
    EXPECT_EQ(At(*canvas, 200 + 168, 50), kWhite) << "the line between the points";
}

TEST_F(RopeTest, ComesFromALayout)
{
    Files({{"screen/well/layout.xml",
            "<WidgetLayout version=\"1\"><Widget class=\"Rope\" name=\"Chain\">"
            "<SourceX value=\"10\"/><SourceY value=\"20\"/><TargetX value=\"110\"/><TargetY value=\"20\"/>"
            "<SegmentCount value=\"5\"/><WorldG value=\"50.0\"/></Widget></WidgetLayout>"}});
    ASSERT_TRUE(Manager().LoadLayout("screen\\well\\layout.xml", true));
    auto* rope = dynamic_cast<hxRope*>(Manager().FindWidget("Chain"));
    ASSERT_NE(rope, nullptr);
    ASSERT_EQ(rope->m_vPoints.size(), 6u);
    // From x 10 to 110 in 5 segments is 20 pixels each, so point 1 lies at 30.
    EXPECT_FLOAT_EQ(rope->m_vPoints[1].x, 30.0f);
    EXPECT_EQ(Value(rope, "WorldG"), "50.000000");
}

} // namespace
