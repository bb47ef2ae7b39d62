// The route's searches click what the screen shows, not what the scene's records hold: a thing drawn
// under something else is not clicked, and a thing a click gives nothing for is left for the others.
#include "WholeGameRoute.h"

#include "scenes/location34/TScreen_3_5.h"

namespace route {
namespace {

class WholeGameRouteDrawnTest : public WholeGameRoute {
protected:
    void SetUp() override
    {
        WholeGameRoute::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartAsNewPlayerIn(305, STATE_SCREEN_3_5));
        mine = ScreenOf<TScreen_3_5>(STATE_SCREEN_3_5);
        ASSERT_NE(mine, nullptr);
        ASSERT_TRUE(RunUntil([&] { return ListShown(*mine).size() >= 2; }, 5000)) << "the mine's list shows no lines";
        LowerStrip();
    }
    // A thing the list names that a click at its middle reaches now, and the name it goes by.
    std::pair<std::string, std::string> ThingListed()
    {
        for (const std::string& name : ListShown(*mine))
            for (const std::string& widget : PicturedInTheScene())
                if (NameOf(widget) == name && ReachedAtItsMiddle(widget))
                    return {widget, name};
        return {};
    }
    TScreen_3_5* mine = nullptr;
};

// The way back laid over a listed thing (its middle under the way): the search leaves it where it
// lies, though the records call it shown and free, and the player stays in the mine.
TEST_F(WholeGameRouteDrawnTest, AThingDrawnUnderAWayIsNotClicked)
{
    const auto [thing, name] = ThingListed();
    ASSERT_FALSE(thing.empty()) << "the mine shows no listed thing";
    hxWidget* way = gLayoutManager->FindWidget("Target_Back");
    ASSERT_NE(way, nullptr);
    for (const char* property : {"Left", "Top", "Width", "Height"})
        way->SetValueByName(property, Prop(thing, property), 0);
    way->SetValueByName("zOrder", std::to_string(std::stoi(Prop(thing, "zOrder")) + 1), 0);
    ASSERT_FALSE(ReachedAtItsMiddle(thing)) << thing << " is still reached";
    ASSERT_NO_FATAL_FAILURE(FindAllShown(*mine));
    Run(3000);
    EXPECT_EQ(app->m_iState, STATE_SCREEN_3_5) << "a click meant for " << thing << " took the way";
    EXPECT_TRUE(Visible(thing)) << thing;
    EXPECT_TRUE(RecordsKeepUnfound(*mine, name)) << name;
}

// A listed thing the scene keeps locked: the click on it gives nothing, and the search goes on to
// the others, leaving its line on the list.
TEST_F(WholeGameRouteDrawnTest, AThingAClickGivesNothingForIsLeftForTheOthers)
{
    const auto [thing, name] = ThingListed();
    ASSERT_FALSE(thing.empty()) << "the mine shows no listed thing";
    // Locked as the scene locks a thing that waits on another.
    int locked = 0;
    for (HiddenObject& o : mine->m_HiddenObjects)
        for (int i = 0; i < o.count; ++i)
            if (o.Widget[i] && o.Widget[i]->GetName() == thing) {
                o.bAccesible[i] = false;
                ++locked;
            }
    ASSERT_EQ(locked, 1) << thing;
    const std::vector<std::string> before = ListShown(*mine);
    ASSERT_NO_FATAL_FAILURE(FindAllShown(*mine));
    EXPECT_TRUE(RecordsKeepUnfound(*mine, name)) << name;
    const std::vector<std::string> after = ListShown(*mine);
    EXPECT_NE(std::find(after.begin(), after.end(), name), after.end()) << name << " left the list";
    EXPECT_LT(after.size(), before.size()) << "nothing else was found";
}

} // namespace
} // namespace route
