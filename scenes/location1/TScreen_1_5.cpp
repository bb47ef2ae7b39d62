/*
 * Runs the nest-and-well scene around a set of flags: clicks and animation ends change them,
 * RefreshVisuals paints the widgets from them, and Members, WriteOwn and ReadOwn carry them
 * through a saved game. The base class calls the entry steps, which register targets and items,
 * shut the views and then reopen at most one that was saved open. Four views share the zoom frame,
 * and their close names lead back to handlers registered in the constructor. Update watches for
 * the completed statue and starts the water once. MakeHint walks the same flags in a fixed order
 * of priority.
 */
#include "scenes/location1/TScreen_1_5.h"

#include <algorithm>

#include "files/LocTable.h"
#include "frontend/TTrailer.h"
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
#include "scenes/location1/TScreen_1_5_Views.h"

namespace {

constexpr SceneRow kRow = {.name = "Screen_1_5",
                           .textGroup = s15::kTextGroup,
                           .tasks = SceneTasks::Location1,
                           .folders = {"screen\\Screen_1_5", "screen\\Screen_1_5\\zoom_1", "screen\\Screen_1_5\\zoom_3",
                                       "screen\\Puzzle_1_5a"},
                           .neighbours = {STATE_SCREEN_1_1, STATE_SCREEN_1_6A, STATE_SCREEN_1_6B},
                           .mainLayout = s15::kSceneLayout,
                           .hintCount = 5,
                           .zoomFrames = true};

// The animations whose play state the scene keeps, in the order they are saved, with the end a
// running one gets back.
const TSceneScreen::SavedAnimation kSavedAnimations[] = {
    {"screen\\screen_1_5\\Zoom_1\\layer1.xml", "layer1", TSceneScreen::End<&TScreen_1_5::OnMacheteHitDone>},
    {"screen\\screen_1_5\\Zoom_1\\layer2.xml", "layer2", TSceneScreen::End<&TScreen_1_5::OnMacheteHitDone>},
    {"screen\\screen_1_5\\Zoom_1\\layer3.xml", "layer3", TSceneScreen::End<&TScreen_1_5::OnMacheteHitDone>},
    {"screen\\screen_1_5\\Zoom_1\\layer4.xml", "layer4", TSceneScreen::End<&TScreen_1_5::OnMacheteHitDone>},
    {s15::kBirdFlyAway, "bird_fly_away", TSceneScreen::End<&TScreen_1_5::OnBirdFlyAwayDone>},
    {s15::kWheelTurn, "wheel", TSceneScreen::End<&TScreen_1_5::OnWheelTurned>},
    {s15::kBirdLoop, "bird_loop"},
    {s15::kWaterBegin, "water_begin", TSceneScreen::End<&TScreen_1_5::OnWaterBeginDone>},
    {"screen\\Puzzle_1_5A\\water_loop.xml", "water_loop"},
    {"screen\\Puzzle_1_5A\\human_apear.xml", "human_apear"},
    {"screen\\screen_1_5\\water_loop.xml", "water_loop_glb"},
};

} // namespace

// The two zoom-frame callbacks are bound to this object here and kept as members, because the
// frame holds them by plain pointer and they must outlive its tweens.
TScreen_1_5::TScreen_1_5()
    : TLocationScreen(kRow, LocationEntry::Location1),
      m_pTrailer105(std::make_unique<TTrailer>(STATE_SCREEN_1_5, 1051, "screen\\Trailer_105", false)),
      m_startBirdFlyAway(MakeCallback(this, &TScreen_1_5::StartBirdFlyAway)),
      m_startTrailer105(MakeCallback(this, &TScreen_1_5::StartTrailer105))
{
    using Fn = void (TScreen_1_5::*)(void*);
    // Names and handlers pair up by index, so both arrays must keep the same order: entry 2,
    // S15_ZOOMP_CLOSE, goes with OnPuzzleZoomClose, and zoom 4 comes last. Each name must also
    // equal the closeCallback of its SceneView, or closing that view would not reach its handler.
    static constexpr const char* kNames[4] = {"S15_ZOOM1_CLOSE", "S15_ZOOM3_CLOSE", "S15_ZOOMP_CLOSE",
                                              "S15_ZOOM4_CLOSE"};

    static constexpr Fn kHandlers[4] = {&TScreen_1_5::OnZoom1Close, &TScreen_1_5::OnZoom3Close,
                                        &TScreen_1_5::OnPuzzleZoomClose, &TScreen_1_5::OnZoom4Close};
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
    m_pZoom4Text = std::make_unique<TViewTextFade>(s15::kZoom4View, "screen\\screen_1_5\\Zoom_4\\text_appear.xml",
                                                   "screen\\screen_1_5\\Zoom_4\\text_dissappear.xml");
}

// Defaulted here and not in the header, which only forward-declares TTrailer: the unique_ptr needs
// the complete type to delete it.
TScreen_1_5::~TScreen_1_5() = default;

void TScreen_1_5::OnAllObjectsFound() { EndHiddenObjectPhase(*this); }

std::vector<std::string> TScreen_1_5::ZoomLayouts()
{
    // SetViewLayers walks this same list, so a new zoom layout added here also gets its widgets
    // put on layer 11.
    return {s15::kZoom1Layout, s15::kZoom3Layout, s15::kPuzzleLayout, s15::kZoom4Layout};
}

// Only the zoom frame clips (layer 11); the zooms' widgets lie on it, their blurs under them.
void TScreen_1_5::SetViewLayers()
{
    SetZoomFrameLayers(0, 11);
    if (gLayoutManager)
        for (const std::string& layout : ZoomLayouts())
            SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(layout.c_str()), "Layer", "11");
    // The blurs are set after the loop above, so a blur that belongs to one of the zoom layouts
    // ends on layer 0 and not on 11.
    for (const SceneView* view : {&s15::kZoom1View, &s15::kZoom3View, &s15::kPuzzleView, &s15::kZoom4View})
        SetSceneProperty(view->blur, "Layer", "0");
}

void TScreen_1_5::AddRecords()
{
    static constexpr std::pair<const char*, int> kTargets[] = {
        {"Target_Screen_1_6", 9}, {"Target_Zoom1", 13}, {"Target_Zoom3", 13}, {"Target_Zoom4", 13},
        {"goto_back", 5},
    };
    for (const auto& [name, cursor] : kTargets)
        AddTargetObject(name, cursor);
    // The widget name and the inventory name differ: CanHintPickableObject tests for "wheel",
    // while OnPickableObjectClick and OnWheelStencil go by s15::kWheel.
    AddPickableObject("wheel", s15::kWheel, gLocTable.GetHOItem("Wheel"), true, false);
    AddTargetObject("zoom1_machete_target", 2);
    AddTargetObject("zoom_3_wheel_stencil", 2);
    // The spike can be picked from the start. The blue stone in the same view is added only by
    // OnWheelTurned, when the bucket is up.
    AddPickableObject("zoom_3_spike", "inventory_spike", gLocTable.GetHOItem("Spike"), true, false);
}

// The puzzle's target and pieces come after the list is shown; every zoom is shut.
void TScreen_1_5::CloseViews()
{
    FinishFlyOuts();
    AddTargetObject("Target_Puzzle", 13);
    // Piece n belongs to spot n, so "puzzlea_part_3" fits "usable_target_part_3". The numbers run
    // from 1 to 10, one above the index in m_bPuzzlePart.
    for (int i = 1; i <= kParts; ++i)
        AddUsableObject(s15::PartName(i), s15::PartSpot(i), true, 14, false);
    // The views shut without a tween. For zoom 4 this matters, since SetZoom4 arms the cut-scene
    // only on an animated closing.
    SetZoom1(kClose, kAtOnce);
    SetZoom3(kClose, kAtOnce);
    SetZoom4(kClose, kAtOnce);
    SetPuzzleZoom(kClose, kAtOnce);
}

void TScreen_1_5::AfterRestore()
{
    // One frame shows one view: of the views saved open the first opens again, the others stay shut.
    bool* const flags[] = {&m_bZoom1, &m_bZoom3, &m_bZoom4, &m_bZoomPuzzle};
    // The list follows the order of flags, so the returned index can be compared with i below.
    // With zoom 3 and the puzzle both saved open, index 1 is reopened and m_bZoomPuzzle is
    // cleared. A flag left set for a shut view would mislead RefreshVisuals and MakeHint, which
    // take it to mean that the view is on screen.
    const int reopened =
        ReopenFirstSavedView({{flags[0], [this](Open open, Animated animated) { SetZoom1(open, animated); }},
                              {flags[1], [this](Open open, Animated animated) { SetZoom3(open, animated); }},
                              {flags[2], [this](Open open, Animated animated) { SetZoom4(open, animated); }},
                              {flags[3], [this](Open open, Animated animated) { SetPuzzleZoom(open, animated); }}},
                             kAtOnce);
    for (int i = 0; i < 4; ++i)
        if (i != reopened)
            *flags[i] = false;
    // A game saved between the last hit and the flight (the frame's after-close step is not saved):
    // the bird flies now, or when zoom 1, open again, is closed.
    if (!m_bZoom1 && BirdShouldFly())
        StartBirdFlyAway();
    // Only a state of 0 is raised; a higher one from a saved game stays as it is.
    if (m_iCurState == 0)
        m_iCurState = 1;
}

void TScreen_1_5::StartAmbience() { StartLocation1Ambience(m_AmbientSounds); }

void TScreen_1_5::StartLoops()
{
    PlaySceneAnimation("screen\\Screen_1_5\\zoom_3\\grass.xml", true);
    PlaySceneAnimation("screen\\Puzzle_1_5a\\sun.xml", true);
}

void TScreen_1_5::AfterEntry() { RefreshVisuals(); }

void TScreen_1_5::Update()
{
    UpdateSceneFrame(*this, m_AmbientSounds);
    // The shared frame update above runs in whatever state the game is. The trailer and the water
    // check below run only while this scene is the current one.
    if (!gGameApp || gGameApp->m_iState != STATE_SCREEN_1_5)
        return;
    if (m_pTrailer105)
        m_pTrailer105->Update();
    // All ten pieces stay placed for good, so m_bWaterOpen is what keeps the animation from
    // starting again on each update. Because the check is polled, a game restored with ten pieces
    // and the water still shut also gets its water here.
    if (AllPartsPlaced() && !m_bWaterOpen) {
        SetSceneProperty("puzzlea_part_10", "zOrder", "48");
        PlaySceneAnimation(s15::kWaterBegin, false, MakeFunctor(&TScreen_1_5::OnWaterBeginDone));
        m_bWaterOpen = true;
        RefreshVisuals();
    }
}

// ---- the widgets from the flags ----

void TScreen_1_5::RefreshVisuals()
{
    // This can run at any time and as often as needed, since it reads flags and changes none.
    // Several branches only set the later look and never put the first one back, so they count on
    // the layout's own starting values.
    RefreshObjectWidgets();
    if (m_bBirdAway) {
        SetSceneProperty("bird", "Color", "0x00000000");
        SetSceneProperty("fly_loop", "Color", "0xffffffff");
    }
    // A zoom's target goes once nothing is left to do in it: zoom 1 after the fourth hit, zoom 3
    // after both the stone and the spike are taken.
    if (m_iMacheteHits >= kMacheteHits)
        SetSceneVisible("Target_Zoom1", false);
    if (m_bStonePicked && m_bSpikePicked)
        SetSceneVisible("Target_Zoom3", false);
    // The bark is painted only while its view is open, which is why SetZoom1 refreshes after
    // opening. With two hits, layers 1 and 2 turn transparent and 3 and 4 still cover the tree.
    if (m_bZoom1)
        for (int i = 1; i <= m_iMacheteHits; ++i)
            SetSceneProperty("zoom1_layer_" + std::to_string(i), "Color", "0x00000000");
    if (m_bZoom3) {
        if (m_bWheelInstalled)
            SetSceneProperty("zoom_3_wheel", "Color", "0xffffffff");
        // The stone takes mouse clicks only from the moment the bucket is up, the same moment at
        // which OnWheelTurned makes it pickable.
        if (m_bBucketUp) {
            SetSceneProperty("zoom_3_vedro", "Color", "0xffffffff");
            SetSceneProperty("zoom_3_stone_1", "IgnoreMouseClicks", "0");
            SetSceneProperty("zoom_3_stone_1", "Color", "0xffffffff");
        }
    }
    if (m_bWheelTaken)
        SetSceneVisible("bird_nest_c", false);
    for (int k = 0; k < kParts; ++k) {
        // The two colours differ only in the top byte, the opacity. Unlike the branches above,
        // this writes both cases, so a piece that is not placed is made invisible explicitly.
        const char* color = m_bPuzzlePart[k] ? "0xffffffff" : "0x00ffffff";
        SetSceneProperty("target_part_" + std::to_string(k + 1), "Color", color);
        SetSceneProperty("part_" + std::to_string(k + 1), "Color", color);
    }
    for (const char* water : {"water_2", "water_2b", "water_cup_begin", "water_loop"})
        SetSceneVisible(water, m_bWaterOpen);
    SetSceneVisible("vedro_up", m_bWheelInstalled);
    SetSceneVisible("Particle_puzzle_1_5a", !m_bPuzzleDone);
}

// ---- clicks ----

void TScreen_1_5::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    const std::string name = widget->GetName();
    // The piece spots end in a number and are matched by their common part; the other names must
    // match whole.
    if (name.find("usable_target_part_") != std::string::npos)
        OnPartSpot();
    else if (name == "Target_Screen_1_6")
        FadeOutToState(SceneCurState(STATE_SCREEN_1_6A) >= 1 ? STATE_SCREEN_1_6B : STATE_SCREEN_1_6A);
    else if (name == "goto_back")
        FadeOutToState(STATE_SCREEN_1_1);
    else if (name == "Target_Zoom1")
        SetZoom1(kOpen, kAnimated);
    else if (name == "Target_Zoom3")
        SetZoom3(kOpen, kAnimated);
    else if (name == "Target_Zoom4")
        SetZoom4(kOpen, kAnimated);
    else if (name == "Target_Puzzle")
        SetPuzzleZoom(kOpen, kAnimated);
    else if (name == "zoom1_machete_target")
        OnMacheteTarget();
    else if (name == "zoom_3_wheel_stencil")
        OnWheelStencil();
}

// The callers set the flag or count that finishes their view before they call this, so whatever
// runs during the closing already sees the finished state.
void TScreen_1_5::CloseZoomSolved()
{
    if (gGameApp)
        gGameApp->m_zoomFrame.CloseSolved();
}

// Sets the scene's own flags first and then hands the click to the base class, which gets every
// record except the wheel while the bird still guards it.
void TScreen_1_5::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    if (!record)
        return;
    if (record->widgetName == "puzzlea_human_2") {
        m_bPuzzleDone = true;
        CloseZoomSolved();
        // With the picture taken the puzzle view has no more use, so its target is removed and a
        // click can no longer open it.
        RemoveTargetObject("Target_Puzzle");
    } else if (record->invWidgetName == s15::kWheel) {
        // Until the bird's flight has ended this branch returns early: the base class never gets
        // the click and m_bWheelTaken stays false.
        if (!m_bBirdAway) {
            ShowComment("This bird will not allow touching its nest.");
            PlaySceneAnimation("screen\\screen_1_5\\bird_atack.xml", false);
            return;
        }
        m_bWheelTaken = true;
        RefreshVisuals();
    } else if (record->widgetName == "zoom_3_stone_1") {
        m_bStonePicked = true;
        // Stone and spike can be taken in either order, and the second one closes the view. If the
        // spike goes first, the view stays open because m_bStonePicked is still false.
        if (m_bSpikePicked) {
            CloseZoomSolved();
            RefreshVisuals();
        }
    } else if (record->widgetName == "zoom_3_spike") {
        m_bSpikePicked = true;
        if (TLocation1Hint* location = Location1Hint())
            if (location->m_bToGetSollutionForCrocodile)
                location->m_bGotSollutionForCrocodile = true;
        if (m_bStonePicked) {
            CloseZoomSolved();
            RefreshVisuals();
        }
    }
    THiddenObjectGame::OnPickableObjectClick(widget, record);
}

// ---- hints ----

void TScreen_1_5::PointAt(const char* widget)
{
    if (THintManager* manager = gGameApp ? gGameApp->m_HintManager.get() : nullptr)
        manager->ShowHintEffectOnNamedWidget(widget);
}

// Goes from the most local hint to the most general: an item that can be picked, then the open
// view, then the scene's unfinished steps, and last the location's hint. The order decides which
// hint wins when several apply.
bool TScreen_1_5::MakeHint()
{
    // This goes straight to SetZoom4 and skips the text's fade-out of OnZoom4Close. Like other
    // animated closings it can arm the cut-scene. The search for a hint then goes on.
    if (m_bZoom4)
        SetZoom4(kClose, kAnimated);
    if (HintPickableObject())
        return true;
    if (m_bZoom3) {
        if (!m_bWheelInstalled) {
            ShowComment("I need some wheel installed here.");
            PointAt("zoom_3_wheel_stencil");
        } else {
            ShowComment("It seems everything is done here...");
        }
        return true;
    }
    if (m_bZoom1) {
        ShowComment("I can take off the bark using machete.");
        return true;
    }
    if (m_bZoomPuzzle) {
        ShowComment(AllPartsPlaced() ? "It seems everything is done here..."
                                     : "It seems the statue is broken and I need to fix it...");
        return true;
    }
    TLocation1Hint* location = Location1Hint();
    // Location1Hint gives the location's flags, while this cast gives the interface that can make
    // a hint. Either may be null, and without a maker the lambda answers false.
    auto* maker = gGameApp ? dynamic_cast<THintMakerInterface*>(gGameApp->m_pLocation1Hint.get()) : nullptr;
    const auto locationHint = [maker] { return maker ? maker->MakeHint() : false; };
    // Until this flag is set the location's hint comes before the scene's own steps. Its answer is
    // dropped and the hint counts as given; only the machete branch below passes the answer on.
    if (location && !location->m_bBeenToPyramid) {
        locationHint();
        return true;
    }
    // While the location asks for it, the spike comes ahead of the machete work.
    if (location && location->m_bToGetSollutionForCrocodile && !m_bSpikePicked) {
        PointAt("Target_Zoom3");
        return true;
    }
    // Zoom 1 is pointed at only when the machete is sharp; before that the player has to be sent
    // elsewhere, so the location decides.
    if (m_iMacheteHits < kMacheteHits) {
        if (location && location->m_bMachetteSharp) {
            PointAt("Target_Zoom1");
            return true;
        }
        return locationHint();
    }
    if (!m_bSpikePicked || !m_bStonePicked) {
        PointAt("Target_Zoom3");
        return true;
    }
    if (!AllPartsPlaced()) {
        PointAt("Target_Puzzle");
        return true;
    }
    locationHint();
    return true;
}

bool TScreen_1_5::CanHintPickableObject(std::string widgetName)
{
    if (widgetName != "wheel")
        return true;
    // The wheel lies in the main scene, so it is hinted only with no view over it and the bird
    // gone. Zoom 4 is not tested, as MakeHint asks it to close before it looks for an item.
    return !(m_bZoom1 || m_bZoom3 || m_bZoomPuzzle) && m_bBirdAway;
}

// ---- state element ----

TSceneScreen::MemberList TScreen_1_5::Members()
{
    // The strings are the names under which the values are saved, so renaming one cuts it off from
    // existing saved games. The hit count carries its range of 0 to 4. The ten piece flags are an
    // array and go through WriteOwn and ReadOwn.
    return {{"m_bZoom1", &m_bZoom1},
            {"m_bZoom3", &m_bZoom3},
            {"m_bZoom4", &m_bZoom4},
            {"m_bZoomPuzzle", &m_bZoomPuzzle},
            {"m_iMacheteHits", &m_iMacheteHits, 0, kMacheteHits},
            {"m_bBirdAway", &m_bBirdAway},
            {"m_bWheelInstalled", &m_bWheelInstalled},
            {"m_bBucketUp", &m_bBucketUp},
            {"m_bSpikePicked", &m_bSpikePicked},
            {"m_bStonePicked", &m_bStonePicked},
            {"m_bWheelTaken", &m_bWheelTaken},
            {"m_bPuzzleDone", &m_bPuzzleDone},
            {"m_bTrailer105Shown", &m_bTrailer105Shown},
            {"m_bWaterOpen", &m_bWaterOpen}};
}

void TScreen_1_5::WriteOwn(XmlElementRef scene) { WriteStateFlags(scene, "m_bPuzzlePart", m_bPuzzlePart, kParts, 0); }

void TScreen_1_5::ReadOwn(XmlElementRef scene)
{
    // The hits count to four: the count bounds the bark's layers and names their animations.
    m_iMacheteHits = std::clamp(m_iMacheteHits, 0, kMacheteHits);
    // The name, the count and the last argument must stay the same as in WriteOwn, or the pieces
    // would not come back as they were saved.
    ReadStateFlags(scene, "m_bPuzzlePart", m_bPuzzlePart, kParts, 0);
}

std::vector<TSceneScreen::SavedAnimation> TScreen_1_5::SavedAnimations()
{
    // The end handlers in this table matter as much as the paths: a game saved in the middle of a
    // machete hit counts that hit only because OnMacheteHitDone is attached again.
    return {std::begin(kSavedAnimations), std::end(kSavedAnimations)};
}
