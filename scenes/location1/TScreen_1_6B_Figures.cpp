// The jointed figures of the pyramid door's two close-ups: their angle lists, a segment's click, the
// pose test, the skip and how the limbs are laid out from their angles.
#include <cmath>
#include <cstdlib>

#include "hogame/GameApp.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/hxLayoutManager.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location1/TScreen_1_6B.h"
#include "scenes/location1/TScreen_1_6B_Poses.h"

namespace {

using Angles = std::vector<float>;

// The place of the straight angle in a list.
int StraightPosition(const Angles& angles)
{
    // The tolerance of a thousandth of a degree spares an exact float compare. {-67.5, 0, 45}
    // gives 1; a list without a straight angle, or an empty one, falls through to 0.
    for (size_t i = 0; i < angles.size(); ++i)
        if (std::fabs(angles[i]) < 0.001f)
            return static_cast<int>(i);
    return 0;
}

// Indices count from 0, widget names from 1: figure 0, leg, side 1, segment 2 gives
// "zoom_1_leg_r3". OnSegmentClick takes the same pattern apart, so the two must change together.
std::string SegmentName(int figure, bool leg, int side, int segment)
{
    return "zoom_" + std::to_string(figure + 1) + (leg ? "_leg_" : "_hand_") + (side == 0 ? "l" : "r") +
           std::to_string(segment + 1);
}

hxWidget* Widget(const std::string& name) { return gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr; }

// The segment hangs with its centre on the joint of the one before it, which already has its turn.
void HangOnJoint(hxWidget* parent, hxWidget* segment)
{
    const int w = parent->GetIntByName("Width");
    const int h = parent->GetIntByName("Height");
    const int halfW = w / 2;
    const int halfH = h / 2;
    // The joint is given inside the parent's unturned box and is measured from the centre, the
    // point it turns about. In a 40 by 80 box the joint (20, 80) becomes (0, 40); at Rotate 90 the
    // turned offset is about (40, 0), so a joint below the centre ends up to its right.
    const float dx = static_cast<float>(parent->GetIntByName("PointerX") - halfW);
    const float dy = static_cast<float>(parent->GetIntByName("PointerY") - halfH);
    const float t = static_cast<float>(parent->GetIntByName("Rotate")) * 3.14159265f / 180.0f;
    const float c = std::cos(t);
    const float s = std::sin(t);
    const int x = static_cast<int>(static_cast<float>(parent->GetIntByName("Left")) + dx * c + dy * s +
                                   static_cast<float>(halfW));
    const int y = static_cast<int>(static_cast<float>(parent->GetIntByName("Top")) + (dy * c - dx * s) +
                                   static_cast<float>(halfH));
    segment->SetIntByName("Left", x - segment->GetIntByName("Width") / 2, 0);
    segment->SetIntByName("Top", y - segment->GetIntByName("Height") / 2, 0);
}

} // namespace

// ---- the figure ----

void BodyFigure::ResetToStart()
{
    // A straight figure is not yet solved: in both figures several lists hold the straight angle
    // past place 0, and place 0 is the pose.
    for (int side = 0; side < kSides; ++side)
        for (int segment = 0; segment < kSegments; ++segment) {
            m_iHand[side][segment] = StraightPosition(m_vHandAngles[side][segment]);
            m_iLeg[side][segment] = StraightPosition(m_vLegAngles[side][segment]);
        }
}

int BodyFigure::Wrap(int position, size_t length)
{
    if (length == 0)
        return 0;
    const int n = static_cast<int>(length);
    // In C++ the remainder keeps the sign of the dividend: -1 % 3 is -1, and adding 3 before the
    // second remainder gives 2.
    return ((position % n) + n) % n;
}

// Moves one segment to its next angle, the last leading back to the first: 0, 1, 2, 0 in a list of
// three. Only the place changes here; the segments further out follow when LayoutFigure sums the
// angles.
void BodyFigure::Turn(bool leg, int side, int segment)
{
    int& position = leg ? m_iLeg[side][segment] : m_iHand[side][segment];
    position = Wrap(position + 1, (leg ? m_vLegAngles : m_vHandAngles)[side][segment].size());
}

// Compares places, not degrees: each list begins with its pose angle, so the figure is solved when
// all places are 0.
bool BodyFigure::IsSolved() const
{
    for (int side = 0; side < kSides; ++side)
        for (int segment = 0; segment < kSegments; ++segment)
            if (m_iHand[side][segment] != 0 || m_iLeg[side][segment] != 0)
                return false;
    return true;
}

void BodyFigure::Solve()
{
    for (int side = 0; side < kSides; ++side)
        for (int segment = 0; segment < kSegments; ++segment)
            m_iHand[side][segment] = m_iLeg[side][segment] = 0;
}

// The place is wrapped on reading as well, so 4 in a list of three reads entry 1 instead of
// running past the end.
float BodyFigure::Angle(bool leg, int side, int segment) const
{
    const Angles& angles = (leg ? m_vLegAngles : m_vHandAngles)[side][segment];
    const int position = leg ? m_iLeg[side][segment] : m_iHand[side][segment];
    if (angles.empty())
        return 0.0f;
    return angles[static_cast<size_t>(Wrap(position, angles.size()))];
}

void TScreen_1_6B::InitFigures()
{
    for (int figure = 0; figure < kFigures; ++figure) {
        BodyFigure& body = m_Body[figure];
        for (int side = 0; side < BodyFigure::kSides; ++side)
            for (int segment = 0; segment < BodyFigure::kSegments; ++segment) {
                const figures::Turns& hand = figures::kHandTurns[figure][side][segment];
                const figures::Turns& leg = figures::kLegTurns[figure][side][segment];
                // `count` keeps the filler out: {60, 0} leaves a third float that is set to 0, and
                // copying it would give the segment a second straight stop.
                body.m_vHandAngles[side][segment].assign(hand.angles, hand.angles + hand.count);
                body.m_vLegAngles[side][segment].assign(leg.angles, leg.angles + leg.count);
            }
        // Only now, because the start places are searched for in the lists just filled.
        body.ResetToStart();
    }
}

// ---- clicks and the skip ----

void TScreen_1_6B::OnSegmentClick(const std::string& name)
{
    const int figure = name.find("zoom_2_") != std::string::npos ? 1 : 0;
    const bool leg = name.find("_leg_") != std::string::npos;
    const size_t at = name.find(leg ? "_leg_" : "_hand_");
    // In "zoom_1_hand_r2" the limb is found at 6 and the side letter at 12, which gives side 1 and
    // segment 1. If no limb was found this sum is meaningless, and the test below returns before
    // it is used.
    const size_t sideAt = at + (leg ? 5 : 6);
    if (at == std::string::npos || sideAt + 1 >= name.size())
        return;
    const int side = name[sideAt] == 'l' ? 0 : 1;
    const int segment = name[sideAt + 1] - '1';
    if (segment < 0 || segment >= BodyFigure::kSegments)
        return;
    m_Body[figure].Turn(leg, side, segment);
    RefreshVisuals();
    if (!m_Body[figure].IsSolved())
        return;
    if (gGameApp)
        gGameApp->m_miniZoomFrame.CloseSolved();
    (figure == 0 ? m_bBeam1 : m_bBeam2) = true;
}

void TScreen_1_6B::SolveFigure(int figure)
{
    // The beam flag is set before the refresh here, while a solving click refreshes first and sets
    // it last.
    m_Body[figure].Solve();
    (figure == 0 ? m_bBeam1 : m_bBeam2) = true;
    RefreshVisuals();
    if (gGameApp)
        gGameApp->m_miniZoomFrame.CloseSolved();
}

void TScreen_1_6B::OnSkipZoom1(void*) { SolveFigure(0); }

void TScreen_1_6B::OnSkipZoom2(void*) { SolveFigure(1); }

// ---- the figures' widgets ----

void TScreen_1_6B::RefreshFigureWidgets(int figure)
{
    const bool set = figure == 0 ? m_bBodySet1 : m_bBodySet2;
    const std::string zoom = "zoom_" + std::to_string(figure + 1) + "_";
    SetSceneVisible(zoom + "target", !set);
    const auto show = [set](const std::string& name) {
        if (hxWidget* widget = Widget(name))
            widget->SetIntByName("Visible", set ? 1 : 0, 0);
    };
    for (int segment = 1; segment <= BodyFigure::kSegments; ++segment)
        for (const char* limb : {"hand_l", "hand_r", "leg_l", "leg_r"})
            show(zoom + limb + std::to_string(segment));
    show(zoom + "torso");
}

void TScreen_1_6B::LayoutFigure(int figure)
{
    const BodyFigure& body = m_Body[figure];
    for (bool leg : {false, true})
        for (int side = 0; side < BodyFigure::kSides; ++side) {
            int sum = 0;
            hxWidget* parent = nullptr;
            for (int segment = 0; segment < BodyFigure::kSegments; ++segment) {
                // Angles add up along the limb, and the sum is cut to whole degrees at each step,
                // since "Rotate" is an integer. Figure 0's left arm in its pose: -67.5 becomes
                // -67, adding 67.5 leaves 0.5, cut to 0, and the last segment gets 60.
                sum = static_cast<int>(static_cast<float>(sum) + body.Angle(leg, side, segment));
                hxWidget* widget = Widget(SegmentName(figure, leg, side, segment));
                if (!widget) {
                    // With a segment missing, the next one has no joint to hang on and keeps its
                    // own place, but its angle still counts in the sum.
                    parent = nullptr;
                    continue;
                }
                widget->SetIntByName("Rotate", sum, 0);
                // HangOnJoint reads the parent's "Rotate", "Left" and "Top", so the segments must
                // be done from the body outwards.
                if (parent)
                    HangOnJoint(parent, widget);
                parent = widget;
            }
        }
}
