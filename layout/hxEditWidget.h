#pragma once
// "Edit": the framework's one-line text field in a layout. The field does all the editing (cursor,
// selection, keys, clipboard); the layout places and colours it, gives it a font from the resource
// cache, and game screens read what was typed through "Text".
#include <string>

#include "layout/hxWidgetEx.h"
#include "widgets/EditListener.h"
#include "widgets/EditWidget.h"

inline constexpr const char* HX_EDIT_CLASS = "Edit";

class hxEditWidget : public hxWidgetEx<Vyrn::EditWidget>, public Vyrn::EditListener {
public:
    enum : int {
        kTop, kLeft, kWidth, kHeight, kZOrder, kColor, kFontName, kOnClickCallback, kText, kFontScale, kStrikeOut,
        kVisible, kBackColor, kOutlineColor, kMiddle, kLayer, kPropertyCount
    };
    // The field's colours by number.
    enum : int { kColorBack = 0, kColorFrame = 1, kColorText = 2, kColorSelection = 3, kColorSelectedText = 4 };

    explicit hxEditWidget(const hxWidgetCreateInfo* info);
    ~hxEditWidget() override;

    void GetValue(int index, std::string& out) override;
    void SetValue(int index, const std::string& text, int flags) override;

    std::string m_strFontName;
    // Kept and reported for layouts and the editor; the field uses neither.
    std::string m_strOnClickCallback;
    float m_fFontScale = 1.0f;
    bool m_bStrikeOut = false;

private:
    // The cached font at the stored scale, duplicated into the field; nothing without a font.
    void ApplyFont();
};

hxWidget* CreateEditWidget(const hxWidgetCreateInfo* info);
void RegisterEditClass();
