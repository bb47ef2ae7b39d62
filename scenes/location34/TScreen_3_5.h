#pragma once
// The mine: its search, the carriage over the pit and the pit's own search, the bas-relief of twenty
// stones turned by 2 x 2 blocks and its five diamonds, the helmet's lamp and the bat.
#include <memory>
#include <string>

#include "scenes/common/ViewArgs.h"
#include "scenes/location34/Location34Screen.h"
#include "scenes/location34/TZoom1_3_5.h"

class TTrailer;

class TScreen_3_5 : public TLocation34Screen {
public:
    TScreen_3_5();
    ~TScreen_3_5() override;

    static constexpr int kColumns = 5;
    static constexpr int kRows = 4;

    // ---- THiddenObjectGame ----
    bool MakeHint() override;
    void LoadState(bool sceneOnly) override;
    void OnTargetClick(hxWidget* target) override;
    void OnUsableObjectUsed(UsableObject* record) override;
    void OnAllObjectsFound() override;
    std::vector<std::string> ListResourceFolders(bool withNeighbours) override;

    // ---- TGameScreen ----
    void Save() override;
    void SaveState() override;
    void ShowTask() override;
    bool OnMouseDown(int x, int y, int button, int clickCount) override;

    void RefreshVisuals() override;

    // The bas-relief.
    void ShowZoom2(Open open, Animated animate);
    void RotateBlock(int bx, int by);
    bool CheckBlocks();
    void OnPuzzleButton(hxWidget* sender);
    void OnPuzzleClick(void* info);
    void OnPuzzleSkip(void* info);
    void OnZoom2Close(void* info);
    // The stone lying in a cell, by name ("" for none).
    std::string CellStone(int x, int y) const;

    // The pit.
    void ShowZoom1(Open open, Animated animate);
    void OnZoom1Close(void* info);
    void OnZoom1FoundClosed(void* info);
    void OnTrailerBDone(void* info);
    void OnTrailerCDone(void* info);

    void OnBatClick(void* info);
    void OnSceneFoundClosed(void* info);
    void PlayPuzzleComplete(void* info);

    // The bas-relief's blocks are in place.
    bool m_bZoom2Done1 = false;
    // All five diamonds are set.
    bool m_bZoom2Done2 = false;
    // The bas-relief has been looked at.
    bool m_bPuzzleVisited = false;
    // The carriage has been let down.
    bool m_bCarriageDropped = false;
    // The close-ups open.
    bool m_bZoom1 = false;
    bool m_bZoom2 = false;
    // Which stone lies in each cell, column by column.
    hxWidget* m_pCells[kColumns][kRows] = {};
    // Carriage and bas-relief hints take turns.
    int m_iHintCounter = 0;
    bool m_bBlue = false;
    bool m_bGreen = false;
    bool m_bPurple = false;
    bool m_bRed = false;
    bool m_bYellow = false;
    bool m_bHelmetLight = false;
    bool m_bWheelRepaired = false;
    bool m_bBatPlayed = false;
    bool m_bSwitcherSet = false;
    bool m_bSwitcherDown = false;
    bool m_bPlatesInstalled = false;
    TZoom1_3_5 m_zoom1;

protected:
    MemberList Members() override;
    std::vector<SavedAnimation> SavedAnimations() override;
    std::vector<std::string> ZoomLayouts() override;
    void SetViewLayers() override;
    void AddRecords() override;
    void CloseViews() override;
    void ReopenSavedView() override;
    void BindOwnHud() override;
    void RestorePlayStates(XmlElementRef scene) override;
    void StartSounds();
    void LayLoadedStones();
    void StartLoops() override;
    void UpdateInState() override;

private:
    // Lays every stone on its cell.
    void LayStones();
    void FillHome();
    void OnBlocksAssembled();
    bool AllDiamondsSet() const { return m_bBlue && m_bGreen && m_bPurple && m_bRed && m_bYellow; }
    void TestAllDiamonds();
    void ClickStencil(int colour);
    void ClickSwitcher();
    void ClickWheel();
    void ClickPlates();
    void ClickCarriage();
    void ClickHelmet();
    // The targets a closed zoom gives back.
    void AddPlatesTarget();
    void AddCarriageTarget();
    void CarriageHint();
    void ReliefHint();

    std::unique_ptr<TTrailer> m_pTrailer0305B;
    std::unique_ptr<TTrailer> m_pTrailer0305C;
    std::unique_ptr<ThxFunctorBase> m_pTrailerBEnd;
    std::unique_ptr<ThxFunctorBase> m_pTrailerCEnd;
    // The cell names as saved, written from the grid before a save and read back after a load.
    std::string m_cellNames[kColumns * kRows];
    std::vector<hxCallbackRegistration> m_namedCallbacks;
    // The relief's zoom closed as solved: the puzzle's end plays.
    TZoomFrameEnd m_puzzleComplete{MakeCallback(this, &TScreen_3_5::PlayPuzzleComplete)};
};
