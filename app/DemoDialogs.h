#pragma once
// What the two dialogs of a playback work with: the markers still ahead as list lines, and a time
// typed as [[h:]m:]s counted back from the end of the demo.
#include <list>
#include <string>
#include <vector>

#include "app/DemoFile.h"

namespace Vyrn {

struct DemoMarkerLine {
    std::string text;
    int update = 0;
};

// The markers after the current update, each with the time from it to the end of the demo.
std::vector<DemoMarkerLine> DemoMarkerLines(const std::list<DemoMarker>& markers, int currentUpdate, int demoLength,
                                            int frameTime);
// Seconds of a text of numbers between ':' (1:30 is 90; no digits count 0).
int DemoJumpSeconds(const std::string& text);

} // namespace Vyrn
