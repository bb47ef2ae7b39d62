#include "tools/PuzzleClues12.h"

#include "core/VyrnUtil.h"
#include "scenes/location1/TScreen_1_10_Paths.h"
#include "scenes/location1/TScreen_1_6B_Poses.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace Vyrn {

namespace {

// A picture's data name in lower case, "\\" separated, without its extension.
std::string DataName(const std::string& name)
{
    std::string lower = LowerAscii(name);
    std::replace(lower.begin(), lower.end(), '/', '\\');
    const size_t dot = lower.find_last_of('.');
    if (dot != std::string::npos && dot > lower.find_last_of('\\') + 1)
        lower.resize(dot);
    return lower;
}

int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// `src` laid over `dst` with the given share of the pixel covered.
void Over(uint32_t& dst, uint32_t src, double coverage)
{
    const double sa = Channel(src, 24) / 255.0 * coverage, da = Channel(dst, 24) / 255.0;
    const double oa = sa + da * (1 - sa);
    if (oa <= 0)
        return;
    auto mix = [&](int shift) {
        return static_cast<uint32_t>(std::lround((Channel(src, shift) * sa + Channel(dst, shift) * da * (1 - sa)) / oa));
    };
    dst = static_cast<uint32_t>(std::lround(oa * 255)) << 24 | mix(16) << 16 | mix(8) << 8 | mix(0);
}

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
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
            if (hits)
                Over(image.At(x, y), colour, hits / 16.0);
        }
}

template <class Inside>
void Fill(Rgba& image, double x0, double y0, double x1, double y1, uint32_t colour, Inside inside)
{
    Fill(image, x0, y0, x1, y1, colour, inside, [](int, int) { return false; });
}

double SegmentDistance(double px, double py, double x0, double y0, double x1, double y1)
{
    const double dx = x1 - x0, dy = y1 - y0, len = dx * dx + dy * dy;
    const double t = len > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len, 0.0, 1.0) : 0.0;
    return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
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

} // namespace

// Twelve hues a figure's segments are told apart by, a limb's three next to one another.
uint32_t PoseSegmentColour(int limb, int segment) { return Hsv((limb * 3 + segment) * 30.0, 0.75, 0.95); }
uint32_t PoseShadowColour(int limb, int segment) { return Hsv((limb * 3 + segment) * 30.0, 0.8, 0.5); }

void DrawPuzzleClues(Rgba& image, const ImageRequest& request)
{
    const std::string name = DataName(request.name);
    if (name == "screen\\screen_1_10\\back")
        DrawStelaPaths(image, request.columns);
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
    else if (name == "screen\\puzzle_1_8a\\lianas")
        DrawLianas(image, request);
    else if (const int flower = FlowerNumber(BaseOf(name), "flower"); flower && name.rfind("screen\\puzzle_1_8a\\", 0) == 0)
        DrawFlower(image, flower);
}

} // namespace Vyrn
