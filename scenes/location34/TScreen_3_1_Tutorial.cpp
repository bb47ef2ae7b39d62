// The shore's gameplay tutorial and its hints.
#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "hogame/THintWindow.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location34/TScreen_3_1.h"
#include "scenes/location34/TScreen_3_3.h"

namespace {

// Null while there is no game app, so the callers below test one pointer before they touch the
// window.
TTutorialWindow* Window() { return gGameApp ? &gGameApp->m_TutorialWindow : nullptr; }

} // namespace

// Without an app the answer is false, the same as for an enabled tutorial; UpdateTutorial
// therefore tests gGameApp as well before it uses the window.
bool TScreen_3_1::TutorialDisabled() const
{
    const TTutorialWindow* window = Window();
    return window && window->m_bDisabled;
}

bool TScreen_3_1::TutorialWindowOpen() const
{
    const TTutorialWindow* window = Window();
    return window && window->m_bOpened;
}

void TScreen_3_1::ShowTutorialMessage()
{
    TTutorialWindow* window = Window();
    if (!window)
        return;
    // The cast lets one comparison reject both ends: -1, before the tutorial is taken, becomes the
    // largest unsigned value and fails the test, and so does an index past the last step.
    if (static_cast<unsigned>(m_iCurrentMessage) < m_tutorialSteps.size() && !window->m_bDisabled) {
        const TutorialStep& step = m_tutorialSteps[static_cast<size_t>(m_iCurrentMessage)];
        window->Show(nullptr, step.text, step.widget);
    }
    // An index equal to the number of steps means that the last message is done; the window is
    // closed for it even while the tutorial is disabled.
    if (m_iCurrentMessage == static_cast<int>(m_tutorialSteps.size()))
        window->Close();
}

void TScreen_3_1::OnTutorialYes(void*)
{
    // Cleared first, because ShowTutorialMessage shows nothing while the flag is set. The index
    // then goes from -1 to 0, the first message.
    if (TTutorialWindow* window = Window())
        window->m_bDisabled = false;
    ++m_iCurrentMessage;
    ShowTutorialMessage();
    // The hut reads this flag on entry and brings up its own tutorial message when it is set.
    m_bTutorialStarted = true;
}

void TScreen_3_1::OnTutorialNo(void*)
{
    // The hut reads the same flag when its second trailer ends, and then goes on to the generator
    // instead of the shore.
    if (TTutorialWindow* window = Window())
        window->m_bDisabled = true;
    RefreshVisuals();
}

void TScreen_3_1::OnTutorialZoomDone(void*)
{
    ++m_iCurrentMessage;
    ShowTutorialMessage();
    RefreshVisuals();
}

void TScreen_3_1::OnTutorialWindowClosed(void*) { RefreshVisuals(); }

void TScreen_3_1::HandTutorialToFrame(bool onOpened)
{
    // With no message up nothing is handed to the frame, so a zoom outside the tutorial leaves
    // m_iCurrentMessage where it is.
    if (!TutorialWindowOpen() || !gGameApp)
        return;
    gGameApp->m_TutorialWindow.Close();
    if (onOpened)
        gGameApp->m_miniZoomFrame.WhenOpened(m_tutorialZoomDone);
    else
        gGameApp->m_miniZoomFrame.WhenClosed(m_tutorialZoomDone);
}

// Message 4 follows the fish onto the cursor while the boat is open, and goes back to 3 when the fish
// is let go without being given.
void TScreen_3_1::UpdateTutorial()
{
    if (!m_bZoom3 || TutorialDisabled() || !gGameApp)
        return;
    hxWidget* held = m_pCursor ? m_pCursor->GetAttachedWidget() : nullptr;
    // A longer name that contains inventory_fish counts too. The test for 3 makes this a single
    // step: the next update finds 4 and passes by.
    if (held && std::string(held->GetName()).find("inventory_fish") != std::string::npos && m_iCurrentMessage == 3) {
        gGameApp->m_TutorialWindow.Close();
        m_iCurrentMessage = 4;
        ShowTutorialMessage();
        return;
    }
    hxWidget* fish = gLayoutManager ? gLayoutManager->FindWidget("inventory_fish") : nullptr;
    const bool inPanel = fish && m_pInventory && m_pInventory->ContainsWidget(fish);
    // Message 4 stays while the fish lies in the panel or is installed. With an empty cursor and
    // the fish in neither place the tutorial steps back to 3, and the next grab takes it to 4
    // again.
    if (!held && m_iCurrentMessage == 4 && !inPanel && !m_bFishInstalled) {
        // The 2 stands only while the window closes; 3 is the index that is kept and shown.
        m_iCurrentMessage = 2;
        gGameApp->m_TutorialWindow.Close();
        m_iCurrentMessage = 3;
        ShowTutorialMessage();
    }
}

// ---- hints ----

bool TScreen_3_1::MakeHint()
{
    // The inner lambda copies x, y and the text pointer, since the outer call's parameters are
    // gone when the hint runs. Only the pointer is copied, so the text must outlive it, as a
    // literal does.
    const auto effectAt = [this](int x, int y, const char* text) {
        return [this, x, y, text] {
            if (m_pHint)
                m_pHint->ShowHintEffect(x, y, 0);
            ShowHintWindowText(gLocTable.Get(TextGroup(), text));
            return true;
        };
    };
    const auto effectOn = [this](const char* widget, const char* text) {
        return [this, widget, text] {
            HintAtSceneWidget(*this, widget);
            ShowHintWindowText(gLocTable.Get(TextGroup(), text));
            return true;
        };
    };
    const auto comment = [this](const char* text) {
        return [this, text] {
            ShowHintWindowText(gLocTable.Get(TextGroup(), text));
            return true;
        };
    };
    const auto location = [] {
        GetLocation3Hint();
        return true;
    };
    const auto always = [] { return true; };
    const auto has = [this](const char* item) { return m_pInventory && m_pInventory->HasItem(item); };
    // A null generator counts as code not set and cut-out not taken, so the hints about the number
    // stay open.
    auto* generator = gGameApp ? dynamic_cast<TScreen_3_3*>(gGameApp->GetScene(STATE_SCREEN_3_3)) : nullptr;
    const int hut = SceneCurState(STATE_SCREEN_3_2);
    const int mine = SceneCurState(STATE_SCREEN_3_5);
    const char* lookHere = "It's a good idea to look here...";

    if (HintHiddenObject() || HintPickableObject())
        return true;
    if (m_bZoom1)
        return GiveFirstHint({
            {[&] {
                 // With the valve in the inventory, not yet set, and no drum found, the bracket is
                 // false and the valve row gets its turn. Once the drum is found, the number is
                 // hinted at until the generator's code is set.
                 return !(generator && generator->IsSafeCodeSet()) &&
                        (m_bDrumFound || (!has("inventory_valve") && !m_bValveSet));
             },
             effectAt(400, 160, "Hm, strange number... It may mean something...")},
            {[&] { return m_bDrumFound; }, location},
            {[&] { return !m_bValveSet && has("inventory_valve"); },
             effectAt(539, 235, "It seems I need to set the valve here...")},
            {[&] { return !m_bValveSet; }, location},
            {[&] { return !m_bValveTurned; }, effectAt(539, 235, "It seems I need to turn valve...")},
            {always, location},
        });
    // The conditions refer to this method's locals, so they may run only during this call. In the
    // hut row, hut 1 points there for the first search, and hut 3 does so once mine is 1, when the
    // second search is due; hut 3 with mine 0, or hut 5, falls through to the rows below.
    return GiveFirstHint({
        {[&] { return !m_bFishFound; }, effectOn("Target_Zoom2", lookHere)},
        {[&] { return !m_bScrewdriwerFound; }, effectOn("Target_Zoom3", lookHere)},
        {[&] { return hut <= 1 || ((hut == 3 || hut == 4) && mine >= 1); }, effectOn("Target_S0301", lookHere)},
        {[&] { return !(generator && generator->m_bCutOutTaken); },
         effectOn("Target_Tube", "I see some strange number. Closer look will help consider it better.")},
        {[&] { return !m_bDrumFound && (m_bValveSet || has("inventory_valve")); },
         effectAt(930, 440, "It seems there can be something in the pipe...")},
        {[&] { return !m_bDrumFound; }, location},
        {[&] { return !m_bMapUsed && has("inventory_map31"); }, comment("It's a good time to use the map here...")},
        {[&] { return !m_bMapUsed; }, location},
        {[&] { return !m_bShovelUsed; }, effectOn("Target_Shovel", "Something is dug here.")},
        {always, location},
    });
}
