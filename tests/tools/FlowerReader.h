#pragma once
// Reads the lianas and flowers off what is drawn, as a player does: the colour of the ring around each
// place and of each flower's petals; a flower is home on the place ringed in its colour. From that, a
// player's next move: pick up a flower that is not home, and put it on the flower standing on its place.
#include "tools/PictureReading.h"
#include "tools/PuzzleClues12.h"
#include "tools/SamplePicturesReader.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace flowerreader {

using Vyrn::Rgba;

using pictureread::Rect;

using pictureread::Distance;

// The mean colour of the opaque pixels at the points.
inline uint32_t MeanAt(const Rgba& picture, const std::vector<std::pair<double, double>>& points)
{
    return pictureread::MeanAt(picture, points, 200);
}

// The ring's colour around a place (its left and right, where no liana runs).
inline uint32_t RingAround(const Rgba& picture, const Rect& place)
{
    const double cx = place.x + place.w / 2.0, cy = place.y + place.h / 2.0, r = place.w / 2.0 + Vyrn::kFlowerRingGap;
    std::vector<std::pair<double, double>> points;
    for (double dy : {-3.0, 0.0, 3.0})
        for (double side : {-1.0, 1.0})
            points.emplace_back(cx + side * r, cy + dy);
    return MeanAt(picture, points);
}

// A flower's petals where it is drawn.
inline uint32_t PetalsOf(const Rgba& picture, const Rect& flower)
{
    const double cx = flower.x + flower.w / 2.0, cy = flower.y + flower.h / 2.0, s = std::min(flower.w, flower.h);
    std::vector<std::pair<double, double>> points;
    for (int petal = 0; petal < 8; ++petal)
        points.emplace_back(cx + std::cos(petal * 3.14159265358979 / 4) * s * 0.28,
                            cy + std::sin(petal * 3.14159265358979 / 4) * s * 0.28);
    return MeanAt(picture, points);
}

// What a player sees: the ring of each place, each flower's petals and the place it stands on (-1 for
// a flower in hand).
struct Seen {
    std::vector<uint32_t> rings;
    std::map<std::string, uint32_t> petals;
    std::map<std::string, int> placeOf;
};

// The flower that belongs on a place: the one whose petals are nearest the ring's colour.
inline std::string BelongsOn(const Seen& seen, int place)
{
    std::string best;
    int bestDistance = 1 << 30;
    for (const auto& [flower, petals] : seen.petals)
        if (const int d = Distance(petals, seen.rings[static_cast<size_t>(place)]); d < bestDistance)
            bestDistance = d, best = flower;
    return best;
}

inline bool Home(const Seen& seen, const std::string& flower)
{
    const auto it = seen.placeOf.find(flower);
    return it != seen.placeOf.end() && it->second >= 0 && BelongsOn(seen, it->second) == flower;
}

// The next click with `held` in hand ("" for none): the first flower not home, or the flower standing
// on the held flower's place; "" when every flower is home, or the held one is to be put down where it
// came from.
inline std::string NextClick(const Seen& seen, const std::string& held)
{
    if (!held.empty()) {
        // The held flower's own place, and whoever stands on it.
        for (size_t place = 0; place < seen.rings.size(); ++place)
            if (BelongsOn(seen, static_cast<int>(place)) == held)
                for (const auto& [flower, at] : seen.placeOf)
                    if (at == static_cast<int>(place) && flower != held)
                        return flower;
        return "";
    }
    for (const auto& [flower, at] : seen.placeOf)
        if (!Home(seen, flower))
            return flower;
    return "";
}

// How many flowers stand on their own places.
inline int FlowersHome(const Seen& seen)
{
    int home = 0;
    for (const auto& [flower, at] : seen.placeOf)
        home += Home(seen, flower) ? 1 : 0;
    return home;
}

} // namespace flowerreader
