#include "tools/MapSpots.h"
#include "tools/PaintColours.h"

#include "core/VyrnUtil.h"
#include "scenes/common/Location3Map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <tinyxml.h>

namespace Vyrn {

namespace {

using paint::Blend;
using paint::InPolygon;
using paint::SegmentDistance;
using Points = std::vector<std::pair<double, double>>;

constexpr uint32_t kPaper = 0xFFE8D6A4;
constexpr uint32_t kPaperRim = 0xFFB0905A;
constexpr uint32_t kSepia = 0xFF7A5A30;
// The torn leaf lies this far inside its picture, and each point of its edge is torn in by up to
// kTear, a point every kTearStep along the edge.
constexpr double kInset = 6, kTear = 8, kTearStep = 14;
// The outline on the back: its pale line reaches this far from the edge, its dark edges on.
constexpr double kLineHalf = 1.6, kEdgeHalf = 2.8;
// Scenery over a spot stays open this far beyond the outline and the way it sways.
constexpr double kRoom = 5;

std::string FolderOfName(const std::string& name)
{
    const size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// The torn edge of a piece's leaf in its picture's pixels: the same for the same piece, in its own
// picture and on its scene's back.
Points TornEdge(const std::string& widget, int w, int h)
{
    Points edge;
    int tear = 0;
    const auto side = [&](double ax, double ay, double bx, double by, double nx, double ny) {
        const int steps = std::max(1, static_cast<int>(std::hypot(bx - ax, by - ay) / kTearStep));
        for (int s = 0; s < steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            // The corners stay; every other point is pulled in by its own amount.
            const double in = s == 0 ? 0 : (NameHash(widget + "#" + std::to_string(tear++)) % 1000) / 1000.0 * kTear;
            edge.emplace_back(ax + (bx - ax) * t + nx * in, ay + (by - ay) * t + ny * in);
        }
    };
    const double x0 = kInset, y0 = kInset, x1 = w - kInset, y1 = h - kInset;
    side(x0, y0, x1, y0, 0, 1);
    side(x1, y0, x1, y1, -1, 0);
    side(x1, y1, x0, y1, 0, -1);
    side(x0, y1, x0, y0, 1, 0);
    return edge;
}

double EdgeDistance(const Points& p, double x, double y)
{
    double best = 1e9;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        best = std::min(best, SegmentDistance(x, y, p[j].first, p[j].second, p[i].first, p[i].second));
    return best;
}

// A widget's "Width" and "Height" in a layout file of the data folder; 0 0 when it has none.
std::pair<int, int> WidgetSize(const std::string& dataDir, const std::string& layout, const std::string& widget)
{
    const std::filesystem::path file = FindFile(dataDir, layout);
    TiXmlDocument doc;
    if (file.empty() || !doc.LoadFile(file.string().c_str()) || !doc.RootElement())
        return {0, 0};
    for (const TiXmlElement* w = doc.RootElement()->FirstChildElement("Widget"); w; w = w->NextSiblingElement("Widget")) {
        if (!w->Attribute("name") || LowerAscii(w->Attribute("name")) != LowerAscii(widget))
            continue;
        int width = 0, height = 0;
        if (const TiXmlElement* e = w->FirstChildElement("Width"))
            e->QueryIntAttribute("value", &width);
        if (const TiXmlElement* e = w->FirstChildElement("Height"))
            e->QueryIntAttribute("value", &height);
        return {width, height};
    }
    return {0, 0};
}

// How far the animations beside a layout move one of its widgets from where it rests, across and
// down ("Left", "Top" and their offsets).
std::pair<double, double> Sway(const std::filesystem::path& layoutFile, const std::string& widget, int left, int top)
{
    double across = 0, down = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(layoutFile.parent_path(), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (LowerAscii(it->path().extension().string()) != ".xml")
            continue;
        TiXmlDocument doc;
        if (!doc.LoadFile(it->path().string().c_str()) || !doc.RootElement() ||
            std::string(doc.RootElement()->Value()) != "AnimationContainer")
            continue;
        for (const TiXmlElement* track = doc.RootElement()->FirstChildElement("Track"); track;
             track = track->NextSiblingElement("Track")) {
            const std::string name = track->Attribute("name") ? track->Attribute("name") : "";
            const size_t bar = name.find('|');
            if (bar == std::string::npos || LowerAscii(name.substr(0, bar)) != LowerAscii(widget))
                continue;
            const std::string property = name.substr(bar + 1);
            const double rest = property == "Left" ? left : property == "Top" ? top : 0;
            const bool isAcross = property == "Left" || property == "OffsetLeft";
            if (!isAcross && property != "Top" && property != "OffsetTop")
                continue;
            for (const TiXmlElement* key = track->FirstChildElement("Key"); key; key = key->NextSiblingElement("Key"))
                if (const char* value = key->Attribute("value"))
                    (isAcross ? across : down) = std::max(isAcross ? across : down, std::fabs(std::atof(value) - rest));
        }
    }
    return {across, down};
}

// A piece's leaf at the large piece's size: torn paper with a bit of the map on it.
Rgba PaintLeaf(const MapPiece& piece, int w, int h)
{
    const Points edge = TornEdge(piece.widget, w, h);
    Rgba image(w, h, 0x00FFFFFF);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = EdgeDistance(edge, x + 0.5, y + 0.5);
            const uint32_t colour = d < 2.5 ? kPaperRim : kPaper;
            if (d > 1)
                image.At(x, y) = InPolygon(edge, x + 0.5, y + 0.5) ? colour : 0x00FFFFFF;
            else if (const double c = paint::Coverage(x, y, [&](double px, double py) { return InPolygon(edge, px, py); }); c > 0)
                Blend(image.At(x, y), colour, c);
        }
    // What the leaf shows of the map: a trail in dashes and the shores of two lakes, in sepia.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = x + 0.5, v = y + 0.5;
            if (!InPolygon(edge, u, v) || EdgeDistance(edge, u, v) <= 4)
                continue;
            const double trail = std::fabs(v - (h * 0.62 + h * 0.14 * std::sin(u / w * 5.0)));
            const bool dash = std::fmod(u, 16.0) < 9;
            const double lake1 = std::fabs(std::hypot((u - w * 0.3) / w, (v - h * 0.32) / h * 1.6) - 0.14) * w;
            const double lake2 = std::fabs(std::hypot((u - w * 0.7) / w, (v - h * 0.3) / h * 1.6) - 0.1) * w;
            if ((trail < 2 && dash) || lake1 < 1.2 || lake2 < 1.2)
                Blend(image.At(x, y), kSepia, 0.8);
        }
    return image;
}

// The leaf made small for the strip, whole and in its own proportions, in the middle of the item.
Rgba Shrunk(const Rgba& leaf, int w, int h)
{
    Rgba image(w, h, 0x00FFFFFF);
    const double scale = std::min(static_cast<double>(w) / leaf.width, static_cast<double>(h) / leaf.height);
    const double left = (w - leaf.width * scale) / 2, top = (h - leaf.height * scale) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The leaf's pixels under this one, averaged with their opacity.
            const int x0 = static_cast<int>((x - left) / scale), x1 = static_cast<int>((x + 1 - left) / scale);
            const int y0 = static_cast<int>((y - top) / scale), y1 = static_cast<int>((y + 1 - top) / scale);
            double a = 0, r = 0, g = 0, b = 0;
            int n = 0;
            for (int sy = std::max(0, y0); sy < std::min(leaf.height, std::max(y1, y0 + 1)); ++sy)
                for (int sx = std::max(0, x0); sx < std::min(leaf.width, std::max(x1, x0 + 1)); ++sx) {
                    const uint32_t c = leaf.Get(sx, sy);
                    const double ca = paint::Channel(c, 24);
                    a += ca, r += paint::Channel(c, 16) * ca, g += paint::Channel(c, 8) * ca, b += paint::Channel(c, 0) * ca;
                    ++n;
                }
            if (n > 0 && a > 0)
                image.At(x, y) = paint::Argb(static_cast<int>(a / n), static_cast<int>(r / a), static_cast<int>(g / a), static_cast<int>(b / a));
        }
    return image;
}

} // namespace

bool PaintMapPiece(const ImageRequest& r, Rgba& out)
{
    const std::string name = DataName(r.name);
    const int w = r.width > 0 ? r.width : 64, h = r.height > 0 ? r.height : 64;
    for (const MapPiece& piece : kMapPieces) {
        if (name == DataName(FolderOfName(kLocation3MapLayout) + "\\" + piece.widget)) {
            out = PaintLeaf(piece, w, h);
            return true;
        }
        // The item in the strip is the same leaf, small, so the three pieces are told apart there too.
        if (LowerAscii(r.widget) == LowerAscii(piece.item)) {
            const auto [lw, lh] = WidgetSize(r.dataDir, kLocation3MapLayout, piece.widget);
            if (lw <= 0 || lh <= 0)
                return false;
            out = Shrunk(PaintLeaf(piece, lw, lh), w, h);
            return true;
        }
    }
    return false;
}

void DrawMapSpots(Rgba& image, const ImageRequest& r)
{
    const std::string layout = DataName(r.layout);
    const int frames = std::max(1, r.frames);
    if (image.width != r.at.w * frames || image.height != r.at.h || frames != 1)
        return;
    for (const MapPiece& piece : kMapPieces) {
        if (layout != DataName(FolderOfName(piece.animation) + "\\layout.xml"))
            continue;
        const auto [w, h] = WidgetSize(r.dataDir, kLocation3MapLayout, piece.widget);
        if (w <= 0 || h <= 0)
            continue;
        // The edge where it lies on the spot, in the picture's pixels.
        Points edge = TornEdge(piece.widget, w, h);
        for (auto& [x, y] : edge)
            x += piece.left - r.at.x, y += piece.top - r.at.y;
        // The back is the layout's first picture under the whole spot.
        std::string back;
        for (const auto& [name, at] : r.layoutWidgets)
            if (at.x <= piece.left && at.y <= piece.top && at.x + at.w >= piece.left + w && at.y + at.h >= piece.top + h) {
                back = name;
                break;
            }
        const int x0 = std::max(0, piece.left - r.at.x), y0 = std::max(0, piece.top - r.at.y);
        const int x1 = std::min(image.width, piece.left - r.at.x + w), y1 = std::min(image.height, piece.top - r.at.y + h);
        if (r.widget == back) {
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const double d = EdgeDistance(edge, x + 0.5, y + 0.5);
                    if (d < kLineHalf)
                        image.At(x, y) = kMapSpotLine;
                    else if (d < kEdgeHalf)
                        image.At(x, y) = kMapSpotEdge;
                    else if (InPolygon(edge, x + 0.5, y + 0.5))
                        Blend(image.At(x, y), kPaper, 0.12);
                }
            continue;
        }
        // Scenery as wide or as tall as the piece standing over its outline leaves the outline open
        // wherever its animations carry it; small things lying on the spot are found and gone first.
        if (back.empty() || (r.at.w < w && r.at.h < h) || r.source.empty())
            continue;
        const auto [across, down] = Sway(r.source, r.widget, r.at.x, r.at.y);
        const double open = std::hypot(across, down) + kEdgeHalf + kRoom;
        for (int y = std::max(0, static_cast<int>(y0 - open)); y < std::min<double>(image.height, y1 + open); ++y)
            for (int x = std::max(0, static_cast<int>(x0 - open)); x < std::min<double>(image.width, x1 + open); ++x)
                if (EdgeDistance(edge, x + 0.5, y + 0.5) < open)
                    image.At(x, y) = 0x00FFFFFF;
    }
}

} // namespace Vyrn
