/*
 * Drives the application's own tutorial window over bitmaps placed at chosen spots, and checks
 * where arrow, text frame and click blocker land for each screen quadrant. Closing starts a
 * fade-out, and the step's callback runs only when that has ended, so tests pump the game with
 * RunEnd before counting. Skipping sets a disabled flag that makes later steps report themselves
 * closed at once; the flag is carried through XML and cleared by a new game.
 */
#include "hogame/TTutorialWindow.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "PlayHarness.h"
#include "files/XmlTestAccess.h"

using namespace hotest;

namespace {

class StepProbe {
public:
    void OnClosed(void*) { ++count; }
    int count = 0;
};

class TutorialWindowTest : public PlayHarness {
protected:
    void SetUp() override
    {
        PlayHarness::SetUp();
        StartGame();
        // The application's own window, which holds "TUT_SKIP".
        tutorial = &app->m_TutorialWindow;
    }
    hxWidget* Target(const std::string& name, int left, int top, int w, int h)
    {
        hxWidget* t = gLayoutManager->CreateWidget("Bitmap", name, nullptr);
        t->SetIntByName("Left", left, 0);
        t->SetIntByName("Top", top, 0);
        t->SetIntByName("Width", w, 0);
        t->SetIntByName("Height", h, 0);
        return t;
    }
    int Int(const std::string& widget, const std::string& property)
    {
        return static_cast<int>(gLayoutManager->FindWidget(widget)->GetFloatByName(property));
    }
    bool RunEnd()
    {
        // m_bOpened stays set through the fade-out, so this waits for the real end of the window,
        // for 2000 ms at most.
        return RunUntil([&] { return !tutorial->m_bOpened; }, 2000);
    }

    TTutorialWindow* tutorial = nullptr;
    StepProbe step;
    // Passed to Show by address and kept by the fixture, so one functor can serve several steps.
    ThxFunctor<StepProbe> onClosed{&step, &StepProbe::OnClosed};
};

TEST_F(TutorialWindowTest, ATargetAtTheTopLeftGetsTheArrowFromBelowRight)
{
    Target("target", 80, 80, 40, 40);
    tutorial->Show(&onClosed, "Click the tent", "target");
    EXPECT_TRUE(tutorial->m_bOpened);
    EXPECT_EQ(Prop("tut_text", "Text"), "Click the tent");
    EXPECT_EQ(Int("tut_arrow", "Rotate"), -210);
    // The arrow's tip (4, 16 in its picture) lies on 120, 120.
    EXPECT_EQ(Int("tut_arrow", "Left"), 116);
    EXPECT_EQ(Int("tut_arrow", "Top"), 104);
    // The frame stands 173 right of and 75 below the target's corner at 120, 120. The text and the
    // skip button move by the same offsets from their places in the layout, 20 and 150.
    EXPECT_EQ(Int("tut_frame", "OffsetLeft"), 293);
    EXPECT_EQ(Int("tut_frame", "OffsetTop"), 195);
    EXPECT_EQ(Int("tut_text", "Left"), 20 + 293);
    EXPECT_EQ(Int("tut_skip", "Top"), 150 + 195);
    // The click blocker (60 x 60) is centred on the target.
    EXPECT_EQ(Int("tut_anticlick", "Left"), 70);
    EXPECT_EQ(Int("tut_anticlick", "Top"), 70);

    tutorial->Close();
    EXPECT_EQ(step.count, 0); // the fade-out first
    ASSERT_TRUE(RunEnd());
    EXPECT_EQ(step.count, 1);
    EXPECT_EQ(gLayoutManager->FindWidget("tut_frame"), nullptr);
}

// A target's place and the arrow turn and frame offsets expected for it.
struct Quadrant {
    const char* what;
    int left, top, w, h;
    int rotate, frameX, frameY;
};

// The frame is 300 x 200.
TEST_F(TutorialWindowTest, EachQuadrantTurnsTheArrowAndTheFrameStaysOnScreen)
{
    // The target's centre picks the quadrant: 400, 300 with size 300 x 200 has its centre at 550,
    // 400, right of and below the middle of 1024 x 768. The frame's x would be 400 - 300 - 173,
    // below zero, so it becomes 0; its y is 300 - 200 - 75 = 25.
    const Quadrant cases[] = {
        {"right, top", 600, 80, 40, 40, 30, 126, 195}, // 126.79 truncated
        {"left, bottom", 80, 600, 40, 40, 210, 120 + 173, 600 - 200 - 75},
        {"right, bottom", 600, 600, 40, 40, -30, 126, 325},
        {"near the right edge", 1000, 80, 20, 20, 30, 526, 175},
        {"near the top-left corner", 0, 0, 10, 10, -210, 183, 85},
        {"frame pushed back into the screen", 300, 0, 400, 700, -210, 1024 - 300, 768 - 200},
        {"frame pushed to 0", 400, 300, 300, 200, -30, 0, 25},
    };
    for (const Quadrant& c : cases) {
        SCOPED_TRACE(c.what);
        gLayoutManager->RemoveWidget("target");
        Target("target", c.left, c.top, c.w, c.h);
        // The window is still open from the previous case, so this also checks that a second Show
        // places everything afresh.
        tutorial->Show(nullptr, "x", "target");
        EXPECT_EQ(Int("tut_arrow", "Rotate"), c.rotate);
        EXPECT_EQ(Int("tut_frame", "OffsetLeft"), c.frameX);
        EXPECT_EQ(Int("tut_frame", "OffsetTop"), c.frameY);
    }
}

TEST_F(TutorialWindowTest, AMissingTargetShowsTheTextWhereTheLayoutHasIt)
{
    tutorial->Show(&onClosed, "Look around", "nothing");
    EXPECT_EQ(Prop("tut_text", "Text"), "Look around");
    EXPECT_EQ(Int("tut_text", "Left"), 20);
    EXPECT_EQ(Int("tut_frame", "OffsetLeft"), 0);
    EXPECT_EQ(Int("tut_anticlick", "Left"), 0);
}

TEST_F(TutorialWindowTest, SkipTurnsTheTutorialOffForTheProfileUntilANewGame)
{
    StepProbe skipped;
    ThxFunctor<StepProbe> onSkip(&skipped, &StepProbe::OnClosed);
    tutorial->m_pOnSkip = &onSkip;
    Target("target", 80, 80, 40, 40);
    tutorial->Show(&onClosed, "Click the tent", "target");
    ASSERT_TRUE(Click("tut_skip"));
    EXPECT_TRUE(tutorial->m_bDisabled);
    // The skip callback runs with the click itself, while the step's callback still waits for the
    // fade-out.
    EXPECT_EQ(skipped.count, 1);
    ASSERT_TRUE(RunEnd());
    EXPECT_EQ(step.count, 1);

    tutorial->Show(&onClosed, "Next step", "target");
    // A disabled window must still run the callback, or a chain of steps waiting on it would stop
    // here.
    EXPECT_EQ(step.count, 2); // at once, nothing shown
    EXPECT_FALSE(tutorial->m_bOpened);
    EXPECT_EQ(gLayoutManager->FindWidget("tut_frame"), nullptr);

    TiXmlElement root("GameApp");
    // An element is already there, so that the check below can tell refilling or replacing it from
    // adding a second one. The root owns the linked child.
    root.LinkEndChild(new TiXmlElement("TutorialWindow"));
    tutorial->Save(xmltest::Ref(root));
    TiXmlElement* saved = root.FirstChildElement("TutorialWindow");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->NextSiblingElement("TutorialWindow"), nullptr);
    EXPECT_STREQ(saved->Attribute("version"), "1");
    EXPECT_STREQ(saved->Attribute("m_bDisabled"), "1");
    EXPECT_STREQ(saved->Attribute("m_bOpened"), "0");

    TTutorialWindow reloaded;
    reloaded.Load(xmltest::Ref(root));
    EXPECT_TRUE(reloaded.m_bDisabled);
    reloaded.ResetForNewGame();
    EXPECT_FALSE(reloaded.m_bDisabled);
    // No element: nothing changes; odd values read as numbers.
    TiXmlElement empty("GameApp");
    reloaded.m_bDisabled = true;
    reloaded.Load(xmltest::Ref(empty));
    EXPECT_TRUE(reloaded.m_bDisabled);
    TiXmlElement odd("GameApp");
    auto* e = new TiXmlElement("TutorialWindow");
    e->SetAttribute("m_bDisabled", "7");
    odd.LinkEndChild(e);
    reloaded.m_bDisabled = false;
    reloaded.Load(xmltest::Ref(odd));
    // Any non-zero number counts as true, and the missing m_bOpened attribute leaves the window
    // closed.
    EXPECT_TRUE(reloaded.m_bDisabled);
    EXPECT_FALSE(reloaded.m_bOpened);
}

TEST_F(TutorialWindowTest, ANewGameInTheApplicationTurnsTheTutorialOn)
{
    tutorial->m_bDisabled = true;
    app->NewGame();
    EXPECT_FALSE(tutorial->m_bDisabled);
}

} // namespace
