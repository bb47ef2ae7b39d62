#pragma once
// Reads the chalk painting's colours off what is drawn, as a player does: the small finished painting
// beside the outline shows each area in its colour; the chalk to take is the one of the palette whose
// colour is nearest.
#include "tools/LayoutReader.h"
#include "tools/PictureReading.h"
#include "tools/PuzzleClues12.h"
#include "tools/SamplePicturesReader.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace paintingreader {

using Vyrn::Rgba;

constexpr const char* kLayout = "screen\\Puzzle_2_5a\\layout.xml";

using pictureread::Distance;

// Each area of the outline, in the layout's order, with the chalk (its widget) the finished painting
// asks for; the chalk "" where the painting shows none of the palette's colours.
inline std::vector<std::pair<std::string, std::string>> ChalksSeenInData()
{
    std::vector<std::pair<std::string, std::string>> chalks;
    const auto widgets = layoutreader::WidgetsOf(kLayout);
    if (!widgets.count("puzzle2_5a_painting") || !widgets.count("puzzle2_5a_outline"))
        return chalks;
    const Rgba painting = cluereader::LoadPicture(Vyrn::ImageFileName(widgets.at("puzzle2_5a_painting").picture));
    const layoutreader::Placed& outline = widgets.at("puzzle2_5a_outline");
    // The palette: each chalk's colour in its middle.
    std::vector<std::pair<std::string, uint32_t>> palette;
    for (const auto& [name, w] : widgets)
        if (name.rfind("puzzlea_chalk_", 0) == 0 && name.find("_place") == std::string::npos) {
            const Rgba chalk = cluereader::LoadPicture(Vyrn::ImageFileName(w.picture));
            if (chalk.width > 0)
                palette.emplace_back(name, chalk.Get(chalk.width / 2, chalk.height / 2));
        }
    const int f = Vyrn::kPaintingFrame;
    const double sx = static_cast<double>(painting.width - 2 * f) / outline.w, sy = static_cast<double>(painting.height - 2 * f) / outline.h;
    // The areas in the order the layout lists them.
    TiXmlDocument doc;
    if (!LoadTinyXmlFile(doc, kLayout) || !doc.RootElement())
        return chalks;
    for (const TiXmlElement* e = doc.RootElement()->FirstChildElement("Widget"); e; e = e->NextSiblingElement("Widget")) {
        const std::string name = e->Attribute("name") ? e->Attribute("name") : "";
        const auto it = widgets.find(name);
        if (it == widgets.end() || it->second.picture.find("area_white_") == std::string::npos)
            continue;
        const layoutreader::Placed& area = it->second;
        const int x = static_cast<int>(f + (area.x + area.w / 2.0 - outline.x) * sx);
        const int y = static_cast<int>(f + (area.y + area.h / 2.0 - outline.y) * sy);
        std::string best;
        if (x >= 0 && y >= 0 && x < painting.width && y < painting.height) {
            int bestDistance = 150;
            for (const auto& [chalk, colour] : palette)
                if (const int d = Distance(colour, painting.Get(x, y)); d < bestDistance)
                    bestDistance = d, best = chalk;
        }
        chalks.emplace_back(name, best);
    }
    return chalks;
}

} // namespace paintingreader
