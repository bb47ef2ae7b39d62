/*
 * Runs a lock puzzle in which clicks push barrels whose speed decays, and time adds up while all
 * of them are fast at once. Pushes count only after the windmill item has been used on the mill,
 * which also starts the hint manager's skip mode. Update feeds a capped time step to TurnBarrels,
 * which turns the barrels, sets their frames and plays a stage animation past 2, 4 and 6 gathered
 * seconds. The end of the last stage and the skip share one handler, OnPuzzleSkip, which marks the
 * puzzle solved and fades back to scene 2_4.
 */
#include "scenes/location2/TPuzzle_2_4A.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/GameClock.h"
#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/THintManager.h"
#include "hogame/THintWindow.h"
#include "hogame/TLocation2Hint.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/common/SavedDecimal.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"

namespace {

constexpr const char* kTextGroup = "puzzle_2_4a";
const Location2Row kRow = {
    .name = "Puzzle_2_4A",
    .textGroup = kTextGroup,
    .parent = STATE_SCREEN_2_4,
    .canGoBack = true,
    .listParentFolders = true,
    .tasks = SceneTasks::Location2,
    .mainLayout = "screen\\Puzzle_2_4A\\layout.xml",
};

constexpr const char* kSkipCallback = "p_2_4a_skip";
// Widget names count barrels from 1, the m_Barrels array from 0.
constexpr const char* kBarrelPrefix = "puzzlea_mantra_";
constexpr const char* kMill = "Target_Mill";
constexpr const char* kWindmillItem = "inventory_windmill";
constexpr const char* kLever = "puzzlea_lever_nepal";
constexpr const char* kStage3 = "screen\\Puzzle_2_4A\\cyl_3.xml";
constexpr float kTwoPi = 6.2831853f;
// The longest step one update counts.
constexpr float kMaxStep = 0.1f;
constexpr int kBackCursor = 5;
constexpr int kActionCursor = 2;
constexpr int kHandCursor = 14;

THintManager* HintManager() { return gGameApp ? gGameApp->m_HintManager.get() : nullptr; }

// The English sentence is itself passed as the lookup key within the text group, so rewording one
// in the code means changing the table as well.
void Say(const char* text) { ShowHintWindowText(gLocTable.Get(kTextGroup, text)); }

} // namespace

TPuzzle_2_4A::TPuzzle_2_4A() : TLocation2Screen(kRow)
{
    using Fn = void (TPuzzle_2_4A::*)(void*);
    static constexpr const char* kNames[1] = {kSkipCallback};
    static constexpr Fn kHandlers[1] = {&TPuzzle_2_4A::OnPuzzleSkip};
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

void TPuzzle_2_4A::AddRecords()
{
    AddTargetObject("Target_Back", kBackCursor);
    AddTargetObject(kMill, kActionCursor);
    for (int i = 1; i <= kBarrels; ++i)
        AddTargetObject(kBarrelPrefix + std::to_string(i), kHandCursor);
    AddPickableObject(kLever, "inventory_lever_nepal", gLocTable.GetHOItem("Lever"), true, false);
}

// Every entry starts the skip's wait again.
void TPuzzle_2_4A::AfterRestore()
{
    // Without the fan no barrel can be pushed, so no skip is started either.
    if (m_bFanSet)
        StartSkip();
}

void TPuzzle_2_4A::AfterEntry()
{
    PlaySceneAnimation("screen\\Puzzle_2_4A\\wind_slow.xml", true);
    RefreshVisuals();
}

void TPuzzle_2_4A::StartSkip()
{
    if (THintManager* manager = HintManager())
        manager->StartSkipMode(kSkipCallback);
}

void TPuzzle_2_4A::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    const std::string name = widget->GetName();
    // Read once, before the item is used up: after the fan is set, held still says Right and the
    // click ends at the check below instead of going on to the barrels.
    const ItemOnTarget held = HeldItemFor(*this, {kWindmillItem});
    if (name == kMill) {
        if (held == ItemOnTarget::None)
            Say("It's something missing here...");
        else if (held == ItemOnTarget::Right) {
            RemoveTargetObject(kMill);
            UseUpHeldItem(*this);
            // Must be set before RefreshVisuals, which shows the two wind widgets by this flag.
            m_bFanSet = true;
            StartSkip();
            RefreshVisuals();
        }
    }
    // A click with any item in hand stops here, right or wrong, so neither the way back nor the
    // barrels react until it is put away.
    if (held != ItemOnTarget::None)
        return;
    if (name == "Target_Back") {
        FadeOutToState(STATE_SCREEN_2_4);
        return;
    }
    if (name.find(kBarrelPrefix) == std::string::npos)
        return;
    if (!m_bFanSet) {
        Say("There's no energy to turn barrels...");
        return;
    }
    // A result of 0 means no usable barrel number and pushes nothing. Pushes add up, so quick
    // clicks outrun the decay in TurnBarrels.
    if (const int barrel = NumberFromName(name, kBarrelPrefix, 1, kBarrels))
        m_Barrels[barrel - 1].fSpeed += kPush;
}

void TPuzzle_2_4A::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    if (record && record->widgetName == kLever) {
        // The flag lives in the location's hint object, not in this screen. It is set before
        // RefreshVisuals so that the lever's second widget, puzzlea_lever_nepal_sh, disappears at
        // once.
        if (TLocation2Hint* location = GameLocation2Hint())
            location->m_bLeverPicked = true;
        RefreshVisuals();
    }
    THiddenObjectGame::OnPickableObjectClick(widget, record);
}

void TPuzzle_2_4A::Update()
{
    // Stands before the state check, so it runs even while another state is current.
    UpdateStencils();
    if (!gGameApp || gGameApp->m_iState != STATE_PUZZLE_2_4A)
        return;
    const float now = static_cast<float>(GetGameTime());
    float dt = now - m_fLastTime;
    m_fLastTime = now;
    // After time spent in another state the difference can be many seconds; the cap keeps that
    // from counting as fast turning or spinning the barrels far ahead.
    if (dt > kMaxStep)
        dt = kMaxStep;
    if (!m_bPuzzleSolved)
        TurnBarrels(dt);
}

float TPuzzle_2_4A::FrameIndexFor(float angle)
{
    // Folds the angle into one turn, negative ones included: a quarter turn backwards has floor -1
    // and becomes three quarters, so the result is 0.75 * kTurnFrames. The two corrections after
    // it catch rounding at the ends.
    float a = angle - std::floor(angle / kTwoPi) * kTwoPi;
    if (a < 0.0f)
        a += kTwoPi;
    if (a > kTwoPi)
        a -= kTwoPi;
    return a * kTurnFrames / kTwoPi;
}

void TPuzzle_2_4A::TurnBarrels(float dt)
{
    // Takes off 30 % of the speed per second in small steps: 0.1 seconds gives a factor of 0.97,
    // and ten such steps leave about 74 %. The capped step keeps the factor positive.
    const float decay = 1.0f - 0.3f * dt;
    bool allFast = true;
    for (int i = 0; i < kBarrels; ++i) {
        Barrel& barrel = m_Barrels[i];
        barrel.fSpeed *= decay;
        barrel.fAngle += barrel.fSpeed * dt;
        if (hxWidget* widget = gLayoutManager ? gLayoutManager->FindWidget(kBarrelPrefix + std::to_string(i + 1))
                                              : nullptr)
            widget->SetFloatByName("TileAnimFrameIndex", FrameIndexFor(barrel.fAngle), 0);
        // The absolute value lets either direction count, and a speed of exactly kFastSpeed is
        // fast enough. A single slow barrel stops the clock for this update.
        if (std::fabs(barrel.fSpeed) < kFastSpeed)
            allFast = false;
    }
    // The time only pauses when a barrel slows down and never runs back, so the seconds needn't be
    // gathered in one go.
    if (allFast)
        m_fPuzzleTimeAcc += dt;
    // Only the stage of the time's range: each plays once, in order.
    if (m_fPuzzleTimeAcc > 6.0f) {
        // The time keeps growing while this animation plays, so the flag stops it from being
        // started again at each update. Its end callback solves the puzzle.
        if (!m_bRigel2) {
            PlaySceneAnimation(kStage3, false, MakeCallback(this, &TPuzzle_2_4A::OnPuzzleSkip));
            m_bRigel2 = true;
        }
    } else if (m_fPuzzleTimeAcc > 4.0f) {
        // The highest range is tested first, so at 5 seconds only this stage is considered. Steps
        // of at most 0.1 seconds can't leap over a 2-second range, which keeps the stages in order
        // during play.
        if (!m_bRigel1) {
            PlaySceneAnimation("screen\\Puzzle_2_4A\\cyl_2.xml", false);
            m_bRigel1 = true;
        }
    } else if (m_fPuzzleTimeAcc > 2.0f && !m_bRigel0) {
        PlaySceneAnimation("screen\\Puzzle_2_4A\\cyl_1.xml", false);
        m_bRigel0 = true;
    }
}

void TPuzzle_2_4A::OnPuzzleSkip(void*)
{
    // Stops Update from turning the barrels while the scene fades out.
    m_bPuzzleSolved = true;
    FadeOutToState(STATE_SCREEN_2_4);
}

bool TPuzzle_2_4A::MakeHint()
{
    // Objects still to be picked up come first, then the fan, then the barrels. Every path returns
    // true.
    if (HintPickableObject())
        return true;
    if (!m_bFanSet && m_pInventory && m_pInventory->HasItem(kWindmillItem)) {
        // The effect needs both the manager and the mill's widget, but the text below is shown
        // either way.
        if (THintManager* manager = HintManager())
            if (hxWidget* mill = gLayoutManager ? gLayoutManager->FindWidget(kMill) : nullptr)
                manager->ShowHintEffectOnWidget(mill);
        Say("I should set wind mill here...");
    } else if (!m_bFanSet)
        Say("I need to find and set fan to power the device to unlock door...");
    else
        Say("I need to speed up all barrels to open the door...");
    return true;
}

void TPuzzle_2_4A::ShowTask()
{
    if (THintWindow* window = GameHintWindow())
        window->ShowTaskWindow({gLocTable.Get(kTextGroup, "I should force all barrels to rotate with certain "
                                                              "speed simultaneously to unlock the lock...")},
                               true);
}

void TPuzzle_2_4A::RefreshVisuals()
{
    RefreshObjectWidgets();
    SetSceneVisible("puzzlea_wind_1", m_bFanSet);
    SetSceneVisible("puzzlea_wind_2", m_bFanSet);
    const TLocation2Hint* location = GameLocation2Hint();
    // Without a location hint object the widget stays visible, as if the lever had not been taken.
    SetSceneVisible("puzzlea_lever_nepal_sh", !(location && location->m_bLeverPicked));
}

// Only a profile's load reads the element alone; an entry's replay keeps the barrels turning.
void TPuzzle_2_4A::LoadState(bool sceneOnly)
{
    // WriteOwn stores no speeds or angles, so barrels still turning from earlier play would
    // otherwise carry over into the loaded profile.
    if (sceneOnly)
        for (Barrel& barrel : m_Barrels)
            barrel = Barrel();
    TLocation2Screen::LoadState(sceneOnly);
}

void TPuzzle_2_4A::WriteOwn(XmlElementRef scene)
{
    // The fraction is dropped: 2.7 seconds are saved as 2. The stage flags are saved beside it, so
    // passing 2 again after a load doesn't replay the first stage.
    scene.SetAttribute("m_fPuzzleTimeAcc", static_cast<int>(m_fPuzzleTimeAcc));
    WriteStateFlag(scene, "m_bRigel0", m_bRigel0);
    WriteStateFlag(scene, "m_bRigel1", m_bRigel1);
    WriteStateFlag(scene, "m_bRigel2", m_bRigel2);
}

void TPuzzle_2_4A::ReadOwn(XmlElementRef scene)
{
    // Seconds of fast turning; past the last stage's six more count for nothing.
    m_fPuzzleTimeAcc = ReadStateDecimal(scene, "m_fPuzzleTimeAcc", 0.0f, 7.0f);
    m_bRigel0 = ReadStateFlag(scene, "m_bRigel0");
    m_bRigel1 = ReadStateFlag(scene, "m_bRigel1");
    m_bRigel2 = ReadStateFlag(scene, "m_bRigel2");
}
