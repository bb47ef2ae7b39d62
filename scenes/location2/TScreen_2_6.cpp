/*
 * Runs a search room whose progress unlocks two puzzles, a mouse maze shown in a zoom and a coin
 * machine that is a scene of its own. AddRecords sets up the search; clicks and used objects then
 * set progress flags, and RefreshVisuals works out the look of the room from them, so a flag has
 * to change before the refresh. The end of the search adds the rusk's target, the rusk adds the
 * mouse's, and the reel starts the animation whose end opens the maze. Members covers the simple
 * flags for saving, while WriteOwn and ReadOwn carry the mouse's place, the chalks and the path.
 */
#include "scenes/location2/TScreen_2_6.h"

#include <iterator>

#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/THintManager.h"
#include "hogame/THintWindow.h"
#include "hogame/TLocation2Hint.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"
#include "scenes/common/SceneView.h"
#include "scenes/location2/TPuzzle_2_6B.h"
#include "scenes/location2/TScreen_2_4.h"

namespace {

constexpr const char* kTextGroup = "screen_2_6";
const Location2Row kRow = {
    .name = "Screen_2_6",
    .textGroup = kTextGroup,
    .parent = STATE_SCREEN_2_4,
    .canGoBack = true,
    .listParentFolders = true,
    .tasks = SceneTasks::Location2,
    .mainLayout = "screen\\Screen_2_6\\layout.xml",
    .backgroundLoop = kNoBackgroundLoop,
};

constexpr const char* kMazeLayout = "screen\\Puzzle_2_6A\\layout.xml";
constexpr const char* kMouseIn = "screen\\Screen_2_6\\mouse_in.xml";
constexpr const char* kMouseOut = "screen\\Screen_2_6\\mouse_out.xml";
constexpr const char* kFan = "screen\\Screen_2_6\\fan.xml";
constexpr const char* kPainting = "screen\\screen_2_6\\painting.xml";
constexpr const char* kRusk = "inventory_rusk";
constexpr const char* kReel = "inventory_reel_and_hook";
constexpr int kActionCursor = 2;
constexpr int kZoomCursor = 13;
constexpr int kHandCursor = 14;
constexpr int kGongSound = 72;

// The play states the scene keeps, in their saved order; read back in it too, but the mouse comes out
// before it can go in.
constexpr TSceneScreen::SavedAnimation kSavedAnimations[] = {
    {kMouseIn, "mouse_in", TSceneScreen::End<&TScreen_2_6::OnMouseInDone>},
    {kMouseOut, "mouse_out", nullptr, false, true},
    {kFan, "fan"},
    {kPainting, "painting"},
};

// Each pair is the name looked up in the text table and the widget to click. AddRecords keeps
// eight of these ten.
constexpr const char* kOrdinaryObjects[][2] = {
    {"Bell", "i_bell"},       {"Binoculars", "i_binoculars"}, {"Bird", "i_bird"},   {"Flag", "i_flag"},
    {"Garnet", "i_garnet"},   {"Hand", "i_hand"},             {"Sausage", "i_sausage"}, {"Shell", "i_shell"},
    {"Statuette", "i_statuette"}, {"Tomato", "i_tomato"},
};

// Null without a game object, and also when the scene stored under that state is absent or of
// another type.
TPuzzle_2_6B* CoinMachine()
{
    return gGameApp ? dynamic_cast<TPuzzle_2_6B*>(gGameApp->GetScene(STATE_PUZZLE_2_6B)) : nullptr;
}

// A machine that can't be found counts as not done, so its target, particles and hint stay on.
bool CoinMachineDone()
{
    const TPuzzle_2_6B* machine = CoinMachine();
    return machine && machine->m_bPuzzleDone;
}

} // namespace

TScreen_2_6::TScreen_2_6() : TLocation2Screen(kRow)
{
    using Fn = void (TScreen_2_6::*)(void*);
    // Names and handlers are paired by position: the third name, "s2_6OnLabirintClick", calls the
    // third handler. A new callback needs its entry at the same place in both arrays and both
    // sizes raised.
    static constexpr const char* kNames[5] = {"S26_PUZZLE_CLOSE", "p_2_6a_skip", "s2_6OnLabirintClick",
                                              "s_2_6_mouse_enter", "s_2_6_mouse_leave"};
    static constexpr Fn kHandlers[5] = {&TScreen_2_6::OnPuzzleZoomClose, &TScreen_2_6::OnPuzzleSkip,
                                        &TScreen_2_6::OnLabirintClick, &TScreen_2_6::OnMouseHoverEnter,
                                        &TScreen_2_6::OnMouseHoverLeave};
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

std::vector<std::string> TScreen_2_6::ExtraLayouts() { return {kMazeLayout}; }

void TScreen_2_6::AddRecords()
{
    SetZoomFrameLayers();
    for (int i = 1; i <= 5; ++i)
        AddHintObject("hint_" + std::to_string(i), true, false);
    for (const auto& object : kOrdinaryObjects)
        AddHiddenObject(gLocTable.GetHOItem(object[0]), object[1], 0, "", true, true, false, false);
    // The random choice is made while only the ordinary objects are listed. The four added after
    // it are needed for the story and so are in each search: 8 + 4 gives twelve to find.
    KeepRandomHiddenObjects(8);
    AddHiddenObject(gLocTable.GetHOItem("Autogenous Welder"), "i_autogen", 0, "", true, true, false, false);
    AddHiddenObject(gLocTable.GetHOItem("Dragon"), "i_dragon", 0, "", true, true, false, true);
    AddHiddenObject(gLocTable.GetHOItem("Painting"), "painting", 0, "", true, true, false, true);
    // Differs from the records above in its first flag, false: the necklace can't be taken until
    // OnUsableObjectUsed makes it accessible with the second stone.
    AddHiddenObject(gLocTable.GetHOItem("Necklance"), "neck", 0, "", false, true, false, true);
    // Both stay out of sight until their cover is dealt with: the fan's click shows the dragon,
    // the gong's stroke shows the painting.
    HideSubObject("i_dragon");
    HideSubObject("painting");
    AddTargetObject("Target_Back", 5);
    AddTargetObject("fan", kHandCursor);
    AddUsableObject("kalatushka", "Target_Gong", true, kHandCursor, false);
    AddUsableObject("neck_stone_1", "Target_Necklace1", true, kHandCursor, false);
    AddUsableObject("neck_stone_2", "Target_Necklace2", true, kHandCursor, false);
}

void TScreen_2_6::StartAmbience()
{
    // Emptied first, so that running this again doesn't add the same four voices a second time.
    m_AmbientSounds.m_entries.clear();
    static constexpr int32_t kDemonVoices[] = {68, 69, 70, 71};
    m_AmbientSounds.AddSet(kDemonVoices, 4, 40.0f);
    m_AmbientSounds.Start();
    ResetMaze();
    SetPuzzleZoom(kClose, kAtOnce);
}

void TScreen_2_6::AfterRestore()
{
    // A maze that was open when the game was saved comes back open, without the zoom animation.
    ReopenFirstSavedView({{&m_bZoomPuzzle, [this](Open open, Animated animated) { SetPuzzleZoom(open, animated); }}},
                         kAtOnce);
    PlaySceneAnimation("screen\\screen_2_6\\sun.xml", true);
    PlaySceneAnimation("screen\\screen_2_6\\loop.xml", true);
}

void TScreen_2_6::AfterEntry()
{
    // The machine is finished in another scene, so its result is picked up here on entry. Once it
    // is done, the box no longer leads there.
    if (CoinMachineDone())
        RemoveTargetObject("Target_PuzzleBudha");
    RefreshVisuals();
}

void TScreen_2_6::ShowTask()
{
    // The open maze has a task text of its own; otherwise the location's usual task is shown.
    if (!m_bZoomPuzzle) {
        TLocation2Screen::ShowTask();
        return;
    }
    if (THintWindow* window = GameHintWindow())
        window->ShowTaskWindow(
            {gLocTable.Get(kTextGroup, "Move the mouse through all red chalks in maze without crossing its own path.")},
            false);
}

bool TScreen_2_6::OnMouseDown(int x, int y, int button, int clickCount)
{
    // With the maze open the room's own click handling is passed over, so objects behind the zoom
    // can't be hit. The inventory still gets the click in both cases, unless the room has already
    // used it.
    if (!m_bZoomPuzzle && HandleMouseDown(x, y))
        return true;
    return m_pInventory ? m_pInventory->OnMouseDown(x, y, button, clickCount) : false;
}

// Works in two parts. The mouse and the rusk's place look at the held item; the targets after them
// answer only an empty cursor. The first two names match nothing in the second part, so falling
// through to it is harmless.
void TScreen_2_6::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    const std::string name = widget->GetName();
    if (name == "Target_Mouse") {
        switch (HeldItemFor(*this, {kReel})) {
        case ItemOnTarget::None:
            ShowComment("How can I use mouse?");
            break;
        case ItemOnTarget::Right:
            // The target goes before the animation starts, so a second click can't send the mouse
            // in twice. The maze isn't opened here but in OnMouseInDone, when the animation ends.
            RemoveTargetObject("Target_Mouse");
            UseUpHeldItem(*this);
            PlaySceneAnimation(kMouseIn, false, MakeCallback(this, &TScreen_2_6::OnMouseInDone));
            m_bReelSet = true;
            RefreshVisuals();
            break;
        case ItemOnTarget::Wrong:
            break;
        }
    } else if (name == "Target_Rusk") {
        switch (HeldItemFor(*this, {kRusk})) {
        case ItemOnTarget::None:
            ShowComment("It seems I could place something here...");
            break;
        case ItemOnTarget::Right:
            RemoveTargetObject("Target_Rusk");
            // The mouse becomes a target only now, which forces the order: the reel can't be given
            // before the rusk.
            AddTargetObject("Target_Mouse", kActionCursor);
            if (TLocation2Hint* location = GameLocation2Hint())
                location->m_bRuskInstalled = true;
            UseUpHeldItem(*this);
            PlaySceneAnimation(kMouseOut, false);
            m_bRuskSet = true;
            RefreshVisuals();
            break;
        case ItemOnTarget::Wrong:
            break;
        }
    }
    // With anything on the cursor, the fan, the maze, the box and the way back don't react.
    // Striking the gong isn't handled here either: that arrives through OnUsableObjectUsed.
    if (HeldItemFor(*this, {}) != ItemOnTarget::None)
        return;
    if (name == "Target_Gong") {
        ShowComment("Gong can be used somehow...");
    } else if (name == "fan") {
        PlaySceneAnimation(kFan, false);
        ShowSubObject("i_dragon");
        // One click is enough for the fan. Its target goes, and m_bFanOpened moves the hints on to
        // the gong.
        RemoveTargetObject("fan");
        m_bFanOpened = true;
    } else if (name == "Target_Puzzle") {
        SetPuzzleZoom(kOpen, kAnimated);
    } else if (name == "Target_PuzzleBudha") {
        FadeOutToState(STATE_PUZZLE_2_6B);
    } else if (name.find("Target_Back") != std::string::npos) {
        FadeOutToState(STATE_SCREEN_2_4);
    }
}

// The target that fits the held stone lies on top.
void TScreen_2_6::OnUsableObjectClick(hxWidget* widget)
{
    const std::string name = widget ? widget->GetName() : std::string();
    // Picking "neck_stone_2" gives the second target 51 and the first 50. Other objects, or a null
    // widget with its empty name, skip this and go straight to the base handler.
    if (name == "neck_stone_1" || name == "neck_stone_2") {
        const bool first = name == "neck_stone_1";
        SetSceneProperty("Target_Necklace1", "zOrder", first ? "51" : "50");
        SetSceneProperty("Target_Necklace2", "zOrder", first ? "50" : "51");
    }
    THiddenObjectGame::OnUsableObjectClick(widget);
}

void TScreen_2_6::OnUsableObjectUsed(UsableObject* record)
{
    if (record) {
        const std::string& used = record->widgetName;
        const std::string& on = record->onWidgetName;
        if (used == "kalatushka" && on == "Target_Gong") {
            PlaySceneAnimation(kPainting, false);
            PlayGameSound(kGongSound);
            ShowSubObject("painting");
            m_bPaintingOpened = true;
        } else if ((used == "neck_stone_1" && on == "Target_Necklace1") ||
                   (used == "neck_stone_2" && on == "Target_Necklace2")) {
            // The reference picks the flag to set and the copy tells whether the other stone is
            // already in, so the stones may come in either order. Second stone first: other is
            // false and the necklace stays locked; then the first stone finds other true and
            // unlocks it.
            bool& set = used == "neck_stone_1" ? m_bStone1Set : m_bStone2Set;
            const bool other = used == "neck_stone_1" ? m_bStone2Set : m_bStone1Set;
            set = true;
            if (other)
                SetSubObjectAccessible("neck");
            RefreshVisuals();
        }
    }
    THiddenObjectGame::OnUsableObjectUsed(record);
}

// Closes the search and starts the puzzle stage: the box and the rusk's place become targets, and
// the welder and the painting go to the inventory. The other finds are not handed over.
void TScreen_2_6::OnAllObjectsFound()
{
    HideAllObjectWidgets();
    ResetHiddenObjectGame(false, false, false, true);
    AddTargetObject("Target_PuzzleBudha", kZoomCursor);
    AddTargetObject("Target_Rusk", kActionCursor);
    if (TLocation2Hint* location = GameLocation2Hint())
        location->m_bAutogenPicked = true;
    if (m_pInventory) {
        m_pInventory->AddItem(gLocTable.GetHOItem("Autogen"), "inventory_autogen", 0, true, true);
        m_pInventory->AddItem(gLocTable.GetHOItem("Painting"), "inventory_painting", 0, true, true);
    }
    if (gGameApp)
        gGameApp->m_FoundWindow.Show({"inventory_autogen", "inventory_painting"}, nullptr);
    // Set before the refresh, because the particles at the box show only for a state other than 0.
    m_iCurState = 1;
    RefreshVisuals();
}

// The target is added as well as the zoom opened, so the player can come back to the maze after
// closing it.
void TScreen_2_6::OnMouseInDone(void*)
{
    AddTargetObject("Target_Puzzle", kZoomCursor);
    SetPuzzleZoom(kOpen, kAnimated);
}

void TScreen_2_6::OnMouseHoverEnter(void*) { PlaySceneAnimation("screen\\Screen_2_6\\m1.xml", false); }

void TScreen_2_6::OnMouseHoverLeave(void*) { PlaySceneAnimation("screen\\Screen_2_6\\m2.xml", false); }

// The steps are tried from the top and the first whose condition holds gives the hint, so their
// order is the order of play. Objects that can be found now come first; the step with no condition
// is the fallback and asks the location for a hint about somewhere else.
bool TScreen_2_6::MakeHint()
{
    const auto pointAt = [this](const char* widget, const char* comment) {
        return [this, widget, comment] {
            const SceneViewOrigin at = ViewOriginAtCentre(widget);
            // A negative layer means there is no place to point at. The effect is then left out,
            // but the comment still appears and the hint counts as given.
            if (m_pHint && at.layer >= 0)
                m_pHint->ShowHintEffect(static_cast<int>(at.x), static_cast<int>(at.y), at.layer);
            if (comment)
                ShowComment(comment);
            return true;
        };
    };
    // May be null, in which case the red chalk is taken as not yet picked and its hint is still
    // offered.
    const auto* statue = gGameApp ? dynamic_cast<TScreen_2_4*>(gGameApp->GetScene(STATE_SCREEN_2_4)) : nullptr;
    const char* diamond = "Diamond should be used to fix necklance...";
    return GiveFirstHint({
        {[this] {
             int x = 0;
             int y = 0;
             return FindHintableHiddenObject(x, y) != nullptr;
         },
         [this] { return HintHiddenObject(); }},
        {[this] { return !m_bFanOpened; }, pointAt("fan", nullptr)},
        {[this] { return !m_bPaintingOpened; }, pointAt("Target_Gong", "Gong can be used somehow...")},
        {[this] { return !m_bStone1Set; }, pointAt("neck_stone_1", diamond)},
        {[this] { return !m_bStone2Set; }, pointAt("neck_stone_2", diamond)},
        {[this] { return !m_bRuskSet; },
         pointAt("Target_Rusk", "It seems this mouse is hungry. If I had some rusk for it.")},
        {[this] { return !m_bReelSet; },
         pointAt("Target_Rusk", "This mouse can carry some thin rope into any hole.")},
        {[statue] { return !(statue && statue->m_bRedPicked); },
         [this] {
             ShowComment("Now I can go back and take the red chalk from outside.");
             return true;
         }},
        {[] { return !CoinMachineDone(); }, pointAt("Target_PuzzleBudha", "Let's observe that box.")},
        {nullptr, [] {
             TLocation2Hint* location = GameLocation2Hint();
             return location && location->MakeHint();
         }},
    });
}

void TScreen_2_6::RefreshVisuals()
{
    RefreshObjectWidgets();
    // The maze is redrawn only while it is open, so a change made to it while closed shows at the
    // next refresh after opening.
    if (m_bZoomPuzzle)
        DrawMaze();
    // The two stones make a number from 0 to 3: the first adds 1, the second 2. With only the
    // second in, look is 2, so "neck_3" gets full colour and the other three are set to "0".
    const int look = (m_bStone1Set ? 1 : 0) + (m_bStone2Set ? 2 : 0);
    // By the stones in: none, the first, the second, both.
    static constexpr const char* kLooks[4] = {"neck_1", "neck_2", "neck_3", "neck"};
    for (int i = 0; i < 4; ++i)
        SetSceneProperty(kLooks[i], "Color", i == look ? "0xFFFFFFFF" : "0");
    SetSceneVisible("rusk", m_bRuskSet);
    SetSceneVisible("Target_Rusk", !m_bRuskSet);
    // Both places stay until the necklace is whole, then go together so that they don't cover it.
    if (m_bStone1Set && m_bStone2Set) {
        SetSceneVisible("Target_Necklace1", false);
        SetSceneVisible("Target_Necklace2", false);
    }
    // The particles mark the box from the end of the search until the coin machine is done.
    SetSceneVisible("Particle_puzzle_2_6b", m_iCurState != 0 && !CoinMachineDone());
}

void TScreen_2_6::WriteOwn(XmlElementRef scene)
{
    // X is the row and Y the column, as the start values show: row 5, column 15.
    scene.SetAttribute("m_iCurX", std::to_string(m_iCurX));
    scene.SetAttribute("m_iCurY", std::to_string(m_iCurY));
    for (const MazeChalk& chalk : kMazeChalks)
        WriteStateFlag(scene, chalk.key, ChalkVisited(chalk.key));
    // Each step becomes a child element named after its cell, and the order of the children is the
    // order of the walk. Entering row 5, column 14 by a move to the left is saved as "cell5_14"
    // with moveKind -2.
    for (const MazeStep& step : m_Path)
        scene.AppendChild(step.cell).SetAttribute("moveKind", std::to_string(step.moveKind));
}

// A whole load replays the animations: a rope still being carried in ends in the maze.
std::vector<TSceneScreen::SavedAnimation> TScreen_2_6::SavedAnimations()
{
    return {std::begin(kSavedAnimations), std::end(kSavedAnimations)};
}

void TScreen_2_6::ReadOwn(XmlElementRef scene)
{
    // A damaged profile's mouse off the grid walks in again from where it first came in, the one place
    // off it.
    bool rowOff = false;
    bool columnOff = false;
    m_iCurX = ReadStateNumber(scene, "m_iCurX", {0, kGridSize - 1}, &rowOff);
    m_iCurY = ReadStateNumber(scene, "m_iCurY", {0, kStartColumn}, &columnOff);
    // The column may be 15, one past the grid's last, only in the start row. Row 5 with column 15
    // is kept, while row 7 with column 15 is sent back to the start.
    const bool onGrid = m_iCurY < kGridSize;
    if (rowOff || columnOff || (!onGrid && m_iCurX != kStartRow)) {
        m_iCurX = kStartRow;
        m_iCurY = kStartColumn;
    }
    for (const MazeChalk& chalk : kMazeChalks)
        m_ChalkVisited[chalk.key] = ReadStateFlag(scene, chalk.key);
    // Cleared first, or the loaded steps would be added to the walk already in memory. Children
    // without "cell" in their name are not steps and are passed over.
    m_Path.clear();
    for (XmlElementRef child = scene.FirstChildElement(); child; child = child.NextSiblingElement())
        if (std::string(child.Name()).find("cell") != std::string::npos)
            m_Path.push_back({child.Name(), ReadStateNumber(child, "moveKind", {-2, 2})});
}
