// The cross-bow: a carried part snaps in within 50 pixels of its place and goes back from farther off,
// the legs hold only after the middle part, the arrow completes the bow before or after the body, the
// skip takes what the cursor holds, and the element keeps its attributes in their order.
#include "scenes/GameHarness.h"

#include "hogame/NullGameParts.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location2/TScreen_2_7.h"

using namespace gametest;

namespace {

// Plays the cross-bow screen by calling its handlers directly and reading back its part table, its
// object lists and the layout's widget properties. PickUp, DropOff and Place build on one another:
// a loose part is clicked, its carried widget is moved to an offset from its place, and a press
// tries to drop it. The bow pointer belongs to the scene now registered for the state, so a test
// that replaces the scene has to fetch it again before using these helpers.
class CrossBowTest : public GameHarness {
protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        EnterScreen(STATE_SCREEN_2_7);
        bow = ScreenOf<TScreen_2_7>(STATE_SCREEN_2_7);
        // A fatal failure in SetUp keeps the test body from running, so the tests use bow without
        // checking it again.
        ASSERT_NE(bow, nullptr);
    }
    // The loose part picked up.
    void PickUp(const std::string& part)
    {
        // A part has two widgets: the loose one on the table carries a leading "!", and the one
        // that is carried and set has the plain name, so "!a_p2" is clicked and "a_p2" is dragged.
        hxWidget* loose = gLayoutManager->FindWidget("!" + part);
        ASSERT_NE(loose, nullptr) << part;
        bow->OnTargetClick(loose);
        ASSERT_EQ(bow->m_strDraggedPart, part);
    }
    // The carried part held (dx, dy) off its place and the button pressed there.
    void DropOff(const std::string& part, int dx, int dy)
    {
        // The press below is at (10, 10) whatever the offset, so the outcome depends on the Left
        // and Top written here and not on the pointer. With dx 30 and dy 40 the part lies 30 right
        // of and 40 below its place.
        const TScreen_2_7::PartPlace& place = bow->m_PartPlaces[part];
        SetSceneProperty(part, "Left", std::to_string(place.x + dx));
        SetSceneProperty(part, "Top", std::to_string(place.y + dy));
        bow->OnMouseDown(10, 10, 1, 1);
    }
    void Place(const std::string& part)
    {
        // A fatal assertion leaves only the function it stands in, so the failure of PickUp has to
        // be passed on here, or the drop would go on with nothing carried.
        ASSERT_NO_FATAL_FAILURE(PickUp(part));
        DropOff(part, 0, 0);
        ASSERT_TRUE(bow->m_PartPlaces[part].bPlaced) << part;
    }
    // The pointer returned leads into the screen's own list, so it is looked up anew for each use
    // and not kept across a step that may change the list.
    UsableObject* Usable(const std::string& widget)
    {
        for (UsableObject& u : bow->m_UsableObjects)
            if (u.widgetName == widget)
                return &u;
        return nullptr;
    }
    bool Pickable(const std::string& widget)
    {
        for (const PickableObject& p : bow->m_PickableObjects)
            if (p.widgetName == widget)
                return true;
        return false;
    }
    TScreen_2_7* bow = nullptr;
};

TEST_F(CrossBowTest, APartSnapsInWithinFiftyPixelsAndGoesBackFromFartherOff)
{
    struct Case {
        int dx, dy;
        bool snaps;
    };
    // The limit is the straight-line distance and includes 50 itself: (30, 40) is exactly 50 away
    // and snaps, while (36, 36) is about 50.9 away and goes back although neither axis reaches 50.
    const Case cases[] = {{0, 0, true}, {50, 0, true}, {0, -50, true}, {30, 40, true},
                          {51, 0, false}, {0, 51, false}, {36, 36, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        // The same part serves every case, so the mark left by a case that snapped is taken off
        // before the part is picked up again.
        bow->m_PartPlaces["a_p2"].bPlaced = false;
        ASSERT_NO_FATAL_FAILURE(PickUp("a_p2"));
        EXPECT_EQ(Prop("!a_p2", "Visible"), "0");
        DropOff("a_p2", c.dx, c.dy);
        EXPECT_EQ(bow->m_PartPlaces["a_p2"].bPlaced, c.snaps);
        EXPECT_TRUE(bow->m_strDraggedPart.empty());
        EXPECT_EQ(app->m_Cursor.GetKind(), 1);
        EXPECT_EQ(Prop("a_p2", "Color"), c.snaps ? "0xffffffff" : "0x00ffffff");
        EXPECT_EQ(Prop("!a_p2", "Visible"), c.snaps ? "0" : "1");
        if (c.snaps) {
            // A snapped part is moved onto its exact place and does not stay where it was dropped,
            // so the four snapping offsets all end at 264, 29.
            EXPECT_FLOAT_EQ(std::stof(Prop("a_p2", "Left")), 264.0f);
            EXPECT_FLOAT_EQ(std::stof(Prop("a_p2", "Top")), 29.0f);
        }
    }
}

TEST_F(CrossBowTest, OnlyTheLoosePartsOfTheTableArePickedUp)
{
    // Widgets a layout might make targets, named next to the parts' names.
    struct Case {
        const char* from;
        const char* as;
    };
    // Each name misses the pattern in its own way: no "!" at all, a "!" before a part that does
    // not exist, a "!" that is not the first character, and a name that is only the beginning of a
    // part's name.
    for (const Case& c : {Case{"arrow_p3", "arrow_p3"}, Case{"rope_1", "!a_p9"}, Case{"rope_target", "x!a_p2"},
                          Case{"arrow", "!arrow_p"}, Case{"a_p1", "a_p1"}}) {
        SCOPED_TRACE(c.as);
        ASSERT_TRUE(gLayoutManager->RenameWidget(c.from, c.as));
        hxWidget* widget = gLayoutManager->FindWidget(c.as);
        ASSERT_NE(widget, nullptr);
        const std::string visible = Prop(c.as, "Visible");
        bow->OnTargetClick(widget);
        EXPECT_TRUE(bow->m_strDraggedPart.empty());
        EXPECT_EQ(Prop(c.as, "Visible"), visible);
        // The count stays at the six real parts, which shows that looking up an unknown name has
        // not added an entry to the table.
        EXPECT_EQ(bow->m_PartPlaces.size(), 6u);
    }
    bow->OnTargetClick(nullptr);
    EXPECT_TRUE(bow->m_strDraggedPart.empty());
    ASSERT_NO_FATAL_FAILURE(PickUp("arrow_p1"));
}

TEST_F(CrossBowTest, TheLegsStayOnTheMouseUntilTheMiddlePartIsOnAndThePressStillReachesTheStrip)
{
    CountingStrip strip;
    // The counting strip lives on this test's stack, so the screen gets the application's
    // inventory back at the end, before the strip is destroyed.
    bow->m_pInventory = &strip;
    for (const char* leg : {"a_p4", "a_p5"}) {
        SCOPED_TRACE(leg);
        ASSERT_NO_FATAL_FAILURE(PickUp(leg));
        const int before = strip.presses;
        // Even at offset (0, 0) the leg stays carried, because a_p3 is not on yet. The press is
        // still counted once by the strip, so a refused drop does not swallow it.
        DropOff(leg, 0, 0);
        EXPECT_EQ(bow->m_strDraggedPart, leg);
        EXPECT_FALSE(bow->m_PartPlaces[leg].bPlaced);
        EXPECT_EQ(strip.presses, before + 1);
        // Taken away from the place, it goes back as any part.
        DropOff(leg, 200, 0);
        EXPECT_TRUE(bow->m_strDraggedPart.empty());
    }
    // A second part is not picked up while one is carried.
    ASSERT_NO_FATAL_FAILURE(PickUp("a_p3"));
    bow->OnTargetClick(gLayoutManager->FindWidget("!a_p2"));
    EXPECT_EQ(bow->m_strDraggedPart, "a_p3");
    // Only a_p3 is set before the legs here, and a_p2 is still loose, so a_p3 alone decides
    // whether the legs hold.
    DropOff("a_p3", 0, 0);
    ASSERT_TRUE(bow->m_PartPlaces["a_p3"].bPlaced);
    ASSERT_NO_FATAL_FAILURE(Place("a_p4"));
    ASSERT_NO_FATAL_FAILURE(Place("a_p5"));
    bow->m_pInventory = app->m_pInventory;
}

TEST_F(CrossBowTest, TheArrowCompletesTheBowBeforeOrAfterTheBody)
{
    for (const bool arrowFirst : {true, false}) {
        SCOPED_TRACE(arrowFirst ? "arrow first" : "body first");
        if (!arrowFirst) {
            // Leaving the screen writes the first bow's element. It has to be removed before the
            // new scene is entered, or the entry would read the finished bow back and the second
            // order would start complete.
            app->SetState(STATE_SCREEN_2_2, false);
            // A new player's bow: the element the first one left behind goes too.
            TiXmlElement* saved = StateElement("Screen_2_7");
            ASSERT_NE(saved, nullptr);
            saved->Parent()->RemoveChild(saved);
            // From here until it is fetched again below, bow still points to the scene that was
            // replaced.
            app->SetScene(STATE_SCREEN_2_7, std::make_unique<TScreen_2_7>());
            StopAnimations();
            app->SetState(STATE_SCREEN_2_7, false);
            Run(200);
            bow = ScreenOf<TScreen_2_7>(STATE_SCREEN_2_7);
        }
        // a_p3 comes first because the legs a_p4 and a_p5 would otherwise stay on the mouse and
        // Place would fail.
        const auto placeBody = [&] {
            for (const char* part : {"a_p3", "a_p2", "a_p4", "a_p5"})
                Place(part);
        };
        if (!arrowFirst) {
            ASSERT_NO_FATAL_FAILURE(placeBody());
        }
        EXPECT_EQ(Usable("arrow"), nullptr);
        ASSERT_NO_FATAL_FAILURE(Place("arrow_p1"));
        EXPECT_EQ(Usable("arrow"), nullptr);
        ASSERT_NO_FATAL_FAILURE(Place("arrow_p2"));
        ASSERT_NE(Usable("arrow"), nullptr);
        EXPECT_EQ(Usable("arrow")->onWidgetName, "target_arrow");
        EXPECT_EQ(Prop("arrow", "Visible"), "1");
        EXPECT_EQ(Prop("arrow_p3", "Visible"), "0");
        bow->OnUsableObjectUsed(Usable("arrow"));
        EXPECT_TRUE(bow->m_arrowPlaced);
        EXPECT_EQ(Prop("arrow_ready", "Color"), "0xffffffff");
        // The bow is complete only with both the body and the arrow. With the arrow first, this
        // step leaves it incomplete and the rope is not usable yet.
        EXPECT_EQ(bow->m_arbaletComplete, !arrowFirst);
        EXPECT_EQ(Usable("rope_1") != nullptr, !arrowFirst);
        if (arrowFirst) {
            // The last leg is held back, so that completion is seen to come with the final part
            // and not earlier.
            for (const char* part : {"a_p3", "a_p2", "a_p4"})
                Place(part);
            EXPECT_FALSE(bow->m_arbaletComplete);
            Place("a_p5");
        }
        EXPECT_TRUE(bow->m_arbaletComplete);
        ASSERT_NE(Usable("rope_1"), nullptr);
        EXPECT_EQ(Usable("rope_1")->onWidgetName, "rope_target");
        EXPECT_FALSE(Pickable("arbalet_complete"));
        bow->OnUsableObjectUsed(Usable("rope_1"));
        EXPECT_TRUE(bow->m_ropeInstalled);
        EXPECT_TRUE(Pickable("arbalet_complete"));
        EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
        EXPECT_EQ(Prop("arbalet_complete", "Visible"), "1");
        EXPECT_EQ(Prop("a_p1", "Visible"), "0");
    }
}

TEST_F(CrossBowTest, TheSkipBuildsTheBowAndTakesTheArrowOffTheCursor)
{
    EXPECT_TRUE(app->m_HintManager->m_bSkipMode);
    EXPECT_EQ(app->m_HintManager->m_CallBackName, "S27_SKIP");
    Place("arrow_p1");
    Place("arrow_p2");
    hxWidget* arrow = gLayoutManager->FindWidget("arrow");
    ASSERT_NE(arrow, nullptr);
    // The arrow is hung on the cursor as if the player were carrying it, since the skip has to let
    // go of it as well as finish the bow.
    app->m_Cursor.AttachWidget(arrow, 2, false);
    ASSERT_EQ(app->m_Cursor.GetAttachedWidget(), arrow);
    bow->OnSkip();
    EXPECT_EQ(app->m_Cursor.GetAttachedWidget(), nullptr);
    EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
    for (const auto& [part, place] : bow->m_PartPlaces)
        EXPECT_TRUE(place.bPlaced) << part;
    EXPECT_TRUE(bow->m_arrowPlaced && bow->m_arbaletComplete && bow->m_ropeInstalled);
    EXPECT_TRUE(Pickable("arbalet_complete"));
    EXPECT_EQ(Prop("arbalet_complete", "Visible"), "1");
    for (const char* gone : {"a_p1", "a_p2", "arrow_ready", "rope_1", "rope_target", "!a_p3"})
        EXPECT_EQ(Prop(gone, "Visible"), "0") << gone;
}

TEST_F(CrossBowTest, TheSkipsNameServesTheBowOfTheNextPlayer)
{
    // The scenes rebuilt for another player: the old bow's name goes with it and the new one answers.
    app->CreateScenes();
    TScreen_2_7* fresh = ScreenOf<TScreen_2_7>(STATE_SCREEN_2_7);
    ASSERT_NE(fresh, nullptr);
    // The callback is run by its name alone. If the name were still bound to the old bow, the
    // parts of the fresh one would stay unplaced.
    hxRegisterCallback::Run("S27_SKIP", nullptr);
    EXPECT_TRUE(fresh->m_ropeInstalled);
    for (const auto& [part, place] : fresh->m_PartPlaces)
        EXPECT_TRUE(place.bPlaced) << part;
}

TEST_F(CrossBowTest, TheElementKeepsItsAttributesInOrderAndAReloadReturnsToTheStage)
{
    Place("a_p3");
    Place("arrow_p2");
    bow->SaveState();
    TiXmlElement* element = ClassElement("Screen_2_7");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(Attributes(element),
              (std::vector<std::string>{"version", "a_p2", "a_p3", "a_p4", "a_p5", "arrow_p1", "arrow_p2",
                                        "m_arrowPlaced", "m_arbaletComplete", "m_ropeInstalled"}));
    EXPECT_EQ(Children(element), (std::vector<std::string>{"HiddenObjectGame"}));
    EXPECT_STREQ(element->Attribute("a_p3"), "1");
    EXPECT_STREQ(element->Attribute("a_p4"), "0");
    EXPECT_STREQ(element->Attribute("arrow_p2"), "1");

    // Left with a part on the mouse: it is dropped unplaced and lies loose again on the next entry.
    ASSERT_NO_FATAL_FAILURE(PickUp("a_p2"));
    app->SetState(STATE_SCREEN_2_2, false);
    EXPECT_TRUE(bow->m_strDraggedPart.empty());
    // The mark is cleared in memory after leaving has saved it, so finding it set after the next
    // entry proves that it came from the saved element.
    bow->m_PartPlaces["a_p3"].bPlaced = false;
    StopAnimations();
    app->SetState(STATE_SCREEN_2_7, false);
    Run(200);
    EXPECT_TRUE(bow->m_PartPlaces["a_p3"].bPlaced);
    EXPECT_FALSE(bow->m_PartPlaces["a_p2"].bPlaced);
    EXPECT_EQ(Prop("!a_p2", "Visible"), "1");
    EXPECT_EQ(Prop("!a_p3", "Visible"), "0");
    EXPECT_EQ(Prop("a_p3", "Color"), "0xffffffff");
    // Every entry starts the skip's wait again.
    EXPECT_TRUE(app->m_HintManager->m_bSkipMode);
    EXPECT_EQ(bow->m_iCurState, 1);
}

} // namespace
