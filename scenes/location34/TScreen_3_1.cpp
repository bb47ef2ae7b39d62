/*
 * Runs the shore scene of location 3: its opening, a step-by-step tutorial, three close-ups and
 * the clicks on targets and pickable objects. On the first entry Refresh plays the start
 * animation, its end starts the trailer, and the trailer's end adds the clickable records and
 * offers the tutorial. The flags listed by Members() are the scene's state; click handlers set
 * them before calling RefreshVisuals, which works out the widgets' visibility from them and from
 * the states of other scenes. ShowZoom1 to ShowZoom3 both open and close their view, for clicks as
 * well as for a restored game.
 */
#include "scenes/location34/TScreen_3_1.h"

#include "files/LocTable.h"
#include "frontend/TTrailer.h"
#include "hogame/GameApp.h"
#include "hogame/THintManager.h"
#include "hogame/THintWindow.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/AnimationContainer.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "platform/Clock.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneView.h"
#include "scenes/location34/TScreen_3_4.h"
#include "sound/MusicPlayer.h"

namespace {

constexpr const char* kTextGroup = "screen_3_1";
const Location34Row kRow = {
    .name = "Screen_3_1",
    .textGroup = kTextGroup,
    .parent = STATE_SCREEN_3_3,
    .canGoBack = true,
    .listParentFolders = true,
    .tasks = SceneTasks::Location3,
    .neighbours = {STATE_SCREEN_3_2, STATE_SCREEN_3_3},
    .state = STATE_SCREEN_3_1,
    .mainLayout = "screen\\Screen_3_1\\layout.xml",
    .hintCount = 3,
    .zoomFrames = true,
    .namesFoldersOnEntry = true,
};

constexpr const char* kZoom1Layout = "screen\\Screen_3_1\\zoom_1\\layout.xml";
constexpr const char* kZoom2Layout = "screen\\Screen_3_1\\zoom_2\\layout.xml";
constexpr const char* kZoom3Layout = "screen\\Screen_3_1\\zoom_3\\layout.xml";

constexpr const char* kScreenStart = "screen\\Screen_3_1\\screen_start.xml";
constexpr const char* kLoops[] = {"screen\\Screen_3_1\\waves2.xml", "screen\\Screen_3_1\\tree.xml",
                                  "screen\\Screen_3_1\\sky.xml"};
constexpr const char* kValve = "screen\\screen_3_1\\Zoom_1\\valve.xml";
constexpr const char* kMapLaid = "screen\\Screen_3_1\\map_3_1.xml";
constexpr const char* kShovel = "screen\\Screen_3_1\\shovel.xml";
constexpr const char* kCrabAttack = "screen\\screen_3_1\\Zoom_3\\crab_atack.xml";
constexpr const char* kCrabMove = "screen\\screen_3_1\\Zoom_3\\crab_move.xml";
constexpr const char* kCrabLoop = "screen\\screen_3_1\\zoom_3\\crab_loop.xml";
constexpr const char* kCrabEat = "screen\\screen_3_1\\zoom_3\\crab_eat.xml";
constexpr const char* kWaveZoom2 = "screen\\screen_3_1\\zoom_2\\wave_z2.xml";

// The constructor registers its close handlers under these names and the views below carry the
// same names as closeCallback, so the two uses must stay equal.
constexpr const char* kZoom1Close = "S31_ZOOM1_CLOSE";
constexpr const char* kZoom2Close = "S31_ZOOM2_CLOSE";
constexpr const char* kZoom3Close = "S31_ZOOM3_CLOSE";

constexpr int kActionCursor = 2;
constexpr int kForwardCursor = 6;
constexpr int kLeftCursor = 7;
constexpr int kZoomCursor = 13;
constexpr int kHandCursor = 14;

constexpr int kSurfLoop = 0;
constexpr int kWindLoop = 36;
constexpr int kZoomClosedSound = 4;
constexpr int kLeaveSound = 8;
constexpr int kValveSound = 76;
constexpr int kShovelSound = 77;

constexpr SceneView kZoom1 = {.frame = TZoomFrameKind::Mini, .layout = kZoom1Layout, .blur = "zoom_1_blur",
                              .x = 512.0f, .y = 384.0f, .layer = 0, .closeCallback = kZoom1Close};
constexpr SceneView kZoom2 = {.frame = TZoomFrameKind::Mini, .layout = kZoom2Layout, .blur = "zoom_2_blur",
                              .x = 512.0f, .y = 384.0f, .layer = 0, .closeCallback = kZoom2Close};
constexpr SceneView kZoom3 = {.frame = TZoomFrameKind::Mini, .layout = kZoom3Layout, .blur = "zoom_3_blur",
                              .x = 512.0f, .y = 384.0f, .layer = 0, .closeCallback = kZoom3Close};

// The tutorial's messages in their order, with the widget each points at.
constexpr const char* kTutorial[][2] = {
    {"This cursor will change to a magnifying glass when you can zoom in on an area. Click on this area.",
     "Target_Zoom2"},
    {"When cursor changes to a hand, you can pick an object under it or use it. Click on this fish.", "zoom_2_fish"},
    {"Now let's look at this boat.", "Target_Zoom3"},
    {"Items you've collected will be stored in your inventory. Click on the fish to use it.", "inventory_fish"},
    {"Now put fish near the crab to distract it from screwdriver by clicking on this area with fish.",
     "zoom_3_fish_target"},
    {"Now you can pick a screwdriwer.", "zoom_3_screwdriver"},
    {"Sparkles indicates that there is a place where you can search for usable objects.", "Target_S0301"},
    {"When cursor changes to the arrow, you can move to the other location by clicking on the area.",
     "TutorialGotoBack"},
};

// The three close-ups share this one frame; without the game object there is none, so callers test
// the result.
TZoomScreenFrame* MiniFrame() { return gGameApp ? &gGameApp->m_miniZoomFrame : nullptr; }

void PlayTrack(int track)
{
    if (gGameApp && gGameApp->m_pMusicPlayer)
        gGameApp->m_pMusicPlayer->PlayTrack(static_cast<uint16_t>(track));
}

// A close-up's animation stopped: its end goes uncalled.
void StopSceneAnimation(const char* name)
{
    if (AnimationContainer* animation = CachedSceneAnimation(name))
        animation->Stop();
}

void CloseSolved()
{
    if (TZoomScreenFrame* frame = MiniFrame())
        frame->CloseSolved();
}

} // namespace

TScreen_3_1::TScreen_3_1()
    : TLocation34Screen(kRow),
      m_pTrailer(std::make_unique<TTrailer>(STATE_SCREEN_3_1, 3011, "screen\\Trailer0301A", false)),
      m_pOnTrailerEnd(MakeCallback(this, &TScreen_3_1::OnOpeningTrailerEnd)),
      m_pOnYes(MakeCallback(this, &TScreen_3_1::OnTutorialYes)),
      m_pOnNo(MakeCallback(this, &TScreen_3_1::OnTutorialNo)),
      m_pOnWindowClosed(MakeCallback(this, &TScreen_3_1::OnTutorialWindowClosed)),
      m_tutorialZoomDone(KeepFrameEnd(MakeCallback(this, &TScreen_3_1::OnTutorialZoomDone)))
{
    using Fn = void (TScreen_3_1::*)(void*);
    static constexpr const char* kNames[3] = {kZoom1Close, kZoom2Close, kZoom3Close};
    static constexpr Fn kHandlers[3] = {&TScreen_3_1::OnZoom1Close, &TScreen_3_1::OnZoom2Close,
                                        &TScreen_3_1::OnZoom3Close};
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
    // The steps are filled here, before Members() can use their number as the end of
    // m_iCurrentMessage's range. Step 0 points at Target_Zoom2 and step 7 at TutorialGotoBack;
    // code below compares the message number with 6 and 7, so a step inserted into kTutorial
    // shifts those meanings.
    for (const auto& step : kTutorial)
        m_tutorialSteps.push_back({gLocTable.Get(kTextGroup, step[0]), step[1]});
}

// The skip end this scene owns leaves the tutorial window with it (the window only holds it).
TScreen_3_1::~TScreen_3_1() = default;

TLocation34Screen::MemberList TScreen_3_1::Members()
{
    // m_iCurrentMessage carries -1 and the step count, 8: one below the first step and one past
    // the last.
    return {{"m_bZoom1", &m_bZoom1},
            {"m_bZoom2", &m_bZoom2},
            {"m_bZoom3", &m_bZoom3},
            {"m_bValveSet", &m_bValveSet},
            {"m_bValveTurned", &m_bValveTurned},
            {"m_bMapUsed", &m_bMapUsed},
            {"m_bShovelUsed", &m_bShovelUsed},
            {"m_bDrumFound", &m_bDrumFound},
            {"m_bFishFound", &m_bFishFound},
            {"m_bScrewdriwerFound", &m_bScrewdriwerFound},
            {"m_bFishInstalled", &m_bFishInstalled},
            {"m_bTutorialStarted", &m_bTutorialStarted},
            {"m_strPasswordHint7", &m_strPasswordHint7},
            {"m_iCurrentMessage", &m_iCurrentMessage, -1, static_cast<int>(m_tutorialSteps.size())}};
}

std::vector<TLocation34Screen::SavedAnimation> TScreen_3_1::SavedAnimations()
{
    // The looping animations are absent here: ShowZoom2, ShowZoom3 and StartBackgroundLoops start
    // them anew. The short keys are the ones SavedAnimationEnd compares, so both places change
    // together.
    return {{kScreenStart, "screen_start"}, {kValve, "valve"},          {kMapLaid, "map_3_1"},
            {kShovel, "shovel"},            {kCrabAttack, "crab_atack"}, {kCrabMove, "crab_move"}};
}

std::unique_ptr<ThxFunctorBase> TScreen_3_1::SavedAnimationEnd(const std::string& key)
{
    // Two of the saved animations lead on to something: the start animation to the trailer, the
    // crab's move to its eating loop. A restored one needs its end handler again or the sequence
    // would stop there.
    if (key == "screen_start")
        return MakeCallback(this, &TScreen_3_1::OnOpeningAnimationEnd);
    if (key == "crab_move")
        return MakeCallback(this, &TScreen_3_1::OnCrabMoveEnd);
    return nullptr;
}

// ---- entry ----

std::vector<std::string> TScreen_3_1::ZoomLayouts() { return {kZoom1Layout, kZoom2Layout, kZoom3Layout}; }

void TScreen_3_1::SetViewLayers()
{
    if (gLayoutManager)
        for (const char* layout : {kZoom1Layout, kZoom2Layout, kZoom3Layout})
            SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(layout), "Layer", "10");
    for (const SceneView* view : {&kZoom1, &kZoom2, &kZoom3})
        SetSceneProperty(view->blur, "Layer", "0");
    if (TZoomScreenFrame* frame = MiniFrame())
        SetFrameClipLayer(*frame, 10);
}

void TScreen_3_1::CloseViews()
{
    ShowZoom1(kClose, kAtOnce);
    ShowZoom2(kClose, kAtOnce);
    ShowZoom3(kClose, kAtOnce);
}

void TScreen_3_1::ReopenSavedView()
{
    ReopenFirstSavedView({{&m_bZoom1, [this](Open open, Animated animated) { ShowZoom1(open, animated); }},
                          {&m_bZoom2, [this](Open open, Animated animated) { ShowZoom2(open, animated); }},
                          {&m_bZoom3, [this](Open open, Animated animated) { ShowZoom3(open, animated); }}},
                         kAtOnce);
}

void TScreen_3_1::AfterRestore()
{
    if (m_pInventory)
        m_pInventory->RemoveItem("inventory_s_1_9_skull");
}

void TScreen_3_1::StartAmbience()
{
    if (gGameApp) {
        gGameApp->m_SoundEffects.Play(kSurfLoop, true);
        gGameApp->m_SoundEffects.Play(kWindLoop, true);
    }
    StartLocation3Ambience(m_ambientSounds, Location3Ambience::Shore);
}

void TScreen_3_1::StartLoops()
{
    // State 0 means the opening has not run: the loops then wait for OnOpeningAnimationEnd.
    if (m_iCurState > 0)
        StartBackgroundLoops();
    else
        HideSceneHud();
}

void TScreen_3_1::StartBackgroundLoops()
{
    for (const char* loop : kLoops)
        PlaySceneAnimation(loop, true);
}

void TScreen_3_1::AfterEntry()
{
    if (!gGameApp)
        return;
    gGameApp->m_TutorialWindow.Close();
    // Message 7 points the way back, and Target_Back is shown from state 2 of screen 3_2 on, so
    // that message waits for the same state. Once screen 3_3 has reached state 1 the tutorial is
    // not resumed here.
    if (m_bTutorialStarted && (SceneCurState(STATE_SCREEN_3_2) >= 2 || m_iCurrentMessage != 7) &&
        SceneCurState(STATE_SCREEN_3_3) < 1)
        ShowTutorialMessage();
    // The tutorial window belongs to the game object, so the scene puts in its own skip handler at
    // entry and keeps ownership of it.
    gGameApp->m_TutorialWindow.m_pOnSkip = m_pOnWindowClosed.get();
}

void TScreen_3_1::UpdateInState()
{
    if (m_pTrailer)
        m_pTrailer->Update();
    UpdateTutorial();
}

// ---- the opening ----

// The fade-in's end. A game saved during the trailer holds the opening run but none of the records
// the trailer's end adds: the trailer plays again.
void TScreen_3_1::Refresh(void* info)
{
    TGameScreen::Refresh(info);
    if (m_iCurState == 0) {
        HideSceneHud();
        PlaySceneAnimation(kScreenStart, false, MakeCallback(this, &TScreen_3_1::OnOpeningAnimationEnd));
        return;
    }
    bool opened = false;
    // Target_S0301 serves as the mark that AddOpeningRecords has run, since none of the handlers
    // below removes it, unlike Target_Zoom2 or Target_Tube.
    for (const TargetObject& target : m_TargetObjects)
        opened = opened || target.Widget == "Target_S0301";
    if (opened)
        SlideSceneHudIn();
    else
        StartOpeningTrailer();
}

void TScreen_3_1::OnOpeningAnimationEnd(void*)
{
    // With the state already past 0 the trailer is not started a second time; this end brings back
    // just the music and the HUD.
    if (m_iCurState > 0) {
        PlayTrack(MUSIC_SEARCH);
        SlideSceneHudIn();
        return;
    }
    StartOpeningTrailer();
    StartBackgroundLoops();
    // Dating the last hint back by a whole recharge time makes the hint count as charged from the
    // start.
    if (THintManager* hints = gGameApp ? gGameApp->m_HintManager.get() : nullptr)
        hints->lastHintUse = plat::GetTickCount() - kHintRechargeMs;
    m_iCurState = 1;
}

void TScreen_3_1::StartOpeningTrailer()
{
    // The scene keeps ownership of the end callback; the trailer gets a plain pointer, so the
    // member must outlive the run.
    if (m_pTrailer)
        m_pTrailer->Start(m_pOnTrailerEnd.get());
    PlayTrack(MUSIC_SEARCH2);
    HideSceneHud();
}

void TScreen_3_1::OnOpeningTrailerEnd(void*)
{
    PlayTrack(MUSIC_SEARCH);
    SlideSceneHudIn();
    // The records are added before the question is asked, so the scene can be played whichever
    // answer is given, or when there is no dialog.
    AddOpeningRecords();
    if (gGameApp && gGameApp->m_pDlgYN)
        gGameApp->m_pDlgYN->Show(2, gLocTable.Get(kTextGroup, "Main game elements will be shown to you."),
                                 m_pOnYes.get(), m_pOnNo.get());
}

void TScreen_3_1::AddOpeningRecords()
{
    // The reel is not in this list: OnValveTarget adds it once the valve is turned. The
    // screwdriver is pickable from the start, but OnPickableObjectClick refuses it until the fish
    // is in place.
    AddPickableObject("s_blue", "inventory_d35b", gLocTable.GetHOItem("Blue Diamond"), true, false);
    AddPickableObject("zoom_2_fish", "inventory_fish", gLocTable.GetHOItem("Small fish"), true, false);
    AddPickableObject("zoom_3_screwdriver", "inventory_screwdriver", gLocTable.GetHOItem("Screwdriver"), true, false);
    AddTargetObject("zoom_3_fish_target", kActionCursor);
    AddTargetObject("Target_S0301", kForwardCursor);
    AddTargetObject("Target_Tube", kZoomCursor);
    AddTargetObject("Target_Zoom2", kZoomCursor);
    AddTargetObject("Target_Zoom3", kZoomCursor);
    AddTargetObject("zoom_1_target", kActionCursor);
    AddTargetObject("Target_Numbers", kActionCursor);
    AddTargetObject("Target_Back", kLeftCursor);
    RefreshVisuals();
}

void TScreen_3_1::OnCrabMoveEnd(void*)
{
    // ShowZoom3 picks the same loop while m_bFishInstalled is set, so closing and reopening the
    // view shows the crab still eating.
    PlaySceneAnimation(kCrabEat, true);
    RefreshVisuals();
}

// ---- the widgets from the state ----

void TScreen_3_1::RefreshVisuals()
{
    RefreshObjectWidgets();
    const int hut = SceneCurState(STATE_SCREEN_3_2);
    const int mine = SceneCurState(STATE_SCREEN_3_5);
    // The sparkles toward screen 3_2 can show in its states below 3; in 3 and 4 they wait until
    // screen 3_5 has reached state 1, and from 5 on they stay off. With hut 3 and mine 0, for
    // example, they are off. Message 6 is the tutorial step that explains sparkles, so an enabled
    // tutorial holds them back until then.
    const bool towardsHut = !m_bZoom1 && hut < 5 && (hut < 3 || hut > 4 || mine >= 1) &&
                            (TutorialDisabled() || m_iCurrentMessage >= 6);
    SetSceneVisible("zoom_1_valve", m_bZoom1 && m_bValveSet);
    SetSceneVisible("Particle_hole", !m_bZoom1 && m_bMapUsed && !m_bShovelUsed);
    SetSceneVisible("crab", !m_bMapUsed);
    SetSceneVisible("Target_Shovel", !m_bShovelUsed);
    SetSceneVisible("Particle_zoom_1", !m_bZoom1 && !m_bDrumFound);
    SetSceneVisible("Particle_zoom_screen_3_2", towardsHut);
    SetSceneVisible("Particle_zoom_screen_3_2_2", towardsHut);
    SetSceneVisible("pipe_3", m_bValveSet);
    SetSceneVisible("Target_Back", hut >= 2);
    for (const char* widget : {"Target_Zoom2", "Particle_zoom_2", "fish"})
        SetSceneVisible(widget, !m_bFishFound);
    for (const char* widget : {"Target_Zoom3", "Particle_zoom_3"})
        SetSceneVisible(widget, !m_bScrewdriwerFound);
    // The fish is shown and hidden through its colour, with zero alpha until it is laid down.
    SetSceneProperty("zoom_3_fish", "Color", m_bFishInstalled ? "0xffffffff" : "0x00000000");
    SetSceneVisible("Target_S0301", hut < 5);
}

// ---- the close-ups ----

void TScreen_3_1::ShowZoom1(Open open, Animated animated)
{
    // When ShowSceneView returns false nothing below runs, so the hiding of the items and the
    // animations change only along with the view.
    if (!ShowSceneView(ViewFrom(kZoom1, ViewOriginAtCentre("Target_Tube")), m_bZoom1, open, animated, true))
        return;
    if (open) {
        m_strPasswordHint7 =
            gLocTable.Get(kTextGroup, "The number I've seen on pipe near the plane means something.");
        UnhidePickableObject("zoom_1_drum");
    } else {
        // Closing while the valve still turns jumps the animation to its last frame. The turn
        // cannot be played again, as zoom_1_target is already gone, so without this the valve
        // would be left halfway.
        if (IsSceneAnimationPlaying(kValve))
            if (AnimationContainer* valve = CachedSceneAnimation(kValve)) {
                valve->Stop();
                valve->SetFrame(valve->m_iWorkingEnd, 0, true);
            }
        HidePickableObject("zoom_1_drum");
    }
    RefreshVisuals();
}

void TScreen_3_1::ShowZoom2(Open open, Animated animated)
{
    if (!ShowSceneView(ViewFrom(kZoom2, ViewOriginAtCentre("Target_Zoom2")), m_bZoom2, open, animated, true))
        return;
    if (open) {
        PlaySceneAnimation(kWaveZoom2, true);
        UnhidePickableObject("zoom_2_fish");
    } else {
        StopSceneAnimation(kWaveZoom2);
        HidePickableObject("zoom_2_fish");
    }
    RefreshVisuals();
}

void TScreen_3_1::ShowZoom3(Open open, Animated animated)
{
    if (!ShowSceneView(ViewFrom(kZoom3, ViewOriginAtCentre("Target_Zoom3")), m_bZoom3, open, animated, true))
        return;
    if (open) {
        PlaySceneAnimation(m_bFishInstalled ? kCrabEat : kCrabLoop, true);
        UnhidePickableObject("zoom_3_screwdriver");
    } else {
        // Both are stopped, because laying the fish down while the view is open brings in the
        // eating loop after the other was started on opening.
        StopSceneAnimation(kCrabLoop);
        StopSceneAnimation(kCrabEat);
        HidePickableObject("zoom_3_screwdriver");
    }
    RefreshVisuals();
}

void TScreen_3_1::OnZoom1Close(void*)
{
    PlayGameSound(kZoomClosedSound);
    ShowZoom1(kClose, kAnimated);
}

void TScreen_3_1::OnZoom2Close(void*)
{
    PlayGameSound(kZoomClosedSound);
    ShowZoom2(kClose, kAnimated);
}

void TScreen_3_1::OnZoom3Close(void*)
{
    PlayGameSound(kZoomClosedSound);
    ShowZoom3(kClose, kAnimated);
}

// ---- clicks ----

void TScreen_3_1::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    const std::string name = widget->GetName();
    if (name == "Target_Shovel")
        return TakeShovel();
    if (name == "zoom_1_target")
        return OnValveTarget();
    // These two come before the held-item test below, so the close-ups open with an item in hand
    // too; the fish can be carried to the crab that way.
    if (name == "Target_Zoom2" || name == "Target_Zoom3") {
        HandTutorialToFrame(true);
        return name == "Target_Zoom2" ? ShowZoom2(kOpen, kAnimated) : ShowZoom3(kOpen, kAnimated);
    }
    if (name == "zoom_3_fish_target")
        return OnFishTarget();
    // With an empty list no held item can be the right one, so the targets below answer just to an
    // empty hand.
    if (HeldItemFor(*this, {}) != ItemOnTarget::None)
        return;
    if (name == "Target_Numbers")
        ShowComment("Hm, strange number... It may mean something...");
    else if (name == "Target_Tube")
        ShowZoom1(kOpen, kAnimated);
    else if (name == "Target_Back")
        LeaveForGenerator();
    else if (name == "Target_S0301")
        LeaveForHut();
}

void TScreen_3_1::TakeShovel()
{
    switch (HeldItemFor(*this, {"inventory_shovel"})) {
    case ItemOnTarget::None:
        ShowComment("It seems I should use shovel here...");
        return;
    case ItemOnTarget::Wrong:
        return;
    case ItemOnTarget::Right:
        break;
    }
    RemoveTargetObject("Target_Shovel");
    PlaySceneAnimation(kShovel, false);
    // Unlike the valve and the fish, the shovel does not go through UseUpHeldItem: it is taken off
    // the cursor and LeaveShovelInGround takes over.
    if (m_pCursor)
        m_pCursor->DetachWidget();
    LeaveShovelInGround(*this, gLocTable.GetHOItem("Shovel"));
    PlayGameSound(kShovelSound);
    m_bShovelUsed = true;
    RefreshVisuals();
}

void TScreen_3_1::OnValveTarget()
{
    // One target serves two clicks: the first sets the valve from the inventory, the second turns
    // it and makes the reel pickable. The inner test keeps a further click from adding the reel
    // twice.
    if (m_bValveSet) {
        if (m_bValveTurned)
            return;
        PlaySceneAnimation(kValve, false);
        PlayGameSound(kValveSound);
        AddPickableObject("zoom_1_drum", "inventory_drum", gLocTable.GetHOItem("Reel"), true, false);
        RemoveTargetObject("zoom_1_target");
        m_bValveTurned = true;
        return;
    }
    switch (HeldItemFor(*this, {"inventory_valve"})) {
    case ItemOnTarget::None:
        ShowComment("It seems I should use set the valve here...");
        return;
    case ItemOnTarget::Wrong:
        return;
    case ItemOnTarget::Right:
        break;
    }
    m_bValveSet = true;
    UseUpHeldItem(*this);
    // Removing and adding the record again exchanges its cursor, action for hand, now that the
    // valve is to be turned.
    RemoveTargetObject("zoom_1_target");
    AddTargetObject("zoom_1_target", kHandCursor);
    RefreshVisuals();
}

void TScreen_3_1::OnFishTarget()
{
    if (HeldItemFor(*this, {"inventory_fish"}) != ItemOnTarget::Right) {
        ShowComment("If something could distract this crab...");
        return;
    }
    UseUpHeldItem(*this);
    RemoveTargetObject("zoom_3_fish_target");
    // The flag is set before the crab moves, so the screwdriver can be taken at once, without
    // waiting for the animation's end.
    m_bFishInstalled = true;
    if (TutorialWindowOpen() && gGameApp)
        gGameApp->m_TutorialWindow.Close();
    // The window is closed before the number moves on, so the next message opens afresh: laying
    // down the fish at step 4 leads to step 5, the screwdriver.
    ++m_iCurrentMessage;
    ShowTutorialMessage();
    PlaySceneAnimation(kCrabMove, false, MakeCallback(this, &TScreen_3_1::OnCrabMoveEnd));
    RefreshVisuals();
}

// The sound plays also when the way is still closed.
void TScreen_3_1::LeaveForGenerator()
{
    PlayGameSound(kLeaveSound);
    if (SceneCurState(STATE_SCREEN_3_2) <= 0) {
        ShowComment("It seems I should look around here first before going away of the shore...");
        return;
    }
    // A second click during the fade must not start another one.
    if (IsFadeOutRunning())
        return;
    if (auto* generator = dynamic_cast<TSceneResourceFolders*>(gGameApp ? gGameApp->GetScene(STATE_SCREEN_3_3) : nullptr))
        generator->ListResourceFolders(true);
    if (TutorialWindowOpen())
        gGameApp->m_TutorialWindow.Close();
    FadeOutToState(STATE_SCREEN_3_3);
}

void TScreen_3_1::LeaveForHut()
{
    // Leaving by the sparkles' way finishes step 6; the bound keeps the number at 7, the last
    // step, however often the player goes there.
    if (m_iCurrentMessage < 7)
        ++m_iCurrentMessage;
    PlayGameSound(kLeaveSound);
    if (IsFadeOutRunning())
        return;
    if (auto* hut = dynamic_cast<TSceneResourceFolders*>(gGameApp ? gGameApp->GetScene(STATE_SCREEN_3_2) : nullptr))
        hut->ListResourceFolders(true);
    FadeOutToState(STATE_SCREEN_3_2);
}

void TScreen_3_1::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    // A null widget or record becomes an empty string, which matches none of the cases below, so
    // the click falls through to the base class.
    const std::string item = record ? record->invWidgetName : std::string();
    const std::string name = widget ? widget->GetName() : std::string();
    if (item == "inventory_drum") {
        m_bDrumFound = true;
        RemoveTargetObject("Target_Tube");
        CloseSolved();
        RefreshVisuals();
        THiddenObjectGame::OnPickableObjectClick(widget, record);
        auto* cliff = gGameApp ? dynamic_cast<TScreen_3_4*>(gGameApp->GetScene(STATE_SCREEN_3_4)) : nullptr;
        // Asked after the base call has handled the pick, so that the inventory can already hold
        // the drum.
        if (cliff && m_pInventory && m_pInventory->HasItem("inventory_drum") && cliff->WinchPartsAvailable())
            ShowComment("Now I can try assemble crane on the cliff.");
        return;
    }
    if (name == "zoom_2_fish" && item == "inventory_fish") {
        HandTutorialToFrame(false);
        m_bFishFound = true;
        RemoveTargetObject("Target_Zoom2");
        CloseSolved();
        RefreshVisuals();
        return THiddenObjectGame::OnPickableObjectClick(widget, record);
    }
    if (name == "zoom_3_screwdriver" && item == "inventory_screwdriver") {
        // Returning without the base call leaves the screwdriver where it is. The attack is not
        // restarted while it still plays, so quick clicks do not make it jump back.
        if (!m_bFishInstalled) {
            if (!IsSceneAnimationPlaying(kCrabAttack))
                PlaySceneAnimation(kCrabAttack, false);
            ShowComment("This crab is dangerous. It is better not to disturb it.");
            return;
        }
        HandTutorialToFrame(false);
        m_bScrewdriwerFound = true;
        RemoveTargetObject("Target_Zoom3");
        CloseSolved();
        RefreshVisuals();
        return THiddenObjectGame::OnPickableObjectClick(widget, record);
    }
    THiddenObjectGame::OnPickableObjectClick(widget, record);
}
