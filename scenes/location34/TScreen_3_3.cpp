/*
 * Prepares the generator scene, brings it up on entry and keeps its picture in step with its
 * progress flags. The constructor builds what outlasts a single entry, and the entry overrides
 * then set layers, add records, close or reopen views and start loops and sounds. Clicks and the
 * ends of windows or animations change the flags, and RefreshVisuals works out from them which
 * widgets show, so a flag has to be set before the refresh that depends on it. The stage in
 * m_iCurState ties this together: 0 before the opening, 1 during the search, 2 once every object
 * is found.
 */
#include "scenes/location34/TScreen_3_3.h"

#include <cstdlib>

#include "files/LocTable.h"
#include "frontend/TTrailer.h"
#include "hogame/GameApp.h"
#include "hogame/THintWindow.h"
#include "layout/AnimationContainer.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneView.h"
#include "scenes/location34/TScreen_3_3_Data.h"
#include "sound/MusicPlayer.h"

using namespace s33;

namespace {

constexpr const char* kTextGroup = "screen_3_3";
const Location34Row kRow = {
    .name = "Screen_3_3",
    .textGroup = kTextGroup,
    .parent = STATE_SCREEN_3_1,
    .canGoBack = true,
    .neighbours = {STATE_SCREEN_3_1, STATE_SCREEN_3_4, STATE_SCREEN_3_5},
    .state = STATE_SCREEN_3_3,
    .mainLayout = "screen\\screen_3_3\\layout.xml",
    .hintCount = 5,
    .finalActionBeforeRestore = true,
    .zoomFrames = true,
};

// This is a number for the sound effects, while the next one is a track of the music player; the
// two are not interchangeable.
constexpr int kAmbientLoop = 0;
constexpr int kCutSceneTrack = 4;

void PlayMusic(int track)
{
    // Without a game or a music player the request is dropped. The cast keeps 16 bits, so a track
    // has to lie between 0 and 65535.
    if (gGameApp && gGameApp->m_pMusicPlayer)
        gGameApp->m_pMusicPlayer->PlayTrack(static_cast<uint16_t>(track));
}

} // namespace

TScreen_3_3::TScreen_3_3() : TLocation34Screen(kRow)
{
    StartLayout(m_BlockMap);
    // The shuffle has to follow StartLayout, which writes the map it is given and would put the
    // start layout back over shuffled tiles.
    ShuffleTiles();
    // Pipes are numbered from 1 and the arrays from 0, so pipe 7 sets entry 6. Pipes not listed
    // keep false and count as bends.
    for (int pipe : kStraightWaterPipes)
        m_WaterPipeStraight[pipe - 1] = true;
    for (int pipe : kStraightLavaPipes)
        m_LavaPipeStraight[pipe - 1] = true;
    m_pTrailer0303A = std::make_unique<TTrailer>(STATE_SCREEN_3_3, 3031, "screen\\Trailer0303A", false);
    // The scene keeps ownership of this callback, because StartLoops hands the trailer only a raw
    // pointer to it.
    m_pOpeningEnd = NewPlayMusicTrack3();
    using Fn = void (TScreen_3_3::*)(void*);
    // A name and its handler are paired by position: kNames[10], S33_ZOOM1_CLOSE, goes with
    // kHandlers[10], OnZoom1Close. A new entry needs the same place in both arrays and a larger
    // size in both.
    static constexpr const char* kNames[18] = {
        "S33_R1",          "S33_R2",          "S33_G1",          "S33_G2",           "S33_Y1",
        "S33_Y2",          "S33_PUZZLE",      "S33_PUZZLE_UP",   "S33_PUZZLE_ME",    "S33_PUZZLE_ML",
        "S33_ZOOM1_CLOSE", "S33_ZOOM2_CLOSE", "S33_ZOOM3_CLOSE", "S33_ZOOM4_CLOSE",  "S33_ZOOMP_CLOSE",
        "S33_ZOOMP2_CLOSE", "on_3_3_puzzle_skip", "on_3_3_puzzle2_skip"};
    static constexpr Fn kHandlers[18] = {
        &TScreen_3_3::OnRed1,          &TScreen_3_3::OnRed2,          &TScreen_3_3::OnGreen1,
        &TScreen_3_3::OnGreen2,        &TScreen_3_3::OnYellow1,       &TScreen_3_3::OnYellow2,
        &TScreen_3_3::OnPuzzleClick,   &TScreen_3_3::OnPuzzleMouseUp, &TScreen_3_3::OnPuzzleMouseEnter,
        &TScreen_3_3::OnPuzzleMouseLeave, &TScreen_3_3::OnZoom1Close, &TScreen_3_3::OnZoom2Close,
        &TScreen_3_3::OnZoom3Close,    &TScreen_3_3::OnZoom4Close,    &TScreen_3_3::OnPuzzleClose,
        &TScreen_3_3::OnPuzzle2Close,  &TScreen_3_3::OnPuzzleSkip,    &TScreen_3_3::OnPuzzle2Skip};
    // Kept in a member so that the registrations last as long as the scene object they point to.
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

// Defaulted here and not in the header, where TTrailer is only declared: deleting it through the
// unique_ptr needs the full type.
TScreen_3_3::~TScreen_3_3() = default;

// ---- entry ----

std::vector<std::string> TScreen_3_3::ExtraLayouts() { return {kHintCutSceneLayout}; }

std::vector<std::string> TScreen_3_3::ZoomLayouts()
{
    // SetViewLayers names these six layouts again to give them their layers, so a view added here
    // needs a place there too.
    return {kZoom1Layout, kZoom2Layout, kZoom3Layout, kZoom4Layout, kPuzzleLayout, kPuzzle2Layout};
}

void TScreen_3_3::SetViewLayers()
{
    SetZoomFrameLayers();
    if (gLayoutManager) {
        for (const char* layout : {kZoom1Layout, kZoom3Layout})
            SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(layout), "Layer", "10");
        for (const char* layout : {kZoom2Layout, kZoom4Layout, kPuzzleLayout, kPuzzle2Layout})
            SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(layout), "Layer", "11");
    }
    // Set after the two loops, so that a blur belonging to one of those layouts ends on layer 0
    // and not on 10 or 11.
    for (const char* blur : {"zoom_blur", "zoom_2_blur", "zoom_3_blur", "zoom_4_blur", "puzzle33_blur",
                             "puzzle_3_3b_blur"})
        SetSceneProperty(blur, "Layer", "0");
    // Widget names count from 1: w_1 fills entry 0 and w_19 fills entry 18. Without a layout
    // manager the entries become null, so users of the array have to allow for that.
    for (int i = 0; i < kWaterPipes; ++i)
        m_WaterPipes[i] = gLayoutManager ? gLayoutManager->FindWidget("w_" + std::to_string(i + 1)) : nullptr;
    for (int i = 0; i < kLavaPipes; ++i)
        m_LavaPipes[i] = gLayoutManager ? gLayoutManager->FindWidget("l_" + std::to_string(i + 1)) : nullptr;
    // The scrambles come after the lookups because the pipe arrays start out null and are filled
    // only just above.
    ScrambleWaterPipes();
    ScrambleLavaPipes();
}

void TScreen_3_3::AddRecords()
{
    // The generator is heard before its search is laid out and before it is restored.
    StartSounds();
    // The four fillers differ in name but share one widget. With the six instruction parts below
    // they bring the search to ten objects.
    for (const char* name : {"*1", "*2", "*3", "*4"})
        AddHiddenObject(name, kSearchFiller, 0, "", true, true, false, false);
    const std::string part = LOC_GET_SCRSTRING(kTextGroup, "Instruction Part");
    // The six parts share one displayed name and are told apart by their widgets, m_p1 to m_p6.
    for (int i = 1; i <= kInstructionParts; ++i)
        AddHiddenObject(part, "m_p" + std::to_string(i), 0, "", true, true, false, false);
    // The list is shown once all ten search objects are recorded.
    ShowObjectList();
    // The shovel is recorded from the first entry on; OnPickableObjectClick is what holds it back
    // until the box is cleared.
    AddPickableObject(kShovel, kShovelItem, LOC_GET_SCRSTRING("Inventory", "Shovel"), true, false);
    for (const TargetKind& target : kEntryTargets)
        AddTargetObject(target.widget, target.cursor);
}

void TScreen_3_3::CloseViews()
{
    // The sparkle may have no cached animation, hence the test before stopping it.
    if (AnimationContainer* sparkle = CachedSceneAnimation(kSparkle))
        sparkle->Stop();
    PlaySceneAnimation(kButterfly, true);
    ShowZoom1(kClose, kAtOnce);
    ShowZoom2(kClose, kAtOnce);
    ShowZoom3(kClose, kAtOnce);
    ShowZoom4(kClose, kAtOnce);
    ShowPuzzle(kClose, kAtOnce);
    ShowPuzzle2(kClose, kAtOnce);
}

void TScreen_3_3::AfterRestore()
{
    // Only the flag records that the generator was running, so its looping sound has to be started
    // again from it.
    if (m_bGeneratorStarted && gGameApp)
        gGameApp->m_SoundEffects.Play(kRunningOutside, true);
}

void TScreen_3_3::ReopenSavedView()
{
    // Each flag goes in by address beside the call that opens its view. kAtOnce leaves out the
    // frame's tween, as the view was already open when saved.
    ReopenFirstSavedView({{&m_bZoom1, [this](Open open, Animated animated) { ShowZoom1(open, animated); }},
                          {&m_bZoom2, [this](Open open, Animated animated) { ShowZoom2(open, animated); }},
                          {&m_bZoom3, [this](Open open, Animated animated) { ShowZoom3(open, animated); }},
                          {&m_bZoom4, [this](Open open, Animated animated) { ShowZoom4(open, animated); }},
                          {&m_bPuzzle, [this](Open open, Animated animated) { ShowPuzzle(open, animated); }},
                          {&m_bPuzzle2, [this](Open open, Animated animated) { ShowPuzzle2(open, animated); }}},
                         kAtOnce);
}

// The generator hears the jungle as location 1 does.
void TScreen_3_3::StartSounds()
{
    StartLocation1Ambience(m_ambientSounds);
    if (gGameApp)
        gGameApp->m_SoundEffects.Play(kAmbientLoop, true);
}

// The opening cut-scene on the first entry; the background's loops on every entry, under it too.
void TScreen_3_3::StartLoops()
{
    if (m_iCurState == 0) {
        if (m_pTrailer0303A)
            m_pTrailer0303A->Start(m_pOpeningEnd.get());
        PlayMusic(kCutSceneTrack);
        // The strip stays away during the cut-scene; m_pOpeningEnd brings it back.
        if (gGameApp)
            gGameApp->m_Inventory.HideHud();
        // The stage moves on as the trailer starts, not when it ends, so entering again after
        // leaving midway does not replay the opening.
        m_iCurState = 1;
    }
    for (const char* loop : kBackgroundLoops)
        PlaySceneAnimation(loop, true);
}

void TScreen_3_3::AfterEntry()
{
    // The tutorial window belongs to the game and is shared, so a skip callback set elsewhere
    // could otherwise still be called from this scene.
    if (gGameApp)
        gGameApp->m_TutorialWindow.m_pOnSkip = nullptr;
}

void TScreen_3_3::UpdateInState()
{
    UpdateInstructionPieces();
    if (m_pTrailer0303A)
        m_pTrailer0303A->Update();
    if (m_bPuzzle)
        DragSelectedTile();
}

// ---- the widgets follow the flags ----

void TScreen_3_3::RefreshVisuals()
{
    // The records' own visibility goes first; the lines below then overrule it for the widgets
    // they name.
    RefreshObjectWidgets();
    const bool viewOpen = m_bZoom1 || m_bZoom2 || m_bZoom3 || m_bZoom4 || m_bPuzzle || m_bPuzzle2;
    const bool started = m_iCurState >= 2;
    const auto show = [](std::initializer_list<const char*> widgets, bool visible) {
        for (const char* widget : widgets)
            SetSceneVisible(widget, visible);
    };
    show({"map_complete"}, m_bInstructionGlued);
    show({"zoom_2_TargetDoor_close"}, m_bZoom2DoorOpened);
    show({"Particle_hole"}, started && !viewOpen && m_bMapUsed && !m_bHole);
    show({"Target_GeneratorInfo", "Particle_puzzle_3_3b", "Particle_paper"}, !m_bGeneratorConnectedToNetwork);
    // The safe stays open to the player until both items are gone: with the cut-out taken and the
    // can left, the condition still holds.
    show({"Target_Safe", "Particle_zoom_2"}, started && !(m_bCutOutTaken && m_bCanTaken));
    show({"Target_Box", "Particle_zoom_1"}, started && !m_bShovelFound);
    show({"Target_Generator", "Particle_zoom_puzzle"}, started && !m_bGeneratorFixed);
    show({"Target_Zoom3"}, started && !m_bWiresTaped);
    show({"Target_Zoom4", "Particle_zoom_4"}, started && !m_bGeneratorConnectedToNetwork);
    show({"Target_Cave", "Target_Ravine", "Target_Ravine2"}, started);
    // The paper is switched by colour, not by visibility: the two values differ only in their top
    // byte, ff when installed and 00 when not.
    SetSceneProperty("paper_piece", "Color", m_bInstructionsInstalled ? "0xffffffff" : "0x00ffffff");
    if (m_bZoom3) {
        // Both tables follow the order of kWireColours: red, green, yellow. Index 2 therefore
        // drives widgets such as zoom_3_yell_1 and zoom3_l_yell_1.
        const bool twisted[3] = {m_bRedTwisted, m_bGreenTwisted, m_bYellowTwisted};
        const bool selected[3][2] = {{m_bRedSelected0, m_bRedSelected1},
                                     {m_bGreenSelected0, m_bGreenSelected1},
                                     {m_bYellowSelected0, m_bYellowSelected1}};
        for (int c = 0; c < 3; ++c) {
            const std::string wire = std::string("zoom_3_") + kWireColours[c];
            // The pointers come from temporary strings, which live until the end of this
            // statement; that is long enough because show uses them before it returns.
            show({(wire + "_1").c_str(), (wire + "_2").c_str()}, !twisted[c]);
            SetSceneVisible(wire + "_ok", twisted[c]);
            SetSceneVisible(wire + "_tape", m_bWiresTaped);
            const std::string mark = std::string("zoom3_l_") + kWireColours[c];
            SetSceneVisible(mark + "_1", selected[c][0]);
            SetSceneVisible(mark + "_2", selected[c][1]);
        }
        // The tape can be applied only after all three pairs are twisted.
        SetSceneVisible("Target_Tape", m_bRedTwisted && m_bGreenTwisted && m_bYellowTwisted);
    }
    if (m_bZoom4) {
        SetSceneVisible("zoom_4_lever_2", m_bLeverSet);
        SetSceneVisible("zoom_4_lever_stencil", !m_bLeverSet);
        SetSceneVisible("zoom_4_door_close", !m_bGeneratorDoorOpened);
        SetSceneVisible("zoom_4_tube", m_bCutOutSet);
        SetSceneVisible("zoom_4_tube_stencil", !m_bCutOutSet);
    }
    if (m_bPuzzle) {
        show({"panel_hole", "panel_hole_1", "puzzle_a_leaf_1", "puzzle_a_leaf_2", "puzzle_a_screwdriver"},
             !m_bPuzzlePanelRemoved);
        SetSceneVisible("light_red", m_bGeneratorStarted);
    }
    // The things the scene offers later lie hidden in the picture until their records are made.
    const auto offered = [this](const char* widget) {
        // The first record with this widget name decides. A widget without a record counts as not
        // offered and is hidden.
        for (const PickableObject& record : m_PickableObjects)
            if (record.widgetName == widget)
                return record.bVisible && !record.bHidden;
        return false;
    };
    show({"wheel"}, offered("wheel"));
    show({"showel"}, m_bHole && offered("showel"));
    show({"stone_red"}, m_bHole && offered("stone_red"));
    show({"hole"}, m_bHole);
    show({"wire"}, !m_bWiresTaped);
    show({"gen_pipe_cap"}, !m_bPuzzlePanelRemoved);
    // These last two tests only ever hide: until the flag is set, the visibility given earlier is
    // left alone.
    if (m_bHole)
        SetSceneVisible("Target_Shovel", false);
    if (m_bWiresTaped)
        SetSceneVisible("spark_animation", false);
}

// ---- the search's end and the items ----

void TScreen_3_3::OnAllObjectsFound()
{
    HideAllObjectWidgets();
    ResetHiddenObjectGame(false, false, false, false);
    if (gGameApp)
        gGameApp->m_FoundWindow.Show({kInstructionItem}, MakeCallback(this, &TScreen_3_3::OnFoundWindowClosed));
    if (m_pInventory)
        m_pInventory->AddItem(LOC_GET_SCRSTRING("Inventory", "Instruction parts"), kInstructionItem, 0, true, true);
    AddPickableObject("wheel", "inventory_wheel", LOC_GET_SCRSTRING("Inventory", "Steel Wheel"), true, false);
    // Both the stage and the wheel's record have to be in place before the refresh, which shows
    // the later targets from stage 2 and the wheel only if it finds its record.
    m_iCurState = 2;
    RefreshVisuals();
}

void TScreen_3_3::OnFoundWindowClosed(void*)
{
    // The hint cut-scene waits for the found window to close, so the two do not run over each
    // other.
    PlaySceneAnimation(kHintCutScene, false);
    RefreshVisuals();
}

void TScreen_3_3::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    // A missing record gives an empty name, which matches no branch and goes on to the base class.
    const std::string item = record ? record->invWidgetName : std::string();
    if (item == kShovelItem && !m_bHole) {
        // With 8 pieces moved the click ends in a message, and the early return keeps the base
        // class from collecting the shovel; with 9 it goes through. Once the hole is dug this
        // check is skipped altogether.
        if (m_iTrashRemovedCnt < kTrashToFreeShovel) {
            ShowSceneText(LOC_GET_SCRSTRING(kTextGroup, "I can't take shovel due to trash..."));
            return;
        }
        m_bShovelFound = true;
        if (gGameApp)
            gGameApp->m_miniZoomFrame.CloseSolved();
        RefreshVisuals();
    } else if (item == kCutOutItem) {
        if (!m_bZoom2DoorOpened)
            return;
        m_bCutOutTaken = true;
        // The two items may be taken in either order, and the second one closes the view. Taking
        // the can first leaves it open, because m_bCutOutTaken is still false.
        if (m_bCanTaken && gGameApp)
            gGameApp->m_zoomFrame.CloseSolved();
        PlaySceneAnimation(kTubeTake, false);
    } else if (item == kCanItem) {
        m_bCanTaken = true;
        if (m_bCutOutTaken && gGameApp)
            gGameApp->m_zoomFrame.CloseSolved();
    }
    // Reached only when no branch refused the item, since the refusals above return first.
    THiddenObjectGame::OnPickableObjectClick(widget, record);
}

// The shovel is left where it dug, beside the red diamond; both show at once.
void TScreen_3_3::OnShovelDug(void*)
{
    LeaveShovelInGround(*this, LOC_GET_SCRSTRING("Inventory", "Shovel"));
    AddPickableObject("stone_red", "inventory_d35r", LOC_GET_SCRSTRING("Inventory", "Red Diamond"), true, false);
    // Comes last because the refresh looks for the diamond among the pickable records.
    RefreshVisuals();
}

void TScreen_3_3::OnGeneratorDoorOpened(void*)
{
    // The door's target goes away with its opening, and the flag set next makes the refresh hide
    // the closed door's widget.
    RemoveTargetObject("zoom_4_door_close");
    m_bGeneratorDoorOpened = true;
    RefreshVisuals();
}

// ---- ways out ----


void TScreen_3_3::GoToScreen_3_1(void*) { GoToState(STATE_SCREEN_3_1); }

void TScreen_3_3::LeaveTo(GameState state)
{
    // A second click during the fade-out must not start another change of scene.
    if (IsFadeOutRunning())
        return;
    // The cast gives null for a missing scene or one without resource folders. The returned list
    // is not used here; the call is made for its effect, before the fade begins.
    if (gGameApp)
        if (auto* scene = dynamic_cast<TSceneResourceFolders*>(gGameApp->GetScene(state)))
            scene->ListResourceFolders(true);
    FadeOutToState(state);
}

std::vector<std::string> TScreen_3_3::ListResourceFolders(bool withNeighbours)
{
    // The neighbours repeat those in kRow, and nothing ties the two lists together, so a change
    // has to be made in both.
    return FoldersWithNeighbours({"screen\\cursor", "screen\\inventory", "screen\\minizoomframe", "screen\\zoomframe",
                                  "screen\\Screen_3_3", "screen\\Screen_3_3\\zoom_1", "screen\\Screen_3_3\\zoom_2",
                                  "screen\\Screen_3_3\\zoom_3", "screen\\Screen_3_3\\zoom_4", "screen\\Puzzle_3_3a"},
                                 withNeighbours, {STATE_SCREEN_3_1, STATE_SCREEN_3_4, STATE_SCREEN_3_5});
}

void TScreen_3_3::ShowSceneText(const char* text)
{
    if (THintWindow* window = GameHintWindow())
        window->ShowText(text);
}

bool TScreen_3_3::IsSafeCodeSet() const
{
    // All three wheels have to match at once: 7, 3, 9 passes and 7, 3, 8 does not.
    return m_iSafeCounter0 == kSafeCombination[0] && m_iSafeCounter1 == kSafeCombination[1] &&
           m_iSafeCounter2 == kSafeCombination[2];
}

int& TScreen_3_3::SafeCounter(int wheel)
{
    // Returns a reference so that the caller can change the digit in place. The wheel has to be 0,
    // 1 or 2, as other values also land on the third counter.
    return wheel == 0 ? m_iSafeCounter0 : wheel == 1 ? m_iSafeCounter1 : m_iSafeCounter2;
}
