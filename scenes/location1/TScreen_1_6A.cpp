/*
 * Runs a find-the-differences scene that hands over the dull machete and leads on to the next
 * scene. The constructor passes the scene's row to the base class, and AddRecords fills the object
 * list. Clicks on objects go straight to THiddenObjectGame. When the list is done,
 * OnAllObjectsFound shows the found window and puts the machete into the inventory, and closing
 * that window calls OnFoundWindowClosed, which fades to STATE_SCREEN_1_6B. Update and
 * StartAmbience share m_AmbientSounds.
 */
#include "scenes/location1/TScreen_1_6A.h"

#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "hogame/MenuFadeOut.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneState.h"

namespace {

constexpr const char* kTextGroup = "screen_1_6a";
constexpr SceneRow kRow = {.name = "Screen_1_6A",
                           .textGroup = kTextGroup,
                           .parent = STATE_SCREEN_1_5,
                           .canGoBack = true,
                           .tasks = SceneTasks::Location1,
                           .folders = {"screen\\Screen_1_6a"},
                           .neighbours = {STATE_SCREEN_1_5, STATE_SCREEN_1_6B},
                           // The folder is "Screen_1_6a"; the file is asked for with a capital A.
                           .mainLayout = "screen\\Screen_1_6A\\layout.xml",
                           .zoomFrames = true,
                           .layerRects = true};
constexpr const char* kMachete = "inventory_machete_dull";
constexpr int kDifferences = 11;

} // namespace

TScreen_1_6A::TScreen_1_6A() : TLocationScreen(kRow, LocationEntry::Location1) { m_bBItemLayout = true; }

void TScreen_1_6A::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    THiddenObjectGame::OnPickableObjectClick(widget, record);
}

void TScreen_1_6A::OnUsableObjectClick(hxWidget* widget) { THiddenObjectGame::OnUsableObjectClick(widget); }

void TScreen_1_6A::AddRecords()
{
    // Four empty lines, then one "Difference" with twelve places to find.
    for (const char* placeholder : {"*1", "*2", "*3", "*4"})
        AddHiddenObject(placeholder, "scr16a_temp", 0, "", true, true, false, false);
    const std::string difference = LOC_GET_SCRSTRING(kTextGroup, "Difference");
    // Makes item_1 to item_11; the machete below is the twelfth under the same text. A change of
    // kDifferences must be matched by the 12 given to KeepRandomHiddenObjects.
    for (int i = 1; i <= kDifferences; ++i)
        AddHiddenObject(difference, "item_" + std::to_string(i), 0, "", true, true, false, false);
    AddHiddenObject(difference, "machete_dull", 0, "", true, true, false, false);
    KeepRandomHiddenObjects(12);
}

void TScreen_1_6A::StartAmbience() { StartLocation1Ambience(m_AmbientSounds); }

void TScreen_1_6A::AfterEntry() { RefreshObjectWidgets(); }

void TScreen_1_6A::Update() { UpdateSceneFrame(*this, m_AmbientSounds); }

void TScreen_1_6A::OnAllObjectsFound()
{
    // Lets the ending run once: m_iCurState becomes 1 at the bottom, so a second call returns here
    // and adds no second machete.
    if (m_iCurState != 0)
        return;
    EndHiddenObjectPhase(*this);
    if (gGameApp)
        gGameApp->m_FoundWindow.Show({kMachete}, MakeFunctor(&TScreen_1_6A::OnFoundWindowClosed));
    if (m_pInventory)
        m_pInventory->AddItem(gLocTable.GetHOItem("Raw Machette"), kMachete, 0, true, true);
    m_iCurState = 1;
}

// Unlike GoBack this does not wait for a running fade-out: the found window closes only once.
void TScreen_1_6A::OnFoundWindowClosed(void*) { FadeOutToState(STATE_SCREEN_1_6B); }

// ---- state element ----

TSceneScreen::MemberList TScreen_1_6A::Members()
{
    return {{"m_bZoom1", &m_bZoom1}};
}
