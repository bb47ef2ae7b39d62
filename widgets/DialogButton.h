#pragma once
// A dialog's button: a ButtonWidget that can also draw itself from a nine-grid frame image (the whole
// image, or the state parts of it), shifted a little while pressed. Shows the hand cursor.
#include <cstdint>

#include "widgets/Button.h"

namespace Vyrn {

class DialogButton : public ButtonWidget {
public:
    DialogButton(int id, ButtonListener* listener);

    void Draw(Graphics* g) override;

    Image* m_pFrameImage = nullptr; // not owned
    int32_t m_iPressedShiftX = 1;
    int32_t m_iPressedShiftY = 1;
    int32_t m_iCaptionShiftX = 0;
    int32_t m_iCaptionShiftY = 0;
};

} // namespace Vyrn
