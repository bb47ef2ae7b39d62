#include "widgets/Slider.h"

#include <algorithm>

#include "render/Graphics.h"
#include "render/Image.h"

namespace Vyrn {

Slider::Slider(SliderListener* listener) : m_pOwner(listener) {}

bool Slider::HasValue() { return true; }

void Slider::SetValue(double value)
{
    m_dValue = std::clamp(value, 0.0, 1.0);
    SetDirtyFull();
}

int Slider::ThumbLength() const
{
    if (!m_pImgThumb)
        return 0;
    return m_bHorizontal ? m_pImgThumb->mWidth : m_pImgThumb->mHeight;
}

int Slider::ThumbPos() const { return static_cast<int>((AxisLength() - ThumbLength()) * m_dValue); }

void Slider::Draw(Graphics* g)
{
    const int w = m_iWidth;
    const int h = m_iHeight;
    if (Image* track = m_pImgTrack) {
        if (m_bHorizontal) {
            const int p = track->mWidth / 3;
            const int q = track->mHeight;
            const int y0 = (h - q) / 2;
            g->DrawImageSubrect(track, 0, y0, Rect(0, 0, p, q));
            // A track too short for three pieces has no middle to repeat.
            if (p > 0) {
                Graphics middle(*g);
                middle.ClipRect(p, y0, w - 2 * p, q);
                const int count = (w - p - 1) / p;
                for (int i = 1; i <= count; ++i)
                    middle.DrawImageSubrect(track, i * p, y0, Rect(p, 0, p, q));
            }
            g->DrawImageSubrect(track, w - p, y0, Rect(2 * p, 0, p, q));
        } else {
            const int p = track->mWidth;
            const int q = track->mHeight / 3;
            g->DrawImageSubrect(track, 0, 0, Rect(0, 0, p, q));
            if (q > 0) {
                Graphics middle(*g);
                middle.ClipRect(0, q, p, h - 2 * q);
                const int count = (h - q - 1) / q;
                for (int i = 1; i <= count; ++i)
                    middle.DrawImageSubrect(track, 0, i * q, Rect(0, q, p, q));
            }
            g->DrawImageSubrect(track, 0, h - q, Rect(0, 2 * q, p, q));
        }
    }
    if (Image* thumb = m_pImgThumb) {
        if (m_bHorizontal)
            g->DrawImage(thumb, static_cast<int>((w - thumb->mWidth) * m_dValue), (h - thumb->mHeight) / 2);
        else
            g->DrawImage(thumb, (w - thumb->mWidth) / 2, static_cast<int>((h - thumb->mHeight) * m_dValue));
    }
}

void Slider::OnMouseDown(int x, int y, int clickCount)
{
    (void)clickCount;
    if (!m_pImgThumb)
        return;
    const int c = m_bHorizontal ? x : y;
    const int t = ThumbPos();
    if (t <= c && c < t + ThumbLength()) {
        SetHoverCursor(true);
        m_bThumbHeld = true;
        if (m_bHorizontal)
            m_iGrabX = c - t;
        else
            m_iGrabY = c - t;
    } else {
        const int length = AxisLength();
        SetValue(length > 0 ? static_cast<double>(c) / length : 0.0);
    }
}

void Slider::OnMouseButtonDown(int x, int y, int button, int clickCount)
{
    (void)button;
    OnMouseDown(x, y, clickCount);
}

void Slider::OnMouseDrag(int x, int y)
{
    if (!m_pImgThumb || !m_bThumbHeld)
        return;
    const int c = m_bHorizontal ? x - m_iGrabX : y - m_iGrabY;
    const int travel = AxisLength() - ThumbLength();
    // A thumb as long as the slider has nowhere to go.
    const double value = travel != 0 ? std::clamp(static_cast<double>(c) / travel, 0.0, 1.0) : 0.0;
    if (value == m_dValue)
        return;
    m_dValue = value;
    if (m_pOwner)
        m_pOwner->OnSliderValue(m_iSliderId, m_dValue);
    SetDirtyFull();
}

void Slider::OnMouseRelease(int x, int y)
{
    (void)x;
    (void)y;
    m_bThumbHeld = false;
    SetHoverCursor(true);
    if (m_pOwner)
        m_pOwner->OnSliderValue(m_iSliderId, m_dValue);
}

void Slider::OnMouseButtonUp(int x, int y, int button, int clickCount)
{
    (void)button;
    (void)clickCount;
    OnMouseRelease(x, y);
}

void Slider::OnMouseMove(int x, int y)
{
    (void)x;
    (void)y;
    if (m_pImgThumb)
        SetHoverCursor(true);
}

void Slider::OnMouseLeave()
{
    if (!m_bThumbHeld)
        SetHoverCursor(false);
}

} // namespace Vyrn
