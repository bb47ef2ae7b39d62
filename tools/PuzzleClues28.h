#pragma once
// What the mirror room's pictures show a player so that the beam can be followed by looking: every
// ray the room can show is a straight band of light from the mirror it leaves to the mirror or lamp it
// reaches (or to the wall, where it goes no further), and every mirror's glass stands at the slant
// that sends the beam from its holder side on along its ray. The layout lays each ray's widget over
// its band; the room's own tables say which ray a mirror's turn sends where.
#include "tools/SamplePictures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vyrn {

// The light of a ray: a pink-violet nothing else in the room is drawn in, this wide.
constexpr uint32_t kRayLight = 0xFFFF28D0;
constexpr double kRayWidth = 6;
// A ray's widget reaches this far past its band's end points.
constexpr int kRayMargin = 4;
// A mirror's glass and its dark frame.
constexpr uint32_t kMirrorGlass = 0xFFE6F2FF;
constexpr uint32_t kMirrorFrame = 0xFF202838;

struct RayPoint {
    int x = 0, y = 0;
};

// A ray of the room in layout pixels: the widget showing it, the mirror it leaves ("" for the
// holder's beam), its band's points from there on, and the widget it reaches ("m3", "lamp4"; "" when
// it ends at the wall).
struct MirrorRayPath {
    const char* ray;
    const char* leaves;
    std::vector<RayPoint> points;
    const char* reaches;
};
const std::vector<MirrorRayPath>& MirrorRayPaths();

// Where the beam comes into each turning mirror ("m2" .. "m7") from, when it comes by its first way.
RayPoint MirrorFeed(const std::string& mirror);

// The widget a ray's band must lie in: the band's bounding box widened by the margin.
struct RayBox {
    int x = 0, y = 0, w = 0, h = 0;
};
RayBox RayBoxOf(const MirrorRayPath& path);

// Draws the clues the picture carries over what the painter made for it; leaves any other picture
// alone.
void DrawPuzzleClues28(Rgba& image, const ImageRequest& request);

} // namespace Vyrn
