#pragma once
// "Screen": the root of every screen. It covers the whole window with its background colour, draws
// its overlay colour over everything else (fades) and holds the widths of layers 0 to 9, from which
// the layout manager computes the parallax scroll.
#include <array>

#include "layout/hxWidgetEx.h"
#include "widgets/Widget.h"

class hxScreen : public hxWidgetEx<Vyrn::Widget> {
public:
    explicit hxScreen(const hxWidgetCreateInfo* info);

    // Redrawn every update.
    void Update() override;
    int SelectInRect(const hxEditorMessage* message) override;
    // Both ignore the value: the screen always covers the window.
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    void DrawContent(Vyrn::Graphics* g) override;
    void DrawEditorOverlay(Vyrn::Graphics* g) override;
    void GetValue(int index, std::string& out) override;
    void SetValue(int index, const std::string& text, int flags) override;
    // The screen never scrolls and stays at 0, 0.
    float GetLayerOffsetX() override;
    float GetLayerOffsetY() override;
    void SetLeft(float value) override;
    void SetTop(float value) override;
    void ApplyPosition() override;

    Vyrn::Color m_clrBackground{0, 0, 0, 255};
    Vyrn::Color m_clrOverlay{0, 0, 0, 0};
    std::array<int32_t, HX_LAYER_COUNT> m_iLayerWidth{};

private:
    void CoverWindow();
};

// Overlay priority of the screen's overlay colour: above every widget, below the editor's frames.
inline constexpr int HX_SCREEN_OVERLAY_PRIORITY = 254;

hxWidget* CreateScreenWidget(const hxWidgetCreateInfo* info);
void RegisterScreenClass();
