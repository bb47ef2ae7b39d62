// The mirror room's rays as the generated data lays and paints them: each ray's widget lies over the
// band of light it shows, the band leaves its own mirror and ends on the mirror or lamp it names,
// passing clear of every other mirror and lamp, so that a player following the light reads the beam
// right; each mirror's picture shows its glass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "tools/PuzzleClues28.h"
#include "tools/SampleData.h"
#include "DataRequests.h"

namespace {

using sampletest::RequestOf;
using Vyrn::ImageRequest;
using Vyrn::Rgba;

constexpr const char* kRoom = "screen\\Screen_2_8\\layout.xml";
// A band reads as touching a box within this much of it; every other box stays farther away.
constexpr double kClear = 16;

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Box BoxOf(const std::string& widget)
{
    const ImageRequest* request = RequestOf(kRoom, widget);
    if (!request)
        return {};
    return {double(request->at.x), double(request->at.y), double(request->at.x + request->at.w),
            double(request->at.y + request->at.h)};
}

bool Inside(const Box& b, Vyrn::RayPoint p) { return p.x > b.x0 && p.x < b.x1 && p.y > b.y0 && p.y < b.y1; }

double PointToBox(double x, double y, const Box& b)
{
    const double dx = std::max({b.x0 - x, 0.0, x - b.x1}), dy = std::max({b.y0 - y, 0.0, y - b.y1});
    return std::hypot(dx, dy);
}

// The least distance from a segment to a box, sampled along the segment.
double SegmentToBox(Vyrn::RayPoint a, Vyrn::RayPoint b, const Box& box)
{
    double least = 1e9;
    for (int i = 0; i <= 400; ++i) {
        const double t = i / 400.0;
        least = std::min(least, PointToBox(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), box));
    }
    return least;
}

// The mirrors ("m2" .. "m7", and the holder "m1") and lamps ("lamp1" ..) of the room by name.
std::map<std::string, Box> Stops()
{
    std::map<std::string, Box> stops;
    for (int m = 1; m <= 7; ++m)
        stops["m" + std::to_string(m)] = BoxOf("m" + std::to_string(m) + "_1");
    for (int l = 1; l <= 8; ++l)
        stops["lamp" + std::to_string(l)] = BoxOf("lamp" + std::to_string(l));
    return stops;
}

// Every ray widget of the room stands where its band runs, and every band the clue draws has its
// widget: a ray laid anywhere else would show the light going where the beam does not.
TEST(PuzzleCluesMirrorRoomTest, EveryRayWidgetLiesOverItsBand)
{
    std::set<std::string> drawn;
    for (const Vyrn::MirrorRayPath& path : Vyrn::MirrorRayPaths()) {
        SCOPED_TRACE(path.ray);
        drawn.insert(path.ray);
        const ImageRequest* request = RequestOf(kRoom, path.ray);
        ASSERT_NE(request, nullptr);
        const Vyrn::RayBox box = Vyrn::RayBoxOf(path);
        EXPECT_EQ(request->at.x, box.x);
        EXPECT_EQ(request->at.y, box.y);
        EXPECT_EQ(request->at.w, box.w);
        EXPECT_EQ(request->at.h, box.h);
    }
    // The layout's rays: "r1" and every "rN_..." widget.
    for (const char* name : {"r1", "r2_1", "r2_2", "r2_3", "r3_1", "r3_2", "r3_3", "r4_1", "r4_2", "r4_3", "r4_f1",
                             "r4_f2", "r4_f3", "r5_1", "r5_2", "r5_3", "r6_1", "r6_2", "r6_3", "r7_1", "r7_2",
                             "r7_3", "r6_f1", "r6_f2", "r6_f3"})
        EXPECT_TRUE(drawn.count(name)) << name;
}

// A band leaves its mirror, ends inside the box it reaches (or clear of every box at the wall) and
// passes no other mirror or lamp close enough to read as touching it.
TEST(PuzzleCluesMirrorRoomTest, EveryBandRunsFromItsMirrorToWhatItReaches)
{
    const std::map<std::string, Box> stops = Stops();
    for (const auto& [name, box] : stops)
        ASSERT_GT(box.x1 - box.x0, 0) << name;
    for (const Vyrn::MirrorRayPath& path : Vyrn::MirrorRayPaths()) {
        SCOPED_TRACE(path.ray);
        ASSERT_GE(path.points.size(), 2u);
        const std::string leaves = *path.leaves ? path.leaves : "m1";
        const Vyrn::RayPoint start = *path.leaves ? path.points.front() : path.points[path.points.size() - 2];
        EXPECT_TRUE(Inside(stops.at(leaves), start));
        const std::string reaches = path.reaches;
        if (!reaches.empty()) {
            EXPECT_TRUE(Inside(stops.at(reaches), path.points.back()));
        }
        for (const auto& [name, box] : stops) {
            if (name == leaves || name == reaches || (name == "m1" && !*path.leaves))
                continue;
            for (size_t i = 1; i < path.points.size(); ++i)
                EXPECT_GE(SegmentToBox(path.points[i - 1], path.points[i], box), kClear) << name;
        }
    }
}

// The picture of a ray, laid where its widget stands, lights its band's end points and nothing far
// from the band; a mirror's picture shows its glass, slanted its own way at each turn.
TEST(PuzzleCluesMirrorRoomTest, ThePicturesShowTheBandsAndTheGlass)
{
    const auto lit = [](uint32_t c) {
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        return r > 180 && g < 110 && b > 140;
    };
    for (const Vyrn::MirrorRayPath& path : Vyrn::MirrorRayPaths()) {
        SCOPED_TRACE(path.ray);
        const ImageRequest* request = RequestOf(kRoom, path.ray);
        ASSERT_NE(request, nullptr);
        const Rgba picture = Vyrn::PaintPicture(*request, {});
        ASSERT_EQ(picture.width, request->at.w);
        for (const Vyrn::RayPoint end : {path.points.front(), path.points.back()}) {
            const int x = end.x - request->at.x, y = end.y - request->at.y;
            ASSERT_TRUE(x >= 0 && y >= 0 && x < picture.width && y < picture.height);
            EXPECT_TRUE(lit(picture.Get(x, y))) << end.x << "," << end.y;
        }
        int stray = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if ((picture.Get(x, y) >> 24) != 0 && !lit(picture.Get(x, y)))
                    ++stray;
        EXPECT_EQ(stray, 0);
    }
    for (int mirror = 2; mirror <= 7; ++mirror) {
        std::set<std::vector<uint32_t>> looks;
        for (int position = 1; position <= 3; ++position) {
            const std::string name = "m" + std::to_string(mirror) + "_" + std::to_string(position);
            SCOPED_TRACE(name);
            const ImageRequest* request = RequestOf(kRoom, name);
            ASSERT_NE(request, nullptr);
            const Rgba picture = Vyrn::PaintPicture(*request, {});
            int glass = 0;
            for (uint32_t c : picture.pixels)
                glass += c == Vyrn::kMirrorGlass;
            EXPECT_GT(glass, 60);
            looks.insert(picture.pixels);
        }
        EXPECT_EQ(looks.size(), 3u) << mirror;
    }
}

} // namespace
