/*
 * Turns the player's progress into sentences: a list of open tasks for each location and a single
 * hint for location 3. The line builders read scene flags, the inventory and, for locations 1 and
 * 2, the hint maker's flags, and work the text out afresh on each call. The Show functions pass
 * the English lines through gLocTable under the location's group and hand the result to the hint
 * window. The English sentence is itself what is looked up, so changing its wording here also
 * changes the lookup.
 */
#include "hogame/LocationTasks.h"

#include "files/LocTable.h"
#include "hogame/THintWindow.h"
#include "hogame/TLocation1Hint.h"
#include "hogame/TLocation2Hint.h"
#include "hogame/TSceneFlags.h"

namespace {

bool Has(const char* item) { return InventoryHasItem(item); }
// Stays an int because callers use it both as a yes/no flag and as a stage number (m_iCurState).
int Flag(GameState s, const char* key) { return SceneFlag(s, key); }

// Translates each line by itself and keeps the order, which matters because the window cuts the
// list off at its end. Without a hint window nothing is shown.
void ShowTask(const char* group, const std::vector<std::string>& english)
{
    std::vector<std::string> lines;
    for (const std::string& line : english)
        lines.emplace_back(gLocTable.Get(group, line.c_str()));
    if (THintWindow* w = GameHintWindow())
        w->ShowTaskWindow(lines, true);
}

// Heads the lists of locations 1 to 3; location 4 closes with a line of its own instead.
const char* const kMainGoal = "I need to find Quorvane for Brannoch.";

} // namespace

// Gives the main goal and one camp line, then up to five more, so seven at most. As the window
// shows five, the order decides what is dropped: when all seven apply, the blue diamonds and the
// sun disc do not appear.
std::vector<std::string> Location1TaskLines()
{
    // A location hint maker not yet built reads as a new game.
    static const TLocation1Hint kFresh;
    const TLocation1Hint& h = GameLocation1Hint() ? *GameLocation1Hint() : kFresh;
    std::vector<std::string> lines{kMainGoal};
    const int camp = Flag(STATE_SCREEN_1_1, "m_iCurState");
    // The stage of scene 1_1 picks exactly one line: below 2, 2, 3 and 4 each name one job, and
    // from 5 on m_bBeenToPyramid chooses between the two last wordings.
    if (camp < 2)
        lines.emplace_back("I need to find a place for a tent.");
    else if (camp == 2)
        lines.emplace_back("I need to find all the parts of the tent.");
    else if (camp == 3)
        lines.emplace_back("I need to make a tent.");
    else if (camp == 4)
        lines.emplace_back("I need to open the door to pyramide.");
    else
        lines.emplace_back(h.m_bBeenToPyramid ? "I have to enter the pyramide." : "I need to make my way to pyramide.");
    if (Has("inventory_machete_dull"))
        lines.emplace_back("My machette must be sharp.");
    // The line shows from the moment the task is known until it is solved; a solution found before
    // the task was given adds nothing.
    if (h.m_bToGetSollutionForCrocodile && !h.m_bGotSollutionForCrocodile)
        lines.emplace_back("I need to find some sollution for the crocodile.");
    if (h.m_bKnowHowToGetIntoPyramide) {
        // Both items of a pair must be carried before the line goes: with only inventory_human_1
        // in hand it still shows.
        if (!(Has("inventory_human_1") && Has("inventory_human_2")))
            lines.emplace_back("To enter a pyramide I have to find two dancing men.");
        if (!(Has("inventory_stone1") && Has("inventory_stone2")))
            lines.emplace_back("To enter a pyramide I have to find two blue diamonds.");
        if (!Has("inventory_sun_disc"))
            lines.emplace_back("To enter a pyramide I need to go to a sun tample and get a sun disc.");
    }
    return lines;
}

// Five lines at most, the main goal and four conditional ones, so the window can show them all.
std::vector<std::string> Location2TaskLines()
{
    static const TLocation2Hint kFresh;
    // kFresh keeps h a valid reference while there is no hint maker to read.
    const TLocation2Hint& h = GameLocation2Hint() ? *GameLocation2Hint() : kFresh;
    std::vector<std::string> lines{kMainGoal};
    if (!Flag(STATE_SCREEN_2_2, "m_bArbaletUsed"))
        lines.emplace_back("I have to get to the other bank.");
    if (h.m_bToFindLotos && !h.m_bLotusGot)
        lines.emplace_back("I need to find a lotos.");
    if (h.m_bToFindChalks && !h.m_bPicturePainted)
        lines.emplace_back("I need five chalks and a scheme to draw budda.");
    if (h.m_bToFindMirror && !h.m_bMirrorGot)
        lines.emplace_back("I need to find a mirror.");
    return lines;
}

// Goes through three scenes in turn: 3_3, 3_4 and 3_5. The chains for 3_3 and 3_4 add one line at
// most each and 3_5 up to two, so with the main goal the list holds one to five lines.
std::vector<std::string> Location3TaskLines()
{
    std::vector<std::string> lines{kMainGoal};
    if (Flag(STATE_SCREEN_3_3, "m_iCurState") >= 1) {
        // Ordered by progress, and the first step not yet done wins: started but not fixed gives
        // the second text whatever the later flags say. With all four flags set the chain adds
        // nothing.
        if (!Flag(STATE_SCREEN_3_3, "m_bGeneratorStarted"))
            lines.emplace_back("The generator doesn't work I need to find missing parts and repair it.");
        else if (!Flag(STATE_SCREEN_3_3, "m_bGeneratorFixed"))
            lines.emplace_back("Nothing special here for now. I must return to generator.");
        else if (!Flag(STATE_SCREEN_3_3, "m_bGeneratorConnectedToNetwork"))
            lines.emplace_back("The generator must be connected to network.");
        else if (!Flag(STATE_SCREEN_3_3, "m_bWiresTaped"))
            lines.emplace_back("The elevator still doesn't work. It seems elevator button is disconnected...");
    }
    // Only the value 1 opens this block; at any other stage the crane adds no line, whatever its
    // part flags hold.
    if (Flag(STATE_SCREEN_3_4, "m_iCurState") == 1) {
        if (!Flag(STATE_SCREEN_3_4, "m_bDrumSet") && !Flag(STATE_SCREEN_3_4, "m_bHookSet") &&
            !Flag(STATE_SCREEN_3_4, "m_bRopeSet"))
            lines.emplace_back("The crane is broken I need to find parts to repair it.");
        else if (!Flag(STATE_SCREEN_3_4, "m_bWagonUp"))
            lines.emplace_back("It's a good idea to use crane.");
    }
    // Kept back until the puzzle has been visited, and gone once m_bZoom2Done2 is set.
    if (Flag(STATE_SCREEN_3_5, "m_bPuzzleVisited") && !Flag(STATE_SCREEN_3_5, "m_bZoom2Done2"))
        lines.emplace_back("I need to find the diamonds for mosaic.");
    if (Flag(STATE_SCREEN_3_5, "m_iCurState") >= 1 && !Flag(STATE_SCREEN_3_5, "m_bCarriageDropped"))
        lines.emplace_back("It seems there's something under carriage I need to move it.");
    return lines;
}

// The list starts empty, and the last line is added without a condition, so the result always has
// at least one. At most four lines come before it, which keeps it within the five the window
// shows.
std::vector<std::string> Location4TaskLines()
{
    std::vector<std::string> lines;
    if (!Flag(STATE_SCREEN_4_1, "m_bZoom4Complete"))
        lines.emplace_back("The mess in the museum must be removed.");
    if (!Flag(STATE_SCREEN_4_1, "m_bZoom3Completed"))
        lines.emplace_back("I have to open the door to the cabinet.");
    if (Flag(STATE_SCREEN_4_2, "m_bBookShellSeen"))
        lines.emplace_back("I have to find books for bookcase in the cabinet.");
    if (Flag(STATE_SCREEN_4_4, "m_bEyePicked") && !Flag(STATE_SCREEN_4_4, "m_bHandleInstalled"))
        lines.emplace_back("I need to get in the pantry.");
    lines.emplace_back("I need to find Brannoch.");
    return lines;
}

// Finds the earliest open step of location 3. The tests run in order of progress and the first
// that applies returns, so each later one can take the earlier steps as done. The results are
// string literals, so the caller has nothing to free.
const char* Location3HintText()
{
    const GameState s33 = STATE_SCREEN_3_3, s34 = STATE_SCREEN_3_4, s35 = STATE_SCREEN_3_5;
    if (Flag(s33, "m_iCurState") < 1)
        return "I should look around here...";
    if (!Flag(s33, "m_bGeneratorStarted"))
        return "There is nothing special here for this time. I should return to generator and make it work.";
    if (!Flag(s33, "m_bGeneratorFixed"))
        return "Nothing special here for now. I must return to generator.";
    if (!Flag(s33, "m_bGeneratorConnectedToNetwork"))
        return "There is nothing special here for this time. I should return to generator and connect it to network...";
    if (!Flag(s33, "m_bWiresTaped"))
        return "There is nothing special here for this time. I should make the elevator work.";
    if (Flag(s35, "m_iCurState") < 1)
        return "Now I can descend on the elevator and investigate the mine.";
    // A part counts as found when it is set on the crane or carried. Drum and hook are tested
    // before the rope because their text points to the coast and the rope's to the mine; with the
    // drum and the rope both missing, the coast text is given.
    const bool drum = Flag(s34, "m_bDrumSet") != 0, hook = Flag(s34, "m_bHookSet") != 0, rope = Flag(s34, "m_bRopeSet") != 0;
    if ((!drum && !Has("inventory_drum")) || (!hook && !Has("inventory_hook")))
        return "I need to find missing parts from crane on the cliff. I think the coast is good place to start.";
    if (!rope && !Has("inventory_rope"))
        return "I need to find missing parts from crane on the cliff. Did I miss something in the mine?";
    // Every winch part is set or carried here (what the crane scene's WinchPartsAvailable tells).
    if (!Flag(s34, "m_bWagonUp"))
        return "Now I can try assemble crane on the cliff.";
    if (!Flag(s35, "m_bCarriageDropped"))
        return "I think railroad switcher that I saw on the cliff could be usefull in the mine...";
    // Reached only after the carriage has dropped. A puzzle not yet visited gets the general text
    // below, which does not mention the diamonds.
    if (Flag(s35, "m_bPuzzleVisited") && !Flag(s35, "m_bZoom2Done2"))
        return "I need to find all diamonds and complete bas-relief on the wall in mine...";
    return "I should continue explore the mine...";
}

void ShowLocation1Task() { ShowTask("task_loc1", Location1TaskLines()); }
void ShowLocation2Task() { ShowTask("task_loc2", Location2TaskLines()); }
void ShowLocation3Task() { ShowTask("task_loc3", Location3TaskLines()); }
void ShowLocation4Task() { ShowTask("task_loc4", Location4TaskLines()); }
// Shows one text through the ordinary hint call, not the list window that the four task functions
// use.
void GetLocation3Hint() { ShowHintWindowText(gLocTable.Get("hint_loc3", Location3HintText())); }
