/*
 * Runs a scrolling hall with five close-ups that feed one another. The first yields an eye and the
 * wand, the second the scourge; scourge and wand open the fifth, whose sword goes back to the
 * second for the item named "Nose". That and two eyes open the fourth, whose key opens the door in
 * the third. Clicks arrive in OnTargetClick and OnPickableObjectClick, which set flags and start
 * animations, and the animations' end handlers add the next item or passage. ShowZoom opens the
 * close-ups, CloseSolved shuts finished ones, and RefreshVisuals draws the hall from the flags.
 */
#include "scenes/location34/TScreen_4_1.h"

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
#include "scenes/location34/TScreen_4_4.h"

namespace {

constexpr const char* kTextGroup = "screen_4_1";
const Location34Row kRow = {
    .name = "Screen_4_1",
    .textGroup = kTextGroup,
    .listParentFolders = true,
    .tasks = SceneTasks::Location4,
    .folders = {"screen\\Screen_4_1", "screen\\Screen_4_1\\zoom_1", "screen\\Screen_4_1\\zoom_2",
                "screen\\Screen_4_1\\zoom_3", "screen\\Screen_4_1\\zoom_4", "screen\\Screen_4_1\\zoom_5"},
    .neighbours = {STATE_SCREEN_4_2, STATE_SCREEN_4_4},
    .state = STATE_SCREEN_4_1,
    .mainLayout = "screen\\Screen_4_1\\layout.xml",
    .hintCount = 5,
    .zoomFrames = true,
    .namesFoldersOnEntry = true,
};

constexpr int kZoomCount = 5;

// One statue close-up: its view (all in the mini frame), the target it grows from and the pickable
// objects it holds.
struct HallZoom {
    SceneView view;
    const char* target;
    // An unused slot is null, and the loops over the objects skip it.
    const char* objects[2];
};
// A row's index is the close-up's number minus one, and fixed rows are read elsewhere: kZooms[2]
// for the door's close-up, kZooms[0] to reach the frame. The zero positions are not final, as
// ShowZoom puts in an origin taken from the centre of the target.
constexpr HallZoom kZooms[kZoomCount] = {
    {{.frame = TZoomFrameKind::Mini, .layout = "screen\\Screen_4_1\\zoom_1\\layout.xml", .blur = "zoom1_blur_4_1",
      .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S41_ZOOM1_CLOSE"},
     "Target_zoom1", {"zoom1_eye", "zoom1_posoh"}},
    {{.frame = TZoomFrameKind::Mini, .layout = "screen\\Screen_4_1\\zoom_2\\layout.xml", .blur = "zoom2_blur_4_1",
      .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S41_ZOOM2_CLOSE"},
     "Target_zoom2", {"zoom2_bich", "zoom2_tooth"}},
    {{.frame = TZoomFrameKind::Mini, .layout = "screen\\Screen_4_1\\zoom_3\\layout.xml", .blur = "zoom3_blur_4_1",
      .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S41_ZOOM3_CLOSE"},
     "Target_zoom3", {"zoom3_awl", nullptr}},
    {{.frame = TZoomFrameKind::Mini, .layout = "screen\\Screen_4_1\\zoom_4\\layout.xml", .blur = "zoom4_oblur_4_1",
      .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S41_ZOOM4_CLOSE"},
     "Target_zoom4", {"zoom4_key", nullptr}},
    {{.frame = TZoomFrameKind::Mini, .layout = "screen\\Screen_4_1\\zoom_5\\layout.xml", .blur = "zoom5_blur_4_1",
      .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S41_ZOOM5_CLOSE"},
     "Target_zoom5", {"zoom5_sword", nullptr}},
};

// The items the statues hold from the start: widget, strip widget, item name.
constexpr const char* kPickables[][3] = {{"zoom1_posoh", "inventory_wand", "Wand"},
                                         {"zoom1_eye", "inventory_eye_l", "Eye"},
                                         {"zoom2_bich", "inventory_bich", "Scourge"},
                                         {"zoom3_awl", "inventory_awl", "Awl"}};
// The target zoom2_sword_target is not among these: it is added when the scourge is taken.
constexpr const char* kItemTargets[] = {"zoom3_key_target", "zoom4_eye_target_l", "zoom4_eye_target_r",
                                        "zoom4_tooth_target", "zoom5_scourge_wand_target"};

constexpr int kActionCursor = 2;
constexpr int kForwardCursor = 6;
constexpr int kZoomCursor = 13;
constexpr int kPlainCursor = 1;
constexpr int kHallSound = 0;

constexpr const char* kHeadUp = "screen\\screen_4_1\\zoom_2\\head_up.xml";
constexpr const char* kPharaohOpening = "screen\\screen_4_1\\zoom_5\\opening.xml";
constexpr const char* kPaperFallInZoom = "screen\\screen_4_1\\zoom_3\\paper_fall.xml";
constexpr const char* kPaperDown = "screen\\screen_4_1\\paper_fall.xml";
constexpr const char* kMaskOpening = "screen\\screen_4_1\\zoom_4\\mask_opening.xml";
constexpr const char* kDoorOpen = "screen\\screen_4_1\\zoom_3\\door_open.xml";

void Say(const char* key) { ShowHintWindowText(gLocTable.Get(kTextGroup, key)); }

// Parts are shown and hidden by colour, opaque white or fully transparent, not through the Visible
// property.
const char* Shown(bool shown) { return shown ? "0xffffffff" : "0x00000000"; }

bool DoorHandleFitted()
{
    const auto* door = gGameApp ? dynamic_cast<TScreen_4_4*>(gGameApp->GetScene(STATE_SCREEN_4_4)) : nullptr;
    return door && door->m_bHandleInstalled;
}

} // namespace

// The five end functors stand in close-up order, since ShowZoom and HideZoomObjects index them by
// number minus one.
TScreen_4_1::TScreen_4_1()
    : TLocation34Screen(kRow), m_zoomClosed{TZoomFrameEnd(MakeCallback(this, &TScreen_4_1::OnZoom1Closed)),
                                            TZoomFrameEnd(MakeCallback(this, &TScreen_4_1::OnZoom2Closed)),
                                            TZoomFrameEnd(MakeCallback(this, &TScreen_4_1::OnZoom3Closed)),
                                            TZoomFrameEnd(MakeCallback(this, &TScreen_4_1::OnZoom4Closed)),
                                            TZoomFrameEnd(MakeCallback(this, &TScreen_4_1::OnZoom5Closed))}
{
    using Fn = void (TScreen_4_1::*)(void*);
    // Names pair with kHandlers by position: the tenth name, S41_ZOOM1_CLOSE, goes with the tenth
    // handler, OnZoom1Close. The zoom names must also equal the closeCallback strings in kZooms.
    static constexpr const char* kNames[] = {
        "S41_SLEFT_CLICK",  "S41_SLEFT_ENTER", "S41_SLEFT_LEAVE", "S41_SRIGHT_CLICK", "S41_SRIGHT_ENTER",
        "S41_SRIGHT_LEAVE", "S41_mouse_down",  "S41_mouse_drag",  "S41_mouse_up",     "S41_ZOOM1_CLOSE",
        "S41_ZOOM2_CLOSE",  "S41_ZOOM3_CLOSE", "S41_ZOOM4_CLOSE", "S41_ZOOM5_CLOSE"};
    static constexpr Fn kHandlers[] = {
        &TScreen_4_1::OnScrollLeftClick,  &TScreen_4_1::OnScrollLeftEnter, &TScreen_4_1::OnScrollLeftLeave,
        &TScreen_4_1::OnScrollRightClick, &TScreen_4_1::OnScrollRightEnter, &TScreen_4_1::OnScrollRightLeave,
        &TScreen_4_1::OnScrollMouseDown,  &TScreen_4_1::OnScrollDrag,       &TScreen_4_1::OnScrollMouseUp,
        &TScreen_4_1::OnZoom1Close,       &TScreen_4_1::OnZoom2Close,       &TScreen_4_1::OnZoom3Close,
        &TScreen_4_1::OnZoom4Close,       &TScreen_4_1::OnZoom5Close};
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

TLocation34Screen::MemberList TScreen_4_1::Members()
{
    return {{"m_bZoom1", &m_bZoom1},
            {"m_bZoom2", &m_bZoom2},
            {"m_bZoom3", &m_bZoom3},
            {"m_bZoom4", &m_bZoom4},
            {"m_bZoom5", &m_bZoom5},
            {"m_bEyeTaken", &m_bEyeTaken},
            {"m_bWandTaken", &m_bWandTaken},
            {"m_bBichTaken", &m_bBichTaken},
            {"m_bSwordInstalled", &m_bSwordInstalled},
            {"m_bZoom2Complete", &m_bZoom2Complete},
            {"m_bAwlTaken", &m_bAwlTaken},
            {"m_bZoom3Completed", &m_bZoom3Completed},
            {"m_bToothInstalled", &m_bToothInstalled},
            {"m_bEyeRInstalled", &m_bEyeRInstalled},
            {"m_bEyeLInstalled", &m_bEyeLInstalled},
            {"m_bMouseOpened", &m_bMouseOpened},
            {"m_bZoom4Complete", &m_bZoom4Complete},
            {"m_bBichInstalled", &m_bBichInstalled},
            {"m_bWandInstalled", &m_bWandInstalled},
            {"m_bZoom5Complete", &m_bZoom5Complete}};
}

std::vector<TLocation34Screen::SavedAnimation> TScreen_4_1::SavedAnimations()
{
    // Two different files are called paper_fall.xml, so the one in the hall is keyed paper_down.
    // The keys have to match those in SavedAnimationEnd.
    return {{"screen\\screen_4_1\\zoom_2\\head_up.xml", "head_up"},
            {"screen\\screen_4_1\\zoom_5\\opening.xml", "opening"},
            {"screen\\screen_4_1\\zoom_3\\paper_fall.xml", "paper_fall"},
            {"screen\\screen_4_1\\paper_fall.xml", "paper_down"},
            {"screen\\screen_4_1\\zoom_4\\mask_opening.xml", "mask_opening"},
            {"screen\\screen_4_1\\zoom_3\\door_open.xml", "door_open"}};
}

std::unique_ptr<ThxFunctorBase> TScreen_4_1::SavedAnimationEnd(const std::string& key)
{
    using Fn = void (TScreen_4_1::*)(void*);
    // All six saved animations have an end that matters: it adds an item, opens the door or starts
    // the paper's second fall. Restored without it, the animation would finish and the next step
    // would not come.
    const struct {
        const char* key;
        Fn end;
    } ends[] = {{"head_up", &TScreen_4_1::OnHeadUp},         {"opening", &TScreen_4_1::OnPharaohOpened},
                {"paper_fall", &TScreen_4_1::OnPaperFallenInZoom}, {"paper_down", &TScreen_4_1::OnPaperDown},
                {"mask_opening", &TScreen_4_1::OnMaskOpened}, {"door_open", &TScreen_4_1::OnDoorOpened}};
    for (const auto& row : ends)
        if (key == row.key)
            return MakeCallback(this, row.end);
    return nullptr;
}

std::vector<std::string> TScreen_4_1::ZoomLayouts()
{
    std::vector<std::string> layouts;
    for (const HallZoom& zoom : kZooms)
        layouts.emplace_back(zoom.view.layout);
    return layouts;
}

// The frames keep their own layer numbers; the statues' blurs lie under them.
void TScreen_4_1::SetViewLayers()
{
    SetZoomLayerRects();
    for (const HallZoom& zoom : kZooms) {
        if (gLayoutManager)
            SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(zoom.view.layout), "Layer", "10");
        SetSceneProperty(zoom.view.blur, "Layer", "9");
    }
}

// Only the items the statues hold from the start are added here; the nose, the sword, the key and
// the paper come from the ends of their animations.
void TScreen_4_1::AddRecords()
{
    AddTargetObject("Target_Screen_4_4", kForwardCursor);
    for (const HallZoom& zoom : kZooms)
        AddTargetObject(zoom.target, kZoomCursor);
    for (const auto& pickable : kPickables)
        AddPickableObject(pickable[0], pickable[1], gLocTable.GetHOItem(pickable[2]), true, false);
    for (const char* target : kItemTargets)
        AddTargetObject(target, kActionCursor);
    if (gGameApp)
        gGameApp->m_SoundEffects.Play(kHallSound, true);
    ShowObjectList();
}

void TScreen_4_1::CloseViews()
{
    // Closed at once, so that ShowZoom hides the objects directly instead of leaving them to the
    // end of an animation.
    for (int zoom = 1; zoom <= kZoomCount; ++zoom)
        ShowZoom(zoom, kClose, kAtOnce);
}

// The hall opens the saved zoom before its first update.
void TScreen_4_1::AfterRestore()
{
    // A call such as show(3) binds the number into a function taking only the open and animate
    // choices, so one ShowZoom serves all five flags.
    auto show = [this](int zoom) { return [this, zoom](Open open, Animated animate) { ShowZoom(zoom, open, animate); }; };
    ReopenFirstSavedView({{&m_bZoom1, show(1)}, {&m_bZoom2, show(2)}, {&m_bZoom3, show(3)}, {&m_bZoom4, show(4)},
                          {&m_bZoom5, show(5)}},
                         kAtOnce);
    BindScrollCallbacks();
}

void TScreen_4_1::UpdateInState() { m_ScrollSpring.Update(); }

// The hall stays where it was left, without a glide.
void TScreen_4_1::AfterEntry() { m_ScrollSpring.m_target = m_ScrollSpring.m_position; }

void TScreen_4_1::BindScrollCallbacks() { BindPanoramaCallbacks("S41", {"Scroll_cather"}, true); }

// Only the start and the course of a drag pass their info on; the spring is given nothing for the
// other events.
void TScreen_4_1::OnScrollLeftClick(void*) { m_ScrollSpring.OnLeftClick(); }
void TScreen_4_1::OnScrollLeftEnter(void*) { m_ScrollSpring.OnLeftEnter(); }
void TScreen_4_1::OnScrollLeftLeave(void*) { m_ScrollSpring.OnLeftLeave(); }
void TScreen_4_1::OnScrollRightClick(void*) { m_ScrollSpring.OnRightClick(); }
void TScreen_4_1::OnScrollRightEnter(void*) { m_ScrollSpring.OnRightEnter(); }
void TScreen_4_1::OnScrollRightLeave(void*) { m_ScrollSpring.OnRightLeave(); }
void TScreen_4_1::OnScrollMouseDown(void* info) { m_ScrollSpring.OnDragStart(info); }
void TScreen_4_1::OnScrollDrag(void* info) { m_ScrollSpring.OnDrag(info); }
void TScreen_4_1::OnScrollMouseUp(void*) { m_ScrollSpring.OnDragEnd(); }

// Sets the spring's target to the widget's middle: Left 600 with Width 200 gives 700. A widget
// that is not found leaves the target alone. The hall itself moves later, through UpdateInState.
void TScreen_4_1::AimAt(const char* widget)
{
    if (hxWidget* found = gLayoutManager ? gLayoutManager->FindWidget(widget) : nullptr)
        m_ScrollSpring.m_target = found->GetFloatByName("Left") + 0.5f * found->GetFloatByName("Width");
}

// Takes 1 to 5 with no check of its own; ShowZoom tests the number before calling.
bool* TScreen_4_1::ZoomFlag(int zoom)
{
    bool* flags[kZoomCount] = {&m_bZoom1, &m_bZoom2, &m_bZoom3, &m_bZoom4, &m_bZoom5};
    return flags[zoom - 1];
}

// Serves clicks, close callbacks, restored saves and CloseViews alike, so the objects and the
// scroll are handled the same way for each. The flag below refers to the saved member itself, not
// to a copy.
void TScreen_4_1::ShowZoom(int zoom, Open open, Animated animate)
{
    if (zoom < 1 || zoom > kZoomCount)
        return;
    const HallZoom& row = kZooms[zoom - 1];
    bool& flag = *ZoomFlag(zoom);
    // A false answer ends the call: objects, scroll and cursor stay as they are.
    if (!ShowSceneView(ViewFrom(row.view, ViewOriginAtCentre(row.target)), flag, open, animate))
        return;
    if (open) {
        for (const char* object : row.objects)
            if (object)
                UnhidePickableObject(object);
        // The hall stops moving behind the close-up.
        m_ScrollSpring.m_target = m_ScrollSpring.m_position;
    } else {
        // With no animation the objects are hidden here. An animated close leaves them in view
        // until the frame reports itself shut, when the matching Closed handler hides them.
        if (!animate)
            HideZoomObjects(zoom);
        if (TZoomScreenFrame* frame = FrameOfView(row.view))
            frame->WhenClosed(m_zoomClosed[static_cast<size_t>(zoom - 1)]);
    }
    RefreshVisuals();
    if (m_pCursor)
        m_pCursor->SetKind(kPlainCursor);
}

void TScreen_4_1::HideZoomObjects(int zoom)
{
    // Reached from ShowZoom and from the frame's end alike, so the pending end is withdrawn first.
    m_zoomClosed[static_cast<size_t>(zoom - 1)].Withdraw();
    for (const char* object : kZooms[zoom - 1].objects)
        if (object)
            HidePickableObject(object);
}

// Mind the last letter: OnZoom1Close is the request to shut, which starts the animated close,
// while OnZoom1Closed comes at its end and hides the objects.
void TScreen_4_1::OnZoom1Close(void*) { ShowZoom(1, kClose, kAnimated); }
void TScreen_4_1::OnZoom2Close(void*) { ShowZoom(2, kClose, kAnimated); }
void TScreen_4_1::OnZoom3Close(void*) { ShowZoom(3, kClose, kAnimated); }
void TScreen_4_1::OnZoom4Close(void*) { ShowZoom(4, kClose, kAnimated); }
void TScreen_4_1::OnZoom5Close(void*) { ShowZoom(5, kClose, kAnimated); }
void TScreen_4_1::OnZoom1Closed(void*) { HideZoomObjects(1); }
void TScreen_4_1::OnZoom2Closed(void*) { HideZoomObjects(2); }
void TScreen_4_1::OnZoom3Closed(void*) { HideZoomObjects(3); }
void TScreen_4_1::OnZoom4Closed(void*) { HideZoomObjects(4); }
void TScreen_4_1::OnZoom5Closed(void*) { HideZoomObjects(5); }

// The open zoom's contents are only ever set, never set back.
void TScreen_4_1::RefreshVisuals()
{
    RefreshObjectWidgets();
    // The third close-up has no row: its target stays in use, later as the way to the next scene.
    const struct {
        const char* target;
        const char* sparkle;
        bool done;
    } zoomsDone[] = {{"Target_zoom1", "Particle_zoom_1", m_bEyeTaken && m_bWandTaken},
                     {"Target_zoom2", "Particle_zoom_2", m_bZoom2Complete},
                     {"Target_zoom4", "Particle_zoom_4", m_bZoom4Complete},
                     {"Target_zoom5", "Particle_zoom_5", m_bZoom5Complete}};
    for (const auto& row : zoomsDone) {
        // Once done, a close-up loses both its target and its sparkle, so it cannot be opened
        // again from the hall.
        SetSceneVisible(row.target, !row.done);
        SetSceneVisible(row.sparkle, !row.done);
    }
    // These are the small counterparts of the close-ups' parts in the hall itself. The d_left
    // piece follows the handle in another scene; the others follow this scene's flags.
    const struct {
        const char* widget;
        bool shown;
    } parts[] = {{"Knight_bitch", !m_bBichTaken},   {"Knight_sword", m_bSwordInstalled},
                 {"Scull_eye_l", m_bEyeLInstalled}, {"Scull_eye_r", m_bEyeRInstalled},
                 {"Scull_tooth", m_bToothInstalled}, {"Scull_mouth_open", m_bMouseOpened},
                 {"Phar_bitch2", m_bBichInstalled}, {"Phar_oakh", m_bWandInstalled},
                 {"d_left", DoorHandleFitted()},    {"d_right", m_bZoom3Completed}};
    for (const auto& part : parts)
        SetSceneProperty(part.widget, "Color", Shown(part.shown));
    if (m_bZoom2) {
        if (m_bBichTaken)
            SetSceneProperty("zoom2_bich_sh", "Color", Shown(false));
        if (m_bSwordInstalled) {
            SetSceneProperty("zoom2_sword", "Color", Shown(true));
            SetSceneProperty("zoom2_sword_sh", "Color", Shown(true));
        }
    }
    if (m_bZoom3 && m_bAwlTaken) {
        SetSceneProperty("zoom3_awl_sh", "Color", "0x00ffffff");
        SetSceneProperty("zoom3_awl_c", "Color", "0x00ffffff");
    }
    if (m_bZoom4) {
        if (m_bToothInstalled)
            SetSceneProperty("zoom4_tooth", "Color", Shown(true));
        if (m_bEyeRInstalled)
            SetSceneProperty("zoom4_eye_r", "Color", Shown(true));
        if (m_bEyeLInstalled)
            SetSceneProperty("zoom4_eye_l", "Color", Shown(true));
    }
    // With both given, the pharaoh's opening shows them.
    if (m_bZoom5 && m_bBichInstalled != m_bWandInstalled)
        SetSceneProperty(m_bBichInstalled ? "zoom5_scourge" : "zoom5_wand", "Color", Shown(true));
}

void TScreen_4_1::CloseSolved()
{
    // All five views use the Mini frame, so the first row's view finds it whichever close-up is
    // open.
    if (TZoomScreenFrame* frame = FrameOfView(kZooms[0].view))
        frame->CloseSolved();
}

// The fitted argument refers to one of the three part flags and must be set before the test: with
// the nose and the right eye in, the left eye makes all three true and the mask opens. The parts
// may come in any order.
void TScreen_4_1::FitMaskPart(const char* target, bool& fitted)
{
    UseUpHeldItem(*this);
    RemoveTargetObject(target);
    fitted = true;
    if (m_bToothInstalled && m_bEyeRInstalled && m_bEyeLInstalled)
        PlaySceneAnimation(kMaskOpening, false, MakeCallback(this, &TScreen_4_1::OnMaskOpened));
    RefreshVisuals();
}

// The statues' chain: each target takes its item or says what it lacks.
void TScreen_4_1::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    const std::string name = widget->GetName();
    // Empty hands and a wrong item give the same answer here, so both get the statue's remark.
    auto holds = [this](std::initializer_list<const char*> fits) {
        return HeldItemFor(*this, fits) == ItemOnTarget::Right;
    };
    if (name == "Target_Screen_4_4") {
        FadeOutToState(STATE_SCREEN_4_4);
    } else if (name == "Target_zoom1" || name == "Target_zoom2" || name == "Target_zoom4" || name == "Target_zoom5") {
        // The last character is the number: for "Target_zoom4", '4' - '0' gives 4.
        ShowZoom(name.back() - '0', kOpen, kAnimated);
    } else if (name == "Target_zoom3") {
        // Before the door is open this target shows the close-up; afterwards it leads on to
        // STATE_SCREEN_4_2. While the paper is falling in the hall, a click does nothing.
        if (m_bZoom3Completed)
            FadeOutToState(STATE_SCREEN_4_2);
        else if (!IsSceneAnimationPlaying(kPaperDown))
            ShowZoom(3, kOpen, kAnimated);
    } else if (name == "zoom2_sword_target") {
        if (!holds({"inventory_sword"}))
            return Say("The knight usually carries some arms.");
        UseUpHeldItem(*this);
        RemoveTargetObject(name);
        PlaySceneAnimation(kHeadUp, false, MakeCallback(this, &TScreen_4_1::OnHeadUp));
        m_bSwordInstalled = true;
        RefreshVisuals();
    } else if (name == "zoom5_scourge_wand_target") {
        // Which of the two is held has to be noted before UseUpHeldItem takes it off the cursor.
        const bool scourge = holds({"inventory_bich"});
        if (!scourge && !holds({"inventory_wand"}))
            return Say("This pharaon must care scourge and wang.");
        UseUpHeldItem(*this);
        (scourge ? m_bBichInstalled : m_bWandInstalled) = true;
        // One item alone leaves the target in place for the other; the second removes it and
        // starts the opening.
        if (m_bBichInstalled && m_bWandInstalled) {
            RemoveTargetObject(name);
            PlaySceneAnimation(kPharaohOpening, false, MakeCallback(this, &TScreen_4_1::OnPharaohOpened));
        }
        RefreshVisuals();
    } else if (name == "zoom4_tooth_target") {
        if (!holds({"inventory_tooth"}))
            return Say("A nose is missing.");
        FitMaskPart("zoom4_tooth_target", m_bToothInstalled);
    } else if (name.find("zoom4_eye_target_r") != std::string::npos ||
               name.find("zoom4_eye_target_l") != std::string::npos) {
        // Either eye fits either socket: the clicked socket decides which flag is set, not the
        // item held.
        if (!holds({"inventory_eye_l", "inventory_eye_r"}))
            return Say("An eye is missing.");
        if (name.find("zoom4_eye_target_r") != std::string::npos)
            FitMaskPart("zoom4_eye_target_r", m_bEyeRInstalled);
        else
            FitMaskPart("zoom4_eye_target_l", m_bEyeLInstalled);
    } else if (name == "zoom3_key_target") {
        if (!holds({"inventory_s_4_1key"}))
            return Say("This door is locked.");
        UseUpHeldItem(*this);
        RemoveTargetObject(name);
        // The close callback comes off while the door opens, since OnDoorOpened shuts the close-up
        // itself.
        if (TZoomScreenFrame* frame = FrameOfView(kZooms[2].view))
            frame->ClearCloseCallback();
        PlaySceneAnimation(kDoorOpen, false, MakeCallback(this, &TScreen_4_1::OnDoorOpened));
    }
}

void TScreen_4_1::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    // Widget and strip names are joined into one key. Without a record it is empty and matches no
    // branch, yet the base handler is still called at the end.
    const std::string item = record ? record->widgetName + ">" + record->invWidgetName : "";
    if (item == "zoom2_bich>inventory_bich") {
        // The knight can be given the sword only after the scourge has been taken from him.
        AddTargetObject("zoom2_sword_target", kActionCursor);
        m_bBichTaken = true;
        RefreshVisuals();
    } else if (item == "zoom2_tooth>inventory_tooth" || item == "zoom5_sword>inventory_sword" ||
               item == "zoom4_key>inventory_s_4_1key") {
        // Character 4 is the digit after "zoom": '2' in zoom2_tooth, '5' in zoom5_sword, '4' in
        // zoom4_key. It picks which flag is set below.
        CloseSolved();
        (item[4] == '2' ? m_bZoom2Complete : item[4] == '5' ? m_bZoom5Complete : m_bZoom4Complete) = true;
        RefreshVisuals();
    } else if (item == "zoom3_awl>inventory_awl") {
        // Off until OnPaperFallenInZoom, which shuts the close-up and puts the callback back.
        if (TZoomScreenFrame* frame = FrameOfView(kZooms[2].view))
            frame->ClearCloseCallback();
        PlaySceneAnimation(kPaperFallInZoom, false, MakeCallback(this, &TScreen_4_1::OnPaperFallenInZoom));
        m_bAwlTaken = true;
        RefreshVisuals();
    } else if (item == "zoom1_eye>inventory_eye_l" || item == "zoom1_posoh>inventory_wand") {
        (item == "zoom1_eye>inventory_eye_l" ? m_bEyeTaken : m_bWandTaken) = true;
        RefreshVisuals();
        // Eye and wand can be taken in either order, as the test comes after the flag is set.
        if (m_bEyeTaken && m_bWandTaken)
            CloseSolved();
    }
    TLocation34Screen::OnPickableObjectClick(widget, record);
}

void TScreen_4_1::OnHeadUp(void*)
{
    // The widgets say tooth, but the item's name is looked up as "Nose".
    AddPickableObject("zoom2_tooth", "inventory_tooth", gLocTable.GetHOItem("Nose"), true, false);
}

void TScreen_4_1::OnPharaohOpened(void*)
{
    AddPickableObject("zoom5_sword", "inventory_sword", gLocTable.GetHOItem("Sword"), true, false);
}

void TScreen_4_1::OnMaskOpened(void*)
{
    m_bMouseOpened = true;
    AddPickableObject("zoom4_key", "inventory_s_4_1key", gLocTable.GetHOItem("Key"), true, false);
    RefreshVisuals();
}

void TScreen_4_1::OnPaperFallenInZoom(void*)
{
    // The close starts first and the callback returns after it, ready for the next opening. The
    // second fall, in the hall, then plays, and only its end makes the paper pickable.
    ShowZoom(3, kClose, kAnimated);
    if (TZoomScreenFrame* frame = FrameOfView(kZooms[2].view))
        frame->RestoreCloseCallback();
    PlaySceneAnimation(kPaperDown, false, MakeCallback(this, &TScreen_4_1::OnPaperDown));
}

void TScreen_4_1::OnPaperDown(void*)
{
    AddPickableObject("s4_1_paper", "inventory_paper", gLocTable.GetHOItem("Paper"), true, false);
}

void TScreen_4_1::OnDoorOpened(void*)
{
    CloseSolved();
    m_bZoom3Completed = true;
    // The target is added again for its new cursor; m_bZoom3Completed makes OnTargetClick treat it
    // as a passage from now on.
    RemoveTargetObject("Target_zoom3");
    AddTargetObject("Target_zoom3", kForwardCursor);
    RefreshVisuals();
}

// The core's hints first, then the open close-up's, else the statue or passage of the next step.
bool TScreen_4_1::MakeHint()
{
    if (HintHiddenObject() || HintPickableObject())
        return true;
    // Returns true so that it can stand after an "or": with the step already done it is not
    // called, and the hint ends without words.
    auto hint = [this](const char* key, const char* widget) {
        Say(key);
        HintAtSceneWidget(*this, widget);
        return true;
    };
    if (m_bZoom1) {
        // This close-up holds only objects to pick, which the two calls above hint at; the line is
        // for when they gave no hint.
        Say("If you see this message, some shit happened.");
        return true;
    }
    if (m_bZoom2)
        return m_bSwordInstalled || hint("This warrior must care a sword.", "zoom2_sword_target");
    if (m_bZoom3)
        return m_bZoom3Completed || hint("If I had a key, I would open this door.", "zoom3_key_target");
    if (m_bZoom4) {
        // Right eye, left eye, nose: the first one lacking gets the hint.
        if (!m_bEyeRInstalled)
            return hint("I can put an eye here.", "zoom4_eye_target_r");
        if (!m_bEyeLInstalled)
            return hint("I can put an eye here.", "zoom4_eye_target_l");
        return m_bToothInstalled || hint("I can put nose here.", "zoom4_tooth_target");
    }
    if (m_bZoom5)
        return (m_bBichInstalled && m_bWandInstalled) ||
               hint("The pharaon usually carries a wand and a scourge.", "zoom5_scourge_wand_target");
    const auto* door = gGameApp ? dynamic_cast<TScreen_4_4*>(gGameApp->GetScene(STATE_SCREEN_4_4)) : nullptr;
    const auto* library = gGameApp ? dynamic_cast<TScreen_4_2*>(gGameApp->GetScene(STATE_SCREEN_4_2)) : nullptr;
    const auto* street = gGameApp ? dynamic_cast<TScreen_4_3*>(gGameApp->GetScene(STATE_SCREEN_4_3)) : nullptr;
    constexpr const char* kLook = "Lets look here.";
    // The first row that applies wins, so the order of the rows is the order of the puzzle. With
    // the scourge, the eye and the wand taken but no sword yet, the first two rows fail and the
    // third points to Target_zoom5. The conditions are computed before the loop, hence the null
    // tests in the rows that read another scene through a pointer. The last row is always true, so
    // the loop cannot end without a hint.
    const struct {
        bool applies;
        const char* text;
        const char* target;
    } rows[] = {
        {!m_bBichTaken, kLook, "Target_zoom2"},
        {!(m_bEyeTaken && m_bWandTaken), kLook, "Target_zoom1"},
        {!m_bZoom5Complete, kLook, "Target_zoom5"},
        {!m_bSwordInstalled, "I can put the sword here.", "Target_zoom2"},
        {!m_bZoom2Complete, kLook, "Target_zoom2"},
        {!m_bAwlTaken, kLook, "Target_zoom3"},
        {!(door && door->m_bEyePicked), kLook, "Target_Screen_4_4"},
        {!m_bZoom4Complete, kLook, "Target_zoom4"},
        {!(library && library->m_bHandlePicked), kLook, "Target_zoom3"},
        {SceneCurState(STATE_SCREEN_4_3) >= 2, kLook, "Target_zoom3"},
        {street && street->m_bPhoneNumberGot && !(library && library->m_bNumberCorrect), kLook, "Target_zoom3"},
        {true, kLook, "Target_Screen_4_4"},
    };
    for (const auto& row : rows)
        if (row.applies) {
            HintAtTarget(row.target, row.text);
            break;
        }
    return true;
}

void TScreen_4_1::HintAtTarget(const char* widget, const char* text)
{
    // A null or empty text only drops the remark; the pointing and the turn of the hall still
    // follow.
    if (text && *text)
        Say(text);
    HintAtSceneWidget(*this, widget);
    AimAt(widget);
}

// The paper lying in the hall is not pointed at behind a close-up; otherwise the hall turns to it.
bool TScreen_4_1::CanHintPickableObject(std::string widgetName)
{
    if (widgetName != "s4_1_paper")
        return true;
    if (m_bZoom1 || m_bZoom2 || m_bZoom3 || m_bZoom4 || m_bZoom5)
        return false;
    // Asking has an effect here: a yes also sends the hall gliding to the paper.
    AimAt("s4_1_paper");
    return true;
}
