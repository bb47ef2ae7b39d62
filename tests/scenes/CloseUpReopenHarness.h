#pragma once
// A scene's close-ups found from its own records: each target with the zoom cursor that opens a view
// in one of the two zoom frames, and the pickable objects lying in that view. A close-up is opened
// through the scene's answer to its target, closed by the frame's close button and its items taken by
// clicks where they are shown.
#include <algorithm>
#include <string>
#include <vector>

#include "hogame/TZoomScreenFrame.h"
#include "scenes/GameHarness.h"
#include "widgets/WidgetManager.h"

namespace reopentest {

// The cursor kind of every target that opens a close-up.
inline constexpr int kZoomCursor = 13;

// A pickable object of a close-up and the item it gives.
struct CloseUpItem {
    std::string widget;
    std::string item;
};
// A close-up, by the target that opens it, with the items a first look lets the player take.
struct CloseUp {
    std::string target;
    std::vector<CloseUpItem> items;
};

class CloseUpReopenHarness : public gametest::GameHarness {
protected:
    THiddenObjectGame* SceneIn(GameState state) { return ScreenOf<THiddenObjectGame>(state); }
    THiddenObjectGame* Current() { return SceneIn(app->m_iState); }

    // The scene's zoom targets, in its record order.
    std::vector<std::string> ZoomTargets()
    {
        std::vector<std::string> names;
        if (THiddenObjectGame* scene = Current())
            for (const TargetObject& t : scene->m_TargetObjects)
                if (t.Cursor == kZoomCursor)
                    names.push_back(t.Widget);
        return names;
    }
    bool HasTargetNow(const std::string& name)
    {
        THiddenObjectGame* scene = Current();
        return scene && std::any_of(scene->m_TargetObjects.begin(), scene->m_TargetObjects.end(),
                                    [&](const TargetObject& t) { return t.Widget == name; });
    }
    // The frame that holds an open close-up: its close button runs the close-up's callback.
    TZoomScreenFrame* OpenFrame()
    {
        for (TZoomScreenFrame* frame : {&Mini(), &Big()})
            if (!frame->m_strCloseCallback.empty() && Visible(frame->m_strCloseButton))
                return frame;
        return nullptr;
    }
    // The scene's answer to a click on the target, the frame grown; the frame then open, or null when
    // the target opened no close-up.
    TZoomScreenFrame* Open(const std::string& target)
    {
        THiddenObjectGame* scene = Current();
        hxWidget* widget = gLayoutManager->FindWidget(target);
        if (!scene || !widget || !HasTargetNow(target))
            return nullptr;
        MoveTo(512, 300);
        Run(300);
        scene->OnTargetClick(widget);
        Settle();
        Run(300);
        return OpenFrame();
    }
    // The cut-scene shown ("screen\\Trailer...\\layout.xml" with its page up), or "" when none is.
    static std::string ShownTrailer()
    {
        for (const auto& [file, widgets] : gLayoutManager->m_mapLayouts)
            if (file.rfind("screen\\Trailer", 0) == 0 && file.size() > 18) {
                const std::string folder = file.substr(7, file.size() - 7 - 11);
                if (Visible(folder + "_Back"))
                    return folder;
            }
        return "";
    }
    // The close button clicked, the frame shrunk and a cut-scene that follows clicked through.
    void Close(TZoomScreenFrame& frame)
    {
        ASSERT_TRUE(ClickShown(frame.m_strCloseButton)) << frame.m_strCloseButton;
        Run(50);
        ASSERT_TRUE(RunUntil([&] { return OpenFrame() == nullptr && !Tweening(Mini()) && !Tweening(Big()); }, 5000))
            << frame.m_strCloseButton << " of " << frame.m_strContentLayout << " runs \"" << frame.m_strCloseCallback
            << "\"";
        Run(300);
        for (std::string trailer = ShownTrailer(); !trailer.empty(); trailer = ShownTrailer()) {
            ASSERT_NO_FATAL_FAILURE(ClickThrough(trailer));
            ASSERT_NE(ShownTrailer(), trailer);
            Run(1000);
        }
    }
    // The pickable objects lying in the open frame's view that show and answer now.
    std::vector<CloseUpItem> ItemsShownIn(const TZoomScreenFrame& frame)
    {
        std::vector<CloseUpItem> items;
        const hxWidgetSet* content = gLayoutManager->GetLayoutWidgets(frame.m_strContentLayout);
        THiddenObjectGame* scene = Current();
        if (!content || !scene)
            return items;
        for (const PickableObject& p : scene->m_PickableObjects) {
            hxWidget* widget = gLayoutManager->FindWidget(p.widgetName);
            if (widget && content->count(widget) && p.bVisible && Visible(p.widgetName))
                items.push_back({p.widgetName, p.invWidgetName});
        }
        return items;
    }
    // A click on the widget where nothing lies over it; false when it is covered everywhere.
    bool ClickUncovered(const std::string& name)
    {
        hxWidget* widget = gLayoutManager->FindWidget(name);
        if (!widget || !Visible(name))
            return false;
        Vyrn::WidgetManager* manager = Vyrn::gLayoutApp->GetWidgetManager();
        const int left = static_cast<int>(widget->GetLeft());
        const int top = static_cast<int>(widget->GetTop());
        const int centre = left + widget->GetWidth() / 2;
        for (int dy = widget->GetHeight() / 2; dy < widget->GetHeight(); dy += 3)
            for (int off = 0; off <= widget->GetWidth() / 2; off += 3)
                for (int x : {centre + off, centre - off})
                    for (int y : {top + dy, top + widget->GetHeight() - 1 - dy})
                        if (manager->GetEnabledWidgetAt(x, y) == widget->GetWidget()) {
                            ClickAt(x, y);
                            Run(30);
                            return true;
                        }
        return false;
    }
    // The item clicked where it shows in the view and flown into the strip.
    bool Take(const CloseUpItem& item)
    {
        MoveTo(512, 300);
        Run(300);
        if (!ClickUncovered(item.widget))
            return false;
        hxWidget* flown = gLayoutManager->FindWidget(item.item);
        const bool got = RunUntil(
            [&] { return HasItem(item.item.c_str()) && !(flown && app->m_Inventory.ContainsWidget(flown)); }, 5000);
        Run(300);
        return got;
    }
};

} // namespace reopentest
