/*
 * Puts a tick box into scenes as a widget whose settings are read and written as text by property
 * index. Both directions offer the index to the shared widget code first, and the switches here
 * deal only with what it declines. The tick state, tint and images set that way are what drawing
 * later uses, with the toolkit's own checkbox doing the painting.
 */
#include "layout/hxCheckBox.h"

#include <new>

#include "layout/hxResourceCache.h"
#include "render/Graphics.h"
#include "render/Image.h"

namespace {

const hxPropertyDesc kCheckBoxProperties[] = {
    {"Top", HX_PROPERTY_FLOAT},
    {"Left", HX_PROPERTY_FLOAT},
    {"Width", HX_PROPERTY_INT},
    {"Height", HX_PROPERTY_INT},
    {"zOrder", HX_PROPERTY_INT},
    {"OnClickCallback", HX_PROPERTY_TEXT},
    {"Visible", HX_PROPERTY_INT},
    {"CheckedImage", HX_PROPERTY_TEXT},
    {"UnCheckedImage", HX_PROPERTY_TEXT},
    {"IsChecked", HX_PROPERTY_INT},
    {"Layer", HX_PROPERTY_INT},
    {"Color", HX_PROPERTY_COLOR},
    {nullptr, 0},
};

} // namespace

hxCheckBox::hxCheckBox(const hxWidgetCreateInfo* info)
    : hxWidgetEx<Vyrn::Checkbox>(info, kCheckBoxProperties, nullptr)
{
    // The box tells the widget's own listener part, which exists only from here on.
    m_pOwner = this;
    m_iZOrder = 1;
    m_clrColor = Vyrn::Color(255, 255, 255, 255);
}

hxCheckBox::~hxCheckBox()
{
    // This body runs before the base destructors, so they find both image pointers already null.
    m_pImgOn = nullptr;
    m_pImgOff = nullptr;
}

void hxCheckBox::Draw(Vyrn::Graphics* g)
{
    if (!g)
        return;
    g->m_color = m_clrColor;
    // Tinting with white would change nothing, so colorizing is switched on only for other
    // colours. Both settings must precede the base drawing, which paints with them.
    g->m_colorizeImages = m_clrColor != Vyrn::gColorWhite;
    Vyrn::Checkbox::Draw(g);
}

void hxCheckBox::OnCheckboxChanged(int id, bool state)
{
    (void)id;
    (void)state;
}

// An index that neither the shared code nor the switch knows leaves the output string as it was.
void hxCheckBox::GetValue(int index, std::string& out)
{
    if (GetSharedValue(index, out))
        return;
    switch (index) {
    case kOnClickCallback: out = m_strOnClickCallback; break;
    case kCheckedImage: out = m_strCheckedImage; break;
    case kUnCheckedImage: out = m_strUnCheckedImage; break;
    // Every nonzero number ticks the box, so one set with "2" reads back as "1".
    case kIsChecked: out = FormatInt(m_bTicked ? 1 : 0); break;
    case kColor: out = FormatColor(m_clrColor); break;
    default: break;
    }
}

void hxCheckBox::SetValue(int index, const std::string& text, int flags)
{
    if (SetSharedValue(index, text, flags))
        return;
    switch (index) {
    case kOnClickCallback: m_strOnClickCallback = NotifyStringChange(text, index, m_strOnClickCallback, flags); break;
    case kCheckedImage: SetImageProperty(text, index, flags, m_strCheckedImage, m_pCheckedImage, m_pImgOn); break;
    case kUnCheckedImage: SetImageProperty(text, index, flags, m_strUnCheckedImage, m_pUnCheckedImage, m_pImgOff); break;
    // Stored directly: the listener is not told and nothing is redrawn (screens redraw every update).
    case kIsChecked: m_bTicked = ParseIntProperty(text, index, m_bTicked ? 1 : 0, flags) != 0; break;
    case kColor: m_clrColor = ParseColorProperty(text, index, m_clrColor, flags); break;
    default: break;
    }
}

// Gives null when memory runs out instead of throwing, so callers must check the result.
hxWidget* CreateCheckBoxWidget(const hxWidgetCreateInfo* info) { return new (std::nothrow) hxCheckBox(info); }

void RegisterCheckBoxClass() { gWidgetClassRegistry.Register(HX_CHECK_BOX_CLASS, &CreateCheckBoxWidget); }
