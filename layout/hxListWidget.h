#pragma once
// "List": the framework's list of text lines in a layout, with hover and selection highlights, a
// fixed line spacing, centring, a font from the resource cache, item and selection images drawn at the
// lines' places, and a click callback. Game code fills and reads it through the framework list
// (hxWidget::GetWidget).
#include <cstdint>
#include <string>

#include "base/VyrnTypes.h"
#include "layout/hxWidgetEx.h"
#include "widgets/ListWidget.h"

inline constexpr const char* HX_LIST_CLASS = "List";
// The font a new list draws with.
inline constexpr const char* HX_LIST_DEFAULT_FONT = "fonts\\vinerhanditc16bold.txt";

class hxListWidget : public hxWidgetEx<Vyrn::ListWidget> {
public:
    enum : int {
        kTop, kLeft, kWidth, kHeight, kZOrder, kColor, kItemImage, kHoverImage, kSelectImage, kOnClickCallback,
        kIgnoreMouseClicks, kVisible, kOnMouseEnterCallback, kOnMouseLeaveCallback, kFontName, kInterval, kCentered,
        kLayer, kPropertyCount
    };

    explicit hxListWidget(const hxWidgetCreateInfo* info);
    ~hxListWidget() override;

    void GetValue(int index, std::string& out) override;
    void SetValue(int index, const std::string& text, int flags) override;
    // The item image at every line and the selection image at the selected one, from the list's top.
    void DrawContent(Vyrn::Graphics* g) override;
    // Left button only: the callback sees the line the press selected.
    void OnClickCallback(int x, int y, int button, int clickCount) override;

    // "Color", "HoverImage" and the enter and leave callbacks are kept and reported for layouts and the
    // editor; the list draws and calls nothing with them.
    Vyrn::Color m_clrColor{255, 255, 255, 255};
    std::string m_strItemImage;
    std::string m_strHoverImage;
    std::string m_strSelectImage;
    std::string m_strFontName;
    std::string m_strOnClickCallback;
    std::string m_strOnMouseEnterCallback;
    std::string m_strOnMouseLeaveCallback;
    int32_t m_iInterval = 20;
    bool m_bCentered = false;
};

hxWidget* CreateListWidget(const hxWidgetCreateInfo* info);
void RegisterListClass();
