/*
 * Runs a search scene in two rounds, with m_iCurState as the shared step counter: 0 is the first
 * search, 1 the wait for the second, 2 the second search and 3 the end. Entry registers the first
 * round's records, and OnAllObjectsFound gives the round's item and moves the counter on. The
 * second round opens only from ReopenSavedView, which needs state 1 and the camp's lianas done.
 * Clicks and used items set flags, and RefreshVisuals hides widgets from those flags, so a flag
 * has to be set before the refresh that follows it. Hints read the same flags and counter to pick
 * what to point at.
 */
#include "scenes/location1/TScreen_1_2.h"

#include <utility>

#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "hogame/MenuFadeOut.h"
#include "hogame/THintWindow.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/hxLayoutManager.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"
#include "scenes/common/SceneView.h"

namespace {

constexpr const char* kTextGroup = "screen_1_2";
constexpr SceneRow kRow = {.name = "Screen_1_2",
                           .textGroup = kTextGroup,
                           .parent = STATE_SCREEN_1_1,
                           .canGoBack = true,
                           .tasks = SceneTasks::Location1,
                           .folders = {"screen\\Screen_1_2", "screen\\Screen_1_2\\zoom_1"},
                           .neighbours = {STATE_SCREEN_1_1},
                           .mainLayout = "screen\\Screen_1_2\\layout.xml",
                           .zoomFrames = true,
                           .layerRects = true};

constexpr const char* kZoom1Layout = "screen\\Screen_1_2\\zoom_1\\layout.xml";
constexpr const char* kLemur = "screen\\screen_1_2\\lemur.xml";
constexpr const char* kRadio = "screen\\screen_1_2\\radio_on.xml";
constexpr const char* kMagnifier = "inventory_s1_1_magnifier";
constexpr const char* kNails = "inventory_nails";
constexpr const char* kMoveOn = "I have to move on from the tent and continue searching.";

// The closeCallback text has to equal the name registered in the constructor, since that name is
// the only link between the zoom frame's close and OnZoom1Close.
constexpr SceneView kZoom1View = {.frame = TZoomFrameKind::Mini, .layout = kZoom1Layout, .blur = "zoom1_blur1_2",
                                  .x = 324.0f, .y = 278.0f, .layer = 0, .closeCallback = "S12_ZOOM1_CLOSE"};

// The case's three things, shown only while zoom 1 is open.
constexpr const char* kCaseObjects[] = {"zoom1_i_nails", "zoom1_i_cards", "zoom1_i_clocks"};

// The animations whose play state the scene keeps, in the order they are saved; none gets an end back.
const TSceneScreen::SavedAnimation kSavedAnimations[] = {
    {"screen\\screen_1_2\\zoom_1\\locker_open.xml", "locker_open"},
    {"screen\\screen_1_2\\hat.xml", "hat"},
    {kLemur, "lemur"},
    {"screen\\screen_1_2\\sack.xml", "sack"},
    {kRadio, "radio_on"},
    {"screen\\screen_1_2\\lock.xml", "lock"},
};

// A hidden object of a table: its English name and its widget; the dependent ones come after the
// pruning and stay hidden until something brings them out.
struct TentObject {
    const char* name;
    const char* widget;
};

// Ten entries, one more than kKeep, so each game leaves one of them out. Frog stands here twice on
// purpose of the data: two widgets share one listed name.
constexpr TentObject kFirstObjects[] = {
    {"Apple", "i_apple"},           {"Bone", "i_bone"},   {"Croissant", "i_croissant"}, {"Dolphin", "i_dolphin"},
    {"Feather", "i_feather"},       {"Flashlight", "i_flashlight"}, {"Flask", "i_flask"}, {"Frog", "i_frog"},
    {"Frog", "i_frog_2"},           {"Knife", "i_knife"},
};
// Each widget here is the object of one Reveal row in OnTargetClick. A new entry without such a
// row would stay hidden and the search could not be finished.
constexpr TentObject kFirstHidden[] = {
    {"Butterfly", "i_butterfly"}, {"Lemur", "i_lemur"}, {"Magnifier", "i_magnifier"}};

constexpr TentObject kSecondObjects[] = {
    {"Lemon", "i_lemon"},   {"Recharger", "i_recharger"}, {"Rock", "i_rock"},       {"Rope", "i_rope"},
    {"Shell", "i_shell"},   {"Shoe", "i_shoe"},           {"Thermos", "i_thermos"}, {"Wooden Doll", "i_wooden_doll"},
};
// The widgets have to match kCaseObjects, which hides them at the start of the second search and
// shows them with the zoom.
constexpr TentObject kSecondHidden[] = {
    {"Nails", "zoom1_i_nails"}, {"Card", "zoom1_i_cards"}, {"Watch", "zoom1_i_clocks"}};

// Limit for the random pruning in both searches. With the three dependent things added afterwards,
// either search comes to 9 + 3 = 12 things.
constexpr int kKeep = 9;

} // namespace

// Names and handlers are paired by index, so both arrays must keep the same length and order. The
// registrations are held in m_namedCallbacks for as long as the scene lives.
TScreen_1_2::TScreen_1_2() : TLocationScreen(kRow, LocationEntry::Location1)
{
    using Fn = void (TScreen_1_2::*)(void*);
    static constexpr const char* kNames[1] = {"S12_ZOOM1_CLOSE"};
    static constexpr Fn kHandlers[1] = {&TScreen_1_2::OnZoom1Close};
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

// A missing app, a missing scene or one of another type all end in a null pointer and count as not
// done. With m_iCurLianGame at 5 the answer is false unless the game was skipped; at 6 it is true
// either way.
bool TScreen_1_2::CampLianasDone()
{
    const auto* camp = gGameApp ? dynamic_cast<const TScreen_1_1*>(gGameApp->GetScene(STATE_SCREEN_1_1)) : nullptr;
    return camp && (camp->m_iCurLianGame >= 6 || camp->m_bLianSkipped);
}

std::vector<std::string> TScreen_1_2::ZoomLayouts() { return {kZoom1Layout}; }

// Every widget of the zoom's layout goes to layer 10 and the blur to layer 1, which keeps the two
// apart.
void TScreen_1_2::SetViewLayers()
{
    if (gLayoutManager)
        SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(kZoom1Layout), "Layer", "10");
    SetSceneProperty(kZoom1View.blur, "Layer", "1");
    SetZoomFrameLayers();
}

void TScreen_1_2::AddRecords() { RegisterFirstPhase(); }

void TScreen_1_2::CloseViews() { SetZoom1(kClose, kAtOnce); }

void TScreen_1_2::ReopenSavedView()
{
    if (m_bZoom1)
        SetZoom1(kOpen, kAtOnce);
    // The test lets only state 1 through. OpenSecondPhase sets 2, so coming back during or after
    // the second search does not start it again.
    if (m_iCurState == 1 && CampLianasDone())
        OpenSecondPhase();
}

void TScreen_1_2::StartAmbience() { StartLocation1Ambience(m_AmbientSounds); }

void TScreen_1_2::AfterEntry() { RefreshVisuals(); }

void TScreen_1_2::RegisterFirstPhase()
{
    AddTargetObject("goto_back", 5);
    for (const char* target : {"Target_Lemur", "Target_BackPack", "Target_TapeRecorder"})
        AddTargetObject(target, 14);
    for (const TentObject& o : kFirstObjects)
        AddHiddenObject(LOC_GET_SCRSTRING(kTextGroup, o.name), o.widget, 0, "", true, true, false, false);
    // Pruning has to run before the three dependent things are added. Done after them, it could
    // drop the lemur, say, and the click on Target_Lemur would then bring out nothing to find.
    KeepRandomHiddenObjects(kKeep);
    for (const TentObject& o : kFirstHidden)
        AddHiddenObject(LOC_GET_SCRSTRING(kTextGroup, o.name), o.widget, 0, "", true, true, false, true);
    // Registered but out of sight; OnTargetClick brings each one out with ShowSubObject.
    for (const TentObject& o : kFirstHidden)
        HideSubObject(o.widget);
}

// The records of the first search go (targets stay); the second's come.
void TScreen_1_2::OpenSecondPhase()
{
    ResetHiddenObjectGame(false, false, false, false);
    // The six note names must fit the range 1 to 6 that OnTargetClick reads from a name.
    for (const char* note : {"note1", "note2", "note3", "note4", "note5", "note6", "hat", "zoom1_TargetOpen"})
        AddTargetObject(note, 14);
    // This pair of names is what OnUsableObjectUsed compares with to recognise the unlocking.
    AddUsableObject("key", "lock", true, 2, false);
    for (const TentObject& o : kSecondObjects)
        AddHiddenObject(LOC_GET_SCRSTRING(kTextGroup, o.name), o.widget, 0, "", true, true, false, false);
    AddHiddenObject(LOC_GET_SCRSTRING(kTextGroup, "7"), "number7", 0, "", true, true, false, true);
    // The eight table entries and number7 make nine, the same as kKeep, so here the pruning has
    // nothing to drop. Adding a ninth table entry would make the choice random again.
    KeepRandomHiddenObjects(kKeep);
    for (const TentObject& o : kSecondHidden)
        AddHiddenObject(LOC_GET_SCRSTRING(kTextGroup, o.name), o.widget, 0, "", true, true, false, true);
    // The things in the case come out only while zoom 1 is open, see SetZoom1.
    for (const char* widget : kCaseObjects)
        HideSubObject(widget);
    // The list is shown after the last record is added and hidden, so that it starts from the
    // complete set.
    ShowObjectList();
    m_iCurState = 2;
}

void TScreen_1_2::Update() { UpdateSceneFrame(*this, m_AmbientSounds); }

void TScreen_1_2::GoToScreen_1_1(void*)
{
    if (gGameApp)
        gGameApp->SetState(STATE_SCREEN_1_1, false);
}

// Only hides and never shows, so a flag going back to false would not bring its widget back here.
// The hiding comes after RefreshObjectWidgets to have the last word on these five widgets.
void TScreen_1_2::RefreshVisuals()
{
    RefreshObjectWidgets();
    const std::pair<bool, const char*> gone[] = {
        {m_bMagnifierFound, "i_magnifier"},   {m_bLemurClicked, "Target_Lemur"},
        {m_bRadioClicked, "Target_TapeRecorder"}, {m_bSackClicked, "Target_BackPack"},
        {m_bCaseOpened, "zoom1_TargetOpen"},
    };
    for (const auto& [hidden, widget] : gone)
        if (hidden)
            SetSceneVisible(widget, false);
}

// ---- clicks ----

void TScreen_1_2::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    const std::string name = widget->GetName();
    const int note = NumberFromName(name, "note", 1, 6);
    // The name is rebuilt from the number and compared whole, so "note3" plays note3.xml while a
    // longer name that merely contains it falls through to the other branches.
    if (note != 0 && name == "note" + std::to_string(note)) {
        PlaySceneAnimation("screen\\screen_1_2\\note" + std::to_string(note) + ".xml", false);
    } else if (name == "zoom1_TargetOpen") {
        // Index 0 is locker_open. Table positions are used directly here, for the hat (1) and for
        // the lock (5), so reordering kSavedAnimations would play the wrong files.
        PlaySceneAnimation(kSavedAnimations[0].file, false);
        m_bCaseOpened = true;
        RefreshVisuals();
    } else if (name == "Target_Zoom1") {
        SetZoom1(kOpen, kAnimated);
    } else if (name == "lock") {
        // A plain click gets only words; the unlocking itself happens in OnUsableObjectUsed, when
        // the key is used on the lock.
        ShowComment("It's locked...");
    } else if (name == "hat") {
        PlaySceneAnimation(kSavedAnimations[1].file, false);
        m_bHatClicked = true;
        RemoveTargetObject("hat");
        RefreshVisuals();
    } else if (name == "Target_Lemur" || name == "Target_BackPack" || name == "Target_TapeRecorder") {
        // Each of the three brings out one thing to find and goes.
        struct Reveal {
            const char* target;
            const char* animation;
            // Pointer to the member flag, so that one loop can set a different flag for each row.
            bool TScreen_1_2::*flag;
            const char* object;
        };
        static constexpr Reveal kReveals[] = {
            {"Target_Lemur", kLemur, &TScreen_1_2::m_bLemurClicked, "i_lemur"},
            {"Target_BackPack", "screen\\screen_1_2\\sack.xml", &TScreen_1_2::m_bSackClicked, "i_magnifier"},
            {"Target_TapeRecorder", kRadio, &TScreen_1_2::m_bRadioClicked, "i_butterfly"},
        };
        for (const Reveal& r : kReveals)
            if (name == r.target) {
                // For Target_BackPack this plays sack.xml, sets m_bSackClicked and shows
                // i_magnifier; the refresh then hides Target_BackPack because of the flag.
                PlaySceneAnimation(r.animation, false);
                this->*r.flag = true;
                ShowSubObject(r.object);
                RefreshVisuals();
            }
    } else if (name == "goto_back") {
        // No guard here, unlike GoBack: a second click restarts the fade-out.
        FadeOutToState(STATE_SCREEN_1_1);
    }
}

void TScreen_1_2::OnObjectClick(void* info)
{
    hxWidget* sender = hxCallbackSender(info);
    if (!sender)
        return;
    // The lemur found stops its play; the butterfly found stops the radio's.
    const std::string name = sender->GetName();
    const char* stop = name == "i_lemur" ? kLemur : name == "i_butterfly" ? kRadio : nullptr;
    // An animation that is not in the cache has nothing to stop, and the click still goes on to
    // the base class.
    if (stop)
        if (AnimationContainer* animation = CachedSceneAnimation(stop))
            animation->Stop();
    THiddenObjectGame::OnObjectClick(info);
}

void TScreen_1_2::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    if (record && record->invWidgetName == kMagnifier)
        m_bMagnifierFound = true;
    THiddenObjectGame::OnPickableObjectClick(widget, record);
}

void TScreen_1_2::OnUsableObjectUsed(UsableObject* record)
{
    // Target_Zoom1 becomes a target only here, so the case cannot be opened by a click before the
    // key has been used. The base class gets the record in either case.
    if (record && record->widgetName == "key" && record->onWidgetName == "lock") {
        m_bCaseUnlocked = true;
        PlaySceneAnimation(kSavedAnimations[5].file, false);
        AddTargetObject("Target_Zoom1", 13);
    }
    THiddenObjectGame::OnUsableObjectUsed(record);
}

// ---- zoom 1, the case ----

void TScreen_1_2::SetZoom1(Open open, Animated animated)
{
    // When ShowSceneView reports false, the case's things and the cursor stay as they are.
    // Otherwise the three things follow the zoom: out when it opens, hidden when it closes.
    if (!ShowSceneView(kZoom1View, m_bZoom1, open, animated, true))
        return;
    for (const char* widget : kCaseObjects) {
        if (open)
            ShowSubObject(widget);
        else
            HideSubObject(widget);
    }
    RefreshVisuals();
    SetCursorKind(1);
}

void TScreen_1_2::OnZoom1Close(void*) { SetZoom1(kClose, kAnimated); }

// ---- the end of a search ----

void TScreen_1_2::GiveItem(const char* item, const char* name)
{
    EndHiddenObjectPhase(*this);
    // Must follow EndHiddenObjectPhase, which takes the records away; added earlier, the way back
    // would go with them.
    AddTargetObject("goto_back", 5);
    if (gGameApp)
        gGameApp->m_FoundWindow.Show({item}, nullptr);
    if (m_pInventory)
        m_pInventory->AddItem(gLocTable.GetHOItem(name), item, 0, false, false);
}

// States 1 and 3 match no branch, so a repeated call after a finished search gives no second item.
void TScreen_1_2::OnAllObjectsFound()
{
    if (m_iCurState == 0) {
        GiveItem(kMagnifier, "Magnify Glass");
        m_iCurState = 1;
    } else if (m_iCurState == 2) {
        GiveItem(kNails, "Nails");
        // The frame closes as solved and then runs its close callback, which closes zoom 1.
        if (m_bZoom1)
            if (TZoomScreenFrame* frame = FrameOfView(kZoom1View))
                frame->CloseSolved();
        m_iCurState = 3;
    }
}

// ---- hints ----

bool TScreen_1_2::CanHintObject(hxWidget* widget)
{
    if (!widget)
        return false;
    const std::string name = widget->GetName();
    bool inCase = false;
    for (const char* w : kCaseObjects)
        inCase = inCase || name == w;
    // A thing can be hinted only in the view it belongs to. With the zoom open, zoom1_i_nails
    // gives true == true and passes, while i_rope gives false == true and is refused; with the
    // zoom closed it is the other way round.
    return inCase == m_bZoom1;
}

// Tries the things to find first, then the next step of the current search, and last a general
// remark. The result is true when a definite hint was given and false for the closing remark.
bool TScreen_1_2::MakeHint()
{
    if (HintHiddenObject() || HintPickableObject())
        return true;
    // The first target not yet clicked is taken in table order: with the lemur clicked and the
    // other two not, the hint goes to Target_TapeRecorder.
    if (m_iCurState == 0) {
        const std::pair<bool, const char*> targets[] = {{m_bLemurClicked, "Target_Lemur"},
                                                        {m_bRadioClicked, "Target_TapeRecorder"},
                                                        {m_bSackClicked, "Target_BackPack"}};
        for (const auto& [clicked, widget] : targets)
            if (!clicked) {
                HintAtSceneWidget(*this, widget);
                return true;
            }
    } else if (m_iCurState == 2) {
        // Leaves before HintUsableObject, so with the zoom open the hint stays inside the case.
        if (m_bZoom1) {
            if (!m_bCaseOpened)
                HintAtSceneWidget(*this, "zoom1_TargetOpen");
            else
                ShowComment(kMoveOn);
            return true;
        }
        if (HintUsableObject())
            return true;
        if (!m_bCaseUnlocked) {
            ShowComment("I should unlock the lock...");
            return true;
        }
        // The point lies close to the zoom's own position (324, 278), so the effect marks the
        // case. The words follow even when there is no hint window.
        if (m_pHint)
            m_pHint->ShowHintEffect(327, 283, 0);
        ShowComment("I should look in the case box...");
        return true;
    }
    // Reached in states 1 and 3, and in state 0 once all three targets have been clicked.
    ShowComment(kMoveOn);
    return false;
}

// ---- state element ----

TSceneScreen::MemberList TScreen_1_2::Members()
{
    // Ties each text key to its flag's address. A new flag has to get a row here to be part of the
    // list.
    return {{"m_bMagnifierFound", &m_bMagnifierFound}, {"m_bLemurClicked", &m_bLemurClicked},
            {"m_bRadioClicked", &m_bRadioClicked},     {"m_bSackClicked", &m_bSackClicked},
            {"m_bCaseUnlocked", &m_bCaseUnlocked},     {"m_bHatClicked", &m_bHatClicked},
            {"m_bCaseOpened", &m_bCaseOpened},         {"m_bZoom1", &m_bZoom1}};
}

std::vector<TSceneScreen::SavedAnimation> TScreen_1_2::SavedAnimations()
{
    return {std::begin(kSavedAnimations), std::end(kSavedAnimations)};
}
