/*
 * Keeps dialogs by id and in order of arrival, shows them on the widget manager when there is one,
 * and deletes widgets late. A dialog enters through AddDialog, which fills both containers, adds
 * it as a child and gives a modal one its layer; KillDialog undoes these steps and hands it to
 * SafeDelete. FlushDeferredDeletes empties that queue, so until then a killed dialog still exists
 * but is no longer found by id.
 */
#include "widgets/WidgetAppServices.h"

#include <utility>

#include "platform/Clipboard.h"
#include "widgets/Dialog.h"
#include "widgets/WidgetManager.h"

namespace Vyrn {

WidgetAppServices* gWidgetApp = nullptr;

WidgetAppServices::~WidgetAppServices()
{
    FlushDeferredDeletes();
    // Whatever is still registered would otherwise be lost with the registry.
    const std::map<int32_t, Dialog*> dialogs = std::move(m_mapDialogsById);
    // The registry is emptied before the first delete, so a dialog destructor that asks for an id
    // finds nothing.
    m_mapDialogsById.clear();
    m_lstDialogsInOrder.clear();
    for (const auto& entry : dialogs)
        delete entry.second;
}

bool WidgetAppServices::PumpAndStep(bool* updated)
{
    if (updated)
        *updated = false;
    return false;
}

void WidgetAppServices::SafeDelete(Widget* widget)
{
    if (widget)
        m_vPendingDeletes.push_back(widget);
}

void WidgetAppServices::FlushDeferredDeletes()
{
    // A destructor may queue more; take the list first.
    while (!m_vPendingDeletes.empty()) {
        std::vector<Widget*> pending;
        // After the swap the member is empty, so a push_back from a destructor cannot disturb the
        // loop below; the outer loop picks up the new entries. Duplicates are not filtered: a
        // widget must be queued only once.
        pending.swap(m_vPendingDeletes);
        for (Widget* widget : pending)
            delete widget;
    }
}

std::string WidgetAppServices::GetString(const std::string& key, const std::string& defaultText)
{
    (void)key;
    return defaultText;
}

void WidgetAppServices::SetClipboardText(const std::string& text) { plat::SetClipboardText(text); }

std::string WidgetAppServices::GetClipboardText() { return plat::GetClipboardText(); }

Dialog* WidgetAppServices::NewDialog(int id, bool modal, const std::string& title, const std::string& body,
                                     const std::string& bottomText, int buttonSet)
{
    return new Dialog(id, modal, title, body, bottomText, buttonSet);
}

Dialog* WidgetAppServices::DoDialog(int id, bool modal, const std::string& title, const std::string& body,
                                    const std::string& bottomText, int buttonSet)
{
    KillDialog(id);
    Dialog* dialog = NewDialog(id, modal, title, body, bottomText, buttonSet);
    AddDialog(id, dialog);
    return dialog;
}

Dialog* WidgetAppServices::GetDialog(int id)
{
    auto it = m_mapDialogsById.find(id);
    return it == m_mapDialogsById.end() ? nullptr : it->second;
}

void WidgetAppServices::AddDialog(int id, Dialog* dialog)
{
    // Runs before the null test, so a null dialog just clears the id.
    KillDialog(id);
    if (!dialog)
        return;
    if (dialog->m_iWidth == 0) {
        // With an 800 by 600 application the dialog gets width 400 at x 200, y 120; its height
        // follows from that width.
        const int width = m_iWidth / 2;
        dialog->SetBoundsAndLayout((m_iWidth - width) / 2, m_iHeight / 5, width, dialog->GetPreferredHeight(width));
    }
    m_mapDialogsById[id] = dialog;
    m_lstDialogsInOrder.push_back(dialog);
    if (m_pWidgetManager)
        m_pWidgetManager->AddChild(dialog);
    if (dialog->IsModal()) {
        if (m_pWidgetManager)
            m_pWidgetManager->PushModalLayer(dialog, m_pWidgetManager->m_DialogModalMasks);
        OnModalDialogOpened();
    }
}

void WidgetAppServices::AddDialog(Dialog* dialog)
{
    if (dialog)
        AddDialog(dialog->m_iDialogId, dialog);
}

bool WidgetAppServices::KillDialog(int id, bool removeWidget, bool deleteDialog)
{
    auto it = m_mapDialogsById.find(id);
    if (it == m_mapDialogsById.end())
        return false;
    Dialog* dialog = it->second;
    // Both containers drop the dialog before the manager is called, so a callback during the
    // removal can no longer find it by id or kill it again.
    m_lstDialogsInOrder.remove(dialog);
    m_mapDialogsById.erase(it);
    // deleteDialog alone also takes the widget out: the tree must not keep a dialog that is queued
    // for deletion.
    if ((removeWidget || deleteDialog) && m_pWidgetManager)
        m_pWidgetManager->RemoveChild(dialog);
    if (dialog->IsModal()) {
        OnModalDialogClosed();
        if (m_pWidgetManager)
            m_pWidgetManager->PopModalLayer(dialog);
    }
    if (deleteDialog)
        SafeDelete(dialog);
    return true;
}

bool WidgetAppServices::KillDialog(int id) { return KillDialog(id, true, true); }

bool WidgetAppServices::KillDialog(Dialog* dialog) { return dialog ? KillDialog(dialog->m_iDialogId) : false; }

int WidgetAppServices::GetDialogCount() { return static_cast<int>(m_mapDialogsById.size()); }

void WidgetAppServices::OnModalDialogOpened() {}

void WidgetAppServices::OnModalDialogClosed() {}

void WidgetAppServices::OnDialogButtonPress(int dialogId, int buttonId)
{
    // Dialog 7 reports its first button as 2007 and its second as 3007; other button ids are
    // dropped.
    if (buttonId == DIALOG_FIRST_BUTTON_ID)
        OnButtonPress(dialogId + DIALOG_FIRST_BUTTON_OFFSET);
    else if (buttonId == DIALOG_SECOND_BUTTON_ID)
        OnButtonPress(dialogId + DIALOG_SECOND_BUTTON_OFFSET);
}

void WidgetAppServices::OnDialogButtonRelease(int dialogId, int buttonId)
{
    if (buttonId == DIALOG_FIRST_BUTTON_ID)
        OnButtonRelease(dialogId + DIALOG_FIRST_BUTTON_OFFSET);
    else if (buttonId == DIALOG_SECOND_BUTTON_ID)
        OnButtonRelease(dialogId + DIALOG_SECOND_BUTTON_OFFSET);
}

} // namespace Vyrn
