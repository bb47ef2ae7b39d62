#pragma once
// Location 3's map in three torn pieces, and where each goes: every large piece is a torn leaf of the
// map, and the scene that owns it shows the piece's torn outline on its back where the piece lies
// once laid (the spot the game checks, from its own table), so a player holding the piece sees where
// it fits. Scenery drawn over the spot (a band of sky or trees, a tree) leaves it open, with room for
// the way its animations sway it.
#include "tools/SamplePictures.h"

#include <cstdint>

namespace Vyrn {

// The outline's pale line and the dark edges on both its sides.
constexpr uint32_t kMapSpotLine = 0xFFF6ECCC;
constexpr uint32_t kMapSpotEdge = 0xFF3A2A14;

// Whether this module draws the picture (a large map piece, or its item in the strip: the same leaf
// small); when it does, `out` holds it.
bool PaintMapPiece(const ImageRequest& request, Rgba& out);

// Draws a piece's spot on its scene's back, or opens a picture of the scene lying over a spot; leaves
// any other picture alone.
void DrawMapSpots(Rgba& image, const ImageRequest& request);

} // namespace Vyrn
