#include "tools/PuzzleClues12.h"
#include "tools/PaintColours.h"
#include "tools/SampleData.h"

#include "core/VyrnUtil.h"
#include "scenes/location1/TScreen_1_10_Paths.h"
#include "scenes/location1/TScreen_1_6B_Poses.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

namespace Vyrn {

namespace {

using paint::Channel;
using paint::SegmentDistance;

// Fills what `inside` holds within the bounds, sixteen samples a pixel, leaving the pixels `keep`
// names alone.
template <class Inside, class Keep>
void Fill(Rgba& image, double x0, double y0, double x1, double y1, uint32_t colour, Inside inside, Keep keep)
{
    const int left = std::max(0, static_cast<int>(std::floor(x0))), top = std::max(0, static_cast<int>(std::floor(y0)));
    const int right = std::min(image.width, static_cast<int>(std::ceil(x1)));
    const int bottom = std::min(image.height, static_cast<int>(std::ceil(y1)));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            if (keep(x, y))
                continue;
            if (const double covered = paint::Coverage(x, y, inside); covered > 0)
                paint::Blend(image.At(x, y), colour, covered);
        }
}

template <class Inside>
void Fill(Rgba& image, double x0, double y0, double x1, double y1, uint32_t colour, Inside inside)
{
    Fill(image, x0, y0, x1, y1, colour, inside, [](int, int) { return false; });
}

void Disc(Rgba& image, double cx, double cy, double r, uint32_t colour)
{
    Fill(image, cx - r, cy - r, cx + r, cy + r, colour, [&](double x, double y) { return std::hypot(x - cx, y - cy) <= r; });
}

// ---- the stela ----

struct Foot {
    double x, y;
};

Foot FootOf(const ImageRequest::Place& c) { return {c.x + c.w * kStelaFootX, c.y + c.h * kStelaFootY}; }

// The paths between the columns where they stand (the back's columns in the order of their widgets,
// "l-0" first), each once, drawn around the columns: its edge first under every path, then the paths,
// then a plain path's button in its middle.
void DrawStelaPaths(Rgba& image, const std::vector<ImageRequest::Place>& columns)
{
    constexpr int kColumns = static_cast<int>(std::size(stela::kColumnPaths));
    if (static_cast<int>(columns.size()) != kColumns)
        return;
    const auto onColumn = [&](int x, int y) {
        for (const ImageRequest::Place& c : columns)
            if (x >= c.x + c.w * kStelaShaftLeft && x < c.x + c.w * kStelaShaftRight && y >= c.y + c.h * kStelaShaftTop &&
                y < c.y + c.h * kStelaShaftBottom)
                return true;
        return false;
    };
    struct Path {
        Foot a, b;
        bool lit;
    };
    std::vector<Path> paths;
    for (int v = 0; v < kColumns; ++v)
        for (const stela::PathEnd& end : stela::kColumnPaths[v].edges)
            if (end.to > v)
                paths.push_back({FootOf(columns[static_cast<size_t>(v)]), FootOf(columns[static_cast<size_t>(end.to)]), end.light != 0});
    for (const auto& [edgeWidth, colour] : {std::pair<double, uint32_t>{7.0, kStelaPathEdge}, {5.0, kStelaPath}})
        for (const Path& p : paths) {
            const double halfWidth = edgeWidth; // clang 14 captures no structured binding
            Fill(
                image, std::min(p.a.x, p.b.x) - halfWidth, std::min(p.a.y, p.b.y) - halfWidth,
                std::max(p.a.x, p.b.x) + halfWidth, std::max(p.a.y, p.b.y) + halfWidth, colour,
                [&](double x, double y) { return SegmentDistance(x, y, p.a.x, p.a.y, p.b.x, p.b.y) <= halfWidth; }, onColumn);
        }
    for (const Path& p : paths)
        if (!p.lit) {
            const double mx = (p.a.x + p.b.x) / 2, my = (p.a.y + p.b.y) / 2;
            Disc(image, mx, my, 12, kStelaPathEdge);
            Disc(image, mx, my, 10, kStelaButton);
            Disc(image, mx - 3, my - 3, 3.5, 0xFFFFC070);
        }
}

// A red skull filling the picture: the cranium and the jaw, dark eyes, nose and teeth.
void DrawSkull(Rgba& image)
{
    std::fill(image.pixels.begin(), image.pixels.end(), 0x00FFFFFF);
    const double w = image.width, h = image.height, s = std::min(w, h);
    const double cx = w / 2, cy = h / 2;
    const auto skull = [&](double grow) {
        return [=](double x, double y) {
            const double a = (x - cx) / (s * 0.40 + grow), b = (y - (cy - s * 0.08)) / (s * 0.36 + grow);
            const bool cranium = a * a + b * b <= 1;
            const bool jaw = std::abs(x - cx) <= s * 0.22 + grow && y >= cy && y <= cy + s * 0.42 + grow;
            return cranium || jaw;
        };
    };
    Fill(image, 0, 0, w, h, 0xFF2A0808, skull(1.5));
    Fill(image, 0, 0, w, h, kStelaSkull, skull(0));
    for (double side : {-1.0, 1.0})
        Disc(image, cx + side * s * 0.16, cy - s * 0.06, s * 0.11, 0xFF1A0A0A);
    Fill(image, 0, 0, w, h, 0xFF1A0A0A, [&](double x, double y) {
        return y >= cy + s * 0.06 && y <= cy + s * 0.16 && std::abs(x - cx) <= (y - cy - s * 0.06) * 0.5;
    });
    for (int tooth = -1; tooth <= 2; ++tooth) {
        const double x = cx + (tooth - 0.5) * s * 0.1;
        Fill(image, x - 0.6, cy + s * 0.26, x + 0.6, cy + s * 0.42, 0xFF1A0A0A, [](double, double) { return true; });
    }
}

// ---- the lianas and flowers ----

// The number of a flower's widget or picture ("puzzle_18a_f3", "flower3"), 0 for none.
int FlowerNumber(const std::string& base, const char* prefix)
{
    const std::string p = prefix;
    if (base.size() != p.size() + 1 || base.compare(0, p.size(), p) != 0 || base.back() < '1' || base.back() > '8')
        return 0;
    return base.back() - '0';
}

std::string BaseOf(const std::string& dataName) { return dataName.substr(dataName.find_last_of('\\') + 1); }

// A flower in its colour: eight petals around a brown heart.
void DrawFlower(Rgba& image, int number)
{
    std::fill(image.pixels.begin(), image.pixels.end(), 0x00FFFFFF);
    const double w = image.width, h = image.height, s = std::min(w, h), cx = w / 2, cy = h / 2;
    const uint32_t colour = kFlowerColours[number - 1];
    for (int petal = 0; petal < 8; ++petal) {
        const double a = petal * 3.14159265358979 / 4, px = cx + std::cos(a) * s * 0.28, py = cy + std::sin(a) * s * 0.28;
        Disc(image, px, py, s * 0.2, 0xFF202020);
        Disc(image, px, py, s * 0.18, colour);
    }
    Disc(image, cx, cy, s * 0.16, 0xFF202020);
    Disc(image, cx, cy, s * 0.14, 0xFF8A5A20);
}

// The lianas: one from the picture's nearer edge, top or bottom, to each flower's place, and a ring in
// the flower's colour around the place. Drawn clear of one another: a liana runs straight to its place.
void DrawLianas(Rgba& image, const ImageRequest& request)
{
    std::fill(image.pixels.begin(), image.pixels.end(), 0x00FFFFFF);
    for (const auto& [widget, place] : request.layoutWidgets) {
        const int number = FlowerNumber(LowerAscii(widget), "puzzle_18a_f");
        if (!number)
            continue;
        const double cx = place.x + place.w / 2.0 - request.at.x, cy = place.y + place.h / 2.0 - request.at.y;
        const double edge = cy < image.height / 2.0 ? 0 : image.height;
        const double lo = std::min(edge, cy), hi = std::max(edge, cy);
        Fill(image, cx - 6, lo, cx + 6, hi, 0xFF203C14, [](double, double) { return true; });
        Fill(image, cx - 4, lo, cx + 4, hi, kLianaGreen, [](double, double) { return true; });
        const double r = place.w / 2.0 + kFlowerRingGap, half = kFlowerRingWidth / 2;
        for (double y = lo + 18; y < hi; y += 36)
            if (std::abs(y - cy) > r + half + 8)
                Disc(image, cx + ((static_cast<int>(y) / 36) % 2 ? 9 : -9), y, 6, 0xFF4E8A34);
        Fill(image, cx - r - half - 2, cy - r - half - 2, cx + r + half + 2, cy + r + half + 2, 0xFF202020,
             [&](double x, double y) { return std::abs(std::hypot(x - cx, y - cy) - r) <= half + 1.5; });
        Fill(image, cx - r - half, cy - r - half, cx + r + half, cy + r + half, kFlowerColours[number - 1],
             [&](double x, double y) { return std::abs(std::hypot(x - cx, y - cy) - r) <= half; });
    }
}

// ---- the cross-bow ----

// Each loose part's shadow where the scene sets it: its picture's shape, rimmed.
void DrawPartShadows(Rgba& image, const ImageRequest& request)
{
    for (const auto& [name, place] : request.layoutWidgets) {
        const std::string& widget = name; // clang 14 captures no structured binding
        if (std::find_if(std::begin(kCrossBowParts), std::end(kCrossBowParts), [&](const char* part) { return widget == part; }) ==
            std::end(kCrossBowParts))
            continue;
        ImageRequest part;
        part.name = "screen\\screen_2_7\\" + widget;
        part.widget = widget;
        part.width = place.w;
        part.height = place.h;
        const Rgba shape = PaintPicture(part, {});
        const auto solid = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < shape.width && y < shape.height && Channel(shape.Get(x, y), 24) >= 128;
        };
        for (int y = 0; y < shape.height; ++y)
            for (int x = 0; x < shape.width; ++x) {
                const int px = place.x + x, py = place.y + y;
                if (!solid(x, y) || px < 0 || py < 0 || px >= image.width || py >= image.height)
                    continue;
                const bool rim = !solid(x - 1, y) || !solid(x + 1, y) || !solid(x, y - 1) || !solid(x, y + 1);
                image.At(px, py) = rim ? kPartShadowRim : kPartShadow;
            }
    }
}

// ---- the figures ----

// Each segment of the figure of zoom `figure` (0 or 1) where it stands in its pose: laid out as the
// scene lays the limbs, each segment turned by the sum of its limb's angles down to it, segments 2
// and 3 hung with their middle on the joint of the one above. Drawn over the zoom's back.
void DrawPoseShadows(Rgba& image, const ImageRequest& request, int figure)
{
    const auto find = [&](const std::string& name) -> const ImageRequest::Place* {
        for (const auto& [widget, place] : request.layoutWidgets)
            if (widget == name)
                return &place;
        return nullptr;
    };
    struct Shown {
        double cx, cy, w, h, degrees;
        uint32_t colour;
    };
    std::vector<Shown> shown;
    const std::string zoom = "zoom_" + std::to_string(figure + 1);
    for (bool leg : {false, true})
        for (int side = 0; side < 2; ++side) {
            int sum = 0;
            bool hung = false;
            double jointX = 0, jointY = 0;
            for (int segment = 0; segment < 3; ++segment) {
                const figures::Turns& turns = (leg ? figures::kLegTurns : figures::kHandTurns)[figure][side][segment];
                sum = static_cast<int>(static_cast<float>(sum) + turns.angles[0]);
                const ImageRequest::Place* p = find(zoom + (leg ? "_leg_" : "_hand_") + (side ? "r" : "l") + std::to_string(segment + 1));
                if (!p) {
                    hung = false;
                    continue;
                }
                const int left = hung ? static_cast<int>(jointX) - p->w / 2 : p->x;
                const int top = hung ? static_cast<int>(jointY) - p->h / 2 : p->y;
                shown.push_back({left + p->w / 2.0 - request.at.x, top + p->h / 2.0 - request.at.y, static_cast<double>(p->w),
                                 static_cast<double>(p->h), static_cast<double>(sum),
                                 PoseShadowColour((leg ? 2 : 0) + side, segment)});
                const double dx = p->pointerX - p->w / 2, dy = p->pointerY - p->h / 2;
                const double t = sum * 3.14159265358979 / 180.0, c = std::cos(t), s = std::sin(t);
                jointX = left + dx * c + dy * s + p->w / 2;
                jointY = top + (dy * c - dx * s) + p->h / 2;
                hung = p->pointerX >= 0;
            }
        }
    // A point of the segment in its own unturned frame: the turn the scene gives a segment carries an
    // offset (dx, dy) from its middle to (dx c + dy s, dy c - dx s).
    const auto inside = [](const Shown& g, double halfW, double halfH) {
        return [=](double x, double y) {
            const double t = g.degrees * 3.14159265358979 / 180.0, c = std::cos(t), s = std::sin(t);
            const double ox = x - g.cx, oy = y - g.cy;
            const double dx = ox * c - oy * s, dy = ox * s + oy * c;
            return std::abs(dx) <= halfW && std::abs(dy) <= halfH;
        };
    };
    for (double grow : {2.0, 0.0})
        for (const Shown& g : shown) {
            const double r = std::hypot(g.w, g.h) / 2 + grow + 1;
            Fill(image, g.cx - r, g.cy - r, g.cx + r, g.cy + r, grow > 0 ? kPoseShadowRim : g.colour,
                 inside(g, g.w / 2 + grow, g.h / 2 + grow));
        }
    // Where limbs cross, each segment's middle drawn again over the others, rimmed, so that every
    // shade shows.
    for (double grow : {2.0, 0.0})
        for (const Shown& g : shown) {
            const double r = std::hypot(g.w, g.h) / 2 + grow + 1;
            Fill(image, g.cx - r, g.cy - r, g.cx + r, g.cy + r, grow > 0 ? kPoseShadowRim : g.colour,
                 inside(g, g.w * 0.3 + grow, g.h * 0.3 + grow));
        }
}

// A segment of a figure in its colour, a darker edge around it.
void DrawSegment(Rgba& image, int limb, int segment)
{
    std::fill(image.pixels.begin(), image.pixels.end(), 0xFF202020);
    Fill(image, 2, 2, image.width - 2, image.height - 2, PoseSegmentColour(limb, segment), [](double, double) { return true; });
}

// The limb and segment a figure's segment picture shows ("hand_r2": 1 and 1), -1 for none.
std::pair<int, int> SegmentOf(const std::string& base)
{
    static const char* const kLimbs[] = {"hand_l", "hand_r", "leg_l", "leg_r"};
    for (int limb = 0; limb < 4; ++limb) {
        const std::string l = kLimbs[limb];
        if (base.size() == l.size() + 1 && base.compare(0, l.size(), l) == 0 && base.back() >= '1' && base.back() <= '3')
            return {limb, base.back() - '1'};
    }
    return {-1, -1};
}

// ---- the chalk painting ----

// The colour an area of the painting takes by its name ("puzzlea_w0" white, "puzzlea_black2" black);
// 0 for a widget that is no area.
uint32_t AreaColour(const std::string& widget)
{
    static const std::string kPrefix = "puzzlea_";
    if (widget.rfind(kPrefix, 0) != 0 || widget.size() <= kPrefix.size() || !std::isdigit(static_cast<unsigned char>(widget.back())))
        return 0;
    std::string word = widget.substr(kPrefix.size());
    while (!word.empty() && std::isdigit(static_cast<unsigned char>(word.back())))
        word.pop_back();
    static const std::pair<const char*, uint32_t> kColours[] = {
        {"w", 0xFFFFFFFF}, {"y", 0xFFFFD429}, {"r", 0xFFCC0000}, {"b", 0xFF1D1AA6}, {"black", 0xFF000000}};
    for (const auto& [name, colour] : kColours)
        if (word == name)
            return colour;
    return 0;
}

// The painting finished: a frame around paper, each area of the outline in its colour, scaled down.
void DrawPaintingReference(Rgba& image, const ImageRequest& request)
{
    const auto outline = std::find_if(request.layoutWidgets.begin(), request.layoutWidgets.end(),
                                      [](const auto& w) { return w.first == "puzzle2_5a_outline"; });
    if (outline == request.layoutWidgets.end() || outline->second.w <= 0 || outline->second.h <= 0)
        return;
    const ImageRequest::Place& o = outline->second;
    const int w = image.width, h = image.height, f = kPaintingFrame;
    Fill(image, 0, 0, w, h, 0xFF5E3B1A, [](double, double) { return true; });
    Fill(image, f, f, w - f, h - f, 0xFFE8DCC0, [](double, double) { return true; });
    const double sx = static_cast<double>(w - 2 * f) / o.w, sy = static_cast<double>(h - 2 * f) / o.h;
    for (const auto& [widget, place] : request.layoutWidgets) {
        const uint32_t colour = AreaColour(widget);
        if (!colour)
            continue;
        const double x0 = f + (place.x - o.x) * sx, y0 = f + (place.y - o.y) * sy;
        const double x1 = x0 + place.w * sx, y1 = y0 + place.h * sy;
        Fill(image, x0, y0, x1, y1, 0xFF404040, [](double, double) { return true; });
        Fill(image, x0 + 1, y0 + 1, x1 - 1, y1 - 1, colour, [](double, double) { return true; });
    }
}

// ---- the magnifier path ----

// The whole widget as a sheet of paper, the planned way drawn on it: the guide's centre at the keys of
// "loop_1.xml", "loop_2.xml" ... beside the layout, joined, each segment after the one before.
void DrawPlannedWay(Rgba& image, const ImageRequest& request)
{
    const auto guide = std::find_if(request.layoutWidgets.begin(), request.layoutWidgets.end(),
                                    [](const auto& w) { return w.first == "puzzle_a_point"; });
    if (guide == request.layoutWidgets.end() || request.source.empty())
        return;
    const std::filesystem::path folder = std::filesystem::path(request.source).parent_path();
    std::vector<std::pair<double, double>> way;
    for (int i = 1;; ++i) {
        const auto keys = GuideKeys((folder / ("loop_" + std::to_string(i) + ".xml")).string(), guide->first);
        if (keys.empty())
            break;
        for (const auto& [x, y] : keys)
            way.emplace_back(x + guide->second.w / 2 - request.at.x, y + guide->second.h / 2 - request.at.y);
    }
    if (way.empty())
        return;
    const int w = image.width, h = image.height;
    Fill(image, 0, 0, w, h, 0xFF707070, [](double, double) { return true; });
    Fill(image, 3, 3, w - 3, h - 3, kPaperColour, [](double, double) { return true; });
    const double r = kPlannedWayHalfWidth;
    for (size_t i = 1; i < way.size(); ++i) {
        const auto [x0, y0] = way[i - 1];
        const auto [x1, y1] = way[i];
        const double ax = x0, ay = y0, bx = x1, by = y1; // clang 14 captures no structured binding
        Fill(image, std::min(ax, bx) - r - 1, std::min(ay, by) - r - 1, std::max(ax, bx) + r + 1, std::max(ay, by) + r + 1,
             kPlannedWay, [&](double x, double y) { return SegmentDistance(x, y, ax, ay, bx, by) <= r; });
    }
    Disc(image, way.front().first, way.front().second, kPlannedWayStartRadius + 2, kPlannedWay);
    Disc(image, way.front().first, way.front().second, kPlannedWayStartRadius, kPlannedWayStart);
}

// The guide of a cut: a spark filling the picture, ringed dark, on nothing.
void DrawCutGuide(Rgba& image)
{
    std::fill(image.pixels.begin(), image.pixels.end(), 0x00FFFFFF);
    const double cx = image.width / 2.0, cy = image.height / 2.0, r = std::min(image.width, image.height) / 2.0;
    Disc(image, cx, cy, r, kCutGuideRim);
    Disc(image, cx, cy, r - 3, kCutGuide);
}

// ---- the mosaic lock ----

// The row (1 to 8) and side (0 for a, 1 for b) of a half's picture or widget ("p3b": 3 and 1); row 0
// for none.
std::pair<int, int> HalfOf(const std::string& base)
{
    if (base.size() != 3 || base[0] != 'p' || base[1] < '1' || base[1] > '8' || (base[2] != 'a' && base[2] != 'b'))
        return {0, 0};
    return {base[1] - '0', base[2] == 'b' ? 1 : 0};
}

// A half of a tile, frame by frame: stone, and the half of its row's emblem that lies on its side,
// dim until the half opens; the frames after the closed one grow brighter to the open one.
void DrawMosaicHalf(Rgba& image, const ImageRequest& request, int row, int side)
{
    const int frames = std::max(1, request.frames), w = image.width / frames, h = image.height;
    std::fill(image.pixels.begin(), image.pixels.end(), 0x00FFFFFF);
    for (int f = 0; f < frames; ++f) {
        const double x0 = f * w;
        const bool open = f > kMosaicClosedFrame;
        Fill(image, x0, 0, x0 + w, h, 0xFF2A2622, [](double, double) { return true; });
        Fill(image, x0 + 2, 2, x0 + w - 2, h - 2, open ? 0xFFB8AA90 : 0xFF6E665C, [](double, double) { return true; });
        // The emblem's middle is on the tile's seam: the right edge of half a, the left of half b.
        const double cx = side == 0 ? x0 + w : x0, cy = h / 2.0, r = std::min(w, h) * 0.42;
        const double lo = x0 + 2, hi = x0 + w - 2;
        const auto disc = [=](double grow) {
            return [=](double x, double y) { return x >= lo && x < hi && std::hypot(x - cx, y - cy) <= r + grow; };
        };
        Fill(image, x0, 0, x0 + w, h, 0xFF141414, disc(2));
        Fill(image, x0, 0, x0 + w, h, MosaicEmblemColour(row, open), disc(0));
    }
}

// The lock's back with a recess where each half of the layout lies.
void DrawMosaicRecesses(Rgba& image, const ImageRequest& request)
{
    for (const auto& [widget, place] : request.layoutWidgets) {
        if (widget.rfind("puzzlec_", 0) != 0 || !HalfOf(widget.substr(8)).first)
            continue;
        const double x0 = place.x - request.at.x, y0 = place.y - request.at.y;
        Fill(image, x0 - 1, y0 - 1, x0 + place.w + 1, y0 + place.h + 1, 0xFF4A4036, [](double, double) { return true; });
        Fill(image, x0 + 1, y0 + 1, x0 + place.w - 1, y0 + place.h - 1, kMosaicRecess, [](double, double) { return true; });
    }
}

// ---- the broken statue ----

// The number after a prefix and before a suffix ("target_part_" 7 "_spot"); 0 for none.
int NumberBetween(const std::string& base, const std::string& prefix, const std::string& suffix)
{
    if (base.size() <= prefix.size() + suffix.size() || base.rfind(prefix, 0) != 0 ||
        base.compare(base.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const std::string digits = base.substr(prefix.size(), base.size() - prefix.size() - suffix.size());
    if (digits.empty() || digits.size() > 2 || !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return 0;
    const int n = std::stoi(digits);
    return n >= 1 && n <= kStatuePieces ? n : 0;
}

// A piece of the statue: a block in its hue, rimmed dark.
void DrawStatuePiece(Rgba& image, int piece)
{
    std::fill(image.pixels.begin(), image.pixels.end(), 0x00FFFFFF);
    const double w = image.width, h = image.height, r = std::min(w, h) * 0.12;
    const auto block = [=](double inset) {
        return [=](double x, double y) {
            const double dx = std::max({inset + r - x, 0.0, x - (w - inset - r)});
            const double dy = std::max({inset + r - y, 0.0, y - (h - inset - r)});
            return std::hypot(dx, dy) <= r;
        };
    };
    Fill(image, 0, 0, w, h, 0xFF201A14, block(1));
    Fill(image, 0, 0, w, h, StatuePieceColour(piece), block(4));
}

// A piece's spot: a ring in the piece's hue, nothing inside or outside it.
void DrawStatueSpot(Rgba& image, int piece)
{
    std::fill(image.pixels.begin(), image.pixels.end(), 0x00FFFFFF);
    const double w = image.width, h = image.height, s = std::min(w, h), cx = w / 2, cy = h / 2;
    const double r = s * kStatueRingRadius, half = s * kStatueRingWidth / 2;
    Fill(image, 0, 0, w, h, 0xFF201A14, [&](double x, double y) { return std::abs(std::hypot(x - cx, y - cy) - r) <= half + 1.5; });
    Fill(image, 0, 0, w, h, StatuePieceColour(piece), [&](double x, double y) { return std::abs(std::hypot(x - cx, y - cy) - r) <= half; });
}

// The statue's bands and plinth on its back, from the spots where the layout puts them.
void DrawStatueJoints(Rgba& image, const ImageRequest& request)
{
    std::map<int, ImageRequest::Place> spots;
    for (const auto& [widget, place] : request.layoutWidgets)
        if (const int n = NumberBetween(widget, "usable_target_part_", ""))
            spots[n] = place;
    if (static_cast<int>(spots.size()) != kStatuePieces)
        return;
    const auto centre = [&](int n) {
        const ImageRequest::Place& p = spots.at(n);
        return std::pair<double, double>{p.x + p.w / 2.0 - request.at.x, p.y + p.h / 2.0 - request.at.y};
    };
    for (int n = 1; n <= kStatuePieces; ++n) {
        const auto [x0, y0] = centre(n);
        const double ax = x0, ay = y0; // clang 14 captures no structured binding
        if (const int under = kStatueRestsOn[n - 1]) {
            const auto [x1, y1] = centre(under);
            const double bx = x1, by = y1;
            Fill(image, std::min(ax, bx) - 8, std::min(ay, by) - 8, std::max(ax, bx) + 8, std::max(ay, by) + 8, kStatueJoint,
                 [&](double x, double y) { return SegmentDistance(x, y, ax, ay, bx, by) <= 6; });
        } else {
            const ImageRequest::Place& p = spots.at(n);
            const double top = p.y + p.h - request.at.y, left = p.x - request.at.x - p.w * 0.5;
            Fill(image, left, top, left + p.w * 2, top + 18, kStatuePlinth, [](double, double) { return true; });
        }
    }
}

// ---- the pier's boards and nails ----

// The pier's back with a gap where each board of the layout goes.
void DrawBoardGaps(Rgba& image, const ImageRequest& request)
{
    for (const auto& [widget, place] : request.layoutWidgets) {
        if (widget.rfind("zoom_puzzle_1_3_w", 0) != 0 || widget.size() != 18)
            continue;
        const double x0 = place.x - request.at.x, y0 = place.y - request.at.y;
        Fill(image, x0, y0, x0 + place.w, y0 + place.h, kPierGapRim, [](double, double) { return true; });
        Fill(image, x0 + 3, y0 + 3, x0 + place.w - 3, y0 + place.h - 3, kPierGap, [](double, double) { return true; });
    }
}

// A nail's place: a dark hole in a pale ring, on nothing.
void DrawNailHole(Rgba& image)
{
    std::fill(image.pixels.begin(), image.pixels.end(), 0x00FFFFFF);
    const double cx = image.width / 2.0, cy = image.height / 2.0, r = std::min(image.width, image.height) / 2.0;
    Disc(image, cx, cy, r * 0.8, kNailHoleRim);
    Disc(image, cx, cy, r * 0.45, kNailHole);
}

// ---- the cross-beams ----

// An arrow from (x0, y0) to (x1, y1), its head at the end (both ends when `both`), rimmed dark.
void DrawArrow(Rgba& image, double x0, double y0, double x1, double y1, bool both, uint32_t colour, double half)
{
    const double len = std::hypot(x1 - x0, y1 - y0);
    if (len <= 0)
        return;
    const double ux = (x1 - x0) / len, uy = (y1 - y0) / len, head = half * 3;
    const auto inHead = [&](double tipX, double tipY, double dirX, double dirY, double grow) {
        return [=](double x, double y) {
            const double along = (tipX - x) * dirX + (tipY - y) * dirY;
            const double across = std::abs(-(tipX - x) * dirY + (tipY - y) * dirX);
            return along >= -grow && along <= head + grow && across <= (head + grow - along) * 0.8 + grow * 0.5;
        };
    };
    for (const auto& [grow, c] : {std::pair<double, uint32_t>{2.0, 0xFF101010}, {0.0, colour}}) {
        const double g = grow;
        const uint32_t fill = c; // clang 14 captures no structured binding
        const double sx = both ? x0 + ux * head : x0, sy = both ? y0 + uy * head : y0;
        const double ex = x1 - ux * head, ey = y1 - uy * head;
        Fill(image, std::min(x0, x1) - head - g, std::min(y0, y1) - head - g, std::max(x0, x1) + head + g, std::max(y0, y1) + head + g, fill,
             [&](double x, double y) {
                 return SegmentDistance(x, y, sx, sy, ex, ey) <= half + g || inHead(x1, y1, ux, uy, g)(x, y) ||
                        (both && inHead(x0, y0, -ux, -uy, g)(x, y));
             });
    }
}

// A beam's marks over its picture: the way it slides, or the way out of a bar.
void DrawBeamMarks(Rgba& image, const SlidingBeam& beam)
{
    const double w = image.width, h = image.height, cx = w / 2, cy = h / 2;
    const double half = std::max(2.0, std::min(w, h) * 0.08);
    if (beam.bar)
        DrawArrow(image, w * 0.8, cy, w * 0.2, cy, false, kWayOutMark, half);
    else if (beam.axis == 1)
        DrawArrow(image, w * 0.2, cy, w * 0.8, cy, true, kSlideMark, half);
    else
        DrawArrow(image, cx, h * 0.2, cx, h * 0.8, true, kSlideMark, half);
}

} // namespace

uint32_t StatuePieceColour(int piece) { return Hsv((piece - 1) * 36.0, 0.8, 0.9); }

uint32_t MosaicEmblemColour(int row, bool open) { return Hsv((row - 1) * 45.0, 0.85, open ? 0.95 : 0.6); }

std::vector<std::pair<double, double>> GuideKeys(const std::string& animationFile, const std::string& guide)
{
    TiXmlDocument doc;
    if (!doc.LoadFile(animationFile.c_str()) || !doc.RootElement())
        return {};
    std::map<int, double> tracks[2];
    for (const TiXmlElement* t = doc.RootElement()->FirstChildElement("Track"); t; t = t->NextSiblingElement("Track")) {
        const std::string name = t->Attribute("name") ? t->Attribute("name") : "";
        const int axis = name == guide + "|Left" ? 0 : name == guide + "|Top" ? 1 : -1;
        if (axis < 0)
            continue;
        for (const TiXmlElement* k = t->FirstChildElement("Key"); k; k = k->NextSiblingElement("Key"))
            tracks[axis][std::atoi(k->Attribute("frame") ? k->Attribute("frame") : "0")] =
                std::atof(k->Attribute("value") ? k->Attribute("value") : "0");
    }
    if (tracks[0].empty() || tracks[1].empty())
        return {};
    const auto at = [](const std::map<int, double>& keys, int frame) {
        const auto next = keys.lower_bound(frame);
        if (next == keys.end())
            return std::prev(next)->second;
        if (next->first == frame || next == keys.begin())
            return next->second;
        const auto before = std::prev(next);
        return before->second + (next->second - before->second) * (frame - before->first) / (next->first - before->first);
    };
    std::map<int, bool> frames;
    for (const auto& track : tracks)
        for (const auto& key : track)
            frames[key.first] = true;
    std::vector<std::pair<double, double>> keys;
    for (const auto& frame : frames)
        keys.emplace_back(at(tracks[0], frame.first), at(tracks[1], frame.first));
    return keys;
}

// Twelve hues a figure's segments are told apart by, a limb's three next to one another.
uint32_t PoseSegmentColour(int limb, int segment) { return Hsv((limb * 3 + segment) * 30.0, 0.75, 0.95); }
uint32_t PoseShadowColour(int limb, int segment) { return Hsv((limb * 3 + segment) * 30.0, 0.8, 0.5); }

// The differences' picture painted on an opaque canvas: each of its two copies hides the scene behind
// it, so the two differ only in the things drawn over one of them.
static void LayOnCanvas(Rgba& image)
{
    for (uint32_t& c : image.pixels) {
        uint32_t canvas = 0xFFE8DCC0;
        paint::Blend(canvas, c | 0xFF000000u, ((c >> 24) & 0xFF) / 255.0);
        c = canvas;
    }
}

void DrawPuzzleClues(Rgba& image, const ImageRequest& request)
{
    const std::string name = DataName(request.name);
    if (name == "screen\\screen_1_10\\back")
        DrawStelaPaths(image, request.columns);
    else if (name == "screen\\screen_1_6a\\picture")
        LayOnCanvas(image);
    else if (name == "screen\\screen_1_10\\skull")
        DrawSkull(image);
    else if (name == "screen\\screen_1_6b\\zoom_1\\back" || name == "screen\\screen_1_6b\\zoom_2\\back")
        DrawPoseShadows(image, request, name.find("zoom_2") != std::string::npos ? 1 : 0);
    else if (const auto [limb, segment] = SegmentOf(BaseOf(name));
             limb >= 0 && (name.rfind("screen\\screen_1_6b\\zoom_1\\", 0) == 0 || name.rfind("screen\\screen_1_6b\\zoom_2\\", 0) == 0))
        DrawSegment(image, limb, segment);
    else if (name == "screen\\screen_2_7\\back")
        DrawPartShadows(image, request);
    else if (name == "screen\\puzzle_2_5a\\painting")
        DrawPaintingReference(image, request);
    else if (const auto beam = std::find_if(std::begin(kSlidingBeams), std::end(kSlidingBeams),
                                            [&](const SlidingBeam& b) { return name == "screen\\puzzle_1_1c\\" + std::string(b.picture).substr(8); });
             beam != std::end(kSlidingBeams))
        DrawBeamMarks(image, *beam);
    else if (name == "screen\\puzzle_1_3a\\back")
        DrawBoardGaps(image, request);
    else if (name == "screen\\puzzle_1_3a\\nail_a")
        DrawNailHole(image);
    else if (name == "screen\\puzzle_1_5a\\back")
        DrawStatueJoints(image, request);
    else if (const int spot = NumberBetween(BaseOf(name), "target_part_", "_spot"); spot && name.rfind("screen\\puzzle_1_5a\\", 0) == 0)
        DrawStatueSpot(image, spot);
    else if (const int piece = std::max(NumberBetween(BaseOf(name), "puzzlea_part_", ""), NumberBetween(BaseOf(name), "part_", ""));
             piece && name.rfind("screen\\puzzle_1_5a\\", 0) == 0)
        DrawStatuePiece(image, piece);
    else if (name == "screen\\puzzle_1_1c\\back")
        DrawMosaicRecesses(image, request);
    else if (const auto [row, side] = HalfOf(BaseOf(name)); row && name.rfind("screen\\puzzle_1_1c\\", 0) == 0)
        DrawMosaicHalf(image, request, row, side);
    else if (name == "screen\\puzzle_1_1b\\guide")
        DrawCutGuide(image);
    else if (name == "screen\\puzzle_1_1a\\paper")
        DrawPlannedWay(image, request);
    else if (name == "screen\\puzzle_1_8a\\lianas")
        DrawLianas(image, request);
    else if (const int flower = FlowerNumber(BaseOf(name), "flower"); flower && name.rfind("screen\\puzzle_1_8a\\", 0) == 0)
        DrawFlower(image, flower);
}

} // namespace Vyrn
