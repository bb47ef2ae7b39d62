// The "HiddenObjectGame" element of a scene's state: the stage, the fly-out points, every record and
// the flights that were under way, so a scene left in the middle of a find lands it when entered again.
#include "hogame/THiddenObjectGame.h"

#include "files/LocTable.h"
#include "hogame/TGameScreen.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxWidget.h"

namespace {

const char* Flag(bool b) { return b ? "1" : "0"; }

// A missing attribute reads as an empty string; building a std::string from its null pointer would
// be undefined behaviour.
std::string Text(XmlElementRef e, const char* name)
{
    const char* value = e.Attribute(name);
    return value ? value : "";
}

// Any number other than 0 counts as set, so the "1" and "0" that Flag writes come back unchanged.
bool ReadFlag(XmlElementRef e, const char* name) { return ReadStateInt(e, name) != 0; }

// With needsObject set, particles are written only beside an animation, so a hidden object's
// element does not get particles alone. Hints pass false, and their particles are written even
// when the animation is gone.
void SaveFlight(XmlElementRef parent, AnimationContainer* animation, AnimationContainer* particles, bool needsObject)
{
    if (animation)
        animation->SaveState("Animation", parent);
    if (particles && (animation || !needsObject))
        particles->SaveState("PAnimation", parent);
}

} // namespace

// Writes the records of each kind as a run of sibling elements that Load finds by name, so the
// kinds may stand in any order while records of one kind keep theirs. Element and attribute names
// must match those in Load; a name changed only here reads as missing there. Tasks are written
// without their flights.
void THiddenObjectGame::Save(XmlElementRef parent)
{
    if (!parent)
        return;
    XmlElementRef e = parent.AppendChild("HiddenObjectGame");
    e.SetAttribute("flyOut_x", flyOut_x);
    e.SetAttribute("flyOut_y", flyOut_y);
    e.SetAttribute("inventory_flyOut_x", inventory_flyOut_x);
    e.SetAttribute("inventory_flyOut_y", inventory_flyOut_y);
    e.SetAttribute("bGameEndCalled", Flag(bGameEndCalled));
    e.SetAttribute("m_iCurState", m_iCurState);
    for (const HiddenObject& r : m_HiddenObjects) {
        XmlElementRef x = e.AppendChild("HiddenObject");
        x.SetAttribute("count", r.count);
        // The name goes through wide text to UTF-8, and Load runs the two steps backwards. The
        // round trip has to give the same string, because records are looked up by display name.
        x.SetAttribute("displayName", WideToUtf8(AnsiToWide(r.displayName)).c_str());
        x.SetAttribute("sortOrder", r.sortOrder);
        for (int i = 0; i < r.count; ++i) {
            XmlElementRef sub = x.AppendChild("SubObject");
            // A pointer cannot be kept in the state, so the widget is stored by name; a place
            // without a widget gets an empty name.
            sub.SetAttribute("Widget", r.Widget[i] ? r.Widget[i]->GetName() : "");
            sub.SetAttribute("InventoryWidget", r.InventoryWidget[i].c_str());
            sub.SetAttribute("bAccesible", Flag(r.bAccesible[i]));
            sub.SetAttribute("bVisible", Flag(r.bVisible[i]));
            sub.SetAttribute("bFound", Flag(r.bFound[i]));
            sub.SetAttribute("bHasDependency", Flag(r.bHasDependency[i]));
            sub.SetAttribute("bHandCursor", Flag(r.bHandCursor[i]));
            SaveFlight(sub, r.Animation[i], r.PAnimation[i], true);
        }
    }
    for (const TargetObject& t : m_TargetObjects) {
        XmlElementRef x = e.AppendChild("TargetObject");
        x.SetAttribute("Widget", t.Widget.c_str());
        x.SetAttribute("Cursor", t.Cursor);
    }
    for (const HideObject& h : m_HideObjects) {
        XmlElementRef x = e.AppendChild("HideObject");
        x.SetAttribute("Widget", h.Widget.c_str());
    }
    for (const StencilObject& s : m_StencilObjects) {
        XmlElementRef x = e.AppendChild("StencilObject");
        x.SetAttribute("InventoryWidget", s.InventoryWidget.c_str());
        x.SetAttribute("Widget", s.Widget.c_str());
    }
    for (const PickableObject& p : m_PickableObjects) {
        XmlElementRef x = e.AppendChild("PickableObject");
        x.SetAttribute("widgetName", p.widgetName.c_str());
        x.SetAttribute("invWidgetName", p.invWidgetName.c_str());
        x.SetAttribute("invName", p.invName.c_str());
        x.SetAttribute("bVisible", Flag(p.bVisible));
        x.SetAttribute("bHidden", Flag(p.bHidden));
    }
    for (const UsableObject& u : m_UsableObjects) {
        XmlElementRef x = e.AppendChild("UsableObject");
        x.SetAttribute("widgetName", u.widgetName.c_str());
        x.SetAttribute("onWidgetName", u.onWidgetName.c_str());
        x.SetAttribute("bVisible", Flag(u.bVisible));
        x.SetAttribute("bHidden", Flag(u.bHidden));
        x.SetAttribute("cursor_kind", u.cursor_kind);
    }
    for (const TaskObject& t : m_TaskObjects) {
        XmlElementRef x = e.AppendChild("TaskObject");
        x.SetAttribute("widgetName", t.widgetName.c_str());
        x.SetAttribute("taskItemName", t.taskItemName.c_str());
        x.SetAttribute("bVisible", Flag(t.bVisible));
        x.SetAttribute("bHidden", Flag(t.bHidden));
    }
    for (const std::string& name : taskObjectsFoundList) {
        XmlElementRef x = e.AppendChild("taskObjectsFoundList");
        x.SetAttribute("name", name.c_str());
    }
    for (const HintObject& h : m_HintObjects) {
        XmlElementRef x = e.AppendChild("HintObject");
        x.SetAttribute("widgetName", h.widgetName.c_str());
        x.SetAttribute("bVisible", Flag(h.bVisible));
        x.SetAttribute("bHidden", Flag(h.bHidden));
        SaveFlight(x, h.Animation, h.PAnimation, false);
    }
    for (const std::string& name : hintObjectsFoundList) {
        XmlElementRef x = e.AppendChild("hintObjectsFoundList");
        x.SetAttribute("name", name.c_str());
    }
}

// With flagsOnly just m_iCurState is taken over, and records, callbacks and flights stay
// untouched. A full load undoes the old records in a fixed order, unbind, release, clear, because
// the widget names, animation pointers and particle layout ids are read from the records
// themselves. Then it rebuilds the lists, restarts the saved flights and refreshes the widgets
// last.
void THiddenObjectGame::Load(XmlElementRef parent, bool flagsOnly)
{
    XmlElementRef e = parent.FirstChildElement("HiddenObjectGame");
    if (flagsOnly) {
        // An element without the attribute leaves the current stage as it is.
        if (e && e.Attribute("m_iCurState"))
            m_iCurState = ReadStateInt(e, "m_iCurState");
        return;
    }
    // Bindings are undone while the records still hold the widget names; after the lists are
    // cleared, the loops here would find nothing to unbind.
    ClearObjectCallbacks(true, true);
    for (const PickableObject& p : m_PickableObjects)
        UnbindWidget(p.widgetName);
    for (const UsableObject& u : m_UsableObjects)
        UnbindWidget(u.widgetName);
    for (const HintObject& h : m_HintObjects)
        UnbindWidget(h.widgetName);
    // Flights of the records about to go end here, without landing.
    for (HiddenObject& r : m_HiddenObjects)
        for (int i = 0; i < r.count; ++i) {
            // The pointer is not reset after the release, because the whole record goes with the
            // clear below; nothing in between may use it.
            if (r.Animation[i] && gAnimationManager)
                gAnimationManager->ReleaseAnimation(r.Animation[i]);
            if (r.PAnimation[i] && gAnimationManager)
                gAnimationManager->ReleaseAnimation(r.PAnimation[i]);
            // Only an id above 0 stands for a loaded particle layout, so 0 and negative values are
            // skipped.
            if (r.ParticleLayout[i] > 0 && gLayoutManager)
                gLayoutManager->UnloadParticleLayout(r.ParticleLayout[i]);
        }
    // A task's flight is not resumed by this load, since Save writes none for tasks.
    for (TaskObject& t : m_TaskObjects) {
        if (t.Animation && gAnimationManager)
            gAnimationManager->ReleaseAnimation(t.Animation);
        if (t.PAnimation && gAnimationManager)
            gAnimationManager->ReleaseAnimation(t.PAnimation);
        if (t.ParticleLayout > 0 && gLayoutManager)
            gLayoutManager->UnloadParticleLayout(t.ParticleLayout);
    }
    for (HintObject& h : m_HintObjects) {
        if (h.Animation && gAnimationManager)
            gAnimationManager->ReleaseAnimation(h.Animation);
        if (h.PAnimation && gAnimationManager)
            gAnimationManager->ReleaseAnimation(h.PAnimation);
        if (h.ParticleLayout > 0 && gLayoutManager)
            gLayoutManager->UnloadParticleLayout(h.ParticleLayout);
    }
    // The code below appends to these lists, so one left out here would keep its old entries
    // beside the loaded ones.
    m_HiddenObjects.clear();
    m_HideObjects.clear();
    m_StencilObjects.clear();
    m_TargetObjects.clear();
    m_PickableObjects.clear();
    m_UsableObjects.clear();
    m_TaskObjects.clear();
    m_HintObjects.clear();
    taskObjectsFoundList.clear();
    hintObjectsFoundList.clear();
    // Without its element the scene keeps the cleared records.
    if (!e)
        return;

    // Read only after the check for the element, so a scene without saved state keeps its fly-out
    // points, stage and end flag.
    flyOut_x = ReadStateInt(e, "flyOut_x");
    flyOut_y = ReadStateInt(e, "flyOut_y");
    inventory_flyOut_x = ReadStateInt(e, "inventory_flyOut_x");
    inventory_flyOut_y = ReadStateInt(e, "inventory_flyOut_y");
    m_iCurState = ReadStateInt(e, "m_iCurState");
    bGameEndCalled = ReadFlag(e, "bGameEndCalled");

    for (XmlElementRef x = e.FirstChildElement("HiddenObject"); x; x = x.NextSiblingElement("HiddenObject")) {
        const int count = ReadStateInt(x, "count");
        const std::string raw = Text(x, "displayName");
        const std::string displayName = WideToAnsi(Utf8ToWide(raw));
        const int sortOrder = ReadStateInt(x, "sortOrder");
        // No more places than the record holds, nor than the element has.
        int n = 0;
        // n counts the elements read, not the places added, as continue still runs ++n. With a
        // count of 3 but two SubObject elements, the loop ends after two.
        for (XmlElementRef sub = x.FirstChildElement("SubObject"); sub && n < count && n < kMaxSubObjects;
             sub = sub.NextSiblingElement("SubObject"), ++n) {
            // The record's count before the call shows afterwards whether the place was added. For
            // a new name before is 0 and the first place makes count 1, so index is 0; the next
            // one sees before 1, count 2 and index 1. n cannot serve as the index: a refused
            // place, or a second element with the same display name, would make the two differ.
            const int existing = FindHiddenObject(displayName);
            const int before = existing < 0 ? 0 : m_HiddenObjects[static_cast<size_t>(existing)].count;
            AddHiddenObject(displayName, Text(sub, "Widget"), sortOrder, Text(sub, "InventoryWidget"),
                            ReadFlag(sub, "bAccesible"), ReadFlag(sub, "bVisible"), ReadFlag(sub, "bFound"),
                            ReadFlag(sub, "bHasDependency"));
            // Looked up again because the call may have created the record or moved the list's
            // storage, so neither the earlier index nor a reference taken before it would do.
            // AddHiddenObject has to leave a record under this name, as a negative index is not
            // checked for here.
            HiddenObject& record = m_HiddenObjects[static_cast<size_t>(FindHiddenObject(displayName))];
            // A place the record had no room for has no flight to resume.
            if (record.count == before || !sub.FirstChildElement("Animation"))
                continue;
            const int index = record.count - 1;
            // The place is collected again to get its animation containers, and LoadState then
            // puts the saved progress into them. The finish callbacks are handed over here because
            // the saved element cannot hold them. Each container is tested, as collecting may
            // leave either one null.
            CollectHiddenObject(record, index);
            if (record.Animation[index])
                record.Animation[index]->LoadState(
                    sub, "Animation", MakeCallback(this, &THiddenObjectGame::OnFlyOutFinished));
            if (record.PAnimation[index])
                record.PAnimation[index]->LoadState(
                    sub, "PAnimation",
                    MakeCallback(this, &THiddenObjectGame::OnFlyOutParticlesFinished));
        }
    }
    // A missing "Cursor" falls back to 1, the same kind the targets' mouse leave callback sets.
    for (XmlElementRef x = e.FirstChildElement("TargetObject"); x; x = x.NextSiblingElement("TargetObject"))
        AddTargetObject(Text(x, "Widget"), x.Attribute("Cursor") ? ReadStateInt(x, "Cursor") : 1);
    for (XmlElementRef x = e.FirstChildElement("HideObject"); x; x = x.NextSiblingElement("HideObject"))
        m_HideObjects.push_back({Text(x, "Widget")});
    for (XmlElementRef x = e.FirstChildElement("StencilObject"); x; x = x.NextSiblingElement("StencilObject"))
        AddStencilObject(Text(x, "InventoryWidget"), Text(x, "Widget"));
    for (XmlElementRef x = e.FirstChildElement("PickableObject"); x; x = x.NextSiblingElement("PickableObject"))
        AddPickableObject(Text(x, "widgetName"), Text(x, "invWidgetName"), Text(x, "invName"), ReadFlag(x, "bVisible"),
                          ReadFlag(x, "bHidden"));
    for (XmlElementRef x = e.FirstChildElement("TaskObject"); x; x = x.NextSiblingElement("TaskObject"))
        AddTaskObject(Text(x, "widgetName"), Text(x, "taskItemName"), ReadFlag(x, "bVisible"), ReadFlag(x, "bHidden"));
    for (XmlElementRef x = e.FirstChildElement("HintObject"); x; x = x.NextSiblingElement("HintObject")) {
        const std::string name = Text(x, "widgetName");
        AddHintObject(name, ReadFlag(x, "bVisible"), ReadFlag(x, "bHidden"));
        if (!x.FirstChildElement("Animation"))
            continue;
        // The record just added is found by its widget name. The first match takes the flight, and
        // the break keeps another record of that name from being collected as well.
        for (HintObject& h : m_HintObjects)
            if (h.widgetName == name) {
                CollectHintObject(gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr, h);
                if (h.Animation)
                    h.Animation->LoadState(
                        x, "Animation", MakeCallback(this, &THiddenObjectGame::OnFlyOutFinished));
                if (h.PAnimation)
                    h.PAnimation->LoadState(
                        x, "PAnimation",
                        MakeCallback(this, &THiddenObjectGame::OnFlyOutParticlesFinished));
                break;
            }
    }
    // The cursor kind comes before the hidden flag in the call, though Save writes it last;
    // attributes are read by name, so only the argument order matters.
    for (XmlElementRef x = e.FirstChildElement("UsableObject"); x; x = x.NextSiblingElement("UsableObject"))
        AddUsableObject(Text(x, "widgetName"), Text(x, "onWidgetName"), ReadFlag(x, "bVisible"),
                        ReadStateInt(x, "cursor_kind"), ReadFlag(x, "bHidden"));
    for (XmlElementRef x = e.FirstChildElement("taskObjectsFoundList"); x;
         x = x.NextSiblingElement("taskObjectsFoundList"))
        taskObjectsFoundList.push_back(Text(x, "name"));
    for (XmlElementRef x = e.FirstChildElement("hintObjectsFoundList"); x;
         x = x.NextSiblingElement("hintObjectsFoundList"))
        hintObjectsFoundList.push_back(Text(x, "name"));
    // Comes last so that it sees the full set of records; the returns for flagsOnly and for a
    // missing element leave without it.
    RefreshObjectWidgets();
}
