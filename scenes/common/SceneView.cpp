#include "scenes/common/SceneView.h"

#include "hogame/GameApp.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/AnimationContainer.h"
#include "layout/hxLayoutManager.h"

TZoomScreenFrame* FrameOfView(const SceneView& view)
{
    if (!gGameApp)
        return nullptr;
    return view.mini ? &gGameApp->m_MiniZoomFrame : &gGameApp->m_ZoomFrame;
}

bool ShowSceneView(const SceneView& view, bool& flag, bool open, bool animated, bool skipWhenFlagEquals)
{
    TZoomScreenFrame* frame = FrameOfView(view);
    if (animated) {
        if (frame && frame->m_pTweenAnimation && !frame->m_pTweenAnimation->m_bPaused)
            return false;
        if (skipWhenFlagEquals && flag == open)
            return false;
    }
    flag = open;
    const hxWidgetSet* content = gLayoutManager ? gLayoutManager->GetLayoutWidgets(view.layout) : nullptr;
    const auto aim = [&] {
        frame->m_fTargetX = view.x;
        frame->m_fTargetY = view.y;
        frame->m_iTargetLayer = view.layer;
        frame->SetContentLayout(view.layout);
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
        if (frame && gLayoutManager)
            SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(frame->m_strFrameLayout), "Visible", "1");
    }
    if (frame)
        frame->SetCloseCallback(view.closeCallback);
    return true;
}

int ReopenFirstSavedView(std::initializer_list<SavedView> views, bool animated)
{
    int index = 0;
    for (const SavedView& view : views) {
        if (view.flag && *view.flag) {
            *view.flag = false;
            if (view.show)
                view.show(true, animated);
            return index;
        }
        ++index;
    }
    return -1;
}
