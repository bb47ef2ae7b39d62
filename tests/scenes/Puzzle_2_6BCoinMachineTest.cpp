// The coin machine: coins set into the empty slots by what is held, the full machine's swaps, the lever
// on its spring, the machine's start, the coins acting by the holder's frame, the growth chain that
// only monk, bird, flower, moon completes, the holder cutting it short, the skip, and damaged numbers
// read from the profile.
#include "scenes/GameHarness.h"

#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location2/TPuzzle_2_6B.h"

using namespace gametest;

namespace {

constexpr const char* kHolderUp = "screen\\Puzzle_2_6B\\holder_up.xml";
constexpr const char* kFlower1 = "screen\\Puzzle_2_6B\\flower_1.xml";

// Fixture for the coin machine. Coins get in either by clicks with a held item or straight through
// Order; StartMachine then plays the holder's animation, and Update compares its current frame
// with the turn of the next coin. Tests can therefore wait for a whole run or place the holder at
// one frame and update once.
class CoinMachineTest : public GameHarness {
protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        EnterScreen(STATE_PUZZLE_2_6B);
        machine = ScreenOf<TPuzzle_2_6B>(STATE_PUZZLE_2_6B);
        ASSERT_NE(machine, nullptr);
    }
    bool HasTarget(const std::string& name) { return TargetOn(*machine, name) != nullptr; }
    void ClickTarget(const std::string& name) { ClickTargetOf(*machine, name); }
    // Takes the item by a click as in the strip, unlike a direct attachment to the cursor, and
    // makes sure that something is held before the caller goes on.
    void HoldItem(const char* item)
    {
        app->m_Inventory.AddItem(item, item, 0, false, false);
        hxWidget* widget = gLayoutManager->FindWidget(item);
        ASSERT_NE(widget, nullptr) << item;
        machine->OnItemClick(widget);
        Run(30);
        ASSERT_NE(Held(), nullptr);
    }
    // Slots 1 and 3 already have flower and moon, so the result is 3, 2, 4, 1: a full machine in
    // an order that does not grow the lotus.
    void BothCoins()
    {
        ASSERT_NO_FATAL_FAILURE(HoldItem("inventory_coin_bird"));
        ASSERT_NO_FATAL_FAILURE(ClickTarget("puzzle26b_coin_2"));
        ASSERT_NO_FATAL_FAILURE(HoldItem("inventory_coin_monk"));
        ASSERT_NO_FATAL_FAILURE(ClickTarget("puzzle26b_coin_4"));
    }
    // Writes the kinds for slots 1 to 4: 1 monk, 2 bird, 3 flower, 4 moon, 0 empty. It leaves
    // m_bBirdCoin and m_bMonkCoin alone, so clicks still treat the machine as before.
    void Order(int a, int b, int c, int d)
    {
        machine->m_iCoin0 = a;
        machine->m_iCoin1 = b;
        machine->m_iCoin2 = c;
        machine->m_iCoin3 = d;
    }
    AnimationContainer* Holder() { return gAnimationManager->GetAnimation(kHolderUp); }
    TPuzzle_2_6B* machine = nullptr;
};

TEST_F(CoinMachineTest, TheEmptySlotsTakeOnlyTheirCoins)
{
    struct Case {
        const char* slot;
        const char* held; // null: nothing
        const char* comment;
        int coin; // the slot's coin after the click
    };
    // The rows run on one machine and in this order. The bird coin is refused by slots 1 and 3,
    // which keep their own coins, before slot 2 takes it.
    const Case cases[] = {
        {"puzzle26b_coin_2", nullptr, "It seems some coin is missing here...", 0},
        {"puzzle26b_coin_2", "inventory_autogen", "", 0},
        {"puzzle26b_coin_1", "inventory_coin_bird", "", 3},
        {"puzzle26b_coin_3", "inventory_coin_bird", "", 4},
        {"puzzle26b_coin_2", "inventory_coin_bird", "", 2},
        {"puzzle26b_coin_4", nullptr, "It seems some coin is missing here...", 0},
        {"puzzle26b_coin_4", "inventory_coin_monk", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slot) + " " + (c.held ? c.held : "-"));
        app->m_HintWindow->HintBoxText.clear();
        // Whatever the previous row left on the cursor is dropped, so that a row with null really
        // clicks with an empty hand.
        app->m_Cursor.AttachWidget(nullptr, 0, false);
        if (c.held) {
            ASSERT_NO_FATAL_FAILURE(HoldItem(c.held));
        }
        ClickTarget(c.slot);
        EXPECT_EQ(app->m_HintWindow->HintBoxText, c.comment);
        // The name has 15 characters before its digit, so slot[15] is the slot number, which
        // CoinIn counts from 1.
        EXPECT_EQ(machine->CoinIn(c.slot[15] - '0'), c.coin);
    }
    EXPECT_TRUE(machine->m_bBirdCoin);
    EXPECT_TRUE(machine->m_bMonkCoin);
    EXPECT_FALSE(app->m_pInventory->HasItem("inventory_coin_bird"));
    // Filled slots have to stay clickable, since the swaps use the same targets.
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(HasTarget("puzzle26b_coin_" + std::to_string(i))) << i;
    EXPECT_TRUE(app->m_HintManager->m_bSkipMode);
}

TEST_F(CoinMachineTest, AFullMachineSwapsTheSelectedCoinButNotWhileTheHolderRises)
{
    ASSERT_NO_FATAL_FAILURE(BothCoins());
    // Flower, bird, moon, monk.
    ClickTarget("puzzle26b_coin_1");
    // The selection is a slot number from 1 to 4, with 0 for none, and not a kind of coin.
    EXPECT_EQ(machine->m_iCoinSelected, 1);
    EXPECT_EQ(Prop("puzzle26b_coin_1", "Color"), "0xff5050ff");
    ClickTarget("puzzle26b_coin_4");
    EXPECT_EQ(machine->m_iCoinSelected, 0);
    // The slots held flower and monk before the second click, so both sides of the swap are
    // checked.
    EXPECT_EQ(machine->CoinIn(1), TPuzzle_2_6B::kMonk);
    EXPECT_EQ(machine->CoinIn(4), TPuzzle_2_6B::kFlower);
    // The same slot twice only deselects.
    ClickTarget("puzzle26b_coin_2");
    ClickTarget("puzzle26b_coin_2");
    EXPECT_EQ(machine->m_iCoinSelected, 0);
    EXPECT_EQ(machine->CoinIn(2), TPuzzle_2_6B::kBird);
    // While the holder rises a click only deselects.
    ClickTarget("puzzle26b_coin_3");
    // Slot 3 is selected before the start. Without the check for the rising holder, the next click
    // would swap monk and moon.
    machine->StartMachine();
    ClickTarget("puzzle26b_coin_1");
    EXPECT_EQ(machine->m_iCoinSelected, 0);
    EXPECT_EQ(machine->CoinIn(1), TPuzzle_2_6B::kMonk);
    EXPECT_EQ(machine->CoinIn(3), TPuzzle_2_6B::kMoon);
}

TEST_F(CoinMachineTest, TheLeverFollowsThePointerAndStartsTheMachineNearTheBottom)
{
    // Between 135 and 586 the target falls evenly from 500 to 0 over 451 pixels: at 360 it is 500
    // * (586 - 360) / 451 = 250.55. Outside that range it stays at the nearer end.
    const std::pair<int, float> heights[] = {{0, 500.0f}, {134, 500.0f}, {135, 500.0f}, {360, 250.5543f},
                                             {585, 1.1086f}, {586, 0.0f}, {900, 0.0f}};
    for (const auto& [y, target] : heights)
        EXPECT_NEAR(TPuzzle_2_6B::LeverTarget(y), target, 0.01f) << y;

    // Without both coins the lever is not taken.
    ClickTarget("puzzle26b_m_wheel");
    EXPECT_FALSE(machine->m_bLeverHeld);
    EXPECT_EQ(app->m_HintWindow->HintBoxText, "It seems some coin is missing in the device...");
    ASSERT_NO_FATAL_FAILURE(BothCoins());
    ClickTarget("puzzle26b_m_wheel");
    EXPECT_TRUE(machine->m_bLeverHeld);
    machine->OnMouseMove(0, 300);
    EXPECT_NEAR(machine->m_leverSpring.m_target, TPuzzle_2_6B::LeverTarget(300), 0.01f);
    // Letting go sends the spring's target back to 500, so the lever returns by itself.
    machine->OnMouseUp(0, 300, 1, 1);
    EXPECT_FALSE(machine->m_bLeverHeld);
    EXPECT_EQ(machine->m_leverSpring.m_target, 500.0f);

    // The machine starts only when the position is less than 5 from zero on either side; 5.0 and
    // -5.0 themselves are outside.
    for (const auto& [position, starts] : {std::pair{5.0f, false}, std::pair{-5.0f, false}, std::pair{4.9f, true}}) {
        SCOPED_TRACE(position);
        Holder()->Stop();
        // A value other than 0 shows whether a start happened, because a start sets the count of
        // coins back to 0.
        machine->m_iCurID = 3;
        machine->m_leverSpring.m_position = position;
        // With the target at the position and no velocity the spring has nothing to move, so
        // Update tests exactly the position given.
        machine->m_leverSpring.m_target = position;
        machine->m_leverSpring.m_velocity = 0.0f;
        machine->Update();
        EXPECT_EQ(!Holder()->m_bPaused, starts);
        EXPECT_EQ(machine->m_iCurID, starts ? 0 : 3);
    }
}

TEST_F(CoinMachineTest, TheCoinsActByTheHoldersFrameLaterWithFlowerAndBirdBelow)
{
    struct Case {
        int coins[4];
        int id;
        int frame;
        bool acts;
    };
    // Rows come in pairs around a limit: the first coin waits at frame 30 and acts at 31. The
    // second acts at 115 in the order 1, 2, 3, 4 but only at 190 in the order 1, 4, 2, 3, which is
    // 75 frames later.
    const Case cases[] = {
        {{1, 2, 3, 4}, 0, 30, false}, {{1, 2, 3, 4}, 0, 31, true},  {{1, 2, 3, 4}, 1, 114, false},
        {{1, 2, 3, 4}, 1, 115, true}, {{1, 2, 3, 4}, 3, 358, true}, {{1, 4, 2, 3}, 0, 31, true},
        {{1, 4, 2, 3}, 1, 189, false}, {{1, 4, 2, 3}, 1, 190, true}, {{1, 4, 2, 3}, 2, 290, false},
        {{1, 4, 2, 3}, 3, 433, true}, {{4, 1, 2, 3}, 3, 432, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " at " + std::to_string(c.frame));
        Order(c.coins[0], c.coins[1], c.coins[2], c.coins[3]);
        machine->StartMachine();
        // The coin's number and the frame are set after the start, so that the start cannot
        // overwrite them.
        machine->m_iCurID = c.id;
        Holder()->m_fCurrentFrame = static_cast<float>(c.frame);
        machine->Update();
        EXPECT_EQ(machine->m_iCurID, c.id + (c.acts ? 1 : 0));
    }
}

TEST_F(CoinMachineTest, OnlyMonkBirdFlowerMoonGrowTheLotus)
{
    struct Case {
        int coins[4];
        bool grows;
    };
    // Each wrong row is the right order with two coins swapped, so having most coins in place is
    // not enough.
    const Case cases[] = {
        {{1, 2, 3, 4}, true}, {{4, 2, 3, 1}, false}, {{2, 1, 3, 4}, false}, {{1, 3, 2, 4}, false}, {{3, 2, 1, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins[0]) + std::to_string(c.coins[1]) + std::to_string(c.coins[2]) +
                     std::to_string(c.coins[3]));
        // The first row leaves the flag true, and without this the wrong orders would seem to grow
        // the lotus as well.
        machine->m_bFlowerVisible = false;
        Order(c.coins[0], c.coins[1], c.coins[2], c.coins[3]);
        machine->StartMachine();
        ASSERT_TRUE(RunUntil([&] { return Holder()->m_bPaused; }, 30000));
        // The flower may still be growing when the holder stops, so the result is read a little
        // later.
        Run(1500);
        EXPECT_EQ(machine->m_bFlowerVisible, c.grows);
    }
    ASSERT_TRUE(RunUntil([&] { return !machine->m_PickableObjects.empty(); }, 3000));
    EXPECT_EQ(machine->m_PickableObjects.back().invWidgetName, "inventory_lotos");
}

TEST_F(CoinMachineTest, TheHolderEndingDuringTheFirstFlowerEndsTheChain)
{
    Order(1, 2, 3, 4);
    machine->StartMachine();
    // The first flower is started by hand with its usual end callback. If it were left playing,
    // that callback would carry the chain on.
    PlaySceneAnimation(kFlower1, false, MakeCallback(machine, &TPuzzle_2_6B::OnFlower1Done));
    Holder()->Stop();
    // Update is what notices that the holder has stopped and then stops the flower; stopping the
    // holder alone does not.
    machine->Update();
    EXPECT_TRUE(gAnimationManager->GetAnimation(kFlower1)->m_bPaused);
    // Leaves time for a callback that survived to show the flower, so the check below does not
    // pass merely by being early.
    Run(3000);
    EXPECT_FALSE(machine->m_bFlowerVisible);
}

TEST_F(CoinMachineTest, TheSkipAfterAFailedRunOrdersTheCoinsAndGrowsTheLotus)
{
    // The coins stand at 3, 2, 4, 1, so the first run ends without a flower and the skip has to
    // reorder them and run the machine again.
    ASSERT_NO_FATAL_FAILURE(BothCoins());
    machine->StartMachine();
    ASSERT_TRUE(RunUntil([&] { return Holder()->m_bPaused; }, 30000));
    ASSERT_FALSE(machine->m_bFlowerVisible);
    machine->OnSkip();
    EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
    EXPECT_EQ(machine->m_iCoin0, 1);
    EXPECT_EQ(machine->m_iCoin3, 4);
    ASSERT_TRUE(RunUntil([&] { return machine->m_bFlowerVisible; }, 30000));
}

TEST_F(CoinMachineTest, DamagedCoinKindsAndSelectedSlotsReadAsEmptyAndNone)
{
    struct Case {
        int coin, selected;
        int readCoin, readSelected;
    };
    // Values from 0 to 4 are valid for both numbers. 5 and -1 lie just outside and read as 0,
    // while 4 is the highest that is kept.
    for (const Case& c : {Case{5, 5, 0, 0}, Case{-1, -1, 0, 0}, Case{4, 4, 4, 4}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(c.coin);
        machine->m_iCoin0 = c.coin;
        machine->m_iCoinSelected = c.selected;
        machine->SaveState();
        // Other valid values are put in after saving, so a load that left the members alone would
        // not pass.
        machine->m_iCoin0 = 3;
        machine->m_iCoinSelected = 2;
        machine->LoadState(true);
        EXPECT_EQ(machine->m_iCoin0, c.readCoin);
        EXPECT_EQ(machine->m_iCoinSelected, c.readSelected);
        machine->RefreshVisuals();
    }
    // A slot's coin outside the table shows as empty without reading past it.
    machine->m_iCoin1 = 7;
    machine->m_iCoinSelected = 9;
    machine->RefreshVisuals();
    EXPECT_EQ(Prop("puzzle26b_coin_2", "Color"), "0x00ffffff");
    ClickTarget("puzzle26b_coin_2");
}

} // namespace
