#pragma once
// How the screens of location 2 are entered: one order of steps for all eleven, with the few places
// where a screen differs given as the entry's settings, and the screen's own work handed in where it
// falls (its content, what follows the replay of its state).
#include <functional>
#include <string>
#include <vector>

class TGameScreen;
class THiddenObjectGame;
class TInGameMenuListener;

inline constexpr const char* kZoomFramePicture2 = "screen\\ZoomFrame\\frame_2";
inline constexpr const char* kMiniZoomFramePicture2 = "screen\\miniZoomFrame\\frame_2";
inline constexpr int kNoBackgroundLoop = -1;

struct Location2Entry {
    // The in-game menu's listener (null for a screen without the menu).
    TInGameMenuListener* menuListener = nullptr;
    // The screen's layouts with the screen layers, the main one first.
    std::vector<std::string> layouts;
    // The effect looped behind the screen.
    int backgroundLoop = 0;
    // The sky flight's head: no in-game menu, hint window or list; the strip right after the cursor and
    // the screen's own layouts before the curtain.
    bool shortHead = false;
    // The loop starts before the content is added, not after it.
    bool earlyLoop = false;
    // Started in place of the background loop (a set of ambient sounds).
    std::function<void()> ambience;
    // Only the mini zoom frame hangs over the screen.
    bool miniFrameOnly = false;
    // The screen's objects and widgets, added once the records of the last visit are gone.
    std::function<void()> content;
    // Between the replay of the saved state and the first update.
    std::function<void()> afterReplay;
    // Right after the replay: true when the screen has handed on to another, and the entry ends there.
    std::function<bool()> handsOn;
};

// Enters the screen: the screen cleared and its HUD rebuilt, its layouts, the zoom frames with their
// location-2 pictures, the effects, its records bound to the HUD and emptied, its content, its loop,
// its list, its saved state replayed in full, one update, its folders named, no final action, and the
// fade-in. The screen's own steps after the fade-in follow the call.
void EnterLocation2Screen(THiddenObjectGame& game, TGameScreen& screen, const Location2Entry& entry);
