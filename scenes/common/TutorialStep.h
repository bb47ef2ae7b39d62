#pragma once
// One message of a scene's tutorial: its text in the player's language and the widget the tutorial
// window points at. The shore and the hut each keep their messages in order.
#include <string>

struct TutorialStep {
    std::string text;
    std::string widget;
};
