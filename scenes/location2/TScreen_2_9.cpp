/*
 * A single table of ways drives the scene: AddRecords makes a clickable target of each row, and
 * OnTargetClick looks the clicked widget's name up in the same rows to find the state to fade to.
 * What the picture and the hint depend on is kept elsewhere, in the lion statue's scene and the
 * location's hint object, and is read afresh whenever RefreshVisuals or MakeHint runs.
 */
#include "scenes/location2/TScreen_2_9.h"

#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/THintWindow.h"
#include "hogame/TLocation2Hint.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneView.h"
#include "scenes/location2/TScreen_2_4.h"

namespace {

constexpr const char* kTextGroup = "screen_2_9";
const Location2Row kRow = {
    .name = "Screen_2_9",
    .textGroup = kTextGroup,
    .parent = STATE_SCREEN_2_2,
    .canGoBack = true,
    .listParentFolders = true,
    .tasks = SceneTasks::Location2,
    .mainLayout = "screen\\Screen_2_9\\layout.xml",
};

// The ways on, with the cursor each shows.
struct Way {
    const char* target;
    int cursor;
    GameState to;
};
// MakeHint repeats these target names as literals, so a renamed target has to be changed there
// too.
constexpr Way kWays[] = {
    {"Target_goto_back", 5, STATE_SCREEN_2_2},
    {"Target_Screen_2_4", 10, STATE_SCREEN_2_4},
    {"Target_Screen_2_5", 9, STATE_SCREEN_2_5},
};

constexpr const char* kExploreText = "Let's explore everything here.";

} // namespace

TScreen_2_9::TScreen_2_9() : TLocation2Screen(kRow) {}

void TScreen_2_9::AddRecords()
{
    for (const Way& way : kWays)
        AddTargetObject(way.target, way.cursor);
}

void TScreen_2_9::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    for (const Way& way : kWays)
        if (widget->GetName() == std::string(way.target)) {
            FadeOutToState(way.to);
            return;
        }
}

void TScreen_2_9::OnAllObjectsFound()
{
    EndHiddenObjectPhase(*this);
    m_iCurState = 2;
}

void TScreen_2_9::RefreshVisuals()
{
    RefreshObjectWidgets();
    // Without the app or a TScreen_2_4 to ask, statue is null and the head is hidden.
    const auto* statue = gGameApp ? dynamic_cast<TScreen_2_4*>(gGameApp->GetScene(STATE_SCREEN_2_4)) : nullptr;
    SetSceneVisible("lion_head", statue && statue->m_bLionHead);
}

// The way to the lion statue until the lever is taken, then the way to the statue in the snow until the
// propeller is; with both taken the location decides once the autogen is, else the statue again.
bool TScreen_2_9::MakeHint()
{
    TLocation2Hint* location = GameLocation2Hint();
    // The returned lambda keeps only the pointer to the name, so callers must pass strings that
    // outlive it, as the literals below do. A negative layer skips the effect, yet the text alone
    // still counts as a hint given.
    const auto pointAt = [this](const char* way) {
        return [this, way] {
            ShowHintWindowText(gLocTable.Get(kTextGroup, kExploreText));
            const SceneViewOrigin at = ViewOriginAtCentre(way);
            if (m_pHint && at.layer >= 0)
                m_pHint->ShowHintEffect(static_cast<int>(at.x), static_cast<int>(at.y), at.layer);
            return true;
        };
    };
    // A null location reads as false for every flag. The lever row then applies, and the autogen
    // row, which dereferences location, can only pass its condition when location exists.
    const auto flag = [location](bool TLocation2Hint::*member) { return location && location->*member; };
    return GiveFirstHint({
        {[&] { return !flag(&TLocation2Hint::m_bLeverPicked); }, pointAt("Target_Screen_2_4")},
        {[&] { return !flag(&TLocation2Hint::m_bPropellerPicked); }, pointAt("Target_Screen_2_5")},
        {[&] { return flag(&TLocation2Hint::m_bAutogenPicked); }, [location] { return location->MakeHint(); }},
        {nullptr, pointAt("Target_Screen_2_4")},
    });
}
