#pragma once
// "CheckBox": the framework's two-state box in a layout, drawn from a checked and an unchecked image
// from the resource cache and tinted by "Color". A click toggles it (the framework's own handling);
// screens read and set the state through "IsChecked". The options screen has two of them.
#include <memory>
#include <string>

#include "layout/hxWidgetEx.h"
#include "widgets/Checkbox.h"
#include "widgets/CheckboxListener.h"

namespace Vyrn {
class Image;
}

inline constexpr const char* HX_CHECK_BOX_CLASS = "CheckBox";

class hxCheckBox : public hxWidgetEx<Vyrn::Checkbox>, public Vyrn::CheckboxListener {
public:
    enum : int {
        kTop, kLeft, kWidth, kHeight, kZOrder, kOnClickCallback, kVisible, kCheckedImage, kUnCheckedImage, kIsChecked,
        kLayer, kColor, kPropertyCount
    };

    explicit hxCheckBox(const hxWidgetCreateInfo* info);
    ~hxCheckBox() override;

    // The framework box's drawing under the widget's tint; no content hook and no selection flash.
    void Draw(Vyrn::Graphics* g) override;
    void GetValue(int index, std::string& out) override;
    void SetValue(int index, const std::string& text, int flags) override;
    // A toggle changes only the box's flag, which screens read through "IsChecked".
    void OnCheckboxChanged(int id, bool state) override;

    std::string m_strCheckedImage;
    std::string m_strUnCheckedImage;
    // Kept and reported; the box runs no callback.
    std::string m_strOnClickCallback;

private:
    // The box draws through plain pointers; these shares keep the cache's images alive while it does.
    std::shared_ptr<Vyrn::Image> m_pCheckedImage;
    std::shared_ptr<Vyrn::Image> m_pUnCheckedImage;
};

hxWidget* CreateCheckBoxWidget(const hxWidgetCreateInfo* info);
void RegisterCheckBoxClass();
