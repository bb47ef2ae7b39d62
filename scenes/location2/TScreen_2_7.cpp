/*
 * Lets the player put a cross-bow together from loose parts and keeps the stages of that work. A
 * click on a "!" widget starts the carrying, Update moves the part with the mouse, and the next
 * mouse-down goes through DropPart, which places it or returns it. Placed parts open the later
 * stages: the two halves offer the arrow, the arrow and the body together offer the rope, and the
 * rope offers the finished bow. The flags and m_PartPlaces hold all the progress that is saved,
 * and RefreshVisuals derives the widgets from them.
 */
#include "scenes/location2/TScreen_2_7.h"

#include <cmath>

#include "core/VyrnUtil.h"
#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/THintManager.h"
#include "hogame/THintWindow.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"
#include "widgets/WidgetManager.h"

namespace {

constexpr const char* kTextGroup = "screen_2_7";
const Location2Row kRow = {
    .name = "Screen_2_7",
    .textGroup = kTextGroup,
    .tasks = SceneTasks::Location2,
    .mainLayout = "screen\\screen_2_7\\layout.xml",
    .backgroundLoop = 66,
};

constexpr const char* kSkipCallback = "S27_SKIP";
constexpr const char* kCrossBow = "arbalet_complete";
constexpr const char* kCrossBowItem = "inventory_arbalet";
constexpr int kHandCursor = 14;
constexpr int kArrowCursor = 1;
constexpr int kWolfSound = 73;

// a_p1 is missing here and in m_PartPlaces because it is not carried: RefreshVisuals only hides it
// with the rest once the bow is finished.
constexpr const char* kBodyParts[] = {"a_p2", "a_p3", "a_p4", "a_p5"};

THintManager* HintManager() { return gGameApp ? gGameApp->m_HintManager.get() : nullptr; }

int IntOf(const std::string& widget, const char* property)
{
    hxWidget* found = gLayoutManager ? gLayoutManager->FindWidget(widget) : nullptr;
    return found ? found->GetIntByName(property) : 0;
}

void SetInt(const std::string& widget, const char* property, int value)
{
    SetSceneProperty(widget, property, std::to_string(value));
}

} // namespace

// Each key names two widgets: "!a_p2" is the part lying in the scene, "a_p2" the same part carried
// or placed. The numbers are the Left and Top of the second one on the bow.
TScreen_2_7::TScreen_2_7() : TLocation2Screen(kRow)
{
    m_PartPlaces = {{"a_p2", {false, 264, 29}},   {"a_p3", {false, 278, 257}},     {"a_p4", {false, 166, 317}},
                    {"a_p5", {false, 351, 343}},  {"arrow_p1", {false, 366, 554}}, {"arrow_p2", {false, 727, 399}}};
    using Fn = void (TScreen_2_7::*)(void*);
    static constexpr const char* kNames[1] = {kSkipCallback};
    static constexpr Fn kHandlers[1] = {&TScreen_2_7::OnSkip};
    m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
}

bool TScreen_2_7::Placed(const char* part) const
{
    const auto found = m_PartPlaces.find(part);
    return found != m_PartPlaces.end() && found->second.bPlaced;
}

bool TScreen_2_7::BodyPlaced() const
{
    for (const char* part : kBodyParts)
        if (!Placed(part))
            return false;
    return true;
}

void TScreen_2_7::AddRecords()
{
    for (const auto& [part, place] : m_PartPlaces)
        AddTargetObject("!" + part, kHandCursor);
}

void TScreen_2_7::AfterRestore()
{
    // Emptied first, since the sound is added at each restore and would otherwise pile up in the
    // list.
    m_AmbientSounds.m_entries.clear();
    m_AmbientSounds.Add(kWolfSound, 20.0f, 60.0f, 0.0f);
    m_AmbientSounds.Start();
}

// Every entry starts the skip's wait again, even with the bow already built.
void TScreen_2_7::AfterEntry()
{
    // Only a state of 0 is raised; a later state is kept.
    if (m_iCurState == 0)
        m_iCurState = 1;
    if (THintManager* manager = HintManager())
        manager->StartSkipMode(kSkipCallback);
    RefreshVisuals();
}

void TScreen_2_7::Leave()
{
    TGameScreen::Leave();
    // A part still in hand is forgotten here. It was never marked as placed, so the saved state
    // does not count it either.
    m_strDraggedPart.clear();
}

void TScreen_2_7::ShowTask()
{
    if (THintWindow* window = GameHintWindow())
        window->ShowTaskWindow(
            {gLocTable.Get(kTextGroup, "I need to set all parts on their place to make a working cross-bow...")},
            true);
}

// The carried part hangs on the mouse by its reference point.
void TScreen_2_7::Update()
{
    UpdateStencils();
    m_AmbientSounds.Update();
    // Stencils and sounds are updated before this test, so they run on whether or not a part is
    // carried.
    if (!gGameApp || gGameApp->m_iState != STATE_SCREEN_2_7 || m_strDraggedPart.empty())
        return;
    if (m_pCursor)
        m_pCursor->SetKind(kHandCursor);
    SetSceneProperty(m_strDraggedPart, "Color", "0xffffffff");
    const int mouseY = gGameApp->m_pWidgetManager ? gGameApp->m_pWidgetManager->m_iMouseY : 0;
    // With the mouse at 400 and a PointerX of 30 the part's Left becomes 370. OnMouseDown measures
    // the drop from this corner, not from the mouse.
    SetInt(m_strDraggedPart, "Left", GetMouseX() - IntOf(m_strDraggedPart, "PointerX"));
    SetInt(m_strDraggedPart, "Top", mouseY - IntOf(m_strDraggedPart, "PointerY"));
}

void TScreen_2_7::OnTargetClick(hxWidget* widget)
{
    // One part at a time: while something is carried, a click on another part is ignored.
    if (!widget || !m_strDraggedPart.empty())
        return;
    const std::string name = widget->GetName();
    if (name.find("!a_p") == std::string::npos && name.find("!arrow_p") == std::string::npos)
        return;
    // A layout can make any widget a target: a part the table lacks has no place to go.
    if (!m_PartPlaces.count(name.substr(1)))
        return;
    widget->SetValueByName("Visible", "0", 0);
    m_strDraggedPart = name.substr(1);
    DebugPrint("%s\n", m_strDraggedPart.c_str());
    // Places the part under the mouse at once, not at the next update.
    Update();
}

bool TScreen_2_7::OnMouseDown(int x, int y, int button, int clickCount)
{
    if (!m_strDraggedPart.empty()) {
        const PartPlace& place = m_PartPlaces[m_strDraggedPart];
        // For a_p3, whose place is (278, 257), a drop at (308, 297) is off by 30 and 40, a
        // distance of exactly 50, and still snaps in. One pixel farther it goes back to where it
        // lay.
        const double d = std::hypot(IntOf(m_strDraggedPart, "Left") - place.x, IntOf(m_strDraggedPart, "Top") - place.y);
        if (d > kSnapDistance)
            DropPart(false);
        // The legs hold only once the middle part is on.
        else if ((m_strDraggedPart != "a_p4" && m_strDraggedPart != "a_p5") || Placed("a_p3"))
            DropPart(true);
    }
    return m_pInventory ? m_pInventory->OnMouseDown(x, y, button, clickCount) : false;
}

void TScreen_2_7::DropPart(bool onPlace)
{
    const std::string part = m_strDraggedPart;
    // Cleared before anything else, so that Update stops moving the part; the copy above keeps the
    // name for the rest of the method.
    m_strDraggedPart.clear();
    if (m_pCursor)
        m_pCursor->SetKind(kArrowCursor);
    if (!onPlace) {
        SetSceneProperty(part, "Color", "0x00ffffff");
        SetSceneVisible("!" + part, true);
        return;
    }
    m_PartPlaces[part].bPlaced = true;
    if (Placed("arrow_p1") && Placed("arrow_p2"))
        AddUsableObject("arrow", "target_arrow", true, kHandCursor, false);
    // The bow can be completed from two sides. Here the arrow was on first and a body part came
    // last; OnUsableObjectUsed covers the arrow coming last.
    if (m_arrowPlaced && BodyPlaced()) {
        m_arbaletComplete = true;
        OfferRope();
    }
    RefreshVisuals();
}

void TScreen_2_7::OfferRope() { AddUsableObject("rope_1", "rope_target", true, kHandCursor, false); }

void TScreen_2_7::OfferCrossBow()
{
    AddPickableObject(kCrossBow, kCrossBowItem, gLocTable.GetHOItem("Arbalet"), true, false);
}

// The arrow may be used before the body is whole. Then only m_arrowPlaced is set, and the rope
// waits until DropPart places the last body part.
void TScreen_2_7::OnUsableObjectUsed(UsableObject* record)
{
    if (record && record->widgetName == "arrow" && record->onWidgetName == "target_arrow") {
        m_arrowPlaced = true;
        if (BodyPlaced()) {
            m_arbaletComplete = true;
            THiddenObjectGame::OnUsableObjectUsed(record);
            OfferRope();
            RefreshVisuals();
        } else {
            RefreshVisuals();
            THiddenObjectGame::OnUsableObjectUsed(record);
        }
        return;
    }
    if (record && record->widgetName == "rope_1" && record->onWidgetName == "rope_target") {
        m_ropeInstalled = true;
        OfferCrossBow();
        if (THintManager* manager = HintManager())
            manager->EndSkipMode();
        RefreshVisuals();
    }
    THiddenObjectGame::OnUsableObjectUsed(record);
}

void TScreen_2_7::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    if (record && record->widgetName == kCrossBow)
        FadeOutToState(STATE_SCREEN_2_2);
    THiddenObjectGame::OnPickableObjectClick(widget, record);
}

// Sets every flag the normal course would have set, removes both targets still waiting for an item
// and frees the cursor from what it holds. It ends at the same point as installing the rope, with
// the finished bow on offer.
void TScreen_2_7::OnSkip(void*)
{
    if (THintManager* manager = HintManager())
        manager->EndSkipMode();
    for (auto& [part, place] : m_PartPlaces)
        place.bPlaced = true;
    for (const char* target : {"target_arrow", "rope_target"}) {
        RemoveTargetObject(target);
        if (m_pCursor) {
            m_pCursor->AttachWidget(nullptr, 0, false);
            m_pCursor->CancelRelease();
        }
        RefreshObjectWidgets();
    }
    m_arrowPlaced = true;
    m_arbaletComplete = true;
    m_ropeInstalled = true;
    OfferCrossBow();
    RefreshVisuals();
}

// The stages are applied in the order of play, and each one overrides widgets shown by the one
// before: the halves give way to the arrow, the arrow to arrow_ready, and everything to the
// finished bow. Running it again from the same flags gives the same picture, so it also serves
// after a load.
void TScreen_2_7::RefreshVisuals()
{
    RefreshObjectWidgets();
    for (const auto& [part, place] : m_PartPlaces) {
        if (!place.bPlaced)
            continue;
        SetSceneVisible("!" + part, false);
        SetSceneVisible(part, true);
        SetSceneProperty(part, "Color", "0xffffffff");
        SetInt(part, "Left", place.x);
        SetInt(part, "Top", place.y);
    }
    if (Placed("arrow_p1") && Placed("arrow_p2")) {
        for (const char* half : {"arrow_p1", "arrow_p2", "arrow_p3"})
            SetSceneVisible(half, false);
        SetSceneVisible("arrow", true);
        SetSceneVisible("target_arrow", true);
    }
    if (m_arrowPlaced) {
        SetSceneVisible("arrow", false);
        SetSceneVisible("target_arrow", false);
        SetSceneProperty("arrow_ready", "Color", "0xffffffff");
        SetSceneVisible("rope_target", true);
    }
    if (!m_ropeInstalled)
        return;
    SetSceneVisible("rope_1", false);
    SetSceneVisible("rope_target", false);
    if (!m_arbaletComplete || !m_arrowPlaced)
        return;
    for (const auto& [part, place] : m_PartPlaces)
        if (place.bPlaced) {
            SetSceneVisible(part, false);
            SetSceneVisible("!" + part, false);
        }
    SetSceneVisible("a_p1", false);
    SetSceneVisible("arrow_ready", false);
    SetSceneVisible(kCrossBow, true);
}

void TScreen_2_7::WriteOwn(XmlElementRef scene)
{
    // The part's name is also the name its flag is saved under, so renaming a key in m_PartPlaces
    // would lose that part's progress in existing saves. The places themselves are not saved.
    for (const auto& [part, place] : m_PartPlaces)
        WriteStateFlag(scene, part.c_str(), place.bPlaced);
    WriteStateFlag(scene, "m_arrowPlaced", m_arrowPlaced);
    WriteStateFlag(scene, "m_arbaletComplete", m_arbaletComplete);
    WriteStateFlag(scene, "m_ropeInstalled", m_ropeInstalled);
}

void TScreen_2_7::ReadOwn(XmlElementRef scene)
{
    for (auto& [part, place] : m_PartPlaces)
        place.bPlaced = ReadStateFlag(scene, part.c_str());
    m_arrowPlaced = ReadStateFlag(scene, "m_arrowPlaced");
    m_arbaletComplete = ReadStateFlag(scene, "m_arbaletComplete");
    m_ropeInstalled = ReadStateFlag(scene, "m_ropeInstalled");
}
