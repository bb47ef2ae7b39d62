#pragma once
// The "-packscr" tool: a smaller copy of the screen folders. Every file under "screen\" is copied to
// the same place under "SCREEN_PACKED\" (in the current folder); a PNG picture is stored instead as a
// JPEG of its colours and, when it has any transparency, a grey PNG of its alpha named "<name>_.PNG",
// the pair the image loader joins again when a picture is loaded without its extension.

// Runs the tool over the indexed base folder. A picture that does not load is skipped; a copy or write
// that fails is skipped too, and the result is then false so that the tool can say so.
bool PackScreenImages();
