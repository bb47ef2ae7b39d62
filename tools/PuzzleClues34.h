#pragma once
// The pictures of locations 3 and 4 that carry what a player needs to solve a puzzle: the mine's
// relief (one carved picture cut into its twenty stones, an arrow on each button the way it turns its
// block), the library's books (a gold line across their backs that runs on only in the shelf's right
// order), the desk's day pages and the globe's buttons (each day a button's sign, in the order the lock
// takes them), the lava cave's stones (the path's sound, the others cracked), the safe's wheels (each
// showing its digit) and the generator's pipes (each arm facing its neighbour's when the pipe fits).
// Each is drawn from the table the scene checks. The desk's globe and telephone and the safe's pointer
// are drawn as the things they are.
#include "tools/SamplePictures.h"

namespace Vyrn {

// Whether this module draws the picture; when it does, `out` holds it.
bool PaintPuzzlePicture34(const ImageRequest& request, Rgba& out);

} // namespace Vyrn
