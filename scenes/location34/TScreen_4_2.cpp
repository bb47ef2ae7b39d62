/*
 * Runs a room with two zoom views, one on a bookshelf puzzle and one on a desk with a globe and a
 * phone. Clicks come in through OnTargetClick, which changes state or opens a view, and
 * RefreshVisuals then sets the widgets from the members. Once the shelf is solved, OpenBookShelf
 * plays its opening, and the end of that animation adds the passage target that leads to
 * STATE_GAMEEND. Members, shelf order and animation states are saved together, so a load has to
 * read them before it refreshes the widgets.
 */
#include "scenes/location34/TScreen_4_2.h"

#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "hogame/THintManager.h"
#include "hogame/THintWindow.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"
#include "scenes/common/SceneView.h"
#include "scenes/location34/TScreen_4_3.h"

namespace {

constexpr const char* kTextGroup = "screen_4_2";
const Location34Row kRow = {
    .name = "Screen_4_2",
    .textGroup = kTextGroup,
    .parent = STATE_SCREEN_4_1,
    .canGoBack = true,
    .listParentFolders = true,
    .folders = {"screen\\Screen_4_2", "screen\\Screen_4_2\\zoom_1", "screen\\Screen_4_2\\zoom_2"},
    .neighbours = {STATE_SCREEN_4_1},
    .state = STATE_SCREEN_4_2,
    .mainLayout = "screen\\Screen_4_2\\layout.xml",
    .hintCount = 3,
    .zoomFrames = true,
    .namesFoldersOnEntry = true,
};

constexpr const char* kZoom1Layout = "screen\\Screen_4_2\\zoom_1\\layout.xml";
constexpr const char* kZoom2Layout = "screen\\Screen_4_2\\zoom_2\\layout.xml";
// x and y stay zero because Zoom1() passes the origin, taken from the centre of Target_zoom1, each
// time it builds the view. The closeCallback text must match the name registered in the
// constructor.
constexpr SceneView kZoom1 = {.frame = TZoomFrameKind::Zoom, .layout = kZoom1Layout, .blur = "zoom1_blur_4_2",
                              .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S42_ZOOM1_CLOSE"};
constexpr SceneView kZoom2 = {.frame = TZoomFrameKind::Zoom, .layout = kZoom2Layout, .blur = "zoom2_blur_4_2",
                              .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S42_ZOOM2_CLOSE"};
constexpr const char* kLight = "screen\\Screen_4_2\\light.xml";
constexpr const char* kSkipCallback = "S42_BOOK_SKIP";

constexpr int kBackCursor = 5;
constexpr int kPassageCursor = 6;
constexpr int kZoomCursor = 13;
constexpr int kPlaceCursor = 2;
constexpr int kTakeCursor = 14;
constexpr int kPlainCursor = 1;
constexpr int kRoomSound = 0;

THintManager* HintManager() { return gGameApp ? gGameApp->m_HintManager.get() : nullptr; }

// The view aimed at its target in the scene.
SceneView Zoom1() { return ViewFrom(kZoom1, ViewOriginAtCentre("Target_zoom1")); }
SceneView Zoom2() { return ViewFrom(kZoom2, ViewOriginAtCentre("Target_zoom2")); }

// Each row ties an animation file to a key and to the handler for its end. The shelf's row names
// the same handler that OpenBookShelf passes when it starts the animation, so the two must be
// changed together.
constexpr TSceneScreen::SavedAnimation kSavedAnimations[] = {
    {TScreen_4_2::kGlobeOpenAnimation, "globe_open", TSceneScreen::End<&TScreen_4_2::OnGlobeOpened>},
    {TScreen_4_2::kDialAnimation, "phone_disk", TSceneScreen::End<&TScreen_4_2::OnDialTurned>},
    {TScreen_4_2::kSwitchAnimation, "bookShellSwitch", TSceneScreen::End<&TScreen_4_2::OnBookSwitchDone>},
    {TScreen_4_2::kShelfOpenAnimation, "book_shelf_open", TSceneScreen::End<&TScreen_4_2::OnBookShelfOpened>}};

// The switch is made at run time and has no file: it is only looked up.
AnimationContainer* KeptAnimation(const char* file)
{
    // Wrapped in std::string so that the texts are compared and not the pointers.
    if (std::string(file) == TScreen_4_2::kSwitchAnimation)
        return CachedSceneAnimation(file);
    return gAnimationManager ? gAnimationManager->GetAnimation(file) : nullptr;
}

// A frame without a tween, or with a paused one, counts as being at rest.
bool FrameTweening()
{
    TZoomScreenFrame* frame = FrameOfView(kZoom1);
    return frame && frame->m_pTweenAnimation && !frame->m_pTweenAnimation->m_bPaused;
}

} // namespace

TScreen_4_2::TScreen_4_2() : TLocation34Screen(kRow)
{
    m_PhoneNumber.assign(std::begin(kPhoneNumber), std::end(kPhoneNumber));
    using Fn = void (TScreen_4_2::*)(void*);
    // Names and handlers are paired by position: "S42_ZOOM1_CLOSE", the fourth name, goes with
    // OnZoom1Close, the fourth handler. Inserting into one array alone would shift every later
    // pair.
    static constexpr const char* kNames[5] = {"s42_book_click", kSkipCallback, "s42_lock_button_click",
                                              "S42_ZOOM1_CLOSE", "S42_ZOOM2_CLOSE"};
    static constexpr Fn kHandlers[5] = {&TScreen_4_2::OnBookClick, &TScreen_4_2::OnBookSkip,
                                        &TScreen_4_2::OnGlobeButtonClick, &TScreen_4_2::OnZoom1Close,
                                        &TScreen_4_2::OnZoom2Close};
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

// A switch still under way must not run its end on a scene that has gone.
TScreen_4_2::~TScreen_4_2()
{
    if (AnimationContainer* running = CachedSceneAnimation(kSwitchAnimation)) {
        if (!running->m_bPaused)
            running->Stop();
        // Dropped for a paused animation too, since its callback may still point at this screen.
        running->m_pEndCallback.reset();
        if (gAnimationManager)
            gAnimationManager->ReleaseAnimation(running);
    }
}

TLocation34Screen::MemberList TScreen_4_2::Members()
{
    // The day carries its bounds, 0 to kDays - 1, the same range that the click on the globe
    // keeps. The order of the books is not a member here; SaveSceneElement writes it on its own.
    return {{"m_bZoom1", &m_bZoom1},
            {"m_bZoom2", &m_bZoom2},
            {"m_iDay", &m_iDay, 0, kDays - 1},
            {"m_bGlobeOpened", &m_bGlobeOpened},
            {"m_bNumberCorrect", &m_bNumberCorrect},
            {"m_bHandlePicked", &m_bHandlePicked},
            {"m_bZoom1Completed", &m_bZoom1Completed},
            {"m_bBookShellSeen", &m_bBookShellSeen}};
}

std::vector<std::string> TScreen_4_2::ZoomLayouts() { return {kZoom1Layout, kZoom2Layout}; }

void TScreen_4_2::SetViewLayers()
{
    SetZoomViewLayers({kZoom1Layout, kZoom2Layout}, "11", {"zoom1_blur_4_2", "zoom2_blur_4_2"});
}

void TScreen_4_2::AddRecords()
{
    AddTargetObject("Target_goto_back", kBackCursor);
    AddTargetObject("Target_zoom1", kZoomCursor);
    AddTargetObject("Target_zoom2", kZoomCursor);
    const std::string book = gLocTable.GetHOItem("Book");
    AddPickableObject("s4_2_book1", "inventory_book1", book, true, false);
    AddPickableObject("s4_2_book3", "inventory_book3", book, true, false);
    // OnTargetClick knows these by "zoom1_b" and "_target" in the name, so a new slot must keep
    // that pattern to reach PlaceBook.
    for (const char* target : {"zoom1_b1_target", "zoom1_b2_target", "zoom1_b3_target"})
        AddTargetObject(target, kPlaceCursor);
    SetUpShelf();
    AddTargetObject("zoom2_day_target", kTakeCursor);
    if (gGameApp)
        gGameApp->m_SoundEffects.Play(kRoomSound, true);
    ShowObjectList();
}

void TScreen_4_2::CloseViews()
{
    ShowZoom1(kClose, kAtOnce);
    ShowZoom2(kClose, kAtOnce);
}

// A save or a way to the menu in zoom 1's solved closing drops the frame's tween with the shelf's
// opening: the solved shelf opens on the next entry instead.
void TScreen_4_2::AfterRestore()
{
    // Target_secret_room is recorded only when the opening has run to its end, so a solved shelf
    // without it was interrupted. If the animation is already playing, its own end will add the
    // target, and starting it again is not needed.
    bool recorded = false;
    for (const TargetObject& target : m_TargetObjects)
        recorded = recorded || target.Widget == "Target_secret_room";
    if (m_bZoom1Completed && !recorded && !IsSceneAnimationPlaying(kShelfOpenAnimation))
        OpenBookShelf();
}

void TScreen_4_2::ReopenSavedView()
{
    ReopenFirstSavedView({{&m_bZoom1, [this](Open open, Animated animated) { ShowZoom1(open, animated); }},
                          {&m_bZoom2, [this](Open open, Animated animated) { ShowZoom2(open, animated); }}},
                         kAtOnce);
}

void TScreen_4_2::StartLoops() { PlaySceneAnimation(kLight, true, nullptr); }

void TScreen_4_2::Say(const char* key) const { ShowHintWindowText(gLocTable.Get(kTextGroup, key)); }

// ---- the state element ----

void TScreen_4_2::SaveSceneElement(XmlElementRef scene)
{
    WriteMembers(scene);
    XmlElementRef shelf = scene.AppendChild("BookShell");
    // One child is written for each slot, with the slot number in both the tag and the attribute:
    // the book in m_Shelf[2] becomes BOOK2 with index "2".
    for (size_t i = 0; i < m_Shelf.size(); ++i) {
        XmlElementRef book = shelf.AppendChild(("BOOK" + std::to_string(i)).c_str());
        book.SetAttribute("index", std::to_string(i));
        book.SetAttribute("widgetName", m_Shelf[i].name);
    }
    SaveAnimations(scene);
    THiddenObjectGame::Save(scene);
}

std::vector<TSceneScreen::SavedAnimation> TScreen_4_2::SavedAnimations()
{
    return {std::begin(kSavedAnimations), std::end(kSavedAnimations)};
}

AnimationContainer* TScreen_4_2::SavedAnimationContainer(const char* file) { return KeptAnimation(file); }

void TScreen_4_2::LoadSceneElement(XmlElementRef scene, bool sceneOnly)
{
    THiddenObjectGame::Load(scene, sceneOnly);
    ReadMembers(scene);
    // With sceneOnly, only the base data and the members are read; shelf order, animations and
    // widgets are left alone.
    if (sceneOnly)
        return;
    ReadShelf(scene.FirstChildElement("BookShell"));
    RestorePlayStates(scene);
    // Comes last because it reads the flags and the shelf order restored above.
    RefreshVisuals();
}

// ---- targets, views and the mouse ----

void TScreen_4_2::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    // Fixed names are tested first, then name patterns. "zoom1_b2_target" matches neither a fixed
    // name nor the phone pattern and so ends in PlaceBook, which gets the full name to tell the
    // slots apart.
    const std::string name = widget->GetName();
    if (name == "Target_goto_back")
        FadeOutToState(STATE_SCREEN_4_1);
    else if (name == "Target_secret_room")
        FadeOutToState(STATE_GAMEEND);
    else if (name == "Target_zoom1")
        ShowZoom1(kOpen, kAnimated);
    else if (name == "Target_zoom2")
        ShowZoom2(kOpen, kAnimated);
    else if (name == "zoom2_day_target") {
        // Wraps round: from the last day, kDays - 1, the next click gives 0.
        m_iDay = (m_iDay + 1) % kDays;
        RefreshVisuals();
    } else if (name.find("zoom2_phone_target_") != std::string::npos)
        DialDigit(name);
    else if (name.find("zoom1_b") != std::string::npos && name.find("_target") != std::string::npos)
        PlaceBook(name);
}

void TScreen_4_2::ShowZoom1(Open show, Animated animated)
{
    // The shelf is laid out before the frame takes its widgets' looks.
    if (show && animated && !FrameTweening()) {
        // The flag goes up early because RefreshVisuals lays out the shelf only while m_bZoom1 is
        // set. A moving frame skips this, so a click during the closing does not raise the flag
        // again.
        m_bZoom1 = true;
        RefreshVisuals();
    }
    if (!ShowSceneView(Zoom1(), m_bZoom1, show, animated))
        return;
    if (!show) {
        if (THintManager* hints = HintManager())
            hints->EndSkipMode();
    } else {
        m_bBookShellSeen = true;
        // With a book still missing the seen flag stays true. With all of them placed it is
        // cleared and skip mode starts, with OnBookSkip registered under the name passed here;
        // closing the view ends that mode.
        if (AreAllBooksPlaced()) {
            m_bBookShellSeen = false;
            if (THintManager* hints = HintManager())
                hints->StartSkipMode(kSkipCallback);
        }
    }
    RefreshVisuals();
    if (m_pCursor)
        m_pCursor->SetKind(kPlainCursor);
}

void TScreen_4_2::ShowZoom2(Open show, Animated animated)
{
    if (!ShowSceneView(Zoom2(), m_bZoom2, show, animated))
        return;
    RefreshVisuals();
    if (m_pCursor)
        m_pCursor->SetKind(kPlainCursor);
}

void TScreen_4_2::OnZoom1Close(void*) { ShowZoom1(kClose, kAnimated); }
void TScreen_4_2::OnZoom2Close(void*) { ShowZoom2(kClose, kAnimated); }

// With a view open the press goes to the strip alone: an item held over the shelf or the desk must not
// reach the scene's targets under the frame.
bool TScreen_4_2::OnMouseDown(int x, int y, int button, int clickCount)
{
    // With no view open the scene gets the press first, and the inventory gets it only if the
    // scene did not take it.
    if (!m_bZoom1 && !m_bZoom2 && HandleMouseDown(x, y))
        return true;
    return m_pInventory ? m_pInventory->OnMouseDown(x, y, button, clickCount) : false;
}

void TScreen_4_2::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    if (record && record->widgetName == "zoom2_door_handle" && record->invWidgetName == "inventory_s_4_1_handle") {
        m_bHandlePicked = true;
        // The desk closes here only if the number was dialled first. A handle taken earlier just
        // sets its flag and leaves the view open for the phone.
        if (m_bNumberCorrect)
            if (TZoomScreenFrame* frame = FrameOfView(kZoom2))
                frame->CloseSolved();
    }
    TLocation34Screen::OnPickableObjectClick(widget, record);
}

bool TScreen_4_2::CanHintPickableObject(std::string widgetName)
{
    // These two books lie in the room itself, so they are not hinted at while a view is open over
    // it.
    if (widgetName == "s4_2_book1" || widgetName == "s4_2_book3")
        return !m_bZoom1 && !m_bZoom2;
    return true;
}

void TScreen_4_2::RefreshVisuals()
{
    RefreshObjectWidgets();
    SetSceneVisible("Target_zoom1", !m_bZoom1Completed);
    // The desk needs both results before its target goes: with the number right but the handle not
    // yet taken, the player can still go back in.
    SetSceneVisible("Target_zoom2", !(m_bNumberCorrect && m_bHandlePicked));
    // A closed view is not refreshed; ShowZoom1 and ShowZoom2 bring it up to date when they open
    // it.
    if (m_bZoom1)
        RefreshShelf();
    if (m_bZoom2)
        RefreshDesk();
}

bool TScreen_4_2::MakeHint()
{
    // Object hints come first, then those for the open view, then those for the room.
    if (HintHiddenObject() || HintPickableObject())
        return true;
    auto hint = [this](const char* key, const char* widget) {
        Say(key);
        if (widget)
            HintAtSceneWidget(*this, widget);
        return true;
    };
    // The English sentence is also the key that Say looks up in the text table, so rewording it
    // here alone would break the lookup.
    constexpr const char* kLookHere = "Let's look here.";
    if (m_bZoom1)
        return hint("Looks like these books are at wrong places. Let's restore the order.", nullptr);
    if (m_bZoom2) {
        if (!m_bGlobeOpened)
            return hint("The sequence of trip days can be marked on the globe.", "zoom2_day_target");
        if (!m_bNumberCorrect)
            return hint("Looks like the local phone line, but I don't know any phone number here.",
                        "zoom2_phone_top");
        return true;
    }
    if (!m_bGlobeOpened)
        return hint(kLookHere, "Target_zoom2");
    const bool bookInHand = m_pInventory && m_pInventory->HasItem("inventory_book2");
    if (bookInHand || AreAllBooksPlaced())
        return hint(kLookHere, "Target_zoom1");
    // The cast gives null if that scene does not exist or has another type, and the hint then
    // falls through to the last line. For example, with the globe open, no second book in hand and
    // the number known but not dialled, the hint points to the desk.
    const auto* street = gGameApp ? dynamic_cast<TScreen_4_3*>(gGameApp->GetScene(STATE_SCREEN_4_3)) : nullptr;
    if (street && street->m_bPhoneNumberGot && !m_bNumberCorrect)
        return hint(kLookHere, "Target_zoom2");
    return hint("Let's go and find one more book.", nullptr);
}

void TScreen_4_2::ShowTask()
{
    // The ordering task is shown only when the shelf is open with every book in it; before that
    // the location's general task applies.
    if (m_bZoom1 && AreAllBooksPlaced() && gGameApp && gGameApp->m_HintWindow) {
        gGameApp->m_HintWindow->ShowTaskWindow(
            {gLocTable.Get(kTextGroup,
                           "The books must be set in correct order so that line on the back of the books is "
                           "continuous...")},
            false);
        return;
    }
    ShowLocation4Task();
}

// Both ends of the shelf's opening: the frame's after-close, or an entry that finds it solved and shut.
void TScreen_4_2::OpenBookShelf(void*)
{
    PlaySceneAnimation(kShelfOpenAnimation, false, MakeCallback(this, &TScreen_4_2::OnBookShelfOpened));
}

void TScreen_4_2::OnBookShelfOpened(void*)
{
    AddTargetObject("Target_secret_room", kPassageCursor);
    // Run after the record is added, so that the new target's widget is refreshed with the others.
    RefreshVisuals();
}
