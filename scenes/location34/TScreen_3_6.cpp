/*
 * Runs the crossing of the lava by stones stepped on in order, the taking of the Quorvane and the
 * chain of cut-scenes that leads to location 2. Two flags of the mine scene let the stones rise;
 * m_iStepCnt then counts the right steps, and only a full count lets the Quorvane be taken.
 * m_iCurState moves from 0 to 3 along that course and decides what a re-entry does. Animations and
 * trailers hand over to one another through end callbacks, which is why an animation restored from
 * a save needs its callback back. RefreshVisuals derives what the widgets show from these members.
 */
#include "scenes/location34/TScreen_3_6.h"

#include "files/LocTable.h"
#include "frontend/TTrailer.h"
#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "hogame/THintManager.h"
#include "hogame/THintWindow.h"
#include "layout/AnimationContainer.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location34/TScreen_3_4.h"
#include "scenes/location34/TScreen_3_5.h"

namespace {

constexpr const char* kTextGroup = "screen_3_6";
const Location34Row kRow = {
    .name = "Screen_3_6",
    .textGroup = kTextGroup,
    .parent = STATE_SCREEN_3_5,
    .canGoBack = true,
    .listParentFolders = true,
    .neighbours = {STATE_SCREEN_3_5},
    .state = STATE_SCREEN_3_6,
    .mainLayout = "screen\\Screen_3_6\\layout.xml",
    .hintCount = 3,
    .zoomFrames = true,
};

constexpr const char* kCutSceneLayout = "Screen\\Trailer0306A\\layout.xml";
constexpr const char* kCutSceneStart = "Screen\\Trailer0306A\\Start.xml";
constexpr const char* kCutSceneLoop = "Screen\\Trailer0306A\\loop1.xml";
constexpr const char* kCutSceneFadeOut = "screen\\Trailer0306A\\fadeout.xml";
constexpr const char* kLava = "screen\\Screen_3_6\\lava.xml";
constexpr const char* kLavaBlow = "screen\\Screen_3_6\\lava_blow_animation.xml";
constexpr const char* kStonesUp = "screen\\screen_3_6\\stone_up.xml";
constexpr const char* kStonesDown = "screen\\screen_3_6\\stone_down.xml";
constexpr const char* kShine = "screen\\screen_3_6\\scull_shine.xml";
constexpr const char* kSkipCallback = "s_3_6_skip";
constexpr const char* kQuorvane = "task_scull_red";
constexpr int kBackCursor = 5;
constexpr int kActionCursor = 2;
constexpr int kStoneCursor = 14;
constexpr int kLavaLoop = 64;
constexpr int kLavaBubbles = 67;
constexpr int kWindLoop = 0;

// The path over the lava: the stone to step on at each count, its animation and the light it lights.
struct PathStep {
    const char* stone;
    const char* animation;
    const char* light;
};
// The index is the number of right steps made so far, so the rows must stay in path order. The
// stone numbers skip: after r_1 and r_2 the third row wants r_4 and lights l3.
constexpr PathStep kPath[TScreen_3_6::kPathSteps] = {
    {TScreen_3_6::kPathStones[0], "screen\\screen_3_6\\r_1.xml", "l1"},
    {TScreen_3_6::kPathStones[1], "screen\\screen_3_6\\r_2.xml", "l2"},
    {TScreen_3_6::kPathStones[2], "screen\\screen_3_6\\r_4.xml", "l3"},
    {TScreen_3_6::kPathStones[3], "screen\\screen_3_6\\r_7.xml", "l4"},
    {TScreen_3_6::kPathStones[4], "screen\\screen_3_6\\r_10.xml", "l5"},
    {TScreen_3_6::kPathStones[5], "screen\\screen_3_6\\r_12.xml", "l6"},
    {TScreen_3_6::kPathStones[6], "screen\\screen_3_6\\r_14.xml", "l7"},
};

void SetVisible(const std::string& widget, bool visible) { SetSceneProperty(widget, "Visible", visible ? "1" : "0"); }

bool CutSceneRunning()
{
    for (const char* file : {kCutSceneStart, kCutSceneLoop, kCutSceneFadeOut})
        if (IsSceneAnimationPlaying(file))
            return true;
    return false;
}

// Stops a running animation without its end.
void StopQuietly(const char* file)
{
    if (AnimationContainer* animation = CachedSceneAnimation(file)) {
        // The callback is dropped before Stop, so stopping cannot set off the next step of a
        // chain.
        animation->m_pEndCallback.reset();
        animation->Stop();
    }
}

THintManager* HintButton() { return gGameApp ? gGameApp->m_HintManager.get() : nullptr; }

} // namespace

// The trailers get their end callbacks as bare pointers in Start, so the scene owns both and
// builds them once here.
TScreen_3_6::TScreen_3_6()
    : TLocation34Screen(kRow),
      m_pTrailer306End(std::make_unique<TTrailer>(STATE_SCREEN_3_6, 3062, "screen\\Trailer_306_end", false)),
      m_pTrailer306End2(std::make_unique<TTrailer>(STATE_SCREEN_3_6, 3063, "screen\\Trailer_306_end2", false)),
      m_pTrailer306End3(std::make_unique<TTrailer>(STATE_SCREEN_3_6, 3064, "screen\\Trailer_306_end3", false)),
      m_pOnTrailer306End(MakeCallback(this, &TScreen_3_6::OnTrailer306EndFinished)),
      m_pOnTrailer306End2(MakeCallback(this, &TScreen_3_6::OnTrailer306End2Finished)),
      m_pOnTrailer306End3(MakeCallback(this, &TScreen_3_6::OnTrailer306End3Finished))
{
    using Fn = void (TScreen_3_6::*)(void*);
    static constexpr const char* kNames[1] = {kSkipCallback};
    static constexpr Fn kHandlers[1] = {&TScreen_3_6::OnSkipStones};
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

// Defined here because the header only declares TTrailer, and unique_ptr needs the full type to
// delete it.
TScreen_3_6::~TScreen_3_6() = default;

bool TScreen_3_6::BasReliefComplete() const
{
    // False as long as there is no game object or no mine scene, so the stones then count as not
    // risen.
    const auto* mine = gGameApp ? dynamic_cast<const TScreen_3_5*>(gGameApp->GetScene(STATE_SCREEN_3_5)) : nullptr;
    return mine && mine->m_bZoom2Done1 && mine->m_bZoom2Done2;
}

std::vector<std::string> TScreen_3_6::ListResourceFolders(bool withNeighbours)
{
    std::vector<std::string> folders{"screen\\cursor", "screen\\inventory", "screen\\screen_3_6"};
    if (withNeighbours && gGameApp)
        if (auto* mine = dynamic_cast<TSceneResourceFolders*>(gGameApp->GetScene(STATE_SCREEN_3_5)))
            for (std::string& folder : mine->ListResourceFolders(true))
                folders.push_back(std::move(folder));
    return folders;
}

// ---- entry ----

std::vector<std::string> TScreen_3_6::ExtraLayouts() { return {kCutSceneLayout}; }

void TScreen_3_6::AddRecords()
{
    KeepRandomHiddenObjects(8);
    if (gGameApp)
        gGameApp->m_SoundEffects.Play(kWindLoop, true);
    ShowObjectList();
    AddPickableObject("rope", "inventory_rope", gLocTable.GetHOItem("Rope"), true, false);
    // The Quorvane is there to click from the first entry; OnTaskObjectClick turns the player away
    // until the path is done.
    AddTaskObject("scull_red", kQuorvane, true, false);
    AddTargetObject("Target_Back", kBackCursor);
    AddTargetObject("hint_target", kActionCursor);
}

void TScreen_3_6::StartAmbience() { StartLocation3Ambience(m_ambientSounds, Location3Ambience::Mine); }

void TScreen_3_6::StartLoops()
{
    if (gGameApp) {
        gGameApp->m_SoundEffects.Play(kLavaLoop, true);
        gGameApp->m_SoundEffects.Play(kLavaBubbles, true);
    }
    PlaySceneAnimation(kLava, true);
    PlaySceneAnimation(kLavaBlow, true);
}

// Left during the closing cut-scenes, the cave plays them again from the first.
void TScreen_3_6::AfterEntry()
{
    // State 3 is set by the click that ends the loop, so it also covers leaving during the
    // fade-out, before the first trailer began.
    if (m_iCurState == 3)
        StartClosingCutScene();
    RefreshVisuals();
}

void TScreen_3_6::UpdateInState()
{
    for (TTrailer* trailer : {m_pTrailer306End.get(), m_pTrailer306End2.get(), m_pTrailer306End3.get()})
        trailer->Update();
}

// The end of the entry's fade-in: the stones rise the first time the bas-relief is found done.
void TScreen_3_6::Refresh(void* info)
{
    TGameScreen::Refresh(info);
    // m_iCurState is 0 before the stones rise, 1 from their rising, 2 once the Quorvane is clicked
    // with the path complete, and 3 from the click that ends the cut-scene's loop. A value of 1 or
    // more keeps the rise from playing again on later entries.
    if (!BasReliefComplete() || m_iCurState >= 1)
        return;
    m_iCurState = 1;
    PlaySceneAnimation(kStonesUp, false, MakeCallback(this, &TScreen_3_6::OnStonesRisen));
    if (m_iStepCnt < kPathSteps)
        if (THintManager* button = HintButton())
            button->StartSkipMode(kSkipCallback);
}

void TScreen_3_6::OnStonesRisen(void*)
{
    // The stones become targets only when their rise has ended, so no step can be made during it.
    // Their names run from r_1 to r_14, hence the loop from one.
    for (int i = 1; i <= kStones; ++i)
        AddTargetObject("r_" + std::to_string(i), kStoneCursor);
}

// ---- the stone steps ----

void TScreen_3_6::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    const std::string name = widget->GetName();
    if (name == "Target_Back") {
        // Back does nothing in state 2, while the Quorvane is being taken and the cut-scene plays,
        // nor during a fade-out, so a second click cannot start another one.
        if (m_iCurState == 2 || IsFadeOutRunning())
            return;
        if (gGameApp)
            if (auto* mine = dynamic_cast<TSceneResourceFolders*>(gGameApp->GetScene(STATE_SCREEN_3_5)))
                mine->ListResourceFolders(true);
        FadeOutThen(MakeCallback(this, &TScreen_3_6::GoToScreen_3_5));
    } else if (name == "hint_target") {
        ShowComment("I cannot reach the scull because of hot lava.");
    } else if (NumberFromName(name, "r_", 1, kStones) != 0) {
        StepOn(name);
    }
}

// Compares the clicked stone with the row for the current count. At count 2 the row is r_4:
// clicking it makes the count 3, while clicking r_3 plays the stone_down animation and puts the
// count back to 0.
void TScreen_3_6::StepOn(const std::string& stone)
{
    // Once the path is complete further clicks do nothing; this also keeps the index below within
    // the table's seven rows.
    if (m_iStepCnt >= kPathSteps)
        return;
    // A negative count reads row 0 to stay inside the table, then goes the way of a wrong step,
    // which sets it to 0.
    const PathStep& step = kPath[m_iStepCnt < 0 ? 0 : m_iStepCnt];
    if (m_iStepCnt < 0 || stone != step.stone) {
        PlaySceneAnimation(kStonesDown, false);
        // The wrong stone itself is not counted, even if it is r_1; the path starts with the next
        // click.
        m_iStepCnt = 0;
        return;
    }
    PlaySceneAnimation(step.animation, false);
    if (++m_iStepCnt == kPathSteps)
        PlaySceneAnimation(kShine, true);
}

void TScreen_3_6::OnSkipStones(void*)
{
    for (const PathStep& step : kPath)
        PlaySceneAnimation(step.animation, false);
    PlaySceneAnimation(kShine, true);
    m_iStepCnt = kPathSteps;
    if (THintManager* button = HintButton())
        button->EndSkipMode();
}

// ---- the rope and the Quorvane ----

void TScreen_3_6::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    // Noted before the base handler runs, as the remark about the crane comes after it and then
    // need not read the record again.
    const bool rope = record && record->invWidgetName == "inventory_rope";
    if (rope)
        m_bRopePicked = true;
    THiddenObjectGame::OnPickableObjectClick(widget, record);
    const auto* cliff = gGameApp ? dynamic_cast<const TScreen_3_4*>(gGameApp->GetScene(STATE_SCREEN_3_4)) : nullptr;
    if (rope && cliff && cliff->WinchPartsAvailable())
        ShowComment("Now I can try assemble crane on the cliff.");
}

void TScreen_3_6::OnTaskObjectClick(hxWidget* widget, TaskObject* record)
{
    if (m_iStepCnt < kPathSteps) {
        ShowComment("I can't reach it...");
        return;
    }
    // Stopped before the refresh, because RefreshVisuals leaves the shine's light alone while that
    // animation plays.
    StopQuietly(kShine);
    RefreshVisuals();
    m_iCurState = 2;
    THiddenObjectGame::OnTaskObjectClick(widget, record);
}

void TScreen_3_6::OnTaskObjectFound(std::string taskItemName)
{
    if (taskItemName != kQuorvane)
        return;
    if (gGameApp)
        gGameApp->m_SoundEffects.PlayTaskDone();
    PlayCutSceneMusic();
    // First link of the chain: this animation's end starts the loop, a click ends the loop, and
    // the fade-out's end starts the trailers.
    PlaySceneAnimation(kCutSceneStart, false, MakeCallback(this, &TScreen_3_6::OnCutSceneStartEnded));
    StopQuietly(kShine);
    HideSceneHud();
    EmptySceneInventory();
    RefreshVisuals();
}

void TScreen_3_6::OnCutSceneStartEnded(void*)
{
    m_bTrailer1Finnished = true;
    PlaySceneAnimation(kCutSceneLoop, true);
    RefreshVisuals();
}

// The click that ends the cut-scene's loop is an ordinary press as well.
bool TScreen_3_6::OnMouseDown(int x, int y, int button, int clickCount)
{
    if (IsSceneAnimationPlaying(kCutSceneLoop)) {
        StopQuietly(kCutSceneLoop);
        PlaySceneAnimation(kCutSceneFadeOut, false, MakeCallback(this, &TScreen_3_6::OnCutSceneFadedOut));
        RefreshVisuals();
        m_iCurState = 3;
    }
    return TLocation34Screen::OnMouseDown(x, y, button, clickCount);
}

// Shared by the fade-out's end and by a re-entry in state 3, so both play the trailers from the
// first.
void TScreen_3_6::StartClosingCutScene()
{
    m_pTrailer306End->Start(m_pOnTrailer306End.get());
    PlayCutSceneMusic();
    HideSceneHud();
}

void TScreen_3_6::OnCutSceneFadedOut(void*)
{
    StartClosingCutScene();
    RefreshVisuals();
}

void TScreen_3_6::OnTrailer306EndFinished(void*)
{
    m_pTrailer306End2->Start(m_pOnTrailer306End2.get());
    PlayCutSceneMusic();
    HideSceneHud();
    // Location 2's first scene is named only once it is built.
    if (auto* next = gGameApp ? dynamic_cast<TSceneResourceFolders*>(gGameApp->GetScene(STATE_SCREEN_2_2)) : nullptr)
        next->ListResourceFolders(true);
}

void TScreen_3_6::OnTrailer306End2Finished(void*)
{
    m_pTrailer306End3->Start(m_pOnTrailer306End3.get());
    PlayCutSceneMusic();
    HideSceneHud();
}

// No loading screen on the way into location 2.
void TScreen_3_6::OnTrailer306End3Finished(void*)
{
    SlideSceneHudIn();
    // When the fade-out animation cannot be started its callback will not come either, so the
    // scene changes at once.
    if (!PlaySceneAnimation(kFadeOutAnimation, false, NewGoToState(STATE_SCREEN_2_2)))
        GoToScreen_2_2();
}

void TScreen_3_6::GoToScreen_3_5(void*) { GoToState(STATE_SCREEN_3_5); }

// ---- hints, task, widgets ----

bool TScreen_3_6::MakeHint()
{
    // The first two rows give their hint inside the condition, so their action has nothing left to
    // do. After them come the bas-relief, the order of the steps and at last the Quorvane.
    GiveFirstHint({
        {[this] { return HintHiddenObject(); }, [] { return true; }},
        {[this] { return HintPickableObject(); }, [] { return true; }},
        {[this] { return !BasReliefComplete(); },
         [this] {
             ShowComment("The scull is out of reach. Could ancient bas-relief in mine help me take it?");
             if (m_pHint)
                 m_pHint->ShowHintEffect(466, 254, 0);
             return true;
         }},
        {[this] { return m_iStepCnt < kPathSteps; },
         [this] {
             ShowComment("It seems only the right steps could help me to get the Quorvane...");
             return true;
         }},
        {[] { return true; }, [this] { return HintTaskObject(); }},
    });
    return true;
}

void TScreen_3_6::ShowTask()
{
    // The stones' own task is shown only between the bas-relief being done and the last step;
    // before and after that the location's task stands.
    if (!BasReliefComplete() || m_iStepCnt >= kPathSteps) {
        ShowLocation3Task();
        return;
    }
    if (THintWindow* window = GameHintWindow())
        window->ShowTaskWindow(
            {LOC_GET_SCRSTRING(kTextGroup, "I need to make steps in the right order to reach the Quorvane...")}, false);
}

void TScreen_3_6::RefreshVisuals()
{
    RefreshObjectWidgets();
    const bool risen = BasReliefComplete();
    SetVisible("hint_target", !risen);
    for (int i = 1; i <= kStones; ++i)
        SetVisible("r_" + std::to_string(i), risen);
    for (int i = 6; i <= kStones; ++i)
        SetVisible("r_" + std::to_string(i) + "_coulisse", risen);
    // Light i is lit from count i + 1 on: at count 3, l1 to l3 are white and l4 to l7 clear. A
    // step whose animation is still playing is passed over, so that the animation keeps control of
    // its light.
    for (int i = 0; i < kPathSteps; ++i)
        if (!IsSceneAnimationPlaying(kPath[i].animation))
            SetSceneProperty(kPath[i].light, "Color", m_iStepCnt >= i + 1 ? "0xffffffff" : "0x00000000");
    if (!IsSceneAnimationPlaying(kShine))
        SetSceneProperty("scull_red_l", "Color", "0x00000000");
    if (gLayoutManager)
        SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(kCutSceneLayout), "Visible", CutSceneRunning() ? "1" : "0");
}

// ---- state element ----

TLocation34Screen::MemberList TScreen_3_6::Members()
{
    return {{"m_iStepCnt", &m_iStepCnt, 0, kPathSteps},
            {"m_bTrailer1Finnished", &m_bTrailer1Finnished},
            {"m_bRopePicked", &m_bRopePicked}};
}

std::vector<TLocation34Screen::SavedAnimation> TScreen_3_6::SavedAnimations()
{
    // The second string is the key SavedAnimationEnd compares, so a key changed in one place must
    // be changed in the other.
    return {{kStonesDown, "stone_down"},
            {kShine, "scull_shine"},
            {kCutSceneStart, "Trailer0306A"},
            {kCutSceneLoop, "Trailer0306Aloop1"},
            {kCutSceneFadeOut, "Trailer0306Afadeout"},
            {kStonesUp, "stone_up"},
            {kPath[0].animation, "r_1"},
            {kPath[4].animation, "r_10"},
            {kPath[5].animation, "r_12"},
            {kPath[6].animation, "r_14"},
            {kPath[1].animation, "r_2"},
            {kPath[2].animation, "r_4"},
            {kPath[3].animation, "r_7"}};
}

// Gives a restored animation the same end it was first played with. Without it a restored
// cut-scene would stop after its current part, and the stones would not become targets. The
// remaining keys belong to animations played without an end callback.
std::unique_ptr<ThxFunctorBase> TScreen_3_6::SavedAnimationEnd(const std::string& key)
{
    if (key == "Trailer0306A")
        return MakeCallback(this, &TScreen_3_6::OnCutSceneStartEnded);
    if (key == "Trailer0306Afadeout")
        return MakeCallback(this, &TScreen_3_6::OnCutSceneFadedOut);
    if (key == "stone_up")
        return MakeCallback(this, &TScreen_3_6::OnStonesRisen);
    return nullptr;
}

// The path has no row below the first step: a count saved below it starts the path afresh.
void TScreen_3_6::LoadState(bool sceneOnly)
{
    TLocation34Screen::LoadState(sceneOnly);
    if (m_iStepCnt < 0)
        m_iStepCnt = 0;
}
