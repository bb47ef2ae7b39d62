// Dialogs and the application's dialog registry, against a fake application with a manager and a
// scripted main loop.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "render/Graphics.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/Dialog.h"
#include "widgets/WidgetAppServices.h"
#include "widgets/WidgetManager.h"

using namespace Vyrn;
using widgettest::FakeApp;
using widgettest::FixedFont;

namespace {

// Tells whether it has been deleted.
class TrackedDialog : public Dialog {
public:
    // The list is borrowed and must outlive the dialog, whose destructor writes to it. Title, body
    // and buttons get a fixed font, so that layouts come out the same everywhere.
    TrackedDialog(int id, bool modal, const std::string& title, const std::string& body,
                  const std::string& bottom, int set, std::vector<int>* deleted)
        : Dialog(id, modal, title, body, bottom, set), m_deleted(deleted)
    {
        FixedFont font;
        SetTitleFont(&font);
        SetBodyFont(&font);
        SetButtonFont(&font);
    }
    // The id belongs to the base class, which is destroyed after this body has run, so it can
    // still be read here.
    ~TrackedDialog() override { m_deleted->push_back(m_iDialogId); }
    std::vector<int>* m_deleted;
};

// A fake application with a real WidgetManager of the same 800 x 600 size. It creates dialogs that
// log their deletion, records button and modal calls in one list, and replaces the main loop with
// a function the test supplies.
class DialogApp : public FakeApp {
public:
    DialogApp() : m_manager(this)
    {
        m_pWidgetManager = &m_manager;
        m_iWidth = 800;
        m_iHeight = 600;
        m_manager.m_iWidth = 800;
        m_manager.m_iHeight = 600;
    }
    // Kills whatever a test left open and carries out the deferred deletions while the manager and
    // the list of deleted ids still exist, since both are touched on the way. An id without a
    // dialog does no harm. A test that uses an id above 9 has to extend this list.
    ~DialogApp() override
    {
        for (int id : std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9})
            KillDialog(id);
        FlushDeferredDeletes();
    }

    Dialog* NewDialog(int id, bool modal, const std::string& title, const std::string& body,
                      const std::string& bottom, int set) override
    {
        return new TrackedDialog(id, modal, title, body, bottom, set, &m_deleted);
    }
    bool PumpAndStep(bool* updated) override
    {
        (void)updated;
        // Steps are counted from 1 before the script sees them. Without a script the answer is
        // false, which ends a waiting dialog at its first step and keeps the test from hanging.
        ++m_steps;
        return m_step ? m_step(m_steps) : false;
    }
    void OnButtonPress(int id) override { m_calls.push_back("press " + std::to_string(id)); }
    void OnButtonRelease(int id) override { m_calls.push_back("release " + std::to_string(id)); }
    void OnModalDialogOpened() override { m_calls.push_back("modal opened"); }
    void OnModalDialogClosed() override { m_calls.push_back("modal closed"); }

    WidgetManager m_manager;
    std::vector<int> m_deleted;
    std::vector<std::string> m_calls;
    std::function<bool(int)> m_step;
    int m_steps = 0;
};

// Makes the fake application the global one for the length of a test. The pointer is cleared
// before m_app is destroyed, and the tests that run without an application rely on finding it
// null.
class DialogTest : public ::testing::Test {
protected:
    DialogTest() { gWidgetApp = &m_app; }
    ~DialogTest() override { gWidgetApp = nullptr; }

    // Press and release at the centre of a widget, moving there first.
    void ClickOn(Widget* w)
    {
        // A dialog's buttons are children of the manager, not of the dialog, so their position is
        // already in the coordinates the mouse calls take.
        const int x = static_cast<int>(w->m_fX) + w->m_iWidth / 2;
        const int y = static_cast<int>(w->m_fY) + w->m_iHeight / 2;
        m_app.m_manager.HandleMouseMove(x, y);
        m_app.m_manager.HandleMouseDown(x, y, 1);
        m_app.m_manager.HandleMouseUp(x, y, 1);
    }

    DialogApp m_app;
};

TEST_F(DialogTest, SecondDoDialogWithTheSameIdReplacesTheFirst)
{
    Dialog* first = m_app.DoDialog(5, false, "T", "B", "", DIALOG_BUTTONS_OK_CANCEL);
    // The first dialog leaves the registry, the order list and the manager at once, its buttons
    // with it. The object itself lives on until the flush, which is why its button can still be
    // read below.
    Dialog* second = m_app.DoDialog(5, false, "T", "B", "", DIALOG_BUTTONS_OK_CANCEL);
    EXPECT_EQ(m_app.GetDialogCount(), 1);
    EXPECT_EQ(m_app.GetDialog(5), second);
    EXPECT_EQ(m_app.m_lstDialogsInOrder, (std::list<Dialog*>{second}));
    EXPECT_FALSE(m_app.m_manager.HasChild(first));
    EXPECT_FALSE(m_app.m_manager.HasChild(first->m_pFirstButton));
    // Deleted only once the current pass is over.
    EXPECT_TRUE(m_app.m_deleted.empty());
    m_app.FlushDeferredDeletes();
    EXPECT_EQ(m_app.m_deleted, (std::vector<int>{5}));
}

TEST_F(DialogTest, UnsizedDialogIsLaidOutAtHalfTheWidthWithItsButtonsAsSiblings)
{
    Dialog* d = m_app.DoDialog(1, false, "Title", "Body", "", DIALOG_BUTTONS_YES_NO);
    // Half of 800 is 400 wide, centred at (800 - 400) / 2 = 200. The height is whatever the dialog
    // asks for at that width.
    EXPECT_EQ(d->GetBounds(), Rect(200, 120, 400, d->GetPreferredHeight(400)));
    // Up from the dialog's lower edge by the 24-pixel margin and the button's own height of 24.
    const int buttonY = 120 + d->m_iHeight - 24 - 24;
    // (400 - 48 - 8) / 2 = 172 wide, 8 apart.
    EXPECT_EQ(d->m_pFirstButton->GetBounds(), Rect(224, buttonY, 172, 24));
    // The second button starts at 224 + 172 + 8 = 404.
    EXPECT_EQ(d->m_pSecondButton->GetBounds(), Rect(404, buttonY, 172, 24));
    EXPECT_EQ(d->m_pFirstButton->m_pParent, &m_app.m_manager);
    EXPECT_EQ(d->m_pFirstButton->m_strCaption, "YES");
    EXPECT_EQ(d->m_pSecondButton->m_strCaption, "NO");
}

// With the footer set there is one button, captioned with the bottom text. It starts at 200 + 24 =
// 224 and takes the full 400 - 48 = 352 pixels.
TEST_F(DialogTest, OneButtonSpansTheContentWidth)
{
    Dialog* d = m_app.DoDialog(1, false, "Title", "Body", "Continue", DIALOG_BUTTONS_FOOTER);
    ASSERT_EQ(d->m_pSecondButton, nullptr);
    EXPECT_EQ(d->m_pFirstButton->m_strCaption, "Continue");
    EXPECT_EQ(d->m_pFirstButton->GetBounds().m_x, 224);
    EXPECT_EQ(d->m_pFirstButton->GetBounds().m_width, 352);
}

TEST_F(DialogTest, ButtonSetsAndTheirLabels)
{
    // Set 3 takes its caption from the bottom text and set 0 has no buttons. A missing button is
    // compared as "none", so that neither side dereferences a null pointer.
    struct Case {
        int set;
        const char* first;
        const char* second;
    } cases[] = {{1, "YES", "NO"}, {2, "OK", "CANCEL"}, {3, "bottom", nullptr}, {0, nullptr, nullptr}};
    for (const Case& c : cases) {
        Dialog d(1, false, "t", "b", "bottom", c.set);
        EXPECT_EQ(d.m_pFirstButton ? d.m_pFirstButton->m_strCaption : std::string("none"),
                  c.first ? std::string(c.first) : std::string("none"))
            << c.set;
        EXPECT_EQ(d.m_pSecondButton ? d.m_pSecondButton->m_strCaption : std::string("none"),
                  c.second ? std::string(c.second) : std::string("none"))
            << c.set;
        if (d.m_pFirstButton) {
            EXPECT_EQ(d.m_pFirstButton->m_iButtonId, DIALOG_FIRST_BUTTON_ID);
        }
    }
}

TEST_F(DialogTest, ModalDialogOwnsALayerUntilKilled)
{
    Dialog* d = m_app.DoDialog(1, true, "T", "B", "", DIALOG_BUTTONS_OK_CANCEL);
    EXPECT_EQ(m_app.m_manager.m_pBaseModalWidget, d);
    EXPECT_EQ(m_app.m_manager.m_lstModalLayers.size(), 1u);
    // Removes the layer and reports the close. The second call finds nothing under that id and
    // answers false, adding no further report.
    EXPECT_TRUE(m_app.KillDialog(1));
    EXPECT_TRUE(m_app.m_manager.m_lstModalLayers.empty());
    EXPECT_EQ(m_app.m_calls, (std::vector<std::string>{"modal opened", "modal closed"}));
    EXPECT_FALSE(m_app.KillDialog(1));
}

TEST_F(DialogTest, KillingAnOlderModalDialogLeavesTheLayersAlone)
{
    m_app.DoDialog(1, true, "T", "B", "", DIALOG_BUTTONS_OK_CANCEL);
    Dialog* newer = m_app.DoDialog(2, true, "T", "B", "", DIALOG_BUTTONS_OK_CANCEL);
    // The older dialog isn't the one on top, so both layers stay and the newer dialog keeps the
    // modal input.
    m_app.KillDialog(1);
    EXPECT_EQ(m_app.m_manager.m_lstModalLayers.size(), 2u);
    EXPECT_EQ(m_app.m_manager.m_pBaseModalWidget, newer);
}

TEST_F(DialogTest, KillWithoutRemovalKeepsTheWidgetAndWithoutDeletionTheObject)
{
    Dialog* d = m_app.DoDialog(1, false, "T", "B", "", 0);
    // The first flag concerns removal from the manager, the second deletion. The registry forgets
    // the dialog in either case.
    EXPECT_TRUE(m_app.KillDialog(1, false, false));
    EXPECT_EQ(m_app.GetDialog(1), nullptr);
    EXPECT_TRUE(m_app.m_manager.HasChild(d));
    m_app.FlushDeferredDeletes();
    EXPECT_TRUE(m_app.m_deleted.empty());
    // The application no longer knows this dialog, so the test has to clean up itself, and in this
    // order: deleting it first would leave the manager with a pointer to a dead widget.
    m_app.m_manager.RemoveChild(d);
    delete d;
}

TEST_F(DialogTest, PreferredHeightAddsOnlyThePartsThatArePresent)
{
    FixedFont font; // height 14, line spacing 14, no ascent padding
    Graphics measure(nullptr);
    measure.m_font = &font;
    // The body wraps at 348 pixels: the width of 400 less 48 for the two margins and 4 more.
    const int body = Graphics::GetWrappedStringHeight(&measure, 400 - 48 - 4, "Body text", 14);
    ASSERT_GT(body, 0);
    // The terms are 48 for the margins, 14 for the title, 10 between title and body, 8 + 14 for a
    // footer line and 8 + 24 + 8 for a row of buttons. A gap counts only when there is something
    // on both sides of it, so buttons alone give 48 + 24 + 8. With set 3 the bottom text is the
    // button's caption and adds no line of its own.
    struct Case {
        const char* title;
        const char* body;
        const char* bottom;
        int set;
        int expected;
    } cases[] = {
        {"Title", "Body text", "", 0, 48 + 14 + 10 + body},
        {"Title", "", "", 0, 48 + 14},
        {"", "Body text", "", 0, 48 + body},
        {"Title", "Body text", "Bottom", 0, 48 + 14 + 10 + body + 8 + 14},
        {"Title", "Body text", "", 2, 48 + 14 + 10 + body + 8 + 24 + 8},
        {"Title", "Body text", "Go", 3, 48 + 14 + 10 + body + 8 + 24 + 8},
        {"", "", "", 2, 48 + 24 + 8},
    };
    for (const Case& c : cases) {
        Dialog d(1, false, c.title, c.body, c.bottom, c.set);
        d.SetTitleFont(&font);
        d.SetBodyFont(&font);
        EXPECT_EQ(d.GetPreferredHeight(400), c.expected)
            << "title '" << c.title << "' body '" << c.body << "' bottom '" << c.bottom << "' set " << c.set;
    }
}

TEST_F(DialogTest, DraggingStopsEightPixelsPastTheScreenEdgeAndCarriesTheButtons)
{
    Dialog* d = m_app.DoDialog(1, false, "T", "B", "", DIALOG_BUTTONS_OK_CANCEL);
    d->SetBoundsAndLayout(100, 100, 200, 150);
    // The buttons are siblings of the dialog and don't move with it by themselves. The distances
    // are noted before the drag, to show afterwards that the dialog took them along.
    const float offsetX = d->m_pFirstButton->m_fX - d->m_fX;
    const float offsetY = d->m_pFirstButton->m_fY - d->m_fY;
    WidgetManager& m = m_app.m_manager;
    // The point (150, 110) lies in the dialog's upper part, above its buttons, so the press takes
    // hold of the dialog itself.
    m.HandleMouseMove(150, 110);
    m.HandleMouseDown(150, 110, 1);
    EXPECT_EQ(m_app.m_appliedKinds.back(), WIDGET_HOVER_CURSOR_KIND);
    m.HandleMouseMove(-500, -500);
    EXPECT_EQ(d->m_fX, -8.0f);
    EXPECT_EQ(d->m_fY, -8.0f);
    m.HandleMouseMove(5000, 5000);
    // The farthest position is the screen size less the dialog's, plus 8: 608 across and 458 down.
    // The drag goes on from the opposite corner without a new press, so reaching one limit doesn't
    // end it.
    EXPECT_EQ(d->m_fX, 800 - 200 + 8.0f);
    EXPECT_EQ(d->m_fY, 600 - 150 + 8.0f);
    EXPECT_EQ(d->m_pFirstButton->m_fX - d->m_fX, offsetX);
    EXPECT_EQ(d->m_pFirstButton->m_fY - d->m_fY, offsetY);
    m.HandleMouseUp(5000, 5000, 1);
    EXPECT_FALSE(d->m_bMoving);
}

TEST_F(DialogTest, ButtonsReachTheApplicationWithDerivedIds)
{
    Dialog* d = m_app.DoDialog(4, false, "T", "B", "", DIALOG_BUTTONS_OK_CANCEL);
    ClickOn(d->m_pFirstButton);
    EXPECT_EQ(d->m_iResultId, DIALOG_FIRST_BUTTON_ID);
    ClickOn(d->m_pSecondButton);
    EXPECT_EQ(d->m_iResultId, DIALOG_SECOND_BUTTON_ID);
    // The dialog keeps the plain button id as its result, while the application is told an id that
    // also names the dialog: 2000 + 4 for the first button and 3000 + 4 for the second.
    EXPECT_EQ(m_app.m_calls, (std::vector<std::string>{"press 2004", "release 2004", "press 3004", "release 3004"}));
}

TEST_F(DialogTest, ReleasingADialogButtonOffItGivesNoResult)
{
    Dialog* d = m_app.DoDialog(4, false, "T", "B", "", DIALOG_BUTTONS_OK_CANCEL);
    Widget* b = d->m_pFirstButton;
    const int x = static_cast<int>(b->m_fX) + 5;
    const int y = static_cast<int>(b->m_fY) + 5;
    m_app.m_manager.HandleMouseMove(x, y);
    m_app.m_manager.HandleMouseDown(x, y, 1);
    // Sixty pixels up is well clear of a button 24 pixels high. The press has already been
    // reported by then, but the release gives neither a result nor a call.
    m_app.m_manager.HandleMouseMove(x, y - 60);
    m_app.m_manager.HandleMouseUp(x, y - 60, 1);
    EXPECT_EQ(d->m_iResultId, DIALOG_NO_RESULT);
    EXPECT_EQ(m_app.m_calls, (std::vector<std::string>{"press 2004"}));
}

TEST_F(DialogTest, WaitForResultRunsTheLoopUntilAClick)
{
    Dialog* d = m_app.DoDialog(3, true, "T", "B", "", DIALOG_BUTTONS_YES_NO);
    // The script answers true at all steps, so it is the click in step 3 that ends the wait and
    // not the application.
    m_app.m_step = [&](int step) {
        if (step == 3)
            ClickOn(d->m_pFirstButton);
        return true;
    };
    EXPECT_EQ(d->WaitForResult(false), DIALOG_FIRST_BUTTON_ID);
    EXPECT_EQ(m_app.m_steps, 3);
    EXPECT_EQ(m_app.GetDialog(3), d);

    // The old result has to be cleared, or the second wait would have its answer before the loop
    // ran. The step count goes back to 0 so that the script reaches step 3 again.
    d->m_iResultId = DIALOG_NO_RESULT;
    m_app.m_steps = 0;
    // Passing true also kills the dialog once the result is there, where the first wait left it
    // registered.
    EXPECT_EQ(d->WaitForResult(true), DIALOG_FIRST_BUTTON_ID);
    EXPECT_EQ(m_app.GetDialog(3), nullptr);
}

TEST_F(DialogTest, WaitForResultEndsWhenTheApplicationStopsOrTheDialogLeaves)
{
    Dialog* d = m_app.DoDialog(3, false, "T", "B", "", DIALOG_BUTTONS_YES_NO);
    // Answers true three times and false at the fourth step, which ends the wait without a result.
    m_app.m_step = [](int step) { return step < 4; };
    EXPECT_EQ(d->WaitForResult(false), DIALOG_NO_RESULT);
    EXPECT_EQ(m_app.m_steps, 4);

    m_app.m_steps = 0;
    // The dialog is removed in the middle of its own wait. It is killed without deletion, because
    // WaitForResult is still running on the object; the test deletes it after the wait has
    // returned.
    m_app.m_step = [&](int step) {
        if (step == 2)
            m_app.KillDialog(3, true, false);
        return true;
    };
    EXPECT_EQ(d->WaitForResult(false), DIALOG_NO_RESULT);
    EXPECT_EQ(m_app.m_steps, 2);
    delete d;
}

TEST_F(DialogTest, ButtonColoursFollowTheDialogsColoursThreeAndFour)
{
    Dialog d(1, false, "t", "b", "", DIALOG_BUTTONS_OK_CANCEL);
    EXPECT_EQ(d.m_pFirstButton->GetColor(0), Color(0, 0, 0));
    // The dialog's colours 3 and 4 become colours 0 and 1 of both buttons, which start out black.
    d.SetColor(3, Color(1, 2, 3));
    d.SetColor(4, Color(4, 5, 6));
    for (DialogButton* b : {d.m_pFirstButton, d.m_pSecondButton}) {
        EXPECT_EQ(b->GetColor(0), Color(1, 2, 3));
        EXPECT_EQ(b->GetColor(1), Color(4, 5, 6));
    }
}

TEST(DialogWithoutApplication, WorksOnItsOwn)
{
    // This test uses no fixture and depends on earlier ones having cleared the global pointer.
    ASSERT_EQ(gWidgetApp, nullptr);
    Dialog d(1, true, "t", "b", "", DIALOG_BUTTONS_OK_CANCEL);
    EXPECT_EQ(d.m_pNotify, nullptr);
    // The result is set before the wait begins, so WaitForResult can return it with no application
    // to run a loop.
    d.OnButtonRelease(DIALOG_SECOND_BUTTON_ID);
    EXPECT_EQ(d.WaitForResult(true), DIALOG_SECOND_BUTTON_ID);
    // An id that belongs to neither button leaves the earlier result in place.
    d.OnButtonRelease(55); // not one of its buttons
    EXPECT_EQ(d.m_iResultId, DIALOG_SECOND_BUTTON_ID);
}

// A dialog drawn through a 200 x 150 window moved along it: the frame's blits.
std::vector<widgettest::BlitRecorder::Blit> DrawDialogThrough(int width, int height, float transX, float transY,
                                                              bool reference)
{
    Dialog d(1, false, "Title", "Body", "Bottom", 0);
    FixedFont font;
    d.SetTitleFont(&font);
    d.SetBodyFont(&font);
    widgettest::BlitRecorder frame(30, 30);
    d.m_pFrameImage = &frame;
    // Four different margins, so that a mix-up of two sides would move the frame and show in the
    // comparison.
    d.m_OuterMargins = {3, 5, 7, 9};
    d.Resize(0, 0, width, height);
    widgettest::BlitRecorder target(200, 150);
    Graphics g(&target);
    // Shifting the drawing by a negative amount has the same effect as moving the window along the
    // dialog by that much.
    g.m_transX = transX;
    g.m_transY = transY;
    if (reference) {
        // The whole frame, every piece offered to the clip.
        const Insets& o = d.m_OuterMargins;
        g.DrawImageNineGrid(Rect(o.m_left, o.m_top, width - o.m_left - o.m_right, height - o.m_top - o.m_bottom), &frame);
    } else {
        // The dialog's own drawing, whose blits have to match those of the plain nine-part image
        // above.
        d.Draw(&g);
    }
    return target.m_blits;
}

TEST(DialogDrawing, FrameSeenThroughAnyWindowIsTheWholeFramesPart)
{
    // The sizes run from ordinary ones to strips 100000 pixels long, seen at the start, in the
    // middle and near the end: a shift of -99950 leaves the last 50 pixels in view. At 5 x 5 the
    // margins take 10 across and 14 down, so the frame's size is negative, as it is for the width
    // of -50. The last case shifts by half a pixel.
    struct Case {
        int width, height;
        float transX, transY;
    } cases[] = {
        {150, 120, 0, 0},          {150, 120, 13, 7},         {100000, 60, 0, 0},      {100000, 60, -40003, -20},
        {100000, 60, -99950, 0},   {60, 100000, -3, -77777},  {60, 100000, 0, -99990}, {20, 20, 0, 0},
        {5, 5, 0, 0},              {-50, 40, 60, 0},          {100000, 60, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        const auto seen = DrawDialogThrough(c.width, c.height, c.transX, c.transY, false);
        const auto whole = DrawDialogThrough(c.width, c.height, c.transX, c.transY, true);
        // The counts must agree before the blits are compared index by index.
        ASSERT_EQ(seen.size(), whole.size()) << c.width << "x" << c.height << " @" << c.transX << "," << c.transY;
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].x, whole[i].x) << i;
            EXPECT_EQ(seen[i].y, whole[i].y) << i;
            EXPECT_EQ(seen[i].src, whole[i].src) << i;
        }
    }
}

TEST(DialogDrawing, ExtremeSizesDrawOnlyWhatTheTargetShows)
{
    for (bool framed : {false, true})
        for (int width : widgettest::kExtremeSizes)
            for (int height : widgettest::kExtremeSizes) {
                Dialog d(1, false, "Title", "Body", "Bottom", 0);
                FixedFont font;
                d.SetTitleFont(&font);
                d.SetBodyFont(&font);
                widgettest::BlitRecorder frame(30, 30);
                // With an image the frame shows up as blits, whose number is bounded below.
                // Without one the dialog draws a plain panel, whose shapes have to stay inside the
                // target.
                if (framed)
                    d.m_pFrameImage = &frame;
                d.Resize(0, 0, width, height);
                widgettest::ShapeRecorder target(100, 100);
                Graphics g(&target);
                d.Draw(&g);
                EXPECT_LE(target.m_blits.size(), 400u) << width << "x" << height;
                for (const auto& s : target.m_shapes)
                    EXPECT_TRUE(widgettest::InsideTarget(s.rect, Rect(0, 0, 100, 100))) << width << "x" << height;
            }
}

TEST(DialogWithoutApplication, PreferredHeightForExtremeWidthsIsThatOfTheWidestAndNarrowest)
{
    Dialog d(1, false, "Title", "Some body text to wrap", "Bottom", DIALOG_BUTTONS_OK_CANCEL);
    FixedFont font;
    d.SetTitleFont(&font);
    d.SetBodyFont(&font);
    // Wider than the body: one line, however wide. Narrower than a word: a line per word.
    EXPECT_EQ(d.GetPreferredHeight(INT32_MAX), d.GetPreferredHeight(100000));
    EXPECT_EQ(d.GetPreferredHeight(INT32_MAX - 1), d.GetPreferredHeight(100000));
    EXPECT_EQ(d.GetPreferredHeight(INT32_MIN), d.GetPreferredHeight(-100000));
    // Guards the equalities above: a height that ignored the width would satisfy them too.
    EXPECT_GT(d.GetPreferredHeight(INT32_MIN), d.GetPreferredHeight(INT32_MAX));
}

TEST(DialogDrawing, PlainPanelHasOutlineFillAndShadow)
{
    Dialog d(1, false, "Title", "Body", "Bottom", 0);
    FixedFont font;
    d.SetTitleFont(&font);
    d.SetBodyFont(&font);
    d.Resize(0, 0, 200, 100);
    widgettest::ShapeRecorder target(400, 400);
    Graphics g(&target);
    d.Draw(&g);
    // Text and other shapes are left out, so the indices below count fills alone.
    std::vector<Rect> fills;
    for (const auto& s : target.m_shapes)
        if (s.kind == "fill")
            fills.push_back(s.rect);
    // The outline's four sides, then panel and the two shadows.
    ASSERT_GE(fills.size(), 7u);
    // The panel lies 13 pixels in from all sides: 200 - 26 = 174 and 100 - 26 = 74.
    EXPECT_EQ(fills[4], Rect(13, 13, 174, 74));
    // The right-hand shadow ends at y 24 + 64 = 88, where the lower one begins. The two
    // half-transparent strips meet without overlapping, so the corner is not darkened twice.
    EXPECT_EQ(fills[5], Rect(188, 24, 12, 64));
    EXPECT_EQ(fills[6], Rect(24, 88, 176, 12));
    // This index counts shapes of all kinds, so it means the first shadow only as long as nothing
    // but fills is drawn before it.
    EXPECT_EQ(target.m_shapes[5].color, Color(0, 0, 0, 128));
}

} // namespace
