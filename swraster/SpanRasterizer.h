#pragma once
// The family of span routines behind RasterizerTable. One routine body, specialised at compile time by
// the table index it first stands at (five flag bits and the format group), so that no routine tests a
// flag or a format per triangle or per pixel. Each is named after that first index.
#include "swraster/Rasterizer.h"

namespace Vyrn {

// Stands at every untextured index without vertex colours: draws nothing.
void SpanRasterizerNoDraw(const RasterVertex* vertices, void* bits, uint32_t pitch, const RasterTexture* texture,
                          const RasterColor* color, const RasterClip* clip);

template <int Index>
void SpanRasterizerT(const RasterVertex* vertices, void* bits, uint32_t pitch, const RasterTexture* texture,
                     const RasterColor* color, const RasterClip* clip);

// The first table index of every drawing routine: two untextured ones per group, and the textured ones
// of each group (group 1 shares 16 and 17 with group 0).
#define VYRN_SPAN_ROUTINES(X)                                                                                    \
    X(4) X(6) X(16) X(17) X(18) X(19) X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31)    \
    X(36) X(38) X(50) X(51) X(52) X(53) X(54) X(55) X(56) X(57) X(58) X(59) X(60) X(61) X(62) X(63)              \
    X(68) X(70) X(80) X(81) X(82) X(83) X(84) X(85) X(86) X(87) X(88) X(89) X(90) X(91) X(92) X(93) X(94) X(95) \
    X(100) X(102) X(112) X(113) X(114) X(115) X(116) X(117) X(118) X(119) X(120) X(121) X(122) X(123) X(124)    \
    X(125) X(126) X(127)

#define VYRN_DECLARE_SPAN_ROUTINE(n)                                                                             \
    extern template void SpanRasterizerT<n>(const RasterVertex*, void*, uint32_t, const RasterTexture*,          \
                                            const RasterColor*, const RasterClip*);                              \
    inline constexpr SpanRasterizer SpanRasterizer##n = &SpanRasterizerT<n>;
VYRN_SPAN_ROUTINES(VYRN_DECLARE_SPAN_ROUTINE)
#undef VYRN_DECLARE_SPAN_ROUTINE

// The first index at which the table holds the routine of `index` (the routine's name).
constexpr int SpanRoutineIndex(int index)
{
    const int group = index >> 5;
    const int flags = index & 31;
    if (!(flags & RASTER_TEXTURED)) {
        if (!(flags & RASTER_VERTEX_COLORS))
            return -1; // SpanRasterizerNoDraw
        return group * 32 + 4 + (flags & RASTER_MODULATE);
    }
    if (group == 1 && flags <= 17)
        return flags;
    return index;
}

} // namespace Vyrn
