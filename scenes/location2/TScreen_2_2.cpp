/*
 * Runs a scene that starts as a hidden-object search across the main view and a zoom, then opens
 * two ways onward. Finding everything shuts the zoom, plays the second cut-scene and leads to the
 * next scene; afterwards a torch set in the zoom follows the mouse until the door is cut open, and
 * a shot arrow opens the other way. Progress lives in a few flags: the click and callback methods
 * set them, and RefreshVisuals derives the widgets' look from them, so it must run after each
 * change. The trace on the door is a child widget that this scene creates on entry and deletes on
 * leaving.
 */
#include "scenes/location2/TScreen_2_2.h"

#include <cstring>

#include "core/VyrnUtil.h"
#include "files/LocTable.h"
#include "frontend/TTrailer.h"
#include "hogame/GameApp.h"
#include "hogame/THintWindow.h"
#include "hogame/TLocation2Hint.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "platform/Clock.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneView.h"
#include "scenes/location2/TDrawArea.h"
#include "scenes/location2/TScreen_2_3.h"
#include "scenes/location2/TScreen_2_4.h"
#include "sound/MusicPlayer.h"
#include "widgets/WidgetManager.h"

namespace {

constexpr const char* kTextGroup = "screen_2_2";
const Location2Row kRow = {
    .name = "Screen_2_2",
    .textGroup = kTextGroup,
    .tasks = SceneTasks::Location2,
    .mainLayout = "screen\\screen_2_2\\layout.xml",
    .backgroundLoop = 66,
    .loopBeforeRecords = true,
};

constexpr const char* kSceneObjects = "screen\\screen_2_2\\scenario objects\\layout.xml";
constexpr const char* kZoomObjects = "screen\\screen_2_2\\zoom_1\\Scenario objects\\layout.xml";
constexpr const char* kZoomLayout = "screen\\screen_2_2\\zoom_1\\layout.xml";
constexpr const char* kCloseCallback = "S22_ZOOM1_CLOSE";
constexpr const char* kFireCallback = "s22_fire_game_finnished";
constexpr const char* kDoorOpen = "screen\\screen_2_2\\zoom_1\\door_open.xml";
constexpr const char* kArrowShot = "screen\\screen_2_2\\arrow_shot.xml";
constexpr const char* kFog = "screen\\Screen_2_2\\fog.xml";
constexpr const char* kTorchAnimations[] = {"screen\\Screen_2_2\\zoom_1\\fire_hi.xml",
                                            "screen\\Screen_2_2\\zoom_1\\fire_low.xml",
                                            "screen\\Screen_2_2\\zoom_1\\sparkle.xml"};
constexpr const char* kSparkle = "screen\\Screen_2_2\\zoom_1\\sparkle.xml";
// These three widgets make up the torch: Update moves them together with the mouse, and
// RefreshVisuals shows or blanks them together.
constexpr const char* kTorch[] = {"zoom1_fire_1", "zoom1_fire_2", "zoom1_gas"};
constexpr const char* kZoomSubObjects[] = {"HO_arrow_1", "HO_arrow_2", "HO_arrow_3",
                                           "HO_rope_1",  "HO_rope_2",  "HO_rope_3"};
// The bow's parts belong to the main view, the arrow's and rope's parts above to the zoom.
// SetZoom1 switches between the two groups.
constexpr const char* kBowSubObjects[] = {"HO_bow_1", "HO_bow_2", "HO_bow_3", "HO_bow_4", "HO_bow_5"};
// The picture's name after this prefix names its object ("HO_" and the rest).
constexpr const char* kPicturePrefix = "S_2_2_SO_";

constexpr int kZoomCursor = 13;
constexpr int kActionCursor = 2;
constexpr int kForwardCursor = 6;
constexpr int kArrowCursor = 1;
constexpr int kNoCursor = 0;
constexpr int kWolfSound = 73;
constexpr int kMusicCutScene = 4;
constexpr int kMusicSearch = 3;

// The origin is left at zero here. SetZoom1 passes the view through ViewFrom, which supplies the
// centre of Target_Zoom1 as the origin; the bare view serves where only its frame is looked up.
const SceneView kZoom1 = {.frame = TZoomFrameKind::Zoom, .layout = kZoomLayout, .blur = "puzzle_a_blur2_2",
                          .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = kCloseCallback};

const char* Text(const char* text) { return gLocTable.Get(kTextGroup, text); }

// The English sentence is itself the key into the text table, so changing even a space in a
// caller's text changes which entry is looked up.
void Say(const char* text)
{
    if (THintWindow* window = GameHintWindow())
        window->ShowText(Text(text));
}

void PlayMusic(int track)
{
    if (gGameApp && gGameApp->m_pMusicPlayer)
        gGameApp->m_pMusicPlayer->PlayTrack(static_cast<uint16_t>(track));
}

void StopAnimation(const char* name)
{
    if (AnimationContainer* animation = CachedSceneAnimation(name))
        animation->Stop();
}

// Null when the layout manager, the widget or its inner widget is missing; callers then go without
// a trace on the door.
Vyrn::Widget* DoorWidget()
{
    hxWidget* door = gLayoutManager ? gLayoutManager->FindWidget("zoom1_door_target") : nullptr;
    return door ? door->GetWidget() : nullptr;
}

// A missing widget reads as 0, which for the torch's hot spot means its top left corner.
int IntOf(const char* widget, const char* property)
{
    hxWidget* found = gLayoutManager ? gLayoutManager->FindWidget(widget) : nullptr;
    return found ? found->GetIntByName(property) : 0;
}

} // namespace

TScreen_2_2::TScreen_2_2() : TLocation2Screen(kRow)
{
    m_pTrailer0202A = std::make_unique<TTrailer>(STATE_SCREEN_2_2, 2021, "screen\\Trailer0202A", false);
    m_pTrailer0202B = std::make_unique<TTrailer>(STATE_SCREEN_2_2, 2022, "screen\\Trailer0202B", false);
    // Both end callbacks are members because Start receives only a raw pointer to them, and they
    // have to live until the trailer has ended.
    m_pTrailerAEnd = NewPlayMusicTrack3();
    m_pTrailerBEnd = MakeCallback(this, &TScreen_2_2::OnTrailer0202BEnd);
    using Fn = void (TScreen_2_2::*)(void*);
    // Names and handlers pair up by position, so the two arrays must keep the same order.
    static constexpr const char* kNames[2] = {kCloseCallback, kFireCallback};
    static constexpr Fn kHandlers[2] = {&TScreen_2_2::OnZoom1Close, &TScreen_2_2::OnFireGameFinished};
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

TScreen_2_2::~TScreen_2_2() { RemoveDrawArea(); }

// The trace is taken off the door before it is deleted, or the door would keep a pointer to a dead
// child. Clearing the member makes a second call do nothing, which matters because leaving,
// re-entering and the destructor all come through here.
void TScreen_2_2::RemoveDrawArea()
{
    if (!m_drawArea)
        return;
    if (Vyrn::Widget* door = DoorWidget())
        door->RemoveChild(m_drawArea);
    delete m_drawArea;
    m_drawArea = nullptr;
}

// Every widget of the layout named "HO_..." is an object of the search; every picture named
// "S_2_2_SO_<rest>" shows the object "HO_<rest>" in the list.
void TScreen_2_2::AddLayoutObjects(const char* layout, const char* pictures)
{
    if (!gLayoutManager)
        return;
    if (const hxWidgetSet* widgets = gLayoutManager->GetLayoutWidgets(layout))
        for (hxWidget* widget : *widgets)
            if (std::strstr(widget->GetName(), "HO_"))
                AddHiddenObject(widget->GetName(), widget->GetName(), 0, "", true, true, false, false);
    if (!gGameApp)
        return;
    if (const hxWidgetSet* widgets = gLayoutManager->GetLayoutWidgets(pictures))
        for (hxWidget* widget : *widgets) {
            const std::string name = widget->GetName();
            if (name.find(kPicturePrefix) == std::string::npos)
                continue;
            // The prefix has nine characters, so "S_2_2_SO_rope_1" becomes "HO_rope_1", the name
            // under which the search knows the object. The cut is by length and relies on the
            // prefix standing at the start of the name.
            const std::string object = "HO_" + (name.size() > 9 ? name.substr(9) : std::string());
            gGameApp->m_HOListPic.AddPictureItem(object, name, 1);
            DebugPrint(" %s \n", object.c_str());
        }
}

// The zoom's layout and the two picture layouts are needed from the start, since AddRecords reads
// their widgets on entry, long before the zoom is opened.
std::vector<std::string> TScreen_2_2::ExtraLayouts() { return {kSceneObjects, kZoomObjects, kZoomLayout}; }

void TScreen_2_2::AddRecords()
{
    // The frames' fields clip the zoom's content even before a frame has moved.
    SetZoomLayerRects();
    SetWidgetsProperty(gLayoutManager ? gLayoutManager->GetLayoutWidgets(kZoomLayout) : nullptr, "Layer", "11");
    // Set after the blanket layer 11 above, so that the blur ends up on layer 0 even if it is one
    // of that layout's widgets.
    SetSceneProperty("puzzle_a_blur2_2", "Layer", "0");
    // An earlier trace goes first; otherwise a second entry would lose the only pointer to it and
    // leave it hanging on the door.
    RemoveDrawArea();
    if (Vyrn::Widget* door = DoorWidget()) {
        m_drawArea = new TDrawArea();
        door->AddChild(m_drawArea);
        m_drawArea->Init();
        m_drawArea->SetCursor(m_pCursor);
    }
    // State 0 marks the very first entry. It becomes 1 as the cut-scene starts, so later entries
    // go straight to the search music.
    if (m_iCurState == 0) {
        if (m_pTrailer0202A)
            m_pTrailer0202A->Start(m_pTrailerAEnd.get());
        if (gGameApp)
            gGameApp->m_Inventory.HideHud();
        PlayMusic(kMusicCutScene);
        m_iCurState = 1;
    } else {
        PlayMusic(kMusicSearch);
    }
    for (int i = 1; i <= 3; ++i)
        AddHintObject("hint_" + ValueToString<int>(i), true, false);
    AddTargetObject("Target_Zoom1", kZoomCursor);
    // The scene's object list is the same list that AddLayoutObjects fills with pictures, so both
    // calls below work on it.
    if (gGameApp)
        m_pObjectList = &gGameApp->m_HOListPic;
    AddLayoutObjects(kRow.mainLayout, kSceneObjects);
    AddTargetObject("arrow_shoot_target", kActionCursor);
    AddLayoutObjects(kZoomLayout, kZoomObjects);
    // The entry starts from a shut zoom; AfterRestore opens it again if it was saved open.
    SetZoom1(kAtOnce, kClose);
}

void TScreen_2_2::AfterRestore()
{
    // Cleared first, because a further entry would otherwise add the wolf's sound a second time.
    m_AmbientSounds.m_entries.clear();
    m_AmbientSounds.Add(kWolfSound, 20.0f, 60.0f, 0.0f);
    m_AmbientSounds.Start();
    // A zoom saved open comes back open, without its tween.
    if (m_bZoom1)
        SetZoom1(kAtOnce, kOpen);
    // Saved during the second cut-scene or the zoom's closing: the way to the cross-bow is played again.
    if (m_bGameFinnished && SceneCurState(STATE_SCREEN_2_7) == 0) {
        // Without a tween there is no closing to wait for, so the cut-scene is started directly
        // instead of through OnZoom1Finished.
        if (m_bZoom1)
            SetZoom1(kAtOnce, kClose);
        StartTrailer0202B();
    }
}

void TScreen_2_2::AfterEntry()
{
    PlaySceneAnimation(kFog, true);
    RefreshVisuals();
}

// Every opening and closing of the zoom comes through here, so that the sub-objects, the torch's
// animations, the trace and the cursor change along with the view. When ShowSceneView returns
// false, none of that is touched.
void TScreen_2_2::SetZoom1(Animated animate, Open open)
{
    const SceneView view = ViewFrom(kZoom1, ViewOriginAtCentre("Target_Zoom1"));
    if (!ShowSceneView(view, m_bZoom1, open, animate))
        return;
    TZoomScreenFrame* frame = FrameOfView(view);
    if (open) {
        // The trace has its own opening and closing state. It must be set before RefreshVisuals
        // below, which uses it to keep the trace visible during a tween, when m_bZoom1 alone does
        // not tell whether the zoom can still be seen.
        if (animate && m_drawArea)
            m_drawArea->StartOpening();
        // The bow's parts stay until the frame reports that it is open, because the main view
        // still shows around the growing zoom. On closing they come back at once for the same
        // reason.
        if (frame)
            frame->WhenOpened(m_zoom1Opened);
        for (const char* sub : kZoomSubObjects)
            ShowSubObject(sub);
        // Entry and restoring also come this way, so a torch set earlier burns again whenever the
        // zoom is opened.
        if (m_bFireInstalled)
            for (const char* torch : kTorchAnimations)
                PlaySceneAnimation(torch, true);
    } else {
        if (animate && m_drawArea)
            m_drawArea->StartClosing();
        for (const char* sub : kZoomSubObjects)
            HideSubObject(sub);
        for (const char* bow : kBowSubObjects)
            ShowSubObject(bow);
        for (const char* torch : kTorchAnimations)
            StopAnimation(torch);
    }
    // Update hides the pointer while the torch hangs on it. Without this reset the pointer could
    // stay invisible in the main view after the zoom shuts.
    if (m_pCursor)
        m_pCursor->SetKind(kArrowCursor);
    RefreshVisuals();
}

void TScreen_2_2::OnZoom1Opened(void*)
{
    for (const char* bow : kBowSubObjects)
        HideSubObject(bow);
}

void TScreen_2_2::OnZoom1Close(void*) { SetZoom1(kAnimated, kClose); }

// Dispatches by the target's name and the item held on the cursor. Target_Zoom1 has two meanings:
// it opens the zoom until the door is open, and afterwards it leads through the door just like the
// target inside the zoom.
void TScreen_2_2::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    const std::string name = widget->GetName();
    const hxWidget* held = m_pCursor ? m_pCursor->GetAttachedWidget() : nullptr;
    const std::string heldName = held ? held->GetName() : std::string();
    if (name == "Target_Screen_2_9") {
        m_bBeenToScr_2_9 = true;
        FadeOutToState(STATE_SCREEN_2_9);
    } else if (name == "Target_Zoom1" && !m_bDoorOpened) {
        SetZoom1(kAnimated, kOpen);
    } else if (name == "Target_Zoom1" || name == "zoom1_target_screen23") {
        // The zoom stays open under the fade; the fade's end shuts it.
        m_bBeenToScr_2_3 = true;
        FadeOutThen(MakeCallback(this, &TScreen_2_2::GoToScreen_2_3));
    } else if (name == "arrow_shoot_target") {
        if (heldName != "inventory_arbalet") {
            // The spaces around the text are part of the key that is looked up.
            Say(" I can fixate the rope there  ");
            return;
        }
        if (gGameApp) {
            gGameApp->m_pInGameMenu->HideGameMenuLayout();
            gGameApp->m_Inventory.HideHud();
        }
        PlaySceneAnimation(kArrowShot, false, MakeCallback(this, &TScreen_2_2::OnArrowShot));
        // The target goes as soon as the arrow flies, so a second click cannot shoot again.
        // m_bArbaletUsed and the way across follow only when the animation ends, in OnArrowShot.
        RemoveTargetObject("arrow_shoot_target");
        if (m_pInventory)
            m_pInventory->RemoveItem("inventory_arbalet");
    } else if (name == "zoom1_autogen_target") {
        if (heldName != "inventory_autogen") {
            Say("I can use autogenous cutting here.");
            return;
        }
        m_bFireInstalled = true;
        for (const char* torch : kTorchAnimations)
            PlaySceneAnimation(torch, true);
        RefreshVisuals();
        // Run at once so that the torch appears at the pointer in this same moment rather than at
        // the place its layout gives it.
        Update();
        RemoveTargetObject("zoom1_autogen_target");
        if (m_pInventory)
            m_pInventory->RemoveItem("inventory_autogen");
    }
}

// Ends the search. The trace and the torch both depend on m_bGameFinnished, so the door cannot be
// worked on before this point.
void TScreen_2_2::OnAllObjectsFound()
{
    HideAllObjectWidgets();
    // The list of hidden widgets stays: the found objects stay gone.
    ResetHiddenObjectGame(false, false, false, true);
    AddTargetObject("zoom1_autogen_target", kActionCursor);
    m_bGameFinnished = true;
    RefreshVisuals();
    if (!m_bZoom1) {
        StartTrailer0202B();
        return;
    }
    const SceneView view = ViewFrom(kZoom1, ViewOriginAtCentre("Target_Zoom1"));
    // The notice has to be in place before the closing starts. The cut-scene then waits for the
    // zoom's tween to end instead of cutting it off; with the zoom already shut it starts directly
    // above.
    if (TZoomScreenFrame* frame = FrameOfView(view))
        frame->WhenClosed(m_zoom1Finished);
    SetZoom1(kAnimated, kClose);
}

void TScreen_2_2::OnZoom1Finished(void*)
{
    // The notice is meant for this one closing. The zoom is opened and shut again later for the
    // torch, and those closings must not play the cut-scene again.
    m_zoom1Finished.Withdraw();
    StartTrailer0202B();
}

// Shared by the normal end of the search and by AfterRestore, which replays the cut-scene after an
// interrupted game. The inventory's panel stays away until OnTrailer0202BEnd brings it back.
void TScreen_2_2::StartTrailer0202B()
{
    if (m_pTrailer0202B)
        m_pTrailer0202B->Start(m_pTrailerBEnd.get());
    if (gGameApp)
        gGameApp->m_Inventory.HideHud();
    PlayMusic(kMusicCutScene);
}

void TScreen_2_2::OnTrailer0202BEnd(void*)
{
    FadeOutToState(STATE_SCREEN_2_7);
    PlayMusic(kMusicSearch);
    if (gGameApp)
        gGameApp->m_Inventory.SlideHudIn();
}

// Called by its registered name when the cutting is finished. The flag is set before the door's
// animation plays, so Update stops moving the torch and RefreshVisuals blanks it at once, while
// the way through waits for OnDoorOpened.
void TScreen_2_2::OnFireGameFinished(void*)
{
    m_bDoorOpened = true;
    StopAnimation(kSparkle);
    RefreshVisuals();
    if (TZoomScreenFrame* frame = FrameOfView(kZoom1))
        frame->ClearCloseCallback();
    PlaySceneAnimation(kDoorOpen, false, MakeCallback(this, &TScreen_2_2::OnDoorOpened));
}

void TScreen_2_2::OnDoorOpened(void*)
{
    // Removed and added again under the same name to exchange the zoom cursor for the forward one,
    // as a click here now leads through the door.
    RemoveTargetObject("Target_Zoom1");
    AddTargetObject("Target_Zoom1", kForwardCursor);
    AddTargetObject("zoom1_target_screen23", kForwardCursor);
}

// Opens the way across once the arrow has landed, and brings back the menu and the inventory that
// the click had hidden.
void TScreen_2_2::OnArrowShot(void*)
{
    AddTargetObject("Target_Screen_2_9", kForwardCursor);
    if (gGameApp) {
        gGameApp->m_pInGameMenu->ShowGameMenuLayout();
        gGameApp->m_Inventory.SlideHudIn();
    }
    m_bArbaletUsed = true;
    RefreshVisuals();
}

void TScreen_2_2::GoToScreen_2_3(void*)
{
    // Runs when the fade has ended, so the zoom can vanish without a tween, and coming back does
    // not start inside it.
    if (m_bZoom1)
        SetZoom1(kAtOnce, kClose);
    if (gGameApp)
        gGameApp->SetState(STATE_SCREEN_2_3, false);
}

// Derives the widgets' look from the flags alone and can be called at any time. Within the zoom
// the order counts: the open door's block comes after the torch's and overrides it, because
// m_bFireInstalled stays true once the door is open.
void TScreen_2_2::RefreshVisuals()
{
    RefreshObjectWidgets();
    if (m_drawArea)
        m_drawArea->m_bVisible = (m_bZoom1 || m_drawArea->m_bOpening || m_drawArea->m_bClosing) && m_bGameFinnished &&
                                 m_bFireInstalled;
    if (m_bZoom1) {
        // The torch's place takes clicks only between the end of the search and the setting of the
        // torch.
        SetSceneProperty("zoom1_autogen_target", "IgnoreMouseClicks",
                         m_bGameFinnished && !m_bFireInstalled ? "0" : "1");
        if (m_bFireInstalled) {
            for (const char* torch : kTorch)
                SetSceneProperty(torch, "Color", "0xffffffff");
            SetSceneProperty("zoom1_door_target", "IgnoreMouseClicks", "0");
        }
        if (m_bDoorOpened) {
            SetSceneProperty("zoom1_door_target", "IgnoreMouseClicks", "1");
            for (const char* torch : kTorch)
                SetSceneProperty(torch, "Color", "0x00ffffff");
            SetSceneProperty("zoom1_door_sparkle", "Color", "0x00ffffff");
            SetSceneProperty("zoom1_target_screen23", "IgnoreMouseClicks", "0");
        }
    }
    // Outside the zoom's block, because the open door also shows on the plane in the main view.
    if (m_bDoorOpened)
        SetSceneProperty("plane_door_open", "Color", "0xffffffff");
    if (m_bArbaletUsed) {
        SetSceneVisible("arrow_shoot_target", false);
        SetSceneVisible("Target_Screen_2_9", true);
    }
    // The glint over the way into the plane while something is still to be found there.
    bool particle = false;
    if (m_bDoorOpened && gGameApp) {
        const int cabin = SceneCurState(STATE_SCREEN_2_3);
        const auto* statue = dynamic_cast<TScreen_2_4*>(gGameApp->GetScene(STATE_SCREEN_2_4));
        const TLocation2Hint* hints = GameLocation2Hint();
        // The glint shows while the next scene's state is 0. Once that state is above 0 it stays
        // until either the red or the black flag is set; a missing statue scene or hint object
        // counts as not picked. A negative state shows no glint.
        particle = cabin == 0 || (cabin > 0 && !(statue && statue->m_bRedPicked) && !(hints && hints->m_bBlackPicked));
    }
    SetSceneVisible("Particle_zoom_1_HO", particle);
}

// The rows are ordered by progress and the first fitting one answers, so each row may rely on the
// steps before it being done. The first three cover an open zoom, the next ones the main view, and
// the last, without a condition, hands over to the location's own hint.
bool TScreen_2_2::MakeHint()
{
    const auto say = [](const char* text) {
        return [text] {
            Say(text);
            return true;
        };
    };
    // Returns an action instead of pointing at once, so the widget's place is worked out only for
    // the row that is chosen. A negative layer leaves out the effect and gives the text alone.
    const auto pointAt = [this](const char* widget, const char* text) {
        return [this, widget, text] {
            const SceneViewOrigin at = ViewOriginAtCentre(widget);
            if (m_pHint && at.layer >= 0)
                m_pHint->ShowHintEffect(static_cast<int>(at.x), static_cast<int>(at.y), at.layer);
            Say(text);
            return true;
        };
    };
    const bool zoomClosedOrDoorOpen = !m_bZoom1 || m_bDoorOpened;
    return GiveFirstHint({
        {[&] { return m_bZoom1 && !m_bGameFinnished; },
         [&] {
             // With no object left to point at in the zoom, the hint shuts it and sends the player
             // to search the main view.
             if (!HintHiddenObject()) {
                 SetZoom1(kAnimated, kClose);
                 Say("It's a good idea to look not only near the plane...");
             }
             return true;
         }},
        {[&] { return m_bZoom1 && !m_bFireInstalled; }, say("I need some autogenous cutting to get inside.")},
        {[&] { return m_bZoom1 && !m_bDoorOpened; }, say("The easiest way to get inside is to cut arround the door.")},
        {[&] { return zoomClosedOrDoorOpen && !m_bGameFinnished; },
         [&] { return HintHiddenObject() || pointAt("Target_Zoom1", "It's a good idea to look near the plane...")(); }},
        {[&] { return !m_bArbaletUsed; },
         pointAt("Target_Screen_2_9", "Arbalet with a rope will help to reach that bank.")},
        {[&] { return !m_bBeenToScr_2_9; }, pointAt("Target_Screen_2_9", "Now I can get there.")},
        {[&] { return !m_bDoorOpened; }, pointAt("Target_Zoom1", "It's a good idea to look near the plane...")},
        {[&] { return !m_bBeenToScr_2_3; }, pointAt("Target_Zoom1", "Now I can get there.")},
        {nullptr, [] {
             TLocation2Hint* location = GameLocation2Hint();
             return location && location->MakeHint();
         }},
    });
}

// The torch hangs on the mouse by its hot spot while the door waits to be cut.
void TScreen_2_2::Update()
{
    UpdateStencils();
    m_AmbientSounds.Update();
    // The stencils and ambient sounds above run even while another state is current; the trailers,
    // the torch and the trace only run in this one.
    if (!gGameApp || gGameApp->m_iState != STATE_SCREEN_2_2)
        return;
    for (TTrailer* trailer : {m_pTrailer0202A.get(), m_pTrailer0202B.get()})
        if (trailer)
            trailer->Update();
    if (m_bZoom1 && m_bFireInstalled && !m_bDoorOpened) {
        const int x = GetMouseX();
        const int y = gGameApp->m_pWidgetManager ? gGameApp->m_pWidgetManager->m_iMouseY : 0;
        // Inside the zoom's picture, x from 113 to 911 and y from 43 to 641, the torch takes the
        // pointer's place. Outside it this line leaves the cursor as it is.
        if (m_pCursor && x > 112 && x < 912 && y > 42 && y < 642)
            m_pCursor->SetKind(kNoCursor);
        for (const char* torch : kTorch) {
            // The hot spot is subtracted so that it lies under the mouse: with the mouse at x =
            // 500 and a PointerX of 20 the widget's left edge goes to 480.
            SetSceneProperty(torch, "Left", std::to_string(x - IntOf(torch, "PointerX")));
            SetSceneProperty(torch, "Top", std::to_string(y - IntOf(torch, "PointerY")));
        }
    }
    if (m_drawArea)
        m_drawArea->Update();
}

// With the zoom open a held item acts only through the zoom's targets.
bool TScreen_2_2::OnMouseDown(int x, int y, int button, int clickCount)
{
    // With the zoom shut the scene gets the click first and the inventory only what is left over;
    // with the zoom open the inventory gets it directly.
    if (!m_bZoom1 && HandleMouseDown(x, y))
        return true;
    return m_pInventory ? m_pInventory->OnMouseDown(x, y, button, clickCount) : false;
}

// The state is saved before the trace goes, so that its spots reach the profile.
void TScreen_2_2::Leave()
{
    TGameScreen::Leave();
    RemoveDrawArea();
}

void TScreen_2_2::WriteOwn(XmlElementRef scene)
{
    // The element is written even when there is no trace, and then it stays empty.
    XmlElementRef content = scene.AppendChild("m_drawAreaContent");
    if (m_drawArea)
        for (const TDrawArea::Point& point : m_drawArea->m_vPoints) {
            XmlElementRef item = content.AppendChild("m_drawAreaContentItem");
            item.SetAttribute("X", point.x);
            item.SetAttribute("Y", point.y);
        }
    // RestorePlayStates looks these two names up again, so they have to stay the same in both
    // places.
    for (const auto& [file, name] : {std::pair{kDoorOpen, "door_open"}, std::pair{kArrowShot, "arrow_shot"}})
        if (AnimationContainer* animation = gAnimationManager ? gAnimationManager->GetAnimation(file) : nullptr)
            animation->SaveState(name, scene);
}

// The saved spots come back as they stand, even off the line; only an entered scene has its trace.
void TScreen_2_2::ReadOwn(XmlElementRef scene)
{
    if (!m_drawArea)
        return;
    for (XmlElementRef item = scene.FirstChildElement("m_drawAreaContent").FirstChildElement("m_drawAreaContentItem");
         item; item = item.NextSiblingElement("m_drawAreaContentItem")) {
        int x = 0;
        int y = 0;
        item.ReadInt("X", &x);
        item.ReadInt("Y", &y);
        m_drawArea->m_vPoints.push_back({y, x});
        DebugPrint(" loading item: %d %d \n", x, y);
    }
}

// A callback cannot be saved with an animation, so it is handed over again here. Without it, a
// game saved while the arrow flew would have lost the cross-bow and its target yet never get the
// way across, and a door saved half open would never become passable.
void TScreen_2_2::RestorePlayStates(XmlElementRef scene)
{
    if (AnimationContainer* door = gAnimationManager ? gAnimationManager->GetAnimation(kDoorOpen) : nullptr)
        door->LoadState(scene, "door_open", MakeCallback(this, &TScreen_2_2::OnDoorOpened));
    if (AnimationContainer* shot = gAnimationManager ? gAnimationManager->GetAnimation(kArrowShot) : nullptr)
        shot->LoadState(scene, "arrow_shot", MakeCallback(this, &TScreen_2_2::OnArrowShot));
}
