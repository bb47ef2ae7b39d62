/*
 * Sets up the hut and runs it from one saved counter, m_iCurState: 0 before the opening trailer, 1
 * during the first search, 2 while its found window is up, 3 after that, 4 during the second
 * search and 5 when that is done. AfterEntry picks the scene up at the saved value, and the
 * trailers pass control on through their end callbacks: the first starts the tutorial, the second
 * leaves the hut. UpdateInState moves the hook and the dart's sight with the clock and the mouse.
 * RefreshVisuals derives what is shown from the flags, so it has to run after a flag changes.
 */
#include "scenes/location34/TScreen_3_2.h"

#include <algorithm>
#include <string>

#include "core/GameClock.h"
#include "files/LocTable.h"
#include "frontend/TTrailer.h"
#include "hogame/GameApp.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/common/Location3Map.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location34/TScreen_3_1.h"
#include "sound/MusicPlayer.h"

namespace {

constexpr const char* kTextGroup = "screen_3_2";
const Location34Row kRow = {
    .name = "Screen_3_2",
    .textGroup = kTextGroup,
    .parent = STATE_SCREEN_3_1,
    .canGoBack = true,
    .listParentFolders = true,
    .tasks = SceneTasks::Location3,
    .neighbours = {STATE_SCREEN_3_1},
    .state = STATE_SCREEN_3_2,
    .mainLayout = "screen\\Screen_3_2\\layout.xml",
    .hintCount = 3,
    .finalActionBeforeRestore = true,
};

constexpr const char* kBackground[] = {"screen\\Screen_3_2\\leaf.xml", "screen\\Screen_3_2\\rays.xml",
                                       "screen\\Screen_3_2\\sky.xml", "screen\\Screen_3_2\\bug.xml",
                                       "screen\\Screen_3_2\\bug_2.xml"};
constexpr const char* kDoorOpens = "screen\\screen_3_2\\door_animation.xml";
constexpr const char* kDoorCloses = "screen\\screen_3_2\\door_animation_2.xml";
constexpr const char* kCoconut = "screen\\screen_3_2\\coconut_3.xml";

// The first search: the English name and the widget; the plain objects come first.
constexpr const char* kFirstPlain[][2] = {
    {"Dolphin", "item_dolphin"}, {"Fish", "item_fish"},       {"Hammer", "item_hammer"},
    {"Lightbulb", "item_lightbulb"}, {"Padlock", "item_padlock"}, {"Spoon", "item_spoon"},
    {"Sea horse", "item_seahorse"}, {"Tape", "item_tape"},
};
// Equal to the number of rows in kFirstPlain, so the random pick has nothing to leave out; a
// longer table or a smaller number would make the first search vary.
constexpr int kFirstKept = 8;
// Four widgets that AddRecords enters under the one name Ship.
constexpr const char* kShipParts[] = {"item_ship_1", "item_ship_2", "item_ship_3", "item_ship_4"};

constexpr int kHandCursor = 14;
constexpr int kBackCursor = 5;
constexpr int kSurfLoopSound = 0;
constexpr int kHutLoopSound = 36;
constexpr float kHookStiffness = 1.0f;
constexpr float kHookDamping = 0.1f;
// A long pause or a restored profile moves the hook by one such step at most.
constexpr float kLongestStep = 0.1f;
// The sight's offset from the mouse: with the mouse at 300, 400 its left edge is put at 500 and
// its top at 150.
constexpr int kSightRight = 200;
constexpr int kSightAbove = 250;

const char* Text(const char* key) { return gLocTable.Get(kTextGroup, key); }

// The five messages in the order the player meets them: the text and the widget it points at.
constexpr const char* kTutorial[][2] = {
    {"Find all items of the list at the bottom of the screen.", "item_ship_1"},
    {"You can use hint. Once you use it, another will be not available until it reaches.", "GAMEMENU_Hint"},
    {"Some of items may require some additional actions before you can get it.", "brick"},
    {"Now you can open this door and take an insulating ribbon inside.", "scotch"},
    {"Sometimes you can find coins at the location, pick them to get an additional hints.", "hint_1"},
};

} // namespace

TScreen_3_2::TScreen_3_2() : TLocation34Screen(kRow)
{
    m_pTrailer0302A = std::make_unique<TTrailer>(STATE_SCREEN_3_2, 3021, "screen\\Trailer0302A", false);
    m_pTrailer0302B = std::make_unique<TTrailer>(STATE_SCREEN_3_2, 3022, "screen\\Trailer0302B", false);
    // The scene owns the end callbacks and the trailers are started with bare pointers to them, so
    // they have to live as long as a trailer can still end.
    m_pTrailerAEnd = MakeCallback(this, &TScreen_3_2::OnTrailer0302AFinished);
    m_pTrailerBEnd = MakeCallback(this, &TScreen_3_2::OnTrailer0302BFinished);
    m_HookSwing.m_stiffness = kHookStiffness;
    m_HookSwing.m_damping = kHookDamping;
    // The texts are looked up while the scene is constructed, so the text table must be filled by
    // then. Members takes its upper bound for the message from the size of this list.
    for (const auto& step : kTutorial)
        m_TutorialSteps.push_back({Text(step[0]), step[1]});
}

// Defined here, where TTrailer is a complete type: the header only declares it, and the unique_ptr
// members need the full class to delete it.
TScreen_3_2::~TScreen_3_2() = default;

TLocation34Screen::MemberList TScreen_3_2::Members()
{
    // The message carries the bounds -1 and 5: not begun, and one past the last of the five steps.
    // Adding a row to kTutorial raises the upper one with it.
    return {{"m_bDoorOpened", &m_bDoorOpened},       {"m_bBrickMoved", &m_bBrickMoved},
            {"m_LastUpdateTime", &m_LastUpdateTime}, {"m_bHookFound", &m_bHookFound},
            {"m_bDartFinished", &m_bDartFinished},   {"m_bDartTaken", &m_bDartTaken},
            {"m_bCoconutPlayed", &m_bCoconutPlayed}, {"m_iCurrentMessage", &m_iCurrentMessage, -1, static_cast<int>(m_TutorialSteps.size())}};
}

std::vector<TLocation34Screen::SavedAnimation> TScreen_3_2::SavedAnimations()
{
    // The second value is the key that SavedAnimationEnd and RestoresSavedAnimation compare with,
    // so a key renamed here must be renamed there too.
    return {{"screen\\screen_3_2\\brick.xml", "brick"},
            {"screen\\screen_3_2\\hook.xml", "hook"},
            {kDoorOpens, "door_animation", nullptr, true},
            {kDoorCloses, "door_animation_2", nullptr, true},
            {kCoconut, "coconut_3"},
            {"screen\\screen_3_2\\dart.xml", "dart"},
            {"screen\\screen_3_2\\tutorial_ho.xml", "tutorial_ho"},
            {"screen\\screen_3_2\\tutorial_ho_complex.xml", "tutorial_ho_complex"}};
}

// A coconut saved falling still drops the ring when it lands: the ring shows through no other way.
std::unique_ptr<ThxFunctorBase> TScreen_3_2::SavedAnimationEnd(const std::string& key)
{
    return key == "coconut_3" ? MakeCallback(this, &TScreen_3_2::OnCoconutFallen) : nullptr;
}

// The door shows as its flag says: only the animation that matches it is applied.
bool TScreen_3_2::RestoresSavedAnimation(const std::string& key)
{
    if (key == "door_animation")
        return m_bDoorOpened;
    if (key == "door_animation_2")
        return !m_bDoorOpened;
    return true;
}

void TScreen_3_2::AddRecords()
{
    for (const auto& object : kFirstPlain)
        AddHiddenObject(Text(object[0]), object[1], 0, "", true, true, false, false);
    // Called while just the plain objects are listed. The ribbon, the ship, the butterfly and the
    // axe are added afterwards and so stay out of the pick; the ribbon has to be there, since the
    // tutorial points at it.
    KeepRandomHiddenObjects(kFirstKept);
    AddHiddenObject(Text("Insulating Ribbon"), "scotch", 0, "", true, true, false, true);
    for (const char* part : kShipParts)
        AddHiddenObject(Text("Ship"), part, 0, "", true, true, false, false);
    AddHiddenObject(Text("Butterfly"), "item_butterfly", 0, "", true, true, false, true);
    AddHiddenObject(Text("Axe"), "axe", 0, "", true, true, false, false);
    ShowObjectList();
    // Both door targets are registered once; RefreshVisuals then shows the one that matches
    // m_bDoorOpened.
    AddTargetObject("Target_DoorOpened", kHandCursor);
    AddTargetObject("Target_DoorClosed", kHandCursor);
    AddTargetObject("Target_Back", kBackCursor);
    AddTargetObject("hook", kHandCursor);
    AddTargetObject("brick", kHandCursor);
}

void TScreen_3_2::StartSounds()
{
    if (gGameApp) {
        gGameApp->m_SoundEffects.Play(kSurfLoopSound, true);
        gGameApp->m_SoundEffects.Play(kHutLoopSound, true);
    }
    StartLocation3Ambience(m_ambientSounds, Location3Ambience::Shore);
}

// The restored hut is updated once before this; a message left open by another scene goes.
void TScreen_3_2::StartLoops()
{
    if (gGameApp)
        gGameApp->m_TutorialWindow.Close();
    for (const char* animation : kBackground)
        PlaySceneAnimation(animation, true);
}

void TScreen_3_2::AfterEntry()
{
    GameApp* app = gGameApp;
    if (m_iCurState == 0) {
        StartCutScene(m_pTrailer0302A.get(), m_pTrailerAEnd.get());
        // Leaving 0 keeps the opening trailer from starting again on a later entry, and 1 is the
        // value OnAllObjectsFound needs to accept the end of the first search.
        m_iCurState = 1;
    } else if (m_iCurState == 2) {
        // Saved with the first search's found window up: the ribbon is in the strip, the rest follows.
        OnFirstSearchClosed();
    }
    // The hut is heard once it is restored, shown and its opening started.
    StartSounds();
    // Does nothing unless the state is 3 and the mine's is at least 1. That is the case on coming
    // back after the mine; after OnFirstSearchClosed has already opened the second search the
    // state is 4 and the call passes through.
    StartSecondSearch();
    RefreshVisuals();
    const auto* shore = app ? dynamic_cast<const TScreen_3_1*>(app->GetScene(STATE_SCREEN_3_1)) : nullptr;
    // On a first entry the message is still -1 here; OnTrailer0302AFinished raises it to 0 when
    // the trailer ends. Later entries bring back the message the player had reached.
    if (shore && shore->m_bTutorialStarted)
        ShowTutorialMessage();
    // A skip here only turns the tutorial off.
    if (app)
        app->m_TutorialWindow.m_pOnSkip = nullptr;
}

void TScreen_3_2::UpdateInState()
{
    for (TTrailer* trailer : {m_pTrailer0302A.get(), m_pTrailer0302B.get()})
        trailer->Update();
    const float now = static_cast<float>(GetGameTime());
    // With the last step at 50 and the clock now at 80, the spring is moved by 0.1 and not by 30.
    const float dt = std::min(now - m_LastUpdateTime, kLongestStep);
    m_LastUpdateTime = now;
    hxWidget* held = m_pCursor ? m_pCursor->GetAttachedWidget() : nullptr;
    // The sight is placed anew on each update while the dart is on the cursor, and hidden as soon
    // as anything else, or nothing, is held.
    if (held && std::string(held->GetName()) == "dart") {
        SetSceneProperty("target", "Left", std::to_string(GetMouseX() + kSightRight));
        SetSceneProperty("target", "Top", std::to_string(SceneMouseY() - kSightAbove));
        SetSceneVisible("target", true);
    } else {
        SetSceneVisible("target", false);
    }
    // The angle is written before the spring is stepped, so the widget shows the result of the
    // update before.
    SetSceneProperty("hook", "Rotate", std::to_string(m_HookSwing.m_position));
    StepDampedSpring(m_HookSwing, dt);
}

// Stays true in states 4 and 5, so the rope remains after the second search. State 3 with the mine
// at 0 is not yet due.
bool TScreen_3_2::SecondSearchDue() const { return m_iCurState >= 3 && SceneCurState(STATE_SCREEN_3_5) >= 1; }

void TScreen_3_2::RefreshVisuals()
{
    RefreshObjectWidgets();
    const bool due = SecondSearchDue();
    // hook_2 is hidden here but not shown: once the search is due its visibility is left as it
    // stands. The rope and the swinging hook change places on the same test.
    if (!due)
        SetSceneVisible("hook_2", false);
    SetSceneVisible("hook_rope", due);
    SetSceneVisible("hook_rope_target", due);
    SetSceneVisible("hook", !due);
    SetSceneVisible("Target_DoorClosed", !m_bDoorOpened);
    SetSceneVisible("Target_DoorOpened", m_bDoorOpened);
    SetSceneVisible("dart_anim", !m_bDartTaken);
}

// ---- the cut-scenes ----

void TScreen_3_2::StartCutScene(TTrailer* trailer, ThxFunctorBase* onEnd)
{
    // Hides the strip for the length of the trailer, so whatever callback is passed as onEnd has
    // to slide it back in, as both trailer ends do.
    trailer->Start(onEnd);
    if (GameApp* app = gGameApp) {
        if (app->m_pMusicPlayer)
            app->m_pMusicPlayer->PlayTrack(MUSIC_SEARCH2);
        app->m_Inventory.HideHud();
    }
}

void TScreen_3_2::OnTrailer0302AFinished(void*)
{
    if (GameApp* app = gGameApp) {
        app->m_Inventory.SlideHudIn();
        if (app->m_pMusicPlayer)
            app->m_pMusicPlayer->PlayTrack(MUSIC_SEARCH);
    }
    // The first trailer runs once, from state 0, so this takes the message from -1 to 0, the first
    // step.
    ++m_iCurrentMessage;
    ShowTutorialMessage();
}

// A player who skipped the tutorial goes on to the generator, else back to the shore. The strip comes
// back first: a scene entered without a cut-scene of its own would leave it hidden.
void TScreen_3_2::OnTrailer0302BFinished(void*)
{
    GameApp* app = gGameApp;
    if (!app)
        return;
    app->m_Inventory.SlideHudIn();
    const GameState next = app->m_TutorialWindow.m_bDisabled ? STATE_SCREEN_3_3 : STATE_SCREEN_3_1;
    // If the cast fails the folders are not listed, but the scene still fades to the next one.
    if (auto* scene = dynamic_cast<TSceneResourceFolders*>(app->GetScene(next)))
        scene->ListResourceFolders(true);
    FadeOutToState(next);
}
