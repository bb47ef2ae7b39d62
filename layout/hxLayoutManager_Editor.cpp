// The editor bridge: the one message entry, the layout manager's own codes, and attaching the
// external editor library.
#include <cstring>

#include "core/VyrnUtil.h"
#include "layout/LayoutAppServices.h"
#include "layout/hxLayerHooks.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidgetClassRegistry.h"

// The first non-zero answer from the attached editor, the animation manager or a widget ends the
// delivery and becomes the return value, so receivers further down do not see that message. Zero
// means that nobody claimed it, and a null message gives zero as well.
int32_t hxSendEditorMessage(hxEditorMessage* message, int32_t sendFlags, const char* target)
{
    if (!message)
        return 0;
    hxLayoutManager* manager = gLayoutManager;
    const int32_t code = hxMessageCode(message);
    // The layout manager's result stays with it.
    if (manager && code >= HX_EDITOR_CODE_MIN && code <= HX_EDITOR_CODE_MAX)
        manager->HandleEditorMessage(message);
    // The global is read again because handling the message above can run a whole load or unload;
    // everything below works with the manager as it stands now.
    manager = gLayoutManager;
    if (manager && manager->m_pfnEditorCallback) {
        if (const int32_t result = manager->m_pfnEditorCallback(message, sendFlags, target))
            return result;
    }
    if (gAnimationHooks) {
        if (const int32_t result = gAnimationHooks->HandleEditorMessage(message))
            return result;
    }
    // Codes that widgets do not handle stop here, before any name lookup or walk over the map.
    if (!manager || !hxWidgetsHandleCode(code))
        return 0;

    // Animations address one widget by name many times a frame: no walk for them.
    if (!(sendFlags & (HX_SEND_ALL_WIDGETS | HX_SEND_SELECTED))) {
        if (!(sendFlags & HX_SEND_TARGET) || !target)
            return 0;
        hxWidget* widget = manager->FindWidget(target);
        return widget ? widget->HandleEditorMessage(message, sendFlags, target) : 0;
    }

    // A widget may remove itself, or others, while handling a message: step by name, looking the
    // next one up after every delivery.
    auto& widgets = manager->m_mapWidgets;
    auto it = widgets.begin();
    while (it != widgets.end()) {
        // The name is copied, not referenced, because the delivery below may erase this map entry
        // and its key with it.
        const std::string name = it->first;
        hxWidget* widget = it->second;
        const bool deliver = (sendFlags & HX_SEND_ALL_WIDGETS) || ((sendFlags & HX_SEND_SELECTED) && widget->m_bSelected) ||
                             ((sendFlags & HX_SEND_TARGET) && target && name == target);
        if (deliver) {
            if (const int32_t result = widget->HandleEditorMessage(message, sendFlags, target))
                return result;
        }
        // The search goes by value, so it works even if this widget's entry is gone. With widgets
        // a, b and c, when a removes b during its delivery, the next step lands on c. An iterator
        // kept across the delivery could point at an erased entry.
        it = widgets.upper_bound(name);
    }
    return 0;
}

int hxLayoutManager::HandleEditorMessage(hxEditorMessage* message)
{
    char text[HX_EDITOR_TEXT_SIZE];
    switch (hxMessageCode(message)) {
    case HXE_CREATE_WIDGET: {
        const auto* msg = reinterpret_cast<const hxMsgCreateWidget*>(message);
        if (msg->className && msg->widgetName)
            CreateWidget(msg->className, msg->widgetName, nullptr);
        return 0;
    }
    case HXE_LIST_CLASSES:
        ListWidgetClasses();
        return 0;
    case HXE_SAVE_LAYOUT:
        // The editor codes for saving and loading answer 1 for success and 2 for failure, so that
        // neither looks like the 0 of an unhandled code. Only a direct caller sees this, since
        // hxSendEditorMessage drops the value.
        return SaveLayout(hxReadText(message, HXO_FILE_NAME, text)) ? 1 : 2;
    case HXE_LOAD_LAYOUT:
        return LoadLayout(hxReadText(message, HXO_FILE_NAME, text), true) ? 1 : 2;
    case HXE_RENAME_WIDGET: {
        // The old name may still be held in the first buffer while the new one is read, so the
        // second name needs a buffer of its own.
        char newName[HX_EDITOR_TEXT_SIZE];
        RenameWidget(hxReadText(message, HXO_OLD_NAME, text), hxReadText(message, HXO_NEW_NAME, newName));
        return 0;
    }
    case HXE_UNLOAD_ALL:
        UnloadAllLayouts();
        return 0;
    case HXE_SCROLL: {
        const float fraction = hxReadField<float>(message, HXO_SCROLL_FRACTION);
        // The message carries a fraction of the scroll range, not pixels: 0.5 with a range of 400
        // scrolls to 200.
        SetScrollPosition(fraction * static_cast<float>(static_cast<unsigned>(GetScrollRange())));
        return 0;
    }
    default:
        return 0;
    }
}

void hxLayoutManager::ListWidgetClasses()
{
    for (const auto& entry : gWidgetClassRegistry.Classes()) {
        // The message lives on the stack and its name points into the registry's key, so it is
        // only good for the duration of the send.
        hxMsgName msg{HXE_CLASS_NAME, entry.first.c_str()};
        hxSendEditorMessage(reinterpret_cast<hxEditorMessage*>(&msg), HX_SEND_EVERYONE, nullptr);
    }
}

bool hxLayoutManager::RenameWidget(const std::string& oldName, const std::string& newName)
{
    // Without this case a rename to the same name would be refused below as already in use.
    if (oldName == newName)
        return m_mapWidgets.count(oldName) != 0;
    auto it = m_mapWidgets.find(oldName);
    if (it == m_mapWidgets.end())
        return false;
    if (m_mapWidgets.count(newName)) {
        DebugPrint("RenameWidget: \"%s\" is in use; \"%s\" keeps its name\n", newName.c_str(), oldName.c_str());
        return false;
    }
    // The map node is moved rather than erased and created again, so the widget itself is
    // untouched. The layout sets hold widget pointers, not names, and stay valid without any
    // change.
    auto node = m_mapWidgets.extract(it);
    node.key() = newName;
    auto inserted = m_mapWidgets.insert(std::move(node));
    inserted.position->second->m_szName = inserted.position->first;

    // Sent only after the map key and the widget's own name agree, so a receiver that looks
    // widgets up finds the new name.
    hxEditorMessage renamed{HXE_WIDGET_RENAMED};
    hxSendEditorMessage(&renamed, HX_SEND_EVERYONE, nullptr);
    return true;
}

bool hxLayoutManager::AttachEditor()
{
    m_hEditorModule = plat::LoadLibrary(HX_EDITOR_LIBRARY);
    if (!m_hEditorModule) {
        DebugPrint("No editor attached: %s\n", plat::DynLibLastError().c_str());
        return false;
    }
    auto start = plat::GetProc<hxStartEditorFn>(m_hEditorModule, HX_EDITOR_ENTRY);
    if (!start) {
        DebugPrint("No editor attached: %s has no %s\n", HX_EDITOR_LIBRARY, HX_EDITOR_ENTRY);
        return false;
    }
    void* window = Vyrn::gLayoutApp ? Vyrn::gLayoutApp->GetMainWindowHandle() : nullptr;
    // The editor receives the address of the callback member and can fill it in. From then on
    // hxSendEditorMessage passes messages to it; while the member is null that step is skipped.
    start(window, &hxSendEditorMessage, &m_pfnEditorCallback);
    return true;
}
