#pragma once
// Scene 1_8 on the sample data: the game with its front end and location 1's scenes, the scene
// entered directly or from a fixture profile, its cut-scenes, targets, flowers and element of the
// profile reached as a player reaches them.
#include <cmath>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "files/XmlTestAccess.h"
#include "hogame/THintManager.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/GameHarness.h"
#include "scenes/location1/TScreen_1_8.h"
#include "tools/FlowerReader.h"
#include "tools/LayoutReader.h"

namespace scenetest {

inline constexpr const char* kLadderLayout = "screen\\Screen_1_8\\layout.xml";
inline constexpr const char* kLianasLayout = "screen\\Puzzle_1_8a\\layout.xml";
inline constexpr const char* kZoom4Layout = "screen\\Screen_1_8\\Zoom_4\\layout.xml";
inline constexpr const char* kCutSceneA = "screen\\Trailer0108A\\layout.xml";
inline constexpr const char* kCutSceneB = "screen\\Trailer0108B\\layout.xml";
inline constexpr const char* kWinAnim = "Screen\\Puzzle_1_8a\\win_anim.xml";

// The lianas and flowers as a player sees them: the rings around the places and the flowers' petals,
// read off the data folder's pictures (the lianas' picture, each flower's own) or, given one, off the
// screen; each flower on the place where it stands now (-1 for the one in hand).
inline flowerreader::Seen FlowersSeen(const Vyrn::Rgba* screen = nullptr)
{
    const auto widgets = layoutreader::WidgetsOf(kLianasLayout);
    const auto lianas = widgets.find("puzzle_18a_lianas");
    flowerreader::Seen seen;
    if (lianas == widgets.end())
        return seen;
    const Vyrn::Rgba lianasPicture = screen ? Vyrn::Rgba(0, 0, 0) : cluereader::LoadPicture(Vyrn::ImageFileName(lianas->second.picture));
    hxWidget* shownLianas = gLayoutManager->FindWidget("puzzle_18a_lianas");
    // Where the puzzle's layout stands on the screen.
    const int dx = shownLianas ? static_cast<int>(shownLianas->GetLeft() + shownLianas->GetLayerOffsetX()) - lianas->second.x : 0;
    const int dy = shownLianas ? static_cast<int>(shownLianas->GetTop() + shownLianas->GetLayerOffsetY()) - lianas->second.y : 0;
    std::vector<layoutreader::Placed> places;
    for (int i = 1; widgets.count("puzzle_18a_f" + std::to_string(i)); ++i) {
        const layoutreader::Placed& place = widgets.at("puzzle_18a_f" + std::to_string(i));
        places.push_back(place);
        seen.rings.push_back(screen ? flowerreader::RingAround(*screen, {place.x + dx, place.y + dy, place.w, place.h})
                                    : flowerreader::RingAround(lianasPicture, {place.x - lianas->second.x, place.y - lianas->second.y,
                                                                               place.w, place.h}));
    }
    for (int i = 1; i <= static_cast<int>(places.size()); ++i) {
        const std::string name = "puzzle_18a_f" + std::to_string(i);
        hxWidget* flower = gLayoutManager->FindWidget(name);
        if (!flower)
            continue;
        const bool held = gGameApp && gGameApp->m_Cursor.GetAttachedWidget() == flower;
        const int left = static_cast<int>(std::lround(flower->GetLeft())), top = static_cast<int>(std::lround(flower->GetTop()));
        int at = -1;
        for (size_t p = 0; !held && p < places.size(); ++p)
            if (places[p].x == left && places[p].y == top)
                at = static_cast<int>(p);
        seen.placeOf[name] = at;
        if (!screen)
            seen.petals[name] = flowerreader::PetalsOf(cluereader::LoadPicture(Vyrn::ImageFileName(widgets.at(name).picture)),
                                                       {0, 0, places[static_cast<size_t>(i - 1)].w, places[static_cast<size_t>(i - 1)].h});
        else if (!held)
            seen.petals[name] = flowerreader::PetalsOf(*screen, {left + dx, top + dy, flower->GetWidth(), flower->GetHeight()});
    }
    return seen;
}

class LadderHarness : public gametest::GameHarness {
protected:
    // The game started and the scene entered at once, its fade-in over (its first cut-scene showing).
    void EnterScene()
    {
        EnterScreen(STATE_SCREEN_1_8);
    }
    // Entered, its first cut-scene skipped.
    void EnterPastCutScene()
    {
        EnterScene();
        ASSERT_NO_FATAL_FAILURE(SkipCutScene("Trailer0108A"));
        // The music back to the search, its fade over.
        ASSERT_TRUE(RunUntil([&] { return app->m_pMusicPlayer->m_uIncomingTrack == 0; }, 5000));
    }

    TScreen_1_8* Scene() { return dynamic_cast<TScreen_1_8*>(app->GetScene(STATE_SCREEN_1_8)); }

    bool CutSceneShown(const char* folder)
    {
        return gLayoutManager->GetLayoutWidgets(std::string("screen\\") + folder + "\\layout.xml") != nullptr;
    }
    // The cut-scene's skip button pressed, and its fade-out waited for.
    void SkipCutScene(const char* folder)
    {
        ASSERT_TRUE(CutSceneShown(folder)) << folder;
        ASSERT_TRUE(RunUntil([&] { return !Playing(std::string("screen\\") + folder + "\\start.xml"); }, 3000));
        ASSERT_TRUE(ClickShown(std::string(folder) + "_Skip"));
        ASSERT_TRUE(RunUntil([&] { return !CutSceneShown(folder); }, 3000)) << folder;
        Run(100);
    }
    // The cut-scene clicked through phrase by phrase.
    void ClickThroughCutScene(const char* folder)
    {
        ASSERT_TRUE(RunUntil([&] { return !Playing(std::string("screen\\") + folder + "\\start.xml"); }, 3000));
        for (int i = 0; i < 6 && CutSceneShown(folder); ++i) {
            ASSERT_TRUE(ClickShown(std::string(folder) + "_Back"));
            Run(800);
        }
        ASSERT_FALSE(CutSceneShown(folder));
    }

    // The scene's answer to a click on one of its targets.
    void Target(const std::string& name)
    {
        hxWidget* w = gLayoutManager->FindWidget(name);
        ASSERT_NE(w, nullptr) << name;
        Scene()->OnTargetClick(w);
    }
    const TargetObject* TargetRecord(const std::string& name)
    {
        for (const TargetObject& t : Scene()->m_TargetObjects)
            if (t.Widget == name)
                return &t;
        return nullptr;
    }
    // An item put into the strip and taken on the cursor.
    void HoldNew(const char* item)
    {
        app->m_Inventory.AddItem(item, item, 0, false, false);
        hxWidget* widget = gLayoutManager->FindWidget(item);
        ASSERT_NE(widget, nullptr) << item;
        Scene()->OnItemClick(widget);
        Run(30);
    }
    // The names of the kept objects, in the list's order.
    std::vector<std::string> KeptObjects()
    {
        std::vector<std::string> names;
        for (const HiddenObject& record : Scene()->m_HiddenObjects)
            names.push_back(record.Widget[0] ? record.Widget[0]->GetName() : "");
        return names;
    }
    static std::string Flower(int i) { return "puzzle_18a_f" + std::to_string(i); }
    // The scene's element in the game's document.
    TiXmlElement* SceneElement() { return xmltest::Raw(FindSceneState("Screen_1_8")); }
};

} // namespace scenetest
