// Built as the module "editor" (libeditor.so) beside the layout tests.
#include "TestEditor.h"

namespace {

// The library's only state. StartEditor and EditorMessage write it, and the test reads and clears
// it through the address TestEditorGetState returns. Reset drops only the records and the consumed
// codes, so the start count, window and send entry outlast it.
TestEditorState gState;

std::string Text(const char* text) { return text ? text : "<null>"; }

// Copies size bytes from the start of the record, so the caller must name a size the record really
// has. The copy stays readable once the sender's buffer is gone.
std::vector<unsigned char> Bytes(const hxEditorMessage* message, size_t size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(message);
    return std::vector<unsigned char>(p, p + size);
}

// The code decides which record type the pointer is cast to. A code with no case still leaves a
// record, but only with its code, flags and target.
int32_t EditorMessage(hxEditorMessage* message, int32_t sendFlags, const char* target)
{
    TestEditorRecord r;
    r.code = hxMessageCode(message);
    r.sendFlags = sendFlags;
    r.target = Text(target);
    switch (r.code) {
    case HXE_CLASS_NAME:
    case HXE_SELECTED:
    case HXE_UNSELECTED:
        r.texts = {Text(reinterpret_cast<const hxMsgName*>(message)->name)};
        break;
    case HXE_PROPERTY: {
        const auto* m = reinterpret_cast<const hxMsgProperty*>(message);
        r.texts = {Text(m->propertyName), Text(m->value)};
        r.values = {m->propertyType};
        break;
    }
    case HXE_PROPERTY_CHANGED: {
        const auto* m = reinterpret_cast<const hxMsgPropertyChanged*>(message);
        r.texts = {Text(m->widgetName), Text(m->propertyName), Text(m->oldValue), Text(m->newValue)};
        r.values = {m->propertyType, static_cast<int32_t>(m->flags)};
        break;
    }
    case HXE_WIDGET_STATE: {
        const auto* m = reinterpret_cast<const hxMsgWidgetState*>(message);
        r.texts = {Text(m->widgetName), Text(m->parentName)};
        r.values = {m->selected, m->hidden, m->frozen, m->zOrder};
        break;
    }
    case HXE_MOUSE_PRESS:
    case HXE_MOUSE_RELEASE:
        r.bytes = Bytes(message, HX_MOUSE_RECORD_SIZE);
        break;
    case HXE_MOUSE_DRAG:
        r.bytes = Bytes(message, HX_DRAG_RECORD_SIZE);
        break;
    default:
        break;
    }
    // Recorded before the answer is worked out, so a consumed message shows up in received as
    // well.
    gState.received.push_back(r);
    return gState.consume.count(r.code) ? 1 : 0;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void StartEditor(void* window, hxEditorMessageFn send,
                                                                    hxEditorMessageFn* editorCallback)
{
    ++gState.starts;
    gState.window = window;
    gState.send = send;
    *editorCallback = &EditorMessage;
}

extern "C" __attribute__((visibility("default"))) TestEditorState* TestEditorGetState() { return &gState; }
