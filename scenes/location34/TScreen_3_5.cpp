/*
 * Runs the mine scene on top of TLocation34Screen: it registers the search, restores saved state,
 * refreshes the widgets and picks hints. The pit's search lives in m_zoom1 with its own records
 * and state, so setup, saving and list building address both objects. The stone grid m_pCells
 * starts from home order, is muddled by three turns, and gives way to a saved grid when that one
 * is valid; m_cellNames carries it through a save as text. m_iCurState, the two zoom flags and the
 * progress flags decide what RefreshVisuals shows and which hint comes next.
 */
#include "scenes/location34/TScreen_3_5.h"

#include "core/VyrnUtil.h"
#include "files/LocTable.h"
#include "frontend/TTrailer.h"
#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "hogame/THintManager.h"
#include "hogame/THintWindow.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneView.h"
#include "scenes/location34/TScreen_3_5_Shared.h"
#include "scenes/location34/TScreen_3_6.h"
#include "sound/MusicPlayer.h"

namespace {

constexpr const char* kTextGroup = "screen_3_5";
const Location34Row kRow = {
    .name = "Screen_3_5",
    .textGroup = kTextGroup,
    .parent = STATE_SCREEN_3_3,
    .canGoBack = true,
    .listParentFolders = true,
    .neighbours = {STATE_SCREEN_3_3},
    .state = STATE_SCREEN_3_5,
    .mainLayout = "screen\\screen_3_5\\layout.xml",
    .hintCount = 5,
    .zoomFrames = true,
};

constexpr const char* kLoops[] = {
    "screen\\screen_3_5\\fog_blue.xml", "screen\\screen_3_5\\fog_blue_b.xml", "screen\\screen_3_5\\fog_lava.xml",
    "screen\\screen_3_5\\lamp1.xml",    "screen\\screen_3_5\\lamp2.xml",      "screen\\screen_3_5\\lamp1_blink.xml",
    "screen\\Screen_3_5\\lava_blow_animation.xml",
};

constexpr const char* kSceneObjects[][2] = {
    {"Cap", "item_cap"},         {"Chain", "item_chain"},     {"Cork", "item_cork"},
    {"Domino", "item_domino"},   {"Glasses", "item_glasses"}, {"Ladle", "item_ladle"},
    {"Magnet", "item_magnet"},   {"Metronom", "item_metronom"}, {"Thermometer", "iyem_thermometer"},
    {"Whip", "item_whip"},
};

constexpr int kLoopSounds[] = {64, 67};

// Where the hints point when no widget says it.
struct HintPoint {
    int x;
    int y;
};
constexpr HintPoint kWheelPoint = {744, 549};
constexpr HintPoint kSwitcherPoint = {395, 397};
constexpr HintPoint kCarriagePoint = {807, 480};
constexpr HintPoint kPitPoint = {824, 542};
constexpr HintPoint kReliefPoint = {644, 149};

// The point is in fixed scene coordinates, so the constants above must follow if the artwork in
// the layout moves.
void HintAt(THiddenObjectGame& game, HintPoint point)
{
    if (game.m_pHint)
        game.m_pHint->ShowHintEffect(point.x, point.y, 0);
}

bool Holds(const THiddenObjectGame& game, const char* item)
{
    return game.m_pInventory && game.m_pInventory->HasItem(item);
}

} // namespace

namespace mine {

// The literal passed in is the key looked up in the screen_3_5 group, so rewording a call site
// means changing the table entry as well.
const char* Text(const char* text) { return gLocTable.Get(kTextGroup, text); }

void Say(const char* text)
{
    if (THintWindow* window = GameHintWindow())
        window->ShowText(Text(text));
}

void SayThroughHints(const char* text)
{
    if (gGameApp && gGameApp->m_pHintManager)
        gGameApp->m_pHintManager->ShowText(Text(text));
}

void PlayMusic(int track)
{
    if (gGameApp && gGameApp->m_pMusicPlayer)
        gGameApp->m_pMusicPlayer->PlayTrack(static_cast<uint16_t>(track));
}

void EndSkipMode()
{
    if (gGameApp && gGameApp->m_HintManager)
        gGameApp->m_HintManager->EndSkipMode();
}

void LeaveTo(GameState state)
{
    // Without this check a second click during the fade would ask for another change of state.
    if (IsFadeOutRunning())
        return;
    if (gGameApp)
        if (auto* folders = dynamic_cast<TSceneResourceFolders*>(gGameApp->GetScene(state)))
            folders->ListResourceFolders(true);
    FadeOutToState(state);
}

} // namespace mine

using namespace mine;

TScreen_3_5::TScreen_3_5()
    : TLocation34Screen(kRow),
      m_pTrailer0305B(std::make_unique<TTrailer>(STATE_SCREEN_3_5, 3052, "screen\\Trailer0305B", false)),
      m_pTrailer0305C(std::make_unique<TTrailer>(STATE_SCREEN_3_5, 3053, "screen\\Trailer0305C", false)),
      m_pTrailerBEnd(MakeCallback(this, &TScreen_3_5::OnTrailerBDone)),
      m_pTrailerCEnd(MakeCallback(this, &TScreen_3_5::OnTrailerCDone))
{
    using Fn = void (TScreen_3_5::*)(void*);
    // Names and handlers are paired by index, so both arrays must keep the same order. The two
    // close names also stand in the zoom views' closeCallback, and the skip name is handed to
    // StartSkipMode; a renamed entry must change there too.
    static constexpr const char* kNames[5] = {"Puzzle35A", "S35_ZOOM1_CLOSE", "S35_ZOOM2_CLOSE", "S35_BAT",
                                              "on_3_5_puzzle_skip"};
    static constexpr Fn kHandlers[5] = {&TScreen_3_5::OnPuzzleClick, &TScreen_3_5::OnZoom1Close,
                                        &TScreen_3_5::OnZoom2Close, &TScreen_3_5::OnBatClick,
                                        &TScreen_3_5::OnPuzzleSkip};
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

// Defined here and not in the header because TTrailer is only forward declared there, and
// destroying a unique_ptr needs the complete type.
TScreen_3_5::~TScreen_3_5() = default;

TLocation34Screen::MemberList TScreen_3_5::Members()
{
    // Each pair ties a saved key to the field it stands for. Renaming a key would cut the field
    // off from the value stored under the old name in existing saves.
    MemberList members = {{"m_bZoom1", &m_bZoom1},
                          {"m_bZoom2", &m_bZoom2},
                          {"m_bBlue", &m_bBlue},
                          {"m_bGreen", &m_bGreen},
                          {"m_bPurple", &m_bPurple},
                          {"m_bRed", &m_bRed},
                          {"m_bYellow", &m_bYellow},
                          {"m_bZoom2Done1", &m_bZoom2Done1},
                          {"m_bZoom2Done2", &m_bZoom2Done2},
                          {"m_bHelmetLight", &m_bHelmetLight},
                          {"m_bWheelRepaired", &m_bWheelRepaired},
                          {"m_bCarriageDropped", &m_bCarriageDropped},
                          {"m_bBatPlayed", &m_bBatPlayed},
                          {"m_bSwitcherSet", &m_bSwitcherSet},
                          {"m_bSwitcherDown", &m_bSwitcherDown},
                          {"m_bPlatesInstalled", &m_bPlatesInstalled},
                          {"m_bPuzzleVisited", &m_bPuzzleVisited}};
    // Static, so that the c_str() pointers placed in the returned list stay valid after this
    // method ends.
    static const std::vector<std::string> kCellKeys = [] {
        std::vector<std::string> keys;
        for (int x = 0; x < kColumns; ++x)
            for (int y = 0; y < kRows; ++y)
                keys.push_back("CellName" + std::to_string(x) + std::to_string(y));
        return keys;
    }();
    // Keys and names share one column-by-column order, index = x * kRows + y. For x = 2, y = 3
    // that is 2 * 4 + 3 = 11, so "CellName23" goes with m_cellNames[11].
    for (int i = 0; i < kColumns * kRows; ++i)
        members.push_back({kCellKeys[i].c_str(), &m_cellNames[i]});
    return members;
}

std::vector<TLocation34Screen::SavedAnimation> TScreen_3_5::SavedAnimations()
{
    // The light entries pick diamonds by position: blue, red, yellow, purple, green. Reordering
    // kDiamonds without changing these indices would store a light under another colour's key.
    return {{"screen\\screen_3_5\\stalactite.xml", "stalactite"},
            {"screen\\screen_3_5\\switch_down.xml", "switch_down"},
            {kWheelAnimation, "wheel"},
            {kDiamonds[0].light, "light_blue"},
            {kDiamonds[1].light, "light_red"},
            {kDiamonds[2].light, "light_yell"},
            {kDiamonds[3].light, "light_purp"},
            {kDiamonds[4].light, "light_green"},
            {"screen\\Screen_3_5\\bat.xml", "bat"},
            {"Screen\\Screen_3_5\\fall.xml", "fall"},
            {kLightAnimation, "light"},
            {kCompleteAnimation, "puzzle_complete"}};
}

std::vector<std::string> TScreen_3_5::ListResourceFolders(bool withNeighbours)
{
    std::vector<std::string> folders{"screen\\cursor",       "screen\\inventory",         "screen\\minizoomframe",
                                     "screen\\zoomframe",    "screen\\screen_3_5",        "screen\\Screen_3_5\\zoom_1",
                                     "screen\\Screen_3_5\\zoom_2"};
    // The neighbour is asked without its own neighbours. Passing true could send two scenes that
    // name each other into endless recursion.
    if (withNeighbours && gGameApp)
        if (auto* neighbour = dynamic_cast<TSceneResourceFolders*>(gGameApp->GetScene(STATE_SCREEN_3_3)))
            for (std::string& folder : neighbour->ListResourceFolders(false))
                folders.push_back(std::move(folder));
    return folders;
}

// ---- entry ----

std::vector<std::string> TScreen_3_5::ZoomLayouts() { return {kZoom1Layout, kPuzzleLayout}; }

// Puts both close-ups on layer 11 and lays the relief's starting muddle. The blurs are set after
// the loop, so its 11 cannot override their 0.
void TScreen_3_5::SetViewLayers()
{
    SetZoomFrameLayers(10, 11);
    for (const char* layout : {kZoom1Layout, kPuzzleLayout})
        if (gLayoutManager)
            SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(layout), "Layer", "11");
    SetSceneProperty("zoom_1_blur", "Layer", "0");
    SetSceneProperty("zoom2_back_blur", "Layer", "0");
    // FillHome changes the grid but moves no widget; the turns that follow do, since RotateBlock
    // lays the whole grid. The three blocks share no cell, so twelve stones leave home and eight
    // stay. Four turns of a block restore it, so three more clicks on each of these blocks solve
    // the relief.
    FillHome();
    RotateBlock(1, 1);
    RotateBlock(3, 3);
    RotateBlock(1, 3);
}

// The pit's search is bound first, so that the scene ends as the strip's listener and the hint maker.
void TScreen_3_5::BindOwnHud() { BindSceneHud(m_zoom1, gGameApp ? gGameApp->m_pHOList : nullptr); }

void TScreen_3_5::AddRecords()
{
    m_zoom1.AddRecords();
    // The six plates and the ten scene objects make sixteen records, all added before the random
    // choice below.
    AddHiddenObject(Text("Plate"), "stone_1", 0, "", true, true, false, false);
    for (int n = 2; n <= 6; ++n)
        AddHiddenObject(Text("Plate"), "stone_" + std::to_string(n), 0, "", true, true, false, false);
    for (const auto& object : kSceneObjects)
        AddHiddenObject(Text(object[0]), object[1], 0, "", true, true, false, false);
    KeepRandomHiddenObjects(11);
    // Added after KeepRandomHiddenObjects, so the valve is not among the records that the choice
    // can drop.
    AddHiddenObject(Text("Valve"), "item_valve", 0, "", true, true, false, true);
    // The mine is heard before its lists show and before it is restored.
    StartSounds();
    ShowObjectList();
    m_zoom1.ShowObjectList();
    AddTargetObject("Target_P0305", kActionCursor);
    AddTargetObject("Target_Wheel", kActionCursor);
    AddTargetObject("Target_Back", kBackCursor);
    AddTargetObject("helmet", kHandCursor);
    AddTargetObject("Target_Scr36", kForwardCursor);
    AddUsableObject("pick", "Target_Staloctite", true, kActionCursor, false);
    AddTargetObject("switcher_stencil", kActionCursor);
    AddTargetObject("zoom_1_skeleton", kArrowCursor);
    m_zoom1.LoadState(true);
    m_zoom1.LoadState(false);
}

void TScreen_3_5::CloseViews()
{
    ShowZoom1(kClose, kAtOnce);
    ShowZoom2(kClose, kAtOnce);
}

void TScreen_3_5::ReopenSavedView()
{
    // The flags come from the save. The pit is tested first, so at most one close-up is reopened.
    if (m_bZoom1)
        ShowZoom1(kOpen, kAtOnce);
    else if (m_bZoom2)
        ShowZoom2(kOpen, kAtOnce);
}

void TScreen_3_5::StartSounds()
{
    StartLocation3Ambience(m_ambientSounds, Location3Ambience::Mine);
    if (gGameApp)
        for (int sound : kLoopSounds)
            gGameApp->m_SoundEffects.Play(sound, true);
}

void TScreen_3_5::StartLoops()
{
    for (const char* loop : kLoops)
        PlaySceneAnimation(loop, true);
}

void TScreen_3_5::UpdateInState()
{
    // Both trailers are updated here every time, though the second is started only from the first
    // one's end callback.
    m_pTrailer0305B->Update();
    m_pTrailer0305C->Update();
}

// ---- the widgets ----

void TScreen_3_5::RefreshVisuals()
{
    RefreshObjectWidgets();
    // The relief's widgets are refreshed only while its close-up is open, so a change to a diamond
    // flag elsewhere shows at the next refresh with the relief open.
    if (m_bZoom2) {
        for (const Diamond& diamond : kDiamonds)
            SetSceneVisible(diamond.relief, this->*diamond.flag);
        // CheckBlocks also writes m_bZoom2Done1, so this refresh can record the relief as solved.
        // The stencils for the diamonds stay hidden until the stones are in order.
        const bool inOrder = CheckBlocks();
        for (const Diamond& diamond : kDiamonds)
            SetSceneVisible(diamond.stencil, inOrder);
    }
    SetSceneVisible("puzzle_a_blocks", m_iCurState != 0);
    SetSceneVisible("helmet_light", m_bHelmetLight);
    SetSceneVisible("switcher", m_bSwitcherSet);
    const bool noZoom = !m_bZoom1 && !m_bZoom2;
    // The sparkle invites a look into the pit: the carriage must be down, the pit's search
    // unfinished and no close-up open.
    SetSceneVisible("Particle_zoom_1", noZoom && m_bCarriageDropped && m_zoom1.m_iCurState < 1);
    SetSceneVisible("Particle_zoom_puzzle_3_5a", m_iCurState >= 1 && noZoom && !AllDiamondsSet());
    for (const char* target : {"Target_P0305", "Target_Z0305", "Target_Scr36", "Target_Wheel", "switcher_stencil"})
        SetSceneVisible(target, m_iCurState >= 1);
    // From state 1 on the widget is visible, but its colour stays at zero until the plates are
    // installed, so both this value and the visibility above matter.
    SetSceneProperty("puzzle_a_blocks", "Color", m_bPlatesInstalled ? "0xffffffff" : "0x00000000");
}

// ---- save and load ----

void TScreen_3_5::Save()
{
    m_zoom1.SaveState();
    SaveState();
}

void TScreen_3_5::SaveState()
{
    // The grid holds widget pointers, which mean nothing in a later run, so names are stored
    // instead. They must be copied before the base class saves, or it would write the previous
    // grid.
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            m_cellNames[x * kRows + y] = CellStone(x, y);
    TLocation34Screen::SaveState();
}

void TScreen_3_5::LoadState(bool sceneOnly)
{
    // Clearing first keeps names from an earlier save or load from passing for loaded ones when
    // the save has no grid.
    for (std::string& name : m_cellNames)
        name.clear();
    TLocation34Screen::LoadState(sceneOnly);
}

// The stones are laid from the saved grid before the play states come back and the HUD parts load.
void TScreen_3_5::RestorePlayStates(XmlElementRef scene)
{
    LayLoadedStones();
    TLocation34Screen::RestorePlayStates(scene);
}

void TScreen_3_5::LayLoadedStones()
{
    // Only a grid naming each of the twenty stones once replaces the one the entry laid.
    hxWidget* loaded[kColumns][kRows] = {};
    bool seen[kColumns][kRows] = {};
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) {
            const std::string& name = m_cellNames[x * kRows + y];
            // The two digits after "stone_s" are column and row, counted from 1. "stone_s32" gives
            // 32, so c = 32 / 10 - 1 = 2 and r = 32 % 10 - 1 = 1.
            const int home = NumberFromName(name, "stone_s", 11, 54);
            const int c = home / 10 - 1;
            const int r = home % 10 - 1;
            hxWidget* stone = gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr;
            // The range 11 to 54 still holds numbers that are no cell, such as 15 with r = 4, so
            // column and row are checked separately. The seen table rejects duplicates; twenty
            // accepted names must therefore be a full permutation.
            if (name.size() != 9 || c < 0 || c >= kColumns || r < 0 || r >= kRows || seen[c][r] || !stone) {
                // An empty name returns silently, as when no grid was loaded; a message is printed
                // only for a name that is present but unusable.
                if (!name.empty())
                    DebugPrint("\"Screen_3_5\" names no stone \"%s\" once: the stones stay as laid\n", name.c_str());
                return;
            }
            seen[c][r] = true;
            loaded[x][y] = stone;
        }
    // The copy waits until every cell has passed, so a bad name halfway leaves m_pCells as it was
    // and never half replaced.
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            m_pCells[x][y] = loaded[x][y];
    LayStones();
}

void TScreen_3_5::ShowTask()
{
    if (m_bZoom2) {
        if (gGameApp && gGameApp->m_HintWindow)
            gGameApp->m_HintWindow->ShowTaskWindow(
                {Text("I need to click on buttons to rotate the puzzles and correct the picture...")}, false);
        return;
    }
    ShowLocation3Task();
}

// ---- hints ----

bool TScreen_3_5::MakeHint()
{
    // Hints are tried in order of priority and the first that applies ends the call. An open
    // close-up comes first, so the player is not pointed at something behind it.
    if (m_bZoom2) {
        Say(CheckBlocks() ? "I should complete bas-relief with missing diamonds." : "I should bring together bas-relief.");
        return true;
    }
    if (m_bZoom1) {
        if (!m_zoom1.HintHiddenObject())
            GetLocation3Hint();
        return true;
    }
    if (HintHiddenObject())
        return true;
    auto* cave = gGameApp ? dynamic_cast<TScreen_3_6*>(gGameApp->GetScene(STATE_SCREEN_3_6)) : nullptr;
    // The cave comes before the wheel, carriage and relief: until its rope is picked, every later
    // hint is held back.
    if (cave && !cave->m_bRopePicked) {
        if (gGameApp->m_HintManager)
            gGameApp->m_HintManager->ShowHintEffectOnNamedWidget("Target_Scr36");
        Say("Let's explore this cave.");
        return true;
    }
    if (!m_bWheelRepaired && Holds(*this, "inventory_wheel")) {
        HintAt(*this, kWheelPoint);
        Say("It's time to set up the wheel...");
        return true;
    }
    // The counter moves only while the pit's search is unfinished, because && skips the increment
    // otherwise. Starting from 0, the calls give 1 for the carriage, 2 for the relief, 3 for the
    // carriage again; once the pit is done, every call goes to the relief.
    if (m_zoom1.m_iCurState < 1 && ++m_iHintCounter % 2 != 0)
        CarriageHint();
    else
        ReliefHint();
    return true;
}

void TScreen_3_5::CarriageHint()
{
    // The steps are tested in the order they must be played, so the first one not yet done is the
    // one hinted. The last branch is right because MakeHint comes here only while the pit's search
    // is unfinished.
    if (!m_bSwitcherSet) {
        HintAt(*this, kSwitcherPoint);
        Say(Holds(*this, "inventory_switcher") ? "It's time to set the switcher..."
                                               : "I need to find switcher to set it here...");
    } else if (!m_bSwitcherDown) {
        HintAt(*this, kSwitcherPoint);
        Say("I need to switch switcher...");
    } else if (!m_bCarriageDropped) {
        HintAt(*this, kCarriagePoint);
        Say("It's time to drop the carriage...");
    } else {
        HintAt(*this, kPitPoint);
        Say("It seems I should look here...");
    }
}

void TScreen_3_5::ReliefHint()
{
    // Reads the stored flag instead of calling CheckBlocks, so asking for a hint here does not
    // change the puzzle's state.
    if (!m_bZoom2Done1) {
        if (gGameApp && gGameApp->m_HintManager)
            gGameApp->m_HintManager->ShowHintEffectOnNamedWidget("Target_P0305");
        Say("I need to set up plates and fix the picture.");
    } else if (AllDiamondsSet()) {
        GetLocation3Hint();
    } else {
        HintAt(*this, kReliefPoint);
        Say("I should complete bas-relief with missing diamonds.");
    }
}
