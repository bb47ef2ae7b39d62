#pragma once
// The base of every control, layout widget and game widget. It adds what the manager's input handling
// reads and writes (visible, disabled, focus, pressed, hovered), colours by index, hit insets, the tab
// chain, the input and focus callbacks (empty unless said otherwise) and some shared text drawing.
// Mouse coordinates given to the On... callbacks are the widget's own; key codes are Windows
// virtual-key codes.
#include <cstdint>
#include <string>
#include <vector>

#include "base/VyrnTypes.h"
#include "widgets/WidgetContainer.h"

namespace Vyrn {

class Image;

// Taken off the widget's rectangle for hit testing.
struct Insets {
    int32_t m_left = 0;
    int32_t m_top = 0;
    int32_t m_right = 0;
    int32_t m_bottom = 0;

    constexpr Insets() = default;
    constexpr Insets(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom)
    {
    }
};

// Virtual-key codes the toolkit itself looks at.
inline constexpr int32_t WIDGET_KEY_TAB = 9;
inline constexpr int32_t WIDGET_KEY_SHIFT = 16;
inline constexpr int32_t WIDGET_KEY_CONTROL = 17;

// The cursor kind every hover change of a widget applies.
inline constexpr int32_t WIDGET_HOVER_CURSOR_KIND = 11;

// A signed click count (1 / 2 left, -1 / -2 right, 3 middle) as (button, count), the way the button
// callbacks and the application's hooks take them: button 0 left, 1 right, 2 middle.
void SplitClickCount(int clickCount, int& button, int& count);

class Widget : public WidgetContainer {
public:
    Widget();
    // A widget deleted while still in the tree is taken out first, so nothing keeps pointing at it.
    ~Widget() override;

    virtual void OnStackingChanged();
    // Showing redraws the widget; hiding redraws what lay below it. Nothing when unchanged.
    virtual void SetVisible(bool visible);
    // Replace the whole colour list (rows of r, g, b, a / r, g, b with alpha 255).
    virtual void SetColorsRgba(const int table[][4], int count);
    virtual void SetColorsRgb(const int table[][3], int count);
    // Grows the list to index + 1 entries when needed. The index must not be negative.
    virtual void SetColor(int index, const Color& color);
    virtual Color GetColorOr(int index, const Color& fallback);
    // Opaque black for an index past the end.
    virtual const Color& GetColor(int index);
    // Disabling drops hover, press and focus at once; enabling under the mouse hovers at once.
    virtual void SetDisabled(bool disabled);
    // Sets and applies the hover cursor kind (both ways); nothing when not attached.
    virtual void SetHoverCursor(bool on);
    virtual void ResizeToRect(const Rect& rect);
    virtual void Resize(float x, float y, int width, int height);
    virtual void Move(float x, float y);
    virtual bool TakesFocusOnClick();
    virtual void DrawOverlayAtPriority(Graphics* g, int priority);
    virtual void DrawOverlay(Graphics* g);
    virtual void OnFocusGained();
    virtual void OnFocusLost();
    virtual void OnKeyChar(char c);
    // Tab moves the focus along the tab chain (backwards with Shift held).
    virtual void OnKeyDown(int keyCode);
    virtual void OnKeyUp(int keyCode);
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    virtual void OnMouseMove(int x, int y);
    // button 0 left, 1 right, 2 middle.
    virtual void OnMouseButtonDown(int x, int y, int button, int clickCount);
    // clickCount: 1 / 2 left single / double, -1 / -2 right, 3 middle.
    virtual void OnMouseDown(int x, int y, int clickCount);
    virtual void OnMouseButtonUp(int x, int y, int button, int clickCount);
    // OnMouseRelease, then OnMouseButtonUp.
    virtual void OnMouseUp(int x, int y, int clickCount);
    virtual void OnMouseRelease(int x, int y);
    virtual void OnMouseDrag(int x, int y);
    virtual void OnMouseWheel(int delta);
    // The last, per-pixel question of the hit test.
    virtual bool AcceptsMouseAt(int x, int y);

    // Text drawing with the Graphics' font, colour and clip; y is the baseline.
    virtual Rect WriteCenteredLineWithShadow(Graphics* g, int y, const std::string& text, const Color& mainColor,
                                             const Color& shadowColor, const Point& offset);
    virtual Rect WriteCenteredLine(Graphics* g, int y, const std::string& text);
    // Coloured-string drawing with colour codes switched on for the call; returns the width.
    virtual int WriteColoredString(Graphics* g, const std::string& text, int x, int y, int width, int justification,
                                   bool draw = true, int offset = 0, int length = -1);
    virtual int WriteStringWrapped(Graphics* g, const Rect& area, const std::string& text, int lineSpacing = -1,
                                   int justification = -1);
    virtual int GetWrappedStringHeight(Graphics* g, int width, const std::string& text, int lineSpacing = -1);
    virtual int CountDigits(int value);
    // The strip holds the digits 0 to 9 in ten cells side by side.
    virtual void WriteNumberFromStrip(Graphics* g, int number, int x, int y, Image* strip, int spacing);
    // In the parent's coordinates, computed in float.
    virtual bool Contains(int x, int y);
    // The hit rectangle: position plus draw offset, less the insets.
    virtual Rect GetInsetBounds();
    virtual std::string GetName();

    // Asks the manager to call DrawOverlayAtPriority after the tree has been drawn.
    void QueueOverlay(int priority);
    // The detaching step of RemoveChild: children first, then the manager forgets this widget.
    void DetachFromManager();

    // Kept for the layout layer, which sets and uses them.
    float m_fLayoutReserved1 = 0.0f;
    float m_fLayoutReserved2 = 0.0f;
    bool m_bVisible = true;
    bool m_bMouseVisible = true;
    bool m_bDisabled = false;
    bool m_bHasFocus = false;
    bool m_bIsDown = false;
    bool m_bIsOver = false;
    bool m_bSeeThrough = false;
    std::vector<Color> m_vColors;
    Insets m_Insets;
    bool m_bShowHandCursor = false;
    bool m_bTakesFocusOnClick = false;
    Widget* m_pTabPrev = nullptr;
    Widget* m_pTabNext = nullptr;
};

} // namespace Vyrn
