/*
 * Runs the crane scene: its two close-ups, its saved progress, what its widgets show and which
 * hint comes next. Progress is kept in flags that Members names for the profile; RefreshVisuals
 * turns them into visibility on each update, and MakeHint turns them into advice. Both also look
 * into the generator scene, because some targets and hints depend on what was done there. Clicks,
 * loading and leaving all open or close a close-up through ShowZoom1 and ShowZoom2, which add and
 * remove its targets.
 */
#include "scenes/location34/TScreen_3_4.h"

#include "core/Random.h"
#include "core/ValueUtil.h"
#include "core/VyrnUtil.h"
#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "hogame/THintWindow.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "platform/Clock.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneView.h"
#include "scenes/location34/TScreen_3_3.h"

namespace {

constexpr const char* kLayout = "screen\\screen_3_4\\layout.xml";
constexpr const char* kZoom1Layout = "screen\\screen_3_4\\zoom_1\\layout.xml";
constexpr const char* kZoom2Layout = "screen\\screen_3_4\\zoom_2\\layout.xml";
constexpr const char* kZoom1Close = "S34_ZOOM1_CLOSE";
constexpr const char* kZoom2Close = "S34_ZOOM2_CLOSE";

constexpr const char* kTextGroup = "screen_3_4";
const Location34Row kRow = {
    .name = "Screen_3_4",
    .textGroup = kTextGroup,
    .parent = STATE_SCREEN_3_3,
    .canGoBack = true,
    .listParentFolders = true,
    .tasks = SceneTasks::Location3,
    .neighbours = {STATE_SCREEN_3_3},
    .state = STATE_SCREEN_3_4,
    .mainLayout = kLayout,
    .hintCount = 5,
    .finalActionBeforeRestore = true,
    .zoomFrames = true,
};

constexpr int kActionCursor = 2;
constexpr int kBackCursor = 5;
constexpr int kZoomCursor = 13;
constexpr int kHandCursor = 14;
constexpr int kArrowCursor = 1;
constexpr int kZoomCloseSound = 4;
constexpr int kWindSound = 0;

// Each lever has two widgets, one per position, and both are click targets. RefreshVisuals shows
// one of the pair, so the player can reach only the position the lever is in.
constexpr const char* kLevers[] = {"zoom_red_up", "zoom_green_up", "zoom_yell_up",
                                   "zoom_red_down", "zoom_green_down", "zoom_yell_down"};

// The start point 512, 384 is the middle of a 1024 by 768 screen. The name of the close callback
// must be one that the constructor registers, or the frame's closing would not reach this scene.
const SceneView kZoom1 = {.frame = TZoomFrameKind::Zoom, .layout = kZoom1Layout, .blur = "zoom_blur",
                          .x = 512.0f, .y = 384.0f, .layer = 1, .closeCallback = kZoom1Close};
const SceneView kZoom2 = {.frame = TZoomFrameKind::Mini, .layout = kZoom2Layout, .blur = "zoom_2_blur",
                          .x = 512.0f, .y = 384.0f, .layer = 1, .closeCallback = kZoom2Close};

// Background loops that StartLoops starts. They stand apart from SavedAnimations because they tell
// nothing about the progress.
constexpr const char* kLoops[] = {
    "screen\\screen_3_4\\zoom_1\\leaf.xml", "screen\\screen_3_4\\lians.xml",        "screen\\screen_3_4\\sky.xml",
    "screen\\screen_3_4\\trees.xml",        "screen\\screen_3_4\\zoom_2\\sky.xml", "screen\\screen_3_4\\zoom_2\\grass.xml",
};

// Fixed screen points for the hint effect, used where a hint points at a spot and not at a widget
// looked up by name.
constexpr TScreen_3_4::Place kDrumPlace{235, 270};
constexpr TScreen_3_4::Place kRopePlace{586, 117};
constexpr TScreen_3_4::Place kHookPlace{305, 354};
constexpr TScreen_3_4::Place kLeverHandles{729, 510};
constexpr TScreen_3_4::Place kFirstSpot{214, 523};
constexpr TScreen_3_4::Place kGasTank{218, 279};
constexpr TScreen_3_4::Place kWinch{736, 276};
constexpr TScreen_3_4::Place kSecondSpot{709, 495};
constexpr TScreen_3_4::Place kBolt{622, 584};

// Looked up anew at each use instead of being kept. It is null without the application or the
// scene, or when the scene is of another type, so callers test it before reading its flags.
TScreen_3_3* Generator()
{
    return gGameApp ? dynamic_cast<TScreen_3_3*>(gGameApp->GetScene(STATE_SCREEN_3_3)) : nullptr;
}

} // namespace

TScreen_3_4::TScreen_3_4() : TLocation34Screen(kRow)
{
    using Fn = void (TScreen_3_4::*)(void*);
    // Names and handlers are paired by position, so both arrays must keep the same order. The
    // names are the ones stored in kZoom1 and kZoom2.
    static constexpr const char* kNames[2] = {kZoom1Close, kZoom2Close};
    static constexpr Fn kHandlers[2] = {&TScreen_3_4::OnZoom1Close, &TScreen_3_4::OnZoom2Close};
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

// The two password hints are saved as text next to the flags. The entries point into this screen,
// so the list must not be kept longer than the screen.
TLocation34Screen::MemberList TScreen_3_4::Members()
{
    return {{"m_bHole1", &m_bHole1},
            {"m_bHole2", &m_bHole2},
            {"m_bCanFilled", &m_bCanFilled},
            {"m_bCanTaken", &m_bCanTaken},
            {"m_bSwitcher", &m_bSwitcher},
            {"m_bZoom1", &m_bZoom1},
            {"m_bZoom2", &m_bZoom2},
            {"m_bBoltFixed", &m_bBoltFixed},
            {"m_bMapUsed", &m_bMapUsed},
            {"m_bRedDown", &m_bRedDown},
            {"m_bGreenDown", &m_bGreenDown},
            {"m_bYellowDown", &m_bYellowDown},
            {"m_bDrumSet", &m_bDrumSet},
            {"m_bHookSet", &m_bHookSet},
            {"m_bRopeSet", &m_bRopeSet},
            {"m_bWagonUp", &m_bWagonUp},
            {"m_bCanSet", &m_bCanSet},
            {"m_bLeverTaken", &m_bLeverTaken},
            {"m_bStonePurpTaken", &m_bStonePurpTaken},
            {"m_bScrewDriverTaken", &m_bScrewDriverTaken},
            {"m_bWrenchTaken", &m_bWrenchTaken},
            {"m_strPasswordHint2", &m_strPasswordHint2},
            {"m_strPasswordHint3", &m_strPasswordHint3}};
}

// Pairs each file with its key in the profile. RestorePlayStates finds an entry by this key, so a
// key missing here would be passed over there without notice.
std::vector<TLocation34Screen::SavedAnimation> TScreen_3_4::SavedAnimations()
{
    return {{"screen\\screen_3_4\\wrench.xml", "wrench"},
            {"screen\\screen_3_4\\shovel_1.xml", "shovel_1"},
            {"screen\\screen_3_4\\shovel_2.xml", "shovel_2"},
            {"screen\\screen_3_4\\zoom_2\\gas_1.xml", "gas_1"},
            {"screen\\screen_3_4\\zoom_2\\gas_2.xml", "gas_2"},
            {"screen\\screen_3_4\\zoom_2\\gas_set.xml", "gas_set"},
            {"screen\\screen_3_4\\switcher_down.xml", "switcher_down"},
            {"screen\\screen_3_4\\switcher_up.xml", "switcher_up"},
            {"screen\\screen_3_4\\zoom_1\\red_1.xml", "red_1"},
            {"screen\\screen_3_4\\zoom_1\\red_2.xml", "red_2"},
            {"screen\\screen_3_4\\zoom_1\\green_1.xml", "green_1"},
            {"screen\\screen_3_4\\zoom_1\\green_2.xml", "green_2"},
            {"screen\\screen_3_4\\zoom_1\\yell_1.xml", "yell_1"},
            {"screen\\screen_3_4\\zoom_1\\yell_2.xml", "yell_2"},
            {"screen\\screen_3_4\\zoom_1\\repair_1.xml", "repair_1"},
            {"screen\\screen_3_4\\zoom_1\\repair_2.xml", "repair_2"},
            {"screen\\screen_3_4\\zoom_1\\repair_3.xml", "repair_3"},
            {"screen\\screen_3_4\\zoom_1\\r1_back.xml", "r1_back"},
            {"screen\\screen_3_4\\zoom_1\\r1_down.xml", "r1_down"},
            {"screen\\screen_3_4\\zoom_1\\r1_forw.xml", "r1_forw"},
            {"screen\\screen_3_4\\zoom_1\\r1_forw_down_fail.xml", "r1_forw_down_fail"},
            {"screen\\screen_3_4\\zoom_1\\r1_r2.xml", "r1_r2"},
            {"screen\\screen_3_4\\zoom_1\\r1_rot_fail.xml", "r1_rot_fail"},
            {"screen\\screen_3_4\\zoom_1\\r1_up.xml", "r1_up"},
            {"screen\\screen_3_4\\zoom_1\\r2_back.xml", "r2_back"},
            {"screen\\screen_3_4\\zoom_1\\r2_forw.xml", "r2_forw"},
            {"screen\\screen_3_4\\zoom_1\\r2_forw_fail.xml", "r2_forw_fail"},
            {"screen\\screen_3_4\\zoom_1\\r2_r1.xml", "r2_r1"},
            {"screen\\screen_3_4\\zoom_1\\wagon_up.xml", "wagon_up"},
            {"screen\\Screen_3_4\\map_3_4.xml", "map_3_4"}};
}

// Only what shows the scene's progress comes back; a lever's swing does not, and until the wagon is up
// the levers stand at rest again on every entry.
void TScreen_3_4::RestorePlayStates(XmlElementRef scene)
{
    const std::vector<SavedAnimation> saved = SavedAnimations();
    // Finds the key in the saved list and hands the state to its animation. An unknown key, a
    // missing manager or an animation that is not loaded is skipped. The end handler is moved into
    // the call, which works because each key stands once in the list.
    const auto restore = [&](const char* key, std::unique_ptr<ThxFunctorBase> onEnd = nullptr) {
        for (const SavedAnimation& entry : saved)
            if (std::string(entry.key) == key)
                if (AnimationContainer* animation = gAnimationManager ? gAnimationManager->GetAnimation(entry.file)
                                                                      : nullptr)
                    animation->LoadState(scene, key, std::move(onEnd));
    };
    // The end handler is given again with the state, so that an animation taken up midway can
    // still lead on to OnWrenchDone. The same goes for repair_3 and OnHookAttached below.
    restore("wrench", MakeCallback(this, &TScreen_3_4::OnWrenchDone));
    for (const char* key : {"shovel_1", "shovel_2", "gas_set", "gas_1", "gas_2"})
        restore(key);
    // Only the animation of the switch's present position is restored; bringing back both would
    // leave two states for one switch. m_bSwitcher must already hold its loaded value.
    restore(m_bSwitcher ? "switcher_up" : "switcher_down");
    restore("repair_1");
    restore("repair_2");
    restore("repair_3", MakeCallback(this, &TScreen_3_4::OnHookAttached));
    // The flag decides between the crane's finished pose and levers that are all up. Lever flags
    // read from the profile are overwritten in the second case, so this has to run after the
    // members are loaded.
    if (m_bWagonUp) {
        for (const char* key : {"r1_up", "r1_r2", "wagon_up"})
            restore(key);
    } else {
        m_bRedDown = false;
        m_bGreenDown = false;
        m_bYellowDown = false;
    }
    restore("map_3_4");
}

std::vector<std::string> TScreen_3_4::ListResourceFolders(bool withNeighbours)
{
    return FoldersWithNeighbours({"screen\\cursor", "screen\\inventory", "screen\\minizoomframe", "screen\\zoomframe",
                                  "screen\\screen_3_4", "screen\\Screen_3_4\\zoom_1", "screen\\Screen_3_4\\zoom_2"},
                                 withNeighbours, {STATE_SCREEN_3_3});
}

void TScreen_3_4::Enter()
{
    // The difference of unsigned ticks stays right even when the counter wraps during the call:
    // from 0xFFFFFFF0 to 0x10 it gives 32.
    const uint32_t start = plat::GetTickCount();
    TLocation34Screen::Enter();
    DebugPrint("%s", ("Screen3_4()::SetCurrent() took " + ValueToString<unsigned>(plat::GetTickCount() - start) +
                      " ms\n")
                         .c_str());
}

std::vector<std::string> TScreen_3_4::ZoomLayouts() { return {kZoom1Layout, kZoom2Layout}; }

void TScreen_3_4::SetViewLayers()
{
    SetZoomFrameLayers(10, 11);
    if (!gLayoutManager)
        return;
    // The whole layouts get their layer first and the blurs are set to 0 afterwards. In the other
    // order a blur belonging to a layout would be lifted along with the rest.
    SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(kZoom1Layout), "Layer", "11");
    SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(kZoom2Layout), "Layer", "10");
    SetSceneProperty("zoom_blur", "Layer", "0");
    SetSceneProperty("zoom_2_blur", "Layer", "0");
}

// Registers what is there from the start. The levers, the wrench, the purple stone and the tank's
// targets are missing because ShowZoom1 and ShowZoom2 add them on opening.
void TScreen_3_4::AddRecords()
{
    StartLocation3Ambience(m_ambientSounds, Location3Ambience::Cliff);
    if (gGameApp)
        gGameApp->m_SoundEffects.Play(kWindSound, true);
    ShowObjectList();
    AddTargetObject("switcher", kHandCursor);
    AddTargetObject("Target_Hole1", kActionCursor);
    AddTargetObject("Target_Back", kBackCursor);
    AddTargetObject("Target_Zoom1", kZoomCursor);
    AddTargetObject("Target_Zoom2", kZoomCursor);
    AddTargetObject("zoom_password", kActionCursor);
    AddTargetObject("bolt", kActionCursor);
    AddPickableObject("stone_green", "inventory_d35g", gLocTable.GetHOItem("Green Diamond"), true, false);
    AddPickableObject("item_lever", "inventory_lever", gLocTable.GetHOItem("Lever"), true, false);
    AddPickableObject("zoom_2_can", "inventory_canwithgas", gLocTable.GetHOItem("Can With Gas"), true, false);
    AddTargetObject("zoom_winch_part1_stencil", kActionCursor);
    AddTargetObject("zoom_winch_part2_stencil", kActionCursor);
    AddTargetObject("zoom_winch_part3_stencil", kActionCursor);
    AddTargetObject("zoom_wagon_target", kArrowCursor);
}

// Closes both without animation, through the same functions a click uses, so their targets are
// cleaned up too.
void TScreen_3_4::CloseViews()
{
    ShowZoom1(kClose, kAtOnce);
    ShowZoom2(kClose, kAtOnce);
}

void TScreen_3_4::ReopenSavedView()
{
    // Pairs each saved flag with the function that opens its view, so a view brought back from a
    // profile gets the same targets and items as one opened by a click.
    ReopenFirstSavedView({{&m_bZoom1, [this](Open open, Animated animate) { ShowZoom1(open, animate); }},
                          {&m_bZoom2, [this](Open open, Animated animate) { ShowZoom2(open, animate); }}},
                         kAtOnce);
}

void TScreen_3_4::StartLoops()
{
    for (const char* loop : kLoops)
        PlaySceneAnimation(loop, true);
}

void TScreen_3_4::Update()
{
    TLocation34Screen::Update();
    // Refreshing on each update lets changes show without an explicit call, including those made
    // to the generator scene's flags. It is left out while another scene is the current one.
    if (gGameApp && gGameApp->m_iState == STATE_SCREEN_3_4)
        RefreshVisuals();
}

// Works out visibility from the flags alone and keeps no state, so calling it repeatedly does no
// harm. New progress should be held in a flag and shown from here.
void TScreen_3_4::RefreshVisuals()
{
    RefreshObjectWidgets();
    SetSceneVisible("hole", m_bHole1);
    SetSceneVisible("hole_2", m_bHole2);
    const TScreen_3_3* generator = Generator();
    // Without the generator scene this is false, and the tank's target then stays visible.
    const bool safeEmpty = generator && generator->m_bCanTaken && generator->m_bCutOutTaken;
    // The tank stays open to the player until the can is taken and the safe in the generator scene
    // is emptied. Its numbers may still be wanted for that safe.
    SetSceneVisible("Target_Zoom2", !(m_bCanTaken && safeEmpty));
    const bool zoom1Solved = m_bStonePurpTaken && m_bWrenchTaken;
    SetSceneVisible("Target_Zoom1", !zoom1Solved);
    // This only hides the target of a dug hole; it does not show the target while the hole is
    // still undug.
    if (m_bHole1)
        SetSceneVisible("Target_Hole1", false);
    if (m_bHole2)
        SetSceneVisible("Target_Hole2", false);
    // The close-up's widgets are touched only while it is open, and ShowZoom1 refreshes after
    // opening, so they are right from the start.
    if (m_bZoom1) {
        SetSceneVisible("zoom_red_up", !m_bRedDown);
        SetSceneVisible("zoom_red_down", m_bRedDown);
        SetSceneVisible("zoom_green_up", !m_bGreenDown);
        SetSceneVisible("zoom_green_down", m_bGreenDown);
        SetSceneVisible("zoom_yell_up", !m_bYellowDown);
        SetSceneVisible("zoom_yell_down", m_bYellowDown);
        if (m_bCanTaken)
            SetSceneProperty("zoom_2_can_coulisse", "Color", "0x00ffffff");
        SetSceneVisible("zoom_winch_part1", m_bDrumSet);
        SetSceneVisible("zoom_winch_part2", m_bHookSet);
        SetSceneVisible("zoom_winch_part3", m_bRopeSet);
    }
    // The particles mark places in the main view, so they go out behind either close-up. The one
    // at the second hole waits for the map to be used and ends once the hole is dug.
    const bool noZoom = !m_bZoom1 && !m_bZoom2;
    SetSceneVisible("Particle_zoom_1", noZoom && !zoom1Solved);
    SetSceneVisible("Particle_zoom_2", noZoom && !m_bCanTaken);
    SetSceneVisible("Particle_hole", noZoom && m_bMapUsed && !m_bHole2);
    SetSceneVisible("Particle_hole_1", noZoom && !m_bHole1);
    // The distant view repeats the crane's state: the rope brings winch_2 and the lifted wagon
    // winch_3.
    SetSceneVisible("winch_2", m_bRopeSet);
    SetSceneVisible("winch_3", m_bWagonUp);
}

// ---- the close-ups ----

void TScreen_3_4::AddLeverTargets()
{
    // All six are added whatever the levers' positions, so a lever's move needs no change of
    // targets, only of its flag.
    for (const char* lever : kLevers)
        AddTargetObject(lever, kHandCursor);
}

void TScreen_3_4::RemoveLeverTargets()
{
    for (const char* lever : kLevers)
        RemoveTargetObject(lever);
}

void TScreen_3_4::ShowZoom1(Open open, Animated animate)
{
    // m_bZoom1 is handed over with the wish to open or close. On false nothing has changed and the
    // targets are left alone.
    if (!ShowSceneView(ViewFrom(kZoom1, ViewOriginAtCentre("Target_Zoom1")), m_bZoom1, open, animate, true))
        return;
    if (open) {
        AddLeverTargets();
        AddPickableObject("zoom_wrench", "inventory_wrench", gLocTable.GetHOItem("Wrench"), true, false);
        AddPickableObject("zoom_stone_purp", "inventory_d35p", gLocTable.GetHOItem("Purple Diamond"), true, false);
        m_iCurState = 1;
        // The looked-up text is stored, not its key, and Members saves it. Seeing the close-up is
        // what gives the player this hint.
        m_strPasswordHint3 = gLocTable.Get(kTextGroup, "The number I've seen near the crane means something.");
    } else {
        DeactivatePickableObject("zoom_wrench", false);
        DeactivatePickableObject("zoom_stone_purp", false);
        RemoveLeverTargets();
        // The same condition hides the target in RefreshVisuals. With only one of the two things
        // taken, the crane can still be visited.
        if (m_bStonePurpTaken && m_bWrenchTaken)
            RemoveTargetObject("Target_Zoom1");
    }
    RefreshVisuals();
    if (m_pCursor)
        m_pCursor->SetKind(kArrowCursor);
}

void TScreen_3_4::ShowZoom2(Open open, Animated animate)
{
    if (!ShowSceneView(ViewFrom(kZoom2, ViewOriginAtCentre("Target_Zoom2")), m_bZoom2, open, animate, true))
        return;
    if (open) {
        // A step already done is not offered again: the can's place goes once the can is set, the
        // valve once it is filled. The numbers are added at each opening, since they can be read
        // any time.
        if (!m_bCanSet)
            AddTargetObject("zoom_TargetAction", kActionCursor);
        if (!m_bCanFilled)
            AddTargetObject("zoom_TargetValve", kHandCursor);
        AddTargetObject("zoom_2_TargetNumbers", kActionCursor);
        m_strPasswordHint2 = gLocTable.Get(kTextGroup, "The number I've seen on the tank with gas means something.");
    } else {
        // All three are removed, including those that opening left out, so the closing needs no
        // memory of which were added.
        for (const char* target : {"zoom_TargetAction", "zoom_TargetValve", "zoom_2_TargetNumbers"})
            RemoveTargetObject(target);
    }
    RefreshVisuals();
    if (m_pCursor)
        m_pCursor->SetKind(kArrowCursor);
}

void TScreen_3_4::OnZoom1Close(void*)
{
    PlayGameSound(kZoomCloseSound);
    ShowZoom1(kClose, kAnimated);
}

void TScreen_3_4::OnZoom2Close(void*)
{
    PlayGameSound(kZoomCloseSound);
    ShowZoom2(kClose, kAnimated);
}

// ---- hints ----

std::string TScreen_3_4::Held() const
{
    // Without a cursor or an item the result is an empty string, so callers can compare names
    // without testing for null.
    hxWidget* held = m_pCursor ? m_pCursor->GetAttachedWidget() : nullptr;
    return held ? held->GetName() : "";
}

// The English sentence is itself the key in the scene's text group, so rewording one here means
// changing the table as well. Without a hint window nothing is shown.
void TScreen_3_4::Say(const char* text) const
{
    if (THintWindow* window = GameHintWindow())
        window->ShowText(gLocTable.Get(kTextGroup, text));
}

void TScreen_3_4::Hint(int x, int y)
{
    if (m_pHint)
        m_pHint->ShowHintEffect(x, y, 0);
}

// Builds a hint to be run later. The place is copied into it, but the text is kept as a bare
// pointer, so it must be a string that lasts, such as a literal. Its true result reports the hint
// as given.
std::function<bool()> TScreen_3_4::HintAt(const Place& place, const char* text)
{
    return [this, place, text] {
        Hint(place.x, place.y);
        Say(text);
        return true;
    };
}

std::function<bool()> TScreen_3_4::Saying(const char* text)
{
    return [this, text] {
        Say(text);
        return true;
    };
}

bool TScreen_3_4::MakeHint()
{
    // An open close-up covers the scene, so its own hints come before those of the main view.
    if (m_bZoom2)
        return MakeZoom2Hint();
    if (m_bZoom1)
        return MakeZoom1Hint();
    return MakeSceneHint();
}

bool TScreen_3_4::MakeZoom2Hint()
{
    // The can matters first. Once it is collected, the numbers on the tank are the only thing left
    // to point out here.
    if (!IsPickableObjectCollected("zoom_2_can")) {
        Say("The empty can can be filled here...");
        HintAtSceneWidget(*this, "zoom_2_can");
    } else {
        HintAtSceneWidget(*this, "zoom_2_TargetNumbers");
        Say("These numbers should have some sense...");
    }
    return true;
}

bool TScreen_3_4::MakeZoom1Hint()
{
    const TScreen_3_3* generator = Generator();
    // Makes a hint action for a widget by name. Only the pointer and this are captured, so the
    // action does not depend on the helper's own parameter after it returns.
    const auto onWidget = [this](const char* widget) {
        return [this, widget] {
            HintAtSceneWidget(*this, widget);
            return true;
        };
    };
    // The rows stand in the order the work should be done, and each condition asks whether its
    // step is still open. With the drum set and the rope missing, the hint falls on 586, 117. Rows
    // about the generator drop out when that scene cannot be found.
    const bool given = GiveFirstHint({
        {[&] { return generator && !generator->m_bCutOutTaken; },
         [this] {
             HintAtSceneWidget(*this, "zoom_password");
             Say("This number means something.");
             return true;
         }},
        {[&] { return generator && !generator->m_bGeneratorStarted; },
         Saying("I should look at this disassembled crane later, after I fix generator.")},
        {[this] { return !m_bDrumSet; }, HintAt(kDrumPlace, "It seems I should set drum here...")},
        {[this] { return !m_bRopeSet; }, HintAt(kRopePlace, "It seems I should set rope here...")},
        {[this] { return !m_bHookSet; }, HintAt(kHookPlace, "It seems I should set hook here...")},
        {[this] { return !m_bWagonUp; }, HintAt(kLeverHandles, "It seems I should use handles to lift wagon...")},
        {[this] { return !m_bStonePurpTaken; }, onWidget("zoom_stone_purp")},
        {[this] { return !m_bWrenchTaken; }, onWidget("zoom_wrench")},
    });
    // When no row fits, the hint common to the location takes over. The function returns true
    // either way.
    if (!given)
        GetLocation3Hint();
    return true;
}

bool TScreen_3_4::MakeSceneHint()
{
    // Things lying about in the scene are hinted before any step of the story.
    if (HintHiddenObject() || HintPickableObject())
        return true;
    const TScreen_3_3* generator = Generator();
    const auto holds = [](const char* item) { return InventoryHasItem(item); };
    // Several rows capture generator and holds by reference, so they may be used only during this
    // call and must not be stored.
    const bool given = GiveFirstHint({
        {[this] { return !m_bHole1; }, HintAt(kFirstSpot, "It seems something is dug here...")},
        {[this] { return !m_bCanTaken; },
         [&] {
             Hint(kGasTank.x, kGasTank.y);
             // The two texts differ by the final full stop alone, yet each is a key of its own, so
             // the text table needs both.
             Say(!holds("inventory_can") && !m_bCanSet ? "This tank full of gas could be useful"
                                                       : "This tank full of gas could be useful.");
             return true;
         }},
        {[&] { return generator && !generator->m_bCutOutTaken; },
         [this] {
             // An odd random number points at the crane, an even one at the tank. Both close-ups
             // hold a number, so either is a fitting place to look while the cut-out is not taken.
             HintAtSceneWidget(*this, Vyrn::Rand() % 2 ? "Target_Zoom1" : "Target_Zoom2");
             Say("It seems I should look here...");
             return true;
         }},
        {[&] { return generator && !generator->m_bGeneratorConnectedToNetwork; },
         Saying("I need to go back, fix generator and go down to the cave.")},
        {[] { return SceneCurState(STATE_SCREEN_3_5) < 1; },
         Saying("Now I can descend on the elevator and investigate the mine.")},
        {[this] { return !m_bWagonUp; },
         [&] {
             // The effect falls on the winch whichever part is missing; only the text below
             // changes.
             Hint(kWinch.x, kWinch.y);
             const char* doSomething = "It seems I should do something here...";
             // Takes the first part not yet set, in the order drum, rope, hook. If it is in the
             // inventory the text says to use it, otherwise where to search. With the drum set and
             // no rope in hand, the player is sent to the mine and the hook is not mentioned.
             if (!m_bDrumSet)
                 Say(holds("inventory_drum") ? doSomething
                                             : "I need to find missing parts from crane on the cliff. I think the "
                                               "coast is good place to start.");
             else if (!m_bRopeSet)
                 Say(holds("inventory_rope") ? doSomething
                                             : "I need to find missing parts from crane on the cliff. Did I miss "
                                               "something in the mine?");
             else if (!m_bHookSet)
                 Say(holds("inventory_hook") ? doSomething
                                             : "I need to find missing parts from crane on the cliff. I think the "
                                               "coast is good place to start.");
             else
                 Say("Now I can try assemble crane on the cliff.");
             return true;
         }},
        {[this] { return !m_bStonePurpTaken || !m_bWrenchTaken; },
         HintAt(kWinch, "It seems I should do something here...")},
        {[&] { return !m_bMapUsed && holds("inventory_map34"); }, Saying("It's a good time to use the map here...")},
        {[&] { return !m_bHole2 && m_bMapUsed && holds("inventory_shovel"); },
         HintAt(kSecondSpot, "I need to use shovel here...")},
        {[&] { return !m_bBoltFixed && holds("inventory_wrench"); }, HintAt(kBolt, "The nut is tightly screwed.")},
    });
    if (!given)
        GetLocation3Hint();
    return true;
}
