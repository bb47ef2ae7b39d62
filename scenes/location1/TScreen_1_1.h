#pragma once
// The camp, the first scene of location 1: a panorama wider than the screen where the player picks
// the place for the tent, finds the tent's parts and puts it up, gathers the six mosaic stones and
// works through two close-up views (the barrel, the beehive) and three puzzles (the magnifier path,
// the lianas, the mosaic lock with its cross-beams). The ways lead on to scenes 1_2, 1_3 and 1_5.
//
// The scene's own frame, panorama, restore, state element, targets and hints live in
// TScreen_1_1.cpp; the views in TScreen_1_1_Zoom.cpp and the puzzles in TScreen_1_1_PuzzleA/B/C.cpp.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/ValueUtil.h"
#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"
#include "hogame/GameState.h"
#include "hogame/TGameScreen.h"
#include "hogame/THiddenObjectGame.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/common/LocationScreen.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/ScenePanorama.h"
#include "scenes/common/ViewArgs.h"
#include "sound/AmbientSounds.h"

class TTrailer;
class hxWidget;
template <int Steps>
class TBoxBoxGame;

class TScreen_1_1 : public TLocationScreen {
public:
    TScreen_1_1();
    ~TScreen_1_1() override;

    // The twenty named callbacks, in registration order.
    static const char* const kCallbackNames[20];

    // ---- THiddenObjectGame ----
    bool MakeHint() override;
    void OnObjectClick(void* info) override;
    void OnTargetClick(hxWidget* widget) override;
    void OnPickableObjectClick(hxWidget* widget, PickableObject* record) override;
    void OnUsableObjectClick(hxWidget* widget) override;
    void OnAllObjectsFound() override;

    // ---- TGameScreen ----
    void Update() override;
    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    bool OnMouseUp(int x, int y, int button, int clickCount) override;
    void Leave() override;
    void GoBack() override;
    void ShowTask() override;

    // ---- frame ----
    // The element "Screen_1_1" inside "Screen_1_1_State" (the HUD parts read back beside it).
    void WriteSceneElement(XmlElementRef parent);
    void ReadSceneElement(XmlElementRef parent, bool sceneOnly);
    // Makes every widget, animation and pickable stone agree with the flags.
    void RefreshVisuals() override;
    void RestoreVisuals() { RefreshVisuals(); }
    // The found window with the tent's parts (unless it is open already); its OK starts the building.
    void ShowTentPartsFound();
    // The hidden-object search's found window has closed: the tent's parts go into the inventory.
    void StartTentBuilding(void* info = nullptr);
    // "Target_Tent": the search of the camp begins.
    void StartHiddenObjectSearch();
    // Off to a neighbouring scene through the loading screen and the fade-out.
    void LeaveToState(GameState state);
    void OnFadeOutToScreen_1_2(void* info = nullptr);
    void OnFadeOutToScreen_1_3(void* info = nullptr);
    void OnFadeOutToScreen_1_5(void* info = nullptr);
    // Shows a comment of the camp's text group in the hint window.
    void ShowComment(const char* text);
    // The progress of a neighbouring scene (0 while it has no object).
    static int SceneCurState(GameState state);
    // The end of either camp cut-scene: the music goes back to the search (track 3) and the HUD that
    // the cut-scene hid slides back in. The trailers keep this object without owning it.
    void OnTrailerMusicBack(void* info = nullptr);
    ThxFunctorBase* TrailerEndCallback() { return m_pTrailerEnd.get(); }

    // ---- panorama ----
    void BindScrollCallbacks(bool bind);
    void PointAtWidget(std::string text, std::string widgetName);
    void OnScrollLeftClick(void* info);
    void OnScrollLeftEnter(void* info);
    void OnScrollLeftLeave(void* info);
    void OnScrollRightClick(void* info);
    void OnScrollRightEnter(void* info);
    void OnScrollRightLeave(void* info);
    void OnBackMouseDown(void* info);
    void OnBackMouseDrag(void* info);
    void OnBackMouseUp(void* info);

    // ---- zoom views (TScreen_1_1_Zoom.cpp) ----
    // The view family: open or close, with the frame's tweens or at once.
    void ShowZoom1(Open open, Animated animated);
    void ShowZoom2(Open open, Animated animated);
    void ShowPuzzleA(Open open, Animated animated);
    void ShowPuzzleB(Open open, Animated animated);
    void ShowPuzzleC(Open open, Animated animated);
    // "S11_ZOOM1_CLOSE", "S11_ZOOM2_CLOSE".
    void OnZoom1Close(void* info);
    void OnZoom2Close(void* info);
    // The targets of the zooms, dispatched by OnTargetClick.
    void OnCorkStencilClick();
    void OnPaperStencilClick();
    void OnLensStencilClick();
    // The pickables of the zooms ("zoom_1_hammer", "zoom_2_corkscrew"), dispatched by
    // OnPickableObjectClick; each runs the base behaviour itself where it allows the pick-up.
    void OnHammerClick(hxWidget* widget, PickableObject* record);
    void OnCorkscrewClick(hxWidget* widget, PickableObject* record);
    void OnCorkOut(void* info);
    void OnZoom2ClosedForPuzzleA(void* info);
    void OnPuzzleAClosed(void* info);
    void OnFireZoomOpened(void* info);
    void OnFireStarted(void* info);
    void OnBeesGone(void* info);
    // The restore's rules of the two zooms (run while a zoom is open).
    void RestoreZoomVisuals();

    // ---- puzzle 1_1a (TScreen_1_1_PuzzleA.cpp) ----
    // "S11_PUZZLEA_CLOSE".
    void OnPuzzleAClose(void* info);
    // Target "puzzle_a_magn": the magnifier is taken up.
    void OnMagnifierTargetClick();
    void OnPuzzleAStep(void* info);
    void OnPuzzleATraced(void* info);
    void OnPuzzleAFailed(void* info);
    void OnPartLoopEnd(void* info);
    // "s_1_1_skip_puzzleA".
    void OnSkipPuzzleA(void* info);
    void FadeInWidget(const std::string& name);
    void FadeOutWidget(const std::string& name);
    // The magnifier's part of the scene's hooks, run while m_bMagnifierActive is set.
    // Press: true ends the scene's OnMouseDown at once with the result false.
    bool MagnifierMouseDown(int x, int y, int button, int clickCount);
    // Release: the hook's result.
    bool MagnifierMouseUp(int x, int y, int button, int clickCount);
    // The magnifier step of Update: true ends the update for this frame.
    bool MagnifierStep();
    // The restore's rules of puzzle 1_1a (run while it is open).
    void RestorePuzzleAVisuals();

    // ---- puzzle 1_1b (TScreen_1_1_PuzzleB.cpp) ----
    // "S11_PUZZLEB_CLOSE".
    void OnPuzzleBClose(void* info);
    // Target "puzzleb_machete_stencil".
    void OnMacheteStencilClick();
    void OnLianaTraced(void* info);
    void OnLianaFailed(void* info);
    void OnLianaCutEnd(void* info);
    // "s_1_1_skip_puzzleB".
    void OnSkipPuzzleB(void* info);
    // The trace of the current liana starts (again).
    void StartLianaCut();
    // The restore's rules of puzzle 1_1b (run while it is open).
    void RestorePuzzleBVisuals();

    // ---- puzzle 1_1c (TScreen_1_1_PuzzleC.cpp) ----
    // "S11_PUZZLEC_CLOSE".
    void OnPuzzleCClose(void* info);
    // Target "puzzlec_rock_stencil".
    void OnRockStencilClick();
    int CountInstalledLockParts() const;
    void SetupCrossBeams();
    // "P11C_PUZZLEBLOCKINSERT", "P11C_PUZZLEBLOCK".
    void OnLockPartInsert(void* info);
    void OnMosaicBlockClick(void* info);
    void OnMosaicSolved(void* info);
    void OnRockDestroyed(void* info);
    void OnCrossBeamsSolved(void* info);
    // "s_1_1_skip_puzzleC1", "s_1_1_skip_puzzleC2".
    void OnSkipMosaic(void* info);
    void OnSkipCrossBeams(void* info);
    // The restore's rules of puzzle 1_1c (run while it is open).
    void RestorePuzzleCVisuals();

    // ---- members, in declaration order; a saved member's name is its save key ----
    bool m_bPuzzleC2Solved = false;
    TAmbientSounds m_AmbientSounds;
    std::unique_ptr<TTrailer> m_pTrailerA;
    std::unique_ptr<TTrailer> m_pTrailerB;
    bool m_bTentGameSolved = false;
    bool m_bTentPut = false;
    bool m_bSticksPut = false;
    bool m_bStakesPut = false;
    bool m_bRopesPut = false;
    // Saved and loaded only: the stones' pick-up lives in their pickable objects.
    bool m_bLockPartTaken[6] = {};
    bool m_bLockPartInstalled[6] = {};
    bool m_bLockPartsSolved = false;
    bool m_bPuzzleCSolved = false;
    bool m_bCorkOut = false;
    bool m_bZoom1Solved = false;
    bool m_bRockDestroyed = false;
    bool m_bPaperInstalled = false;
    bool m_bLensInstalled = false;
    bool m_bMachettePut = false;
    int m_iCurLianGame = 1;
    bool m_bLianSkipped = false;
    bool m_bLianCutPlaying = false;
    bool m_bPuzzleASolved = false;
    bool m_bScreen_1_2Solved = false;
    bool m_bZoom2Solved = false;
    bool m_bLockSolved = false;
    bool m_bBeeOut = false;
    bool m_bFireInstalled = false;
    bool m_bMagnifierActive = false;
    bool m_bLightOn = false;
    bool m_bHumanTaken = false;
    bool m_bZoom1 = false;
    bool m_bZoom2 = false;
    bool m_bPuzzleC = false;
    bool m_bPuzzleB = false;
    bool m_bPuzzleA = false;
    std::unique_ptr<TBoxBoxGame<6>> m_pBoxGame;
    int m_iBurnedSegments = 0;
    // Softer than the trip's panorama; the magnifier steps between the glide and the spring.
    TScenePanorama m_Panorama{*this, {4.0f, true, true}};
    // [row - 1][0 for half a, 1 for half b]: true when the half is open.
    bool m_bCell[8][2] = {};
    // The half of the mosaic opened last and not yet matched (row 1 to 8, side 1 a or 2 b; 0 none).
    int m_iPendingBlockRow = 0;
    int m_iPendingBlockSide = 0;

protected:
    // ---- TLocationScreen: the entry's steps ----
    std::vector<std::string> ExtraLayouts() override;
    void AfterSceneLayouts() override;
    std::vector<std::string> ZoomLayouts() override;
    void SetViewLayers() override;
    void AddRecords() override;
    void CloseViews() override;
    void ReopenSavedView() override;
    void StartAmbience() override;
    void StartLoops() override;
    void AfterEntry() override;

    MemberList Members() override;
    void WriteOwn(XmlElementRef scene) override;
    void ReadOwn(XmlElementRef scene) override;
    std::vector<SavedAnimation> SavedAnimations() override;
    void RestorePlayStates(XmlElementRef scene) override;

private:
    void RegisterCallbacks();
    void SetStencilsForTent();
    void PlaceTentPart(const char* stencil, const char* item);

    std::vector<hxCallbackRegistration> m_namedCallbacks;
    std::unique_ptr<ThxFunctorBase> m_pTrailerEnd;

    // zoom views
    // The view family's body (0 zoom 1, 1 zoom 2, 2 puzzle 1_1a, 3 puzzle 1_1b, 4 puzzle 1_1c) and the
    // views' own steps within it.
    void ShowView(int view, bool open, bool animated);
    bool* ViewFlag(int view);
    void ViewFirstClosingStep(int view);
    void ViewClosingSteps(int view);
    void ViewOpeningSteps(int view);
    // Paper and magnifier lie in the beehive: it closes and the magnifier path opens.
    void StartFireSequence();
    void DropHeldItem();
    // (end of zoom views)

    // puzzle 1_1a
    // The opening steps of the view: the 32 paths, the guide's show and the skip offer.
    void OpenPuzzleA();
    // The path is burnt (traced or skipped); the two differ only in the order of the last two steps.
    void SolvePuzzleA(bool skipped);
    // (end of puzzle 1_1a)

    // puzzle 1_1b
    // The view's own opening and closing steps, taken by its restore when the view has opened or closed
    // since the restore's last run; m_bPuzzleBShown is the open state that run saw.
    void PuzzleBOpened();
    void PuzzleBClosed();
    bool m_bPuzzleBShown = false;
    // (end of puzzle 1_1b)

    // puzzle 1_1c
    // Likewise for the lock's view (its closing step is the view family's).
    void PuzzleCOpened();
    bool m_bPuzzleCShown = false;
    // A click on the mosaic the lock still takes (not solved, not vanishing).
    bool MosaicTakesClicks() const;
    // The cross-beams' solved step, handed to the box game, which keeps only a plain pointer.
    std::unique_ptr<ThxFunctorBase> m_pCrossBeamsSolved;
    // (end of puzzle 1_1c)

    // The frames' ends of the beehive and of puzzle 1_1a; each acts only while the camp is played.
    TZoomFrameEnd m_zoom2ClosedForPuzzleA;
    TZoomFrameEnd m_fireZoomOpened;
    TZoomFrameEnd m_puzzleAClosed;
};
