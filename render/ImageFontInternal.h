#pragma once
// Arithmetic the image font's layout and drawing files share.
#include <climits>
#include <cstdint>

namespace Vyrn::Internal {

// Truncation toward zero that saturates at the int range (and sends NaN to INT_MIN), as resized
// font measures need.
inline int32_t Trunc(double value)
{
    if (!(value > static_cast<double>(INT_MIN) - 1.0))
        return INT_MIN;
    if (!(value < static_cast<double>(INT_MAX) + 1.0))
        return INT_MAX;
    return static_cast<int32_t>(value);
}

} // namespace Vyrn::Internal
