/*
 * Draws a dialog's button in one of two ways: without a frame image the base button's drawing is
 * used as it is; with one, the nine-grid frame goes down first and the caption on top. The frame
 * part follows from the disabled, pressed and hover state. A press also shifts the Graphics'
 * translation, which the end of Draw takes back.
 */
#include "widgets/DialogButton.h"

#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/SysFont.h"
#include "widgets/WidgetMath.h"

namespace Vyrn {

namespace {

constexpr int kDialogButtonColors[6][3] = {
    {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212},
};

} // namespace

DialogButton::DialogButton(int id, ButtonListener* listener) : ButtonWidget(id, listener)
{
    m_bShowHandCursor = true;
    SetColorsRgb(kDialogButtonColors, 6);
}

void DialogButton::Draw(Graphics* g)
{
    if (!m_pFrameImage) {
        ButtonWidget::Draw(g);
        return;
    }
    if (!m_pCaptionFont)
        m_pCaptionFont = new SysFont(nullptr, "Arial Unicode MS", 12, 1);

    const bool down = IsShownPressed();
    const Rect whole(0, 0, m_iWidth, m_iHeight);
    const float shiftX = static_cast<float>(m_iPressedShiftX);
    const float shiftY = static_cast<float>(m_iPressedShiftY);

    // Only what the clip can show of the frame is laid out: a button may be as large as a layout
    // makes it.
    auto frame = [&](const Rect& part) {
        g->DrawImageNineGridSubrect(NineGridInClip(*g, whole, part), part, m_pFrameImage);
    };
    // An up part of zero width means the whole image is the frame. The shift then comes before the
    // frame, so frame and caption move together; with state parts it comes after, and just the
    // caption moves.
    if (m_rcUpPart.m_width == 0) {
        if (down) {
            g->m_transX += shiftX;
            g->m_transY += shiftY;
        }
        frame(Rect(0, 0, m_pFrameImage->m_width, m_pFrameImage->m_height));
    } else {
        if (m_bDisabled && m_rcDisabledPart.m_width > 0 && m_rcDisabledPart.m_height > 0) {
            frame(m_rcDisabledPart);
        } else if (down) {
            frame(m_rcPressedPart);
        } else if (m_dHoverStrength > 0.0) {
            // During the fade the up part lies beneath and the hover part is blended over it:
            // strength 0.5 gives alpha 127.
            if (m_dHoverStrength < 1.0)
                frame(m_rcUpPart);
            g->m_colorizeImages = true;
            g->m_color = Color(255, 255, 255, static_cast<int32_t>(m_dHoverStrength * 255));
            frame(m_rcHoverPart);
            g->m_colorizeImages = false;
        } else if (m_bIsOver) {
            frame(m_rcHoverPart);
        } else {
            frame(m_rcUpPart);
        }
        if (down) {
            g->m_transX += shiftX;
            g->m_transY += shiftY;
        }
    }

    if (m_pCaptionFont) {
        Font* font = m_pCaptionFont;
        const int ascent = font->GetAscent();
        const int x = ClampToInt((int64_t{m_iWidth} - font->StringWidth(m_strCaption)) / 2 + m_iCaptionShiftX);
        // Baseline for centred text: height 30, ascent 12 and padding 0 give (30 - 2 - 0 - 1 + 12)
        // / 2 = 19.
        const int64_t top = (int64_t{m_iHeight} - ascent / 6 - font->GetAscentPadding() - 1 + ascent) / 2;
        const int y = ClampToInt(top + m_iCaptionShiftY);
        font->DrawString(g, x, y, m_strCaption, GetColor(m_bIsOver ? 1 : 0), g->m_clipRect);
    }

    if (down) {
        g->m_transX -= shiftX;
        g->m_transY -= shiftY;
    }
}

} // namespace Vyrn
