/*
 * Connects the layout's property system to the framework slider. Properties common to widgets go
 * through the shared getters and setters first, and only indexes those do not handle reach the
 * switches here. An image property updates three things together: the name, the share that keeps
 * the image alive and the plain pointer the slider draws with.
 */
#include "layout/hxSlider.h"

#include <new>

#include "layout/hxResourceCache.h"
#include "render/Image.h"

namespace {

const hxPropertyDesc kSliderProperties[] = {
    {"Top", HX_PROPERTY_FLOAT},
    {"Left", HX_PROPERTY_FLOAT},
    {"Width", HX_PROPERTY_INT},
    {"Height", HX_PROPERTY_INT},
    {"zOrder", HX_PROPERTY_INT},
    {"OnClickCallback", HX_PROPERTY_TEXT},
    {"Visible", HX_PROPERTY_INT},
    {"TrackImage", HX_PROPERTY_TEXT},
    {"ThumbImage", HX_PROPERTY_TEXT},
    {"Layer", HX_PROPERTY_INT},
    {nullptr, 0},
};

} // namespace

hxSlider::hxSlider(const hxWidgetCreateInfo* info) : hxWidgetEx<Vyrn::Slider>(info, kSliderProperties, nullptr)
{
    // The slider tells the widget's own listener part, which exists only from here on.
    m_pOwner = this;
    m_iZOrder = 1;
}

hxSlider::~hxSlider()
{
    // The shares are released after this body and before the framework slider's destructor runs,
    // so the plain pointers are cleared first and that destructor cannot meet a pointer to a freed
    // image.
    m_pImgTrack = nullptr;
    m_pImgThumb = nullptr;
}

void hxSlider::OnSliderValue(int id, double value)
{
    (void)id;
    (void)value;
}

void hxSlider::GetValue(int index, std::string& out)
{
    if (GetSharedValue(index, out))
        return;
    switch (index) {
    case kOnClickCallback: out = m_strOnClickCallback; break;
    case kTrackImage: out = m_strTrackImage; break;
    case kThumbImage: out = m_strThumbImage; break;
    default: break;
    }
}

void hxSlider::SetValue(int index, const std::string& text, int flags)
{
    if (SetSharedValue(index, text, flags))
        return;
    switch (index) {
    case kOnClickCallback: m_strOnClickCallback = NotifyStringChange(text, index, m_strOnClickCallback, flags); break;
    // Name, share and drawing pointer are passed together so that they change as one.
    case kTrackImage: SetImageProperty(text, index, flags, m_strTrackImage, m_pTrackImage, m_pImgTrack); break;
    case kThumbImage: SetImageProperty(text, index, flags, m_strThumbImage, m_pThumbImage, m_pImgThumb); break;
    default: break;
    }
}

hxWidget* CreateSliderWidget(const hxWidgetCreateInfo* info) { return new (std::nothrow) hxSlider(info); }

void RegisterSliderClass() { gWidgetClassRegistry.Register(HX_SLIDER_CLASS, &CreateSliderWidget); }
