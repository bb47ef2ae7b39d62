/*
 * Keeps the records of a scene's clickable things and writes their state to the layout widgets.
 * The constructor registers a set of callback names unique to the instance; the Add methods create
 * records and, except for hidden objects and stencils, bind their widgets to those names at once.
 * Hidden objects are bound by RefreshObjectWidgets, which also turns the found, visible and hidden
 * flags into widget visibility, so a flag changed alone shows only after the next refresh. Hidden
 * objects hold widget pointers, while the other records hold names that are looked up on each use.
 */
#include "hogame/THiddenObjectGame.h"

#include "core/Random.h"
#include "hogame/GameApp.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxWidget.h"
#include "platform/DebugOutput.h"
#include "widgets/WidgetAppServices.h"
#include "widgets/WidgetManager.h"

#include <cstdio>

namespace {

// Gives null for an empty name or when there is no layout manager, so callers have a single case
// to test.
hxWidget* FindLayoutWidget(const std::string& name)
{
    return gLayoutManager && !name.empty() ? gLayoutManager->FindWidget(name) : nullptr;
}

// A null widget is skipped, which lets callers pass the result of a lookup straight in, even for
// optional widgets such as shadows.
void SetProperty(hxWidget* widget, const char* property, const std::string& value)
{
    if (widget)
        widget->SetValueByName(property, value, 0);
}

void SetProperty(const std::string& widgetName, const char* property, const std::string& value)
{
    SetProperty(FindLayoutWidget(widgetName), property, value);
}

// Serves both as the duplicate check of the Add methods and as the lookup of the Hide and Show
// methods. The result points into the vector, so it must not be kept across an insertion or an
// erase.
template <class Record>
Record* FindByWidgetName(std::vector<Record>& records, const std::string& name)
{
    for (Record& r : records)
        if (r.widgetName == name)
            return &r;
    return nullptr;
}

// The parameters are references so that the caller's own fields are cleared. Pointers become null
// even without an animation manager, because IsFlyOutRunning takes any non-null pointer as a
// running flight.
void ReleaseFlyOut(AnimationContainer*& animation, AnimationContainer*& particles, int& particleLayout)
{
    if (animation) {
        if (gAnimationManager)
            gAnimationManager->ReleaseAnimation(animation);
        animation = nullptr;
    }
    if (particles) {
        if (gAnimationManager)
            gAnimationManager->ReleaseAnimation(particles);
        // The particle animation is released before the layout it belongs to, and a layout number
        // of 0 or less means there is nothing to unload.
        if (gLayoutManager && particleLayout > 0)
            gLayoutManager->UnloadParticleLayout(particleLayout);
        particles = nullptr;
        particleLayout = 0;
    }
}

} // namespace

// Nothing here counts it down when an instance dies, so a later instance does not take over the
// names of an earlier one.
int THiddenObjectGame::gInstanceCounter = 0;

// Must follow the order of HiddenObjectCallback: entry i is the name for enum value i, in groups
// of click, enter and leave. For instance 2, entry kTaskClick (9) becomes
// "OnTaskObjectClickCallback2".
const char* const THiddenObjectGame::kCallbackFormats[kHiddenObjectCallbackCount] = {
    "OnClickCallback%d",
    "OnMouseEnterCallback%d",
    "OnMouseLeaveCallback%d",
    "OnTargetObjectClickCallback%d",
    "OnTargetObjectMOuseEnterCallback%d",
    "OnTargetObjectMouseLeaveCallback%d",
    "OnPickableObjectClickCallback%d",
    "OnPickableObjectMOuseEnterCallback%d",
    "OnPickableObjectMouseLeaveCallback%d",
    "OnTaskObjectClickCallback%d",
    "OnTaskObjectMOuseEnterCallback%d",
    "OnTaskObjectMouseLeaveCallback%d",
    "OnHintObjectClickCallback%d",
    "OnHintObjectMOuseEnterCallback%d",
    "OnHintObjectMouseLeaveCallback%d",
    "OnUsableObjectClickCallback%d",
    "OnUsableObjectMOuseEnterCallback%d",
    "OnUsableObjectMouseLeaveCallback%d",
};

THiddenObjectGame::THiddenObjectGame()
{
    using Fn = ThxFunctor<THiddenObjectGame>::MemberFn;
    // Same order as kCallbackFormats. Several entries point to virtual methods, and a call through
    // such a pointer picks the override of the object's final class, so registering from the base
    // constructor still reaches a scene's own OnObjectClick. Pickables, tasks and usables share
    // one leave handler, and hint objects ignore enter and leave.
    static const Fn kHandlers[kHiddenObjectCallbackCount] = {
        &THiddenObjectGame::OnObjectClick,
        &THiddenObjectGame::OnObjectMouseEnter,
        &THiddenObjectGame::OnObjectMouseLeave,
        &THiddenObjectGame::OnTargetObjectClickCallback,
        &THiddenObjectGame::OnTargetObjectMouseEnterCallback,
        &THiddenObjectGame::OnTargetObjectMouseLeaveCallback,
        &THiddenObjectGame::OnPickableObjectClickCallback,
        &THiddenObjectGame::OnPickableObjectMouseEnterCallback,
        &THiddenObjectGame::OnItemMouseLeaveCallback,
        &THiddenObjectGame::OnTaskObjectClickCallback,
        &THiddenObjectGame::OnTaskObjectMouseEnterCallback,
        &THiddenObjectGame::OnItemMouseLeaveCallback,
        &THiddenObjectGame::OnHintObjectClickCallback,
        &THiddenObjectGame::OnNothingCallback,
        &THiddenObjectGame::OnNothingCallback,
        &THiddenObjectGame::OnUsableObjectClickCallback,
        &THiddenObjectGame::OnUsableObjectMouseEnterCallback,
        &THiddenObjectGame::OnItemMouseLeaveCallback,
    };
    m_iInstance = gInstanceCounter++;
    for (int i = 0; i < kHiddenObjectCallbackCount; ++i) {
        std::snprintf(m_callbackNames[i], sizeof m_callbackNames[i], kCallbackFormats[i], m_iInstance);
        // Pushed in enum order, so m_callbacks can be indexed by HiddenObjectCallback, as the
        // destructor does.
        m_callbacks.push_back(hxRegisterCallback::Register(m_callbackNames[i], this, kHandlers[i]));
    }
}

THiddenObjectGame::~THiddenObjectGame()
{
    // Object names first, then targets, pickables, tasks, usables and hints.
    static const int kOrder[kHiddenObjectCallbackCount] = {
        kObjectClick,      kObjectMouseEnter,  kObjectMouseLeave,  kTargetClick,      kTargetMouseEnter,
        kTargetMouseLeave, kPickableClick,     kPickableMouseEnter, kPickableMouseLeave, kTaskClick,
        kTaskMouseEnter,   kTaskMouseLeave,    kUsableClick,      kUsableMouseEnter, kUsableMouseLeave,
        kHintClick,        kHintMouseEnter,    kHintMouseLeave};
    // The order here differs from registration in one place: the usable names go before the hint
    // names. Each enum value must appear once, or a callback would outlast this loop.
    for (int which : kOrder)
        m_callbacks[static_cast<size_t>(which)].Reset();
}

// ---- base bodies of the virtual operations; the scenes and the using of objects give them their
// work (finding objects has its own file) ----

void THiddenObjectGame::OnObjectMouseLeave(void*) { SetCursorKind(1); }
// The empty bodies from here on let a scene override only the events it needs.
void THiddenObjectGame::LoadState(bool) {}
void THiddenObjectGame::OnBlockedObjectClick(hxWidget*) {}
void THiddenObjectGame::OnTargetClick(hxWidget*) {}
void THiddenObjectGame::OnTaskObjectFound(std::string) {}
void THiddenObjectGame::OnAllObjectsFound() {}
void THiddenObjectGame::OnHiddenObjectClick(const std::string&) {}
// No pair of items combines unless a scene overrides this.
bool THiddenObjectGame::CanCombineItems(hxWidget*, hxWidget*) { return false; }
void THiddenObjectGame::OnSubObjectFound(const std::string&) {}
void THiddenObjectGame::OnSubObjectToInventory(hxWidget*, const std::string&) {}
bool THiddenObjectGame::CanHintObject(hxWidget* widget)
{
    // Scrolled wholly off the left of the play area: nothing to point at.
    return widget && widget->GetLeft() + static_cast<float>(widget->GetWidth()) >= 0.0f;
}
bool THiddenObjectGame::CanHintPickableObject(std::string) { return true; }
bool THiddenObjectGame::CanHintTaskObject(std::string) { return true; }
// A null widget gives 0, any other widget 4; a scene overrides this to tell its targets apart.
int THiddenObjectGame::GetTargetSound(hxWidget* widget) { return widget ? 4 : 0; }
void THiddenObjectGame::OnTargetMouseEnter(std::string) {}
void THiddenObjectGame::OnTargetMouseLeave(std::string) {}

// Shared by pickable, task and usable widgets, since leaving any of them needs only the cursor put
// back to kind 1.
void THiddenObjectGame::OnItemMouseLeaveCallback(void*) { SetCursorKind(1); }
void THiddenObjectGame::OnNothingCallback(void*) {}

// ---- helpers ----

void THiddenObjectGame::SetCursorKind(int kind)
{
    if (m_pCursor)
        m_pCursor->SetKind(kind);
}

// click must be the first value of a group of three, because the enter and leave names are taken
// from the next two: kTaskClick (9) uses names 9, 10 and 11. A widget holds one set of names, so a
// later bind to another kind replaces the earlier one.
void THiddenObjectGame::BindWidget(const std::string& widgetName, HiddenObjectCallback click)
{
    hxWidget* widget = FindLayoutWidget(widgetName);
    if (!widget)
        return;
    widget->SetValueByName("OnClickCallback", m_callbackNames[click], 0);
    widget->SetValueByName("OnMouseEnterCallback", m_callbackNames[click + 1], 0);
    widget->SetValueByName("OnMouseLeaveCallback", m_callbackNames[click + 2], 0);
}

// Clears all three names whatever kind they were bound for, so a widget that is also registered as
// another kind loses that binding too.
void THiddenObjectGame::UnbindWidget(const std::string& widgetName)
{
    hxWidget* widget = FindLayoutWidget(widgetName);
    if (!widget)
        return;
    widget->SetValueByName("OnClickCallback", "", 0);
    widget->SetValueByName("OnMouseEnterCallback", "", 0);
    widget->SetValueByName("OnMouseLeaveCallback", "", 0);
}

// ---- registration ----

void THiddenObjectGame::AddHiddenObject(const std::string& displayName, const std::string& widgetName, int sortOrder,
                                        const std::string& inventoryWidgetName, bool bAccesible, bool bVisible,
                                        bool bFound, bool bHasDependency)
{
    // Calls with the same display name gather in one record: two calls for "Key" with different
    // widgets give one record with count 2. The sort order of the first call stays.
    int index = FindHiddenObject(displayName);
    if (index < 0) {
        HiddenObject record;
        record.displayName = displayName;
        record.sortOrder = sortOrder;
        m_HiddenObjects.push_back(std::move(record));
        index = static_cast<int>(m_HiddenObjects.size()) - 1;
    }
    // Taken by index after the push_back, as a growing vector moves its records and would leave an
    // earlier reference dangling.
    HiddenObject& record = m_HiddenObjects[static_cast<size_t>(index)];
    if (record.count >= kMaxSubObjects) {
        // A record has room for 30 places; another would write past it.
        plat::OutputDebugStringF("AddHiddenObject: \"%s\" already has %d places; \"%s\" refused\n",
                                 displayName.c_str(), kMaxSubObjects, widgetName.c_str());
        return;
    }
    const int n = record.count;
    // The widget is looked up once, here, so its layout has to be loaded before the call. A name
    // that is not found still uses up a place with a null pointer, which is why the loops over
    // Widget test for null.
    record.Widget[n] = FindLayoutWidget(widgetName);
    record.InventoryWidget[n] = inventoryWidgetName;
    record.bAccesible[n] = bAccesible;
    record.bVisible[n] = bVisible;
    record.bFound[n] = bFound;
    record.bHasDependency[n] = bHasDependency;
    record.bHandCursor[n] = false;
    record.Animation[n] = nullptr;
    record.PAnimation[n] = nullptr;
    record.ParticleLayout[n] = 0;
    record.count = n + 1;
}

// A second call for the same widget changes nothing, so the cursor kind of the first call stays.
void THiddenObjectGame::AddTargetObject(const std::string& widgetName, int cursorKind)
{
    for (const TargetObject& t : m_TargetObjects)
        if (t.Widget == widgetName)
            return;
    m_TargetObjects.push_back({cursorKind, widgetName});
    BindWidget(widgetName, kTargetClick);
    // The widget may already lie under a resting mouse, in which case no enter event would come to
    // set the cursor.
    UpdateCursorUnderMouse();
}

void THiddenObjectGame::RemoveTargetObject(const std::string& widgetName)
{
    for (auto it = m_TargetObjects.begin(); it != m_TargetObjects.end(); ++it) {
        if (it->Widget != widgetName)
            continue;
        SetCursorKind(1);
        UnbindWidget(widgetName);
        // The record goes before the cursor update, otherwise the update could still match the
        // removed target. The erase also invalidates the iterator, hence the return right after.
        m_TargetObjects.erase(it);
        UpdateCursorUnderMouse();
        return;
    }
}

void THiddenObjectGame::AddPickableObject(const std::string& widgetName, const std::string& invWidgetName,
                                          const std::string& invName, bool bVisible, bool bHidden)
{
    if (FindByWidgetName(m_PickableObjects, widgetName))
        return;
    m_PickableObjects.push_back({widgetName, invWidgetName, invName, bVisible, bHidden});
    BindWidget(widgetName, kPickableClick);
    UpdateCursorUnderMouse();
}

void THiddenObjectGame::DeactivatePickableObject(const std::string& widgetName, bool force)
{
    for (auto it = m_PickableObjects.begin(); it != m_PickableObjects.end(); ++it) {
        if (it->widgetName != widgetName)
            continue;
        // An invisible record counts as collected and stays unless force is set, so that
        // IsPickableObjectCollected keeps answering true for it. Once the record is erased that
        // method answers false.
        if (!it->bVisible && !force)
            return;
        SetCursorKind(1);
        UnbindWidget(widgetName);
        m_PickableObjects.erase(it);
        UpdateCursorUnderMouse();
        return;
    }
}

// Sets only the flag; the widget disappears at the next RefreshObjectWidgets. bHidden is separate
// from bVisible, so hiding an object does not make it count as collected.
void THiddenObjectGame::HidePickableObject(const std::string& widgetName)
{
    if (PickableObject* r = FindByWidgetName(m_PickableObjects, widgetName))
        r->bHidden = true;
}

void THiddenObjectGame::UnhidePickableObject(const std::string& widgetName)
{
    if (PickableObject* r = FindByWidgetName(m_PickableObjects, widgetName))
        r->bHidden = false;
}

void THiddenObjectGame::ShowPickableObject(const std::string& widgetName)
{
    if (PickableObject* r = FindByWidgetName(m_PickableObjects, widgetName))
        r->bVisible = true;
}

// Collected means that a record exists with bVisible off. An unknown name gives false, the same as
// an object still in the scene.
bool THiddenObjectGame::IsPickableObjectCollected(const std::string& widgetName) const
{
    for (const PickableObject& r : m_PickableObjects)
        if (r.widgetName == widgetName)
            return !r.bVisible;
    return false;
}

void THiddenObjectGame::AddUsableObject(const std::string& widgetName, const std::string& onWidgetName, bool bVisible,
                                        int cursorKind, bool bHidden)
{
    // Comes before the duplicate check, so a repeated call for the same usable with another
    // onWidgetName still registers that widget as a target. The target gets cursor kind 2, while
    // cursorKind is stored with the usable itself.
    AddTargetObject(onWidgetName, 2);
    if (FindByWidgetName(m_UsableObjects, widgetName))
        return;
    m_UsableObjects.push_back({widgetName, onWidgetName, cursorKind, bVisible, bHidden});
    BindWidget(widgetName, kUsableClick);
    UpdateCursorUnderMouse();
}

void THiddenObjectGame::HideUsableObject(const std::string& widgetName)
{
    if (UsableObject* r = FindByWidgetName(m_UsableObjects, widgetName))
        r->bHidden = true;
}

void THiddenObjectGame::UnhideUsableObject(const std::string& widgetName)
{
    if (UsableObject* r = FindByWidgetName(m_UsableObjects, widgetName))
        r->bHidden = false;
}

// The first record for a widget wins. A new one starts with null animations, so it does not count
// as flying.
void THiddenObjectGame::AddTaskObject(const std::string& widgetName, const std::string& taskItemName, bool bVisible,
                                      bool bHidden)
{
    if (FindByWidgetName(m_TaskObjects, widgetName))
        return;
    TaskObject record;
    record.widgetName = widgetName;
    record.taskItemName = taskItemName;
    record.bVisible = bVisible;
    record.bHidden = bHidden;
    m_TaskObjects.push_back(record);
    BindWidget(widgetName, kTaskClick);
    UpdateCursorUnderMouse();
}

void THiddenObjectGame::HideTaskObject(const std::string& widgetName)
{
    if (TaskObject* r = FindByWidgetName(m_TaskObjects, widgetName))
        r->bHidden = true;
}

void THiddenObjectGame::AddHintObject(const std::string& widgetName, bool bVisible, bool bHidden)
{
    if (FindByWidgetName(m_HintObjects, widgetName))
        return;
    HintObject record;
    record.widgetName = widgetName;
    record.bVisible = bVisible;
    record.bHidden = bHidden;
    m_HintObjects.push_back(record);
    BindWidget(widgetName, kHintClick);
    UpdateCursorUnderMouse();
}

void THiddenObjectGame::HideHintObject(const std::string& widgetName)
{
    if (HintObject* r = FindByWidgetName(m_HintObjects, widgetName))
        r->bHidden = true;
}

// Pairs an inventory item with its outline and hides the outline at once. Pairs are not checked
// for duplicates, and one item may have several outlines.
void THiddenObjectGame::AddStencilObject(const std::string& inventoryWidgetName, const std::string& widgetName)
{
    m_StencilObjects.push_back({inventoryWidgetName, widgetName});
    SetProperty(widgetName, "Visible", "0");
}

// Both names must match, and only the first such pair goes; the widget's visibility is left as it
// is.
void THiddenObjectGame::RemoveStencilObject(const std::string& inventoryWidgetName, const std::string& widgetName)
{
    for (auto it = m_StencilObjects.begin(); it != m_StencilObjects.end(); ++it)
        if (it->InventoryWidget == inventoryWidgetName && it->Widget == widgetName) {
            m_StencilObjects.erase(it);
            return;
        }
}

namespace {

// The first sub-object whose widget has that name: {record, index}, or {null, -1}.
std::pair<HiddenObject*, int> FindSubObject(std::vector<HiddenObject>& records, const std::string& widgetName)
{
    // Places without a widget are passed over, so they can't be reached by widget name. The
    // returned pointer holds only until m_HiddenObjects next changes.
    for (HiddenObject& r : records)
        for (int i = 0; i < r.count; ++i)
            if (r.Widget[i] && widgetName == r.Widget[i]->GetName())
                return {&r, i};
    return {nullptr, -1};
}

} // namespace

// Needs no refresh, because RefreshObjectWidgets does not read bAccesible.
void THiddenObjectGame::SetSubObjectAccessible(const std::string& widgetName)
{
    if (auto [r, i] = FindSubObject(m_HiddenObjects, widgetName); r)
        r->bAccesible[i] = true;
}

void THiddenObjectGame::ClearSubObjectAccessible(const std::string& widgetName)
{
    if (auto [r, i] = FindSubObject(m_HiddenObjects, widgetName); r)
        r->bAccesible[i] = false;
}

// Sets the wish to be visible, not the outcome: a place already found, or one whose widget is
// listed in m_HideObjects, stays hidden after the refresh.
void THiddenObjectGame::ShowSubObject(const std::string& widgetName)
{
    if (auto [r, i] = FindSubObject(m_HiddenObjects, widgetName); r)
        r->bVisible[i] = true;
    RefreshObjectWidgets();
}

void THiddenObjectGame::HideSubObject(const std::string& widgetName)
{
    if (auto [r, i] = FindSubObject(m_HiddenObjects, widgetName); r)
        r->bVisible[i] = false;
    RefreshObjectWidgets();
}

void THiddenObjectGame::ShowAllHiddenObjects()
{
    for (HiddenObject& r : m_HiddenObjects)
        for (int i = 0; i < r.count; ++i)
            r.bVisible[i] = true;
    RefreshObjectWidgets();
}

// Clears the flag of each place, so the previous mix of visible and invisible places is lost.
// HideAllObjectWidgets hides without touching these flags.
void THiddenObjectGame::HideAllHiddenObjects()
{
    for (HiddenObject& r : m_HiddenObjects)
        for (int i = 0; i < r.count; ++i)
            r.bVisible[i] = false;
    RefreshObjectWidgets();
}

// Lists the widgets in m_HideObjects, which the refresh applies after the records' own flags. The
// bVisible flags survive, and the hiding lasts until the list is cleared.
void THiddenObjectGame::HideAllObjectWidgets()
{
    for (HiddenObject& r : m_HiddenObjects)
        for (int i = 0; i < r.count; ++i)
            if (r.Widget[i])
                m_HideObjects.push_back({r.Widget[i]->GetName()});
    RefreshObjectWidgets();
}

int THiddenObjectGame::FindHiddenObject(const std::string& displayName) const
{
    for (size_t i = 0; i < m_HiddenObjects.size(); ++i)
        if (m_HiddenObjects[i].displayName == displayName)
            return static_cast<int>(i);
    return -1;
}

// Places marked true, false, true give 2. An unknown name gives 0, just like an object with
// nothing found yet.
int THiddenObjectGame::CountFoundSubObjects(const std::string& displayName) const
{
    const int index = FindHiddenObject(displayName);
    if (index < 0)
        return 0;
    const HiddenObject& r = m_HiddenObjects[static_cast<size_t>(index)];
    int found = 0;
    for (int i = 0; i < r.count; ++i)
        found += r.bFound[i] ? 1 : 0;
    return found;
}

// Returns an empty string when no place has a widget of that name.
std::string THiddenObjectGame::GetObjectNameOfWidget(const std::string& widgetName) const
{
    for (const HiddenObject& r : m_HiddenObjects)
        for (int i = 0; i < r.count; ++i)
            if (r.Widget[i] && widgetName == r.Widget[i]->GetName())
                return r.displayName;
    return {};
}

// ---- lifecycle ----

void THiddenObjectGame::ClearObjectCallbacks(bool bTargets, bool bHideObjects)
{
    for (HiddenObject& r : m_HiddenObjects)
        for (int i = 0; i < r.count; ++i)
            SetProperty(r.Widget[i], "OnClickCallback", "");
    if (bTargets)
        for (const TargetObject& t : m_TargetObjects)
            UnbindWidget(t.Widget);
    if (bHideObjects)
        for (const HideObject& h : m_HideObjects)
            SetProperty(h.Widget, "Visible", "1");
}

// Empties the hidden objects and, by flag, the targets, hide list and stencils; pickables, tasks,
// hints and usables stay. Without bClearCallbacks the widgets keep their names and visibility
// although their records are gone.
void THiddenObjectGame::ResetHiddenObjectGame(bool bTargets, bool bHideObjects, bool bStencils, bool bClearCallbacks)
{
    if (bClearCallbacks)
        ClearObjectCallbacks(bTargets, bHideObjects);
    // The records hold bare animation pointers that clear() would not release, so the flights have
    // to end first.
    for (HiddenObject& r : m_HiddenObjects)
        for (int i = 0; i < r.count; ++i)
            ReleaseFlyOut(r.Animation[i], r.PAnimation[i], r.ParticleLayout[i]);
    m_HiddenObjects.clear();
    if (bTargets)
        m_TargetObjects.clear();
    if (bHideObjects)
        m_HideObjects.clear();
    if (bStencils)
        m_StencilObjects.clear();
    if (m_pObjectList) {
        m_pObjectList->Clear();
        m_pObjectList->SetBItemLayout(m_bBItemLayout);
        m_pObjectList->SetNamesOnly(m_bNamesOnly);
    }
    bGameEndCalled = false;
}

// Drops randomly chosen records until n are left; with n or fewer nothing happens. The widgets of
// a dropped record stay in the layout but no longer react to clicks.
void THiddenObjectGame::KeepRandomHiddenObjects(int n)
{
    // The size is widened to a signed type so that the comparison with n is not made in unsigned
    // arithmetic.
    while (static_cast<int64_t>(m_HiddenObjects.size()) > n) {
        const uint32_t c = static_cast<uint32_t>(m_HiddenObjects.size());
        int r = Vyrn::Rand();
        // 0 would index one before the records; draw again.
        while (r == 0)
            r = Vyrn::Rand();
        // Maps 1..32767 onto 0..c-1. With 10 records, a draw of 1 gives 0 and a draw of 32767
        // gives 32766 * 10 / 32767 = 9; subtracting 1 first keeps the top draw from reaching 10.
        const uint32_t index = (static_cast<uint32_t>(r) - 1u) * c / 32767u;
        HiddenObject& record = m_HiddenObjects[index];
        for (int i = 0; i < record.count; ++i)
            SetProperty(record.Widget[i], "OnClickCallback", "");
        m_HiddenObjects.erase(m_HiddenObjects.begin() + index);
    }
}

// Starts a round: fills the list without marking found entries and clears bGameEndCalled.
// RefillObjectList rebuilds the list of a running round, so it restores the found marks and leaves
// that flag alone.
void THiddenObjectGame::ShowObjectList()
{
    RefreshObjectWidgets();
    if (m_pObjectList)
        m_pObjectList->Clear();
    SetProperty("gamemenu_centraltext", "Text", "");
    // One entry per record, with the number of its places; the dependency flag of the first place
    // stands for the whole record.
    if (m_pObjectList)
        for (const HiddenObject& r : m_HiddenObjects)
            m_pObjectList->AddItem(r.displayName, r.sortOrder, r.count, r.bHasDependency[0]);
    bGameEndCalled = false;
}

void THiddenObjectGame::RefillObjectList()
{
    if (m_pObjectList) {
        m_pObjectList->Clear();
        m_pObjectList->SetBItemLayout(m_bBItemLayout);
        for (const HiddenObject& r : m_HiddenObjects)
            m_pObjectList->AddItem(r.displayName, r.sortOrder, r.count, r.bHasDependency[0]);
    }
    RefreshObjectWidgets();
    // Runs after the entries are added, since Clear and AddItem build the list anew without the
    // found state.
    if (m_pObjectList)
        m_pObjectList->RefreshFoundState(this);
}

// May be called at any time and repeatedly, as it derives the widgets' state from the records.
// Later loops override earlier ones when they name the same widget.
void THiddenObjectGame::RefreshObjectWidgets()
{
    for (HiddenObject& r : m_HiddenObjects)
        for (int i = 0; i < r.count; ++i) {
            hxWidget* widget = r.Widget[i];
            if (!widget)
                continue;
            widget->SetValueByName("OnClickCallback", m_callbackNames[kObjectClick], 0);
            widget->SetValueByName("OnMouseEnterCallback", m_callbackNames[kObjectMouseEnter], 0);
            widget->SetValueByName("OnMouseLeaveCallback", m_callbackNames[kObjectMouseLeave], 0);
            // A place shows only while it is unfound and its bVisible is set; once found it stays
            // hidden whatever bVisible says.
            const char* visible = !r.bFound[i] && r.bVisible[i] ? "1" : "0";
            widget->SetValueByName("Visible", visible, 0);
            // The shadow hides while the object flies out.
            SetProperty(std::string(widget->GetName()) + "_sh", "Visible", r.Animation[i] ? "0" : visible);
        }
    // Has to follow the loop above, which may just have written Visible 1 to the same widgets and
    // shadows.
    for (const HideObject& h : m_HideObjects) {
        SetProperty(h.Widget, "Visible", "0");
        SetProperty(h.Widget + "_sh", "Visible", "0");
    }
    // Pickables, tasks and hints are only switched off here. Clearing bHidden therefore does not
    // by itself bring the widget back.
    for (const PickableObject& p : m_PickableObjects)
        if (!p.bVisible || p.bHidden)
            SetProperty(p.widgetName, "Visible", "0");
    for (const TaskObject& t : m_TaskObjects)
        if (!t.bVisible || t.bHidden)
            SetProperty(t.widgetName, "Visible", "0");
    for (const HintObject& h : m_HintObjects)
        if (!h.bVisible || h.bHidden)
            SetProperty(h.widgetName, "Visible", "0");
    // Usables are written both ways, and the widget they are used on shares their visibility, so
    // hiding a usable takes its target out of the scene as well.
    for (const UsableObject& u : m_UsableObjects) {
        const char* visible = u.bVisible && !u.bHidden ? "1" : "0";
        SetProperty(u.widgetName, "Visible", visible);
        SetProperty(u.onWidgetName, "Visible", visible);
    }
}

// Works out the cursor from the mouse position instead of waiting for an enter event. Only targets
// are searched, so over any other widget, or over none, the kind is 1.
void THiddenObjectGame::UpdateCursorUnderMouse()
{
    Vyrn::Widget* under = nullptr;
    if (Vyrn::gWidgetApp && Vyrn::gWidgetApp->m_pWidgetManager) {
        Vyrn::WidgetManager* manager = Vyrn::gWidgetApp->m_pWidgetManager;
        under = manager->GetEnabledWidgetAt(manager->m_iMouseX, manager->m_iMouseY);
    }
    int kind = 1;
    if (under)
        for (const TargetObject& t : m_TargetObjects) {
            hxWidget* widget = FindLayoutWidget(t.Widget);
            // The manager reports the underlying Vyrn widget, so the layout widget's GetWidget is
            // compared, not the layout widget itself.
            if (widget && widget->GetWidget() == under) {
                kind = t.Cursor;
                break;
            }
        }
    SetCursorKind(kind);
}

// True while either the object's animation or its particles remain, so a flight counts as over
// only when both pointers are null. Pickables have no animation fields and play no part.
bool THiddenObjectGame::IsFlyOutRunning() const
{
    for (const HiddenObject& r : m_HiddenObjects)
        for (int i = 0; i < r.count; ++i)
            if (r.Animation[i] || r.PAnimation[i])
                return true;
    for (const TaskObject& t : m_TaskObjects)
        if (t.Animation || t.PAnimation)
            return true;
    for (const HintObject& h : m_HintObjects)
        if (h.Animation || h.PAnimation)
            return true;
    return false;
}
