#pragma once
// The gong room with the mouse maze, behind the lion statue (scene 2_4): twelve objects to find (the
// dragon behind the fan, the painting once the gong is struck, the necklace once both stones are in),
// then the rusk for the mouse and the reel it carries into its hole, which opens the maze; the box
// leads to the coin machine. Its ambient set plays in place of a loop.
#include <map>
#include <string>
#include <vector>

#include "layout/hxRegisterCallback.h"
#include "scenes/common/ViewArgs.h"
#include "scenes/location2/Location2Screen.h"
#include "sound/AmbientSounds.h"

class TScreen_2_6 : public TLocation2Screen {
public:
    TScreen_2_6();

    // A cell the maze mouse entered and the way it came in: -2 left, 2 right, -1 up, 1 down.
    struct MazeStep {
        std::string cell;
        int moveKind = 0;
    };
    static constexpr int kStartRow = 5;
    static constexpr int kStartColumn = 15;
    static constexpr int kExitRow = 14;
    static constexpr int kExitColumn = 3;
    static constexpr int kGridSize = 15;
    static constexpr int kCellPitch = 35;
    static constexpr const char* kMoveAnimation = "s26_mouse_animation";
    // A red chalk of the maze: its flag's key (its overlay's name) and its cell.
    struct MazeChalk {
        const char* key;
        const char* cell;
    };
    static const MazeChalk kMazeChalks[9];

    // "cell<row>_<column>" with one or two digits each; false for any other name.
    static bool ParseCellName(const std::string& name, int& row, int& column);
    static std::string CellName(int row, int column);
    // The corner piece's rotation for a cell entered one way and left another.
    static int RopeCornerRotation(int entered, int left);
    // The mouse's rotation for the way it last moved.
    static int MouseRotation(int moveKind);

    void Update() override { UpdateSceneFrame(*this, m_AmbientSounds); }
    bool MakeHint() override;
    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    void ShowTask() override;
    void OnTargetClick(hxWidget* widget) override;
    void OnUsableObjectClick(hxWidget* widget) override;
    void OnUsableObjectUsed(UsableObject* record) override;
    void OnAllObjectsFound() override;
    void RefreshVisuals() override;
    std::vector<SavedAnimation> SavedAnimations() override;

    // ---- the maze ----
    void SetPuzzleZoom(Open open, Animated animated);
    void OnPuzzleZoomClose(void* info = nullptr);
    void OnPuzzleSkip(void* info = nullptr);
    void OnLabirintClick(void* info);
    bool CanMoveTo(int row, int column);
    void MoveMouseTo(int row, int column);
    void OnMouseMoveDone(void* info = nullptr);
    bool IsCellOnPath(const std::string& cell) const;
    void ResetMaze();
    bool AllChalksVisited() const;
    bool ChalkVisited(const std::string& key) const;

    void OnMouseInDone(void* info = nullptr);
    void OnMouseHoverEnter(void* info = nullptr);
    void OnMouseHoverLeave(void* info = nullptr);

    bool m_bMouseSolved = false;
    bool m_bZoomPuzzle = false;
    int m_iCurX = kStartRow;
    int m_iCurY = kStartColumn;
    int m_iTargetX = 0;
    int m_iTargetY = 0;
    std::vector<MazeStep> m_Path;
    std::map<std::string, bool> m_ChalkVisited;
    bool m_bCanMove = true;
    bool m_bStone1Set = false;
    bool m_bStone2Set = false;
    bool m_bRuskSet = false;
    bool m_bReelSet = false;
    bool m_bFanOpened = false;
    bool m_bPaintingOpened = false;
    TAmbientSounds m_AmbientSounds;

protected:
    std::vector<std::string> ExtraLayouts() override;
    void AddRecords() override;
    void StartAmbience() override;
    void AfterRestore() override;
    void AfterEntry() override;
    MemberList Members() override
    {
        return {{"m_bZoomPuzzle", &m_bZoomPuzzle},   {"m_bStone1Set", &m_bStone1Set},
                {"m_bStone2Set", &m_bStone2Set},     {"m_bRuskSet", &m_bRuskSet},
                {"m_bReelSet", &m_bReelSet},         {"m_bMouseSolved", &m_bMouseSolved},
                {"m_bFanOpened", &m_bFanOpened},     {"m_bPaintingOpened", &m_bPaintingOpened}};
    }
    void WriteOwn(XmlElementRef scene) override;
    void ReadOwn(XmlElementRef scene) override;

private:
    // The move's cells from its first cell to its target: the step, and how many cells after the first.
    void MoveLine(int& dRow, int& dColumn, int& count) const;
    void DrawMaze();

    std::vector<hxCallbackRegistration> m_namedCallbacks;
};
