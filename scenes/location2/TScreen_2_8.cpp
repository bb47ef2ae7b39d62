/*
 * Runs a room where turned mirrors send a ray onto lamps, and the finale that follows once all are
 * lit. Clicks change mirror positions, RefreshVisuals works out which rays show, and CheckLampRays
 * reads those widgets to start lamps, so the redraw has to come first. A full set of lamps lets
 * the ring in the zoom open the skull's door. Taking the skull starts a chain in which the end of
 * each animation or trailer calls the next step. Flags record how far it got, and ResumeFinale
 * picks up a chain that a saved game has cut.
 */
#include "scenes/location2/TScreen_2_8.h"

#include <iterator>

#include "files/LocTable.h"
#include "frontend/TTrailer.h"
#include "hogame/GameApp.h"
#include "hogame/THintManager.h"
#include "hogame/THintWindow.h"
#include "hogame/TLocation2Hint.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/AnimationContainer.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"
#include "scenes/common/SceneView.h"
#include "sound/MusicPlayer.h"

namespace {

constexpr const char* kTextGroup = "screen_2_8";
const Location2Row kRow = {
    .name = "Screen_2_8",
    .textGroup = kTextGroup,
    .tasks = SceneTasks::Location2,
    .mainLayout = "screen\\Screen_2_8\\layout.xml",
    .miniFrameOnly = true,
};

constexpr const char* kZoom1Layout = "screen\\Screen_2_8\\zoom_1\\layout.xml";
constexpr const char* kCutSceneLayout = "Screen\\Trailer0208A\\layout.xml";
constexpr const char* kCutSceneStart = "Screen\\Trailer0208A\\Start.xml";
constexpr const char* kCutSceneLoop = "Screen\\Trailer0208A\\loop1.xml";
constexpr const char* kCutSceneFadeOut = "screen\\Trailer0208A\\fadeout.xml";
constexpr const char* kClosetDoor = "screen\\screen_2_8\\door_open.xml";
constexpr const char* kSkullDoor = "screen\\screen_2_8\\zoom_1\\door_open.xml";
constexpr const char* kSkullLoop = "screen\\screen_2_8\\zoom_1\\scull_loop.xml";
constexpr const char* kRays = "screen\\screen_2_8\\rays.xml";
constexpr const char* kLamp8 = "screen\\screen_2_8\\l8.xml";
constexpr const char* kSkull = "zoom1_scull";
constexpr const char* kZoom1Close = "S28_ZOOM1_CLOSE";
constexpr int kActionCursor = 2;
constexpr int kZoomCursor = 13;
constexpr int kBackCursor = 5;

constexpr SceneView kZoom1View = {.frame = TZoomFrameKind::Mini, .layout = kZoom1Layout, .blur = "Zoom_1_blur",
                                  .x = 512.0f, .y = 384.0f, .layer = 0, .closeCallback = kZoom1Close};

// Entry i belongs to lamp i + 1. OnLampLit reads the lamp's number back from the digit before
// ".xml", so a file's name and its place here have to agree.
constexpr const char* kLampFiles[TScreen_2_8::kLamps] = {
    "screen\\screen_2_8\\l1.xml", "screen\\screen_2_8\\l2.xml", "screen\\screen_2_8\\l3.xml",
    "screen\\screen_2_8\\l4.xml", "screen\\screen_2_8\\l5.xml", "screen\\screen_2_8\\l6.xml",
    "screen\\screen_2_8\\l7.xml", kLamp8,
};

// A ray shows when every widget after it shows: the beam it comes from and the mirror's position
// that sends it on. Each source is decided by an earlier row (or is the first ray).
const char* const MirrorRayTable[][4] = {
    {"r2_1", "r1", "m2_1", nullptr}, {"r2_2", "r1", "m2_2", nullptr},
    {"r2_3", "r1", "m2_3", nullptr}, {"r3_1", "r2_1", "m3_1", nullptr},
    {"r3_2", "r2_1", "m3_2", nullptr}, {"r3_3", "r2_1", "m3_3", nullptr},
    {"r4_1", "r3_2", "m4_1", nullptr}, {"r4_2", "r3_2", "m4_2", nullptr},
    {"r4_3", "r3_2", "m4_3", nullptr}, {"r4_f1", "r2_2", "m4_1", nullptr},
    {"r4_f2", "r2_2", "m4_2", nullptr}, {"r4_f3", "r2_2", "m4_3", nullptr},
    {"r5_1", "r4_1", "m5_1", nullptr}, {"r5_2", "r4_1", "m5_2", nullptr},
    {"r5_3", "r4_1", "m5_3", nullptr}, {"r6_1", "r4_3", "m6_1", nullptr},
    {"r6_2", "r4_3", "m6_2", nullptr}, {"r6_3", "r4_3", "m6_3", nullptr},
    {"r7_1", "r3_1", "m7_1", nullptr}, {"r7_2", "r3_1", "m7_2", nullptr},
    {"r7_3", "r3_1", "m7_3", nullptr}, {"r6_f1", "r7_2", "m6_1", nullptr},
    {"r6_f2", "r7_2", "m6_2", nullptr}, {"r6_f3", "r7_2", "m6_3", nullptr},
    {nullptr},
};

// The ray that lights each of the first seven lamps (the closet lights the eighth).
struct LampRay {
    char index;
    const char* animation;
    const char* ray;
};
// The index counts from 0 while files and widgets count from 1: '3' goes with l4.xml. Rays r2_1,
// r2_2 and r2_3 exclude one another, so no single setting lights all seven; each lamp stays lit
// once its ray has reached it.
const LampRay LampRayTable[] = {
    {'0', "screen\\screen_2_8\\l1.xml", "r5_2"}, {'1', "screen\\screen_2_8\\l2.xml", "r5_1"},
    {'2', "screen\\screen_2_8\\l3.xml", "r4_f2"}, {'3', "screen\\screen_2_8\\l4.xml", "r2_3"},
    {'4', "screen\\screen_2_8\\l5.xml", "r6_2"}, {'5', "screen\\screen_2_8\\l6.xml", "r7_1"},
    {'6', "screen\\screen_2_8\\l7.xml", "r6_1"},
};

// Each mirror stands in one of its three positions.
constexpr int kMirrorPositions = 3;

// Saved in this order; replayed in it too, but the skull's door first.
constexpr TSceneScreen::SavedAnimation kSavedAnimations[] = {
    {kClosetDoor, "door_open", TSceneScreen::End<&TScreen_2_8::OnClosetOpened>},
    {kSkullDoor, "zoom_door_open", TSceneScreen::End<&TScreen_2_8::OnSkullDoorOpened>, false, true},
    {kLampFiles[0], "l1", TSceneScreen::End<&TScreen_2_8::OnLampLit>},
    {kLampFiles[1], "l2", TSceneScreen::End<&TScreen_2_8::OnLampLit>},
    {kLampFiles[2], "l3", TSceneScreen::End<&TScreen_2_8::OnLampLit>},
    {kLampFiles[3], "l4", TSceneScreen::End<&TScreen_2_8::OnLampLit>},
    {kLampFiles[4], "l5", TSceneScreen::End<&TScreen_2_8::OnLampLit>},
    {kLampFiles[5], "l6", TSceneScreen::End<&TScreen_2_8::OnLampLit>},
    {kLampFiles[6], "l7", TSceneScreen::End<&TScreen_2_8::OnLampLit>},
    {kLampFiles[7], "l8", TSceneScreen::End<&TScreen_2_8::OnLampLit>},
    {kSkullLoop, "scull_loop"},
    {kCutSceneStart, "Trailer0208A", TSceneScreen::End<&TScreen_2_8::OnCutSceneOpened>},
    {kCutSceneLoop, "Trailer0208Aloop1"},
    {kCutSceneFadeOut, "Trailer0208Afadeout", TSceneScreen::End<&TScreen_2_8::OnCutSceneFadedOut>},
};

// Mirror 0 at position 0 is "m2_1". The numbers start at 2 because "m1_1" and "m1_2" belong to the
// mirror the player has to put in, which does not turn.
std::string MirrorWidget(int mirror, int position)
{
    return "m" + std::to_string(mirror + 2) + "_" + std::to_string(position + 1);
}

bool WidgetShown(const char* name)
{
    hxWidget* widget = gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr;
    return widget && widget->GetIntByName("Visible") != 0;
}

// True during any of the three stages before the end trailers: the opening, the waiting loop and
// the fade-out.
bool CutSceneRunning()
{
    for (const char* file : {kCutSceneStart, kCutSceneLoop, kCutSceneFadeOut})
        if (IsSceneAnimationPlaying(file))
            return true;
    return false;
}

TZoomScreenFrame* MiniFrame() { return gGameApp ? &gGameApp->m_miniZoomFrame : nullptr; }

} // namespace

// The trailers are started with plain pointers to the callbacks, so the callbacks are made once
// here and kept as members for as long as the scene lives.
TScreen_2_8::TScreen_2_8()
    : TLocation2Screen(kRow),
      m_pTrailer0208B(std::make_unique<TTrailer>(STATE_SCREEN_2_8, 2081, "screen\\Trailer0208B", false)),
      m_pTrailerEnd(std::make_unique<TTrailer>(STATE_SCREEN_2_8, 2082, "screen\\Trailer_208_end", false)),
      m_pTrailerEnd2(std::make_unique<TTrailer>(STATE_SCREEN_2_8, 2083, "screen\\Trailer_208_end2", false)),
      m_skullZoomClosed(MakeCallback(this, &TScreen_2_8::OnSkullZoomClosed)),
      m_pOnTrailer0208BEnd(NewPlayMusicTrack3()),
      m_pOnEndTrailer1Done(MakeCallback(this, &TScreen_2_8::OnEndTrailer1Done)),
      m_pOnEndTrailer2Done(MakeCallback(this, &TScreen_2_8::OnEndTrailer2Done))
{
    using Fn = void (TScreen_2_8::*)(void*);
    static constexpr const char* kNames[1] = {kZoom1Close};
    static constexpr Fn kHandlers[1] = {&TScreen_2_8::OnZoom1Close};
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

// Defined here, where TTrailer is a complete type, as std::unique_ptr needs in order to delete
// one.
TScreen_2_8::~TScreen_2_8() = default;

std::vector<std::string> TScreen_2_8::ListResourceFolders(bool withNeighbours)
{
    std::vector<std::string> folders = {"screen\\Screen_2_8", "screen\\Screen_2_8\\zoom_1", "screen\\minizoomframe",
                                        "screen\\zoomframe", "screen\\cursor", "screen\\inventory"};
    if (!withNeighbours || !gGameApp)
        return folders;
    // The neighbours are asked for their own neighbours too. This scene must not be among those,
    // or the calls would go round without end. Scenes that list no folders fail the cast and are
    // passed over.
    for (GameState state : {STATE_SCREEN_3_2, STATE_SCREEN_3_3})
        if (auto* neighbour = dynamic_cast<TSceneResourceFolders*>(gGameApp->GetScene(state)))
            for (std::string& folder : neighbour->ListResourceFolders(true))
                folders.push_back(std::move(folder));
    return folders;
}

// ---- entry ----

std::vector<std::string> TScreen_2_8::ExtraLayouts() { return {kZoom1Layout}; }

void TScreen_2_8::AddRecords()
{
    if (gLayoutManager)
        SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(kZoom1Layout), "Layer", "10");
    // Set after the whole zoom layout has been raised to layer 10, so that the blur ends up below
    // it.
    SetSceneProperty(kZoom1View.blur, "Layer", "0");
    if (TZoomScreenFrame* frame = MiniFrame())
        SetFrameClipLayer(*frame, 10);
    for (int i = 1; i <= 4; ++i)
        AddHintObject("hint_" + std::to_string(i), true, false);
    AddTargetObject("Target_Back", kBackCursor);
    AddTargetObject("target_mirror", kActionCursor);
    AddTargetObject("target_zoom", kZoomCursor);
    AddTargetObject("zoom1_ring_2", kActionCursor);
    AddTargetObject("door", kActionCursor);
    AddPickableObject("lion_head", "inventory_lion_head", gLocTable.GetHOItem("Lion head"), true, false);
    // Also counts the positions of each mirror, which AfterRestore, RefreshVisuals and TurnMirror
    // rely on.
    AddMirrorTargets();
    if (gGameApp)
        m_pObjectList = gGameApp->m_pHOListPic;
    SetZoom1(kAtOnce, kClose);
}

// Once the finale has run to its end, a later entry is passed straight on to scene 3_1. The end of
// the finale itself goes to STATE_SCREEN_1_1.
bool TScreen_2_8::HandsOn()
{
    if (!m_bSwitchToScr_3_1 || !gGameApp)
        return false;
    gGameApp->SetState(STATE_SCREEN_3_1, false);
    return true;
}

void TScreen_2_8::AfterRestore()
{
    // A profile may hold any position: it counts around the mirror's own positions.
    for (int j = 0; j < kMirrors; ++j)
        if (m_mirrorCount[j] > 0)
            m_mirrorPos[j] = ((m_mirrorPos[j] % m_mirrorCount[j]) + m_mirrorCount[j]) % m_mirrorCount[j];
    if (m_bZoom1 && !FinaleBrokenOff()) {
        // Lowered first so that the saved zoom is opened as a change from closed. A broken finale
        // keeps its zoom shut, since ResumeFinale takes over.
        m_bZoom1 = false;
        SetZoom1(kAtOnce, kOpen);
    }
}

// The finale's links between its saved animations live only in the running game: a game saved between
// them holds the skull taken and none of the cut-scene's animations running.
bool TScreen_2_8::FinaleBrokenOff() const { return m_bSkullTaken && !m_bSwitchToScr_3_1 && !CutSceneRunning(); }

void TScreen_2_8::AfterEntry()
{
    if (!gGameApp || gGameApp->m_iState != STATE_SCREEN_2_8)
        return;
    // After the entry's own update: a loaded game's strip is read once the entry is over.
    m_bResumeFinale = FinaleBrokenOff();
    PlaySceneAnimation(kRays, true);
    RefreshVisuals();
}

void TScreen_2_8::Update()
{
    UpdateStencils();
    if (!gGameApp || gGameApp->m_iState != STATE_SCREEN_2_8)
        return;
    // Done here and not in AfterEntry, which only raises the flag. ResumeFinale lowers it at once,
    // so the finale is resumed a single time.
    if (m_bResumeFinale)
        ResumeFinale();
    for (TTrailer* trailer : {m_pTrailer0208B.get(), m_pTrailerEnd.get(), m_pTrailerEnd2.get()})
        if (trailer)
            trailer->Update();
}

void TScreen_2_8::ResumeFinale()
{
    m_bResumeFinale = false;
    SetZoom1(kAtOnce, kClose);
    EmptySceneInventory();
    // m_bTrailer1Finnished is set when the cut-scene's opening has ended. With it the resumed game
    // goes straight to the end trailers; without it the cut-scene starts from its beginning.
    if (m_bTrailer1Finnished)
        OnCutSceneFadedOut();
    else
        OnSkullZoomClosed();
}

// ---- the widgets from the state ----

void TScreen_2_8::RefreshVisuals()
{
    RefreshObjectWidgets();
    SetSceneVisible("m1_1", !m_bMirrorPlaced);
    SetSceneVisible("m1_2", m_bMirrorPlaced);
    // The first ray depends on the placed mirror alone. It and the mirrors' positions are set
    // before the table is walked, because the table reads their visibility from the widgets.
    SetSceneVisible("r1", m_bMirrorPlaced);
    for (int j = 0; j < kMirrors; ++j)
        for (int p = 0; p < m_mirrorCount[j]; ++p)
            SetSceneVisible(MirrorWidget(j, p), m_mirrorPos[j] == p);
    // One pass is enough because a row's source ray has been decided above it. With m2_1, m3_2 and
    // m4_1 showing, r1 gives r2_1, that gives r3_2, and that gives r4_1; r4_f1 stays hidden, as it
    // needs r2_2.
    for (const auto* row = MirrorRayTable; (*row)[0]; ++row) {
        bool shown = true;
        for (const char* const* condition = *row + 1; *condition; ++condition)
            shown = shown && WidgetShown(*condition);
        SetSceneVisible((*row)[0], shown);
    }
    if (m_bZoom1 && !m_bScullDoorOpened)
        for (int n = 1; n <= kLamps; ++n)
            SetSceneVisible("zoom1_l" + std::to_string(n), m_bLightEnabled[n - 1]);
    // What the room's animations leave behind, as a load finds it.
    for (int n = 1; n <= kLamps; ++n)
        if (m_bLightEnabled[n - 1])
            SetSceneProperty("lamp" + std::to_string(n), "Color", "0xffffffff");
    // The eighth lamp's first flag doubles as the record of the open closet: OnClosetOpened starts
    // that lamp, and no ray does.
    const bool closetOpen = m_bLightPreEnabled[kLamps - 1];
    SetSceneVisible("door", !closetOpen);
    if (closetOpen)
        SetSceneProperty("door_open", "Color", "0xffffffff");
    bool chalkLies = false;
    // The chalk shows only while its record exists and is neither taken away nor hidden. Before
    // the closet opens there is no such record, so it stays out of sight.
    for (const PickableObject& p : m_PickableObjects)
        chalkLies = chalkLies || (p.widgetName == "chalk_white" && p.bVisible && !p.bHidden);
    SetSceneVisible("chalk_white", chalkLies);
    if (m_bZoom1 && m_bScullDoorOpened)
        SetSceneVisible("zoom1_door", false);
}

// ---- the zoom ----

void TScreen_2_8::SetZoom1(Animated animated, Open open)
{
    // A false result means there is nothing to redraw and the cursor is left as it is.
    if (!ShowSearchView(*this, ViewFrom(kZoom1View, ViewOriginAtCentre("target_zoom")), m_bZoom1, open, animated))
        return;
    RefreshVisuals();
    SetCursorKind(1);
}

void TScreen_2_8::OnZoom1Close(void*) { SetZoom1(kAnimated, kClose); }

void TScreen_2_8::OnAllObjectsFound()
{
    HideAllObjectWidgets();
    ResetHiddenObjectGame(false, false, false, true);
    SetZoom1(kAnimated, kClose);
}

// ---- clicks ----

void TScreen_2_8::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    const std::string name = widget->GetName();
    if (name == "Target_Back") {
        FadeOutToState(STATE_SCREEN_2_4);
    } else if (name == "target_mirror") {
        PlaceMirror(widget);
    } else if (name == "door") {
        // The target goes before the animation starts, so a second click cannot start the door
        // again while it opens. The ring below is handled the same way.
        RemoveTargetObject("door");
        PlaySceneAnimation(kClosetDoor, false, MakeCallback(this, &TScreen_2_8::OnClosetOpened));
    } else if (name == "target_zoom") {
        SetZoom1(kAnimated, kOpen);
    } else if (name == "zoom1_ring_2") {
        if (!AllLampsEnabled()) {
            ShowComment("I hear click effect, but nothing happens");
            return;
        }
        RemoveTargetObject("zoom1_ring_2");
        PlaySceneAnimation(kSkullDoor, false, MakeCallback(this, &TScreen_2_8::OnSkullDoorOpened));
    } else {
        // Any other target is tried as a mirror; a name that fits none of them has no effect.
        TurnMirror(name);
    }
}

void TScreen_2_8::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    // Tells the location's hint that the white chalk has been found; the pick-up itself is left to
    // the base class.
    if (record && record->widgetName == "chalk_white")
        if (TLocation2Hint* hint = GameLocation2Hint())
            hint->m_bWhitePicked = true;
    THiddenObjectGame::OnPickableObjectClick(widget, record);
}

void TScreen_2_8::OnClosetOpened(void*)
{
    // The record has to exist before RefreshVisuals, which looks for it to decide whether the
    // chalk is shown.
    AddPickableObject("chalk_white", "inventory_chalk_white", gLocTable.GetHOItem("White chalk"), true, false);
    StartLamp(kLamps - 1);
    RefreshVisuals();
}

void TScreen_2_8::OnSkullDoorOpened(void*)
{
    m_bScullDoorOpened = true;
    AddTaskObject(kSkull, kSkull, true, false);
    // From here on the way back to scene 2_4 is closed, and the skull is the next thing to take.
    RemoveTargetObject("Target_Back");
    PlaySceneAnimation(kSkullLoop, true);
    RefreshVisuals();
}

// ---- hints ----

bool TScreen_2_8::MakeHint()
{
    const auto sparkle = [this](const char* widget, const char* text) {
        // The inner lambda copies the two pointers, since it is called after sparkle has returned.
        // A null widget leaves out the effect and a null text the comment.
        return [this, widget, text] {
            if (widget)
                ShowSceneHintAtWidget(*this, widget);
            if (text)
                ShowComment(text);
            return true;
        };
    };
    const bool lit = AllLampsEnabled();
    if (m_bZoom1)
        return GiveFirstHint({
            {[&] { return !lit; }, sparkle(nullptr, "It seems that petals are connected to lamps in the room some way.")},
            {[&] { return !m_bScullDoorOpened; }, sparkle("zoom1_ring_2", "Button should be working now.")},
            {[] { return true; }, sparkle(kSkull, "Take the skull.")},
        });
    // The rows stand in order of urgency, with an open skull door first. For hidden and pickable
    // objects the condition itself gives the hint and reports whether it could, so the action has
    // nothing left to do.
    return GiveFirstHint({
        {[&] { return m_bScullDoorOpened && !m_bSkullTaken; }, sparkle("target_zoom", "Let's look here...")},
        {[this] { return HintHiddenObject(); }, [] { return true; }},
        {[this] { return HintPickableObject(); }, [] { return true; }},
        {[&] { return !m_bLightPreEnabled[kLamps - 1]; }, sparkle("door", "Hm... what is there in the closet?")},
        {[&] { return !m_bMirrorPlaced; }, sparkle("target_mirror", "There's something need to be set here...")},
        {[&] { return !lit; }, sparkle(nullptr, "Rotate mirrors to light all lamps...")},
        {[&] { return !m_bSkullTaken; }, sparkle("target_zoom", "Let's look here...")},
    });
}

// ---- the mirrors and the lamps ----

bool TScreen_2_8::AllLampsEnabled() const
{
    for (bool lit : m_bLightEnabled)
        if (!lit)
            return false;
    return true;
}

void TScreen_2_8::AddMirrorTargets()
{
    for (int j = 0; j < kMirrors; ++j) {
        m_mirrorCount[j] = 0;
        // Counts m2_1, m2_2 and so on up to the first name the layout lacks; a gap in the
        // numbering would hide the positions after it. Each position is its own widget and so
        // needs its own target.
        while (gLayoutManager && gLayoutManager->FindWidget(MirrorWidget(j, m_mirrorCount[j]))) {
            AddTargetObject(MirrorWidget(j, m_mirrorCount[j]), kActionCursor);
            ++m_mirrorCount[j];
        }
    }
}

// The counts stay as they are, so RefreshVisuals goes on showing each mirror in its last position.
void TScreen_2_8::RemoveMirrorTargets()
{
    for (int j = 0; j < kMirrors; ++j)
        for (int p = 0; p < m_mirrorCount[j]; ++p)
            RemoveTargetObject(MirrorWidget(j, p));
}

void TScreen_2_8::PlaceMirror(hxWidget* widget)
{
    // An empty hand makes the hint system look for the mirror and shows a comment. A wrong item
    // does nothing more here, and only the right one goes on to be used up.
    switch (HeldItemFor(*this, {"inventory_mirror"})) {
    case ItemOnTarget::None:
        if (TLocation2Hint* hint = GameLocation2Hint())
            hint->m_bToFindMirror = true;
        ShowComment("There's something need to be set here...");
        return;
    case ItemOnTarget::Wrong:
        return;
    case ItemOnTarget::Right:
        break;
    }
    if (gGameApp && gGameApp->m_HintManager)
        gGameApp->m_HintManager->ShowNicelyEffectOnWidget(widget);
    RemoveTargetObject("target_mirror");
    UseUpHeldItem(*this);
    m_bMirrorPlaced = true;
    RefreshVisuals();
    // The new ray may fall on a lamp at once, because the other mirrors can have been turned
    // before this one was in place.
    CheckLampRays();
}

void TScreen_2_8::TurnMirror(const std::string& name)
{
    for (int j = 0; j < kMirrors; ++j)
        for (int p = 0; p < m_mirrorCount[j]; ++p)
            if (name == MirrorWidget(j, p)) {
                // A click moves the mirror on by one and wraps: with three positions, 0, 1, 2 and
                // then 0 again. Whichever position was clicked, the count goes on from the stored
                // one.
                m_mirrorPos[j] = (m_mirrorPos[j] + 1) % m_mirrorCount[j];
                RefreshVisuals();
                CheckLampRays();
                return;
            }
}

// Reads the rays as RefreshVisuals has just left them, so both callers redraw first. A lamp that
// has already been started is passed over, which keeps its animation from starting again each time
// the ray returns.
void TScreen_2_8::CheckLampRays()
{
    for (const LampRay& row : LampRayTable) {
        const int index = row.index - '0';
        hxWidget* ray = gLayoutManager ? gLayoutManager->FindWidget(row.ray) : nullptr;
        if (ray && ray->GetIntByName("Visible") == 1 && !m_bLightPreEnabled[index])
            StartLamp(index);
    }
}

// A lamp has two flags. This one is set when its animation starts and bars a second start;
// m_bLightEnabled follows in OnLampLit when the animation ends.
void TScreen_2_8::StartLamp(int index)
{
    m_bLightPreEnabled[index] = true;
    PlaySceneAnimation(kLampFiles[index], false, MakeCallback(this, &TScreen_2_8::OnLampLit));
}

void TScreen_2_8::OnLampLit(void* info)
{
    const std::string file = EndedAnimationName(info);
    // The eighth lamp comes from the closet and also starts a trailer, for which the music changes
    // and the scene's controls are hidden.
    if (file == kLamp8) {
        if (m_pTrailer0208B)
            m_pTrailer0208B->Start(m_pOnTrailer0208BEnd.get());
        PlayCutSceneMusic();
        HideSceneHud();
    }
    // The lamp's number stands just before the file's ".xml".
    const size_t dot = file.rfind(".xml");
    // For "l3.xml" the character before the dot is "3", which sets m_bLightEnabled[2]. A name
    // without ".xml" gives 0 and lights nothing. Only one digit is read, so a tenth lamp would not
    // work this way.
    const int number = dot != std::string::npos && dot > 0 ? NumberFromName(file.substr(dot - 1, 1), "", 1, kLamps) : 0;
    if (number > 0)
        m_bLightEnabled[number - 1] = true;
    if (AllLampsEnabled()) {
        // With all lamps lit the mirrors have done their work and no longer take clicks. The
        // effect on target_zoom leads the player to the ring.
        RemoveMirrorTargets();
        ShowSceneHintAtWidget(*this, "target_zoom");
    }
    RefreshVisuals();
}

// ---- the finale ----

void TScreen_2_8::OnTaskObjectClick(hxWidget* widget, TaskObject* record)
{
    if (record && record->widgetName == kSkull) {
        m_bSkullTaken = true;
        RemoveTargetObject("target_zoom");
        if (TZoomScreenFrame* frame = MiniFrame()) {
            // The callback is handed over before the frame is told to close, so that the end of
            // the closing leads on to OnSkullZoomClosed.
            frame->WhenClosed(m_skullZoomClosed);
            frame->CloseSolved();
        }
        RefreshVisuals();
    }
    THiddenObjectGame::OnTaskObjectClick(widget, record);
}

void TScreen_2_8::OnSkullZoomClosed(void*)
{
    // Also reached without the frame, when a reload resumes the finale.
    m_skullZoomClosed.Withdraw();
    HideSceneHud();
    EmptySceneInventory();
    // The layout is loaded before its opening animation is played, because the animation moves
    // that layout's widgets.
    if (gLayoutManager)
        gLayoutManager->LoadLayout(kCutSceneLayout, true);
    PlaySceneAnimation(kCutSceneStart, false, MakeCallback(this, &TScreen_2_8::OnCutSceneOpened));
}

void TScreen_2_8::OnCutSceneOpened(void*)
{
    SlideSceneHudIn();
    // Marks the point from which a resumed game skips the cut-scene. The loop then runs until
    // OnMouseDown stops it.
    m_bTrailer1Finnished = true;
    PlaySceneAnimation(kCutSceneLoop, true);
    RefreshVisuals();
}

// The click that ends the waiting loop is the scene's mouse-down as well.
bool TScreen_2_8::OnMouseDown(int x, int y, int button, int clickCount)
{
    // Only the waiting loop can be clicked away, not the opening or the fade-out. Once the loop is
    // stopped this test fails, so further clicks do not start the fade-out again.
    if (gAnimationManager && gAnimationManager->GetAnimation(kCutSceneLoop) && IsSceneAnimationPlaying(kCutSceneLoop)) {
        if (AnimationContainer* loop = CachedSceneAnimation(kCutSceneLoop))
            loop->Stop();
        PlaySceneAnimation(kCutSceneFadeOut, false, MakeCallback(this, &TScreen_2_8::OnCutSceneFadedOut));
        RefreshVisuals();
    }
    return SceneMouseDown(*this, x, y, button, clickCount);
}

// Reached from the end of the fade-out, or directly from ResumeFinale. The cut-scene's layout is
// dropped before the first end trailer starts, and that trailer's end calls OnEndTrailer1Done.
void TScreen_2_8::OnCutSceneFadedOut(void*)
{
    if (gLayoutManager)
        gLayoutManager->UnloadLayout(kCutSceneLayout);
    if (m_pTrailerEnd)
        m_pTrailerEnd->Start(m_pOnEndTrailer1Done.get());
    PlayCutSceneMusic();
    HideSceneHud();
}

void TScreen_2_8::OnEndTrailer1Done(void*)
{
    if (m_pTrailerEnd2)
        m_pTrailerEnd2->Start(m_pOnEndTrailer2Done.get());
    PlayCutSceneMusic();
    HideSceneHud();
    if (auto* next = gGameApp ? dynamic_cast<TSceneResourceFolders*>(gGameApp->GetScene(STATE_SCREEN_1_1)) : nullptr)
        next->ListResourceFolders(true);
}

void TScreen_2_8::OnEndTrailer2Done(void*)
{
    // Set before the state changes: it marks the finale as complete, so FinaleBrokenOff no longer
    // holds and HandsOn passes later entries on.
    m_bSwitchToScr_3_1 = true;
    SlideSceneHudIn();
    if (gGameApp)
        gGameApp->SetState(STATE_SCREEN_1_1, false);
}

// ---- state element ----

TSceneScreen::MemberList TScreen_2_8::Members()
{
    MemberList members = {{"m_bZoom1", &m_bZoom1},
                          {"m_bMirrorPlaced", &m_bMirrorPlaced},
                          {"m_bScullDoorOpened", &m_bScullDoorOpened},
                          {"m_bSkullTaken", &m_bSkullTaken},
                          {"m_bSwitchToScr_3_1", &m_bSwitchToScr_3_1},
                          {"m_bTrailer1Finnished", &m_bTrailer1Finnished}};
    const std::vector<std::string>& preEnabled = PlaceNames("m_bLightPreEnabled", kLamps);
    const std::vector<std::string>& enabled = PlaceNames("m_bLightEnabled", kLamps);
    // Both flags of a lamp are saved because a game can be saved while the lamp is coming on. Then
    // only the first is set, and the second follows when the replayed animation ends in OnLampLit.
    for (size_t i = 0; i < kLamps; ++i) {
        members.emplace_back(preEnabled[i].c_str(), &m_bLightPreEnabled[i]);
        members.emplace_back(enabled[i].c_str(), &m_bLightEnabled[i]);
    }
    // A position counts around the mirror's positions, as its clicks turn it.
    const std::vector<std::string>& mirrors = PlaceNames("m_mirrorPos", kMirrors);
    for (size_t j = 0; j < kMirrors; ++j)
        members.emplace_back(mirrors[j].c_str(), &m_mirrorPos[j], Wraps(0, kMirrorPositions - 1));
    return members;
}

std::vector<TSceneScreen::SavedAnimation> TScreen_2_8::SavedAnimations()
{
    return {std::begin(kSavedAnimations), std::end(kSavedAnimations)};
}

void TScreen_2_8::RestorePlayStates(XmlElementRef scene)
{
    // The base class goes first, since CutSceneRunning can only answer once the saved animations
    // are back. A layout that is already loaded is not loaded a second time.
    TLocation2Screen::RestorePlayStates(scene);
    // The cut-scene's widgets come with its animations (only its close action loads them otherwise).
    if (CutSceneRunning() && gLayoutManager && !gLayoutManager->GetLayoutWidgets(kCutSceneLayout))
        gLayoutManager->LoadLayout(kCutSceneLayout, true);
}
