#pragma once
// The camp's close-ups played on the sample data: the game started headless with its front end, the
// camp entered from a fixture profile in which the tent stands and the strip holds the paper, the
// magnifier and the machete, and the mouse driven through the window as a player drives it.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <tinyxml.h>

#include "hogame/THiddenObjectGame.h"
#include "hogame/THintManager.h"
#include "hogame/TTraectoryGame.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/LayoutAppServices.h"
#include "scenes/CampHarness.h"
#include "widgets/WidgetManager.h"

namespace campviews {

// The search's record that shows on the widget, and which of its copies the widget is.
inline const HiddenObject* RecordOn(const THiddenObjectGame& game, const std::string& widget, int* index = nullptr)
{
    for (const HiddenObject& o : game.m_HiddenObjects)
        for (int i = 0; i < o.count; ++i)
            if (o.Widget[i] && o.Widget[i]->GetName() == widget) {
                if (index)
                    *index = i;
                return &o;
            }
    return nullptr;
}

// The lianas' cuts of the sample data: the guide's top-left corner at each key of the path.
inline const std::vector<std::pair<int, int>> kLianaCuts[5] = {
    {{368, 110}, {368, 290}, {368, 470}},
    {{598, 110}, {598, 290}, {598, 470}},
    {{290, 110}, {480, 290}, {670, 470}},
    {{488, 470}, {488, 290}, {488, 110}},
    {{260, 485}, {480, 485}, {720, 485}},
};
// The mosaic's slots for the stones 6 down to 1.
inline const char* const kMosaicSlots[6] = {"puzzlec_p8b", "puzzlec_p7a", "puzzlec_p2b",
                                            "puzzlec_p6a", "puzzlec_p4a", "puzzlec_p2a"};

class CampViewsHarness : public camptest::CampHarness {
protected:
    void SetUp() override
    {
        CampHarness::SetUp();
        TZoomScreenFrame::gInstanceCounter = 0;
        TTraectoryGame::gInstanceCounter = 0;
    }
    void TearDown() override
    {
        CampHarness::TearDown();
        TZoomScreenFrame::gInstanceCounter = 0;
        TTraectoryGame::gInstanceCounter = 0;
    }

    // The game through its logos into the menu, then on the fixture profile as Play loads it; the camp
    // entered and its fade-in over.
    void StartCamp(const std::string& fixture = "CampTentStanding.xml")
    {
        StartToMenu();
        std::filesystem::copy_file(std::string(VYRN_FIXTURES_DIR) + "/scenes/" + fixture, profile,
                                   std::filesystem::copy_options::overwrite_existing);
        GiveMusicTracks();
        LoadCamp();
    }
    // Loads the profile file as Play in the main menu does.
    void LoadCamp()
    {
        ASSERT_TRUE(app->LoadGame(profile));
        ASSERT_EQ(app->m_iState, STATE_SCREEN_1_1);
        Run(1500);
    }
    // The game saves the profile, as it does when the camp is left.
    void SaveProfile() { app->SaveGame(profile); }

    TZoomScreenFrame& Mini() { return app->m_miniZoomFrame; }
    TZoomScreenFrame& Big() { return app->m_zoomFrame; }
    static bool Tweening(const TZoomScreenFrame& frame)
    {
        return frame.m_pTweenAnimation && !frame.m_pTweenAnimation->m_bPaused;
    }
    // Runs until neither frame grows or shrinks.
    bool Settle(int maxMs = 3000)
    {
        const bool done = RunUntil([&] { return !Tweening(Mini()) && !Tweening(Big()); }, maxMs);
        Run(50);
        return done;
    }
    void Run(int ms) { RunMs(ms); }

    // Puts an item of the strip on the cursor as a click on it in the strip does.
    void Hold(const std::string& inventoryWidget)
    {
        hxWidget* item = gLayoutManager->FindWidget(inventoryWidget);
        ASSERT_NE(item, nullptr) << inventoryWidget;
        Camp()->OnItemClick(item);
        Run(30);
    }
    hxWidget* Held() { return app->m_Cursor.GetAttachedWidget(); }
    // The scene's answer to a click on one of its targets (what the target's widget runs).
    void Target(const std::string& name)
    {
        hxWidget* w = gLayoutManager->FindWidget(name);
        ASSERT_NE(w, nullptr) << name;
        Camp()->OnTargetClick(w);
    }
    bool HasTarget(const std::string& name)
    {
        for (const TargetObject& t : Camp()->m_TargetObjects)
            if (t.Widget == name)
                return true;
        return false;
    }
    bool Pickable(const std::string& widget)
    {
        for (const PickableObject& p : Camp()->m_PickableObjects)
            if (p.widgetName == widget)
                return p.bVisible;
        return false;
    }
    bool HasItem(const char* inventoryWidget) { return app->m_pInventory->HasItem(inventoryWidget); }

    bool ClickOn(const std::string& name)
    {
        int x = 0;
        int y = 0;
        if (!ScreenCentre(name, x, y))
            return false;
        ClickAt(x, y);
        Run(20);
        return true;
    }
    // A press of the left (1) or right (3) button and its release at a point of the screen.
    void ClickButton(int x, int y, int button)
    {
        Feed(plat::InputEvent::Type::MouseMove, x, y, 0);
        Feed(plat::InputEvent::Type::ButtonDown, x, y, button);
        Feed(plat::InputEvent::Type::ButtonUp, x, y, button);
        RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
        Run(20);
    }
    void Press(int x, int y, int button = 1)
    {
        Feed(plat::InputEvent::Type::MouseMove, x, y, 0);
        Run(20);
        Feed(plat::InputEvent::Type::ButtonDown, x, y, button);
        Run(20);
    }
    void DragTo(int x, int y)
    {
        Feed(plat::InputEvent::Type::MouseMove, x, y, 1);
        Run(20);
    }
    void Release(int x, int y, int button = 1)
    {
        Feed(plat::InputEvent::Type::ButtonUp, x, y, button);
        RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
        Run(20);
    }
    // A press, moves with the button held and a release, as a player's stroke.
    void Stroke(const std::vector<std::pair<int, int>>& points)
    {
        Press(points[0].first, points[0].second);
        for (size_t i = 1; i < points.size(); ++i)
            DragTo(points[i].first, points[i].second);
        Release(points.back().first, points.back().second);
    }
    // The stroke of a player along the key points, in steps of at most 20 pixels.
    void TraceCut(const std::vector<std::pair<int, int>>& keys)
    {
        std::vector<std::pair<int, int>> points{keys[0]};
        for (size_t k = 1; k < keys.size(); ++k) {
            const auto [x0, y0] = keys[k - 1];
            const auto [x1, y1] = keys[k];
            const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 20 + 1;
            for (int i = 1; i <= steps; ++i)
                points.push_back({x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps});
        }
        Stroke(points);
    }
    // A drag of a cross-beam's picture by dx, dy.
    void DragBeam(const std::string& name, int dx, int dy)
    {
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ScreenCentre(name, x, y)) << name;
        Stroke({{x, y}, {x + dx / 3, y + dy / 3}, {x + 2 * dx / 3, y + 2 * dy / 3}, {x + dx, y + dy}});
    }

    // A click on the widget at a point where nothing lies over it (the limbs cross as they turn).
    void ClickWhereShown(const std::string& name)
    {
        hxWidget* widget = gLayoutManager->FindWidget(name);
        ASSERT_NE(widget, nullptr) << name;
        Vyrn::WidgetManager* manager = Vyrn::gLayoutApp->GetWidgetManager();
        const int left = static_cast<int>(widget->GetLeft());
        const int top = static_cast<int>(widget->GetTop());
        for (int dy = widget->GetHeight() / 2; dy < widget->GetHeight(); dy += 3)
            for (int dx = 1; dx < widget->GetWidth(); dx += 3) {
                for (int y : {top + dy, top + widget->GetHeight() - 1 - dy}) {
                    if (manager->GetEnabledWidgetAt(left + dx, y) != widget->GetWidget())
                        continue;
                    ClickAt(left + dx, y);
                    Run(30);
                    return;
                }
            }
        Vyrn::Widget* over = manager->GetEnabledWidgetAt(left + widget->GetWidth() / 2, top + widget->GetHeight() / 2);
        FAIL() << name << " is covered everywhere, by " << (over ? over->GetName() : std::string("nothing"));
    }
    // A player's click on something shown in the scene, the strip lowered first.
    void ClickInScene(const std::string& name)
    {
        MoveTo(512, 300);
        Run(300);
        ASSERT_TRUE(Visible(name)) << name;
        ASSERT_TRUE(ClickShown(name)) << name;
        Run(50);
    }
    // The found window's OK, as the player closes it once it has come up.
    void CloseFoundWindow(int maxMs = 3000)
    {
        ASSERT_TRUE(RunUntil([&] { return app->m_FoundWindow.IsShown(); }, maxMs));
        Run(500);
        ASSERT_TRUE(ClickShown("sof_ok"));
        ASSERT_TRUE(RunUntil([&] { return !app->m_FoundWindow.IsShown(); }, 3000));
        Run(100);
    }
    // Takes the item from the strip as a player does: the strip rises under the pointer, the item is
    // clicked and hangs on the cursor.
    void TakeFromStrip(const std::string& item)
    {
        MoveTo(512, 745);
        Run(800);
        // A strip of more than eight items is scrolled by its arrows until the item is on it.
        for (int i = 0; i < 10; ++i) {
            hxWidget* widget = gLayoutManager->FindWidget(item);
            ASSERT_NE(widget, nullptr) << item;
            const float left = widget->GetLeft();
            if (left < 195.0f) {
                ASSERT_TRUE(ClickOn("GAMEMENU_LArrow"));
            } else if (left > 195.0f + 80 * 7) {
                ASSERT_TRUE(ClickOn("GAMEMENU_RArrow"));
            } else {
                break;
            }
            Run(3000);
        }
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ScreenCentre(item, x, y)) << item;
        ASSERT_EQ(Prop(item, "Visible"), "1") << item;
        ClickAt(x, y);
        Run(50);
        ASSERT_NE(Held(), nullptr) << item;
        ASSERT_EQ(std::string(Held()->GetName()), item);
    }
    // A thing of the scene clicked where it lies and flown into the strip as the item.
    void TakeIntoStrip(const std::string& widget, const char* item)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(widget));
        hxWidget* flown = gLayoutManager->FindWidget(item);
        ASSERT_TRUE(RunUntil([&] { return HasItem(item) && !app->m_Inventory.ContainsWidget(flown); }, 5000))
            << widget;
        Run(100);
    }
    // Uses the item on the cursor on a place of the open view.
    void UseOn(const std::string& place)
    {
        MoveTo(512, 300);
        Run(50);
        ASSERT_EQ(Prop(place, "Visible"), "1") << place;
        ASSERT_TRUE(ClickShown(place)) << place;
        Run(50);
    }
    // The magnifier path of the sample data: the guide's centre at the ends of the 32 segments
    // (four rows of seven joined by drops, then a last drop).
    static std::vector<std::pair<int, int>> PathPoints()
    {
        std::vector<std::pair<int, int>> points;
        const int rows[] = {150, 260, 370, 480};
        for (int r = 0; r < 4; ++r)
            for (int i = 0; i < 8; ++i)
                points.push_back({r % 2 == 0 ? 200 + 80 * i : 760 - 80 * i, rows[r]});
        points.push_back({200, 580});
        return points;
    }

    // An attribute of the camp's state element in the saved profile.
    std::string SavedFlag(const char* name)
    {
        TiXmlDocument doc;
        if (!doc.LoadFile(profile.c_str()))
            return "";
        TiXmlElement* e = doc.RootElement();
        e = e ? e->FirstChildElement("Screen_1_1_State") : nullptr;
        e = e ? e->FirstChildElement("Screen_1_1") : nullptr;
        const char* v = e ? e->Attribute(name) : nullptr;
        return v ? v : "";
    }
};

} // namespace campviews
