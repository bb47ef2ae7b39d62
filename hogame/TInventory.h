#pragma once
// The inventory strip at the bottom of the screen: the items picked up, eight at a time in a window
// that glides with two arrows, the item's name under the pointer, a click handing the item to the
// scene. While the scene has an object list (or the menu a final action) the strip shows that
// instead. It rises and falls, hides for cut-scenes, lends items to scenes, and takes items in and
// back along curved flights.
#include <string>
#include <vector>

#include "core/ValueUtil.h"
#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"
#include "hogame/THiddenObjectServices.h"
#include "layout/hxRegisterCallback.h"

class AnimationContainer;
class hxWidget;

// What the strip needs of the in-game menu: the final action's text and the file of the game-menu
// layout it has loaded (whose widgets hide and show with the HUD).
class TInventoryMenuInterface {
public:
    virtual ~TInventoryMenuInterface() = default;
    virtual std::string GetFinalAction() const = 0;
    virtual std::string GetGameMenuLayout() const = 0;
};

struct InventoryItem {
    std::string displayName;
    std::string inventoryWidgetName;
    bool bCloseInventory = false;
};

struct InventoryFlight {
    AnimationContainer* animation = nullptr;
    hxWidget* widget = nullptr;
};

struct HeldItem {
    std::string name;
    bool flag = false;
};

inline constexpr int kInventorySlots = 8;
inline constexpr int kInventorySlotLeft = 195;
inline constexpr int kInventorySlotStep = 80;
inline constexpr int kInventoryItemTop = 687;

class TInventory : public TInventoryInterface, public TFoundItemsInterface {
public:
    // The twelve callback names, in registration order.
    static const char* const kCallbackNames[12];

    TInventory();
    ~TInventory() override;
    TInventory(const TInventory&) = delete;
    TInventory& operator=(const TInventory&) = delete;

    // ---- TInventoryInterface ----
    void Init() override;
    virtual void RefreshView() {}
    void AddItem(const std::string& displayName, const std::string& inventoryWidgetName, int unused,
                 bool bCloseInventory, bool unused2) override;
    void RemoveItem(std::string inventoryWidgetName) override;
    bool HasItem(const char* inventoryWidgetName) const override;
    void Update() override;
    void SetListener(TInventoryListener* listener) override { m_pItemListener = listener; }
    bool OnMouseDown(int, int, int, int) override { return false; }
    void Refresh() override {}
    // A new player or new scenes: no items, no listener, no raising by the pointer until Init.
    void ClearItems() override;
    bool IsHudHidden() const override { return m_bHudHidden; }
    bool ContainsWidget(hxWidget* widget) const override;
    void PlayItemFlyout(hxWidget* widget) override;
    void Save(XmlElementRef root) override;
    void Load(XmlElementRef root) override;

    // ---- TFoundItemsInterface (finding objects) ----
    void PlayPickupFlyout(hxWidget* object, const std::string& inventoryWidgetName) override;

    void PlayPickupFlyout(hxWidget* object, hxWidget* itemWidget);
    void OnReturnFlightDone(void* info);
    void OnPickupFlightDone(void* info);

    // ---- the strip ----
    // The found window and the tutorial raise the strip through the inventory interface.
    void OpenPanel() override { OpenPanel(nullptr); }
    void OpenPanel(void* info);
    void ClosePanel(void* info);
    void SlideHudIn();
    void HideHud();
    bool IsGoBackAvailable() const;
    void ScrollLeft(void* info);
    void ScrollRight(void* info);
    void OnItemClicked(void* info);
    void OnItemEnter(void* info);
    void OnItemLeave(void* info);
    void OnListClicked(void* info);
    void OnListEnter(void* info);
    void OnListLeave(void* info);
    // All layouts were unloaded: flights cut short are forgotten, raising by the pointer waits for Init.
    void ClearLists();

    // ---- items lent to the scene ----
    void AddFlaggedName(std::string name);
    void RemoveFlaggedName(std::string name);
    bool HasFlaggedName(std::string name) const;
    void SetNameFlag(std::string name);
    void ClearNameFlag(std::string name);
    bool GetNameFlag(std::string name) const;

    // The panel is up and its rising animation has ended.
    bool IsFullyUp() const;

    std::vector<InventoryFlight> m_vReturnFlights;
    std::vector<InventoryFlight> m_vPickupFlights;
    int32_t m_iScrollIndex = 0;
    DampedSpring m_ScrollSpring;
    float m_fLastUpdateTime = 0.0f;
    std::vector<HeldItem> m_vHeldItems;
    std::vector<InventoryItem> m_vItems;
    hxHeld<TInventoryListener> m_pItemListener;
    bool m_bPanelUp = false;
    float m_fLastOpenTime = 0.0f;
    bool m_bHudHidden = false;
    bool m_bAutoOpen = false;
    // The in-game menu, once it exists.
    TInventoryMenuInterface* m_pGameMenu = nullptr;

private:
    std::string FinalAction() const;
    bool BothListsEmpty() const;
    // The index of the item shown by that widget; the item count when none.
    size_t IndexOfWidget(hxWidget* widget) const;
    bool InWindow(size_t index) const;
    void PlaySound(int effect) const;
    void ShowItemLines(bool show) const;
    std::vector<hxCallbackRegistration> m_callbacks;
};
