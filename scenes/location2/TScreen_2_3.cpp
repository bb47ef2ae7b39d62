/*
 * Drives the fireplace scene by the stage in m_iCurState: 0 is the first search, 1 the wait after
 * it, 2 the second search. AddRecords fills the object game for stage 0, AfterEntry swaps in the
 * second lists, and OnAllObjectsFound ends either search and hands out its item. Used items start
 * animations whose end handlers set flags, and RefreshVisuals turns those flags into widget
 * visibility. The close-up follows m_bZoom1, and its three objects are made accessible only while
 * it is open. The cut-scenes form a chain in which the end of one starts the next.
 */
#include "scenes/location2/TScreen_2_3.h"

#include <iterator>
#include <string>

#include "files/LocTable.h"
#include "frontend/TTrailer.h"
#include "hogame/GameApp.h"
#include "hogame/THintWindow.h"
#include "hogame/TLocation2Hint.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"
#include "scenes/common/SceneView.h"
#include "scenes/location2/TScreen_2_4.h"
#include "sound/MusicPlayer.h"

namespace {

constexpr const char* kTextGroup = "screen_2_3";
const Location2Row kRow = {
    .name = "Screen_2_3",
    .textGroup = kTextGroup,
    .parent = STATE_SCREEN_2_2,
    .canGoBack = true,
    .listParentFolders = true,
    .tasks = SceneTasks::Location2,
    .mainLayout = "screen\\Screen_2_3\\layout.xml",
    .backgroundLoop = 66,
};

constexpr const char* kZoom1Layout = "screen\\Screen_2_3\\zoom_1\\layout.xml";
constexpr SceneView kZoom1 = {.frame = TZoomFrameKind::Mini, .layout = kZoom1Layout, .blur = "zoom1_blur2_3",
                              .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S23_ZOOM1_CLOSE"};

constexpr const char* kOpenAnimation = "screen\\screen_2_3\\zoom_1\\open.xml";
constexpr const char* kBoot = "screen\\screen_2_3\\boot.xml";
constexpr const char* kFire = "screen\\screen_2_3\\fire.xml";
// The boot and fire rows name the same end handlers that OnUsableObjectUsed passes when it starts
// these animations. Those handlers unlock the footprint and the coal, so the two places must stay
// in step. The opening animation has no handler because no flag hangs on its end.
constexpr TSceneScreen::SavedAnimation kSavedAnimations[] = {
    {kOpenAnimation, "open"},
    {kBoot, "boot", TSceneScreen::End<&TScreen_2_3::OnBootAnimationDone>},
    {kFire, "fire", TSceneScreen::End<&TScreen_2_3::OnFireAnimationDone>},
};

// The searches: the English name and the widget.
constexpr const char* kFirstList[][2] = {
    {"Bear", "i_bear"},       {"Bell", "i_bell"},   {"Book", "i_book"},   {"Domino", "i_domino"},
    {"Eyeglasses", "i_eyeglasses"}, {"Glove", "i_glove"}, {"Flashlight", "i_flashlight"}, {"Keys", "i_keys"},
    {"Opener", "i_opener"},   {"Photo", "i_photo"}, {"Pipe", "i_pipe"},   {"Umbrella", "i_umbrella"},
};
// The order is fixed by m_bZoom1ObjectFound: magnet is 0, letter 1, rusk 2. The flags are saved by
// index, so reordering these rows would tie a stored flag to another object.
constexpr const char* kZoomObjects[][2] = {
    {"Magnet", "zoom1_i_magnet"}, {"Letter", "zoom1_i_letter"}, {"Rusk", "zoom1_i_rusk"}};
constexpr const char* kSecondList[][2] = {
    {"Bottle", "i_bottle"},     {"Brush", "i_brush"},   {"Card", "i_card"},   {"Clock", "i_clock"},
    {"Crossbow", "i_crossbow"}, {"Extinguisher", "i_fireextinguisher"},     {"Gun", "i_gun"},
    {"Hanger", "i_hanger"},     {"Hat", "i_hat"},       {"Horseshoe", "i_horseshoe"}, {"Lock", "i_lock"},
    {"Magnifier", "i_magnifier"}, {"Mirror", "i_mirror"}, {"Razor", "i_razor"}, {"Screwdriver", "i_screwdriver"},
};
// These two are listed from the start of the second search but cannot be taken until the boot or
// the fire animation has ended.
constexpr const char* kWaitingObjects[][2] = {{"Footprint", "i_footprint"}, {"Coal", "i_coal"}};

// Nine of the twelve rows of the first list are kept, and the three close-up objects make it
// twelve to find. The second search also comes to twelve: ten of its fifteen rows plus the
// footprint and the coal.
constexpr int kFirstKept = 9;
constexpr int kSecondKept = 10;
constexpr int kGoForwardLeftCursor = 10;
constexpr int kBackCursor = 5;
constexpr int kZoomCursor = 13;
constexpr int kActionCursor = 2;
constexpr int kHandCursor = 14;
constexpr int kWolfSound = 73;
constexpr int kCutSceneTrack = 4;

const char* Text(const char* key) { return gLocTable.Get(kTextGroup, key); }

// Reads the flag straight from the other scene's object. Without the app, or when that scene is
// absent or of another type, the answer is false and the second search is not built.
bool RedChalkPicked()
{
    const auto* statue = gGameApp ? dynamic_cast<TScreen_2_4*>(gGameApp->GetScene(STATE_SCREEN_2_4)) : nullptr;
    return statue && statue->m_bRedPicked;
}

} // namespace

TScreen_2_3::TScreen_2_3() : TLocation2Screen(kRow)
{
    m_pTrailer0203A = std::make_unique<TTrailer>(STATE_SCREEN_2_3, 2031, "screen\\Trailer0203A", false);
    m_pTrailer0203B = std::make_unique<TTrailer>(STATE_SCREEN_2_3, 2032, "screen\\Trailer0203B", false);
    m_pTrailer0203C = std::make_unique<TTrailer>(STATE_SCREEN_2_3, 2033, "screen\\Trailer0203C", false);
    // Each end callback is a member because StartCutScene hands the trailer only a raw pointer to
    // it. The third one goes to the music, not to another cut-scene, and so ends the chain.
    m_pTrailerAEnd = MakeCallback(this, &TScreen_2_3::OnTrailer0203ADone);
    m_pTrailerBEnd = MakeCallback(this, &TScreen_2_3::OnTrailer0203BDone);
    m_pTrailerCEnd = NewPlayMusicTrack3();
    using Fn = void (TScreen_2_3::*)(void*);
    // Names and handlers are paired by index, and the name must match the closeCallback of kZoom1.
    static constexpr const char* kNames[1] = {"S23_ZOOM1_CLOSE"};
    static constexpr Fn kHandlers[1] = {&TScreen_2_3::OnZoom1Close};
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

TScreen_2_3::~TScreen_2_3() = default;

// The scene objects drawn down to the kept number, then the objects that wait (always present).
void TScreen_2_3::AddList(const char* const (*rows)[2], int count, int keep, const char* const (*waiting)[2],
                          int waitingCount)
{
    for (int i = 0; i < count; ++i)
        AddHiddenObject(Text(rows[i][0]), rows[i][1], 0, "", true, true, false, false);
    // The draw has to come before the waiting objects are added. Run afterwards, it could drop one
    // of them, and the search would lose an object the story depends on.
    KeepRandomHiddenObjects(keep);
    for (int i = 0; i < waitingCount; ++i)
        AddHiddenObject(Text(waiting[i][0]), waiting[i][1], 0, "", false, true, false, true);
}

std::vector<std::string> TScreen_2_3::ExtraLayouts() { return {kZoom1Layout}; }

void TScreen_2_3::AddRecords()
{
    AddTargetObject("Target_Goto_back", kGoForwardLeftCursor);
    AddTargetObject("Target_Goto_back2", kBackCursor);
    AddTargetObject("Target_Zoom1", kZoomCursor);
    AddTargetObject("zoom1_fore", kActionCursor);
    AddList(kFirstList, static_cast<int>(std::size(kFirstList)), kFirstKept, kZoomObjects,
            static_cast<int>(std::size(kZoomObjects)));
    // Sets the starting state with the close-up shut. A saved open flag is applied later, in
    // AfterRestore.
    SetZoom1Open(kAtOnce, kClose);
}

void TScreen_2_3::AfterRestore()
{
    // Passes the flag back in as the wanted state, so the widgets and the accessibility of the
    // three objects are brought in line with it.
    SetZoom1Open(kAtOnce, Open(m_bZoom1));
    // Emptied first so that a repeated call does not add the wolf a second time.
    m_AmbientSounds.m_entries.clear();
    m_AmbientSounds.Add(kWolfSound, 20.0f, 60.0f, 0.0f);
    m_AmbientSounds.Start();
}

// The second search is built on the first entry after the red chalk has been taken.
void TScreen_2_3::AfterEntry()
{
    // Only stage 1 passes, and the block ends by setting stage 2, so the second search is built
    // once and its random draw is not repeated on later entries. If the chalk has not been taken
    // yet, the stage stays 1 and the next entry tests again.
    if (m_iCurState == 1 && RedChalkPicked()) {
        // The first search is cleared out before the new rows go in, so the two lists do not mix.
        ResetHiddenObjectGame(false, false, false, true);
        AddList(kSecondList, static_cast<int>(std::size(kSecondList)), kSecondKept, kWaitingObjects,
                static_cast<int>(std::size(kWaitingObjects)));
        AddUsableObject("i_boot", "i_boot_target", true, kHandCursor, false);
        AddUsableObject("i_matches", "fire_target", true, kHandCursor, false);
        ShowObjectList();
        m_iCurState = 2;
    }
    RefreshVisuals();
}

void TScreen_2_3::Update()
{
    UpdateStencils();
    m_AmbientSounds.Update();
    // Stencils and ambient sounds are updated on every call, but the trailers only while this
    // scene is the current state.
    if (!gGameApp || gGameApp->m_iState != STATE_SCREEN_2_3)
        return;
    for (TTrailer* trailer : {m_pTrailer0203A.get(), m_pTrailer0203B.get(), m_pTrailer0203C.get()})
        if (trailer)
            trailer->Update();
}

void TScreen_2_3::RefreshVisuals()
{
    RefreshObjectWidgets();
    // Comes after the general refresh so that the flags have the last word: a target whose item
    // has been used stays hidden.
    if (m_bFootprintActive)
        SetSceneVisible("i_boot_target", false);
    if (m_bCoalActive)
        SetSceneVisible("fire_target", false);
}

// ---- the close-up ----

// It grows from the target's top-left corner on the target's "zOrder".
void TScreen_2_3::SetZoom1Open(Animated animate, Open open)
{
    // When ShowSceneView reports false, the objects and the cursor are left as they were.
    if (!ShowSceneView(ViewFrom(kZoom1, ViewOriginAtCorner("Target_Zoom1")), m_bZoom1, open, animate))
        return;
    if (open)
        HideAllHiddenObjects();
    else
        ShowAllHiddenObjects();
    // The close-up's objects sit in the same list as the scene's, so the bulk call above touches
    // them too. This loop must follow it to set these three the opposite way: shown while the rest
    // are hidden, hidden while the rest are shown.
    for (const auto& object : kZoomObjects) {
        if (open) {
            ShowSubObject(object[1]);
            SetSubObjectAccessible(object[1]);
        } else {
            HideSubObject(object[1]);
            ClearSubObjectAccessible(object[1]);
        }
    }
    RefreshVisuals();
    SetCursorKind(1);
}

void TScreen_2_3::OnZoom1Close(void*) { SetZoom1Open(kAnimated, kClose); }

void TScreen_2_3::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    const std::string name = widget->GetName();
    if (name == "Target_Zoom1") {
        SetZoom1Open(kAnimated, kOpen);
    } else if (name == "Target_Goto_back" || name == "Target_Goto_back2") {
        FadeOutToState(STATE_SCREEN_2_2);
    } else if (name == "zoom1_fore") {
        // The target is removed before the animation starts, so another click cannot play it
        // again.
        RemoveTargetObject("zoom1_fore");
        PlaySceneAnimation(kOpenAnimation, false);
    }
}

// A close-up object counts only when the search takes the click: not while an item is held, nor during
// the misclick penalty (the press that starts it included), else it would stay unfound with the
// close-up shut for good.
void TScreen_2_3::OnObjectClick(void* info)
{
    hxWidget* sender = hxCallbackSender(info);
    if (!sender)
        return;
    // Decided before the base class handles the click, and acted on after it. With magnet and
    // letter already found, a click on the rusk sets the third flag and completes the set; an
    // object whose flag is already set changes nothing.
    bool completes = false;
    if (m_bZoom1 && !IsClickPenaltyActive() && !IsItemAttached()) {
        const std::string name = sender->GetName();
        for (size_t i = 0; i < std::size(kZoomObjects); ++i)
            if (name == kZoomObjects[i][1] && !m_bZoom1ObjectFound[i]) {
                m_bZoom1ObjectFound[i] = true;
                completes = m_bZoom1ObjectFound[0] && m_bZoom1ObjectFound[1] && m_bZoom1ObjectFound[2];
            }
    }
    TLocation2Screen::OnObjectClick(info);
    if (!completes)
        return;
    RemoveTargetObject("Target_Zoom1");
    if (TZoomScreenFrame* frame = FrameOfView(kZoom1))
        frame->CloseSolved();
}

void TScreen_2_3::OnUsableObjectUsed(UsableObject* record)
{
    if (record && record->widgetName == "i_boot" && record->onWidgetName == "i_boot_target")
        PlaySceneAnimation(kBoot, false, MakeCallback(this, &TScreen_2_3::OnBootAnimationDone));
    else if (record && record->widgetName == "i_matches" && record->onWidgetName == "fire_target")
        PlaySceneAnimation(kFire, false, MakeCallback(this, &TScreen_2_3::OnFireAnimationDone));
    // The base handler runs for every record, including those that started an animation above.
    THiddenObjectGame::OnUsableObjectUsed(record);
}

void TScreen_2_3::OnBootAnimationDone(void*)
{
    // Accessibility lets the search accept the footprint, while the flag hides the boot's target
    // and stops the hint about it.
    SetSubObjectAccessible("i_footprint");
    m_bFootprintActive = true;
    RefreshVisuals();
}

void TScreen_2_3::OnFireAnimationDone(void*)
{
    SetSubObjectAccessible("i_coal");
    m_bCoalActive = true;
    RefreshVisuals();
}

// ---- the end of a search ----

void TScreen_2_3::OnAllObjectsFound()
{
    HideAllObjectWidgets();
    ResetHiddenObjectGame(false, false, false, true);
    TLocation2Hint* hint = GameLocation2Hint();
    const auto give = [this](const char* item, const char* english) {
        if (m_pInventory)
            m_pInventory->AddItem(gLocTable.GetHOItem(english), item, 0, true, true);
    };
    // The found window's closing callback starts the cut-scenes, so they wait until the player has
    // dismissed it.
    if (m_iCurState == 0) {
        RemoveTargetObject("Target_Zoom1");
        if (m_bZoom1)
            SetZoom1Open(kAnimated, kClose);
        if (hint)
            hint->m_bRuskPicked = true;
        give("inventory_rusk", "Rusk");
        if (gGameApp)
            gGameApp->m_FoundWindow.Show({"inventory_rusk"}, MakeCallback(this, &TScreen_2_3::OnFoundWindowClosed));
        // AfterEntry looks for this value; without it the red chalk would never bring the second
        // search.
        m_iCurState = 1;
    } else if (m_iCurState == 2) {
        if (hint)
            hint->m_bBlackPicked = true;
        give("inventory_coal", "Coal");
        // No callback here, so no cut-scene follows. The stage stays 2, which keeps AfterEntry
        // from building the list again.
        if (gGameApp)
            gGameApp->m_FoundWindow.Show({"inventory_coal"}, nullptr);
    }
}

// ---- the cut-scenes ----

void TScreen_2_3::StartCutScene(TTrailer* trailer, std::unique_ptr<ThxFunctorBase>& end)
{
    // The trailer borrows the callback; the unique_ptr stays the owner.
    if (trailer)
        trailer->Start(end.get());
    if (GameApp* app = gGameApp) {
        if (app->m_pMusicPlayer)
            app->m_pMusicPlayer->PlayTrack(kCutSceneTrack);
        app->m_Inventory.HideHud();
    }
}

void TScreen_2_3::OnFoundWindowClosed(void*) { StartCutScene(m_pTrailer0203A.get(), m_pTrailerAEnd); }

void TScreen_2_3::OnTrailer0203ADone(void*) { StartCutScene(m_pTrailer0203B.get(), m_pTrailerBEnd); }

void TScreen_2_3::OnTrailer0203BDone(void*) { StartCutScene(m_pTrailer0203C.get(), m_pTrailerCEnd); }

// ---- hints ----

bool TScreen_2_3::MakeHint()
{
    // A negative layer means there is no place to point at. The text is still shown and the hint
    // still counts as given.
    const auto pointAndSay = [this](const char* widget, const char* text) {
        return [this, widget, text] {
            const SceneViewOrigin at = ViewOriginAtCentre(widget);
            if (m_pHint && at.layer >= 0)
                m_pHint->ShowHintEffect(static_cast<int>(at.x), static_cast<int>(at.y), at.layer);
            ShowHintWindowText(Text(text));
            return true;
        };
    };
    // The rows stand in order of preference. The first does its work in its condition, so its
    // action only confirms. In stage 2 with neither flag set, the boot is suggested before the
    // matches.
    return GiveFirstHint({
        {[this] { return HintHiddenObject(); }, [] { return true; }},
        {[this] {
             return m_iCurState == 0 && !m_bZoom1 &&
                    !(m_bZoom1ObjectFound[0] && m_bZoom1ObjectFound[1] && m_bZoom1ObjectFound[2]);
         },
         pointAndSay("Target_Zoom1", "It seems I should look here...")},
        {[this] { return m_iCurState == 2 && !m_bFootprintActive; },
         pointAndSay("i_boot_target", "It seems I should set footstep here...")},
        {[this] { return m_iCurState == 2 && !m_bCoalActive; },
         pointAndSay("fire_target", "It seems I should fire the fireplace using matches...")},
        {nullptr, [] {
             TLocation2Hint* hint = GameLocation2Hint();
             return hint && hint->MakeHint();
         }},
    });
}

// ---- state element ----

std::vector<TSceneScreen::SavedAnimation> TScreen_2_3::SavedAnimations()
{
    return {std::begin(kSavedAnimations), std::end(kSavedAnimations)};
}
