// The hall and the door on the sample data: their entries (view layers, records, views closed or the
// saved one opened again), the widgets their flags show, and their state elements.
#include "scenes/GameHarness.h"

#include <string>
#include <vector>

#include "hogame/HogameTestSupport.h"
#include "scenes/location34/TScreen_4_1.h"
#include "scenes/location34/TScreen_4_4.h"

using namespace gametest;

namespace {

// Prop gives properties back as text, so a colour must match in spelling as well as value: 0x,
// then eight lower-case hex digits. One hidden widget further down uses another value, 0x00ffffff,
// and is compared with its own literal.
constexpr const char* kShown = "0xffffffff";
constexpr const char* kNotShown = "0x00000000";

class HallAndDoorTest : public GameHarness {
protected:
    // Running animations are stopped first so that none left over from the last scene goes on
    // changing widgets during the entry. The 50 ms run afterwards lets the entry take effect
    // before a test reads anything.
    void EnterAt(GameState state)
    {
        StopAnimations();
        app->SetState(state, false);
        Run(50);
    }
    TScreen_4_1* Hall() { return ScreenOf<TScreen_4_1>(STATE_SCREEN_4_1); }
    TScreen_4_4* Door() { return ScreenOf<TScreen_4_4>(STATE_SCREEN_4_4); }
    // The scene saved with its flags as set, entered from the other scene and entered again.
    void ReenterSaved(GameState state, GameState other)
    {
        // Saving comes before leaving, so the profile holds the flags exactly as the test set
        // them. The two states must differ: passing through the other scene is what makes the last
        // EnterAt a real entry.
        Scene(state)->SaveState();
        EnterAt(other);
        EnterAt(state);
    }
};

TEST_F(HallAndDoorTest, TheHallSetsItsViewLayersAndRecordsAndHasNoWayBack)
{
    StartSilent();
    EnterAt(STATE_SCREEN_4_1);
    EXPECT_FALSE(Hall()->CanGoBack());
    EXPECT_EQ(gLayoutManager->m_rcLayers[10], Vyrn::Rect(271, 84, 500, 500));
    EXPECT_EQ(gLayoutManager->m_rcLayers[11], Vyrn::Rect(112, 42, 800, 600));
    // The blurs are expected on layer 9 and the close-ups' contents on layer 10, whose rectangle
    // is checked above. The names are lookup keys into the scene data, so zoom4_oblur_4_1 has to
    // keep its odd spelling.
    for (const char* blur : {"zoom1_blur_4_1", "zoom2_blur_4_1", "zoom3_blur_4_1", "zoom4_oblur_4_1", "zoom5_blur_4_1"})
        EXPECT_EQ(Prop(blur, "Layer"), "9") << blur;
    for (const char* content : {"zoom1_back", "zoom2_sword", "zoom3_awl_c", "zoom4_key", "zoom5_sword"})
        EXPECT_EQ(Prop(content, "Layer"), "10") << content;

    struct Record {
        const char* target;
        int cursor;
    };
    // The expected cursor goes with the kind of target: 6 for the passage to the door, 13 for a
    // close-up, 2 for a place inside a close-up where something is used.
    for (const Record& r : {Record{"Target_Screen_4_4", 6}, Record{"Target_zoom1", 13}, Record{"Target_zoom5", 13},
                            Record{"zoom3_key_target", 2}, Record{"zoom4_eye_target_l", 2},
                            Record{"zoom4_eye_target_r", 2}, Record{"zoom5_scourge_wand_target", 2}})
        EXPECT_EQ(TargetCursor(STATE_SCREEN_4_1, r.target), r.cursor) << r.target;
    std::vector<std::string> pickables;
    for (const PickableObject& p : Hall()->m_PickableObjects)
        pickables.push_back(p.widgetName + ">" + p.invWidgetName);
    // Comparing whole vectors checks the order of the records and that there are no extra ones,
    // besides the names. Each entry reads "widget in the scene>widget in the inventory".
    EXPECT_EQ(pickables, (std::vector<std::string>{"zoom1_posoh>inventory_wand", "zoom1_eye>inventory_eye_l",
                                                   "zoom2_bich>inventory_bich", "zoom3_awl>inventory_awl"}));
}

// A first entry: every close-up closed, every way in and sparkle shown, of the statue parts only the
// knight's scourge.
TEST_F(HallAndDoorTest, TheHallsWidgetsFollowItsFlags)
{
    StartSilent();
    EnterAt(STATE_SCREEN_4_1);
    for (bool* zoom : {&Hall()->m_bZoom1, &Hall()->m_bZoom2, &Hall()->m_bZoom3, &Hall()->m_bZoom4, &Hall()->m_bZoom5})
        EXPECT_FALSE(*zoom);
    for (const char* shown : {"Target_zoom1", "Particle_zoom_1", "Target_zoom2", "Particle_zoom_2", "Target_zoom3",
                              "Target_zoom4", "Particle_zoom_4", "Target_zoom5", "Particle_zoom_5", "Target_Screen_4_4"})
        EXPECT_TRUE(Visible(shown)) << shown;
    EXPECT_EQ(Prop("Knight_bitch", "Color"), kShown);
    for (const char* part : {"Knight_sword", "Scull_eye_l", "Scull_eye_r", "Scull_tooth", "Scull_mouth_open",
                             "Phar_bitch2", "Phar_oakh", "d_left", "d_right"})
        EXPECT_EQ(Prop(part, "Color"), kNotShown) << part;

    // One row ties a hall flag, held as a pointer to member, to a widget property and the text
    // that property must have once the flag is true.
    struct Case {
        bool TScreen_4_1::*flag;
        const char* widget;
        const char* property;
        const char* set;
    };
    // Targets and sparkles are switched through Visible, while parts drawn into the hall are
    // switched through Color. A flag that drives two widgets, such as m_bZoom2Complete, takes two
    // rows.
    const Case cases[] = {
        {&TScreen_4_1::m_bZoom2Complete, "Target_zoom2", "Visible", "0"},
        {&TScreen_4_1::m_bZoom2Complete, "Particle_zoom_2", "Visible", "0"},
        {&TScreen_4_1::m_bZoom4Complete, "Particle_zoom_4", "Visible", "0"},
        {&TScreen_4_1::m_bZoom5Complete, "Target_zoom5", "Visible", "0"},
        {&TScreen_4_1::m_bBichTaken, "Knight_bitch", "Color", kNotShown},
        {&TScreen_4_1::m_bSwordInstalled, "Knight_sword", "Color", kShown},
        {&TScreen_4_1::m_bEyeLInstalled, "Scull_eye_l", "Color", kShown},
        {&TScreen_4_1::m_bEyeRInstalled, "Scull_eye_r", "Color", kShown},
        {&TScreen_4_1::m_bToothInstalled, "Scull_tooth", "Color", kShown},
        {&TScreen_4_1::m_bMouseOpened, "Scull_mouth_open", "Color", kShown},
        {&TScreen_4_1::m_bBichInstalled, "Phar_bitch2", "Color", kShown},
        {&TScreen_4_1::m_bWandInstalled, "Phar_oakh", "Color", kShown},
        {&TScreen_4_1::m_bZoom3Completed, "d_right", "Color", kShown},
    };
    // Each flag is tried alone: set, refreshed, checked and cleared again. Clearing does not
    // redraw, so a row's widget keeps its look until the refresh of the next row, or the one after
    // the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget);
        Hall()->*c.flag = true;
        Hall()->RefreshSceneWidgets();
        EXPECT_EQ(Prop(c.widget, c.property), c.set);
        Hall()->*c.flag = false;
    }
    // The first statue stays offered until both its items are gone.
    Hall()->m_bEyeTaken = true;
    // With m_bEyeTaken alone the target must stay visible; adding m_bWandTaken hides both the
    // target and its sparkle. The third target serves as a control that the refresh did not hide
    // its neighbours.
    Hall()->RefreshSceneWidgets();
    EXPECT_TRUE(Visible("Target_zoom1"));
    Hall()->m_bWandTaken = true;
    Hall()->RefreshSceneWidgets();
    EXPECT_FALSE(Visible("Target_zoom1"));
    EXPECT_FALSE(Visible("Particle_zoom_1"));
    EXPECT_TRUE(Visible("Target_zoom3"));
}

TEST_F(HallAndDoorTest, TheHallShowsTheDoorsHandleOnceItIsFitted)
{
    StartSilent();
    // The flag belongs to the door scene but is read by the hall, so it is set before the hall is
    // entered and no explicit refresh follows. d_right stays hidden because it follows the hall's
    // own m_bZoom3Completed.
    Door()->m_bHandleInstalled = true;
    EnterAt(STATE_SCREEN_4_1);
    EXPECT_EQ(Prop("d_left", "Color"), kShown);
    EXPECT_EQ(Prop("d_right", "Color"), kNotShown);
}

// The first zoom the profile holds open comes back; the later flag stays set, so its contents are set too.
TEST_F(HallAndDoorTest, TheHallReopensTheFirstSavedZoomAndSetsTheOpenZoomsContents)
{
    StartSilent();
    EnterAt(STATE_SCREEN_4_1);
    Hall()->m_bZoom2 = true;
    Hall()->m_bZoom4 = true;
    Hall()->m_bBichTaken = true;
    Hall()->m_bSwordInstalled = true;
    Hall()->m_bEyeRInstalled = true;
    ReenterSaved(STATE_SCREEN_4_1, STATE_SCREEN_4_4);
    EXPECT_TRUE(Hall()->m_bZoom2);
    EXPECT_TRUE(Hall()->m_bZoom4);
    EXPECT_FALSE(Hall()->m_bZoom1);
    EXPECT_TRUE(Visible("zoom2_back"));
    // The contents mirror the three flags saved above: the taken scourge is gone, the sword and
    // its _sh widget are shown, and of the two eyes just the right one is in place.
    EXPECT_EQ(Prop("zoom2_bich_sh", "Color"), kNotShown);
    EXPECT_EQ(Prop("zoom2_sword", "Color"), kShown);
    EXPECT_EQ(Prop("zoom2_sword_sh", "Color"), kShown);
    EXPECT_EQ(Prop("zoom4_eye_r", "Color"), kShown);
    EXPECT_EQ(Prop("zoom4_eye_l", "Color"), kNotShown);

    // Both earlier flags are cleared because the first open zoom in order wins; with m_bZoom2
    // still set, the third would not be the one to come back.
    Hall()->m_bZoom2 = false;
    Hall()->m_bZoom4 = false;
    Hall()->m_bZoom3 = true;
    Hall()->m_bAwlTaken = true;
    ReenterSaved(STATE_SCREEN_4_1, STATE_SCREEN_4_4);
    EXPECT_TRUE(Visible("zoom3_back"));
    // The awl is hidden with 0x00ffffff, not 0x00000000, so kNotShown would not match here.
    EXPECT_EQ(Prop("zoom3_awl_sh", "Color"), "0x00ffffff");
    EXPECT_EQ(Prop("zoom3_awl_c", "Color"), "0x00ffffff");
}

TEST_F(HallAndDoorTest, ThePharaohShowsAGivenItemAloneButNotBoth)
{
    StartSilent();
    EnterAt(STATE_SCREEN_4_1);
    // The contents of a close-up are set while it is open, so the fifth is opened first, at once,
    // to leave no opening animation to wait for.
    Hall()->ShowZoom(5, kOpen, kAtOnce);
    struct Case {
        bool scourge;
        bool wand;
        const char* scourgeColor;
        const char* wandColor;
    };
    for (const Case& c : {Case{true, false, kShown, kNotShown}, Case{false, true, kNotShown, kShown},
                          Case{true, true, kNotShown, kNotShown}}) {
        SCOPED_TRACE(std::to_string(c.scourge) + std::to_string(c.wand));
        // Both items are reset before each row. Otherwise the wand shown by the second row could
        // still carry its colour into the third, which expects neither.
        for (const char* item : {"zoom5_scourge", "zoom5_wand"})
            gLayoutManager->FindWidget(item)->SetValueByName("Color", kNotShown, 0);
        Hall()->m_bBichInstalled = c.scourge;
        Hall()->m_bWandInstalled = c.wand;
        Hall()->RefreshSceneWidgets();
        EXPECT_EQ(Prop("zoom5_scourge", "Color"), c.scourgeColor);
        EXPECT_EQ(Prop("zoom5_wand", "Color"), c.wandColor);
    }
}

TEST_F(HallAndDoorTest, BothStateElementsHoldTheirFlagsAndAnimationsInOrder)
{
    StartSilent();
    EnterAt(STATE_SCREEN_4_1);
    // A single flag is set so that the 1 and the 0 checked below show that each value lands under
    // its own name.
    Hall()->m_bMouseOpened = true;
    Hall()->SaveState();
    TiXmlElement* hall = ClassElement("Screen_4_1");
    ASSERT_NE(hall, nullptr);
    // The list is compared in order and in full, so a flag that is added, renamed or moved in the
    // saved element has to be changed here too.
    EXPECT_EQ(Attributes(hall),
              (std::vector<std::string>{"version", "m_bZoom1", "m_bZoom2", "m_bZoom3", "m_bZoom4", "m_bZoom5",
                                        "m_bEyeTaken", "m_bWandTaken", "m_bBichTaken", "m_bSwordInstalled",
                                        "m_bZoom2Complete", "m_bAwlTaken", "m_bZoom3Completed", "m_bToothInstalled",
                                        "m_bEyeRInstalled", "m_bEyeLInstalled", "m_bMouseOpened", "m_bZoom4Complete",
                                        "m_bBichInstalled", "m_bWandInstalled", "m_bZoom5Complete"}));
    EXPECT_STREQ(hall->Attribute("m_bMouseOpened"), "1");
    EXPECT_STREQ(hall->Attribute("m_bToothInstalled"), "0");
    // The scene's animations come first, in a fixed order, and the HiddenObjectGame element closes
    // the list; the door's element below has the same shape.
    EXPECT_EQ(Children(hall), (std::vector<std::string>{"head_up", "opening", "paper_fall", "paper_down",
                                                        "mask_opening", "door_open", "HiddenObjectGame"}));

    EnterAt(STATE_SCREEN_4_4);
    Door()->m_bPaperEyeGet = true;
    Door()->SaveState();
    TiXmlElement* door = ClassElement("Screen_4_4");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(Attributes(door), (std::vector<std::string>{"version", "m_bZoom1", "m_bZoom2", "m_bEyePushed",
                                                          "m_bPaperInstalled", "m_bPaperPushed", "m_bPaperEyeGet",
                                                          "m_bEyePicked", "m_bHandleInstalled"}));
    EXPECT_STREQ(door->Attribute("m_bPaperEyeGet"), "1");
    EXPECT_STREQ(door->Attribute("m_bPaperPushed"), "0");
    EXPECT_EQ(Children(door),
              (std::vector<std::string>{"eye_push", "paper_2", "paper_3", "paper_2_main", "paper_3_main",
                                        "HiddenObjectGame"}));
}

TEST_F(HallAndDoorTest, TheDoorsFirstEntryOffersBothZoomsAndNoHandle)
{
    StartSilent();
    EnterAt(STATE_SCREEN_4_4);
    EXPECT_TRUE(Door()->CanGoBack());
    EXPECT_FALSE(Door()->m_bZoom1);
    EXPECT_FALSE(Door()->m_bZoom2);
    for (const char* shown : {"Target_Zoom_1", "Target_Zoom_2", "Particle_zoom_1", "Particle_zoom_2"})
        EXPECT_TRUE(Visible(shown)) << shown;
    EXPECT_FALSE(Visible("Particle_Screen_4_3"));
    EXPECT_EQ(Prop("s4_4_handle", "Color"), kNotShown);
    EXPECT_EQ(Prop("paper", "Color"), kNotShown);
    // The door's blurs are expected on layer 0, unlike the hall's on 9, while the contents share
    // layer 10.
    EXPECT_EQ(Prop("zoom1_back_blur", "Layer"), "0");
    EXPECT_EQ(Prop("zoom2_back_blur", "Layer"), "0");
    EXPECT_EQ(Prop("zoom2_eye", "Layer"), "10");
    struct Record {
        const char* target;
        int cursor;
    };
    for (const Record& r : {Record{"Target_goto_back", 5}, Record{"Target_Zoom_1", 13}, Record{"Target_Zoom_2", 13},
                            Record{"zoom1_eye_target", 2}, Record{"zoom2_paper_target", 2}})
        EXPECT_EQ(TargetCursor(STATE_SCREEN_4_4, r.target), r.cursor) << r.target;
}

TEST_F(HallAndDoorTest, TheDoorsWidgetsFollowItsFlagsAndTheStreetsSearch)
{
    StartSilent();
    EnterAt(STATE_SCREEN_4_4);
    // The first three fields are the inputs, the last four the expected visibility.
    struct Case {
        bool handle;
        bool eyePicked;
        bool streetDone;
        bool door;
        bool streetSparkle;
        bool keyholeSparkle;
        bool gap;
    };
    // The rows follow four rules: the door target shows while the street is not done, the street's
    // sparkle needs the handle and an unfinished street, the keyhole's sparkle shows without the
    // handle, and the gap shows until the eye is picked. Row one, handle fitted and street not
    // done, thus gives door, street sparkle and gap, but no keyhole sparkle.
    const Case cases[] = {
        {true, false, false, true, true, false, true},
        {true, false, true, false, false, false, true},
        {false, false, true, false, false, true, true},
        {false, true, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.handle) + std::to_string(c.eyePicked) + std::to_string(c.streetDone));
        Door()->m_bHandleInstalled = c.handle;
        Door()->m_bEyePicked = c.eyePicked;
        // The street's progress is written straight into its scene object, 2 for done and 1 for
        // not, so the street need not be entered. The door reads it at the refresh on the next
        // step.
        Scene(STATE_SCREEN_4_3)->m_iCurState = c.streetDone ? 2 : 1;
        Door()->RefreshSceneWidgets();
        EXPECT_EQ(Visible("Target_Zoom_1"), c.door);
        EXPECT_EQ(Visible("Particle_Screen_4_3"), c.streetSparkle);
        EXPECT_EQ(Visible("Particle_zoom_1"), c.keyholeSparkle);
        EXPECT_EQ(Visible("Particle_zoom_2"), c.gap);
        EXPECT_EQ(Visible("Target_Zoom_2"), c.gap);
        EXPECT_EQ(Prop("s4_4_handle", "Color"), c.handle ? kShown : kNotShown);
    }
    // The gap's contents follow only while it is open.
    Door()->m_bPaperInstalled = true;
    // The paper in the main view appears with the refresh alone, while the one in the close-up
    // waits until ShowZoom2 opens it. With both flags set, its target is hidden as well.
    Door()->m_bPaperEyeGet = true;
    Door()->RefreshSceneWidgets();
    EXPECT_EQ(Prop("paper", "Color"), kShown);
    EXPECT_EQ(Prop("zoom2_paper", "Color"), kNotShown);
    Door()->ShowZoom2(kOpen, kAtOnce);
    EXPECT_EQ(Prop("zoom2_paper", "Color"), kShown);
    EXPECT_FALSE(Visible("zoom2_paper_target"));
}

TEST_F(HallAndDoorTest, TheDoorReopensTheKeyholeBeforeTheGap)
{
    StartSilent();
    EnterAt(STATE_SCREEN_4_4);
    Door()->m_bZoom1 = true;
    Door()->m_bZoom2 = true;
    ReenterSaved(STATE_SCREEN_4_4, STATE_SCREEN_4_1);
    EXPECT_TRUE(Door()->m_bZoom1);
    // The gap's flag stays as saved; only the keyhole is shown.
    EXPECT_TRUE(Door()->m_bZoom2);
    // Both flags are true after the entry, so they cannot tell which close-up is on screen; the
    // back widgets can.
    EXPECT_TRUE(Visible("zoom1_back"));
    EXPECT_FALSE(Visible("zoom2_back"));
}

} // namespace
