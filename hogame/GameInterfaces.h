#pragma once
// The HUD and hint parts every scene reaches, seen through small interfaces: the scenes and the game
// application hold pointers to these, and each part's own class implements one when it is built.
// Every operation is pure: a part answers each one itself, so a forgotten answer does not compile.
#include <memory>
#include <string>

#include "files/XmlDocument.h"
#include "layout/hxHeld.h"

class hxWidget;
class THiddenObjectGame;
class ThxFunctorBase;

// Anything that gives hints: every scene and the location hint makers. The parts that call back a
// scene (the hint manager, the strip, the pause menu) hold it with an hxHeld: a scene made anew leaves
// them nothing to call.
class THintMakerInterface : public virtual hxHoldable {
public:
    virtual ~THintMakerInterface() = default;
    // True when a hint was given, which spends one from the stock.
    virtual bool MakeHint() = 0;
    // The hint has recharged.
    virtual void OnHintReady() = 0;
};

// What the inventory strip hands a clicked item to (the current scene).
class TInventoryListener : public virtual hxHoldable {
public:
    virtual ~TInventoryListener() = default;
    virtual void OnItemClick(hxWidget* item) = 0;
};

// The pause menu's choice to leave for the main menu.
class TInGameMenuListener : public virtual hxHoldable {
public:
    virtual ~TInGameMenuListener() = default;
    virtual void OnExitToMenu() = 0;
};

// The game's drawn cursor. Kinds: 0 none, 1 arrow, 2 action, 3 and 4 scroll left and right, 5 back,
// 6 forward, 7 to 12 the other directions, 13 zoom, 14 hand.
class TCursorInterface {
public:
    virtual ~TCursorInterface() = default;
    virtual void Init() = 0;
    virtual void SetKind(int kind) = 0;
    virtual int GetKind() const = 0;
    // An item held on the cursor is let go a few steps after a press that nothing took.
    virtual void ScheduleRelease() = 0;
    // The held item stays on the cursor after this press after all.
    virtual void CancelRelease() = 0;
    virtual void UpdateRelease() = 0;
    virtual void AddToWidgetManager() = 0;
    // "Cursor" under the profile's root.
    virtual void Save(XmlElementRef root) = 0;
    virtual void Load(XmlElementRef root) = 0;
    // The item on the cursor: behaviour 0 stays until the game takes it, 1 goes back into the strip,
    // 2 flies back to its place in the scene; resize shows it at 112 x 105. Null only detaches.
    virtual void AttachWidget(hxWidget* widget, int behaviour, bool resize) = 0;
    // Puts the item back where it was and forgets it.
    virtual void DetachWidget() = 0;
    virtual hxWidget* GetAttachedWidget() const = 0;
    // A widget dragged under the pointer while the left button is held; onDrop runs when it is let go.
    virtual void SetDragWidget(hxWidget* widget, ThxFunctorBase* onDrop) = 0;
};

// The list of objects to find (text, picture or empty list).
class THiddenObjectsListInterface {
public:
    virtual ~THiddenObjectsListInterface() = default;
    virtual void Clear() = 0;
    virtual void SetBItemLayout(bool bItemLayout) = 0;
    virtual void SetNamesOnly(bool namesOnly) = 0;
    virtual void AddItem(const std::string& displayName, int sortOrder, int count, bool hasDependency) = 0;
    // A find: numFound places of that object are found.
    virtual void SetFoundCount(const std::string& displayName, int numFound) = 0;
    virtual void Reset() = 0;
    // Nothing listed (the text list), or hidden (the picture list).
    virtual bool IsEmpty() const = 0;
    // Recounts the found places of every line from the scene's records.
    virtual void RefreshFoundState(THiddenObjectGame* game) = 0;
    virtual void Update() = 0;
    virtual void Save(XmlElementRef parent) = 0;
    virtual void Load(XmlElementRef parent) = 0;
};

// The HUD's inventory strip.
class TInventoryInterface {
public:
    virtual ~TInventoryInterface() = default;
    virtual void Init() = 0;
    virtual void SetListener(TInventoryListener* listener) = 0;
    // Empties the item list and forgets the listener (a new player, new scenes).
    virtual void ClearItems() = 0;
    virtual bool OnMouseDown(int x, int y, int button, int clickCount) = 0;
    virtual void Refresh() = 0;
    virtual bool IsHudHidden() const = 0;
    virtual void Update() = 0;
    // Raises the strip without its sound.
    virtual void OpenPanel() = 0;
    // "Inventory" under the profile's root.
    virtual void Save(XmlElementRef root) = 0;
    virtual void Load(XmlElementRef root) = 0;
    // Items by their widget name in the inventory layout; a name already held is not added again.
    virtual void AddItem(const std::string& displayName, const std::string& inventoryWidgetName, int unused,
                         bool bCloseInventory, bool unused2) = 0;
    virtual void RemoveItem(std::string inventoryWidgetName) = 0;
    virtual bool HasItem(const char* inventoryWidgetName) const = 0;
    // The widget is flying into or out of the strip (clicks on it are ignored).
    virtual bool ContainsWidget(hxWidget* widget) const = 0;
    // Flies an item widget from where it is back to its slot.
    virtual void PlayItemFlyout(hxWidget* widget) = 0;
};

// The hint manager: the hint button, its recharge, and the texts of the HUD.
class THintInterface {
public:
    virtual ~THintInterface() = default;
    virtual void SetHintMaker(THintMakerInterface* maker) = 0;
    virtual void RegisterCallbacks() = 0;
    // Shows a text in the hint window.
    virtual void ShowText(const std::string& text) = 0;
    // A new player: no bound text widget, no hint maker, the recharge starts now, no hints or coins.
    virtual void ResetForNewGame() = 0;
    // "HintManager" under the profile's root.
    virtual void Save(XmlElementRef root) = 0;
    virtual void Load(XmlElementRef root) = 0;
    // A scene's enter: the box's text widgets and the button's digits.
    virtual void BindWidgets() = 0;
    // The hint glows at a point of a layer (the second one marks where an item is used).
    virtual void ShowHintEffect(int x, int y, int layer) = 0;
    virtual void ShowHintEffect2(int x, int y, int layer) = 0;
    // The button's per-frame work (the scenes' update runs it first).
    virtual void Update() = 0;
};

// A game-wide part that keeps its own element under the profile's root (the location hint makers,
// the tutorial window).
class TProfilePart {
public:
    virtual ~TProfilePart() = default;
    // A new player's game starts.
    virtual void ResetForNewGame() = 0;
    virtual void Save(XmlElementRef root) = 0;
    virtual void Load(XmlElementRef root) = 0;
};

// The particle effects played at points of the screen.
class TEffectsInterface {
public:
    virtual ~TEffectsInterface() = default;
    virtual void StopAll() = 0;
};

// A zoom window: its grow or shrink tween may still run when the state changes.
class TZoomFrameInterface {
public:
    virtual ~TZoomFrameInterface() = default;
    virtual void ReleaseRunningTween() = 0;
    virtual void Update() = 0;
    // Stops the frame's tail-particle animation; the frame itself stays as it is.
    virtual void StopTailParticles() = 0;
};

class ThxFunctorBase;

// The opening trailer of STATE_TRAILER1: it switches to its own state when it has played.
class TTrailerInterface {
public:
    virtual ~TTrailerInterface() = default;
    virtual void Start(ThxFunctorBase* endCallback) = 0;
    virtual void Update() = 0;
};

// The intro film of STATE_INTRO_VIDEO.
class TIntroVideoInterface {
public:
    virtual ~TIntroVideoInterface() = default;
    // Takes the end callback, called once the film has played (or been skipped).
    virtual void Start(std::unique_ptr<ThxFunctorBase> endCallback) = 0;
    virtual void Update() = 0;
};

// The comment box of the HUD, which also shows the task window.
class THintWindowInterface {
public:
    virtual ~THintWindowInterface() = default;
    virtual void CloseOnClick() = 0;
    virtual bool IsTaskShown() const = 0;
    virtual void Update() = 0;
};

// The in-game menu and its pause menu.
class TInGameMenuInterface {
public:
    virtual ~TInGameMenuInterface() = default;
    virtual void OpenFastMenu() = 0;
    virtual bool IsHelpShown() const = 0;
    virtual void Update() = 0;
    // Every scene's Enter loads the game-menu bar (kind 1, or 2 in the second location) and makes
    // itself the listener.
    virtual void LoadGameMenu(int kind) = 0;
    virtual int GetMenuKind() const = 0;
    virtual void SetListener(TInGameMenuListener* listener) = 0;
    virtual TInGameMenuListener* GetListener() const = 0;
    // The final-action text the HUD shows in place of the object list.
    virtual void SetFinalAction(std::string text) = 0;
    virtual std::string GetFinalAction() const = 0;
    // The whole bar in or out of sight for a moment.
    virtual void ShowGameMenuLayout() = 0;
    virtual void HideGameMenuLayout() = 0;
    // "InGameMenu" under a scene's state element.
    virtual void Save(XmlElementRef parent) = 0;
    virtual void Load(XmlElementRef parent) = 0;
};

// The window of found scenery objects.
class TFoundWindowInterface {
public:
    virtual ~TFoundWindowInterface() = default;
    virtual bool IsShown() const = 0;
};

// The game's one yes/no question over whatever screen is current. Kinds: 0 delete a player, 1 exit
// the game, 2 the tutorial. The callbacks stay their callers' (the dialog never deletes them).
class TDlgYNInterface {
public:
    virtual ~TDlgYNInterface() = default;
    virtual void Show(int kind, const std::string& text, ThxFunctorBase* onYes, ThxFunctorBase* onNo) = 0;
};
