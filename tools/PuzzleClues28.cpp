/*
 * Paints light bands and mirror glass onto the pictures of one room, taking both from a single
 * table of ray points. The entry point strips the room's folder from the picture's name and looks
 * the rest up as a ray; failing that, it reads it as a mirror number and position. A mirror finds
 * its slant from the ray of the same numbers, so moving a point in the table shifts the band and
 * turns the glass together. Pictures matching neither form stay untouched.
 */
#include "tools/PuzzleClues28.h"
#include "tools/SampleData.h"

#include "core/VyrnUtil.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace Vyrn {

namespace {

constexpr const char* kRoomFolder = "screen\\screen_2_8\\";

// The mirrors' middles (their 70 x 70 widgets) and where the rays end on the lamps, as the layout
// sets them.
constexpr RayPoint kHolder{125, 345}, kM2{285, 355}, kM3{455, 235}, kM4{455, 505}, kM5{675, 505}, kM6{675, 335},
    kM7{675, 155};

// Paints a band of the colour over every pixel within half the width of the segment.
void Band(Rgba& image, double x0, double y0, double x1, double y1, double width, uint32_t colour)
{
    // The floor on the squared length keeps coinciding end points from dividing by zero; t is then
    // 0 and the band becomes a round dot.
    const double dx = x1 - x0, dy = y1 - y0, length2 = std::max(1e-9, dx * dx + dy * dy);
    const double half = width / 2;
    const int left = std::max(0, static_cast<int>(std::floor(std::min(x0, x1) - half)));
    const int right = std::min(image.width - 1, static_cast<int>(std::ceil(std::max(x0, x1) + half)));
    const int top = std::max(0, static_cast<int>(std::floor(std::min(y0, y1) - half)));
    const int bottom = std::min(image.height - 1, static_cast<int>(std::ceil(std::max(y0, y1) + half)));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            // Clamping t to the segment measures pixels past an end from that end point, which
            // rounds the band's ends.
            const double t = std::clamp(((x + 0.5 - x0) * dx + (y + 0.5 - y0) * dy) / length2, 0.0, 1.0);
            const double ex = x0 + t * dx - (x + 0.5), ey = y0 + t * dy - (y + 0.5);
            if (ex * ex + ey * ey <= half * half)
                image.At(x, y) = colour;
        }
}

const MirrorRayPath* PathOf(const std::string& ray)
{
    // The pointer leads into the static table, so it stays valid after the call.
    for (const MirrorRayPath& path : MirrorRayPaths())
        if (ray == path.ray)
            return &path;
    return nullptr;
}

void DrawRay(Rgba& image, const MirrorRayPath& path)
{
    const RayBox box = RayBoxOf(path);
    // Clear: the widget shows only its band.
    std::fill(image.pixels.begin(), image.pixels.end(), 0x00FFFFFFu);
    // The box maps onto whatever size the picture has, but the band's width is not scaled.
    const double sx = box.w > 0 ? static_cast<double>(image.width) / box.w : 1.0;
    const double sy = box.h > 0 ? static_cast<double>(image.height) / box.h : 1.0;
    for (size_t i = 1; i < path.points.size(); ++i)
        Band(image, (path.points[i - 1].x - box.x) * sx, (path.points[i - 1].y - box.y) * sy,
             (path.points[i].x - box.x) * sx, (path.points[i].y - box.y) * sy, kRayWidth, kRayLight);
}

// The glass across the mirror at the slant that turns the beam from its feed onto the ray.
void DrawMirror(Rgba& image, int mirror, int position)
{
    const std::string name = "m" + std::to_string(mirror);
    const MirrorRayPath* out = PathOf("r" + std::to_string(mirror) + "_" + std::to_string(position));
    if (!out || out->points.size() < 2)
        return;
    const RayPoint feed = MirrorFeed(name), at = out->points.front(), to = out->points.back();
    double ix = at.x - feed.x, iy = at.y - feed.y, ox = to.x - at.x, oy = to.y - at.y;
    const double il = std::hypot(ix, iy), ol = std::hypot(ox, oy);
    // Without a length there is no direction, and the divisions below need both lengths above
    // zero.
    if (il < 1 || ol < 1)
        return;
    // The glass lies across the halfway line between the beam turned back and the ray.
    double nx = ox / ol - ix / il, ny = oy / ol - iy / il;
    // For m4_1 the beam comes down (0, 1) and leaves right (1, 0): the normal is (0.71, -0.71) and
    // the glass runs along (0.71, 0.71), from upper left to lower right.
    const double nl = std::hypot(nx, ny);
    // A ray going straight on leaves no difference to normalise, so the glass is laid along the
    // beam.
    if (nl < 1e-6)
        nx = -iy / il, ny = ix / il;
    else
        nx /= nl, ny /= nl;
    const double gx = -ny, gy = nx;
    const double cx = image.width / 2.0, cy = image.height / 2.0, reach = std::min(image.width, image.height) * 0.42;
    // Band overwrites pixels, so the order counts: frame, then the narrower, shorter glass, then
    // the pivot on top.
    Band(image, cx - gx * reach, cy - gy * reach, cx + gx * reach, cy + gy * reach, 14, kMirrorFrame);
    Band(image, cx - gx * (reach - 3), cy - gy * (reach - 3), cx + gx * (reach - 3), cy + gy * (reach - 3), 8,
         kMirrorGlass);
    Band(image, cx - 4, cy - 4, cx + 4, cy + 4, 9, kMirrorFrame);
}

} // namespace

const std::vector<MirrorRayPath>& MirrorRayPaths()
{
    static const std::vector<MirrorRayPath> paths = {
        {"r1", "", {{4, 345}, kHolder, kM2}, "m2"},
        {"r2_1", "m2", {kM2, kM3}, "m3"},
        {"r2_2", "m2", {kM2, kM4}, "m4"},
        {"r2_3", "m2", {kM2, {470, 95}}, "lamp4"},
        {"r3_1", "m3", {kM3, kM7}, "m7"},
        {"r3_2", "m3", {kM3, kM4}, "m4"},
        {"r3_3", "m3", {kM3, {330, 180}}, ""},
        {"r4_1", "m4", {kM4, kM5}, "m5"},
        {"r4_2", "m4", {kM4, {400, 590}}, ""},
        {"r4_3", "m4", {kM4, kM6}, "m6"},
        {"r4_f1", "m4", {kM4, {250, 500}}, ""},
        {"r4_f2", "m4", {{435, 490}, {368, 95}}, "lamp3"},
        {"r4_f3", "m4", {kM4, {620, 580}}, ""},
        {"r5_1", "m5", {kM5, {905, 590}}, "lamp2"},
        {"r5_2", "m5", {kM5, {785, 490}}, "lamp1"},
        {"r5_3", "m5", {kM5, {720, 600}}, ""},
        {"r6_1", "m6", {kM6, {790, 95}}, "lamp7"},
        {"r6_2", "m6", {kM6, {575, 95}}, "lamp5"},
        {"r6_3", "m6", {kM6, {760, 250}}, ""},
        {"r7_1", "m7", {kM7, {690, 95}}, "lamp6"},
        {"r7_2", "m7", {kM7, kM6}, "m6"},
        {"r7_3", "m7", {kM7, {820, 200}}, ""},
        {"r6_f1", "m6", {kM6, {560, 420}}, ""},
        {"r6_f2", "m6", {kM6, {820, 300}}, ""},
        {"r6_f3", "m6", {kM6, {740, 380}}, ""},
    };
    return paths;
}

RayPoint MirrorFeed(const std::string& mirror)
{
    // m4 is also reached from m2, and m6 from m7, but each slant is worked out from the one feed
    // given here.
    if (mirror == "m2")
        return kHolder;
    if (mirror == "m3")
        return kM2;
    if (mirror == "m4" || mirror == "m7")
        return kM3;
    if (mirror == "m5" || mirror == "m6")
        return kM4;
    return {};
}

RayBox RayBoxOf(const MirrorRayPath& path)
{
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (const RayPoint& p : path.points)
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    // This must precede the subtraction below, where the untouched INT_MIN and INT_MAX would
    // overflow.
    if (path.points.empty())
        return {};
    // For r2_1, from (285, 355) to (455, 235), this gives x 281, y 231, w 178, h 128.
    return {x0 - kRayMargin, y0 - kRayMargin, x1 - x0 + 2 * kRayMargin, y1 - y0 + 2 * kRayMargin};
}

void DrawPuzzleClues28(Rgba& image, const ImageRequest& request)
{
    const std::string name = DataName(request.name);
    if (name.rfind(kRoomFolder, 0) != 0)
        return;
    const std::string base = name.substr(std::string(kRoomFolder).size());
    if (const MirrorRayPath* path = PathOf(base)) {
        DrawRay(image, *path);
        return;
    }
    int mirror = 0, position = 0;
    char tail = 0;
    // A count of exactly 2 means nothing follows the position: "m4_1" passes, "m4_1x" gives 3 and
    // "m4_f1" gives 1.
    if (std::sscanf(base.c_str(), "m%d_%d%c", &mirror, &position, &tail) == 2 && mirror >= 2 && mirror <= 7)
        DrawMirror(image, mirror, position);
}

} // namespace Vyrn
