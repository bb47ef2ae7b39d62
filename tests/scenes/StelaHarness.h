#pragma once
// Scene 1_10 on the sample data: the game with its front end and location 1's scenes, the stela
// entered directly, and helpers that lay the bananas, give them to columns as a player does and wait
// for the monkey and the stela to come to rest.
#include <string>
#include <vector>

#include <tinyxml.h>

#include "files/XmlTestAccess.h"
#include "hogame/THintManager.h"
#include "scenes/GameHarness.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location1/TScreen_1_10.h"

namespace scenetest {

inline constexpr const char* kStelaLayout = "screen\\Screen_1_10\\layout.xml";

// Nothing of the monkey, the stela or the walk home is moving.
inline bool StelaAtRest(const TScreen_1_10& scene)
{
    if (scene.m_bFailDisappearPlaying || IsSceneAnimationPlaying(TScreen_1_10::kGlide))
        return false;
    for (const MonkeyVertex& v : scene.m_vertices)
        for (const std::string* a : {&v.bananaAppear, &v.bananaDisappear, &v.monkeyAppear, &v.monkeyDisappear})
            if (IsSceneAnimationPlaying(*a))
                return false;
    return true;
}
// The first banana still lying on its place (1 to 5), 6 when all are spent.
inline int FirstBananaLeft(const TScreen_1_10& scene)
{
    int k = 1;
    while (k <= 5 && scene.m_bananaUsed[k - 1])
        ++k;
    return k;
}

class StelaHarness : public gametest::GameHarness {
protected:
    // The game started and the stela entered at once, its fade-in over.
    void EnterStela()
    {
        EnterScreen(STATE_SCREEN_1_10);
    }

    // A new visit to a new scene, without its saved state: for a table's next case in the same game.
    void EnterFreshStela()
    {
        if (!app) {
            EnterStela();
            return;
        }
        app->SetState(STATE_SCREEN_1_8, false);
        gAnimationManager->StopAll();
        app->m_Cursor.DetachWidget();
        app->m_HintManager->EndSkipMode();
        if (TiXmlElement* root = xmltest::Raw(app->m_SaveDoc.GetRoot()))
            if (TiXmlElement* state = root->FirstChildElement("Screen_1_10_State"))
                root->RemoveChild(state);
        app->SetScene(STATE_SCREEN_1_10, nullptr);
        app->SetScene(STATE_SCREEN_1_10, std::make_unique<TScreen_1_10>());
        app->SetState(STATE_SCREEN_1_10, false);
        RunMs(1200);
        ClearComment();
    }

    TScreen_1_10* Scene() { return dynamic_cast<TScreen_1_10*>(app->GetScene(STATE_SCREEN_1_10)); }

    // The five bananas in the strip and on the cursor.
    void HoldTheBananas()
    {
        if (!app->m_Inventory.HasItem("inventory_banana5"))
            app->m_Inventory.AddItem("Bananas", "inventory_banana5", 0, true, true);
        app->m_Cursor.AttachWidget(gLayoutManager->FindWidget("inventory_banana5"), 1, true);
    }
    void LayTheBananas()
    {
        HoldTheBananas();
        ASSERT_TRUE(ClickShown("!banana_target"));
        RunMs(50);
        ASSERT_TRUE(Scene()->m_bananasInstalled);
    }

    // The first banana still on the place taken and given to the column; the monkey left to move.
    void Give(int column)
    {
        const int k = FirstBananaLeft(*Scene());
        ASSERT_LE(k, 5) << "no banana left for column " << column;
        ASSERT_TRUE(ClickShown("!banana" + std::to_string(k)));
        ASSERT_NE(app->m_Cursor.GetAttachedWidget(), nullptr);
        ASSERT_TRUE(ClickShown("l-" + std::to_string(column)));
    }
    bool AtRest() { return StelaAtRest(*Scene()); }
    void Settle() { ASSERT_TRUE(RunUntil([&] { return AtRest(); }, 10000)); }
    // A move played to its end.
    void Move(int column)
    {
        ASSERT_NO_FATAL_FAILURE(Give(column));
        ASSERT_NO_FATAL_FAILURE(Settle());
    }
    // Running, without loading a file the data lacks (the glide has none).
    static bool Running(const std::string& name) { return IsSceneAnimationPlaying(name); }
    int BananasShown()
    {
        int shown = 0;
        for (int k = 1; k <= 5; ++k)
            shown += Visible("!banana" + std::to_string(k)) ? 1 : 0;
        return shown;
    }
    int StelaLeft() { return std::stoi(Prop("main_column", "Left")); }
    int StelaTop() { return std::stoi(Prop("main_column", "Top")); }

    TiXmlElement* SceneElement() { return xmltest::Raw(FindSceneState("Screen_1_10")); }
    static std::vector<int> Path(TiXmlElement* scene)
    {
        std::vector<int> path;
        TiXmlElement* e = scene ? scene->FirstChildElement("CurrentPath") : nullptr;
        int size = 0;
        if (!e || e->QueryIntAttribute("Size", &size) != TIXML_SUCCESS)
            return {-1};
        for (int k = 0; k < size; ++k) {
            int v = -1;
            e->QueryIntAttribute(("Vertex" + std::to_string(k)).c_str(), &v);
            path.push_back(v);
        }
        return path;
    }
};

} // namespace scenetest
