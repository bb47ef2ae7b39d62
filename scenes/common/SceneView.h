#pragma once
// The close-up views of a scene (zooms and puzzles) in one of the game's two zoom frames: opened and
// closed with the frame's tweens or at once, and the view a saved game left open opened again.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "hogame/TZoomScreenFrame.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/common/ViewArgs.h"

class THiddenObjectGame;
class TZoomScreenFrame;

// What a view opens: its frame, its layout, its darkening blur (none when null), the point it grows
// from (on the given layer) and the callback its close field and button run. A row names its fields
// ({.frame = TZoomFrameKind::Mini, .layout = ...}): the frame is a kind of its own and the names keep
// the order, so a row with two fields swapped does not compile.
struct SceneView {
    TZoomFrameKind frame;
    const char* layout;
    const char* blur;
    float x;
    float y;
    int layer;
    const char* closeCallback;
};

// Where a view grows from when the scene's table does not fix it: a point and the layer it lies on.
struct SceneViewOrigin {
    float x;
    float y;
    int layer;
};
// The widget's centre and its "Layer" (as the frame aims at a target of its own).
SceneViewOrigin ViewOriginAtCentre(const std::string& widget);
// The widget's top-left corner and its "zOrder" in place of the layer.
SceneViewOrigin ViewOriginAtCorner(const std::string& widget);
// The view aimed from that origin; a widget the layouts lack leaves the view's own point.
SceneView ViewFrom(SceneView view, const SceneViewOrigin& origin);

// The game's frame the view opens in (null without a game).
TZoomScreenFrame* FrameOfView(const SceneView& view);

// Opens or closes the view and sets its flag. With the tween it does nothing while the frame still
// grows or shrinks, nor, when the scene asks for that guard, when the flag already says so; without
// the tween the view's widgets and the frame are shown or hidden at once. The close field and button
// run the view's close callback while it is open and nothing once it is closed. False when nothing
// was done (the scene then skips its own steps).
bool ShowSceneView(const SceneView& view, bool& flag, Open open, Animated animated, bool skipWhenFlagEquals = false);

// A view that holds the scene's search: as it opens the objects show and the list is filled again,
// as it closes they hide and their flights land at once. False when nothing was done.
bool ShowSearchView(THiddenObjectGame& game, const SceneView& view, bool& flag, Open open, Animated animated);

// A view a saved game may have left open: its flag and the scene's own opening of it.
struct SavedView {
    bool* flag;
    std::function<void(Open open, Animated animated)> show;
};
// Opens the first of the views, in the scene's order of priority, whose flag was saved set (the flag
// is cleared first, so that a guard on an equal flag lets the opening through); the index of that
// view, or -1 when none was.
int ReopenFirstSavedView(std::initializer_list<SavedView> views, Animated animated);

// The text of a view that fades in once the frame has opened and out before the view closes (an
// opening or closing without the tween shows or hides it with the view, unfaded). The scene keeps one
// for as long as it lives; the frame only waits on its fade-in.
class TViewTextFade {
public:
    TViewTextFade(const SceneView& view, std::string appear, std::string disappear);
    ~TViewTextFade();
    TViewTextFade(const TViewTextFade&) = delete;
    TViewTextFade& operator=(const TViewTextFade&) = delete;

    // Before an opening with the tween: the frame fades the text in when it has opened.
    void FadeInOnOpened();
    // The view's close field or button: the text fades out, then closeView closes the view.
    void FadeOutThenClose(std::function<void()> closeView);

private:
    void OnOpened(void* info);
    void OnTextGone(void* info);

    SceneView m_view;
    std::string m_appear;
    std::string m_disappear;
    std::function<void()> m_closeView;
    TZoomFrameEnd m_onOpened;
};
