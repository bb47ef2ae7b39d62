/*
 * These classes implement the game's HUD and profile interfaces with empty bodies and fixed return
 * values, so a fake derived from one can be instantiated after overriding just the calls its test
 * cares about. They hold no data: whatever a setter, an add or a load passes in is dropped, and
 * the matching getter keeps giving its constant. The single call between members is the object
 * list's reset, which goes through its own clear.
 */
#pragma once
// Test doubles of the HUD parts that answer every call with nothing (no widget, no item, an empty
// list, menu kind 1): the tests' fakes derive from them and answer what a test looks at. The game's
// own parts answer every call themselves.
#include <string>

#include "hogame/GameInterfaces.h"

namespace hotest {

// Kind stays 0 whatever SetKind received, and the attached widget stays null even right after
// AttachWidget. A test that follows a held item must override both the attach and the query.
class NullCursor : public TCursorInterface {
public:
    void Init() override {}
    void SetKind(int) override {}
    int GetKind() const override { return 0; }
    void ScheduleRelease() override {}
    void CancelRelease() override {}
    void UpdateRelease() override {}
    void AddToWidgetManager() override {}
    void Save(XmlElementRef) override {}
    void Load(XmlElementRef) override {}
    void AttachWidget(hxWidget*, int, bool) override {}
    void DetachWidget() override {}
    hxWidget* GetAttachedWidget() const override { return nullptr; }
    void SetDragWidget(hxWidget*, ThxFunctorBase*) override {}
};

// IsEmpty stays true after AddItem, so code that branches on a filled list needs a fake that
// counts the items itself.
class NullObjectList : public THiddenObjectsListInterface {
public:
    void Clear() override {}
    void SetBItemLayout(bool) override {}
    void SetNamesOnly(bool) override {}
    void AddItem(const std::string&, int, int, bool) override {}
    void SetFoundCount(const std::string&, int) override {}
    // Clear is virtual, so a derived fake that overrides only Clear also sees the resets.
    void Reset() override { Clear(); }
    bool IsEmpty() const override { return true; }
    void RefreshFoundState(THiddenObjectGame*) override {}
    void Update() override {}
    void Save(XmlElementRef) override {}
    void Load(XmlElementRef) override {}
};

// HasItem and ContainsWidget deny items that were just added, and OnMouseDown returns false for
// clicks at any position.
class NullInventory : public TInventoryInterface {
public:
    void Init() override {}
    void SetListener(TInventoryListener*) override {}
    void ClearItems() override {}
    bool OnMouseDown(int, int, int, int) override { return false; }
    void Refresh() override {}
    bool IsHudHidden() const override { return false; }
    void Update() override {}
    void OpenPanel() override {}
    void Save(XmlElementRef) override {}
    void Load(XmlElementRef) override {}
    void AddItem(const std::string&, const std::string&, int, bool, bool) override {}
    void RemoveItem(std::string) override {}
    bool HasItem(const char*) const override { return false; }
    bool ContainsWidget(hxWidget*) const override { return false; }
    void PlayItemFlyout(hxWidget*) override {}
};

class NullHintManager : public THintInterface {
public:
    void SetHintMaker(THintMakerInterface*) override {}
    void RegisterCallbacks() override {}
    void ShowText(const std::string&) override {}
    void ResetForNewGame() override {}
    void Save(XmlElementRef) override {}
    void Load(XmlElementRef) override {}
    void BindWidgets() override {}
    void ShowHintEffect(int, int, int) override {}
    void ShowHintEffect2(int, int, int) override {}
    void Update() override {}
};

class NullProfilePart : public TProfilePart {
public:
    void ResetForNewGame() override {}
    void Save(XmlElementRef) override {}
    void Load(XmlElementRef) override {}
};

class NullZoomFrame : public TZoomFrameInterface {
public:
    void ReleaseRunningTween() override {}
    void Update() override {}
    void StopTailParticles() override {}
};

// The listener and the final action are not kept: GetListener gives null and GetFinalAction an
// empty string even after their setters ran.
class NullInGameMenu : public TInGameMenuInterface {
public:
    void OpenFastMenu() override {}
    bool IsHelpShown() const override { return false; }
    void Update() override {}
    void LoadGameMenu(int) override {}
    int GetMenuKind() const override { return 1; }
    void SetListener(TInGameMenuListener*) override {}
    TInGameMenuListener* GetListener() const override { return nullptr; }
    void SetFinalAction(std::string) override {}
    std::string GetFinalAction() const override { return std::string(); }
    void ShowGameMenuLayout() override {}
    void HideGameMenuLayout() override {}
    void Save(XmlElementRef) override {}
    void Load(XmlElementRef) override {}
};

} // namespace hotest
