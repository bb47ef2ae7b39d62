// The camp's element in the profile: a new scene's attributes, one element however often it is saved,
// the scene-only load that leaves everything else alone, and an animation saved while running that
// resumes with the scene's end callback.
#include "scenes/GameHarness.h"
#include "files/XmlTestAccess.h"

#include <tinyxml.h>

#include "layout/hxRegisterCallback.h"

using namespace gametest;

namespace {

// The fourteen animations the element keeps, each a second long in the test's data.
const char* const kSavedFiles[14][2] = {
    {"screen/puzzle_1_1c/disappear.xml", "puzzle_1_1c"},
    {"screen/Screen_1_1/zoom_1/cork_out.xml", "CORK_SCREW_ANIMATION"},
    {"screen/Screen_1_1/Zoom_1/water_down.xml", "water_down"},
    {"screen/Screen_1_1/Zoom_1/water_up.xml", "water_up"},
    {"screen/Puzzle_1_1c/rock_anim.xml", "ROCK_DESTROY_ANIMATION"},
    {"screen/puzzle_1_1b/machete.xml", "puzzle_1_1bmachete"},
    {"screen/puzzle_1_1B/m1.xml", "puzzle_1_1Bm1"},
    {"screen/puzzle_1_1B/m2.xml", "puzzle_1_1Bm2"},
    {"screen/puzzle_1_1B/m3.xml", "puzzle_1_1Bm3"},
    {"screen/puzzle_1_1B/m4.xml", "puzzle_1_1Bm4"},
    {"screen/puzzle_1_1B/m5.xml", "puzzle_1_1Bm5"},
    {"screen/puzzle_1_1a/part_loop.xml", "puzzle_1_1apart_loop"},
    {"Screen/Screen_1_1/Zoom_2/fire_start.xml", "fire_start"},
    {"Screen/Screen_1_1/Zoom_2/bee_fly_away.xml", "bee_fly_away"},
};

// Fixture for saving the camp into the profile document in memory and loading it into rebuilt
// scenes. SetUp gives every kept animation a file to load, and the helpers read the raw XML so
// that tests can check or damage it.
class CampStateTest : public GameHarness {
protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        // Only absent files are written, so an animation already present in the test's data keeps
        // its own content. The files must exist before a test enters the camp.
        for (const auto& file : kSavedFiles)
            if (!std::filesystem::exists(data.Root() + "/" + file[0]))
                data.Write(file[0], "<?xml version=\"1.0\" ?>\n<AnimationContainer version=\"1\">\n"
                                    "  <Track name=\"bee_anim|Top\" propertytype=\"3\" controllertype=\"1\">\n"
                                    "    <Key frame=\"0\" value=\"70\" flags=\"0\" />\n"
                                    "    <Key frame=\"30\" value=\"90\" flags=\"0\" />\n"
                                    "  </Track>\n  <WorkingRange start=\"0\" end=\"30\" />\n"
                                    "  <TotalRange start=\"0\" end=\"30\" />\n</AnimationContainer>\n");
    }
    // Looked up afresh at each call, so a test that saves again reads the current element instead
    // of a pointer kept from before.
    TiXmlElement* Element() { return xmltest::Raw(FindSceneState("Screen_1_1")); }
    // Gives the child names in document order, which lets a test check order and completeness in
    // one comparison. A null element gives an empty list.
    static std::vector<std::string> Children(TiXmlElement* e)
    {
        std::vector<std::string> names;
        for (TiXmlElement* c = e ? e->FirstChildElement() : nullptr; c; c = c->NextSiblingElement())
            names.push_back(c->Value());
        return names;
    }
};

TEST_F(CampStateTest, ANewSceneSavesEveryFlagStoneAndCellAsZeroAndTheFirstLiana)
{
    EnterCamp();
    Camp()->SaveState();
    TiXmlElement* e = Element();
    ASSERT_NE(e, nullptr);
    int attributes = 0;
    for (TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
        ++attributes;
        const std::string name = a->Name();
        if (name == "version" || name == "m_iCurLianGame")
            EXPECT_STREQ(a->Value(), "1") << name;
        else
            EXPECT_STREQ(a->Value(), "0") << name;
    }
    // Makes 57: the version, 27 single flags, the liana number, 12 for the six stones (taken and
    // installed) and 16 for the cells, 8 by 2. A newly saved member has to be added to this sum.
    EXPECT_EQ(attributes, 1 + 27 + 1 + 12 + 16);
    // The order of the first ones and the stones' and cells' names.
    EXPECT_STREQ(e->FirstAttribute()->Name(), "version");
    EXPECT_STREQ(e->FirstAttribute()->Next()->Name(), "m_bZoom1");
    for (const char* name : {"m_bMachettePut", "m_bHumanTaken", "m_bLockPartTaken5", "m_bLockPartInstalled0",
                             "m_bCell00", "m_bCell71", "m_bPuzzleC2Solved", "m_bScreen_1_2Solved"})
        EXPECT_NE(e->Attribute(name), nullptr) << name;

    // The box game comes first, then the fourteen animations in the table's order, then the hidden
    // object game: 16 names. The whole list is compared, so the order of kSavedFiles matters.
    std::vector<std::string> expected = {"TBoxBoxGame"};
    for (const auto& file : kSavedFiles)
        expected.push_back(file[1]);
    expected.push_back("HiddenObjectGame");
    EXPECT_EQ(Children(e), expected);

    const std::vector<std::string> parts = Children(e->Parent()->ToElement());
    // Guards the indexing below, and at least five parts ensure that the last one is not one of
    // the four checked by position.
    ASSERT_GE(parts.size(), 5u);
    EXPECT_EQ(parts[0], "Screen_1_1");
    EXPECT_EQ(parts[1], "HiddenObjectsList");
    EXPECT_EQ(parts[2], "HiddenObjectsListPic");
    EXPECT_EQ(parts[3], "EffectsManager");
    EXPECT_EQ(parts.back(), "HintWindow");
}

TEST_F(CampStateTest, SavingTwiceLeavesOneElementWithTheLaterContent)
{
    EnterCamp();
    Camp()->SaveState();
    // Both values differ from the first save, so the element that remains can be told to hold the
    // later content.
    Camp()->m_bCorkOut = true;
    Camp()->m_iCurLianGame = 4;
    Camp()->SaveState();
    int count = 0;
    for (TiXmlElement* c = xmltest::Raw(app->m_SaveDoc.GetRoot())->FirstChildElement(); c; c = c->NextSiblingElement())
        if (std::string(c->Value()) == "Screen_1_1_State")
            ++count;
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(Element()->Attribute("m_bCorkOut"), "1");
    EXPECT_STREQ(Element()->Attribute("m_iCurLianGame"), "4");
}

TEST_F(CampStateTest, TheSceneOnlyLoadReadsTheMembersAndTouchesNothingElse)
{
    EnterCamp();
    TScreen_1_1* camp = Camp();
    camp->m_bRopesPut = camp->m_bPuzzleCSolved = true;
    camp->m_iCurLianGame = 4;
    camp->m_bCell[3][1] = true;
    camp->m_bLockPartInstalled[2] = true;
    camp->m_iCurState = 4;
    AnimationContainer* fire = Anim("Screen\\Screen_1_1\\Zoom_2\\fire_start.xml");
    ASSERT_NE(fire, nullptr);
    // The animation is saved while playing and stopped right after. A load that resumed animations
    // would set it going again, which the check of m_bPaused below would catch.
    fire->Play(fire->m_iWorkingStart, fire->m_iWorkingEnd, false, nullptr);
    camp->SaveState();
    fire->Stop();
    // Set after the save, so the marker is not in the saved state and a load that reached the hint
    // window could overwrite it.
    app->m_HintWindow->HintBoxText = "untouched";

    app->CreateScenes();
    // Camp() has to be asked again after CreateScenes(), since camp still points to the scene from
    // before the rebuild.
    TScreen_1_1* fresh = Camp();
    fresh->LoadState(true);
    EXPECT_TRUE(fresh->m_bRopesPut);
    EXPECT_TRUE(fresh->m_bPuzzleCSolved);
    EXPECT_EQ(fresh->m_iCurLianGame, 4);
    EXPECT_TRUE(fresh->m_bCell[3][1]);
    EXPECT_TRUE(fresh->m_bLockPartInstalled[2]);
    EXPECT_EQ(fresh->m_iCurState, 4);
    EXPECT_TRUE(fire->m_bPaused);
    EXPECT_EQ(fire->m_pEndCallback, nullptr);
    EXPECT_EQ(app->m_HintWindow->HintBoxText, "untouched");
    // The restore of the visuals is what lists the stones, so an empty list shows that the
    // scene-only load did not run it.
    EXPECT_TRUE(fresh->m_PickableObjects.empty());
}

TEST_F(CampStateTest, AMissingOrBrokenAttributeReadsAsZero)
{
    EnterCamp();
    Camp()->m_bBeeOut = true;
    Camp()->SaveState();
    // Three kinds of damage: a missing attribute, a text that is no number, and a number other
    // than 0 or 1. The first falls back to liana 1, "yes" reads as false and "7" as true.
    Element()->RemoveAttribute("m_iCurLianGame");
    Element()->SetAttribute("m_bBeeOut", "yes");
    Element()->SetAttribute("m_bZoom2Solved", "7");
    app->CreateScenes();
    Camp()->LoadState(true);
    // The liana to cut is one of 1 to 6: a missing one is the first.
    EXPECT_EQ(Camp()->m_iCurLianGame, 1);
    EXPECT_FALSE(Camp()->m_bBeeOut);
    EXPECT_TRUE(Camp()->m_bZoom2Solved);
}

TEST_F(CampStateTest, WithoutItsElementTheSceneKeepsANewPlayersValues)
{
    EnterCamp();
    app->m_SaveDoc.ReplacePart("Screen_1_1_State");
    // After this the document has no camp element, so the full load below finds nothing to read
    // and the members must stay at liana 1 and stage 0.
    app->m_SaveDoc.GetRoot().RemoveChild(app->m_SaveDoc.FindPart("Screen_1_1_State"));
    app->CreateScenes();
    Camp()->LoadState(false);
    EXPECT_EQ(Camp()->m_iCurLianGame, 1);
    EXPECT_EQ(Camp()->m_iCurState, 0);
}

TEST_F(CampStateTest, AnAnimationSavedWhileRunningResumesWithItsEndCallback)
{
    EnterCamp();
    AnimationContainer* fire = Anim("Screen\\Screen_1_1\\Zoom_2\\fire_start.xml");
    ASSERT_NE(fire, nullptr);
    // Played without an end callback on purpose: the one found after the reload can then only have
    // been attached by the scene.
    fire->Play(fire->m_iWorkingStart, fire->m_iWorkingEnd, false, nullptr);
    RunMs(300);
    // 300 ms is well inside the animation's second, about frame 9 of 30, so the save below catches
    // it running.
    ASSERT_FALSE(fire->m_bPaused);
    Camp()->SaveState();

    // The next visit of a rebuilt scene, as after loading the profile.
    app->SetState(STATE_SCREEN_1_2, true);
    app->CreateScenes();
    // Stops what still runs from before, so an animation found playing later was started by
    // entering the camp again. That entry also does the loading; LoadState is not called here.
    gAnimationManager->StopAll();
    TScreen_1_1* fresh = Camp();
    app->SetState(STATE_SCREEN_1_1, true);
    ASSERT_FALSE(fire->m_bPaused);
    // Being past the first frame shows that the animation continued from its saved place and was
    // not started over.
    EXPECT_GT(fire->m_iCurrentFrame, fire->m_iWorkingStart);
    auto* onEnd = dynamic_cast<ThxFunctor<TScreen_1_1>*>(fire->m_pEndCallback.get());
    ASSERT_NE(onEnd, nullptr);
    // The callback must be bound to the rebuilt scene. One still holding the earlier scene would
    // report the end of the fire to the wrong object.
    EXPECT_EQ(onEnd->m_pObject, fresh);
    EXPECT_TRUE(onEnd->m_pfnFunction == &TScreen_1_1::OnFireStarted);
    // Stopped ones come back stopped and without a callback.
    AnimationContainer* cork = Anim("screen\\Screen_1_1\\zoom_1\\cork_out.xml");
    ASSERT_NE(cork, nullptr);
    EXPECT_TRUE(cork->m_bPaused);
}

} // namespace
