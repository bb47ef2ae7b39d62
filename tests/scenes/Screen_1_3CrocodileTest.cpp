// The cage drawn in with the stick and broken in the crocodile's jaws, the diamond, the spike set in
// the jaws and taken out again, and the pier's hints over the scene's progress.
#include "PierHarness.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include "hogame/NullGameParts.h"

using namespace piertest;

namespace {

// Plays the pier's crocodile steps by clicking targets with and without items, then checks the
// pier's hints rule by rule. In play the stick draws in the cage, the crocodile's teeth break it
// and free the diamond, and the spike goes into the same teeth and comes out again. Items are used
// up at the click, while the cage's flags and the pickable things follow when an animation ends.
// The hint table runs in a fixture of its own: each row sets the progress and the pier's flags,
// and a recorder notes where the glow falls.
class PierCrocodileTest : public EnteredPierTest {
protected:
    void SetUp() override
    {
        EnteredPierTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // here before the pier is used.
        if (HasFatalFailure())
            return;
        Progress(0, 1, 0, 0);
        // Whatever was said during the setup is wiped, so a test reads only the comments its own
        // clicks cause.
        ClearComment();
    }
};

TEST_F(PierCrocodileTest, TheCageAnswersNoItemWithACommentTheStickByDrawingItInAndAnythingElseNot)
{
    Target("Target_Cage");
    EXPECT_EQ(Comment(), "How can I reach this cage?");
    ClearComment();

    // A wrong item must change nothing: no comment, no animation, the spike still in the hand and
    // the target still there.
    HoldNew("inventory_spike");
    Target("Target_Cage");
    EXPECT_EQ(Comment(), "");
    EXPECT_EQ(HeldName(), "inventory_spike");
    EXPECT_FALSE(Playing("screen\\screen_1_3\\pick_cage.xml"));
    EXPECT_NE(TargetRecord("Target_Cage"), nullptr);
    // The spike is still held after the refusal, so the hand is emptied before the stick is taken.
    pier->m_pCursor->DetachWidget();

    HoldNew("inventory_stick_1_6");
    Target("Target_Cage");
    // The stick and the target go at once, so a second click can't start the animation again.
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_stick_1_6"));
    EXPECT_EQ(Held(), nullptr);
    EXPECT_EQ(TargetRecord("Target_Cage"), nullptr);
    EXPECT_TRUE(Playing("screen\\screen_1_3\\pick_cage.xml"));
    EXPECT_EQ(PickableRecords("cage"), 0);
    // The cage counts as picked only when the animation has run out. Until then the flag is false
    // and there is nothing to pick up.
    EXPECT_FALSE(pier->m_bCagePicked);
    ASSERT_TRUE(RunOut("screen\\screen_1_3\\pick_cage.xml"));
    EXPECT_TRUE(PickableShown("cage"));
    EXPECT_TRUE(pier->m_bCagePicked);
    // The end of the animation also leaves the diamond's widget at its new place. Prop gives text,
    // hence the conversion.
    EXPECT_EQ(std::stoi(Prop("stone_2", "Left")), 523);

    Pick("cage");
    EXPECT_EQ(Comment(), "Well, how do I break the cage to get diamond?");
}

TEST_F(PierCrocodileTest, TheCageInTheTeethIsGoneAtOnceAndTheDiamondComesWhenItBreaks)
{
    // Set by hand in place of the stick's part, so the test starts with the cage already drawn in.
    pier->m_bCagePicked = true;
    HoldNew("inventory_cage");
    Target("Target_Crocodile2");
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_cage"));
    EXPECT_TRUE(Playing("screen\\screen_1_3\\cage_break.xml"));
    // During the break the cage is already out of the inventory, but the diamond has no record yet
    // and m_bCageBroken is still false.
    EXPECT_EQ(PickableRecords("stone_2"), 0);
    EXPECT_FALSE(pier->m_bCageBroken);
    ASSERT_TRUE(RunUntil([&] { return !Playing("screen\\screen_1_3\\cage_break.xml"); }, 3000));
    // The open mouth starts when the break ends, and the diamond and the flag come at that same
    // point.
    EXPECT_TRUE(Playing("screen\\screen_1_3\\mouth_open.xml"));
    EXPECT_TRUE(PickableShown("stone_2"));
    EXPECT_TRUE(pier->m_bCageBroken);
}

TEST_F(PierCrocodileTest, TheCrocodileAndItsEmptyTeethCommentAndAskForASolution)
{
    for (const auto& [target, comment] :
         {std::pair{"Target_Crocodile1", "I can't go further. The crocodile is on my way..."},
          std::pair{"Target_Crocodile2", "What can I do with these teeth?"}}) {
        // Cleared in each pass, or the second target would pass on the flag the first one set.
        Location()->m_bToGetSollutionForCrocodile = false;
        ClearComment();
        Target(target);
        EXPECT_EQ(Comment(), comment);
        EXPECT_TRUE(Location()->m_bToGetSollutionForCrocodile) << target;
    }
    // The teeth take the cage and the spike. The stick is refused silently and stays in the hand.
    HoldNew("inventory_stick_1_6");
    ClearComment();
    Target("Target_Crocodile2");
    EXPECT_EQ(Comment(), "");
    EXPECT_EQ(HeldName(), "inventory_stick_1_6");
}

TEST_F(PierCrocodileTest, TheSpikeSetTakenOutSetAgainAndTakenOutAgainKeepsOneRecord)
{
    // The second round is the point of the test: a spike set again must use the pickable record
    // left from the first round, not add another.
    for (int round = 1; round <= 2; ++round) {
        HoldNew("inventory_spike");
        ASSERT_EQ(HeldName(), "inventory_spike") << round;
        Target("Target_Crocodile2");
        EXPECT_TRUE(pier->m_bSpikeInstalled) << round;
        // The solution is noted on the location, while m_bSpikeInstalled belongs to the pier.
        EXPECT_TRUE(Location()->m_bGotSollutionForCrocodile);
        EXPECT_FALSE(app->m_Inventory.HasItem("inventory_spike"));
        EXPECT_FALSE(Visible("Target_Crocodile1")) << round;
        // With the spike in place both crocodile targets go, and they come back when it is taken
        // out.
        EXPECT_FALSE(Visible("Target_Crocodile2")) << round;
        EXPECT_TRUE(Visible("spike"));
        EXPECT_EQ(Prop("spike", "Color"), "0xffffffff");
        EXPECT_EQ(PickableRecords("spike"), 1) << round;
        EXPECT_TRUE(PickableShown("spike")) << round;

        Pick("spike");
        EXPECT_FALSE(pier->m_bSpikeInstalled) << round;
        EXPECT_TRUE(Visible("Target_Crocodile1")) << round;
        EXPECT_TRUE(Visible("Target_Crocodile2")) << round;
        // Taking the spike out turns its colour to 0x00000000 instead of removing its record,
        // which is why the count below is still 1.
        EXPECT_EQ(Prop("spike", "Color"), "0x00000000");
        EXPECT_EQ(PickableRecords("spike"), 1) << round;
        hxWidget* spike = gLayoutManager->FindWidget("inventory_spike");
        // ContainsWidget and HasItem answer different questions: the wait ends when the widget is
        // no longer contained, yet the item must still be owned.
        ASSERT_TRUE(RunUntil([&] { return !app->m_Inventory.ContainsWidget(spike); }, 5000));
        EXPECT_TRUE(app->m_Inventory.HasItem("inventory_spike")) << round;
        // Leaves the inventory without a spike, so the next round's HoldNew starts as the first
        // one did.
        app->m_Inventory.RemoveItem("inventory_spike");
    }
}

// Records where the hint glows.
class RecordingHint : public hotest::NullHintManager {
public:
    // Only notes the call, in the order x, y, layer that the checks read by index.
    void ShowHintEffect(int x, int y, int layer) override { points.push_back({x, y, layer}); }
    std::vector<std::array<int, 3>> points;
};

// One row of the hint table: the progress, the pier's state and the expected answer.
struct HintCase {
    const char* name;
    // The first three arguments of Progress; the fourth is 0 in every row.
    int s4, s5, s6a;
    // Runs after Progress, so a row can override what the common setup did.
    std::function<void(TScreen_1_3&)> arrange;
    const char* comment; // null: the location's own hint
    int x, y;            // 0, 0: no glow at a point; -1: on the object
    bool result;
    // Names the widget the glow must fall on, and is needed only where x and y are -1.
    const char* object = "";
};

class PierHintTest : public PierHarness, public ::testing::WithParamInterface<HintCase> {};

// The helpers below fill whole arrays, six boards and twelve nails. Rows that want one missing
// fill five or eleven themselves.
void AllBoards(TScreen_1_3& p) { std::fill(p.m_bBoardsPut, p.m_bBoardsPut + 6, true); }
void AllNails(TScreen_1_3& p) { std::fill(p.m_bNailsPut, p.m_bNailsPut + 12, true); }
void AllKnocked(TScreen_1_3& p) { std::fill(p.m_bNailsKnocked, p.m_bNailsKnocked + 12, true); }
// Meets the cage, diamond and stone rules, so the next rule to speak is the one about the dull
// machete.
void UpToTheMachete(TScreen_1_3& p)
{
    p.m_bCagePicked = p.m_bCageBroken = p.m_bWheelInstalled = true;
}

TEST_P(PierHintTest, TheFirstRuleThatAppliesGivesTheHint)
{
    const HintCase& c = GetParam();
    EnterPier();
    TScreen_1_3* pier = Pier();
    ASSERT_NE(pier, nullptr);
    RecordingHint hint;
    pier->m_pHint = &hint;
    // Otherwise the pyramid's hint would hide the rules that come after it. The NotAtThePyramid
    // row turns it off again.
    Location()->m_bBeenToPyramid = true;
    // Every board picked up, unless a case lays them back.
    for (int i = 1; i <= 6; ++i)
        pier->DeactivatePickableObject("w" + std::to_string(i), true);
    // The order matters: progress first, then the row's own changes, then the comment is cleared
    // so that what is left comes from MakeHint.
    Progress(c.s4, c.s5, c.s6a, 0);
    c.arrange(*pier);
    ClearComment();
    const bool result = pier->MakeHint();
    EXPECT_EQ(result, c.result);
    // A null comment means the location gives the hint. Its wording isn't the pier's, so the row
    // asks only that something was said.
    if (c.comment)
        EXPECT_EQ(Comment(), c.comment);
    else
        EXPECT_NE(Comment(), "");
    // 0, 0 expects no glow, a negative x a glow somewhere on the object, and anything else an
    // exact point: CageOutOfReach must record 288, 264 on layer 0.
    if (c.x == 0 && c.y == 0) {
        EXPECT_TRUE(hint.points.empty());
    } else if (c.x < 0) {
        // The glow on the object found, inside its widget.
        ASSERT_EQ(hint.points.size(), 1u);
        hxWidget* object = gLayoutManager->FindWidget(c.object);
        ASSERT_NE(object, nullptr);
        // The edges count as inside, since the row fixes the widget and not the exact spot on it.
        EXPECT_GE(hint.points[0][0], object->GetLeft());
        EXPECT_LE(hint.points[0][0], object->GetLeft() + object->GetWidth());
        EXPECT_GE(hint.points[0][1], object->GetTop());
        EXPECT_LE(hint.points[0][1], object->GetTop() + object->GetHeight());
    } else {
        ASSERT_EQ(hint.points.size(), 1u);
        EXPECT_EQ(hint.points[0][0], c.x);
        EXPECT_EQ(hint.points[0][1], c.y);
        EXPECT_EQ(hint.points[0][2], 0);
    }
    // The recorder dies with this function, so the pier must not keep its pointer.
    pier->m_pHint = nullptr;
}

// Lays board w4 back on the pier after the common setup has put all six away.
void BoardLying(TScreen_1_3& p) { p.AddPickableObject("w4", "inventory_w4", "Board", true, false); }

// The rows follow the order of the rules. Empty jaws come first when s5 is not 0: -1 triggers them
// as 1 does, and a lying board can't get ahead. A hidden object or a lying board comes next, and
// only those two rows return true. Then come the open zoom, the open puzzle and the steps of the
// scene. With s6a at 1 and the cage broken, the missing stone brings neither comment nor glow.
INSTANTIATE_TEST_SUITE_P(
    Rules, PierHintTest,
    ::testing::Values(
        HintCase{"JawsEmptyBeatsABoard", 1, 1, 0, BoardLying, "Could I set something to crocodile chaps?", 238, 518,
                 false},
        HintCase{"JawsEmptyWith1_5Below0", 1, -1, 0, [](TScreen_1_3&) {}, "Could I set something to crocodile chaps?",
                 238, 518, false},
        HintCase{"HiddenObject", 1, 0, 0,
                 [](TScreen_1_3& p) { p.AddHiddenObject("Board", "w5", 0, "", true, true, false, false); }, "", -1, -1,
                 true, "w5"},
        HintCase{"BoardLyingOnceTheSpikeIsSet", 1, 1, 0,
                 [](TScreen_1_3& p) {
                     // The same progress and board as in the first row. The spike alone silences
                     // the jaws, and so the board is hinted.
                     p.m_bSpikeInstalled = true;
                     BoardLying(p);
                 },
                 "", -1, -1, true, "w4"},
        HintCase{"Zoom1WithoutStone", 1, 0, 0, [](TScreen_1_3& p) { p.m_bZoom1 = true; },
                 "I can use sharpen device to sharpen machete... But I need to fix it first...", 0, 0, false},
        HintCase{"Zoom1WithStone", 1, 0, 0, [](TScreen_1_3& p) { p.m_bZoom1 = p.m_bWheelInstalled = true; },
                 "I can use sharpen device to sharpen machete...", 0, 0, false},
        HintCase{"Zoom1Done", 1, 0, 0,
                 [](TScreen_1_3& p) { p.m_bZoom1 = p.m_bWheelInstalled = p.m_bMacheteSharp = true; },
                 "It seems everything is done here...", 0, 0, false},
        HintCase{"PuzzleFiveBoards", 1, 0, 0,
                 [](TScreen_1_3& p) {
                     // With the puzzle open the hint is a comment without a glow. The same missing
                     // board outside it, in FiveBoards, also glows at 438, 269.
                     p.m_bPuzzle3 = true;
                     std::fill(p.m_bBoardsPut, p.m_bBoardsPut + 5, true);
                 },
                 "I need to set up boards to go further...", 0, 0, false},
        HintCase{"PuzzleElevenNails", 1, 0, 0,
                 [](TScreen_1_3& p) {
                     // The boards are checked before the nails, so all six must be in place for
                     // the nails' text to come. Eleven of twelve nails still count as unfinished.
                     p.m_bPuzzle3 = true;
                     AllBoards(p);
                     std::fill(p.m_bNailsPut, p.m_bNailsPut + 11, true);
                 },
                 "I need to set up nails to go further...", 0, 0, false},
        HintCase{"PuzzleElevenKnocked", 1, 0, 0,
                 [](TScreen_1_3& p) {
                     // Boards and nails are complete here, which leaves the one nail not yet
                     // knocked in.
                     p.m_bPuzzle3 = true;
                     AllBoards(p);
                     AllNails(p);
                     std::fill(p.m_bNailsKnocked, p.m_bNailsKnocked + 11, true);
                 },
                 "I need to use hammer to punch in nails...", 0, 0, false},
        HintCase{"PuzzleDone", 1, 0, 0,
                 [](TScreen_1_3& p) {
                     p.m_bPuzzle3 = true;
                     AllBoards(p);
                     AllNails(p);
                     AllKnocked(p);
                 },
                 "The pier is fixed...", 0, 0, false},
        HintCase{"Unvisited1_4", 0, 0, 0, [](TScreen_1_3&) {}, "Hm... let's look at that.", 0, 0, false},
        HintCase{"Back1_4", 2, 0, 0, [](TScreen_1_3&) {}, "Hm... let's look at that.", 0, 0, false},
        HintCase{"NotAtThePyramid", 1, 0, 0,
                 [](TScreen_1_3&) {
                     // The row is handed only the pier, so it reaches the location's hint through
                     // the game. If the cast gave null the flag would stay true and the row would
                     // fail on its comment.
                     if (auto* location = dynamic_cast<TLocation1Hint*>(gGameApp->m_pLocation1Hint.get()))
                         location->m_bBeenToPyramid = false;
                 },
                 "I have to make my way to a pyramide.", 0, 0, false},
        HintCase{"CageOutOfReach", 1, 0, 0, [](TScreen_1_3&) {},
                 "I need to get crystal... I need something to use to pick up the cage?", 288, 264, false},
        HintCase{"CageWhole", 1, 0, 0, [](TScreen_1_3& p) { p.m_bCagePicked = true; },
                 "The crystal is in the cage... I can probably break it using the crocodile chaps...", 0, 0, false},
        HintCase{"NoStoneWhile1_4WaitsForTheMachete", 1, 0, 1,
                 [](TScreen_1_3& p) { p.m_bCagePicked = p.m_bCageBroken = true; }, "", 0, 0, false},
        HintCase{"NoStone", 1, 0, 0, [](TScreen_1_3& p) { p.m_bCagePicked = p.m_bCageBroken = true; },
                 "I can use sharpen device to sharpen machette... But I need to fix it first...", 854, 417, false},
        HintCase{"DullMachete", 1, 0, 0, UpToTheMachete, "I can use sharpen device to sharpen machette...", 854, 417,
                 false},
        HintCase{"FiveBoards", 1, 0, 0,
                 [](TScreen_1_3& p) {
                     // Outside the puzzle the cage, the stone and the machete all come before the
                     // boards, so they have to be done first.
                     UpToTheMachete(p);
                     p.m_bMacheteSharp = true;
                     std::fill(p.m_bBoardsPut, p.m_bBoardsPut + 5, true);
                 },
                 "I need to set up boards to go further...", 438, 269, false},
        HintCase{"ElevenNails", 1, 0, 0,
                 [](TScreen_1_3& p) {
                     UpToTheMachete(p);
                     p.m_bMacheteSharp = true;
                     AllBoards(p);
                     std::fill(p.m_bNailsPut, p.m_bNailsPut + 11, true);
                 },
                 "I need to set up nails to go further...", 438, 269, false},
        HintCase{"ElevenKnocked", 1, 0, 0,
                 [](TScreen_1_3& p) {
                     // One nail short of the Ship row, so the hammer's text must win over the
                     // ship's.
                     UpToTheMachete(p);
                     p.m_bMacheteSharp = true;
                     AllBoards(p);
                     AllNails(p);
                     std::fill(p.m_bNailsKnocked, p.m_bNailsKnocked + 11, true);
                 },
                 "I need to use hammer to punch in nails...", 438, 269, false},
        HintCase{"Ship", 1, 0, 0,
                 [](TScreen_1_3& p) {
                     // Everything on the pier is finished and m_bScr7Clicked is still false, which
                     // leaves the ship as the last thing to point at.
                     UpToTheMachete(p);
                     p.m_bMacheteSharp = true;
                     AllBoards(p);
                     AllNails(p);
                     AllKnocked(p);
                 },
                 "It's a good idea to use the ship...", 424, 265, false},
        HintCase{"HandsOverToTheLocation", 1, 0, 0,
                 [](TScreen_1_3& p) {
                     UpToTheMachete(p);
                     // m_bScr7Clicked is the one difference from the Ship row. With it set the
                     // pier has no rule left and passes the question to the location.
                     p.m_bMacheteSharp = p.m_bScr7Clicked = true;
                     AllBoards(p);
                     AllNails(p);
                     AllKnocked(p);
                 },
                 nullptr, 0, 0, false}),
    [](const ::testing::TestParamInfo<HintCase>& info) { return std::string(info.param.name); });

TEST(PierHintPickableTest, TheInstalledSpikeIsNeverHinted)
{
    // A bare pier is enough, since the answer depends on the name passed in and no screen is
    // entered.
    TScreen_1_3 pier;
    // The name must match exactly: "spike_" is longer and "spik" shorter, and both may be hinted,
    // so a prefix test in either direction would fail.
    for (const auto& [name, hinted] : {std::pair{"spike", false}, std::pair{"spike_", true}, std::pair{"spik", true},
                                       std::pair{"stone_2", true}, std::pair{"w1", true}})
        EXPECT_EQ(pier.CanHintPickableObject(name), hinted) << name;
}

} // namespace
