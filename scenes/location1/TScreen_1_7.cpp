/*
 * Runs a timed search on a scrolling panorama. The entry steps register the animals, set the strip
 * to its starting scroll and start the ship's animation, whose end is one of the two ways out;
 * finding everything is the other, and both meet in LeaveForScreen_1_8. Each find raises a saved
 * counter, and every second one places a coin over the animal and collects it by running the hint
 * click from code. The named callbacks pass arrow and drag input to m_Panorama, which Update moves
 * on while this scene is the current state.
 */
#include "scenes/location1/TScreen_1_7.h"

#include "core/VyrnUtil.h"
#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "hogame/MenuFadeOut.h"
#include "hogame/THintWindow.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"

namespace {

constexpr const char* kTextGroup = "screen_1_7";
constexpr SceneRow kRow = {.name = "Screen_1_7",
                           .textGroup = kTextGroup,
                           .tasks = SceneTasks::Location1,
                           .neighbours = {STATE_SCREEN_1_8, STATE_SCREEN_1_3},
                           .mainLayout = "screen\\Screen_1_7\\layout.xml",
                           .effectsAfterLayouts = true,
                           .updateAfterAmbience = true};

// CloseViews starts the ship by this path and kSavedAnimations lists it by the same one, so the
// two must stay alike.
constexpr const char* kShip = "screen\\Screen_1_7\\ship.xml";
constexpr const char* kLeaf = "screen\\Screen_1_7\\leaf.xml";
constexpr float kStartScroll = 300.0f;
// Layers past the twelve, and negative ones, do not scroll.
constexpr int kScrolledLayers = 12;

// The animals in the order they are registered: a name given twice joins one record.
constexpr std::pair<const char*, const char*> kAnimals[] = {
    {"Gecco", "gecco"},          {"Ant eater", "i_ant-eater"}, {"Bird", "i_bird_1"},
    {"Bird", "i_bird_2"},        {"Bird", "i_bird_3"},         {"Bronenosec", "i_bronenosec"},
    {"Cayman", "i_cayman_1"},    {"Cayman", "i_cayman_2"},     {"Frog", "i_frog_1"},
    {"Frog", "i_frog_2"},        {"Monkey", "i_monkey"},       {"Pig", "i_pig"},
    {"Racoon", "i_racoon"},      {"Tapir", "i_tapir"},         {"Turtle", "i_turtle"},
    {"Varanus", "i_varanus_1"},  {"Varanus", "i_varanus_2"},
};

int IntOf(hxWidget* widget, const char* property) { return widget->GetIntByName(property); }

} // namespace

TScreen_1_7::TScreen_1_7() : TLocationScreen(kRow, LocationEntry::Location1)
{
    using Fn = void (TScreen_1_7::*)(void*);
    // A name and its handler share an index in the two arrays; a new callback needs an entry at
    // the same place in both.
    static constexpr const char* kNames[9] = {
        "S17_SLEFT_CLICK",  "S17_SLEFT_ENTER",  "S17_SLEFT_LEAVE", "S17_SRIGHT_CLICK", "S17_SRIGHT_ENTER",
        "S17_SRIGHT_LEAVE", "S17_mouse_down",   "S17_mouse_drag",  "S17_mouse_up",
    };
    static constexpr Fn kHandlers[9] = {
        &TScreen_1_7::OnScrollLeftClick,   &TScreen_1_7::OnScrollLeftEnter,  &TScreen_1_7::OnScrollArrowLeave,
        &TScreen_1_7::OnScrollRightClick,  &TScreen_1_7::OnScrollRightEnter, &TScreen_1_7::OnScrollRightLeave,
        &TScreen_1_7::OnPanoramaMouseDown, &TScreen_1_7::OnPanoramaDrag,     &TScreen_1_7::OnPanoramaMouseUp,
    };
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

// The hint button only talks here: no animal is ever pointed out, and no charge is spent.
bool TScreen_1_7::MakeHint()
{
    ShowComment("I can enjoy looking on rare animals here and get more hints.");
    return false;
}

void TScreen_1_7::AddRecords()
{
    for (const auto& [name, widget] : kAnimals)
        AddHiddenObject(gLocTable.Get(kTextGroup, name), widget, 0, "", true, true, false, false);
    // The table has 17 widgets but 12 different names, so with one record to a name the 12 kept
    // are all of them.
    KeepRandomHiddenObjects(12);
}

// The trip starts over before the saved state puts the ship back where it stood.
void TScreen_1_7::CloseViews()
{
    m_Panorama.Rest(kStartScroll);
    // The ship alone is given an end call: its arrival leaves the scene, while the leaf's
    // animation has no say in it.
    PlaySceneAnimation(kShip, false, MakeFunctor(&TScreen_1_7::OnShipAnimationEnd));
    PlaySceneAnimation(kLeaf, true);
}

void TScreen_1_7::StartAmbience() { StartLocation1Ambience(m_AmbientSounds); }

// The comment of every trip, then the scene's one update.
void TScreen_1_7::StartLoops()
{
    ShowComment("I could train and find as many animals as possible while I am traveling...");
    Update();
}

void TScreen_1_7::AfterEntry() { RefreshObjectWidgets(); }

void TScreen_1_7::Update()
{
    // Stencils are updated even when another state is current; the sounds and the strip wait for
    // this scene's own state.
    UpdateStencils();
    if (!gGameApp || gGameApp->m_iState != STATE_SCREEN_1_7)
        return;
    m_AmbientSounds.Update();
    m_Panorama.Update();
}

// No item is used on the trip: a press goes to the strip only.
bool TScreen_1_7::OnMouseDown(int x, int y, int button, int clickCount)
{
    return StripMouseDown(*this, x, y, button, clickCount);
}

// Only the sound is played and the state stays as it is, so the trip cannot be left backwards.
void TScreen_1_7::GoBack() { PlayGoBackSound(); }

// ---- finds and coins ----

void TScreen_1_7::OnHiddenObjectClick(const std::string& widgetName)
{
    // Counting comes first, so find 1 drops nothing, find 2 drops "coin2" and find 4 "coin4". The
    // count is saved, so a later visit goes on with the next coin.
    ++m_iHoFoundCount;
    if (m_iHoFoundCount % 2 == 0)
        DropCoin(widgetName, m_iHoFoundCount);
}

void TScreen_1_7::DropCoin(const std::string& animal, int count)
{
    const std::string coin = "coin" + std::to_string(count);
    hxWidget* a = gLayoutManager ? gLayoutManager->FindWidget(animal) : nullptr;
    hxWidget* k = gLayoutManager ? gLayoutManager->FindWidget(coin) : nullptr;
    // A count past the layout's coins (a damaged profile, or a flying animal clicked again) drops none.
    if (!a || !k) {
        DebugPrint("no coin \"%s\" for \"%s\"\n", coin.c_str(), animal.c_str());
        return;
    }
    // The layer serves as an array index, hence the range test; for other layers the shift stays
    // 0.
    const int layer = IntOf(a, "Layer");
    float scrolled = 0.0f;
    if (gLayoutManager && layer >= 0 && layer < kScrolledLayers)
        scrolled = -gLayoutManager->m_fLayerOffsetX[static_cast<size_t>(layer)];
    // Centres the coin on the animal, then takes off the strip's shift. An animal at 500, 100
    // wide, and a coin 40 wide give 530; with a layer offset of -300, `scrolled` is 300 and the
    // coin lands at 230. The top needs no such step, as only the horizontal offset is applied.
    const int centred = IntOf(a, "Left") + (IntOf(a, "Width") / 2 - IntOf(k, "Width") / 2);
    const int left = static_cast<int>(static_cast<float>(centred) - scrolled);
    const int top = IntOf(a, "Top") + (IntOf(a, "Height") / 2 - IntOf(k, "Height") / 2);
    SetSceneProperty(coin, "Left", std::to_string(left));
    SetSceneProperty(coin, "Top", std::to_string(top));
    AddHintObject(coin, true, false);
    HideHintObject(coin);
    // Stands in for the player's click: the coin is the sender, and the position is the top left
    // corner it was just given.
    hxCallbackInfo info;
    info.sender = k;
    info.x = left;
    info.y = top;
    hxRegisterCallback::Run(CallbackName(kHintClick), &info);
}

void TScreen_1_7::OnAllObjectsFound()
{
    // Does not wait for the ship; its animation may still be under way when the last animal is
    // found.
    HideAllObjectWidgets();
    ResetHiddenObjectGame(false, false, false, true);
    LeaveForScreen_1_8();
}

// The ship goes on; only the search ends.
void TScreen_1_7::OnShipAnimationEnd(void*) { LeaveForScreen_1_8(); }

void TScreen_1_7::LeaveForScreen_1_8()
{
    m_iCurState = 1;
    FadeOutToState(STATE_SCREEN_1_8);
}

// ---- panorama ----

void TScreen_1_7::OnScrollLeftClick(void*) { m_Panorama.OnLeftClick(); }
void TScreen_1_7::OnScrollLeftEnter(void*) { m_Panorama.OnLeftEnter(); }
// Serves the left arrow alone, whatever its name suggests; the right arrow has its own handler.
void TScreen_1_7::OnScrollArrowLeave(void*) { m_Panorama.OnLeftLeave(); }
void TScreen_1_7::OnScrollRightClick(void*) { m_Panorama.OnRightClick(); }
void TScreen_1_7::OnScrollRightEnter(void*) { m_Panorama.OnRightEnter(); }
void TScreen_1_7::OnScrollRightLeave(void*) { m_Panorama.OnRightLeave(); }
void TScreen_1_7::OnPanoramaMouseDown(void* info) { m_Panorama.OnDragStart(info); }
void TScreen_1_7::OnPanoramaDrag(void* info) { m_Panorama.OnDrag(info); }
void TScreen_1_7::OnPanoramaMouseUp(void*) { m_Panorama.OnDragEnd(); }

// ---- state element ----

namespace {

// Carries the same end call that CloseViews gives the ship, so a ship taken up from a saved state
// also leads on to the next scene.
const TSceneScreen::SavedAnimation kSavedAnimations[] = {
    {kShip, "ship", TSceneScreen::End<&TScreen_1_7::OnShipAnimationEnd>}};

} // namespace

TSceneScreen::MemberList TScreen_1_7::Members()
{
    // The allowed range is 0 to 17, one find for each widget in kAnimals.
    return {{"m_iHoFoundCount", &m_iHoFoundCount, 0, static_cast<int>(std::size(kAnimals))}};
}

std::vector<TSceneScreen::SavedAnimation> TScreen_1_7::SavedAnimations()
{
    return {std::begin(kSavedAnimations), std::end(kSavedAnimations)};
}
