#pragma once
// Scene 1_6A on the sample data: the game with its front end and location 1's scenes, the differences
// picture entered directly, through the menu with "-screen106", or from a saved profile, and helpers
// that read its list lines and its element of the profile.
#include <string>
#include <vector>

#include <tinyxml.h>

#include "files/XmlTestAccess.h"
#include "scenes/GameHarness.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location1/TScreen_1_6A.h"

namespace scenetest {

inline constexpr const char* kDifferencesLayout = "screen\\Screen_1_6A\\layout.xml";
inline constexpr const char* kFadeOut = "screen\\fadeinfadeout\\fadeout_animation.xml";

class DifferencesHarness : public gametest::GameHarness {
protected:
    // The game started and the picture entered at once, its fade-in over.
    void EnterDifferences()
    {
        EnterScreen(STATE_SCREEN_1_6A);
    }
    // "-screen106", a new player named in the menu and Play pressed: the picture is shown.
    void StartAsANewPlayerInThePicture()
    {
        ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerWith("-screen106", STATE_SCREEN_1_6A));
        RunMs(1200);
    }

    TScreen_1_6A* Scene() { return dynamic_cast<TScreen_1_6A*>(app->GetScene(STATE_SCREEN_1_6A)); }

    // The twelve differences of the sample data, the machete last.
    static std::vector<std::string> Differences()
    {
        std::vector<std::string> names;
        for (int i = 1; i <= 11; ++i)
            names.push_back("item_" + std::to_string(i));
        names.push_back("machete_dull");
        return names;
    }
    // A player's click on a difference, and its flight to the list.
    void Find(const std::string& name)
    {
        ASSERT_TRUE(ClickShown(name)) << name;
        ASSERT_TRUE(RunUntil([&] { return !Scene()->IsFlyOutRunning(); }, 5000)) << name;
        RunMs(100);
    }
    int FoundDifferences() { return Scene() ? Scene()->CountFoundSubObjects("Difference") : -1; }
    // The text of line n (from 1) of the list's big lines.
    static std::string Line(int n) { return Prop("HOList_BItem" + std::to_string(n), "Text"); }

    // The scene's element as the profile file on disk holds it ("" for a missing attribute).
    std::string SavedAttribute(const char* element, const char* name)
    {
        TiXmlDocument doc;
        if (!doc.LoadFile(Menu()->GetProfileFileName().c_str()))
            return "<no profile>";
        TiXmlElement* e = doc.RootElement();
        e = e ? e->FirstChildElement("Screen_1_6A_State") : nullptr;
        e = e ? e->FirstChildElement("Screen_1_6A") : nullptr;
        if (e && std::string(element) != "Screen_1_6A")
            e = e->FirstChildElement(element);
        const char* v = e ? e->Attribute(name) : nullptr;
        return v ? v : "";
    }
};

} // namespace scenetest
