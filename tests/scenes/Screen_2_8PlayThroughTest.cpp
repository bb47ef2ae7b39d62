// The mirror room played on the sample data by mouse from a profile holding the mirror, loaded as Play
// loads it: the lion head taken, the closet opened and its cut-scene clicked through, the chalk taken,
// the mirror set and the mirrors turned by following the beam on the drawn screen until lamps 1 to 7
// are lit (the game reloaded while a lamp lights),
// zoom 1's button and the skull, the room's cut-scene and both trailers clicked through to the camp,
// the game reloaded at each link of the finale; a later entry goes on to the next location. The element
// is read back from the saved profile after every stage.
#include "scenes/GameHarness.h"
#include "scenes/ScreenShot.h"
#include "tools/MirrorRoomReader.h"

#include <set>

#include "scenes/location2/TScreen_2_8.h"

using namespace gametest;

namespace {

constexpr const char* kOpening = "Screen\\Trailer0208A\\Start.xml";
constexpr const char* kLoop = "Screen\\Trailer0208A\\loop1.xml";

class MirrorRoomPlayThroughTest : public GameHarness {
protected:
    TScreen_2_8* Room() { return ScreenOf<TScreen_2_8>(STATE_SCREEN_2_8); }
    std::string SavedRoom(const std::string& attribute)
    {
        SaveNow();
        return Saved("Screen_2_8", attribute.c_str());
    }
    static std::string TrailerLayout(const std::string& name) { return "screen\\" + name + "\\layout.xml"; }
    // The trailer shown and clicked until it has gone.
    void ClickThroughTrailer(const std::string& name)
    {
        const std::string layout = TrailerLayout(name);
        ASSERT_TRUE(RunUntil([&] { return gLayoutManager->GetLayoutWidgets(layout) != nullptr; }, 5000)) << name;
        for (int i = 0; i < 10 && gLayoutManager->GetLayoutWidgets(layout); ++i) {
            ClickShown(name + "_Back");
            RunMs(800);
        }
        ASSERT_EQ(gLayoutManager->GetLayoutWidgets(layout), nullptr) << name;
    }
    // What the screen shows of the beam; every lamp seen reached lights at once, and no lamp lights
    // that the beam was never seen to reach (the closet lights its own).
    mirrorreader::Seen Look()
    {
        const mirrorreader::Seen seen = mirrorreader::Read(screenshot::Shot(*app, "mirror_room"), room);
        for (int lamp : seen.lamps) {
            EXPECT_TRUE(Room()->m_bLightPreEnabled[lamp - 1]) << "lamp " << lamp << " seen reached";
            if (lampsSeen.insert(lamp).second && lamp == 1 && !reloaded) {
                // Reloaded while the lamp lights: it goes on and counts.
                EXPECT_TRUE(Playing("screen\\screen_2_8\\l1.xml"));
                reloaded = true;
                ReloadIn(STATE_SCREEN_2_8);
            }
        }
        for (int lamp = 1; lamp < static_cast<int>(room.lamps.size()); ++lamp)
            EXPECT_EQ(Room()->m_bLightPreEnabled[lamp - 1], lampsSeen.count(lamp) == 1) << "lamp " << lamp;
        return seen;
    }
    bool EveryLampSeen() const { return lampsSeen.size() + 1 >= room.lamps.size(); }
    // The beam followed from the mirrors it reaches until every lamp but the closet's has been reached.
    void Follow()
    {
        mirrorreader::FollowBeam(
            room, {}, [&] { return Look(); },
            [&](const mirrorreader::Box& mirror) {
                ClickAt(mirror.cx(), mirror.cy());
                RunMs(50);
                ++clicks;
            },
            [&] { return EveryLampSeen(); });
    }
    mirrorreader::Room room;
    std::set<int> lampsSeen;
    bool reloaded = false;
    int clicks = 0;
    void AwaitLamp(int lamp)
    {
        ASSERT_TRUE(RunUntil([&] { return Room()->m_bLightEnabled[lamp - 1]; }, 5000)) << lamp;
        EXPECT_EQ(SavedRoom("m_bLightEnabled" + std::to_string(lamp - 1)), "1") << lamp;
    }
};

TEST_F(MirrorRoomPlayThroughTest, FromTheMirrorToTheCampAndOn)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("MirrorRoomMirror.xml", STATE_SCREEN_2_8));
    ASSERT_NE(Room(), nullptr);

    ASSERT_NO_FATAL_FAILURE(ClickInScene("lion_head"));
    ASSERT_TRUE(RunUntil([&] { return app->m_pInventory->HasItem("inventory_lion_head"); }, 4000));

    ASSERT_NO_FATAL_FAILURE(ClickInScene("door"));
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer0208B"));
    EXPECT_EQ(SavedRoom("m_bLightEnabled7"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickInScene("chalk_white"));
    ASSERT_TRUE(RunUntil([&] { return app->m_pInventory->HasItem("inventory_chalk_white"); }, 4000));
    EXPECT_TRUE(Hints()->m_bWhitePicked);

    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_mirror"));
    ASSERT_NO_FATAL_FAILURE(UseOn("target_mirror"));
    EXPECT_EQ(SavedRoom("m_bMirrorPlaced"), "1");
    EXPECT_FALSE(app->m_pInventory->HasItem("inventory_mirror"));

    // The beam followed on the drawn screen, the mirrors turned where it touches them.
    ASSERT_NO_FATAL_FAILURE(screenshot::GiveDisplay(*app));
    RunMs(500);
    room = mirrorreader::RoomOf();
    ASSERT_EQ(room.mirrors.size(), static_cast<size_t>(TScreen_2_8::kMirrors));
    ASSERT_EQ(room.lamps.size(), static_cast<size_t>(TScreen_2_8::kLamps));
    ASSERT_NO_FATAL_FAILURE(Follow());
    EXPECT_TRUE(reloaded);
    EXPECT_LE(clicks, 60);
    // Every lamp but the closet's, reached on the screen, lit for good.
    for (int lamp = 1; lamp < static_cast<int>(room.lamps.size()); ++lamp) {
        EXPECT_TRUE(lampsSeen.count(lamp)) << lamp;
        ASSERT_NO_FATAL_FAILURE(AwaitLamp(lamp));
    }
    ASSERT_TRUE(Room()->AllLampsEnabled());
    EXPECT_TRUE(Room()->m_TargetObjects.end() ==
                std::find_if(Room()->m_TargetObjects.begin(), Room()->m_TargetObjects.end(),
                             [](const TargetObject& t) { return t.Widget.rfind("m", 0) == 0; }));

    ASSERT_NO_FATAL_FAILURE(ClickInScene("target_zoom"));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Visible("zoom1_l8"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_ring_2"));
    ASSERT_TRUE(RunUntil([&] { return Room()->m_bScullDoorOpened; }, 4000));
    EXPECT_EQ(SavedRoom("m_bScullDoorOpened"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_scull"));
    EXPECT_EQ(SavedRoom("m_bSkullTaken"), "1");

    // Reloaded while the zoom closes (the close action's link): the opening follows all the same.
    ASSERT_FALSE(Playing(kOpening));
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_8));
    ASSERT_TRUE(RunUntil([&] { return Playing(kOpening); }, 3000));
    EXPECT_TRUE(app->m_Inventory.m_vItems.empty());
    ASSERT_TRUE(RunUntil([&] { return Playing(kLoop); }, 6000));
    EXPECT_EQ(SavedRoom("m_bTrailer1Finnished"), "1");
    ClickAt(512, 300);
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer_208_end"));

    // The second trailer's link: a reload goes on from the first trailer.
    ASSERT_TRUE(RunUntil([&] { return gLayoutManager->GetLayoutWidgets(TrailerLayout("Trailer_208_end2")); }, 5000));
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_8));
    EXPECT_TRUE(app->m_Inventory.m_vItems.empty());
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer_208_end"));
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer_208_end2"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_1, 5000));
    SaveNow();
    EXPECT_EQ(Saved("Screen_2_8", "m_bSwitchToScr_3_1"), "1");
    EXPECT_EQ(SavedProfileState(), STATE_SCREEN_1_1);

    app->SetState(STATE_SCREEN_2_8, false);
    EXPECT_EQ(app->m_iState, STATE_SCREEN_3_1);
}

} // namespace
