#pragma once
// Reads the mirror room's beam off what is drawn, as a player follows the light: the mirrors the beam
// touches and the lamps it reaches. A band of the beam's light comes up to a mirror or a lamp from
// outside it, so each is read on a ring just around its widget (what stands over the band there
// hides nothing of the ring). Where the mirrors and lamps stand, and how many turns a mirror has, is
// read off the room's layout.
#include "tools/LayoutReader.h"
#include "tools/SamplePictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace mirrorreader {

using Vyrn::Rgba;

constexpr const char* kRoomLayout = "screen\\Screen_2_8\\layout.xml";
// How far around a widget the ring reaches, and how many lit pixels on it read as a band.
constexpr int kRing = 12;
constexpr int kBandPixels = 8;

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    int cx() const { return x + w / 2; }
    int cy() const { return y + h / 2; }
};

struct Room {
    Box holder;
    // The turning mirrors by name ("m2" .. "m7") and the turns each has.
    std::map<std::string, Box> mirrors;
    std::map<std::string, int> turns;
    // The lamps by number (1 ..).
    std::map<int, Box> lamps;
};

inline Room RoomOf()
{
    const std::map<std::string, layoutreader::Placed> widgets = layoutreader::WidgetsOf(kRoomLayout);
    const auto boxOf = [&](const std::string& name) {
        const auto it = widgets.find(name);
        return it == widgets.end() ? Box{} : Box{it->second.x, it->second.y, it->second.w, it->second.h};
    };
    Room room;
    room.holder = boxOf("m1_1");
    for (int m = 2; widgets.count("m" + std::to_string(m) + "_1"); ++m) {
        const std::string name = "m" + std::to_string(m);
        room.mirrors[name] = boxOf(name + "_1");
        int turns = 0;
        while (widgets.count(name + "_" + std::to_string(turns + 1)))
            ++turns;
        room.turns[name] = turns;
    }
    for (int l = 1; widgets.count("lamp" + std::to_string(l)); ++l)
        room.lamps[l] = boxOf("lamp" + std::to_string(l));
    return room;
}

// The beam's light: strong red and blue with little green, also where the beam shimmers half through.
inline bool Light(uint32_t c)
{
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return r > 180 && g < 110 && b > 140;
}

inline int LightAround(const Rgba& screen, const Box& box)
{
    int lit = 0;
    for (int y = std::max(0, box.y - kRing); y < std::min(screen.height, box.y + box.h + kRing); ++y)
        for (int x = std::max(0, box.x - kRing); x < std::min(screen.width, box.x + box.w + kRing); ++x) {
            const bool inside = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
            if (!inside && Light(screen.Get(x, y)))
                ++lit;
        }
    return lit;
}

struct Seen {
    std::set<std::string> mirrors;
    std::set<int> lamps;
};

inline Seen Read(const Rgba& screen, const Room& room)
{
    Seen seen;
    for (const auto& [name, box] : room.mirrors)
        if (LightAround(screen, box) >= kBandPixels)
            seen.mirrors.insert(name);
    for (const auto& [number, box] : room.lamps)
        if (LightAround(screen, box) >= kBandPixels)
            seen.lamps.insert(number);
    return seen;
}

// The mirrors newly touched, nearest the holder first: the beam reaches them in about that order.
inline std::vector<std::string> Fresh(const Seen& seen, const std::set<std::string>& known, const Room& room)
{
    std::vector<std::string> fresh;
    for (const std::string& name : seen.mirrors)
        if (!known.count(name))
            fresh.push_back(name);
    const auto distance = [&](const std::string& name) {
        const Box& b = room.mirrors.at(name);
        return std::hypot(b.cx() - room.holder.cx(), b.cy() - room.holder.cy());
    };
    std::sort(fresh.begin(), fresh.end(),
              [&](const std::string& a, const std::string& b) { return distance(a) < distance(b); });
    return fresh;
}

// Follows the beam as a player does: the mirror it reaches first beyond those followed is turned
// through all its turns (turn clicks it), the beam followed on from each, until enough() holds. look()
// reads what the screen shows now.
template <class Look, class Turn, class Enough>
void FollowBeam(const Room& room, const std::set<std::string>& followed, const Look& look, const Turn& turn,
                const Enough& enough)
{
    const std::vector<std::string> fresh = Fresh(look(), followed, room);
    if (fresh.empty() || enough())
        return;
    const std::string next = fresh.front();
    std::set<std::string> on = followed;
    on.insert(next);
    for (int t = 0; t < room.turns.at(next); ++t) {
        ASSERT_NO_FATAL_FAILURE(FollowBeam(room, on, look, turn, enough));
        if (enough())
            return;
        turn(room.mirrors.at(next));
    }
}

} // namespace mirrorreader
