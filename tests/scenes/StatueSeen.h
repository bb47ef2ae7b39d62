#pragma once
// The broken statue's plan as the open zoom shows it on a screen read back: each spot with the loose
// piece in its hue, in the order the bands build it up from the plinth. The play-through of the nest
// and the whole-game route both lay the pieces by it.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "layout/hxLayoutManager.h"
#include "tools/StatueReader.h"

namespace statuereader {

// Where a widget of the open layouts is drawn.
inline Rect DrawnAt(const std::string& name)
{
    hxWidget* w = gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr;
    if (!w)
        return {};
    return {static_cast<int>(w->GetLeft() + w->GetLayerOffsetX()), static_cast<int>(w->GetTop() + w->GetLayerOffsetY()),
            w->GetWidth(), w->GetHeight()};
}

// (spot, piece) pairs, from the plinth up; a spot no piece's hue matches has an empty piece.
inline std::vector<std::pair<std::string, std::string>> PlanSeen(const Rgba& shot, int parts = 10)
{
    std::map<std::string, Rect> spots;
    std::map<std::string, uint32_t> rings;
    for (int n = 1; n <= parts; ++n) {
        const std::string spot = "usable_target_part_" + std::to_string(n);
        spots[spot] = DrawnAt(spot);
        rings[spot] = RingColour(shot, spots[spot]);
    }
    std::map<std::string, std::string> pieceOn;
    for (int n = 1; n <= parts; ++n) {
        const std::string piece = "puzzlea_part_" + std::to_string(n);
        pieceOn[SpotOf(PieceColour(shot, DrawnAt(piece)), rings)] = piece;
    }
    std::vector<std::pair<std::string, std::string>> plan;
    for (const std::string& spot : BuildOrder(shot, spots))
        plan.emplace_back(spot, pieceOn.count(spot) ? pieceOn.at(spot) : "");
    return plan;
}

} // namespace statuereader
