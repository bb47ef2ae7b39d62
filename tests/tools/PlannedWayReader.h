#pragma once
// Reads the magnifier's planned way off what is drawn, as a player follows it with the eye: from the
// red spot where it starts, along the pencil line, step by step, straight on where the line goes on,
// round a corner where it turns, until it ends. The points are a stroke a player's hand can make.
#include "tools/PictureReading.h"
#include "tools/PuzzleClues12.h"
#include "tools/SamplePictures.h"

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace plannedway {

using Vyrn::Rgba;

using pictureread::Rect;

inline bool Near(uint32_t c, uint32_t ink, int tolerance)
{
    int d = 0;
    for (int shift : {16, 8, 0})
        d += std::abs(static_cast<int>((c >> shift) & 0xFF) - static_cast<int>((ink >> shift) & 0xFF));
    return (c >> 24) >= 200 && d <= tolerance;
}

// The way within the rectangle of the picture, its start first, a point every `step` pixels; empty
// when no start is drawn there.
inline std::vector<std::pair<int, int>> Read(const Rgba& picture, const Rect& within, double step = 12)
{
    const auto inside = [&](int x, int y) {
        return x >= within.x && y >= within.y && x < within.x + within.w && y < within.y + within.h && x >= 0 && y >= 0 &&
               x < picture.width && y < picture.height;
    };
    // The start: the middle of the red spot.
    long sx = 0, sy = 0, n = 0;
    for (int y = within.y; y < within.y + within.h; ++y)
        for (int x = within.x; x < within.x + within.w; ++x)
            if (inside(x, y) && Near(picture.Get(x, y), Vyrn::kPlannedWayStart, 60))
                sx += x, sy += y, ++n;
    if (n < 20)
        return {};
    std::vector<std::pair<double, double>> way{{static_cast<double>(sx) / n, static_cast<double>(sy) / n}};
    const auto onLine = [&](double x, double y) {
        const int px = static_cast<int>(std::lround(x)), py = static_cast<int>(std::lround(y));
        return inside(px, py) && Near(picture.Get(px, py), Vyrn::kPlannedWay, 60);
    };
    constexpr double kPi = 3.14159265358979;
    constexpr int kAngles = 120;
    double heading = 0;
    bool headed = false;
    // The next point ahead on a circle of the radius around the last: an arc of ink not leading back
    // onto the way already followed, the straightest; none when the line does not go on.
    const auto ahead = [&](double radius, double& angleOut) {
        const auto [cx, cy] = way.back();
        bool hit[kAngles];
        for (int a = 0; a < kAngles; ++a)
            hit[a] = onLine(cx + radius * std::cos(a * 2 * kPi / kAngles), cy + radius * std::sin(a * 2 * kPi / kAngles));
        int first = 0;
        while (first < kAngles && hit[first])
            ++first;
        if (first == kAngles)
            return false; // ink all round: no line to follow
        std::vector<double> arcs; // middle angles
        for (int i = 1; i <= kAngles; ++i) {
            const int a = (first + i) % kAngles;
            if (!hit[a])
                continue;
            int len = 0;
            while (hit[(a + len) % kAngles] && len < kAngles)
                ++len;
            arcs.push_back((a + (len - 1) / 2.0) * 2 * kPi / kAngles);
            i += len;
        }
        double bestTurn = 1e9;
        for (double angle : arcs) {
            const double nx = cx + radius * std::cos(angle), ny = cy + radius * std::sin(angle);
            bool back = false;
            for (size_t i = 0; i + 1 < way.size() && !back; ++i)
                back = std::hypot(way[i].first - nx, way[i].second - ny) < step * 0.8;
            if (back)
                continue;
            const double turn = headed ? std::abs(std::remainder(angle - heading, 2 * kPi)) : 0;
            if (turn < bestTurn)
                bestTurn = turn, angleOut = angle;
        }
        return bestTurn <= kPi * 0.6;
    };
    for (int guard = 0; guard < 2000; ++guard) {
        // Something small lying on the line (the guide running along it) is stepped over.
        double angle = 0, radius = 0;
        for (double r : {step, step * 2, step * 3})
            if (ahead(r, angle)) {
                radius = r;
                break;
            }
        if (radius == 0)
            break;
        heading = angle;
        headed = true;
        const auto [cx, cy] = way.back();
        way.emplace_back(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    std::vector<std::pair<int, int>> points;
    for (const auto& [x, y] : way)
        points.emplace_back(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    return points;
}

// The distance from a point to the way read.
inline double DistanceTo(const std::vector<std::pair<int, int>>& way, double x, double y)
{
    double best = 1e9;
    for (size_t i = 0; i < way.size(); ++i) {
        const double ax = way[i].first, ay = way[i].second;
        const double bx = i + 1 < way.size() ? way[i + 1].first : ax, by = i + 1 < way.size() ? way[i + 1].second : ay;
        const double dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
        const double t = len > 0 ? std::max(0.0, std::min(1.0, ((x - ax) * dx + (y - ay) * dy) / len)) : 0.0;
        best = std::min(best, std::hypot(x - (ax + t * dx), y - (ay + t * dy)));
    }
    return best;
}

} // namespace plannedway
