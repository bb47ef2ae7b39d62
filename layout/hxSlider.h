#pragma once
// "Slider": the framework's slider in a layout - a track image in three slices and a thumb image
// dragged along it, both from the resource cache. The value (0 to 1) is no property: screens read and
// set it on the framework slider (the options screen's volumes).
#include <memory>
#include <string>

#include "layout/hxWidgetEx.h"
#include "widgets/Slider.h"
#include "widgets/SliderListener.h"

namespace Vyrn {
class Image;
}

inline constexpr const char* HX_SLIDER_CLASS = "Slider";

class hxSlider : public hxWidgetEx<Vyrn::Slider>, public Vyrn::SliderListener {
public:
    enum : int {
        kTop, kLeft, kWidth, kHeight, kZOrder, kOnClickCallback, kVisible, kTrackImage, kThumbImage, kLayer,
        kPropertyCount
    };

    explicit hxSlider(const hxWidgetCreateInfo* info);
    ~hxSlider() override;

    void GetValue(int index, std::string& out) override;
    void SetValue(int index, const std::string& text, int flags) override;
    // The framework slider's value setter stays callable beside the property setter.
    using Vyrn::Slider::SetValue;
    // A dragged value is the framework slider's; nothing is announced or called.
    void OnSliderValue(int id, double value) override;

    std::string m_strTrackImage;
    std::string m_strThumbImage;
    // Kept and reported; the slider runs no callback.
    std::string m_strOnClickCallback;

private:
    // The slider draws through plain pointers; these shares keep the cache's images alive while it does.
    std::shared_ptr<Vyrn::Image> m_pTrackImage;
    std::shared_ptr<Vyrn::Image> m_pThumbImage;
};

hxWidget* CreateSliderWidget(const hxWidgetCreateInfo* info);
void RegisterSliderClass();
