#pragma once
// The pyramid on the sample data: the door (scene 1_6B) with its stones, figures and sun disc, and
// the hall behind it (scene 1_9), each entered directly or from a fixture profile, with items held,
// targets answered and the scenes' elements of the profile read back.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "files/XmlTestAccess.h"
#include "hogame/THintManager.h"
#include "hogame/TLocation1Hint.h"
#include "scenes/GameHarness.h"
#include "scenes/location1/TScreen_1_6B.h"
#include "scenes/location1/TScreen_1_9.h"

namespace pyramidtest {

inline constexpr const char* kDoorLayout = "screen\\Screen_1_6B\\layout.xml";
inline constexpr const char* kFigure1Layout = "screen\\Screen_1_6B\\zoom_1\\layout.xml";
inline constexpr const char* kFigure2Layout = "screen\\Screen_1_6B\\zoom_2\\layout.xml";
inline constexpr const char* kDoorZoomLayout = "screen\\Screen_1_6B\\zoom_3\\layout.xml";
inline constexpr const char* kSunDiscIn = "screen\\Screen_1_6B\\zoom_3\\sun_disc_in.xml";
inline constexpr const char* kFadeOut = "screen\\fadeinfadeout\\fadeout_animation.xml";

// The clicks that bring the figure of that zoom (1 or 2) back into its pose from where it stands.
inline std::vector<std::string> PoseClicks(const BodyFigure& body, int zoom)
{
    static const char* const kLimbs[] = {"hand_l", "hand_r", "leg_l", "leg_r"};
    std::vector<std::string> clicks;
    for (int side = 0; side < BodyFigure::kSides; ++side)
        for (int segment = 0; segment < BodyFigure::kSegments; ++segment)
            for (bool leg : {false, true}) {
                const auto& angles = leg ? body.m_vLegAngles[side][segment] : body.m_vHandAngles[side][segment];
                const int n = static_cast<int>(angles.size());
                const int at = leg ? body.m_iLeg[side][segment] : body.m_iHand[side][segment];
                for (int i = 0; i < (n - at) % n; ++i)
                    clicks.push_back("zoom_" + std::to_string(zoom) + "_" + kLimbs[(leg ? 2 : 0) + side] +
                                     std::to_string(segment + 1));
            }
    return clicks;
}

class PyramidHarness : public gametest::GameHarness {
protected:
    // A new scene object of that kind entered, with nothing saved of the last one (a table's next case
    // in the same game).
    template <class Scene>
    void EnterFresh(GameState state, const char* name)
    {
        if (!app) {
            EnterScreen(state);
            return;
        }
        app->SetState(STATE_SCREEN_1_1, false);
        gAnimationManager->StopAll();
        app->m_Cursor.DetachWidget();
        app->m_HintManager->EndSkipMode();
        if (TiXmlElement* root = xmltest::Raw(app->m_SaveDoc.GetRoot()))
            if (TiXmlElement* element = root->FirstChildElement((std::string(name) + "_State").c_str()))
                root->RemoveChild(element);
        app->SetScene(state, nullptr);
        app->SetScene(state, std::make_unique<Scene>());
        app->SetState(state, false);
        Run(1200);
        ClearComment();
    }

    TScreen_1_9* Hall() { return dynamic_cast<TScreen_1_9*>(app->GetScene(STATE_SCREEN_1_9)); }
    TScreen_1_6B* Door() { return dynamic_cast<TScreen_1_6B*>(app->GetScene(STATE_SCREEN_1_6B)); }
    THiddenObjectGame* Game(GameState state) { return app->GetScene(state)->GetHiddenObjectGame(); }
    THintManager* Hints() { return app->m_HintManager.get(); }
    TLocation1Hint* Location() { return dynamic_cast<TLocation1Hint*>(app->m_pLocation1Hint.get()); }

    // An item put into the strip and taken on the cursor of the scene.
    void HoldNew(GameState state, const char* item)
    {
        app->m_Inventory.AddItem(item, item, 0, false, false);
        hxWidget* widget = gLayoutManager->FindWidget(item);
        ASSERT_NE(widget, nullptr) << item;
        Game(state)->OnItemClick(widget);
        Run(30);
    }
    // The scene's answer to a click on its target.
    void TargetOf(GameState state, const std::string& name) { ClickTargetOf(*Game(state), name); }
    const TargetObject* TargetRecord(GameState state, const std::string& name)
    {
        for (const TargetObject& t : Game(state)->m_TargetObjects)
            if (t.Widget == name)
                return &t;
        return nullptr;
    }
    bool RunOut(const std::string& animation, int maxMs = 5000)
    {
        const bool ended = RunUntil([&] { return !Playing(animation); }, maxMs);
        Run(30);
        return ended;
    }
    // A cut-scene of the location clicked through phrase by phrase until its layout is gone.
    void ClickThroughTrailer(const std::string& name)
    {
        const std::string layout = "screen\\" + name + "\\layout.xml";
        ASSERT_TRUE(RunUntil([&] { return gLayoutManager->GetLayoutWidgets(layout) != nullptr; }, 5000)) << name;
        for (int i = 0; i < 8 && gLayoutManager->GetLayoutWidgets(layout); ++i) {
            Click(name + "_Back");
            RunMs(800);
        }
        ASSERT_EQ(gLayoutManager->GetLayoutWidgets(layout), nullptr) << name;
    }
    static int Int(const std::string& widget, const char* property)
    {
        return gLayoutManager->FindWidget(widget)->GetIntByName(property);
    }

    // The scene element of the profile on disk ("" for a missing attribute).
    std::string Saved(const char* scene, const char* name)
    {
        TiXmlDocument doc;
        if (!doc.LoadFile(profile.c_str()))
            return "";
        TiXmlElement* e = doc.RootElement();
        e = e ? e->FirstChildElement((std::string(scene) + "_State").c_str()) : nullptr;
        e = e ? e->FirstChildElement(scene) : nullptr;
        const char* v = e ? e->Attribute(name) : nullptr;
        return v ? v : "";
    }
};

// The door entered at the start of each test.
class EnteredDoorTest : public PyramidHarness {
protected:
    void SetUp() override
    {
        PyramidHarness::SetUp();
        EnterScreen(STATE_SCREEN_1_6B);
        door = Door();
        ASSERT_NE(door, nullptr);
    }
    void Hold(const char* item) { HoldNew(STATE_SCREEN_1_6B, item); }
    void Target(const std::string& name) { TargetOf(STATE_SCREEN_1_6B, name); }
    void EnterFreshDoor()
    {
        EnterFresh<TScreen_1_6B>(STATE_SCREEN_1_6B, "Screen_1_6B");
        door = Door();
    }
    TScreen_1_6B* door = nullptr;
};

// The hall entered at the start of each test.
class EnteredHallTest : public PyramidHarness {
protected:
    void SetUp() override
    {
        PyramidHarness::SetUp();
        EnterScreen(STATE_SCREEN_1_9);
        hall = Hall();
        ASSERT_NE(hall, nullptr);
    }
    void Hold(const char* item) { HoldNew(STATE_SCREEN_1_9, item); }
    void Target(const std::string& name) { TargetOf(STATE_SCREEN_1_9, name); }
    UsableObject* Usable(const std::string& item)
    {
        for (UsableObject& u : hall->m_UsableObjects)
            if (u.widgetName == item)
                return &u;
        return nullptr;
    }
    bool HasPickable(const std::string& widget)
    {
        for (const PickableObject& p : hall->m_PickableObjects)
            if (p.widgetName == widget)
                return true;
        return false;
    }
    TScreen_1_9* hall = nullptr;
};

} // namespace pyramidtest
