// The plane in the snow: its cut-scene on the first entry only, the objects named by its layouts, the
// zoom on the door saved open, the last find in the open zoom, the torch on the mouse, the glint over
// the way in, the hints, and its element with the traced spots.
#include "scenes/GameHarness.h"

#include <sstream>

#include "hogame/NullGameParts.h"
#include "hogame/THintWindow.h"
#include "hogame/TZoomScreenFrame.h"
#include "platform/DebugOutput.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location2/TDrawArea.h"
#include "scenes/location2/TScreen_2_2.h"
#include "scenes/location2/TScreen_2_3.h"
#include "scenes/location2/TScreen_2_4.h"
#include "widgets/WidgetManager.h"

using namespace gametest;

namespace {

// The hint effects the scene shows, by where they glow.
struct GlowCount : hotest::NullHintManager {
    // The place is dropped and the glows are counted: 0 means that a hint spoke without pointing
    // at anything.
    void ShowHintEffect(int, int, int) override { ++effects; }
    int effects = 0;
};

class PlaneTest : public GameHarness {
protected:
    // The scene is fetched once, after the entry, and the tests go on using the pointer after
    // leaving and coming back, so they rely on the screen object outlasting a change of state.
    void SetUp() override
    {
        GameHarness::SetUp();
        EnterScreen(STATE_SCREEN_2_2);
        plane = ScreenOf<TScreen_2_2>(STATE_SCREEN_2_2);
        ASSERT_NE(plane, nullptr);
    }
    // Away to the crossroads and back, the fades skipped.
    void LeaveAndComeBack()
    {
        app->SetState(STATE_SCREEN_2_9, false);
        Run(300);
        app->SetState(STATE_SCREEN_2_2, false);
        Run(1200);
    }
    // Hands the widget straight to the scene without the mouse, so neither the pointer's place nor
    // what lies on top matters. An item held on the cursor still counts.
    void TargetClick(const std::string& target)
    {
        hxWidget* w = gLayoutManager->FindWidget(target);
        ASSERT_NE(w, nullptr) << target;
        plane->OnTargetClick(w);
    }
    // A widget that is not in the layout counts as not visible.
    bool Visible(const std::string& widget)
    {
        hxWidget* w = gLayoutManager->FindWidget(widget);
        return w && w->GetIntByName("Visible") != 0;
    }
    // Sorted, so that the comparison does not depend on the order in which the layouts name the
    // objects.
    std::vector<std::string> Objects()
    {
        std::vector<std::string> names;
        for (const HiddenObject& o : plane->m_HiddenObjects)
            names.push_back(o.displayName);
        std::sort(names.begin(), names.end());
        return names;
    }
    // Asks the scene's own list of targets and not the layout: a widget can exist without the
    // scene taking clicks on it.
    bool HasTarget2(const std::string& name)
    {
        for (const TargetObject& t : plane->m_TargetObjects)
            if (t.Widget == name)
                return true;
        return false;
    }
    // The first objects, as many as the argument says, stay unfound and the rest are marked: 2
    // leaves indexes 0 and 1, and 0 marks them all. The scene is not told, so a test that wants
    // the search to end calls OnAllObjectsFound itself.
    void FindAllBut(size_t left)
    {
        for (size_t i = left; i < plane->m_HiddenObjects.size(); ++i)
            plane->m_HiddenObjects[i].bFound[0] = true;
    }
    TScreen_2_2* plane = nullptr;
};

TEST_F(PlaneTest, TheFirstEntryAloneRunsTheOpeningCutScene)
{
    // The state has already moved on while the cut-scene still runs, and it is still 1 after the
    // return, when the cut-scene stays away.
    EXPECT_EQ(plane->m_iCurState, 1);
    EXPECT_TRUE(TrailerRunning("Trailer0202A"));
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0202A"));
    LeaveAndComeBack();
    EXPECT_FALSE(TrailerRunning("Trailer0202A"));
    EXPECT_EQ(plane->m_iCurState, 1);
}

TEST_F(PlaneTest, ObjectsAndTheirPicturesComeFromTheLayoutsByName)
{
    // In sorted order, to match what Objects() returns.
    const std::vector<std::string> expected = {"HO_arrow_1", "HO_arrow_2", "HO_arrow_3", "HO_bow_1",  "HO_bow_2", "HO_bow_3",
                                               "HO_bow_4",   "HO_bow_5",   "HO_rope_1",  "HO_rope_2", "HO_rope_3"};
    // "Particle_zoom_1_HO" ends in "_HO" and is no object.
    EXPECT_EQ(Objects(), expected);
    const auto& items = app->m_HOListPic.m_Items;
    for (const std::string& object : expected) {
        const auto found = items.find(object);
        ASSERT_NE(found, items.end()) << object;
        // Dropping the three characters of "HO_" gives the picture's name: HO_bow_1 is drawn by
        // S_2_2_SO_bow_1.
        EXPECT_EQ(found->second.widgetName, "S_2_2_SO_" + object.substr(3)) << object;
    }
    EXPECT_EQ(plane->m_pObjectList, &app->m_HOListPic);
}

TEST_F(PlaneTest, AZoomSavedOpenComesBackOpenWithoutItsTween)
{
    TargetClick("Target_Zoom1");
    EXPECT_TRUE(plane->m_bZoom1);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Visible("zoom1_back"));
    LeaveAndComeBack();
    EXPECT_TRUE(plane->m_bZoom1);
    // On a return the zoom must stand open at once; a running tween would mean that it was being
    // opened anew.
    EXPECT_FALSE(Tweening(Big()));
    EXPECT_TRUE(Visible("zoom1_back"));
    EXPECT_TRUE(Visible("HO_arrow_1"));
    // Closed by its field, and so it stays.
    plane->OnZoom1Close();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(plane->m_bZoom1);
    // The second round trip checks the other direction: a closed zoom must not come back open from
    // an older save.
    LeaveAndComeBack();
    EXPECT_FALSE(plane->m_bZoom1);
    EXPECT_FALSE(Visible("zoom1_back"));
}

TEST_F(PlaneTest, TheLastFindInTheOpenZoomClosesItBeforeTheSecondCutScene)
{
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0202A"));
    TargetClick("Target_Zoom1");
    ASSERT_TRUE(Settle());
    FindAllBut(0);
    plane->OnAllObjectsFound();
    EXPECT_TRUE(plane->m_bGameFinnished);
    // The flag falls as the closing begins, while the picture is still moving, so it cannot be
    // taken as a sign that the zoom is gone. The cut-scene waits for the end of the tween.
    EXPECT_FALSE(plane->m_bZoom1);
    EXPECT_TRUE(Tweening(Big()));
    EXPECT_FALSE(TrailerRunning("Trailer0202B"));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(TrailerRunning("Trailer0202B"));
    // The end of the closing has been used up by starting the cut-scene, and none is left waiting
    // behind it.
    EXPECT_FALSE(Big().ClosedEndPending());
    // The cutter is taken from now on.
    bool cutter = false;
    for (const TargetObject& t : plane->m_TargetObjects)
        cutter = cutter || t.Widget == "zoom1_autogen_target";
    EXPECT_TRUE(cutter);
}

TEST_F(PlaneTest, AllFoundWithoutAVisitToTheCrossBowPlaysTheSecondCutSceneAgainWithTheZoomShut)
{
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0202A"));
    TargetClick("Target_Zoom1");
    ASSERT_TRUE(Settle());
    // Set by hand with the zoom still open: the state of a player who ended the search but never
    // reached the cross-bow.
    plane->m_bGameFinnished = true;
    LeaveAndComeBack();
    EXPECT_FALSE(plane->m_bZoom1);
    EXPECT_FALSE(Visible("zoom1_back"));
    EXPECT_TRUE(TrailerRunning("Trailer0202B"));
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0202B"));
    // The end of the cut-scene starts the fade, and the fade's end changes the location, so both
    // must run out before the state is read.
    ASSERT_TRUE(RunOutFadeOut());
    EXPECT_EQ(app->m_iState, STATE_SCREEN_2_7);
    // Once the cross-bow was entered, the plane is entered quietly.
    Run(500);
    // This return differs from the one above in a single thing, the visit to the cross-bow, and
    // that is what silences the cut-scene.
    app->SetState(STATE_SCREEN_2_2, false);
    Run(1200);
    EXPECT_FALSE(TrailerRunning("Trailer0202B"));
}

TEST_F(PlaneTest, TheCutterOpensTheDoorAndTheCrossBowShootsTheRopeAcross)
{
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0202A"));
    TargetClick("Target_Zoom1");
    ASSERT_TRUE(Settle());
    FindAllBut(0);
    plane->OnAllObjectsFound();
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0202B"));
    ASSERT_TRUE(RunOutFadeOut());
    app->SetState(STATE_SCREEN_2_2, false);
    Run(1200);
    // Wrong item or none: only the comment.
    app->m_HintWindow->HintBoxText.clear();
    // The hand is empty here, so the target must answer with its comment and leave the cutter
    // uninstalled.
    TargetClick("zoom1_autogen_target");
    EXPECT_EQ(Comment(), "I can use autogenous cutting here.");
    EXPECT_FALSE(plane->m_bFireInstalled);
    TargetClick("Target_Zoom1");
    ASSERT_TRUE(Settle());
    hxWidget* cutter = gLayoutManager->FindWidget("inventory_autogen");
    ASSERT_NE(cutter, nullptr);
    // Puts the cutter on the cursor directly, in place of taking it from the strip; the scene
    // looks at what is held when the target is clicked.
    app->m_Cursor.AttachWidget(cutter, 2, false);
    TargetClick("zoom1_autogen_target");
    app->m_Cursor.AttachWidget(nullptr, 0, false);
    EXPECT_TRUE(plane->m_bFireInstalled);
    ASSERT_NE(plane->m_drawArea, nullptr);
    EXPECT_TRUE(plane->m_drawArea->m_bVisible);
    // The trace's end opens the door; its animation's end opens the ways in.
    plane->OnFireGameFinished();
    // Two steps: the flag is set at once, while the targets that lead inside appear when the
    // door's animation ends.
    EXPECT_TRUE(plane->m_bDoorOpened);
    ASSERT_TRUE(RunUntil([&] { return HasTarget2("zoom1_target_screen23"); }, 5000));
    EXPECT_TRUE(plane->m_drawArea->m_bVisible);
    // The same target that opened the zoom now leads into the plane, because the door is open. The
    // visit is noted at the click, before the location changes.
    TargetClick("Target_Zoom1");
    EXPECT_TRUE(plane->m_bBeenToScr_2_3);
    // The zoom shuts when the fade into the plane ends.
    EXPECT_TRUE(plane->m_bZoom1);
    ASSERT_TRUE(RunOutFadeOut());
    EXPECT_FALSE(plane->m_bZoom1);
    EXPECT_EQ(app->m_iState, STATE_SCREEN_2_3);
    app->SetState(STATE_SCREEN_2_2, false);
    Run(1200);
    hxWidget* bow = gLayoutManager->FindWidget("inventory_arbalet");
    ASSERT_NE(bow, nullptr);
    app->m_Cursor.AttachWidget(bow, 2, false);
    TargetClick("arrow_shoot_target");
    app->m_Cursor.AttachWidget(nullptr, 0, false);
    // The target goes at the click, ahead of the flag, so a second shot cannot be started while
    // the first is on its way.
    EXPECT_FALSE(HasTarget2("arrow_shoot_target"));
    ASSERT_TRUE(RunUntil([&] { return plane->m_bArbaletUsed; }, 5000));
    // Once the shot has ended, the way across takes the place of the target that was shot at.
    EXPECT_TRUE(HasTarget2("Target_Screen_2_9"));
    EXPECT_TRUE(Visible("Target_Screen_2_9"));
    EXPECT_FALSE(Visible("arrow_shoot_target"));
}

TEST_F(PlaneTest, TheTorchHidesThePointerOnlyStrictlyInsideTheZoomField)
{
    TargetClick("Target_Zoom1");
    ASSERT_TRUE(Settle());
    // These two flags bring the torch into play without going through the search and the use of
    // the cutter.
    plane->m_bGameFinnished = true;
    plane->m_bFireInstalled = true;
    struct Case {
        int x, y;
        bool hidden;
    };
    // The zoom field runs from 112 to 912 across and from 42 to 642 down, and its edges count as
    // outside: 113 hides the pointer while 112 does not, and likewise 911 and 912.
    const Case cases[] = {{113, 43, true}, {911, 641, true}, {500, 300, true}, {112, 300, false},
                          {912, 300, false}, {500, 42, false}, {500, 642, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Put back before each case, or a pointer hidden by one row would still be hidden in the
        // next. Kind 0 is the hidden pointer.
        app->m_Cursor.SetKind(1);
        app->m_pWidgetManager->m_iMouseX = c.x;
        app->m_pWidgetManager->m_iMouseY = c.y;
        plane->Update();
        EXPECT_EQ(app->m_Cursor.GetKind() == 0, c.hidden);
        // The torch hangs by its hot spot (20, 20) wherever the mouse is.
        hxWidget* fire = gLayoutManager->FindWidget("zoom1_fire_1");
        ASSERT_NE(fire, nullptr);
        // With the mouse at 113, 43 the torch stands at 93, 23, also in the rows where the pointer
        // is shown.
        EXPECT_EQ(fire->GetIntByName("Left"), c.x - 20);
        EXPECT_EQ(fire->GetIntByName("Top"), c.y - 20);
    }
    // With the door open the torch stays where it was.
    plane->m_bDoorOpened = true;
    app->m_pWidgetManager->m_iMouseX = 600;
    plane->Update();
    // Had the torch followed the mouse to 600, its left edge would be at 600 - 20 = 580.
    EXPECT_NE(gLayoutManager->FindWidget("zoom1_fire_1")->GetIntByName("Left"), 580);
}

TEST_F(PlaneTest, TheGlintOverTheWayInFollowsTheCabinAndTheTwoFlags)
{
    // Both scenes are reached without being entered: the glint depends on what they hold, and the
    // test sets that directly.
    auto* cabin = ScreenOf<TScreen_2_3>(STATE_SCREEN_2_3);
    auto* statue = ScreenOf<TScreen_2_4>(STATE_SCREEN_2_4);
    ASSERT_NE(cabin, nullptr);
    ASSERT_NE(statue, nullptr);
    struct Case {
        bool door;
        int cabinState;
        bool red, black, shown;
    };
    // A shut door never glints. With the door open the glint shows, except when the cabin is in
    // state 1 and one of the two flags is set; either flag is enough. In state 0 even both
    // together leave it on.
    const Case cases[] = {
        {false, 0, false, false, false}, {true, 0, false, false, true}, {true, 0, true, true, true},
        {true, 1, false, false, true},   {true, 2, false, false, true}, {true, 1, true, false, false},
        {true, 1, false, true, false},   {false, 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.door << c.cabinState << c.red << c.black);
        plane->m_bDoorOpened = c.door;
        cabin->m_iCurState = c.cabinState;
        statue->m_bRedPicked = c.red;
        Hints()->m_bBlackPicked = c.black;
        // The glint is worked out from the flags during the refresh, so changing them shows
        // nothing until this call.
        plane->RefreshVisuals();
        EXPECT_EQ(Visible("Particle_zoom_1_HO"), c.shown);
    }
}

TEST_F(PlaneTest, TheHintFollowsTheScenesProgress)
{
    GlowCount glow;
    plane->m_pHint = &glow;
    struct Case {
        const char* what;
        bool zoom, finished, fire, door, arbalet, been29, been23;
        std::string text;
        int glows;
    };
    // The rows also fix which advice comes first. In the third, the plane has not been entered
    // either, yet the hint asks for the rope. The first two rows, with the zoom open and the door
    // not yet cut, speak without a glow.
    const Case cases[] = {
        {"zoom open, the cutter missing", true, true, false, false, false, false, false,
         "I need some autogenous cutting to get inside.", 0},
        {"zoom open, the door to cut", true, true, true, false, false, false, false,
         "The easiest way to get inside is to cut arround the door.", 0},
        {"no rope across", false, true, true, true, false, false, false,
         "Arbalet with a rope will help to reach that bank.", 1},
        {"the crossroads never visited", false, true, true, true, true, false, false, "Now I can get there.", 1},
        {"the door still shut", false, true, false, false, true, true, false,
         "It's a good idea to look near the plane...", 1},
        {"the plane never entered", true, true, true, true, true, true, false, "Now I can get there.", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glow.effects = 0;
        // Emptied so that the text compared below comes from this row's hint.
        app->m_HintWindow->HintBoxText.clear();
        plane->m_bZoom1 = c.zoom;
        plane->m_bGameFinnished = c.finished;
        plane->m_bFireInstalled = c.fire;
        plane->m_bDoorOpened = c.door;
        plane->m_bArbaletUsed = c.arbalet;
        plane->m_bBeenToScr_2_9 = c.been29;
        plane->m_bBeenToScr_2_3 = c.been23;
        // True also for a hint that only speaks and points at nothing.
        EXPECT_TRUE(plane->MakeHint());
        EXPECT_EQ(app->m_HintWindow->HintBoxText, c.text);
        EXPECT_EQ(glow.effects, c.glows);
    }
    // Taken out before the counter, a local of this test, goes out of scope.
    plane->m_pHint = nullptr;
}

// The first row: with nothing left to find in the open zoom, the hint closes it and sends the player
// back to the snow, where the bow's parts glow next; one object left in the zoom glows there instead.
TEST_F(PlaneTest, TheHintClosesTheZoomOnceNothingInItIsLeftToFind)
{
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0202A"));
    struct Case {
        const char* what;
        bool arrowLeft;
        bool closes;
    };
    const Case cases[] = {
        {"one arrow left in the zoom", true, false},
        {"the zoom's objects all found, the bow's still to find", false, true},
    };
    GlowCount glow;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // rfind with position 0 tests for a prefix, so the bow's parts stay unfound in both rows
        // and the search is never over. In the first row HO_arrow_1 is left as well, which gives
        // the open zoom something to point at.
        for (HiddenObject& o : plane->m_HiddenObjects)
            o.bFound[0] = o.displayName.rfind("HO_bow_", 0) != 0 && !(c.arrowLeft && o.displayName == "HO_arrow_1");
        // The marks were written past the scene, so the pictures have to be brought into line with
        // them before the zoom opens.
        plane->RefreshVisuals();
        TargetClick("Target_Zoom1");
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(plane->m_bZoom1);
        plane->m_pHint = &glow;
        glow.effects = 0;
        app->m_HintWindow->HintBoxText.clear();
        EXPECT_TRUE(plane->MakeHint());
        // One or the other, never both: a hint that closes the zoom gives its text without a glow,
        // and one that glows leaves the zoom open and says nothing.
        EXPECT_EQ(glow.effects, c.closes ? 0 : 1);
        EXPECT_EQ(plane->m_bZoom1, !c.closes);
        EXPECT_EQ(Tweening(Big()), c.closes);
        EXPECT_EQ(app->m_HintWindow->HintBoxText,
                  c.closes ? "It's a good idea to look not only near the plane..." : "");
        ASSERT_TRUE(Settle());
        // A zoom closed by the hint must not be mistaken for the closing after the last find.
        EXPECT_FALSE(plane->m_bGameFinnished);
        if (c.closes) {
            EXPECT_FALSE(Visible("zoom1_back"));
            // Back in the snow the bow's parts are there to be pointed at.
            glow.effects = 0;
            // A second hint is needed for the glow: the first one went into closing the zoom.
            EXPECT_TRUE(plane->MakeHint());
            EXPECT_EQ(glow.effects, 1);
            EXPECT_TRUE(Visible("HO_bow_1"));
        } else {
            // This row's hint left the zoom open. It is shut here so that the next row's click on
            // the target opens it from the scene again.
            plane->OnZoom1Close();
            ASSERT_TRUE(Settle());
        }
        plane->m_pHint = nullptr;
    }
}

// The trace reports the frame's back when its closing ends; a layout without the back has nothing to
// report and the closing ends all the same.
TEST_F(PlaneTest, TheTracesClosingLogsTheFramesBackOnlyWhenTheLayoutHasIt)
{
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0202A"));
    plane->m_bGameFinnished = true;
    plane->m_bFireInstalled = true;
    // The order matters: the second pass removes the widget from the layout, and nothing here puts
    // it back.
    for (const bool withBack : {true, false}) {
        SCOPED_TRACE(withBack ? "with the back" : "without the back");
        if (!withBack)
            gLayoutManager->RemoveWidget("zoom1_back");
        TargetClick("Target_Zoom1");
        ASSERT_TRUE(Settle());
        ASSERT_NE(plane->m_drawArea, nullptr);
        // The closing is asked for only after the trace has finished opening, so the two movements
        // do not overlap.
        ASSERT_TRUE(RunUntil([&] { return !plane->m_drawArea->m_bOpening; }, 3000));
        // Starts after the opening, so what it holds comes from the closing alone.
        plat::DebugOutputCapture capture;
        plane->OnZoom1Close();
        ASSERT_TRUE(plane->m_drawArea->m_bClosing);
        ASSERT_TRUE(RunUntil([&] { return !plane->m_drawArea->m_bClosing; }, 3000));
        EXPECT_EQ(plane->m_drawArea->m_iWidth, 0);
        std::vector<std::string> lines;
        std::istringstream text(capture.Text());
        // Keeps the lines of the report that begin with "Back " and cuts each to 12 characters,
        // which leaves the label without its numbers. The short labels keep their padding: "Back
        // size" has 9 characters and is compared with three spaces after it.
        for (std::string line; std::getline(text, line);)
            if (line.rfind("Back ", 0) == 0)
                lines.push_back(line.substr(0, 12));
        if (withBack) {
            EXPECT_EQ(lines, (std::vector<std::string>{"Back lefttop", "Back offset ", "Back size   ", "Back scale  "}));
            // The numbers cut off above are checked here against the whole text: the back stands
            // at 112, 42 and measures 800 by 600.
            EXPECT_NE(capture.Text().find("Back lefttop 112, 42,"), std::string::npos);
            EXPECT_NE(capture.Text().find("Back size    800, 600,"), std::string::npos);
        } else
            EXPECT_TRUE(lines.empty()) << capture.Text();
        ASSERT_TRUE(Settle());
    }
}

TEST_F(PlaneTest, TheElementKeepsItsOrderAndTheTracedSpotsAsTheyStand)
{
    ASSERT_NE(plane->m_drawArea, nullptr);
    // Spots far off the cutting line come back all the same.
    plane->m_drawArea->m_vPoints = {{5, 7}, {590, 790}, {300, 400}};
    // Writes the element from the scene as it stands, with the spots just put in, so it can be
    // read without leaving.
    plane->SaveState();
    TiXmlElement* element = ClassElement("Screen_2_2");
    ASSERT_NE(element, nullptr);
    // Compared as ordered lists, so an attribute that moved fails the test just as a missing one
    // does.
    EXPECT_EQ(Attributes(element),
              (std::vector<std::string>{"version", "m_bZoom1", "m_bGameFinnished", "m_bFireInstalled", "m_bDoorOpened",
                                        "m_bArbaletUsed", "m_bBeenToScr_2_3", "m_bBeenToScr_2_9"}));
    EXPECT_EQ(Children(element),
              (std::vector<std::string>{"m_drawAreaContent", "door_open", "arrow_shot", "HiddenObjectGame"}));
    // The spots are read again after a full round trip, and through the member itself, not a
    // pointer kept from before it.
    LeaveAndComeBack();
    ASSERT_NE(plane->m_drawArea, nullptr);
    ASSERT_EQ(plane->m_drawArea->m_vPoints.size(), 3u);
    // The first number of a pair comes back as y and the second as x: {5, 7} reads as x 7, y 5,
    // and {300, 400} has 300 as its y.
    EXPECT_EQ(plane->m_drawArea->m_vPoints[0].x, 7);
    EXPECT_EQ(plane->m_drawArea->m_vPoints[0].y, 5);
    EXPECT_EQ(plane->m_drawArea->m_vPoints[1].x, 790);
    EXPECT_EQ(plane->m_drawArea->m_vPoints[2].y, 300);
}

} // namespace
