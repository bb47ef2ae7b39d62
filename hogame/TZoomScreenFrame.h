#pragma once
// A zoom frame: the window in which a scene shows a close-up or a puzzle over the scene. Opening grows
// the frame's widgets and the view's content out of the clicked point while the frame's screen layer is
// clipped to a rectangle growing from that point to the frame; closing shrinks everything back. A
// close field lies around the frame and a close button on it; a click on either runs the view's close
// callback. A solved view first plays the tail particles with the task-done sound and closes slowly.
//
// The game owns two for the whole run: `GameApp::m_zoomFrame` (puzzles and large views) and
// `GameApp::m_miniZoomFrame` (small close-ups). Scenes drive them directly: they write the target
// point, its layer and the layer number, hand in the ends they wait for (TZoomFrameEnd), and look at
// m_pTweenAnimation to know whether the frame is still growing or shrinking.
#include <array>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/VyrnTypes.h"
#include "hogame/GameInterfaces.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"

class AnimationContainer;
class hxWidget;
class TZoomScreenFrame;

// What a scene runs once a close-up has opened or closed. The scene holds it and a frame only waits on
// it: when the scene goes (a new player's scenes are made) every frame forgets it, so nothing pending
// can run on a scene that is gone.
class TZoomFrameEnd {
public:
    TZoomFrameEnd() = default;
    explicit TZoomFrameEnd(std::unique_ptr<ThxFunctorBase> run) : m_run(std::move(run)) {}
    ~TZoomFrameEnd() { Withdraw(); }
    TZoomFrameEnd(const TZoomFrameEnd&) = delete;
    TZoomFrameEnd& operator=(const TZoomFrameEnd&) = delete;

    // No frame waits on it any more.
    void Withdraw();
    // Some frame waits to run it.
    bool Pending() const { return !m_waiting.empty(); }

private:
    friend class TZoomScreenFrame;
    std::unique_ptr<ThxFunctorBase> m_run;
    // The frames' slots that hold it.
    std::vector<TZoomFrameEnd**> m_waiting;
};

// Which of the game's two frames a frame is set up as.
enum class TZoomFrameKind { Zoom, Mini };

class TZoomScreenFrame : public TZoomFrameInterface {
public:
    // Takes the next instance number and registers the four hover callbacks under names made of it and
    // of the frame layout file ("1_screen\zoomframe\layout.xml_close_button_mouse_enter" ...).
    TZoomScreenFrame(const std::string& frameLayoutFile, const std::string& closeFieldName,
                     const std::string& closeButtonName, const std::string& frameWidgetName);
    // One of the game's two frames with its files and rectangle (the zoom frame at 112, 42, 800 x 600,
    // the mini frame at 271, 84, 500 x 500).
    explicit TZoomScreenFrame(TZoomFrameKind kind);
    // Unregisters the hover names this frame registered; the scenes' ends are theirs and only forgotten.
    ~TZoomScreenFrame() override;
    TZoomScreenFrame(const TZoomScreenFrame&) = delete;
    TZoomScreenFrame& operator=(const TZoomScreenFrame&) = delete;

    // The close button's hover animations and the tail particles a solve plays.
    void SetAnimationFiles(const std::string& closeButtonEnter, const std::string& closeButtonLeave,
                           const std::string& tailAnimation);
    // Every scene's entry, after all layouts went: loads the frame layout, hooks up the hover callbacks,
    // empties the close callback and hides the frame.
    void SetHoverCallbacks();
    // The target point := the centre of that widget, on its layer.
    void SetTarget(std::string widgetName);
    // The view's widgets fly with the frame; the fade-only widgets are forgotten.
    void SetContentLayout(const std::string& layoutFile);
    // A content widget that only fades in and out (a view's darkening "blur").
    void AddWidget(const std::string& widgetName);
    void Open();
    void Close();
    // The callback name the close field and close button run.
    void SetCloseCallback(const std::string& name);
    void RestoreCloseCallback();
    void ClearCloseCallback();
    // A solved view: the tail particles and the task-done sound, then the close callback runs and the
    // closing that follows takes 30 frames.
    void CloseSolved();
    // Hides the frame at once (the content layout is the scene's).
    void Hide();

    // The end run once, when the opening (or the closing, or a Hide) next ends; it replaces the one
    // waiting. The frame forgets it before running it, so the end may hand in a new one.
    void WhenOpened(TZoomFrameEnd& end) { Wait(m_pOnOpened, &end); }
    void WhenClosed(TZoomFrameEnd& end) { Wait(m_pOnClosed, &end); }
    bool OpenedEndPending() const { return m_pOnOpened != nullptr; }
    bool ClosedEndPending() const { return m_pOnClosed != nullptr; }
    // Nothing runs at the next opening or closing end.
    void ForgetEnds();

    // TZoomFrameInterface
    void StopTailParticles() override;
    void Update() override;
    // A change of game state: the running tween goes without its end callback.
    void ReleaseRunningTween() override;

    // Named callbacks of the frame and the end callbacks of its animations.
    void OnCloseButtonMouseEnter(void* info);
    void OnCloseButtonMouseLeave(void* info);
    void OnFieldMouseEnter(void* info);
    void OnFieldMouseLeave(void* info);
    void OnOpenFinished(void* info);
    void OnCloseFinished(void* info);
    void OnTailFinished(void* info);

    // The content widgets: the widget set of the content layout while it is loaded, else null.
    const hxWidgetSet* GetContentWidgets() const;
    // The target point on the screen: the target layer's scroll offset added to x.
    float GetTargetScreenX() const;
    float GetTargetScreenY() const { return m_fTargetY; }

    // The number the next frame takes is one more (0 at start; the tests set it back).
    static int gInstanceCounter;

    // ---- fields ----
    Vyrn::Rect m_rcFrame{0, 0, 1024, 768};
    int m_iAnimationCounter = 0;
    std::string m_strFrameLayout;
    std::string m_strCloseField;
    std::string m_strCloseButton;
    std::string m_strFrameWidget;
    std::string m_strTailAnimation;
    std::string m_strTailLayout;
    // Close button enter, close button leave, field enter, field leave.
    std::array<std::string, 4> m_strHoverCallbacks;
    std::string m_strCloseButtonEnterAnimation;
    std::string m_strCloseButtonLeaveAnimation;
    std::string m_strCloseCallback;
    // (widget name, "Color") taken when an opening starts, put back when the closing ends.
    std::vector<std::pair<std::string, std::string>> m_savedColors;
    // Names of the fade-only widgets (kept by name: the scene may unload its layout at any time).
    std::set<std::string> m_fadeOnlyWidgets;
    bool m_bInteractive = false;
    bool m_bOpening = false;
    int m_iTweenLength = 10;
    float m_fTargetX = 0.0f;
    float m_fTargetY = 0.0f;
    int m_iTargetLayer = 0;
    // The screen layer whose clip rectangle the frame animates; 0 = none.
    int m_iLayerNumber = 0;
    // The content layout file; empty when none (its widget set is looked up when needed).
    std::string m_strContentLayout;
    bool m_bSolvedClosing = false;
    AnimationContainer* m_pTweenAnimation = nullptr;

private:
    static void Wait(TZoomFrameEnd*& slot, TZoomFrameEnd* end);
    static void RunOnce(TZoomFrameEnd*& slot);

    // A new tween under the next counter number, after any tween still under way was released.
    bool StartTween(const char* nameFormat);
    // The tween while the animation manager still holds it; else it is forgotten and null.
    AnimationContainer* LiveTween();
    void SaveColor(hxWidget* widget);
    void InstallClickCallback(const std::string& name);

    int m_iInstance = 0;
    std::string m_strTweenName;
    std::vector<hxCallbackRegistration> m_hoverCallbacks;
    // The scenes' ends waited on; each end knows these slots and empties them when it goes.
    TZoomFrameEnd* m_pOnClosed = nullptr;
    TZoomFrameEnd* m_pOnOpened = nullptr;
};
