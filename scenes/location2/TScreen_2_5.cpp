/*
 * Runs a scene in which a lever lowers a horn, the horn clears snow off a statue, and the statue's
 * zoom leads through an object search to a lotus and a mirror. Target clicks set member flags and
 * start animations, whose end callbacks open the next step. RefreshVisuals then derives the
 * widgets from those flags, and Members hands the flags to the saved state. AddRecords shuts the
 * zooms, AfterRestore settles which one is open, and AfterEntry arms a check that Update makes
 * once. MakeHint reads the same flags to choose the next step to suggest.
 */
#include "scenes/location2/TScreen_2_5.h"

#include <iterator>

#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "hogame/THintWindow.h"
#include "hogame/TLocation2Hint.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"

namespace {

constexpr const char* kTextGroup = "screen_2_5";
const Location2Row kRow = {
    .name = "Screen_2_5",
    .textGroup = kTextGroup,
    .canGoBack = true,
    .tasks = SceneTasks::Location2,
    .mainLayout = "screen\\Screen_2_5\\layout.xml",
    .backgroundLoop = 66,
};

constexpr const char* kZoom1Layout = "screen\\Screen_2_5\\zoom_1\\layout.xml";
constexpr const char* kZoom2Layout = "screen\\Screen_2_5\\zoom_2\\layout.xml";
constexpr const char* kPuzzleLayout = "screen\\Puzzle_2_5a\\layout.xml";
// The zero x and y are not where the zoom opens: SetZoom1 goes through ViewFrom with the centre of
// buddha_target. The close callback must be spelled as in the constructor's name list, or closing
// would not reach OnZoom1Close.
constexpr SceneView kZoom1 = {.frame = TZoomFrameKind::Zoom, .layout = kZoom1Layout, .blur = "Zoom_1_blur",
                              .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S25_ZOOM1_CLOSE"};
// Placed like the first zoom, but from the centre of Target_Zoom2. Its name for closing is bound
// to OnZoom2Close, which fades the text before the frame goes.
constexpr SceneView kZoom2 = {.frame = TZoomFrameKind::Zoom, .layout = kZoom2Layout, .blur = "zoom2_blur2_4",
                              .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S25_ZOOM2_CLOSE"};

constexpr const char* kLeverInstall = "screen\\screen_2_5\\lever_install.xml";
constexpr const char* kHornDown = "screen\\screen_2_5\\gorn_down.xml";
constexpr const char* kSnow = "screen\\screen_2_5\\buddha_snow.xml";
constexpr const char* kLotus = "screen\\screen_2_5\\zoom_1\\lotus.xml";
constexpr const char* kCoin = "Screen\\Puzzle_2_5a\\coin_monk.xml";

// The handlers here are the same ones passed to PlaySceneAnimation when the lever, horn and snow
// animations start. Keep the two in step, so that a restored animation ends with the same effect
// as one played straight through. The lotus has no handler because PlaceLotus sets its flag and
// adds the mirror without waiting for the animation.
constexpr TSceneScreen::SavedAnimation kSavedAnimations[] = {
    {kLeverInstall, "lever_install", TSceneScreen::End<&TScreen_2_5::OnLeverInstalled>},
    {kHornDown, "gorn_down", TSceneScreen::End<&TScreen_2_5::OnHornLowered>},
    {kSnow, "buddha_snow", TSceneScreen::End<&TScreen_2_5::OnSnowCleared>},
    {kLotus, "lotus"},
    {kCoin, "coin", TSceneScreen::End<&TScreen_2_5::OnCoinRevealed>},
};

constexpr const char* kLeverItem = "inventory_lever_nepal";
constexpr const char* kLotusItem = "inventory_lotos";
constexpr const char* kPaintingItem = "inventory_painting";
constexpr const char* kWindmillItem = "inventory_windmill";
constexpr const char* kMirror = "zoom1_mirror";

constexpr int kActionCursor = 2;
constexpr int kGoBackCursor = 5;
constexpr int kGoLeftCursor = 7;
constexpr int kZoomCursor = 13;
constexpr int kHandCursor = 14;
constexpr int kHornSound = 97;
constexpr int kWolfSound = 73;
// The search keeps this many of the objects before the windmill.
constexpr int kKeptObjects = 11;

// The statue's search: display name key and widget; the windmill comes last, after the random cut.
constexpr const char* kStatueObjects[][2] = {
    {"Arrow", "zoom1_i_arrow"},         {"Bag", "zoom1_i_bag"},           {"Basket", "zoom1_i_basket"},
    {"Beads", "zoom1_i_beads"},         {"Boomerang", "zoom1_i_boomerang"}, {"Bow", "zoom1_i_bow"},
    {"Box", "zoom1_i_box"},             {"Box", "zoom1_i_box2"},          {"Bracelet", "zoom1_i_bracelet"},
    {"Bucket", "zoom1_i_bucket"},       {"Casket", "zoom1_i_casket"},     {"Casket", "zoom1_i_praying_wheel"},
    {"Drum", "zoom1_i_drum"},           {"Fife", "zoom1_i_fife"},         {"Knife", "zoom1_i_knife"},
    {"Mask", "zoom1_i_mask"},           {"Mortar", "zoom1_i_mortar"},     {"Ox", "zoom1_i_ox"},
    {"Pendant", "zoom1_i_pendant"},     {"Shoe", "zoom1_i_shoe"},         {"Showel", "zoom1_i_showel"},
    {"Windmill", "zoom1_i_windmill"},
};

const char* Text(const char* key) { return gLocTable.Get(kTextGroup, key); }

void SetLayoutProperty(const char* layout, const char* property, const char* value)
{
    // Without a layout manager the call does nothing, so the property keeps its earlier value.
    if (gLayoutManager)
        SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(layout), property, value);
}

} // namespace

// The callback for the end of the search is made once and kept as a member, so that the same
// object can be given to the frame in OnAllObjectsFound and withdrawn later.
TScreen_2_5::TScreen_2_5()
    : TLocation2Screen(kRow), m_zoom1Finished(MakeCallback(this, &TScreen_2_5::OnZoom1Finished)), m_zoom2Text(kZoom2, "screen\\screen_2_5\\Zoom_2\\text_appear.xml",
                                          "screen\\screen_2_5\\Zoom_2\\text_dissappear.xml")
{
    using Fn = void (TScreen_2_5::*)(void*);
    // Names and handlers are paired by position: S25_ZOOM2_CLOSE, at index 1, goes to
    // OnZoom2Close. A new entry has to go in the same place in both arrays, and both sizes have to
    // grow.
    static constexpr const char* kNames[4] = {"S25_ZOOM1_CLOSE", "S25_ZOOM2_CLOSE", "S25_ZOOMP_CLOSE", "sp_2_5_skip"};
    static constexpr Fn kHandlers[4] = {&TScreen_2_5::OnZoom1Close, &TScreen_2_5::OnZoom2Close,
                                        &TScreen_2_5::OnPuzzleZoomClose, &TScreen_2_5::OnPuzzleSkip};
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

TScreen_2_5::~TScreen_2_5() = default;

std::vector<std::string> TScreen_2_5::ExtraLayouts() { return {kZoom1Layout, kZoom2Layout, kPuzzleLayout}; }

void TScreen_2_5::AddRecords()
{
    // Both ways to the search's reward are shut off while the scene is being set up: the check in
    // Update waits for AfterEntry to arm it again, and a callback left from an earlier closing is
    // withdrawn.
    m_bRewardCheckDue = false;
    m_zoom1Finished.Withdraw();
    for (const char* layout : {kZoom1Layout, kZoom2Layout, kPuzzleLayout})
        SetLayoutProperty(layout, "Layer", "11");
    for (const char* blur : {"Zoom_1_blur", "zoom2_blur2_4", "puzzlea_blur2_5"})
        SetSceneProperty(blur, "Layer", "0");
    SetZoomFrameLayers();
    for (int i = 1; i <= 5; ++i)
        AddHintObject("hint_" + std::to_string(i), true, false);
    // Two targets are left out because they appear in the course of play: gorn_target when the
    // horn has come down, and zoom1_target_lotus when the search has been rewarded.
    static constexpr std::pair<const char*, int> kTargets[] = {
        {"Target_Zoom2", kZoomCursor},          {"buddha_target", kZoomCursor},
        {"Target_Puzzle_2_5a", kZoomCursor},    {"lever_target", kActionCursor},
        {"zoom1_snow", kActionCursor},          {"zoom1_subscribe_target", kActionCursor},
        {"puzzlea_whole_target", kActionCursor}, {"Target_Back", kGoLeftCursor},
        {"Target_Back2", kGoBackCursor}};
    for (const auto& [target, cursor] : kTargets)
        AddTargetObject(target, cursor);
    // SetZoom1 takes the animation argument first and the open argument second, the reverse of the
    // two calls below. Check the order whenever a call is copied from one zoom to another.
    SetZoom1(kAtOnce, kClose);
    SetZoom2(kClose, kAtOnce);
    SetPuzzleZoom(kClose, kAtOnce);
}

void TScreen_2_5::AfterRestore()
{
    // The order must match the list given to ReopenFirstSavedView, because its result is used as
    // an index here. If both m_bZoom1 and m_bZoom2 were saved as true and the result is 0, the
    // loop clears m_bZoom2 and m_bZoomPuzzle. A result outside 0 to 2 clears all three.
    bool* const kOpenFlags[] = {&m_bZoom1, &m_bZoom2, &m_bZoomPuzzle};
    const int opened =
        ReopenFirstSavedView({{&m_bZoom1, [this](Open open, Animated animate) { SetZoom1(animate, open); }},
                              {&m_bZoom2, [this](Open open, Animated animate) { SetZoom2(open, animate); }},
                              {&m_bZoomPuzzle, [this](Open open, Animated animate) { SetPuzzleZoom(open, animate); }}},
                             kAtOnce);
    // A zoom saved open but not opened again is shut, not left flagged open.
    for (int i = 0; i < 3; ++i)
        if (i != opened)
            *kOpenFlags[i] = false;
    // The list is emptied first so that coming back to the scene does not add the same sound a
    // second time.
    m_AmbientSounds.m_entries.clear();
    m_AmbientSounds.Add(kWolfSound, 20.0f, 60.0f, 0.0f);
    m_AmbientSounds.Start();
}

void TScreen_2_5::AfterEntry()
{
    // The painting is used up by walking in with it: the item leaves the inventory and
    // m_bPaintingFound takes its place. This comes before RefreshVisuals so that the widgets are
    // set from the new flag.
    if (m_pInventory && m_pInventory->HasItem(kPaintingItem)) {
        m_pInventory->RemoveItem(kPaintingItem);
        m_bPaintingFound = true;
    }
    RefreshVisuals();
    m_bRewardCheckDue = true;
}

// The search's reward is given by the zoom's closing tween; a profile saved during that tween comes
// back with the search gone and no reward. The first update after an entry gives it then, once the
// inventory a loaded game reads after the entry is in.
void TScreen_2_5::Update()
{
    UpdateStencils();
    m_AmbientSounds.Update();
    if (!m_bRewardCheckDue)
        return;
    // Cleared before the test, so the check is made once per entry whatever it finds. During
    // normal play the flag is already down, and the reward comes from the frame's callback.
    m_bRewardCheckDue = false;
    // An empty object list alone proves nothing, since it is also empty before the horn is blown.
    // With m_bSnowOut set, the search has been set up, so an empty list means everything was
    // found, and bZoom1Solved still false means the windmill was not given.
    if (m_bSnowOut && m_HiddenObjects.empty() && !bZoom1Solved)
        OnZoom1Finished();
}

// A click that HandleMouseDown takes goes no further. Otherwise a right click drops a held chalk,
// recognised by part of its widget name, and the same click is still offered to the inventory.
bool TScreen_2_5::OnMouseDown(int x, int y, int button, int clickCount)
{
    if (HandleMouseDown(x, y))
        return true;
    constexpr int kRightButton = 1;
    hxWidget* held = m_pCursor ? m_pCursor->GetAttachedWidget() : nullptr;
    if (button == kRightButton && held && std::string(held->GetName()).find("puzzlea_chalk_") != std::string::npos)
        m_pCursor->DetachWidget();
    return m_pInventory ? m_pInventory->OnMouseDown(x, y, button, clickCount) : false;
}

void TScreen_2_5::ShowTask()
{
    // While the painting is open, its own task text replaces the location's tasks.
    if (!m_bZoomPuzzle) {
        TLocation2Screen::ShowTask();
        return;
    }
    if (THintWindow* window = GameHintWindow())
        window->ShowTaskWindow({Text("I need to find chalks and paint the Budha picture correctly...")}, false);
}

// ---- zooms ----

void TScreen_2_5::SetZoom1(Animated animate, Open open)
{
    // A false result ends the call before the widgets and the cursor are touched. RefreshVisuals
    // has to follow the view change because it treats the snow according to m_bZoom1.
    if (!ShowSearchView(*this, ViewFrom(kZoom1, ViewOriginAtCentre("buddha_target")), m_bZoom1, open, animate))
        return;
    RefreshVisuals();
    SetCursorKind(1);
}

void TScreen_2_5::SetZoom2(Open open, Animated animate)
{
    const SceneView view = ViewFrom(kZoom2, ViewOriginAtCentre("Target_Zoom2"));
    TZoomScreenFrame* frame = FrameOfView(view);
    // The text's fade-in is requested before the view is shown, and just for an animated opening.
    // It is skipped while the frame has a tween that is not paused, so a click during a running
    // movement does not ask for the fade again.
    if (open && animate && !(frame && frame->m_pTweenAnimation && !frame->m_pTweenAnimation->m_bPaused))
        m_zoom2Text.FadeInOnOpened();
    if (!ShowSceneView(view, m_bZoom2, open, animate))
        return;
    RefreshVisuals();
    SetCursorKind(1);
}

void TScreen_2_5::OnZoom1Close(void*) { SetZoom1(kAnimated, kClose); }

void TScreen_2_5::OnZoom2Close(void*)
{
    // The frame is not closed directly: the closing call is handed to the text fade, which runs it
    // after the text has gone.
    m_zoom2Text.FadeOutThenClose([this] { SetZoom2(kClose, kAnimated); });
}

// ---- targets ----

void TScreen_2_5::OnTargetClick(hxWidget* widget)
{
    // Targets are told apart by widget name, and a name not listed here is passed to
    // OnPaintingTarget. A new target therefore needs its own branch before the last one.
    if (!widget)
        return;
    const std::string name = widget->GetName();
    if (name == "Target_Back" || name == "Target_Back2") {
        FadeOutToState(STATE_SCREEN_2_9);
    } else if (name == "Target_Zoom2") {
        SetZoom2(kOpen, kAnimated);
    } else if (name == "zoom1_target_lotus") {
        switch (HeldItemFor(*this, {kLotusItem})) {
        case ItemOnTarget::None:
            ShowComment("There's something need to be set here...");
            break;
        case ItemOnTarget::Right:
            PlaceLotus();
            break;
        case ItemOnTarget::Wrong:
            break;
        }
    } else if (name == "buddha_target") {
        SetZoom1(kAnimated, kOpen);
    } else if (name == "Target_Puzzle_2_5a") {
        SetPuzzleZoom(kOpen, kAnimated);
    } else if (name == "lever_target") {
        // The lever takes two clicks. The first, with the lever in hand, uses up the item and
        // plays the installation, whose end sets m_bLeverInstalled. The next click then comes into
        // this branch and lowers the horn.
        if (m_bLeverInstalled) {
            m_bLeverUsed = true;
            // This branch does not test m_bLeverUsed, so taking the target away is what keeps the
            // lever from being pulled again.
            RemoveTargetObject("lever_target");
            PlaySceneAnimation(kHornDown, false, MakeCallback(this, &TScreen_2_5::OnHornLowered));
        } else if (HeldItemFor(*this, {kLeverItem}) == ItemOnTarget::Right) {
            UseUpHeldItem(*this);
            PlaySceneAnimation(kLeverInstall, false, MakeCallback(this, &TScreen_2_5::OnLeverInstalled));
            // Removed and added again under the same name to change its cursor from the action
            // cursor to the hand.
            RemoveTargetObject("lever_target");
            AddTargetObject("lever_target", kHandCursor);
        } else {
            ShowComment("The lever is missing here...");
        }
    } else if (name == "gorn_target") {
        BlowHorn();
    } else if (name == "zoom1_snow") {
        ShowComment("Its to much snow, I cannot see anything.");
    } else if (name == "zoom1_subscribe_target") {
        // Reading the inscription also tells the location's hint that the lotus is now to be
        // looked for.
        if (TLocation2Hint* hint = GameLocation2Hint())
            hint->m_bToFindLotos = true;
        ShowComment("Old tibetian mantra says 'Jewel in the lotus'. What could it mean?");
    } else {
        OnPaintingTarget(name);
    }
}

void TScreen_2_5::OnLeverInstalled(void*) { m_bLeverInstalled = true; }

// The horn can be clicked from here on, not from the pull of the lever, so it cannot be blown
// while it is still coming down.
void TScreen_2_5::OnHornLowered(void*) { AddTargetObject("gorn_target", kHandCursor); }

void TScreen_2_5::OnSnowCleared(void*) { RemoveTargetObject("zoom1_snow"); }

// Every blow plays the tune again; the first one clears the snow and sets up the search.
void TScreen_2_5::BlowHorn()
{
    if (!m_bSnowOut) {
        // Set before the animation starts, so a second blow while the snow is still clearing plays
        // the tune without building the search again.
        m_bSnowOut = true;
        PlaySceneAnimation(kSnow, false, MakeCallback(this, &TScreen_2_5::OnSnowCleared));
        // The windmill is held back from the loop, which skips it by address, because the random
        // cut could drop it and it is the search's reward. The other 21 objects are added and cut
        // to 11, then the windmill is added, which makes 12 to find. It must stay the last row of
        // the table.
        const auto& windmill = kStatueObjects[std::size(kStatueObjects) - 1];
        for (const auto& object : kStatueObjects)
            if (&object != &windmill)
                AddHiddenObject(Text(object[0]), object[1], 0, "", true, true, false, false);
        KeepRandomHiddenObjects(kKeptObjects);
        AddHiddenObject(Text(windmill[0]), windmill[1], 0, "", true, true, false, false);
        HideAllHiddenObjects();
        FinishFlyOuts();
        RefreshVisuals();
    }
    if (gGameApp) {
        // Stopped first so that a repeated blow starts the tune from the beginning and does not
        // overlap the one still sounding.
        gGameApp->m_SoundEffects.Stop(kHornSound);
        gGameApp->m_SoundEffects.Play(kHornSound, false);
    }
    ShowComment("Notes: E#, A#, G#, D#, G#");
}

void TScreen_2_5::OnAllObjectsFound()
{
    HideAllObjectWidgets();
    ResetHiddenObjectGame(false, false, false, true);
    // The callback is attached before the closing starts, so it is in place when the frame
    // finishes. The windmill is thus given after the zoom has closed, not on the last find.
    if (TZoomScreenFrame* frame = FrameOfView(kZoom1))
        frame->WhenClosed(m_zoom1Finished);
    SetZoom1(kAnimated, kClose);
}

// Reached from the frame's closing and from the check in Update. The withdrawal and the test of
// bZoom1Solved together make sure that the windmill is given once, whichever comes first.
void TScreen_2_5::OnZoom1Finished(void*)
{
    m_zoom1Finished.Withdraw();
    if (bZoom1Solved)
        return;
    if (gGameApp)
        gGameApp->m_FoundWindow.Show({kWindmillItem}, nullptr);
    if (TLocation2Hint* hint = GameLocation2Hint())
        hint->m_bPropellerPicked = true;
    if (m_pInventory)
        m_pInventory->AddItem(gLocTable.GetHOItem("Windmill"), kWindmillItem, 0, true, true);
    // The place for the lotus opens as part of the reward, so the lotus cannot be set before the
    // search is over.
    AddTargetObject("zoom1_target_lotus", kActionCursor);
    bZoom1Solved = true;
    RefreshVisuals();
}

// Called when the held item is the lotus. The mirror becomes pickable at once, and the target is
// removed so that a further click cannot place the lotus again. The held item is used up last.
void TScreen_2_5::PlaceLotus()
{
    m_bLotusPlaced = true;
    if (TLocation2Hint* hint = GameLocation2Hint())
        hint->m_bLotusGot = true;
    PlaySceneAnimation(kLotus, false);
    RemoveTargetObject("zoom1_target_lotus");
    AddPickableObject(kMirror, "inventory_mirror", gLocTable.GetHOItem("Mirror"), true, false);
    UseUpHeldItem(*this);
}

void TScreen_2_5::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    // A null record gives an empty name, which matches neither branch, and the click goes straight
    // on to the base class.
    const std::string name = record ? record->widgetName : std::string();
    if (name == kMirror) {
        m_bMirrorTaken = true;
        if (TLocation2Hint* hint = GameLocation2Hint())
            hint->m_bMirrorGot = true;
        // With the mirror taken the statue has nothing more to give, so its target goes and the
        // zoom cannot be opened again by a click.
        RemoveTargetObject("buddha_target");
        if (TZoomScreenFrame* frame = FrameOfView(kZoom1))
            frame->CloseSolved();
        RefreshVisuals();
    } else if (name == "puzzlea_coin_monk") {
        m_bCoinTaken = true;
        RemoveTargetObject("Target_Puzzle_2_5a");
        // The painting opens in the same frame as the statue.
        if (TZoomScreenFrame* frame = FrameOfView(kZoom1))
            frame->CloseSolved();
        RefreshVisuals();
    }
    // Passed on for every pickable, the two above included, after their flags are set and the
    // widgets refreshed.
    THiddenObjectGame::OnPickableObjectClick(widget, record);
}

// ---- the widgets from the flags ----

void TScreen_2_5::RefreshVisuals()
{
    RefreshObjectWidgets();
    SetSceneVisible("eye", m_bPuzzleSolved);
    SetSceneVisible("eye2", !m_bPuzzleSolved);
    // Shown for the length of the search: from the first blow of the horn until the windmill is
    // given.
    SetSceneVisible("Particle_zoom_1_HO", m_bSnowOut && !bZoom1Solved);
    // The snow is made fully transparent and deaf to clicks, so that opening the zoom after the
    // horn was blown shows the statue and lets clicks reach the objects under the snow.
    if (m_bZoom1 && m_bSnowOut) {
        SetSceneProperty("zoom1_snow", "Color", "0x00000000");
        SetSceneProperty("zoom1_snow", "IgnoreMouseClicks", "1");
    }
    if (m_bZoomPuzzle)
        RefreshPainting();
}

// ---- state element ----

TSceneScreen::MemberList TScreen_2_5::Members()
{
    // Progress that must outlast the scene has to be listed here. m_bRewardCheckDue is left out on
    // purpose, since AfterEntry sets it anew each time.
    MemberList members = {{"m_bZoom1", &m_bZoom1},
                          {"m_bZoom2", &m_bZoom2},
                          {"m_bZoomPuzzle", &m_bZoomPuzzle},
                          {"m_bLeverInstalled", &m_bLeverInstalled},
                          {"m_bLeverUsed", &m_bLeverUsed},
                          {"m_bSnowOut", &m_bSnowOut},
                          {"m_bPuzzleSolved", &m_bPuzzleSolved},
                          {"bZoom1Solved", &bZoom1Solved}};
    const std::vector<std::string>& chalks = PlaceNames("m_bChalkPlaced", kChalks);
    for (int i = 0; i < kChalks; ++i)
        members.emplace_back(chalks[static_cast<size_t>(i)].c_str(), &m_bChalkPlaced[i]);
    members.emplace_back("m_bPaintingFound", &m_bPaintingFound);
    members.emplace_back("m_bLotusPlaced", &m_bLotusPlaced);
    members.emplace_back("m_bMirrorTaken", &m_bMirrorTaken);
    members.emplace_back("m_bCoinTaken", &m_bCoinTaken);
    // An area's colour is a chalk's, or none: a damaged one reads as unpainted.
    const std::vector<std::string>& lines = PlaceNames("m_ckLine", kAreas);
    for (int i = 0; i < kAreas; ++i)
        members.emplace_back(lines[static_cast<size_t>(i)].c_str(), &m_ckLine[i], StartsOver(0, kNoChalk, kNoChalk));
    return members;
}

std::vector<TSceneScreen::SavedAnimation> TScreen_2_5::SavedAnimations()
{
    return {std::begin(kSavedAnimations), std::end(kSavedAnimations)};
}

// ---- hints ----

bool TScreen_2_5::MakeHint()
{
    // Builds the action for a hint row: it points at a widget and shows a line. The two pointers
    // are copied into the inner lambda, so pass string literals or other text that outlives the
    // hint.
    const auto point = [this](const char* widget, const char* comment) {
        return [this, widget, comment] {
            HintAtSceneWidget(*this, widget);
            ShowComment(comment);
            return true;
        };
    };
    const char* statue = "Let's look at this statue.";
    // The order of the rows carries the logic. Rows for an open zoom come first, and a later row
    // relies on the earlier conditions having failed: "Let's use this lifter." is reached once the
    // lever is installed. With the statue's zoom open, the snow gone and the search rewarded, the
    // first row left is the lotus, until it is placed.
    return GiveFirstHint({
        {[this] { return HintPickableObject(); }, [] { return true; }},
        {[this] { return m_bZoom1 && !m_bSnowOut; },
         [this] {
             ShowComment("Have to remove snow somehow.");
             return true;
         }},
        {[this] { return m_bZoom1 && !bZoom1Solved; }, [this] { return HintHiddenObject(); }},
        {[this] { return m_bZoom1 && !m_bLotusPlaced; },
         point("zoom1_target_lotus", "There's something need to be set here...")},
        {[this] { return m_bZoom1 && !m_bMirrorTaken; }, point(kMirror, "Take the mirror.")},
        {[this] { return m_bZoom1; }, [] { return false; }},
        {[this] { return m_bZoomPuzzle; }, [this] { return PaintingHint(); }},
        {[this] { return !m_bLeverInstalled; }, point("lever_target", "I need some lever to use this lifter.")},
        {[this] { return !m_bLeverUsed; }, point("lever_target", "Let's use this lifter.")},
        {[this] { return !m_bSnowOut; }, point("gorn_target", "Let's try this horn.")},
        {[this] { return !bZoom1Solved; }, point("buddha_target", statue)},
        {[this] { return !m_bCoinTaken; }, point("Target_Puzzle_2_5a", "Let's look at this painting.")},
        {[this] { return !m_bMirrorTaken; }, point("buddha_target", statue)},
        {nullptr,
         [this] {
             // The last resort has no condition, and it returns false although it shows a comment,
             // unlike the rows that point at something.
             ShowComment("Let's use the mirror I've got.");
             return false;
         }},
    });
}
