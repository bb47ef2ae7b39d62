#pragma once
// The cliff's crane as a player sees it in the running game: where the block on its rope hangs (the
// crane's picture where the crane stands now, moved as its animations move it) and where the wagon
// lies; the levers worked by watching the block. Include after scenes/GameHarness.h.
#include "scenes/PuzzleScreen34.h"

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace p34screen {

// The block's middle on the play field, as the crane's picture stands now.
inline std::optional<std::pair<int, int>> CraneBlockSeen(const std::string& crane)
{
    hxWidget* w = gLayoutManager->FindWidget(crane);
    if (!w)
        return std::nullopt;
    const auto block = p34reader::CraneBlock(Shown(crane));
    if (!block)
        return std::nullopt;
    return std::make_pair(static_cast<int>(std::lround(Int(crane, "Left") + w->GetFloatByName("OffsetLeft") + block->first)),
                          static_cast<int>(std::lround(Int(crane, "Top") + w->GetFloatByName("OffsetTop") + block->second)));
}

// Works the levers (each an up and a down widget, one of them shown) until the wagon rises, as a
// player does who watches the block: a pull that leaves the block where it was (refused, or the crane
// only shook) is let be; one that takes the block where it has been, or farther from above the
// wagon's middle, is pulled back; any other is kept and the levers are tried again from there.
// `pull` clicks a lever's widget and waits until the crane stands still.
template <class Pull>
::testing::AssertionResult WorkLeversByEye(const std::string& crane, const std::string& wagon,
                                           const std::vector<std::pair<std::string, std::string>>& levers, Pull pull)
{
    const int wagonTop = Int(wagon, "Top");
    const auto middle = [&] { return Int(wagon, "Left") + Int(wagon, "Width") / 2.0; };
    const auto shown = [](const std::string& widget) { return Text(widget, "Visible") == "1"; };
    auto pose = CraneBlockSeen(crane);
    if (!pose)
        return ::testing::AssertionFailure() << "the crane shows no block on its rope";
    std::set<std::pair<int, int>> seen{*pose};
    for (int round = 0; round < 12; ++round) {
        bool kept = false;
        for (const auto& [up, down] : levers) {
            const std::string lever = shown(up) ? up : down;
            const auto before = CraneBlockSeen(crane);
            pull(lever);
            if (Int(wagon, "Top") < wagonTop - 20)
                return ::testing::AssertionSuccess();
            const auto after = CraneBlockSeen(crane);
            if (!before || !after)
                return ::testing::AssertionFailure() << "the crane's block is lost";
            if (*after == *before)
                continue;
            if (seen.count(*after) || std::fabs(after->first - middle()) > std::fabs(before->first - middle())) {
                pull(lever == up ? down : up);
                continue;
            }
            seen.insert(*after);
            kept = true;
            break;
        }
        if (!kept)
            return ::testing::AssertionFailure() << "no lever moves the block on";
    }
    return ::testing::AssertionFailure() << "the wagon did not rise";
}

} // namespace p34screen
