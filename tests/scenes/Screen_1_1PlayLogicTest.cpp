// The camp's play outside its views: the tent's place and search, the tent built in its order, the
// comments of the targets, the figure, the way out to scene 1_2, the presses of the search and the
// hint tree on flag fixtures.
#include "scenes/GameHarness.h"
#include "files/XmlTestAccess.h"

using namespace gametest;

namespace {

// Plays the camp through its own handlers: the tests send target clicks, finds and hint requests
// straight to the scene and read the comment shown, the flags and the inventory. SetUp leaves the
// camp in stage 1 with the cut-scene gone. Clicking the tent's place starts the search (stage 2),
// the last find leads to building (stage 3), and the rope ends it (stage 4). Later tests jump
// ahead by setting flags, either by hand or with BuildTent, and the hint tests then ask MakeHint
// what it finds to do next.
class CampPlayTest : public GameHarness {
protected:
    void SetUp() override
    {
        // The base must come first, since entering the camp needs the game it sets up.
        GameHarness::SetUp();
        camp = EnterCampPastCutScene();
    }
    void Target(const char* name)
    {
        hxWidget* widget = gLayoutManager->FindWidget(name);
        // The views' widgets come with their own layouts; a stand-in of the name does here.
        if (!widget)
            widget = gLayoutManager->CreateWidget("Bitmap", name, nullptr);
        // A failure here ends only this helper; the calling test goes on with its next line.
        ASSERT_NE(widget, nullptr) << name;
        camp->OnTargetClick(widget);
    }
    // Tells whether the scene still lists the target. Target() clicks without asking this list, so
    // a target's removal has to be checked apart.
    bool IsTarget(const std::string& name)
    {
        for (const TargetObject& target : camp->m_TargetObjects)
            if (target.Widget == name)
                return true;
        return false;
    }
    // Both the place and the item must match, as a stencil record ties one inventory item to one
    // place.
    bool IsStencil(const std::string& item, const std::string& name)
    {
        for (const StencilObject& stencil : camp->m_StencilObjects)
            if (stencil.Widget == name && stencil.InventoryWidget == item)
                return true;
        return false;
    }
    void BuildTent()
    {
        // Sets the same flags and stage that placing all four parts would, but hands out and uses
        // up no inventory items.
        camp->m_bTentGameSolved = camp->m_bTentPut = camp->m_bSticksPut = camp->m_bStakesPut = true;
        camp->m_bRopesPut = true;
        camp->m_iCurState = 4;
        camp->RestoreVisuals();
    }
    TScreen_1_1* camp = nullptr;
};

TEST_F(CampPlayTest, TheTentsPlaceStartsThePictureSearch)
{
    Target("Target_Tent");
    EXPECT_EQ(Comment(), "It's a good place to set the tent here!");
    EXPECT_EQ(camp->m_iCurState, 2);
    EXPECT_FALSE(IsTarget("Target_Tent"));
    EXPECT_FALSE(Visible("Target_Tent"));
    EXPECT_TRUE(IsTarget("Target_Zoom2"));
    EXPECT_EQ(camp->m_pObjectList, app->m_pHOListPic);
    EXPECT_TRUE(app->m_HOListPic.bListVisible);
    ASSERT_EQ(camp->m_HiddenObjects.size(), 6u);
    for (const HiddenObject& object : camp->m_HiddenObjects) {
        // rfind from position 0 can match only at the start, so this asks whether the name begins
        // with the prefix.
        EXPECT_EQ(object.displayName.rfind("s1_1_HO_", 0), 0u);
        // Its picture is the scenario object of the same suffix.
        const auto item = app->m_HOListPic.m_Items.find(object.displayName);
        ASSERT_NE(item, app->m_HOListPic.m_Items.end()) << object.displayName;
        // The prefix s1_1_HO_ is 8 characters long, so substr(8) keeps the rest: s1_1_HO_x must
        // pair with s1_1_SO_x.
        EXPECT_EQ(item->second.widgetName, "s1_1_SO_" + object.displayName.substr(8));
    }
}

TEST_F(CampPlayTest, TheLastFindShowsTheFoundWindowWhoseCloseHandsOverTheTentsParts)
{
    Target("Target_Tent");
    // Reports the search as finished without clicking the six objects.
    camp->OnAllObjectsFound();
    EXPECT_EQ(camp->m_iCurState, 3);
    EXPECT_TRUE(app->m_FoundWindow.IsShown());
    EXPECT_TRUE(camp->m_HiddenObjects.empty());
    // The parts come with the closing of the window, so the flag and the items are checked only
    // after this click.
    ASSERT_TRUE(Click("sof_ok"));
    EXPECT_TRUE(camp->m_bTentGameSolved);
    for (const char* item : {"inventory_stake", "inventory_sticks", "inventory_tent", "inventory_s1_rope"})
        EXPECT_TRUE(app->m_Inventory.HasItem(item)) << item;
    EXPECT_TRUE(IsTarget("s1_1_tent1_stencil"));
    EXPECT_TRUE(IsStencil("inventory_s1_rope", "s1_1_tent3_stencil"));
}

TEST_F(CampPlayTest, TheRopeBeforeTheStakesIsRefusedAndTheStakesMayComeFirst)
{
    // Puts the camp where a finished search would, without playing it; StartTentBuilding then
    // hands out the parts and sets up their places.
    camp->m_iCurState = 3;
    camp->StartTentBuilding();
    // The rope first: refused, nothing placed.
    Target("s1_1_tent3_stencil");
    EXPECT_EQ(Comment(), "This is not the first thing they do while setting up a tent");
    EXPECT_FALSE(camp->m_bRopesPut);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_s1_rope"));
    // The sticks need the cloth.
    ClearComment();
    // The refusal has the same text as the rope's, so the comment was cleared first; otherwise the
    // old one would pass for a new one.
    Target("s1_1_tent2_stencil");
    EXPECT_EQ(Comment(), "This is not the first thing they do while setting up a tent");
    EXPECT_FALSE(camp->m_bSticksPut);
    // The stakes before anything else.
    Target("s1_1_tent4_stencil");
    // The stakes depend on nothing. Placing them uses up the item and removes both the target and
    // the stencil, so they can't be placed twice.
    EXPECT_TRUE(camp->m_bStakesPut);
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_stake"));
    EXPECT_FALSE(IsTarget("s1_1_tent4_stencil"));
    EXPECT_FALSE(IsStencil("inventory_stake", "s1_1_tent4_stencil"));
    Target("s1_1_tent1_stencil");
    Target("s1_1_tent2_stencil");
    EXPECT_TRUE(camp->m_bSticksPut);
    // Cloth, sticks and stakes are all in place, yet the stage stays 3: only the rope finishes the
    // tent.
    EXPECT_EQ(camp->m_iCurState, 3);
    Target("s1_1_tent3_stencil");
    EXPECT_TRUE(camp->m_bRopesPut);
    EXPECT_EQ(camp->m_iCurState, 4);
    // The finished tent sends the view on to 1500 and sets the spring's values for that move.
    EXPECT_FLOAT_EQ(camp->m_Panorama.m_target, 1500.0f);
    EXPECT_FLOAT_EQ(camp->m_Panorama.m_stiffness, 4.0f);
    EXPECT_FLOAT_EQ(camp->m_Panorama.m_damping, 4.0f);
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_s1_rope"));
    // The arrow has no callback before the tent stands; the last part binds it.
    EXPECT_EQ(Prop("ScrollRight", "OnClickCallback"), "S11_SRIGHT_CLICK");
}

TEST_F(CampPlayTest, TheRopeAfterClothAndSticksButBeforeTheStakesIsRefused)
{
    camp->m_iCurState = 3;
    camp->StartTentBuilding();
    Target("s1_1_tent1_stencil");
    Target("s1_1_tent2_stencil");
    // Cloth and sticks are there and only the stakes are missing, which shows that the rope needs
    // all three parts and not just the two before it.
    Target("s1_1_tent3_stencil");
    EXPECT_EQ(Comment(), "This is not the first thing they do while setting up a tent");
    EXPECT_FALSE(camp->m_bRopesPut);
    // A refused part keeps its target, so the player can try again once the stakes are in.
    EXPECT_TRUE(IsTarget("s1_1_tent3_stencil"));
}

struct CommentCase {
    const char* target;
    // True builds the whole tent first; false leaves the camp in stage 1.
    bool ropes;
    const char* comment;
};

class CampCommentTest : public CampPlayTest, public ::testing::WithParamInterface<CommentCase> {};

TEST_P(CampCommentTest, AnswersWithItsCommentAndChangesNothing)
{
    const CommentCase& c = GetParam();
    if (c.ropes)
        BuildTent();
    const GameState state = app->m_iState;
    const int stage = camp->m_iCurState;
    Target(c.target);
    EXPECT_EQ(Comment(), c.comment);
    EXPECT_EQ(app->m_iState, state);
    EXPECT_EQ(camp->m_iCurState, stage);
    // A comment must not open a view on the side, so none of these open-view flags may be set.
    EXPECT_FALSE(camp->m_bZoom2 || camp->m_bPuzzleA || camp->m_bPuzzleC);
}

// The beehive row is the only one without the tent, since that refusal belongs to the time before
// the camp is built. The last three rows name widgets that Target() creates if they are not
// loaded.
INSTANTIATE_TEST_SUITE_P(
    Targets, CampCommentTest,
    ::testing::Values(
        CommentCase{"Target_Screen_1_5", true, "Hm, it seems I need to solve the puzzle first to open the stone door..."},
        CommentCase{"Target_Zoom2", false, "Hm, beehive... It seems it's not the right time to look closer..."},
        CommentCase{"puzzlec_rock_break", true, "This rock prevents me from opening this lock. I wish I could crash it."},
        CommentCase{"zoom_2_bee_stencil", true, "Hm... Bees... Bees are afraid of smoke."},
        CommentCase{"puzzleb_barelief_stencil", true, "What a wonderful barelief. I'll remember it."}));

TEST_F(CampPlayTest, TheWayToTheTentSavesTheCampAndLeavesAfterTheFadeOut)
{
    BuildTent();
    Target("Target_Screen_1_2");
    EXPECT_NE(gLayoutManager->GetLayoutWidgets("screen\\loading\\layout.xml"), nullptr);
    EXPECT_TRUE(Playing("screen\\fadeinfadeout\\fadeout_animation.xml"));
    // The click only starts the fade and loads the loading screen; the camp stays current until
    // the fade has run out.
    EXPECT_EQ(app->m_iState, STATE_SCREEN_1_1);
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_2, 3000));
    TiXmlElement* e = xmltest::Raw(FindSceneState("Screen_1_1"));
    ASSERT_NE(e, nullptr);
    // The flag set by BuildTent reads back as 1 from the scene's saved element, so the camp was
    // saved on the way out.
    EXPECT_STREQ(e->Attribute("m_bRopesPut"), "1");
}

TEST_F(CampPlayTest, TheFigureRemembersItWasTaken)
{
    const auto figure = std::find_if(camp->m_PickableObjects.begin(), camp->m_PickableObjects.end(),
                                     [](const PickableObject& p) { return p.widgetName == "Puzzle11b_human_1"; });
    ASSERT_NE(figure, camp->m_PickableObjects.end());
    EXPECT_EQ(figure->invWidgetName, "inventory_human_1");
    // The handler gets the address of the record inside the scene's own list. The iterator is read
    // again below, so the click must hide the record and not erase it.
    camp->OnPickableObjectClick(nullptr, &*figure);
    EXPECT_TRUE(camp->m_bHumanTaken);
    EXPECT_FALSE(figure->bVisible);
}

TEST_F(CampPlayTest, PressesCountAsMisclicksOnlyDuringTheSearch)
{
    Target("Target_Tent");
    bool penalty = false;
    // Presses one pixel apart until one of them returns true, the sign of a penalty. The exact
    // number needed is left open, up to 20.
    for (int i = 0; i < 20 && !penalty; ++i)
        penalty = camp->OnMouseDown(100 + i, 100, 0, 1);
    EXPECT_TRUE(penalty);
    // Clears the counted presses and the running penalty, so the second round starts fresh and
    // only the flag below can make the difference.
    camp->m_ClickTimes.clear();
    app->m_Cursor.m_fClickPenaltyTime = 0.0f;
    // The stage is still 2, so it is this flag that stops presses from being counted.
    camp->m_bTentGameSolved = true;
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(camp->OnMouseDown(100 + i, 100, 0, 1));
    EXPECT_FALSE(camp->OnMouseUp(100, 100, 0, 1));
}

// ---- the hint tree ----

TEST_F(CampPlayTest, HintsAskForTheTentsPlaceThenForTheSearch)
{
    ASSERT_EQ(camp->m_iCurState, 1);
    EXPECT_TRUE(camp->MakeHint());
    EXPECT_EQ(Comment(), "Lets define a place for a tent.");
    Target("Target_Tent");
    ClearComment();
    EXPECT_TRUE(camp->MakeHint());
    // During the search a hint counts as given but says nothing; the comment was cleared before,
    // so an empty text proves it.
    EXPECT_EQ(Comment(), "");
}

TEST_F(CampPlayTest, HintsAskForTheTentToBeBuilt)
{
    camp->m_iCurState = 3;
    camp->StartTentBuilding();
    EXPECT_TRUE(camp->MakeHint());
    EXPECT_EQ(Comment(), "Lets use found items to make a tent here.");
}

TEST_F(CampPlayTest, HintsPointAtTheNextStoneThenOnToTheTent)
{
    BuildTent();
    for (PickableObject& record : camp->m_PickableObjects)
        if (record.widgetName == "b_1" || record.widgetName == "b_2")
            record.bVisible = false;
    EXPECT_TRUE(camp->MakeHint());
    EXPECT_EQ(Comment(), "These peaces are obviously parts of some mosaic near by...");
    hxWidget* b3 = gLayoutManager->FindWidget("b_3");
    ASSERT_NE(b3, nullptr);
    EXPECT_FLOAT_EQ(camp->m_Panorama.m_target, static_cast<float>(b3->GetIntByName("Left") + b3->GetIntByName("Width") / 2));
    // The lock's parts are not complete while any stone is still visible.
    EXPECT_FALSE(camp->m_bLockPartsSolved);

    for (PickableObject& record : camp->m_PickableObjects)
        if (record.widgetName.rfind("b_", 0) == 0)
            record.bVisible = false;
    EXPECT_TRUE(camp->MakeHint());
    // MakeHint sets this flag itself when it finds no stone left, then goes on to the next hint in
    // the same call.
    EXPECT_TRUE(camp->m_bLockPartsSolved);
    EXPECT_EQ(Comment(), "Lets enter this tent.");
    // The target is again a centre, left edge plus half the width: 610 + 55 = 665.
    EXPECT_FLOAT_EQ(camp->m_Panorama.m_target, 610.0f + 55.0f);
}

struct HintCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything and work only
    // on the scene they are given.
    void (*arrange)(TScreen_1_1&);
    const char* comment;
};

class CampHintTest : public CampPlayTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(CampHintTest, GivesTheOpenViewsOrTheCampsHint)
{
    BuildTent();
    // Skips the stones, which would otherwise be hinted at first.
    camp->m_bLockPartsSolved = true;
    // Scene 1_2 and 1_3 visited.
    for (GameState state : {STATE_SCREEN_1_2, STATE_SCREEN_1_3})
        app->GetScene(state)->GetHiddenObjectGame()->m_iCurState = 1;
    // Runs after the common setup, so a case can add to it or override it.
    GetParam().arrange(*camp);
    ClearComment();
    EXPECT_TRUE(camp->MakeHint());
    EXPECT_EQ(Comment(), GetParam().comment);
}

// The rows with an open view get that view's own hint. The last three have none open and follow
// the camp's order: the beehive first, the barrel once zoom 2 is solved, and the lock once zoom 1
// is solved too.
INSTANTIATE_TEST_SUITE_P(
    Tree, CampHintTest,
    ::testing::Values(
        HintCase{"Zoom1Corked", [](TScreen_1_1& c) { c.m_bZoom1 = true; },
                 "I could look for something to remove this cork."},
        HintCase{"Zoom2Empty", [](TScreen_1_1& c) { c.m_bZoom2 = true; },
                 "The fire can smoke out the bees, I need just some paper and a magnifier."},
        HintCase{"PuzzleAHalfReady", [](TScreen_1_1& c) { c.m_bPuzzleA = true; c.m_bPaperInstalled = true; },
                 "The fire can smoke out the bees, I need just some paper and a magnifier."},
        HintCase{"PuzzleBNoMachete", [](TScreen_1_1& c) { c.m_bPuzzleB = true; }, "I need some machete."},
        HintCase{"PuzzleBNothingLeft",
                 [](TScreen_1_1& c) {
                     c.m_bPuzzleB = true;
                     c.m_bMachettePut = true;
                     // With the machete placed and no pickable object left, puzzle B has nothing
                     // more to give but the barelief.
                     c.m_PickableObjects.clear();
                 },
                 "May be this barelief can tell us how to get into the temple."},
        HintCase{"PuzzleCMosaic", [](TScreen_1_1& c) { c.m_bPuzzleC = true; }, "I should restore the puzzle and solve it..."},
        HintCase{"PuzzleCRock", [](TScreen_1_1& c) { c.m_bPuzzleC = c.m_bPuzzleCSolved = true; },
                 "It seems stone prevents to move cross-beam. I need to destroy it..."},
        HintCase{"PuzzleCBeams", [](TScreen_1_1& c) { c.m_bPuzzleC = c.m_bPuzzleCSolved = c.m_bRockDestroyed = true; },
                 "Cross-beams must be move from right to left to open the door..."},
        HintCase{"Beehive", [](TScreen_1_1&) {}, "Lets look at this beehive..."},
        HintCase{"Barrel", [](TScreen_1_1& c) { c.m_bZoom2Solved = true; }, "Lets look at this barrel."},
        HintCase{"Lock", [](TScreen_1_1& c) { c.m_bZoom2Solved = c.m_bZoom1Solved = true; },
                 "This lock prevents me from going next."}),
    [](const ::testing::TestParamInfo<HintCase>& info) { return std::string(info.param.name); });

TEST_F(CampPlayTest, WithTheMacheteHeldTheHintGoesToTheLianasEvenWithoutTheirTarget)
{
    BuildTent();
    // Solves everything that comes before the lianas in the tree, so that holding the machete
    // decides the hint.
    camp->m_bLockPartsSolved = camp->m_bZoom1Solved = camp->m_bZoom2Solved = camp->m_bPuzzleC2Solved = true;
    for (GameState state : {STATE_SCREEN_1_2, STATE_SCREEN_1_3})
        app->GetScene(state)->GetHiddenObjectGame()->m_iCurState = 1;
    app->m_Inventory.AddItem("Machete", "inventory_machete", 0, false, false);
    EXPECT_TRUE(camp->MakeHint());
    EXPECT_EQ(Comment(), "There's something to do here...");
    // The centre of the lianas' target: 1690 + 65 = 1755.
    EXPECT_FLOAT_EQ(camp->m_Panorama.m_target, 1690.0f + 65.0f);
    ClearComment();
    // Without the widget there is nothing to point at, so no comment appears, but the hint still
    // counts as given and the tree does not fall through to another one.
    gLayoutManager->RemoveWidget("Target_PuzzleB");
    EXPECT_TRUE(camp->MakeHint());
    EXPECT_EQ(Comment(), "");
}

} // namespace
