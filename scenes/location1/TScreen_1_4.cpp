/*
 * Runs two hidden-object searches in one clearing, with m_iCurState as the thread: 0 is the first
 * search, 1 the paper won, 2 the second search, 3 the grinding stone won. Finishing a search moves
 * the state on, but the second one opens only on a later entry, once scene 1_6A has got far
 * enough. Some objects stay out of reach until a click or an item starts an animation, whose end
 * sets a flag and frees the object. RefreshVisuals rebuilds the look of the scene from those
 * flags, which are saved. The duck flees the mouse on a spring whose whole path is worked out
 * before it moves.
 */
#include "scenes/location1/TScreen_1_4.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "core/VyrnUtil.h"
#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "hogame/MenuFadeOut.h"
#include "hogame/THintWindow.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"

namespace {

constexpr const char* kTextGroup = "screen_1_4";
constexpr SceneRow kRow = {.name = "Screen_1_4",
                           .textGroup = kTextGroup,
                           .parent = STATE_SCREEN_1_3,
                           .canGoBack = true,
                           .tasks = SceneTasks::Location1,
                           .neighbours = {STATE_SCREEN_1_3},
                           .mainLayout = "screen\\Screen_1_4\\layout.xml",
                           .zoomFrames = true,
                           .layerRects = true};

constexpr const char* kDuck = "item_duck";
constexpr const char* kDuckArea = "duck_area";
constexpr const char* kDuckAnimation = "duck_animation";
constexpr const char* kPaper = "inventory_s1_1_paper";
constexpr const char* kGrindStone = "inventory_grinding_stone";
constexpr int kFloatProperty = 3;
// The paper's pieces; fewer found than this and the lever is still to be found.
constexpr int kPaperPieces = 8;

constexpr const char* kBraid = "screen\\screen_1_4\\braid.xml";
constexpr const char* kWash = "screen\\screen_1_4\\wash.xml";
constexpr const char* kDomkrat = "screen\\screen_1_4\\domkrat.xml";
constexpr const char* kWater = "screen\\screen_1_4\\water.xml";

// The four animations that change the scene, saved with the end that sets their flag.
const TSceneScreen::SavedAnimation kSavedAnimations[] = {
    {kBraid, "braid", TSceneScreen::End<&TScreen_1_4::OnBraidAnimationEnd>},
    {kWash, "wash", TSceneScreen::End<&TScreen_1_4::OnWashAnimationEnd>},
    {kDomkrat, "domkrat", TSceneScreen::End<&TScreen_1_4::OnDomkratAnimationEnd>},
    {kWater, "water", TSceneScreen::End<&TScreen_1_4::OnWaterAnimationEnd>},
};

// One widget of a hidden object, with whether it can be taken at once and whether something must
// happen first.
struct ClearingObject {
    // The key of the localized name. Rows that share it are pieces of one object, such as the
    // eight Paper rows.
    const char* name;
    const char* widget;
    // False for the four widgets that wait for an animation: item_map_6, the bone, the duck and
    // the horns. The matching end handler frees each by its widget name.
    bool accessible;
    // Set for the bone, the duck and the horns, but not for item_map_6, which is held back by
    // accessible alone.
    bool dependency;
};

constexpr ClearingObject kFirstObjects[] = {
    {"Totem", "H_O_totem_1", true, false},   {"Totem", "H_O_totem_2", true, false},
    {"Totem", "H_O_totem_3", true, false},   {"Wheel", "H_O_wheel", true, false},
    {"Whip", "H_O_whip", true, false},       {"Slingshot", "H_O_slingshot", true, false},
    {"Stone axe", "H_O_stone_ax", true, false}, {"Scull", "scull", true, false},
    {"Bug", "item_bug_1", true, false},      {"Bug", "item_bug_2", true, false},
    {"Paper", "item_map_1", true, false},    {"Paper", "item_map_2", true, false},
    {"Paper", "item_map_3", true, false},    {"Paper", "item_map_4", true, false},
    {"Paper", "item_map_5", true, false},    {"Paper", "item_map_6", false, false},
    {"Paper", "item_map_7", true, false},    {"Paper", "item_map_8", true, false},
    {"Bone", "H_O_bone", false, true},
};

// The pool for the second search: OpenSecondPhase adds all eleven and then cuts them to nine, so
// the set can differ between games.
constexpr ClearingObject kSecondObjects[] = {
    {"Arrow", "H_O_arrow", true, false},     {"Bag", "H_O_bag", true, false},
    {"Braselet", "H_O_braslet", true, false}, {"Cat", "H_O_cat", true, false},
    {"Feather", "H_O_feather", true, false}, {"Firewood", "H_O_firewood", true, false},
    {"Knife", "H_O_knife", true, false},     {"Mousetrap", "H_O_mousetrap", true, false},
    {"Nest", "H_O_nest", true, false},       {"Quiver", "H_O_quiver", true, false},
    {"Wreath", "H_O_wreath", true, false},
};

// Added after the random cut, so these three are never dropped. The grind wheel has to be among
// them, being what this search is for.
constexpr ClearingObject kSecondLast[] = {
    {"Duck", kDuck, false, true},
    {"Horns", "H_O_horns", false, true},
    {"Grind Wheel", "H_O_grind_wheel", true, false},
};

} // namespace

TScreen_1_4::TScreen_1_4() : TLocationScreen(kRow, LocationEntry::Location1)
{
    m_bBItemLayout = true;
    // Critically damped; the enter handler stiffens it.
    m_DuckSpring.m_stiffness = 1.0f;
    // Critical damping for a unit mass is twice the root of the stiffness, here 2 * sqrt(1) = 2.
    // Change one and the other must follow.
    m_DuckSpring.m_damping = 2.0f;
    m_DuckSpring.m_restDistance = 0.001f;
    m_DuckSpring.m_restSpeed = 1.0e10f;
    m_DuckSpring.m_stopAtCrossing = true;
    using Fn = void (TScreen_1_4::*)(void*);
    static constexpr const char* kNames[2] = {"s_1_4_duck_enter", "s_1_4_duck_leave"};
    static constexpr Fn kHandlers[2] = {&TScreen_1_4::OnDuckEnter, &TScreen_1_4::OnDuckLeave};
    // Names and handlers are paired by position. RefreshVisuals writes these same names into the
    // duck area's mouse callbacks, so the spellings must agree.
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

void TScreen_1_4::AddRecords()
{
    AddTargetObject("goto_back", 5);
    AddUsableObject("domkrat", "domkrat_target", true, 14, false);
    AddTargetObject("water_target", 14);
    if (m_pObjectList)
        m_pObjectList->SetBItemLayout(true);
    // The first search's records are added whatever the state, because the saved state is read
    // only after this step.
    for (const ClearingObject& o : kFirstObjects)
        AddHiddenObject(LOC_GET_SCRSTRING(kTextGroup, o.name), o.widget, 0, "", o.accessible, true, false,
                        o.dependency);
}

// The second search's list takes the normal items before the saved state is read.
void TScreen_1_4::CloseViews()
{
    // Needed only for a game saved in the middle of the second search; OpenSecondPhase makes the
    // same switch itself when it moves from 1 to 2.
    if (m_iCurState == 2 && m_pObjectList)
        m_pObjectList->SetBItemLayout(false);
}

void TScreen_1_4::AfterRestore()
{
    // The second search opens on entry, not at the moment 1_6A moves on. OpenSecondPhase sets the
    // state to 2, so later entries don't start it over.
    if (m_iCurState == 1 && SceneCurState(STATE_SCREEN_1_6A) >= 1)
        OpenSecondPhase();
}

// The fog and the sun, right after the first update.
void TScreen_1_4::ReopenSavedView()
{
    PlaySceneAnimation("screen\\Screen_1_4\\fog.xml", true);
    PlaySceneAnimation("screen\\Screen_1_4\\sun.xml", true);
}

void TScreen_1_4::StartAmbience() { StartLocation1Ambience(m_AmbientSounds); }

void TScreen_1_4::AfterEntry() { RefreshVisuals(); }

// The first search's records go, targets and the jack stay; the second search's come.
void TScreen_1_4::OpenSecondPhase()
{
    ResetHiddenObjectGame(false, false, false, true);
    m_bBItemLayout = false;
    if (m_pObjectList)
        m_pObjectList->SetBItemLayout(false);
    // The braid and the wash target belong to the second search only; they free the duck and the
    // horns.
    AddUsableObject("UO_Braid", "Grass_stencil", true, 14, false);
    AddTargetObject("wash_1", 14);
    const auto add = [this](const ClearingObject& o) {
        AddHiddenObject(LOC_GET_SCRSTRING(kTextGroup, o.name), o.widget, 0, "", o.accessible, true, false,
                        o.dependency);
    };
    for (const ClearingObject& o : kSecondObjects)
        add(o);
    // Must stand between the two loops: later, it could drop the duck, the horns or the grind
    // wheel; earlier, there would be nothing to cut.
    KeepRandomHiddenObjects(9);
    for (const ClearingObject& o : kSecondLast)
        add(o);
    // The list is shown once the records are final, after the cut and the last three.
    ShowObjectList();
    m_iCurState = 2;
}

void TScreen_1_4::Update() { UpdateSceneFrame(*this, m_AmbientSounds); }

// ---- clicks and item uses ----

void TScreen_1_4::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    const std::string name = widget->GetName();
    if (name == "Grass_stencil") {
        ShowComment("It seems grass helps the duck to hide...");
    } else if (name == "domkrat_target") {
        ShowComment("It seems something could be below the stone...");
    } else if (name == "goto_back") {
        // No guard here, unlike GoBack: a second click restarts the fade-out.
        FadeOutToState(STATE_SCREEN_1_3);
    } else if (name == "wash_1") {
        // The target goes before the animation starts, so a second click can't play it again. The
        // water below works the same way.
        RemoveTargetObject("wash_1");
        PlaySceneAnimation(kWash, false, MakeFunctor(&TScreen_1_4::OnWashAnimationEnd));
    } else if (name == "water_target") {
        RemoveTargetObject("water_target");
        PlaySceneAnimation(kWater, false, MakeFunctor(&TScreen_1_4::OnWaterAnimationEnd));
    }
}

void TScreen_1_4::OnUsableObjectUsed(UsableObject* record)
{
    // Both the item and the place it was used on are checked. The animation is started first, and
    // the base class then handles the record in every case, matched or not.
    if (record && record->widgetName == "UO_Braid" && record->onWidgetName == "Grass_stencil")
        PlaySceneAnimation(kBraid, false, MakeFunctor(&TScreen_1_4::OnBraidAnimationEnd));
    else if (record && record->widgetName == "domkrat" && record->onWidgetName == "domkrat_target")
        PlaySceneAnimation(kDomkrat, false, MakeFunctor(&TScreen_1_4::OnDomkratAnimationEnd));
    THiddenObjectGame::OnUsableObjectUsed(record);
}

// The flag, the freed object and the refresh go together in all four end handlers. They are also
// listed in kSavedAnimations, so the same handler serves an animation started here and one brought
// back from a save.
void TScreen_1_4::OnBraidAnimationEnd(void*)
{
    m_bGrassDown = true;
    SetSubObjectAccessible(kDuck);
    RefreshVisuals();
}

void TScreen_1_4::OnWashAnimationEnd(void*)
{
    m_bWash = true;
    SetSubObjectAccessible("H_O_horns");
    RefreshVisuals();
}

void TScreen_1_4::OnDomkratAnimationEnd(void*)
{
    m_bDomrkatUsed = true;
    SetSubObjectAccessible("H_O_bone");
    RefreshVisuals();
}

void TScreen_1_4::OnWaterAnimationEnd(void*)
{
    // Frees the sixth piece of paper. Until then the first search can't be completed, since all
    // eight pieces are needed.
    m_bWaterUp = true;
    SetSubObjectAccessible("item_map_6");
    RefreshVisuals();
}

void TScreen_1_4::RefreshVisuals()
{
    // Each block below sets the end pose of its animation from a flag, so a restored scene looks
    // as if the animations had just played. All of it may be run again at any time.
    RefreshObjectWidgets();
    // The duck belongs to the second search, so its area gets no callbacks during the first.
    if (m_iCurState > 0) {
        SetSceneProperty(kDuckArea, "OnMouseEnterCallback", "s_1_4_duck_enter");
        SetSceneProperty(kDuckArea, "OnMouseLeaveCallback", "s_1_4_duck_leave");
    }
    // Must follow the block above, which sets the leave callback again on each refresh. With it
    // cleared, the duck no longer runs back home and can be taken.
    if (m_bGrassDown) {
        SetSceneProperty(kDuck, "zOrder", "50");
        SetSceneProperty(kDuckArea, "OnMouseLeaveCallback", "");
    }
    if (m_bWash) {
        // Only the first byte of the color differs: 00 hides wash_1, and ff shows wash_2 in its
        // place.
        SetSceneProperty("wash_1", "Color", "0x00ffffff");
        SetSceneProperty("wash_1", "IgnoreMouseClicks", "1");
        SetSceneProperty("wash_2", "Color", "0xffffffff");
    }
    if (m_bDomrkatUsed) {
        SetSceneProperty("domkrat3", "Color", "0xffffffff");
        SetSceneProperty("domkrat2", "Color", "0x00ffffff");
        SetSceneProperty("domkrat_target", "IgnoreMouseClicks", "1");
        SetSceneProperty("rock", "Rotate", "-15");
    }
    if (m_bWaterUp) {
        // The piece of paper is moved along with the raised water, so it has to be set here as
        // well after a restore.
        SetSceneProperty("item_map_6", "Top", "577");
        SetSceneProperty("water", "Top", "571");
        SetSceneProperty("water_anim", "TileAnimFrameIndex", "64");
    }
}

// ---- the end of a search ----

void TScreen_1_4::OnAllObjectsFound()
{
    // States 1 and 3 have no search running and give no item, so a call in either of them changes
    // nothing.
    const char* item = m_iCurState == 0 ? kPaper : m_iCurState == 2 ? kGrindStone : nullptr;
    if (!item)
        return;
    HideAllObjectWidgets();
    ResetHiddenObjectGame(false, false, false, true);
    if (m_pInventory)
        m_pInventory->AddItem(gLocTable.GetHOItem(m_iCurState == 0 ? "Paper" : "Grind Wheel"), item, 0, false, false);
    if (gGameApp)
        gGameApp->m_FoundWindow.Show({item}, nullptr);
    if (m_iCurState == 0)
        m_bBItemLayout = false;
    // The state moves last, because the item's name and the layout switch above still depend on
    // the old one: 0 becomes 1, and 2 becomes 3.
    m_iCurState = m_iCurState == 0 ? 1 : 3;
}

// ---- hints ----

bool TScreen_1_4::MakeHint()
{
    // Objects that can be hinted directly come first; the steps that free the blocked ones are
    // offered only when neither call finds anything. Apart from the last line, each branch returns
    // true, even when it only comments.
    if (HintHiddenObject() || HintPickableObject())
        return true;
    if (m_iCurState == 0 && !m_bDomrkatUsed) {
        if (HintUsableObject())
            return true;
        HintAtSceneWidget(*this, "domkrat");
        ShowComment("I should use adjustable jack somehow...");
        return true;
    }
    // Any piece's widget leads to the shared name, so item_map_1 stands for all eight. With the
    // water still down at most seven can be found, and 7 < 8 brings up the lever.
    if (m_iCurState == 0 && CountFoundSubObjects(GetObjectNameOfWidget("item_map_1")) < kPaperPieces) {
        if (m_pHint)
            m_pHint->ShowHintEffect(200, 484, 0);
        ShowComment("I should use lever somehow...");
        return true;
    }
    if (m_iCurState == 1) {
        ShowComment("Now I've got a paper. Let's go back and use it somehow.");
        return true;
    }
    // The wash comes before the braid, but either order works for the player, as the horns and the
    // duck don't depend on each other.
    if (m_iCurState == 2 && !m_bWash) {
        HintAtSceneWidget(*this, "wash_1");
        return true;
    }
    if (m_iCurState == 2 && !m_bGrassDown) {
        HintAtSceneWidget(*this, "UO_Braid");
        ShowComment("I should use braid somehow...");
        return true;
    }
    if (m_iCurState == 3) {
        ShowComment("Now have got a grind stone. Let's go back and use it.");
        return true;
    }
    ShowComment("It seems everything is done here...");
    return false;
}

// ---- the duck ----

void TScreen_1_4::OnDuckEnter(void*)
{
    m_DuckSpring.m_stiffness = 2.0f;
    // Twice the root of the new stiffness, 2 * sqrt(2) = 2.828427, which keeps the spring
    // critically damped, so the duck doesn't swing past its mark.
    m_DuckSpring.m_damping = 2.828427f;
    MoveDuck(kDuckAway, true);
    // Once the grass is down the duck flees one last time and stays to be taken.
    if (m_bGrassDown)
        SetSceneProperty(kDuckArea, "OnMouseEnterCallback", "");
}

// The spring keeps the values last set, so after an enter the way home uses the stiffer ones too.
void TScreen_1_4::OnDuckLeave(void*) { MoveDuck(kDuckHome, false); }

void TScreen_1_4::MoveDuck(float target, bool entering)
{
    if (!gAnimationManager)
        return;
    // The previous flight is stopped and released first; otherwise a quick enter and leave would
    // have two animations working on the duck's Left.
    if (AnimationContainer* old = CachedSceneAnimation(kDuckAnimation)) {
        if (!old->m_bPaused)
            old->Stop();
        gAnimationManager->ReleaseAnimation(old);
    }
    AnimationContainer* move = gAnimationManager->CreateAnimation(kDuckAnimation);
    hxWidget* duck = gLayoutManager ? gLayoutManager->FindWidget(kDuck) : nullptr;
    // The flight starts from where the duck is now, so one cut short turns around without a jump.
    // With no widget it starts from 0.
    m_DuckSpring.m_position = duck ? static_cast<float>(duck->GetIntByName("Left")) : 0.0f;
    m_DuckSpring.m_target = target;
    // The whole flight keyed in advance, one key per tenth of a second of the spring's time.
    int n = 0;
    // Stops within one unit of the target, so the last key is near it and not exactly on it. A
    // duck that starts half a unit away gets no keys, and Play below is given an end of 0.
    while (std::fabs(m_DuckSpring.m_position - m_DuckSpring.m_target) > 1.0f) {
        std::ostringstream text;
        text << m_DuckSpring.m_position;
        move->SetKey(kDuck, "Left", text.str(), kFloatProperty, n);
        ++n;
        if (entering)
            DebugPrint("%d: %f\n", n, static_cast<double>(m_DuckSpring.m_position));
        else
            DebugPrint("%f\n", static_cast<double>(m_DuckSpring.m_position));
        // Stepped after the key is written, so key 0 holds the current position and the movement
        // begins with key 1.
        StepDampedSpring(m_DuckSpring, 1.0f);
    }
    move->Play(0, n, false, nullptr);
}

// ---- state element ----

TSceneScreen::MemberList TScreen_1_4::Members()
{
    // The strings are the names the flags are saved under, so correcting a spelling such as
    // m_bDomrkatUsed would cut the flag off from values saved before.
    return {{"m_bGrassDown", &m_bGrassDown},
            {"m_bWash", &m_bWash},
            {"m_bDomrkatUsed", &m_bDomrkatUsed},
            {"m_bWaterUp", &m_bWaterUp}};
}

std::vector<TSceneScreen::SavedAnimation> TScreen_1_4::SavedAnimations()
{
    return {std::begin(kSavedAnimations), std::end(kSavedAnimations)};
}
