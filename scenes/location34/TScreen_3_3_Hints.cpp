// The generator scene's hints, first rule that applies wins: the search, the pickable things, the
// open view's own words, then the scene's spots in the order the player meets them; and the task
// window of its two puzzles.
#include <string>
#include <vector>

#include "core/Random.h"
#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "hogame/THintWindow.h"
#include "hogame/TSceneFlags.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location34/TScreen_3_1.h"
#include "scenes/location34/TScreen_3_3_Data.h"
#include "scenes/location34/TScreen_3_4.h"

using namespace s33;

namespace {

constexpr const char* kLookHere = "It's a good idea to look here...";
constexpr const char* kTakeHere = "I need to take something here...";
constexpr const char* kGlueInstructions = "I need to glue instructions...";

// The scene kept for a state, as its own type. It is null when there is no game object, or when
// the scene found there is of another type, so every caller tests the result before reading from
// it.
template <class Scene>
Scene* SceneOf(GameState state)
{
    return gGameApp ? dynamic_cast<Scene*>(gGameApp->GetScene(state)) : nullptr;
}

// A fixed point passed to ShowHintEffect, for hints that are not tied to a named widget.
struct HintSpot {
    int x;
    int y;
};

} // namespace

// Builds a table of rules, each a condition with an action, and hands it to GiveFirstHint. The
// lambdas below make the usual actions, so most rules read as a state and its hint. The rules for
// open views stand before the scene's spots and end in a fallback of their own, so the spots are
// meant for the time when no view is open. Moving a rule changes the hint whenever two conditions
// hold at once.
bool TScreen_3_3::MakeHint()
{
    const auto say = [this](const char* text) { ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), text)); };
    // Makes an action and does not run it: the effect and the words come when the action is
    // called. The closure is used after this lambda has returned, so it holds copies of the spot
    // and of say. Without m_pHint the words are still shown.
    const auto at = [this, say](HintSpot spot, const char* text) {
        return [this, say, spot, text] {
            if (m_pHint)
                m_pHint->ShowHintEffect(spot.x, spot.y, 0);
            say(text);
            return true;
        };
    };
    // Words with no effect on the screen, for hints that have no single place to point at.
    const auto saying = [say](const char* text) {
        return [say, text] {
            say(text);
            return true;
        };
    };
    // Like the action with a fixed spot, but the place is found through a widget's name, so no
    // coordinates have to be kept in step with the layout here.
    const auto onWidget = [this, say](const char* widget, const char* text) {
        return [this, say, widget, text] {
            HintAtSceneWidget(*this, widget);
            say(text);
            return true;
        };
    };
    // Gives GetLocation3Hint the bool-returning form that the table's actions share; it is the
    // fallback of the whole table and of the views.
    const auto locationHint = [] {
        GetLocation3Hint();
        return true;
    };
    // Serves as the condition of a fallback rule, and as the empty action of the first two rules,
    // where the hint functions are called as the condition and leave nothing more to do.
    const auto always = [] { return true; };
    const auto holds = [](const char* item) { return InventoryHasItem(item); };
    constexpr HintSpot kBoard = {796, 374};
    constexpr HintSpot kBox = {925, 540};
    constexpr HintSpot kSafe = {187, 399};
    constexpr HintSpot kGenerator = {431, 449};
    constexpr HintSpot kPanel = {112, 441};
    constexpr HintSpot kWires = {604, 500};
    constexpr HintSpot kHole = {388, 593};

    // Several spot rules lean on their order. The two start rules both need the cut-out and the
    // lever set; the first also asks for the gas, the second accepts a fixed generator instead.
    // The pointer to the shovel's hole comes after the map rule because the hole matters once the
    // map is used.
    GiveFirstHint({
        {[this] { return HintHiddenObject(); }, always},
        {[this] { return HintPickableObject(); }, always},
        {[this] { return m_bZoom1; },
         [&] {
             // The locks come before the shovel because CanHintPickableObject does not offer the
             // shovel until both are open.
             return GiveFirstHint({
                 {[this] { return !m_bZoom1LockRightOpened; }, onWidget("zoom_RightLockTarget", kTakeHere)},
                 {[this] { return !m_bZoom1LockLeftOpened; }, onWidget("zoom_LeftLockTarget", kTakeHere)},
                 {[this] { return !m_bShovelFound; }, saying(kTakeHere)},
                 {always, locationHint},
             });
         }},
        {[this] { return m_bZoom2; },
         [&] {
             // With the code set there is nothing left to say about the safe, so the hint moves on
             // to the location.
             if (IsSafeCodeSet())
                 return locationHint();
             GiveSafeHint();
             return true;
         }},
        {[this] { return m_bZoom3; },
         [&] {
             if (m_bWiresTaped)
                 return locationHint();
             say("In oreder to prevent the short circuit the wires must be connected and isolated.");
             return true;
         }},
        {[this] { return m_bZoom4; },
         [&] {
             // Follows the order of the work: start the generator, fix it, connect it to the
             // network. The first step not yet done gives the words.
             return GiveFirstHint({
                 {[this] { return !m_bGeneratorStarted; },
                  saying("It's a good idea to set cut-out, lever, pour gasoline and start it...")},
                 {[this] { return !m_bGeneratorFixed; }, saying("It is a good idea to go and fix the tourbine.")},
                 {[this] { return !m_bGeneratorConnectedToNetwork; },
                  saying("Now I have to connect the generator to the net correctly using those buttons.")},
                 {always, locationHint},
             });
         }},
        {[this] { return m_bPuzzle; },
         [&] {
             if (!m_bGeneratorStarted) {
                 say("I should start generator first...");
                 return true;
             }
             const bool removed[4] = {m_bScrewRemoved1, m_bScrewRemoved2, m_bScrewRemoved3, m_bScrewRemoved4};
             // Points at the lowest-numbered screw still in. The flags count from 0 and the
             // widgets from 1: with the first screw out and the second in, k is 1 and the widget
             // is "p303_TargetScrew2".
             for (int k = 0; k < 4; ++k)
                 if (!removed[k]) {
                     say("I need to remove the screws to open the coverage.");
                     HintAtSceneWidget(*this, "p303_TargetScrew" + std::to_string(k + 1));
                     return true;
                 }
             return locationHint();
         }},
        {[this] { return m_bPuzzle2; },
         [&] {
             say(m_bInstructionGlued ? "This instruction should help me to fix and start generator..."
                                     : kGlueInstructions);
             return true;
         }},
        {[this] { return !m_bInstructionGlued; }, at(kBoard, kGlueInstructions)},
        {[this] { return !m_bShovelFound; }, at(kBox, kLookHere)},
        {[this] { return !(m_bCutOutTaken && m_bCanTaken); }, at(kSafe, kLookHere)},
        {[&] { return !m_bCanOnGeneratorUsed && holds("inventory_canwithgas"); },
         at(kGenerator, "It's a good idea to tank up the generator with gas.")},
        {[&] { return !m_bGeneratorStarted && (holds("inventory_lever") || holds("inventory_tube")); },
         at(kGenerator, "It's a good idea to rapair the generator.")},
        {[this] { return !m_bGeneratorStarted && m_bCanOnGeneratorUsed && m_bCutOutSet && m_bLeverSet; },
         at(kGenerator, "It's a good idea to start the generator.")},
        {[this] { return !m_bGeneratorStarted && m_bGeneratorFixed && m_bCutOutSet && m_bLeverSet; },
         at(kGenerator, "It's a good idea to start the generator...")},
        {[&] { return !m_bPuzzlePanelRemoved && holds("inventory_screwdriver"); }, at(kPanel, kLookHere)},
        {[this] { return !m_bGeneratorFixed && m_bPuzzlePanelRemoved && m_bGeneratorStarted; }, at(kPanel, kLookHere)},
        {[this] { return !m_bGeneratorConnectedToNetwork; }, onWidget("Target_Zoom4", kLookHere)},
        {[this] { return !m_bWiresTaped; },
         at(kWires, "The elevator still doesn't work. It seems elevator button is disconnected...")},
        {[this] { return !m_bElevatorButtonPressed; }, onWidget("Target_Button", "Let's call the elevator.")},
        {[&] { return !m_bMapUsed && holds("inventory_map33"); }, saying("It's a good time to use the map here...")},
        {[this] { return m_bMapUsed && !m_bHole; }, at(kHole, "I should use the shovel here...")},
        {always, locationHint},
    });
    // The result of GiveFirstHint is not passed on: the table ends in a rule whose condition
    // always holds.
    return true;
}

// The comments other scenes noted about the safe's numbers, stored already in the player's language;
// one of them at random, or the general word when none is noted yet.
void TScreen_3_3::GiveSafeHint()
{
    std::vector<std::string> noted;
    // A comment not noted yet is an empty string and is left out, so the random choice below
    // cannot land on a blank hint.
    const auto note = [&noted](const std::string& comment) {
        if (!comment.empty())
            noted.push_back(comment);
    };
    if (const TScreen_3_1* shore = SceneOf<TScreen_3_1>(STATE_SCREEN_3_1))
        note(shore->m_strPasswordHint7);
    if (const TScreen_3_4* cliff = SceneOf<TScreen_3_4>(STATE_SCREEN_3_4)) {
        note(cliff->m_strPasswordHint2);
        note(cliff->m_strPasswordHint3);
    }
    if (noted.empty()) {
        ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), "It's a good idea to find code and open the safe..."));
        return;
    }
    // The early return above guarantees at least one entry, so the remainder never divides by zero
    // and stays inside the list: with 3 comments, a random 7 gives index 1, the second one.
    const std::string& chosen = noted[static_cast<size_t>(Vyrn::Rand()) % noted.size()];
    if (THintWindow* window = GameHintWindow())
        window->ShowText(chosen.c_str());
}

// Decides by name whether a pickable thing may be hinted at now. The wheel is refused while one of
// the listed views is open, the shovel until both locks of its box are open; other names are
// accepted.
bool TScreen_3_3::CanHintPickableObject(std::string widgetName)
{
    if (widgetName == "wheel")
        return !(m_bZoom1 || m_bZoom2 || m_bZoom3 || m_bZoom4 || m_bPuzzle);
    if (widgetName == kShovel)
        return m_bZoom1LockLeftOpened && m_bZoom1LockRightOpened;
    return true;
}

// Closes a tutorial window that is still enabled, then picks the task by the open view. The pipe
// tasks need the panel off as well; with the panel still on, the location's general task is shown.
void TScreen_3_3::ShowTask()
{
    if (gGameApp && !gGameApp->m_TutorialWindow.m_bDisabled)
        gGameApp->m_TutorialWindow.Close();
    THintWindow* window = GameHintWindow();
    if (m_bPuzzle && m_bPuzzlePanelRemoved) {
        if (window)
            window->ShowTaskWindow(
                {LOC_GET_SCRSTRING(TextGroup(), "I need to rotate pipes so that water can reach the boiler..."),
                 LOC_GET_SCRSTRING(TextGroup(), "I need to rotate pipes so that lava can reach the boiler..."),
                 LOC_GET_SCRSTRING(TextGroup(), "I need to move pipes so that steam can reach the generator...")},
                true);
    } else if (m_bPuzzle2 && !m_bInstructionGlued) {
        // Without a hint window nothing is shown here; the general task is not used as a
        // substitute.
        if (window)
            window->ShowTaskWindow(
                {LOC_GET_SCRSTRING(TextGroup(), "I need to glue instruction to understand how to start generator...")},
                false);
    } else {
        ShowLocation3Task();
    }
}
