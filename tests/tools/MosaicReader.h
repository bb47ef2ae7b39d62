#pragma once
// Reads the mosaic lock off what is drawn, as a player looks at it: a place whose half is missing is a
// dark hole for a stone; the halves that carry the two halves of one emblem, in one colour across their
// seam, open together.
#include "tools/PictureReading.h"
#include "tools/PuzzleClues12.h"
#include "tools/SamplePictures.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace mosaicreader {

using Vyrn::Rgba;

using pictureread::Rect;

using pictureread::Distance;

using pictureread::Mean;

// A half's place is a hole when its middle is the dark of an empty recess.
inline bool IsHole(const Rgba& picture, const Rect& place)
{
    const int cx = place.x + place.w / 2, cy = place.y + place.h / 2;
    return Distance(Mean(picture, cx - 8, cy - 8, cx + 8, cy + 8), Vyrn::kMosaicRecess) < 40;
}

// The colour a half shows by its seam (half a's right edge, half b's left), where its emblem lies.
inline uint32_t SeamColour(const Rgba& picture, const Rect& place, bool sideB)
{
    const int x = sideB ? place.x + 4 : place.x + place.w - 10, cy = place.y + place.h / 2;
    return Mean(picture, x, cy - 4, x + 6, cy + 4);
}

// The halves that open together, each half by name to its partner: the half across the seam whose
// emblem shows the nearest colour, when each is the other's nearest and no other half comes as near.
// `seams` holds each half's seam colour by name and whether it is a b half (its seam on its left).
struct Half {
    uint32_t seam = 0;
    bool sideB = false;
};
inline std::map<std::string, std::string> Partners(const std::map<std::string, Half>& halves)
{
    const auto nearest = [&](const std::string& name) {
        std::string best;
        int bestDistance = 1 << 30, second = 1 << 30;
        for (const auto& [other, half] : halves) {
            if (other == name || half.sideB == halves.at(name).sideB)
                continue;
            const int d = Distance(half.seam, halves.at(name).seam);
            if (d < bestDistance)
                second = bestDistance, bestDistance = d, best = other;
            else
                second = std::min(second, d);
        }
        // Two halves as near as each other tell nothing.
        return second - bestDistance >= 30 ? best : std::string();
    };
    std::map<std::string, std::string> partners;
    for (const auto& [name, half] : halves) {
        const std::string partner = nearest(name);
        if (!partner.empty() && nearest(partner) == name)
            partners[name] = partner;
    }
    return partners;
}

} // namespace mosaicreader
