#pragma once
// A two-state box that flips on every mouse press. Drawn from two images (off and on), from two
// parts of the off image (when m_rcOnPart has a width), or without images from three colours: a
// frame, the inside and a cross when ticked. The box owns no image.
#include <cstdint>

#include "base/VyrnTypes.h"
#include "widgets/CheckboxListener.h"
#include "widgets/Widget.h"

namespace Vyrn {

class Graphics;
class Image;

class Checkbox : public Widget {
public:
    // The listener may be null.
    explicit Checkbox(CheckboxListener* listener);

    void Draw(Graphics* g) override;
    // Any button, any click count: flips.
    void OnMouseButtonDown(int x, int y, int button, int clickCount) override;

    // With notify the listener hears of it even when nothing changed.
    virtual void SetChecked(bool ticked, bool notify);
    virtual bool IsChecked();

    CheckboxListener* m_pOwner;
    int32_t m_iBoxId = 1;
    bool m_bTicked = false;
    Image* m_pImgOff = nullptr; // also the image of the two-part look
    Image* m_pImgOn = nullptr;
    Rect m_rcOnPart;
    Rect m_rcOffPart;
    Color m_clrFrame{255, 255, 255, 255};
    Color m_clrInside{80, 80, 80, 255};
    Color m_clrCross{255, 255, 0, 255};
};

} // namespace Vyrn
