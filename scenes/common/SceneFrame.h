#pragma once
// What every scene after the camp does the same way as it is entered, left and saved: small steps a
// scene calls in its own order, so that each scene's Enter, SaveState and LoadState still read as the
// scene's own. The scenes' game states are theirs, but for the two fade-out ends two locations share.
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "files/XmlDocument.h"
#include "hogame/GameState.h"

class TAmbientSounds;
class TGameScreen;
class THiddenObjectGame;
class THiddenObjectsListInterface;
class TInGameMenuListener;
class ThxFunctorBase;
class TZoomScreenFrame;

// A scene that can name the folders of its resources (for a preload; nothing loads them yet).
class TSceneResourceFolders {
public:
    virtual ~TSceneResourceFolders() = default;
    virtual std::vector<std::string> ListResourceFolders(bool withNeighbours) = 0;
};

// A scene's own folders, followed, when it is asked with its neighbours, by those of the scenes of the
// given states that are built (each asked without theirs; STATE_NONE stands for no scene).
std::vector<std::string> FoldersWithNeighbours(std::vector<std::string> own, bool withNeighbours,
                                               std::span<const GameState> neighbours);
inline std::vector<std::string> FoldersWithNeighbours(std::vector<std::string> own, bool withNeighbours,
                                                      std::initializer_list<GameState> neighbours)
{
    return FoldersWithNeighbours(std::move(own), withNeighbours, std::span(neighbours.begin(), neighbours.size()));
}

inline constexpr const char* kFadeInAnimation = "screen\\fadeinfadeout\\fadein_animation.xml";
inline constexpr const char* kFadeOutAnimation = "screen\\fadeinfadeout\\fadeout_animation.xml";
inline constexpr const char* kLoadingLayout = "screen\\loading\\layout.xml";

// The head of every Enter: all layouts unloaded, the picture list emptied and hidden, the cursor
// started, the curtain, the in-game menu (kind 1 in location 1, 2 in location 2) with this scene as its
// listener, the hint window cleared and restored, the text list laid out, the hint widgets and the
// strip (shown again when a cut-scene left it hidden), and the zoom frames' hover callbacks unless the scene has no zoom frames over it (or sets
// them itself later).
void EnterSceneHead(TInGameMenuListener* menuListener, bool zoomFrameHover = true, int menuKind = 1);
// The first three steps of that head alone: layouts unloaded, picture list emptied, cursor started.
void ClearSceneScreen();

// The layouts loaded in order with the screen layers.
void LoadScreenLayouts(const std::vector<std::string>& layouts);

// OnObjectClick of the scenes after the camp: a click without its widget is not a find.
void ClickObjectOfSender(THiddenObjectGame& game, void* info);

// The wind, looped (Enter starts it before and after the scene's own middle steps).
void StartWindLoop();

// The particle effects' layouts (every scene loads them among its own).
void LoadEffectLayouts();

// The mini zoom frame's area as layer 10 and the zoom frame's as layer 11.
void SetZoomLayerRects();

// The mini zoom frame clips layer 10 and the zoom frame layer 11, or the layers given (0: none; a layer
// a frame clipped before gets its whole rectangle back first). For scenes with views.
void SetZoomFrameLayers(int miniLayer = 10, int zoomLayer = 11);
// One frame clips the given layer (the layer it clipped before gets its whole rectangle back first).
void SetFrameClipLayer(TZoomScreenFrame& frame, int layer);

// The scene's records bound to the HUD (the given object list, the strip with the scene as its
// listener, the cursor, the hint manager with the scene as its hint maker), the fly-out points set,
// and every record of an earlier visit dropped.
void BindSceneHud(THiddenObjectGame& game, THiddenObjectsListInterface* objectList);

// The location's ambient sounds, the same in every scene: the scheduler emptied and filled with its
// four entries, then started.
void StartLocation1Ambience(TAmbientSounds& sounds);
// Location 3's other sets: the shore and the hut (the surf and a gull), the cliff (the jungle's birds
// without the distant drum), the mine and the lava cave (dripping rock and the jungle far off).
enum class Location3Ambience { Shore, Cliff, Mine };
void StartLocation3Ambience(TAmbientSounds& sounds, Location3Ambience set);

// The fade-in played once; its end refreshes the scene (the scene's own Refresh when it has one).
// Without the fade-in the scene is refreshed at once.
void PlaySceneFadeIn(TGameScreen* scene);

// Shared Update: the outlines of the held item, then the ambient sounds.
void UpdateSceneFrame(THiddenObjectGame& game, TAmbientSounds& sounds);

// Shared OnMouseDown: the scene's finds first, then the strip.
bool SceneMouseDown(THiddenObjectGame& game, int x, int y, int button, int clickCount);

// Shared OnAllObjectsFound: every object widget stays hidden, the object and target records go and
// their widgets answer no more clicks.
void EndHiddenObjectPhase(THiddenObjectGame& game);

// The fade-out is playing (a switch of screens is under way).
bool IsFadeOutRunning();

// The way to another state: the loading screen, the fade-out, and at its end GameApp::SetState with
// the state. A second call during the fade-out restarts it with a new end, so the state is still set
// once. Without the fade-out animation the state is set at once.
void FadeOutToState(GameState state);
// The same way with the scene's own end in place of setting a state.
void FadeOutThen(std::unique_ptr<ThxFunctorBase> onEnd);

// GoBack of every scene that has one: nothing while the fade-out runs (a second request cannot start
// a second switch), else sound effect 8 (unless the way is a target of the scene's own, which clicks
// itself), the parent's folders named when asked for (a parent not built is skipped) and the way to
// the parent state. True when it set out.
bool GoBackToState(GameState parent, bool listParentFolders = false, bool changeScreenSound = true);

// The end of the fade-out on a way on: GameApp::SetState with the state (the info is not read).
void GoToState(GameState state);
// The same end as a callback of its own (for a fade-out the scene plays itself).
std::unique_ptr<ThxFunctorBase> NewGoToState(GameState state);
void GoToScreen_2_2(void* info = nullptr);
void GoToScreen_3_3(void* info = nullptr);
void GoToScreen_4_1(void* info = nullptr);
void GoToScreen_4_4(void* info = nullptr);

// GoBack of a scene that has no way back: sound effect 8 unless the fade-out runs, and nothing else.
void PlayGoBackSound();

// OnMouseDown of a scene where no item is used on the picture: the press goes straight to the strip.
bool StripMouseDown(THiddenObjectGame& game, int x, int y, int button, int clickCount);
