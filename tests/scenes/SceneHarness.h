#pragma once
// A scene of location 1 at hand on the sample data: the camp views' harness with the scene found by its
// state, items given and held, its targets and pickable objects answered as their callbacks answer
// them, animations run out, and an attribute of its element in the saved profile read back.
#include <string>

#include <tinyxml.h>

#include "hogame/TLocation1Hint.h"
#include "scenes/GameHarness.h"

namespace scenetest {

template <class SceneClass, GameState kState>
class SceneHarness : public gametest::GameHarness {
protected:
    SceneClass* TheScene() { return dynamic_cast<SceneClass*>(app->GetScene(kState)); }
    TLocation1Hint* Location() { return dynamic_cast<TLocation1Hint*>(app->m_pLocation1Hint.get()); }

    // An item put into the strip and taken on the cursor.
    void Give(const char* item) { app->m_Inventory.AddItem(item, item, 0, false, false); }
    void HoldNew(const char* item)
    {
        Give(item);
        Hold(item);
    }
    void Hold(const std::string& item)
    {
        hxWidget* widget = gLayoutManager->FindWidget(item);
        ASSERT_NE(widget, nullptr) << item;
        TheScene()->OnItemClick(widget);
        Run(30);
    }
    std::string HeldName()
    {
        hxWidget* held = Held();
        return held ? held->GetName() : "";
    }
    // The scene's answer to a click on one of its targets.
    void Target(const std::string& name)
    {
        hxWidget* w = gLayoutManager->FindWidget(name);
        ASSERT_NE(w, nullptr) << name;
        TheScene()->OnTargetClick(w);
    }
    const TargetObject* TargetRecord(const std::string& name)
    {
        for (const TargetObject& t : TheScene()->m_TargetObjects)
            if (t.Widget == name)
                return &t;
        return nullptr;
    }
    int PickableRecords(const std::string& widget)
    {
        int n = 0;
        for (const PickableObject& p : TheScene()->m_PickableObjects)
            n += p.widgetName == widget;
        return n;
    }
    bool PickableShown(const std::string& widget)
    {
        for (const PickableObject& p : TheScene()->m_PickableObjects)
            if (p.widgetName == widget)
                return p.bVisible;
        return false;
    }
    // A click on a pickable object's widget, as its callback answers it.
    void Pick(const std::string& widget)
    {
        for (PickableObject& p : TheScene()->m_PickableObjects)
            if (p.widgetName == widget) {
                TheScene()->OnPickableObjectClick(gLayoutManager->FindWidget(widget), &p);
                return;
            }
        ADD_FAILURE() << "no pickable " << widget;
    }
    // Runs until the animation has ended.
    bool RunOut(const std::string& animation, int maxMs = 5000)
    {
        const bool ended = RunUntil([&] { return !Playing(animation); }, maxMs);
        Run(30);
        return ended;
    }

    // An attribute of the scene element "<scene>" of "<scene>_State" in the profile file on disk ("" when
    // the file, the element or the attribute is missing).
    std::string SavedAttribute(const std::string& scene, const char* name)
    {
        TiXmlDocument doc;
        if (!doc.LoadFile(profile.c_str()))
            return "";
        TiXmlElement* e = doc.RootElement();
        e = e ? e->FirstChildElement((scene + "_State").c_str()) : nullptr;
        e = e ? e->FirstChildElement(scene.c_str()) : nullptr;
        const char* v = e ? e->Attribute(name) : nullptr;
        return v ? v : "";
    }
};

} // namespace scenetest
