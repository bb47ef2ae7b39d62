// The generator's steam plant in its view: the four screws and the panel, the water pipes with the
// valve lever, the lava pipes, the boiling, the ten tiles slid into the steam's path, the solving
// and the skip.
#include <string>

#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/THintManager.h"
#include "layout/AnimationContainer.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxWidget.h"
#include "scenes/common/Location3Map.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location34/Puzzle_3_3a.h"
#include "scenes/location34/TScreen_3_3_Data.h"

using namespace s33;

namespace {

// m_BlockMap is declared with this class's dimensions but handed to the functions of Puzzle_3_3a,
// so both must agree on them.
static_assert(TScreen_3_3::kColumns == Puzzle_3_3a::kColumns && TScreen_3_3::kRows == Puzzle_3_3a::kRows);
// PipesFit uses one buffer of kWaterPipes entries for both liquids; more lava pipes than that
// would overrun it.
static_assert(TScreen_3_3::kLavaPipes <= TScreen_3_3::kWaterPipes);

constexpr const char* kScrewdriver = "inventory_screwdriver";
constexpr const char* kSkipCallback = "on_3_3_puzzle_skip";
// The screw's number, from 1, follows this prefix. OnPipeViewShown builds the names and
// OnScrewClick reads the number back.
constexpr const char* kScrewTarget = "p303_TargetScrew";
constexpr int kScrews = 4;
constexpr int kScrewSound = 83;
constexpr int kTurnSound = 3;

constexpr const char* kPanelFall = "screen\\Puzzle_3_3A\\panel_fall.xml";
constexpr const char* kWaterAnimation = "Screen\\Puzzle_3_3A\\water_animation.xml";
constexpr const char* kLavaAnimation = "Screen\\Puzzle_3_3A\\lava_animation.xml";
constexpr const char* kBoiling = "Screen\\Puzzle_3_3A\\boiling.xml";
constexpr const char* kRedToYellow = "Screen\\Puzzle_3_3A\\red_to_yell.xml";
constexpr const char* kBoilingLoop = "Screen\\Puzzle_3_3A\\boiling_2.xml";
constexpr const char* kSteamReady = "screen\\Puzzle_3_3A\\puzzle_part2.xml";
constexpr const char* kYellowToGreen = "Screen\\Puzzle_3_3A\\yell_to_green.xml";
constexpr const char* kTurbine = "Screen\\Puzzle_3_3A\\turbine_2.xml";
constexpr const char* kLeverOpening = "Screen\\Puzzle_3_3A\\pipe_2_3.xml";

std::string ScrewAnimation(int screw) { return "screen\\Puzzle_3_3A\\screw_" + std::to_string(screw) + ".xml"; }
std::string TileWidget(int tile) { return "pipe_" + std::to_string(tile); }

// Matches anywhere in the name, not just at its start, so a new widget whose name happens to
// contain "w_" or "l_" would be handled as a pipe.
bool Contains(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

THintManager* HintButton() { return gGameApp ? gGameApp->m_HintManager.get() : nullptr; }

} // namespace

// ---- the view ----

void TScreen_3_3::OnPipeViewShown(bool open)
{
    for (int screw = 1; screw <= kScrews; ++screw) {
        const std::string target = kScrewTarget + std::to_string(screw);
        if (open)
            AddTargetObject(target, kActionCursor);
        else
            RemoveTargetObject(target);
    }
    // The skip is offered only when the pipes can be played: generator running and panel off. If
    // the panel comes off while the view is open, OnScrewRemoved starts the skip instead.
    if (open && m_bGeneratorStarted && m_bPuzzlePanelRemoved)
        StartPipeSkip();
    else if (!open)
        if (THintManager* hints = HintButton())
            hints->EndSkipMode();
}

void TScreen_3_3::StartPipeSkip()
{
    if (THintManager* hints = HintButton())
        hints->StartSkipMode(kSkipCallback);
}

// ---- the screws and the panel ----

void TScreen_3_3::OnScrewClick(const std::string& name)
{
    const int screw = NumberFromName(name, kScrewTarget, 1, kScrews);
    const ItemOnTarget item = HeldItemFor(*this, {kScrewdriver});
    // An empty hand gets the advice; a wrong item ends at the next test with no words from here.
    if (item == ItemOnTarget::None) {
        ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), "It seems I should use screw-driver here..."));
        return;
    }
    // A name without a valid screw number gives 0, which would index before the start of the array
    // below.
    if (item != ItemOnTarget::Right || screw == 0)
        return;
    BeginItemStroke(*this, kScrewdriver);
    // Pointers to the four flags let the number choose one: screw 3 sets removed[2], which is
    // m_bScrewRemoved3. The flag is set and the target removed before the animation ends, so the
    // same screw does not take a second click meanwhile.
    bool* removed[kScrews] = {&m_bScrewRemoved1, &m_bScrewRemoved2, &m_bScrewRemoved3, &m_bScrewRemoved4};
    *removed[screw - 1] = true;
    RefreshVisuals();
    RemoveTargetObject(name);
    PlaySceneAnimation(ScrewAnimation(screw), false, MakeCallback(this, &TScreen_3_3::OnScrewRemoved));
    PlayGameSound(kScrewSound);
}

// Runs at the end of a screw's animation and closes the stroke begun in OnScrewClick. After the
// last screw the screwdriver leaves the inventory and the panel falls.
void TScreen_3_3::OnScrewRemoved(void*)
{
    const bool allOut = m_bScrewRemoved1 && m_bScrewRemoved2 && m_bScrewRemoved3 && m_bScrewRemoved4;
    EndItemStroke(*this, kScrewdriver, !allOut);
    if (!allOut)
        return;
    if (m_pInventory)
        m_pInventory->RemoveItem(kScrewdriver);
    PlaySceneAnimation(kPanelFall, false);
    m_bPuzzlePanelRemoved = true;
    if (m_bGeneratorStarted)
        StartPipeSkip();
    RefreshVisuals();
}

// ---- the pipes, the lever and the tiles ----

void TScreen_3_3::OnPuzzleClick(void* info) { HandlePuzzleClick(hxCallbackSender(info)); }

void TScreen_3_3::OnPuzzleMouseUp(void* info) { HandlePuzzleMouseUp(hxCallbackSender(info)); }

// Sorts a click by the sender's name: a steam tile, the valve lever, or a water or lava pipe. Each
// refused move returns early, so the turning sound and the check for a solved puzzle are reached
// only by clicks that got through. A null sender counts as an empty name and matches none of them.
void TScreen_3_3::HandlePuzzleClick(hxWidget* sender)
{
    const std::string name = sender ? sender->GetName() : std::string();
    if (Contains(name, "pipe_")) {
        if (!m_bGeneratorStarted) {
            ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), "The generator is off..."));
            return;
        }
        // The tiles stay locked until both liquids flow, so the steam path is always the last
        // stage of a game played by hand.
        if (!IsWaterConnected() || !IsLavaConnected()) {
            ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), "There's no steam in the system..."));
            return;
        }
        // A click while a tile is carried only puts it down; it does not pick up the tile under
        // the pointer. A finished path gives out no more tiles.
        if (m_iDragAndDropID != 0)
            m_iDragAndDropID = 0;
        else if (IsSteamPathComplete())
            return;
        else
            SelectTile(name);
    } else {
        m_iDragAndDropID = 0;
    }
    if (Contains(name, "p303_button")) {
        // Once the water flows the lever is fixed, so a finished stage cannot be undone. The pipes
        // below are held in the same way, each liquid by its own test.
        if (IsWaterConnected())
            return;
        MoveValveLever();
    } else if (Contains(name, "w_") || Contains(name, "l_")) {
        const bool water = Contains(name, "w_");
        if (!m_bGeneratorStarted) {
            ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), "The generator is off..."));
            return;
        }
        if (water ? IsWaterConnected() : IsLavaConnected())
            return;
        TurnPipe(sender, water);
    }
    PlayGameSound(kTurnSound);
    if (IsSteamPathComplete() && IsWaterConnected() && IsLavaConnected())
        OnPipePuzzleSolved();
}

// Reads the number after "pipe_", whose length is the 5 added here; the caller has already found
// that part in the name. "pipe_10" goes from 1 to 10. The loop stops as soon as the number passes
// kTiles, so a long run of digits cannot overflow, and a name without digits gives 0, no tile.
void TScreen_3_3::SelectTile(const std::string& name)
{
    const size_t digits = name.find("pipe_") + 5;
    int tile = 0;
    for (size_t i = digits; i < name.size() && name[i] >= '0' && name[i] <= '9' && tile <= Puzzle_3_3a::kTiles; ++i)
        tile = tile * 10 + (name[i] - '0');
    // Only a tile of the frame can be carried: another number would be looked for in vain.
    m_iDragAndDropID = tile <= Puzzle_3_3a::kTiles ? tile : 0;
}

// The lever's next position depends on where it stands and which way it last moved. Both are
// stored before IsWaterConnected is asked, because that reads m_iRotateCode; the animation is
// chosen by the pair of old and new positions.
void TScreen_3_3::MoveValveLever()
{
    const Puzzle_3_3a::LeverMove move = Puzzle_3_3a::MoveLever(m_iRotateCode, m_iRotateDir);
    m_iRotateCode = move.to;
    m_iRotateDir = move.dir;
    PlaySceneAnimation(Puzzle_3_3a::LeverAnimation(move.from, move.to), false);
    if (IsWaterConnected())
        PlaySceneAnimation(kWaterAnimation, false, MakeCallback(this, &TScreen_3_3::OnFlowAnimationEnd));
}

// The pipe is not tested for null: the caller got here through a name read from it. Only the
// liquid just turned is tested, so the other one's animation is not started again.
void TScreen_3_3::TurnPipe(hxWidget* pipe, bool water)
{
    pipe->SetIntByName("Rotate", Puzzle_3_3a::TurnPipe(pipe->GetIntByName("Rotate")), 0);
    if (water && IsWaterConnected())
        PlaySceneAnimation(kWaterAnimation, false, MakeCallback(this, &TScreen_3_3::OnFlowAnimationEnd));
    else if (!water && IsLavaConnected())
        PlaySceneAnimation(kLavaAnimation, false, MakeCallback(this, &TScreen_3_3::OnFlowAnimationEnd));
}

// Letting the button go over a tile ends the drag. The solved check is repeated here because
// DragSelectedTile changes the map between clicks, and a drag can complete the path.
void TScreen_3_3::HandlePuzzleMouseUp(hxWidget* sender)
{
    if (sender && Contains(sender->GetName(), "pipe_") && m_iDragAndDropID != 0)
        m_iDragAndDropID = 0;
    if (IsSteamPathComplete() && IsWaterConnected() && IsLavaConnected())
        OnPipePuzzleSolved();
}

// m_BlockMap holds the truth and the widgets follow it. The carried tile is first moved within the
// map, then every tile is set to the corner of its cell, so code that rearranges tiles needs to
// write the map alone. Cells that are not above 0 hold no tile.
void TScreen_3_3::DragSelectedTile()
{
    if (m_iDragAndDropID != 0)
        Puzzle_3_3a::DragTile(m_BlockMap, m_iDragAndDropID, GetMouseX(), SceneMouseY());
    for (int column = 0; column < kColumns; ++column)
        for (int row = 0; row < kRows; ++row)
            if (m_BlockMap[column][row] > 0) {
                const std::string tile = TileWidget(m_BlockMap[column][row]);
                SetSceneProperty(tile, "Left", std::to_string(Puzzle_3_3a::CellLeft(column)));
                SetSceneProperty(tile, "Top", std::to_string(Puzzle_3_3a::CellTop(row)));
            }
}

// ---- the flows ----

bool TScreen_3_3::PipesFit(hxWidget* const* pipes, const bool* straight, int count)
{
    int turns[kWaterPipes];
    // A pipe whose widget was not found is passed on as kMissingPipe, which keeps the remaining
    // turns lined up with the straight flags.
    for (int i = 0; i < count; ++i)
        turns[i] = pipes[i] ? pipes[i]->GetIntByName("Rotate") : Puzzle_3_3a::kMissingPipe;
    return Puzzle_3_3a::PipesFit(turns, straight, count);
}

// Water needs the lever's position as well as the pipes; lava depends on its pipes alone. Both are
// worked out anew from the widgets at each call, so there is no stored result to keep up to date.
bool TScreen_3_3::IsWaterConnected() const
{
    return Puzzle_3_3a::WaterFlows(PipesFit(m_WaterPipes, m_WaterPipeStraight, kWaterPipes), m_iRotateCode);
}

bool TScreen_3_3::IsLavaConnected() const { return PipesFit(m_LavaPipes, m_LavaPipeStraight, kLavaPipes); }

bool TScreen_3_3::IsSteamPathComplete() const { return Puzzle_3_3a::IsSteamPathComplete(m_BlockMap); }

// The boiling starts when the later of the two flows has run its animation.
void TScreen_3_3::OnFlowAnimationEnd(void*)
{
    // Both flows share this callback. If the water ends while the lava is not connected, or is
    // still running, nothing happens; the lava's own end then passes all four tests and starts the
    // boiling.
    if (!IsWaterConnected() || !IsLavaConnected() || IsSceneAnimationPlaying(kWaterAnimation) ||
        IsSceneAnimationPlaying(kLavaAnimation))
        return;
    PlaySceneAnimation(kBoiling, false, MakeCallback(this, &TScreen_3_3::OnBoilingEnd));
    PlaySceneAnimation(kRedToYellow, false);
}

void TScreen_3_3::OnBoilingEnd(void*)
{
    PlaySceneAnimation(kBoilingLoop, true);
    PlaySceneAnimation(kSteamReady, false);
    ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), "Now I can direct steam to turbine."));
}

// ---- solved ----

void TScreen_3_3::OnPipePuzzleSolved()
{
    // Clicks, mouse releases and the skip all lead here, and the puzzle stays solved afterwards.
    // The flag lets the ending run once.
    if (m_bGeneratorFixed)
        return;
    // The view is closed by this animation's callback, so the player sees it run to its end first.
    PlaySceneAnimation(kYellowToGreen, false, MakeCallback(this, &TScreen_3_3::CloseSolvedZoom));
    PlaySceneAnimation(kTurbine, true);
    m_bGeneratorFixed = true;
    RemoveTargetObject("Target_Generator");
    RefreshVisuals();
    if (gGameApp)
        gGameApp->m_SoundEffects.PlayTaskDone();
}

// Writes the solved state straight into the map, the pipes and the lever, then takes the usual
// ending. OnPipePuzzleSolved does not check the layout itself, so the state has to be set here.
void TScreen_3_3::OnPuzzleSkip(void*)
{
    if (m_bGeneratorFixed)
        return;
    Puzzle_3_3a::SolutionLayout(m_BlockMap);
    for (hxWidget* pipe : m_WaterPipes)
        if (pipe)
            pipe->SetIntByName("Rotate", 0, 0);
    for (hxWidget* pipe : m_LavaPipes)
        if (pipe)
            pipe->SetIntByName("Rotate", 0, 0);
    PlaySceneAnimation(kLeverOpening, false);
    // Set directly, since the skip does not go through MoveValveLever, and set before the water
    // animation, whose callback asks IsWaterConnected.
    m_iRotateCode = 2;
    PlaySceneAnimation(kWaterAnimation, false, MakeCallback(this, &TScreen_3_3::OnFlowAnimationEnd));
    PlaySceneAnimation(kLavaAnimation, false);
    OnPipePuzzleSolved();
    if (THintManager* hints = HintButton())
        hints->EndSkipMode();
    RefreshVisuals();
}
