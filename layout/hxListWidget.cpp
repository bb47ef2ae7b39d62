/*
 * Puts the framework's text list into a layout by translating named text properties into the
 * list's own fields and drawing images behind its lines. The base class is tried first for the
 * properties that widgets share, and the switches here handle the rest. Some settings are held
 * twice: the property value is kept for reporting, while the framework list works with a derived
 * field such as the line height, alignment or font pointer. SetValue has to update both, or the
 * saved layout and the screen would disagree.
 */
#include "layout/hxListWidget.h"

#include <algorithm>
#include <new>

#include "layout/hxRegisterCallback.h"
#include "layout/hxResourceCache.h"
#include "layout/hxWholeNumbers.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/ImageFont.h"

namespace {

// The order has to match the enum in the class, because an entry's position is the index that
// GetValue and SetValue switch on. The null name ends the table, so a new property goes before it
// and into the enum at the same place.
const hxPropertyDesc kListProperties[] = {
    {"Top", HX_PROPERTY_FLOAT},
    {"Left", HX_PROPERTY_FLOAT},
    {"Width", HX_PROPERTY_INT},
    {"Height", HX_PROPERTY_INT},
    {"zOrder", HX_PROPERTY_INT},
    {"Color", HX_PROPERTY_COLOR},
    {"ItemImage", HX_PROPERTY_TEXT},
    {"HoverImage", HX_PROPERTY_TEXT},
    {"SelectImage", HX_PROPERTY_TEXT},
    {"OnClickCallback", HX_PROPERTY_TEXT},
    {"IgnoreMouseClicks", HX_PROPERTY_INT},
    {"Visible", HX_PROPERTY_INT},
    {"OnMouseEnterCallback", HX_PROPERTY_TEXT},
    {"OnMouseLeaveCallback", HX_PROPERTY_TEXT},
    {"FontName", HX_PROPERTY_TEXT},
    {"Interval", HX_PROPERTY_INT},
    {"Centered", HX_PROPERTY_INT},
    {"Layer", HX_PROPERTY_INT},
    {nullptr, 0},
};

// The list's colours by number.
enum : int { kColorBack, kColorFrame, kColorLine, kColorHoverText, kColorBar, kColorSelectedText };
// The images sit this far below the top of each line.
constexpr int kImageTop = 4;
// The framework list does its row arithmetic in int: a spacing from a layout is held to this before
// it gets there.
constexpr int kMaxLineSpacing = 65536;

// Gives null while there is no resource cache, so a list can be created before the cache exists.
Vyrn::Font* CachedFont(const std::string& name) { return gResourceCache ? gResourceCache->GetFont(name) : nullptr; }

} // namespace

hxListWidget::hxListWidget(const hxWidgetCreateInfo* info) : hxWidgetEx<Vyrn::ListWidget>(info, kListProperties)
{
    m_pLineFont = CachedFont(HX_LIST_DEFAULT_FONT);
    // Alpha 0: background, frame and highlight bar are not drawn.
    SetColor(kColorBack, Vyrn::Color(255, 255, 255, 0));
    SetColor(kColorFrame, Vyrn::Color(255, 255, 255, 0));
    // Lines are light grey, while hovered and selected lines both turn plain white. With the
    // highlight bar invisible, this text colour is what marks them.
    SetColor(kColorLine, Vyrn::Color(255, 200, 200, 200));
    SetColor(kColorHoverText, Vyrn::Color(255, 255, 255, 255));
    SetColor(kColorBar, Vyrn::Color(255, 255, 255, 0));
    SetColor(kColorSelectedText, Vyrn::Color(255, 255, 255, 255));
    // Placeholder lines, so a list placed in the editor shows where its lines go.
    AddLine("Test 1", false);
    AddLine("Test 2", false);
    AddLine("Test 3", false);
    m_iZOrder = 1;
    // Line height and interval start out equal; later changes go through the Interval property,
    // which sets both.
    m_iLineHeight = m_iInterval;
    Resize(0.0f, 0.0f, 100, 100);
}

hxListWidget::~hxListWidget() = default;

void hxListWidget::GetValue(int index, std::string& out)
{
    // The base class answers for the shared properties, such as position and layer, which is why
    // the switch below has no cases for them.
    if (GetSharedValue(index, out))
        return;
    switch (index) {
    case kColor: out = FormatColor(m_clrColor); break;
    case kItemImage: out = m_strItemImage; break;
    case kHoverImage: out = m_strHoverImage; break;
    case kSelectImage: out = m_strSelectImage; break;
    case kOnClickCallback: out = m_strOnClickCallback; break;
    // The property says "ignore" while the field says "accept", so the value is inverted here and
    // again in SetValue.
    case kIgnoreMouseClicks: out = FormatInt(m_bMouseVisible ? 0 : 1); break;
    case kOnMouseEnterCallback: out = m_strOnMouseEnterCallback; break;
    case kOnMouseLeaveCallback: out = m_strOnMouseLeaveCallback; break;
    case kFontName: out = m_strFontName; break;
    case kInterval: out = FormatInt(m_iInterval); break;
    case kCentered: out = FormatInt(m_bCentered ? 1 : 0); break;
    default: break;
    }
}

void hxListWidget::SetValue(int index, const std::string& text, int flags)
{
    if (SetSharedValue(index, text, flags))
        return;
    switch (index) {
    // The parse and notify helpers get the current value along with the text and the flags, and
    // what they return is stored. The other cases follow the same pattern.
    case kColor: m_clrColor = ParseColorProperty(text, index, m_clrColor, flags); break;
    case kItemImage: m_strItemImage = NotifyStringChange(text, index, m_strItemImage, flags); break;
    case kHoverImage: m_strHoverImage = NotifyStringChange(text, index, m_strHoverImage, flags); break;
    case kSelectImage: m_strSelectImage = NotifyStringChange(text, index, m_strSelectImage, flags); break;
    case kOnClickCallback: m_strOnClickCallback = NotifyStringChange(text, index, m_strOnClickCallback, flags); break;
    // The old value is passed in inverted form too, so that the helper compares like with like. A
    // text of "1" gives 1, the comparison with 0 fails, and the list stops taking the mouse.
    case kIgnoreMouseClicks: m_bMouseVisible = ParseIntProperty(text, index, m_bMouseVisible ? 0 : 1, flags) == 0; break;
    case kOnMouseEnterCallback:
        m_strOnMouseEnterCallback = NotifyStringChange(text, index, m_strOnMouseEnterCallback, flags);
        break;
    case kOnMouseLeaveCallback:
        m_strOnMouseLeaveCallback = NotifyStringChange(text, index, m_strOnMouseLeaveCallback, flags);
        break;
    case kFontName:
        // The font's scale is left as the cache has it.
        m_strFontName = NotifyStringChange(text, index, m_strFontName, flags);
        // The pointer is looked up once per change of name and then kept, so drawing does no font
        // lookup.
        m_pLineFont = CachedFont(m_strFontName);
        break;
    case kInterval:
        m_iInterval = ParseIntProperty(text, index, m_iInterval, flags);
        // Only the derived line height is limited. An interval of 100000 gives a line height of
        // 65536, but the property still reports 100000, so saving the layout does not alter it.
        m_iLineHeight = std::clamp(m_iInterval, -kMaxLineSpacing, kMaxLineSpacing);
        break;
    case kCentered:
        m_bCentered = ParseIntProperty(text, index, m_bCentered ? 1 : 0, flags) != 0;
        m_iLineAlign = m_bCentered ? 1 : 0;
        break;
    default: break;
    }
}

void hxListWidget::DrawContent(Vyrn::Graphics* g)
{
    if (!g)
        return;
    // Images are looked up by name at every draw, so a changed property needs no further step. A
    // null result just leaves that image out.
    Vyrn::Image* item = hxCachedImage(m_strItemImage);
    Vyrn::Image* select = hxCachedImage(m_strSelectImage);
    const int lines = GetLineCount();
    for (int i = 0; i < lines; ++i) {
        const int y = hxTruncToInt(kImageTop + static_cast<double>(i) * m_iInterval);
        // Drawn before the item image at the same place, so on the selected line the item image
        // lies on top.
        if (select && i == m_iSelectedLine)
            g->DrawImageStretched(select, 0, y, select->m_width, select->m_height);
        if (item)
            g->DrawImageStretched(item, 0, y, item->m_width, item->m_height);
    }
}

void hxListWidget::OnClickCallback(int x, int y, int button, int clickCount)
{
    (void)clickCount;
    RunLeftClickCallback(m_strOnClickCallback, x, y, button);
}

// When memory for the object runs out, the caller gets null instead of an exception.
hxWidget* CreateListWidget(const hxWidgetCreateInfo* info) { return new (std::nothrow) hxListWidget(info); }

void RegisterListClass() { gWidgetClassRegistry.Register(HX_LIST_CLASS, &CreateListWidget); }
