#pragma once
// Hands the game application the makers of location 1's scenes, which CreateScenes builds. Call
// before the game application is made.
void RegisterLocation1Scenes();
