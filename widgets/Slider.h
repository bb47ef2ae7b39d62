#pragma once
// A value from 0.0 to 1.0 shown as a thumb image on a track image, horizontal or vertical. The thumb
// is dragged with the mouse; a press on the track jumps the value to the pressed fraction of the
// length. The track image holds three equal pieces along the axis: start cap, repeated middle, end
// cap. The slider owns neither image.
#include <cstdint>

#include "widgets/SliderListener.h"
#include "widgets/Widget.h"

namespace Vyrn {

class Graphics;
class Image;

class Slider : public Widget {
public:
    // The listener hears of every drag step that changes the value and of every release.
    explicit Slider(SliderListener* listener);

    void Draw(Graphics* g) override;
    void OnMouseLeave() override;
    void OnMouseMove(int x, int y) override;
    void OnMouseButtonDown(int x, int y, int button, int clickCount) override;
    // Any button: grabs the thumb, or jumps the value.
    void OnMouseDown(int x, int y, int clickCount) override;
    void OnMouseButtonUp(int x, int y, int button, int clickCount) override;
    void OnMouseRelease(int x, int y) override;
    void OnMouseDrag(int x, int y) override;

    // Clamped to 0.0 .. 1.0; the listener is not told.
    virtual void SetValue(double value);
    virtual bool HasValue();

    SliderListener* m_pOwner;
    double m_dValue = 0.0;
    int32_t m_iSliderId = 1;
    Image* m_pImgTrack = nullptr; // not owned
    Image* m_pImgThumb = nullptr; // not owned; without it the mouse only releases
    bool m_bThumbHeld = false;
    // Where the thumb was grabbed, along the slider's axis only.
    int32_t m_iGrabX = 0;
    int32_t m_iGrabY = 0;
    bool m_bHorizontal = true;

protected:
    // Slider length, thumb length and mouse coordinate along the axis.
    int AxisLength() const { return m_bHorizontal ? m_iWidth : m_iHeight; }
    int ThumbLength() const;
    // Leading edge of the thumb along the axis.
    int ThumbPos() const;
};

} // namespace Vyrn
