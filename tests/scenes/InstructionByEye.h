#pragma once
// The torn instruction as a player sees it in the running game: the board's chalk lines round the
// faded print of each piece's place, and each loose piece's paper laid where the print it carries
// shows. Include after scenes/GameHarness.h.
#include "scenes/PuzzleScreen34.h"

#include <optional>
#include <string>
#include <utility>

namespace p34screen {

// Where a piece goes ("Left", "Top" on the play field) as the board under it shows: its paper on the
// chalk-lined place whose print it matches. Nothing when no picture of the layout shows such a place.
inline std::optional<std::pair<int, int>> PiecePlaceSeen(const std::string& layout, const std::string& piece)
{
    std::string folder = Text(piece, "Image");
    folder = folder.substr(0, folder.find_last_of('\\'));
    const Vyrn::Rgba paper = Shown(piece);
    for (const std::string& under : WidgetsShowing(layout, folder)) {
        if (under == piece)
            continue;
        const Vyrn::Rgba board = Shown(under);
        if (board.width != Int(under, "Width") || board.height != Int(under, "Height"))
            continue;
        if (const auto at = p34reader::PiecePlaceOnBoard(board, paper))
            return std::make_pair(Int(under, "Left") + at->first, Int(under, "Top") + at->second);
    }
    return std::nullopt;
}

} // namespace p34screen
