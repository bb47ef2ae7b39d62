/*
 * Joins a control's property table, its engine widget and the editor's messages. Access by name
 * first finds the property's index, and typed access converts to and from the text that GetValue
 * and SetValue carry. Properties with the shared names are handled here: the new text is parsed,
 * the change is announced with old and new value, and only then is the value stored. Left and top
 * are kept in layout coordinates; ApplyPosition derives the engine widget's place from them, the
 * layer's offset and the play field's margin.
 */
#include "layout/hxWidget.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ValueUtil.h"
#include "core/VyrnUtil.h"
#include "layout/LayoutAppServices.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxResourceCache.h"
#include "platform/Clock.h"
#include "render/Graphics.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

namespace {

// No selection flash right after creation.
constexpr uint32_t kNoFlashAge = 10000;

// Virtual-key codes of the Control keys.
constexpr int kKeyControl = 17;
constexpr int kKeyLeftControl = 0xA2;
constexpr int kKeyRightControl = 0xA3;

// The unsigned comparison catches both ends at once: -1 turns into a huge number, so negative and
// too large layers alike give the last layer.
int LayerIndex(int layer)
{
    return static_cast<unsigned>(layer) > static_cast<unsigned>(HX_LAYER_COUNT - 1) ? HX_LAYER_COUNT - 1 : layer;
}

} // namespace

namespace {

// The codes index a table of 256 flags without a check, so each one put here must lie between 0
// and 255.
constexpr int32_t kSharedWidgetCodes[] = {HXE_SELECT_RECT,   HXE_MOVE_BY,       HXE_SET_SELECTION,
                                          HXE_REQUEST_PROPERTIES, HXE_SET_PROPERTY, HXE_REQUEST_STATE,
                                          HXE_DELETE_WIDGET, HXE_HIDE,          HXE_FREEZE};

// The table is filled on the first call, so it is ready even for a caller that runs during static
// initialisation.
bool* WidgetCodeTable()
{
    static bool table[256] = {};
    static const bool filled = [] {
        for (int32_t code : kSharedWidgetCodes)
            table[code] = true;
        return true;
    }();
    (void)filled;
    return table;
}

} // namespace

// A code outside the table's range counts as not handled.
bool hxWidgetsHandleCode(int32_t code) { return code >= 0 && code < 256 && WidgetCodeTable()[code]; }

// An added code stays until hxResetWidgetMessageCodes; one outside 0 to 255 is ignored.
void hxAddWidgetMessageCode(int32_t code)
{
    if (code >= 0 && code < 256)
        WidgetCodeTable()[code] = true;
}

// Drops the added codes and sets the shared ones again by hand, because the static filling in
// WidgetCodeTable runs only once.
void hxResetWidgetMessageCodes()
{
    bool* table = WidgetCodeTable();
    std::fill(table, table + 256, false);
    for (int32_t code : kSharedWidgetCodes)
        table[code] = true;
}

// Without a manager no key counts as down.
bool hxControlKeyDown(Vyrn::WidgetManager* manager)
{
    if (!manager)
        return false;
    return manager->m_bKeyDown[kKeyControl] || manager->m_bKeyDown[kKeyLeftControl] ||
           manager->m_bKeyDown[kKeyRightControl];
}

// A null info leaves the names and the parent at their defaults. The table has to end with an
// entry whose name is null, as the count runs until it meets one.
hxWidget::hxWidget(const hxWidgetCreateInfo* info, const hxPropertyDesc* table)
{
    if (info) {
        m_szName = info->name ? info->name : "";
        m_pParent = info->parent;
        m_szClassName = info->className ? info->className : "";
    }
    m_pPropertyTable = table;
    if (table)
        while (table[m_iPropertyCount].name)
            ++m_iPropertyCount;
    m_dwSelectTime = plat::GetTickCount() - kNoFlashAge;
}

int hxWidget::GetPropertyCount() { return m_iPropertyCount; }

// An index out of range, such as the -1 of a failed lookup, gives an empty text and not null, so
// the result can go straight into a message.
const char* hxWidget::GetPropertyName(int index)
{
    if (index < 0 || index >= m_iPropertyCount)
        return "";
    return m_pPropertyTable[index].name;
}

// An index out of range is reported as text.
int hxWidget::GetPropertyType(int index) const
{
    if (index < 0 || index >= m_iPropertyCount)
        return HX_PROPERTY_TEXT;
    return m_pPropertyTable[index].type;
}

// The shared properties by the names every table but "Screen"'s gives them.
enum SharedProperty : uint8_t { kNotShared, kSharedTop, kSharedLeft, kSharedWidth, kSharedHeight, kSharedZOrder,
                                kSharedVisible, kSharedLayer };

// The lookup made from one property table. Table and count are kept beside it so that Index can
// tell whether a remembered lookup still fits the widget.
struct hxWidget::PropertyIndex {
    const hxPropertyDesc* table = nullptr;
    int32_t count = 0;
    // The first entry of each name: the table's names live as long as the program.
    std::unordered_map<std::string_view, int> byName;
    // One SharedProperty kind for each table entry, at the same index; kNotShared where the name
    // is not one of the shared ones.
    std::vector<uint8_t> shared;
};

// Finds the lookup in two stages: the pointer remembered in the widget, then the map common to all
// widgets, where the first widget with a given table builds the entry.
const hxWidget::PropertyIndex& hxWidget::Index() const
{
    // This answers without taking the lock. If the widget's table or count has changed, the
    // comparison fails and the map is asked again.
    if (m_pPropertyIndex && m_pPropertyIndex->table == m_pPropertyTable && m_pPropertyIndex->count == m_iPropertyCount)
        return *m_pPropertyIndex;
    // Property tables are constant: one lookup per table serves every widget of its class.
    static std::mutex lock;
    // Entries are not erased, and each lookup is held by its own pointer, so the address a widget
    // remembers stays valid while the map grows.
    static std::map<std::pair<const hxPropertyDesc*, int32_t>, std::unique_ptr<PropertyIndex>> indexes;
    const std::lock_guard<std::mutex> guard(lock);
    std::unique_ptr<PropertyIndex>& slot = indexes[{m_pPropertyTable, m_iPropertyCount}];
    if (!slot) {
        static const std::pair<std::string_view, SharedProperty> kShared[] = {
            {"Top", kSharedTop},         {"Left", kSharedLeft},       {"Width", kSharedWidth}, {"Height", kSharedHeight},
            {"zOrder", kSharedZOrder}, {"Visible", kSharedVisible}, {"Layer", kSharedLayer}};
        auto index = std::make_unique<PropertyIndex>();
        index->table = m_pPropertyTable;
        index->count = m_iPropertyCount;
        index->shared.assign(static_cast<size_t>(m_iPropertyCount), kNotShared);
        for (int i = 0; i < m_iPropertyCount; ++i) {
            const std::string_view name = m_pPropertyTable[i].name;
            // emplace does not replace an existing entry, so for a name listed twice the lower
            // index wins.
            index->byName.emplace(name, i);
            for (const auto& [sharedName, kind] : kShared)
                if (name == sharedName)
                    index->shared[static_cast<size_t>(i)] = kind;
        }
        slot = std::move(index);
    }
    m_pPropertyIndex = slot.get();
    return *m_pPropertyIndex;
}

// The range check comes first, so a widget without properties never has a lookup built for it.
int hxWidget::SharedKind(int index) const
{
    if (index < 0 || index >= m_iPropertyCount)
        return kNotShared;
    return Index().shared[static_cast<size_t>(index)];
}

// Gives -1 for an unknown name. The ByName calls pass that on unchanged, so GetValue and SetValue
// must cope with an index of -1.
int hxWidget::FindPropertyIndex(const std::string& name) const
{
    if (m_iPropertyCount <= 0)
        return -1;
    const PropertyIndex& index = Index();
    const auto found = index.byName.find(std::string_view(name));
    return found == index.byName.end() ? -1 : found->second;
}

void hxWidget::GetValueByName(const std::string& name, std::string& out) { GetValue(FindPropertyIndex(name), out); }

void hxWidget::SetValueByName(const std::string& name, const std::string& text, int flags)
{
    SetValue(FindPropertyIndex(name), text, flags);
}

int hxWidget::GetIntByName(const std::string& name) { return GetInt(FindPropertyIndex(name)); }

// Reads the property as text and then as a decimal number: "12.7" gives 12 and an empty text 0.
// Unlike ParseIntText it knows no hexadecimal, so "0x10" gives 0 here and 16 there.
int hxWidget::GetInt(int index)
{
    std::string text;
    GetValue(index, text);
    return std::atoi(text.c_str());
}

float hxWidget::GetFloatByName(const std::string& name) { return GetFloat(FindPropertyIndex(name)); }

float hxWidget::GetFloat(int index)
{
    // The text starts empty, so a GetValue that writes nothing results in 0.
    std::string text;
    GetValue(index, text);
    return static_cast<float>(std::atof(text.c_str()));
}

// Goes through SetValue, so a number set from code has the same effects and announcements as a
// text from a layout.
void hxWidget::SetInt(int index, int value, int flags) { SetValue(index, ValueToString<int>(value), flags); }

void hxWidget::SetIntByName(const std::string& name, int value, int flags)
{
    SetInt(FindPropertyIndex(name), value, flags);
}

void hxWidget::SetFloat(int index, float value, int flags) { SetValue(index, ValueToString<float>(value), flags); }

void hxWidget::SetFloatByName(const std::string& name, float value, int flags)
{
    SetFloat(FindPropertyIndex(name), value, flags);
}

// Layout coordinates, without the layer's offset and the margin; the engine widget's m_fX and m_fY
// include both.
float hxWidget::GetLeft() { return m_fLeft; }
float hxWidget::GetTop() { return m_fTop; }
int hxWidget::GetWidth() { return GetWidget()->m_iWidth; }
int hxWidget::GetHeight() { return GetWidget()->m_iHeight; }
// The sum is cut to a whole number only at the end: top 10.6 and height 20 give 30.
int hxWidget::GetBottom() { return static_cast<int>(GetTop() + static_cast<float>(GetHeight())); }
int hxWidget::GetRight() { return static_cast<int>(GetLeft() + static_cast<float>(GetWidth())); }

// The layer is asked for through the "Layer" property and not taken from m_iLayer, so the answer
// of the control's GetValue counts. Without a layout manager the offset is 0.
float hxWidget::GetLayerOffsetX()
{
    const int layer = LayerIndex(GetIntByName("Layer"));
    return gLayoutManager ? gLayoutManager->m_fLayerOffsetX[layer] : 0.0f;
}

float hxWidget::GetLayerOffsetY()
{
    const int layer = LayerIndex(GetIntByName("Layer"));
    return gLayoutManager ? gLayoutManager->m_fLayerOffsetY[layer] : 0.0f;
}

// Changes only the layout coordinate and then places the engine widget anew; writing m_fLeft alone
// would not move it.
void hxWidget::SetLeft(float value)
{
    m_fLeft = value;
    ApplyPosition();
}

void hxWidget::SetTop(float value)
{
    m_fTop = value;
    ApplyPosition();
}

// Must run after a change of left, top or layer. Left 100, a layer offset of -30 and a margin of
// 40 give x = 110; the margin is added to x only.
void hxWidget::ApplyPosition()
{
    const float x = m_fLeft + GetLayerOffsetX() + static_cast<float>(Vyrn::PlayFieldMargin());
    const float y = m_fTop + GetLayerOffsetY();
    GetWidget()->Move(x, y);
}

// Mode 0 unselects, 1 selects, 2 toggles, and other values change nothing. The state before is
// compared with the state after, so selecting a selected widget sends no message and does not
// restart its select time.
void hxWidget::SetEditorSelected(int mode)
{
    const bool wasSelected = m_bSelected;
    if (mode == 0)
        m_bSelected = false;
    else if (mode == 1)
        m_bSelected = true;
    else if (mode == 2)
        m_bSelected = !m_bSelected;

    if (!wasSelected && m_bSelected) {
        hxMsgName msg{HXE_SELECTED, m_szName.c_str()};
        hxSendEditorMessage(reinterpret_cast<hxEditorMessage*>(&msg), HX_SEND_EVERYONE, nullptr);
        m_dwSelectTime = plat::GetTickCount();
    } else if (wasSelected && !m_bSelected) {
        hxMsgName msg{HXE_UNSELECTED, m_szName.c_str()};
        hxSendEditorMessage(reinterpret_cast<hxEditorMessage*>(&msg), HX_SEND_EVERYONE, nullptr);
    }
}

// The message borrows the names of the widget and its parent instead of copying them, so its
// pointers hold only as long as those objects do. A widget without a parent sends null as the
// parent's name.
void hxWidget::SendState()
{
    hxMsgWidgetState msg{};
    msg.code = HXE_WIDGET_STATE;
    msg.widgetName = m_szName.c_str();
    msg.parentName = m_pParent ? m_pParent->GetName() : nullptr;
    msg.selected = m_bSelected ? 1 : 0;
    msg.hidden = m_bHidden ? 1 : 0;
    msg.frozen = m_bFrozen ? 1 : 0;
    // Only the low eight bits travel: a z-order of 300 arrives as 44, and -1 as 255.
    msg.zOrder = static_cast<uint8_t>(GetWidget()->m_iZOrder & 0xFF);
    hxSendEditorMessage(reinterpret_cast<hxEditorMessage*>(&msg), HX_SEND_EVERYONE, nullptr);
}

// Carries out one editor message on this widget. Codes it does not know are ignored, and the
// result is 0 in every case.
int hxWidget::HandleEditorMessage(hxEditorMessage* message, int sendFlags, const char* target)
{
    (void)sendFlags;
    (void)target;
    const bool editorMode = hxIsEditorMode();
    switch (hxMessageCode(message)) {
    case HXE_SELECT_RECT:
        SelectInRect(message);
        break;
    case HXE_MOVE_BY: {
        // Frozen and hidden hold a widget in place only in editor mode; outside it the move is
        // carried out.
        if (editorMode && (m_bFrozen || m_bHidden))
            break;
        const int dx = hxReadField<int32_t>(message, HXO_MOVE_DX);
        const int dy = hxReadField<int32_t>(message, HXO_MOVE_DY);
        // The move goes through SetValue, so it is announced like any other change. A control
        // whose table lacks "Left" or "Top" skips that direction.
        const int left = FindPropertyIndex("Left");
        if (left >= 0)
            SetValue(left, FormatFloat(GetLeft() + static_cast<float>(dx)), 0);
        const int top = FindPropertyIndex("Top");
        if (top >= 0)
            SetValue(top, FormatFloat(GetTop() + static_cast<float>(dy)), 0);
        break;
    }
    case HXE_SET_SELECTION:
        SetEditorSelected(hxReadField<int32_t>(message, HXO_MODE));
        break;
    case HXE_REQUEST_PROPERTIES:
        // Sends one message per property, in table order. Each borrows the value text of its own
        // round, which is gone when the next round starts.
        for (int i = 0; i < GetPropertyCount(); ++i) {
            std::string value;
            GetValue(i, value);
            hxMsgProperty msg{HXE_PROPERTY, GetPropertyName(i), GetPropertyType(i), value.c_str()};
            hxSendEditorMessage(reinterpret_cast<hxEditorMessage*>(&msg), HX_SEND_EVERYONE, nullptr);
        }
        break;
    case HXE_SET_PROPERTY: {
        const auto* msg = reinterpret_cast<const hxMsgSetProperty*>(message);
        // A message lacking the name or the value is dropped, as a string cannot be made from
        // null.
        if (msg->propertyName && msg->value)
            SetValueByName(msg->propertyName, msg->value, static_cast<int>(msg->flags));
        break;
    }
    case HXE_REQUEST_STATE:
        SendState();
        break;
    case HXE_DELETE_WIDGET:
        if (gLayoutManager) {
            // The widget may be gone once this returns.
            const std::string name = m_szName;
            // The copied name outlives the widget it came from, and the return right after touches
            // no member.
            gLayoutManager->RemoveWidget(name);
            return 0;
        }
        break;
    // Sets the editor's own flag and leaves the engine widget's m_bVisible alone. Hiding also
    // drops the selection; showing the widget again does not bring it back.
    case HXE_HIDE: {
        const uint8_t on = hxReadField<uint8_t>(message, HXO_FLAG_BYTE);
        m_bHidden = on != 0;
        if (on)
            SetEditorSelected(0);
        break;
    }
    // Freezing drops the selection as hiding does, because a frozen widget no longer answers moves
    // or selection rectangles in editor mode.
    case HXE_FREEZE: {
        const uint8_t on = hxReadField<uint8_t>(message, HXO_FLAG_BYTE);
        m_bFrozen = on != 0;
        if (on)
            SetEditorSelected(0);
        break;
    }
    default:
        break;
    }
    return 0;
}

const char* hxWidget::GetClassName() { return m_szClassName.c_str(); }
hxWidget* hxWidget::GetParent() { return m_pParent; }
// The base has no raw data: the count is 0, reading gives an empty text and writing does nothing.
int hxWidget::GetRawDataCount() { return 0; }
std::string hxWidget::GetRawData(int index)
{
    (void)index;
    return {};
}
void hxWidget::SetRawData(int index, std::string value)
{
    (void)index;
    (void)value;
}

// Does not change the selection itself: a widget that overlaps the rectangle answers with its
// state. Frozen and hidden widgets stay silent in editor mode.
int hxWidget::SelectInRect(const hxEditorMessage* message)
{
    if (hxIsEditorMode() && (m_bFrozen || m_bHidden))
        return 0;
    const int rx = hxReadField<int32_t>(message, HXO_RECT_X);
    const int ry = hxReadField<int32_t>(message, HXO_RECT_Y);
    const int rw = hxReadField<int32_t>(message, HXO_RECT_W);
    const int rh = hxReadField<int32_t>(message, HXO_RECT_H);
    Vyrn::Widget* w = GetWidget();
    // The engine widget's position is compared, with layer offset and margin included, not the
    // layout coordinates. The comparisons below are strict: a rectangle from 0 to 10 misses a
    // widget starting at 10, while one of zero size inside the widget still hits.
    const int64_t x = static_cast<int32_t>(w->m_fX);
    const int64_t y = static_cast<int32_t>(w->m_fY);
    // 64-bit sums: an editor rectangle at the ends of the range must not wrap into an overlap.
    if (int64_t(rx) + rw > x && int64_t(ry) + rh > y && rx < x + w->m_iWidth && ry < y + w->m_iHeight)
        SendState();
    return 0;
}

// The widget's current engine position is passed back unchanged; m_fLeft and m_fTop would lose the
// layer offset and the margin.
void hxWidget::SetWidth(int width)
{
    Vyrn::Widget* w = GetWidget();
    w->Resize(w->m_fX, w->m_fY, width, w->m_iHeight);
}

void hxWidget::SetHeight(int height)
{
    Vyrn::Widget* w = GetWidget();
    w->Resize(w->m_fX, w->m_fY, w->m_iWidth, height);
}

// Limits drawing to the layer's rectangle, moved into the widget's own coordinates. With the layer
// at x = 0, a margin of 40 and the widget at x = 110 without a draw offset, the clip starts at 0 -
// (110 - 40) = -70, which is 70 to the left of the widget.
void hxWidget::ClipToLayer(Vyrn::Graphics* g)
{
    if (!g)
        return;
    const int layer = LayerIndex(m_iLayer);
    const Vyrn::Rect r = gLayoutManager ? gLayoutManager->m_rcLayers[layer] : hxLayoutManager::DefaultLayerRect();
    Vyrn::Widget* w = GetWidget();
    const float margin = static_cast<float>(Vyrn::PlayFieldMargin());
    g->ClipRect(r.m_x - static_cast<int32_t>(w->m_fX + w->m_fDrawOffsetX - margin),
                r.m_y - static_cast<int32_t>(w->m_fY + w->m_fDrawOffsetY), r.m_width, r.m_height);
}

// Empty hooks, so that a control overrides only those it needs.
void hxWidget::DrawContent(Vyrn::Graphics* g) { (void)g; }
void hxWidget::DrawEditorOverlay(Vyrn::Graphics* g) { (void)g; }
void hxWidget::OnClickCallback(int, int, int, int) {}
void hxWidget::OnMouseEnterCallback() {}
void hxWidget::OnMouseLeaveCallback() {}
void hxWidget::OnMouseDragCallback(int, int) {}
void hxWidget::OnMouseMoveCallback(int, int) {}
void hxWidget::OnMouseUpCallback(int, int, int, int) {}

// --- Text forms ---

std::string hxWidget::FormatInt(int value)
{
    // The longest int, -2147483648, takes 11 characters, so the buffer is always large enough.
    char text[16];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string hxWidget::FormatColor(const Vyrn::Color& c)
{
    // Alpha goes into the top byte, then red, green and blue, each cut to eight bits so that it
    // cannot spill into its neighbour. Alpha 255, red 255, green 128 and blue 0 give 0xffff8000,
    // which ParseColorText reads back.
    const uint32_t packed = (static_cast<uint32_t>(c.m_alpha & 0xFF) << 24) | (static_cast<uint32_t>(c.m_red & 0xFF) << 16) |
                            (static_cast<uint32_t>(c.m_green & 0xFF) << 8) | static_cast<uint32_t>(c.m_blue & 0xFF);
    return FormatString("0x%08x", packed);
}

namespace {

// printf's "%.Nf" text without printf's cost: animations format values many times a frame.
std::string FormatFixed(double value, int precision)
{
    // to_chars writes a point as the decimal sign whatever the locale.
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
    if (error != std::errc())
        return FormatString("%.*f", precision, value); // far beyond any position or scale
    return std::string(text, end);
}

} // namespace

// Property values carry six decimals and the float change messages five: 1.5 becomes 1.500000 here
// and 1.50000 there.
std::string hxWidget::FormatFloat(float value) { return FormatFixed(static_cast<double>(value), 6); }
std::string hxWidget::FormatFloat5(float value) { return FormatFixed(static_cast<double>(value), 5); }

int hxWidget::ParseIntText(const std::string& text)
{
    // Base 0 lets the prefix choose the number system: "0x1F" gives 31, "010" is octal and gives
    // 8. Reading stops at the first character that does not fit, and a text without a number gives
    // 0.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 0));
}

Vyrn::Color hxWidget::ParseColorText(const std::string& text)
{
    // Read as unsigned, because a full alpha byte exceeds the range of a signed 32-bit long.
    // "0x80ff0000" is red at alpha 128; "0xff0000" names no alpha and gets 0.
    const uint32_t v = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 0));
    return Vyrn::Color(static_cast<int32_t>((v >> 16) & 0xFF), static_cast<int32_t>((v >> 8) & 0xFF),
                       static_cast<int32_t>(v & 0xFF), static_cast<int32_t>(v >> 24));
}

float hxWidget::ParseFloatText(const std::string& text) { return static_cast<float>(std::atof(text.c_str())); }

// --- Parse and announce ---

int hxWidget::ParseIntProperty(const std::string& text, int index, int oldValue, int flags)
{
    // The result must be stored by the caller: this parses and announces, but changes no member.
    // The message goes out before the value is stored, so a receiver that reads the widget at once
    // still finds the old one.
    return NotifyIntChange(index, oldValue, ParseIntText(text), flags);
}

float hxWidget::ParseFloatProperty(const std::string& text, int index, float oldValue, int flags)
{
    return NotifyFloatChange(index, oldValue, ParseFloatText(text), flags);
}

Vyrn::Color hxWidget::ParseColorProperty(const std::string& text, int index, const Vyrn::Color& oldValue, int flags)
{
    return NotifyColorChange(index, oldValue, ParseColorText(text), flags);
}

// Texts are announced only in editor mode. HX_FLAG_FORCE_NOTIFY announces an unchanged text too,
// but does not lift that condition.
std::string hxWidget::NotifyStringChange(const std::string& newValue, int index, const std::string& oldValue, int flags)
{
    if (hxIsEditorMode() && (newValue != oldValue || (flags & HX_FLAG_FORCE_NOTIFY)))
        SendPropertyChange(HX_PROPERTY_TEXT, index, oldValue, newValue, flags);
    return newValue;
}

int hxWidget::NotifyIntChange(int index, int oldValue, int newValue, int flags)
{
    // Integer changes are announced in every mode: animations record them.
    if (newValue != oldValue || (flags & HX_FLAG_FORCE_NOTIFY))
        SendPropertyChange(HX_PROPERTY_INT, index, FormatInt(oldValue), FormatInt(newValue), flags);
    return newValue;
}

float hxWidget::NotifyFloatChange(int index, float oldValue, float newValue, int flags)
{
    // A NaN on either side counts as a change.
    if (hxIsEditorMode() && (!(newValue == oldValue) || (flags & HX_FLAG_FORCE_NOTIFY)))
        SendPropertyChange(HX_PROPERTY_FLOAT, index, FormatFloat5(oldValue), FormatFloat5(newValue), flags);
    return newValue;
}

Vyrn::Color hxWidget::NotifyColorChange(int index, const Vyrn::Color& oldValue, const Vyrn::Color& newValue, int flags)
{
    if (hxIsEditorMode() && (oldValue.ToInt() != newValue.ToInt() || (flags & HX_FLAG_FORCE_NOTIFY)))
        SendPropertyChange(HX_PROPERTY_COLOR, index, FormatColor(oldValue), FormatColor(newValue), flags);
    return newValue;
}

// The message borrows both texts, which the Notify calls often pass as temporaries, so its
// pointers are good only until this call returns.
void hxWidget::SendPropertyChange(int type, int index, const std::string& oldText, const std::string& newText,
                                  int flags)
{
    hxMsgPropertyChanged msg{};
    msg.code = HXE_PROPERTY_CHANGED;
    msg.propertyType = type;
    msg.widgetName = m_szName.c_str();
    msg.propertyName = GetPropertyName(index);
    msg.oldValue = oldText.c_str();
    msg.newValue = newText.c_str();
    // The selection bit is added to the caller's flags, so a receiver can tell a change to a
    // selected widget without asking for its state.
    msg.flags = static_cast<uint32_t>(flags) | (m_bSelected ? HX_FLAG_SELECTED : 0u);
    hxSendEditorMessage(reinterpret_cast<hxEditorMessage*>(&msg), HX_SEND_EVERYONE, nullptr);
}

// --- The shared properties ---

bool hxWidget::GetSharedValue(int index, std::string& out)
{
    // A false result leaves the output untouched, so the caller can go on to answer the property
    // itself.
    const int kind = SharedKind(index);
    if (kind == kNotShared)
        return false;
    Vyrn::Widget* w = GetWidget();
    switch (kind) {
    // Top and left come from the layout coordinates, so a layer's scroll does not show up in the
    // values read or saved. The other values, apart from the layer, come from the engine widget.
    case kSharedTop: out = FormatFloat(m_fTop); break;
    case kSharedLeft: out = FormatFloat(m_fLeft); break;
    case kSharedWidth: out = FormatInt(w->m_iWidth); break;
    case kSharedHeight: out = FormatInt(w->m_iHeight); break;
    case kSharedZOrder: out = FormatInt(w->m_iZOrder); break;
    case kSharedVisible: out = FormatInt(w->m_bVisible ? 1 : 0); break;
    // kNotShared was turned away above, so only the layer is left for this branch.
    default: out = FormatInt(m_iLayer); break;
    }
    return true;
}

// Counterpart of GetSharedValue with the same result rule: false means the index is not a shared
// property and nothing was changed or announced.
bool hxWidget::SetSharedValue(int index, const std::string& text, int flags)
{
    const int kind = SharedKind(index);
    if (kind == kNotShared)
        return false;
    Vyrn::Widget* w = GetWidget();
    switch (kind) {
    case kSharedTop: SetTop(ParseFloatProperty(text, index, m_fTop, flags)); break;
    case kSharedLeft: SetLeft(ParseFloatProperty(text, index, m_fLeft, flags)); break;
    case kSharedWidth: SetWidth(ParseIntProperty(text, index, w->m_iWidth, flags)); break;
    case kSharedHeight: SetHeight(ParseIntProperty(text, index, w->m_iHeight, flags)); break;
    case kSharedZOrder: {
        const int z = ParseIntProperty(text, index, w->m_iZOrder, flags);
        // Re-inserting keeps the parent's children sorted by z-order.
        Vyrn::WidgetContainer* parent = w->m_pParent;
        // Two parents are checked: the engine container that holds the widget and the layout
        // widget above this one. If either is missing, only the number is stored and the order of
        // children stays as it was.
        if (parent && m_pParent) {
            parent->RemoveChild(w);
            w->m_iZOrder = z;
            parent->AddChild(w);
        } else {
            w->m_iZOrder = z;
        }
        break;
    }
    // Any number other than 0 shows the widget, so "2" works as well but is read back as 1.
    case kSharedVisible: w->m_bVisible = ParseIntProperty(text, index, w->m_bVisible ? 1 : 0, flags) != 0; break;
    default: {
        // A widget moved to another layer stands where that layer's scroll puts it, as a scroll would
        // put it: an effect placed before its layer is named is drawn at its point.
        const int layer = ParseIntProperty(text, index, m_iLayer, flags);
        // The new layer is stored before ApplyPosition, which asks for the layer's offset and
        // would otherwise use the old one. Setting the same layer again does not move the widget.
        if (layer != m_iLayer) {
            m_iLayer = layer;
            ApplyPosition();
        }
        break;
    }
    }
    return true;
}

// Does nothing for a button other than 0 or an empty callback name. The info lives on the stack,
// so a callback must not keep its address.
void hxWidget::RunLeftClickCallback(const std::string& name, int x, int y, int button)
{
    if (button != 0 || name.empty())
        return;
    hxCallbackInfo info;
    info.sender = this;
    info.x = x;
    info.y = y;
    hxRegisterCallback::Run(name, &info);
}

// Updates the three parts of an image property together: the name, the reference that keeps the
// image alive and the plain pointer into it.
void hxWidget::SetImageProperty(const std::string& text, int index, int flags, std::string& name,
                                std::shared_ptr<Vyrn::Image>& held, Vyrn::Image*& shown)
{
    name = NotifyStringChange(text, index, name, flags);
    // Replacing the reference may free the old image, so the plain pointer must be renewed right
    // after. If the cache gives no image, both end up null.
    held = hxCachedImageRef(name);
    shown = held.get();
}
