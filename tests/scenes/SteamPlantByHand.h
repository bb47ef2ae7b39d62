#pragma once
// The steam plant (3_3's puzzle) played by a player's mouse as its pictures on the screen show it, for
// fixtures on the game harness: the pipes clicked round, then the tiles slid into the steam's path.
#include <string>

#include "scenes/GameHarness.h"
#include "scenes/PuzzleScreen34.h"
#include "scenes/SteamTilesByEye.h"

namespace p34screen {

template <class Harness>
class WithSteamPlantByHand : public Harness {
protected:
    // The pointer moved off the pipes first; then each pipe of the water's run and of the lava's turned
    // until its openings meet its neighbours', the source's or the boiler's, as drawn.
    ::testing::AssertionResult TurnPipesByHand()
    {
        this->MoveTo(512, 300);
        this->Run(300);
        const auto turnPipe = [this](const std::string& pipe) {
            const bool shown = this->Visible(pipe) && this->ClickShown(pipe);
            this->Run(30);
            return shown;
        };
        if (!TurnPipesByEye(kPlantLayout, "w_", {"p303_button", "boiler"}, turnPipe))
            return ::testing::AssertionFailure() << "the water's pipes do not meet";
        if (!TurnPipesByEye(kPlantLayout, "l_", {"lava_source", "boiler"}, turnPipe))
            return ::testing::AssertionFailure() << "the lava's pipes do not meet";
        return ::testing::AssertionSuccess();
    }
    // Each tile slid as the frame, its pipes in and out and the tiles' arms show them: a press on the
    // tile, the pointer carried to the next cell with the button held, and a let-go.
    ::testing::AssertionResult SlideTilesByHand()
    {
        return SlideSteamTilesByEye(kPlantLayout, "pipe_", [this](int x0, int y0, int x1, int y1) {
            this->Press(x0, y0);
            this->DragTo(x1, y1);
            this->Run(30);
            this->Release(x1, y1);
            this->Run(50);
        });
    }

private:
    static constexpr const char* kPlantLayout = "screen\\Puzzle_3_3a\\layout.xml";
};

} // namespace p34screen
