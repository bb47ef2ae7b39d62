/*
 * Keeps a ticked state, flips it on a press, tells the listener and draws the matching look.
 */
#include "widgets/Checkbox.h"

#include "render/Graphics.h"
#include "render/Image.h"
#include "widgets/WidgetMath.h"

namespace Vyrn {

Checkbox::Checkbox(CheckboxListener* listener) : m_pOwner(listener) { m_bShowHandCursor = true; }

// The state is stored before the listener is called, so IsChecked already gives the new value
// inside the callback.
void Checkbox::SetChecked(bool ticked, bool notify)
{
    m_bTicked = ticked;
    if (notify && m_pOwner)
        m_pOwner->OnCheckboxChanged(m_iBoxId, ticked);
    SetDirty();
}

bool Checkbox::IsChecked() { return m_bTicked; }

void Checkbox::OnMouseButtonDown(int x, int y, int button, int clickCount)
{
    (void)x;
    (void)y;
    (void)button;
    (void)clickCount;
    // A press flips the field directly and does not pass through SetChecked, so an override of
    // SetChecked does not see presses.
    m_bTicked = !m_bTicked;
    if (m_pOwner)
        m_pOwner->OnCheckboxChanged(m_iBoxId, m_bTicked);
    SetDirty();
}

void Checkbox::Draw(Graphics* g)
{
    const int64_t w = m_iWidth;
    const int64_t h = m_iHeight;
    // The width of m_rcOnPart picks the look. One image without its partner, and with no part set,
    // matches none of the branches and draws nothing.
    if (m_rcOnPart.m_width == 0 && m_pImgOff && m_pImgOn) {
        g->DrawImage(m_bTicked ? m_pImgOn : m_pImgOff, 0, 0);
    } else if (m_rcOnPart.m_width != 0 && m_pImgOff) {
        g->DrawImageSubrect(m_pImgOff, 0, 0, m_bTicked ? m_rcOnPart : m_rcOffPart);
    } else if (!m_pImgOff && !m_pImgOn) {
        g->m_color = m_clrFrame;
        g->FillRect(0, 0, m_iWidth, m_iHeight);
        // Insetting by one pixel leaves the frame visible: a 20 by 20 box gets an 18 by 18 inside.
        g->m_color = m_clrInside;
        g->FillRect(1, 1, ClampToInt(w - 2), ClampToInt(h - 2));
        if (m_bTicked) {
            g->m_color = m_clrCross;
            g->DrawLine(1, 1, ClampToInt(w - 2), ClampToInt(h - 2));
            g->DrawLine(ClampToInt(w - 1), 1, 1, ClampToInt(h - 2));
        }
    }
}

} // namespace Vyrn
