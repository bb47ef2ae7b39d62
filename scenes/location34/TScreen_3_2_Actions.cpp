// The hut's clicks and items: the brick and the door, the swinging hook, the coconut, the hook on a
// rope and the dart game; the ends of both searches, the second search and the hints.
#include <string>

#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "hogame/THintWindow.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location34/TScreen_3_2.h"
#include "scenes/location34/TScreen_3_4.h"
#include "widgets/WidgetManager.h"

namespace {

constexpr const char* kGroup = "screen_3_2";
constexpr const char* kBrick = "screen\\screen_3_2\\brick.xml";
constexpr const char* kHookFalls = "screen\\screen_3_2\\hook.xml";
constexpr const char* kDoorOpens = "screen\\screen_3_2\\door_animation.xml";
constexpr const char* kDoorCloses = "screen\\screen_3_2\\door_animation_2.xml";
constexpr const char* kCoconut = "screen\\screen_3_2\\coconut_3.xml";
constexpr const char* kDart = "screen\\screen_3_2\\dart.xml";

// The second search: nine of the plain objects stay (the camera lies in two parts), then those that
// wait for an action.
struct SearchObject {
    const char* english;
    const char* widget;
    // Null for an object in one piece; otherwise a second widget that is listed under the same
    // name.
    const char* secondPart;
};
constexpr SearchObject kSecondPlain[] = {
    {"Button", "item_button", nullptr}, {"Camera", "item_camera", "item_camera_2"},
    {"Card", "item_card", nullptr},     {"Crab", "crab_1", nullptr},
    {"Brick", "brick", nullptr},        {"Block", "item_block", nullptr},
    {"Tassel", "item_brush", nullptr},  {"Candle", "item_candle", nullptr},
    {"Feather", "item_feather", nullptr}, {"Limons", "limons", nullptr},
    {"Pencil", "item_pencil", nullptr},
};
// Picked from the records of kSecondPlain: its eleven rows make twelve, because the camera adds
// two.
constexpr int kSecondKept = 9;
constexpr const char* kSecondWaiting[][2] = {{"Hook", "hook_2"}, {"Ring", "item_ring"}, {"Dart Game", "darts"}};

constexpr int kHandCursor = 14;
constexpr int kArrowCursor = 1;
constexpr int kBackSound = 8;
constexpr int kDoorSound = 78;
constexpr int kBrickSound = 79;
// Added to the hook's velocity by a click, in the direction it is already moving.
constexpr float kKick = 3.0f;

void Say(const char* text) { ShowHintWindowText(gLocTable.Get(kGroup, text)); }

void PlayEffect(int id)
{
    if (gGameApp)
        gGameApp->m_SoundEffects.Play(id, false);
}

// The item of the hidden-object texts, given to the strip.
void GiveItem(THiddenObjectGame& game, const char* item, const char* english)
{
    if (game.m_pInventory)
        game.m_pInventory->AddItem(gLocTable.GetHOItem(english), item, 0, true, true);
}

} // namespace

void TScreen_3_2::OnTargetClick(hxWidget* widget)
{
    // A click made with an item on the cursor does nothing here; using an item goes through
    // OnUsableObjectUsed.
    if (!widget || IsItemAttached())
        return;
    const std::string name = widget->GetName();
    if (name == "Target_coconut" && !m_bCoconutPlayed) {
        PlaySceneAnimation(kCoconut, false, MakeCallback(this, &TScreen_3_2::OnCoconutFallen));
        // Set as the fall starts, not when it ends, so a second click during the animation cannot
        // start it again. The ring follows from OnCoconutFallen.
        m_bCoconutPlayed = true;
    } else if (name == "brick" && !m_bBrickMoved) {
        PlaySceneAnimation(kBrick, false);
        PlayEffect(kBrickSound);
        // Frees the door: until this is set, both door targets just answer that it is blocked.
        m_bBrickMoved = true;
        // The brick stops being a target here; the second search lists the same widget as an
        // object to find.
        RemoveTargetObject("brick");
        // Taken in order, this leads from message 2, which points at the brick, to message 3 about
        // the door.
        AdvanceTutorial();
    } else if (name == "hook") {
        // A velocity of 2 becomes 5 and one of -2 becomes -5; a hook at rest counts as not
        // positive and gets -3.
        m_HookSwing.m_velocity += m_HookSwing.m_velocity > 0.0f ? kKick : -kKick;
    } else if (name == "Target_Back") {
        PlayEffect(kBackSound);
        // A second click while the scene is fading plays the sound but starts no further fade.
        if (!IsFadeOutRunning())
            FadeOutToState(STATE_SCREEN_3_1);
    } else if (name == "Target_DoorClosed" || name == "Target_DoorOpened") {
        // The target that was clicked tells which way the door should go. If the door already
        // stands that way, the test below skips the sound and the animation.
        const bool opening = name == "Target_DoorClosed";
        if (!m_bBrickMoved) {
            Say("The door is blocked. I can't move it...");
        } else if (m_bDoorOpened != opening) {
            PlayEffect(kDoorSound);
            PlaySceneAnimation(opening ? kDoorOpens : kDoorCloses, false);
            m_bDoorOpened = opening;
        }
    }
    // Runs after every branch above, so the door targets are swapped in the same click that moved
    // the door.
    RefreshVisuals();
}

// Undoes the HideSubObject made in StartSecondSearch.
void TScreen_3_2::OnCoconutFallen(void*) { ShowSubObject("item_ring"); }

void TScreen_3_2::OnObjectClick(void* info)
{
    hxWidget* sender = hxCallbackSender(info);
    if (!sender)
        return;
    const std::string name = sender->GetName();
    // Returning before the base class sees the click leaves the hook unfound until the knife has
    // cut it; the dart game below waits for the dart in the same way.
    if (name == "hook_2" && !m_bHookFound) {
        Say("It seems I need cut the hook first...");
        return;
    }
    if (name == "darts") {
        if (!m_bDartFinished) {
            Say("The game is not complete I need to pick arrow as well...");
            return;
        }
        // Set before the refresh, which hides dart_anim by this flag.
        m_bDartTaken = true;
        RefreshVisuals();
    } else if (name == "item_ship_1" || name == "scotch") {
        // The ship's first part ends message 0 and the ribbon ends message 3, when the messages
        // are met in order.
        AdvanceTutorial();
    }
    TLocation34Screen::OnObjectClick(info);
}

void TScreen_3_2::OnUsableObjectClick(hxWidget* widget)
{
    if (widget)
        TLocation34Screen::OnUsableObjectClick(widget);
}

void TScreen_3_2::OnUsableObjectUsed(UsableObject* record)
{
    if (!record)
        return;
    // A record with a name other than the knife or the dart is dropped here and does not reach the
    // base class.
    if (record->widgetName == "knife") {
        if (m_bHookFound)
            return;
        PlaySceneAnimation(kHookFalls, false);
        TLocation34Screen::OnUsableObjectUsed(record);
        // From here on a click on hook_2 is passed on as a find, and MakeHint stops pointing at
        // the knife.
        m_bHookFound = true;
    } else if (record->widgetName == "dart") {
        PlaySceneAnimation(kDart, false);
        m_bDartFinished = true;
        TLocation34Screen::OnUsableObjectUsed(record);
    }
}

// A press on the swinging hook is never a find's press, even with an item held: it goes to the strip.
bool TScreen_3_2::OnMouseDown(int x, int y, int button, int clickCount)
{
    Vyrn::WidgetManager* manager = gGameApp ? gGameApp->GetWidgetManager() : nullptr;
    auto* under = manager ? dynamic_cast<hxWidget*>(manager->GetEnabledWidgetAt(x, y)) : nullptr;
    if (under && std::string(under->GetName()) == "hook")
        return StripMouseDown(*this, x, y, button, clickCount);
    return TLocation34Screen::OnMouseDown(x, y, button, clickCount);
}

// ---- the ends of the searches ----

// The item goes into the strip before the found window: a profile saved while the window is up keeps
// it, and the entry that reads such a profile goes on as the window's close does.
void TScreen_3_2::OnAllObjectsFound()
{
    // Only a running search can end. Since the state moves on below, a repeated call finds 2 or 5
    // and gives no second item.
    if (m_iCurState != 1 && m_iCurState != 4)
        return;
    // Read before the state changes, because the item, its name, the callback and the next state
    // all depend on it.
    const bool first = m_iCurState == 1;
    HideAllObjectWidgets();
    ResetHiddenObjectGame(false, false, false, true);
    const char* item = first ? "inventory_scotch" : "inventory_hook";
    GiveItem(*this, item, first ? "Insulating Ribbon" : "Hook");
    if (gGameApp)
        gGameApp->m_FoundWindow.Show({item}, first ? MakeCallback(this, &TScreen_3_2::OnFirstSearchClosed)
                                                   : MakeCallback(this, &TScreen_3_2::OnSecondSearchClosed));
    // 1 becomes 2 and 4 becomes 5. A profile saved at 2 makes AfterEntry call OnFirstSearchClosed;
    // at 5 no search is left to open.
    m_iCurState = first ? 2 : 5;
}

void TScreen_3_2::OnFirstSearchClosed(void*)
{
    // Must be 3 before StartSecondSearch, which refuses other states. If the mine is already done,
    // that call takes it straight on to 4.
    m_iCurState = 3;
    StartCutScene(m_pTrailer0302B.get(), m_pTrailerBEnd.get());
    StartSecondSearch();
}

void TScreen_3_2::OnSecondSearchClosed(void*)
{
    // The remark is left out when the cliff scene is not at hand or its winch parts are not
    // available.
    const auto* cliff = gGameApp ? dynamic_cast<const TScreen_3_4*>(gGameApp->GetScene(STATE_SCREEN_3_4)) : nullptr;
    if (cliff && cliff->WinchPartsAvailable())
        Say("Now I can try assemble crane on the cliff.");
    m_iCurState = 5;
}

void TScreen_3_2::StartSecondSearch()
{
    // The state test also makes repeated calls harmless: the first one that gets through leaves 4
    // behind.
    if (m_iCurState != 3 || SceneCurState(STATE_SCREEN_3_5) < 1)
        return;
    // The list is reset before the new objects go in, so the second search is not added to what an
    // earlier one left.
    ResetHiddenObjectGame(false, false, false, true);
    for (const SearchObject& object : kSecondPlain)
        for (const char* widget : {object.widget, object.secondPart})
            if (widget)
                AddHiddenObject(gLocTable.Get(kGroup, object.english), widget, 0, "", true, true, false, false);
    // Called before the hook, the ring and the dart game are added, so the random pick cannot drop
    // them.
    KeepRandomHiddenObjects(kSecondKept);
    for (const auto& object : kSecondWaiting)
        AddHiddenObject(gLocTable.Get(kGroup, object[0]), object[1], 0, "", true, true, false, true);
    ShowObjectList();
    // Listed but out of sight until the coconut has fallen.
    HideSubObject("item_ring");
    // The knife works on hook_rope_target, which RefreshVisuals shows once the second search is
    // due.
    AddUsableObject("knife", "hook_rope_target", true, kHandCursor, false);
    AddUsableObject("dart", "Target_dart", true, kArrowCursor, false);
    AddTargetObject("Target_coconut", kHandCursor);
    RemoveTargetObject("Target_dart");
    AddTargetObject("Target_dart", kArrowCursor);
    RefreshVisuals();
    // MakeHint gives the hints for the knife, the coconut and the dart from this value on.
    m_iCurState = 4;
}

// ---- hints ----

bool TScreen_3_2::MakeHint()
{
    const auto pointAt = [this](const char* widget) {
        return [this, widget] {
            HintAtSceneWidget(*this, widget);
            return true;
        };
    };
    // Also true in state 5; by then the three flags tested with it decide whether a row still
    // applies.
    const auto after = [this] { return m_iCurState >= 4; };
    const bool tutorialOn = gGameApp && !gGameApp->m_TutorialWindow.m_bDisabled;
    // The first row serves message 1, which teaches the hint button: using a hint is itself the
    // step, so the tutorial moves on and the ribbon is pointed at. With the hook cut and the
    // coconut untouched, the hint goes to Target_coconut.
    return GiveFirstHint({
        {[this, tutorialOn] { return tutorialOn && m_iCurrentMessage == 1; },
         [this] {
             AdvanceTutorial();
             HintAtSceneWidget(*this, "scotch");
             return true;
         }},
        {[this, after] { return after() && !m_bHookFound; }, pointAt("knife")},
        {[this, after] { return after() && !m_bCoconutPlayed; }, pointAt("Target_coconut")},
        {[this, after] { return after() && !m_bDartFinished; }, pointAt("dart")},
        {nullptr, [this] {
             // A usable object is tried only if no hidden object could be hinted at, and the
             // location's general hint is given only if both fail.
             if (!HintHiddenObject() && !HintUsableObject())
                 GetLocation3Hint();
             return true;
         }},
    });
}
