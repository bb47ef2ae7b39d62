/*
 * Runs the scene of the lion statue and its three close-ups: the rope and the red chalk, the ice
 * that falls after a melody, and the note with the blue chalk. OnTargetClick opens a close-up,
 * applies the held item or leaves for another scene, and animation ends return through
 * OnRopeLowered and OnIceFallen. Progress made elsewhere is read live from the windmill puzzle,
 * the mouse scene and the location's hint object. RefreshVisuals derives widget visibility from
 * that progress and the scene's own flags, so it is called again after a change to a flag it
 * reads. m_iCurState only records whether the trailer has been started.
 */
#include "scenes/location2/TScreen_2_4.h"

#include <iterator>

#include "files/LocTable.h"
#include "frontend/TTrailer.h"
#include "hogame/GameApp.h"
#include "hogame/THintWindow.h"
#include "hogame/TLocation2Hint.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"
#include "scenes/location2/TPuzzle_2_4A.h"
#include "scenes/location2/TScreen_2_6.h"
#include "sound/MusicPlayer.h"

namespace {

constexpr const char* kTextGroup = "screen_2_4";
const Location2Row kRow = {
    .name = "Screen_2_4",
    .textGroup = kTextGroup,
    .parent = STATE_SCREEN_2_9,
    .canGoBack = true,
    .listParentFolders = true,
    .tasks = SceneTasks::Location2,
    .mainLayout = "screen\\Screen_2_4\\layout.xml",
    .backgroundLoop = 66,
};

constexpr const char* kZoom1Layout = "screen\\Screen_2_4\\zoom_1\\layout.xml";
constexpr const char* kZoom2Layout = "screen\\Screen_2_4\\Zoom_2\\layout.xml";
constexpr const char* kZoom3Layout = "screen\\Screen_2_4\\Zoom_3\\layout.xml";
constexpr SceneView kZoom1 = {.frame = TZoomFrameKind::Mini, .layout = kZoom1Layout, .blur = "zoom1_blur2_4",
                              .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S24_ZOOM1_CLOSE"};
constexpr SceneView kZoom2 = {.frame = TZoomFrameKind::Zoom, .layout = kZoom2Layout, .blur = "zoom2_blur2_4",
                              .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S24_ZOOM2_CLOSE"};
constexpr SceneView kZoom3 = {.frame = TZoomFrameKind::Zoom, .layout = kZoom3Layout, .blur = "zoom3_blur2_4",
                              .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S24_ZOOM3_CLOSE"};

constexpr const char* kIce = "screen\\screen_2_4\\zoom_2\\ice.xml";
constexpr const char* kRope = "screen\\screen_2_4\\zoom_1\\rope.xml";
constexpr const char* kHeadOpen = "screen\\screen_2_4\\head_open.xml";

// The ice and rope rows carry the same end handlers that are passed when the animations are
// started by a click, so a change to one place needs the other. The head's animation has none,
// because its coin is added without waiting for the end.
constexpr TSceneScreen::SavedAnimation kSavedAnimations[] = {
    {kIce, "ice", TSceneScreen::End<&TScreen_2_4::OnIceFallen>},
    {kRope, "rope", TSceneScreen::End<&TScreen_2_4::OnRopeLowered>},
    {kHeadOpen, "head_open"},
};

constexpr const char* kReel = "zoom2_reel_with_hook";
constexpr const char* kYellowChalk = "zoom2_chalk_yell";
constexpr const char* kBlueChalk = "chalk_blue";
constexpr const char* kRedChalk = "zoom1_chalk_red";
constexpr const char* kLionHeadItem = "inventory_lion_head";
constexpr const char* kWelderItem = "inventory_autogen";

constexpr int kZoomCursor = 13;
constexpr int kHandCursor = 14;
constexpr int kActionCursor = 2;
constexpr int kBackCursor = 5;
constexpr int kForwardCursor = 6;
constexpr int kWolfSound = 73;
constexpr int kIceFallSound = 98;
constexpr int kCutSceneTrack = 4;

// The melody from its last note to its first: the stack's top is the piece expected next.
constexpr const char* kMelody[] = {"zoom2_i5_b", "zoom2_i3_b", "zoom2_i5_b", "zoom2_i1_b", "zoom2_i4_b"};
// Each piece's note by the digit in its name.
struct Note {
    int sound;
    const char* text;
};
// Indexed by the digit less one, so the row order matters: piece 3 takes the row at index 2, which
// is "Note D#".
constexpr Note kNotes[] = {{92, "Note A#"}, {93, "Note B#"}, {94, "Note D#"}, {95, "Note E#"}, {96, "Note G#"}};

const char* Text(const char* key) { return gLocTable.Get(kTextGroup, key); }
void Say(const char* key) { ShowHintWindowText(Text(key)); }

bool WindmillSolved()
{
    // A missing app or scene, or a scene of another type, counts as not solved. The two functions
    // after this one follow the same rule.
    const auto* puzzle = gGameApp ? dynamic_cast<TPuzzle_2_4A*>(gGameApp->GetScene(STATE_PUZZLE_2_4A)) : nullptr;
    return puzzle && puzzle->m_bPuzzleSolved;
}
bool FanSet()
{
    const auto* puzzle = gGameApp ? dynamic_cast<TPuzzle_2_4A*>(gGameApp->GetScene(STATE_PUZZLE_2_4A)) : nullptr;
    return puzzle && puzzle->m_bFanSet;
}
bool MouseSolved()
{
    const auto* mouse = gGameApp ? dynamic_cast<TScreen_2_6*>(gGameApp->GetScene(STATE_SCREEN_2_6)) : nullptr;
    return mouse && mouse->m_bMouseSolved;
}
// The member pointer chooses which flag to read, and a missing hint object reads as false.
bool HintFlag(bool TLocation2Hint::*member)
{
    const TLocation2Hint* hint = GameLocation2Hint();
    return hint && hint->*member;
}
bool LocationHint()
{
    TLocation2Hint* hint = GameLocation2Hint();
    return hint && hint->MakeHint();
}

// Applies one layer to the widgets the manager returns for a layout; without a manager it does
// nothing.
void SetLayoutLayer(const char* layout, const char* layer)
{
    if (gLayoutManager)
        SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(layout), "Layer", layer);
}

} // namespace

TScreen_2_4::TScreen_2_4()
    : TLocation2Screen(kRow), m_startTrailer(MakeCallback(this, &TScreen_2_4::StartTrailer)), m_noteText(kZoom3, "screen\\screen_2_4\\Zoom_3\\text_appear.xml",
                                         "screen\\screen_2_4\\Zoom_3\\text_dissappear.xml")
{
    m_pTrailer0204A = std::make_unique<TTrailer>(STATE_SCREEN_2_4, 2041, "screen\\Trailer0204A", false);
    // Kept as a member because StartTrailer gives the trailer only a raw pointer to it.
    m_pTrailerEnd = NewPlayMusicTrack3();
    using Fn = void (TScreen_2_4::*)(void*);
    // Paired with kHandlers by index. The first three names must match the closeCallback strings
    // of the zooms; the fourth, despite its wording, is the click on a piece of ice.
    static constexpr const char* kNames[4] = {"S24_ZOOM1_CLOSE", "S24_ZOOM2_CLOSE", "S24_ZOOM3_CLOSE",
                                              "s24_lock_click"};
    static constexpr Fn kHandlers[4] = {&TScreen_2_4::OnZoom1Close, &TScreen_2_4::OnZoom2Close,
                                        &TScreen_2_4::OnZoom3Close, &TScreen_2_4::OnIceNoteClick};
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

TScreen_2_4::~TScreen_2_4() = default;

std::vector<std::string> TScreen_2_4::ExtraLayouts() { return {kZoom1Layout, kZoom2Layout, kZoom3Layout}; }

void TScreen_2_4::AddRecords()
{
    SetZoomFrameLayers();
    SetLayoutLayer(kZoom1Layout, "10");
    SetLayoutLayer(kZoom2Layout, "11");
    SetLayoutLayer(kZoom3Layout, "11");
    for (const char* blur : {kZoom1.blur, kZoom2.blur, kZoom3.blur})
        SetSceneProperty(blur, "Layer", "0");
    for (const char* hint : {"hint_1", "hint_2", "hint_3", "hint_4"})
        AddHintObject(hint, true, false);
    AddTargetObject("Target_Zoom2", kZoomCursor);
    // Both red targets are registered, and RefreshVisuals shows at most one of them, depending on
    // whether the mouse scene is solved.
    AddTargetObject("zoom1_target_red", kHandCursor);
    AddTargetObject("zoom1_target_red_unavailable", kHandCursor);
    AddTargetObject("Target_Head", kActionCursor);
    // The red chalk and the bird coin are left out here on purpose of order: they become pickable
    // only once the rope has been lowered and the lion has its head.
    AddPickableObject(kReel, "inventory_reel_and_hook", gLocTable.GetHOItem("Reel and Hook"), true, false);
    AddPickableObject(kYellowChalk, "inventory_chalk_yell", gLocTable.GetHOItem("Yellow chalk"), true, false);
    AddPickableObject(kBlueChalk, "inventory_chalk_blue", gLocTable.GetHOItem("Blue chalk"), true, false);
    AddTargetObject("Target_Zoom3", kZoomCursor);
    AddTargetObject("Target_Door", kZoomCursor);
    AddTargetObject("Target_Mouse", kZoomCursor);
    AddTargetObject("Target_Back", kBackCursor);
    AddTargetObject("zoom2_door", kForwardCursor);
    // Shutting the zooms comes after the pickables are added, because closing zoom 3 also hides
    // the blue chalk's record.
    SetZoom1(kClose, kAtOnce);
    SetZoom2(kClose, kAtOnce);
    SetZoom3(kClose, kAtOnce);
}

void TScreen_2_4::AfterRestore()
{
    // The target is removed and added again under the same name only to change its cursor. Where
    // the door leads is decided at the click, in OnTargetClick.
    if (WindmillSolved()) {
        RemoveTargetObject("Target_Door");
        AddTargetObject("Target_Door", kForwardCursor);
    }
    // Must list the flags in the same order as the rows below, since the returned index is used on
    // both. If zooms 2 and 3 were both saved open and zoom 2 is reopened, the index is 1 and the
    // loop clears m_bZoom3. A negative index leaves the flags alone.
    bool* const kOpenFlags[] = {&m_bZoom1, &m_bZoom2, &m_bZoom3};
    const int opened = ReopenFirstSavedView({{&m_bZoom1, [this](Open open, Animated animate) { SetZoom1(open, animate); }},
                          {&m_bZoom2, [this](Open open, Animated animate) { SetZoom2(open, animate); }},
                          {&m_bZoom3, [this](Open open, Animated animate) { SetZoom3(open, animate); }}},
                         kAtOnce);
    // A close-up saved open but not opened again is shut, not left flagged open.
    for (bool* open : {&m_bZoom1, &m_bZoom2, &m_bZoom3})
        if (opened >= 0 && open != kOpenFlags[opened])
            *open = false;
    // Cleared first so that a repeated call does not add the wolf twice.
    m_AmbientSounds.m_entries.clear();
    m_AmbientSounds.Add(kWolfSound, 20.0f, 60.0f, 0.0f);
    m_AmbientSounds.Start();
}

void TScreen_2_4::AfterEntry() { RefreshVisuals(); }

void TScreen_2_4::Update()
{
    UpdateStencils();
    m_AmbientSounds.Update();
    // The trailer advances only while this scene is the current state, unlike the stencils and
    // ambient sounds above.
    if (gGameApp && gGameApp->m_iState == STATE_SCREEN_2_4 && m_pTrailer0204A)
        m_pTrailer0204A->Update();
}

void TScreen_2_4::OnAllObjectsFound()
{
    HideAllObjectWidgets();
    ResetHiddenObjectGame(false, false, false, true);
}

// ---- the widgets from the flags ----

void TScreen_2_4::RefreshVisuals()
{
    RefreshObjectWidgets();
    const bool solved = WindmillSolved();
    const bool mouse = MouseSolved();
    SetSceneVisible("door_open", solved);
    SetSceneVisible("lion_head", m_bLionHead);
    // The rope needs both the open close-up and the solved mouse scene.
    for (const char* rope : {"zoom1_rope", "zoom1_rope2", "zoom1_ropehook"})
        SetSceneVisible(rope, m_bZoom1 && mouse);
    // The particles mark the open door for as long as something behind it is still to be fetched:
    // from the solved windmill until the hint object records the pick.
    SetSceneVisible("Particle_Screen_2_6_HO", solved && !HintFlag(&TLocation2Hint::m_bAutogenPicked));
    if (gLayoutManager && gLayoutManager->FindWidget("zoom1_target_red_unavailable"))
        SetSceneVisible("zoom1_target_red_unavailable", m_bZoom1 && !mouse);
    // With zoom 1 open, an unsolved mouse scene leaves only the "unavailable" target; once it is
    // solved, this one replaces it, and using the rope hides both.
    SetSceneVisible("zoom1_target_red", m_bZoom1 && !m_bRopeUsed && mouse);
    SetSceneVisible("Target_Head", !m_bLionHead);
}

// ---- zooms ----

void TScreen_2_4::SetZoom1(Open open, Animated animate)
{
    // Zoom 1 has no target of its own name and grows from the centre of Target_Mouse. If
    // ShowSceneView reports false, neither widgets nor cursor are touched.
    if (!ShowSceneView(ViewFrom(kZoom1, ViewOriginAtCentre("Target_Mouse")), m_bZoom1, open, animate))
        return;
    RefreshVisuals();
    SetCursorKind(1);
}

void TScreen_2_4::SetZoom2(Open open, Animated animate)
{
    if (!ShowSceneView(ViewFrom(kZoom2, ViewOriginAtCentre("Target_Zoom2")), m_bZoom2, open, animate))
        return;
    // Each opening starts the melody over, so notes played before the close-up was shut do not
    // count.
    if (open)
        ResetNotes();
    RefreshVisuals();
    SetCursorKind(1);
}

void TScreen_2_4::SetZoom3(Open open, Animated animate)
{
    const SceneView view = ViewFrom(kZoom3, ViewOriginAtCentre("Target_Zoom3"));
    TZoomScreenFrame* frame = FrameOfView(view);
    // The text's fade-in is arranged before the frame starts to open. It is skipped while a tween
    // of the frame is still running, so another click in that time does not arrange it again.
    if (open && animate && !(frame && frame->m_pTweenAnimation && !frame->m_pTweenAnimation->m_bPaused))
        m_noteText.FadeInOnOpened();
    if (!ShowSceneView(view, m_bZoom3, open, animate))
        return;
    // The blue chalk is shown and hidden by hand together with the close-up it lies in.
    if (open)
        UnhidePickableObject(kBlueChalk);
    else
        HidePickableObject(kBlueChalk);
    RefreshVisuals();
    SetCursorKind(1);
}

void TScreen_2_4::OnZoom1Close(void*) { SetZoom1(kClose, kAnimated); }

void TScreen_2_4::OnZoom2Close(void*) { SetZoom2(kClose, kAnimated); }

void TScreen_2_4::OnZoom3Close(void*)
{
    // The text fades out first, and only then does OnNoteTextHidden shut the frame.
    m_noteText.FadeOutThenClose([this] { OnNoteTextHidden(); });
}

void TScreen_2_4::OnNoteTextHidden()
{
    // The trailer is hooked to the frame before the closing starts, so that it begins after the
    // close-up has gone. Stage 0 means it has not been started yet.
    if (m_iCurState == 0)
        if (TZoomScreenFrame* frame = FrameOfView(kZoom3))
            frame->WhenClosed(m_startTrailer);
    SetZoom3(kClose, kAnimated);
}

// Once per profile: the first closing of the note.
void TScreen_2_4::StartTrailer(void*)
{
    // Set when the cut-scene starts and not when the closing is requested, so the stage changes
    // only if the frame's callback really arrives.
    m_iCurState = 1;
    if (m_pTrailer0204A)
        m_pTrailer0204A->Start(m_pTrailerEnd.get());
    if (GameApp* app = gGameApp) {
        if (app->m_pMusicPlayer)
            app->m_pMusicPlayer->PlayTrack(kCutSceneTrack);
        app->m_Inventory.HideHud();
    }
}

// ---- targets and pickables ----

void TScreen_2_4::LeaveBy(void (TScreen_2_4::*handler)(void*)) { FadeOutThen(MakeCallback(this, handler)); }

void TScreen_2_4::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    const std::string name = widget->GetName();
    if (name == "Target_Head") {
        std::string held;
        const ItemOnTarget item = HeldItemFor(*this, {kLionHeadItem}, &held);
        // An empty hand gets the remark and the lion's head is used up. With any other outcome
        // this branch does nothing more.
        if (item == ItemOnTarget::None) {
            Say("It seems the head is missing...");
        } else if (item == ItemOnTarget::Right) {
            UseUpHeldItem(*this);
            m_bLionHead = true;
            RefreshVisuals();
            PlaySceneAnimation(kHeadOpen, false);
            // The coin can be picked at once, while the head's animation may still be playing.
            AddPickableObject("coin_bird", "inventory_coin_bird", gLocTable.GetHOItem("Bird"), true, false);
        }
    } else if (name == "zoom1_target_red_unavailable") {
        // The welder is recognised as an obvious idea but not used up: it brings only the advice
        // to save it.
        const ItemOnTarget item = HeldItemFor(*this, {kWelderItem});
        if (item == ItemOnTarget::None)
            Say("I can't reach red chalk...");
        else if (item == ItemOnTarget::Right)
            Say("The autogenous welder is almost empty. We should save the energy, maybe we need it later. "
                "There must be some other possibility to get the chalk.");
        RefreshVisuals();
    } else if (name == "zoom1_target_red") {
        // Set before the animation starts, so the refresh below hides the target and a second
        // click cannot lower the rope again.
        m_bRopeUsed = true;
        PlaySceneAnimation(kRope, false, MakeCallback(this, &TScreen_2_4::OnRopeLowered));
        RefreshVisuals();
    } else if (name == "Target_Mouse") {
        SetZoom1(kOpen, kAnimated);
    } else if (name == "Target_Zoom2") {
        // Once the close-up has nothing left to do, its target becomes a direct way on to scene
        // 2_8.
        if (m_bZoom2Complete)
            LeaveBy(&TScreen_2_4::GoToScreen_2_8);
        else
            SetZoom2(kOpen, kAnimated);
    } else if (name == "Target_Zoom3") {
        SetZoom3(kOpen, kAnimated);
    } else if (name == "zoom2_door") {
        LeaveBy(&TScreen_2_4::GoToScreen_2_8);
    } else if (name == "Target_Door") {
        // The same target leads to the puzzle until it is solved and to the scene behind the door
        // afterwards.
        FadeOutToState(WindmillSolved() ? STATE_SCREEN_2_6 : STATE_PUZZLE_2_4A);
    } else if (name == "Target_Back") {
        FadeOutToState(STATE_SCREEN_2_9);
    }
}

void TScreen_2_4::GoToScreen_2_8(void*)
{
    // A finished zoom 2 is shut before leaving, without animation because the scene has already
    // faded out. An unfinished one keeps its open flag.
    if (m_bZoom2Complete && m_bZoom2)
        SetZoom2(kClose, kAtOnce);
    GoToState(STATE_SCREEN_2_8);
}

bool TScreen_2_4::Taken(const char* pickable) const { return IsPickableObjectCollected(pickable); }

void TScreen_2_4::CompleteZoom2IfReady()
{
    // The ice, the reel and the yellow chalk may be completed in any order, so this is called
    // after each of them and only the last call gets through.
    if (!m_bIceDown || !Taken(kReel) || !Taken(kYellowChalk))
        return;
    m_bZoom2Complete = true;
    // Added again under the same name to swap the zoom cursor for the forward one, matching the
    // new effect of the click.
    RemoveTargetObject("Target_Zoom2");
    AddTargetObject("Target_Zoom2", kForwardCursor);
}

void TScreen_2_4::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    // The name is copied first, so the tests below do not depend on the record outliving the base
    // call.
    const std::string name = record ? record->widgetName : std::string();
    // Must run before CompleteZoom2IfReady, which asks whether the object just clicked counts as
    // collected.
    THiddenObjectGame::OnPickableObjectClick(widget, record);
    if (name == kRedChalk) {
        // The fireplace scene reads this flag to decide whether to build its second search. With
        // the chalk gone, zoom 1 is closed and its target removed, so it cannot be entered again.
        m_bRedPicked = true;
        if (TZoomScreenFrame* frame = FrameOfView(kZoom1))
            frame->CloseSolved();
        RemoveTargetObject("Target_Mouse");
    } else if (name == kReel || name == kYellowChalk) {
        CompleteZoom2IfReady();
    }
}

void TScreen_2_4::OnRopeLowered(void*)
{
    // Only now can the chalk be picked; until the rope is down there is no record of it.
    AddPickableObject(kRedChalk, "inventory_chalk_red", gLocTable.GetHOItem("Red chalk"), true, false);
}

// ---- the ice notes ----

void TScreen_2_4::ResetNotes() { m_NotesToPlay.assign(std::begin(kMelody), std::end(kMelody)); }

// With the melody complete, until zoom 2 opens again, a piece only sounds its note.
void TScreen_2_4::OnIceNoteClick(void* info)
{
    hxWidget* piece = hxCallbackSender(info);
    if (!piece)
        return;
    const std::string name = piece->GetName();
    // Taken before the stack changes, to tell the press that finishes the melody from later
    // presses, which also find the stack empty.
    const bool melodyOver = m_NotesToPlay.empty();
    // Read from the top of the stack, the pieces are expected as 4, 1, 5, 3, 5. A wrong piece
    // refills the stack and does not itself count as a first note: after 4, 1, another 4 resets
    // the melody, and 4 has to be pressed once more.
    if (!melodyOver) {
        if (name == m_NotesToPlay.back())
            m_NotesToPlay.pop_back();
        else
            ResetNotes();
    }
    // The digit is the eighth character of the name: "zoom2_i5_b" gives 5 and so the last row of
    // kNotes. A shorter name or another character gives 0, which means no sound and no text,
    // though the melody has been checked already.
    const int digit = name.size() > 7 && name[7] >= '1' && name[7] <= '5' ? name[7] - '0' : 0;
    if (digit != 0 && gGameApp) {
        const Note& note = kNotes[digit - 1];
        // Stopped first so that a quickly repeated note starts from its beginning.
        gGameApp->m_SoundEffects.Stop(note.sound);
        gGameApp->m_SoundEffects.Play(note.sound, false);
        Say(note.text);
    }
    // Passes only for the press that has just emptied the stack, so the ice falls once for each
    // completed melody.
    if (melodyOver || !m_NotesToPlay.empty())
        return;
    PlaySceneAnimation(kIce, false, MakeCallback(this, &TScreen_2_4::OnIceFallen));
    if (gGameApp)
        gGameApp->m_SoundEffects.Play(kIceFallSound, false);
}

void TScreen_2_4::OnIceFallen(void*)
{
    // The flag waits for the end of the animation; until then the close-up cannot count as
    // complete.
    m_bIceDown = true;
    CompleteZoom2IfReady();
}

// ---- state element ----

std::vector<TSceneScreen::SavedAnimation> TScreen_2_4::SavedAnimations()
{
    return {std::begin(kSavedAnimations), std::end(kSavedAnimations)};
}

// ---- hints ----

void TScreen_2_4::PointAt(const char* widget)
{
    // A negative layer means there is no place to point at, and the effect is skipped.
    const SceneViewOrigin at = ViewOriginAtCentre(widget);
    if (m_pHint && at.layer >= 0)
        m_pHint->ShowHintEffect(static_cast<int>(at.x), static_cast<int>(at.y), at.layer);
}

bool TScreen_2_4::MakeHint()
{
    const auto point = [this](const char* widget) {
        return [this, widget] {
            PointAt(widget);
            return true;
        };
    };
    const auto say = [](const char* text) {
        return [text] {
            Say(text);
            return true;
        };
    };
    const auto has = [this](const char* item) { return m_pInventory && m_pInventory->HasItem(item); };
    // The order carries meaning. Rows for an open close-up come first, each ending in one that
    // accepts whatever its state, so the rows below can assume that none is open. Among those, the
    // door is suggested until the lever is picked, then the note until the blue chalk is taken,
    // and then the door again if the fan is set or the windmill is held.
    return GiveFirstHint({
        {[this] { return HintHiddenObject(); }, [] { return true; }},
        {[this] { return HintPickableObject(); }, [] { return true; }},
        {[this] { return m_bZoom1 && !MouseSolved(); },
         say("If I was small enough I would attach a some thin rope to the chalk.")},
        {[this] { return m_bZoom1 && !m_bRopeUsed; }, point("zoom1_ropehook")},
        {[this] { return m_bZoom1; }, [this] { HintPickableObject(); return true; }},
        {[this] { return m_bZoom2 && !m_bIceDown; }, say("This ice sounds like something I've already heart.")},
        {[this] { return m_bZoom2; },
         [this] {
             // This row returns false even though it points and speaks, unlike the other rows that
             // point at a widget.
             PointAt("zoom2_door");
             Say("Let's enter this tample.");
             return false;
         }},
        {[this] { return m_bZoom3; }, [] { return LocationHint(); }},
        // No zoom is open from here on.
        {[] { return !HintFlag(&TLocation2Hint::m_bLeverPicked); }, point("Target_Door")},
        {[this] { return !Taken(kBlueChalk); },
         [this] {
             Say("It is a good idea to look at this note.");
             PointAt("Target_Zoom3");
             return true;
         }},
        {[has] { return !HintFlag(&TLocation2Hint::m_bAutogenPicked) && (FanSet() || has("inventory_windmill")); },
         point("Target_Door")},
        {[] { return !HintFlag(&TLocation2Hint::m_bAutogenPicked); },
         say("There's something missing in the door. I need to find and fix it...")},
        {[this] { return !m_bRedPicked && !Taken(kReel); }, point("Target_Zoom2")},
        {[this] { return !m_bRedPicked; }, [] { return LocationHint(); }},
        {[has] { return has(kLionHeadItem); },
         [this] {
             // Reached only after the red chalk has been picked, since the row above takes every
             // case before that.
             Say("I can fix this lion statue.");
             PointAt("Target_Head");
             return true;
         }},
        {[has] { return has("inventory_coin_bird") || has("inventory_coin_monk"); }, point("Target_Door")},
        {nullptr, [] {
             // The last resort has no condition. It passes the request to the location's hint
             // object but ignores the answer and returns false.
             LocationHint();
             return false;
         }},
    });
}
