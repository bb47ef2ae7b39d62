#include "tools/PuzzleClues2.h"
#include "tools/PaintColours.h"
#include "tools/SampleData.h"

#include "core/VyrnUtil.h"
#include "scenes/location2/TPuzzle_2_6B.h"
#include "scenes/location2/TScreen_2_6.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace Vyrn {

namespace {

namespace fs = std::filesystem;
using paint::Blend;

// The torch's path as the door's trace takes it: the animation and the widget whose place it keys.
constexpr const char* kCutPathFile = "screen\\screen_2_2\\zoom_1\\point_source.xml";
constexpr const char* kCutTorch = "zoom1_fire_1";

// Fills what `inside` holds within the bounds, sixteen samples a pixel.
template <class Inside>
void Fill(Rgba& image, double x0, double y0, double x1, double y1, uint32_t colour, Inside inside)
{
    const int left = std::max(0, static_cast<int>(std::floor(x0))), top = std::max(0, static_cast<int>(std::floor(y0)));
    const int right = std::min(image.width, static_cast<int>(std::ceil(x1)));
    const int bottom = std::min(image.height, static_cast<int>(std::ceil(y1)));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            if (const double covered = paint::Coverage(x, y, inside); covered > 0)
                Blend(image.At(x, y), colour, covered);
        }
}

void Rect(Rgba& image, double x, double y, double w, double h, uint32_t colour)
{
    Fill(image, x, y, x + w, y + h, colour, [](double, double) { return true; });
}

// How far a point lies from a segment, and how far along it its nearest point lies.
std::pair<double, double> AlongSegment(double px, double py, double x0, double y0, double x1, double y1)
{
    const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0, 1.0) : 0.0;
    return {std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)), t * std::sqrt(len2)};
}

// ---- the plane's door ----

// The cut line in dashes over the door, the door's picture standing at `at`.
void DrawCutLine(Rgba& image, const ImageRequest& request)
{
    const std::vector<std::pair<int, int>> line = CutLineOf(request.dataDir);
    double walked = 0;
    for (size_t i = 1; i < line.size(); ++i) {
        const double x0 = line[i - 1].first - request.at.x, y0 = line[i - 1].second - request.at.y;
        const double x1 = line[i].first - request.at.x, y1 = line[i].second - request.at.y;
        const double r = kCutLineWidth / 2, start = walked;
        Fill(image, std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r, kCutLine,
             [&](double x, double y) {
                 const auto [distance, along] = AlongSegment(x, y, x0, y0, x1, y1);
                 return distance <= r && std::fmod(start + along, kCutDash + kCutGap) < kCutDash;
             });
        walked += std::hypot(x1 - x0, y1 - y0);
    }
}

// ---- the coin machine ----

// A coin's sign in dark ink within the box: the monk sitting, the bird's wings, the flower's petals,
// the moon's crescent.
void DrawCoinSign(Rgba& image, double left, double top, double w, double h, int kind)
{
    const double s = std::min(w, h), ox = left + (w - s) / 2, oy = top + (h - s) / 2;
    auto at = [&](double u, double v) { return std::pair<double, double>{ox + u * s, oy + v * s}; };
    const auto inside = [&](double x, double y) {
        const double u = (x - ox) / s, v = (y - oy) / s;
        switch (kind) {
        case TPuzzle_2_6B::kMonk: {
            const bool head = std::hypot(u - 0.5, v - 0.32) <= 0.1;
            // A robe widening from the neck to the knees.
            const bool robe = v >= 0.44 && v <= 0.76 && std::abs(u - 0.5) <= 0.06 + (v - 0.44) * 0.6;
            return head || robe;
        }
        case TPuzzle_2_6B::kBird: {
            const double wing = std::min(AlongSegment(u, v, 0.2, 0.38, 0.5, 0.6).first,
                                         AlongSegment(u, v, 0.5, 0.6, 0.8, 0.38).first);
            return wing <= 0.05 || std::hypot(u - 0.5, v - 0.6) <= 0.08;
        }
        case TPuzzle_2_6B::kFlower: {
            constexpr double kPi = 3.14159265358979323846;
            for (int p = 0; p < 5; ++p) {
                const double a = p * 2 * kPi / 5 - kPi / 2;
                if (std::hypot(u - 0.5 - 0.17 * std::cos(a), v - 0.5 - 0.17 * std::sin(a)) <= 0.1)
                    return true;
            }
            return std::hypot(u - 0.5, v - 0.5) <= 0.08;
        }
        case TPuzzle_2_6B::kMoon:
            return std::hypot(u - 0.46, v - 0.5) <= 0.26 && std::hypot(u - 0.58, v - 0.44) > 0.22;
        default: return false;
        }
    };
    const auto [x0, y0] = at(0, 0);
    const auto [x1, y1] = at(1, 1);
    Fill(image, x0, y0, x1, y1, kCoinSignInk, inside);
}

// The kind of coin a picture of the machine shows ("coin_bird"), 0 for none.
int CoinKindOf(const std::string& base)
{
    for (int kind = TPuzzle_2_6B::kMonk; kind <= TPuzzle_2_6B::kMoon; ++kind)
        if (base == std::string("coin_") + kCoinNames[kind])
            return kind;
    return 0;
}

// Over each slot a plate carved with the sign of the coin that the lotus needs there: the growth
// goes on only with each slot holding the coin of its own number, monk in the first, moon in the last.
void DrawSlotCarvings(Rgba& image, const ImageRequest& request)
{
    for (int slot = 1; slot <= TPuzzle_2_6B::kSlots; ++slot)
        for (const auto& [name, place] : request.layoutWidgets) {
            if (name != "puzzle26b_coin_" + std::to_string(slot))
                continue;
            const double x = place.x - request.at.x, y = place.y - request.at.y - kCoinPlateRise;
            Rect(image, x - 3, y - 3, place.w + 6, place.h + 6, 0xFF6E6450);
            Rect(image, x, y, place.w, place.h, kCoinPlate);
            DrawCoinSign(image, x, y, place.w, place.h, slot);
        }
}

// ---- the mouse maze ----

// A maze cell's row and column by its widget's name ("cell12_3").
bool CellOf(const std::string& name, int& row, int& column)
{
    const size_t bar = name.find('_');
    if (name.rfind("cell", 0) != 0 || bar == std::string::npos || bar == 4 || bar + 1 >= name.size())
        return false;
    const std::string r = name.substr(4, bar - 4), c = name.substr(bar + 1);
    auto digits = [](const std::string& t) { return std::all_of(t.begin(), t.end(), [](char ch) { return ch >= '0' && ch <= '9'; }); };
    if (!digits(r) || !digits(c) || r.size() > 2 || c.size() > 2)
        return false;
    row = std::stoi(r);
    column = std::stoi(c);
    return true;
}

// The floor of every cell the layout holds, each where the scene lays it out (from the first cell by
// the cell pitch; the start beside the grid keeps its own place), walls around them, a red chalk on
// each cell whose overlay lights once the mouse has passed.
void DrawMaze(Rgba& image, const ImageRequest& request)
{
    const ImageRequest::Place* origin = nullptr;
    for (const auto& [name, place] : request.layoutWidgets)
        if (name == "cell0_0")
            origin = &place;
    if (!origin)
        return;
    constexpr int kPitch = TScreen_2_6::kCellPitch, kGrid = TScreen_2_6::kGridSize;
    const double gx = origin->x - request.at.x, gy = origin->y - request.at.y;
    // The start beside the grid is walled in with it.
    Rect(image, gx - 6, gy - 6, kPitch * (kGrid + 1) + 12, kPitch * kGrid + 12, kMazeWall);
    for (const auto& [name, place] : request.layoutWidgets) {
        int row = 0, column = 0;
        if (!CellOf(name, row, column))
            continue;
        const bool inGrid = row >= 0 && row < kGrid && column >= 0 && column < kGrid;
        const double x = inGrid ? gx + column * kPitch : place.x - request.at.x;
        const double y = inGrid ? gy + row * kPitch : place.y - request.at.y;
        Rect(image, x + 1, y + 1, kPitch - 2, kPitch - 2, kMazeFloor);
    }
    for (const auto& [name, place] : request.layoutWidgets) {
        if (name.rfind("puzzle_2_6a_c", 0) != 0 || name.back() != 'l')
            continue;
        const double cx = place.x - request.at.x + place.w / 2.0, cy = place.y - request.at.y + place.h / 2.0;
        Fill(image, cx - 14, cy - 14, cx + 14, cy + 14, kMazeChalk, [&](double x, double y) {
            return AlongSegment(x, y, cx - 9, cy + 7, cx + 9, cy - 7).first <= 4.5;
        });
    }
}

} // namespace

std::vector<std::pair<int, int>> CutLineOf(const std::string& sourceDir)
{
    std::vector<std::pair<int, int>> line;
    const fs::path file = FindFile(sourceDir, kCutPathFile);
    TiXmlDocument doc;
    if (file.empty() || !doc.LoadFile(file.string().c_str()) || !doc.RootElement())
        return line;
    // Each coordinate's keys by frame; the line runs through every frame from the first key to the last.
    std::map<int, double> keys[2];
    for (const TiXmlElement* track = doc.RootElement()->FirstChildElement("Track"); track;
         track = track->NextSiblingElement("Track")) {
        const char* name = track->Attribute("name");
        const std::string which = name ? name : "";
        const int axis = which == std::string(kCutTorch) + "|Left" ? 0 : which == std::string(kCutTorch) + "|Top" ? 1 : -1;
        if (axis < 0)
            continue;
        for (const TiXmlElement* key = track->FirstChildElement("Key"); key; key = key->NextSiblingElement("Key")) {
            int frame = 0;
            double value = 0;
            if (key->QueryIntAttribute("frame", &frame) == TIXML_SUCCESS && key->QueryDoubleAttribute("value", &value) == TIXML_SUCCESS)
                keys[axis][frame] = value;
        }
    }
    if (keys[0].empty() || keys[1].empty())
        return line;
    auto valueAt = [](const std::map<int, double>& k, int frame) {
        const auto after = k.lower_bound(frame);
        if (after == k.end())
            return std::prev(after)->second;
        if (after->first == frame || after == k.begin())
            return after->second;
        const auto before = std::prev(after);
        return before->second + (after->second - before->second) * (frame - before->first) / (after->first - before->first);
    };
    const int first = std::min(keys[0].begin()->first, keys[1].begin()->first);
    const int last = std::max(keys[0].rbegin()->first, keys[1].rbegin()->first);
    for (int frame = first; frame <= last; ++frame) {
        const std::pair<int, int> point{static_cast<int>(std::lround(valueAt(keys[0], frame))),
                                        static_cast<int>(std::lround(valueAt(keys[1], frame)))};
        if (line.empty() || line.back() != point)
            line.push_back(point);
    }
    return line;
}

void DrawPuzzleClues2(Rgba& image, const ImageRequest& request)
{
    const std::string name = DataName(request.name);
    const std::string base = name.substr(name.find_last_of('\\') + 1);
    if (name == "screen\\screen_2_2\\zoom_1\\door")
        DrawCutLine(image, request);
    else if (name == "screen\\puzzle_2_6b\\back")
        DrawSlotCarvings(image, request);
    else if (const int kind = CoinKindOf(base); kind && name.rfind("screen\\puzzle_2_6b\\", 0) == 0)
        DrawCoinSign(image, 0, 0, image.width, image.height, kind);
    else if (name == "screen\\puzzle_2_6a\\back")
        DrawMaze(image, request);
}

} // namespace Vyrn
