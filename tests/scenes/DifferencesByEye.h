#pragma once
// The differences picture (scene 1_6A) read as a player reads it: its two pictures side by side on the
// screen compared pixel by pixel, each patch where the right one differs from the left one a
// difference, clicked where it shows on the right picture (where the scene takes it).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "files/TinyXmlFile.h"
#include "tools/SamplePictures.h"

namespace differences {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Spot {
    int x = 0, y = 0; // the middle of the patch, on the right picture
    int pixels = 0;   // how many pixels of it differ
};

// The two pictures of a layout shown side by side: two widgets showing the same picture at the same
// size on one row, the left one first. Both empty when the layout has no such pair.
inline std::pair<Box, Box> PicturesSideBySide(const std::string& layout)
{
    struct Shown {
        std::string image;
        Box box;
    };
    std::vector<Shown> shown;
    TiXmlDocument doc;
    if (!LoadTinyXmlFile(doc, layout) || !doc.RootElement())
        return {};
    const auto value = [](const TiXmlElement* w, const char* property) {
        const TiXmlElement* e = w->FirstChildElement(property);
        const char* v = e ? e->Attribute("value") : nullptr;
        return v ? std::string(v) : std::string();
    };
    for (const TiXmlElement* w = doc.RootElement()->FirstChildElement("Widget"); w; w = w->NextSiblingElement("Widget")) {
        const std::string image = value(w, "Image");
        if (image.empty())
            continue;
        shown.push_back({image, {std::atoi(value(w, "Left").c_str()), std::atoi(value(w, "Top").c_str()),
                                 std::atoi(value(w, "Width").c_str()), std::atoi(value(w, "Height").c_str())}});
    }
    for (const Shown& a : shown)
        for (const Shown& b : shown)
            if (a.image == b.image && a.box.x + a.box.w <= b.box.x && a.box.y == b.box.y && a.box.w == b.box.w &&
                a.box.h == b.box.h && a.box.w > 0 && a.box.h > 0)
                return {a.box, b.box};
    return {};
}

// Whether two screen pixels differ to the eye (more than the smoothing of a picture's edges).
inline bool Differs(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most > 40;
}

// The patches where the right picture differs from the left, on the screen given: pixels that differ
// lying within `gap` pixels of each other make one patch; a patch of fewer than `least` pixels is
// noise. Left to right, top to bottom by their middles' rows as found.
inline std::vector<Spot> DifferencesSeen(const Vyrn::Rgba& screen, const Box& left, const Box& right, int gap = 6,
                                         int least = 12)
{
    const int w = std::min(left.w, right.w), h = std::min(left.h, right.h);
    std::vector<char> differs(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int lx = left.x + x, ly = left.y + y, rx = right.x + x, ry = right.y + y;
            if (lx < 0 || ly < 0 || rx < 0 || ry < 0 || lx >= screen.width || rx >= screen.width || ly >= screen.height ||
                ry >= screen.height)
                continue;
            differs[static_cast<size_t>(y) * w + x] = Differs(screen.Get(lx, ly), screen.Get(rx, ry));
        }
    std::vector<char> seen(differs.size(), 0);
    std::vector<Spot> spots;
    for (int start = 0; start < w * h; ++start) {
        if (!differs[static_cast<size_t>(start)] || seen[static_cast<size_t>(start)])
            continue;
        long sx = 0, sy = 0;
        int count = 0;
        std::deque<int> open{start};
        seen[static_cast<size_t>(start)] = 1;
        while (!open.empty()) {
            const int at = open.front();
            open.pop_front();
            const int x = at % w, y = at / w;
            sx += x;
            sy += y;
            ++count;
            for (int ny = std::max(0, y - gap); ny <= std::min(h - 1, y + gap); ++ny)
                for (int nx = std::max(0, x - gap); nx <= std::min(w - 1, x + gap); ++nx) {
                    const size_t n = static_cast<size_t>(ny) * w + nx;
                    if (differs[n] && !seen[n]) {
                        seen[n] = 1;
                        open.push_back(ny * w + nx);
                    }
                }
        }
        if (count >= least)
            spots.push_back({right.x + static_cast<int>(sx / count), right.y + static_cast<int>(sy / count), count});
    }
    return spots;
}

} // namespace differences
