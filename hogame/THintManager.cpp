/*
 * Charges the hint button, spends hints on clicks and mirrors the stock and coins on the HUD.
 * Update advances one of two charges: lastHintUse is the tick at which the recharge began, with 0
 * for none running, and m_fSkipStartTime is the game time at which a skip charge began.
 * OnGetHintClick then either runs the skip callback or asks the hint maker for a hint.
 * RegisterCallbacks connects the button, and BindSceneToHints supplies the maker and the widgets
 * when a scene is entered. Save stores elapsed times instead of clock values, and Load sets them
 * back against the current clocks.
 */
#include "hogame/THintManager.h"

#include <algorithm>
#include <string>

#include "core/GameClock.h"
#include "hogame/GameApp.h"
#include "hogame/TEffectsManager.h"
#include "hogame/THiddenObjectGame.h"
#include "hogame/THintWindow.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxWidget.h"
#include "platform/Clock.h"

namespace {

// The recharge's share per elapsed millisecond (1 / 120000).
constexpr double kRechargePerMs = 8.333333e-6;
constexpr int kHintSound = 9;

hxWidget* Find(const std::string& name) { return gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr; }

void SetVisible(const std::string& name, bool visible)
{
    if (hxWidget* w = Find(name))
        w->SetValueByName("Visible", visible ? "1" : "0", 0);
}

AnimationContainer* Anim(const char* name) { return gAnimationManager ? gAnimationManager->GetAnimation(name) : nullptr; }

// Without the animation nothing happens and the callback is dropped unrun, so a caller that
// depends on it, such as AddCoin, has to test for the animation itself.
void PlayWorking(const char* name, bool loop, std::unique_ptr<ThxFunctorBase> endCallback)
{
    if (AnimationContainer* a = Anim(name))
        a->Play(a->m_iWorkingStart, a->m_iWorkingEnd, loop, std::move(endCallback));
}

bool IsPlaying(const char* name)
{
    AnimationContainer* a = Anim(name);
    return a && !a->m_bPaused;
}

// An item held on the cursor blocks the button.
bool ItemOnCursor()
{
    if (!gGameApp)
        return false;
    // A cursor that does not offer this interface counts as holding nothing.
    const auto* cursor = dynamic_cast<TClickPenaltyInterface*>(gGameApp->m_pCursor);
    return cursor && cursor->IsItemAttached();
}

TEffectsManager* AppEffects()
{
    return gGameApp ? dynamic_cast<TEffectsManager*>(gGameApp->m_pEffectsManager) : nullptr;
}

} // namespace

THintManager::THintManager() = default;

THintManager::~THintManager() = default;

void THintManager::RegisterCallbacks()
{
    // The held registration marks the work as done, so repeated calls keep the first one.
    if (m_getHintClick.GetCallback())
        return;
    m_getHintClick = hxRegisterCallback::Register("OnGameMenuGetHint", this, &THintManager::OnGetHintClick);
}

void THintManager::ResetForNewGame()
{
    m_pHintText = nullptr;
    m_pHintTop = nullptr;
    m_pHintMaker = nullptr;
    // The recharge starts with the new game, so the empty stock gets its first hint after 120000
    // ms outside skip mode.
    lastHintUse = plat::GetTickCount();
    m_iHintAvailable = 0;
    m_iCoinsCount = 0;
}

void THintManager::BindWidgets()
{
    m_pHintText = Find("hint_text");
    if (m_pHintText) {
        // Keeps the text one step above hint_top at 199. Both ignore mouse clicks, so the box does
        // not catch presses meant for the scene.
        m_pHintText->SetValueByName("zOrder", "200", 0);
        m_pHintText->SetValueByName("IgnoreMouseClicks", "1", 0);
        m_pHintText->SetValueByName("Text", "", 0);
    }
    m_pHintTop = Find("hint_top");
    if (m_pHintTop) {
        m_pHintTop->SetValueByName("zOrder", "199", 0);
        m_pHintTop->SetValueByName("Visible", "0", 0);
        m_pHintTop->SetValueByName("IgnoreMouseClicks", "1", 0);
    }
    ShowCoins();
}

void THintManager::ShowHintText(const std::string& text) { ShowHintWindowText(text.c_str()); }

void THintManager::ShowHintEffectOnNamedWidget(const std::string& name) { ShowHintEffectOnWidget(Find(name)); }

void ShowHintEffectAtWidget(THintInterface& hint, hxWidget* w)
{
    if (w)
        hint.ShowHintEffect(static_cast<int>(w->GetLeft() + w->GetWidth() / 2),
                            static_cast<int>(w->GetTop() + w->GetHeight() / 2), w->GetIntByName("Layer"));
}

void THintManager::ShowHintEffectOnWidget(hxWidget* w) { ShowHintEffectAtWidget(*this, w); }

void THintManager::ShowNicelyEffectOnNamedWidget(const std::string& name) { ShowNicelyEffectOnWidget(Find(name)); }

void THintManager::ShowNicelyEffectOnWidget(hxWidget* w)
{
    if (w)
        ShowNicelyEffect(static_cast<int>(w->GetLeft() + w->GetWidth() / 2),
                         static_cast<int>(w->GetTop() + w->GetHeight() / 2), w->GetIntByName("Layer"));
}

namespace {
// The manager given by the caller comes first, then the application's; with neither, the effect is
// skipped.
void Play(TEffectsManager* own, int effect, int x, int y, int z, int layer)
{
    if (TEffectsManager* e = own ? own : AppEffects())
        e->PlayEffect(effect, x, y, z, layer);
}
} // namespace

void THintManager::ShowHintEffect(int x, int y, int layer) { Play(m_pEffects, EFFECT_HINT, x, y, 128, layer); }
void THintManager::ShowHintEffect2(int x, int y, int layer) { Play(m_pEffects, EFFECT_HINT2, x, y, 128, layer); }
void THintManager::ShowNicelyEffect(int x, int y, int layer) { Play(m_pEffects, EFFECT_NICELY, x, y, 128, layer); }
void THintManager::ShowFoundEffect(int x, int y, int layer) { Play(m_pEffects, EFFECT_FOUND, x, y, 241, layer); }

// Throws away the charge gathered so far and counts from now. Leaving skip mode lets Update take
// the recharge branch again; the stock stays as it is.
void THintManager::RestartRecharge()
{
    lastHintUse = plat::GetTickCount();
    m_bSkipMode = false;
}

// Maps progress from 0 to 1 onto frames 0 to 1830, so 0.5 shows frame 915. Nothing is clamped
// here; callers cap the value at 1.
void THintManager::ShowChargeFrame(float progress)
{
    if (AnimationContainer* a = Anim(kHintAnim))
        a->SetFrame(static_cast<int>(progress * kHintFullFrame), 0, true);
}

void THintManager::OnGetHintClick(void*)
{
    if (ItemOnCursor())
        return;
    const double now = GetGameTime();
    if (m_bSkipMode) {
        // Update sets the start to 0 once the charge is full. The test still passes then, because
        // a start above 0 plus 180 s puts the game time itself past 180.
        if ((now - m_fSkipStartTime) / kSkipChargeSeconds >= 1.0)
            hxRegisterCallback::Run(m_CallBackName, nullptr);
        ShowCoins();
        return;
    }
    // A second click within one second of a given hint is ignored, so a double click costs one
    // hint.
    if (m_iHintAvailable <= 0 || now - m_fLastHintClick < 1.0)
        return;
    if (gGameApp)
        gGameApp->m_SoundEffects.Play(kHintSound, false);
    // When the maker has nothing to give, the sound and the radio animation still play, but no
    // hint is spent and the one-second pause does not begin.
    const bool given = m_pHintMaker && m_pHintMaker->MakeHint();
    if (AnimationContainer* glow = Anim(kHintGlowAnim))
        glow->Stop();
    PlayWorking(kHintRadioAnim, false, nullptr);
    if (given) {
        --m_iHintAvailable;
        m_fLastHintClick = now;
        // The recharge begins when the last hint goes, and one already running is not restarted.
        // From a stock of 2 the first click leaves 1 and starts nothing; the second leaves 0 and
        // starts the clock.
        if (lastHintUse == 0 && m_iHintAvailable == 0)
            lastHintUse = plat::GetTickCount();
    }
    ShowCoins();
}

void THintManager::Update()
{
    if (m_bSkipMode && m_fSkipStartTime > 0.0f) {
        // After 90 s of game time this is 0.5. The cap at 1 keeps the frame within the animation
        // when an update comes late.
        const float progress = std::min(1.0f, static_cast<float>((GetGameTime() - m_fSkipStartTime) / kSkipChargeSeconds));
        ShowChargeFrame(progress);
        if (progress >= 1.0f) {
            // Ends this branch for later updates, so the glow loop is started once and not on each
            // frame.
            m_fSkipStartTime = 0.0f;
            PlayWorking(kHintGlowAnim, true, nullptr);
        }
        ShowCoins();
    } else if (!m_bSkipMode && lastHintUse != 0) {
        // Unsigned subtraction gives the right distance even when the tick counter has wrapped
        // since the start.
        const uint32_t elapsed = plat::GetTickCount() - lastHintUse;
        // Whole at exactly 120000 ms: the share per millisecond alone falls a hair short of 1 there.
        const float progress = elapsed >= kHintRechargeMs ? 1.0f : static_cast<float>(elapsed * kRechargePerMs);
        ShowChargeFrame(progress);
        if (progress >= 1.0f) {
            // Stops the recharge, so one full charge gives one hint. It is cleared before
            // OnHintReady, which also runs while the stock does not yet include the new hint.
            lastHintUse = 0;
            if (m_pHintMaker)
                m_pHintMaker->OnHintReady();
            PlayWorking(kHintGlowAnim, true, nullptr);
            ++m_iHintAvailable;
            ShowCoins();
        }
    }
    // The labels are switched as a pair; a HUD with just one of them keeps it as its layout has
    // it.
    if (Find("GAMEMENU_skiptext") && Find("GAMEMENU_hinttext")) {
        SetVisible("GAMEMENU_skiptext", m_bSkipMode);
        SetVisible("GAMEMENU_hinttext", !m_bSkipMode);
    }
    ShowCoins();
}

// Shows the one digit widget that matches the stock and hides the other nine. The coin widgets
// follow the count, so 2 coins show coins 1 and 2.
void THintManager::ShowCoins()
{
    for (int n = 0; n <= 9; ++n)
        SetVisible("cs_hud_hint_" + std::to_string(n), n == m_iHintAvailable);
    // While this animation runs the coin widgets are left to it; setting them here would disturb
    // what it shows.
    if (IsPlaying(kCoinsAddHintAnim))
        return;
    for (int i = 1; i <= 4; ++i)
        SetVisible("cs_hud_hint_coin" + std::to_string(i), i - 1 < m_iCoinsCount);
}

void THintManager::ShowHintReady()
{
    ShowChargeFrame(1.0f);
    PlayWorking(kHintGlowAnim, true, nullptr);
}

void THintManager::AddCoin()
{
    // The count stays within 0 to 4, because the fifth coin sets it back to 0 and earns a hint.
    // The stock rises when the animation ends, through OnCoinsAddHintDone.
    if (++m_iCoinsCount >= 5) {
        m_iCoinsCount = 0;
        if (AnimationContainer* a = Anim(kCoinsAddHintAnim))
            a->Play(a->m_iWorkingStart, a->m_iWorkingEnd, false, MakeCallback(this, &THintManager::OnCoinsAddHintDone));
        else {
            // Without the animation the hint is still earned.
            ShowCoins();
            OnCoinsAddHintDone(nullptr);
            return;
        }
    }
    ShowCoins();
}

void THintManager::OnCoinsAddHintDone(void*)
{
    // At a stock of 9 the earned hint adds nothing, since there is no digit widget beyond 9.
    m_iHintAvailable = std::min(kMaxHints, m_iHintAvailable + 1);
    ShowCoins();
}

// The callback is kept by name and looked up at the click, so it has to be registered by then.
// lastHintUse is left alone: ticks spent in skip mode count towards a running recharge.
void THintManager::StartSkipMode(const std::string& callbackName)
{
    m_bSkipMode = true;
    m_fSkipStartTime = static_cast<float>(GetGameTime());
    m_CallBackName = callbackName;
}

void THintManager::EndSkipMode()
{
    m_bSkipMode = false;
    // Update draws no charge frame while lastHintUse is 0, so the skip's last frame would stay on
    // the button. A start of 0 passes this test once the tick count itself has reached 120000.
    if (plat::GetTickCount() - lastHintUse >= kHintRechargeMs)
        ShowChargeFrame(1.0f);
}

void THintManager::Save(XmlElementRef root)
{
    if (!root)
        return;
    // Removes earlier elements first, so Load, which reads the first one, finds the newest state.
    while (XmlElementRef old = root.FirstChildElement("HintManager"))
        root.RemoveChild(old);
    XmlElementRef e = root.AppendChild("HintManager");
    // Leaving the attribute out records that no recharge is running; Load reads its absence that
    // way.
    if (lastHintUse != 0)
        e.SetAttribute("lastHintUse", std::to_string(plat::GetTickCount() - lastHintUse));
    e.SetAttribute("m_bSkipMode", m_bSkipMode ? "1" : "0");
    const double skipElapsed = m_fSkipStartTime != 0.0f ? GetGameTime() - m_fSkipStartTime : 0.0;
    // The clamp keeps the value in the range of int, outside which the conversion is undefined.
    // Fractions are cut, so 42.7 s is stored as 42.
    e.SetAttribute("m_fSkipStartTime", static_cast<int>(std::clamp(skipElapsed, -1e9, 1e9)));
    e.SetAttribute("m_CallBackName", m_CallBackName);
    e.SetAttribute("m_iHintAvailable", m_iHintAvailable);
    e.SetAttribute("m_iCoinsCount", m_iCoinsCount);
    // A coin hint may be earned but not yet counted at this moment; keeping the animation's state
    // lets Load finish it.
    if (AnimationContainer* a = Anim(kCoinsAddHintAnim))
        a->SaveState("coins_add_hint", e);
}

namespace {
// Gives 0 for a missing attribute as well as for text that does not begin with a number.
long ReadLong(XmlElementRef e, const char* name)
{
    const char* v = e.Attribute(name);
    return v ? std::strtol(v, nullptr, 10) : 0;
}
} // namespace

void THintManager::Load(XmlElementRef root)
{
    XmlElementRef e = root.FirstChildElement("HintManager");
    if (!e)
        return;
    if (e.Attribute("lastHintUse")) {
        // A hand-edited value past the recharge just completes it.
        const long elapsed = std::clamp<long>(ReadLong(e, "lastHintUse"), 0, kHintRechargeMs);
        // A saved 30000 puts the start 30 s into the past, which leaves 90 s to wait.
        lastHintUse = plat::GetTickCount() - static_cast<uint32_t>(elapsed);
        // Zero would mean that no recharge is running, so a start that lands on it is moved by one
        // millisecond.
        if (lastHintUse == 0)
            lastHintUse = 1;
    } else {
        lastHintUse = 0;
        ShowChargeFrame(1.0f);
    }
    m_bSkipMode = ReadLong(e, "m_bSkipMode") != 0;
    // Seconds into the charge; a hand-edited value beyond it is a full charge, one below 0 a fresh one.
    const long skip = ReadLong(e, "m_fSkipStartTime");
    m_fSkipStartTime =
        skip != 0 ? static_cast<float>(GetGameTime() - std::clamp<long>(skip, 0, static_cast<long>(kSkipChargeSeconds)))
                  : 0.0f;
    m_iHintAvailable = static_cast<int>(std::clamp<long>(ReadLong(e, "m_iHintAvailable"), 0, kMaxHints));
    // Four is the most that can be held, as the fifth coin becomes a hint.
    m_iCoinsCount = static_cast<int>(std::clamp<long>(ReadLong(e, "m_iCoinsCount"), 0, 4));
    const char* name = e.Attribute("m_CallBackName");
    m_CallBackName = name ? name : "";
    // The end callback is supplied anew, so a hint whose animation was saved midway is added when
    // it ends.
    if (AnimationContainer* a = Anim(kCoinsAddHintAnim))
        a->LoadState(e, "coins_add_hint", MakeCallback(this, &THintManager::OnCoinsAddHintDone));
    ShowCoins();
}

// Links both ways: the scene gets the manager for hints and found effects, and the manager gets
// the scene as the maker that a click asks for a hint.
void BindSceneToHints(THiddenObjectGame* game)
{
    THintManager* manager = gGameApp ? gGameApp->m_HintManager.get() : nullptr;
    if (!game || !manager)
        return;
    game->m_pHint = manager;
    game->m_pFoundEffects = manager;
    manager->SetHintMaker(game);
    manager->BindWidgets();
}
