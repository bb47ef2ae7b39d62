/*
 * Drives a scene of obstacles and repairs whose progress lives in flags and in per-board and
 * per-nail arrays. Target clicks lead to other scenes, open one of two zoom views or pass to the
 * handler of one obstacle. RefreshVisuals then rebuilds the look from the flags, the arrays and
 * the progress of scenes 1_4, 1_5 and 1_6A. Single flags are listed in Members, while the arrays
 * go through WriteOwn and ReadOwn. While the puzzle is open, mouse presses and the frame update
 * take a path of their own.
 */
#include "scenes/location1/TScreen_1_3.h"

#include <deque>

#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "hogame/MenuFadeOut.h"
#include "hogame/THintWindow.h"
#include "hogame/TLocation1Hint.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/hxLayoutManager.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"
#include "scenes/common/SceneView.h"

namespace {

constexpr const char* kTextGroup = "screen_1_3";
constexpr SceneRow kRow = {.name = "Screen_1_3",
                           .textGroup = kTextGroup,
                           .parent = STATE_SCREEN_1_1,
                           .tasks = SceneTasks::Location1,
                           .folders = {"screen\\Screen_1_3", "screen\\Screen_1_3\\zoom_1", "screen\\Puzzle_1_3a"},
                           .neighbours = {STATE_SCREEN_1_1, STATE_SCREEN_1_4, STATE_SCREEN_1_7},
                           .mainLayout = "screen\\Screen_1_3\\layout.xml",
                           .hintCount = 4,
                           .zoomFrames = true,
                           .effectsAfterLayouts = true};

constexpr const char* kZoom1Layout = "screen\\Screen_1_3\\Zoom_1\\layout.xml";
constexpr const char* kPuzzleLayout = "screen\\Puzzle_1_3a\\layout.xml";
constexpr const char* kShipStart = "screen\\screen_1_3\\ship_start.xml";

constexpr SceneView kPuzzleView = {.frame = TZoomFrameKind::Zoom, .layout = kPuzzleLayout,
                                   .blur = "zoom_puzzle_1_3_blur1_3",
                                   .x = 435.0f, .y = 271.0f, .layer = 0, .closeCallback = "S13_PUZZLE_CLOSE"};
constexpr SceneView kZoom1View = {.frame = TZoomFrameKind::Mini, .layout = kZoom1Layout, .blur = "zoom1_blur1_3",
                                  .x = 846.0f, .y = 413.0f, .layer = 0, .closeCallback = "S13_ZOOM1_CLOSE"};

// The animations whose play state the scene keeps, in the order they are saved, with the end a
// running one gets back.
const std::vector<TSceneScreen::SavedAnimation>& SavedAnimationList()
{
    // The table keeps bare character pointers, so the strings need an owner that outlives it and
    // never moves them. A deque leaves its elements in place when it grows at the end; a vector
    // would move them, and pointers into short strings would dangle.
    static std::deque<std::string> names;
    static std::vector<TSceneScreen::SavedAnimation> animations;
    // Built on the first call; later calls return the same table.
    if (!animations.empty())
        return animations;
    const auto add = [](std::string file, std::string key, TSceneScreen::AnimationEnd onEnd) {
        // The pointer is taken from the string stored in the deque, not from the parameter, which
        // is gone when the lambda returns.
        const char* f = names.emplace_back(std::move(file)).c_str();
        const char* k = names.emplace_back(std::move(key)).c_str();
        animations.push_back({f, k, onEnd});
    };
    add("screen\\screen_1_3\\pick_cage.xml", "pick_cage", TSceneScreen::End<&TScreen_1_3::OnCagePicked>);
    add("screen\\screen_1_3\\cage_break.xml", "cage_break", TSceneScreen::End<&TScreen_1_3::OnCageBroken>);
    add("screen\\screen_1_3\\mouth_open.xml", "mouth_open", nullptr);
    add("screen\\screen_1_3\\zoom_1\\wheel_apear.xml", "wheel_apear",
        TSceneScreen::End<&TScreen_1_3::OnWheelInstalled>);
    add("screen\\screen_1_3\\zoom_1\\machete.xml", "machete", TSceneScreen::End<&TScreen_1_3::OnMacheteSharpened>);
    // Two entries for each nail, first put, then knocked in. For i = 3 the first has the file
    // screen\puzzle_1_3a\nail_3_apear.xml and the key nail_3_apear.xml. These keys keep their
    // ending, unlike "hammer", and state saved under them is found only if they stay as they are.
    for (int i = 1; i <= TScreen_1_3::kNails; ++i) {
        const std::string nail = "nail_" + std::to_string(i);
        add("screen\\puzzle_1_3a\\" + nail + "_apear.xml", nail + "_apear.xml",
            TSceneScreen::End<&TScreen_1_3::OnNailPlaced>);
        add("screen\\puzzle_1_3a\\" + nail + "_down.xml", nail + "_down.xml",
            TSceneScreen::End<&TScreen_1_3::OnNailKnocked>);
    }
    add("screen\\puzzle_1_3a\\hammer.xml", "hammer", nullptr);
    return animations;
}

} // namespace

// Each name matches the closeCallback of its view above and shares its index with its handler.
TScreen_1_3::TScreen_1_3() : TLocationScreen(kRow, LocationEntry::Location1)
{
    using Fn = void (TScreen_1_3::*)(void*);
    static constexpr const char* kNames[2] = {"S13_PUZZLE_CLOSE", "S13_ZOOM1_CLOSE"};
    static constexpr Fn kHandlers[2] = {&TScreen_1_3::OnPuzzleClose, &TScreen_1_3::OnZoom1Close};
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

// Only ends the phase: no item is given and no step counter is moved here.
void TScreen_1_3::OnAllObjectsFound() { EndHiddenObjectPhase(*this); }

std::vector<std::string> TScreen_1_3::ZoomLayouts() { return {kZoom1Layout, kPuzzleLayout}; }

void TScreen_1_3::SetViewLayers()
{
    if (gLayoutManager) {
        // The two zoom layouts get layers of their own, 10 and 11, and both blurs go to 0.
        SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(kZoom1Layout), "Layer", "10");
        SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(kPuzzleLayout), "Layer", "11");
    }
    SetZoomFrameLayers();
    SetSceneProperty(kPuzzleView.blur, "Layer", "0");
    SetSceneProperty(kZoom1View.blur, "Layer", "0");
}

void TScreen_1_3::AddRecords()
{
    // Each number is the cursor shown over that target. The names must match the comparisons in
    // OnTargetClick, or a click on the target does nothing.
    static constexpr std::pair<const char*, int> kTargets[] = {
        {"goto_back", 5},         {"Target_Screen_1_4", 9}, {"Target_Zoom1", 13},
        {"Target_Puzzle_1_3", 13}, {"Target_GotoScr7", 6},  {"Target_Crocodile1", 1},
        {"Target_Crocodile2", 2},  {"Target_Cage", 2},      {"zoom_puzzle_1_3_board_target", 2},
        {"zoom1_grind_wheel", 2},
    };
    for (const auto& [name, cursor] : kTargets)
        AddTargetObject(name, cursor);
    const std::string board = gLocTable.GetHOItem("Board");
    // Widget and inventory names are built from the same number, so w1 goes with inventory_w1. All
    // boards share one displayed name, looked up once before the loop.
    for (int i = 1; i <= kBoards; ++i)
        AddPickableObject("w" + std::to_string(i), "inventory_w" + std::to_string(i), board, true, false);
    KeepRandomHiddenObjects(8);
}

void TScreen_1_3::CloseViews()
{
    FinishFlyOuts();
    ShowPuzzle(kClose, kAtOnce);
    ShowZoom1(kClose, kAtOnce);
}

// A view left open opens again; the puzzle before the grinding device.
void TScreen_1_3::AfterRestore()
{
    ReopenFirstSavedView({{&m_bPuzzle3, [this](Open open, Animated animated) { ShowPuzzle(open, animated); }},
                          {&m_bZoom1, [this](Open open, Animated animated) { ShowZoom1(open, animated); }}},
                         kAnimated);
}

void TScreen_1_3::StartAmbience() { StartLocation1Ambience(m_AmbientSounds); }

void TScreen_1_3::StartLoops()
{
    // The loops of the puzzle start at entry together with those of the main view, so they already
    // run when the puzzle is opened.
    for (const char* loop : {"screen\\Screen_1_3\\fog1.xml", "screen\\Screen_1_3\\fog2.xml", "screen\\Screen_1_3\\grass.xml",
                             "screen\\Puzzle_1_3a\\water.xml", "screen\\Puzzle_1_3a\\snail.xml",
                             "screen\\Puzzle_1_3a\\grass.xml"})
        PlaySceneAnimation(loop, true);
}

void TScreen_1_3::AfterEntry() { RefreshVisuals(); }

void TScreen_1_3::Update()
{
    UpdateSceneFrame(*this, m_AmbientSounds);
    // The nails' click areas need attention only while the puzzle is open, and only after the
    // common frame work is done.
    if (m_bPuzzle3)
        UpdateNailAreas();
}

// In the puzzle the held nails and hammer act only on the nails' click areas.
bool TScreen_1_3::OnMouseDown(int x, int y, int button, int clickCount)
{
    // With the puzzle closed a press takes the scenes' common path. With it open, only the
    // inventory gets the press, and without an inventory the press counts as not handled.
    if (!m_bPuzzle3)
        return SceneMouseDown(*this, x, y, button, clickCount);
    return m_pInventory ? m_pInventory->OnMouseDown(x, y, button, clickCount) : false;
}

void TScreen_1_3::GoToScreen_1_4(void*)
{
    if (gGameApp)
        gGameApp->SetState(STATE_SCREEN_1_4, false);
}

// Runs as the end callback of the ship_start animation, so the scene changes only once the ship
// has played.
void TScreen_1_3::GoToScreen_1_7(void*)
{
    if (gGameApp)
        gGameApp->SetState(STATE_SCREEN_1_7, false);
}

void TScreen_1_3::GoToScreen_1_8(void*)
{
    if (gGameApp)
        gGameApp->SetState(STATE_SCREEN_1_8, false);
}

// ---- views ----

void TScreen_1_3::ShowPuzzle(Open show, Animated animate)
{
    if (!ShowSceneView(kPuzzleView, m_bPuzzle3, show, animate))
        return;
    // Needed after opening because RefreshVisuals sets the boards' and nails' widgets only while
    // m_bPuzzle3 is true; without it, work done earlier would not show.
    RefreshVisuals();
    SetCursorKind(1);
}

void TScreen_1_3::ShowZoom1(Open show, Animated animate)
{
    if (!ShowSceneView(kZoom1View, m_bZoom1, show, animate))
        return;
    RefreshVisuals();
    SetCursorKind(1);
}

void TScreen_1_3::OnPuzzleClose(void*) { ShowPuzzle(kClose, kAnimated); }

void TScreen_1_3::OnZoom1Close(void*) { ShowZoom1(kClose, kAnimated); }

// ---- the widgets from the flags ----

void TScreen_1_3::RefreshVisuals()
{
    RefreshObjectWidgets();
    const int s4 = SceneCurState(STATE_SCREEN_1_4);
    const int s5 = SceneCurState(STATE_SCREEN_1_5);
    const int s6a = SceneCurState(STATE_SCREEN_1_6A);
    // Switches a widget through its colour alone: full white or fully transparent. Visibility is a
    // separate property, which is why the spike gets both when it is installed.
    const auto opaque = [](const std::string& widget, bool on) {
        SetSceneProperty(widget, "Color", on ? "0xffffffff" : "0x00000000");
    };

    // The way to 1_4 is open in that scene's states 0 and 2. In state 1 it also needs 1_6A to have
    // reached 1, so s4 = 1 with s6a = 0 closes it, as does s4 = 3.
    const bool way14 = s4 == 0 || s4 == 2 || (s4 == 1 && s6a >= 1);
    for (const char* widget : {"Particle_zoom_screen_1_4", "Particle_zoom_screen_1_4_2", "Target_Screen_1_4"})
        SetSceneVisible(widget, way14);
    SetSceneVisible("Particle_zoom_1", !m_bMacheteSharp);
    if (m_bSpikeInstalled) {
        opaque("spike", true);
        SetSceneVisible("spike", true);
    } else {
        opaque("spike", false);
    }
    // The stone has this place only between the picking of the cage and its breaking; the other
    // case leaves its position untouched.
    if (m_bCagePicked && !m_bCageBroken) {
        SetSceneProperty("stone_2", "Left", "523");
        SetSceneProperty("stone_2", "Top", "550");
    }
    if (m_bPuzzle3) {
        for (int i = 1; i <= kBoards; ++i)
            if (m_bBoardsPut[i - 1])
                opaque("zoom_puzzle_1_3_w" + std::to_string(i), true);
        // With every board in place there is nothing left to put there, so the target goes.
        if (BoardsPut() == kBoards)
            SetSceneVisible("zoom_puzzle_1_3_board_target", false);
        const bool allSet = NailsPut() == kNails;
        for (int i = 1; i <= kNails; ++i) {
            const std::string nail = "zoom_puzzle_1_3_nail_" + std::to_string(i);
            // A nail is drawn in three parts: for nail 2 the widgets ending in nail_2, nail_2_h
            // and nail_2_c.
            if (m_bNailsPut[i - 1])
                for (const char* part : {"", "_h", "_c"})
                    opaque(nail + part, true);
            // The areas are set here only once all nails are put. From then on a nail's area shows
            // until that nail is knocked in, so the player sees which ones remain.
            if (allSet)
                SetSceneVisible(nail + "_a", !m_bNailsKnocked[i - 1]);
        }
    }
    // The two targets exclude each other: the puzzle can be opened until the last nail is knocked
    // in, and from then on the way to the ship takes its place.
    const bool mended = NailsKnocked() == kNails;
    SetSceneVisible("Target_Puzzle_1_3", !mended);
    SetSceneVisible("Target_GotoScr7", mended);
    for (const char* widget : {"zoom1_grind_2_c", "zoom1_grind_wheel", "grind_wheel"})
        opaque(widget, m_bWheelInstalled);
    if (m_bMacheteSharp)
        SetSceneVisible("Target_Zoom1", false);
    for (const char* widget : {"croc", "croc_head_an", "croc_mouth", "croc_s"})
        SetSceneVisible(widget, s5 > 0);
    // The installed spike ends the clicks but not the sight of the crocodile, whose widgets depend
    // on scene 1_5 alone.
    const bool crocodileTakesClicks = !m_bSpikeInstalled && s5 != 0;
    SetSceneVisible("Target_Crocodile1", crocodileTakesClicks);
    SetSceneVisible("Target_Crocodile2", crocodileTakesClicks);
    // Waits for the boards only, not for the nails, so it appears before the puzzle is finished.
    SetSceneVisible("prichal_done", BoardsPut() == kBoards);
}

// ---- target clicks ----

void TScreen_1_3::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    const std::string name = widget->GetName();
    if (name == "Target_GotoScr7") {
        m_bScr7Clicked = true;
        // With scene 1_7 in state 1 the click fades straight to 1_8. In any other state the ship
        // animation plays first, and its end leads to 1_7.
        if (SceneCurState(STATE_SCREEN_1_7) == 1)
            FadeOutToState(STATE_SCREEN_1_8);
        else
            PlaySceneAnimation(kShipStart, false, MakeFunctor(&TScreen_1_3::GoToScreen_1_7));
    } else if (name == "Target_Cage") {
        OnCageTarget();
    } else if (name == "Target_Crocodile1") {
        ShowComment("I can't go further. The crocodile is on my way...");
        // Notes for the location's hints that the player has met the crocodile; without a hint
        // object only the remark is made.
        if (auto* location = Location1Hint())
            location->m_bToGetSollutionForCrocodile = true;
    } else if (name == "Target_Crocodile2") {
        OnCrocodileTeeth();
    } else if (name == "goto_back") {
        FadeOutToState(STATE_SCREEN_1_1);
    } else if (name == "Target_Screen_1_4") {
        FadeOutToState(STATE_SCREEN_1_4);
    } else if (name == "Target_Puzzle_1_3") {
        OnPuzzleTarget();
    } else if (name == "Target_Zoom1") {
        ShowZoom1(kOpen, kAnimated);
    } else if (name.find("zoom1_grind_wheel") != std::string::npos) {
        // Matched by a part of the name, so a longer name containing zoom1_grind_wheel leads here
        // too.
        OnGrindingDevice();
    } else if (name == "zoom_puzzle_1_3_board_target") {
        OnBoardTarget();
    } else if (name.find("zoom_puzzle_1_3_nail_") != std::string::npos) {
        // The whole name is passed on because this branch takes the areas of all nails, and only
        // the name tells them apart.
        OnNailArea(name);
    }
}

// ---- state element ----

TSceneScreen::MemberList TScreen_1_3::Members()
{
    // Holds the single flags only; the boards and nails are arrays and are stored by WriteOwn.
    return {{"m_bZoom1", &m_bZoom1},
            {"m_bPuzzle3", &m_bPuzzle3},
            {"m_bSpikeInstalled", &m_bSpikeInstalled},
            {"m_bCagePicked", &m_bCagePicked},
            {"m_bCageBroken", &m_bCageBroken},
            {"m_bWheelInstalled", &m_bWheelInstalled},
            {"m_bMacheteSharp", &m_bMacheteSharp},
            {"m_bScr7Clicked", &m_bScr7Clicked}};
}

// The boards, then each nail put and knocked in, by place.
void TScreen_1_3::WriteOwn(XmlElementRef scene)
{
    // Stored numbers start at 1 while the arrays start at 0, so m_bNailsPut[0] is written as
    // m_bNailsPut1.
    WriteStateFlags(scene, "m_bBoardsPut", m_bBoardsPut, kBoards, 1);
    for (int i = 1; i <= kNails; ++i) {
        WriteStateFlag(scene, ("m_bNailsPut" + std::to_string(i)).c_str(), m_bNailsPut[i - 1]);
        WriteStateFlag(scene, ("m_bNailsKnocked" + std::to_string(i)).c_str(), m_bNailsKnocked[i - 1]);
    }
}

void TScreen_1_3::ReadOwn(XmlElementRef scene)
{
    ReadStateFlags(scene, "m_bBoardsPut", m_bBoardsPut, kBoards, 1);
    // Nails are written in pairs, put and knocked, but read as two separate runs. That works
    // because each flag is looked up by its name, so the names on both sides must stay equal.
    ReadStateFlags(scene, "m_bNailsPut", m_bNailsPut, kNails, 1);
    ReadStateFlags(scene, "m_bNailsKnocked", m_bNailsKnocked, kNails, 1);
}

// Returns a copy of the table; the pointers in it still lead to the strings kept in the static
// deque.
std::vector<TSceneScreen::SavedAnimation> TScreen_1_3::SavedAnimations() { return SavedAnimationList(); }
