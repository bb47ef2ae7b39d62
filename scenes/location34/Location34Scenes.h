#pragma once
// The makers of locations 3 and 4's scenes, handed to GameApp for their states.
void RegisterLocation34Scenes();
