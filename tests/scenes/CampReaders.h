#pragma once
// The camp's three puzzles read off the screen as a player looks at them, for every test that plays
// them: the pencil way on the beehive's paper, the spark running along the lianas' cut, the mosaic's
// holes and emblems, the cross-beams' arrows. Each reader takes what the screen shows (a picture read
// back after a drawing pass) and the open layout's widgets where they are drawn; the test moves the
// pointer clear and takes the picture.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/BeamsReader.h"
#include "tools/CutGuideReader.h"
#include "tools/PictureReading.h"

namespace campreaders {

using Stroke = std::vector<std::pair<int, int>>;

// Where the open layout's widget is drawn on the screen (its layer's offset counted); empty when the
// layout has no such widget.
pictureread::Rect Shown(const std::string& widget);

// The way the beehive's paper shows from its red start, carried on half a step past its end, as a hand
// overshoots. Read with the magnifier held clear of the paper.
Stroke WaySeen(const Vyrn::Rgba& screen);

// The lianas' cut the running spark shows: `look` runs the game on by a frame or two (20 ms) and gives
// the screen; the spark is watched a hundred times, over more than two of its runs, closely enough to
// see it leave its start; the stroke begins a little before the first place the spark is seen and is
// carried on a little past its end.
Stroke CutSeen(const std::function<Vyrn::Rgba()>& look);

// The mosaic's places the screen shows as holes for a stone, by name in order.
std::vector<std::string> HolesSeen(const Vyrn::Rgba& screen);
// The mosaic's halves that open together, by the emblems across their seams: each a half and its
// partner, a halves top to bottom.
std::vector<std::pair<std::string, std::string>> PairsSeen(const Vyrn::Rgba& screen);

// The cross-beams' board: every piece the view shows on the board's shadow and what its arrows say.
beamsreader::Board BoardSeen(const Vyrn::Rgba& screen);

} // namespace campreaders
