/*
 * Runs a timed flight in which clicks into the sky set the plane's height while clouds and coins
 * drift left past it. Update places clouds and coins by the time since their spawn, tests them
 * against the plane, then steps the two springs that move and tilt it. A catch builds a key-frame
 * animation towards the counter, and the coin is counted only when that animation's end callback
 * arrives; a lightning strike takes one coin back. m_fStartTime doubles as the running flag: entry
 * and loading set it, and EndFlight turns the coins into hints, starts the fade to the next state
 * and clears it to 0.
 */
#include "scenes/location2/TPuzzle_2_1A.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/GameClock.h"
#include "core/Random.h"
#include "hogame/GameApp.h"
#include "hogame/THintManager.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"

namespace {

constexpr const char* kTextGroup = "puzzle_2_1a";
const Location2Row kRow = {
    .name = "Puzzle_2_1A",
    .textGroup = kTextGroup,
    .parent = STATE_SCREEN_3_3,
    .canGoBack = true,
    .listParentFolders = true,
    .wholeHud = false,
    .tasks = SceneTasks::Location2,
    .mainLayout = "screen\\Puzzle_2_1A\\layout.xml",
    .shortHead = true,
};

constexpr const char* kLightning = "screen\\Puzzle_2_1A\\lightening.xml";
constexpr const char* kDamaged = "screen\\Puzzle_2_1A\\damaged.xml";
constexpr const char* kAddHint = "screen\\Puzzle_2_1a\\addHint.xml";
constexpr const char* kSkull = "inventory_s_1_9_skull";
constexpr int kSpawnX = 1900;
constexpr float kDriftSpeed = 200.0f;
constexpr float kRespawnX = -600.0f;
// Only clouds with an index below this can strike; the remaining ones of the eight are scenery.
constexpr int kStrikingClouds = 5;
constexpr int kCoinsPerHint = 5;

float Now() { return static_cast<float>(GetGameTime()); }
// A draw in 0..1 from the game's own 15-bit generator.
float RandomDraw() { return static_cast<float>(Vyrn::Rand()) / static_cast<float>(Vyrn::kRandMax); }

// The helpers below go through this lookup, so a widget the layout lacks reads as 0 and swallows
// writes instead of crashing.
hxWidget* Find(const std::string& name) { return gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr; }
int IntOf(const std::string& name, const char* property)
{
    hxWidget* w = Find(name);
    return w ? w->GetIntByName(property) : 0;
}
float FloatOf(const std::string& name, const char* property)
{
    hxWidget* w = Find(name);
    return w ? w->GetFloatByName(property) : 0.0f;
}
void SetInt(const std::string& name, const char* property, int value)
{
    if (hxWidget* w = Find(name))
        w->SetIntByName(property, value, 0);
}
void SetFloat(const std::string& name, const char* property, float value)
{
    if (hxWidget* w = Find(name))
        w->SetFloatByName(property, value, 0);
}
std::string FloatText(float value)
{
    // The stream's default format keeps six significant digits and drops trailing zeros: 1.0
    // becomes "1" and 1234.567 becomes "1234.57".
    std::ostringstream out;
    out << value;
    return out.str();
}

THintManager* Hints() { return gGameApp ? gGameApp->m_HintManager.get() : nullptr; }

// One more hint straight onto the button, never past its last digit.
void GrantHint(THintManager& hints)
{
    hints.m_iHintAvailable = std::min(kMaxHints, hints.m_iHintAvailable + 1);
    hints.ShowCoins();
}

// Cloud and coin widgets are numbered from 1 but counter slots from 0: index 0 gives "c1", "coin1"
// and "coin_counter_0".
std::string CloudName(int i) { return "c" + std::to_string(i + 1); }
std::string CoinName(int i) { return "coin" + std::to_string(i + 1); }
std::string SlotName(int i) { return "coin_counter_" + std::to_string(i); }

} // namespace

TPuzzle_2_1A::TPuzzle_2_1A() : TLocation2Screen(kRow)
{
    // In both springs the second number is twice the square root of the first (1 gives 2, 20 gives
    // about 8.94), the relation critical damping has between stiffness and damping. Change the two
    // together to keep it.
    m_HeightSpring = {1.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.001f, 1e10f, true};
    m_RotateSpring = {20.0f, 2.0f * std::sqrt(20.0f), 0.0f, 0.0f, 0.0f, 0.001f, 1e10f, true};
    m_skyClick = hxRegisterCallback::Register("On21SkyClick", this, &TPuzzle_2_1A::OnSkyClick);
}

void TPuzzle_2_1A::AddRecords()
{
    // Starts the flight's clock; Update ends the flight once kFlightSeconds have passed since this
    // moment.
    m_fStartTime = Now();
}

void TPuzzle_2_1A::AfterEntry()
{
    if (m_pInventory)
        m_pInventory->RemoveItem(kSkull);
    const float now = Now();
    for (SkyCloud& cloud : m_Clouds) {
        cloud.x = kSpawnX;
        cloud.y = static_cast<int>(600.0f * RandomDraw());
        // Backdating the spawn by up to 15 seconds scatters the clouds over the whole path, from
        // 1900 down to -1100. Those already past -600 respawn at the first update.
        cloud.fSpawnTime = now - 15.0f * RandomDraw();
    }
    for (int i = 0; i < kUsedCoins; ++i) {
        SkyCoin& coin = m_Coins[i];
        coin.x = static_cast<int>(kSpawnX + 400.0f * RandomDraw());
        coin.y = static_cast<int>(100.0f + 500.0f * RandomDraw());
        coin.fSpawnTime = now - 15.0f * RandomDraw();
        // This name ties a coin to its catch animation: Update skips the coin while it plays,
        // CollectCoin creates it under this name, and OnCoinFlownIn finds the coin by it. It must
        // stay unique per coin.
        coin.strAnimName = "coin_anim_" + std::to_string(i);
    }
    RefreshCoinCounter();
}

bool TPuzzle_2_1A::OnMouseDown(int x, int y, int button, int clickCount)
{
    return m_pInventory ? m_pInventory->OnMouseDown(x, y, button, clickCount) : false;
}

void TPuzzle_2_1A::OnSkyClick(void* info)
{
    const auto* click = static_cast<const hxCallbackInfo*>(info);
    if (!click)
        return;
    const int halfPlane = IntOf("plane", "Height") / 2;
    // The target is the plane's top edge, so half its height is taken off to bring its middle to
    // the click. With a plane 80 high and a bottom strip 100 high, lowest is 2 * 284 - 40 = 528; a
    // click at y 300 gives 260, while one at 700 is held at 528.
    const int lowest = 2 * (384 - IntOf("bottom", "Height")) - halfPlane;
    m_HeightSpring.m_target = static_cast<float>(std::min(click->y - halfPlane, lowest));
    m_fClickX = static_cast<float>(click->x);
}

void TPuzzle_2_1A::RefreshCoinCounter()
{
    RefreshObjectWidgets();
    SetSceneVisible("back_2", false);
    // While the addHint animation runs, the slots keep their colours; OnAddHintDone calls back
    // here to bring them up to date.
    if (IsSceneAnimationPlaying(kAddHint))
        return;
    for (int i = 0; i < kCounterSlots; ++i)
        SetSceneProperty(SlotName(i), "Color", i < m_gotCoinsCount ? "0xffffffff" : "0x00000000");
}

void TPuzzle_2_1A::OnAddHintDone(void*)
{
    if (THintManager* hints = Hints())
        GrantHint(*hints);
    // One hint is paid for with ten coins, and the count stops at 0 when fewer are left.
    m_gotCoinsCount = std::max(0, m_gotCoinsCount - 10);
    RefreshCoinCounter();
}

void TPuzzle_2_1A::Update()
{
    if (!gGameApp || gGameApp->m_iState != STATE_PUZZLE_2_1A)
        return;
    const float now = Now();
    // The cap keeps the springs from taking one huge step at the first update or after a time in
    // another state, when m_fLastUpdateTime is long out of date.
    const float dt = std::min(0.1f, now - m_fLastUpdateTime);
    m_fLastUpdateTime = now;

    const auto centreLine = [this] {
        return static_cast<int>(m_HeightSpring.m_position + FloatOf("plane", "Height") * 0.5f);
    };
    const auto planeX = [] { return IntOf("plane", "Left") + IntOf("plane", "PointerX"); };
    // A respawn's height: often aimed 100 pixels above the plane's centre line.
    const auto aimedY = [this](const std::string& name) {
        // Puts the object's pointer 100 above the plane's centre, inside both hit windows if the
        // plane holds its height. With the centre at 400 and PointerY 60, y is 240 and the pointer
        // lies at 300: a cloud hits centres between 300 and 550, a coin those between 175 and 425.
        return static_cast<int>(m_HeightSpring.m_position + FloatOf("plane", "Height") * 0.5f -
                                static_cast<float>(IntOf(name, "PointerY")) - 100.0f);
    };

    for (int i = 0; i < 8; ++i) {
        SkyCloud& cloud = m_Clouds[i];
        const std::string name = CloudName(i);
        // The position comes from the age, not from adding up steps, so the frame rate doesn't
        // change the drift: 5 seconds after spawning at 1900 a cloud is at 900.
        const float xf = static_cast<float>(cloud.x) - (now - cloud.fSpawnTime) * kDriftSpeed;
        SetInt(name, "Left", static_cast<int>(xf));
        SetFloat(name, "Top", static_cast<float>(cloud.y));
        // The widget was already placed above, so the jump back to the right edge shows at the
        // next update. About three respawns in ten take a random height between 50 and 600, the
        // others aim at the plane.
        if (xf < kRespawnX) {
            cloud.x = kSpawnX;
            const float r = RandomDraw();
            cloud.y = r < 0.3f ? static_cast<int>(50.0f + 550.0f * RandomDraw()) : aimedY(name);
            cloud.fSpawnTime = now;
        }
        const int pointerX = IntOf(name, "PointerX");
        const int pointerY = IntOf(name, "PointerY");
        if (i == m_iLightningCloud) {
            // Lines up the lightning's pointer with the cloud's. The strike test comes later in
            // the loop, so a newly chosen cloud gets the lightning at the next update.
            SetInt("lightening", "Left",
                   static_cast<int>(xf + static_cast<float>(pointerX - IntOf("lightening", "PointerX"))));
            SetFloat("lightening", "Top", static_cast<float>(cloud.y + pointerY - IntOf("lightening", "PointerY")));
        }
        if (i >= kStrikingClouds)
            continue;
        const int c = centreLine();
        const int cy = cloud.y + pointerY;
        // The plane must be within 100 of the cloud sideways and less than 250 below its pointer.
        if (std::fabs(xf + static_cast<float>(pointerX - planeX())) < 100.0f && cy < c && c < cy + 250) {
            m_iLightningCloud = i;
            // The plane stays in reach for many updates, so a coin is taken only if no lightning
            // is playing yet. The question must come before the play call below, or no strike
            // would ever cost a coin.
            if (!IsSceneAnimationPlaying(kLightning)) {
                m_gotCoinsCount = std::max(0, m_gotCoinsCount - 1);
                RefreshCoinCounter();
            }
            PlaySceneAnimation(kLightning, false);
            PlaySceneAnimation(kDamaged, false);
        }
    }

    for (int i = 0; i < kUsedCoins; ++i) {
        SkyCoin& coin = m_Coins[i];
        // A caught coin is moved by its animation, so the drift must not write its position
        // meanwhile. Its spawn time is left alone, so its age keeps counting.
        if (!coin.strAnimName.empty() && IsSceneAnimationPlaying(coin.strAnimName))
            continue;
        const std::string name = CoinName(i);
        const float xf = static_cast<float>(coin.x) - (now - coin.fSpawnTime) * kDriftSpeed;
        SetInt(name, "Left", static_cast<int>(xf));
        SetFloat(name, "Top", static_cast<float>(coin.y));
        if (xf < kRespawnX) {
            coin.x = static_cast<int>(kSpawnX + 400.0f * RandomDraw());
            coin.y = RandomDraw() < 0.3f ? static_cast<int>(100.0f + 500.0f * RandomDraw()) : aimedY(name);
            coin.fSpawnTime = now;
        }
        const int c = centreLine();
        const int cy = coin.y + IntOf(name, "PointerY");
        // The sideways window is only 10 wide, which a coin crosses in 0.05 seconds at the drift
        // speed; raising the speed shortens that further.
        if (std::fabs(xf + static_cast<float>(IntOf(name, "PointerX") - planeX())) < 5.0f && cy - 125 < c &&
            c < cy + 125)
            CollectCoin(i);
    }

    StepDampedSpring(m_HeightSpring, dt);
    StepDampedSpring(m_RotateSpring, dt);
    for (const char* name : {"plane", "current"}) {
        SetFloat(name, "Top", m_HeightSpring.m_position);
        SetFloat(name, "Rotate", m_RotateSpring.m_position);
    }
    // The tilt in degrees follows the height still to go: at 400 with target 300 and a click at x
    // 500, atan2(100, 500) is about 11.3. Before any click the x is 0, so any remaining difference
    // gives 90 degrees either way and is clamped to 20.
    const float tilt = std::atan2(m_HeightSpring.m_position - m_HeightSpring.m_target, m_fClickX) * 57.2957764f;
    m_RotateSpring.m_target = std::clamp(tilt, -20.0f, 20.0f);

    if (m_fStartTime != 0.0f && now > m_fStartTime + kFlightSeconds)
        EndFlight();
}

void TPuzzle_2_1A::EndFlight()
{
    if (THintManager* hints = Hints()) {
        int c = std::clamp(m_gotCoinsCount, 0, kCounterSlots);
        if (c > kCoinsPerHint) {
            // Hints are bought in fives while one to five coins stay over for AddCoin: 6 gives one
            // hint and 1 coin, 10 gives one and 5, 11 gives two and 1, 20 gives three and 5.
            const int k = (c - 6) / kCoinsPerHint + 1;
            for (int i = 0; i < k; ++i)
                GrantHint(*hints);
            c -= kCoinsPerHint * k;
        }
        for (int i = 0; i < c; ++i)
            hints->AddCoin();
    }
    FadeOutToState(Destination());
    // Zero means no flight is running, so Update doesn't end it again during the fade.
    m_fStartTime = 0.0f;
}

GameState TPuzzle_2_1A::Destination() const
{
    switch (m_iNextLocation) {
    case 3:
        return STATE_SCREEN_1_1;
    case 4:
        return STATE_SCREEN_4_1;
    default:
        // A damaged profile's destination: the flight's own way on.
        return STATE_SCREEN_2_2;
    }
}

void TPuzzle_2_1A::CollectCoin(int index)
{
    if (index < 0 || index >= kUsedCoins || !gAnimationManager)
        return;
    SkyCoin& coin = m_Coins[index];
    // An animation left from this coin's previous catch has the same name and must go before a new
    // one is created.
    if (AnimationContainer* old = CachedSceneAnimation(coin.strAnimName)) {
        old->Stop();
        gAnimationManager->ReleaseAnimation(old);
    }
    AnimationContainer* flight = gAnimationManager->CreateAnimation(coin.strAnimName);
    if (!flight)
        return;

    std::string slot = SlotName(m_gotCoinsCount + 1);
    // When the layout has no slot of that number, the coin flies to the last one, coin_counter_19.
    if (!Find(slot))
        slot = SlotName(kCounterSlots - 1);
    const int tx = IntOf(slot, "Left");
    const int ty = IntOf(slot, "Top");
    flyOut_x = tx;
    flyOut_y = ty;
    inventory_flyOut_x = tx;
    inventory_flyOut_y = ty;

    const std::string name = CoinName(index);
    hxWidget* widget = Find(name);
    if (!widget)
        return;
    widget->SetValueByName("OnClickCallback", "", 0);
    widget->SetValueByName("zOrder", "12", 0);
    // The coin moves to layer 0 for its flight. The old layer's scroll offset is added to Left
    // first, so the coin doesn't jump on screen; the layer must therefore be read before it is
    // overwritten.
    const int layer = widget->GetIntByName("Layer");
    if (layer >= 0 && layer < HX_LAYER_COUNT)
        widget->SetIntByName("Left", widget->GetIntByName("Left") + static_cast<int>(gLayoutManager->m_fLayerOffsetX[layer]), 0);
    widget->SetValueByName("Layer", "0", 0);
    widget->SetValueByName("OffsetX", "0", 0);

    const int w = widget->GetIntByName("Width");
    const int h = widget->GetIntByName("Height");
    // Shrinks the coin until neither side exceeds 100, and never enlarges it: 200 by 120 gives
    // 0.5, 80 by 60 stays at 1.
    float s = 1.0f;
    if (w > 0)
        s = std::min(s, 100.0f / static_cast<float>(w));
    if (h > 0)
        s = std::min(s, 100.0f / static_cast<float>(h));
    const float L = widget->GetFloatByName("Left");
    const float T = widget->GetFloatByName("Top");
    // Centres the shrunken coin on the slot's position: target 500, width 200 and scale 0.5 give a
    // left edge of 450.
    const int eL = tx - static_cast<int>(static_cast<float>(w) * s * 0.5f);
    const int eT = ty - static_cast<int>(static_cast<float>(h) * s * 0.5f);
    const float dist = std::hypot(static_cast<float>(eL) - L, static_cast<float>(eT) - T);
    // Frames 0 to 22 are the pulse, the rest is travel that grows with the distance: 600 gives 82
    // frames, and anything up to 100 gives 32.
    const int n = static_cast<int>(22.0f + 0.1f * std::max(dist, 100.0f));

    const auto key = [&](const char* property, const std::string& value, int type, int frame) {
        flight->SetKey(name, property, value, type, frame);
    };
    const auto i2s = [](int v) { return std::to_string(v); };
    // The coin swells to 130 % at frame 11 and is back at frame 22. Left and Top shift by 15 % of
    // the size at the peak, so it grows about its centre: width 100 becomes 130 and Left drops by
    // 15.
    key("Width", i2s(w), 1, 0);
    key("Width", i2s(w * 130 / 100), 1, 11);
    key("Width", i2s(w), 1, 22);
    key("Width", i2s(static_cast<int>(static_cast<float>(w) * s)), 1, n);
    key("Height", i2s(h), 1, 0);
    key("Height", i2s(h * 130 / 100), 1, 11);
    key("Height", i2s(h), 1, 22);
    key("Height", i2s(static_cast<int>(static_cast<float>(h) * s)), 1, n);
    key("Scale", FloatText(1.0f), 3, 0);
    key("Scale", FloatText(1.0f), 3, 22);
    key("Scale", FloatText(s), 3, n);
    key("Left", FloatText(L), 1, 0);
    key("Left", FloatText(L - static_cast<float>(w * 15 / 100)), 1, 11);
    key("Left", FloatText(L), 1, 22);
    key("Left", i2s(eL), 1, n);
    key("Top", FloatText(T), 1, 0);
    key("Top", FloatText(T - static_cast<float>(h * 15 / 100)), 1, 11);
    key("Top", FloatText(T), 1, 22);
    key("Top", i2s(eT), 1, n);

    // The flight's arc: out to the side away from the screen's middle, up, and down into the slot.
    const float d = L < 512.0f ? 1.0f : -1.0f;
    // The two inner control points of a cubic Bezier curve from (L, T) to (eL, eT). With L below
    // 512 they lie 100 and 300 to the right, otherwise to the left, and both 100 higher.
    const float p1x = L + 100.0f * d, p1y = T - 100.0f;
    const float p2x = L + 300.0f * d, p2y = T - 100.0f;
    for (int f = 22; f < n; f += 5) {
        // Dividing by n - 17 instead of n - 22 keeps t below 1, so the exact end comes from the
        // keys already set at frame n. With n = 82 the last step is frame 77, where t is 55 / 65,
        // about 0.85.
        const float t = static_cast<float>(f - 22) / static_cast<float>(n - 17);
        const float u = 1.0f - t;
        const float bx = u * u * u * L + 3 * u * u * t * p1x + 3 * u * t * t * p2x + t * t * t * static_cast<float>(eL);
        const float by = u * u * u * T + 3 * u * u * t * p1y + 3 * u * t * t * p2y + t * t * t * static_cast<float>(eT);
        key("Left", FloatText(bx), 1, f);
        key("Top", FloatText(by), 1, f);
    }
    flight->Play(0, n, false, MakeCallback(this, &TPuzzle_2_1A::OnCoinFlownIn));
}

void TPuzzle_2_1A::OnCoinFlownIn(void* info)
{
    const std::string finished = EndedAnimationName(info);
    for (int i = 0; i < kUsedCoins; ++i)
        if (!finished.empty() && m_Coins[i].strAnimName == finished)
            SetInt(CoinName(i), "Left", -700);
    // The count rises at landing, not at the catch, and a coin landing on a full counter leaves it
    // at 20.
    m_gotCoinsCount = std::min(kCounterSlots, m_gotCoinsCount + 1);
    RefreshCoinCounter();
}

// The flight's start first, though each visit flies the full time; then the coins and the way on.
void TPuzzle_2_1A::WriteOwn(XmlElementRef scene)
{
    const float now = Now();
    // Saved as whole seconds relative to now, so a running flight gives zero or a negative number:
    // a start at 10 saved at 40 gives -30.
    scene.SetAttribute("m_fStartTime", m_fStartTime > 0.0f ? static_cast<int>(m_fStartTime - now) : 0);
    scene.SetAttribute("m_gotCoinsCount", m_gotCoinsCount);
    scene.SetAttribute("m_iNextLocation", m_iNextLocation);
}

void TPuzzle_2_1A::ReadOwn(XmlElementRef scene)
{
    // Each visit flies the full time; only the coins carry over. A damaged destination is the flight's
    // own way on.
    m_fStartTime = Now();
    m_gotCoinsCount = ReadStateNumber(scene, "m_gotCoinsCount", kCoinsRange);
    m_iNextLocation = ReadStateNumber(scene, "m_iNextLocation", kDestinationRange);
}

std::vector<TSceneScreen::SavedAnimation> TPuzzle_2_1A::SavedAnimations()
{
    // Pairs the addHint animation with the handler that takes the ten coins and grants the hint.
    return {{kAddHint, "addHint", End<&TPuzzle_2_1A::OnAddHintDone>}};
}
