// The chalk painting beside the statue in the snow: the chalk tables by exact names, a new picture, the
// chalks laid in any order with the fifth opening the painting and the skip, painting with a chalk
// from the palette (swapped, put back, repainted with the same colour), the solve and the coin that
// closes the painting for good, the skip's solution, and stored colours outside the table.
#include "StatueInSnowHarness.h"

#include "hogame/THintManager.h"

using namespace gametest;
using namespace s25test;

namespace {

using Painting = TScreen_2_5;

// Each test starts with the painting already open. It is opened at once, so no tween has to be
// waited for.
class ChalkPaintingTest : public StatueInSnowHarness {
protected:
    void SetUp() override
    {
        StatueInSnowHarness::SetUp();
        statue->SetPuzzleZoom(kOpen, kAtOnce);
    }
    // Each chalk item held and laid on the whole picture.
    void LayChalks(const std::vector<int>& order)
    {
        // The numbers are the chalk's index, which is the same in ChalkItemNames, ChalkWidgetNames
        // and m_bChalkPlaced: 0 white, 1 yellow, 2 red, 3 blue, 4 black. A failed hold ends only
        // this helper, so tests wrap the call.
        for (int chalk : order) {
            ASSERT_NO_FATAL_FAILURE(HoldItem(Painting::ChalkItemNames[chalk]));
            Click("puzzlea_whole_target");
        }
    }
    void PickChalk(int chalk)
    {
        // The cursor then carries the palette's own widget and not an inventory item, so the name
        // held must be the widget's.
        Click(Painting::ChalkWidgetNames[chalk]);
        ASSERT_NE(Held(), nullptr);
        ASSERT_EQ(std::string(Held()->GetName()), Painting::ChalkWidgetNames[chalk]);
    }
    // Every area painted with its solution but the last one given.
    void PaintAllBut(int skipped)
    {
        // A fresh chalk is picked for each area, which also swaps it for the one still on the
        // cursor. Areas are named by their index in PaintingAreaTable, the same as in m_ckLine.
        for (int i = 0; i < Painting::kAreas; ++i) {
            if (i == skipped)
                continue;
            ASSERT_NO_FATAL_FAILURE(PickChalk(Painting::PaintingAreaTable[i].solution));
            Click(Painting::PaintingAreaTable[i].widget);
        }
    }
    // Skip mode belongs to the game's hint manager and not to the painting, so the painting has to
    // switch it on and off as it opens and closes.
    bool SkipMode() { return app->m_HintManager->m_bSkipMode; }
};

TEST_F(ChalkPaintingTest, TheChalksAreKnownByTheirExactNamesAndColoursOutsideTheTableAreUnpainted)
{
    // Each name goes through both lookups. The result 5 means that the name is no chalk of that
    // kind.
    struct Name {
        const char* name;
        int item;
        int widget;
    };
    // Two chalks are named differently as item and as palette widget: the item ends in yell but
    // the widget in yellow, and the black one is inventory_coal but puzzlea_chalk_black. A
    // shortened name or one with _place added must not match.
    const Name names[] = {
        {"inventory_chalk_white", 0, 5}, {"inventory_chalk_yell", 1, 5},   {"inventory_chalk_yellow", 5, 5},
        {"inventory_chalk_red", 2, 5},   {"inventory_chalk_blue", 3, 5},   {"inventory_coal", 4, 5},
        {"inventory_chalk_black", 5, 5}, {"inventory_chalk_whit", 5, 5},   {"", 5, 5},
        {"puzzlea_chalk_white", 5, 0},   {"puzzlea_chalk_yellow", 5, 1},   {"puzzlea_chalk_yell", 5, 5},
        {"puzzlea_chalk_black", 5, 4},   {"puzzlea_chalk_black_place", 5, 5},
    };
    for (const Name& n : names) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(Painting::ChalkIndexOfItem(n.name), n.item);
        EXPECT_EQ(Painting::ChalkIndexOfWidget(n.name), n.widget);
    }
    // The index 5 is an unpainted area, and anything beyond the five chalks on either side, such
    // as -1 or 6, gets the same colour value.
    const std::pair<int, const char*> colours[] = {{-1, "0"},         {0, "0xdcffffff"}, {1, "0x8bffd429"},
                                                   {4, "0xcb000000"}, {5, "0"},          {6, "0"}};
    // Compares the characters; a plain EXPECT_EQ would compare the two pointers.
    for (const auto& [colour, text] : colours)
        EXPECT_STREQ(Painting::AreaColourValue(colour), text) << colour;
    // Stored, read back and shown.
    statue->m_ckLine[0] = 6;
    statue->m_ckLine[1] = -1;
    statue->m_ckLine[2] = 3;
    statue->RefreshVisuals();
    // The table's "0" reads back from the widget as eight zeros, fully transparent.
    EXPECT_EQ(Prop("puzzlea_w0", "Color"), "0x00000000");
    EXPECT_EQ(Prop("puzzlea_w1", "Color"), "0x00000000");
    EXPECT_EQ(Prop("puzzlea_w2", "Color"), "0xc61d1aa6");
}

TEST_F(ChalkPaintingTest, ANewPictureIsUnpaintedWithEveryPlaceEmptyAndNoSkip)
{
    for (const Painting::PaintingArea& area : Painting::PaintingAreaTable)
        EXPECT_EQ(Prop(area.widget, "Color"), "0x00000000") << area.widget;
    // A chalk and its empty place are shown by turns: before the chalk is laid only the place is
    // visible.
    for (const char* chalk : Painting::ChalkWidgetNames) {
        EXPECT_FALSE(Visible(chalk)) << chalk;
        EXPECT_TRUE(Visible(std::string(chalk) + "_place")) << chalk;
    }
    EXPECT_TRUE(Visible("puzzlea_whole_target"));
    EXPECT_FALSE(Visible("puzzle2_5a_painting"));
    EXPECT_FALSE(SkipMode());
    EXPECT_TRUE(Hints()->m_bToFindChalks);
}

TEST_F(ChalkPaintingTest, TheWholePictureAndThePaletteAnswerByWhatIsHeldWhileAChalkIsMissing)
{
    struct Case {
        const char* target;
        const char* held; // "" for none
        const char* said;
        int placed; // the chalk laid, or -1
    };
    // The rows build on each other: red stays laid while the palette is tried. The last row shows
    // that the item held decides and not the spot clicked, as coal on the red chalk's widget lays
    // chalk 4. Two of five are laid at the end.
    const Case cases[] = {
        {"puzzlea_whole_target", "", "Need something to paint with.", -1},
        {"puzzlea_whole_target", "inventory_lotos", "", -1},
        {"puzzlea_whole_target", "inventory_chalk_red", "Ok. Have to collect more chalks", 2},
        {"puzzlea_chalk_red", "", "Have to collect all chalks before painting", -1},
        {"puzzlea_chalk_red", "inventory_lotos", "Have to collect all chalks before painting", -1},
        {"puzzlea_chalk_red", "inventory_coal", "Ok. Have to collect more chalks", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " with " + c.held);
        app->m_HintWindow->HintBoxText.clear();
        if (*c.held) {
            ASSERT_NO_FATAL_FAILURE(HoldItem(c.held));
        }
        Click(c.target);
        EXPECT_EQ(Comment(), c.said);
        // A laid chalk becomes a target with cursor 14, takes the room of its empty place, and its
        // item leaves both the cursor and the strip.
        if (c.placed >= 0) {
            EXPECT_TRUE(statue->m_bChalkPlaced[c.placed]);
            EXPECT_EQ(TargetCursor(Painting::ChalkWidgetNames[c.placed]), 14);
            EXPECT_TRUE(Visible(Painting::ChalkWidgetNames[c.placed]));
            EXPECT_FALSE(Visible(std::string(Painting::ChalkWidgetNames[c.placed]) + "_place"));
            EXPECT_EQ(Held(), nullptr);
        }
        if (*c.held) {
            // An item that lays no chalk, like the lotos, stays with the player.
            EXPECT_EQ(HasItem(c.held), c.placed < 0);
            LetGo(c.held);
        }
    }
    EXPECT_FALSE(SkipMode());
    // With chalks still missing the areas are not among the targets yet, so their cursor reads 0.
    EXPECT_EQ(TargetCursor("puzzlea_w0"), 0);
}

TEST_F(ChalkPaintingTest, TheFifthChalkInAnyOrderOpensTheAreasAndTheSkip)
{
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3, 4}, {4, 2, 0, 3, 1}};
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        // The second order needs an empty palette again. The flags are cleared by hand, the
        // targets of the first round are dropped by the reset, and the whole picture is then added
        // again as the target to lay chalks on.
        for (bool& placed : statue->m_bChalkPlaced)
            placed = false;
        statue->ResetHiddenObjectGame(true, false, false, true);
        statue->AddTargetObject("puzzlea_whole_target", 2);
        for (size_t i = 0; i < order.size(); ++i) {
            // Checked before each chalk, so the skip may come with the fifth and not earlier.
            EXPECT_FALSE(SkipMode()) << i;
            ASSERT_NO_FATAL_FAILURE(LayChalks({order[i]}));
        }
        EXPECT_TRUE(statue->AllChalksPlaced());
        EXPECT_EQ(Comment(), "Now image can be painted");
        EXPECT_TRUE(SkipMode());
        EXPECT_EQ(TargetCursor("puzzlea_whole_target"), 0);
        EXPECT_FALSE(Visible("puzzlea_whole_target"));
        // The targets now hold the palette's chalks and the areas. Whatever the name lookup does
        // not know as a chalk is taken for an area, in the order of the list.
        std::vector<std::string> areas;
        for (const TargetObject& t : statue->m_TargetObjects)
            if (Painting::ChalkIndexOfWidget(t.Widget) == Painting::kNoChalk)
                areas.push_back(t.Widget);
        // Fatal, since the loop below reads areas by index up to kAreas.
        ASSERT_EQ(areas.size(), 23u);
        for (int i = 0; i < Painting::kAreas; ++i)
            EXPECT_EQ(areas[i], Painting::PaintingAreaTable[i].widget);
        for (const char* item : Painting::ChalkItemNames)
            EXPECT_FALSE(HasItem(item)) << item;
        // Ended by hand, because the next round expects to start without it.
        app->m_HintManager->EndSkipMode();
    }
    // Opened again before the picture is right: the skip again.
    statue->SetPuzzleZoom(kClose, kAtOnce);
    // Closing the painting ends the skip; opening it with all chalks laid but the picture not
    // right starts it again.
    EXPECT_FALSE(SkipMode());
    statue->SetPuzzleZoom(kOpen, kAtOnce);
    EXPECT_TRUE(SkipMode());
}

TEST_F(ChalkPaintingTest, AChalkFromThePalettePaintsSwapsGoesBackOnTheRightButtonAndRepaintingChecksAgain)
{
    ASSERT_NO_FATAL_FAILURE(LayChalks({0, 1, 2, 3, 4}));
    struct Case {
        const char* held; // a palette chalk, an item, or "" for none
        const char* area;
        const char* said;
        int colour; // the area's colour after the click
    };
    // The first two rows leave b0 at 5, unpainted. The third paints it red, and the fourth goes
    // over it in blue, so an area can be painted again without being cleared.
    const Case cases[] = {
        {"", "puzzlea_b0", "Select some chalk to paint", 5},
        {"inventory_lotos", "puzzlea_b0", "Select some chalk to paint", 5},
        {"puzzlea_chalk_red", "puzzlea_b0", "", 2},
        {"puzzlea_chalk_blue", "puzzlea_b0", "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.held) + " on " + c.area);
        app->m_HintWindow->HintBoxText.clear();
        // True when the name starts with inventory_: rfind from position 0 can match nowhere but
        // at the start. It decides between holding an item and picking from the palette.
        const bool item = std::string(c.held).rfind("inventory_", 0) == 0;
        if (item) {
            ASSERT_NO_FATAL_FAILURE(HoldItem(c.held));
        } else if (*c.held) {
            ASSERT_NO_FATAL_FAILURE(PickChalk(Painting::ChalkIndexOfWidget(c.held)));
        }
        Click(c.area);
        EXPECT_EQ(Comment(), c.said);
        // The area puzzlea_b0 has index 14 in m_ckLine.
        EXPECT_EQ(statue->m_ckLine[14], c.colour);
        EXPECT_EQ(Prop(c.area, "Color"), c.colour == 5 ? "0x00000000" : Painting::ChalkColourValues[c.colour]);
        // The chalk or item stays on the cursor for the next click.
        if (*c.held) {
            ASSERT_NE(Held(), nullptr);
            EXPECT_EQ(std::string(Held()->GetName()), c.held);
        }
        // Only an item is let go. A palette chalk stays held, so the last row picks blue with red
        // still on the cursor.
        if (item)
            LetGo(c.held);
    }
    // Picking another chalk swaps them: the blue one is back on the palette.
    ASSERT_NO_FATAL_FAILURE(PickChalk(0));
    EXPECT_TRUE(Visible("puzzlea_chalk_blue"));
    int x = 0;
    int y = 0;
    // Gives a point on the picture for the button press below.
    ASSERT_TRUE(ScreenCentre("puzzlea_back", x, y));
    // A right-button press puts the chalk back at once.
    statue->OnMouseDown(x, y, 1, 1);
    EXPECT_EQ(Held(), nullptr);

    // Every area right already (as a profile may bring it): painting one with its own colour solves.
    for (int i = 0; i < Painting::kAreas; ++i)
        statue->m_ckLine[i] = Painting::PaintingAreaTable[i].solution;
    // The right colours alone solve nothing. The picture is checked when an area is painted, even
    // if its colour does not change, and the click on b0 below sets that off.
    EXPECT_FALSE(IsSceneAnimationPlaying(kCoin));
    ASSERT_NO_FATAL_FAILURE(PickChalk(3));
    Click("puzzlea_b0");
    EXPECT_TRUE(IsSceneAnimationPlaying(kCoin));
}

TEST_F(ChalkPaintingTest, TheRightPictureRevealsTheCoinWhichClosesThePaintingForGood)
{
    ASSERT_NO_FATAL_FAILURE(LayChalks({0, 1, 2, 3, 4}));
    // Leaves out the last area, puzzlea_black3, so the next click is the one that makes the
    // picture right.
    ASSERT_NO_FATAL_FAILURE(PaintAllBut(22));
    EXPECT_FALSE(Hints()->m_bPicturePainted);
    ASSERT_NO_FATAL_FAILURE(PickChalk(4));
    Click("puzzlea_black3");
    // Solving takes the chalk off the cursor, unlike any other painted area, where it stays for
    // the next click.
    EXPECT_EQ(Held(), nullptr);
    EXPECT_TRUE(Hints()->m_bPicturePainted);
    // Makes sure the loop below has something to go through; with an empty list it would pass
    // without checking anything.
    EXPECT_TRUE(statue->m_TargetObjects.size() > 0);
    for (const TargetObject& t : statue->m_TargetObjects)
        EXPECT_TRUE(std::string(t.Widget).rfind("puzzlea_", 0) != 0) << t.Widget;
    // The picture counts as painted at once, but the coin can be taken only when its animation has
    // ended.
    EXPECT_FALSE(IsPickable("puzzlea_coin_monk"));
    ASSERT_TRUE(RunUntil([] { return !IsSceneAnimationPlaying(kCoin); }, 3000));
    EXPECT_TRUE(IsPickable("puzzlea_coin_monk"));
    EXPECT_TRUE(statue->m_bPuzzleSolved);
    EXPECT_TRUE(Visible("eye"));
    EXPECT_FALSE(Visible("eye2"));
    // The coin is hinted as the pickable it is.
    app->m_HintWindow->HintBoxText.clear();
    EXPECT_TRUE(statue->MakeHint());
    EXPECT_EQ(Comment(), "");

    // Solving by hand does not end skip mode. It lasts until the painting closes, which is checked
    // below.
    ASSERT_TRUE(SkipMode());
    Pick("puzzlea_coin_monk");
    EXPECT_TRUE(statue->m_bCoinTaken);
    EXPECT_EQ(TargetCursor("Target_Puzzle_2_5a"), 0);
    // Taking the coin closes the painting without a further click, so both the flag and the tween
    // are waited for.
    ASSERT_TRUE(RunUntil([&] { return !statue->m_bZoomPuzzle && !Tweening(); }, 6000));
    EXPECT_FALSE(SkipMode());
    EXPECT_TRUE(HasItem("inventory_coin_monk"));
    Reenter(STATE_SCREEN_2_5, STATE_SCREEN_2_9);
    EXPECT_EQ(TargetCursor("Target_Puzzle_2_5a"), 0);
    EXPECT_TRUE(Visible("eye"));
}

TEST_F(ChalkPaintingTest, TheSkipPaintsTheSolutionAndSolvesAsByHand)
{
    ASSERT_NO_FATAL_FAILURE(LayChalks({0, 1, 2, 3, 4}));
    // A chalk on the cursor and a painted area are there first, so the skip must clear the one and
    // paint over the other.
    ASSERT_NO_FATAL_FAILURE(PickChalk(2));
    Click("puzzlea_w0");
    ASSERT_TRUE(SkipMode());
    statue->OnPuzzleSkip();
    EXPECT_FALSE(SkipMode());
    EXPECT_EQ(Held(), nullptr);
    for (int i = 0; i < Painting::kAreas; ++i) {
        const Painting::PaintingArea& area = Painting::PaintingAreaTable[i];
        EXPECT_EQ(statue->m_ckLine[i], area.solution) << area.widget;
        EXPECT_EQ(Prop(area.widget, "Color"), Painting::ChalkColourValues[area.solution]) << area.widget;
    }
    EXPECT_TRUE(Hints()->m_bPicturePainted);
    // The areas are no longer targets, just as after a solve by hand.
    EXPECT_EQ(TargetCursor("puzzlea_w0"), 0);
    ASSERT_TRUE(RunUntil([] { return !IsSceneAnimationPlaying(kCoin); }, 3000));
    EXPECT_TRUE(IsPickable("puzzlea_coin_monk"));
    // The picture right, the painting opened again offers no skip.
    statue->SetPuzzleZoom(kClose, kAtOnce);
    statue->SetPuzzleZoom(kOpen, kAtOnce);
    EXPECT_FALSE(SkipMode());
}

TEST_F(ChalkPaintingTest, TheHintsAndTheTaskOfThePainting)
{
    // Each step adds to the state left by the ones before, and the hint asked after it must move
    // on.
    const std::pair<std::function<void()>, const char*> steps[] = {
        {[] {}, "Have to find all chalks and place them to palette."},
        {[&] { LayChalks({0, 1, 2, 3, 4}); }, "Have to paint picture correctly."},
        {[&] {
             for (int i = 0; i < Painting::kAreas; ++i)
                 statue->m_ckLine[i] = Painting::PaintingAreaTable[i].solution;
         },
         "Take the coin."},
    };
    for (const auto& [step, said] : steps) {
        SCOPED_TRACE(said);
        step();
        app->m_HintWindow->HintBoxText.clear();
        EXPECT_TRUE(statue->MakeHint());
        EXPECT_EQ(Comment(), said);
    }
    statue->ShowTask();
    EXPECT_TRUE(app->m_HintWindow->IsTaskShown());
    EXPECT_EQ(Prop("TaskMenu_text1", "Text"), "I need to find chalks and paint the Budha picture correctly...");
    EXPECT_FALSE(Visible("TaskMenu_text2"));
}

TEST_F(ChalkPaintingTest, AMissingAreaReadsWhiteAndTheColoursComeBackFromTheElement)
{
    statue->m_ckLine[5] = 2;
    statue->m_ckLine[6] = 4;
    statue->m_bChalkPlaced[1] = true;
    statue->SaveState();
    TiXmlElement* element = ClassElement("Screen_2_5");
    ASSERT_NE(element, nullptr);
    // Makes the element look like one saved without this area.
    element->RemoveAttribute("m_ckLine6");
    // Both values are moved away from the saved ones, so that finding 2 and true again proves that
    // they came from the element.
    statue->m_ckLine[5] = 5;
    statue->m_bChalkPlaced[1] = false;
    statue->LoadState(false);
    EXPECT_EQ(statue->m_ckLine[5], 2);
    // Area 6 was saved as 4. With its attribute gone it becomes 0, which is white, neither the 4
    // still in memory nor the 5 of an unpainted area.
    EXPECT_EQ(statue->m_ckLine[6], 0);
    EXPECT_EQ(statue->m_ckLine[7], 5);
    EXPECT_TRUE(statue->m_bChalkPlaced[1]);
    // No refresh is called here, so the load itself must have brought the colour to the widget.
    EXPECT_EQ(Prop("puzzlea_w6", "Color"), "0xdcffffff");
}

} // namespace
