#pragma once
// Reads the cross-bow's places off what is drawn, as a player does: the shadows on the scene's back,
// each the shape of one loose part; a part goes where the shadow of its own shape lies.
#include "tools/LayoutReader.h"
#include "tools/PictureReading.h"
#include "tools/PuzzleClues12.h"
#include "tools/SamplePicturesReader.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace crossbowreader {

using Vyrn::Rgba;

using pictureread::Distance;
inline bool Shadow(uint32_t c) { return Distance(c, Vyrn::kPartShadow) < 40 || Distance(c, Vyrn::kPartShadowRim) < 40; }

struct Box {
    int x0, y0, x1, y1;
};

// The shadows seen: the boxes around each patch of shadow.
inline std::vector<Box> Shadows(const Rgba& screen)
{
    std::vector<Box> boxes;
    std::vector<char> seen(screen.pixels.size(), 0);
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) {
            const size_t at = static_cast<size_t>(y) * screen.width + x;
            if (seen[at] || !Shadow(screen.pixels[at]))
                continue;
            Box box{x, y, x, y};
            int count = 0;
            std::vector<std::pair<int, int>> stack{{x, y}};
            seen[at] = 1;
            while (!stack.empty()) {
                const auto [cx, cy] = stack.back();
                stack.pop_back();
                ++count;
                box = {std::min(box.x0, cx), std::min(box.y0, cy), std::max(box.x1, cx), std::max(box.y1, cy)};
                for (const auto& [nx, ny] : {std::pair{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}}) {
                    if (nx < 0 || ny < 0 || nx >= screen.width || ny >= screen.height)
                        continue;
                    const size_t n = static_cast<size_t>(ny) * screen.width + nx;
                    if (!seen[n] && Shadow(screen.pixels[n])) {
                        seen[n] = 1;
                        stack.emplace_back(nx, ny);
                    }
                }
            }
            // A speck is no shadow.
            if (count >= 40)
                boxes.push_back(box);
        }
    return boxes;
}

// How well the part's shape matches the shadows with its picture's corner at (left, top): the shadow
// under its shape over its shape and the shadow beside it within its picture (1 for the very shape).
inline double Cover(const Rgba& screen, const Rgba& part, int left, int top)
{
    int solid = 0, covered = 0, beside = 0;
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x) {
            const int sx = left + x, sy = top + y;
            const bool shadow = sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height && Shadow(screen.Get(sx, sy));
            if ((part.Get(x, y) >> 24) < 128) {
                beside += shadow ? 1 : 0;
                continue;
            }
            ++solid;
            covered += shadow ? 1 : 0;
        }
    return solid ? static_cast<double>(covered) / (solid + beside) : 0;
}

// Where the part's picture goes (its top-left corner): over the shadow its shape covers best, tried
// with the shape's box laid on each shadow's box by either corner (a shadow partly hidden keeps one).
// (-1, -1) when no shadow takes even half of it.
inline std::pair<int, int> PlaceOf(const Rgba& screen, const Rgba& part)
{
    Box shape{part.width, part.height, -1, -1};
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x)
            if ((part.Get(x, y) >> 24) >= 128)
                shape = {std::min(shape.x0, x), std::min(shape.y0, y), std::max(shape.x1, x), std::max(shape.y1, y)};
    std::pair<int, int> best{-1, -1};
    double bestCover = 0.5;
    for (const Box& shadow : Shadows(screen))
        for (const auto& [ax, ay] : {std::pair{shadow.x0 - shape.x0, shadow.y0 - shape.y0}, {shadow.x1 - shape.x1, shadow.y1 - shape.y1}})
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    if (const double c = Cover(screen, part, ax + dx, ay + dy); c > bestCover)
                        bestCover = c, best = {ax + dx, ay + dy};
    return best;
}

constexpr const char* kLayout = "screen\\Screen_2_7\\layout.xml";

// The scene as the data folder's pictures show it first: the back with the stock on it.
inline Rgba SceneInData()
{
    const auto widgets = layoutreader::WidgetsOf(kLayout);
    if (!widgets.count("back") || !widgets.count("a_p1"))
        return Rgba(0, 0, 0);
    Rgba screen = cluereader::LoadPicture(Vyrn::ImageFileName(widgets.at("back").picture));
    const layoutreader::Placed& stock = widgets.at("a_p1");
    const Rgba picture = cluereader::LoadPicture(Vyrn::ImageFileName(stock.picture));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const int sx = stock.x + x, sy = stock.y + y;
            if (sx < screen.width && sy < screen.height && (picture.Get(x, y) >> 24) >= 128)
                screen.At(sx, sy) = picture.Get(x, y);
        }
    return screen;
}

// Where the loose part ("a_p2") goes as the data folder's pictures show it: its picture's top-left.
inline std::pair<int, int> PlaceSeenInData(const std::string& part)
{
    const auto widgets = layoutreader::WidgetsOf(kLayout);
    const auto loose = widgets.find("!" + part);
    if (loose == widgets.end())
        return {-1, -1};
    return PlaceOf(SceneInData(), cluereader::LoadPicture(Vyrn::ImageFileName(loose->second.picture)));
}

} // namespace crossbowreader
