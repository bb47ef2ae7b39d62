/*
 * Drives a search scene in three stages kept in m_iCurState: 0 before the first cut-scene, 1 while
 * searching, 2 once everything is found and the second cut-scene has started. Clicks on targets
 * arrive in OnTargetClick, which installs the ladder, opens the two zoom views, passes flower
 * clicks on or leaves for another scene. The flags for the views, the ladder and the puzzle are
 * saved, and RefreshVisuals brings the widgets into line with them, so it has to follow a change
 * of state. The flowers' places are saved separately, as a list of named positions.
 */
#include "scenes/location1/TScreen_1_8.h"

#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "hogame/MenuFadeOut.h"
#include "hogame/THintManager.h"
#include "hogame/THintWindow.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"
#include "sound/MusicPlayer.h"

namespace {

constexpr const char* kTextGroup = "screen_1_8";
constexpr SceneRow kRow = {.name = "Screen_1_8",
                           .textGroup = kTextGroup,
                           .parent = STATE_SCREEN_1_3,
                           .canGoBack = true,
                           .folders = {"screen\\Screen_1_8", "screen\\Puzzle_1_8a"},
                           .neighbours = {STATE_SCREEN_1_10, STATE_SCREEN_1_3},
                           .mainLayout = "screen\\Screen_1_8\\layout.xml",
                           .hintCount = 4,
                           .zoomFrames = true};

constexpr const char* kPuzzleLayout = "screen\\Puzzle_1_8a\\layout.xml";
constexpr const char* kZoom4Layout = "screen\\Screen_1_8\\Zoom_4\\layout.xml";
constexpr const char* kZoom4Blur = "zoom4_lblur2_4";
constexpr const char* kWinAnimation = "Screen\\Puzzle_1_8a\\win_anim.xml";
constexpr const char* kLadder = "inventory_ladder";
constexpr const char* kBananaItem = "inventory_banana5";
// AddRecords registers the bananas under this name and BananasTaken looks the record up by it, so
// both must use the same one.
constexpr const char* kBananas = "puzzle_18a_banana";

// Text key first, widget name second. The widget names have to match the layout letter for letter,
// "H_O_botle" included.
constexpr const char* kObjects[][2] = {
    {"Barrel", "H_O_barrel"},       {"Bottle", "H_O_botle"},   {"Camera", "H_O_camera"},
    {"Clothes", "H_O_clothes"},     {"Flashlight", "H_O_flashlight"}, {"Garbage bag", "H_O_garbage_bag"},
    {"Hanger", "H_O_hanger"},       {"Megaphone", "H_O_megaphone"}, {"Recorder", "H_O_recorder"},
    {"Shoes", "H_O_shoes"},         {"Sock", "H_O_sock"},       {"Tape", "H_O_tape"},
    {"Tin", "H_O_tin"},             {"Tire", "H_O_tire"},
};

// Zoom 4 grows from the middle of its target.
SceneView Zoom4View()
{
    SceneView view = {.frame = TZoomFrameKind::Zoom, .layout = kZoom4Layout, .blur = kZoom4Blur,
                      .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S18_ZOOM4_CLOSE"};
    // Read afresh on each call, so the view follows the target's present place: Left 300 and Width
    // 80 give x 340. Without the target the view keeps 0, 0 and layer 0.
    if (hxWidget* target = gLayoutManager ? gLayoutManager->FindWidget("Target_Zoom4") : nullptr) {
        view.layer = target->GetIntByName("Layer");
        view.x = static_cast<float>(target->GetIntByName("Left") + target->GetIntByName("Width") / 2);
        view.y = static_cast<float>(target->GetIntByName("Top") + target->GetIntByName("Height") / 2);
    }
    return view;
}

THintManager* HintManager() { return gGameApp ? gGameApp->m_HintManager.get() : nullptr; }

const TSceneScreen::SavedAnimation kSavedAnimations[] = {
    {kWinAnimation, "win_anim", TSceneScreen::End<&TScreen_1_8::OnBananaGameWon>}};

} // namespace

TScreen_1_8::TScreen_1_8() : TLocationScreen(kRow, LocationEntry::Location1)
{
    // Created once and lent to whichever cut-scene StartCutScene starts, so both end in the same
    // way.
    m_pTrailerEnd = NewPlayMusicTrack3();
    m_pTrailerA = std::make_unique<TTrailer>(STATE_SCREEN_1_8, 1081, "screen\\Trailer0108A", false);
    m_pTrailerB = std::make_unique<TTrailer>(STATE_SCREEN_1_8, 1082, "screen\\Trailer0108B", false);
    m_pZoom4Text = std::make_unique<TViewTextFade>(Zoom4View(), "screen\\screen_1_8\\Zoom_4\\text_appear.xml",
                                                   "screen\\screen_1_8\\Zoom_4\\text_dissappear.xml");
    using Fn = void (TScreen_1_8::*)(void*);
    static constexpr const char* kNames[3] = {"S18_BANANA_SKIP", "S18_ZOOM1_CLOSE", "S18_ZOOM4_CLOSE"};
    static constexpr Fn kHandlers[3] = {&TScreen_1_8::OnBananaSkip, &TScreen_1_8::OnZoom1Close,
                                        &TScreen_1_8::OnZoom4Close};
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

TScreen_1_8::~TScreen_1_8() = default;

void TScreen_1_8::PointAt(const char* widget, const char* text)
{
    // Without a hint manager the effect is left out, but the comment is still shown.
    if (THintManager* hints = HintManager())
        hints->ShowHintEffectOnNamedWidget(widget);
    ShowComment(text);
}

std::vector<std::string> TScreen_1_8::ZoomLayouts() { return {kPuzzleLayout, kZoom4Layout}; }

void TScreen_1_8::SetViewLayers()
{
    if (gLayoutManager) {
        SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(kPuzzleLayout), "Layer", "11");
        SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(kZoom4Layout), "Layer", "11");
    }
    SetZoomFrameLayers();
    // Set last, so the blur ends up on layer 0 whatever the calls above gave it.
    SetSceneProperty(kZoom4Blur, "Layer", "0");
}

void TScreen_1_8::AddRecords()
{
    // "Target_Scr9", the way on, is left out here on purpose of the order of play:
    // OnAllObjectsFound adds it when the search is over.
    AddTargetObject("Target_Scr3", 5);
    AddTargetObject("Target_Zoom1", 13);
    AddTargetObject("Target_Zoom4", 13);
    for (const auto& object : kObjects)
        AddHiddenObject(gLocTable.Get(kTextGroup, object[0]), object[1], 0, "", true, true, false, false);
    // Fourteen objects are registered and two drop out at random, so the list can differ from one
    // game to the next.
    KeepRandomHiddenObjects(12);
    RegisterFlowers();
    AddPickableObject(kBananas, kBananaItem, gLocTable.GetHOItem("Bananas"), true, false);
}

void TScreen_1_8::CloseViews()
{
    // The two setters take their arguments in opposite order: SetZoom1 wants the animation first,
    // SetZoom4 the open or close.
    SetZoom1(kAtOnce, kClose);
    SetZoom4(kClose, kAtOnce);
}

void TScreen_1_8::StartAmbience() { StartLocation1Ambience(m_AmbientSounds); }

// Once the sounds are going: a view left open opens again at once (the puzzle before zoom 4), and the
// first visit's cut-scene starts.
void TScreen_1_8::StartLoops()
{
    if (m_bZoom1)
        SetZoom1(kAtOnce, kOpen);
    else if (m_bZoom4)
        SetZoom4(kOpen, kAtOnce);
    // Moving on to 1 straight away keeps the cut-scene from starting again at the next entry; at 2
    // it is skipped as well.
    if (m_iCurState == 0) {
        StartCutScene(m_pTrailerA.get());
        m_iCurState = 1;
    }
}

void TScreen_1_8::AfterEntry() { RefreshVisuals(); }

// A cut-scene over the scene: the strip out of view and the cut-scene music; its end brings both back.
void TScreen_1_8::StartCutScene(TTrailer* trailer)
{
    // Comes before the test for the application, so the cut-scene starts even when there is no
    // strip or music to change.
    if (trailer)
        trailer->Start(m_pTrailerEnd.get());
    if (!gGameApp)
        return;
    gGameApp->m_Inventory.HideHud();
    if (gGameApp->m_pMusicPlayer)
        gGameApp->m_pMusicPlayer->PlayTrack(MUSIC_SEARCH2);
}

// The cut-scenes are ticked too, so that their phrases show.
void TScreen_1_8::Update()
{
    UpdateStencils();
    if (!gGameApp || gGameApp->m_iState != STATE_SCREEN_1_8)
        return;
    m_AmbientSounds.Update();
    for (TTrailer* trailer : {m_pTrailerA.get(), m_pTrailerB.get()})
        if (trailer)
            trailer->Update();
}

// ---- targets ----

void TScreen_1_8::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    const std::string name = widget->GetName();
    if (name == "Target_Zoom1") {
        // Three outcomes: with the ladder in place the view opens, with the ladder in hand it is
        // put up, otherwise a comment is shown. Putting it up does not open the view; that takes
        // another click.
        if (m_bLadderInstalled) {
            SetZoom1(kAnimated, kOpen);
        } else if (HeldItemFor(*this, {kLadder}) == ItemOnTarget::Right) {
            UseUpHeldItem(*this);
            m_bLadderInstalled = true;
            RefreshVisuals();
        } else {
            ShowComment("It is too high.");
        }
    } else if (name == "Target_Zoom4") {
        SetZoom4(kOpen, kAnimated);
    } else if (name == "Target_Scr9") {
        // The number in the widget's name is not the scene's: "Target_Scr9" leads to scene 1_10.
        FadeOutToState(STATE_SCREEN_1_10);
    } else if (name == "Target_Scr3" || name == "goto_back") {
        // The flowers share this beginning, so one test catches them all; "puzzle_18a_banana" does
        // not contain it.
        FadeOutToState(STATE_SCREEN_1_3);
    } else if (name.find("puzzle_18a_f") != std::string::npos) {
        OnFlowerClick(widget);
    }
}

void TScreen_1_8::OnAllObjectsFound()
{
    HideAllObjectWidgets();
    ResetHiddenObjectGame(false, false, false, true);
    // Added after the reset, so that it cannot sweep them away.
    AddTargetObject("Target_Scr9", 6);
    AddTargetObject("Target_Zoom1", 13);
    if (m_bZoom4)
        SetZoom4(kClose, kAnimated);
    StartCutScene(m_pTrailerB.get());
    // With 2 stored, StartLoops starts no cut-scene on later entries.
    m_iCurState = 2;
}

// ---- hints ----

bool TScreen_1_8::MakeHint()
{
    // An open zoom 4 would lie over the places a hint points at, so it is closed first.
    if (m_bZoom4)
        SetZoom4(kClose, kAnimated);
    // The order is that of the player's needs: objects to find, things to pick up, the ladder, the
    // puzzle, and last what to do with the bananas. The first case that applies ends the method.
    if (HintHiddenObject() || HintPickableObject())
        return true;
    if (!m_bLadderInstalled) {
        if (m_pInventory && m_pInventory->HasItem(kLadder))
            PointAt("Target_Zoom1", "I can use the ladder here.");
        else
            PointAt("Target_Scr9", "Let's go find some ladder.");
        return true;
    }
    if (!m_bBananaGameSolved) {
        PointAt("Target_Zoom1", "I can look here now.");
        return false;
    }
    if (m_pInventory && m_pInventory->HasItem(kBananaItem))
        PointAt("Target_Scr9", "Let's go back to monkey.");
    else
        ShowComment("As I've got a sun disk I can try to enter the pyramid.");
    return false;
}

// ---- zoom 4 ----

void TScreen_1_8::SetZoom4(Open open, Animated animate)
{
    const SceneView view = Zoom4View();
    // A second click while the frame is still moving is ignored; otherwise the text's fade would
    // be set up again in the middle of the opening. A view opened at once, as on entry, skips both
    // the test and the fade.
    if (open && animate) {
        TZoomScreenFrame* frame = FrameOfView(view);
        if (frame && frame->m_pTweenAnimation && !frame->m_pTweenAnimation->m_bPaused)
            return;
        m_pZoom4Text->FadeInOnOpened();
    }
    // On false the method stops, leaving the widgets and the cursor as they were.
    if (!ShowSceneView(view, m_bZoom4, open, animate))
        return;
    RefreshVisuals();
    SetCursorKind(1);
}

// The text fades out before the view closes.
void TScreen_1_8::OnZoom4Close(void*)
{
    // The frame's close callback comes here and not to SetZoom4, which is handed over as the step
    // to run after the fade.
    m_pZoom4Text->FadeOutThenClose([this] { SetZoom4(kClose, kAnimated); });
}

// ---- visuals ----

bool TScreen_1_8::BananasTaken() const
{
    // Taken means that the record exists and is no longer visible. With no such record the answer
    // is false, and the widgets tied to the bananas stay on show.
    for (const PickableObject& record : m_PickableObjects)
        if (record.widgetName == kBananas)
            return !record.bVisible;
    return false;
}

void TScreen_1_8::RefreshVisuals()
{
    RefreshObjectWidgets();
    const bool taken = BananasTaken();
    for (const char* widget : {"Target_Zoom1", "Particle_puzzle_1_8a", "bananas"})
        SetSceneVisible(widget, !taken);
    // The ladder is shown and hidden through its colour, opaque white or fully transparent, and
    // not through "Visible".
    SetSceneProperty("ladder", "Color", m_bLadderInstalled ? "0xffffffff" : "0x00000000");
    // The flowers are placed only while the puzzle is open, so a change to m_mapFlowers shows at
    // the next refresh with the view up.
    if (!m_bZoom1)
        return;
    for (const auto& [flower, at] : m_mapFlowers) {
        SetSceneProperty(flower, "Left", std::to_string(at.x));
        SetSceneProperty(flower, "Top", std::to_string(at.y));
    }
}

// ---- state element ----

TSceneScreen::MemberList TScreen_1_8::Members()
{
    return {{"m_bZoom1", &m_bZoom1},
            {"m_bZoom4", &m_bZoom4},
            {"m_bBananaGameSolved", &m_bBananaGameSolved},
            {"m_bLadderInstalled", &m_bLadderInstalled}};
}

void TScreen_1_8::WriteOwn(XmlElementRef scene)
{
    XmlElementRef flowers = scene.AppendChild("Flowers");
    for (const auto& [flower, at] : m_mapFlowers) {
        // The flower's name is used twice, as the element's name and as an attribute.
        // RestorePlayStates goes by the attribute alone, so that is the one that must stay.
        XmlElementRef entry = flowers.AppendChild(flower);
        entry.SetAttribute("name", flower);
        entry.SetAttribute("x", std::to_string(at.x));
        entry.SetAttribute("y", std::to_string(at.y));
    }
}

// The flowers come back with the play states, only as the whole scene is loaded.
void TScreen_1_8::RestorePlayStates(XmlElementRef scene)
{
    // Only the eight flowers are read back: an entry naming no flower would make the puzzle unsolvable.
    for (XmlElementRef entry = scene.FirstChildElement("Flowers").FirstChildElement(); entry;
         entry = entry.NextSiblingElement()) {
        // The null test has to come first, because the map lookup builds a string from the name.
        // The solution map must already be filled: while it is empty every entry is skipped.
        // Flowers without an entry keep the places they have.
        const char* name = entry.Attribute("name");
        if (!name || !m_mapFlowersSolution.count(name))
            continue;
        // A flower stands on the screen.
        m_mapFlowers[name] = {ReadStateNumber(entry, "x", {0, 1024}), ReadStateNumber(entry, "y", {0, 768})};
    }
    // The base class goes last, when the flowers already have their saved places.
    TSceneScreen::RestorePlayStates(scene);
}

std::vector<TSceneScreen::SavedAnimation> TScreen_1_8::SavedAnimations()
{
    return {std::begin(kSavedAnimations), std::end(kSavedAnimations)};
}
