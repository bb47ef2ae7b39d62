#pragma once
// Where a piece of location 3's map goes, as a player sees it: the scene shows the torn outline of the
// piece's leaf, a pale line between dark edges, and the leaf in hand (its picture) fits it at one place
// only. Read off pictures' pixels alone: nothing here knows the game's spots.
#include "hogame/HogameTestSupport.h"
#include "tools/SampleData.h"
#include "tools/SamplePicturesReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace mapspot {

using Vyrn::Rgba;

// A pixel of an outline's pale line: a warm paper white, paler than any ground and warmer than any sky
// the scenes have.
inline bool PaleLine(uint32_t c)
{
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return (c >> 24) > 200 && r >= 220 && g >= 205 && b >= 165 && b <= 230 && r - b >= 20;
}

// Where the leaf's top-left lies when it fits an outline on the picture, and how much of its edge lies
// on the line there (0 to 1).
struct Fit {
    int left = 0;
    int top = 0;
    double share = 0;
};

// The leaf's place on the picture where its edge (its opaque pixels beside a clear one) runs along a pale
// line; nothing when no place lays at least `least` of its edge on one.
inline std::optional<Fit> SpotOf(const Rgba& picture, const Rgba& leaf, double least = 0.8)
{
    const auto opaque = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < leaf.width && y < leaf.height && (leaf.Get(x, y) >> 24) >= 128;
    };
    std::vector<std::pair<int, int>> edge;
    int ex0 = leaf.width, ey0 = leaf.height, ex1 = -1, ey1 = -1;
    for (int y = 0; y < leaf.height; ++y)
        for (int x = 0; x < leaf.width; ++x)
            if (opaque(x, y) && (!opaque(x - 1, y) || !opaque(x + 1, y) || !opaque(x, y - 1) || !opaque(x, y + 1))) {
                edge.emplace_back(x, y);
                ex0 = std::min(ex0, x), ey0 = std::min(ey0, y), ex1 = std::max(ex1, x), ey1 = std::max(ey1, y);
            }
    if (edge.size() < 20 || picture.width == 0)
        return std::nullopt;
    // Every few edge pixels are enough to tell a fit.
    std::vector<std::pair<int, int>> probes;
    for (size_t i = 0; i < edge.size(); i += 3)
        probes.push_back(edge[i]);

    const int w = picture.width, h = picture.height;
    std::vector<uint8_t> pale(static_cast<size_t>(w) * static_cast<size_t>(h), 0), near(pale.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (PaleLine(picture.Get(x, y))) {
                pale[static_cast<size_t>(y) * w + x] = 1;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h)
                            near[static_cast<size_t>(y + dy) * w + x + dx] = 1;
            }
    const auto share = [&](int left, int top) {
        int on = 0;
        for (const auto& [x, y] : probes) {
            const int px = left + x, py = top + y;
            on += px >= 0 && py >= 0 && px < w && py < h && near[static_cast<size_t>(py) * w + px];
        }
        return static_cast<double>(on) / probes.size();
    };

    // Each stretch of pale line lies on the leaf's edge somewhere: the places that keep the stretch
    // within the leaf's edge are tried.
    std::optional<Fit> best;
    std::vector<uint8_t> seen(pale.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!pale[static_cast<size_t>(y) * w + x] || seen[static_cast<size_t>(y) * w + x])
                continue;
            int x0 = x, y0 = y, x1 = x, y1 = y, count = 0;
            std::deque<std::pair<int, int>> queue{{x, y}};
            seen[static_cast<size_t>(y) * w + x] = 1;
            while (!queue.empty()) {
                const auto [cx, cy] = queue.front();
                queue.pop_front();
                ++count;
                x0 = std::min(x0, cx), y0 = std::min(y0, cy), x1 = std::max(x1, cx), y1 = std::max(y1, cy);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx, ny = cy + dy;
                        if (nx >= 0 && ny >= 0 && nx < w && ny < h && pale[static_cast<size_t>(ny) * w + nx] &&
                            !seen[static_cast<size_t>(ny) * w + nx]) {
                            seen[static_cast<size_t>(ny) * w + nx] = 1;
                            queue.emplace_back(nx, ny);
                        }
                    }
            }
            // A stretch too short, or wider than the leaf, is no part of its outline.
            if (count < 40 || x1 - x0 > ex1 - ex0 + 4 || y1 - y0 > ey1 - ey0 + 4)
                continue;
            for (int top = y1 - ey1 - 2; top <= y0 - ey0 + 2; ++top)
                for (int left = x1 - ex1 - 2; left <= x0 - ex0 + 2; ++left)
                    if (const double s = share(left, top); s >= least && (!best || s > best->share))
                        best = Fit{left, top, s};
            // A whole outline is found at once.
            if (best && best->share > 0.97)
                return best;
        }
    return best;
}

// In a running location-3 scene: where the large piece ("map_3_1" ...) goes on the play field ("Left",
// "Top"), read off the scene's back as it is shown, the leaf as its picture shows it.
inline std::optional<Fit> SpotShown(const std::string& large)
{
    const Rgba leaf = cluereader::LoadPicture(Vyrn::ImageFileName(hotest::Prop(large, "Image")));
    const Rgba back = cluereader::LoadPicture(Vyrn::ImageFileName(hotest::Prop("back", "Image")));
    std::optional<Fit> fit = SpotOf(back, leaf);
    if (fit) {
        fit->left += std::atoi(hotest::Prop("back", "Left").c_str());
        fit->top += std::atoi(hotest::Prop("back", "Top").c_str());
    }
    return fit;
}

} // namespace mapspot
