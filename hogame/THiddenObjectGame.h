#pragma once
// The base of every scene and puzzle: the records of what the player can find, pick up, use and click
// in a scene, the per-instance callback names its widgets are bound with, and the refresh that
// applies the records to the widgets.
#include <list>
#include <string>
#include <vector>

#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"
#include "hogame/THiddenObjectServices.h"
#include "layout/hxRegisterCallback.h"

class AnimationContainer;
class hxWidget;

// A HiddenObject holds at most this many places in the scene.
inline constexpr int kMaxSubObjects = 30;

struct HiddenObject {
    int count = 0;
    std::string displayName; // a leading '*' marks an object that is not needed for completion
    int sortOrder = 0;
    hxWidget* Widget[kMaxSubObjects] = {};
    std::string InventoryWidget[kMaxSubObjects];
    bool bAccesible[kMaxSubObjects] = {};
    bool bVisible[kMaxSubObjects] = {};
    bool bFound[kMaxSubObjects] = {};
    bool bHasDependency[kMaxSubObjects] = {};
    bool bHandCursor[kMaxSubObjects] = {};
    AnimationContainer* Animation[kMaxSubObjects] = {};
    AnimationContainer* PAnimation[kMaxSubObjects] = {};
    int ParticleLayout[kMaxSubObjects] = {};
};

struct TargetObject {
    int Cursor = 1;
    std::string Widget;
};

struct StencilObject {
    std::string InventoryWidget;
    std::string Widget;
};

struct HideObject {
    std::string Widget;
};

struct PickableObject {
    std::string widgetName;
    std::string invWidgetName;
    std::string invName;
    bool bVisible = true;
    bool bHidden = false;
};

struct UsableObject {
    std::string widgetName;
    std::string onWidgetName;
    int cursor_kind = 2;
    bool bVisible = true;
    bool bHidden = false;
};

struct TaskObject {
    std::string widgetName;
    std::string taskItemName;
    bool bVisible = true;
    bool bHidden = false;
    AnimationContainer* Animation = nullptr;
    AnimationContainer* PAnimation = nullptr;
    int ParticleLayout = 0;
};

struct HintObject {
    std::string widgetName;
    bool bVisible = true;
    bool bHidden = false;
    AnimationContainer* Animation = nullptr;
    AnimationContainer* PAnimation = nullptr;
    int ParticleLayout = 0;
};

// The 18 callback names of one instance, in registration order.
enum HiddenObjectCallback {
    kObjectClick,
    kObjectMouseEnter,
    kObjectMouseLeave,
    kTargetClick,
    kTargetMouseEnter,
    kTargetMouseLeave,
    kPickableClick,
    kPickableMouseEnter,
    kPickableMouseLeave,
    kTaskClick,
    kTaskMouseEnter,
    kTaskMouseLeave,
    kHintClick,
    kHintMouseEnter,
    kHintMouseLeave,
    kUsableClick,
    kUsableMouseEnter,
    kUsableMouseLeave,
    kHiddenObjectCallbackCount
};

class THiddenObjectGame : public THintMakerInterface, public TInventoryListener {
public:
    THiddenObjectGame();
    ~THiddenObjectGame() override;
    THiddenObjectGame(const THiddenObjectGame&) = delete;
    THiddenObjectGame& operator=(const THiddenObjectGame&) = delete;

    // The format of the names ("OnClickCallback%d" ...), in registration order.
    static const char* const kCallbackFormats[kHiddenObjectCallbackCount];
    // The next instance number (tests of a fresh run set it back).
    static int gInstanceCounter;

    // ---- virtual operations ----
    void OnItemClick(hxWidget* item) override;
    virtual void OnObjectClick(void* info);
    virtual void OnObjectMouseEnter(void* info);
    virtual void OnObjectMouseLeave(void* info);
    virtual void LoadState(bool flagsOnly);
    virtual void OnBlockedObjectClick(hxWidget* widget);
    virtual void OnTargetClick(hxWidget* widget);
    virtual void OnPickableObjectClick(hxWidget* widget, PickableObject* record);
    virtual void OnTaskObjectClick(hxWidget* widget, TaskObject* record);
    virtual void OnHintObjectClick(hxWidget* widget, HintObject* record);
    virtual void OnUsableObjectClick(hxWidget* widget);
    virtual void OnUsableObjectUsed(UsableObject* record);
    virtual void OnTaskObjectFound(std::string taskItemName);
    virtual void OnAllObjectsFound();
    virtual void OnHiddenObjectClick(const std::string& widgetName);
    virtual bool CanCombineItems(hxWidget* item, hxWidget* other);
    virtual void OnSubObjectFound(const std::string& widgetName);
    virtual void OnSubObjectToInventory(hxWidget* widget, const std::string& inventoryWidgetName);
    virtual bool CanHintObject(hxWidget* widget);
    virtual bool CanHintPickableObject(std::string widgetName);
    virtual bool CanHintTaskObject(std::string widgetName);
    virtual int GetTargetSound(hxWidget* widget);
    virtual void OnTargetMouseEnter(std::string widgetName);
    virtual void OnTargetMouseLeave(std::string widgetName);

    // ---- registration ----
    void AddHiddenObject(const std::string& displayName, const std::string& widgetName, int sortOrder,
                         const std::string& inventoryWidgetName, bool bAccesible, bool bVisible, bool bFound,
                         bool bHasDependency);
    void AddTargetObject(const std::string& widgetName, int cursorKind);
    void RemoveTargetObject(const std::string& widgetName);
    void AddPickableObject(const std::string& widgetName, const std::string& invWidgetName, const std::string& invName,
                           bool bVisible, bool bHidden);
    void DeactivatePickableObject(const std::string& widgetName, bool force);
    void HidePickableObject(const std::string& widgetName);
    void UnhidePickableObject(const std::string& widgetName);
    void ShowPickableObject(const std::string& widgetName);
    bool IsPickableObjectCollected(const std::string& widgetName) const;
    void AddUsableObject(const std::string& widgetName, const std::string& onWidgetName, bool bVisible, int cursorKind,
                         bool bHidden);
    void HideUsableObject(const std::string& widgetName);
    void UnhideUsableObject(const std::string& widgetName);
    void AddTaskObject(const std::string& widgetName, const std::string& taskItemName, bool bVisible, bool bHidden);
    void HideTaskObject(const std::string& widgetName);
    void AddHintObject(const std::string& widgetName, bool bVisible, bool bHidden);
    void HideHintObject(const std::string& widgetName);
    void AddStencilObject(const std::string& inventoryWidgetName, const std::string& widgetName);
    void RemoveStencilObject(const std::string& inventoryWidgetName, const std::string& widgetName);
    void SetSubObjectAccessible(const std::string& widgetName);
    void ClearSubObjectAccessible(const std::string& widgetName);
    void ShowSubObject(const std::string& widgetName);
    void HideSubObject(const std::string& widgetName);
    void ShowAllHiddenObjects();
    void HideAllHiddenObjects();
    void HideAllObjectWidgets();
    int FindHiddenObject(const std::string& displayName) const;
    int CountFoundSubObjects(const std::string& displayName) const;
    std::string GetObjectNameOfWidget(const std::string& widgetName) const;

    // ---- lifecycle ----
    void ResetHiddenObjectGame(bool bTargets, bool bHideObjects, bool bStencils, bool bClearCallbacks);
    void ClearObjectCallbacks(bool bTargets, bool bHideObjects);
    void KeepRandomHiddenObjects(int n);
    void ShowObjectList();
    void RefillObjectList();
    void RefreshObjectWidgets();
    void UpdateCursorUnderMouse();
    // Shows each outline while its item is on the cursor.
    void UpdateStencils();
    // A found object, task or hint item is still flying to its place.
    bool IsFlyOutRunning() const;

    // ---- the named-callback handlers ----
    void OnTargetObjectClickCallback(void* info);
    void OnTargetObjectMouseEnterCallback(void* info);
    void OnTargetObjectMouseLeaveCallback(void* info);
    void OnPickableObjectClickCallback(void* info);
    void OnPickableObjectMouseEnterCallback(void* info);
    void OnItemMouseLeaveCallback(void* info);
    void OnTaskObjectClickCallback(void* info);
    void OnTaskObjectMouseEnterCallback(void* info);
    void OnHintObjectClickCallback(void* info);
    void OnUsableObjectClickCallback(void* info);
    void OnUsableObjectMouseEnterCallback(void* info);
    void OnNothingCallback(void* info);

    // ---- finding objects ----
    // A press that reaches the scene: true when the misclick penalty swallows it.
    bool HandleMouseDown(int x, int y);
    void HandleObjectClick(const std::string& widgetName);
    void OnFlyOutFinished(void* info);
    void OnFlyOutParticlesFinished(void* info);
    void SetSubObjectFound(const std::string& displayName, int index);
    void CheckAllObjectsFound();
    // Lands every flight at once.
    void FinishFlyOuts();
    bool IsClickPenaltyActive() const;
    bool IsItemAttached() const;
    // The penalty and held item of the cursor, the inventory's intake, the hint manager's effects: the
    // pointer set for them, else the linked cursor, inventory or hint manager when it offers them.
    TClickPenaltyInterface* Penalty() const;
    TFoundItemsInterface* FoundItems() const;
    TFoundEffectsInterface* FoundEffects() const;

    // ---- fly-outs to the HUD ----
    void CollectHiddenObject(HiddenObject& record, int index);
    void CollectTaskObject(hxWidget* widget, TaskObject& record);
    void CollectHintObject(hxWidget* widget, HintObject& record);
    // Leaving the scene freed the run-time animations: the records let go of them.
    void DropFlyOutAnimations();

    // ---- hint targets: the first suitable record and an opaque point on its widget ----
    hxWidget* FindHintableHiddenObject(int& x, int& y);
    hxWidget* FindHintablePickableObject(int& x, int& y);
    hxWidget* FindHintableTaskObject(int& x, int& y);
    bool FindHintableUsableObject(int& x1, int& y1, int& x2, int& y2);
    bool HintHiddenObject();
    bool HintPickableObject();
    bool HintTaskObject();
    bool HintUsableObject();
    // Moves the local point (preset to the widget's centre) onto an opaque pixel of the widget's picture
    // within its layer's view; the point stays where no picture or no visible part is found.
    static void FindOpaqueHintPoint(hxWidget* widget, int& x, int& y);

    // ---- the "HiddenObjectGame" element of the scene's state ----
    void Save(XmlElementRef parent);
    void Load(XmlElementRef parent, bool flagsOnly);

    const char* CallbackName(HiddenObjectCallback which) const { return m_callbackNames[which]; }

    int m_iCurState = 0;
    bool m_bBItemLayout = false;
    bool m_bNamesOnly = false;
    int m_iInstance = 0;
    char m_callbackNames[kHiddenObjectCallbackCount][260] = {};
    int flyOut_x = 0;
    int flyOut_y = 0;
    std::list<float> m_ClickTimes;
    int inventory_flyOut_x = 0;
    int inventory_flyOut_y = 0;
    bool bGameEndCalled = false;
    std::vector<HiddenObject> m_HiddenObjects;
    std::vector<TargetObject> m_TargetObjects;
    std::vector<StencilObject> m_StencilObjects;
    std::vector<HideObject> m_HideObjects;
    THiddenObjectsListInterface* m_pObjectList = nullptr;
    TInventoryInterface* m_pInventory = nullptr;
    TCursorInterface* m_pCursor = nullptr;
    THintInterface* m_pHint = nullptr;
    std::vector<PickableObject> m_PickableObjects;
    std::vector<TaskObject> m_TaskObjects;
    std::vector<std::string> taskObjectsFoundList;
    std::vector<HintObject> m_HintObjects;
    std::vector<std::string> hintObjectsFoundList;
    std::vector<UsableObject> m_UsableObjects;
    TClickPenaltyInterface* m_pPenalty = nullptr;
    TFoundItemsInterface* m_pFoundItems = nullptr;
    TFoundEffectsInterface* m_pFoundEffects = nullptr;

protected:
    // Writes the three callback properties of the named widget (when it exists).
    void BindWidget(const std::string& widgetName, HiddenObjectCallback click);
    void UnbindWidget(const std::string& widgetName);
    void SetCursorKind(int kind);

private:
    template <class Record, class Click>
    void ClickRecordsOf(void* info, std::vector<Record>& records, Click click);

    std::vector<hxCallbackRegistration> m_callbacks;
};
