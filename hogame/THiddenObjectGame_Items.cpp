// Items on the cursor: taking a usable item from the scene or an item from the strip, using it on
// its target, the targets' hover cursors, and the outlines that show where the held item belongs.
#include "hogame/THiddenObjectGame.h"

#include "hogame/GameApp.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxWidget.h"

namespace {

constexpr int kUsableClickSound = 6;
constexpr int kInventoryClickSound = 7;

} // namespace

// ---- targets ----

void THiddenObjectGame::OnTargetObjectClickCallback(void* info)
{
    if (IsClickPenaltyActive())
        return;
    hxWidget* sender = hxCallbackSender(info);
    if (!sender)
        return;
    const int sound = GetTargetSound(sender);
    if (sound > 0)
        PlayGameSound(sound);
    hxWidget* held = m_pCursor ? m_pCursor->GetAttachedWidget() : nullptr;
    if (held) {
        for (UsableObject& usable : m_UsableObjects) {
            if (usable.onWidgetName == sender->GetName() && usable.widgetName == held->GetName()) {
                OnUsableObjectUsed(&usable);
                return;
            }
        }
    }
    OnTargetClick(sender);
}

void THiddenObjectGame::OnTargetObjectMouseEnterCallback(void* info)
{
    hxWidget* sender = hxCallbackSender(info);
    if (!sender)
        return;
    for (const TargetObject& target : m_TargetObjects) {
        if (target.Widget != sender->GetName())
            continue;
        const int kind = target.Cursor;
        OnTargetMouseEnter(target.Widget);
        if (!(m_pCursor && m_pCursor->GetAttachedWidget()))
            SetCursorKind(kind);
        return;
    }
}

void THiddenObjectGame::OnTargetObjectMouseLeaveCallback(void* info)
{
    hxWidget* sender = hxCallbackSender(info);
    if (sender) {
        const std::string name = sender->GetName();
        // The handler may change the records.
        const std::vector<TargetObject> targets = m_TargetObjects;
        for (const TargetObject& target : targets)
            if (target.Widget == name)
                OnTargetMouseLeave(name);
    }
    SetCursorKind(1);
}

// ---- usable items of the scene ----

void THiddenObjectGame::OnUsableObjectClickCallback(void* info)
{
    hxWidget* sender = hxCallbackSender(info);
    if (IsClickPenaltyActive() || !sender)
        return;
    PlayGameSound(kUsableClickSound);
    const std::string name = sender->GetName();
    for (size_t i = 0; i < m_UsableObjects.size(); ++i)
        if (m_UsableObjects[i].widgetName == name)
            OnUsableObjectClick(sender);
}

void THiddenObjectGame::OnUsableObjectClick(hxWidget* widget)
{
    if (m_pCursor && !m_pCursor->GetAttachedWidget())
        m_pCursor->AttachWidget(widget, 2, false);
}

void THiddenObjectGame::OnUsableObjectMouseEnterCallback(void* info)
{
    hxWidget* sender = hxCallbackSender(info);
    if (!sender || (m_pCursor && m_pCursor->GetAttachedWidget()))
        return;
    for (const UsableObject& usable : m_UsableObjects)
        if (usable.widgetName == sender->GetName()) {
            SetCursorKind(14);
            return;
        }
}

void THiddenObjectGame::OnUsableObjectUsed(UsableObject* record)
{
    if (!record)
        return;
    const std::string target = record->onWidgetName;
    RemoveTargetObject(target);
    record->bVisible = false;
    // Detaching also cancels the pending release: the used item does not fly back.
    if (m_pCursor)
        m_pCursor->AttachWidget(nullptr, 0, true);
    RefreshObjectWidgets();
}

// ---- items from the strip ----

void THiddenObjectGame::OnItemClick(hxWidget* item)
{
    if (!item || (m_pInventory && m_pInventory->ContainsWidget(item)))
        return;
    PlayGameSound(kInventoryClickSound);
    if (m_pCursor) {
        if (hxWidget* held = m_pCursor->GetAttachedWidget())
            if (CanCombineItems(item, held))
                return;
        m_pCursor->AttachWidget(item, 1, true);
    }
}

// ---- outlines ----

void THiddenObjectGame::UpdateStencils()
{
    // Scenes call this every step; it is where the hint manager's clock runs too.
    if (m_pHint)
        m_pHint->Update();
    hxWidget* held = m_pCursor ? m_pCursor->GetAttachedWidget() : nullptr;
    for (const StencilObject& stencil : m_StencilObjects) {
        hxWidget* w = gLayoutManager ? gLayoutManager->FindWidget(stencil.Widget) : nullptr;
        if (w)
            w->SetValueByName("Visible", held && stencil.InventoryWidget == held->GetName() ? "1" : "0", 0);
    }
}
