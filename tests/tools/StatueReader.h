#pragma once
// Reads the broken statue off what is drawn, as a player looks at it: each loose piece's hue and the
// spot ringed in that hue; the bands that join the spots, and the plinth under the lowest one. A piece
// goes on after the piece its spot is banded to on the plinth's side, so the statue is built from the
// plinth up, band by band.
#include "tools/PictureReading.h"
#include "tools/PuzzleClues12.h"
#include "tools/SamplePictures.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace statuereader {

using Vyrn::Rgba;

using pictureread::Rect;

using pictureread::Distance;

using pictureread::MeanAt;

// A loose piece's hue: its middle.
inline uint32_t PieceColour(const Rgba& picture, const Rect& piece)
{
    std::vector<std::pair<double, double>> points;
    for (int dy = -6; dy <= 6; dy += 3)
        for (int dx = -6; dx <= 6; dx += 3)
            points.emplace_back(piece.cx() + dx, piece.cy() + dy);
    return MeanAt(picture, points);
}

// A spot's ring hue.
inline uint32_t RingColour(const Rgba& picture, const Rect& spot)
{
    const double r = std::min(spot.w, spot.h) * Vyrn::kStatueRingRadius;
    std::vector<std::pair<double, double>> points;
    for (int a = 0; a < 16; ++a)
        points.emplace_back(spot.cx() + r * std::cos(a * 3.14159265358979 / 8), spot.cy() + r * std::sin(a * 3.14159265358979 / 8));
    return MeanAt(picture, points);
}

// Two spots are banded when the band shows halfway between them, clear of both rings.
inline bool Banded(const Rgba& picture, const Rect& a, const Rect& b)
{
    const double dx = b.cx() - a.cx(), dy = b.cy() - a.cy(), len = std::hypot(dx, dy);
    if (len <= 0)
        return false;
    for (double along : {-3.0, 0.0, 3.0}) {
        const double t = 0.5 + along / len;
        if (Distance(MeanAt(picture, {{a.cx() + dx * t, a.cy() + dy * t}}), Vyrn::kStatueJoint) > 40)
            return false;
    }
    return true;
}

// Whether the plinth shows right under a spot.
inline bool OnPlinth(const Rgba& picture, const Rect& spot)
{
    return Distance(MeanAt(picture, {{spot.cx(), spot.y + spot.h + 6.0}, {spot.cx(), spot.y + spot.h + 10.0}}), Vyrn::kStatuePlinth) < 40;
}

// The order in which the spots can take their pieces: from the spot on the plinth, along the bands
// between neighbouring spots; spots that no band reaches are left out.
inline std::vector<std::string> BuildOrder(const Rgba& picture, const std::map<std::string, Rect>& spots)
{
    std::vector<std::string> order;
    for (const auto& [name, spot] : spots)
        if (OnPlinth(picture, spot))
            order.push_back(name);
    std::set<std::string> reached(order.begin(), order.end());
    // A spot lying on the way between two others stands between them: they are not neighbours.
    const auto between = [&](const Rect& a, const Rect& b) {
        for (const auto& [name, spot] : spots) {
            const double dx = b.cx() - a.cx(), dy = b.cy() - a.cy(), len = dx * dx + dy * dy;
            const double t = len > 0 ? ((spot.cx() - a.cx()) * dx + (spot.cy() - a.cy()) * dy) / len : 0;
            if (t > 0.05 && t < 0.95 && std::hypot(spot.cx() - (a.cx() + t * dx), spot.cy() - (a.cy() + t * dy)) < spot.w / 2.0)
                return true;
        }
        return false;
    };
    for (size_t i = 0; i < order.size(); ++i)
        for (const auto& [name, spot] : spots)
            if (!reached.count(name) && !between(spots.at(order[i]), spot) && Banded(picture, spots.at(order[i]), spot)) {
                reached.insert(name);
                order.push_back(name);
            }
    return order;
}

// The spot whose ring is nearest the piece's hue.
inline std::string SpotOf(uint32_t piece, const std::map<std::string, uint32_t>& rings)
{
    std::string best;
    int bestDistance = 1 << 30;
    for (const auto& [spot, ring] : rings)
        if (const int d = Distance(piece, ring); d < bestDistance)
            bestDistance = d, best = spot;
    return best;
}

} // namespace statuereader
