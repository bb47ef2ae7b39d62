#pragma once
// Scene 1_7 on the sample data: the game with its front end and location 1's scenes, the trip entered
// directly, its animals, coins and panorama reached as a player reaches them, and its element of the
// profile read back.
#include <string>
#include <vector>

#include "hogame/THintManager.h"
#include "scenes/GameHarness.h"
#include "scenes/location1/TScreen_1_7.h"

namespace scenetest {

inline constexpr const char* kShip = "screen\\Screen_1_7\\ship.xml";
inline constexpr const char* kTripFadeOut = "screen\\fadeinfadeout\\fadeout_animation.xml";

class TripHarness : public gametest::GameHarness {
protected:
    // The game started and the trip entered at once, its fade-in over.
    void EnterTrip()
    {
        EnterScreen(STATE_SCREEN_1_7);
    }

    TScreen_1_7* Trip() { return dynamic_cast<TScreen_1_7*>(app->GetScene(STATE_SCREEN_1_7)); }

    // The seventeen animals of the sample data, in the scene's order.
    static const std::vector<std::string>& Animals()
    {
        static const std::vector<std::string> names = {
            "gecco",    "i_ant-eater", "i_bird_1", "i_bird_2",  "i_bird_3",  "i_bronenosec",
            "i_cayman_1", "i_cayman_2", "i_frog_1", "i_frog_2", "i_monkey", "i_pig",
            "i_racoon", "i_tapir",     "i_turtle", "i_varanus_1", "i_varanus_2",
        };
        return names;
    }
    // The scroll the widest layer shows.
    static float ShownScroll()
    {
        return -gLayoutManager->m_fLayerOffsetX[static_cast<size_t>(gLayoutManager->GetWidestLayer())];
    }
    // A player's click on the animal, and its flight to the list.
    void Spot(const std::string& name)
    {
        ASSERT_TRUE(ClickShown(name)) << name;
        ASSERT_TRUE(RunUntil([&] { return !Trip()->IsFlyOutRunning(); }, 5000)) << name;
        RunMs(100);
    }
    int Found() const
    {
        int n = 0;
        for (const HiddenObject& record : const_cast<TripHarness*>(this)->Trip()->m_HiddenObjects)
            for (int i = 0; i < record.count; ++i)
                n += record.bFound[i] ? 1 : 0;
        return n;
    }
};

} // namespace scenetest
