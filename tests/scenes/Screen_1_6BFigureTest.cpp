// The jointed figures of the pyramid door: their start pose, a segment's turn, the limbs hung on
// their joints, the shortest solves, the skip, and the pose in the profile.
#include "PyramidHarness.h"
#include "tools/FigureReader.h"

#include <cmath>
#include <vector>

using namespace pyramidtest;

namespace {

// The order matters: a limb's index here is also the limb number handed to PoseShadowColour, so
// reordering the names would compare a segment with another limb's shade.
const char* const kLimbs[] = {"hand_l", "hand_r", "leg_l", "leg_r"};

// Zooms and segments count from 1 in widget names but from 0 in the door's arrays: "zoom_1_leg_l2"
// is m_Body[0].m_iLeg[0][1], with side 0 for left and 1 for right.
std::string Segment(int zoom, const char* limb, int n)
{
    return "zoom_" + std::to_string(zoom) + "_" + limb + std::to_string(n);
}

class FigureTest : public EnteredDoorTest {
protected:
    // The figure set into its open close-up, as the player does it.
    void SetFigure(int zoom)
    {
        (zoom == 1 ? door->m_bStone1 : door->m_bStone2) = true;
        // The stone flag was written straight into the field, so the widgets are brought in line
        // with it before the close-up's target is clicked.
        door->RefreshSceneVisuals();
        Target(zoom == 1 ? "Target_Zoom1" : "Target_Zoom2");
        Settle();
        // The numbers cross over: zoom 1 takes inventory_human_2 and zoom 2 takes
        // inventory_human_1.
        Hold(zoom == 1 ? "inventory_human_2" : "inventory_human_1");
        Target(zoom == 1 ? "zoom_1_target" : "zoom_2_target");
    }
};

TEST_F(FigureTest, ANewFigureStandsStraightWithItsSegmentsOnTheirJoints)
{
    for (int zoom = 1; zoom <= 2; ++zoom)
        for (const char* limb : kLimbs)
            for (int n = 1; n <= 3; ++n) {
                const std::string name = Segment(zoom, limb, n);
                EXPECT_EQ(Int(name, "Rotate"), 0) << name;
                // Segment 1 starts its limb and has no parent segment to hang on, so only its
                // angle is checked.
                if (n == 1)
                    continue;
                // At no turn the joint is the parent's corner plus its pointer.
                const std::string parent = Segment(zoom, limb, n - 1);
                // A segment hangs by its centre, while PointerX and PointerY count from the
                // parent's top left corner. The plain sum holds only while the parent's Rotate is
                // 0.
                EXPECT_EQ(Int(name, "Left") + Int(name, "Width") / 2, Int(parent, "Left") + Int(parent, "PointerX"))
                    << name;
                EXPECT_EQ(Int(name, "Top") + Int(name, "Height") / 2, Int(parent, "Top") + Int(parent, "PointerY"))
                    << name;
            }
}

TEST_F(FigureTest, AClickTurnsTheSegmentRoundItsList)
{
    SetFigure(1);
    struct Case {
        const char* segment;
        std::vector<int> rotates; // after each click
    };
    // hand_l3 comes before hand_l1 because Rotate includes the turns of the segments above.
    // hand_l1 ends its case at 45, which would then be added to hand_l3's readings. The last click
    // of each hand case shows the list starting over.
    const Case cases[] = {
        {"zoom_1_hand_l3", {60, 0, 60}},
        {"zoom_1_hand_l1", {45, -67, 0, 45}},
        {"zoom_1_leg_r1", {45, -45, 0}},
    };
    for (const Case& c : cases)
        for (size_t i = 0; i < c.rotates.size(); ++i) {
            Target(c.segment);
            EXPECT_EQ(Int(c.segment, "Rotate"), c.rotates[i]) << c.segment << " click " << i + 1;
        }
}

TEST_F(FigureTest, ALowerSegmentAddsTheTurnsAboveItAndHangsOnTheTurnedJoint)
{
    // Zoom 1's left leg: -90 on segment 2 (segment 1 straight); its right leg 45 + 45 = 90 on segment 2.
    door->m_Body[0].m_iLeg[0][1] = 0; // -90
    // The stored numbers are positions in a segment's list of angles, not degrees, and position 0
    // need not mean straight: here it is -90 for leg_l2 and 45 for leg_r2.
    door->m_Body[0].m_iLeg[1][0] = 1; // 45
    door->m_Body[0].m_iLeg[1][1] = 0; // 45
    door->RefreshSceneVisuals();
    const auto centre = [](const std::string& w) {
        return std::make_pair(Int(w, "Left") + Int(w, "Width") / 2, Int(w, "Top") + Int(w, "Height") / 2);
    };
    struct Joint {
        const char* parent;
        const char* child;
        int parentRotate;
        int childRotate;
    };
    // Rotate holds the whole turn down the limb. leg_r2 shows 45 + 45 = 90, and leg_l3, with no
    // turn of its own, still shows the -90 it gets from leg_l2.
    const Joint joints[] = {
        {"zoom_1_leg_l1", "zoom_1_leg_l2", 0, -90},
        {"zoom_1_leg_l2", "zoom_1_leg_l3", -90, -90},
        {"zoom_1_leg_r1", "zoom_1_leg_r2", 45, 90},
        {"zoom_1_leg_r2", "zoom_1_leg_r3", 90, 90},
    };
    for (const Joint& j : joints) {
        SCOPED_TRACE(j.child);
        EXPECT_EQ(Int(j.parent, "Rotate"), j.parentRotate);
        EXPECT_EQ(Int(j.child, "Rotate"), j.childRotate);
        // The pointer's offset from the parent's centre, turned by the parent's angle.
        const int w = Int(j.parent, "Width");
        const int h = Int(j.parent, "Height");
        const double px = Int(j.parent, "PointerX") - w / 2;
        const double py = Int(j.parent, "PointerY") - h / 2;
        const double t = j.parentRotate * M_PI / 180.0;
        const auto [cx, cy] = centre(j.parent);
        // With y growing downwards, a positive angle turns anticlockwise on the screen. For px =
        // 0, py = 33 and 90 degrees the joint moves from 33 below the centre to 33 right of it.
        const double jx = cx + px * std::cos(t) + py * std::sin(t);
        const double jy = cy + py * std::cos(t) - px * std::sin(t);
        const auto [x, y] = centre(j.child);
        // Positions are whole pixels and halved sizes drop their fraction, so the turned joint can
        // only be met to within a pixel or so.
        EXPECT_NEAR(x, jx, 1.5);
        EXPECT_NEAR(y, jy, 1.5);
    }
    // A right angle swings the joint across: the leg's 88-pixel reach now lies sideways.
    EXPECT_NEAR(centre("zoom_1_leg_l3").first, centre("zoom_1_leg_l2").first - (68 - 70 / 2), 1);
    // The joint lies 68 - 35 = 33 pixels from the segment's centre. The -90 of the left leg puts
    // it on the left, the +90 of the right leg on the right.
    EXPECT_NEAR(centre("zoom_1_leg_r3").first, centre("zoom_1_leg_r2").first + (68 - 70 / 2), 1);
}

TEST_F(FigureTest, TheLeftArmAtItsGoalSumsToMinus67Then0Then60)
{
    // Solve changes the positions in the body; the widgets' angles are read after a refresh. The
    // sums mean own turns of -67, +67 and +60.
    door->m_Body[0].Solve();
    door->RefreshSceneVisuals();
    EXPECT_EQ(Int("zoom_1_hand_l1", "Rotate"), -67);
    EXPECT_EQ(Int("zoom_1_hand_l2", "Rotate"), 0);
    EXPECT_EQ(Int("zoom_1_hand_l3", "Rotate"), 60);
}

TEST_F(FigureTest, TheShortestSolvesTake16And6ClicksAndLightTheirBeamOnlyAtTheLast)
{
    struct Case {
        int zoom;
        size_t clicks;
        bool TScreen_1_6B::*beam;
        bool TScreen_1_6B::*other;
    };
    for (const Case& c : {Case{1, 16, &TScreen_1_6B::m_bBeam1, &TScreen_1_6B::m_bBeam2},
                          Case{2, 6, &TScreen_1_6B::m_bBeam2, &TScreen_1_6B::m_bBeam1}}) {
        SCOPED_TRACE(c.zoom);
        // A fresh door for each case: the first leaves its beam lit, which would fail the second's
        // check that the other beam is dark.
        EnterFreshDoor();
        SetFigure(c.zoom);
        // The list is worked out from the pose before the first click and names a segment once for
        // each click it needs, so its length is the length of the solve.
        const std::vector<std::string> clicks = PoseClicks(door->m_Body[c.zoom - 1], c.zoom);
        ASSERT_EQ(clicks.size(), c.clicks);
        for (size_t i = 0; i < clicks.size(); ++i) {
            // Checked before each click, the last included, so a beam lit even one click early
            // fails.
            EXPECT_FALSE(door->*c.beam) << i;
            Target(clicks[i]);
        }
        EXPECT_TRUE(door->*c.beam);
        EXPECT_FALSE(door->*c.other);
        EXPECT_TRUE(door->m_Body[c.zoom - 1].IsSolved());
        // 2 - zoom is the index of the other figure: 1 for zoom 1, 0 for zoom 2.
        EXPECT_FALSE(door->m_Body[2 - c.zoom].IsSolved());
        // No further click is made here: the close-up has to close by itself once its figure is
        // solved.
        ASSERT_TRUE(RunUntil([&] { return !(c.zoom == 1 ? door->m_bZoom1 : door->m_bZoom2); }, 5000));
        Settle();
        EXPECT_FALSE(Hints()->m_bSkipMode);
        EXPECT_FALSE(Visible(c.zoom == 1 ? "Target_Zoom1" : "Target_Zoom2"));
        EXPECT_TRUE(Visible(c.zoom == 1 ? "beam_1" : "beam_2"));
    }
}

// A player poses each figure by the shadow its zoom's back shows, turning every segment through its
// angles and keeping the one that covers its own shade of the shadow best. A back without the
// shadow leaves the figure unposed.
TEST_F(FigureTest, EachFigureIsPosedByTheShadowItsBackShows)
{
    for (int zoom = 1; zoom <= 2; ++zoom)
        for (bool shadow : {true, false}) {
            SCOPED_TRACE(std::to_string(zoom) + (shadow ? " shadow" : " plain back"));
            EnterFreshDoor();
            SetFigure(zoom);
            const Vyrn::Rgba drawn = figurereader::Back(zoom);
            ASSERT_GT(drawn.width, 0);
            // The plain back has the same size but one flat colour. It is the control: if the
            // figure were solved on it too, the pose would not be coming from the shadow.
            const Vyrn::Rgba back = shadow ? drawn : Vyrn::Rgba(drawn.width, drawn.height, 0xFF808070);
            bool TScreen_1_6B::*beam = zoom == 1 ? &TScreen_1_6B::m_bBeam1 : &TScreen_1_6B::m_bBeam2;
            figurereader::PoseByShadow(zoom, back, [&](const std::string& name) { Target(name); },
                                       [&] { return door->*beam; });
            EXPECT_EQ(door->*beam, shadow);
            EXPECT_EQ(door->m_Body[zoom - 1].IsSolved(), shadow);
            // The plain back leaves the figure unposed, so the shades are compared only in the
            // shadow case.
            for (int limb = 0; shadow && limb < 4; ++limb)
                for (int n = 1; n <= 3; ++n) {
                    const std::string name = Segment(zoom, kLimbs[limb], n);
                    // Its own shade shows under it, if only a part where crossed legs hide one another
                    // (zoom 1's lower left leg under the right, some 18 %).
                    EXPECT_GE(figurereader::OnShadow(drawn, figurereader::Shown(name, "zoom_" + std::to_string(zoom) + "_back"),
                                                     Vyrn::PoseShadowColour(limb, n - 1)),
                              0.15)
                        << name;
                }
        }
}

TEST_F(FigureTest, InZoom2TheRightLimbsStartPosedAndATurnAwayMustBeUndone)
{
    SetFigure(2);
    // hand_r2 starts at its goal, so this click spoils it. PoseClicks is called afterwards and
    // counts the clicks that would mend it; the loop leaves those out, and everything else ends up
    // posed.
    Target("zoom_2_hand_r2");
    for (const std::string& click : PoseClicks(door->m_Body[1], 2))
        if (click != "zoom_2_hand_r2")
            Target(click);
    EXPECT_FALSE(door->m_bBeam2);
    // Two more clicks make three in all, which bring the segment round its list to where it
    // started.
    Target("zoom_2_hand_r2");
    Target("zoom_2_hand_r2");
    EXPECT_TRUE(door->m_bBeam2);
}

TEST_F(FigureTest, TheSkipPosesTheFigureLightsTheBeamAndClosesTheZoom)
{
    // Both figures are skipped behind the same door, so the second skip runs with the first beam
    // already lit.
    for (int zoom = 1; zoom <= 2; ++zoom) {
        SCOPED_TRACE(zoom);
        SetFigure(zoom);
        ASSERT_TRUE(Hints()->m_bSkipMode);
        hxRegisterCallback::Run(zoom == 1 ? "s_1_6b_skip_zoom1" : "s_1_6b_skip_zoom2", nullptr);
        EXPECT_TRUE(door->m_Body[zoom - 1].IsSolved());
        EXPECT_TRUE(zoom == 1 ? door->m_bBeam1 : door->m_bBeam2);
        const std::string z = "zoom_" + std::to_string(zoom) + "_";
        // The goal differs by figure: the upper left arm turns to -67 in zoom 1 and stays at 0 in
        // zoom 2.
        EXPECT_EQ(Int(z + "hand_l1", "Rotate"), zoom == 1 ? -67 : 0);
        ASSERT_TRUE(RunUntil([&] { return !(zoom == 1 ? door->m_bZoom1 : door->m_bZoom2); }, 5000));
        Settle();
        EXPECT_FALSE(Hints()->m_bSkipMode);
    }
}

TEST_F(FigureTest, TheFigureAttributesAreWrittenInTheirOrderAndLoadedBack)
{
    // Different figures, limbs, sides and segments are changed, so a mix-up of indices in saving
    // or loading would show.
    door->m_Body[0].m_iHand[0][0] = 2;
    door->m_Body[1].m_iLeg[1][2] = 1;
    door->m_Body[0].m_iLeg[0][1] = 0;
    door->RefreshSceneVisuals();
    // SaveState puts the scene's values into the state that SaveGame then writes to the file, so
    // the order counts.
    door->SaveState();
    app->SaveGame(profile);
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(profile.c_str()));
    TiXmlElement* scene = doc.RootElement()->FirstChildElement("Screen_1_6B_State")->FirstChildElement("Screen_1_6B");
    ASSERT_NE(scene, nullptr);
    std::vector<std::string> names;
    for (const TiXmlAttribute* a = scene->FirstAttribute(); a; a = a->Next())
        names.push_back(a->Name());
    std::vector<std::string> expected = {"version",  "m_bZoom1",   "m_bZoom2",   "m_bZoom3",
                                         "m_bBeam1", "m_bBeam2",   "m_bStone1",  "m_bStone2",
                                         "m_bBodySet1", "m_bBodySet2", "m_bDoorsOpened"};
    // Hand and leg alternate within a segment: Body0hand00, Body0leg00, Body0hand01 and so on. The
    // digits are the figure, then side and segment, all from 0, giving 24 names after the 11
    // above.
    for (int f = 0; f < 2; ++f)
        for (int side = 0; side < 2; ++side)
            for (int segment = 0; segment < 3; ++segment)
                for (const char* part : {"hand", "leg"})
                    expected.push_back("Body" + std::to_string(f) + part + std::to_string(side) +
                                       std::to_string(segment));
    EXPECT_EQ(names, expected);
    EXPECT_STREQ(scene->Attribute("Body0hand00"), "2");
    EXPECT_STREQ(scene->Attribute("Body1leg12"), "1");
    EXPECT_STREQ(scene->Attribute("Body0leg01"), "0");

    // Kept from before the visit elsewhere, to show that the widget, and not just the stored
    // position, comes back the same.
    const int rotate = Int("zoom_1_leg_l2", "Rotate");
    Reenter(STATE_SCREEN_1_6B, STATE_SCREEN_1_1);
    // The pointer is fetched again after the scene has been left and entered.
    door = Door();
    EXPECT_EQ(door->m_Body[0].m_iHand[0][0], 2);
    EXPECT_EQ(door->m_Body[1].m_iLeg[1][2], 1);
    EXPECT_EQ(door->m_Body[0].m_iLeg[0][1], 0);
    EXPECT_EQ(Int("zoom_1_leg_l2", "Rotate"), rotate);
    // Position 2, set above for hand_l1, is its 45 degree turn.
    EXPECT_EQ(Int("zoom_1_hand_l1", "Rotate"), 45);
}

// C++'s % keeps the sign, so -1 % 3 is -1 and would index before the list. The expected remainder
// is 2 for three angles and 1 for two; 5 gives 2 and 1 as well.
TEST_F(FigureTest, APositionOutsideItsListLoadsAsItsNonNegativeRemainder)
{
    struct Case {
        const char* attribute;
        const char* value;
        bool leg;
        int side, segment;
        int expected;
    };
    // hand_l1 has three angles, hand_l3 two.
    const Case cases[] = {
        {"Body0hand00", "5", false, 0, 0, 2},  {"Body0hand00", "-1", false, 0, 0, 2},
        {"Body0hand02", "5", false, 0, 2, 1},  {"Body0hand02", "-1", false, 0, 2, 1},
        {"Body0hand00", "3", false, 0, 0, 0},  {"Body0hand02", "2", false, 0, 2, 0},
    };
    for (const Case& c : cases) {
        // Saving first rewrites the scene's element from the door, so each case changes a single
        // attribute and nothing remains of the previous case's out-of-range value.
        door->SaveState();
        XmlElementRef scene = FindSceneState("Screen_1_6B");
        ASSERT_TRUE(scene);
        scene.SetAttribute(c.attribute, c.value);
        door->LoadState(false);
        const int position = c.leg ? door->m_Body[0].m_iLeg[c.side][c.segment] : door->m_Body[0].m_iHand[c.side][c.segment];
        EXPECT_EQ(position, c.expected) << c.attribute << " " << c.value;
    }
}

} // namespace
