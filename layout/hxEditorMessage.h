#pragma once
// The editor message: a 32-bit code followed by its payload, the one record the layout layer, its
// widgets, the animation code and the external screen editor exchange through hxSendEditorMessage.
// The editor library is built against this header too, so the layouts below are a binary contract.
//
// Records that carry text pointers hold 64-bit pointers at their natural alignment (the structs
// below, with their offsets checked); records without pointers keep their packed byte layout and are
// read and written field by field at the offsets named here. Inline texts are 260 bytes, NUL-ended.
#include <cstddef>
#include <cstdint>
#include <cstring>

struct hxEditorMessage {
    int32_t code;
};

// Send flags: which widgets a message reaches.
inline constexpr int32_t HX_SEND_SELECTED = 1;
inline constexpr int32_t HX_SEND_ALL_WIDGETS = 2;
inline constexpr int32_t HX_SEND_TARGET = 4;
inline constexpr int32_t HX_SEND_EVERYONE = -1;

inline constexpr int32_t HX_EDITOR_CODE_MIN = 1;
inline constexpr int32_t HX_EDITOR_CODE_MAX = 49;
inline constexpr size_t HX_EDITOR_TEXT_SIZE = 260;

enum hxEditorCode : int32_t {
    HXE_CREATE_WIDGET = 1,
    HXE_LIST_CLASSES = 2,
    HXE_CLASS_NAME = 3,
    HXE_SELECT_RECT = 4,
    HXE_MOVE_BY = 5,
    HXE_MOUSE_PRESS = 6,
    HXE_MOUSE_RELEASE = 7,
    HXE_MOUSE_DRAG = 8,
    HXE_SELECTED = 9,
    HXE_UNSELECTED = 10,
    HXE_SET_SELECTION = 11,
    HXE_PROPERTY = 12,
    HXE_REQUEST_PROPERTIES = 13,
    HXE_SET_PROPERTY = 14,
    HXE_PROPERTY_CHANGED = 15,
    HXE_RECORD = 16,
    HXE_SET_FRAME = 17,
    HXE_GAME_UPDATE = 18,
    HXE_REQUEST_STATE = 19,
    HXE_WIDGET_STATE = 20,
    HXE_WIDGET_CREATED = 21,
    HXE_SAVE_ANIMATION = 22,
    HXE_LOAD_ANIMATION = 23,
    HXE_SAVE_LAYOUT = 24,
    HXE_LOAD_LAYOUT = 25,
    HXE_WIDGET_REMOVED = 26,
    HXE_RENAME_WIDGET = 27,
    HXE_DELETE_WIDGET = 28,
    HXE_WIDGET_RENAMED = 29,
    HXE_DELETE_KEYS = 30,
    HXE_KEYS_CHANGED = 31,
    HXE_UNLOAD_ALL = 32,
    HXE_NEW_ANIMATION = 33,
    HXE_PATH_DISPLAY = 34,
    HXE_INSERT_FRAMES = 35,
    HXE_DELETE_FRAMES = 36,
    HXE_CONTROLLER_TYPE = 37,
    HXE_STEP_KEYS = 38,
    HXE_CLEAR_STEP_KEYS = 39,
    HXE_ANIMATION_RANGES = 40,
    HXE_SET_RANGES = 41,
    HXE_HIDE = 42,
    HXE_FREEZE = 43,
    HXE_KEY_DOWN = 44,
    HXE_LIST_KEYS = 45,
    HXE_KEY_INFO = 46,
    HXE_SELECT_KEYS = 47,
    HXE_MOVE_KEYS = 48,
    HXE_SCROLL = 49,
};

// --- Records with pointers (natural 64-bit layout) ---

// 1: create a widget without parent.
struct hxMsgCreateWidget {
    int32_t code;
    const char* className;
    const char* widgetName;
};
// 3: one registered class name. 9, 10: a widget was selected / its selection cleared.
struct hxMsgName {
    int32_t code;
    const char* name;
};
// 12: one property of a widget, answering 13.
struct hxMsgProperty {
    int32_t code;
    const char* propertyName;
    int32_t propertyType;
    const char* value;
};
// 14: set a property by name (animations, the editor).
struct hxMsgSetProperty {
    int32_t code;
    const char* propertyName;
    const char* value;
    uint32_t flags;
};
// 15: a property changed.
struct hxMsgPropertyChanged {
    int32_t code;
    int32_t propertyType;
    const char* widgetName;
    const char* propertyName;
    const char* oldValue;
    const char* newValue;
    uint32_t flags;
};
// 20: a widget's state.
struct hxMsgWidgetState {
    int32_t code;
    const char* widgetName;
    const char* parentName; // null without parent
    uint8_t selected;
    uint8_t hidden;
    uint8_t frozen;
    uint8_t zOrder; // low eight bits
};
// 40: the edited animation's ranges.
struct hxMsgAnimationRanges {
    int32_t code;
    const char* animationName;
    int32_t workStart;
    int32_t workEnd;
    int32_t totalStart;
    int32_t totalEnd;
};

static_assert(offsetof(hxMsgCreateWidget, className) == 8 && offsetof(hxMsgCreateWidget, widgetName) == 16);
static_assert(offsetof(hxMsgName, name) == 8);
static_assert(offsetof(hxMsgProperty, propertyType) == 16 && offsetof(hxMsgProperty, value) == 24);
static_assert(offsetof(hxMsgSetProperty, value) == 16 && offsetof(hxMsgSetProperty, flags) == 24);
static_assert(offsetof(hxMsgPropertyChanged, propertyType) == 4 && offsetof(hxMsgPropertyChanged, widgetName) == 8 &&
              offsetof(hxMsgPropertyChanged, newValue) == 32 && offsetof(hxMsgPropertyChanged, flags) == 40);
static_assert(offsetof(hxMsgWidgetState, selected) == 24 && offsetof(hxMsgWidgetState, zOrder) == 27);
static_assert(offsetof(hxMsgAnimationRanges, workStart) == 16 && offsetof(hxMsgAnimationRanges, totalEnd) == 28);

// --- Packed records without pointers: byte offsets ---

// 4: rectangle selection, int32 x, y, width, height.
inline constexpr size_t HXO_RECT_X = 4, HXO_RECT_Y = 8, HXO_RECT_W = 12, HXO_RECT_H = 16;
// 5: move by int32 dx, dy.
inline constexpr size_t HXO_MOVE_DX = 4, HXO_MOVE_DY = 8;
// 6, 7: mouse press / release, 29 bytes.
inline constexpr size_t HXO_MOUSE_X = 4, HXO_MOUSE_Y = 8, HXO_MOUSE_BUTTON = 12, HXO_MOUSE_CLICKS = 16,
                        HXO_MOUSE_CONTROL = 20, HXO_MOUSE_LAYOUT_X = 21, HXO_MOUSE_LAYOUT_Y = 25,
                        HX_MOUSE_RECORD_SIZE = 29;
// 8: drag, int32 dx, dy, x, y.
inline constexpr size_t HXO_DRAG_DX = 4, HXO_DRAG_DY = 8, HXO_DRAG_X = 12, HXO_DRAG_Y = 16, HX_DRAG_RECORD_SIZE = 20;
// 11: selection mode int32. 42, 43: one byte.
inline constexpr size_t HXO_MODE = 4, HXO_FLAG_BYTE = 4;
// 24, 25: file name (text 260). 27: old name, new name (text 260 each).
inline constexpr size_t HXO_FILE_NAME = 4, HXO_OLD_NAME = 4, HXO_NEW_NAME = 264, HX_RENAME_RECORD_SIZE = 524;
// 44: virtual-key code int32, Control and Alt bytes.
inline constexpr size_t HXO_KEY_CODE = 4, HXO_KEY_CONTROL = 8, HXO_KEY_ALT = 9, HX_KEY_RECORD_SIZE = 10;
// 16: record on (byte). 17: frame, thousandths (int32), apply (byte).
inline constexpr size_t HXO_RECORD = 4, HXO_FRAME = 4, HXO_THOUSANDTHS = 8, HXO_APPLY = 12;
// 22, 23: file name (text 260).
// 30, 35, 36, 37: widget name, property name or "*" (text 260 each), then two int32 (first / last frame,
// frame / count, controller type). 38, 39, 45: the names alone.
inline constexpr size_t HXO_KEYS_WIDGET = 4, HXO_KEYS_PROPERTY = 264, HXO_KEYS_A = 524, HXO_KEYS_B = 528,
                        HX_KEYS_RECORD_SIZE = 532;
// 34: show path (byte), path start, path end (int32), packed.
inline constexpr size_t HXO_SHOW_PATH = 4, HXO_PATH_START = 5, HXO_PATH_END = 9, HX_PATH_RECORD_SIZE = 13;
// 41: working start, end, total start, end (int32).
inline constexpr size_t HXO_RANGE_WORK_START = 4, HXO_RANGE_WORK_END = 8, HXO_RANGE_TOTAL_START = 12,
                        HXO_RANGE_TOTAL_END = 16;
// 46: frame, key flags (int32).
inline constexpr size_t HXO_KEY_FRAME = 4, HXO_KEY_FLAGS = 8, HX_KEY_INFO_RECORD_SIZE = 12;
// 47: widget name (text 260), first and last frame (int32), toggle (byte).
inline constexpr size_t HXO_SELECT_WIDGET = 4, HXO_SELECT_FIRST = 264, HXO_SELECT_LAST = 268, HXO_SELECT_TOGGLE = 272,
                        HX_SELECT_RECORD_SIZE = 273;
// 48: frame offset (int32).
inline constexpr size_t HXO_MOVE_OFFSET = 4;
// 49: float fraction of the scroll range.
inline constexpr size_t HXO_SCROLL_FRACTION = 4;

// Field access at a byte offset of a record, without alignment or aliasing assumptions.
template <typename V>
V hxReadField(const hxEditorMessage* message, size_t offset)
{
    V value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(message) + offset, sizeof(V));
    return value;
}
template <typename V>
void hxWriteField(void* record, size_t offset, V value)
{
    std::memcpy(static_cast<unsigned char*>(record) + offset, &value, sizeof(V));
}
inline int32_t hxMessageCode(const hxEditorMessage* message) { return hxReadField<int32_t>(message, 0); }
// An inline text field, cut at its last byte when the sender left it unterminated.
inline const char* hxReadText(const hxEditorMessage* message, size_t offset, char (&out)[HX_EDITOR_TEXT_SIZE])
{
    std::memcpy(out, reinterpret_cast<const unsigned char*>(message) + offset, HX_EDITOR_TEXT_SIZE);
    out[HX_EDITOR_TEXT_SIZE - 1] = '\0';
    return out;
}

// The layer's message entry and the editor's message function.
using hxEditorMessageFn = int32_t (*)(hxEditorMessage* message, int32_t sendFlags, const char* target);
// "StartEditor": (main window handle, the layer's entry, where the editor stores its function).
using hxStartEditorFn = void (*)(void* window, hxEditorMessageFn send, hxEditorMessageFn* editorCallback);
