// What a click in a scene does: the misclick penalty for rapid random clicking, a listed object found
// and flown to its line, pickable, task and hint objects collected, and the completion check.
#include "hogame/THiddenObjectGame.h"

#include "core/GameClock.h"
#include "hogame/FinishedFlight.h"
#include "hogame/GameApp.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/LayoutAppServices.h"
#include "layout/hxWidget.h"
#include "widgets/WidgetAppServices.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// Presses within this window of the real clock count toward a penalty; more than kPenaltyPresses
// start one.
constexpr float kPenaltyWindow = 2.0f;
constexpr size_t kPenaltyPresses = 5;
constexpr int kSoundFound = 2;
constexpr int kSoundItemClick = 5;

hxWidget* FindLayoutWidget(const std::string& name)
{
    // Covers both a missing layout manager and an empty name, so callers only need to test the
    // result for null.
    return gLayoutManager && !name.empty() ? gLayoutManager->FindWidget(name) : nullptr;
}

// The pointer is passed by reference so that the record's own field is cleared with the release; a
// second call on the same field then does nothing.
void Release(AnimationContainer*& animation)
{
    if (animation && gAnimationManager)
        gAnimationManager->ReleaseAnimation(animation);
    animation = nullptr;
}

// The animation goes first, because its keys drive the particle layout that is unloaded next. A
// layout number of 0 means none, and resetting it here keeps the same layout from being unloaded
// twice.
void ReleaseTail(AnimationContainer*& particles, int& layout)
{
    Release(particles);
    if (gLayoutManager && layout > 0)
        gLayoutManager->UnloadParticleLayout(layout);
    layout = 0;
}

} // namespace

// An interface set explicitly wins; otherwise the cursor object serves if it implements the
// interface. The result is null when neither does, so callers test it before use.
TClickPenaltyInterface* THiddenObjectGame::Penalty() const
{
    return m_pPenalty ? m_pPenalty : dynamic_cast<TClickPenaltyInterface*>(m_pCursor);
}

// Same rule as Penalty(), with the inventory object as the fallback. It may return null.
TFoundItemsInterface* THiddenObjectGame::FoundItems() const
{
    return m_pFoundItems ? m_pFoundItems : dynamic_cast<TFoundItemsInterface*>(m_pInventory);
}

// Same rule again, with the hint object as the fallback. It may return null.
TFoundEffectsInterface* THiddenObjectGame::FoundEffects() const
{
    return m_pFoundEffects ? m_pFoundEffects : dynamic_cast<TFoundEffectsInterface*>(m_pHint);
}

bool THiddenObjectGame::IsClickPenaltyActive() const
{
    const TClickPenaltyInterface* penalty = Penalty();
    return penalty && penalty->IsClickPenaltyActive();
}

bool THiddenObjectGame::IsItemAttached() const
{
    const TClickPenaltyInterface* penalty = Penalty();
    return penalty && penalty->IsItemAttached();
}

// Counts a press toward the misclick penalty. It returns true only when a penalty was already
// running; the press that starts one still returns false.
bool THiddenObjectGame::HandleMouseDown(int x, int y)
{
    // With both object lists empty there is nothing to search for, so presses are not counted at
    // all.
    if (!gGameApp || (gGameApp->m_pHOList->IsEmpty() && gGameApp->m_pHOListPic->IsEmpty()))
        return false;
    // Only presses under cursor kind 1 count. OnObjectMouseEnter switches to kind 14 over pieces
    // with a hand cursor, so a press there does not get this far.
    if (!m_pCursor || m_pCursor->GetKind() != 1 || IsItemAttached())
        return false;
    Vyrn::Widget* under = nullptr;
    // The layout layer's application holds the scene's widgets.
    if (Vyrn::gLayoutApp && Vyrn::gLayoutApp->GetWidgetManager())
        under = Vyrn::gLayoutApp->GetWidgetManager()->GetEnabledWidgetAt(x, y);
    if (auto* widget = dynamic_cast<hxWidget*>(under)) {
        const std::string name = widget->GetName();
        // Presses on the game menu's widgets are deliberate and must not add to the count.
        if (name.find("GAMEMENU_") != std::string::npos)
            return false;
        std::string layout = gLayoutManager ? gLayoutManager->FindLayoutOfWidget(name) : std::string();
        // Lower-casing makes the match below independent of how the layout path is written. The
        // lambda takes an unsigned char because std::tolower is undefined for negative values.
        std::transform(layout.begin(), layout.end(), layout.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (layout.find("screen\\trailer") != std::string::npos)
            return false;
    }
    const float now = static_cast<float>(GetRealTime());
    // Recorded before the penalty test, so presses made during a penalty enter the list too and
    // stay there until a later press prunes them by age.
    m_ClickTimes.push_back(now);
    if (IsClickPenaltyActive())
        return true;
    // A press exactly two seconds old still counts: at 10.0 an entry of 8.0 stays and one of 7.9
    // goes. Presses at 10.0, 10.3, 10.6, 10.9, 11.2 and 11.5 leave six entries, more than five, so
    // the sixth starts the penalty.
    m_ClickTimes.remove_if([now](float t) { return now > t + kPenaltyWindow; });
    if (m_ClickTimes.size() > kPenaltyPresses && Penalty())
        Penalty()->StartClickPenalty(now);
    return false;
}

// Callback entry for listed objects. Clicks are dropped while a penalty runs or an item hangs on
// the cursor; the rest is done by widget name in HandleObjectClick.
void THiddenObjectGame::OnObjectClick(void* info)
{
    if (IsClickPenaltyActive() || IsItemAttached())
        return;
    if (hxWidget* sender = hxCallbackSender(info))
        HandleObjectClick(sender->GetName());
}

void THiddenObjectGame::HandleObjectClick(const std::string& widgetName)
{
    if (widgetName.empty())
        return;
    // A click that reached an object gives back one counted press. Entries are appended in time
    // order, so the front one is the oldest. This happens before the lookup, so a blocked object
    // gives one back as well.
    if (!m_ClickTimes.empty())
        m_ClickTimes.pop_front();
    OnHiddenObjectClick(widgetName);
    // Looked up after the scene's click handler has run, so a widget that is gone by then ends the
    // click here.
    hxWidget* widget = FindLayoutWidget(widgetName);
    if (!widget)
        return;
    for (HiddenObject& record : m_HiddenObjects)
        for (int i = 0; i < record.count; ++i) {
            if (record.Widget[i] != widget)
                continue;
            // The flag is also cleared when a piece is collected below, so a repeated click on a
            // piece already in flight takes this branch and cannot collect it twice.
            if (!record.bAccesible[i]) {
                OnBlockedObjectClick(widget);
                return;
            }
            // The effect's position must be worked out before CollectHiddenObject, which rewrites
            // the widget's Left and Layer. With Left 900, width 60 and a layer offset of -200, x
            // becomes 930 and then 730.
            int x = static_cast<int>(widget->GetLeft()) + widget->GetWidth() / 2;
            std::string layer;
            widget->GetValueByName("Layer", layer);
            const int n = std::atoi(layer.c_str());
            // Layers outside the twelve have no scroll offset.
            if (gLayoutManager && n >= 0 && n < static_cast<int>(gLayoutManager->m_fLayerOffsetX.size()))
                x = static_cast<int>(static_cast<float>(x) + gLayoutManager->m_fLayerOffsetX[static_cast<size_t>(n)]);
            const int y = static_cast<int>(widget->GetTop()) + widget->GetHeight() / 2;
            if (TFoundEffectsInterface* found = FoundEffects())
                found->ShowFoundEffect(x, y, 0);
            PlayGameSound(kSoundFound);
            // Cleared before the flight starts, which also takes the piece out of the hint search.
            // bFound stays false until the flight ends and SetSubObjectFound runs.
            record.bAccesible[i] = false;
            // The companion widget with the "_sh" suffix does not fly along, so it is hidden as
            // the object leaves its place.
            if (hxWidget* shadow = FindLayoutWidget(widgetName + "_sh"))
                shadow->SetValueByName("Visible", "0", 0);
            CollectHiddenObject(record, i);
            return;
        }
}

// Runs when a flight's body animation ends. The container pointer is the only link back to the
// object, so hidden, task and hint records are searched for it in turn.
void THiddenObjectGame::OnFlyOutFinished(void* info)
{
    AnimationContainer* finished = FinishedAnimation(info);
    if (!finished)
        return;
    for (HiddenObject& record : m_HiddenObjects)
        for (int i = 0; i < record.count; ++i)
            if (record.Animation[i] == finished) {
                // Releasing first leaves the slot null before the found call, so FinishFlyOuts
                // would no longer take this piece for one in flight.
                Release(record.Animation[i]);
                // A copy: the found call may change the records.
                const std::string name = record.displayName;
                SetSubObjectFound(name, i);
                return;
            }
    bool taskFound = false;
    // Goes by index and reads the size anew each time, and the names are copied out before the
    // scene's handlers are called, so no reference into the vector is held across them.
    for (size_t k = 0; k < m_TaskObjects.size(); ++k) {
        if (m_TaskObjects[k].Animation != finished)
            continue;
        // Freed here like the other flights' containers, so the record holds no finished flight.
        Release(m_TaskObjects[k].Animation);
        m_TaskObjects[k].bVisible = false;
        const std::string widgetName = m_TaskObjects[k].widgetName;
        const std::string item = m_TaskObjects[k].taskItemName;
        HideTaskObject(widgetName);
        taskObjectsFoundList.push_back(item);
        OnTaskObjectFound(item);
        RefreshObjectWidgets();
        taskFound = true;
    }
    if (taskFound)
        return;
    for (HintObject& h : m_HintObjects)
        if (h.Animation == finished) {
            // The coin is not given here but in OnFlyOutParticlesFinished, once the tail has ended
            // as well.
            Release(h.Animation);
            h.bVisible = false;
            HideHintObject(h.widgetName);
            RefreshObjectWidgets();
        }
}

// Counterpart of OnFlyOutFinished for the particle tails, which are played 30 frames longer than
// the bodies. It frees the tail and its layout; whether the object counts as found was settled
// when the body landed.
void THiddenObjectGame::OnFlyOutParticlesFinished(void* info)
{
    AnimationContainer* finished = FinishedAnimation(info);
    if (!finished)
        return;
    for (HiddenObject& record : m_HiddenObjects)
        for (int i = 0; i < record.count; ++i)
            if (record.PAnimation[i] == finished) {
                ReleaseTail(record.PAnimation[i], record.ParticleLayout[i]);
                return;
            }
    for (TaskObject& t : m_TaskObjects)
        if (t.PAnimation == finished) {
            ReleaseTail(t.PAnimation, t.ParticleLayout);
            RefreshObjectWidgets();
            return;
        }
    for (HintObject& h : m_HintObjects)
        if (h.PAnimation == finished) {
            Release(h.PAnimation);
            // The reward of a hint object comes with the end of its tail, not with the click or
            // the landing.
            if (TFoundEffectsInterface* found = FoundEffects())
                found->AddCoin();
            if (gLayoutManager && h.ParticleLayout > 0)
                gLayoutManager->UnloadParticleLayout(h.ParticleLayout);
            h.ParticleLayout = 0;
            RefreshObjectWidgets();
            return;
        }
}

// Books one piece as found, from a landed flight or from FinishFlyOuts. It takes a name and an
// index instead of a reference and checks both, so a record that has gone meanwhile is ignored.
void THiddenObjectGame::SetSubObjectFound(const std::string& displayName, int index)
{
    const int r = FindHiddenObject(displayName);
    if (r < 0 || index < 0 || index >= m_HiddenObjects[static_cast<size_t>(r)].count)
        return;
    // Set before the refresh and the count, so that both work from the updated record.
    m_HiddenObjects[static_cast<size_t>(r)].bFound[index] = true;
    RefreshObjectWidgets();
    if (m_pObjectList)
        m_pObjectList->SetFoundCount(displayName, CountFoundSubObjects(displayName));
    // The records may change in the scene's handlers: read what is needed first.
    const HiddenObject& record = m_HiddenObjects[static_cast<size_t>(r)];
    hxWidget* widget = record.Widget[index];
    const std::string inventoryWidget = record.InventoryWidget[index];
    OnSubObjectFound(widget ? widget->GetName() : "");
    // A named inventory widget marks a piece that also goes into the inventory. Without an intake
    // the item is not added, but the scene is still told.
    if (!inventoryWidget.empty()) {
        if (TFoundItemsInterface* intake = FoundItems())
            intake->AddItem(displayName, inventoryWidget, 0, true, true);
        OnSubObjectToInventory(widget, inventoryWidget);
    }
    // Comes last, so the scene's own handlers have run before completion is tested. The check
    // reads the records afresh and copes with a list that was emptied on the way.
    CheckAllObjectsFound();
}

// Called after each piece is booked; the first missing piece ends it. An empty record list does
// not count as complete, and nothing happens once the game end has been called.
void THiddenObjectGame::CheckAllObjectsFound()
{
    if (bGameEndCalled || m_HiddenObjects.empty())
        return;
    for (const HiddenObject& record : m_HiddenObjects) {
        // '*' objects may be found but are never needed.
        if (!record.displayName.empty() && record.displayName[0] == '*')
            continue;
        // A record can stand for several pieces and needs all of them: with a count of 3 and two
        // found, the scene goes on.
        for (int i = 0; i < record.count; ++i)
            if (!record.bFound[i])
                return;
    }
    if (gGameApp)
        gGameApp->m_SoundEffects.PlayTaskDone();
    OnAllObjectsFound();
}

// Ends the flights of hidden objects at once and books each one as if it had landed. Task and hint
// flights are left alone.
void THiddenObjectGame::FinishFlyOuts()
{
    for (size_t r = 0; r < m_HiddenObjects.size(); ++r)
        // A find may change the records (a scene that completes resets them): bounds are read anew.
        for (int i = 0; r < m_HiddenObjects.size() && i < m_HiddenObjects[r].count; ++i) {
            HiddenObject& record = m_HiddenObjects[r];
            // Must be read before Release clears the pointer. A piece that had already landed and
            // only trails particles loses its tail but is not booked a second time.
            const bool flying = record.Animation[i] != nullptr;
            Release(record.Animation[i]);
            ReleaseTail(record.PAnimation[i], record.ParticleLayout[i]);
            if (!flying)
                continue;
            // Copied because the record may be gone once SetSubObjectFound has run; the reference
            // above is not used after that call.
            const std::string name = record.displayName;
            SetSubObjectFound(name, i);
            if (m_HiddenObjects.empty()) {
                // The scene reset its records on completion: the zoom frames' tails stop too.
                if (gGameApp && gGameApp->m_pZoomFrame)
                    gGameApp->m_pZoomFrame->StopTailParticles();
                if (gGameApp && gGameApp->m_pMiniZoomFrame)
                    gGameApp->m_pMiniZoomFrame->StopTailParticles();
                if (m_pObjectList)
                    m_pObjectList->Clear();
                return;
            }
        }
    if (m_pObjectList)
        m_pObjectList->Clear();
}

// ---- hovering ----

void THiddenObjectGame::OnObjectMouseEnter(void* info)
{
    hxWidget* sender = hxCallbackSender(info);
    for (const HiddenObject& record : m_HiddenObjects)
        for (int i = 0; i < record.count; ++i)
            if (sender && record.Widget[i] == sender && record.bHandCursor[i]) {
                SetCursorKind(14);
                return;
            }
    // Pieces without a hand cursor end up here too. Kind 1 is the one HandleMouseDown counts, so
    // hovering such a piece gives no sign of it and presses on it enter the count.
    SetCursorKind(1);
}

namespace {

// Compares names, since these records are matched by widget name while hidden objects are matched
// by widget pointer. A null sender is in no list.
template <class Record>
bool Lists(const std::vector<Record>& records, hxWidget* sender)
{
    if (!sender)
        return false;
    for (const Record& r : records)
        if (r.widgetName == sender->GetName())
            return true;
    return false;
}

} // namespace

// Leaves the cursor as it is when the sender is not listed, and keeps the cursor of an attached
// item.
void THiddenObjectGame::OnPickableObjectMouseEnterCallback(void* info)
{
    if (Lists(m_PickableObjects, hxCallbackSender(info)) && !IsItemAttached())
        SetCursorKind(14);
}

void THiddenObjectGame::OnTaskObjectMouseEnterCallback(void* info)
{
    if (Lists(m_TaskObjects, hxCallbackSender(info)) && !IsItemAttached())
        SetCursorKind(14);
}

// ---- pickable, task and hint clicks ----

// A click on a pickable, task or hint object: the click sound, then each record of that widget,
// unless the misclick penalty holds the cursor.
template <class Record, class Click>
void THiddenObjectGame::ClickRecordsOf(void* info, std::vector<Record>& records, Click click)
{
    hxWidget* sender = hxCallbackSender(info);
    if (IsClickPenaltyActive() || !sender)
        return;
    // Played before the search, so the click sounds even when no record matches.
    PlayGameSound(kSoundItemClick);
    const std::string name = sender->GetName();
    // The size is read again on each pass because the handler may change the vector. The pointer
    // handed over is good for that call only, as growth of the vector would move the records.
    for (size_t k = 0; k < records.size(); ++k)
        if (records[k].widgetName == name)
            (this->*click)(sender, &records[k]);
}

void THiddenObjectGame::OnPickableObjectClickCallback(void* info)
{
    ClickRecordsOf(info, m_PickableObjects, &THiddenObjectGame::OnPickableObjectClick);
}

void THiddenObjectGame::OnTaskObjectClickCallback(void* info)
{
    ClickRecordsOf(info, m_TaskObjects, &THiddenObjectGame::OnTaskObjectClick);
}

void THiddenObjectGame::OnHintObjectClickCallback(void* info)
{
    ClickRecordsOf(info, m_HintObjects, &THiddenObjectGame::OnHintObjectClick);
}

// A pickable goes into the inventory straight away, and its pickup flight is left to the intake,
// so no animation is stored in the record. The flight is played only if the item's inventory
// widget exists.
void THiddenObjectGame::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    if (TFoundItemsInterface* intake = FoundItems()) {
        intake->AddItem(record->invName, record->invWidgetName, 0, true, true);
        if (FindLayoutWidget(record->invWidgetName))
            intake->PlayPickupFlyout(widget, record->invWidgetName);
    }
    // Takes the object out of the hint search in FindHintablePickableObject.
    record->bVisible = false;
}

// Only starts the flight. The item enters taskObjectsFoundList when the flight lands in
// OnFlyOutFinished.
void THiddenObjectGame::OnTaskObjectClick(hxWidget* widget, TaskObject* record)
{
    CollectTaskObject(widget, *record);
}

void THiddenObjectGame::OnHintObjectClick(hxWidget* widget, HintObject* record)
{
    CollectHintObject(widget, *record);
    // Unlike a task object, a hint object is listed as found at the click and not at the landing.
    hintObjectsFoundList.push_back(record->widgetName);
}
