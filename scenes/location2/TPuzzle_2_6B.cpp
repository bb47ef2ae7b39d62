/*
 * Runs a coin puzzle in which a sprung lever starts a chain of animations, and the order of the
 * coins decides how far the chain gets. Clicks fill the empty slots and later swap coins; the
 * mouse sets the spring's target, and Update steps the spring until the lever is down and the
 * machine starts. Update then launches the coins by the holder's frame, and from the flower on the
 * end callbacks pick what plays next. Both read the slot fields live, so the order must hold still
 * while the holder moves. A skip sets the right order and uses the same chain.
 */
#include "scenes/location2/TPuzzle_2_6B.h"

#include <cmath>
#include <iterator>
#include <string>

#include "core/GameClock.h"
#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/THintManager.h"
#include "hogame/THintWindow.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"

namespace {

constexpr const char* kTextGroup = "puzzle_2_6b";
const Location2Row kRow = {
    .name = "Puzzle_2_6B",
    .textGroup = kTextGroup,
    .parent = STATE_SCREEN_2_6,
    .canGoBack = true,
    .tasks = SceneTasks::Location2,
    .mainLayout = "screen\\Puzzle_2_6B\\layout.xml",
};

constexpr const char* kSkipCallback = "p_2_6b_skip";
constexpr const char* kSlotPrefix = "puzzle26b_coin_";
constexpr const char* kLever = "puzzle26b_m_wheel";
constexpr const char* kHolderUp = "screen\\Puzzle_2_6B\\holder_up.xml";
constexpr const char* kBirdFile = "screen\\Puzzle_2_6B\\bird.xml";
constexpr const char* kMoonFile = "screen\\Puzzle_2_6B\\moon.xml";
constexpr const char* kMonkFile = "screen\\Puzzle_2_6B\\monk.xml";
constexpr const char* kFlower1 = "screen\\Puzzle_2_6B\\flower_1.xml";
constexpr const char* kFlower2 = "screen\\Puzzle_2_6B\\flower_2.xml";
constexpr const char* kFlower3 = "screen\\Puzzle_2_6B\\flower_3.xml";
constexpr const char* kFlower4 = "screen\\Puzzle_2_6B\\flower_4.xml";
constexpr const char* kLotusAppear = "screen\\Puzzle_2_6B\\lotus_apear.xml";
constexpr int kActionCursor = 2;
constexpr int kHandCursor = 14;
// Both the spring's resting position and a frame number: Update shows the holder's animation at
// the lever's position, so 500 is the lever up and 0 is the lever fully down.
constexpr float kLeverRest = 500.0f;

// By coin kind: its animation and its name in the slot's picture.
constexpr const char* kCoinAnimations[5] = {nullptr, kMonkFile, kBirdFile, kFlower1, kMoonFile};
constexpr const char* kCoinNames[5] = {nullptr, "monk", "bird", "flower", "moon"};

// The play states the machine keeps, in their saved order.
constexpr TSceneScreen::SavedAnimation kSavedAnimations[] = {
    {kFlower1, "flower_1", TSceneScreen::End<&TPuzzle_2_6B::OnFlower1Done>},
    {kBirdFile, "bird"},
    {kMoonFile, "moon"},
    {kMonkFile, "monk"},
    {kHolderUp, "holder_up"},
    {kLotusAppear, "lotus_apear", TSceneScreen::End<&TPuzzle_2_6B::OnLotusAppeared>},
    {kFlower4, "flower_4", TSceneScreen::End<&TPuzzle_2_6B::OnFlower4Done>},
    {kFlower3, "flower_3", TSceneScreen::End<&TPuzzle_2_6B::OnFlower3Done>},
    {kFlower2, "flower_2"},
};

THintManager* HintManager() { return gGameApp ? gGameApp->m_HintManager.get() : nullptr; }

AnimationContainer* Animation(const char* name)
{
    return gAnimationManager ? gAnimationManager->GetAnimation(name) : nullptr;
}

// An animation that cannot be found counts as not rising, so the slots still take clicks then.
bool HolderRising()
{
    const AnimationContainer* holder = Animation(kHolderUp);
    return holder && !holder->m_bPaused;
}

} // namespace

TPuzzle_2_6B::TPuzzle_2_6B() : TLocation2Screen(kRow)
{
    // Twice the root of the stiffness is critical damping for a unit mass: the lever reaches its
    // target quickly without swinging about it. Position and target start equal, so nothing moves
    // until the lever is held.
    m_leverSpring.m_stiffness = 40.0f;
    m_leverSpring.m_damping = 2.0f * std::sqrt(40.0f);
    m_leverSpring.m_position = kLeverRest;
    m_leverSpring.m_target = kLeverRest;
    m_leverSpring.m_restDistance = 0.001f;
    m_leverSpring.m_restSpeed = 1e10f;
    m_leverSpring.m_stopAtCrossing = true;
    using Fn = void (TPuzzle_2_6B::*)(void*);
    static constexpr const char* kNames[1] = {kSkipCallback};
    static constexpr Fn kHandlers[1] = {&TPuzzle_2_6B::OnSkip};
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

void TPuzzle_2_6B::AddRecords()
{
    AddTargetObject("puzzle26b_goto_back", 5);
    AddTargetObject("puzzle26b_coin_2", kActionCursor);
    AddTargetObject("puzzle26b_coin_4", kActionCursor);
    AddTargetObject(kLever, kHandCursor);
}

void TPuzzle_2_6B::AfterEntry()
{
    // On a later entry the skip has to be offered again, because SetBothCoinsIn only offers it at
    // the moment the second coin goes in. Once the lotus has grown there is nothing left to skip.
    if (m_bBirdCoin && m_bMonkCoin && !m_bFlowerVisible)
        if (THintManager* manager = HintManager())
            manager->StartSkipMode(kSkipCallback);
    RefreshVisuals();
}

void TPuzzle_2_6B::ShowTask()
{
    if (THintWindow* window = GameHintWindow())
        window->ShowTaskWindow({gLocTable.Get(kTextGroup, "Help the lotus sprout make its way to the lake. At "
                                                              "night you will see a beauty lotus flower.")},
                               false);
}

// Slots count from 1 while the fields count from 0, so slot 4 is m_iCoin3. Any other number gives
// null, and callers that write through the result must have checked the slot first.
int* TPuzzle_2_6B::Slot(int slot)
{
    int* slots[kSlots] = {&m_iCoin0, &m_iCoin1, &m_iCoin2, &m_iCoin3};
    return slot >= 1 && slot <= kSlots ? slots[slot - 1] : nullptr;
}

int TPuzzle_2_6B::CoinIn(int slot) const
{
    const int* coin = const_cast<TPuzzle_2_6B*>(this)->Slot(slot);
    return coin && *coin >= kMonk && *coin <= kMoon ? *coin : kEmpty;
}

// Maps the pointer's height linearly from 500 at y = 135 down to 0 at y = 586; the factor is 1 /
// 451, the length of that travel. At y = 360 it gives (1 - 225 / 451) * 500, about 250.6. Above
// and below the travel the target stays at its end value.
float TPuzzle_2_6B::LeverTarget(int y)
{
    if (y < 135)
        return kLeverRest;
    if (y >= 586)
        return 0.0f;
    return (1.0f - static_cast<float>(y - 135) * 0.0022172949f) * kLeverRest;
}

void TPuzzle_2_6B::OnMouseMove(int, int y)
{
    if (m_bLeverHeld)
        m_leverSpring.m_target = LeverTarget(y);
}

bool TPuzzle_2_6B::OnMouseUp(int, int, int, int)
{
    // Letting go anywhere on the screen sends the lever back up, since the pointer may have left
    // the lever's widget during the pull.
    if (m_bLeverHeld) {
        m_bLeverHeld = false;
        m_leverSpring.m_target = kLeverRest;
    }
    return false;
}

void TPuzzle_2_6B::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    const std::string name = widget->GetName();
    if (const int slot = NumberFromName(name, kSlotPrefix, 1, kSlots)) {
        // The name is rebuilt from the number and compared, so only an exact slot name acts.
        // Another name that yields a number is still swallowed by the return below.
        if (name == kSlotPrefix + std::to_string(slot))
            OnSlotClick(slot);
        return;
    }
    if (name == kLever) {
        if (m_bFlowerVisible)
            ShowHintWindowText(gLocTable.Get(kTextGroup, "It seems I have already succeeded..."));
        else if (m_bBirdCoin && m_bMonkCoin)
            m_bLeverHeld = true;
        else
            ShowHintWindowText(gLocTable.Get(kTextGroup, "It seems some coin is missing in the device..."));
    } else if (name == "puzzle26b_goto_back") {
        if (HeldItemFor(*this, {}) == ItemOnTarget::None)
            FadeOutToState(STATE_SCREEN_2_6);
    }
}

// Works in two phases. While a slot is empty, a click tries to set the held coin; once all four
// are full, the first click selects a slot and the second swaps the two. While the holder rises a
// click only drops the selection, because the running chain still reads the slots.
void TPuzzle_2_6B::OnSlotClick(int slot)
{
    if (HolderRising()) {
        m_iCoinSelected = 0;
        RefreshVisuals();
        return;
    }
    bool full = true;
    for (int i = 1; i <= kSlots; ++i)
        full = full && CoinIn(i) != kEmpty;
    if (full) {
        const int selected = m_iCoinSelected >= 1 && m_iCoinSelected <= kSlots ? m_iCoinSelected : 0;
        if (selected) {
            // Clicking the selected slot again swaps it with itself, which leaves the coins alone
            // and simply clears the selection.
            std::swap(*Slot(slot), *Slot(selected));
            m_iCoinSelected = 0;
        } else {
            m_iCoinSelected = slot;
        }
        RefreshVisuals();
        return;
    }
    // Slots 1 and 3 start out with the flower and the moon, so only 2 and 4 take a coin from the
    // inventory. Either coin may go into either slot; the order is put right later by swapping.
    if (slot != 2 && slot != 4)
        return;
    std::string held;
    switch (HeldItemFor(*this, {"inventory_coin_bird", "inventory_coin_monk"}, &held)) {
    case ItemOnTarget::None:
        ShowHintWindowText(gLocTable.Get(kTextGroup, "It seems some coin is missing here..."));
        return;
    case ItemOnTarget::Wrong:
        return;
    case ItemOnTarget::Right:
        break;
    }
    UseUpHeldItem(*this);
    // The filled slot stops being a target until the other coin is in; SetBothCoinsIn then makes
    // all four slots clickable for swapping.
    RemoveTargetObject(kSlotPrefix + std::to_string(slot));
    const bool bird = held == "inventory_coin_bird";
    *Slot(slot) = bird ? kBird : kMonk;
    (bird ? m_bBirdCoin : m_bMonkCoin) = true;
    if (m_bBirdCoin && m_bMonkCoin)
        SetBothCoinsIn();
    RefreshVisuals();
}

void TPuzzle_2_6B::SetBothCoinsIn()
{
    for (int i = 1; i <= kSlots; ++i)
        AddTargetObject(kSlotPrefix + std::to_string(i), kHandCursor);
    if (THintManager* manager = HintManager())
        manager->StartSkipMode(kSkipCallback);
}

// Winds the coin and flower animations back before the holder starts, so that a second try does
// not show the remains of the first. Called when the lever reaches the bottom and by the skip.
void TPuzzle_2_6B::StartMachine()
{
    for (const char* coin : {kBirdFile, kMoonFile, kMonkFile, kFlower1})
        if (AnimationContainer* animation = Animation(coin))
            animation->SetFrame(0, 0, true);
    for (const char* flower : {kFlower2, kFlower3, kFlower4})
        if (AnimationContainer* animation = Animation(flower))
            animation->SetFrame(-1, 0, false);
    PlaySceneAnimation(kHolderUp, false);
    m_bLeverHeld = false;
    m_leverSpring.m_target = kLeverRest;
    // The position jumps back to rest as well as the target. Left near 0, it would pass Update's
    // test again on the next frame and restart the machine over and over.
    m_leverSpring.m_position = kLeverRest;
    m_iCurID = 0;
}

void TPuzzle_2_6B::Update()
{
    UpdateStencils();
    if (!gGameApp || gGameApp->m_iState != STATE_PUZZLE_2_6B)
        return;
    const float now = static_cast<float>(GetGameTime());
    // The cap keeps the spring from taking one huge step after a pause, for instance on the first
    // update after the player was in another scene and the last time is old.
    const float dt = std::min(now - m_fLastUpdateTime, 0.1f);
    m_fLastUpdateTime = now;
    StepDampedSpring(m_leverSpring, dt);
    // The spring only creeps up on its target, so the lever counts as down within 5 units of 0
    // rather than exactly there.
    if (std::fabs(m_leverSpring.m_position) < 5.0f)
        StartMachine();
    AnimationContainer* holder = Animation(kHolderUp);
    if (holder && !holder->m_bPaused) {
        const int f = static_cast<int>(holder->m_fCurrentFrame);
        // With the flower in slot 4 and the bird in slot 3, the coins after the first wait 75
        // frames longer: slot 3 then starts past frame 189 instead of 114, slot 2 past 290 and
        // slot 1 past 432.
        const int d = m_iCoin3 == kFlower && m_iCoin2 == kBird ? 75 : 0;
        // Slot 4 first, slot 1 last.
        static constexpr int kStarts[kSlots] = {30, 114, 215, 357};
        // m_iCurID counts the coins already started, so 0 means slot 4 is next and 4 means all
        // have acted. One coin at most starts per update; if frames were dropped, the following
        // updates catch up.
        if (m_iCurID >= 0 && m_iCurID < kSlots && f > kStarts[m_iCurID] + (m_iCurID > 0 ? d : 0)) {
            PlayCoinAnimation(CoinIn(kSlots - m_iCurID));
            ++m_iCurID;
        }
        return;
    }
    // Reached only while the holder is not playing: its picture then follows the lever frame by
    // frame, held at the spring's position.
    if (holder)
        holder->SetFrame(static_cast<int>(m_leverSpring.m_position), 0, true);
    // A coin's act ends with the holder's run. The fourth flower and the lotus are left out of
    // this list, so the last part of a successful chain can finish after the holder has stopped.
    for (const char* coin : {kBirdFile, kMoonFile, kMonkFile, kFlower1, kFlower2, kFlower3})
        if (AnimationContainer* animation = Animation(coin))
            animation->Stop();
}

void TPuzzle_2_6B::PlayCoinAnimation(int kind)
{
    if (kind < kMonk || kind > kMoon)
        return;
    PlaySceneAnimation(kCoinAnimations[kind], false,
                       kind == kFlower ? MakeCallback(this, &TPuzzle_2_6B::OnFlower1Done) : nullptr);
}

// The flower grows on only if it sits in slot 3 with the bird in slot 2; otherwise kFlower2 plays
// and the chain ends there. The monk in slot 1 is tested one step later, and the moon needs no
// test: with one coin of each kind it is left for slot 4.
void TPuzzle_2_6B::OnFlower1Done(void*)
{
    if (m_iCoin2 == kFlower && m_iCoin1 == kBird)
        PlaySceneAnimation(kFlower3, false, MakeCallback(this, &TPuzzle_2_6B::OnFlower3Done));
    else
        PlaySceneAnimation(kFlower2, false);
}

// Without the monk in slot 1 nothing follows, and the player has to reorder the coins and pull
// again.
void TPuzzle_2_6B::OnFlower3Done(void*)
{
    if (m_iCoin0 == kMonk)
        PlaySceneAnimation(kFlower4, false, MakeCallback(this, &TPuzzle_2_6B::OnFlower4Done));
}

void TPuzzle_2_6B::OnFlower4Done(void*)
{
    PlaySceneAnimation(kLotusAppear, false, MakeCallback(this, &TPuzzle_2_6B::OnLotusAppeared));
    // Set before the lotus can be taken: from here on the lever refuses to start the machine
    // again, while m_bPuzzleDone waits for the pick-up.
    m_bFlowerVisible = true;
}

void TPuzzle_2_6B::OnLotusAppeared(void*)
{
    AddPickableObject("puzzle26b_lotus", "inventory_lotos", gLocTable.GetHOItem("Lotus"), true, false);
}

void TPuzzle_2_6B::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    if (record && record->invWidgetName == "inventory_lotos") {
        m_bPuzzleDone = true;
        ShowHintWindowText(gLocTable.Get(kTextGroup, "It seems I am done here..."));
        if (THintManager* manager = HintManager())
            manager->EndSkipMode();
        RefreshVisuals();
    }
    THiddenObjectGame::OnPickableObjectClick(widget, record);
}

bool TPuzzle_2_6B::MakeHint()
{
    // The first missing step wins: the bird coin, then the monk coin, then the order and the
    // lever.
    const char* text = !m_bBirdCoin   ? "I need to find and set bird coin to this machine..."
                       : !m_bMonkCoin ? "I need to find and set monk coin to this machine..."
                       : !m_bPuzzleDone ? "I need to set coins in correct order and use lever to start device..."
                                        : "Everything is done here...";
    ShowHintWindowText(gLocTable.Get(kTextGroup, text));
    return true;
}

// Only puts the coins in order and starts the machine. The lotus still grows through the flower
// callbacks and has to be picked up by the player, which is what marks the puzzle done.
void TPuzzle_2_6B::OnSkip(void*)
{
    if (THintManager* manager = HintManager())
        manager->EndSkipMode();
    m_iCoin0 = kMonk;
    m_iCoin1 = kBird;
    m_iCoin2 = kFlower;
    m_iCoin3 = kMoon;
    RefreshVisuals();
    StartMachine();
}

void TPuzzle_2_6B::RefreshVisuals()
{
    RefreshObjectWidgets();
    SetSceneVisible("puzzle26b_lot", !m_bPuzzleDone);
    for (int slot = 1; slot <= kSlots; ++slot) {
        const std::string widget = kSlotPrefix + std::to_string(slot);
        const int coin = CoinIn(slot);
        // An empty slot is made transparent and left before its image is set, since kCoinNames has
        // a null entry for the empty kind.
        if (coin == kEmpty) {
            SetSceneProperty(widget, "Color", "0x00ffffff");
            continue;
        }
        SetSceneProperty(widget, "Image", std::string("Screen\\Puzzle_2_6b\\coin_") + kCoinNames[coin]);
        SetSceneProperty(widget, "Color", slot == m_iCoinSelected ? "0xff5050ff" : "0xffffffff");
    }
}

std::vector<TSceneScreen::SavedAnimation> TPuzzle_2_6B::SavedAnimations()
{
    return {std::begin(kSavedAnimations), std::end(kSavedAnimations)};
}
