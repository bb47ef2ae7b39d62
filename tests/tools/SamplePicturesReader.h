#pragma once
// Reads a clue off a picture of the game's data as a player does: the characters written in the clue
// ink, left to right, each told by the face's digit its shape comes nearest to, '_' for a dash.
// Pictures and layouts are read through the file layer (data names, "\" separated).
#include "files/ImageLib.h"
#include "files/TinyXmlFile.h"
#include "tools/SamplePictures.h"

#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cluereader {

using Vyrn::Rgba;

// A picture file of the data folder; an empty picture when it cannot be read.
inline Rgba LoadPicture(const std::string& dataName)
{
    std::unique_ptr<ImageLib::Image> image(ImageLib::ReadPngImage(dataName));
    if (!image)
        return Rgba(0, 0, 0);
    Rgba out(image->GetWidth(), image->GetHeight(), 0);
    std::copy(image->GetBits(), image->GetBits() + out.pixels.size(), out.pixels.begin());
    return out;
}

// The picture a widget of a layout shows ("Image"), with ".png" when its name has no extension.
inline std::string WidgetPicture(const std::string& layout, const std::string& widget)
{
    TiXmlDocument doc;
    if (!LoadTinyXmlFile(doc, layout) || !doc.RootElement())
        return {};
    for (const TiXmlElement* w = doc.RootElement()->FirstChildElement("Widget"); w; w = w->NextSiblingElement("Widget"))
        if (w->Attribute("name") && widget == w->Attribute("name"))
            if (const TiXmlElement* image = w->FirstChildElement("Image"))
                if (const char* value = image->Attribute("value"))
                    return Vyrn::ImageFileName(value);
    return {};
}

// How much of a pixel is the clue ink: 1 near it and opaque, falling to 0 as the colour strays (the
// smoothed edges of small digits, blended with what lies under them).
inline double InkOf(uint32_t c)
{
    const auto channel = [](uint32_t v, int shift) { return static_cast<int>((v >> shift) & 0xFF); };
    int distance = 0;
    for (int shift : {16, 8, 0})
        distance += std::abs(channel(c, shift) - channel(Vyrn::kClueInk, shift));
    return channel(c, 24) / 255.0 * std::clamp((150.0 - distance) / 90.0, 0.0, 1.0);
}

// The cores of the strokes: fully inked pixels.
inline bool Inked(uint32_t c) { return InkOf(c) >= 0.99; }

// A character's shape: its inked pixels over its own box, as a grid of coverage, and how tall it is
// for its width.
struct Shape {
    static constexpr int kCols = 8, kRows = 12;
    std::array<double, kCols * kRows> cells{};
    double aspect = 0;
    int height = 0;
};

inline Shape ShapeOf(const Rgba& picture, int runX0, int runX1)
{
    // The run's cores and the smoothed edges beside them.
    int x0 = picture.width, x1 = -1, y0 = picture.height, y1 = -1;
    for (int y = 0; y < picture.height; ++y)
        for (int x = std::max(0, runX0 - 1); x <= std::min(picture.width - 1, runX1 + 1); ++x)
            if (InkOf(picture.Get(x, y)) >= 0.5)
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    Shape shape;
    if (y1 < 0)
        return shape;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    shape.aspect = static_cast<double>(h) / w;
    shape.height = h;
    std::array<int, Shape::kCols * Shape::kRows> counts{};
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const int cell = (y - y0) * Shape::kRows / h * Shape::kCols + (x - x0) * Shape::kCols / w;
            ++counts[static_cast<size_t>(cell)];
            shape.cells[static_cast<size_t>(cell)] += InkOf(picture.Get(x, y));
        }
    for (size_t i = 0; i < counts.size(); ++i)
        shape.cells[i] = counts[i] ? shape.cells[i] / counts[i] : 0;
    return shape;
}

// The columns where one character's ink runs, left to right.
inline std::vector<std::pair<int, int>> InkRuns(const Rgba& picture)
{
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int x = 0; x <= picture.width; ++x) {
        bool inked = false;
        for (int y = 0; x < picture.width && y < picture.height && !inked; ++y)
            inked = Inked(picture.Get(x, y));
        if (inked && start < 0)
            start = x;
        if (!inked && start >= 0) {
            runs.emplace_back(start, x - 1);
            start = -1;
        }
    }
    return runs;
}

// The face's digits written in the clue ink at a pixel size: small digits are smoothed as the pictures'
// are, so they are told by digits of their own size.
inline const std::array<Shape, 10>& DigitShapes(int size = 80)
{
    static std::map<int, std::array<Shape, 10>> shapes;
    const auto known = shapes.find(size);
    if (known != shapes.end())
        return known->second;
    std::array<Shape, 10> out;
    for (int d = 0; d < 10; ++d) {
        // On a steel grey such as the plates': the smoothed edges fade into it as theirs do.
        Rgba glyph(size * 3 / 2 + 8, size * 3 / 2 + 8, size == 80 ? 0x00000000 : 0xFFA8AEB6);
        Vyrn::DrawText(glyph, std::string(1, static_cast<char>('0' + d)), size, 4, 4, Vyrn::kClueInk, false);
        const auto runs = InkRuns(glyph);
        out[static_cast<size_t>(d)] = runs.empty() ? Shape{} : ShapeOf(glyph, runs.front().first, runs.back().second);
    }
    return shapes.emplace(size, out).first->second;
}

// The digit a shape is nearest to among digits of the sizes about its height, and how near.
inline std::pair<int, double> NearestDigit(const Shape& shape)
{
    const int large = DigitShapes()[0].height;
    const int size = large > 0 ? shape.height * 80 / large : 80;
    int best = 0;
    double bestDistance = 1e9;
    for (int candidate : {size - 1, size, size + 1, 80}) {
        if (candidate < 6)
            continue;
        for (int d = 0; d < 10; ++d) {
            const Shape& digit = DigitShapes(candidate)[static_cast<size_t>(d)];
            double distance = (shape.aspect - digit.aspect) * (shape.aspect - digit.aspect) * 8;
            for (size_t i = 0; i < shape.cells.size(); ++i)
                distance += (shape.cells[i] - digit.cells[i]) * (shape.cells[i] - digit.cells[i]);
            if (distance < bestDistance)
                bestDistance = distance, best = d;
        }
    }
    return {best, bestDistance};
}

// The clue as read: a digit or '_' for each inked character, left to right ("" when nothing is inked).
inline std::string ReadClue(const Rgba& picture)
{
    std::string clue;
    for (const auto& [x0, x1] : InkRuns(picture)) {
        const Shape shape = ShapeOf(picture, x0, x1);
        // A dash lies flat; a digit stands.
        if (shape.aspect < 0.5) {
            clue += '_';
            continue;
        }
        clue += static_cast<char>('0' + NearestDigit(shape).first);
    }
    return clue;
}

// The clue a layout's widget shows in the data folder.
inline std::string ReadWidgetClue(const std::string& layout, const std::string& widget)
{
    return ReadClue(LoadPicture(WidgetPicture(layout, widget)));
}

// The digits of a clue as numbers, dashes left out.
inline std::vector<int> Digits(const std::string& clue)
{
    std::vector<int> digits;
    for (char c : clue)
        if (c >= '0' && c <= '9')
            digits.push_back(c - '0');
    return digits;
}

} // namespace cluereader
