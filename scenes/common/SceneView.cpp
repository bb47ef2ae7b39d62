/*
 * Moves a close-up view between open and closed, keeping the scene's flag, the layout's widgets
 * and the borrowed zoom frame in step. ShowSceneView may refuse first; otherwise it sets the flag,
 * aims and tweens the frame or switches the widgets directly, and sets the close callback last.
 * ShowSearchView builds on its result, so the objects change only when the view did. TViewTextFade
 * adds a text animation after the frame's opening and before the closing.
 */
#include "scenes/common/SceneView.h"

#include "core/VyrnUtil.h"
#include "hogame/GameApp.h"
#include "hogame/THiddenObjectGame.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/AnimationContainer.h"
#include "layout/hxLayoutManager.h"
#include "scenes/common/SceneHelpers.h"

namespace {

// The widget's geometry, or the origin left as given when the layouts lack it.
template <class Aim>
SceneViewOrigin OriginOf(const std::string& widget, Aim aim)
{
    hxWidget* found = gLayoutManager ? gLayoutManager->FindWidget(widget) : nullptr;
    if (!found) {
        DebugPrint("no widget \"%s\" for a view's origin\n", widget.c_str());
        // The layer of -1 is the mark ViewFrom tests; the point beside it is then left unread.
        return {-1.0f, -1.0f, -1};
    }
    return aim(*found);
}

} // namespace

SceneViewOrigin ViewOriginAtCentre(const std::string& widget)
{
    return OriginOf(widget, [](hxWidget& w) {
        // Whole-number halves: Left 101 with Width 51 gives 101 + 25 = 126.
        return SceneViewOrigin{static_cast<float>(w.GetIntByName("Left") + w.GetIntByName("Width") / 2),
                               static_cast<float>(w.GetIntByName("Top") + w.GetIntByName("Height") / 2),
                               w.GetIntByName("Layer")};
    });
}

SceneViewOrigin ViewOriginAtCorner(const std::string& widget)
{
    return OriginOf(widget, [](hxWidget& w) {
        return SceneViewOrigin{static_cast<float>(w.GetIntByName("Left")), static_cast<float>(w.GetIntByName("Top")),
                               w.GetIntByName("zOrder")};
    });
}

SceneView ViewFrom(SceneView view, const SceneViewOrigin& origin)
{
    if (origin.layer < 0)
        return view;
    view.x = origin.x;
    view.y = origin.y;
    view.layer = origin.layer;
    return view;
}

TZoomScreenFrame* FrameOfView(const SceneView& view)
{
    if (!gGameApp)
        return nullptr;
    return view.frame == TZoomFrameKind::Mini ? &gGameApp->m_miniZoomFrame : &gGameApp->m_zoomFrame;
}

bool ShowSceneView(const SceneView& view, bool& flag, Open open, Animated animated, bool skipWhenFlagEquals)
{
    TZoomScreenFrame* frame = FrameOfView(view);
    if (animated) {
        // An unpaused tween is still running. Refusing before the flag is set keeps the flag and
        // the frame telling the same story.
        if (frame && frame->m_pTweenAnimation && !frame->m_pTweenAnimation->m_bPaused)
            return false;
        if (skipWhenFlagEquals && flag == open)
            return false;
    }
    flag = open;
    const hxWidgetSet* content = gLayoutManager ? gLayoutManager->GetLayoutWidgets(view.layout) : nullptr;
    // Uses the frame without a test, so it may be called only where the frame is known to exist,
    // as both branches below check.
    const auto aim = [&] {
        frame->m_fTargetX = view.x;
        frame->m_fTargetY = view.y;
        frame->m_iTargetLayer = view.layer;
        frame->SetContentLayout(view.layout);
        if (view.blur)
            frame->AddWidget(view.blur);
    };
    if (!open) {
        if (frame && animated) {
            aim();
            frame->Close();
        } else {
            SetWidgetsProperty(content, "Visible", "0");
            if (frame)
                frame->Hide();
        }
        if (frame)
            frame->SetCloseCallback("");
        return true;
    }
    if (frame && animated) {
        aim();
        frame->Open();
    } else {
        SetWidgetsProperty(content, "Visible", "1");
        // No Open() runs on this path, so the frame's own layout has to be shown here beside the
        // content.
        if (frame && gLayoutManager)
            SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(frame->m_strFrameLayout), "Visible", "1");
    }
    if (frame)
        frame->SetCloseCallback(view.closeCallback);
    return true;
}

bool ShowSearchView(THiddenObjectGame& game, const SceneView& view, bool& flag, Open open, Animated animated)
{
    if (!ShowSceneView(view, flag, open, animated))
        return false;
    if (open) {
        game.ShowAllHiddenObjects();
        game.RefillObjectList();
    } else {
        game.HideAllHiddenObjects();
        game.FinishFlyOuts();
    }
    return true;
}

int ReopenFirstSavedView(std::initializer_list<SavedView> views, Animated animated)
{
    // With flags {false, true, true} the second view opens and 1 is returned; the third flag stays
    // set, because the search ends at the first hit.
    int index = 0;
    for (const SavedView& view : views) {
        if (view.flag && *view.flag) {
            *view.flag = false;
            if (view.show)
                view.show(kOpen, animated);
            return index;
        }
        ++index;
    }
    return -1;
}

TViewTextFade::TViewTextFade(const SceneView& view, std::string appear, std::string disappear)
    : m_view(view), m_appear(std::move(appear)), m_disappear(std::move(disappear)),
      m_onOpened(std::make_unique<ThxFunctor<TViewTextFade>>(this, &TViewTextFade::OnOpened))
{
}

TViewTextFade::~TViewTextFade() = default;

void TViewTextFade::FadeInOnOpened()
{
    if (TZoomScreenFrame* frame = FrameOfView(m_view))
        frame->WhenOpened(m_onOpened);
}

void TViewTextFade::OnOpened(void*) { PlaySceneAnimation(m_appear, false); }

void TViewTextFade::FadeOutThenClose(std::function<void()> closeView)
{
    // Stored before the animation starts, since OnTextGone takes it from here. If the animation
    // cannot play, no end callback will come, so the view is closed at once.
    m_closeView = std::move(closeView);
    if (!PlaySceneAnimation(m_disappear, false, MakeCallback(this, &TViewTextFade::OnTextGone)))
        OnTextGone(nullptr);
}

void TViewTextFade::OnTextGone(void*)
{
    // Taken out and the member emptied before the call, so closeView may itself start another fade
    // without its new function being wiped afterwards.
    std::function<void()> close = std::move(m_closeView);
    m_closeView = nullptr;
    if (close)
        close();
}
