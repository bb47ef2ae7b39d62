// The zoom frames on the sample data: the hover names and the two frames' set-up, the grow and shrink
// tweens with their keys and lengths, the clipped layer between the target and the frame, colours put
// back, the one-shot callbacks, the field's cursor, the tail of a solve, and tweens or tails dropped by
// a change of state or the end of a search.
#include <functional>
#include <set>

#include "FindTestSupport.h"
#include "ZoomFrameHarness.h"

namespace {

using namespace hotest;

const char* const kView = "screen\\hotest\\zoom\\view.xml";
const char* const kTarget = "hotest_zoom_target"; // 200, 250, 60 x 60 on layer 0: centre 230, 280

// Counts its runs; the frames never free it.
class CountingCallback : public ThxFunctorBase {
public:
    // The optional action runs inside Invoke, after the counting, so a test can close a frame from
    // within its callback as a scene would.
    explicit CountingCallback(std::function<void()> also = {}) : m_also(std::move(also)) {}
    void Invoke(void* argument) override
    {
        ++runs;
        lastArgument = argument;
        if (m_also)
            m_also();
    }
    int runs = 0;
    // Starts as a non-null marker, so a later null shows that the callback was really run with
    // null.
    void* lastArgument = reinterpret_cast<void*>(1);
    std::function<void()> m_also;
};

// A scene's end whose runs are counted; the scene holds it, the frame only waits on it.
struct CountingEnd {
    // The members are built in declared order: the raw pointer first, then the end that takes
    // ownership of the same object. The pointer is only for reading the counts and goes stale with
    // the end.
    CountingEnd() : callback(new CountingCallback), end(std::unique_ptr<ThxFunctorBase>(callback)) {}
    CountingCallback* callback;
    TZoomFrameEnd end;
};

// Runs both zoom frames by hand on a stepped clock: Start prepares the game, OpenView opens a
// frame on the sample view, Step moves time and Settle waits for a tween. Tests then read the
// tween's keys, the widgets' properties and the layer rectangles.
class ZoomFrameTest : public ZoomFrameHarness {
protected:
    void TearDown() override
    {
        // The registered names go while the game still stands.
        registered.clear();
        ZoomFrameHarness::TearDown();
    }
    // The game on a plain test scene holding the test scene's layouts and its zoom view, both frames
    // prepared as a scene's entry prepares them.
    void Start()
    {
        StartGame();
        UseFakeCursor();
        // The logos' animations would switch the state under the test.
        gAnimationManager->StopAll();
        app->SetScene(STATE_SCREEN_1_2, std::make_unique<TTestScene>("Screen_1_2"));
        app->SetState(STATE_SCREEN_1_2, false);
        // Done after the change of state, so the layouts loaded next are the ones the tests see,
        // whatever was loaded before.
        gLayoutManager->UnloadAllLayouts();
        ASSERT_TRUE(gLayoutManager->LoadLayout("screen\\hotest\\layout.xml", true));
        ASSERT_TRUE(gLayoutManager->LoadLayout("screen\\hotest\\zoom\\layout.xml", true));
        ASSERT_TRUE(gLayoutManager->LoadLayout(kView, true));
        // The hover names are written into widget properties, so the frames' layouts must be
        // loaded by now.
        for (TZoomScreenFrame* f : {&Zoom(), &Mini()})
            f->SetHoverCallbacks();
        Zoom().m_iLayerNumber = 11;
        Mini().m_iLayerNumber = 10;
    }
    TZoomScreenFrame& Zoom() { return app->m_zoomFrame; }
    TZoomScreenFrame& Mini() { return app->m_miniZoomFrame; }

    // 10 ms of the animations, then both frames' update, as a game update runs them.
    void Step(int ms = 10)
    {
        clock->AdvanceMs(static_cast<uint32_t>(ms));
        // The animations move first, so the frames' updates read the tween's new position in the
        // same step. Step(0) therefore brings the layer rectangle up to date without moving time.
        gAnimationManager->Update();
        Mini().Update();
        Zoom().Update();
    }
    // Steps until the frame's tween has ended; the game time it took, or -1.
    int Settle(TZoomScreenFrame& f, int maxMs = 3000)
    {
        // The tween is looked at before the first step, so 0 means that none was running and -1
        // that it did not end in time. Tests asking for a result above 0 rule out both.
        for (int t = 0; t <= maxMs; t += 10) {
            if (!f.m_pTweenAnimation)
                return t;
            Step();
        }
        return -1;
    }
    void OpenView(TZoomScreenFrame& f)
    {
        // Target, content and fade-only widgets come before Open, because Open builds the tween's
        // keys from them.
        f.SetTarget(kTarget);
        f.SetContentLayout(kView);
        f.AddWidget("hotest_zoom_blur");
        f.Open();
    }
    // The callback stays the test's; the registration only calls it.
    void Register(const std::string& name, ThxFunctorBase* callback)
    {
        registered.push_back(hxRegisterCallback::Register(name, callback, &ThxFunctorBase::Invoke));
    }
    static std::map<int, std::string> Keys(AnimationContainer* a, const std::string& track)
    {
        std::map<int, std::string> out;
        // A missing track gives an empty map, so a comparison fails with a readable difference
        // instead of a crash.
        auto it = a->m_mapTracks.find(track);
        if (it == a->m_mapTracks.end())
            return out;
        for (const auto& [frame, key] : it->second.m_mapKeys)
            out[frame] = key.m_strValue;
        return out;
    }
    static std::set<std::string> TracksOf(AnimationContainer* a, const std::string& widget)
    {
        std::set<std::string> out;
        for (const auto& entry : a->m_mapTracks)
            if (entry.first.rfind(widget + "|", 0) == 0)
                out.insert(entry.first.substr(widget.size() + 1));
        return out;
    }
    Vyrn::Rect LayerRect(int layer) { return gLayoutManager->m_rcLayers[static_cast<size_t>(layer)]; }

    std::vector<hxCallbackRegistration> registered;
};

TEST_F(ZoomFrameTest, TheTwoFramesAreSetUpAndRegisterTheirHoverNames)
{
    // The number in front of each prefix is the order of construction, counted from the zero the
    // harness sets: the application's large frame is 1 and the mini frame 2.
    ASSERT_NO_FATAL_FAILURE(Start());
    struct Case {
        TZoomScreenFrame* frame;
        const char* prefix;
        Vyrn::Rect rect;
        const char* field;
        const char* button;
        const char* enterAnimation;
        const char* tail;
    };
    const Case cases[] = {
        {&Zoom(), "1_screen\\zoomframe\\layout.xml", Vyrn::Rect(112, 42, 800, 600), "global_zoom_frame_close_field",
         "global_zoom_frame_close_button", "screen\\zoomframe\\animations\\mouse_enter.xml",
         "screen\\Particles\\Tail_animations\\800x600.xml"},
        {&Mini(), "2_screen\\miniZoomFrame\\layout.xml", Vyrn::Rect(271, 84, 500, 500), "global_minizoom_close_field",
         "global_minizoom_close_button", "screen\\minizoomframe\\animations\\mouse_enter.xml",
         "screen\\Particles\\Tail_animations\\500x500.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        const std::string p = c.prefix;
        // The order is fixed: close button enter and leave at 0 and 1, field enter and leave at 2
        // and 3. Other tests pick names by these positions.
        const std::string names[4] = {p + "_close_button_mouse_enter", p + "_close_button_mouse_leave",
                                      p + "_field_mouse_enter", p + "_field_mouse_leave"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(c.frame->m_strHoverCallbacks[static_cast<size_t>(i)], names[i]);
            EXPECT_TRUE(hxRegisterCallback::IsRegistered(names[i]));
        }
        EXPECT_EQ(c.frame->m_rcFrame, c.rect);
        EXPECT_EQ(c.frame->m_strCloseButtonEnterAnimation, c.enterAnimation);
        EXPECT_EQ(c.frame->m_strTailAnimation, c.tail);
        EXPECT_EQ(c.frame->m_strTailLayout, "screen\\particles\\tail_animations\\layout.xml");
        // The scene's entry hooked the hover names up and left the frame hidden without a close callback.
        EXPECT_EQ(Prop(c.button, "OnMouseEnterCallback"), names[0]);
        EXPECT_EQ(Prop(c.button, "OnMouseLeaveCallback"), names[1]);
        EXPECT_EQ(Prop(c.field, "OnMouseEnterCallback"), names[2]);
        EXPECT_EQ(Prop(c.field, "OnMouseLeaveCallback"), names[3]);
        EXPECT_EQ(Prop(c.field, "OnClickCallback"), "");
        EXPECT_EQ(Prop(c.field, "Visible"), "0");
        EXPECT_FALSE(c.frame->m_bInteractive);
    }
    EXPECT_EQ(Zoom().m_iLayerNumber, 11);

    // The hover name plays the close button's animation.
    hxRegisterCallback::Run(cases[0].frame->m_strHoverCallbacks[0], nullptr);
    AnimationContainer* enter = gAnimationManager->GetAnimation("screen\\zoomframe\\animations\\mouse_enter.xml");
    ASSERT_NE(enter, nullptr);
    EXPECT_FALSE(enter->m_bPaused);
    // 300 ms, enough for the button's tint to reach its last colour.
    for (int i = 0; i < 30; ++i)
        Step();
    EXPECT_EQ(Prop("global_zoom_frame_close_button", "Color"), "0xffffd080");
}

TEST_F(ZoomFrameTest, OpeningGrowsEveryWidgetFromTheTargetInTenFrames)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CountingEnd opened;
    Zoom().WhenOpened(opened.end);
    OpenView(Zoom());
    EXPECT_EQ(Zoom().m_fTargetX, 230.0f);
    EXPECT_EQ(Zoom().m_fTargetY, 280.0f);
    AnimationContainer* tween = Zoom().m_pTweenAnimation;
    ASSERT_NE(tween, nullptr);
    // The number counts tweens, not openings: the closing that follows an opening gets 2. Names
    // stay distinct, so an old tween can be looked up and found gone.
    EXPECT_STREQ(tween->m_szName, "ZoomScreenAppearAnimation1");
    EXPECT_EQ(tween->m_iStartFrame, 0);
    EXPECT_EQ(tween->m_iEndFrame, 10);
    EXPECT_FALSE(tween->m_bLoop);
    EXPECT_TRUE(Zoom().m_bOpening);
    EXPECT_FALSE(Zoom().m_bInteractive);

    // A flying content widget: 100 x 100 centred at 512, 342.
    EXPECT_EQ(Keys(tween, "hotest_zoom_thing|OffsetLeft"),
              (std::map<int, std::string>{{0, "-282.000000"}, {10, "0"}}));
    // The start offset carries the widget's centre to the target's: 230 - 512 = -282 across and
    // 280 - 342 = -62 down. The end offset is 0, the widget's place in the layout.
    EXPECT_EQ(Keys(tween, "hotest_zoom_thing|OffsetTop"), (std::map<int, std::string>{{0, "-62.000000"}, {10, "0"}}));
    EXPECT_EQ(Keys(tween, "hotest_zoom_thing|AnimScale"), (std::map<int, std::string>{{0, "0"}, {10, "1"}}));
    EXPECT_EQ(Keys(tween, "hotest_zoom_thing|AnimColor"),
              (std::map<int, std::string>{{0, "0x00ffffff"}, {10, "0xffffffff"}}));
    // The frame's own widgets fly the same way.
    EXPECT_EQ(Keys(tween, "global_zoom_frame|OffsetLeft"),
              (std::map<int, std::string>{{0, "-282.000000"}, {10, "0"}}));
    EXPECT_EQ(TracksOf(tween, "global_zoom_frame_close_field"),
              (std::set<std::string>{"AnimColor", "AnimScale", "OffsetLeft", "OffsetTop"}));
    // The blur only fades, to its own colour.
    EXPECT_EQ(TracksOf(tween, "hotest_zoom_blur"), std::set<std::string>{"Color"});
    EXPECT_EQ(Keys(tween, "hotest_zoom_blur|Color"),
              (std::map<int, std::string>{{0, "0x00ffffff"}, {10, "0x80ffffff"}}));
    // Shown, and the first frame is on the screen at once.
    for (const char* w : {"hotest_zoom_blur", "hotest_zoom_view", "hotest_zoom_thing", "global_zoom_frame",
                          "global_zoom_frame_close_field", "global_zoom_frame_close_button"})
        EXPECT_EQ(Prop(w, "Visible"), "1") << w;
    // No step has run since Open, so the first frame must have been applied by Open itself;
    // otherwise the view would show at full size until the next update.
    EXPECT_EQ(std::stof(Prop("hotest_zoom_thing", "AnimScale")), 0.0f);
    EXPECT_EQ(Prop("hotest_zoom_blur", "Color"), "0x00ffffff");
    EXPECT_EQ(std::stof(Prop("hotest_zoom_blur", "OffsetLeft")), 0.0f) << "the blur never moves";
    EXPECT_EQ(Prop("hotest_zoom_blur", "AnimScale").substr(0, 3), "1.0") << "nor scales";

    Zoom().SetCloseCallback("OnHOTestZoomClose");
    // The field takes the close name while the frame is still growing, although hovering it has no
    // effect until m_bInteractive is set at the end.
    EXPECT_EQ(Prop("global_zoom_frame_close_field", "OnClickCallback"), "OnHOTestZoomClose");
    // A third of a second: frame 10 is reached after 333 ms and the end follows on the next step.
    const int took = Settle(Zoom());
    EXPECT_GE(took, 330);
    EXPECT_LE(took, 380);
    EXPECT_EQ(gAnimationManager->m_mapAnimations.count("ZoomScreenAppearAnimation1"), 0u) << "released";
    EXPECT_TRUE(Zoom().m_bInteractive);
    EXPECT_EQ(Prop("global_zoom_frame_close_button", "OnClickCallback"), "OnHOTestZoomClose");
    EXPECT_EQ(std::stof(Prop("hotest_zoom_thing", "AnimScale")), 1.0f);
    EXPECT_EQ(Prop("hotest_zoom_blur", "Color"), "0x80ffffff");
    EXPECT_EQ(opened.callback->runs, 1);
    // The marker was replaced by null: the frame passes nothing to an on-opened callback.
    EXPECT_EQ(opened.callback->lastArgument, nullptr);
    EXPECT_FALSE(Zoom().OpenedEndPending()) << "run once, then forgotten";
}

TEST_F(ZoomFrameTest, WithoutContentOnlyTheFrameFlies)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Mini().SetTarget(kTarget);
    Mini().Open();
    AnimationContainer* tween = Mini().m_pTweenAnimation;
    ASSERT_NE(tween, nullptr);
    std::set<std::string> widgets;
    // Cuts each track name at the bar, leaving the widget. The three names below are the frame's
    // own, so nothing of the loaded view takes part.
    for (const auto& entry : tween->m_mapTracks)
        widgets.insert(entry.first.substr(0, entry.first.find('|')));
    EXPECT_EQ(widgets, (std::set<std::string>{"global_minizoom_close_button", "global_minizoom_close_field",
                                              "global_minizoom_frame"}));
    EXPECT_EQ(Prop("hotest_zoom_view", "Visible"), "0");
    EXPECT_GT(Settle(Mini()), 0);
}

TEST_F(ZoomFrameTest, TheLayerIsClippedBetweenTheTargetAndTheFrame)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    struct Case {
        TZoomScreenFrame* frame;
        int layer;
        Vyrn::Rect rect;
    };
    for (const Case& c : {Case{&Zoom(), 11, Vyrn::Rect(112, 42, 800, 600)}, Case{&Mini(), 10, Vyrn::Rect(271, 84, 500, 500)}}) {
        SCOPED_TRACE(c.layer);
        // The rectangle is written by the frame's update, so one step is needed before it can be
        // read.
        Step();
        EXPECT_EQ(LayerRect(c.layer), c.rect) << "a frame at rest clips to itself";
        OpenView(*c.frame);
        Step(0);
        EXPECT_EQ(LayerRect(c.layer), Vyrn::Rect(230, 280, 0, 0)) << "an opening starts empty at the target";
        // About half of the 333 ms that ten frames last.
        Step(170);
        const Vyrn::Rect mid = LayerRect(c.layer);
        // The target's x of 230 lies right of the large frame's edge at 112 but left of the mini
        // frame's at 271, so the bounds are sorted by min and max.
        EXPECT_GT(mid.m_x, std::min(c.rect.m_x, 230));
        EXPECT_LT(mid.m_x, std::max(c.rect.m_x, 230));
        EXPECT_GT(mid.m_y, std::min(c.rect.m_y, 280));
        EXPECT_LT(mid.m_y, std::max(c.rect.m_y, 280));
        EXPECT_GT(mid.m_width, 0);
        EXPECT_LT(mid.m_width, c.rect.m_width);
        ASSERT_GT(Settle(*c.frame), 0);
        Step();
        EXPECT_EQ(LayerRect(c.layer), c.rect);

        c.frame->Close();
        Step(0);
        EXPECT_EQ(LayerRect(c.layer), c.rect) << "a closing starts from the whole frame";
        AnimationContainer* tween = c.frame->m_pTweenAnimation;
        ASSERT_NE(tween, nullptr);
        // Puts the tween on its last frame without letting it end. The frame's update still finds
        // it and shows the final rectangle, which stepping would pass by as the frame returns to
        // rest.
        tween->SetFrame(10, 0, true);
        c.frame->Update();
        EXPECT_EQ(LayerRect(c.layer), Vyrn::Rect(230, 280, 0, 0)) << "and ends empty at the target";
        ASSERT_GT(Settle(*c.frame), 0);
    }

    // A frame without a layer number clips nothing.
    Zoom().m_iLayerNumber = 0;
    // The loop above left this layer clipped to the large frame. It is put back first, so the
    // check shows that nothing was written since.
    gLayoutManager->m_rcLayers[11] = hxLayoutManager::DefaultLayerRect();
    OpenView(Zoom());
    Step();
    EXPECT_EQ(LayerRect(11), hxLayoutManager::DefaultLayerRect());
}

TEST_F(ZoomFrameTest, OnAScrolledLayerTheViewGrowsFromWhereTheTargetIsShown)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Layer 0 holds the target and is scrolled 100 px to the left, so the target appears at 230 -
    // 100 = 130 and the widget's start offset becomes 130 - 512 = -382.
    gLayoutManager->m_fLayerOffsetX[0] = -100.0f;
    OpenView(Zoom());
    Step(0);
    EXPECT_EQ(LayerRect(11), Vyrn::Rect(130, 280, 0, 0));
    EXPECT_EQ(Keys(Zoom().m_pTweenAnimation, "hotest_zoom_thing|OffsetLeft").at(0), "-382.000000");
    // A target layer out of range adds nothing.
    ASSERT_GT(Settle(Zoom()), 0);
    Zoom().m_iTargetLayer = 12;
    // The scroll offset is added on each call and not stored in the target point, so with no valid
    // layer the plain centre, 230, comes back.
    EXPECT_EQ(Zoom().GetTargetScreenX(), 230.0f);
}

TEST_F(ZoomFrameTest, ClosingShrinksBackHidesAndPutsTheColoursBack)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CountingEnd closed;
    OpenView(Zoom());
    ASSERT_GT(Settle(Zoom()), 0);
    // The close button's hover tinted it while open.
    Zoom().OnCloseButtonMouseEnter(nullptr);
    // 300 ms, so the tint is complete before the closing begins; the colour to be put back is then
    // clearly not the current one.
    for (int i = 0; i < 30; ++i)
        Step();
    ASSERT_EQ(Prop("global_zoom_frame_close_button", "Color"), "0xffffd080");

    Zoom().WhenClosed(closed.end);
    // The go-back cursor is set by hand, as if the pointer rested on the field, to show that Close
    // itself gives the arrow back.
    cursor.kind = 5;
    Zoom().Close();
    EXPECT_EQ(cursor.kind, 1);
    AnimationContainer* tween = Zoom().m_pTweenAnimation;
    ASSERT_NE(tween, nullptr);
    EXPECT_STREQ(tween->m_szName, "ZoomScreenDisappearAnimation2");
    EXPECT_EQ(tween->m_iEndFrame, 10);
    EXPECT_FALSE(Zoom().m_bOpening);
    EXPECT_EQ(Keys(tween, "hotest_zoom_thing|AnimScale"), (std::map<int, std::string>{{0, "1"}, {10, "0"}}));
    // The opening's keys in reverse: from rest to the same offset of 230 - 512.
    EXPECT_EQ(Keys(tween, "hotest_zoom_thing|OffsetLeft"),
              (std::map<int, std::string>{{0, "0"}, {10, "-282.000000"}}));
    EXPECT_EQ(TracksOf(tween, "hotest_zoom_blur"), std::set<std::string>{"Color"});
    EXPECT_EQ(Keys(tween, "hotest_zoom_blur|Color"),
              (std::map<int, std::string>{{0, "0x80ffffff"}, {10, "0x00ffffff"}}));
    EXPECT_EQ(Prop("global_zoom_frame_close_field", "OnClickCallback"), "");

    const int took = Settle(Zoom());
    EXPECT_GE(took, 330);
    EXPECT_LE(took, 380);
    for (const char* w : {"hotest_zoom_blur", "hotest_zoom_view", "hotest_zoom_thing", "global_zoom_frame",
                          "global_zoom_frame_close_field", "global_zoom_frame_close_button"})
        EXPECT_EQ(Prop(w, "Visible"), "0") << w;
    EXPECT_EQ(Prop("hotest_zoom_blur", "Color"), "0x80ffffff");
    // Colours are saved at the opening, not at the closing, so the hover's tint is not taken for
    // the button's own colour.
    EXPECT_EQ(Prop("global_zoom_frame_close_button", "Color"), "0xffffffff") << "the colour of the opening";
    EXPECT_TRUE(Zoom().m_savedColors.empty());
    EXPECT_EQ(closed.callback->runs, 1);
    EXPECT_FALSE(Zoom().ClosedEndPending());

    // Hide runs a pending on-closed callback once too.
    Zoom().WhenClosed(closed.end);
    // The first Hide runs the waiting end and forgets it, the second finds none: one run from the
    // closing and one from here make 2.
    Zoom().Hide();
    Zoom().Hide();
    EXPECT_EQ(closed.callback->runs, 2);
}

TEST_F(ZoomFrameTest, AClosingCutShortKeepsTheFirstColours)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    OpenView(Zoom());
    ASSERT_GT(Settle(Zoom()), 0);
    Zoom().Close();
    Step(170);
    ASSERT_NE(Prop("hotest_zoom_blur", "Color"), "0x80ffffff") << "half faded";
    // Opened again half-way: the old tween goes without its end and the blur keeps its own colour.
    Zoom().Open();
    EXPECT_EQ(gAnimationManager->m_mapAnimations.count("ZoomScreenDisappearAnimation2"), 0u);
    ASSERT_GT(Settle(Zoom()), 0);
    Zoom().Close();
    // A full opening and closing afterwards, because only the end of a closing puts the saved
    // colours back.
    ASSERT_GT(Settle(Zoom()), 0);
    EXPECT_EQ(Prop("hotest_zoom_blur", "Color"), "0x80ffffff");
}

TEST_F(ZoomFrameTest, ASolvedViewTakesThirtyFramesToCloseAndTheNextTen)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    TZoomScreenFrame& f = Zoom();
    void* tailInfo = nullptr;
    // Does what a scene's close handler does: it shrinks the frame and then takes the close name
    // off. CloseSolved reaches it by name, once the tail has run.
    CountingCallback close([&] {
        f.Close();
        f.SetCloseCallback("");
    });
    CountingCallback spy;
    Register("OnHOTestZoomClose", &close);
    OpenView(f);
    f.SetCloseCallback("OnHOTestZoomClose");
    ASSERT_GT(Settle(f), 0);

    f.CloseSolved();
    EXPECT_FALSE(f.m_bInteractive);
    EXPECT_EQ(Prop("global_zoom_frame_close_field", "OnClickCallback"), "");
    AnimationContainer* tail = gAnimationManager->GetAnimation("screen\\Particles\\Tail_animations\\800x600.xml");
    ASSERT_NE(tail, nullptr);
    EXPECT_FALSE(tail->m_bPaused);
    EXPECT_EQ(Prop("tail_animations_spark", "Visible"), "1");
    EXPECT_EQ(f.m_pTweenAnimation, nullptr) << "no closing before the tail has run";
    // Stops on the step in which the tail ends, so the closing tween is examined before it has
    // moved on.
    for (int t = 0; t < 2000 && close.runs == 0; t += 10)
        Step();
    ASSERT_EQ(close.runs, 1) << "the tail's end runs the close callback";
    tailInfo = close.lastArgument;
    // A click or a tail's end hands its information to the close callback, unlike the frame's
    // on-opened end, which gets null.
    EXPECT_NE(tailInfo, nullptr) << "with the tail's callback information";
    EXPECT_EQ(Prop("tail_animations_spark", "Visible"), "0");
    ASSERT_NE(f.m_pTweenAnimation, nullptr);
    EXPECT_EQ(f.m_pTweenAnimation->m_iEndFrame, 30);
    EXPECT_EQ(f.m_iTweenLength, 30);
    // Close has used the flag up when it chose 30 frames. Were it still set, the ordinary closing
    // further down would also take a second instead of ten frames.
    EXPECT_FALSE(f.m_bSolvedClosing);
    const int slow = Settle(f);
    EXPECT_GE(slow, 990);
    EXPECT_LE(slow, 1050);

    OpenView(f);
    ASSERT_GT(Settle(f), 0);
    f.Close();
    ASSERT_NE(f.m_pTweenAnimation, nullptr);
    EXPECT_EQ(f.m_pTweenAnimation->m_iEndFrame, 10);
    EXPECT_LE(Settle(f), 380);
}

TEST_F(ZoomFrameTest, TheFieldShowsTheWayBackOnlyWhileOpenAndIdle)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    TZoomScreenFrame& f = Zoom();
    OpenView(f);
    cursor.kind = 1;
    f.OnFieldMouseEnter(nullptr);
    EXPECT_EQ(cursor.kind, 1) << "opening: not interactive";
    // Forced on while the tween runs, to test the tween's own condition apart from the flag's.
    f.m_bInteractive = true;
    // The list of cursor calls is emptied because the kind alone cannot tell an untouched cursor
    // from one set to the arrow again.
    cursor.kinds.clear();
    f.OnFieldMouseEnter(nullptr);
    EXPECT_TRUE(cursor.kinds.empty()) << "a running tween leaves the cursor alone";
    f.m_pTweenAnimation->m_bPaused = true;
    f.OnFieldMouseEnter(nullptr);
    EXPECT_EQ(cursor.kinds, std::vector<int>{1}) << "a stopped tween gives the arrow";
    // Both values are put back by hand; a paused tween would not reach its end, and Settle would
    // give up.
    f.m_pTweenAnimation->m_bPaused = false;
    f.m_bInteractive = false;
    ASSERT_GT(Settle(f), 0);

    // Open and idle: the go-back cursor, the arrow on leaving.
    f.OnFieldMouseEnter(nullptr);
    EXPECT_EQ(cursor.kind, 5);
    f.OnFieldMouseLeave(nullptr);
    EXPECT_EQ(cursor.kind, 1);
    // This test gives the frame no close name, so it is this call, not an empty name, that ends
    // the offer of a way back. RestoreCloseCallback below undoes it.
    f.ClearCloseCallback();
    f.OnFieldMouseEnter(nullptr);
    EXPECT_EQ(cursor.kind, 1);
    // Closing: not interactive, nothing changes.
    f.RestoreCloseCallback();
    f.Close();
    cursor.kinds.clear();
    f.OnFieldMouseEnter(nullptr);
    EXPECT_TRUE(cursor.kinds.empty());
}

// A scene's end is the scene's: once it goes no frame runs it, and an end handed in after another
// leaves the first waiting on nothing.
TEST_F(ZoomFrameTest, AnEndThatGoesIsForgottenByEveryFrameWaitingOnIt)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Held by pointer so that it can go in mid-test. One end is waited on by three slots in two
    // frames, and its destruction has to clear each of them.
    auto gone = std::make_unique<CountingEnd>();
    Zoom().WhenClosed(gone->end);
    Mini().WhenOpened(gone->end);
    Mini().WhenClosed(gone->end);
    EXPECT_TRUE(gone->end.Pending());
    gone.reset();
    EXPECT_FALSE(Zoom().ClosedEndPending());
    EXPECT_FALSE(Mini().OpenedEndPending());
    EXPECT_FALSE(Mini().ClosedEndPending());
    // Hide runs any waiting on-closed end, so a slot still pointing at the destroyed one would be
    // used here.
    Zoom().Hide();
    Mini().Hide();

    CountingEnd first;
    CountingEnd second;
    Zoom().WhenClosed(first.end);
    Zoom().WhenClosed(second.end);
    // A frame waits on one closing end at a time. The replaced end is told so and reads as not
    // pending, though it still exists.
    EXPECT_FALSE(first.end.Pending());
    Zoom().Hide();
    EXPECT_EQ(first.callback->runs, 0);
    EXPECT_EQ(second.callback->runs, 1);
    EXPECT_FALSE(second.end.Pending());
}

TEST_F(ZoomFrameTest, AStateChangeReleasesTheTweenWithoutItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // The state to change to needs a scene of its own before the switch.
    app->SetScene(STATE_SCREEN_1_3, std::make_unique<TTestScene>("Screen_1_3"));
    CountingEnd opened;
    for (TZoomScreenFrame* f : {&Zoom(), &Mini()}) {
        f->WhenOpened(opened.end);
        OpenView(*f);
    }
    // Copied as strings, because the tweens that hold the names are gone when these are looked up.
    const std::string names[2] = {Zoom().m_pTweenAnimation->m_szName, Mini().m_pTweenAnimation->m_szName};
    Step(100);
    app->SetState(STATE_SCREEN_1_3, false);
    EXPECT_EQ(Zoom().m_pTweenAnimation, nullptr);
    EXPECT_EQ(Mini().m_pTweenAnimation, nullptr);
    for (const std::string& name : names)
        EXPECT_EQ(gAnimationManager->m_mapAnimations.count(name), 0u) << name;
    // 600 ms, well past the 333 ms the openings would have lasted, so an end that was merely late
    // would show up.
    for (int i = 0; i < 60; ++i)
        Step();
    EXPECT_EQ(opened.callback->runs, 0) << "no on-opened callback after a release";
}

TEST_F(ZoomFrameTest, ATweenTheAnimationsDroppedIsForgotten)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    OpenView(Zoom());
    // A scene's leave stops every run-time animation.
    gAnimationManager->StopAll();
    Step();
    EXPECT_EQ(Zoom().m_pTweenAnimation, nullptr);
    EXPECT_EQ(LayerRect(11), Vyrn::Rect(112, 42, 800, 600));
    // With no tween left to release, this call must do nothing.
    Zoom().ReleaseRunningTween();
}

TEST_F(ZoomFrameTest, StoppingTheTailDropsItsCloseAndItsLayout)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CountingCallback close;
    Register("OnHOTestZoomClose", &close);
    // Stopping before any tail was started must not load the tail's animation just to pause it.
    Zoom().StopTailParticles();
    EXPECT_EQ(gAnimationManager->m_mapAnimations.count(Zoom().m_strTailAnimation), 0u) << "nothing loaded for it";
    Zoom().SetCloseCallback("OnHOTestZoomClose");
    Zoom().CloseSolved();
    Step(100);
    Zoom().StopTailParticles();
    AnimationContainer* tail = gAnimationManager->GetAnimation(Zoom().m_strTailAnimation);
    // The animation stays loaded but is paused and has lost its end callback, so it cannot run the
    // close name later. The spark's layout is unloaded.
    ASSERT_NE(tail, nullptr);
    EXPECT_TRUE(tail->m_bPaused);
    EXPECT_EQ(tail->m_pEndCallback, nullptr);
    EXPECT_EQ(gLayoutManager->FindWidget("tail_animations_spark"), nullptr);
    for (int i = 0; i < 150; ++i)
        Step();
    EXPECT_EQ(close.runs, 0);
    // Left set, the flag would make the next ordinary closing take 30 frames.
    EXPECT_FALSE(Zoom().m_bSolvedClosing);
}

TEST_F(ZoomFrameTest, MissingWidgetsAreSkipped)
{
    // A mini frame without its close button, and a tail animation that is not there.
    data.Write("screen/miniZoomFrame/layout.xml",
               "<?xml version=\"1.0\" ?>\n<WidgetLayout version=\"1\">\n"
               "  <Widget class=\"Bitmap\" name=\"global_minizoom_close_field\">\n    <Left value=\"0\" />\n"
               "    <Top value=\"0\" />\n    <Width value=\"1024\" />\n    <Height value=\"768\" />\n"
               "    <Image value=\"screen\\miniZoomFrame\\field\" />\n  </Widget>\n</WidgetLayout>\n");
    // The shortened layout was written before this call, so the mini frame is prepared with a
    // field but no close button.
    ASSERT_NO_FATAL_FAILURE(Start());
    TZoomScreenFrame& f = Mini();
    CountingCallback close;
    Register("OnHOTestMiniClose", &close);
    f.SetTarget("no_such_target");
    EXPECT_EQ(f.m_fTargetX, 0.0f) << "a missing target leaves the point alone";
    f.AddWidget("no_such_widget");
    EXPECT_TRUE(f.m_fadeOnlyWidgets.empty());
    f.SetContentLayout("screen\\hotest\\zoom\\not_loaded.xml");
    f.Open();
    f.SetCloseCallback("OnHOTestMiniClose");
    // The field alone is enough for a tween, so opening still takes time.
    ASSERT_GT(Settle(f), 0);
    EXPECT_EQ(Prop("global_minizoom_close_field", "OnClickCallback"), "OnHOTestMiniClose");
    f.OnCloseButtonMouseEnter(nullptr);
    f.OnCloseButtonMouseLeave(nullptr);
    // The view's layout went while the frame was open: the closing passes it over.
    gLayoutManager->UnloadLayout(kView);
    // Names a layout whose widgets no longer exist, so Close has to build its keys from the
    // frame's own widgets only.
    f.SetContentLayout(kView);
    f.Close();
    ASSERT_GT(Settle(f), 0);
    // Without its tail animation a solve still closes.
    f.m_strTailAnimation = "screen\\particles\\tail_animations\\none.xml";
    AllowMissing(f.m_strTailAnimation);
    f.SetCloseCallback("OnHOTestMiniClose");
    f.CloseSolved();
    // No step was needed: without a tail to wait for, CloseSolved runs the close name at once. The
    // callback here only counts and does not call Close, so the solved flag below is still set.
    EXPECT_EQ(close.runs, 1);
    EXPECT_TRUE(f.m_bSolvedClosing);
}

TEST_F(ZoomFrameTest, DestroyedFramesTakeOnlyTheirOwnNames)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string name = Zoom().m_strHoverCallbacks[2];
    {
        // A second frame of the same layout has its own number, and so its own names.
        TZoomScreenFrame other("screen\\zoomframe\\layout.xml", "global_zoom_frame_close_field", "", "global_zoom_frame");
        // The application's two frames have taken 1 and 2.
        EXPECT_EQ(other.m_strHoverCallbacks[2], "3_screen\\zoomframe\\layout.xml_field_mouse_enter");
        EXPECT_TRUE(hxRegisterCallback::IsRegistered(other.m_strHoverCallbacks[2]));
    }
    EXPECT_FALSE(hxRegisterCallback::IsRegistered("3_screen\\zoomframe\\layout.xml_field_mouse_enter"));
    EXPECT_TRUE(hxRegisterCallback::IsRegistered(name));

    // A frame that goes while its tween and its tail run leaves nothing behind to call it.
    std::string tween;
    {
        TZoomScreenFrame other("screen\\zoomframe\\layout.xml", "global_zoom_frame_close_field", "", "global_zoom_frame");
        other.SetAnimationFiles("", "", "screen\\Particles\\Tail_animations\\500x500.xml");
        other.Open();
        ASSERT_NE(other.m_pTweenAnimation, nullptr);
        // Copied out, since the tween does not outlive the frame.
        tween = other.m_pTweenAnimation->m_szName;
        // Starts the tail while the opening still runs, so the destructor finds both at work.
        other.CloseSolved();
    }
    EXPECT_EQ(gAnimationManager->m_mapAnimations.count(tween), 0u);
    AnimationContainer* tail = gAnimationManager->GetAnimation("screen\\Particles\\Tail_animations\\500x500.xml");
    ASSERT_NE(tail, nullptr);
    // The tail's animation belongs to the manager and outlives the frame; only its callback into
    // the destroyed frame has to go. The steps after this would run that callback if it were left.
    EXPECT_EQ(tail->m_pEndCallback, nullptr);
    for (int i = 0; i < 120; ++i)
        Step();
}

// ---- the end of a search stops the tails of the game's own frames ----

class ZoomFrameSearchTest : public FindFixture {
protected:
    void SetUp() override
    {
        // Zeroed before the fixture's set-up, because the application with its two frames already
        // exists when that returns.
        TZoomScreenFrame::gInstanceCounter = 0;
        FindFixture::SetUp();
    }
    void TearDown() override
    {
        FindFixture::TearDown();
        TZoomScreenFrame::gInstanceCounter = 0;
    }
    void MakeObject(const std::string& name, int left)
    {
        hxWidget* w = gLayoutManager->CreateWidget("FlyWidget", name, nullptr);
        w->SetValueByName("Left", std::to_string(left), 0);
        w->SetValueByName("Top", "100", 0);
        w->SetValueByName("Width", "30", 0);
        w->SetValueByName("Height", "30", 0);
    }
};

// A scene that clears its records once all are found, as scenes moving on do.
class TResettingZoomScene : public TFindScene {
public:
    using TFindScene::TFindScene;
    // Clears the scene's records from inside the completion, so what the search does afterwards
    // cannot rely on them.
    void OnAllObjectsFound() override { ResetHiddenObjectGame(true, true, true, false); }
};

TEST_F(ZoomFrameSearchTest, TheCompletionStopsBothFramesTails)
{
    ASSERT_EQ(app->m_pZoomFrame, &app->m_zoomFrame);
    ASSERT_EQ(app->m_pMiniZoomFrame, &app->m_miniZoomFrame);
    // Both tails run (made here: this fixture has no data folder).
    std::vector<AnimationContainer*> tails;
    for (TZoomScreenFrame* f : {&app->m_zoomFrame, &app->m_miniZoomFrame}) {
        AnimationContainer* tail = gAnimationManager->CreateAnimation(f->m_strTailAnimation);
        // Ends in the frame's own tail handler, so a tail that is not stopped would go on to close
        // its frame.
        tail->Play(0, 30, false, MakeCallback<TZoomScreenFrame>(f, &TZoomScreenFrame::OnTailFinished));
        tails.push_back(tail);
    }
    TResettingZoomScene scene("Screen_1_3");
    scene.m_pCursor = &cursor;
    scene.m_pObjectList = &app->m_HOList;
    scene.m_pPenalty = &penalty;
    scene.m_pFoundItems = &items;
    scene.m_pFoundEffects = &effects;
    MakeObject("cup1", 100);
    // The only object, so finding it completes the search.
    scene.AddHiddenObject("Cup", "cup1", 0, "", true, true, false, false);
    scene.HandleObjectClick("cup1");
    // The found object flies off first; ending the flight here lets the completion run without
    // stepping time.
    scene.FinishFlyOuts();
    // Shows that the completion got as far as the scene's own reset, so the checks below speak for
    // a finished search.
    EXPECT_TRUE(scene.m_HiddenObjects.empty());
    for (AnimationContainer* tail : tails) {
        EXPECT_TRUE(tail->m_bPaused);
        EXPECT_EQ(tail->m_pEndCallback, nullptr);
    }
}

} // namespace
