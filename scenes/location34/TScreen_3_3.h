#pragma once
// The generator, the hub of location 3: the instruction's six parts to find, the box with the shovel,
// the safe, the wires, the generator with its button panel, the elevator and the hole with the diamond.
#include <memory>
#include <vector>

#include "scenes/common/ViewArgs.h"
#include "scenes/location34/Location34Screen.h"

class TTrailer;
class hxWidget;

class TScreen_3_3 : public TLocation34Screen {
public:
    TScreen_3_3();
    ~TScreen_3_3() override;

    // The safe's combination, wheel by wheel, and the buttons that connect the generator, in the order
    // of pressing.
    static constexpr int kSafeCombination[3] = {7, 3, 9};
    static constexpr int kConnectionCode[4] = {2, 4, 1, 3};
    static constexpr int kColumns = 7;
    static constexpr int kRows = 3;
    static constexpr int kWaterPipes = 19;
    static constexpr int kLavaPipes = 16;

    // ---- THiddenObjectGame ----
    void OnTargetClick(hxWidget* widget) override;
    void OnPickableObjectClick(hxWidget* widget, PickableObject* record) override;
    void OnAllObjectsFound() override;
    std::vector<std::string> ListResourceFolders(bool withNeighbours) override;

    // ---- TGameScreen ----

    // The scene element, in its saved order (the tiles' animations between the stage and the pipes).
    void SaveSceneElement(XmlElementRef scene) override;
    void LoadSceneElement(XmlElementRef scene, bool sceneOnly) override;
    void RefreshVisuals() override;

    // The safe's wheels show its combination.
    bool IsSafeCodeSet() const;

    // The views: open or close, with the frame's tween or at once.
    void ShowZoom1(Open show, Animated animated);
    void ShowZoom2(Open show, Animated animated);
    void ShowZoom3(Open show, Animated animated);
    void ShowZoom4(Open show, Animated animated);
    void ShowPuzzle(Open show, Animated animated);
    void ShowPuzzle2(Open show, Animated animated);

    // Ends of animations and the frames.
    void OnSafeWheelTurned(void* info = nullptr);
    void OnShovelDug(void* info = nullptr);
    void OnGeneratorDoorOpened(void* info = nullptr);
    void OnFoundWindowClosed(void* info = nullptr);
    void GoToScreen_3_1(void* info = nullptr);
    void CloseSolvedZoom(void* info = nullptr);
    void OnSolvedZoomClosed(void* info = nullptr);
    // The pipe puzzle's ends.
    void OnBoilingEnd(void* info = nullptr);
    void OnScrewRemoved(void* info = nullptr);

    // A wire end of the third view: its colour (0 red, 1 green, 2 yellow) and its end (0 or 1).
    void OnWireEndClick(int colour, int end);

    // The pipe puzzle's sliding stage.
    void ShuffleTiles();
    void FindTile(int tile, int& column, int& row) const;
    void ScrambleWaterPipes();
    void ScrambleLavaPipes();
    // The start layout of the stage (the solution with tile 4 one cell to the right).
    static void StartLayout(int map[kColumns][kRows]);
    // Walls where the start has them, tiles 1 to 10 once each and three empty cells.
    static bool IsValidBlockMap(const int map[kColumns][kRows]);

    // ---- progress (saved under these names) ----
    bool m_bZoom1 = false;
    bool m_bZoom2 = false;
    bool m_bZoom3 = false;
    bool m_bZoom4 = false;
    bool m_bPuzzle = false;
    bool m_bPuzzle2 = false;
    bool m_bHole = false;
    bool m_bShovelFound = false;
    // Read back and saved; nothing sets it.
    bool m_bCanFound = false;
    bool m_bElevatorButtonPressed = false;
    bool m_bInstructionsInstalled = false;
    int m_iTrashRemovedCnt = 0;
    bool m_bZoom1LockLeftOpened = false;
    bool m_bZoom1LockRightOpened = false;
    bool m_bZoom1BoxOpened = false;
    // The digits the safe's three wheels show, the selected wheel and the selector's way.
    int m_iSafeCounter0 = 0;
    int m_iSafeCounter1 = 0;
    int m_iSafeCounter2 = 0;
    int m_iSafePointer = 0;
    bool m_bSafePointerBackDirection = false;
    bool m_bZoom2DoorOpened = false;
    // The cut-out and the empty can have been taken from the safe.
    bool m_bCutOutTaken = false;
    bool m_bCanTaken = false;
    bool m_bRedSelected0 = false;
    bool m_bRedSelected1 = false;
    bool m_bGreenSelected0 = false;
    bool m_bGreenSelected1 = false;
    bool m_bYellowSelected0 = false;
    bool m_bYellowSelected1 = false;
    bool m_bRedTwisted = false;
    bool m_bGreenTwisted = false;
    bool m_bYellowTwisted = false;
    // The wires are taped.
    bool m_bWiresTaped = false;
    bool m_bGeneratorDoorOpened = false;
    bool m_bCanOnGeneratorUsed = false;
    bool m_bCutOutSet = false;
    bool m_bLeverSet = false;
    // The generator runs.
    bool m_bGeneratorStarted = false;
    bool m_bButtonsAnimPlayed = false;
    // It feeds the network.
    bool m_bGeneratorConnectedToNetwork = false;
    bool m_bScrewRemoved1 = false;
    bool m_bScrewRemoved2 = false;
    bool m_bScrewRemoved3 = false;
    bool m_bScrewRemoved4 = false;
    bool m_bPuzzlePanelRemoved = false;
    // Its turbine is repaired.
    bool m_bGeneratorFixed = false;
    // The valve lever (0 to 2), the way it moves next (+1 or -1), the selected tile (0: none).
    int m_iRotateCode = 0;
    int m_iRotateDir = 1;
    int m_iDragAndDropID = 0;
    // The sliding stage, [column][row]: -1 wall, 0 empty, 1 to 10 a tile.
    int m_BlockMap[kColumns][kRows] = {};
    // Bit n: instruction part n lies in place.
    int m_iPuzzlePartSet = 0;
    bool m_bInstructionGlued = false;

    // ---- not saved ----
    std::unique_ptr<TTrailer> m_pTrailer0303A;
    // Its end: the strip slides in and the search's music comes back.
    std::unique_ptr<ThxFunctorBase> m_pOpeningEnd;
    hxWidget* m_WaterPipes[kWaterPipes] = {};
    hxWidget* m_LavaPipes[kLavaPipes] = {};
    bool m_WaterPipeStraight[kWaterPipes] = {};
    bool m_LavaPipeStraight[kLavaPipes] = {};
    // The generator buttons pressed since the panel last reset.
    std::vector<int> m_PressedButtons;
    int m_iDraggedPart = 0;
    bool m_bGlueMessageShown = false;

protected:
    MemberList Members() override;
    std::vector<SavedAnimation> SavedAnimations() override;
    std::vector<std::string> ExtraLayouts() override;
    std::vector<std::string> ZoomLayouts() override;
    void SetViewLayers() override;
    void AddRecords() override;
    void CloseViews() override;
    void ReopenSavedView() override;
    void AfterRestore() override;
    void StartSounds();
    void StartLoops() override;
    void AfterEntry() override;
    void UpdateInState() override;

private:
    // The named callbacks of the layouts.
    void OnRed1(void*) { OnWireEndClick(0, 0); }
    void OnRed2(void*) { OnWireEndClick(0, 1); }
    void OnGreen1(void*) { OnWireEndClick(1, 0); }
    void OnGreen2(void*) { OnWireEndClick(1, 1); }
    void OnYellow1(void*) { OnWireEndClick(2, 0); }
    void OnYellow2(void*) { OnWireEndClick(2, 1); }
    void OnPuzzleClick(void* info);
    void OnPuzzleMouseUp(void* info);
    void OnPuzzleMouseEnter(void* info);
    void OnPuzzleMouseLeave(void* info);
    void OnZoom1Close(void* info);
    void OnZoom2Close(void* info);
    void OnZoom3Close(void* info);
    void OnZoom4Close(void* info);
    void OnPuzzleClose(void* info);
    void OnPuzzle2Close(void* info);
    void OnPuzzleSkip(void* info);
    void OnPuzzle2Skip(void* info);

    // The rows of the views reached through a target click; true when the name was theirs and the
    // click ends there (no refresh).
    bool ZoomTargetBeforeGate(const std::string& name);
    void ZoomTargetAfterGate(const std::string& name);
    bool SceneTargetAfterGate(const std::string& name);
    void PressGeneratorButton(const std::string& name);
    // The puzzles' rows reached through a target click.
    void OnScrewClick(const std::string& name);
    void OnInstructionPieceClick(const std::string& name);
    void CheckPressedButtons();
    void PlayButtonResets();
    void TurnSafeWheel();
    void MoveSafeSelector();
    void OpenSafeDoor();
    void CloseSafeDoor();
    void MoveTrash(const std::string& name);
    void OpenCatch(bool left);
    void TapeWires();
    void StartGenerator();
    void UseHeldOnGenerator(const std::string& name);
    // The way to a neighbouring scene (nothing while the fade-out runs).
    void LeaveTo(GameState state);
    void ShowSceneText(const char* text);
    int& SafeCounter(int wheel);
    // Damaged profile values go back to their start values.
    void CheckLoadedValues(const int loadedMap[kColumns][kRows]);

    // The instruction parts and the hints
public:
    // ---- THintMakerInterface, THiddenObjectGame, TGameScreen ----
    bool MakeHint() override;
    bool CanHintPickableObject(std::string widgetName) override;
    void ShowTask() override;
    // Whether the piece (2 to 6) lies unturned close enough to its place; x and y get the place.
    bool IsPartInPlace(int piece, int* x, int* y);
    // The end of the view's tip: the tutorial stays off from then on.
    void DisableTutorialWindow(void* info = nullptr);

private:
    bool SearchTakesMouseDown() override { return !m_bPuzzle; }
    bool OwnMouseDown(int x, int y, int button) override;
    // The pieces' targets and the words as the instruction's view opens or closes.
    void OnPuzzle2Shown(bool open);
    // The carried piece follows the pointer; the others show whether they lie in place.
    void UpdateInstructionPieces();
    void DropCarriedPiece();
    // Every piece in place: the instruction is glued.
    void GlueInstruction();
    void MakeGluedPiecesTargets();
    void GiveSafeHint();
    std::unique_ptr<ThxFunctorBase> m_pDisableTutorial;

    std::vector<hxCallbackRegistration> m_namedCallbacks;
    // The solved zoom's closing end: the pipes show their work.
    TZoomFrameEnd m_solvedZoomClosed{MakeCallback(this, &TScreen_3_3::OnSolvedZoomClosed)};

    // The pipe puzzle
public:
    // The water flows with every water pipe fitting and the lever open; the lava with every lava pipe
    // fitting; the steam reaches the turbine through the tiles.
    bool IsWaterConnected() const;
    bool IsLavaConnected() const;
    bool IsSteamPathComplete() const;
    // A click (or a mouse-up) on a widget of the plant: the tiles, the lever, the pipes.
    void HandlePuzzleClick(hxWidget* sender);
    void HandlePuzzleMouseUp(hxWidget* sender);
    void OnPipePuzzleSolved();
    void OnFlowAnimationEnd(void* info = nullptr);
    // The selected tile follows the pointer, and every tile stands in its cell.
    void DragSelectedTile();

private:
    // The screws become targets while the plant is shown; the skip is offered with the panel off and
    // the generator running.
    void OnPipeViewShown(bool open);
    void StartPipeSkip();
    void TurnPipe(hxWidget* pipe, bool water);
    void MoveValveLever();
    void SelectTile(const std::string& name);
    static bool PipesFit(hxWidget* const* pipes, const bool* straight, int count);
};
