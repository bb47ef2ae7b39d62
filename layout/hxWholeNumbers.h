#pragma once
// Layout values reach the controls' positions, sizes and counts through float arithmetic; a value
// from a layout can be anything, so every float that becomes a whole number goes through here.
#include <cmath>
#include <cstdint>
#include <limits>

// Truncated toward zero and held to the int range; not-a-number gives 0.
inline int hxTruncToInt(double value)
{
    if (!(value == value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int>(value);
}

// A sum of whole numbers held to the int range.
inline int hxClampedSum(int64_t a, int64_t b)
{
    return hxTruncToInt(static_cast<double>(a + b));
}
