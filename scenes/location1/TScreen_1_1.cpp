/*
 * Runs the camp scene: a hidden object search, a tent built from what the search yields, then two
 * zooms and three puzzles along a scrolling panorama. m_iCurState holds the stage (0 before the
 * arrival, 1 choosing the tent's place, 2 searching, 3 all found, 4 tent roped up), and saved
 * flags hold the finer steps. Clicks come in through OnTargetClick and the named callbacks, change
 * a flag or the stage, and RefreshVisuals then derives the widgets from those values. Entry calls
 * RefreshVisuals too, so a new step needs its flag in Members and its look in RefreshVisuals, or
 * it is lost on a load.
 */
#include "scenes/location1/TScreen_1_1.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/GameClock.h"
#include "files/LocTable.h"
#include "frontend/TTrailer.h"
#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "hogame/MenuFadeOut.h"
#include "hogame/TBoxBoxGame.h"
#include "hogame/TEffectsManager.h"
#include "hogame/THintManager.h"
#include "hogame/THintWindow.h"
#include "hogame/TLocation1Hint.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneState.h"
#include "scenes/location1/TScreen_1_1_Views.h"
#include "sound/MusicPlayer.h"
#include "widgets/WidgetContainer.h"

namespace {

constexpr const char* kTextGroup = "screen_1_1";
// A layout's path is also the key under which its widgets are asked for later, so loading and
// lookup must share these spellings.
constexpr const char* kSceneLayout = "screen\\Screen_1_1\\layout.xml";
constexpr const char* kScenarioLayout = "screen\\Screen_1_1\\Scenario objects\\layout.xml";
constexpr const char* kZoom1Layout = "screen\\Screen_1_1\\zoom_1\\layout.xml";
constexpr const char* kZoom2Layout = "screen\\Screen_1_1\\zoom_2\\layout.xml";
constexpr const char* kPuzzleALayout = "screen\\Puzzle_1_1a\\layout.xml";
constexpr const char* kPuzzleBLayout = "screen\\Puzzle_1_1b\\layout.xml";
constexpr const char* kPuzzleCLayout = "screen\\Puzzle_1_1c\\layout.xml";
constexpr const char* kFadeOut = "screen\\fadeinfadeout\\fadeout_animation.xml";
constexpr const char* kBeeLoop = "screen\\Screen_1_1\\bee.xml";
// The three neighbours are the scenes LeaveToState can switch to.
constexpr SceneRow kRow = {.name = "Screen_1_1",
                           .textGroup = kTextGroup,
                           .folders = {"screen\\Screen_1_1", "screen\\Screen_1_1\\zoom_1", "screen\\Screen_1_1\\zoom_2",
                                       "screen\\Screen_1_1\\Scenario objects", "screen\\Puzzle_1_1a",
                                       "screen\\Puzzle_1_1b", "screen\\Puzzle_1_1c"},
                           .neighbours = {STATE_SCREEN_1_2, STATE_SCREEN_1_3, STATE_SCREEN_1_5},
                           .state = STATE_SCREEN_1_1,
                           .mainLayout = kSceneLayout,
                           .hintCount = 5,
                           .zoomFrames = true,
                           .effectsAfterLayouts = true,
                           .sceneLayoutsLast = true,
                           .pictureList = true};

constexpr int kMusicSearch = 3;
constexpr int kMusicCutScene = 4;

// The animations whose play state the scene keeps, with the end callback a running one gets back.
const TSceneScreen::SavedAnimation kSavedAnimations[14] = {
    {"screen\\puzzle_1_1c\\disappear.xml", "puzzle_1_1c", TSceneScreen::End<&TScreen_1_1::OnMosaicSolved>},
    {"screen\\Screen_1_1\\zoom_1\\cork_out.xml", "CORK_SCREW_ANIMATION", TSceneScreen::End<&TScreen_1_1::OnCorkOut>},
    {"screen\\Screen_1_1\\Zoom_1\\water_down.xml", "water_down"},
    {"screen\\Screen_1_1\\Zoom_1\\water_up.xml", "water_up"},
    {"screen\\Puzzle_1_1c\\rock_anim.xml", "ROCK_DESTROY_ANIMATION", TSceneScreen::End<&TScreen_1_1::OnRockDestroyed>},
    {"screen\\puzzle_1_1b\\machete.xml", "puzzle_1_1bmachete"},
    {"screen\\puzzle_1_1B\\m1.xml", "puzzle_1_1Bm1", TSceneScreen::End<&TScreen_1_1::OnLianaCutEnd>},
    {"screen\\puzzle_1_1B\\m2.xml", "puzzle_1_1Bm2", TSceneScreen::End<&TScreen_1_1::OnLianaCutEnd>},
    {"screen\\puzzle_1_1B\\m3.xml", "puzzle_1_1Bm3", TSceneScreen::End<&TScreen_1_1::OnLianaCutEnd>},
    {"screen\\puzzle_1_1B\\m4.xml", "puzzle_1_1Bm4", TSceneScreen::End<&TScreen_1_1::OnLianaCutEnd>},
    {"screen\\puzzle_1_1B\\m5.xml", "puzzle_1_1Bm5", TSceneScreen::End<&TScreen_1_1::OnLianaCutEnd>},
    {"screen\\puzzle_1_1a\\part_loop.xml", "puzzle_1_1apart_loop", TSceneScreen::End<&TScreen_1_1::OnPartLoopEnd>},
    {"Screen\\Screen_1_1\\Zoom_2\\fire_start.xml", "fire_start", TSceneScreen::End<&TScreen_1_1::OnFireStarted>},
    {"Screen\\Screen_1_1\\Zoom_2\\bee_fly_away.xml", "bee_fly_away", TSceneScreen::End<&TScreen_1_1::OnBeesGone>},
};

// The tent's four places with the items put there, in the order they are offered.
struct TentPart {
    const char* stencil;
    const char* item;
};

// OnTargetClick picks these entries by index, so their order is fixed. The index does not follow
// the tent_N pictures: entry 3, the stake, brings up tent_4, while entry 2, the rope, brings up
// tent_3 and tent_5.
constexpr TentPart kTentParts[4] = {
    {"s1_1_tent1_stencil", "inventory_tent"},
    {"s1_1_tent2_stencil", "inventory_sticks"},
    {"s1_1_tent3_stencil", "inventory_s1_rope"},
    {"s1_1_tent4_stencil", "inventory_stake"},
};

// Null when there is no layout manager or no such widget; Set and SetVisible then do nothing, so
// callers may name widgets without checking them first.
hxWidget* Find(const std::string& name) { return gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr; }

void Set(const std::string& name, const char* property, const std::string& value)
{
    if (hxWidget* widget = Find(name))
        widget->SetValueByName(property, value, 0);
}

void SetVisible(const std::string& name, bool visible) { Set(name, "Visible", visible ? "1" : "0"); }

AnimationContainer* Animation(const std::string& name)
{
    return gAnimationManager ? gAnimationManager->GetAnimation(name) : nullptr;
}

// Plays the working range; without such an animation the end callback goes uncalled.
void PlayWorking(const std::string& name, bool loop, std::unique_ptr<ThxFunctorBase> onEnd = nullptr)
{
    if (AnimationContainer* animation = Animation(name))
        animation->Play(animation->m_iWorkingStart, animation->m_iWorkingEnd, loop, std::move(onEnd));
}

void LoadLayout(const std::string& name, bool screenLayers)
{
    if (gLayoutManager)
        gLayoutManager->LoadLayout(name, screenLayers);
}

const hxWidgetSet* LayoutWidgets(const std::string& name)
{
    return gLayoutManager ? gLayoutManager->GetLayoutWidgets(name) : nullptr;
}

void PlayMusicTrack(int track)
{
    if (gGameApp && gGameApp->m_pMusicPlayer)
        gGameApp->m_pMusicPlayer->PlayTrack(static_cast<uint16_t>(track));
}

const char* CampText(const char* text) { return gLocTable.Get(kTextGroup, text); }

// The names of a layout's widgets that contain the text, in name order (the layout keeps its widgets
// unordered; the search lists them the same way every time).
std::vector<std::string> NamesContaining(const char* layout, const char* text)
{
    std::vector<std::string> names;
    if (const hxWidgetSet* widgets = LayoutWidgets(layout))
        for (hxWidget* widget : *widgets)
            if (std::string(widget->GetName()).find(text) != std::string::npos)
                names.push_back(widget->GetName());
    std::sort(names.begin(), names.end());
    return names;
}

// The centre of a widget from its integer properties, halves rounded toward zero.
void WidgetCentre(hxWidget* widget, int& x, int& y)
{
    x = widget->GetIntByName("Left") + widget->GetIntByName("Width") / 2;
    y = widget->GetIntByName("Top") + widget->GetIntByName("Height") / 2;
}

} // namespace

const char* const TScreen_1_1::kCallbackNames[20] = {
    "S11_SLEFT_CLICK",       "S11_SLEFT_ENTER",     "S11_SLEFT_LEAVE",     "S11_SRIGHT_CLICK",
    "S11_SRIGHT_ENTER",      "S11_SRIGHT_LEAVE",    "S11_PUZZLEA_CLOSE",   "S11_PUZZLEB_CLOSE",
    "S11_PUZZLEC_CLOSE",     "P11C_PUZZLEBLOCKINSERT", "P11C_PUZZLEBLOCK", "s_1_1_skip_puzzleA",
    "s_1_1_skip_puzzleB",    "s_1_1_skip_puzzleC1", "s_1_1_skip_puzzleC2", "S11_ZOOM1_CLOSE",
    "S11_ZOOM2_CLOSE",       "S11_mouse_drag",      "S11_mouse_down",      "S11_mouse_up",
};

TScreen_1_1::TScreen_1_1()
    : TLocationScreen(kRow, LocationEntry::Location1), m_zoom2ClosedForPuzzleA(CampFrameStepOf(&TScreen_1_1::OnZoom2ClosedForPuzzleA)),
      m_fireZoomOpened(CampFrameStepOf(&TScreen_1_1::OnFireZoomOpened)),
      m_puzzleAClosed(CampFrameStepOf(&TScreen_1_1::OnPuzzleAClosed))
{
    m_pBoxGame = std::make_unique<TBoxBoxGame<6>>();
    m_pTrailerA = std::make_unique<TTrailer>(STATE_SCREEN_1_1, 1011, "screen\\Trailer0101A", false);
    m_pTrailerB = std::make_unique<TTrailer>(STATE_SCREEN_1_1, 1012, "screen\\Trailer0101B", false);
    // The trailer is given a bare pointer to this functor in ReopenSavedView, so the scene keeps
    // it as a member instead of making it on the spot.
    m_pTrailerEnd = std::make_unique<ThxFunctor<TScreen_1_1>>(this, &TScreen_1_1::OnTrailerMusicBack);
    RegisterCallbacks();
}

TScreen_1_1::~TScreen_1_1()
{
    // The trailers and the box game go before the callbacks they were handed.
    m_namedCallbacks.clear();
    m_pTrailerA.reset();
    m_pTrailerB.reset();
    m_pBoxGame.reset();
}

void TScreen_1_1::RegisterCallbacks()
{
    using Fn = ThxFunctor<TScreen_1_1>::MemberFn;
    // Entry n answers name n of kCallbackNames, so the two arrays change together. For instance
    // name 9, "P11C_PUZZLEBLOCKINSERT", runs OnLockPartInsert and name 10, "P11C_PUZZLEBLOCK",
    // runs OnMosaicBlockClick.
    static constexpr Fn kHandlers[20] = {
        &TScreen_1_1::OnScrollLeftClick,  &TScreen_1_1::OnScrollLeftEnter,  &TScreen_1_1::OnScrollLeftLeave,
        &TScreen_1_1::OnScrollRightClick, &TScreen_1_1::OnScrollRightEnter, &TScreen_1_1::OnScrollRightLeave,
        &TScreen_1_1::OnPuzzleAClose,     &TScreen_1_1::OnPuzzleBClose,     &TScreen_1_1::OnPuzzleCClose,
        &TScreen_1_1::OnLockPartInsert,   &TScreen_1_1::OnMosaicBlockClick, &TScreen_1_1::OnSkipPuzzleA,
        &TScreen_1_1::OnSkipPuzzleB,      &TScreen_1_1::OnSkipMosaic,       &TScreen_1_1::OnSkipCrossBeams,
        &TScreen_1_1::OnZoom1Close,       &TScreen_1_1::OnZoom2Close,       &TScreen_1_1::OnBackMouseDrag,
        &TScreen_1_1::OnBackMouseDown,    &TScreen_1_1::OnBackMouseUp,
    };
    m_namedCallbacks = hxRegisterCallback::Register(this, kCallbackNames, kHandlers);
}

// ---- frame ----

void TScreen_1_1::OnObjectClick(void* info) { THiddenObjectGame::OnObjectClick(info); }

void TScreen_1_1::OnUsableObjectClick(hxWidget* widget) { THiddenObjectGame::OnUsableObjectClick(widget); }

void TScreen_1_1::ShowComment(const char* text) { ShowHintWindowText(CampText(text)); }

int TScreen_1_1::SceneCurState(GameState state)
{
    // A scene that does not exist and a scene still at its start both give 0. RefreshVisuals and
    // MakeHint rely on that and read 0 as a scene the player has yet to begin.
    TGameScreen* scene = gGameApp ? gGameApp->GetScene(state) : nullptr;
    THiddenObjectGame* game = scene ? scene->GetHiddenObjectGame() : nullptr;
    return game ? game->m_iCurState : 0;
}

// Without the slide the inventory and the hint button would stay out of reach for good.
void TScreen_1_1::OnTrailerMusicBack(void*)
{
    // Undoes what ReopenSavedView did for the arrival: the search track replaces the cut scene's,
    // and the HUD hidden there slides in again.
    PlayMusicTrack(kMusicSearch);
    if (gGameApp)
        gGameApp->m_Inventory.SlideHudIn();
}

// ---- entry ----

std::vector<std::string> TScreen_1_1::ExtraLayouts() { return {kScenarioLayout}; }

// The tent, its parts and the stones stay out of sight until the flags show them.
void TScreen_1_1::AfterSceneLayouts() { SetWidgetsProperty(LayoutWidgets(kScenarioLayout), "Visible", "0"); }

std::vector<std::string> TScreen_1_1::ZoomLayouts()
{
    return {kZoom1Layout, kZoom2Layout, kPuzzleALayout, kPuzzleBLayout, kPuzzleCLayout};
}

void TScreen_1_1::SetViewLayers()
{
    // Zooms go to layer 10 and puzzles to 11, the same two numbers SetZoomFrameLayers gets at the
    // end, so content and frames are changed together.
    for (const char* layout : {kZoom1Layout, kZoom2Layout})
        SetWidgetsProperty(LayoutWidgets(layout), "Layer", "10");
    for (const char* layout : {kPuzzleALayout, kPuzzleBLayout, kPuzzleCLayout})
        SetWidgetsProperty(LayoutWidgets(layout), "Layer", "11");
    // A blur named here ends on layer 1 whatever the loops above gave it, which holds only while
    // this loop runs after them.
    for (const char* blur :
         {"zoom_1_blur_1_1", "zoom_2_blur_1_1", "puzzle_a_blur_1_1", "Puzzle11b_back_blur", "puzzlec_back_blur"})
        Set(blur, "Layer", "1");
    SetZoomFrameLayers(10, 11);
}

void TScreen_1_1::AddRecords()
{
    // Each target name added in this method has a branch in OnTargetClick, which compares the full
    // string. A target added here without a branch there would take the click and do nothing.
    AddTargetObject("Target_Screen_1_2", 6);
    AddTargetObject("Target_Screen_1_3", 10);
    AddTargetObject("Target_Screen_1_5", 9);
    AddTargetObject("Target_PuzzleB", 13);
    AddTargetObject("Target_PuzzleC", 13);
    AddTargetObject("Target_Zoom1", 13);
    AddTargetObject("Target_Zoom2", 13);
    AddTargetObject("zoom_1_cork_stencil", 2);
    // OnPickableObjectClick recognises the hammer and the corkscrew by both the widget name and
    // the inventory name, so a change to either string has to be made there too.
    AddPickableObject("zoom_1_hammer", "inventory_s1_1_hammer", gLocTable.GetHOItem("Hammer"), true, false);
    AddPickableObject("zoom_2_corkscrew", "inventory_corkscrew", gLocTable.GetHOItem("Corkscrew"), true, false);
    AddPickableObject("Puzzle11b_human_1", "inventory_human_1", gLocTable.GetHOItem("Human Picture"), true, false);
    AddTargetObject("zoom_2_bee_stencil", 2);
    AddTargetObject("zoom_2_paper_stencil", 2);
    // Pairs an inventory item with the stencil it is used on. The tent's four pairs are added
    // later, in StartTentBuilding, once the player has the parts.
    AddStencilObject("inventory_s1_1_paper", "zoom_2_paper_stencil");
    AddTargetObject("zoom_2_lens_stencil", 2);
    AddTargetObject("puzzlec_rock_stencil", 2);
    AddStencilObject("inventory_s1_1_hammer", "puzzlec_rock_stencil");
    AddTargetObject("puzzlec_rock_break", 2);
    AddTargetObject("puzzle_a_magn", 14);
    AddTargetObject("puzzleb_machete_stencil", 2);
    AddTargetObject("puzzleb_barelief_stencil", 2);
    AddTargetObject("Target_Tent", 2);
}

void TScreen_1_1::CloseViews()
{
    m_Panorama.Rest(300.0f);
    // The scroll callbacks stay unbound until RefreshVisuals finds the ropes put and binds them
    // again.
    BindScrollCallbacks(false);
    ShowZoom1(kClose, kAtOnce);
    ShowZoom2(kClose, kAtOnce);
    ShowPuzzleC(kClose, kAtOnce);
    ShowPuzzleB(kClose, kAtOnce);
    ShowPuzzleA(kClose, kAtOnce);
}

void TScreen_1_1::ReopenSavedView()
{
    // A camp saved with the search over but its found window still waiting for OK has not had the
    // tent's parts yet: the window opens again and hands them over on OK.
    if (m_iCurState == 3 && !m_bTentGameSolved)
        ShowTentPartsFound();

    // At most one view opens, in this order: with m_bZoom2 and m_bPuzzleA both saved set, zoom 2
    // comes up. This part stands apart from the found window above, which does not stop a view
    // from opening.
    if (m_bZoom1)
        ShowZoom1(kOpen, kAnimated);
    else if (m_bZoom2)
        ShowZoom2(kOpen, kAnimated);
    else if (m_bPuzzleC)
        ShowPuzzleC(kOpen, kAnimated);
    else if (m_bPuzzleA)
        ShowPuzzleA(kOpen, kAnimated);
    else if (m_bPuzzleB)
        ShowPuzzleB(kOpen, kAnimated);

    // The first visit opens with the arrival, before the jungle is heard.
    if (m_iCurState == 0) {
        if (m_pTrailerA)
            m_pTrailerA->Start(m_pTrailerEnd.get());
        if (gGameApp)
            gGameApp->m_Inventory.HideHud();
        PlayMusicTrack(kMusicCutScene);
        // The stage moves on as the trailer starts, not as it ends, so this branch is not taken a
        // second time. It is also the value at which RefreshVisuals shows Target_Tent.
        m_iCurState = 1;
    }
}

void TScreen_1_1::StartAmbience() { StartLocation1Ambience(m_AmbientSounds); }

void TScreen_1_1::StartLoops()
{
    // The bee loop is started whatever the state of puzzle A; whether the bees are seen is settled
    // by RefreshVisuals, which turns bee_anim transparent once the puzzle is solved.
    for (const char* loop : {"screen\\Screen_1_1\\leaf.xml", kBeeLoop, "screen\\Screen_1_1\\fog_1.xml",
                             "screen\\Screen_1_1\\fog_2.xml", "screen\\Screen_1_1\\butterflies.xml",
                             "screen\\Screen_1_1\\Zoom_1\\snail.xml"})
        PlayWorking(loop, true);
}

void TScreen_1_1::AfterEntry()
{
    // Holding both the paper and the magnifier is taken as proof that scene 1_2 is done. Nothing
    // here lowers the flag again, so it stays set after the two items have left the inventory.
    if (m_pInventory && m_pInventory->HasItem("inventory_s1_1_paper") &&
        m_pInventory->HasItem("inventory_s1_1_magnifier"))
        m_bScreen_1_2Solved = true;
    // Comes after the flag above and draws the scene from the loaded values.
    RefreshVisuals();
}

void TScreen_1_1::Leave()
{
    TGameScreen::Leave();
    if (m_pBoxGame) {
        // The callbacks go before the boxes and goals they belong with. Any save has to come
        // before this point, as in SaveAndSwitch, because WriteOwn would afterwards save a box
        // game with no boxes or goals in it.
        m_pBoxGame->ClearCallbacks();
        m_pBoxGame->m_boxes.clear();
        m_pBoxGame->m_goals.clear();
    }
}

void TScreen_1_1::GoBack() { PlayGoBackSound(); }

void TScreen_1_1::OnAllObjectsFound()
{
    HideAllObjectWidgets();
    ResetHiddenObjectGame(false, false, false, true);
    ShowTentPartsFound();
    // Stage 3 while m_bTentGameSolved is still false means found but not yet handed over.
    // ReopenSavedView tests for exactly this pair to bring the window back.
    m_iCurState = 3;
    RefreshVisuals();
}

void TScreen_1_1::ShowTentPartsFound()
{
    // Both OnAllObjectsFound and ReopenSavedView come here, so a window already open is left
    // alone. The names are the items of kTentParts, and the window's callback, StartTentBuilding,
    // is what puts them into the inventory.
    if (gGameApp && !gGameApp->m_FoundWindow.IsShown())
        gGameApp->m_FoundWindow.Show({"inventory_stake", "inventory_sticks", "inventory_tent", "inventory_s1_rope"},
                                     MakeFunctor(&TScreen_1_1::StartTentBuilding));
}

void TScreen_1_1::ShowTask()
{
    const char* line = nullptr;
    // An open puzzle gives its own line only while it is unfinished; a finished one falls through
    // to the location's task below. For the lianas, unfinished means m_iCurLianGame under 6 and
    // not skipped, the opposite of liansDone in RefreshVisuals.
    if (m_bPuzzleA && !m_bPuzzleASolved)
        line = "I need to follow the path with the magnify glass to fire up paper...";
    else if (m_bPuzzleC && !m_bLockSolved)
        line = "The girth rails must be moved to the left to open the door...";
    else if (m_bPuzzleB && m_iCurLianGame < 6 && !m_bLianSkipped)
        line = "It seems something is hidden behind ivy I need to cut them out...";
    if (!line) {
        ShowLocation1Task();
        return;
    }
    if (THintWindow* window = GameHintWindow())
        window->ShowTaskWindow({CampText(line)}, false);
}

// ---- state element ----

TSceneScreen::MemberList TScreen_1_1::Members()
{
    // The string is the key in the profile, so it has to stay as it is when a member is renamed;
    // otherwise the saved value is no longer found. m_iCurLianGame carries its lowest and highest
    // value, 1 and 6, where 6 means that all the lianas are cut.
    return {{"m_bZoom1", &m_bZoom1},
            {"m_bZoom2", &m_bZoom2},
            {"m_bPuzzleC", &m_bPuzzleC},
            {"m_bPuzzleB", &m_bPuzzleB},
            {"m_bPuzzleA", &m_bPuzzleA},
            {"m_bTentGameSolved", &m_bTentGameSolved},
            {"m_bTentPut", &m_bTentPut},
            {"m_bSticksPut", &m_bSticksPut},
            {"m_bStakesPut", &m_bStakesPut},
            {"m_bRopesPut", &m_bRopesPut},
            {"m_bLockPartsSolved", &m_bLockPartsSolved},
            {"m_bPuzzleCSolved", &m_bPuzzleCSolved},
            {"m_bCorkOut", &m_bCorkOut},
            {"m_bZoom1Solved", &m_bZoom1Solved},
            {"m_bRockDestroyed", &m_bRockDestroyed},
            {"m_bFireInstalled", &m_bFireInstalled},
            {"m_bPaperInstalled", &m_bPaperInstalled},
            {"m_bLensInstalled", &m_bLensInstalled},
            {"m_bMachettePut", &m_bMachettePut},
            {"m_iCurLianGame", &m_iCurLianGame, 1, 6},
            {"m_bPuzzleASolved", &m_bPuzzleASolved},
            {"m_bScreen_1_2Solved", &m_bScreen_1_2Solved},
            {"m_bZoom2Solved", &m_bZoom2Solved},
            {"m_bLianSkipped", &m_bLianSkipped},
            {"m_bLockSolved", &m_bLockSolved},
            {"m_bPuzzleC2Solved", &m_bPuzzleC2Solved},
            {"m_bBeeOut", &m_bBeeOut},
            {"m_bHumanTaken", &m_bHumanTaken}};
}

// The box game, then the lock's parts taken and put in, then the cells of the mosaic.
void TScreen_1_1::WriteOwn(XmlElementRef scene)
{
    if (m_pBoxGame)
        m_pBoxGame->Save(scene);
    // Writes the two flags of a part side by side (Taken0, Installed0, Taken1 and so on). ReadOwn
    // reads them array by array instead, which works because each flag is looked up by name.
    for (int i = 0; i < 6; ++i) {
        WriteStateFlag(scene, ("m_bLockPartTaken" + std::to_string(i)).c_str(), m_bLockPartTaken[i]);
        WriteStateFlag(scene, ("m_bLockPartInstalled" + std::to_string(i)).c_str(), m_bLockPartInstalled[i]);
    }
    // The row number becomes part of the base and the helper appends the column, so m_bCell[3][1]
    // is saved as "m_bCell31".
    for (int i = 0; i < 8; ++i)
        WriteStateFlags(scene, ("m_bCell" + std::to_string(i)).c_str(), m_bCell[i], 2, 0);
}

void TScreen_1_1::ReadOwn(XmlElementRef scene)
{
    // The box game that WriteOwn saves is not read here: RestorePlayStates loads it once the cross
    // beams have been set up.
    ReadStateFlags(scene, "m_bLockPartTaken", m_bLockPartTaken, 6, 0);
    ReadStateFlags(scene, "m_bLockPartInstalled", m_bLockPartInstalled, 6, 0);
    for (int i = 0; i < 8; ++i)
        ReadStateFlags(scene, ("m_bCell" + std::to_string(i)).c_str(), m_bCell[i], 2, 0);
}

std::vector<TSceneScreen::SavedAnimation> TScreen_1_1::SavedAnimations()
{
    return {std::begin(kSavedAnimations), std::end(kSavedAnimations)};
}

// A whole load: the cross beams and the box game as saved, then the play states.
void TScreen_1_1::RestorePlayStates(XmlElementRef scene)
{
    // The setup runs first so that what Load reads from the profile has the last word over the
    // beams' starting layout. Before the mosaic is solved there are no beams to set up.
    if (m_bPuzzleCSolved)
        SetupCrossBeams();
    if (m_pBoxGame)
        m_pBoxGame->Load(scene);
    TSceneScreen::RestorePlayStates(scene);
}

void TScreen_1_1::WriteSceneElement(XmlElementRef parent)
{
    if (!parent)
        return;
    XmlElementRef scene = parent.AppendChild(kRow.name);
    // Written before SaveSceneElement so that "version" stays the first attribute of the element.
    scene.SetAttribute("version", "1");
    SaveSceneElement(scene);
}

void TScreen_1_1::ReadSceneElement(XmlElementRef parent, bool sceneOnly)
{
    // A parent without this scene's element changes nothing, so the scene keeps what it has. The
    // HUD parts are read from the parent because they lie beside the scene element, not inside it.
    if (XmlElementRef scene = parent.FirstChildElement(kRow.name)) {
        LoadSceneElement(scene, sceneOnly);
        if (!sceneOnly)
            LoadSceneHud(parent);
    }
}

// ---- visual restore ----

void TScreen_1_1::RefreshVisuals()
{
    // Everything below is worked out again from the flags and stages, so the method can run after
    // each step. Later blocks override earlier ones, which makes their order part of the result.
    // The lianas are done at 6 or when the puzzle was skipped.
    const bool liansDone = m_iCurLianGame >= 6 || m_bLianSkipped;
    RefreshObjectWidgets();
    SetVisible("Particle_zoom_1", !(m_bZoom1Solved && m_bRopesPut));
    SetVisible("Particle_zoom_2", !(m_bZoom2Solved && m_bRopesPut));
    SetVisible("Particle_puzzle_1_1c", !(m_bPuzzleC2Solved && m_bRopesPut));
    SetVisible("Particle_puzzle_1_1b", !(liansDone && m_bRopesPut));
    // All five tent pictures go dark first; the blocks below light those that match the parts put
    // so far.
    for (int i = 1; i <= 5; ++i)
        SetVisible("tent_" + std::to_string(i), false);
    const int screen12 = SceneCurState(STATE_SCREEN_1_2);
    // The way to scene 1_2 is open while that scene stands at 0 or 2, and at 1 only once the
    // lianas are done. With scene 1_2 at 1 and m_iCurLianGame at 3 it is closed; at 6 it opens,
    // provided the ropes are put.
    const bool pathOpen = screen12 == 0 || screen12 == 2 || (screen12 == 1 && liansDone);
    for (const char* name : {"Particle_zoom_screen_1_2", "Particle_zoom_screen_1_2_2", "Target_Screen_1_2"})
        SetVisible(name, pathOpen && m_bRopesPut);
    SetVisible("Target_Tent", m_iCurState == 1);
    // Shows all four places, after which each part already put hides its own, so this has to come
    // before the four blocks below.
    if (m_bTentGameSolved)
        for (const TentPart& part : kTentParts)
            SetVisible(part.stencil, true);
    if (m_bTentPut) {
        SetVisible("s1_1_tent1_stencil", false);
        SetVisible("tent_1", true);
    }
    if (m_bStakesPut) {
        SetVisible("s1_1_tent4_stencil", false);
        SetVisible("tent_4", true);
    }
    // The pictures are stages of one tent: tent_2 replaces the tent_1 that the block above may
    // just have shown. The stakes' tent_4 is a picture of its own and stays.
    if (m_bSticksPut) {
        SetVisible("s1_1_tent2_stencil", false);
        SetVisible("tent_1", false);
        SetVisible("tent_2", true);
    }
    // The ropes finish the tent: tent_3 and tent_5 take over from the earlier pictures. From here
    // on the panorama scrolls and the six stones of the lock can be picked up.
    if (m_bRopesPut) {
        SetVisible("s1_1_tent3_stencil", false);
        SetVisible("tent_1", false);
        SetVisible("tent_2", false);
        SetVisible("tent_3", true);
        SetVisible("tent_5", true);
        BindScrollCallbacks(true);
        // This runs at each refresh, so a stone is recorded only if no record carries its name;
        // otherwise the list would grow by six every time. A record stays listed with bVisible
        // false after the stone is taken, so a taken stone is not offered again.
        for (int i = 1; i <= 6; ++i) {
            const std::string widget = "b_" + std::to_string(i);
            bool listed = false;
            for (const PickableObject& record : m_PickableObjects)
                listed = listed || record.widgetName == widget;
            if (!listed)
                AddPickableObject(widget, "inventory_s1_1_lock_part" + std::to_string(i), gLocTable.GetHOItem("Stone"),
                                  true, false);
        }
    }
    // Shown or hidden together here, then switched off one by one below when solved, so these
    // lines cannot move under the solved checks.
    for (const char* name : {"Target_Screen_1_3", "Target_PuzzleB", "Target_PuzzleC", "Target_Zoom1"})
        SetVisible(name, m_bRopesPut);
    // Open to clicks before the tent stands as well; OnTargetClick then answers with a comment
    // instead of the zoom.
    SetVisible("Target_Zoom2", true);
    if (!m_bPuzzleASolved)
        PlayWorking(kBeeLoop, true);
    else
        Set("bee_anim", "Color", "0x00000000");
    if (m_bZoom1Solved)
        SetVisible("Target_Zoom1", false);
    if (m_bZoom2Solved)
        SetVisible("Target_Zoom2", false);
    if (m_bPuzzleC2Solved) {
        SetVisible("Target_PuzzleC", false);
        // The pictures are swapped by colour, not by "Visible": all zeros has no opacity and makes
        // w_pyr2 vanish, while all ones draws w_pyr1 in full.
        Set("w_pyr1", "Color", "0xffffffff");
        Set("w_pyr2", "Color", "0x00000000");
    }
    if (CountInstalledLockParts() == 6)
        Set("w_pyr3", "Color", "0xffffffff");
    if (liansDone)
        Set("w_lian2", "Color", "0x00000000");
    // The open view's own rules: each part looks at its view's flag.
    RestorePuzzleCVisuals();
    RestoreZoomVisuals();
    RestorePuzzleAVisuals();
    RestorePuzzleBVisuals();
    static constexpr const char* kLayerWidths[10][2] = {
        {"Layer0Width", "0"},    {"Layer1Width", "1950"}, {"Layer2Width", "1700"}, {"Layer3Width", "2000"},
        {"Layer4Width", "2100"}, {"Layer5Width", "2200"}, {"Layer6Width", "2300"}, {"Layer7Width", "2350"},
        {"Layer8Width", "2600"}, {"Layer9Width", "2700"},
    };
    for (const auto& width : kLayerWidths)
        Set("Screen", width[0], width[1]);
}

// ---- panorama ----

void TScreen_1_1::BindScrollCallbacks(bool bind) { BindPanoramaCallbacks("S11", {"back", "back_2"}, bind); }

void TScreen_1_1::OnScrollLeftClick(void*) { m_Panorama.OnLeftClick(); }

void TScreen_1_1::OnScrollRightClick(void*) { m_Panorama.OnRightClick(); }

void TScreen_1_1::OnScrollLeftEnter(void*) { m_Panorama.OnLeftEnter(); }

void TScreen_1_1::OnScrollRightEnter(void*) { m_Panorama.OnRightEnter(); }

void TScreen_1_1::OnScrollLeftLeave(void*) { m_Panorama.OnLeftLeave(); }

void TScreen_1_1::OnScrollRightLeave(void*) { m_Panorama.OnRightLeave(); }

void TScreen_1_1::OnBackMouseDown(void* info) { m_Panorama.OnDragStart(info); }

void TScreen_1_1::OnBackMouseDrag(void* info) { m_Panorama.OnDrag(info); }

void TScreen_1_1::OnBackMouseUp(void*) { m_Panorama.OnDragEnd(); }

void TScreen_1_1::PointAtWidget(std::string text, std::string widgetName)
{
    if (!gGameApp || gGameApp->m_iState != STATE_SCREEN_1_1)
        return;
    // Without the widget not even the text appears, so a hint never speaks of something it cannot
    // point at.
    hxWidget* widget = Find(widgetName);
    if (!widget)
        return;
    int x = 0;
    int y = 0;
    WidgetCentre(widget, x, y);
    ShowHintWindowText(text.c_str());
    if (m_pHint)
        m_pHint->ShowHintEffect(x, y, widget->GetIntByName("Layer"));
    // The panorama takes the widget's centre as its target and glides there over the next calls of
    // Update.
    m_Panorama.m_target = static_cast<float>(x);
}

void TScreen_1_1::Update()
{
    // The stencils and the ambient sounds go on even when another scene is the current one; the
    // trailers, the panorama and the magnifier stop at the state test below.
    UpdateStencils();
    m_AmbientSounds.Update();
    if (!gGameApp || gGameApp->m_iState != STATE_SCREEN_1_1)
        return;
    for (TTrailer* trailer : {m_pTrailerA.get(), m_pTrailerB.get()})
        if (trailer)
            trailer->Update();
    // One time step serves the whole frame: NextStep is asked once and both Glide and Settle use
    // its result.
    const float dt = m_Panorama.NextStep();
    m_Panorama.Glide(dt);
    // When the magnifier's step returns true the frame ends here, and the panorama is not settled
    // in it.
    if (m_bMagnifierActive && MagnifierStep())
        return;
    m_Panorama.Settle(dt);
}

// ---- mouse hooks ----

bool TScreen_1_1::OnMouseDown(int x, int y, int button, int clickCount)
{
    // A press the magnifier takes is returned as false, yet neither the search nor the inventory
    // gets to see it.
    if (m_bMagnifierActive && MagnifierMouseDown(x, y, button, clickCount))
        return false;
    // The search has first claim on a press until the tent's parts are handed over; from then on
    // presses go straight to the inventory.
    if (!m_bTentGameSolved && HandleMouseDown(x, y))
        return true;
    return m_pInventory ? m_pInventory->OnMouseDown(x, y, button, clickCount) : false;
}

bool TScreen_1_1::OnMouseUp(int x, int y, int button, int clickCount)
{
    return m_bMagnifierActive ? MagnifierMouseUp(x, y, button, clickCount) : false;
}

// ---- targets ----

void TScreen_1_1::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    // A copy, because several branches below remove the very target that was clicked.
    const std::string name = widget->GetName();
    if (name == "Target_Tent") {
        ShowComment("It's a good place to set the tent here!");
        StartHiddenObjectSearch();
    } else if (name == "Target_PuzzleC") {
        ShowPuzzleC(kOpen, kAnimated);
    } else if (name == "Target_Screen_1_2") {
        LeaveToState(STATE_SCREEN_1_2);
    } else if (name == "Target_Screen_1_3") {
        LeaveToState(STATE_SCREEN_1_3);
    } else if (name == "Target_Screen_1_5") {
        // The stone door opens on the cross beams' flag, not on the mosaic's: with
        // m_bPuzzleCSolved set but m_bPuzzleC2Solved clear the player still gets the comment.
        if (m_bPuzzleC2Solved)
            LeaveToState(STATE_SCREEN_1_5);
        else
            ShowComment("Hm, it seems I need to solve the puzzle first to open the stone door...");
    } else if (name == "Target_PuzzleB") {
        ShowPuzzleB(kOpen, kAnimated);
    } else if (name == "Target_Zoom1") {
        ShowZoom1(kOpen, kAnimated);
    } else if (name == "Target_Zoom2") {
        // Three answers: before the ropes are put, a comment; with lens and paper both in place
        // and the puzzle unsolved, puzzle A directly; otherwise the zoom, which covers both the
        // time before the two are installed and the time after the solution.
        if (!m_bRopesPut)
            ShowComment("Hm, beehive... It seems it's not the right time to look closer...");
        else if (m_bLensInstalled && m_bPaperInstalled && !m_bPuzzleASolved)
            ShowPuzzleA(kOpen, kAnimated);
        else
            ShowZoom2(kOpen, kAnimated);
    } else if (name == "s1_1_tent1_stencil") {
        // The tent and the stakes may be put at any time, the sticks only after the tent, the
        // ropes only after sticks and stakes. So tent, stakes, sticks, ropes works, and so does
        // stakes, tent, sticks, ropes. The flag is set before PlaceTentPart because that call
        // redraws from the flags.
        m_bTentPut = true;
        PlaceTentPart(kTentParts[0].stencil, kTentParts[0].item);
    } else if (name == "s1_1_tent2_stencil") {
        // Returns before anything changes, so the sticks stay in the inventory and their place
        // stays clickable.
        if (!m_bTentPut) {
            ShowComment("This is not the first thing they do while setting up a tent");
            return;
        }
        m_bSticksPut = true;
        PlaceTentPart(kTentParts[1].stencil, kTentParts[1].item);
    } else if (name == "s1_1_tent3_stencil") {
        // The tent itself needs no test here, since the sticks could not have been put without it.
        if (!m_bSticksPut || !m_bStakesPut) {
            ShowComment("This is not the first thing they do while setting up a tent");
            return;
        }
        m_bRopesPut = true;
        PlaceTentPart(kTentParts[2].stencil, kTentParts[2].item);
        // Set after PlaceTentPart, whose refresh has bound the scrolling, to turn the view along
        // the camp. The damping is twice the root of the stiffness, 2 * 2 = 4, the critical
        // damping of a unit-mass spring: it comes to rest without swinging past.
        m_Panorama.m_target = 1500.0f;
        m_Panorama.m_stiffness = 4.0f;
        m_Panorama.m_damping = 2.0f * std::sqrt(4.0f);
        m_iCurState = 4;
    } else if (name == "s1_1_tent4_stencil") {
        m_bStakesPut = true;
        PlaceTentPart(kTentParts[3].stencil, kTentParts[3].item);
    } else if (name == "zoom_1_cork_stencil") {
        OnCorkStencilClick();
    } else if (name == "puzzlec_rock_break") {
        ShowComment("This rock prevents me from opening this lock. I wish I could crash it.");
    } else if (name == "puzzlec_rock_stencil") {
        OnRockStencilClick();
    } else if (name == "zoom_2_bee_stencil") {
        ShowComment("Hm... Bees... Bees are afraid of smoke.");
    } else if (name == "zoom_2_paper_stencil") {
        OnPaperStencilClick();
    } else if (name == "zoom_2_lens_stencil") {
        OnLensStencilClick();
    } else if (name == "puzzle_a_magn") {
        OnMagnifierTargetClick();
    } else if (name == "puzzleb_barelief_stencil") {
        ShowComment("What a wonderful barelief. I'll remember it.");
    } else if (name == "puzzleb_machete_stencil") {
        OnMacheteStencilClick();
    }
}

void TScreen_1_1::PlaceTentPart(const char* stencil, const char* item)
{
    // Target, pairing and item go together, so that a part cannot be put twice. The caller must
    // have set the part's flag already, or the refresh at the end would still draw the tent
    // without it.
    RemoveTargetObject(stencil);
    RemoveStencilObject(item, stencil);
    if (m_pInventory)
        m_pInventory->RemoveItem(item);
    RefreshVisuals();
}

void TScreen_1_1::StartHiddenObjectSearch()
{
    ResetHiddenObjectGame(false, true, true, false);
    // The search uses the picture list, and it has to be chosen before ShowObjectList below puts
    // the list on screen.
    if (gGameApp)
        m_pObjectList = gGameApp->m_pHOListPic;
    // What is to be found comes from the layout itself: a widget whose name contains "s1_1_HO_"
    // becomes an object, so adding one to the layout needs no change here.
    for (const std::string& name : NamesContaining(kSceneLayout, "s1_1_HO_"))
        AddHiddenObject(name, name, 0, "", true, true, false, false);
    if (gGameApp)
        for (const std::string& name : NamesContaining(kScenarioLayout, "s1_1_SO_")) {
            // The prefix "s1_1_SO_" is 8 characters long, so the rest is cut off and put behind
            // "s1_1_HO_": a picture "s1_1_SO_cup" stands for the object "s1_1_HO_cup". The two
            // layouts must therefore spell the endings alike, and the prefix must open the name.
            const std::string displayName = "s1_1_HO_" + (name.size() > 8 ? name.substr(8) : std::string());
            gGameApp->m_HOListPic.AddPictureItem(displayName, name, 1);
        }
    ShowObjectList();
    // Stage 2 makes the refresh hide Target_Tent, and its record goes as well, so the search
    // cannot be started twice.
    m_iCurState = 2;
    RemoveTargetObject("Target_Tent");
    RefreshVisuals();
}

void TScreen_1_1::StartTentBuilding(void*)
{
    // Set first: the refresh at the end shows the four places by this flag, OnMouseDown stops
    // offering presses to the search, and ReopenSavedView no longer brings the found window back.
    m_bTentGameSolved = true;
    FinishFlyOuts();
    for (const TentPart& part : kTentParts) {
        // Each place becomes clickable and is tied to its item here; PlaceTentPart undoes both
        // when the part is put.
        AddTargetObject(part.stencil, 2);
        AddStencilObject(part.item, part.stencil);
    }
    // The first column is the key of the displayed name, the second the inventory widget, which
    // must match the items in kTentParts or PlaceTentPart would not find them to remove.
    static constexpr const char* kItems[4][2] = {
        {"Stakes", "inventory_stake"},
        {"Sticks", "inventory_sticks"},
        {"Tent", "inventory_tent"},
        {"Rope", "inventory_s1_rope"},
    };
    if (m_pInventory)
        for (const auto& item : kItems)
            m_pInventory->AddItem(gLocTable.GetHOItem(item[0]), item[1], 0, false, false);
    RefreshVisuals();
}

void TScreen_1_1::LeaveToState(GameState state)
{
    LoadLayout("screen\\loading\\layout.xml", true);
    // Any state other than 1_2 and 1_3 falls to the handler for 1_5, so a further way out needs
    // its own case here as well as its own handler.
    void (TScreen_1_1::*onEnd)(void*) = state == STATE_SCREEN_1_2   ? &TScreen_1_1::OnFadeOutToScreen_1_2
                                        : state == STATE_SCREEN_1_3 ? &TScreen_1_1::OnFadeOutToScreen_1_3
                                                                    : &TScreen_1_1::OnFadeOutToScreen_1_5;
    // PlayWorking drops the end callback when the animation is missing, which would leave the
    // player on the loading layout; the handler is then called directly and the switch still
    // happens.
    if (Animation(kFadeOut))
        PlayWorking(kFadeOut, false, MakeFunctor(onEnd));
    else
        (this->*onEnd)(nullptr);
}

namespace {

void SaveAndSwitch(TScreen_1_1* scene, GameState state)
{
    // Saved before the switch, because Leave empties the box game and a later save would lose the
    // beams.
    scene->SaveState();
    if (gGameApp)
        gGameApp->SetState(state, false);
}

} // namespace

// One handler for each way out, since the fade's end callback has no argument that could carry the
// state to switch to.
void TScreen_1_1::OnFadeOutToScreen_1_2(void*) { SaveAndSwitch(this, STATE_SCREEN_1_2); }
void TScreen_1_1::OnFadeOutToScreen_1_3(void*) { SaveAndSwitch(this, STATE_SCREEN_1_3); }
void TScreen_1_1::OnFadeOutToScreen_1_5(void*) { SaveAndSwitch(this, STATE_SCREEN_1_5); }

// ---- items ----

void TScreen_1_1::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    if (!record)
        return;
    if (record->widgetName == "Puzzle11b_human_1") {
        // MakeHint reads this flag and stops pointing at Target_PuzzleB once the picture is taken.
        m_bHumanTaken = true;
        THiddenObjectGame::OnPickableObjectClick(widget, record);
    } else if (record->widgetName == "zoom_1_hammer" && record->invWidgetName == "inventory_s1_1_hammer") {
        OnHammerClick(widget, record);
    } else if (record->widgetName == "zoom_2_corkscrew" && record->invWidgetName == "inventory_corkscrew") {
        OnCorkscrewClick(widget, record);
    } else {
        THiddenObjectGame::OnPickableObjectClick(widget, record);
    }
}

// ---- hints ----

bool TScreen_1_1::MakeHint()
{
    // Null when m_pHint is of another class; the glows made through it are then left out while the
    // comments still appear.
    THintManager* manager = dynamic_cast<THintManager*>(m_pHint);
    auto hintOn = [manager](const char* name) {
        if (manager)
            if (hxWidget* widget = Find(name))
                manager->ShowHintEffectOnWidget(widget);
    };
    // The hint glows at the widget's centre and the panorama turns to it.
    auto glowAt = [this](hxWidget* widget, const char* comment) {
        int x = 0;
        int y = 0;
        WidgetCentre(widget, x, y);
        ShowComment(comment);
        if (m_pHint)
            m_pHint->ShowHintEffect(x, y, widget->GetIntByName("Layer"));
        m_Panorama.m_target = static_cast<float>(x);
    };
    // The order of the tests is the order of help: an open view comes first, then the stages of
    // play from the earliest. The first unfinished thing answers and returns, so a new step
    // belongs where the player meets it.
    if (m_bZoom1) {
        if (m_bCorkOut) {
            hintOn("zoom_1_hammer");
        } else {
            ShowComment("I could look for something to remove this cork.");
            hintOn("zoom_1_cork");
        }
        return true;
    }
    // Zoom 2 and puzzle A share their hints, because the lens and paper placed in the zoom are
    // what lead on to the puzzle.
    if (m_bZoom2 || m_bPuzzleA) {
        if (m_bPaperInstalled && m_bLensInstalled)
            hintOn("zoom_2_corkscrew");
        else
            ShowComment("The fire can smoke out the bees, I need just some paper and a magnifier.");
        return true;
    }
    if (m_bPuzzleB) {
        if (!m_bMachettePut)
            ShowComment("I need some machete.");
        else if (!HintPickableObject())
            ShowComment("May be this barelief can tell us how to get into the temple.");
        return true;
    }
    if (m_bPuzzleC) {
        if (!m_bPuzzleCSolved) {
            ShowComment("I should restore the puzzle and solve it...");
        } else if (!m_bRockDestroyed) {
            ShowComment("It seems stone prevents to move cross-beam. I need to destroy it...");
            if (manager)
                manager->ShowHintEffectOnNamedWidget("puzzlec_rock_stencil");
        } else {
            ShowComment("Cross-beams must be move from right to left to open the door...");
        }
        return true;
    }
    if (m_iCurState == 1) {
        ShowComment("Lets define a place for a tent.");
        return true;
    }
    // Reached with the stage past 1 and the parts not yet handed over, so the hint goes to an
    // object of the search.
    if (!m_bTentGameSolved) {
        HintHiddenObject();
        return true;
    }
    if (!m_bRopesPut) {
        ShowComment("Lets use found items to make a tent here.");
        hintOn("s1_1_tent4_stencil");
        return true;
    }
    if (!m_bLockPartsSolved) {
        // Looks for the first stone not yet taken, a taken one being a record that is no longer
        // visible. With b_1 taken and b_2 not, b_2 glows. A stone whose record is missing counts
        // as not taken.
        for (int i = 1; i <= 6; ++i) {
            const std::string piece = "b_" + std::to_string(i);
            bool taken = false;
            for (const PickableObject& record : m_PickableObjects)
                if (record.widgetName == piece && !record.bVisible)
                    taken = true;
            if (taken)
                continue;
            if (hxWidget* widget = Find(piece))
                glowAt(widget, "These peaces are obviously parts of some mosaic near by...");
            return true;
        }
        // All six are taken, so the flag is raised and the hint chosen anew. The second pass skips
        // this block because of the flag, so the call goes only one level deep.
        m_bLockPartsSolved = true;
        return MakeHint();
    }
    const auto pointAt = [this](const char* text, const char* widget) { PointAtWidget(CampText(text), widget); };
    // A 0 means the neighbour has yet to be begun, so the two scenes are recommended ahead of the
    // camp's own beehive, barrel and lock.
    if (SceneCurState(STATE_SCREEN_1_2) == 0) {
        pointAt("Lets enter this tent.", "Target_Screen_1_2");
        return true;
    }
    if (SceneCurState(STATE_SCREEN_1_3) == 0) {
        pointAt("Let's go there.", "Target_Screen_1_3");
        return true;
    }
    if (!m_bZoom2Solved) {
        pointAt("Lets look at this beehive...", "Target_Zoom2");
        return true;
    }
    if (!m_bZoom1Solved) {
        pointAt("Lets look at this barrel.", "Target_Zoom1");
        return true;
    }
    if (!m_bPuzzleC2Solved) {
        pointAt("This lock prevents me from going next.", "Target_PuzzleC");
        return true;
    }
    // Puzzle B is pointed out only while its picture is untaken and the machete is at hand;
    // without the machete the hint passes on to the location.
    if (!m_bHumanTaken && m_pInventory && m_pInventory->HasItem("inventory_machete")) {
        if (hxWidget* widget = Find("Target_PuzzleB"))
            glowAt(widget, "There's something to do here...");
        return true;
    }
    // Nothing is left to do in the camp, so the location's hint maker is asked. Without one, false
    // tells the caller that no hint was given.
    auto* location = gGameApp ? dynamic_cast<THintMakerInterface*>(gGameApp->m_pLocation1Hint.get()) : nullptr;
    return location ? location->MakeHint() : false;
}
