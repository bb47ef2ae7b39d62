#pragma once
// Small pieces the scenes of a location share: reading another scene's progress, numbers read from
// widget names, the held item tried on a target, keyed animations and widget properties set by name,
// and the end of a cut-scene played over a scene.
#include <functional>
#include <memory>
#include <initializer_list>
#include <string>
#include <vector>

#include "hogame/GameState.h"

class AnimationContainer;
class THiddenObjectGame;
class TLocation1Hint;
class ThxFunctorBase;

// The shovel has dug and lies on the spot to be taken again: the pickable "showel" shown and made
// afresh under the name the scene gives it (whatever record it had, one visible, clickable record),
// and the shovel gone from the strip and the cursor.
void LeaveShovelInGround(THiddenObjectGame& game, const std::string& shovelName);

// The hint's glow on the centre of a widget of the scene, through the scene's hint manager.
void ShowSceneHintAtWidget(THiddenObjectGame& game, const std::string& widget);

// The progress (m_iCurState) of the scene of another state; 0 for a scene not built, which reads as
// never visited.
int SceneCurState(GameState state);

// The location's hint maker (null without a game).
TLocation1Hint* Location1Hint();

// The file name of the animation whose end runs (the end's info), or "" for any other sender.
std::string EndedAnimationName(void* info);

// The number after the prefix of a name ("nail_12" with "nail_" gives 12), or 0 when the name does
// not start with the prefix, has no digits after it, or the number lies outside first..last (a
// profile can make any widget a target; a number past the scene's table is ignored).
int NumberFromName(const std::string& name, const std::string& prefix, int first, int last);

// What is held on the game cursor when a target is clicked.
enum class ItemOnTarget {
    None,  // nothing held
    Right, // one of the items that fit the target
    Wrong, // something else
};
// The item on the cursor measured against the items that fit; *name gets its widget name.
ItemOnTarget HeldItemFor(const THiddenObjectGame& game, std::initializer_list<const char*> fits,
                     std::string* name = nullptr);
// The held item is used up: it leaves the cursor and the strip.
void UseUpHeldItem(THiddenObjectGame& game);

// A held item at work (a hammer's stroke): its icon in the strip is hidden and the cursor lets it go
// while the stroke lasts; at the stroke's end the icon shows again and the item is back on the cursor
// (unless the work is done and the item stays in the strip).
void BeginItemStroke(THiddenObjectGame& game, const std::string& item);
void EndItemStroke(THiddenObjectGame& game, const std::string& item, bool backOnCursor = true);

// The scene's hint effect on a widget found by name (its centre, on its layer); nothing when the
// loaded layouts lack it.
void HintAtSceneWidget(THiddenObjectGame& game, const std::string& widget);

// A widget property set by name; a widget the loaded layouts lack is skipped and logged.
void SetSceneProperty(const std::string& widget, const char* property, const std::string& value);
void SetSceneVisible(const std::string& widget, bool visible);
// A whole-number property by name: 0 from a widget the loaded layouts lack; a missing widget is not set.
int SceneIntProperty(const std::string& widget, const char* property);
void SetSceneIntProperty(const std::string& widget, const char* property, int value);
// An animation played over its working range, once or looped, with its end (owned by the animation
// from then on); one the data lacks is skipped and logged, and the end is freed. The animation, or
// null.
AnimationContainer* PlaySceneAnimation(const std::string& name, bool loop,
                                       std::unique_ptr<ThxFunctorBase> onEnd = nullptr);
// The animation as the manager holds it, or null: nothing is read from the data to find it (an
// animation made at run time has no file).
AnimationContainer* CachedSceneAnimation(const std::string& name);
// The animation has not stopped; one never played is not playing.
bool IsSceneAnimationPlaying(const std::string& name);

// A scene's hints as an ordered list: the first row that applies gives the hint, and its answer
// (whether a hint was given) is the scene's; false when no row applies.
struct SceneHintRow {
    std::function<bool()> applies;
    std::function<bool()> give;
};
bool GiveFirstHint(std::initializer_list<SceneHintRow> rows);

// The player leaves the location with nothing: the strip emptied, and it no longer slides up on hover.
void EmptySceneInventory();

// A cut-scene over a scene: the strip hidden, slid back in, and the cut-scenes' music (track 4).
void HideSceneHud();
void SlideSceneHudIn();
void PlayCutSceneMusic();

// The end of a cut-scene over a scene: the strip slides back in and the music goes back to track 3.
void PlayMusicTrack3(void* info = nullptr);
std::unique_ptr<ThxFunctorBase> NewPlayMusicTrack3();
