// The strip: its update, rising and falling, scrolling, the item callbacks, lent items and the
// "Inventory" element of the profile.
#include "hogame/TInventory.h"

#include <cmath>
#include <cstdlib>

#include "core/GameClock.h"
#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxWidget.h"
#include "layout/LayoutAppServices.h"
#include "widgets/WidgetManager.h"

namespace {

constexpr const char* kInventoryLayout = "screen\\inventory\\layout.xml";
constexpr const char* kPanelUp = "screen\\GameMenu\\animations\\Hud_panel_up.xml";
constexpr const char* kPanelDown = "screen\\GameMenu\\animations\\Hud_panel_down.xml";
constexpr const char* kHudShow = "screen\\gamemenu\\show.xml";
constexpr int kPanelSound = 7;
constexpr float kLowerAfter = 30.0f;
// Screen y grows downwards, so a pointer at 741 raises the panel and one at 740 does not.
constexpr int kRaiseBelowY = 740;

hxWidget* Find(const char* name) { return gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr; }

void Set(hxWidget* w, const char* property, const std::string& value)
{
    if (w)
        w->SetValueByName(property, value, 0);
}
void Set(const char* widget, const char* property, const std::string& value) { Set(Find(widget), property, value); }
const char* Bit(bool on) { return on ? "1" : "0"; }

float Now() { return static_cast<float>(GetGameTime()); }

Vyrn::WidgetManager* Manager() { return Vyrn::gLayoutApp ? Vyrn::gLayoutApp->GetWidgetManager() : nullptr; }

int MouseY()
{
    Vyrn::WidgetManager* manager = Manager();
    // The fallback 0 is the top of the screen, so without a manager the pointer never raises the
    // panel.
    return manager ? manager->m_iMouseY : 0;
}

void PlayOnce(const char* file)
{
    if (!gAnimationManager)
        return;
    if (AnimationContainer* a = gAnimationManager->GetAnimation(file))
        a->Play(a->m_iWorkingStart, a->m_iWorkingEnd, false, nullptr);
}


} // namespace

// Paired by position with the handler array in the constructor, so both must keep the same order.
// The close button's enter and leave share the list's handlers.
const char* const TInventory::kCallbackNames[12] = {
    "INVItemClicked",          "INVItemEnter",            "INVItemLeave",
    "INVListClicked",          "INVListEnter",            "INVListLeave",
    "OnILEFTMenuButtonClick",  "OnIRIGHTMenuButtonClick", "OnINVOPENMenuButtonClick",
    "OnINVCLOSEMenuButtonClick", "OnINVCLOSEMenuButtonEnter", "OnINVCLOSEMenuButtonLeave",
};

TInventory::TInventory()
{
    // For a unit mass, 2 * sqrt(3), about 3.46, is the critical damping of stiffness 3: the
    // quickest approach to the target that does not swing past it.
    m_ScrollSpring.m_stiffness = 3.0f;
    m_ScrollSpring.m_damping = 2.0f * std::sqrt(3.0f);
    m_ScrollSpring.m_restDistance = 0.001f;
    m_ScrollSpring.m_restSpeed = 1e10f;
    m_ScrollSpring.m_stopAtCrossing = true;
    using F = ThxFunctor<TInventory>;
    const F::MemberFn handlers[12] = {
        &TInventory::OnItemClicked, &TInventory::OnItemEnter,  &TInventory::OnItemLeave,
        &TInventory::OnListClicked, &TInventory::OnListEnter,  &TInventory::OnListLeave,
        &TInventory::ScrollLeft,    &TInventory::ScrollRight,  &TInventory::OpenPanel,
        &TInventory::ClosePanel,    &TInventory::OnListEnter,  &TInventory::OnListLeave,
    };
    m_callbacks = hxRegisterCallback::Register(this, kCallbackNames, handlers);
    m_vItems.clear();
}

TInventory::~TInventory() = default;

// ---- helpers ----

std::string TInventory::FinalAction() const { return m_pGameMenu ? m_pGameMenu->GetFinalAction() : std::string(); }

bool TInventory::BothListsEmpty() const
{
    // A missing application or a missing list counts as empty, so the strip then falls back to
    // showing items.
    if (!gGameApp)
        return true;
    return (!gGameApp->m_pHOList || gGameApp->m_pHOList->IsEmpty()) &&
           (!gGameApp->m_pHOListPic || gGameApp->m_pHOListPic->IsEmpty());
}

size_t TInventory::IndexOfWidget(hxWidget* widget) const
{
    // A null or unknown widget gives the item count, which is one past the last valid index;
    // callers must check it before indexing m_vItems.
    if (widget)
        for (size_t i = 0; i < m_vItems.size(); ++i)
            if (m_vItems[i].inventoryWidgetName == widget->GetName())
                return i;
    return m_vItems.size();
}

bool TInventory::InWindow(size_t index) const
{
    // Measured from the spring's target, not its moving position, so the window changes at once
    // when an arrow is pressed, before the glide ends. With target 2, index 2 gives slot 0 and
    // index 9 gives slot 7, both inside; index 1 gives -1 and index 10 gives 8, both outside.
    const int k = static_cast<int>(static_cast<float>(index) - m_ScrollSpring.m_target);
    return k >= 0 && k <= kInventorySlots - 1;
}

void TInventory::PlaySound(int effect) const
{
    if (gGameApp)
        gGameApp->m_SoundEffects.Play(effect, false);
}

void TInventory::ShowItemLines(bool show) const
{
    if (!gGameApp)
        return;
    if (show)
        gGameApp->m_HOList.ShowItemLines();
    else
        gGameApp->m_HOList.HideItemLines();
}

bool TInventory::IsFullyUp() const
{
    // m_bPanelUp turns true as soon as the rise starts, so it isn't enough alone; the rising
    // animation must also have come to its pause.
    if (!m_bPanelUp || !gAnimationManager)
        return false;
    AnimationContainer* up = gAnimationManager->GetAnimation(kPanelUp);
    return up && up->m_bPaused;
}

bool TInventory::ContainsWidget(hxWidget* widget) const
{
    // Despite the name, this looks at running flights and not at the items held: it tells whether
    // a widget is flying to or from the strip.
    for (const auto* list : {&m_vReturnFlights, &m_vPickupFlights})
        for (const InventoryFlight& flight : *list)
            if (flight.widget == widget)
                return true;
    return false;
}

// ---- lifecycle ----

void TInventory::Init()
{
    if (gLayoutManager)
        gLayoutManager->LoadLayout(kInventoryLayout, false);
    // The freshly loaded layout starts with the panel down, so the flag is reset to match and the
    // next OpenPanel plays the rise again. Items already held are kept.
    m_bPanelUp = false;
    m_bAutoOpen = true;
    RefreshView();
}

void TInventory::ClearItems()
{
    m_vItems.clear();
    m_pItemListener = nullptr;
    // Raising by the pointer waits for the next scene's Init.
    m_bAutoOpen = false;
}

void TInventory::ClearLists()
{
    // The animations went with the layouts; only our entries remain.
    m_vReturnFlights.clear();
    m_vPickupFlights.clear();
    m_bAutoOpen = false;
}

// ---- items ----

void TInventory::AddItem(const std::string& displayName, const std::string& inventoryWidgetName, int, bool bCloseInventory,
                         bool)
{
    // The widget name is the item's identity. Adding it a second time changes nothing, and the
    // first display name and close flag stay.
    if (HasItem(inventoryWidgetName.c_str()))
        return;
    m_vItems.push_back({displayName, inventoryWidgetName, bCloseInventory});
}

bool TInventory::HasItem(const char* inventoryWidgetName) const
{
    if (!inventoryWidgetName)
        return false;
    for (const InventoryItem& item : m_vItems)
        if (item.inventoryWidgetName == inventoryWidgetName)
            return true;
    return false;
}

void TInventory::RemoveItem(std::string inventoryWidgetName)
{
    for (auto it = m_vItems.begin(); it != m_vItems.end(); ++it) {
        if (it->inventoryWidgetName != inventoryWidgetName)
            continue;
        // The widget is hidden before its entry goes, because Update handles only widgets of items
        // still in the list and would leave this one on screen.
        if (hxWidget* w = Find(inventoryWidgetName.c_str())) {
            Set(w, "OnClickCallback", "");
            Set(w, "Visible", "0");
        }
        // The count is taken before the erase. With 10 items scrolled to 2, the target returns to
        // 0 and the strip glides back to the start, since the spring's position is left alone.
        if (m_vItems.size() > kInventorySlots) {
            m_iScrollIndex = 0;
            m_ScrollSpring.m_target = 0.0f;
        }
        m_vItems.erase(it);
        // The erase invalidates the iterator, so the loop has to end here. Names are unique, so
        // there is no second match to look for.
        return;
    }
}

// ---- the per-frame update ----

void TInventory::Update()
{
    // The shared parts come first: raising, labels, the idle timer and the spring. After them
    // exactly one of three views is set up: no items, a list or final action in place of the
    // items, or the items themselves. The first two return early.
    const size_t n = m_vItems.size();
    if (gLayoutManager && gLayoutManager->m_bEditorMode)
        return;
    if (!m_bHudHidden && MouseY() > kRaiseBelowY && m_bAutoOpen)
        OpenPanel(nullptr);

    hxWidget* pieces[3] = {Find("cs_hud_panel"), Find("cs_hud_panel_left"), Find("cs_hud_panel_right")};
    if (pieces[0] && pieces[1] && pieces[2]) {
        // While the scene can go back and a list is showing, the three panel pieces ignore clicks;
        // otherwise they take them. They are switched together, and only when all three exist.
        const bool through = gGameApp && gGameApp->m_pCurScreen && IsGoBackAvailable();
        for (hxWidget* w : pieces)
            Set(w, "IgnoreMouseClicks", Bit(through));
    }

    // Stays false when either label is missing, even with the panel up. The arrows and the
    // final-action text depend on it, so they stay off in that case.
    bool F = false;
    const bool listsEmpty = BothListsEmpty();
    if (Find("GAMEMENU_inventory_label") && Find("GAMEMENU_list_label")) {
        F = IsFullyUp();
        if (F) {
            Set("GAMEMENU_inventory_label", "Visible", Bit(listsEmpty));
            Set("GAMEMENU_action_label", "Visible", "0");
            Set("GAMEMENU_list_label", "Visible", Bit(!listsEmpty));
        } else {
            Set("GAMEMENU_list_label", "Visible", "0");
            Set("GAMEMENU_action_label", "Visible", "0");
        }
    }

    const float now = Now();
    // A time of 0 means the panel was never opened. OpenPanel renews the time on every call, even
    // when the panel is already up, so the 30 units count from the last reason to keep it raised.
    // Opened at 100, it closes just after 130.
    if (m_fLastOpenTime != 0.0f && now > m_fLastOpenTime + kLowerAfter && m_bPanelUp)
        ClosePanel(nullptr);

    Set("GAMEMENU_TARGETINVCLOSE", "Visible", Bit(m_bPanelUp));
    Set("GAMEMENU_TARGETINVOPEN", "Visible", Bit(!m_bPanelUp));

    // The step is capped so that a long gap does not throw the spring: a gap of 2 advances it by
    // only 0.1. The cap also covers the first update, when the last time is still 0.
    const float dt = std::min(now - m_fLastUpdateTime, 0.1f);
    m_fLastUpdateTime = now;
    StepDampedSpring(m_ScrollSpring, dt);

    // An item in flight keeps the panel up. This follows the idle timer, so a panel lowered a
    // moment ago is raised again in the same update.
    if (!m_vReturnFlights.empty() || !m_vPickupFlights.empty())
        OpenPanel(nullptr);

    const std::string finalAction = FinalAction();
    // The text appears only once the panel is fully up and is blanked during the rise. It runs
    // after the label block above, because it replaces the list label chosen there with the action
    // label.
    auto showFinalAction = [&] {
        hxWidget* action = Find("GameMenuAction");
        if (F) {
            Set(action, "Text", finalAction);
            if (Find("GAMEMENU_inventory_label") && Find("GAMEMENU_list_label") && Find("GAMEMENU_action_label")) {
                Set("GAMEMENU_list_label", "Visible", "0");
                Set("GAMEMENU_action_label", "Visible", "1");
            }
        } else {
            Set(action, "Text", "");
        }
        OpenPanel(nullptr);
    };

    if (n == 0) {
        Set("GAMEMENU_itemname", "Visible", "0");
        Set("GAMEMENU_LArrow", "Visible", "0");
        Set("GAMEMENU_RArrow", "Visible", "0");
        Set("GAMEMENU_coulisse2", "Visible", "0");
        if (Find("GAMEMENU_TARGETINVCLOSE") && Find("GAMEMENU_TARGETINVOPEN") && !listsEmpty)
            OpenPanel(nullptr);
        Set("GAMEMENU_ListTarget", "Visible", Bit(F));
        ShowItemLines(F);
        if (Find("GameMenuAction")) {
            // With no items held, an object list takes precedence and the final action waits until
            // both lists are empty.
            if (listsEmpty && !finalAction.empty())
                showFinalAction();
            else
                Set("GameMenuAction", "Text", "");
        }
        return;
    }

    if (Find("GameMenuAction")) {
        if (!finalAction.empty())
            showFinalAction();
        else
            Set("GameMenuAction", "Text", "");
    }
    // Items show only when nothing else claims the strip: both lists empty, no final action and
    // the HUD not hidden.
    const bool inventoryMode = listsEmpty && finalAction.empty() && !m_bHudHidden;
    if (!inventoryMode) {
        OpenPanel(nullptr);
        // Fetched after OpenPanel, so a rise begun on this frame is taken into account. The list's
        // lines wait until that animation has paused.
        AnimationContainer* up = gAnimationManager ? gAnimationManager->GetAnimation(kPanelUp) : nullptr;
        ShowItemLines(up && up->m_bPaused);
        Set("GAMEMENU_itemname", "Visible", "0");
        Set("GAMEMENU_ListTarget", "Visible", "1");
        Set("GAMEMENU_LArrow", "Visible", "0");
        Set("GAMEMENU_RArrow", "Visible", "0");
        Set("GAMEMENU_coulisse2", "Visible", "0");
        // Item widgets are separate from the list, so each must be hidden or it would lie over the
        // list or action text.
        for (const InventoryItem& item : m_vItems)
            Set(item.inventoryWidgetName.c_str(), "Visible", "0");
        return;
    }

    ShowItemLines(false);
    // Asked again because the timer or a flight may have closed or reopened the panel since the
    // first check. On the frame the timer lowers it, the earlier value can still be true while
    // this one is false.
    const bool G = IsFullyUp();
    if (n <= kInventorySlots)
        m_ScrollSpring.m_target = 0.0f;
    // The position test keeps the arrows during a glide back. Dropping from 9 items to 8 while
    // scrolled by one sets the target to 0, and the arrows stay until the position falls to 0.01.
    const bool arrows = F && ((G && n > kInventorySlots) || m_ScrollSpring.m_position > 0.01f);
    Set("GAMEMENU_LArrow", "Visible", Bit(arrows));
    Set("GAMEMENU_RArrow", "Visible", Bit(arrows));
    Set("GAMEMENU_ListTarget", "Visible", "0");
    Set("GAMEMENU_coulisse2", "Visible", Bit(G && F));

    hxWidget* attached = gGameApp && gGameApp->m_pCursor ? gGameApp->m_pCursor->GetAttachedWidget() : nullptr;
    auto inList = [](const std::vector<InventoryFlight>& list, hxWidget* w) {
        for (const InventoryFlight& flight : list)
            if (flight.widget == w)
                return true;
        return false;
    };
    const bool pickupRunning = !m_vPickupFlights.empty();
    for (size_t i = 0; i < n; ++i) {
        hxWidget* w = Find(m_vItems[i].inventoryWidgetName.c_str());
        if (!w)
            continue;
        // A lent item belongs to the scene for now: only its visibility and depth are set here,
        // and a raised flag hides it. Place, size and callbacks are left alone.
        if (HasFlaggedName(m_vItems[i].inventoryWidgetName)) {
            Set(w, "Visible", Bit(!GetNameFlag(m_vItems[i].inventoryWidgetName)));
            Set(w, "zOrder", "103");
            continue;
        }
        // A flying widget stays visible even while the panel is still rising; resting items wait
        // until it is fully up.
        Set(w, "Visible", Bit(G || ContainsWidget(w)));
        Set(w, "Scale", "1.0");
        // Slots are 80 apart from 195. At position 0, item 0 lies at 195 and item 7 at 755; at
        // position 2, item 2 lies at 195. A fractional position gives the places in between, which
        // makes the glide.
        const std::string left =
            ValueToString<double>(kInventorySlotLeft + kInventorySlotStep * (static_cast<double>(i) - m_ScrollSpring.m_position));
        bool place = false;
        // While a pickup flight runs, the flying widget keeps the size and place its animation
        // gives it. Otherwise, widgets on the cursor or on a return flight keep their place but
        // still get the normal size.
        if (pickupRunning) {
            if (!inList(m_vPickupFlights, w)) {
                place = true;
            }
        } else {
            Set(w, "Width", "70");
            Set(w, "Height", "75");
            place = w != attached && !inList(m_vReturnFlights, w);
        }
        if (place) {
            if (pickupRunning) {
                Set(w, "Width", "70");
                Set(w, "Height", "75");
            }
            Set(w, "Top", ValueToString(kInventoryItemTop));
            Set(w, "Left", left);
            Set(w, "zOrder", "103");
        }
        // Set on every update, so a newly added item becomes clickable with no further setup.
        Set(w, "OnClickCallback", "INVItemClicked");
        Set(w, "OnMouseEnterCallback", "INVItemEnter");
        Set(w, "OnMouseLeaveCallback", "INVItemLeave");
    }
}

// ---- rising and falling ----

void TInventory::OpenPanel(void* info)
{
    // The time is renewed before the early return; otherwise repeated calls could not hold an
    // already raised panel open.
    m_fLastOpenTime = Now();
    if (m_bPanelUp)
        return;
    // Update passes null and raises the panel silently; a call that carries info also plays the
    // sound.
    if (info)
        PlaySound(kPanelSound);
    PlayOnce(kPanelUp);
    m_bPanelUp = true;
    Set("GAMEMENU_hud_curtain", "MaskImage", "Screen\\GameMenu\\hud_curtain_mask");
}

void TInventory::ClosePanel(void*)
{
    // A final action blocks closing without a sound. A list that still has entries blocks it too,
    // but only after the sound has played.
    if (!m_bPanelUp || !FinalAction().empty())
        return;
    PlaySound(kPanelSound);
    if (!BothListsEmpty())
        return;
    PlayOnce(kPanelDown);
    m_bPanelUp = false;
    Set("GAMEMENU_hud_curtain", "MaskImage", "Screen\\GameMenu\\hud_curtain");
}

namespace {

// The picture list's pictures lie in the scene's layouts, not the HUD's: they go and come with it.
void RefreshPictureList()
{
    if (gGameApp && gGameApp->m_pHOListPic)
        gGameApp->m_pHOListPic->RefreshFoundState(nullptr);
}

} // namespace

void TInventory::SlideHudIn()
{
    const std::string layout = m_pGameMenu ? m_pGameMenu->GetGameMenuLayout() : std::string();
    if (gLayoutManager && !layout.empty())
        SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(layout), "OffsetTop", "0");
    // The show animation plays only when the HUD was really hidden, so repeated calls merely set
    // the offset to 0 again.
    if (m_bHudHidden) {
        PlayOnce(kHudShow);
        m_bHudHidden = false;
    }
    RefreshPictureList();
}

void TInventory::HideHud()
{
    const std::string layout = m_pGameMenu ? m_pGameMenu->GetGameMenuLayout() : std::string();
    // The menu's widgets are moved 2000 down instead of being hidden, so their own Visible values
    // survive. The flag below also stops the pointer from raising the panel and takes the strip
    // out of its item view.
    if (gLayoutManager && !layout.empty())
        SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(layout), "OffsetTop", "2000");
    m_bHudHidden = true;
    RefreshPictureList();
}

// ---- scrolling ----

void TInventory::ScrollLeft(void*)
{
    // Slot places follow the scroll, so scrolling now would move the slots while an item is on its
    // way.
    if (!m_vReturnFlights.empty() || !m_vPickupFlights.empty())
        return;
    if (m_iScrollIndex > 0) {
        --m_iScrollIndex;
        m_ScrollSpring.m_target = static_cast<float>(m_iScrollIndex);
    }
}

void TInventory::ScrollRight(void*)
{
    if (!m_vReturnFlights.empty() || !m_vPickupFlights.empty())
        return;
    // Stops at the item count less 8. With 10 items, index 0 gives 9 and index 1 gives 8, so both
    // advance; index 2 gives 7 and stays. The cast to int keeps the result negative, not huge,
    // when the strip is empty.
    if (static_cast<int>(m_vItems.size()) - m_iScrollIndex - 1 >= kInventorySlots) {
        ++m_iScrollIndex;
        m_ScrollSpring.m_target = static_cast<float>(m_iScrollIndex);
    }
}

// ---- item and list callbacks ----

void TInventory::OnItemClicked(void* info)
{
    // Items scrolled out of the window are still placed and may be visible, so the window test is
    // what keeps them from being clicked. The listener is empty after ClearItems.
    if (InWindow(IndexOfWidget(hxCallbackSender(info))) && m_pItemListener)
        m_pItemListener->OnItemClick(hxCallbackSender(info));
}

void TInventory::OnItemEnter(void* info)
{
    hxWidget* w = hxCallbackSender(info);
    if (ContainsWidget(w))
        return;
    hxWidget* label = Find("GAMEMENU_itemname");
    if (!label)
        return;
    TCursorInterface* cursor = gGameApp ? gGameApp->m_pCursor : nullptr;
    const size_t i = IndexOfWidget(w);
    if (InWindow(i)) {
        Set(label, "Left", ValueToString(GetMouseX() + 50));
        Set(label, "Top", ValueToString(MouseY() + 10));
        // An unknown widget's index equals the item count and can still lie in the window: with 3
        // items, index 3 passes. The size test then gives an empty name instead of reading past
        // the end.
        Set(label, "Text", i < m_vItems.size() ? m_vItems[i].displayName : std::string());
        Set(label, "Visible", "1");
        if (cursor)
            cursor->SetKind(14);
    } else {
        Set(label, "Visible", "0");
        if (cursor)
            cursor->SetKind(1);
    }
}

void TInventory::OnItemLeave(void*)
{
    if (gGameApp && gGameApp->m_pCursor)
        gGameApp->m_pCursor->SetKind(1);
    Set("GAMEMENU_itemname", "Visible", "0");
}

void TInventory::OnListLeave(void*)
{
    if (gGameApp && gGameApp->m_pCursor)
        gGameApp->m_pCursor->SetKind(1);
}

bool TInventory::IsGoBackAvailable() const
{
    // Going back needs both the scene's consent and a list with entries; while the strip shows
    // items, this is false.
    return gGameApp && gGameApp->m_pCurScreen && gGameApp->m_pCurScreen->CanGoBack() && !BothListsEmpty();
}

void TInventory::OnListEnter(void*)
{
    if (gGameApp && gGameApp->m_pCurScreen && IsGoBackAvailable() && gGameApp->m_pCursor)
        gGameApp->m_pCursor->SetKind(5);
}

void TInventory::OnListClicked(void*)
{
    if (gGameApp && gGameApp->m_pCurScreen && IsGoBackAvailable())
        gGameApp->m_pCurScreen->GoBack();
}

// ---- items lent to the scene ----

void TInventory::AddFlaggedName(std::string name)
{
    // A name already lent keeps its current flag; a new one starts with the flag down, which makes
    // Update show it.
    if (!HasFlaggedName(name))
        m_vHeldItems.push_back({name, false});
}

void TInventory::RemoveFlaggedName(std::string name)
{
    for (auto it = m_vHeldItems.begin(); it != m_vHeldItems.end(); ++it)
        if (it->name == name) {
            m_vHeldItems.erase(it);
            return;
        }
}

bool TInventory::HasFlaggedName(std::string name) const
{
    for (const HeldItem& held : m_vHeldItems)
        if (held.name == name)
            return true;
    return false;
}

void TInventory::SetNameFlag(std::string name)
{
    // A name that was never lent is ignored, so AddFlaggedName has to come first.
    for (HeldItem& held : m_vHeldItems)
        if (held.name == name)
            held.flag = true;
}

void TInventory::ClearNameFlag(std::string name)
{
    for (HeldItem& held : m_vHeldItems)
        if (held.name == name)
            held.flag = false;
}

bool TInventory::GetNameFlag(std::string name) const
{
    for (const HeldItem& held : m_vHeldItems)
        if (held.name == name)
            return held.flag;
    // An unknown name gives the same answer as a lowered flag; ask HasFlaggedName first where the
    // difference matters, as Update does.
    return false;
}

// ---- the profile ----

void TInventory::Save(XmlElementRef root)
{
    if (!root)
        return;
    // The old element is removed so that saving again replaces the list and Load, which reads the
    // first match, finds the new one.
    if (XmlElementRef old = root.FirstChildElement("Inventory"))
        root.RemoveChild(old);
    XmlElementRef e = root.AppendChild("Inventory");
    e.SetAttribute("version", "1");
    for (const InventoryItem& item : m_vItems) {
        XmlElementRef o = e.AppendChild("Object");
        // Display names are held in the ANSI code page but written as UTF-8; Load converts them
        // back.
        o.SetAttribute("displayName", WideToUtf8(AnsiToWide(item.displayName)));
        o.SetAttribute("inventoryWidgetName", item.inventoryWidgetName);
        o.SetAttribute("bCloseInventory", item.bCloseInventory ? "1" : "0");
    }
}

void TInventory::Load(XmlElementRef root)
{
    // Everything in the layout is hidden first, so items of the previous state that the profile
    // lacks do not linger. Update then shows the ones held.
    if (gLayoutManager)
        SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(kInventoryLayout), "Visible", "0");
    m_vItems.clear();
    // A profile without the element gives an empty inventory.
    XmlElementRef e = root.FirstChildElement("Inventory");
    if (e) {
        for (XmlElementRef o = e.FirstChildElement("Object"); o; o = o.NextSiblingElement("Object")) {
            const char* display = o.Attribute("displayName");
            const char* widget = o.Attribute("inventoryWidgetName");
            const char* close = o.Attribute("bCloseInventory");
            const std::string ansi = WideToAnsi(Utf8ToWide(display ? display : ""));
            // The stored name goes through the text table again, and AddItem drops an object whose
            // widget name was already read. A missing or zero close attribute counts as false.
            AddItem(gLocTable.GetCommonString(ansi.c_str()), widget ? widget : "", 0, close && std::atoi(close) != 0,
                    false);
        }
    }
    RefreshView();
}
