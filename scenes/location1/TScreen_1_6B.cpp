/*
 * Runs a door puzzle in which placed items set flags, and the flags decide what is visible and
 * where a click leads. OnTargetClick sends each click to a place for an item, a close-up, a
 * figure's segment or another scene. Handlers change the m_b flags and then call RefreshVisuals,
 * which derives the widgets from them. The three close-ups go through SetZoom1 to SetZoom3, for
 * clicks, close callbacks and restoring alike. MakeHint reads the same flags to find the next
 * step. The flags are saved through Members, the segment positions through WriteOwn and ReadOwn.
 */
#include "scenes/location1/TScreen_1_6B.h"

#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "hogame/MenuFadeOut.h"
#include "hogame/THintManager.h"
#include "hogame/THintWindow.h"
#include "hogame/TLocation1Hint.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/hxLayoutManager.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"
#include "scenes/common/SceneView.h"

namespace {

constexpr const char* kTextGroup = "screen_1_6b";
constexpr SceneRow kRow = {.name = "Screen_1_6B",
                           .textGroup = kTextGroup,
                           .parent = STATE_SCREEN_1_5,
                           .canGoBack = true,
                           .folders = {"screen\\Screen_1_6b", "screen\\Screen_1_6b\\zoom_1", "screen\\Screen_1_6b\\zoom_2",
                                       "screen\\Screen_1_6b\\zoom_3"},
                           .neighbours = {STATE_SCREEN_1_5, STATE_SCREEN_1_9},
                           .mainLayout = "screen\\Screen_1_6B\\layout.xml",
                           .hintCount = 5,
                           .zoomFrames = true,
                           .updateAfterAmbience = true};

// The folders are "Screen_1_6b"; the files are asked for with a capital B.
constexpr const char* kZoom1Layout = "screen\\Screen_1_6B\\zoom_1\\layout.xml";
constexpr const char* kZoom2Layout = "screen\\Screen_1_6B\\zoom_2\\layout.xml";
constexpr const char* kZoom3Layout = "screen\\Screen_1_6B\\zoom_3\\layout.xml";
constexpr const char* kSunDiscIn = "screen\\Screen_1_6B\\zoom_3\\sun_disc_in.xml";
constexpr const char* kSunDisc = "inventory_sun_disc";
constexpr const char* kMissing = "It seems something is missing here...";
constexpr int kTargetSound = 4;

// Entries 0 and 1 belong to the figures and are indexed by figure number; entry 2 is the door's
// close-up, used by SetZoom3. Each closeCallback must be spelled as in the constructor's kNames,
// since the text is the only link to the handler.
constexpr SceneView kZoomViews[3] = {
    {.frame = TZoomFrameKind::Mini, .layout = kZoom1Layout, .blur = "zoom_1_blur_1_6b",
     .x = 855.0f, .y = 456.0f, .layer = 0, .closeCallback = "S16B_ZOOM1_CLOSE"},
    {.frame = TZoomFrameKind::Mini, .layout = kZoom2Layout, .blur = "zoom_2_blur_1_6b",
     .x = 492.0f, .y = 476.0f, .layer = 0, .closeCallback = "S16B_ZOOM2_CLOSE"},
    {.frame = TZoomFrameKind::Zoom, .layout = kZoom3Layout, .blur = "zoom3_blur_1_6b",
     .x = 562.0f, .y = 167.0f, .layer = 0, .closeCallback = "S16B_ZOOM3_CLOSE"},
};
// Indexed by figure, so figure 0 uses the zoom1 name. These names too must match kNames in the
// constructor.
constexpr const char* kSkipCallbacks[TScreen_1_6B::kFigures] = {"s_1_6b_skip_zoom1", "s_1_6b_skip_zoom2"};

// The disc's entry carries the same end handler that OnSunPlace passes, because the close-up is
// closed and the door's target renewed only when that handler runs. The plates have nothing to do
// at their end.
const TSceneScreen::SavedAnimation kSavedAnimations[] = {
    {"screen\\Screen_1_6B\\plate1.xml", "plate1"},
    {"screen\\Screen_1_6B\\plate2.xml", "plate2"},
    {kSunDiscIn, "sun_disc_in", TSceneScreen::End<&TScreen_1_6B::OnSunDiscAnimationEnd>},
};

// Searches anywhere in the name, not just at its start. "zoom_1_hand_l2" matches, while
// "zoom_1_target" does not, as it has neither a hand nor a leg part. Both the click sound and the
// click handling rely on this test.
bool IsSegmentName(const std::string& name)
{
    for (const char* part : {"zoom_2_hand_", "zoom_1_hand_", "zoom_2_leg_", "zoom_1_leg_"})
        if (name.find(part) != std::string::npos)
            return true;
    return false;
}

THintManager* Hints() { return gGameApp ? gGameApp->m_HintManager.get() : nullptr; }

} // namespace

TScreen_1_6B::TScreen_1_6B() : TLocationScreen(kRow, LocationEntry::Location1)
{
    InitFigures();
    using Fn = void (TScreen_1_6B::*)(void*);
    // Names and handlers are paired by position, so the two arrays must keep the same order and
    // length. A swapped pair would still compile and close or skip the wrong view.
    static constexpr const char* kNames[5] = {"S16B_ZOOM1_CLOSE", "S16B_ZOOM2_CLOSE", "S16B_ZOOM3_CLOSE",
                                              "s_1_6b_skip_zoom1", "s_1_6b_skip_zoom2"};
    static constexpr Fn kHandlers[5] = {&TScreen_1_6B::OnZoom1Close, &TScreen_1_6B::OnZoom2Close,
                                        &TScreen_1_6B::OnZoom3Close, &TScreen_1_6B::OnSkipZoom1,
                                        &TScreen_1_6B::OnSkipZoom2};
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

void TScreen_1_6B::OnAllObjectsFound() { EndHiddenObjectPhase(*this); }

// The segments of the figures turn without a sound.
int TScreen_1_6B::GetTargetSound(hxWidget* widget)
{
    // A null widget is silent as well, and the test comes first so that GetName is not called on
    // it.
    if (!widget || IsSegmentName(widget->GetName()))
        return 0;
    return kTargetSound;
}

std::vector<std::string> TScreen_1_6B::ZoomLayouts() { return {kZoom1Layout, kZoom2Layout, kZoom3Layout}; }

void TScreen_1_6B::SetViewLayers()
{
    SetZoomFrameLayers();
    if (gLayoutManager) {
        SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(kZoom1Layout), "Layer", "10");
        SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(kZoom2Layout), "Layer", "10");
        SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(kZoom3Layout), "Layer", "11");
    }
    for (const char* blur : {"zoom3_blur_1_6b", "zoom_2_blur_1_6b", "zoom_1_blur_1_6b"})
        SetSceneProperty(blur, "Layer", "0");
}

void TScreen_1_6B::AddRecords()
{
    AddPickableObject("zoom3_stick", "inventory_stick_1_6", gLocTable.GetHOItem("Stick"), true, false);
}

// The targets come after the list is shown; every zoom is shut.
void TScreen_1_6B::CloseViews()
{
    // The number beside each name is the cursor given to AddTargetObject. Target_pyramid starts
    // with 13 and is registered again with 6 once the disc is in.
    static constexpr std::pair<const char*, int> kTargets[] = {
        {"Target_pyramid", 13}, {"Target_Zoom1", 13}, {"Target_Zoom2", 13},
        {"zoom_1_target", 2},   {"zoom_2_target", 2}, {"Target_Back", 5},
    };
    for (const auto& [name, cursor] : kTargets)
        AddTargetObject(name, cursor);
    // Builds 2 zooms x 2 parts x 2 sides x 3 segments = 24 names, from "zoom_2_hand_l1" to
    // "zoom_1_leg_r3". Segments count from 1 in widget names but from 0 in the BodyFigure arrays.
    for (const char* zoom : {"zoom_2_", "zoom_1_"})
        for (const char* part : {"hand_", "leg_"})
            for (const char* side : {"l", "r"})
                for (int segment = 1; segment <= BodyFigure::kSegments; ++segment)
                    AddTargetObject(std::string(zoom) + part + side + std::to_string(segment), 14);
    for (const char* spot : {"Target_stone1", "Target_stone2", "zoom3_target_sun"})
        AddTargetObject(spot, 2);
    SetZoom1(kClose, kAtOnce);
    SetZoom2(kClose, kAtOnce);
    SetZoom3(kClose, kAtOnce);
}

void TScreen_1_6B::AfterRestore()
{
    // Each saved flag is paired with its SetZoom function rather than with a bare view, so a
    // reopened close-up also gets what belongs to it: skip mode for a figure already set, or the
    // stick in the third one.
    ReopenFirstSavedView({{&m_bZoom1, [this](Open open, Animated animated) { SetZoom1(open, animated); }},
                          {&m_bZoom2, [this](Open open, Animated animated) { SetZoom2(open, animated); }},
                          {&m_bZoom3, [this](Open open, Animated animated) { SetZoom3(open, animated); }}},
                         kAtOnce);
}

void TScreen_1_6B::StartAmbience() { StartLocation1Ambience(m_AmbientSounds); }

// The scene's one update comes once its sounds are going, then its loops.
void TScreen_1_6B::StartLoops()
{
    Update();
    for (const char* loop : {"screen\\Screen_1_6B\\fog.xml", "screen\\Screen_1_6B\\leaf.xml",
                             "screen\\Screen_1_6B\\sun.xml", "screen\\Screen_1_6B\\zoom_3\\sun.xml"})
        PlaySceneAnimation(loop, true);
}

void TScreen_1_6B::AfterEntry() { RefreshVisuals(); }

void TScreen_1_6B::Update() { UpdateSceneFrame(*this, m_AmbientSounds); }

// The way back leads where the back target leads.
void TScreen_1_6B::ShowTask()
{
    // The close-up and the figure must belong together: with the first close-up open and only the
    // second figure set, the general location task is shown.
    const bool posing = (m_bZoom1 && m_bBodySet1) || (m_bZoom2 && m_bBodySet2);
    if (!posing) {
        ShowLocation1Task();
        return;
    }
    if (THintWindow* window = GameHintWindow())
        window->ShowTaskWindow(
            {gLocTable.Get(kTextGroup, "It seems I need to set figures in correct positions to get inside pyramid...")},
            true);
}

// ---- zooms ----

void TScreen_1_6B::SetZoom1(Open show, Animated animate) { SetFigureZoom(0, show, animate); }

void TScreen_1_6B::SetZoom2(Open show, Animated animate) { SetFigureZoom(1, show, animate); }

// A figure's close-up: while its figure is set the hint button is its skip.
void TScreen_1_6B::SetFigureZoom(int figure, Open show, Animated animate)
{
    // When ShowSceneView answers false, the skip mode, widgets and cursor are left as they are.
    if (!ShowSceneView(kZoomViews[figure], figure == 0 ? m_bZoom1 : m_bZoom2, show, animate, true))
        return;
    if (THintManager* hints = Hints()) {
        // Closing ends skip mode whether or not the figure was set. Opening starts it only for a
        // set figure; if the figure is placed later, while the view is open, OnFigurePlace starts
        // it.
        if (!show)
            hints->EndSkipMode();
        else if (figure == 0 ? m_bBodySet1 : m_bBodySet2)
            hints->StartSkipMode(kSkipCallbacks[figure]);
    }
    RefreshVisuals();
    SetCursorKind(1);
}

void TScreen_1_6B::SetZoom3(Open show, Animated animate)
{
    if (!ShowSceneView(kZoomViews[2], m_bZoom3, show, animate, true))
        return;
    // The stick lies inside this close-up, so its record is hidden whenever the view closes and
    // cannot be picked from the main picture.
    if (show)
        UnhidePickableObject("zoom3_stick");
    else
        HidePickableObject("zoom3_stick");
    RefreshVisuals();
    SetCursorKind(1);
}

void TScreen_1_6B::OnZoom1Close(void*) { SetZoom1(kClose, kAnimated); }

void TScreen_1_6B::OnZoom2Close(void*) { SetZoom2(kClose, kAnimated); }

void TScreen_1_6B::OnZoom3Close(void*) { SetZoom3(kClose, kAnimated); }

// ---- the widgets from the flags ----

void TScreen_1_6B::RefreshVisuals()
{
    // Nothing here changes a flag, so the method can be called after any change, and more than
    // once.
    RefreshObjectWidgets();
    SetSceneVisible("beam_1", m_bBeam1);
    SetSceneVisible("beam_2", m_bBeam2);
    SetSceneVisible("stone_1", m_bStone1);
    SetSceneVisible("stone_2", m_bStone2);
    // A figure's close-up can be entered only between laying its stone and lighting its beam.
    // Stone set and beam dark shows the target and its particles; once the beam is lit both
    // disappear again.
    const bool zoom1 = m_bStone1 && !m_bBeam1;
    const bool zoom2 = m_bStone2 && !m_bBeam2;
    SetSceneVisible("Target_Zoom1", zoom1);
    SetSceneVisible("Target_Zoom2", zoom2);
    SetSceneVisible("Particle_zoom_1", zoom1);
    SetSceneVisible("Particle_zoom_2", zoom2);
    SetSceneVisible("door", !m_bDoorsOpened);
    // Widgets inside a close-up are updated only while it is open. SetZoom3 and SetFigureZoom
    // therefore refresh again after opening, to catch up on flags changed in the meantime.
    if (m_bZoom3) {
        SetSceneVisible("zoom3_ray1", m_bBeam1);
        SetSceneVisible("zoom3_ray2", m_bBeam2);
    }
    if (m_bZoom1)
        RefreshFigureWidgets(0);
    if (m_bZoom2)
        RefreshFigureWidgets(1);
    // Unlike the widgets above, both figures are laid out each time, whichever close-up is open.
    for (int figure = 0; figure < kFigures; ++figure)
        LayoutFigure(figure);
}

// ---- target clicks ----

void TScreen_1_6B::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    const std::string name = widget->GetName();
    // These five places take an item and therefore judge the held item themselves, before the
    // general check below.
    if (name == "zoom3_target_sun")
        OnSunPlace();
    else if (name == "Target_stone1")
        OnStoneSpot(name, m_bStone1, "screen\\Screen_1_6B\\plate1.xml");
    else if (name == "Target_stone2")
        OnStoneSpot(name, m_bStone2, "screen\\Screen_1_6B\\plate2.xml");
    else if (name == "zoom_1_target")
        OnFigurePlace(0, "inventory_human_2");
    else if (name == "zoom_2_target")
        OnFigurePlace(1, "inventory_human_1");

    // From here on the hand must be empty: with an item held, a click neither changes scene, opens
    // a close-up nor turns a segment. After an item has been placed above, its target name matches
    // none of the branches below.
    if (HeldItemFor(*this, {}) != ItemOnTarget::None)
        return;
    if (name == "Target_Back") {
        FadeOutToState(STATE_SCREEN_1_5);
    } else if (name == "Target_pyramid") {
        // The same target has two uses: it opens the door's close-up until m_bDoorsOpened is set,
        // and afterwards leads inside.
        if (m_bDoorsOpened)
            FadeOutToState(STATE_SCREEN_1_9);
        else
            SetZoom3(kOpen, kAnimated);
    } else if (name == "Target_Zoom1") {
        SetZoom1(kOpen, kAnimated);
    } else if (name == "Target_Zoom2") {
        SetZoom2(kOpen, kAnimated);
    } else if (IsSegmentName(name)) {
        OnSegmentClick(name);
    }
}

void TScreen_1_6B::OnSunPlace()
{
    // Noted before the held item is looked at, so even a click with an empty hand counts as a
    // visit. OnStoneSpot and MakeHint set the same flag.
    if (TLocation1Hint* location = Location1Hint())
        location->m_bBeenToPyramid = true;
    switch (HeldItemFor(*this, {kSunDisc})) {
    case ItemOnTarget::None:
        ShowComment(kMissing);
        return;
    case ItemOnTarget::Wrong:
        return;
    case ItemOnTarget::Right:
        break;
    }
    // Both beams are needed. With only one lit the method returns before UseUpHeldItem, so the
    // player keeps the disc for a later try.
    if (!m_bBeam1 || !m_bBeam2) {
        ShowComment("The sun rays necessary to set up the disc...");
        return;
    }
    // Set when the disc starts to turn, not when it stops, so the refresh at the end of this
    // method already hides the door.
    m_bDoorsOpened = true;
    // The close field and button do nothing while the disc turns in.
    if (gGameApp)
        gGameApp->m_zoomFrame.ClearCloseCallback();
    UseUpHeldItem(*this);
    PlaySceneAnimation(kSunDiscIn, false, MakeFunctor(&TScreen_1_6B::OnSunDiscAnimationEnd));
    RefreshVisuals();
}

// The caller passes the flag of the clicked spot by reference, which lets one method serve both
// spots.
void TScreen_1_6B::OnStoneSpot(const std::string& spot, bool& stone, const char* plate)
{
    if (TLocation1Hint* location = Location1Hint())
        location->m_bBeenToPyramid = true;
    // Either stone fits either spot, so the player may lay them in any order.
    switch (HeldItemFor(*this, {"inventory_stone1", "inventory_stone2"})) {
    case ItemOnTarget::None:
        ShowComment(kMissing);
        return;
    case ItemOnTarget::Wrong:
        return;
    case ItemOnTarget::Right:
        break;
    }
    stone = true;
    // The spot stops being a target once filled; otherwise it could take the second stone and
    // leave the other spot without one.
    RemoveTargetObject(spot);
    UseUpHeldItem(*this);
    PlaySceneAnimation(plate, false);
    RefreshVisuals();
}

// The items are numbered crosswise to the figures: figure 0 takes inventory_human_2 and figure 1
// takes inventory_human_1.
void TScreen_1_6B::OnFigurePlace(int figure, const char* item)
{
    switch (HeldItemFor(*this, {item})) {
    case ItemOnTarget::None:
        ShowComment(kMissing);
        return;
    case ItemOnTarget::Wrong:
        return;
    case ItemOnTarget::Right:
        break;
    }
    (figure == 0 ? m_bBodySet1 : m_bBodySet2) = true;
    // The close-up is already open when the figure is placed, so the start of skip mode in
    // SetFigureZoom has been passed and has to be made up for here.
    if (THintManager* hints = Hints())
        hints->StartSkipMode(kSkipCallbacks[figure]);
    UseUpHeldItem(*this);
    RefreshVisuals();
}

void TScreen_1_6B::OnSunDiscAnimationEnd(void*)
{
    if (gGameApp)
        gGameApp->m_zoomFrame.CloseSolved();
    SetSceneVisible("door", !m_bDoorsOpened);
    // Removing and adding the target again replaces its cursor 13 with 6, now that a click on it
    // leads to STATE_SCREEN_1_9.
    RemoveTargetObject("Target_pyramid");
    AddTargetObject("Target_pyramid", 6);
}

// ---- hints ----

bool TScreen_1_6B::MakeHint()
{
    // Hints are tried in a fixed order: objects still to find or pick up, then the open close-up,
    // then the first unfinished step in the main picture. The puzzle's own hints return false;
    // true comes only from an object hint or from the location's hint maker at the end.
    TLocation1Hint* location = Location1Hint();
    if (location)
        location->m_bBeenToPyramid = true;
    if (HintHiddenObject() || HintPickableObject())
        return true;
    const auto bodyComment = [this](bool set) {
        ShowComment(set ? "I need to set correct shape of the body..." : "I need to set body symbol here...");
    };
    if (m_bZoom1) {
        bodyComment(m_bBodySet1);
        return false;
    }
    if (m_bZoom2) {
        bodyComment(m_bBodySet2);
        return false;
    }
    if (m_bZoom3) {
        ShowComment("I need to set the sun symbol to open the doors...");
        return false;
    }
    // Shows the comment together with an effect at a fixed point of the picture; each stone spot
    // passes its own coordinates.
    const auto crystalAt = [this](int x, int y) {
        ShowComment("I need to set crystal here...");
        if (m_pHint)
            m_pHint->ShowHintEffect(x, y, 0);
    };
    if (!m_bStone1) {
        crystalAt(483, 313);
        return false;
    }
    // Hints finish the first side completely before turning to the second stone. With stone 1 laid
    // and figure 1 set but beam 1 dark, the hint still points at Target_Zoom1. Clicks do not
    // enforce this order.
    if (!(m_bBodySet1 && m_bBeam1)) {
        ShowSceneHintAtWidget(*this, "Target_Zoom1");
        return false;
    }
    if (!m_bStone2) {
        crystalAt(848, 317);
        return false;
    }
    if (!(m_bBodySet2 && m_bBeam2)) {
        ShowSceneHintAtWidget(*this, "Target_Zoom2");
        return false;
    }
    if (!m_bDoorsOpened) {
        ShowSceneHintAtWidget(*this, "Target_pyramid");
        return false;
    }
    // With the door open nothing is left to do here, so the location's hint object is asked. The
    // cast yields null when there is no such object or it does not implement THintMakerInterface,
    // and the answer is then false.
    auto* maker = gGameApp ? dynamic_cast<THintMakerInterface*>(gGameApp->m_pLocation1Hint.get()) : nullptr;
    return maker ? maker->MakeHint() : false;
}

// ---- state element ----

namespace {

// "Body<figure><hand|leg><side><segment>", in the order they are written.
std::string BodyKey(int figure, bool leg, int side, int segment)
{
    // All numbers count from 0: figure 0, leg, side 1, segment 2 gives "Body0leg12". Without
    // separators the key stays unique only while each number has one digit. Changing the format
    // would lose the positions in existing saves.
    return "Body" + std::to_string(figure) + (leg ? "leg" : "hand") + std::to_string(side) + std::to_string(segment);
}

} // namespace

TSceneScreen::MemberList TScreen_1_6B::Members()
{
    // The texts are the keys under which the flags are saved, so renaming a member must leave its
    // text alone.
    return {{"m_bZoom1", &m_bZoom1},
            {"m_bZoom2", &m_bZoom2},
            {"m_bZoom3", &m_bZoom3},
            {"m_bBeam1", &m_bBeam1},
            {"m_bBeam2", &m_bBeam2},
            {"m_bStone1", &m_bStone1},
            {"m_bStone2", &m_bStone2},
            {"m_bBodySet1", &m_bBodySet1},
            {"m_bBodySet2", &m_bBodySet2},
            {"m_bDoorsOpened", &m_bDoorsOpened}};
}

void TScreen_1_6B::WriteOwn(XmlElementRef scene)
{
    for (int figure = 0; figure < kFigures; ++figure)
        for (int side = 0; side < BodyFigure::kSides; ++side)
            for (int segment = 0; segment < BodyFigure::kSegments; ++segment) {
                const BodyFigure& body = m_Body[figure];
                // The position in the angle list is saved, not the angle itself. Reordering a list
                // would therefore turn the figures of existing saves.
                scene.SetAttribute(BodyKey(figure, false, side, segment), std::to_string(body.m_iHand[side][segment]));
                scene.SetAttribute(BodyKey(figure, true, side, segment), std::to_string(body.m_iLeg[side][segment]));
            }
}

namespace {

// The positions of a segment's list of angles (a list without angles has its one position 0).
SavedNumberRange PositionsOf(size_t length)
{
    // Four angles give the range 0 to 3, so a saved 5 wraps to 1. The empty list is tested first
    // because its last position would otherwise come out as -1, below the first.
    return {0, length == 0 ? 0 : static_cast<int>(length) - 1, SavedNumberRange::Outside::Wraps};
}

} // namespace

void TScreen_1_6B::ReadOwn(XmlElementRef scene)
{
    for (int figure = 0; figure < kFigures; ++figure)
        for (int side = 0; side < BodyFigure::kSides; ++side)
            for (int segment = 0; segment < BodyFigure::kSegments; ++segment) {
                // The angle lists must be filled before this runs, since their sizes set the
                // allowed range; with empty lists only position 0 would be left. Hands and legs
                // are measured separately, as their lists may differ in length.
                BodyFigure& body = m_Body[figure];
                // A damaged profile's position outside its list counts around it, as the turns do.
                body.m_iHand[side][segment] =
                    ReadStateNumber(scene, BodyKey(figure, false, side, segment).c_str(),
                                    PositionsOf(body.m_vHandAngles[side][segment].size()));
                body.m_iLeg[side][segment] = ReadStateNumber(scene, BodyKey(figure, true, side, segment).c_str(),
                                                             PositionsOf(body.m_vLegAngles[side][segment].size()));
            }
}

std::vector<TSceneScreen::SavedAnimation> TScreen_1_6B::SavedAnimations()
{
    return {std::begin(kSavedAnimations), std::end(kSavedAnimations)};
}
