#pragma once
// The push button: a label, optional images per state with a hover fade, a bevelled look drawn from
// colours when no image is given, and its events to a ButtonListener with the button's id.
// Colours: 0 label, 1 label while hovered or pressed, 2 dark bevel edge, 3 light bevel edge, 4 inner
// shadow line, 5 face.
#include <cstdint>
#include <string>

#include "base/VyrnTypes.h"
#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Vyrn {

class Font;
class Graphics;
class Image;

class ButtonWidget : public Widget {
public:
    ButtonWidget(int id, ButtonListener* listener);
    ~ButtonWidget() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void SetDisabled(bool disabled) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseMove(int x, int y) override;
    void OnMouseButtonDown(int x, int y, int button, int clickCount) override;
    void OnMouseButtonUp(int x, int y, int button, int clickCount) override;

    // With a source width, that part of the button image (m_pImgUp) at (x, y); otherwise the whole
    // given image.
    virtual void DrawPart(Graphics* g, Image* image, const Rect& source, int x, int y);
    // Keeps a duplicate; the caller keeps its own font.
    virtual void SetFont(Font* font);
    // Held down with the mouse over it, and enabled.
    virtual bool IsShownPressed();

    int32_t m_iButtonId;
    std::string m_strCaption;
    // 0 centred, 1 right-aligned, anything else left.
    int32_t m_iCaptionAlign = 0;
    Font* m_pCaptionFont = nullptr; // owned
    // Not owned.
    Image* m_pImgUp = nullptr;
    Image* m_pImgHover = nullptr;
    Image* m_pImgPressed = nullptr;
    Image* m_pImgDisabled = nullptr;
    // Parts of m_pImgUp; a part counts as set when its width is not 0.
    Rect m_rcUpPart;
    Rect m_rcHoverPart;
    Rect m_rcPressedPart;
    Rect m_rcDisabledPart;
    bool m_bSwapPressedLook = false;
    bool m_bSkipDraw = false;
    bool m_bCaptionOnly = false;
    ButtonListener* m_pOwner;
    // Strength 0..1 of the hover look while it fades; the steps are per update, 0 for no fade.
    double m_dHoverStrength = 0.0;
    double m_dHoverFadeOutStep = 0.0;
    double m_dHoverFadeInStep = 0.0;

protected:
    bool HasHoverLook() const { return m_pImgHover || m_rcHoverPart.m_width != 0; }
    bool HasUpLook() const { return m_pImgUp || m_rcUpPart.m_width != 0; }
    bool HasDownLook() const { return m_pImgPressed || m_rcPressedPart.m_width != 0; }
    bool HasDisabledLook() const { return m_pImgDisabled || m_rcDisabledPart.m_width != 0; }
    // Whether hovering can change what is drawn.
    bool HoverChangesLook();
    // Label origin (left, baseline) for the current font.
    void CaptionOrigin(int& x, int& y);
    void MakeDefaultFont();
};

} // namespace Vyrn
