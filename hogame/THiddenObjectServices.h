#pragma once
// What finding objects needs of HUD parts that are built on their own: the cursor's misclick penalty
// and held item, the inventory's intake of found items, the hint manager's found effect and coins.
// Each part implements its interface; a scene reaches them through pointers its entering sets.
#include <string>

class hxWidget;

class TClickPenaltyInterface {
public:
    virtual ~TClickPenaltyInterface() = default;
    // A penalty started less than 3 s ago on the real clock.
    virtual bool IsClickPenaltyActive() const = 0;
    // Starts a penalty at that real time.
    virtual void StartClickPenalty(float now) = 0;
    // An inventory item hangs on the cursor.
    virtual bool IsItemAttached() const = 0;
};

class TFoundItemsInterface {
public:
    virtual ~TFoundItemsInterface() = default;
    virtual void AddItem(const std::string& name, const std::string& widgetName, int flags, bool animate,
                         bool save) = 0;
    // Flies the scene's widget into the strip.
    virtual void PlayPickupFlyout(hxWidget* sceneWidget, const std::string& inventoryWidgetName) = 0;
};

class TFoundEffectsInterface {
public:
    virtual ~TFoundEffectsInterface() = default;
    virtual void ShowFoundEffect(int x, int y, int kind) = 0;
    // A hint coin has reached its place.
    virtual void AddCoin() = 0;
};
