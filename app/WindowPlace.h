#pragma once
// Where a remembered window goes when it is made again.
#include <algorithm>
#include <cstdint>

#include "platform/Window.h"

namespace Vyrn {

// The outer rectangle's top-left corner for a window remembered at (x, y): kept at least 4 pixels inside
// the work area on each side, left and top first, so that a place saved on another desktop (a smaller
// screen, a panel since added) never leaves a part of the game out of sight.
inline plat::POINT KeepInsideWorkArea(int32_t x, int32_t y, int32_t outerWidth, int32_t outerHeight,
                                      const plat::RECT& work)
{
    constexpr int32_t kMargin = 4;
    x = std::max(x, work.left + kMargin);
    y = std::max(y, work.top + kMargin);
    if (x + outerWidth >= work.right - kMargin)
        x = work.right - kMargin - outerWidth;
    if (y + outerHeight >= work.bottom - kMargin)
        y = work.bottom - kMargin - outerHeight;
    return plat::POINT{x, y};
}

} // namespace Vyrn
