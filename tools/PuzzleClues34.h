#pragma once
// The pictures of locations 3 and 4 that carry what a player needs to solve a puzzle: the mine's
// relief (one carved picture cut into its twenty stones), the library's books (a gold line across
// their backs that runs on only in the shelf's right order), the desk's day pages and the globe's
// buttons (each day a button's sign, in the order the lock takes them) and the safe's wheels (each
// showing its digit). Each is drawn from the table the scene checks.
#include "tools/SamplePictures.h"

#include <cstdint>
#include <string>

namespace Vyrn {

// Whether this module draws the picture; when it does, `out` holds it.
bool PaintPuzzlePicture34(const ImageRequest& request, Rgba& out);

// The signs of the globe's buttons, by button (1 to 6): a sign's colour, as a person tells them apart.
uint32_t GlobeSignColour(int button);

// The height of the gold line where it crosses from one shelf place to the next (0: the shelf's left
// end, 7: its right end), in pixels from the top of a book.
int ShelfLineHeight(int junction);

} // namespace Vyrn
