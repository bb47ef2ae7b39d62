// The generator scene's hints as a table: the open view's words first, then the scene's spots in the
// order the player meets them; the safe's remembered numbers; which pickable things may be hinted;
// and the task window of both puzzles.
#include "GeneratorHarness.h"

#include <functional>
#include <string>
#include <vector>

#include "core/Random.h"
#include "files/LocTable.h"
#include "hogame/LocationTasks.h"
#include "scenes/location34/TScreen_3_1.h"
#include "scenes/location34/TScreen_3_4.h"

using namespace gentest;
using gametest::EffectAt;
using gametest::RecordingHints;

namespace {

// Checks what the generator scene says and where it glows when the player asks for a hint, which
// pickable things may be pointed at, and what the task window lists. The fixture enters a finished
// scene with nothing left to point at, and each case undoes a flag or opens a view to see which
// rule answers. The scene's hint object is replaced by a recorder, so Ask can compare the words
// with the comment and the glow with the recorded effect. The tables share one scene, so every
// case sets back what it changed.
constexpr const char* kLookHere = "It's a good idea to look here...";

// A finished scene lets a case undo one flag and be sure which spot answers. A new flag that
// MakeHint looks at has to be set in SetUp too, and put back at the end of the tables that change
// it, or it leaks into later rows.
class GeneratorHintsTest : public GeneratorHarness {
protected:
    // The scene with everything done and nothing of the search or the pickables left to point at.
    void SetUp() override
    {
        GeneratorHarness::SetUp();
        StartSilent();
        // Tips are switched off so that no tutorial window gets in the way; the last test turns
        // them on again for itself.
        app->m_TutorialWindow.m_bDisabled = true;
        EnterStarted([](TScreen_3_3& g) {
            for (bool* flag :
                 {&g.m_bInstructionGlued, &g.m_bShovelFound, &g.m_bCutOutTaken, &g.m_bCanTaken,
                  &g.m_bCanOnGeneratorUsed, &g.m_bCutOutSet, &g.m_bLeverSet, &g.m_bGeneratorStarted,
                  &g.m_bPuzzlePanelRemoved, &g.m_bGeneratorFixed, &g.m_bGeneratorConnectedToNetwork,
                  &g.m_bWiresTaped, &g.m_bElevatorButtonPressed, &g.m_bMapUsed, &g.m_bHole,
                  &g.m_bZoom1LockLeftOpened, &g.m_bZoom1LockRightOpened, &g.m_bScrewRemoved1, &g.m_bScrewRemoved2,
                  &g.m_bScrewRemoved3, &g.m_bScrewRemoved4})
                *flag = true;
            g.m_iPuzzlePartSet = 0x7e;
        });
        // Things to take are hinted before the scene's spots, so a single visible record would
        // hide the rule a row is after.
        for (PickableObject& record : G()->m_PickableObjects)
            record.bVisible = false;
        // The search list is emptied for the same reason: an object still to find could be hinted
        // instead.
        G()->m_HiddenObjects.clear();
        app->m_Inventory.ClearItems();
        G()->m_pHint = &hints;
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture and the scene holds a bare pointer to it, so the
        // pointer is cleared before the harness takes the scene down.
        G()->m_pHint = nullptr;
        GeneratorHarness::TearDown();
    }
    // The hint's words and where it glowed (none: {}).
    void Ask(const std::string& text, const std::vector<EffectAt>& at)
    {
        // Both are cleared so that the words and the glow come from this one request.
        ClearComment();
        hints.effects.clear();
        EXPECT_TRUE(G()->MakeHint());
        EXPECT_EQ(Comment(), text);
        // Fatal, because front() below needs an element. It leaves Ask alone, so callers that must
        // stop as well wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(hints.effects.size(), at.size());
        if (!at.empty()) {
            EXPECT_TRUE(hints.effects.front() == at.front())
                << hints.effects.front().x << "," << hints.effects.front().y;
        }
    }
    EffectAt CentreOf(const std::string& widget)
    {
        // The halves are whole-number divisions, as the comparison is exact: Left 100 and Width 25
        // give 112.
        return {IntProp(widget, "Left") + IntProp(widget, "Width") / 2,
                IntProp(widget, "Top") + IntProp(widget, "Height") / 2, IntProp(widget, "Layer")};
    }
    // What a hint says when no spot has anything to offer: the words for the whole location,
    // looked up in the text table. The tables write this as an empty text.
    static std::string LocationHint() { return gLocTable.Get("hint_loc3", Location3HintText()); }
    std::vector<std::string> TaskLines()
    {
        std::vector<std::string> lines;
        // Rows are read until the first hidden one and five at most, so a longer list would come
        // back cut off.
        for (int n = 1; n <= 5 && Visible("TaskMenu_text" + std::to_string(n)); ++n)
            lines.push_back(Prop("TaskMenu_text" + std::to_string(n), "Text"));
        return lines;
    }
    RecordingHints hints;
};

// One row of the scene's table. A widget, when given, wins over the point; no glow is a null
// widget together with a negative x.
struct SceneRow {
    const char* row;
    std::function<void(GeneratorHintsTest&, TScreen_3_3&)> set;
    std::string text;
    // A point, or the widget whose centre glows ("" for none).
    EffectAt at;
    const char* widget;
};

TEST_F(GeneratorHintsTest, WithNoViewOpenTheFirstUnfinishedSpotIsHinted)
{
    // Makes a setter that puts an item into the inventory. Rows that also change a flag call it
    // themselves, as give(item)(t, g).
    const auto give = [this](const char* item) {
        return [this, item](GeneratorHintsTest&, TScreen_3_3&) { Give(item); };
    };
    const EffectAt none = {-1, -1, -1};
    // The letters follow the order in which the spots come up in play. Most rows undo a single
    // flag; those that need an item in hand or a second flag show what a spot depends on, and the
    // rows with an empty text show when it stays silent.
    const std::vector<SceneRow> rows = {
        {"a", [](auto&, TScreen_3_3& g) { g.m_bInstructionGlued = false; }, "I need to glue instructions...",
         {796, 374, 0}, nullptr},
        {"b", [](auto&, TScreen_3_3& g) { g.m_bShovelFound = false; }, kLookHere, {925, 540, 0}, nullptr},
        {"c", [](auto&, TScreen_3_3& g) { g.m_bCanTaken = false; }, kLookHere, {187, 399, 0}, nullptr},
        {"c, the cut-out", [](auto&, TScreen_3_3& g) { g.m_bCutOutTaken = false; }, kLookHere, {187, 399, 0},
         nullptr},
        {"d",
         [&](GeneratorHintsTest& t, TScreen_3_3& g) {
             // Fuel is missing and the can is carried. The next row leaves the can out, and the
             // hint then falls back to the location's words, since there is nothing to do here
             // yet.
             g.m_bCanOnGeneratorUsed = false;
             give("inventory_canwithgas")(t, g);
         },
         "It's a good idea to tank up the generator with gas.", {431, 449, 0}, nullptr},
        {"d without the can: the scene is done", [](auto&, TScreen_3_3& g) { g.m_bCanOnGeneratorUsed = false; },
         "", none, nullptr},
        {"e, the lever",
         [&](GeneratorHintsTest& t, TScreen_3_3& g) {
             // A stopped generator with a part still in the inventory asks for repair. Without a
             // part, as in row f, the same flag gives the advice to start it.
             g.m_bGeneratorStarted = false;
             give("inventory_lever")(t, g);
         },
         "It's a good idea to rapair the generator.", {431, 449, 0}, nullptr},
        {"e, the cut-out",
         [&](GeneratorHintsTest& t, TScreen_3_3& g) {
             g.m_bGeneratorStarted = false;
             give("inventory_tube")(t, g);
         },
         "It's a good idea to rapair the generator.", {431, 449, 0}, nullptr},
        {"f", [](auto&, TScreen_3_3& g) { g.m_bGeneratorStarted = false; }, "It's a good idea to start the generator.",
         {431, 449, 0}, nullptr},
        {"g",
         [](auto&, TScreen_3_3& g) {
             // Stopped and without fuel, but with no can carried, so the fuel row does not apply.
             // The words differ from row f just in their ending, three dots instead of one.
             g.m_bGeneratorStarted = false;
             g.m_bCanOnGeneratorUsed = false;
         },
         "It's a good idea to start the generator...", {431, 449, 0}, nullptr},
        {"f and g without the lever set",
         [](auto&, TScreen_3_3& g) {
             // Without the lever the generator cannot be started, so neither starting hint is
             // given.
             g.m_bGeneratorStarted = false;
             g.m_bLeverSet = false;
         },
         "", none, nullptr},
        {"h",
         [&](GeneratorHintsTest& t, TScreen_3_3& g) {
             // The cover is hinted once the screwdriver is carried.
             g.m_bPuzzlePanelRemoved = false;
             give("inventory_screwdriver")(t, g);
         },
         kLookHere, {112, 441, 0}, nullptr},
        {"i", [](auto&, TScreen_3_3& g) { g.m_bGeneratorFixed = false; }, kLookHere, {112, 441, 0}, nullptr},
        {"j: started and repaired, not connected",
         [](auto&, TScreen_3_3& g) { g.m_bGeneratorConnectedToNetwork = false; }, kLookHere, none, "Target_Zoom4"},
        {"k", [](auto&, TScreen_3_3& g) { g.m_bWiresTaped = false; },
         "The elevator still doesn't work. It seems elevator button is disconnected...", {604, 500, 0}, nullptr},
        {"l", [](auto&, TScreen_3_3& g) { g.m_bElevatorButtonPressed = false; }, "Let's call the elevator.", none,
         "Target_Button"},
        {"m",
         [&](GeneratorHintsTest& t, TScreen_3_3& g) {
             // The map gets words but no glow: the point is none and there is no widget.
             g.m_bMapUsed = false;
             give("inventory_map33")(t, g);
         },
         "It's a good time to use the map here...", none, nullptr},
        {"n", [](auto&, TScreen_3_3& g) { g.m_bHole = false; }, "I should use the shovel here...", {388, 593, 0},
         nullptr},
        {"o", [](auto&, TScreen_3_3&) {}, "", none, nullptr},
    };
    for (const SceneRow& row : rows) {
        SCOPED_TRACE(row.row);
        // Every row starts from the finished scene.
        TScreen_3_3& g = *G();
        // The values in this list and the pointers in the one below must stay in the same order,
        // as they are paired by index. A flag that a new row changes has to be added to both.
        const bool saved[] = {g.m_bInstructionGlued, g.m_bShovelFound, g.m_bCutOutTaken, g.m_bCanTaken,
                              g.m_bCanOnGeneratorUsed, g.m_bGeneratorStarted, g.m_bPuzzlePanelRemoved,
                              g.m_bGeneratorFixed, g.m_bGeneratorConnectedToNetwork, g.m_bWiresTaped,
                              g.m_bElevatorButtonPressed, g.m_bMapUsed, g.m_bHole, g.m_bLeverSet};
        row.set(*this, g);
        // Filled after the row's setter has run, and left empty when nothing should glow.
        std::vector<EffectAt> at;
        if (row.widget)
            at.push_back(CentreOf(row.widget));
        else if (row.at.x >= 0)
            at.push_back(row.at);
        // A failure here leaves the test before the flags are put back, so later rows do not run
        // on a spoiled scene.
        ASSERT_NO_FATAL_FAILURE(Ask(row.text.empty() ? LocationHint() : row.text, at));
        bool* flags[] = {&g.m_bInstructionGlued, &g.m_bShovelFound, &g.m_bCutOutTaken, &g.m_bCanTaken,
                         &g.m_bCanOnGeneratorUsed, &g.m_bGeneratorStarted, &g.m_bPuzzlePanelRemoved,
                         &g.m_bGeneratorFixed, &g.m_bGeneratorConnectedToNetwork, &g.m_bWiresTaped,
                         &g.m_bElevatorButtonPressed, &g.m_bMapUsed, &g.m_bHole, &g.m_bLeverSet};
        for (size_t i = 0; i < std::size(flags); ++i)
            *flags[i] = saved[i];
        // Items given by a row would otherwise change the answer of the next, as the lever does
        // for the starting rows.
        app->m_Inventory.ClearItems();
    }
}

TEST_F(GeneratorHintsTest, AThingToTakeComesFirstUnlessTheSceneHoldsItBack)
{
    // The unglued instruction is the first spot of the scene's table, so the wheel is up against
    // the spot that would otherwise answer.
    G()->m_bInstructionGlued = false;
    // The other pickable records were hidden in SetUp, which leaves the wheel as the one thing to
    // take.
    G()->AddPickableObject("wheel", "inventory_wheel", "Steel Wheel", true, false);
    SetSceneVisible("wheel", true);
    ClearComment();
    hints.effects.clear();
    EXPECT_TRUE(G()->MakeHint());
    // The wheel glows and the board's row says nothing.
    ASSERT_EQ(hints.effects.size(), 1u);
    // The glow is the whole hint. Words here would mean that the instruction's spot had answered
    // as well.
    EXPECT_EQ(Comment(), "");
    // With the pipes open the wheel is not hinted: the view's own rule speaks.
    G()->m_bPuzzle = true;
    // The wheel is still there to take, so the view's words without a glow show that it was held
    // back and not that it was gone.
    G()->m_bGeneratorStarted = false;
    Ask("I should start generator first...", {});
}

TEST_F(GeneratorHintsTest, TheOpenViewSpeaksBeforeTheScene)
{
    // Kept unglued for the whole table: had an open view passed the question on to the scene, the
    // words about gluing would appear. The rows with an empty text therefore also show that a view
    // with nothing to say goes straight to the location's words.
    G()->m_bInstructionGlued = false;
    struct Case {
        const char* what;
        std::function<void(TScreen_3_3&)> set;
        std::string text;
        const char* widget;
    };
    // In the box a closed catch glows, while the shovel gets words alone. With screws 1 and 3 both
    // left, the glow is on 1, the first that remains.
    const std::vector<Case> cases = {
        {"box, right catch closed", [](TScreen_3_3& g) { g.m_bZoom1 = true, g.m_bZoom1LockRightOpened = false; },
         "I need to take something here...", "zoom_RightLockTarget"},
        {"box, left catch closed", [](TScreen_3_3& g) { g.m_bZoom1 = true, g.m_bZoom1LockLeftOpened = false; },
         "I need to take something here...", "zoom_LeftLockTarget"},
        {"box, shovel left", [](TScreen_3_3& g) { g.m_bZoom1 = true, g.m_bShovelFound = false; },
         "I need to take something here...", nullptr},
        {"box, emptied", [](TScreen_3_3& g) { g.m_bZoom1 = true; }, "", nullptr},
        {"safe, set", [](TScreen_3_3& g) { g.m_bZoom2 = true; }, "", nullptr},
        {"safe, nothing noted",
         [](TScreen_3_3& g) { g.m_bZoom2 = true, g.m_iSafeCounter0 = 0; },
         "It's a good idea to find code and open the safe...", nullptr},
        {"wires taped", [](TScreen_3_3& g) { g.m_bZoom3 = true; }, "", nullptr},
        {"wires loose", [](TScreen_3_3& g) { g.m_bZoom3 = true, g.m_bWiresTaped = false; },
         "In oreder to prevent the short circuit the wires must be connected and isolated.", nullptr},
        {"panel, stopped", [](TScreen_3_3& g) { g.m_bZoom4 = true, g.m_bGeneratorStarted = false; },
         "It's a good idea to set cut-out, lever, pour gasoline and start it...", nullptr},
        {"panel, turbine broken", [](TScreen_3_3& g) { g.m_bZoom4 = true, g.m_bGeneratorFixed = false; },
         "It is a good idea to go and fix the tourbine.", nullptr},
        {"panel, not connected",
         [](TScreen_3_3& g) { g.m_bZoom4 = true, g.m_bGeneratorConnectedToNetwork = false; },
         "Now I have to connect the generator to the net correctly using those buttons.", nullptr},
        {"panel, done", [](TScreen_3_3& g) { g.m_bZoom4 = true; }, "", nullptr},
        {"pipes, stopped", [](TScreen_3_3& g) { g.m_bPuzzle = true, g.m_bGeneratorStarted = false; },
         "I should start generator first...", nullptr},
        {"pipes, first screw",
         [](TScreen_3_3& g) { g.m_bPuzzle = true, g.m_bScrewRemoved1 = g.m_bScrewRemoved3 = false; },
         "I need to remove the screws to open the coverage.", "p303_TargetScrew1"},
        {"pipes, last screw", [](TScreen_3_3& g) { g.m_bPuzzle = true, g.m_bScrewRemoved4 = false; },
         "I need to remove the screws to open the coverage.", "p303_TargetScrew4"},
        {"pipes, screws out", [](TScreen_3_3& g) { g.m_bPuzzle = true; }, "", nullptr},
        {"instruction, torn", [](TScreen_3_3& g) { g.m_bPuzzle2 = true; }, "I need to glue instructions...", nullptr},
        {"instruction, glued", [](TScreen_3_3& g) { g.m_bPuzzle2 = true, g.m_bInstructionGlued = true; },
         "This instruction should help me to fix and start generator...", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TScreen_3_3& g = *G();
        // The wheels are set to the combination before the case's own change, so the safe counts
        // as solved unless the case spoils it, as the one with counter 0 set to 0 does.
        g.m_iSafeCounter0 = TScreen_3_3::kSafeCombination[0];
        g.m_iSafeCounter1 = TScreen_3_3::kSafeCombination[1];
        g.m_iSafeCounter2 = TScreen_3_3::kSafeCombination[2];
        c.set(g);
        std::vector<EffectAt> at;
        if (c.widget)
            at.push_back(CentreOf(c.widget));
        ASSERT_NO_FATAL_FAILURE(Ask(c.text.empty() ? LocationHint() : c.text, at));
        // All views are closed and the changed flags put back as done, except the instruction,
        // which returns to unglued for the next case.
        g.m_bZoom1 = g.m_bZoom2 = g.m_bZoom3 = g.m_bZoom4 = g.m_bPuzzle = g.m_bPuzzle2 = false;
        g.m_bZoom1LockLeftOpened = g.m_bZoom1LockRightOpened = g.m_bShovelFound = g.m_bWiresTaped = true;
        g.m_bGeneratorStarted = g.m_bGeneratorFixed = g.m_bGeneratorConnectedToNetwork = true;
        g.m_bScrewRemoved1 = g.m_bScrewRemoved3 = g.m_bScrewRemoved4 = true;
        g.m_bInstructionGlued = false;
    }
}

TEST_F(GeneratorHintsTest, TheSafeOffersTheOneNotedNumberWhateverTheDraw)
{
    // The numbers of the safe are noted in two other scenes, one on the shore and two on the
    // cliff, and the hint reads them from there.
    auto* shore = ScreenOf<TScreen_3_1>(STATE_SCREEN_3_1);
    auto* cliff = ScreenOf<TScreen_3_4>(STATE_SCREEN_3_4);
    ASSERT_NE(shore, nullptr);
    ASSERT_NE(cliff, nullptr);
    G()->m_bZoom2 = true;
    // Moves the first wheel off the combination; with the safe solved, the view would have nothing
    // to say about numbers.
    G()->m_iSafeCounter0 = 1;
    std::string* const noted[] = {&shore->m_strPasswordHint7, &cliff->m_strPasswordHint2, &cliff->m_strPasswordHint3};
    // Each note in turn is the single one filled in. The others are emptied, which is how a number
    // not yet found looks.
    for (std::string* comment : noted) {
        for (std::string* other : noted)
            other->clear();
        *comment = "noted number";
        // The choice among notes is random, so several seeds are tried: an empty note must not be
        // drawn under any of them.
        for (uint32_t seed : {1u, 2u, 77u}) {
            SCOPED_TRACE(seed);
            Vyrn::SeedRand(seed);
            Ask("noted number", {});
        }
    }
    // Two noted: the draw picks either, never the general words.
    shore->m_strPasswordHint7 = "on the shore";
    cliff->m_strPasswordHint3 = "near the crane";
    cliff->m_strPasswordHint2.clear();
    bool seen[2] = {};
    // Twenty fixed seeds make the draws repeatable, and both notes have to turn up at least once
    // among them.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        Vyrn::SeedRand(seed);
        ClearComment();
        // Called directly and not through Ask, because either of two texts is right here.
        G()->MakeHint();
        ASSERT_TRUE(Comment() == "on the shore" || Comment() == "near the crane") << Comment();
        // The comparison gives 0 for the shore and 1 for the crane, and that picks the entry to
        // mark.
        seen[Comment() == "near the crane"] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    for (std::string* other : noted)
        other->clear();
    // With every note empty the general advice to look for the code takes over.
    Ask("It's a good idea to find code and open the safe...", {});
}

TEST_F(GeneratorHintsTest, TheWheelWaitsForTheScenesViewsAndTheShovelForBothCatches)
{
    struct Case {
        const char* what;
        std::function<void(TScreen_3_3&)> set;
        bool wheel, shovel;
    };
    // Five of the six views hold the wheel back; the instruction does not. The shovel goes by the
    // two catches alone, so it may be hinted with the box view closed as long as both are open.
    const std::vector<Case> cases = {
        {"nothing open", [](TScreen_3_3&) {}, true, true},
        {"box", [](TScreen_3_3& g) { g.m_bZoom1 = true; }, false, true},
        {"safe", [](TScreen_3_3& g) { g.m_bZoom2 = true; }, false, true},
        {"wires", [](TScreen_3_3& g) { g.m_bZoom3 = true; }, false, true},
        {"panel", [](TScreen_3_3& g) { g.m_bZoom4 = true; }, false, true},
        {"pipes", [](TScreen_3_3& g) { g.m_bPuzzle = true; }, false, true},
        {"instruction", [](TScreen_3_3& g) { g.m_bPuzzle2 = true; }, true, true},
        {"left catch shut", [](TScreen_3_3& g) { g.m_bZoom1LockLeftOpened = false; }, true, false},
        {"right catch shut", [](TScreen_3_3& g) { g.m_bZoom1LockRightOpened = false; }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TScreen_3_3& g = *G();
        c.set(g);
        EXPECT_EQ(g.CanHintPickableObject("wheel"), c.wheel);
        EXPECT_EQ(g.CanHintPickableObject("zoom_shovel"), c.shovel);
        // Names without a rule of their own may be hinted in every state. The name wheel_2 shows
        // that the whole name is compared, not its beginning.
        EXPECT_TRUE(g.CanHintPickableObject("stone_red"));
        EXPECT_TRUE(g.CanHintPickableObject("wheel_2"));
        // Both the views and the catches go back to the starting state, since a case may change
        // either.
        g.m_bZoom1 = g.m_bZoom2 = g.m_bZoom3 = g.m_bZoom4 = g.m_bPuzzle = g.m_bPuzzle2 = false;
        g.m_bZoom1LockLeftOpened = g.m_bZoom1LockRightOpened = true;
    }
}

TEST_F(GeneratorHintsTest, TheTaskWindowTellsEachPuzzlesWorkOnlyWhileItCanBeDone)
{
    const std::vector<std::string> pipes = {"I need to rotate pipes so that water can reach the boiler...",
                                            "I need to rotate pipes so that lava can reach the boiler...",
                                            "I need to move pipes so that steam can reach the generator..."};
    const std::vector<std::string> glue = {"I need to glue instruction to understand how to start generator..."};
    // Location 3's list as the flags of the case make it.
    const std::vector<std::string> location;
    struct Case {
        const char* what;
        std::function<void(TScreen_3_3&)> set;
        // Which list is expected, told by address. The location's vector is an empty marker, and
        // its lines are made when the case is checked.
        const std::vector<std::string>* lines;
        bool numbered;
    };
    const std::vector<Case> cases = {
        {"pipes, cover off", [](TScreen_3_3& g) { g.m_bPuzzle = true; }, &pipes, true},
        {"pipes, cover on", [](TScreen_3_3& g) { g.m_bPuzzle = true, g.m_bPuzzlePanelRemoved = false; }, &location,
         true},
        {"instruction, torn", [](TScreen_3_3& g) { g.m_bPuzzle2 = true, g.m_bInstructionGlued = false; }, &glue,
         false},
        {"instruction, glued", [](TScreen_3_3& g) { g.m_bPuzzle2 = true; }, &location, true},
        {"no view", [](TScreen_3_3&) {}, &location, true},
    };
    // Solvable work shows the puzzle's own lines. With the cover still on, or the instruction
    // already glued, the view is open but its work cannot be done, and the location's list
    // appears.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TScreen_3_3& g = *G();
        c.set(g);
        G()->ShowTask();
        // A copy, so that filling in the location's lines leaves the shared list untouched.
        std::vector<std::string> expected = *c.lines;
        // The address is compared, not the contents. The lines are asked for after the case's
        // setter has run, because they depend on the scene's flags.
        if (c.lines == &location)
            for (const std::string& line : Location3TaskLines())
                expected.push_back(gLocTable.Get("task_loc3", line.c_str()));
        EXPECT_EQ(TaskLines(), expected);
        // The lone line about gluing has no number in front; the pipes and the location's list do.
        EXPECT_EQ(Visible("TaskMenu_N1"), c.numbered);
        g.m_bPuzzle = g.m_bPuzzle2 = false;
        g.m_bPuzzlePanelRemoved = g.m_bInstructionGlued = true;
    }
}

TEST_F(GeneratorHintsTest, TheTaskButtonClosesAnOpenTip)
{
    // SetUp switched tips off, and with that left on, this one might not open.
    app->m_TutorialWindow.m_bDisabled = false;
    app->m_TutorialWindow.Show(nullptr, "a tip", "GAMEMENU_taskzone");
    Run(100);
    // Without an open tip the last check would pass for nothing.
    ASSERT_TRUE(app->m_TutorialWindow.m_bOpened);
    G()->ShowTask();
    // Leaves time for the tip to close before its flag is read.
    Run(2000);
    EXPECT_FALSE(app->m_TutorialWindow.m_bOpened);
}

} // namespace
