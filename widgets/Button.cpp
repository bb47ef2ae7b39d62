/*
 * Turns mouse events and updates into listener calls and redraws, and paints the button from its
 * images or as a colour bevel. The handlers read m_bIsDown and m_bIsOver without setting them, and
 * share m_dHoverStrength: entering and leaving prepare it, Update steps it, and Draw uses it as
 * the opacity of the hover look. Draw calls MakeDefaultFont before CaptionOrigin, which needs a
 * font to measure the label.
 */
#include "widgets/Button.h"

#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/SysFont.h"
#include "widgets/WidgetManager.h"
#include "widgets/WidgetMath.h"

namespace Vyrn {

namespace {

// Both label colours start out black, so hovering over a button with no hover look causes no
// redraw until one of them is changed.
constexpr int kButtonColors[6][3] = {
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212},
};

} // namespace

ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : m_iButtonId(id), m_pOwner(listener)
{
    m_bHasTransparencies = true;
    SetColorsRgb(kButtonColors, 6);
}

ButtonWidget::~ButtonWidget() { delete m_pCaptionFont; }

// Null leaves the button without a font; the next Draw then makes the default one if there is a
// caption.
void ButtonWidget::SetFont(Font* font)
{
    delete m_pCaptionFont;
    m_pCaptionFont = font ? font->Duplicate() : nullptr;
}

bool ButtonWidget::IsShownPressed() { return m_bIsDown && m_bIsOver && !m_bDisabled; }

void ButtonWidget::DrawPart(Graphics* g, Image* image, const Rect& source, int x, int y)
{
    // A set part wins over the given image: with a hover part 40 wide, m_pImgHover is ignored and
    // the part is cut from m_pImgUp.
    if (source.m_width != 0) {
        if (m_pImgUp)
            g->DrawImageSubrect(m_pImgUp, x, y, source);
    } else if (image) {
        g->DrawImage(image, x, y);
    }
}

bool ButtonWidget::HoverChangesLook()
{
    // Held down, the button shows pressed exactly while the mouse is over it: entering or leaving
    // always changes the look then, whatever the label colours. (On leaving, m_bIsOver is already
    // false, so IsShownPressed cannot tell.)
    const bool heldDown = m_bIsDown && !m_bDisabled;
    return heldDown || HasHoverLook() || GetColor(0) != GetColor(1);
}

void ButtonWidget::OnMouseButtonDown(int x, int y, int button, int clickCount)
{
    (void)x;
    (void)y;
    (void)button;
    // The listener must leave the button alive during the call, since SetDirty still uses it
    // afterwards.
    if (m_pOwner)
        m_pOwner->OnButtonPressCount(m_iButtonId, clickCount);
    SetDirty();
}

void ButtonWidget::OnMouseButtonUp(int x, int y, int button, int clickCount)
{
    (void)x;
    (void)y;
    (void)button;
    (void)clickCount;
    // Released off the button, or while the window is in the background: no click.
    const bool windowFocused = !m_pManager || m_pManager->m_bWindowHasFocus;
    if (m_bIsOver && windowFocused && m_pOwner)
        m_pOwner->OnButtonRelease(m_iButtonId);
    SetDirty();
}

void ButtonWidget::OnMouseMove(int x, int y)
{
    if (m_pOwner)
        m_pOwner->OnButtonMouseMove(m_iButtonId, x, y);
}

void ButtonWidget::OnMouseEnter()
{
    // Without a fade-in, strength left by an unfinished fade-out has to go: Update would never
    // raise it, and a leftover 0.5 would keep the hover look half transparent while the mouse
    // stays.
    if (m_dHoverFadeInStep == 0.0 && m_dHoverStrength > 0.0)
        m_dHoverStrength = 0.0;
    if (HoverChangesLook())
        SetDirty();
    if (m_pOwner)
        m_pOwner->OnButtonMouseEnter(m_iButtonId);
}

void ButtonWidget::OnMouseLeave()
{
    // A strength between 0 and 1 is kept when there is a fade-out, so leaving halfway through a
    // fade-in at 0.6 fades down from 0.6 without a jump.
    if (m_dHoverFadeOutStep == 0.0 && m_dHoverStrength > 0.0)
        m_dHoverStrength = 0.0;
    else if (m_dHoverFadeOutStep > 0.0 && m_dHoverStrength == 0.0)
        m_dHoverStrength = 1.0; // the fade-out starts from full
    if (HoverChangesLook())
        SetDirty();
    if (m_pOwner)
        m_pOwner->OnButtonMouseLeave(m_iButtonId);
}

void ButtonWidget::SetDisabled(bool disabled)
{
    Widget::SetDisabled(disabled);
    if (HasDisabledLook())
        SetDirty();
}

void ButtonWidget::Update()
{
    Widget::Update();
    if (m_bIsDown && m_bIsOver && m_pOwner)
        m_pOwner->OnButtonDownTick(m_iButtonId);

    // Held down and dragged off, the button keeps its strength; the fade-out waits for the
    // release. A step of 0.3 gives 1, 0.7, 0.4, 0.1 and then 0, held there by the clamp.
    if (!m_bIsDown && !m_bIsOver && m_dHoverStrength > 0.0) {
        if (m_dHoverFadeOutStep > 0.0) {
            m_dHoverStrength -= m_dHoverFadeOutStep;
            if (m_dHoverStrength < 0.0)
                m_dHoverStrength = 0.0;
        } else {
            m_dHoverStrength = 0.0;
        }
        SetDirty();
    }
    // Once the strength reaches 1 this stops, and with it the redraw on each update.
    if (m_bIsOver && m_dHoverFadeInStep > 0.0 && m_dHoverStrength < 1.0) {
        m_dHoverStrength += m_dHoverFadeInStep;
        if (m_dHoverStrength > 1.0)
            m_dHoverStrength = 1.0;
        SetDirty();
    }
}

void ButtonWidget::MakeDefaultFont()
{
    // A button without a caption gets no font here, which is why Draw tests the pointer before any
    // label work.
    if (!m_pCaptionFont && !m_strCaption.empty())
        m_pCaptionFont = new SysFont(nullptr, "Arial Unicode MS", 10, 0);
}

void ButtonWidget::CaptionOrigin(int& x, int& y)
{
    // The 64-bit sum cannot overflow on extreme sizes. Text wider than the button gives a negative
    // x: 140 in a width of 100 starts at -20 and hangs over equally on both sides.
    const int64_t textWidth = m_pCaptionFont->StringWidth(m_strCaption);
    if (m_iCaptionAlign == 0)
        x = ClampToInt((m_iWidth - textWidth) / 2);
    else if (m_iCaptionAlign == 1)
        x = ClampToInt(m_iWidth - textWidth);
    else
        x = 0;
    // A height of 30 and an ascent of 12 put the baseline at (30 - 2 - 1 + 12) / 2 = 19.
    const int64_t ascent = m_pCaptionFont->GetAscent();
    y = ClampToInt((m_iHeight - ascent / 6 - 1 + ascent) / 2);
}

void ButtonWidget::Draw(Graphics* g)
{
    if (m_bSkipDraw)
        return;
    MakeDefaultFont();
    // With m_bSwapPressedLook the button looks pressed at rest, and also while disabled, and looks
    // up while held under the mouse.
    const bool down = IsShownPressed() != m_bSwapPressedLook;

    int x = 0;
    int y = 0;
    if (m_pCaptionFont) {
        CaptionOrigin(x, y);
        g->m_font = m_pCaptionFont;
    }
    const int64_t w = m_iWidth;
    const int64_t h = m_iHeight;

    // Just the up and pressed images decide this: a hover or disabled image alone still gets the
    // bevel.
    if (!m_pImgUp && !m_pImgPressed) {
        auto fill = [g](const Color& c, int64_t fx, int64_t fy, int64_t fw, int64_t fh) {
            g->m_color = c;
            g->FillRect(ClampToInt(fx), ClampToInt(fy), ClampToInt(fw), ClampToInt(fh));
        };
        if (!m_bCaptionOnly)
            fill(GetColor(5), 0, 0, w, h);
        // Dark top and left edges with light bottom and right ones make the face look sunken. The
        // dark lines stop one pixel short, leaving the shared corners to the light ones.
        if (down) {
            if (!m_bCaptionOnly) {
                fill(GetColor(2), 0, 0, w - 1, 1);
                fill(GetColor(2), 0, 0, 1, h - 1);
                fill(GetColor(3), 0, h - 1, w, 1);
                fill(GetColor(3), w - 1, 0, 1, h);
                fill(GetColor(4), 1, 1, w - 3, 1);
                fill(GetColor(4), 1, 1, 1, h - 3);
            }
            // The label shifts with the sunken face, even when the caption is all that is drawn.
            x = ClampToInt(int64_t{x} + 1);
            y = ClampToInt(int64_t{y} + 1);
        } else if (!m_bCaptionOnly) {
            fill(GetColor(3), 0, 0, w - 1, 1);
            fill(GetColor(3), 0, 0, 1, h - 1);
            fill(GetColor(2), 0, h - 1, w, 1);
            fill(GetColor(2), w - 1, 0, 1, h);
            fill(GetColor(4), 1, h - 2, w - 2, 1);
            fill(GetColor(4), w - 2, 1, 1, h - 2);
        }
        if (m_pCaptionFont) {
            g->m_color = GetColor(m_bIsOver ? 1 : 0);
            g->DrawString(m_strCaption, x, y);
        }
        return;
    }

    // A state without a look of its own falls through to the next, so a disabled button with no
    // disabled look can still show its hover or up look.
    if (!down) {
        if (m_bDisabled && HasDisabledLook()) {
            DrawPart(g, m_pImgDisabled, m_rcDisabledPart, 0, 0);
        } else if (m_dHoverStrength > 0.0 && HasHoverLook()) {
            // The up look goes underneath only while the hover look is partly transparent.
            if (m_dHoverStrength < 1.0 && HasUpLook())
                DrawPart(g, m_pImgUp, m_rcUpPart, 0, 0);
            // Colorizing makes the image take the alpha of m_color, 127 at strength 0.5. It is
            // switched off again so that later images are not tinted.
            g->m_colorizeImages = true;
            g->m_color = Color(255, 255, 255, static_cast<int32_t>(m_dHoverStrength * 255));
            DrawPart(g, m_pImgHover, m_rcHoverPart, 0, 0);
            g->m_colorizeImages = false;
        } else if ((m_bIsOver || m_bIsDown) && HasHoverLook()) {
            DrawPart(g, m_pImgHover, m_rcHoverPart, 0, 0);
        } else if (HasUpLook()) {
            DrawPart(g, m_pImgUp, m_rcUpPart, 0, 0);
        }
    } else if (HasDownLook()) {
        DrawPart(g, m_pImgPressed, m_rcPressedPart, 0, 0);
    } else if (HasHoverLook()) {
        DrawPart(g, m_pImgHover, m_rcHoverPart, 1, 1);
    } else {
        // m_pImgUp cannot be null here: with both it and m_pImgPressed null, the bevel branch has
        // already returned. The shift by one pixel stands in for the pressed look.
        DrawPart(g, m_pImgUp, m_rcUpPart, 1, 1);
    }

    if (m_pCaptionFont) {
        const Color& color = GetColor(m_bIsOver || down ? 1 : 0);
        if (down)
            m_pCaptionFont->DrawString(g, ClampToInt(int64_t{x} + 1), ClampToInt(int64_t{y} + 1), m_strCaption, color,
                                       g->m_clipRect);
        else
            m_pCaptionFont->DrawString(g, x, y, m_strCaption, color, g->m_clipRect);
    }
}

} // namespace Vyrn
