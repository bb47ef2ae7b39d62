/*
 * Runs a hidden object scene whose progress lives in a few flags. Used items start animations, the
 * end of an animation calls a handler that sets a flag, and RefreshVisuals brings the widgets in
 * line with the flags. Once all objects are found, the remaining items become usable and the first
 * trailer starts. Taking the relic begins a chain in which each step starts the next: opening
 * animation, waiting loop, click, fade-out, second trailer, third trailer, change to screen 4_1.
 * m_iCurState remembers that the chain has begun, so entering the scene again can restart it.
 */
#include "scenes/location1/TScreen_1_9.h"

#include "files/LocTable.h"
#include "frontend/TTrailer.h"
#include "hogame/GameApp.h"
#include "hogame/MenuFadeOut.h"
#include "hogame/THintWindow.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/AnimationContainer.h"
#include "layout/hxLayoutManager.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"
#include "scenes/common/SceneView.h"
#include "sound/MusicPlayer.h"

namespace {

constexpr const char* kTextGroup = "screen_1_9";
constexpr SceneRow kRow = {.name = "Screen_1_9",
                           .textGroup = kTextGroup,
                           .parent = STATE_SCREEN_1_6B,
                           .folders = {"screen\\Screen_1_9", "screen\\Screen_1_9\\zoom_1",
                                       "screen\\Screen_1_9\\zoom_2"},
                           .neighbours = {STATE_SCREEN_1_6B},
                           .mainLayout = "screen\\Screen_1_9\\layout.xml",
                           .zoomFrames = true,
                           .effectsAfterLayouts = true};

constexpr const char* kTrailerLayout = "Screen\\Trailer0109A\\layout.xml";
constexpr const char* kZoom1Layout = "screen\\Screen_1_9\\Zoom_1\\layout.xml";
constexpr const char* kZoom2Layout = "screen\\Screen_1_9\\zoom_2\\layout.xml";
constexpr const char* kTrailerStart = "Screen\\Trailer0109A\\Start.xml";
constexpr const char* kTrailerLoop = "Screen\\Trailer0109A\\loop1.xml";
constexpr const char* kTrailerFadeOut = "Screen\\Trailer0109A\\fadeout.xml";
constexpr const char* kEyesIn = "screen\\screen_1_9\\zoom_2\\eyes_in.xml";
constexpr const char* kBadge = "zoom1_badge";
constexpr const char* kBrush = "zoom1_brush_1";
constexpr const char* kEyes = "inventory_monkey_eyes";
constexpr const char* kRelic = "zoom2_scull";
constexpr int kHiddenObjectsKept = 11;

// The closeCallback names here and in the next view must match those registered in the
// constructor, or the frame's closing would not reach this scene.
constexpr SceneView kZoom1View = {.frame = TZoomFrameKind::Mini, .layout = kZoom1Layout, .blur = "zoom_1_blur",
                                  .x = 401.0f, .y = 471.0f, .layer = 0, .closeCallback = "S19_ZOOM1_CLOSE"};
constexpr SceneView kZoom2View = {.frame = TZoomFrameKind::Mini, .layout = kZoom2Layout, .blur = "zoom2_blured",
                                  .x = 639.0f, .y = 522.0f, .layer = 0, .closeCallback = "S19_ZOOM2_CLOSE"};

// An item used on its target: the animation it plays and what its end sets.
struct ItemUse {
    // Compared with the record's widgetName; the target below is compared with its onWidgetName.
    const char* item;
    const char* target;
    const char* animation;
    // Called on the scene when the animation ends; it sets the progress flag.
    void (TScreen_1_9::*onEnd)(void*);
};
// Serves two methods: OnUsableObjectUsed looks up the animation to play, and OnAllObjectsFound
// makes every row but the brush usable. A new row therefore takes effect in both.
const ItemUse kItemUses[] = {
    {kBrush, "zoom1_target", "screen\\screen_1_9\\zoom_1\\brush.xml", &TScreen_1_9::OnDustBrushed},
    {"item_use_whip", "item_use_key_target", "screen\\screen_1_9\\key_fall.xml", &TScreen_1_9::OnKeyFallen},
    {"item_use_hammer", "item_use_hammer_stencil", "screen\\screen_1_9\\hammer.xml", &TScreen_1_9::OnHammerDone},
    {"item_use_key", "key_target", "screen\\screen_1_9\\case_open.xml", &TScreen_1_9::OnCaseOpened},
};

// The rows repeat the paths and end handlers with which the animations are started elsewhere, so a
// change in kItemUses or in the cut-scene has to be made here too.
const TSceneScreen::SavedAnimation kSavedAnimations[] = {
    {"screen\\screen_1_9\\key_fall.xml", "key_fall", TSceneScreen::End<&TScreen_1_9::OnKeyFallen>},
    {"screen\\screen_1_9\\hammer.xml", "hammerfall", TSceneScreen::End<&TScreen_1_9::OnHammerDone>},
    {"screen\\screen_1_9\\zoom_1\\brush.xml", "brush", TSceneScreen::End<&TScreen_1_9::OnDustBrushed>},
    {"screen\\screen_1_9\\case_open.xml", "case_open", TSceneScreen::End<&TScreen_1_9::OnCaseOpened>},
    {kEyesIn, "eyes_in", nullptr, true},
    {kTrailerStart, "Trailer0109A", TSceneScreen::End<&TScreen_1_9::OnTrailer0109AStartDone>},
    {kTrailerLoop, "Trailer0109A_loop"},
};

// The badge can be found now (the core takes that away as it accepts the find).
bool BadgeOpenToFind(const std::vector<HiddenObject>& objects)
{
    // The inner loop is bound by the object's count and by kMaxSubObjects, so it never reads past
    // the widget slots. The first badge met decides the answer.
    for (const HiddenObject& object : objects)
        for (int i = 0; i < object.count && i < kMaxSubObjects; ++i)
            if (object.Widget[i] && std::string(object.Widget[i]->GetName()) == kBadge)
                return object.bAccesible[i] && !object.bFound[i];
    // A list without the badge gives the same answer as a badge already found.
    return false;
}

} // namespace

// The trailers do not clear the screen, so the state they are given is never used.
TScreen_1_9::TScreen_1_9()
    : TLocationScreen(kRow, LocationEntry::Location1),
      m_pTrailerEnd1(std::make_unique<TTrailer>(STATE_SCREEN_3_1, 1091, "screen\\Trailer_1_end1", false)),
      m_pTrailerEnd2(std::make_unique<TTrailer>(STATE_SCREEN_3_1, 1092, "screen\\Trailer_1_end2", false)),
      m_pTrailerEnd3(std::make_unique<TTrailer>(STATE_SCREEN_3_1, 1093, "screen\\Trailer_1_end3", false)),
      m_pOnTrailer2End(MakeCallback(this, &TScreen_1_9::StartEndTrailer3)),
      m_pOnTrailer3End(MakeCallback(this, &TScreen_1_9::GoToScreen_4_1)),
      m_relicZoomClosed(MakeCallback(this, &TScreen_1_9::StartTrailer0109A))
{
    using Fn = void (TScreen_1_9::*)(void*);
    // Names and handlers are paired by their index, so both arrays must keep the same order.
    static constexpr const char* kNames[2] = {"S19_ZOOM1_CLOSE", "S19_ZOOM2_CLOSE"};
    static constexpr Fn kHandlers[2] = {&TScreen_1_9::OnZoom1Close, &TScreen_1_9::OnZoom2Close};
    // The registrations are kept in a member and so last as long as the scene whose handlers they
    // name.
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

// Defined here because the header only declares TTrailer, and destroying a unique_ptr needs the
// complete type.
TScreen_1_9::~TScreen_1_9() = default;

// The cut-scene's layout belongs to the scene from its entry on; RefreshVisuals keeps it invisible
// while none of its animations plays.
std::vector<std::string> TScreen_1_9::ExtraLayouts() { return {kTrailerLayout}; }

std::vector<std::string> TScreen_1_9::ZoomLayouts() { return {kZoom1Layout, kZoom2Layout}; }

void TScreen_1_9::SetViewLayers()
{
    if (gLayoutManager) {
        SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(kZoom1Layout), "Layer", "10");
        SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(kZoom2Layout), "Layer", "10");
    }
    SetZoomFrameLayers();
    SetSceneProperty(kZoom1View.blur, "Layer", "0");
    SetSceneProperty(kZoom2View.blur, "Layer", "0");
}

// Sets up the first stage only: the objects, the badge, the zooms and the brush. The whip, the
// hammer and the key become usable in OnAllObjectsFound.
void TScreen_1_9::AddRecords()
{
    AddTargetObject("Target_Zoom1", 13);
    AddTargetObject("Target_Zoom2", 13);
    AddTargetObject("zoom2_target", 2);
    static constexpr std::pair<const char*, const char*> kObjects[] = {
        {"Book", "item_book"},   {"Busk", "item_bust"},   {"Cup", "item_cup"},   {"Feather", "item_feather"},
        {"Horseshoe", "item_horseshoe"}, {"Idol", "item_idol"}, {"Jag", "item_jag"}, {"Knife", "item_knife"},
        {"Mask", "item_mask_1"}, {"Mask", "item_mask_2"}, {"Plate", "item_plate"}, {"Snake", "item_snake"},
        {"Disk", "item_3"},
    };
    // The first text of a pair is the key into the text table and the second is the widget. The
    // key "Mask" stands twice, so the thirteen widgets share twelve names.
    for (const auto& [name, widget] : kObjects)
        AddHiddenObject(gLocTable.Get(kTextGroup, name), widget, 0, "", true, true, false, false);
    KeepRandomHiddenObjects(kHiddenObjectsKept);
    // The badge comes after the draw and so is always kept.
    AddHiddenObject(gLocTable.Get(kTextGroup, "Archeologists name"), kBadge, 0, "", false, true, false, true);
    // The brush is needed already in this stage, because the badge under the dust is one of the
    // objects to find.
    AddUsableObject(kBrush, "zoom1_target", true, 14, false);
    AddTargetObject("key_target", 2);
}

void TScreen_1_9::CloseViews()
{
    // Both zooms go through their setters, so the badge and the brush are hidden along with zoom
    // 1.
    SetZoom1(kClose, kAtOnce);
    SetZoom2(kClose, kAtOnce);
}

void TScreen_1_9::AfterRestore()
{
    // Each saved flag is paired with the setter that looks after it, so that a reopened zoom also
    // gets its objects and a refresh.
    ReopenFirstSavedView({{&m_bZoom1, [this](Open open, Animated animated) { SetZoom1(open, animated); }},
                          {&m_bZoom2, [this](Open open, Animated animated) { SetZoom2(open, animated); }}},
                         kAtOnce);
}

void TScreen_1_9::StartAmbience() { StartLocation1Ambience(m_AmbientSounds); }

void TScreen_1_9::StartLoops() { PlaySceneAnimation("screen\\Screen_1_9\\sun.xml", true); }

// The closing sequence left halfway starts again.
void TScreen_1_9::AfterEntry()
{
    // OnTaskObjectClick writes the 1 when the relic is taken.
    if (m_iCurState == 1)
        StartTrailer0109A();
    RefreshVisuals();
}

void TScreen_1_9::Update()
{
    // The stencils are updated in any state; the ambience and the trailers below advance only
    // while this scene is the current one.
    UpdateStencils();
    if (!gGameApp || gGameApp->m_iState != STATE_SCREEN_1_9)
        return;
    m_AmbientSounds.Update();
    for (TTrailer* trailer : {m_pTrailerEnd1.get(), m_pTrailerEnd2.get(), m_pTrailerEnd3.get()})
        if (trailer)
            trailer->Update();
}

void TScreen_1_9::ShowTask()
{
    if (THintWindow* window = GameHintWindow())
        window->ShowTaskWindow({gLocTable.Get("task_loc1", "I need to find Quorvane for Brannoch.")}, true);
}

// ---- the widgets from the flags ----

void TScreen_1_9::RefreshVisuals()
{
    // The general pass comes first and the flags then overwrite what they concern. A flag that is
    // false changes nothing here, so apart from the cut-scene's layout this only moves widgets
    // forward.
    RefreshObjectWidgets();
    // The key is put where it lies after its fall, since a restored scene has the flag but not the
    // animation.
    if (m_bKeyDown) {
        SetSceneProperty("item_use_key", "Left", "625");
        SetSceneProperty("item_use_key", "Top", "550");
    }
    if (m_bHammerDown) {
        SetSceneProperty("hammer_2", "IgnoreMouseClicks", "1");
        // The top byte of the colour is its opacity: ff shows the crack, and the 00 used for the
        // dust below makes that vanish.
        SetSceneProperty("wall_crack", "Color", "0xffffffff");
    }
    if (m_bBadgePicked)
        SetSceneVisible("Target_Zoom1", false);
    if (m_bCaseOpened) {
        SetSceneProperty("case_open", "Color", "0xffffffff");
        SetSceneVisible("key_target", false);
    }
    // The dust belongs to zoom 1, and SetZoom1 refreshes after opening, so a cleaned badge stays
    // clean when the zoom is opened again.
    if (m_bZoom1 && m_bDustCleared)
        SetSceneProperty("zoom1_dust", "Color", "0x00ffffff");
    // The cut-scene's layout is visible exactly while one of its three animations plays, so code
    // that starts or stops one has to refresh afterwards.
    const bool sequence = IsSceneAnimationPlaying(kTrailerLoop) || IsSceneAnimationPlaying(kTrailerFadeOut) ||
                          IsSceneAnimationPlaying(kTrailerStart);
    if (gLayoutManager)
        SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(kTrailerLayout), "Visible", sequence ? "1" : "0");
}

// ---- hints ----

bool TScreen_1_9::MakeHint()
{
    // Objects still to be found come first. After them the flags are tested in a fixed order and
    // the first step not yet done is shown: with the badge taken and the hammer used but the key
    // still up, the hint points at the whip.
    if (HintHiddenObject())
        return true;
    if (!m_bBadgePicked)
        ShowSceneHintAtWidget(*this, "Target_Zoom1");
    else if (!m_bHammerDown)
        ShowSceneHintAtWidget(*this, "item_use_hammer");
    else if (!m_bKeyDown)
        ShowSceneHintAtWidget(*this, "item_use_whip");
    else if (!m_bCaseOpened)
        ShowSceneHintAtWidget(*this, "key_target");
    else if (!HintPickableObject())
        ShowSceneHintAtWidget(*this, "Target_Zoom2");
    return true;
}

// ---- state element ----

TSceneScreen::MemberList TScreen_1_9::Members()
{
    // Ties each flag to its name in the state element; a new progress flag needs a row here to be
    // part of it.
    return {{"m_bZoom1", &m_bZoom1},
            {"m_bZoom2", &m_bZoom2},
            {"m_bKeyDown", &m_bKeyDown},
            {"m_bHammerDown", &m_bHammerDown},
            {"m_bDustCleared", &m_bDustCleared},
            {"m_bBadgePicked", &m_bBadgePicked},
            {"m_bCaseOpened", &m_bCaseOpened},
            {"m_bTrailer1Finnished", &m_bTrailer1Finnished}};
}

std::vector<TSceneScreen::SavedAnimation> TScreen_1_9::SavedAnimations()
{
    return {std::begin(kSavedAnimations), std::end(kSavedAnimations)};
}

// ---- zooms ----

void TScreen_1_9::SetZoom1(Open open, Animated animated)
{
    // When ShowSceneView answers false, neither the objects nor the cursor are touched.
    if (!ShowSceneView(kZoom1View, m_bZoom1, open, animated))
        return;
    // The badge and the brush lie inside zoom 1, so they may be seen and clicked only while it is
    // open.
    if (open) {
        ShowSubObject(kBadge);
        UnhideUsableObject(kBrush);
    } else {
        HideSubObject(kBadge);
        HideUsableObject(kBrush);
    }
    RefreshVisuals();
    SetCursorKind(1);
}

void TScreen_1_9::SetZoom2(Open open, Animated animated)
{
    // Zoom 2 has no hidden or usable objects of its own, so a refresh is enough after it opens or
    // closes.
    if (!ShowSceneView(kZoom2View, m_bZoom2, open, animated))
        return;
    RefreshVisuals();
    SetCursorKind(1);
}

void TScreen_1_9::OnZoom1Close(void*) { SetZoom1(kClose, kAnimated); }

void TScreen_1_9::OnZoom2Close(void*) { SetZoom2(kClose, kAnimated); }

// ---- clicks ----

void TScreen_1_9::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    const std::string name = widget->GetName();
    if (name == "zoom1_target") {
        ShowComment("There is so much dust... I need to clean it...");
    } else if (name == "Target_Zoom1") {
        SetZoom1(kOpen, kAnimated);
    } else if (name == "Target_Zoom2") {
        SetZoom2(kOpen, kAnimated);
    } else if (name == "item_use_key_target") {
        ShowComment("It is too high for me.");
    } else if (name == "zoom2_target") {
        // Only the eyes fit here. An empty hand gets a remark, and a wrong item does nothing in
        // this method.
        switch (HeldItemFor(*this, {kEyes})) {
        case ItemOnTarget::None:
            ShowComment("Something is missing here...");
            break;
        case ItemOnTarget::Right:
            SetInsetMonkeyEyes();
            break;
        case ItemOnTarget::Wrong:
            break;
        }
    } else if (name == "key_target") {
        // No item is listed as right because the key goes through kItemUses; this only answers a
        // click with an empty hand.
        if (HeldItemFor(*this, {}) == ItemOnTarget::None)
            ShowComment("It is closed.");
    }
}

void TScreen_1_9::SetInsetMonkeyEyes()
{
    // The target goes first, so the eyes cannot be set in a second time. The relic is added
    // without waiting for the animation, which is why eyes_in has no end handler among the saved
    // animations.
    RemoveTargetObject("zoom2_target");
    PlaySceneAnimation(kEyesIn, false);
    UseUpHeldItem(*this);
    AddTaskObject(kRelic, kRelic, true, false);
}

// The badge is taken only when the find is accepted: a click the core ignores (an item held, the
// misclick penalty) leaves it in its zoom.
void TScreen_1_9::OnObjectClick(void* info)
{
    hxWidget* sender = hxCallbackSender(info);
    if (!sender)
        return;
    const bool badge = std::string(sender->GetName()) == kBadge;
    // Under the dust the click ends here and the core never sees it.
    if (badge && !m_bDustCleared) {
        ShowComment("It is to much dust to see anything.");
        return;
    }
    // The state is taken before the core handles the click and compared after it. A badge open
    // before and no longer open after was accepted; if it is still open, the click was ignored and
    // nothing more happens.
    const bool open = badge && BadgeOpenToFind(m_HiddenObjects);
    THiddenObjectGame::OnObjectClick(info);
    if (!open || m_bBadgePicked || BadgeOpenToFind(m_HiddenObjects))
        return;
    m_bBadgePicked = true;
    // The flag is already set when the frame closes, so whatever refreshes from here on hides the
    // way into zoom 1.
    if (gGameApp)
        gGameApp->m_miniZoomFrame.CloseSolved();
    RefreshVisuals();
}

void TScreen_1_9::OnBlockedObjectClick(hxWidget* widget)
{
    if (widget && std::string(widget->GetName()) == kBadge)
        ShowComment("There is so much dust.");
}

void TScreen_1_9::OnUsableObjectUsed(UsableObject* record)
{
    // Item and target must both match a row. A record that matches none, or a null one, starts no
    // animation but still goes to the base class.
    if (record)
        for (const ItemUse& use : kItemUses)
            if (record->widgetName == use.item && record->onWidgetName == use.target) {
                PlaySceneAnimation(use.animation, false, MakeFunctor(use.onEnd));
                break;
            }
    THiddenObjectGame::OnUsableObjectUsed(record);
}

// Two things open the badge: the flag lets OnObjectClick pass the click on, and the accessible
// mark makes BadgeOpenToFind true.
void TScreen_1_9::OnDustBrushed(void*)
{
    m_bDustCleared = true;
    SetSubObjectAccessible(kBadge);
    RefreshVisuals();
}

void TScreen_1_9::OnKeyFallen(void*)
{
    m_bKeyDown = true;
    RefreshVisuals();
}

void TScreen_1_9::OnHammerDone(void*)
{
    m_bHammerDown = true;
    RefreshVisuals();
}

// The eyes can be picked up only from now on; their inventory widget is the item that zoom2_target
// asks for.
void TScreen_1_9::OnCaseOpened(void*)
{
    m_bCaseOpened = true;
    AddPickableObject("item_monkey_eyes", kEyes, gLocTable.GetHOItem("Monkey Eyes"), true, false);
    RefreshVisuals();
}

void TScreen_1_9::OnAllObjectsFound()
{
    HideAllObjectWidgets();
    ResetHiddenObjectGame(false, false, false, true);
    // The brush is left out because AddRecords has already added it. The comparison is made
    // through std::string so that it compares the text and not the pointers.
    for (const ItemUse& use : kItemUses)
        if (use.item != std::string(kBrush))
            AddUsableObject(use.item, use.target, true, 14, false);
    // No end callback is given, because play goes on in this scene with the items just added.
    if (m_pTrailerEnd1)
        m_pTrailerEnd1->Start(nullptr);
}

void TScreen_1_9::OnTaskObjectClick(hxWidget* widget, TaskObject* record)
{
    if (record && record->widgetName == kRelic) {
        RemoveTargetObject("Target_Zoom2");
        if (gGameApp) {
            // The callback is set before the frame is told to close, so the end of the closing
            // cannot be missed. The cut-scene starts only then.
            gGameApp->m_miniZoomFrame.WhenClosed(m_relicZoomClosed);
            gGameApp->m_miniZoomFrame.CloseSolved();
        }
        // From here on AfterEntry starts the cut-scene again when the scene is entered.
        m_iCurState = 1;
    }
    THiddenObjectGame::OnTaskObjectClick(widget, record);
}

void TScreen_1_9::OnTaskObjectFound(std::string taskItemName)
{
    if (taskItemName == kRelic)
        RefreshVisuals();
}

// ---- the end of the location ----

void TScreen_1_9::EmptyInventory() { EmptySceneInventory(); }

void TScreen_1_9::StartTrailer0109A(void*)
{
    // AfterEntry can call this without the zoom having closed, so the waiting callback is taken
    // back to keep the cut-scene from starting twice.
    m_relicZoomClosed.Withdraw();
    if (gGameApp)
        gGameApp->m_Inventory.HideHud();
    EmptyInventory();
    // The layout is loaded before the animation that plays on it is started.
    if (gLayoutManager)
        gLayoutManager->LoadLayout(kTrailerLayout, true);
    PlaySceneAnimation(kTrailerStart, false, MakeFunctor(&TScreen_1_9::OnTrailer0109AStartDone));
    if (gGameApp && gGameApp->m_pMusicPlayer)
        gGameApp->m_pMusicPlayer->PlayTrack(MUSIC_SEARCH2);
    // Refreshed only after the start, because the layout's visibility depends on an animation
    // already playing.
    RefreshVisuals();
}

// The HUD hidden at the start comes back, and the loop then runs until OnMouseDown ends it.
void TScreen_1_9::OnTrailer0109AStartDone(void*)
{
    if (gGameApp)
        gGameApp->m_Inventory.SlideHudIn();
    m_bTrailer1Finnished = true;
    PlaySceneAnimation(kTrailerLoop, true);
    RefreshVisuals();
}

// The click that ends the waiting loop of the closing cut-scene.
bool TScreen_1_9::OnMouseDown(int x, int y, int button, int clickCount)
{
    // The playing loop is itself the sign that a click is awaited. Stopping it first means that a
    // second click does not start another fade-out.
    if (IsSceneAnimationPlaying(kTrailerLoop)) {
        if (AnimationContainer* loop = CachedSceneAnimation(kTrailerLoop))
            loop->Stop();
        // The cast gives null when screen 4_1 does not exist or lists no folders, and the step is
        // then left out.
        if (auto* next = gGameApp ? dynamic_cast<TSceneResourceFolders*>(gGameApp->GetScene(STATE_SCREEN_4_1))
                                  : nullptr)
            next->ListResourceFolders(true);
        PlaySceneAnimation(kTrailerFadeOut, false, MakeFunctor(&TScreen_1_9::StartEndTrailer2));
        RefreshVisuals();
    }
    // The click is passed on whether or not it ended the loop.
    return SceneMouseDown(*this, x, y, button, clickCount);
}

void TScreen_1_9::StartEndTrailer2(void*)
{
    // The fade-out is over, so this refresh hides the cut-scene's layout before the trailer
    // starts.
    RefreshVisuals();
    if (m_pTrailerEnd2)
        m_pTrailerEnd2->Start(m_pOnTrailer2End.get());
}

void TScreen_1_9::StartEndTrailer3(void*)
{
    if (m_pTrailerEnd3)
        m_pTrailerEnd3->Start(m_pOnTrailer3End.get());
}

void TScreen_1_9::GoToScreen_4_1(void*)
{
    // Emptied once more, so that nothing is carried over into screen 4_1.
    EmptyInventory();
    if (gGameApp)
        gGameApp->SetState(STATE_SCREEN_4_1, false);
}
