/*
 * Drives a zoom view's opening and closing. Open and Close key the frame's and content's widgets
 * into a fresh tween, and while it runs Update reads its current frame to size the clip rectangle
 * of the screen layer. OnOpenFinished and OnCloseFinished release the tween and then run the end a
 * scene left waiting. Clicks are off from the start of an opening or closing until
 * RestoreCloseCallback. CloseSolved plays the tail first and then runs the close callback by name.
 * The target point, content layout and layer number must be set before Open for the flight to use
 * them.
 */
#include "hogame/TZoomScreenFrame.h"

#include <algorithm>

#include "core/VyrnUtil.h"
#include "hogame/GameApp.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxWidget.h"
#include "sound/SoundEffects.h"
#include "widgets/WidgetManager.h"

int TZoomScreenFrame::gInstanceCounter = 0;

namespace {

const char* const kTailLayout = "screen\\particles\\tail_animations\\layout.xml";
const char* const kTransparentWhite = "0x00ffffff";
const char* const kOpaqueWhite = "0xffffffff";
constexpr int kColorType = HX_PROPERTY_COLOR;
constexpr int kFloatType = HX_PROPERTY_FLOAT;
constexpr int kCursorArrow = 1;
constexpr int kCursorBack = 5;

hxWidget* Find(const std::string& name) { return gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr; }

const hxWidgetSet* LayoutWidgets(const std::string& file)
{
    // Null covers a missing manager, an empty file name and a layout without a widget set, so
    // callers that loop over the widgets check for it.
    return gLayoutManager && !file.empty() ? gLayoutManager->GetLayoutWidgets(file) : nullptr;
}

void SetCursor(int kind)
{
    if (gGameApp && gGameApp->m_pCursor)
        gGameApp->m_pCursor->SetKind(kind);
}

std::string Property(hxWidget* w, const char* name)
{
    std::string out;
    w->GetValueByName(name, out);
    return out;
}

// Animation keys take their values as text; 160 becomes "160.000000".
std::string Decimal(float value) { return FormatString("%f", static_cast<double>(value)); }

// The widget's centre in layout coordinates.
float CentreX(hxWidget* w) { return w->GetFloatByName("Left") + w->GetFloatByName("Width") / 2.0f; }
float CentreY(hxWidget* w) { return w->GetFloatByName("Top") + w->GetFloatByName("Height") / 2.0f; }

// Plays a file's animation over its working range once (a missing file plays nothing).
void PlayOnce(const std::string& file)
{
    if (!gAnimationManager || file.empty())
        return;
    if (AnimationContainer* animation = gAnimationManager->GetAnimation(file))
        animation->Play(animation->m_iWorkingStart, animation->m_iWorkingEnd, false, nullptr);
}

} // namespace

TZoomScreenFrame::TZoomScreenFrame(const std::string& frameLayoutFile, const std::string& closeFieldName,
                                   const std::string& closeButtonName, const std::string& frameWidgetName)
    : m_strFrameLayout(frameLayoutFile), m_strCloseField(closeFieldName), m_strCloseButton(closeButtonName),
      m_strFrameWidget(frameWidgetName), m_iInstance(++gInstanceCounter)
{
    // The index ties each format to its handler and to the stored name. SetHoverCallbacks gives 0
    // and 1 to the button and 2 and 3 to the field, so a change of order must be made in all three
    // places. The instance number keeps the names apart even when two frames share a layout file.
    static const char* const kHoverFormats[4] = {
        "%d_%s_close_button_mouse_enter",
        "%d_%s_close_button_mouse_leave",
        "%d_%s_field_mouse_enter",
        "%d_%s_field_mouse_leave",
    };
    using F = ThxFunctor<TZoomScreenFrame>;
    static const F::MemberFn kHandlers[4] = {
        &TZoomScreenFrame::OnCloseButtonMouseEnter,
        &TZoomScreenFrame::OnCloseButtonMouseLeave,
        &TZoomScreenFrame::OnFieldMouseEnter,
        &TZoomScreenFrame::OnFieldMouseLeave,
    };
    std::string names[4];
    for (size_t i = 0; i < 4; ++i)
        names[i] = m_strHoverCallbacks[i] = FormatString(kHoverFormats[i], m_iInstance, m_strFrameLayout.c_str());
    // The registrations are kept in a member so that the destructor can drop them before anything
    // else goes.
    m_hoverCallbacks = hxRegisterCallback::Register(this, names, kHandlers);
}

TZoomScreenFrame::TZoomScreenFrame(TZoomFrameKind kind)
    : TZoomScreenFrame(kind == TZoomFrameKind::Zoom ? "screen\\zoomframe\\layout.xml" : "screen\\miniZoomFrame\\layout.xml",
                       kind == TZoomFrameKind::Zoom ? "global_zoom_frame_close_field" : "global_minizoom_close_field",
                       kind == TZoomFrameKind::Zoom ? "global_zoom_frame_close_button" : "global_minizoom_close_button",
                       kind == TZoomFrameKind::Zoom ? "global_zoom_frame" : "global_minizoom_frame")
{
    // The delegated constructor has already registered the hover names from the layout file; what
    // remains is the part that differs by kind and needs no registration.
    if (kind == TZoomFrameKind::Zoom) {
        SetAnimationFiles("screen\\zoomframe\\animations\\mouse_enter.xml", "screen\\zoomframe\\animations\\mouse_leave.xml",
                          "screen\\Particles\\Tail_animations\\800x600.xml");
        m_rcFrame = Vyrn::Rect(112, 42, 800, 600);
    } else {
        SetAnimationFiles("screen\\minizoomframe\\animations\\mouse_enter.xml",
                          "screen\\minizoomframe\\animations\\mouse_leave.xml",
                          "screen\\Particles\\Tail_animations\\500x500.xml");
        m_rcFrame = Vyrn::Rect(271, 84, 500, 500);
    }
}

TZoomScreenFrame::~TZoomScreenFrame()
{
    // The hover names go first, so no hover event can reach a frame that is partly taken down.
    m_hoverCallbacks.clear();
    // Each waiting end stores the address of this frame's slot. Left there, a later Withdraw would
    // write through it into a frame that is gone.
    ForgetEnds();
    // A tween or a tail still cached would call back into this frame when it ends.
    ReleaseRunningTween();
    if (gAnimationManager) {
        auto it = gAnimationManager->m_mapAnimations.find(m_strTailAnimation);
        if (it != gAnimationManager->m_mapAnimations.end())
            it->second->Stop();
    }
}

void TZoomScreenFrame::SetAnimationFiles(const std::string& closeButtonEnter, const std::string& closeButtonLeave,
                                         const std::string& tailAnimation)
{
    m_strCloseButtonEnterAnimation = closeButtonEnter;
    m_strCloseButtonLeaveAnimation = closeButtonLeave;
    m_strTailAnimation = tailAnimation;
    m_strTailLayout = kTailLayout;
}

// ---- set-up by the scenes ----

void TZoomScreenFrame::SetHoverCallbacks()
{
    // A failed load is only logged; the lookups below then find nothing and skip their widgets.
    if (gLayoutManager && !gLayoutManager->LoadLayout(m_strFrameLayout, false))
        DebugPrint("TZoomScreenFrame: cannot load \"%s\"\n", m_strFrameLayout.c_str());
    if (hxWidget* button = Find(m_strCloseButton)) {
        button->SetValueByName("OnMouseEnterCallback", m_strHoverCallbacks[0], 0);
        button->SetValueByName("OnMouseLeaveCallback", m_strHoverCallbacks[1], 0);
    }
    if (hxWidget* field = Find(m_strCloseField)) {
        field->SetValueByName("OnMouseEnterCallback", m_strHoverCallbacks[2], 0);
        field->SetValueByName("OnMouseLeaveCallback", m_strHoverCallbacks[3], 0);
    } else {
        DebugPrint("TZoomScreenFrame: no close field \"%s\"\n", m_strCloseField.c_str());
    }
    // The name is emptied before Hide, which also runs a closed end still waiting; that end may
    // therefore set a new close callback and keep it.
    SetCloseCallback("");
    Hide();
}

void TZoomScreenFrame::SetTarget(std::string widgetName)
{
    // The widget's layout must be loaded by now. If it is not found, the previous point and layer
    // stay in force.
    hxWidget* target = Find(widgetName);
    if (!target) {
        DebugPrint("TZoomScreenFrame: no zoom target \"%s\"\n", widgetName.c_str());
        return;
    }
    m_iTargetLayer = target->GetIntByName("Layer");
    // Whole-number halves: Left 101 and Width 25 give 101 + 12 = 113.
    m_fTargetX = static_cast<float>(target->GetIntByName("Left") + target->GetIntByName("Width") / 2);
    m_fTargetY = static_cast<float>(target->GetIntByName("Top") + target->GetIntByName("Height") / 2);
}

void TZoomScreenFrame::SetContentLayout(const std::string& layoutFile)
{
    m_strContentLayout = layoutFile;
    // The names belonged to the previous view, so AddWidget has to be called after this, not
    // before.
    m_fadeOnlyWidgets.clear();
}

void TZoomScreenFrame::AddWidget(const std::string& widgetName)
{
    // Only a widget that exists now is accepted, so the content layout must be loaded before its
    // fade-only widgets are named.
    if (!Find(widgetName)) {
        DebugPrint("TZoomScreenFrame: no widget \"%s\" to fade\n", widgetName.c_str());
        return;
    }
    m_fadeOnlyWidgets.insert(widgetName);
}

const hxWidgetSet* TZoomScreenFrame::GetContentWidgets() const { return LayoutWidgets(m_strContentLayout); }

float TZoomScreenFrame::GetTargetScreenX() const
{
    float x = m_fTargetX;
    // The offset is read at each call, so a layer scrolled after SetTarget still gives the right
    // point: a target at 700 on a layer shifted by -200 is at 500. A layer outside the table adds
    // nothing.
    if (gLayoutManager && m_iTargetLayer >= 0 && m_iTargetLayer < HX_LAYER_COUNT)
        x += gLayoutManager->m_fLayerOffsetX[static_cast<size_t>(m_iTargetLayer)];
    return x;
}

// ---- tweens ----

namespace {

// The keys of a widget that flies: from the target point, shrunk and transparent, to its place.
void KeyFlight(AnimationContainer* tween, hxWidget* w, float targetX, float targetY, int fromFrame, int toFrame,
               bool outward)
{
    const std::string name = w->GetName();
    // The offset that puts the widget's centre on the target: Left 100 and Width 80 give a centre
    // of 140, so a target at 300 needs 160.
    const std::string dx = Decimal(targetX - CentreX(w));
    const std::string dy = Decimal(targetY - CentreY(w));
    // One set of keys serves both directions. Over frames 0 to 10, an opening has the target keys
    // at 0 and the place keys at 10; a closing swaps them.
    const int atTarget = outward ? fromFrame : toFrame;
    const int atPlace = outward ? toFrame : fromFrame;
    tween->SetKey(name, "OffsetLeft", dx, kFloatType, atTarget);
    tween->SetKey(name, "OffsetTop", dy, kFloatType, atTarget);
    tween->SetKey(name, "AnimScale", "0", kFloatType, atTarget);
    // Flying widgets fade through AnimColor and leave "Color" alone, unlike the fade-only ones,
    // whose "Color" itself is keyed.
    tween->SetKey(name, "AnimColor", kTransparentWhite, kColorType, atTarget);
    tween->SetKey(name, "OffsetLeft", "0", kFloatType, atPlace);
    tween->SetKey(name, "OffsetTop", "0", kFloatType, atPlace);
    tween->SetKey(name, "AnimScale", "1", kFloatType, atPlace);
    tween->SetKey(name, "AnimColor", kOpaqueWhite, kColorType, atPlace);
}

} // namespace

bool TZoomScreenFrame::StartTween(const char* nameFormat)
{
    // A tween still under way goes first: its end must not touch the new one.
    ReleaseRunningTween();
    if (!gAnimationManager)
        return false;
    // A new number for each tween keeps its name different from those this frame made before under
    // the same format.
    ++m_iAnimationCounter;
    m_pTweenAnimation = gAnimationManager->CreateAnimation(FormatString(nameFormat, m_iAnimationCounter));
    // The name is copied now because LiveTween needs it to look the tween up, and by then the
    // object may be destroyed and unreadable.
    m_strTweenName = m_pTweenAnimation && m_pTweenAnimation->m_szName ? m_pTweenAnimation->m_szName : "";
    return m_pTweenAnimation != nullptr;
}

void TZoomScreenFrame::SaveColor(hxWidget* w)
{
    const std::string name = w->GetName();
    // Saved once per opening: a closing cut short must not save its half-faded colour over the real one.
    for (const auto& saved : m_savedColors)
        if (saved.first == name)
            return;
    m_savedColors.emplace_back(name, Property(w, "Color"));
}

void TZoomScreenFrame::Open()
{
    const hxWidgetSet* content = GetContentWidgets();
    // This also releases a closing still under way, so its end cannot hide the widgets that are
    // about to be shown.
    const bool started = StartTween("ZoomScreenAppearAnimation%d");
    // Update reads the direction and the length together with the tween's frame, so both must be
    // set for the new tween before it plays.
    m_bOpening = true;
    m_iTweenLength = 10;
    if (!started)
        return;
    const float sx = GetTargetScreenX();
    const float sy = GetTargetScreenY();
    if (content) {
        SetWidgetsProperty(content, "Visible", "1");
        // The real colours are saved before any key touches "Color", because the closing fade ends
        // on transparent and OnCloseFinished has to put them back.
        for (const std::string& name : m_fadeOnlyWidgets)
            if (hxWidget* w = Find(name))
                SaveColor(w);
        for (hxWidget* w : *content) {
            if (!w)
                continue;
            // An earlier closing leaves its widgets shifted towards the target; fade-only widgets
            // get no offset keys, so they would stay there without this.
            w->SetValueByName("OffsetLeft", "0", 0);
            w->SetValueByName("OffsetTop", "0", 0);
            const std::string color = Property(w, "Color");
            if (m_fadeOnlyWidgets.count(w->GetName())) {
                m_pTweenAnimation->SetKey(w->GetName(), "Color", kTransparentWhite, kColorType, 0);
                // The fade ends on the colour the widget has at this moment, not on plain white.
                m_pTweenAnimation->SetKey(w->GetName(), "Color", color, kColorType, m_iTweenLength);
            } else {
                KeyFlight(m_pTweenAnimation, w, sx, sy, 0, m_iTweenLength, true);
            }
        }
    }
    // The frame's own widgets all fly; the fade-only names are looked up for the content alone.
    if (const hxWidgetSet* frame = LayoutWidgets(m_strFrameLayout)) {
        SetWidgetsProperty(frame, "Visible", "1");
        for (hxWidget* w : *frame) {
            if (!w)
                continue;
            SaveColor(w);
            KeyFlight(m_pTweenAnimation, w, sx, sy, 0, m_iTweenLength, true);
        }
    }
    // A click during the growth must not start the closing. The stored name is kept, and
    // OnOpenFinished puts it back on the widgets.
    ClearCloseCallback();
    m_pTweenAnimation->Play(0, m_iTweenLength, false,
                            MakeCallback(this, &TZoomScreenFrame::OnOpenFinished));
}

void TZoomScreenFrame::Close()
{
    // The flag set by OnTailFinished is used up here, so one solve slows down one closing and the
    // next takes 10 frames again.
    m_iTweenLength = m_bSolvedClosing ? 30 : 10;
    m_bSolvedClosing = false;
    SetCursor(kCursorArrow);
    const hxWidgetSet* content = GetContentWidgets();
    // Releases an opening still under way, so OnOpenFinished cannot switch the clicks back on in
    // the middle of the closing.
    const bool started = StartTween("ZoomScreenDisappearAnimation%d");
    m_bOpening = false;
    if (!started)
        return;
    const float sx = GetTargetScreenX();
    const float sy = GetTargetScreenY();
    if (content)
        for (hxWidget* w : *content) {
            if (!w)
                continue;
            // Read as it stands now, so a fade-in that was cut short fades out from the shade it
            // had reached.
            const std::string color = Property(w, "Color");
            w->SetValueByName("OffsetLeft", "0", 0);
            w->SetValueByName("OffsetTop", "0", 0);
            if (m_fadeOnlyWidgets.count(w->GetName())) {
                m_pTweenAnimation->SetKey(w->GetName(), "Color", color, kColorType, 0);
                m_pTweenAnimation->SetKey(w->GetName(), "Color", kTransparentWhite, kColorType, m_iTweenLength);
            } else {
                // With outward false the widget starts at its place at frame 0 and reaches the
                // target, at scale 0, on the last frame.
                KeyFlight(m_pTweenAnimation, w, sx, sy, 0, m_iTweenLength, false);
            }
        }
    if (const hxWidgetSet* frame = LayoutWidgets(m_strFrameLayout))
        for (hxWidget* w : *frame) {
            if (!w)
                continue;
            w->SetValueByName("OffsetLeft", "0", 0);
            w->SetValueByName("OffsetTop", "0", 0);
            KeyFlight(m_pTweenAnimation, w, sx, sy, 0, m_iTweenLength, false);
        }
    // Keeps a second click from starting the closing over while it runs.
    ClearCloseCallback();
    m_pTweenAnimation->Play(0, m_iTweenLength, false,
                            MakeCallback(this, &TZoomScreenFrame::OnCloseFinished));
}

AnimationContainer* TZoomScreenFrame::LiveTween()
{
    // The animation manager may have destroyed the tween behind the frame's back (a scene's leave
    // stops every run-time animation): then it is forgotten.
    if (!m_pTweenAnimation)
        return nullptr;
    if (gAnimationManager) {
        // Searched by the stored name and then compared by address, so a destroyed tween is never
        // read through and another animation under that name is not taken for this one.
        auto it = gAnimationManager->m_mapAnimations.find(m_strTweenName);
        if (it != gAnimationManager->m_mapAnimations.end() && it->second == m_pTweenAnimation)
            return m_pTweenAnimation;
    }
    m_pTweenAnimation = nullptr;
    return nullptr;
}

void TZoomScreenFrame::ReleaseRunningTween()
{
    // A non-null result means LiveTween found the tween in the manager's map, so the manager needs
    // no check of its own here.
    if (AnimationContainer* tween = LiveTween())
        gAnimationManager->ReleaseAnimation(tween);
    m_pTweenAnimation = nullptr;
}

void TZoomScreenFrame::Update()
{
    if (m_iLayerNumber == 0 || !gLayoutManager)
        return;
    // The number is written from outside and indexes the layer table, so anything out of range is
    // ignored.
    if (m_iLayerNumber < 0 || m_iLayerNumber >= HX_LAYER_COUNT)
        return;
    Vyrn::Rect& layer = gLayoutManager->m_rcLayers[static_cast<size_t>(m_iLayerNumber)];
    AnimationContainer* tween = LiveTween();
    // With no tween to follow, the layer gets the frame's full rectangle.
    if (!tween) {
        layer = m_rcFrame;
        return;
    }
    // A length of 0 counts as finished instead of being divided by, and the clamp holds the
    // rectangle between the point and the full frame.
    float t = m_iTweenLength > 0 ? tween->m_fCurrentFrame / static_cast<float>(m_iTweenLength) : 1.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    // A closing runs the same path backwards: frame 3 of 10 gives 0.7.
    if (!m_bOpening)
        t = 1.0f - t;
    const float sx = GetTargetScreenX();
    const float sy = GetTargetScreenY();
    // The corner moves from the target to the frame's corner while the size grows from nothing.
    // For a target at 500, 300 and the frame 112, 42, 800 x 600, halfway gives 306, 171, 400 x
    // 300.
    layer = Vyrn::Rect(static_cast<int32_t>(sx + t * (static_cast<float>(m_rcFrame.m_x) - sx)),
                       static_cast<int32_t>(sy + t * (static_cast<float>(m_rcFrame.m_y) - sy)),
                       static_cast<int32_t>(static_cast<float>(m_rcFrame.m_width) * t),
                       static_cast<int32_t>(static_cast<float>(m_rcFrame.m_height) * t));
}

void TZoomScreenFrame::OnOpenFinished(void*)
{
    if (AnimationContainer* tween = LiveTween())
        gAnimationManager->ReleaseAnimation(tween);
    // Forgotten before the close callback goes back in: the field's hover looks at it.
    m_pTweenAnimation = nullptr;
    RestoreCloseCallback();
    // Last, so the scene's code finds the tween gone and the close callback back in place, and may
    // start a closing itself.
    RunOnce(m_pOnOpened);
}

void TZoomScreenFrame::OnCloseFinished(void*)
{
    // Hidden before the colours are put back, so the widgets do not show again at full colour
    // after fading out.
    SetWidgetsProperty(LayoutWidgets(m_strFrameLayout), "Visible", "0");
    SetWidgetsProperty(GetContentWidgets(), "Visible", "0");
    for (const auto& saved : m_savedColors)
        if (hxWidget* w = Find(saved.first))
            w->SetValueByName("Color", saved.second, 0);
    // Emptied so that the next opening saves the colours afresh; SaveColor skips names already in
    // the list.
    m_savedColors.clear();
    if (AnimationContainer* tween = LiveTween())
        gAnimationManager->ReleaseAnimation(tween);
    m_pTweenAnimation = nullptr;
    // The end may open another view, so it runs only after the colours, the tween and the
    // visibility are settled.
    RunOnce(m_pOnClosed);
}

// ---- the scenes' ends ----

void TZoomFrameEnd::Withdraw()
{
    // Each entry is the address of a frame's slot, so this clears the pointer inside the frame
    // itself.
    for (TZoomFrameEnd** slot : m_waiting)
        *slot = nullptr;
    m_waiting.clear();
}

void TZoomScreenFrame::Wait(TZoomFrameEnd*& slot, TZoomFrameEnd* end)
{
    if (slot == end)
        return;
    // The link is kept on both sides: the slot points at the end and the end lists the slot. The
    // former end must drop this address, or its Withdraw would later empty a slot that holds
    // another end.
    if (slot)
        std::erase(slot->m_waiting, &slot);
    slot = end;
    // One end may be listed by several slots, for instance a frame's opened and closed ones.
    if (end)
        end->m_waiting.push_back(&slot);
}

void TZoomScreenFrame::RunOnce(TZoomFrameEnd*& slot)
{
    TZoomFrameEnd* end = slot;
    // Emptied before the run, so an end that calls WhenOpened or WhenClosed does not have its new
    // entry wiped afterwards.
    Wait(slot, nullptr);
    if (end && end->m_run)
        end->m_run->Invoke(nullptr);
}

void TZoomScreenFrame::ForgetEnds()
{
    Wait(m_pOnOpened, nullptr);
    Wait(m_pOnClosed, nullptr);
}

// ---- the close callback ----

void TZoomScreenFrame::InstallClickCallback(const std::string& name)
{
    if (hxWidget* button = Find(m_strCloseButton))
        button->SetValueByName("OnClickCallback", name, 0);
    if (hxWidget* field = Find(m_strCloseField))
        field->SetValueByName("OnClickCallback", name, 0);
}

void TZoomScreenFrame::SetCloseCallback(const std::string& name)
{
    // The name is stored apart from the widgets: ClearCloseCallback takes it off them only, so
    // RestoreCloseCallback can put it back and OnTailFinished can still run it.
    m_strCloseCallback = name;
    InstallClickCallback(name);
}

void TZoomScreenFrame::RestoreCloseCallback()
{
    // Must be set before the hover check below, because OnFieldMouseEnter does nothing while it is
    // false.
    m_bInteractive = true;
    InstallClickCallback(m_strCloseCallback);
    // The pointer may already rest on the field: the cursor changes without waiting for a move.
    hxWidget* field = Find(m_strCloseField);
    Vyrn::WidgetManager* manager = Vyrn::gLayoutApp ? Vyrn::gLayoutApp->GetWidgetManager() : nullptr;
    // Counts only if the field is the enabled widget found under the pointer; a close button or
    // other widget lying over it leaves the cursor alone.
    if (field && manager && field->GetWidget() &&
        manager->GetEnabledWidgetAt(manager->m_iMouseX, manager->m_iMouseY) == field->GetWidget())
        OnFieldMouseEnter(nullptr);
}

void TZoomScreenFrame::ClearCloseCallback()
{
    m_bInteractive = false;
    InstallClickCallback("");
}

// ---- hiding and the solved closing ----

void TZoomScreenFrame::Hide()
{
    SetCursor(kCursorArrow);
    SetWidgetsProperty(LayoutWidgets(m_strFrameLayout), "Visible", "0");
    // Runs the same end as a finished closing, so a scene waiting for the close hears of it here
    // too, but at once.
    RunOnce(m_pOnClosed);
}

void TZoomScreenFrame::CloseSolved()
{
    if (gGameSoundEffects)
        gGameSoundEffects->PlayTaskDone();
    // Clicks are off while the particles play, so the close callback is not run by hand before
    // OnTailFinished runs it.
    ClearCloseCallback();
    // Loaded before the tail animation starts, so that the particle widgets are there for it to
    // act on.
    if (gLayoutManager)
        gLayoutManager->LoadLayout(m_strTailLayout, false);
    if (!gAnimationManager)
        return;
    AnimationContainer* tail = gAnimationManager->GetAnimation(m_strTailAnimation);
    if (!tail) {
        // Without its particles the view still closes, as after them.
        DebugPrint("TZoomScreenFrame: no tail animation \"%s\"\n", m_strTailAnimation.c_str());
        // The close callback receives the info pointer from OnTailFinished, so it is given a real
        // object here instead of null.
        hxCallbackInfo info;
        OnTailFinished(&info);
        return;
    }
    tail->Play(tail->m_iWorkingStart, tail->m_iWorkingEnd, false,
               MakeCallback(this, &TZoomScreenFrame::OnTailFinished));
}

void TZoomScreenFrame::OnTailFinished(void* info)
{
    SetWidgetsProperty(LayoutWidgets(m_strTailLayout), "Visible", "0");
    // Set before the callback runs, since a Close called from it reads the flag to choose 30
    // frames instead of 10.
    m_bSolvedClosing = true;
    // Run through its registered name, as a click would be; the name is still stored although the
    // widgets have lost it.
    hxRegisterCallback::Run(m_strCloseCallback, info);
}

void TZoomScreenFrame::StopTailParticles()
{
    if (!gAnimationManager)
        return;
    // A map search finds only a tail already cached, so stopping never loads one; without it the
    // tail layout is left as it is.
    auto it = gAnimationManager->m_mapAnimations.find(m_strTailAnimation);
    if (it == gAnimationManager->m_mapAnimations.end())
        return;
    // Stopped before the layout goes, so the animation does not run on over unloaded widgets.
    it->second->Stop();
    if (gLayoutManager)
        gLayoutManager->UnloadLayout(m_strTailLayout);
}

// ---- hovering ----

void TZoomScreenFrame::OnCloseButtonMouseEnter(void*)
{
    DebugPrint("%s ;\n", m_strCloseButtonEnterAnimation.c_str());
    DebugPrint("%s ;\n", m_strFrameLayout.c_str());
    PlayOnce(m_strCloseButtonEnterAnimation);
}

void TZoomScreenFrame::OnCloseButtonMouseLeave(void*)
{
    DebugPrint("%s ;\n", m_strCloseButtonLeaveAnimation.c_str());
    DebugPrint("%s ;\n", m_strFrameLayout.c_str());
    PlayOnce(m_strCloseButtonLeaveAnimation);
}

void TZoomScreenFrame::OnFieldMouseEnter(void*)
{
    // While the clicks are off the field cannot close anything, so the cursor must not promise it.
    if (!m_bInteractive)
        return;
    // Three cases: with no tween the back cursor shows, a paused tween gives the arrow, and a
    // running one leaves the cursor unchanged.
    AnimationContainer* tween = LiveTween();
    if (!tween)
        SetCursor(kCursorBack);
    else if (tween->m_bPaused)
        SetCursor(kCursorArrow);
}

void TZoomScreenFrame::OnFieldMouseLeave(void*) { SetCursor(kCursorArrow); }
