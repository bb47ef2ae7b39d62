// A zoom view of the sample data's test scene played by mouse: opened from its target, hovered, closed
// by the close button and by the field around the frame, solved (the tail, then the slow closing), cut
// short by leaving for the menu, and the scene's visits read back from the profile.
#include <algorithm>

#include "ZoomFrameHarness.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"

namespace {

using namespace hotest;

const char* const kView = "screen\\hotest\\zoom\\view.xml";

// The test scene with one zoom view, opened and closed as the game's scenes do it.
class TZoomTestScene : public TTestScene {
public:
    explicit TZoomTestScene(std::vector<std::string>* journal) : TTestScene("Screen_1_2", journal) {}
    static TZoomScreenFrame& Frame() { return gGameApp->m_zoomFrame; }

    void Enter() override
    {
        gLayoutManager->UnloadAllLayouts();
        gLayoutManager->LoadLayout("screen\\hotest\\layout.xml", true);
        gLayoutManager->LoadLayout("screen\\hotest\\zoom\\layout.xml", true);
        gGameApp->m_miniZoomFrame.SetHoverCallbacks();
        Frame().SetHoverCallbacks();
        gGameApp->m_miniZoomFrame.m_iLayerNumber = 10;
        Frame().m_iLayerNumber = 11;
        // A scene entered again registers again: its old entries go first.
        m_zoomClick.Reset();
        m_zoomClose.Reset();
        m_zoomClick = hxRegisterCallback::Register("OnHOTestZoomClick", this, &TZoomTestScene::OnZoomClick);
        m_zoomClose = hxRegisterCallback::Register("OnHOTestZoomClose", this, &TZoomTestScene::OnZoomClose);
        m_bZoomOpen = false;
        LoadState(false);
    }
    void SaveState() override
    {
        XmlElementRef e = BeginSceneState(m_name);
        if (e)
            e.SetAttribute("m_iZoomVisits", m_iZoomVisits);
    }
    void LoadState(bool) override
    {
        if (XmlElementRef e = FindSceneState(m_name))
            m_iZoomVisits = ReadStateInt(e, "m_iZoomVisits");
    }

    void OnZoomClick(void*)
    {
        if (Frame().m_pTweenAnimation || m_bZoomOpen)
            return;
        gLayoutManager->LoadLayout(kView, true);
        Frame().SetTarget("hotest_zoom_target");
        Frame().SetContentLayout(kView);
        Frame().AddWidget("hotest_zoom_blur");
        Frame().Open();
        Frame().SetCloseCallback("OnHOTestZoomClose");
        m_bZoomOpen = true;
        ++m_iZoomVisits;
    }
    void OnZoomClose(void*)
    {
        ++closes;
        Frame().WhenClosed(m_viewClosed);
        Frame().Close();
        Frame().SetCloseCallback("");
    }
    void OnViewClosed(void*)
    {
        ++viewsClosed;
        gLayoutManager->UnloadLayout(kView);
        m_bZoomOpen = false;
    }

    bool m_bZoomOpen = false;
    int m_iZoomVisits = 0;
    int closes = 0;
    int viewsClosed = 0;
    hxCallbackRegistration m_zoomClick;
    hxCallbackRegistration m_zoomClose;
    TZoomFrameEnd m_viewClosed{std::make_unique<ThxFunctor<TZoomTestScene>>(this, &TZoomTestScene::OnViewClosed)};
};

class ZoomFramePlayThroughTest : public ZoomFrameHarness {
protected:
    void Enter()
    {
        StartGame();
        UseFakeCursor();
        auto owned = std::make_unique<TZoomTestScene>(&journal);
        scene = owned.get();
        app->SetScene(STATE_SCREEN_1_2, std::move(owned));
        ASSERT_TRUE(RunUntilState(STATE_MAIN_MENU, 20000));
        app->SetState(STATE_SCREEN_1_2, false);
    }
    TZoomScreenFrame& Frame() { return app->m_zoomFrame; }
    // The game time until the frame's tween is over, or -1.
    int Settle(int maxMs = 3000)
    {
        int t = 0;
        const bool done = RunUntil(
            [&] {
                t += 10;
                return Frame().m_pTweenAnimation == nullptr;
            },
            maxMs);
        return done ? t - 10 : -1;
    }
    void PressAt(int x, int y)
    {
        Feed(plat::InputEvent::Type::MouseMove, x, y, 0);
        Feed(plat::InputEvent::Type::ButtonDown, x, y, 1);
        Feed(plat::InputEvent::Type::ButtonUp, x, y, 1);
        RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
    }
    void MoveTo(const std::string& widget)
    {
        hxWidget* w = gLayoutManager->FindWidget(widget);
        ASSERT_NE(w, nullptr) << widget;
        Feed(plat::InputEvent::Type::MouseMove, static_cast<int>(w->GetLeft()) + w->GetWidth() / 2,
             static_cast<int>(w->GetTop()) + w->GetHeight() / 2, 0);
        RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
    }
    Vyrn::Rect Clip() { return gLayoutManager->m_rcLayers[11]; }

    TZoomTestScene* scene = nullptr;
};

TEST_F(ZoomFramePlayThroughTest, AViewOpenedFromTheSceneAndClosedEveryWay)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    ASSERT_EQ(app->m_iState, STATE_SCREEN_1_2);
    EXPECT_EQ(Prop("global_zoom_frame", "Visible"), "0");

    // Opened from its target: the view grows out of it and the layer opens up to the frame.
    ASSERT_TRUE(Click("hotest_zoom_target"));
    ASSERT_TRUE(scene->m_bZoomOpen);
    EXPECT_NE(Frame().m_pTweenAnimation, nullptr);
    RunUntil([] { return false; }, 10);
    EXPECT_LT(Clip().m_width, 800);
    // The pointer goes out onto the field while the view grows: no way back yet.
    Feed(plat::InputEvent::Type::MouseMove, 40, 700, 0);
    const int opening = Settle() + 10;
    EXPECT_GE(opening, 330);
    EXPECT_LE(opening, 400);
    EXPECT_EQ(Clip(), Vyrn::Rect(112, 42, 800, 600));
    for (const char* w : {"hotest_zoom_view", "hotest_zoom_thing", "global_zoom_frame", "global_zoom_frame_close_button"})
        EXPECT_EQ(Prop(w, "Visible"), "1") << w;
    EXPECT_EQ(std::stof(Prop("hotest_zoom_thing", "AnimScale")), 1.0f);
    EXPECT_EQ(Prop("hotest_zoom_blur", "Color"), "0x80ffffff");
    // The pointer rests on the field: the way back shows at once, without another move.
    EXPECT_EQ(cursor.kind, 5);
    EXPECT_EQ(std::count(cursor.kinds.begin(), cursor.kinds.end(), 5), 1);
    EXPECT_EQ(Prop("global_zoom_frame_close_field", "OnClickCallback"), "OnHOTestZoomClose");

    // Hovering the close button tints it; leaving the field gives the arrow.
    Feed(plat::InputEvent::Type::MouseMove, 45, 700, 0);
    RunUntil([] { return false; }, 10);
    EXPECT_EQ(cursor.kind, 5);
    ASSERT_NO_FATAL_FAILURE(MoveTo("global_zoom_frame_close_button"));
    EXPECT_EQ(cursor.kind, 1);
    RunUntil([] { return false; }, 300);
    EXPECT_EQ(Prop("global_zoom_frame_close_button", "Color"), "0xffffd080");

    // Closed by the button: it shrinks back into the target, and the scene's on-closed runs once.
    ASSERT_TRUE(Click("global_zoom_frame_close_button"));
    EXPECT_EQ(scene->closes, 1);
    const int closing = Settle();
    EXPECT_GE(closing, 330);
    EXPECT_LE(closing, 400);
    EXPECT_EQ(scene->viewsClosed, 1);
    EXPECT_FALSE(scene->m_bZoomOpen);
    EXPECT_EQ(gLayoutManager->FindWidget("hotest_zoom_view"), nullptr) << "the scene unloaded its view";
    EXPECT_EQ(Prop("global_zoom_frame", "Visible"), "0");
    EXPECT_EQ(Prop("global_zoom_frame_close_button", "Color"), "0xffffffff");

    // Opened again and closed by a click on the field outside the frame.
    ASSERT_TRUE(Click("hotest_zoom_target"));
    ASSERT_GT(Settle(), 0);
    PressAt(40, 700);
    EXPECT_EQ(scene->closes, 2);
    ASSERT_GT(Settle(), 0);
    EXPECT_EQ(scene->viewsClosed, 2);

    // Solved: the tail runs round the frame with the task-done sound, then the view closes in a second.
    ASSERT_TRUE(Click("hotest_zoom_target"));
    ASSERT_GT(Settle(), 0);
    Frame().CloseSolved();
    EXPECT_EQ(Prop("tail_animations_spark", "Visible"), "1");
    PressAt(40, 700);
    EXPECT_EQ(scene->closes, 2) << "the field takes no clicks while the tail runs";
    ASSERT_TRUE(RunUntil([&] { return scene->closes == 3; }, 2000));
    EXPECT_EQ(Prop("tail_animations_spark", "Visible"), "0");
    const int slow = Settle();
    EXPECT_GE(slow, 990);
    EXPECT_LE(slow, 1060);
    EXPECT_EQ(scene->viewsClosed, 3);

    // Left for the menu half-way through an opening: the tween goes, and the frame is hidden on return.
    ASSERT_TRUE(Click("hotest_zoom_target"));
    RunUntil([] { return false; }, 100);
    ASSERT_NE(Frame().m_pTweenAnimation, nullptr);
    app->SetState(STATE_MAIN_MENU, false);
    EXPECT_EQ(Frame().m_pTweenAnimation, nullptr);
    EXPECT_EQ(scene->viewsClosed, 3);
    app->SetState(STATE_SCREEN_1_2, false);
    EXPECT_EQ(Prop("global_zoom_frame", "Visible"), "0");
    EXPECT_TRUE(RunUntil([&] { return Clip() == Vyrn::Rect(112, 42, 800, 600); }, 100));
    ASSERT_TRUE(Click("hotest_zoom_target"));
    EXPECT_TRUE(scene->m_bZoomOpen) << "the view opens again";
    ASSERT_GT(Settle(), 0);

    // The visits are in the profile.
    app->SetState(STATE_MAIN_MENU, false);
    GameSaveDocument saved;
    ASSERT_TRUE(saved.LoadFromFile(profile)) << ReadProfile();
    XmlElementRef part = saved.FindPart("Screen_1_2_State");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(ReadStateInt(part.FirstChildElement("Screen_1_2"), "m_iZoomVisits"), 5);
}

} // namespace
