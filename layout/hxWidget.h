#pragma once
// The property interface of every layout widget. A layout widget is one object with two faces: its
// framework widget (updated, drawn and fed input by the widget manager) and this interface, through
// which layouts, animations, the editor and the game read and set its properties by name or index,
// as text. Each class has one constant property table; every class implements GetValue and SetValue
// by index, everything else is shared. hxWidgetEx (hxWidgetEx.h) joins the two faces.
#include <cstdint>
#include <memory>
#include <string>

#include "base/VyrnTypes.h"
#include "layout/hxEditorMessage.h"
#include "layout/hxWidgetClassRegistry.h"

namespace Vyrn {
class Graphics;
class Image;
class Widget;
class WidgetManager;
} // namespace Vyrn

// Property types: how a class formats and parses the value text.
enum hxPropertyType : int32_t {
    HX_PROPERTY_TEXT = 0,  // the text itself
    HX_PROPERTY_INT = 1,   // "%d"; C notation (0x hexadecimal, leading 0 octal) when read; also flags
    HX_PROPERTY_COLOR = 2, // "0x%08x" of 0xAARRGGBB
    HX_PROPERTY_FLOAT = 3, // "%f" or "%1.5f", per property
};

// Bit 0 of a setter's flags: announce the change even when the value stays the same.
inline constexpr int32_t HX_FLAG_FORCE_NOTIFY = 1;
// Added to an announcement's flags when the widget is selected in the editor.
inline constexpr int32_t HX_FLAG_SELECTED = 4;

// One entry of a class's property table; a table ends with a null name.
struct hxPropertyDesc {
    const char* name;
    int32_t type;
};

// The layers of a screen (0..11); other values count as the last one where offsets are read.
inline constexpr int32_t HX_LAYER_COUNT = 12;

class hxWidget {
public:
    hxWidget(const hxWidgetCreateInfo* info, const hxPropertyDesc* table);
    hxWidget(const hxWidget&) = delete;
    hxWidget& operator=(const hxWidget&) = delete;
    virtual ~hxWidget() = default;

    // --- Properties ---
    virtual int GetPropertyCount();
    // The table's name at index; "" outside the table.
    virtual const char* GetPropertyName(int index);
    // The value text of the property; an index the class does not know leaves `out` as it was.
    virtual void GetValue(int index, std::string& out) = 0;
    virtual void GetValueByName(const std::string& name, std::string& out);
    // Parses and applies; an index the class does not know changes nothing and sends nothing.
    virtual void SetValue(int index, const std::string& text, int flags) = 0;
    virtual void SetValueByName(const std::string& name, const std::string& text, int flags);
    // The value text read as a decimal integer / float (0 for a property the class lacks).
    virtual int GetIntByName(const std::string& name);
    virtual int GetInt(int index);
    virtual float GetFloatByName(const std::string& name);
    virtual float GetFloat(int index);
    // The value as plain decimal / six significant digits, then SetValue.
    virtual void SetInt(int index, int value, int flags);
    virtual void SetIntByName(const std::string& name, int value, int flags);
    virtual void SetFloat(int index, float value, int flags);
    virtual void SetFloatByName(const std::string& name, float value, int flags);

    // --- Position (layout coordinates: x = 0 is the play field's left edge) ---
    virtual float GetLeft();
    virtual float GetTop();
    virtual int GetWidth();
    virtual int GetHeight();
    virtual int GetBottom();
    virtual int GetRight();
    // The scroll offsets of the widget's layer.
    virtual float GetLayerOffsetX();
    virtual float GetLayerOffsetY();
    virtual void SetLeft(float value);
    virtual void SetTop(float value);

    // --- Editor ---
    // 0 clears, 1 sets, 2 toggles the selection; announces the change (messages 9 and 10).
    virtual void SetEditorSelected(int mode);
    // The widget's part of the editor messages; always 0, so a message goes on to the others.
    virtual int HandleEditorMessage(hxEditorMessage* message, int sendFlags, const char* target);

    virtual const char* GetClassName();
    // The name the layout manager knows the widget by.
    const char* GetName() const { return m_szName.c_str(); }
    virtual hxWidget* GetParent();
    virtual Vyrn::Widget* GetWidget() = 0;
    // Moves the framework widget to Left/Top plus the layer's offsets plus the play-field margin.
    virtual void ApplyPosition();
    // Numbered texts for state that fits no fixed property; none unless a class has them.
    virtual int GetRawDataCount();
    virtual std::string GetRawData(int index);
    virtual void SetRawData(int index, std::string value);

    // --- What every layout widget adds on the framework side (hxWidgetEx) ---
    // The answer to a rectangle selection (message 4): the state (message 20) when the rectangle
    // overlaps the widget.
    virtual int SelectInRect(const hxEditorMessage* message);
    // Resize keeping the position.
    virtual void SetWidth(int width);
    virtual void SetHeight(int height);
    // Narrows the context's clip to the widget's layer rectangle.
    virtual void ClipToLayer(Vyrn::Graphics* g);
    virtual void DrawContent(Vyrn::Graphics* g);
    virtual void DrawEditorOverlay(Vyrn::Graphics* g);
    // Hooks the mouse handling calls in the game; classes that run named callbacks fill them.
    virtual void OnClickCallback(int x, int y, int button, int clickCount);
    // Runs the named callback for a left click at (x, y), with this widget as its sender; other
    // buttons and an empty name run nothing.
    void RunLeftClickCallback(const std::string& name, int x, int y, int button);
    virtual void OnMouseEnterCallback();
    virtual void OnMouseLeaveCallback();
    virtual void OnMouseDragCallback(int x, int y);
    virtual void OnMouseMoveCallback(int x, int y);
    virtual void OnMouseUpCallback(int x, int y, int button, int clickCount);

    // Index of the first table entry of exactly that name, or -1.
    int FindPropertyIndex(const std::string& name) const;
    int GetPropertyType(int index) const;

    // --- Parse and announce, for the class setters: each returns the new value to store ---
    int ParseIntProperty(const std::string& text, int index, int oldValue, int flags);
    float ParseFloatProperty(const std::string& text, int index, float oldValue, int flags);
    Vyrn::Color ParseColorProperty(const std::string& text, int index, const Vyrn::Color& oldValue, int flags);
    std::string NotifyStringChange(const std::string& newValue, int index, const std::string& oldValue, int flags);
    int NotifyIntChange(int index, int oldValue, int newValue, int flags);
    float NotifyFloatChange(int index, float oldValue, float newValue, int flags);
    Vyrn::Color NotifyColorChange(int index, const Vyrn::Color& oldValue, const Vyrn::Color& newValue, int flags);
    // An image-name property: the name announced and stored, its picture held from the cache and
    // handed to the framework control that draws it.
    void SetImageProperty(const std::string& text, int index, int flags, std::string& name,
                          std::shared_ptr<Vyrn::Image>& held, Vyrn::Image*& shown);

    // The properties every table but "Screen"'s shares: "Top", "Left", "Width", "Height", "zOrder",
    // "Visible", "Layer", found by the table's name at index. False for any other property.
    bool GetSharedValue(int index, std::string& out);
    bool SetSharedValue(int index, const std::string& text, int flags);

    // Sends the widget's state (message 20).
    void SendState();

    // Text forms of the property types.
    static std::string FormatInt(int value);
    static std::string FormatColor(const Vyrn::Color& color);
    static std::string FormatFloat(float value);  // "%f"
    static std::string FormatFloat5(float value); // "%1.5f"
    // strtol / strtoul with base 0, atof: text that is no number gives 0.
    static int ParseIntText(const std::string& text);
    static Vyrn::Color ParseColorText(const std::string& text);
    static float ParseFloatText(const std::string& text);

    std::string m_szName;
    bool m_bSelected = false;
    bool m_bFrozen = false;
    bool m_bHidden = false;
    Vyrn::Color m_clrColor{0, 0, 0, 255};
    const hxPropertyDesc* m_pPropertyTable = nullptr;
    int32_t m_iPropertyCount = 0;
    std::string m_szClassName;
    hxWidget* m_pParent = nullptr;
    bool m_bDragging = false;
    int32_t m_iDragX = 0;
    int32_t m_iDragY = 0;
    bool m_bMouseOver = false;
    int32_t m_iLayer = 0;
    float m_fLeft = 0.0f;
    float m_fTop = 0.0f;
    // Millisecond tick at which the widget last became selected (a short flash follows).
    uint32_t m_dwSelectTime = 0;

private:
    struct PropertyIndex;
    // The lookup of m_pPropertyTable by name, shared by every widget of that table; built on first
    // use and again when the table or its count is not the one it was built for.
    const PropertyIndex& Index() const;
    // Which of the shared properties the entry at index is (0 for none or outside the table).
    int SharedKind(int index) const;

    mutable const PropertyIndex* m_pPropertyIndex = nullptr;
    void SendPropertyChange(int type, int index, const std::string& oldText, const std::string& newText, int flags);
};

// The editor codes widgets react to: those of the shared handling (4, 5, 11, 13, 14, 19, 28, 42, 43)
// and any a class adds with hxAddWidgetMessageCode when it handles one of its own. Messages of other
// codes never walk the widgets, which spares a pass over every widget per property change and update.
bool hxWidgetsHandleCode(int32_t code);
void hxAddWidgetMessageCode(int32_t code);
// Back to the shared codes only (with the class registry, when the layer is shut down).
void hxResetWidgetMessageCodes();

// The program runs as the editor's host (hxLayoutManager::m_bEditorMode); false before start-up.
bool hxIsEditorMode();
// Either Control key is held, as the widget manager saw the keys.
bool hxControlKeyDown(Vyrn::WidgetManager* manager);
