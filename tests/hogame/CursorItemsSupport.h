#pragma once
// What the tests of the drawn cursor, the strip and items on the cursor share: the game's own cursor
// and strip in place of the stand-ins, the sample layouts of the data folder, a test scene reaching
// them, and object lists and a menu whose answers a test chooses.
#include "FindTestSupport.h"
#include "files/GroupFile.h"
#include "hogame/TGameCursor.h"
#include "hogame/TInventory.h"
#include "layout/hxLayoutManager.h"
#include "widgets/WidgetManager.h"

namespace hotest {

class ChosenList : public FakeObjectList {
public:
    bool IsEmpty() const override { return empty; }
    bool empty = true;
};

class FakeGameMenu : public TInventoryMenuInterface {
public:
    std::string GetFinalAction() const override { return finalAction; }
    std::string GetGameMenuLayout() const override { return layout; }
    std::string finalAction;
    std::string layout;
};

class ItemsFixture : public FindFixture {
protected:
    void SetUp() override
    {
        FindFixture::SetUp();
        BuildFileIndex(std::string(VYRN_SOURCE_DIR) + "/data");
        gc = &app->m_Cursor;
        inv = &app->m_Inventory;
        app->m_pCursor = gc;
        app->m_pHOList = &textList;
        app->m_pHOListPic = &picList;
        inv->m_pGameMenu = &menu;
        scene->m_pCursor = gc;
        scene->m_pPenalty = gc;
        scene->m_pInventory = inv;
        scene->m_pFoundItems = inv;
        gc->Init();
        inv->Init();
        inv->SetListener(scene.get());
    }
    void TearDown() override
    {
        FreeFileIndex();
        gBaseFolder.clear();
        FindFixture::TearDown();
    }

    Vyrn::WidgetManager* Wm() { return m_app.GetWidgetManager(); }
    void MoveMouse(int x, int y)
    {
        Wm()->m_iMouseX = x + Vyrn::PlayFieldMargin();
        Wm()->m_iMouseY = y;
    }
    hxWidget* W(const std::string& name) { return gLayoutManager->FindWidget(name); }
    std::string P(const std::string& widget, const std::string& property) { return Prop(widget, property); }
    hxWidget* MakeBitmap(const std::string& name, int left, int top, int width, int height)
    {
        hxWidget* w = gLayoutManager->CreateWidget("Bitmap", name, nullptr);
        w->SetValueByName("Left", std::to_string(left), 0);
        w->SetValueByName("Top", std::to_string(top), 0);
        w->SetValueByName("Width", std::to_string(width), 0);
        w->SetValueByName("Height", std::to_string(height), 0);
        w->SetValueByName("zOrder", "40", 0);
        return w;
    }
    // The panel up with its rising animation ended.
    void RaisePanel()
    {
        inv->OpenPanel(nullptr);
        gAnimationManager->GetAnimation("screen\\GameMenu\\animations\\Hud_panel_up.xml")->Stop();
    }
    void AddItems(int n)
    {
        static const char* names[] = {"inventory_cross", "inventory_drum", "inventory_hook", "inventory_rope",
                                      "inventory_stake", "inventory_sticks", "inventory_stone1", "inventory_stone2",
                                      "inventory_tent", "inventory_sun_disc"};
        for (int i = 0; i < n; ++i)
            inv->AddItem(std::string("Item ") + std::to_string(i), names[i], 0, false, false);
    }
    // The keys of a run-time animation's track, frame to value.
    static std::map<int, std::string> Keys(AnimationContainer* a, const std::string& track)
    {
        std::map<int, std::string> out;
        auto it = a->m_mapTracks.find(track);
        if (it != a->m_mapTracks.end())
            for (const auto& [frame, key] : it->second.m_mapKeys)
                out[frame] = key.m_strValue;
        return out;
    }

    TGameCursor* gc = nullptr;
    TInventory* inv = nullptr;
    ChosenList textList;
    ChosenList picList;
    FakeGameMenu menu;
};

} // namespace hotest
