#pragma once
// Hands the game application the makers of location 2's screens, which CreateScenes builds. Call
// before the game application is made.
void RegisterLocation2Scenes();
