/*
 * Steps the player through a door puzzle whose whole progress is held in bool flags. OnTargetClick
 * sends each click to the door, keyhole or gap handler, which reads the flags and the held item to
 * decide whether to talk, open a close-up or start an animation. The paper and eye animations
 * report to OnPaperPushed, OnEyePushed and OnPaperPulled, and those set the flags for the next
 * step. RefreshVisuals then derives what is visible from the flags, and MakeHint walks the same
 * flags in puzzle order.
 */
#include "scenes/location34/TScreen_4_4.h"

#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/THintWindow.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/hxLayoutManager.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneView.h"
#include "scenes/location34/TScreen_4_2.h"
#include "scenes/location34/TScreen_4_3.h"

namespace {

constexpr const char* kTextGroup = "screen_4_4";
const Location34Row kRow = {
    .name = "Screen_4_4",
    .textGroup = kTextGroup,
    .parent = STATE_SCREEN_4_1,
    .canGoBack = true,
    .listParentFolders = true,
    .tasks = SceneTasks::Location4,
    .folders = {"screen\\Screen_4_4", "screen\\Screen_4_4\\zoom_1", "screen\\Screen_4_4\\zoom_2"},
    .neighbours = {STATE_SCREEN_4_1, STATE_SCREEN_4_3},
    .state = STATE_SCREEN_4_4,
    .mainLayout = "screen\\Screen_4_4\\layout.xml",
    .hintCount = 2,
    .zoomFrames = true,
    .namesFoldersOnEntry = true,
};

constexpr const char* kZoom1Layout = "screen\\Screen_4_4\\zoom_1\\layout.xml";
constexpr const char* kZoom2Layout = "screen\\Screen_4_4\\zoom_2\\layout.xml";
// The closeCallback text has to match a name registered in the constructor, since that is how the
// frame reaches OnZoom1Close. The position is zero here because ShowZoom1 supplies one through
// ViewFrom.
constexpr SceneView kZoom1 = {.frame = TZoomFrameKind::Mini, .layout = kZoom1Layout, .blur = "zoom1_back_blur",
                              .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S44_ZOOM1_CLOSE"};
constexpr SceneView kZoom2 = {.frame = TZoomFrameKind::Mini, .layout = kZoom2Layout, .blur = "zoom2_back_blur",
                              .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S44_ZOOM2_CLOSE"};
constexpr const char* kLight = "screen\\screen_4_4\\light.xml";

// SavedAnimations spells these paths out again beside their keys, so a path changed here must be
// changed there too.
constexpr const char* kEyePush = "screen\\screen_4_4\\zoom_1\\eye_push.xml";
constexpr const char* kPaperPush = "screen\\screen_4_4\\zoom_2\\paper_2.xml";
constexpr const char* kPaperPushInScene = "screen\\screen_4_4\\paper2.xml";
constexpr const char* kPaperPull = "screen\\screen_4_4\\zoom_2\\paper_3.xml";
constexpr const char* kPaperPullInScene = "screen\\screen_4_4\\paper3.xml";

constexpr int kBackCursor = 5;
constexpr int kPassageCursor = 6;
constexpr int kTakeCursor = 14;
constexpr int kZoomCursor = 13;
constexpr int kActionCursor = 2;
constexpr int kPlainCursor = 1;
constexpr int kRoomSound = 0;

void Say(const char* key) { ShowHintWindowText(gLocTable.Get(kTextGroup, key)); }

const char* Shown(bool shown) { return shown ? "0xffffffff" : "0x00000000"; }

} // namespace

TScreen_4_4::TScreen_4_4() : TLocation34Screen(kRow)
{
    using Fn = void (TScreen_4_4::*)(void*);
    // Names and handlers are paired by index, so both arrays must keep the same order. The
    // registrations returned are held in a member and so last as long as the scene.
    static constexpr const char* kNames[2] = {"S44_ZOOM1_CLOSE", "S44_ZOOM2_CLOSE"};
    static constexpr Fn kHandlers[2] = {&TScreen_4_4::OnZoom1Close, &TScreen_4_4::OnZoom2Close};
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

TLocation34Screen::MemberList TScreen_4_4::Members()
{
    // The two zoom flags are listed with the puzzle's flags because ReopenSavedView relies on them
    // to bring back the close-up that was open.
    return {{"m_bZoom1", &m_bZoom1},
            {"m_bZoom2", &m_bZoom2},
            {"m_bEyePushed", &m_bEyePushed},
            {"m_bPaperInstalled", &m_bPaperInstalled},
            {"m_bPaperPushed", &m_bPaperPushed},
            {"m_bPaperEyeGet", &m_bPaperEyeGet},
            {"m_bEyePicked", &m_bEyePicked},
            {"m_bHandleInstalled", &m_bHandleInstalled}};
}

std::vector<TLocation34Screen::SavedAnimation> TScreen_4_4::SavedAnimations()
{
    return {{"screen\\screen_4_4\\zoom_1\\eye_push.xml", "eye_push"},
            {"screen\\screen_4_4\\zoom_2\\paper_2.xml", "paper_2"},
            {"screen\\screen_4_4\\zoom_2\\paper_3.xml", "paper_3"},
            {"screen\\screen_4_4\\paper2.xml", "paper_2_main"},
            {"screen\\screen_4_4\\paper3.xml", "paper_3_main"}};
}

// Gives a saved animation the same end as the click that started it. Without it the step would
// stay undone: its flag is set only in that end, and the click has already removed the target that
// could start it again.
std::unique_ptr<ThxFunctorBase> TScreen_4_4::SavedAnimationEnd(const std::string& key)
{
    if (key == "eye_push")
        return MakeCallback(this, &TScreen_4_4::OnEyePushed);
    if (key == "paper_2")
        return MakeCallback(this, &TScreen_4_4::OnPaperPushed);
    if (key == "paper_3")
        return MakeCallback(this, &TScreen_4_4::OnPaperPulled);
    // The two "_main" animations get no end, just as OnGapClick plays them without one; the
    // close-up's copy alone advances the puzzle.
    return nullptr;
}

std::vector<std::string> TScreen_4_4::ZoomLayouts() { return {kZoom1Layout, kZoom2Layout}; }

void TScreen_4_4::SetViewLayers()
{
    SetZoomViewLayers({kZoom1Layout, kZoom2Layout}, "10", {"zoom1_back_blur", "zoom2_back_blur"});
}

void TScreen_4_4::AddRecords()
{
    // These are the cursors of the untouched puzzle; later steps change them through ReAddTarget.
    AddTargetObject("Target_goto_back", kBackCursor);
    AddTargetObject("Target_Zoom_1", kZoomCursor);
    AddTargetObject("Target_Zoom_2", kZoomCursor);
    AddTargetObject("zoom1_eye_target", kActionCursor);
    AddTargetObject("zoom2_paper_target", kActionCursor);
    if (gGameApp)
        gGameApp->m_SoundEffects.Play(kRoomSound, true);
    ShowObjectList();
}

void TScreen_4_4::CloseViews()
{
    ShowZoom1(kClose, kAtOnce);
    ShowZoom2(kClose, kAtOnce);
}

void TScreen_4_4::ReopenSavedView()
{
    ReopenFirstSavedView({{&m_bZoom1, [this](Open open, Animated animate) { ShowZoom1(open, animate); }},
                          {&m_bZoom2, [this](Open open, Animated animate) { ShowZoom2(open, animate); }}},
                         kAtOnce);
}

void TScreen_4_4::StartLoops() { PlaySceneAnimation(kLight, true, nullptr); }

void TScreen_4_4::ShowZoom1(Open open, Animated animate)
{
    // When ShowSceneView returns false, neither the visuals nor the cursor are touched.
    if (!ShowSceneView(ViewFrom(kZoom1, ViewOriginAtCentre("Target_Zoom_1")), m_bZoom1, open, animate))
        return;
    RefreshVisuals();
    if (m_pCursor)
        m_pCursor->SetKind(kPlainCursor);
}

void TScreen_4_4::ShowZoom2(Open open, Animated animate)
{
    if (!ShowSceneView(ViewFrom(kZoom2, ViewOriginAtCentre("Target_Zoom_2")), m_bZoom2, open, animate))
        return;
    // The paper and its target are set by RefreshVisuals only while m_bZoom2 is true, so a newly
    // opened close-up needs this call to show the current step.
    RefreshVisuals();
    if (m_pCursor)
        m_pCursor->SetKind(kPlainCursor);
}

void TScreen_4_4::OnZoom1Close(void*) { ShowZoom1(kClose, kAnimated); }
void TScreen_4_4::OnZoom2Close(void*) { ShowZoom2(kClose, kAnimated); }

// Once the street's search is over, its door is not offered again.
void TScreen_4_4::RefreshVisuals()
{
    RefreshObjectWidgets();
    // These widgets belong to the second close-up, so they are set only while it is open.
    if (m_bZoom2) {
        SetSceneProperty("zoom2_paper", "Color", Shown(m_bPaperInstalled));
        SetSceneVisible("zoom2_paper_target", !m_bPaperEyeGet);
    }
    const bool streetDone = SceneCurState(STATE_SCREEN_4_3) == 2;
    SetSceneVisible("Target_Zoom_1", !streetDone);
    // The particles mark what is left to do: the passage glows once the handle is fitted, and the
    // first close-up's mark goes out at that same moment.
    SetSceneVisible("Particle_Screen_4_3", m_bHandleInstalled && !streetDone);
    SetSceneVisible("Particle_zoom_1", !m_bHandleInstalled);
    SetSceneVisible("Particle_zoom_2", !m_bEyePicked);
    // With the eye picked up the gap has no further use, so its close-up can no longer be opened.
    SetSceneVisible("Target_Zoom_2", !m_bEyePicked);
    SetSceneProperty("s4_4_handle", "Color", Shown(m_bHandleInstalled));
    SetSceneProperty("paper", "Color", Shown(m_bPaperInstalled));
}

// Changes a target's cursor by replacing its record; removing first keeps one name from having two
// records.
void TScreen_4_4::ReAddTarget(const char* name, int cursor)
{
    RemoveTargetObject(name);
    AddTargetObject(name, cursor);
}

void TScreen_4_4::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    const std::string name = widget->GetName();
    if (name == "Target_goto_back")
        FadeOutToState(STATE_SCREEN_4_1);
    else if (name == "Target_Zoom_1")
        OnDoorClick();
    else if (name == "Target_Zoom_2")
        ShowZoom2(kOpen, kAnimated);
    else if (name == "zoom1_eye_target")
        OnKeyholeClick();
    else if (name == "zoom2_paper_target")
        OnGapClick();
}

// Once the eye is out, the keyhole's target stands for the door.
void TScreen_4_4::OnDoorClick()
{
    // One target has three meanings in turn. With the eye in place a click opens the close-up;
    // with the eye out and the handle held, it fits the handle; the next click leaves for the
    // street. The fitted handle is tested before the held item, so the passage works whatever the
    // player is holding.
    if (!m_bEyePushed) {
        ShowZoom1(kOpen, kAnimated);
    } else if (m_bHandleInstalled) {
        FadeOutToState(STATE_SCREEN_4_3);
    } else if (HeldItemFor(*this, {"inventory_s_4_1_handle"}) == ItemOnTarget::Right) {
        UseUpHeldItem(*this);
        ReAddTarget("Target_Zoom_1", kPassageCursor);
        m_bHandleInstalled = true;
        RefreshVisuals();
    } else {
        Say("No handle.");
    }
}

void TScreen_4_4::OnKeyholeClick()
{
    // The awl is asked for first and the paper second, so a player who tries the awl too early
    // gets the warning and keeps the awl.
    if (HeldItemFor(*this, {"inventory_awl"}) != ItemOnTarget::Right) {
        Say("Hm... an eye. But it is definitelly not a man watching at me.");
    } else if (!m_bPaperPushed) {
        Say("If I push the eye inside, I would not be able to get it.");
    } else {
        UseUpHeldItem(*this);
        // With the target gone, a second click cannot start the animation again.
        RemoveTargetObject("zoom1_eye_target");
        // Takes the frame's close callback away while the eye is falling; OnEyePushed closes the
        // frame itself.
        if (TZoomScreenFrame* frame = FrameOfView(kZoom1))
            frame->ClearCloseCallback();
        PlaySceneAnimation(kEyePush, false, MakeCallback(this, &TScreen_4_4::OnEyePushed));
    }
}

void TScreen_4_4::OnGapClick()
{
    // The flags stay set once reached, so the latest step must be tested first. After the eye is
    // out, m_bPaperInstalled and m_bPaperPushed are both still true, and testing them earlier
    // would replay the push instead of pulling the paper back.
    if (m_bEyePushed) {
        RemoveTargetObject("zoom2_paper_target");
        PlaySceneAnimation(kPaperPull, false, MakeCallback(this, &TScreen_4_4::OnPaperPulled));
        // The same movement is played in the scene behind the close-up, without an end, so that
        // the step counts once.
        PlaySceneAnimation(kPaperPullInScene, false, nullptr);
    } else if (m_bPaperPushed) {
        Say("This paper will be useful to get an eye.");
    } else if (m_bPaperInstalled) {
        RemoveTargetObject("zoom2_paper_target");
        PlaySceneAnimation(kPaperPush, false, MakeCallback(this, &TScreen_4_4::OnPaperPushed));
        PlaySceneAnimation(kPaperPushInScene, false, nullptr);
    } else if (HeldItemFor(*this, {"inventory_paper"}) == ItemOnTarget::Right) {
        UseUpHeldItem(*this);
        // The target stays, because the next click on it pushes the paper through.
        ReAddTarget("zoom2_paper_target", kTakeCursor);
        m_bPaperInstalled = true;
        RefreshVisuals();
    } else {
        Say("The gap betwean the door and floor is wide enought to put something in it.");
    }
}

void TScreen_4_4::OnPaperPushed(void*)
{
    m_bPaperPushed = true;
    // OnGapClick removed this target before the push. It comes back now, but until the eye is out
    // a click on it only gives a remark.
    AddTargetObject("zoom2_paper_target", kActionCursor);
    RefreshVisuals();
}

void TScreen_4_4::OnEyePushed(void*)
{
    if (TZoomScreenFrame* frame = FrameOfView(kZoom1))
        frame->CloseSolved();
    ReAddTarget("zoom1_eye_target", kActionCursor);
    // The next click at the gap pulls the paper back, hence the take cursor; the door loses its
    // zoom cursor because it no longer opens the close-up.
    ReAddTarget("zoom2_paper_target", kTakeCursor);
    ReAddTarget("Target_Zoom_1", kActionCursor);
    m_bEyePushed = true;
    RefreshVisuals();
}

void TScreen_4_4::OnPaperPulled(void*)
{
    // The paper's target is not added again: from here the eye itself is what the player clicks,
    // and RefreshVisuals hides the target by this flag.
    m_bPaperEyeGet = true;
    AddPickableObject("zoom2_eye", "inventory_eye_r", gLocTable.GetHOItem("Eye"), true, false);
    RefreshVisuals();
}

void TScreen_4_4::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    // Both names must match, so other pickable objects go straight to the base class, which
    // handles the eye's click as well.
    if (record && record->widgetName == "zoom2_eye" && record->invWidgetName == "inventory_eye_r") {
        if (TZoomScreenFrame* frame = FrameOfView(kZoom2))
            frame->CloseSolved();
        m_bEyePicked = true;
        RefreshVisuals();
    }
    TLocation34Screen::OnPickableObjectClick(widget, record);
}

bool TScreen_4_4::MakeHint()
{
    // Objects that can be found or picked up right now come before the puzzle's own hints.
    if (HintHiddenObject() || HintPickableObject())
        return true;
    // The text, and the widget its effect lands on (none: the text alone).
    auto hint = [this](const char* key, const char* widget) {
        Say(key);
        if (widget)
            HintAtSceneWidget(*this, widget);
        return true;
    };
    // The effect must land on a widget the player can see: the paper's target inside the open
    // close-up, otherwise the spot that opens it.
    const char* gap = m_bZoom2 ? "zoom2_paper_target" : "Target_Zoom_2";
    constexpr const char* kPaperAndEye = "Let's put some paper under the door and push this eye.";
    // The first flag still false decides the hint. With no flag set and no close-up open, the text
    // is about the gap and the effect lands on Target_Zoom_2; from inside the keyhole's close-up
    // the text comes alone, as the gap is not in that view.
    if (!m_bPaperInstalled)
        return m_bZoom1 ? hint(kPaperAndEye, nullptr)
                        : hint("The gap betwean the door and floor is wide enought to put something in it.", gap);
    if (!m_bPaperPushed)
        return m_bZoom1 ? hint(kPaperAndEye, nullptr) : hint("This paper can be pushed into the gap.", gap);
    if (!m_bEyePushed)
        return m_bZoom2 ? hint("This gap betwean the door and floor is so wide, I could get some small item on "
                               "this paper through it.",
                               nullptr)
                        : hint("This eye can be pushed into the keyhole with something thin.",
                               m_bZoom1 ? "zoom1_eye_target" : "Target_Zoom_1");
    if (!m_bPaperEyeGet)
        return hint("Perhabs the eye has fallen on the paper.", gap);
    // The text is the same as one step earlier, but the effect moves from the paper to the eye
    // lying on it.
    if (!m_bEyePicked)
        return hint("Perhabs the eye has fallen on the paper.", m_bZoom2 ? "zoom2_eye" : "Target_Zoom_2");
    if (!m_bHandleInstalled)
        return hint("I need a handle to open this door.", "Target_Zoom_1");
    const auto* street = gGameApp ? dynamic_cast<TScreen_4_3*>(gGameApp->GetScene(STATE_SCREEN_4_3)) : nullptr;
    const auto* library = gGameApp ? dynamic_cast<TScreen_4_2*>(gGameApp->GetScene(STATE_SCREEN_4_2)) : nullptr;
    if (SceneCurState(STATE_SCREEN_4_3) >= 2)
        return hint("Now I have the book I needed in the cabinet.", nullptr);
    // Either scene pointer may be null, and this hint is then passed over for the general one
    // below.
    if (street && street->m_bPhoneNumberGot && library && !library->m_bNumberCorrect)
        return hint("I can try use the phone in the cabinet.", nullptr);
    return hint("Let's look at here.", "Target_Zoom_1");
}
