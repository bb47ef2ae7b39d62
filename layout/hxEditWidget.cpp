/*
 * Drives a one-line text field through numbered properties whose values travel as text. GetValue
 * and SetValue first offer the index to the properties shared by the widgets, and switch over the
 * field's own ones when that declines. A new value is parsed together with the present one, and
 * the result is stored. Font name and font scale both end in ApplyFont, so a layout may give them
 * in either order.
 */
#include "layout/hxEditWidget.h"

#include <algorithm>
#include <new>

#include "layout/hxResourceCache.h"
#include "render/ImageFont.h"

namespace {

// An entry's position is its property index, so the order must match the enum in the header:
// "FontScale" is entry 9, as is kFontScale. The null name closes the table.
const hxPropertyDesc kEditProperties[] = {
    {"Top", HX_PROPERTY_FLOAT},
    {"Left", HX_PROPERTY_FLOAT},
    {"Width", HX_PROPERTY_INT},
    {"Height", HX_PROPERTY_INT},
    {"zOrder", HX_PROPERTY_INT},
    {"Color", HX_PROPERTY_COLOR},
    {"FontName", HX_PROPERTY_TEXT},
    {"OnClickCallback", HX_PROPERTY_TEXT},
    {"Text", HX_PROPERTY_TEXT},
    {"FontScale", HX_PROPERTY_FLOAT},
    {"StrikeOut", HX_PROPERTY_INT},
    {"Visible", HX_PROPERTY_INT},
    {"BackColor", HX_PROPERTY_COLOR},
    {"OutlineColor", HX_PROPERTY_COLOR},
    {"Middle", HX_PROPERTY_INT},
    {"Layer", HX_PROPERTY_INT},
    {nullptr, 0},
};

} // namespace

hxEditWidget::hxEditWidget(const hxWidgetCreateInfo* info) : hxWidgetEx<Vyrn::EditWidget>(info, kEditProperties, nullptr)
{
    // The field asks the widget's own listener part, which exists only from here on.
    m_pEditOwner = this;
    m_iZOrder = 1;
    SetColor(kColorText, Vyrn::Color(0, 0, 0, 255));
    // Almost fully transparent: no background and no frame show.
    SetColor(kColorBack, Vyrn::Color(1, 1, 1, 1));
    SetColor(kColorFrame, Vyrn::Color(1, 1, 1, 1));
}

hxEditWidget::~hxEditWidget() = default;

void hxEditWidget::ApplyFont()
{
    // Without a cache, a name or a cached font the field keeps the font it has. The stored name
    // and scale stay too, and the next change of either tries again.
    Vyrn::ImageFont* font = gResourceCache && !m_strFontName.empty() ? gResourceCache->GetFont(m_strFontName) : nullptr;
    if (!font)
        return;
    // The scale goes onto the font before the field is given it, so the field receives it at the
    // stored size.
    font->SetScale(static_cast<double>(m_fFontScale));
    SetFont(font, nullptr);
    font->Prepare();
}

void hxEditWidget::GetValue(int index, std::string& out)
{
    if (GetSharedValue(index, out))
        return;
    switch (index) {
    case kColor: out = FormatColor(GetColor(kColorText)); break;
    case kFontName: out = m_strFontName; break;
    case kOnClickCallback: out = m_strOnClickCallback; break;
    case kText: out = m_strText; break;
    case kFontScale: out = FormatFloat5(m_fFontScale); break;
    case kStrikeOut: out = FormatInt(m_bStrikeOut ? 1 : 0); break;
    case kBackColor: out = FormatColor(GetColor(kColorBack)); break;
    case kOutlineColor: out = FormatColor(GetColor(kColorFrame)); break;
    case kMiddle: out = FormatInt(m_bCentered ? 1 : 0); break;
    default: break;
    }
}

void hxEditWidget::SetValue(int index, const std::string& text, int flags)
{
    if (SetSharedValue(index, text, flags))
        return;
    switch (index) {
    case kColor: {
        const Vyrn::Color c = ParseColorProperty(text, index, GetColor(kColorText), flags);
        SetColor(kColorText, c);
        // A selection shows as a block in the text colour with the text inverted.
        SetColor(kColorSelection, c);
        // Each channel is taken from 255 and the alpha is kept: black text (0, 0, 0, 255) is
        // selected as white (255, 255, 255, 255).
        SetColor(kColorSelectedText, Vyrn::Color(255 - c.m_red, 255 - c.m_green, 255 - c.m_blue, c.m_alpha));
        break;
    }
    case kFontName:
        m_strFontName = NotifyStringChange(text, index, m_strFontName, flags);
        ApplyFont();
        break;
    case kOnClickCallback: m_strOnClickCallback = NotifyStringChange(text, index, m_strOnClickCallback, flags); break;
    case kText: {
        // The text is replaced in place: cursor, selection and scroll stay where they were, within the text.
        m_strText = NotifyStringChange(text, index, m_strText, flags);
        const int length = static_cast<int>(m_strText.size());
        // A shorter text pulls the cursor back: at 8 in ten characters, it lands on 4 when the new
        // text has four.
        m_iCursorPos = std::clamp(m_iCursorPos, 0, length);
        // Just the upper end is limited here; a negative anchor passes through unchanged.
        if (m_iSelectionAnchor > length)
            m_iSelectionAnchor = length;
        m_iFirstVisibleChar = std::clamp(m_iFirstVisibleChar, 0, length);
        break;
    }
    case kFontScale:
        m_fFontScale = ParseFloatProperty(text, index, m_fFontScale, flags);
        ApplyFont();
        break;
    case kStrikeOut: m_bStrikeOut = ParseIntProperty(text, index, m_bStrikeOut ? 1 : 0, flags) != 0; break;
    case kBackColor: SetColor(kColorBack, ParseColorProperty(text, index, GetColor(kColorBack), flags)); break;
    case kOutlineColor: SetColor(kColorFrame, ParseColorProperty(text, index, GetColor(kColorFrame), flags)); break;
    case kMiddle: m_bCentered = ParseIntProperty(text, index, m_bCentered ? 1 : 0, flags) != 0; break;
    default: break;
    }
}

// Null when memory runs out, which CreateWidget of the layout manager checks.
hxWidget* CreateEditWidget(const hxWidgetCreateInfo* info) { return new (std::nothrow) hxEditWidget(info); }

void RegisterEditClass() { gWidgetClassRegistry.Register(HX_EDIT_CLASS, &CreateEditWidget); }
