#pragma once
// The task window's lines for each location, read from the progress of the location's scenes, its
// hint maker and the inventory; and location 3's comment when its scenes have nothing to point at.
#include <string>
#include <vector>

// The lines in order (the window shows the first five).
std::vector<std::string> Location1TaskLines();
std::vector<std::string> Location2TaskLines();
std::vector<std::string> Location3TaskLines();
std::vector<std::string> Location4TaskLines();
// The English text of location 3's comment.
const char* Location3HintText();

void ShowLocation1Task();
void ShowLocation2Task();
void ShowLocation3Task();
void ShowLocation4Task();
void GetLocation3Hint();
