// The generator scene's element in the profile: the progress, the instruction parts' places, the
// sliding stage, the kept animations, the pipes' turns, then the search.
#include <cstring>
#include <iterator>

#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"
#include "scenes/location34/Puzzle_3_3a.h"
#include "scenes/location34/Puzzle_3_3b.h"
#include "scenes/location34/TScreen_3_3_Data.h"

using namespace s33;

namespace {

// Highest tile number, used as the top of the range for both m_iDragAndDropID and a saved cell of
// the stage.
constexpr int kTiles = 10;
// Saving and loading both count the parts from here, so part 1 has no place in the profile.
constexpr int kFirstSavedPart = 2;
constexpr int kFramesPerDigit = 4;

// A turn counts around the full circle; a part lies on the screen.
constexpr SavedNumberRange kTurns{0, 359, SavedNumberRange::Outside::Wraps};

// An instruction part's saved properties, their keys' endings and ranges.
struct PartProperty {
    const char* name;
    const char* suffix;
    SavedNumberRange range;
};
// For part 3 these rows give the keys puzzle_3_3b_part_3_rotate, puzzle_3_3b_part_3_left and
// puzzle_3_3b_part_3_top. Changing a suffix would orphan the values in profiles already written.
constexpr PartProperty kPartProperties[] = {
    {"Rotate", "_rotate", kTurns}, {"Left", "_left", {0, 1024}}, {"Top", "_top", {0, 768}}};

std::string PartName(int n) { return "puzzle_3_3b_part_" + std::to_string(n); }

// The pipes' turns: pipe k + 1 of a row is saved under its key with k.
struct PipeRow {
    const char* widget;
    const char* key;
    int count;
};
// The first water pipe is widget w_1 under key WROT0: the widget's number is one more than the
// key's. Both loops over this table must keep k zero-based.
constexpr PipeRow kPipeRows[] = {{"w_", "WROT", TScreen_3_3::kWaterPipes}, {"l_", "LROT", TScreen_3_3::kLavaPipes}};

std::string PipeWidget(const PipeRow& pipes, int k) { return pipes.widget + std::to_string(k + 1); }
std::string PipeKey(const PipeRow& pipes, int k) { return pipes.key + std::to_string(k); }

// Column 2, row 1 gives m_BlockMap21. The indices are joined without a separator, so the keys stay
// distinct while both are single digits.
std::string CellKey(int column, int row) { return "m_BlockMap" + std::to_string(column) + std::to_string(row); }

// Copies the widgets' turns into a plain array, lets Puzzle_3_3a::ScramblePipes change the array,
// then writes the turns back. The puzzle code thus needs no widgets.
void Scramble(hxWidget* const* pipes, int count)
{
    // Both rows share this buffer, so count must not exceed kWaterPipes.
    int turns[TScreen_3_3::kWaterPipes];
    // A null widget still fills its slot, with kMissingPipe, so that the index of each later pipe
    // keeps matching its widget on the way back.
    for (int i = 0; i < count; ++i)
        turns[i] = pipes[i] ? pipes[i]->GetIntByName("Rotate") : Puzzle_3_3a::kMissingPipe;
    Puzzle_3_3a::ScramblePipes(turns, count);
    for (int i = 0; i < count; ++i)
        if (pipes[i])
            pipes[i]->SetIntByName("Rotate", turns[i], 0);
}

} // namespace

// Ties each saved name to the address of a field in this object, so the list must not outlive the
// screen. Numbers carry a range: a saved m_iSafeCounter0 of 12 lies outside 0 to 9 and starts over
// at 0. The direction's range of -1 to 1 still lets 0 through, which CheckLoadedValues handles.
TLocation34Screen::MemberList TScreen_3_3::Members()
{
    return {{"m_iTrashRemovedCnt", &m_iTrashRemovedCnt, 0, static_cast<int>(std::size(kTrash))},
            {"m_bLeverSet", &m_bLeverSet},
            {"m_bCanOnGeneratorUsed", &m_bCanOnGeneratorUsed},
            {"m_bGeneratorDoorOpened", &m_bGeneratorDoorOpened},
            {"m_bGeneratorStarted", &m_bGeneratorStarted},
            {"m_iPuzzlePartSet", &m_iPuzzlePartSet, Bits(Puzzle_3_3b::kComplete)},
            {"m_bInstructionGlued", &m_bInstructionGlued},
            {"m_bCutOutTaken", &m_bCutOutTaken},
            {"m_bCanTaken", &m_bCanTaken},
            {"m_bZoom2DoorOpened", &m_bZoom2DoorOpened},
            {"m_bCutOutSet", &m_bCutOutSet},
            {"m_bZoom1", &m_bZoom1},
            {"m_bZoom2", &m_bZoom2},
            {"m_bZoom3", &m_bZoom3},
            {"m_bZoom4", &m_bZoom4},
            {"m_bPuzzle", &m_bPuzzle},
            {"m_bPuzzle2", &m_bPuzzle2},
            {"m_bMapUsed", &m_bMapUsed},
            {"m_bRedTwisted", &m_bRedTwisted},
            {"m_bGreenTwisted", &m_bGreenTwisted},
            {"m_bYellowTwisted", &m_bYellowTwisted},
            {"m_bHole", &m_bHole},
            {"m_bZoom1BoxOpened", &m_bZoom1BoxOpened},
            {"m_bRedSelected0", &m_bRedSelected0},
            {"m_bRedSelected1", &m_bRedSelected1},
            {"m_bGreenSelected0", &m_bGreenSelected0},
            {"m_bGreenSelected1", &m_bGreenSelected1},
            {"m_bYellowSelected0", &m_bYellowSelected0},
            {"m_bYellowSelected1", &m_bYellowSelected1},
            {"m_bZoom1LockLeftOpened", &m_bZoom1LockLeftOpened},
            {"m_bZoom1LockRightOpened", &m_bZoom1LockRightOpened},
            {"m_bShovelFound", &m_bShovelFound},
            {"m_bCanFound", &m_bCanFound},
            {"m_bGeneratorFixed", &m_bGeneratorFixed},
            {"m_bWiresTaped", &m_bWiresTaped},
            // A damaged lever, tile, wheel or pointer is read as the start value: the numbers make
            // animation names and index the wheels and the stage.
            {"m_iRotateCode", &m_iRotateCode, StartsOver(0, 2, 0)},
            {"m_iRotateDir", &m_iRotateDir, StartsOver(-1, 1, 1)},
            {"m_iDragAndDropID", &m_iDragAndDropID, StartsOver(0, kTiles, 0)},
            {"m_iSafeCounter0", &m_iSafeCounter0, StartsOver(0, 9, 0)},
            {"m_iSafeCounter1", &m_iSafeCounter1, StartsOver(0, 9, 0)},
            {"m_iSafeCounter2", &m_iSafeCounter2, StartsOver(0, 9, 0)},
            {"m_iSafePointer", &m_iSafePointer, StartsOver(0, 2, 0)},
            {"m_bSafePointerBackDirection", &m_bSafePointerBackDirection},
            {"m_bScrewRemoved1", &m_bScrewRemoved1},
            {"m_bScrewRemoved2", &m_bScrewRemoved2},
            {"m_bScrewRemoved3", &m_bScrewRemoved3},
            {"m_bScrewRemoved4", &m_bScrewRemoved4},
            {"m_bPuzzlePanelRemoved", &m_bPuzzlePanelRemoved},
            {"m_bGeneratorConnectedToNetwork", &m_bGeneratorConnectedToNetwork},
            {"m_bInstructionsInstalled", &m_bInstructionsInstalled},
            {"m_bButtonsAnimPlayed", &m_bButtonsAnimPlayed},
            {"m_bElevatorButtonPressed", &m_bElevatorButtonPressed}};
}

// Writes the same keys that LoadSceneElement reads, so the two must change together.
void TScreen_3_3::SaveSceneElement(XmlElementRef scene)
{
    WriteMembers(scene);
    // The parts' turns and positions are taken from the live widgets, not from fields, as are the
    // pipes' turns further down. The layout must therefore still be loaded when the scene is
    // saved.
    for (int n = kFirstSavedPart; n <= kInstructionParts; ++n)
        for (const PartProperty& property : kPartProperties)
            scene.SetAttribute((PartName(n) + property.suffix).c_str(),
                               std::to_string(SceneIntProperty(PartName(n), property.name)));
    for (int column = 0; column < kColumns; ++column)
        for (int row = 0; row < kRows; ++row)
            scene.SetAttribute(CellKey(column, row).c_str(), std::to_string(m_BlockMap[column][row]));
    SaveAnimations(scene);
    for (const PipeRow& pipes : kPipeRows)
        for (int k = 0; k < pipes.count; ++k)
            scene.SetAttribute(PipeKey(pipes, k).c_str(), std::to_string(SceneIntProperty(PipeWidget(pipes, k), "Rotate")));
    THiddenObjectGame::Save(scene);
}

std::vector<TSceneScreen::SavedAnimation> TScreen_3_3::SavedAnimations()
{
    return {std::begin(kSavedAnimations), std::end(kSavedAnimations)};
}

// Fields come first and widgets second, because the wheels' frames and the final refresh are
// worked out from the loaded fields.
void TScreen_3_3::LoadSceneElement(XmlElementRef scene, bool sceneOnly)
{
    THiddenObjectGame::Load(scene, sceneOnly);
    ReadMembers(scene);
    // The map is read into a local copy so that a damaged one can be turned down whole, leaving
    // m_BlockMap as it was.
    int loadedMap[kColumns][kRows];
    // The range is checked for one cell at a time; whether the cells together make a possible
    // stage is left to IsValidBlockMap.
    for (int column = 0; column < kColumns; ++column)
        for (int row = 0; row < kRows; ++row)
            loadedMap[column][row] = ReadStateNumber(scene, CellKey(column, row).c_str(), {Puzzle_3_3a::kWall, kTiles});
    CheckLoadedValues(loadedMap);
    // Everything below touches widgets or animations, which a scene-only load leaves alone. The
    // fields and the map are already in place by now.
    if (sceneOnly)
        return;
    for (int n = kFirstSavedPart; n <= kInstructionParts; ++n)
        for (const PartProperty& property : kPartProperties)
            SetSceneIntProperty(PartName(n), property.name,
                                ReadStateNumber(scene, (PartName(n) + property.suffix).c_str(), property.range));
    RestorePlayStates(scene);
    for (const PipeRow& pipes : kPipeRows)
        for (int k = 0; k < pipes.count; ++k)
            SetSceneIntProperty(PipeWidget(pipes, k), "Rotate", ReadStateNumber(scene, PipeKey(pipes, k).c_str(), kTurns));
    // The wheels' frames have no key of their own: they follow from the digits. A digit of 7 puts
    // its wheel on frame 28.
    for (int wheel = 0; wheel < 3; ++wheel)
        SetSceneIntProperty("zoom_2_n" + std::to_string(wheel + 1), "TileAnimFrameIndex", kFramesPerDigit * SafeCounter(wheel));
    RefreshVisuals();
}

// A profile edited by hand must not stop the lever between its directions nor lay a stage the tiles
// cannot make.
void TScreen_3_3::CheckLoadedValues(const int loadedMap[kColumns][kRows])
{
    // Zero lies between the two directions and passes the range in Members, so it is turned into
    // the start direction here.
    if (m_iRotateDir == 0)
        m_iRotateDir = 1;
    // The size is taken from m_BlockMap because loadedMap, being an array parameter, is really a
    // pointer and sizeof would give the pointer's size.
    if (IsValidBlockMap(loadedMap))
        std::memcpy(m_BlockMap, loadedMap, sizeof(m_BlockMap));
}

// ---- the sliding stage ----

void TScreen_3_3::StartLayout(int map[kColumns][kRows]) { Puzzle_3_3a::StartLayout(map); }

bool TScreen_3_3::IsValidBlockMap(const int map[kColumns][kRows]) { return Puzzle_3_3a::IsValidBlockMap(map); }

// The answer comes back through column and row, looked up in the current m_BlockMap.
void TScreen_3_3::FindTile(int tile, int& column, int& row) const { Puzzle_3_3a::FindTile(m_BlockMap, tile, column, row); }

// Shuffles m_BlockMap in place, so the next save already holds the new stage.
void TScreen_3_3::ShuffleTiles() { Puzzle_3_3a::ShuffleTiles(m_BlockMap); }

// The array and its count must belong to the same row of pipes. Entries may be null, as Scramble
// skips them.
void TScreen_3_3::ScrambleWaterPipes() { Scramble(m_WaterPipes, kWaterPipes); }

void TScreen_3_3::ScrambleLavaPipes() { Scramble(m_LavaPipes, kLavaPipes); }
