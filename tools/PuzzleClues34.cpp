#include "tools/PuzzleClues34.h"
#include "tools/PaintColours.h"

#include "core/VyrnUtil.h"
#include "scenes/location34/Puzzle_3_3a.h"
#include "scenes/location34/Puzzle_3_3b.h"
#include "scenes/location34/TScreen_3_3.h"
#include "scenes/location34/TScreen_3_3_Data.h"
#include "scenes/location34/TScreen_3_5.h"
#include "scenes/location34/TScreen_3_5_Shared.h"
#include "scenes/location34/TScreen_3_6.h"
#include "scenes/location34/TScreen_4_2.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

namespace Vyrn {

namespace {

using paint::Argb;
using paint::Blend;
using paint::Channel;
using paint::InPolygon;
using paint::SegmentDistance;

constexpr double kPi = 3.14159265358979323846;

uint32_t Scale(uint32_t c, double f)
{
    return Argb(Channel(c, 24), static_cast<int>(Channel(c, 16) * f), static_cast<int>(Channel(c, 8) * f),
                static_cast<int>(Channel(c, 0) * f));
}

// Fills what `inside` holds (in picture coordinates, clipped to the picture), sixteen samples a pixel.
void Fill(Rgba& image, uint32_t colour, const std::function<bool(double, double)>& inside)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (const double covered = paint::Coverage(x, y, inside); covered > 0)
                Blend(image.At(x, y), colour, covered);
        }
}

// The base name of a data name, lower-cased, and its folder, lower-cased with "\" separators.
void SplitName(const std::string& name, std::string& folder, std::string& base)
{
    std::string n = LowerAscii(name);
    std::replace(n.begin(), n.end(), '/', '\\');
    const size_t slash = n.find_last_of('\\');
    folder = slash == std::string::npos ? std::string() : n.substr(0, slash);
    base = slash == std::string::npos ? n : n.substr(slash + 1);
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos)
        base = base.substr(0, dot);
}

// The number a name ends in after a prefix ("zoom2_d_12" after "zoom2_d_" gives 12); -1 when it is
// not that prefix followed by digits alone.
int NumberAfter(const std::string& base, const std::string& prefix)
{
    if (base.size() <= prefix.size() || base.compare(0, prefix.size(), prefix) != 0)
        return -1;
    const std::string digits = base.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return -1;
    return std::atoi(digits.c_str());
}

// ---- the mine's relief ----

// The stones lie 110 pixels apart, as the relief lays them.
constexpr int kReliefPitch = 110;

// The carved picture over the whole relief: the stone lit from above (light at the top, darker at
// the foot) and warm at the left turning cool at the right, a sun with its rays, a range of
// mountains and a river cut into it. Put together, its lines run on from stone to stone.
uint32_t ReliefAt(double x, double y)
{
    const double width = kReliefPitch * TScreen_3_5::kColumns, height = kReliefPitch * TScreen_3_5::kRows;
    const double across = std::clamp(x / width, 0.0, 1.0), down = std::clamp(y / height, 0.0, 1.0);
    uint32_t c = Hsv(25 + 190 * across, 0.34, 0.9 - 0.42 * down);
    // The grooves: dark, with a lit lip below them.
    double groove = 1e9, lip = 1e9;
    auto line = [&](double x0, double y0, double x1, double y1) {
        groove = std::min(groove, SegmentDistance(x, y, x0, y0, x1, y1));
        lip = std::min(lip, SegmentDistance(x, y - 3, x0, y0, x1, y1));
    };
    // The sun.
    const double sunX = 150, sunY = 120;
    const double r = std::hypot(x - sunX, y - sunY);
    groove = std::min(groove, std::fabs(r - 62));
    lip = std::min(lip, std::fabs(std::hypot(x - sunX, y - 3 - sunY) - 62));
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        line(sunX + 76 * std::cos(a), sunY + 76 * std::sin(a), sunX + 112 * std::cos(a), sunY + 112 * std::sin(a));
    }
    // The mountains, right across.
    static const double kRidge[][2] = {{0, 330}, {80, 250}, {160, 300}, {260, 190}, {360, 290},
                                       {440, 220}, {500, 270}, {550, 240}};
    for (size_t i = 0; i + 1 < std::size(kRidge); ++i)
        line(kRidge[i][0], kRidge[i][1], kRidge[i + 1][0], kRidge[i + 1][1]);
    // The river at the foot, and a bird over the mountains.
    for (int i = 0; i < 22; ++i) {
        const double x0 = i * 25.0, x1 = x0 + 25;
        line(x0, 395 + 14 * std::sin(x0 / 38), x1, 395 + 14 * std::sin(x1 / 38));
    }
    line(380, 90, 410, 110);
    line(410, 110, 440, 86);
    if (groove < 3.5)
        return Scale(c, 0.5);
    if (lip < 3.5)
        return Argb(255, Channel(c, 16) + 40, Channel(c, 8) + 40, Channel(c, 0) + 40);
    return c;
}

// A stone of the relief: the part of the carved picture its cell covers, gaps included (the lines run
// on from stone to stone), its edges bevelled so the stones read as stones.
Rgba PaintReliefStone(int column, int row, int w, int h)
{
    Rgba image(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = ReliefAt((column + (x + 0.5) / w) * kReliefPitch, (row + (y + 0.5) / h) * kReliefPitch);
            const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
            if (edge < 3)
                c = (x < 3 || y < 3) && x < w - 3 && y < h - 3 ? Argb(255, Channel(c, 16) + 30, Channel(c, 8) + 30, Channel(c, 0) + 30)
                                                                : Scale(c, 0.7);
            image.At(x, y) = c;
        }
    return image;
}

// A button of the relief: a round bronze button at the meeting of four stones, a curved arrow on it
// running the way its block turns (clockwise on the screen, as TScreen_3_5::RotateBlock moves the
// stones), so a player sees the turn before trying it. The ring's gap lies at the top, the head at its
// left end pointing right, as a "turn right" sign is drawn.
Rgba PaintReliefButton(int w, int h)
{
    Rgba image(w, h, 0x00FFFFFF);
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 0.5;
    Fill(image, 0xFF2E2014, [&](double x, double y) { return std::hypot(x - cx, y - cy) <= r; });
    // The face: lit from above, as the relief is.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r * 0.86)
                image.At(x, y) = Scale(0xFF8A6A44, 1.0 - 0.25 * (y + 0.5) / h);
    // Screen angles grow clockwise (y runs down); the ring runs from just right of the top round to
    // just left of it, and its head carries on toward the gap.
    const double ring = r * 0.5, half = std::max(1.2, r * 0.09), head = std::max(3.0, r * 0.26);
    const double from = 300 * kPi / 180, span = 280 * kPi / 180, tip = 40 * kPi / 180;
    const auto angleOf = [&](double x, double y) {
        const double a = std::atan2(y - cy, x - cx) - from;
        return a - 2 * kPi * std::floor(a / (2 * kPi));
    };
    const double end = from + span, point = end + tip;
    const std::vector<std::pair<double, double>> arrowhead = {
        {cx + (ring - head) * std::cos(end), cy + (ring - head) * std::sin(end)},
        {cx + (ring + head) * std::cos(end), cy + (ring + head) * std::sin(end)},
        {cx + ring * std::cos(point), cy + ring * std::sin(point)}};
    Fill(image, 0xFFF6E2A4, [&](double x, double y) {
        return (std::fabs(std::hypot(x - cx, y - cy) - ring) <= half && angleOf(x, y) <= span) || InPolygon(arrowhead, x, y);
    });
    return image;
}

// ---- the library's shelf ----

// Where the gold line meets each junction of the shelf's places: every height apart, so one order
// alone joins them.
constexpr int kLineHeights[TScreen_4_2::kShelfPlaces + 1] = {92, 150, 118, 196, 70, 172, 132, 214};

const uint32_t kBookColours[TScreen_4_2::kShelfPlaces] = {0xFF8E2A28, 0xFF2A4A8A, 0xFF2E6A3A, 0xFF5E3280,
                                                          0xFF7A4A22, 0xFF1E6A6A, 0xFF3C3C48};
constexpr uint32_t kLineGold = 0xFFF0C848;

// A book's back: its cloth in its colour, two dark bands, and its stretch of the gold line, from the
// height at its left junction to the height at its right one in the shelf's right order.
Rgba PaintBook(int book, int w, int h)
{
    Rgba image(w, h, 0x00FFFFFF);
    int place = -1;
    for (int i = 0; i < TScreen_4_2::kShelfPlaces; ++i)
        if (TScreen_4_2::kShelfGoal[i] == "b" + std::to_string(book))
            place = i;
    const uint32_t cloth = kBookColours[(book - 1 + TScreen_4_2::kShelfPlaces) % TScreen_4_2::kShelfPlaces];
    Fill(image, cloth, [&](double x, double y) { return x >= 1 && x <= w - 1 && y >= 2 && y <= h - 1; });
    // The spine's roundness: lighter down its middle.
    for (int y = 2; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            const double t = 1 - std::fabs((x + 0.5) / w * 2 - 1);
            image.At(x, y) = Argb(255, Channel(cloth, 16) + static_cast<int>(40 * t), Channel(cloth, 8) + static_cast<int>(40 * t),
                                  Channel(cloth, 0) + static_cast<int>(40 * t));
        }
    for (const double band : {0.08, 0.9})
        Fill(image, 0xFF20140A, [&](double, double y) { return std::fabs(y - band * h) < 3; });
    if (place >= 0) {
        const double y0 = kLineHeights[place] * h / 280.0, y1 = kLineHeights[place + 1] * h / 280.0;
        Fill(image, 0xFF3A2408, [&](double x, double y) { return SegmentDistance(x, y, -2, y0, w + 2, y1) < 5; });
        Fill(image, kLineGold, [&](double x, double y) { return SegmentDistance(x, y, -2, y0, w + 2, y1) < 3.5; });
    }
    return image;
}

// The light around a chosen book: a soft yellow glow along its edges, open in the middle.
Rgba PaintBookLight(int w, int h)
{
    Rgba image(w, h, 0x00FFFFFF);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
            if (edge < 6)
                image.At(x, y) = Argb(255 - edge * 36, 255, 236, 120);
        }
    return image;
}

// ---- the desk: the globe's buttons and the day pages ----

// The colour of button n's sign (1 to 6): each its own, as a person tells them apart.
uint32_t GlobeSignColour(int button)
{
    static const uint32_t kColours[] = {0xFFF0B820, 0xFF2E9A30, 0xFF2A6AE0, 0xFF9040C8, 0xFF9A4A1E, 0xFF30B8B0};
    return kColours[static_cast<size_t>(std::clamp(button, 1, 6) - 1)];
}

// Draws button n's sign centred at (cx, cy), s across.
void DrawSign(Rgba& image, int button, double cx, double cy, double s)
{
    const uint32_t colour = GlobeSignColour(button);
    const double r = s / 2;
    switch (button) {
    case 1: // a sun
        Fill(image, colour, [&](double x, double y) {
            const double d = std::hypot(x - cx, y - cy);
            const double a = std::atan2(y - cy, x - cx);
            return d < r * 0.55 || (d < r && std::cos(8 * a) > 0.55);
        });
        break;
    case 2: // a leaf
        Fill(image, colour, [&](double x, double y) {
            const double u = (x - cx) / r, v = (y - cy) / r;
            const double a = (u + v) / std::sqrt(2.0), b = (u - v) / std::sqrt(2.0);
            return a * a / 0.9 + b * b / 0.2 < 1;
        });
        break;
    case 3: // a drop of water
        Fill(image, colour, [&](double x, double y) {
            const double u = (x - cx) / r, v = (y - cy) / r;
            return (u * u + (v - 0.3) * (v - 0.3) < 0.45) ||
                   InPolygon({{0, -1}, {0.6, 0.1}, {-0.6, 0.1}}, u, v);
        });
        break;
    case 4: // a star
        Fill(image, colour, [&](double x, double y) {
            std::vector<std::pair<double, double>> p;
            for (int i = 0; i < 10; ++i) {
                const double a = -kPi / 2 + i * kPi / 5, rr = i % 2 ? 0.4 : 1.0;
                p.emplace_back(rr * std::cos(a), rr * std::sin(a));
            }
            return InPolygon(p, (x - cx) / r, (y - cy) / r);
        });
        break;
    case 5: // a mountain
        Fill(image, colour, [&](double x, double y) {
            return InPolygon({{-1, 0.8}, {-0.3, -0.5}, {0, -0.1}, {0.35, -0.8}, {1, 0.8}}, (x - cx) / r, (y - cy) / r);
        });
        break;
    default: // a moon
        Fill(image, colour, [&](double x, double y) {
            const double u = (x - cx) / r, v = (y - cy) / r;
            return u * u + v * v < 1 && (u - 0.45) * (u - 0.45) + (v + 0.2) * (v + 0.2) > 0.6;
        });
        break;
    }
}

// A button of the globe's lock: a brass knob with its sign; pressed, it glows.
Rgba PaintGlobeButton(int button, int w, int h, bool lit)
{
    Rgba image(w, h, 0x00FFFFFF);
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 0.5;
    if (lit)
        Fill(image, 0xFFFFF0A0, [&](double x, double y) { return std::hypot(x - cx, y - cy) < r; });
    Fill(image, 0xFF4A4238, [&](double x, double y) { return std::hypot(x - cx, y - cy) < r - (lit ? 2 : 0); });
    Fill(image, lit ? 0xFFF4E8C8 : 0xFFC8B48C, [&](double x, double y) { return std::hypot(x - cx, y - cy) < r - (lit ? 4 : 2); });
    DrawSign(image, button, cx, cy, r * 1.35);
    return image;
}

// A day page: a paper leaf with the day's number on its red head and, on a day of the trip, the sign
// of the place the trip came to that day; the lock takes the places in the trip's order.
Rgba PaintDayPage(int day, int w, int h)
{
    Rgba image(w, h, 0x00FFFFFF);
    Fill(image, 0xFF8A7A60, [&](double x, double y) { return x < w && y < h; });
    Fill(image, 0xFFF6F0DE, [&](double x, double y) { return x >= 2 && y >= 2 && x < w - 2 && y < h - 2; });
    const int head = h / 4;
    Fill(image, 0xFFB02A24, [&](double x, double y) { return x >= 2 && y >= 2 && x < w - 2 && y < head; });
    const std::string number = std::to_string(day);
    const int size = head * 3 / 4;
    const int width = DrawText(image, number, size, 0, 0, 0, true);
    DrawText(image, number, size, (w - width) / 2, (head - size) / 2 - size / 10, 0xFFFFFFFF, false);
    if (day >= 1 && day <= static_cast<int>(std::size(TScreen_4_2::kGlobeOrder)))
        DrawSign(image, TScreen_4_2::kGlobeOrder[day - 1], w / 2.0, head + (h - head) / 2.0, std::min(w, h - head) * 0.7);
    return image;
}

// The globe on its stand, the lid over its lock, the telephone and its dial plate: the desk's things as
// things, not plates with their names.
Rgba PaintDeskThing(const std::string& base, int w, int h)
{
    Rgba image(w, h, 0x00FFFFFF);
    const double cx = w / 2.0;
    if (base == "zoom2_globe") {
        const double r = std::min(w * 0.42, h * 0.4), cy = r + 4;
        Fill(image, 0xFF5A3A1E, [&](double x, double y) { return std::fabs(x - cx) < 8 && y > cy && y < h - 14; });
        Fill(image, 0xFF5A3A1E, [&](double x, double y) { return std::fabs(x - cx) < w * 0.3 && y >= h - 16 && y < h - 2; });
        Fill(image, 0xFF2E6AB8, [&](double x, double y) { return std::hypot(x - cx, y - cy) < r; });
        Fill(image, 0xFF4E9A44, [&](double x, double y) {
            const double u = (x - cx) / r, v = (y - cy) / r;
            return u * u + v * v < 1 && (std::sin(u * 5 + 1) * std::cos(v * 4) > 0.45);
        });
        Fill(image, 0xFFB8903C, [&](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r - 3) < 3; });
    } else if (base == "zoom2_globe_lid") {
        Fill(image, 0xFFB8903C, [&](double x, double y) {
            const double u = (x - cx) / (w / 2.0 - 1), v = (y - h) / (h - 2.0);
            return u * u + v * v < 1;
        });
        Fill(image, 0xFF6A5020, [&](double x, double y) { return std::fabs(x - cx) < 3 && y > 8; });
        Fill(image, 0xFF3A2A10, [&](double x, double y) { return std::hypot(x - cx, y - h * 0.6) < 7; });
    } else if (base == "zoom2_phone_top") {
        Fill(image, 0xFF262626, [&](double x, double y) {
            return (y > h * 0.45 && y < h - 2 && x > w * 0.15 && x < w * 0.85) ||
                   (y > 4 && y < h * 0.4 && x > w * 0.05 && x < w * 0.95 && std::fabs(y - h * 0.22) < h * 0.16);
        });
    } else {
        Fill(image, 0xFF262626, [&](double x, double y) { return x >= 0 && y >= 0; });
        Fill(image, 0xFFE8DCC0, [&](double x, double y) { return x > 4 && y > 4 && x < w - 4 && y < h - 4; });
    }
    return image;
}

// The safe's pointer: an amber arrow down on the wheel it points at.
Rgba PaintSafePointer(int w, int h)
{
    Rgba image(w, h, 0x00FFFFFF);
    Fill(image, 0xFFE0A020, [&](double x, double y) { return InPolygon({{2, 1}, {w - 2.0, 1}, {w / 2.0, h - 1.0}}, x, y); });
    return image;
}

// ---- the safe's wheels ----

// A wheel of the safe: a strip of frames, four to a digit, the digit rolling up to the next.
Rgba PaintSafeWheel(int w, int h, int frames)
{
    Rgba image(w * frames, h, 0x00FFFFFF);
    const int size = h * 11 / 20;
    for (int f = 0; f < frames; ++f) {
        Rgba frame(w, h, 0x00FFFFFF);
        // An ivory drum, shaded to its top and foot, in a steel rim.
        for (int y = 0; y < h; ++y) {
            const double t = std::fabs((y + 0.5) / h * 2 - 1);
            const uint32_t c = Scale(0xFFF2EAD4, 1 - 0.45 * t * t);
            for (int x = 0; x < w; ++x)
                frame.At(x, y) = x < 3 || x >= w - 3 ? 0xFF6E737C : c;
        }
        const int digit = (f / 4) % 10;
        const double shift = (f % 4) / 4.0 * h;
        for (int k = 0; k < 2; ++k) {
            const std::string text(1, static_cast<char>('0' + (digit + k) % 10));
            const int width = DrawText(frame, text, size, 0, 0, 0, true);
            DrawText(frame, text, size, (w - width) / 2, static_cast<int>((h - size) / 2 - size / 8 - shift + k * h), kClueInk,
                     false);
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.At(f * w + x, y) = frame.Get(x, y);
    }
    return image;
}

// ---- the generator's button board ----

// A button of the board: a round steel-rimmed button with its number, as the instruction's row draws
// the buttons to press, so each step of the row is matched to the button showing its number.
Rgba PaintBoardButton(int number, int w, int h)
{
    Rgba image(w, h, 0x00FFFFFF);
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 1;
    Fill(image, 0xFF505862, [&](double x, double y) { return std::hypot(x - cx, y - cy) <= r; });
    Fill(image, 0xFFE4E6EA, [&](double x, double y) { return std::hypot(x - cx, y - cy) <= r * 0.86; });
    const std::string text(1, static_cast<char>('0' + number));
    const int size = std::max(8, static_cast<int>(h * 0.6));
    const int width = DrawText(image, text, size, 0, 0, 0, true);
    DrawText(image, text, size, (w - width) / 2, (h - size) / 2 - size / 8, kClueInk, false);
    return image;
}

// ---- the lava cave's stones ----

// A stone risen from the lava: a sound one is a flat slab, lit on its top face; one that would sink is
// split by cracks glowing with the lava under it.
Rgba PaintLavaStone(bool sound, int w, int h)
{
    Rgba image(w, h, 0x00FFFFFF);
    const double cx = w / 2.0, cy = h / 2.0;
    auto inside = [&](double x, double y) {
        const double u = (x - cx) / (w / 2.0 - 1), v = (y - cy) / (h / 2.0 - 1);
        return u * u + v * v < 1;
    };
    Fill(image, sound ? 0xFF6E6258 : 0xFF3A302C, inside);
    Fill(image, sound ? 0xFF9C9084 : 0xFF4E423C, [&](double x, double y) {
        const double u = (x - cx) / (w / 2.0 - 5), v = (y - cy + 3) / (h / 2.0 - 7);
        return u * u + v * v < 1;
    });
    if (!sound)
        for (const auto& crack : {std::array<double, 4>{0.2, 0.3, 0.55, 0.6}, std::array<double, 4>{0.55, 0.6, 0.85, 0.35},
                                  std::array<double, 4>{0.55, 0.6, 0.5, 0.9}})
            Fill(image, 0xFFFF7A18, [&](double x, double y) {
                return inside(x, y) && SegmentDistance(x, y, crack[0] * w, crack[1] * h, crack[2] * w, crack[3] * h) < 1.8;
            });
    return image;
}


// ---- the generator's water and lava pipes ----

// A pipe's two openings as directions k, each 60 x k degrees clockwise from the right on the screen:
// the one toward the pipe before it (or the source) and the one toward the pipe after it (or the
// boiler). Drawn unturned, each opening meets its neighbour's, as the layout lays them 46 pixels apart.
struct PipeEnds {
    int in;
    int out;
};
constexpr PipeEnds kWaterPipeEnds[TScreen_3_3::kWaterPipes] = {
    {1, 5}, {2, 0}, {3, 1}, {4, 0}, {3, 5}, {2, 4}, {1, 4}, {1, 3}, {0, 4}, {1, 3},
    {0, 3}, {0, 2}, {5, 3}, {0, 2}, {5, 2}, {5, 2}, {5, 3}, {0, 4}, {1, 3}};
constexpr PipeEnds kLavaPipeEnds[TScreen_3_3::kLavaPipes] = {
    {5, 3}, {0, 2}, {5, 3}, {0, 3}, {0, 4}, {1, 3}, {0, 4}, {1, 3}, {0, 2}, {5, 3}, {0, 3}, {0, 2},
    {5, 3}, {0, 4}, {1, 5}, {2, 4}};

template <size_t N, size_t S>
constexpr bool StraightAsTheSceneSays(const PipeEnds (&ends)[N], const int (&straights)[S])
{
    for (size_t i = 0; i < N; ++i) {
        bool straight = false;
        for (const int n : straights)
            straight = straight || n == static_cast<int>(i) + 1;
        const int apart = (ends[i].out - ends[i].in + 6) % 6;
        if (straight != (apart == 3) || (!straight && apart != 2 && apart != 4))
            return false;
        // Each pipe's way out is the next one's way in, seen from the other side.
        if (i + 1 < N && (ends[i].out + 3) % 6 != ends[i + 1].in)
            return false;
    }
    return true;
}
static_assert(StraightAsTheSceneSays(kWaterPipeEnds, s33::kStraightWaterPipes));
static_assert(StraightAsTheSceneSays(kLavaPipeEnds, s33::kStraightLavaPipes));

struct PipeLook {
    uint32_t body, shine, flange;
};
constexpr PipeLook kWaterLook = {0xFF4E6478, 0xFF9AB4CC, 0xFF2E343C};
constexpr PipeLook kLavaLook = {0xFF7A3A1E, 0xFFE07A2E, 0xFF3A2218};

// A pipe seen from above: an arm from its hub out to each opening, a flange where it meets the next.
Rgba PaintPipeArms(const std::vector<double>& degrees, const PipeLook& look, int w, int h)
{
    Rgba image(w, h, 0x00FFFFFF);
    const double cx = w / 2.0, cy = h / 2.0, reach = std::min(w, h) / 2.0, s = reach / 23.0;
    for (const double d : degrees) {
        const double a = d * kPi / 180, ex = cx + reach * std::cos(a), ey = cy + reach * std::sin(a);
        const double fx = cx + (reach - 4 * s) * std::cos(a), fy = cy + (reach - 4 * s) * std::sin(a);
        const double nx = -std::sin(a), ny = std::cos(a);
        Fill(image, look.flange, [&](double x, double y) {
            return SegmentDistance(x, y, fx - 10 * s * nx, fy - 10 * s * ny, fx + 10 * s * nx, fy + 10 * s * ny) < 2.2 * s;
        });
        Fill(image, look.body, [&](double x, double y) { return SegmentDistance(x, y, cx, cy, ex, ey) < 7 * s; });
        Fill(image, look.shine, [&](double x, double y) {
            return SegmentDistance(x, y, cx - 3 * s * nx, cy - 3 * s * ny, ex - 3 * s * nx, ey - 3 * s * ny) < 1.6 * s;
        });
        Fill(image, look.flange, [&](double x, double y) {
            return SegmentDistance(x, y, ex - 9 * s * nx, ey - 9 * s * ny, ex + 9 * s * nx, ey + 9 * s * ny) < 2.2 * s;
        });
    }
    Fill(image, look.flange, [&](double x, double y) { return std::hypot(x - cx, y - cy) < 9 * s; });
    Fill(image, look.body, [&](double x, double y) { return std::hypot(x - cx, y - cy) < 6.5 * s; });
    return image;
}

// A pipe of a run: its arms toward its two openings.
Rgba PaintPipe(const std::vector<int>& openings, const PipeLook& look, int w, int h)
{
    std::vector<double> degrees;
    for (const int k : openings)
        degrees.push_back(60.0 * k);
    return PaintPipeArms(degrees, look, w, h);
}

// A tile of the steam's frame: its arms toward the two sides its code opens (1 left, 2 up, 3 right,
// 4 down).
Rgba PaintSteamTile(int tile, int w, int h)
{
    static constexpr double kSideDegrees[] = {0, 180, 270, 0, 90};
    const int code = Puzzle_3_3a::kTileCodes[tile];
    constexpr PipeLook kSteamLook = {0xFF8A8E96, 0xFFE4E8EE, 0xFF40444C};
    return PaintPipeArms({kSideDegrees[code & 0x0f], kSideDegrees[code >> 4]}, kSteamLook, w, h);
}

// Where the lava rises: a vent glowing in the rock, its stub turned toward the first lava pipe.
Rgba PaintLavaSource(int w, int h)
{
    std::vector<int> stub = {(kLavaPipeEnds[0].in + 3) % 6};
    Rgba image = PaintPipe(stub, kLavaLook, w, h);
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0;
    Fill(image, 0xFF2A1E18, [&](double x, double y) { return std::hypot(x - cx, y - cy) < r * 0.62; });
    Fill(image, 0xFFFF8A1E, [&](double x, double y) { return std::hypot(x - cx, y - cy) < r * 0.42; });
    Fill(image, 0xFFFFE070, [&](double x, double y) { return std::hypot(x - cx, y - cy) < r * 0.18; });
    return image;
}

// ---- the steam's frame ----

// The frame's walls by rows, as the steam plant keeps them ('#' a wall, '.' a cell a tile can stand
// in); the places where the steam comes in from the boiler and goes out to the turbine, each a cell
// and the side it opens (1 left, 2 up, 3 right, 4 down). A tools test checks both against the
// plant's own solution and walk.
constexpr const char* kSteamWalls[Puzzle_3_3a::kRows] = {".......", "##.#.#.", "####..."};
struct SteamEnd {
    int column, row, side;
};
constexpr SteamEnd kSteamEnds[] = {{2, 1, Puzzle_3_3a::kDown}, {6, 0, Puzzle_3_3a::kRight}};

// The plant's back: a dark steel plate; on it the frame, its walls brick, its open cells dark hollows,
// a steam pipe rising from the boiler into the cell the steam enters and one leaving the last cell
// for the turbine. `at` is where the back stands on the play field.
Rgba PaintSteamBack(const ImageRequest& r, int w, int h)
{
    Rgba image(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.At(x, y) = Scale(0xFF2C2F34, 1.0 - 0.2 * y / h);
    const int size = Puzzle_3_3a::kCellSize;
    const double left = Puzzle_3_3a::kFrameLeft - r.at.x, top = Puzzle_3_3a::kFrameTop - r.at.y;
    const double right = left + size * Puzzle_3_3a::kColumns, bottom = top + size * Puzzle_3_3a::kRows;
    // The rim, dark iron.
    Fill(image, 0xFF23262B, [&](double x, double y) { return x >= left - 6 && x < right + 6 && y >= top - 6 && y < bottom + 6; });
    for (int row = 0; row < Puzzle_3_3a::kRows; ++row)
        for (int column = 0; column < Puzzle_3_3a::kColumns; ++column) {
            const double x0 = left + size * column, y0 = top + size * row;
            const auto in = [&](double x, double y) { return x >= x0 && x < x0 + size && y >= y0 && y < y0 + size; };
            if (kSteamWalls[row][column] == '#') {
                // Bricks: two courses a cell, the joints dark.
                Fill(image, 0xFF3A2418, in);
                Fill(image, 0xFF8A4E30, [&](double x, double y) {
                    const double u = x - x0, v = y - y0;
                    const double course = std::fmod(v, size / 2.0), shift = std::fmod(v, size) < size / 2.0 ? 0 : size / 2.0;
                    return in(x, y) && course > 2 && std::fmod(u + shift, static_cast<double>(size)) > 2;
                });
            } else {
                Fill(image, 0xFF2A2D32, in);
                Fill(image, 0xFF121316, [&](double x, double y) { return in(x, y) && x >= x0 + 2 && y >= y0 + 2 && x < x0 + size - 2 && y < y0 + size - 2; });
            }
        }
    // The steam's pipes: from each end cell's open side out across the rim and on a pipe's length.
    constexpr PipeLook kSteamLook = {0xFF8A8E96, 0xFFE4E8EE, 0xFF40444C};
    for (const SteamEnd& e : kSteamEnds) {
        const double cx = left + size * (e.column + 0.5), cy = top + size * (e.row + 0.5);
        const double dx = e.side == Puzzle_3_3a::kLeft ? -1 : e.side == Puzzle_3_3a::kRight ? 1 : 0;
        const double dy = e.side == Puzzle_3_3a::kUp ? -1 : e.side == Puzzle_3_3a::kDown ? 1 : 0;
        // Out across the rim; on to the turbine when it stands that way.
        const double edge = dx > 0 ? right - cx : dx < 0 ? cx - left : dy > 0 ? bottom - cy : cy - top;
        double reach = edge + 20;
        for (const auto& [name, place] : r.layoutWidgets) {
            const double px = place.x - r.at.x, py = place.y - r.at.y;
            if (LowerAscii(name) == "turbine" && dx > 0 && cy >= py && cy < py + place.h && px > cx)
                reach = std::max(reach, px - cx + 6);
        }
        const double x1 = cx + dx * reach, y1 = cy + dy * reach, x0 = cx + dx * size / 2.0, y0 = cy + dy * size / 2.0;
        const double s = size / 46.0;
        Fill(image, kSteamLook.flange, [&](double x, double y) { return SegmentDistance(x, y, x0, y0, x1, y1) < 9 * s; });
        Fill(image, kSteamLook.body, [&](double x, double y) { return SegmentDistance(x, y, x0, y0, x1, y1) < 7 * s; });
        Fill(image, kSteamLook.shine, [&](double x, double y) {
            return SegmentDistance(x, y, x0 - 3 * s * dy, y0 + 3 * s * dx, x1 - 3 * s * dy, y1 + 3 * s * dx) < 1.6 * s;
        });
    }
    return image;
}

// ---- the instruction's board ----

// The board the torn instruction is glued on: cork, and where each loose piece belongs the sheet's
// faded print inside a chalk line round the piece's paper, so a piece goes where its print shows.
constexpr uint32_t kCork = 0xFF6A5238;
constexpr uint32_t kChalk = 0xFFF2F2EA;

Rgba PaintInstructionBoard(const ImageRequest& r, const std::string& folder, int w, int h)
{
    Rgba image(w, h, kCork);
    if (r.sheet.w <= 0 || r.sheet.h <= 0)
        return image;
    ImageRequest whole;
    whole.name = folder + "\\glued";
    whole.width = r.sheet.w;
    whole.height = r.sheet.h;
    // The print is faint, no label: its texts are the pieces' to tell.
    std::vector<Caption> print;
    const Rgba sheet = PaintPicture(whole, {}, &print);
    struct Paper {
        int x0, y0, x1, y1; // on the board's picture, the far edges excluded
    };
    std::vector<Paper> papers;
    for (int piece = Puzzle_3_3b::kFirstPiece; piece <= Puzzle_3_3b::kLastPiece; ++piece) {
        const Puzzle_3_3b::Place place = Puzzle_3_3b::kPlaces[piece - Puzzle_3_3b::kFirstPiece];
        int pw = 0, ph = 0;
        for (const auto& [name, at] : r.layoutWidgets)
            if (LowerAscii(name) == "puzzle_3_3b_part_" + std::to_string(piece))
                pw = at.w, ph = at.h;
        if (pw <= 0 || ph <= 0)
            continue;
        papers.push_back({std::max(place.left, r.sheet.x) - r.at.x, std::max(place.top, r.sheet.y) - r.at.y,
                          std::min(place.left + pw, r.sheet.x + r.sheet.w) - r.at.x,
                          std::min(place.top + ph, r.sheet.y + r.sheet.h) - r.at.y});
    }
    const auto onPaper = [&](int x, int y) {
        return std::any_of(papers.begin(), papers.end(), [&](const Paper& p) { return x >= p.x0 && y >= p.y0 && x < p.x1 && y < p.y1; });
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = x + r.at.x - r.sheet.x, sy = y + r.at.y - r.sheet.y;
            if (!onPaper(x, y) || sx < 0 || sy < 0 || sx >= sheet.width || sy >= sheet.height)
                continue;
            const uint32_t c = sheet.Get(sx, sy);
            if (Channel(c, 24) > 128)
                Blend(image.At(x, y), c | 0xFF000000, 0.35);
        }
    for (const Paper& p : papers)
        for (int y = std::max(0, p.y0); y < std::min(h, p.y1); ++y)
            for (int x = std::max(0, p.x0); x < std::min(w, p.x1); ++x)
                if (x < p.x0 + 2 || y < p.y0 + 2 || x >= p.x1 - 2 || y >= p.y1 - 2)
                    image.At(x, y) = kChalk;
    return image;
}

// ---- the cliff's crane ----

// How far the crane's turn over the cliff and its arm pushed forward carry it to the right, as its
// animations move it (a tools test reads them from the data).
constexpr int kCraneReach = 100 + 20;
constexpr uint32_t kCraneBlock = 0xFFF0C020;

// The crane of the cliff's winch: a mast on its foot, a boom up to a pulley, and on the rope under it
// a yellow block striped black, which hangs over the wagon's middle only once the crane is turned
// and its arm pushed forward.
Rgba PaintCrane(const ImageRequest& r, int w, int h)
{
    Rgba image(w, h, 0x00FFFFFF);
    double tip = w / 2.0;
    for (const auto& [name, place] : r.layoutWidgets)
        if (LowerAscii(name) == "zoom_wagon")
            tip = place.x + place.w / 2.0 - r.at.x - kCraneReach;
    const double foot = h - 12, mastX = 45, mastTop = h * 0.35, tipY = h * 0.15;
    constexpr uint32_t kIron = 0xFF4A5058, kDark = 0xFF202428, kRope = 0xFF7A5A34;
    Fill(image, kDark, [&](double x, double y) { return x >= 0 && x < 110 && y >= foot && y < h; });
    Fill(image, kIron, [&](double x, double y) { return std::fabs(x - mastX) < 14 && y >= mastTop && y < foot; });
    Fill(image, kIron, [&](double x, double y) { return SegmentDistance(x, y, mastX, mastTop + 10, tip, tipY) < 7; });
    Fill(image, kDark, [&](double x, double y) { return SegmentDistance(x, y, mastX, foot - 20, tip * 0.6, tipY + (mastTop - tipY) * 0.4) < 3; });
    Fill(image, kRope, [&](double x, double y) { return std::fabs(x - tip) < 1.5 && y > tipY && y < h * 0.55; });
    Fill(image, kDark, [&](double x, double y) { return std::hypot(x - tip, y - tipY) < 13; });
    Fill(image, 0xFF9AA0A8, [&](double x, double y) { return std::hypot(x - tip, y - tipY) < 5; });
    const double top = h * 0.55, bottom = top + 26;
    Fill(image, kCraneBlock, [&](double x, double y) { return std::fabs(x - tip) < 16 && y >= top && y < bottom; });
    Fill(image, kDark, [&](double x, double y) {
        return std::fabs(x - tip) < 16 && y >= top && y < bottom && std::fmod(x - tip + 16 + (y - top), 12.0) < 4;
    });
    return image;
}

// ---- the mine's diamonds and the generator's wires, each in the colour it is named by ----

// The colour a person names by the word the scenes' tables use ("yell", "purp" as the widgets write
// them); 0 for any other word.
uint32_t ColourOfWord(const std::string& word)
{
    static const std::pair<const char*, uint32_t> kColours[] = {{"red", 0xFFD42A2A},   {"green", 0xFF2AB446},
                                                                {"blue", 0xFF2A5CE0},  {"yell", 0xFFF0CC1C},
                                                                {"purp", 0xFF9A34D8}};
    for (const auto& [name, colour] : kColours)
        if (word == name)
            return colour;
    return 0;
}

// A diamond's colour: the word its set stone's widget ends in ("p35_s_blue").
uint32_t DiamondColour(const mine::Diamond& diamond)
{
    const std::string relief = diamond.relief;
    return ColourOfWord(relief.substr(relief.find_last_of('_') + 1));
}

// The cut stone's outline in a w x h picture: a flat table at the top, the girdle, a point below.
bool InGem(double x, double y, int w, int h)
{
    const double u = (x - w / 2.0) / (w * 0.46), v = (y - h * 0.08) / (h * 0.86);
    if (v < 0 || v > 1)
        return false;
    if (v < 0.3)
        return std::fabs(u) < 0.55 + 0.45 * v / 0.3;
    return std::fabs(u) < (1 - v) / 0.7;
}

// A diamond: the cut stone in its colour, a lit facet on its crown and a shaded one below.
Rgba PaintGem(uint32_t colour, int w, int h)
{
    Rgba image(w, h, 0x00FFFFFF);
    Fill(image, 0xFF201810, [&](double x, double y) { return InGem(x, y, w, h); });
    Fill(image, colour, [&](double x, double y) {
        return InGem(x, y, w, h) && InGem(x, y - 1.5, w, h) && InGem(x - 1.5, y, w, h) && InGem(x + 1.5, y, w, h);
    });
    Fill(image, Argb(255, Channel(colour, 16) + 70, Channel(colour, 8) + 70, Channel(colour, 0) + 70), [&](double x, double y) {
        return InGem(x, y, w, h) && y < h * 0.3 && x > w * 0.3 && x < w * 0.48;
    });
    Fill(image, Scale(colour, 0.7), [&](double x, double y) { return InGem(x, y, w, h) && y > h * 0.4 && x > w * 0.56; });
    return image;
}

// A diamond's empty setting on the relief: a dark hollow of the stone's shape inside a rim of its
// colour, so a player sees which stone goes there.
Rgba PaintGemSetting(uint32_t colour, int w, int h)
{
    Rgba image(w, h, 0x00FFFFFF);
    Fill(image, colour, [&](double x, double y) { return InGem(x, y, w, h); });
    Fill(image, 0xFF18120E, [&](double x, double y) {
        return InGem(x, y - 4, w, h) && InGem(x, y + 4, w, h) && InGem(x - 4, y, w, h) && InGem(x + 4, y, w, h);
    });
    return image;
}

// A loose end of a wire: its insulation in its colour from the picture's edge (end 1 from the left,
// end 2 from the right), bare silver strands at its tip; a joined pair is the wire across, twisted in
// the middle.
Rgba PaintWire(uint32_t colour, int end, int w, int h)
{
    Rgba image(w, h, 0x00FFFFFF);
    const double cy = h / 2.0, half = std::max(4.0, h * 0.16);
    const double tip = end == 1 ? w * 0.78 : end == 2 ? w * 0.22 : -1;
    const auto insulated = [&](double x) {
        return end == 1 ? x < tip : end == 2 ? x > tip : std::fabs(x - w / 2.0) > w * 0.08;
    };
    Fill(image, Scale(colour, 0.6), [&](double x, double y) { return insulated(x) && std::fabs(y - cy) < half + 1; });
    Fill(image, colour, [&](double x, double y) { return insulated(x) && std::fabs(y - cy) < half - 1; });
    Fill(image, 0xFFC8CCD2, [&](double x, double y) {
        if (insulated(x))
            return false;
        if (end == 0)
            return std::fabs(y - cy - half * 0.8 * std::sin((x - w / 2.0) / 3.0)) < half * 0.45;
        const double reach = end == 1 ? x - tip : tip - x;
        return reach < w * 0.14 && std::fabs(y - cy) < half * 0.7 * (1 - reach / (w * 0.2));
    });
    return image;
}

} // namespace

bool PaintPuzzlePicture34(const ImageRequest& r, Rgba& out)
{
    std::string folder, base;
    SplitName(r.name, folder, base);
    const int w = r.width > 0 ? r.width : 64, h = r.height > 0 ? r.height : 64;
    if (folder == "screen\\puzzle_3_5a" && base.size() == 9 && base.compare(0, 7, "stone_s") == 0) {
        const int column = base[7] - '1', row = base[8] - '1';
        if (column < 0 || column >= TScreen_3_5::kColumns || row < 0 || row >= TScreen_3_5::kRows)
            return false;
        out = PaintReliefStone(column, row, w, h);
        return true;
    }
    if (folder == "screen\\puzzle_3_5a" && base == "button") {
        out = PaintReliefButton(w, h);
        return true;
    }
    for (const mine::Diamond& diamond : mine::kDiamonds) {
        const std::string item = LowerAscii(diamond.item);
        const bool inStrip = LowerAscii(r.widget) == item ||
                             (folder == "screen\\inventory" && "inventory_" + base == item);
        if (inStrip || (folder == "screen\\puzzle_3_5a" && base == LowerAscii(diamond.relief))) {
            out = PaintGem(DiamondColour(diamond), w, h);
            return true;
        }
        if (folder == "screen\\puzzle_3_5a" && base == LowerAscii(diamond.stencil)) {
            out = PaintGemSetting(DiamondColour(diamond), w, h);
            return true;
        }
    }
    if (folder == "screen\\screen_3_3\\zoom_3")
        for (const char* word : s33::kWireColours)
            for (const auto& [suffix, end] : {std::pair{"_1", 1}, std::pair{"_2", 2}, std::pair{"_ok", 0}})
                if (base == std::string(word) + suffix) {
                    out = PaintWire(ColourOfWord(word), end, w, h);
                    return true;
                }
    if (folder == "screen\\screen_4_2\\zoom_1") {
        const int book = NumberAfter(base, "b"), light = NumberAfter(base, "l");
        if (book >= 1 && book <= TScreen_4_2::kShelfPlaces) {
            out = PaintBook(book, w, h);
            return true;
        }
        if (light >= 1 && light <= TScreen_4_2::kShelfPlaces) {
            out = PaintBookLight(w, h);
            return true;
        }
        return false;
    }
    if (folder == "screen\\screen_4_2\\zoom_2") {
        const int day = NumberAfter(base, "zoom2_d_"), on = NumberAfter(base, "zoom2_butt_on_"),
                  off = NumberAfter(base, "zoom2_butt_off_");
        if (day >= 1 && day <= TScreen_4_2::kDays) {
            out = PaintDayPage(day, w, h);
            return true;
        }
        for (const int button : {on, off})
            if (button >= 1 && button <= 6) {
                out = PaintGlobeButton(button, w, h, button == on);
                return true;
            }
        if (base == "zoom2_globe" || base == "zoom2_globe_lid" || base == "zoom2_phone_top" || base == "zoom2_phone_disk") {
            out = PaintDeskThing(base, w, h);
            return true;
        }
        return false;
    }
    if (folder == "screen\\screen_3_6") {
        const int stone = NumberAfter(base, "r_");
        if (stone < 1 || stone > TScreen_3_6::kStones)
            return false;
        const bool onPath = std::any_of(std::begin(TScreen_3_6::kPathStones), std::end(TScreen_3_6::kPathStones),
                                        [&](const char* s) { return base == s; });
        out = PaintLavaStone(onPath, w, h);
        return true;
    }
    if (folder == "screen\\screen_3_3\\zoom_2") {
        const int wheel = NumberAfter(base, "n");
        if (wheel >= 1 && wheel <= static_cast<int>(std::size(TScreen_3_3::kSafeCombination))) {
            out = PaintSafeWheel(w, h, std::max(1, r.frames));
            return true;
        }
        if (base == "pointer") {
            out = PaintSafePointer(w, h);
            return true;
        }
    }
    if (folder == "screen\\screen_3_3\\zoom_4") {
        // The code presses every button of the board once.
        const int button = NumberAfter(base, "button_");
        if (button >= 1 && button <= static_cast<int>(std::size(TScreen_3_3::kConnectionCode))) {
            out = PaintBoardButton(button, w, h);
            return true;
        }
    }
    if (folder == "screen\\screen_3_4\\zoom_1" && base == "winch") {
        out = PaintCrane(r, w, h);
        return true;
    }
    if (folder == "screen\\puzzle_3_3b" && base == "back") {
        // The folder as the layout writes it, for the sheet's own picture.
        const std::string named = r.name.substr(0, r.name.find_last_of("\\/"));
        out = PaintInstructionBoard(r, named, w, h);
        return true;
    }
    if (folder == "screen\\puzzle_3_3a") {
        const int water = NumberAfter(base, "w_"), lava = NumberAfter(base, "l_");
        if (water >= 1 && water <= TScreen_3_3::kWaterPipes) {
            const PipeEnds& e = kWaterPipeEnds[water - 1];
            out = PaintPipe({e.in, e.out}, kWaterLook, w, h);
            return true;
        }
        if (lava >= 1 && lava <= TScreen_3_3::kLavaPipes) {
            const PipeEnds& e = kLavaPipeEnds[lava - 1];
            out = PaintPipe({e.in, e.out}, kLavaLook, w, h);
            return true;
        }
        const int tile = NumberAfter(base, "pipe_");
        if (tile >= 1 && tile <= Puzzle_3_3a::kTiles) {
            out = PaintSteamTile(tile, w, h);
            return true;
        }
        if (base == "back") {
            out = PaintSteamBack(r, w, h);
            return true;
        }
        if (base == "lava_source") {
            out = PaintLavaSource(w, h);
            return true;
        }
        return false;
    }
    return false;
}

} // namespace Vyrn
