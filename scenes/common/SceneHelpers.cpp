/*
 * Gives scenes short calls for held items, widgets, animations, hints and cut-scenes, finding
 * things by name and mostly doing nothing when a manager or widget is absent. Held items are read
 * from the scene's own cursor and strip pointers, while strokes and the sliding of the strip go
 * through gGameApp. Two sequences need their calls paired: BeginItemStroke with EndItemStroke for
 * the same item, and HideSceneHud at the start of a cut-scene with SlideSceneHudIn or
 * PlayMusicTrack3 at its end.
 */
#include "scenes/common/SceneHelpers.h"

#include <cctype>
#include <cstdlib>

#include "core/VyrnUtil.h"
#include "hogame/GameApp.h"
#include "hogame/THiddenObjectGame.h"
#include "hogame/THintManager.h"
#include "hogame/TLocation1Hint.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "sound/MusicPlayer.h"

namespace {

// Wraps the free function so that it can be handed to an animation as its end.
class TPlayMusicTrack3 : public ThxFunctorBase {
public:
    void Invoke(void* info) override { PlayMusicTrack3(info); }
};

AnimationContainer* FindAnimation(const std::string& name)
{
    return gAnimationManager ? gAnimationManager->GetAnimation(name) : nullptr;
}

} // namespace

void LeaveShovelInGround(THiddenObjectGame& game, const std::string& shovelName)
{
    // Two keys are in play: "showel" is the pickable on the ground, "inventory_shovel" the item in
    // the strip. The old record is shown and deactivated before the new one is added under the
    // same key.
    game.ShowPickableObject("showel");
    game.DeactivatePickableObject("showel", false);
    game.AddPickableObject("showel", "inventory_shovel", shovelName, true, false);
    // The shovel that dug leaves the cursor with the strip, or it would hang there after the digging.
    hxWidget* held = game.m_pCursor ? game.m_pCursor->GetAttachedWidget() : nullptr;
    // Only the shovel is let go; another item on the cursor stays there.
    if (held && std::string(held->GetName()) == "inventory_shovel")
        game.m_pCursor->DetachWidget();
    if (game.m_pInventory)
        game.m_pInventory->RemoveItem("inventory_shovel");
}

// A scene without a hidden object game also reads as 0, so callers cannot tell it from one that
// has made no progress.
int SceneCurState(GameState state)
{
    TGameScreen* scene = gGameApp ? gGameApp->GetScene(state) : nullptr;
    THiddenObjectGame* game = scene ? scene->GetHiddenObjectGame() : nullptr;
    return game ? game->m_iCurState : 0;
}

void ShowSceneHintAtWidget(THiddenObjectGame& game, const std::string& widget)
{
    hxWidget* found = gLayoutManager ? gLayoutManager->FindWidget(widget) : nullptr;
    if (!found || !game.m_pHint)
        return;
    // The centre is the near edge plus half the size: left 100 and width 50 give x 125. The layer
    // is the widget's own.
    game.m_pHint->ShowHintEffect(static_cast<int>(found->GetLeft() + found->GetWidth() / 2),
                                 static_cast<int>(found->GetTop() + found->GetHeight() / 2),
                                 found->GetIntByName("Layer"));
}

TLocation1Hint* Location1Hint()
{
    return gGameApp ? dynamic_cast<TLocation1Hint*>(gGameApp->m_pLocation1Hint.get()) : nullptr;
}

std::string EndedAnimationName(void* info)
{
    const auto* event = static_cast<const hxCallbackInfo*>(info);
    if (!event || !event->sender || !gAnimationManager)
        return "";
    // The info carries only the sender, so its name is found by comparing addresses through the
    // whole map.
    for (const auto& [name, animation] : gAnimationManager->m_mapAnimations)
        if (animation == event->sender)
            return name;
    return "";
}

// With "nail_12", prefix "nail_" and range 1 to 10, the number read is 12 and the result 0; with a
// range of 1 to 20 it is 12. Since 0 also means failure, a range should start at 1 or above.
int NumberFromName(const std::string& name, const std::string& prefix, int first, int last)
{
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const char* digits = name.c_str() + prefix.size();
    // strtol would accept blanks or a sign, so "nail_-3" is turned away here. The cast is needed
    // because isdigit is undefined for negative char values.
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return 0;
    char* end = nullptr;
    const long number = std::strtol(digits, &end, 10);
    if (number < first || number > last)
        return 0;
    return static_cast<int>(number);
}

ItemOnTarget HeldItemFor(const THiddenObjectGame& game, std::initializer_list<const char*> fits, std::string* name)
{
    hxWidget* held = game.m_pCursor ? game.m_pCursor->GetAttachedWidget() : nullptr;
    // Written before the early return, so the caller's string is emptied when nothing is held and
    // keeps no older name.
    if (name)
        *name = held ? held->GetName() : "";
    if (!held)
        return ItemOnTarget::None;
    for (const char* fit : fits)
        if (held->GetName() == std::string(fit))
            return ItemOnTarget::Right;
    return ItemOnTarget::Wrong;
}

void UseUpHeldItem(THiddenObjectGame& game)
{
    hxWidget* held = game.m_pCursor ? game.m_pCursor->GetAttachedWidget() : nullptr;
    if (!held)
        return;
    // Copied while the widget is still at hand, as the strip needs the name after the cursor has
    // let go.
    const std::string name = held->GetName();
    game.m_pCursor->DetachWidget();
    if (game.m_pInventory)
        game.m_pInventory->RemoveItem(name);
}

void BeginItemStroke(THiddenObjectGame& game, const std::string& item)
{
    if (gGameApp) {
        gGameApp->m_Inventory.AddFlaggedName(item);
        gGameApp->m_Inventory.SetNameFlag(item);
    }
    if (game.m_pCursor)
        game.m_pCursor->DetachWidget();
}

void EndItemStroke(THiddenObjectGame& game, const std::string& item, bool backOnCursor)
{
    // Cleared ahead of the early return, so the icon comes back even when the item does not return
    // to the cursor.
    if (gGameApp)
        gGameApp->m_Inventory.RemoveFlaggedName(item);
    if (!backOnCursor)
        return;
    // Looked up again by name because BeginItemStroke kept no pointer; if the layout went away
    // during the stroke, this ends in a log line.
    hxWidget* widget = gLayoutManager ? gLayoutManager->FindWidget(item) : nullptr;
    if (!widget) {
        DebugPrint("no item \"%s\" to take back on the cursor\n", item.c_str());
        return;
    }
    if (game.m_pCursor)
        game.m_pCursor->AttachWidget(widget, 1, true);
}

void SetSceneProperty(const std::string& widget, const char* property, const std::string& value)
{
    hxWidget* found = gLayoutManager ? gLayoutManager->FindWidget(widget) : nullptr;
    if (!found) {
        DebugPrint("no widget \"%s\" for its \"%s\"\n", widget.c_str(), property);
        return;
    }
    found->SetValueByName(property, value, 0);
}

void SetSceneVisible(const std::string& widget, bool visible) { SetSceneProperty(widget, "Visible", visible ? "1" : "0"); }

int SceneIntProperty(const std::string& widget, const char* property)
{
    hxWidget* found = gLayoutManager ? gLayoutManager->FindWidget(widget) : nullptr;
    return found ? found->GetIntByName(property) : 0;
}

// Unlike SetSceneProperty, this skips a missing widget without logging it.
void SetSceneIntProperty(const std::string& widget, const char* property, int value)
{
    if (hxWidget* found = gLayoutManager ? gLayoutManager->FindWidget(widget) : nullptr)
        found->SetIntByName(property, value, 0);
}

// When the animation is missing, onEnd is destroyed without being invoked, unlike in FadeOutThen.
// A scene that waits for that end must check for null.
AnimationContainer* PlaySceneAnimation(const std::string& name, bool loop, std::unique_ptr<ThxFunctorBase> onEnd)
{
    AnimationContainer* animation = FindAnimation(name);
    if (!animation) {
        DebugPrint("no animation \"%s\" to play\n", name.c_str());
        return nullptr;
    }
    animation->Play(animation->m_iWorkingStart, animation->m_iWorkingEnd, loop, std::move(onEnd));
    return animation;
}

AnimationContainer* CachedSceneAnimation(const std::string& name)
{
    if (!gAnimationManager)
        return nullptr;
    const auto found = gAnimationManager->m_mapAnimations.find(name);
    return found == gAnimationManager->m_mapAnimations.end() ? nullptr : found->second;
}

// Goes through the cached lookup, so asking has no side effect on what is loaded.
bool IsSceneAnimationPlaying(const std::string& name)
{
    AnimationContainer* animation = CachedSceneAnimation(name);
    return animation && !animation->m_bPaused;
}

// A row with an empty applies fits in any case and can close the list as a fallback. The first row
// that applies settles the answer: if its give returns false, later rows are not tried.
bool GiveFirstHint(std::initializer_list<SceneHintRow> rows)
{
    for (const SceneHintRow& row : rows)
        if (!row.applies || row.applies())
            return row.give ? row.give() : false;
    return false;
}

void EmptySceneInventory()
{
    if (!gGameApp)
        return;
    gGameApp->m_Inventory.m_vItems.clear();
    gGameApp->m_Inventory.m_bAutoOpen = false;
}

void HideSceneHud()
{
    if (gGameApp)
        gGameApp->m_Inventory.HideHud();
}

void SlideSceneHudIn()
{
    if (gGameApp)
        gGameApp->m_Inventory.SlideHudIn();
}

void PlayCutSceneMusic()
{
    if (gGameApp && gGameApp->m_pMusicPlayer)
        gGameApp->m_pMusicPlayer->PlayTrack(MUSIC_SEARCH2);
}

// The strip slides in even when there is no music player.
void PlayMusicTrack3(void*)
{
    if (!gGameApp)
        return;
    gGameApp->m_Inventory.SlideHudIn();
    if (gGameApp->m_pMusicPlayer)
        gGameApp->m_pMusicPlayer->PlayTrack(MUSIC_SEARCH);
}

std::unique_ptr<ThxFunctorBase> NewPlayMusicTrack3() { return std::make_unique<TPlayMusicTrack3>(); }

// Leaves the position to ShowHintEffectAtWidget, where ShowSceneHintAtWidget works it out itself.
void HintAtSceneWidget(THiddenObjectGame& game, const std::string& widget)
{
    if (game.m_pHint && gLayoutManager)
        ShowHintEffectAtWidget(*game.m_pHint, gLayoutManager->FindWidget(widget));
}

