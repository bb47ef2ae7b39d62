/*
 * Tests how an animation container stores keyed property values, blends them between keys and
 * sends them to a widget as play advances. Tracks are addressed as "widget|property". Some tests
 * only ask for a track's value at a frame, others set a frame or move a fake clock and then look
 * at the widget. The play tests count how often end callbacks are called and deleted, since the
 * container owns a callback once it is handed over. Later tests write animations to XML files, put
 * play state into an XML element, and build the editor's motion path.
 */
#include "layout/AnimationContainer.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <climits>

#include "AnimationTestSupport.h"
#include "files/XmlTestAccess.h"

using namespace layouttest;

namespace {

// Each test gets one widget named "w" and an empty container, m_c. Nothing here registers m_c with
// the animation manager, so tests move it with SetFrame, while those that rely on
// Animations().Update() create or fetch their container through the manager.
class AnimationContainerTest : public AnimationFixture {
protected:
    void SetUp() override
    {
        AnimationFixture::SetUp();
        m_w = Make("w");
    }
    // The value one track gives at a frame, or "<none>".
    std::string At(const AnimationContainer& c, const std::string& track, int frame, int thousandths = 0)
    {
        std::string value;
        bool onFrame = false;
        int32_t flags = 0;
        // Evaluate reports through its result whether there is a value to send, and it touches no
        // widget, so tests can use made-up properties such as "P". Using at() makes a mistyped
        // track name throw instead of quietly adding an empty track.
        return c.Evaluate(c.m_mapTracks.at(track), frame, thousandths, value, onFrame, flags) ? value : "<none>";
    }
    TestWidget* m_w = nullptr;
    AnimationContainer m_c;
};

TEST_F(AnimationContainerTest, SettingAFrameStoresItAndAppliesOnlyWhenAsked)
{
    m_c.SetKey("w", "Width", "7", HX_PROPERTY_INT, 0);
    // Thousandths are limited to 0..1000 before they are added to the frame: 5 with 1500 gives
    // 6.0, and 5 with -3 further down gives 5.0. The whole frame stays 5 in both cases.
    m_c.SetFrame(5, 1500, false);
    EXPECT_EQ(m_c.m_iCurrentFrame, 5);
    EXPECT_FLOAT_EQ(m_c.m_fCurrentFrame, 6.0f);
    EXPECT_EQ(m_w->GetWidth(), 0);
    m_c.SetFrame(5, -3, true);
    EXPECT_FLOAT_EQ(m_c.m_fCurrentFrame, 5.0f);
    EXPECT_EQ(m_w->GetWidth(), 7);
    EXPECT_EQ(m_w->m_lastFlags, ANIM_APPLY_FROM_ANIMATION);
    // A track of a widget that is not loaded, or of a property it lacks, does nothing.
    m_c.SetKey("ghost", "Width", "9", HX_PROPERTY_INT, 0);
    m_c.SetKey("w", "Nothing", "9", HX_PROPERTY_INT, 0);
    m_c.SetFrame(1, 0, true);
    EXPECT_EQ(m_w->GetWidth(), 7);
}

TEST_F(AnimationContainerTest, BlendsEveryPropertyTypeLinearlyBetweenKeys)
{
    // Frame 3 plus 500 thousandths is 3.5 of 10 frames, so 0..100 gives 35 and 100..0 gives 65.
    // Colours blend per channel and drop the fraction: halfway, 0xff becomes 127.5 and so 0x7f,
    // while 0x80 becomes 0x40. Floats come back as text with five decimals.
    const struct {
        int type;
        const char* a;
        const char* b;
        int frame, thousandths;
        const char* expected;
    } cases[] = {
        {HX_PROPERTY_INT, "0", "100", 3, 500, "35"},
        {HX_PROPERTY_INT, "100", "0", 3, 500, "65"},
        {HX_PROPERTY_INT, "-10", "10", 5, 0, "0"},
        {HX_PROPERTY_COLOR, "0x00000000", "0xff0080ff", 5, 0, "0x7f00407f"},
        {HX_PROPERTY_COLOR, "0", "0xff0080ff", 10, 0, "0xff0080ff"},
        {HX_PROPERTY_FLOAT, "0.5", "1.5", 2, 500, "0.75000"},
        {HX_PROPERTY_TEXT, "first", "second", 5, 0, "first"}, // a text holds the earlier key
    };
    // A fresh container per case is needed because SetKey does not replace a value already stored
    // at a frame; a shared one would keep the first case's keys.
    for (const auto& c : cases) {
        AnimationContainer container;
        container.SetKey("w", "P", c.a, c.type, 0);
        container.SetKey("w", "P", c.b, c.type, 10);
        EXPECT_EQ(At(container, "w|P", c.frame, c.thousandths), c.expected) << c.type << " " << c.a << ".." << c.b;
    }
    // Colour: all channels 0 at frame 0, alpha 255 red 0 green 128 blue 255 at frame 2.
    AnimationContainer colour;
    colour.SetKey("w", "Color", "0x00000000", HX_PROPERTY_COLOR, 0);
    colour.SetKey("w", "Color", "0xff0080ff", HX_PROPERTY_COLOR, 2);
    EXPECT_EQ(At(colour, "w|Color", 1), "0x7f00407f");
}

// Before the first key a track sends nothing; on the last key and after it, that key's value is
// sent whatever the controller type. The type matters only between keys, where 7, which is neither
// linear nor smooth, yields nothing while the other two give 15 halfway from 10 to 20.
TEST_F(AnimationContainerTest, FramesOutsideTheKeysAndTheControllerTypesDecideWhatIsSent)
{
    for (int controller : {ANIM_CONTROLLER_LINEAR, ANIM_CONTROLLER_SMOOTH, 7}) {
        AnimationContainer c;
        c.SetKey("w", "Width", "10", HX_PROPERTY_INT, 5);
        c.SetKey("w", "Width", "20", HX_PROPERTY_INT, 9);
        c.m_mapTracks["w|Width"].m_iControllerType = controller;
        EXPECT_EQ(At(c, "w|Width", 4), "<none>") << controller;
        EXPECT_EQ(At(c, "w|Width", -1), "<none>") << controller;
        EXPECT_EQ(At(c, "w|Width", 9), "20") << controller;
        EXPECT_EQ(At(c, "w|Width", 50), "20") << controller;
        EXPECT_EQ(At(c, "w|Width", 7), controller == 7 ? "<none>" : "15") << controller;
    }
    AnimationContainer single;
    single.SetKey("w", "Width", "3", HX_PROPERTY_INT, 2);
    EXPECT_EQ(At(single, "w|Width", 1), "<none>");
    EXPECT_EQ(At(single, "w|Width", 2), "3");
}

// The span from -1 to INT32_MAX is 2^31 frames, one more than a 32-bit int can hold, so key
// distances have to be worked out in a wider type. Frame 1000 lies in that span and has a
// neighbour key on the far side as well, which brings the smooth tangents into play.
TEST_F(AnimationContainerTest, KeysAtTheEndsOfTheFrameRangeBlendWithoutOverflow)
{
    AnimationContainer c;
    c.SetKey("w", "Width", "0", HX_PROPERTY_INT, INT32_MIN);
    c.SetKey("w", "Width", "100", HX_PROPERTY_INT, -1);
    c.SetKey("w", "Width", "200", HX_PROPERTY_INT, INT32_MAX);
    c.m_mapTracks["w|Width"].m_iControllerType = ANIM_CONTROLLER_SMOOTH;
    EXPECT_EQ(At(c, "w|Width", INT32_MAX), "200");
    EXPECT_NE(At(c, "w|Width", 1000), "<none>");
    // A looping play over the whole range keeps its clock in 64 bits.
    c.Play(INT32_MIN, INT32_MAX, true, nullptr);
    // Advance takes an absolute counter value, not a time step. Adding one full frequency to the
    // start counter stands for one second of play, about 30 frames into the range.
    c.Advance(c.m_iStartCounter + plat::QueryPerformanceFrequency());
    EXPECT_FALSE(c.m_bPaused);
}

// Smooth blending uses a cubic curve whose slope at each key comes from the keys on either side.
// In the first case the sum is 40.625, which an int property cuts to 40.
TEST_F(AnimationContainerTest, SmoothBlendingFollowsTheNeighbouringKeys)
{
    AnimationContainer c;
    for (auto [frame, value] : {std::pair{0, "0"}, {10, "0"}, {20, "100"}})
        c.SetKey("w", "Width", value, HX_PROPERTY_INT, frame);
    c.m_mapTracks["w|Width"].m_iControllerType = ANIM_CONTROLLER_SMOOTH;
    // p0 present, p3 absent: m1 = 50, m2 = (300 - 50) / 2 = 125; at t = 0.5: 50 + 6.25 - 15.625.
    EXPECT_EQ(At(c, "w|Width", 15), "40");
    // Evenly spaced keys on a line stay on it.
    AnimationContainer line;
    for (int i = 0; i < 4; ++i)
        line.SetKey("w", "Left", std::to_string(i * 10), HX_PROPERTY_FLOAT, i * 10);
    line.m_mapTracks["w|Left"].m_iControllerType = ANIM_CONTROLLER_SMOOTH;
    EXPECT_EQ(At(line, "w|Left", 15), "15.00000");
    // Two keys only: linear. A step key before prev cuts the tangent off.
    AnimationContainer two;
    two.SetKey("w", "Width", "0", HX_PROPERTY_INT, 0);
    two.SetKey("w", "Width", "10", HX_PROPERTY_INT, 10);
    two.m_mapTracks["w|Width"].m_iControllerType = ANIM_CONTROLLER_SMOOTH;
    EXPECT_EQ(At(two, "w|Width", 3), "3");
    // Colour channels are clamped to 0..255.
    AnimationContainer colour;
    for (auto [frame, value] : {std::pair{0, "0x00000000"}, {10, "0xff000000"}, {20, "0xff000000"}, {30, "0x00000000"}})
        colour.SetKey("w", "Color", value, HX_PROPERTY_COLOR, frame);
    colour.m_mapTracks["w|Color"].m_iControllerType = ANIM_CONTROLLER_SMOOTH;
    // Alpha runs 0, 255, 255, 0, so the slopes at the middle keys are 127.5 and -127.5 and the
    // curve bulges to 286.875 at frame 15. Without the clamp that would not fit in the channel's
    // eight bits.
    EXPECT_EQ(At(colour, "w|Color", 15), "0xff000000");
}

// Text holds the earlier key even without the step flag, so the flags sent along are what shows
// the difference.
TEST_F(AnimationContainerTest, AStepKeyHoldsItsValueAndMarksWhatItSends)
{
    m_c.SetKey("w", "Text", "held", HX_PROPERTY_TEXT, 4);
    m_c.SetKey("w", "Text", "next", HX_PROPERTY_TEXT, 8);
    m_c.m_mapTracks["w|Text"].m_mapKeys[4].m_iFlags = ANIM_KEY_STEP;
    for (int frame = 4; frame <= 8; ++frame) {
        m_c.SetFrame(frame, 0, true);
        if (frame < 8) {
            EXPECT_EQ(m_w->m_text, "held") << frame;
            // Frame 4 sends 19, frames 5 to 7 send 17 and frame 8 sends 3. The 2 appears only on a
            // frame that has a key, and the 16 as long as the step key is in force.
            EXPECT_EQ(m_w->m_lastFlags, 1 + 16 + (frame == 4 ? 2 : 0)) << frame;
        } else {
            EXPECT_EQ(m_w->m_text, "next");
            EXPECT_EQ(m_w->m_lastFlags, 1 + 2);
        }
    }
}

TEST_F(AnimationContainerTest, PlaysAtThirtyFramesASecondAndCallsItsEndCallbackOnce)
{
    // Created through the manager so that Animations().Update() advances it; the test does not
    // delete it.
    AnimationContainer* c = Animations().CreateAnimation("counter");
    c->SetKey("w", "Width", "0", HX_PROPERTY_INT, 0);
    c->SetKey("w", "Width", "10", HX_PROPERTY_INT, 10);
    EndCallbackProbe probe;
    c->Play(0, 10, false, probe.Make());
    EXPECT_EQ(m_w->GetWidth(), 0);
    m_clock.AdvanceMs(100);
    Animations().Update();
    EXPECT_EQ(m_w->GetWidth(), 3);
    EXPECT_EQ(c->m_iCurrentFrame, 3);
    m_clock.AdvanceMs(234); // 334 ms: frame 10 reached, not passed
    Animations().Update();
    EXPECT_EQ(m_w->GetWidth(), 10);
    EXPECT_FALSE(c->m_bPaused);
    EXPECT_EQ(probe.calls, 0);
    m_clock.AdvanceMs(33); // 367 ms: frame 11
    Animations().Update();
    EXPECT_TRUE(c->m_bPaused);
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(probe.deleted, 1);
    EXPECT_EQ(probe.sender, c);
    EXPECT_EQ(c->m_pEndCallback, nullptr);
    m_clock.AdvanceMs(500);
    Animations().Update();
    EXPECT_EQ(probe.calls, 1);

    // Looping: frame 10 is applied, then play goes on at frame 1 plus the overshoot.
    c->Play(0, 10, true, nullptr);
    m_clock.AdvanceMs(367);
    Animations().Update();
    EXPECT_EQ(c->m_iCurrentFrame, 10);
    m_clock.AdvanceMs(1);
    Animations().Update();
    EXPECT_EQ(c->m_iCurrentFrame, 1);
    EXPECT_FALSE(c->m_bPaused);

    // Twice the speed reaches each frame in half the time.
    c->m_fSpeed = 2.0f;
    c->Play(0, 10, false, nullptr);
    // 50 ms at 30 frames a second is 1.5 frames, doubled by the speed to 3.
    m_clock.AdvanceMs(50);
    Animations().Update();
    EXPECT_EQ(c->m_iCurrentFrame, 3);
}

// A pending callback is deleted without being called when another play replaces it, when Stop is
// called and when the container is destroyed. The count of deletions goes 1, 2, 3 in that order.
// The container is made with new so that its destruction can be checked inside the test.
TEST_F(AnimationContainerTest, NewPlaysStopsAndDestructionDropPendingCallbacksUncalled)
{
    EndCallbackProbe probe;
    auto* c = new AnimationContainer;
    c->Play(0, 5, false, probe.Make());
    c->Play(0, 5, false, probe.Make());
    EXPECT_EQ(probe.deleted, 1);
    c->Stop();
    EXPECT_EQ(probe.deleted, 2);
    EXPECT_TRUE(c->m_bPaused);
    c->PlayTotalRange(true, probe.Make());
    // No total range was set here, so the play ends at the default of 100.
    EXPECT_EQ(c->m_iEndFrame, 100);
    EXPECT_TRUE(c->m_bLoop);
    delete c;
    EXPECT_EQ(probe.deleted, 3);
    EXPECT_EQ(probe.calls, 0);
}

// A second SetKey on frame 3 leaves the stored value alone, and a later key passing a different
// property type does not change the track's type. Code that wants to change a key has to edit it
// in the track, as other tests do through m_mapKeys.
TEST_F(AnimationContainerTest, SetKeyKeepsTheFirstValueAndGivesNewTracksLinearBlending)
{
    m_c.SetKey("w", "Color", "0xff000000", HX_PROPERTY_COLOR, 3);
    m_c.SetKey("w", "Color", "0x00ffffff", HX_PROPERTY_COLOR, 3);
    m_c.SetKey("w", "Color", "0x00ffffff", HX_PROPERTY_INT, 6);
    const AnimationTrack& track = m_c.m_mapTracks.at("w|Color");
    EXPECT_EQ(track.m_iPropertyType, HX_PROPERTY_COLOR);
    EXPECT_EQ(track.m_iControllerType, ANIM_CONTROLLER_LINEAR);
    EXPECT_EQ(Keys(m_c, "w|Color"), (std::vector<std::string>{"3:0xff000000", "6:0x00ffffff"}));
}

// Adds a data folder with a file index built over it. The index is built before a test writes its
// files, so Load has to find files that appear afterwards as well.
class AnimationFileTest : public AnimationContainerTest {
protected:
    void SetUp() override
    {
        AnimationContainerTest::SetUp();
        BuildFileIndex(m_data.Root());
    }
    void TearDown() override
    {
        AnimationContainerTest::TearDown();
        // The index and the base folder are shared state that outlives the fixture, so they are
        // reset here before the next test. This also happens before m_data is destroyed, as
        // members go only after TearDown.
        FreeFileIndex();
        gBaseFolder.clear();
    }
    DataTree m_data;
};

TEST_F(AnimationFileTest, SavesAndLoadsTracksKeysAndRanges)
{
    m_c.SetKey("w", "Left", "10.00000", HX_PROPERTY_FLOAT, 0);
    m_c.SetKey("w", "Left", "50.00000", HX_PROPERTY_FLOAT, 20);
    // Being selected is not written to the file: only the step flag and the extra bit 8 are kept,
    // which gives the 9 expected in the XML and again after loading.
    m_c.m_mapTracks["w|Left"].m_mapKeys[20].m_iFlags = ANIM_KEY_SELECTED | ANIM_KEY_STEP | 8;
    m_c.m_mapTracks["w|Left"].m_iControllerType = ANIM_CONTROLLER_SMOOTH;
    m_c.SetKey("a", "Text", "x & y", HX_PROPERTY_TEXT, 5);
    m_c.m_iWorkingStart = 3;
    m_c.m_iWorkingEnd = 40;
    m_c.m_iTotalEnd = 60;
    // Writing this file puts the anim folder in place before Save needs it.
    m_data.Write("anim/notes.txt", "");
    ASSERT_TRUE(m_c.Save("anim\\walk.xml"));
    const std::string text = m_data.Read("anim/walk.xml");
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the header.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" ?>\n<AnimationContainer version=\"1\">\n", 0), 0u) << text;
    EXPECT_NE(text.find("<Track name=\"a|Text\" propertytype=\"0\" controllertype=\"1\">"), std::string::npos) << text;
    // Tracks are written in order of their names, not in the order they were added: "w|Left" was
    // set first.
    EXPECT_LT(text.find("a|Text"), text.find("w|Left"));
    EXPECT_NE(text.find("<Key frame=\"20\" value=\"50.00000\" flags=\"9\" />"), std::string::npos) << text;
    EXPECT_NE(text.find("<WorkingRange start=\"3\" end=\"40\" />"), std::string::npos);
    EXPECT_NE(text.find("<TotalRange start=\"0\" end=\"60\" />"), std::string::npos);

    AnimationContainer loaded;
    ASSERT_TRUE(loaded.Load("anim\\walk.xml"));
    EXPECT_FALSE(loaded.m_bRealTime);
    EXPECT_EQ(loaded.m_iCurrentFrame, -1);
    EXPECT_EQ(Keys(loaded, "w|Left"), (std::vector<std::string>{"0:10.00000", "20:50.00000/9"}));
    EXPECT_EQ(loaded.m_mapTracks.at("w|Left").m_iControllerType, ANIM_CONTROLLER_SMOOTH);
    EXPECT_EQ(Keys(loaded, "a|Text"), std::vector<std::string>{"5:x & y"});
    EXPECT_EQ(loaded.m_iWorkingStart, 3);
    EXPECT_EQ(loaded.m_iTotalEnd, 60);
}

// One incomplete track or key refuses the whole file, even when an earlier key was good. Every
// child of a track is read as a key whatever its name, so <Other/> fails for lack of a frame. In
// the case that loads, two keys share frame 4 and the first value stays, as with SetKey.
TEST_F(AnimationFileTest, RefusesFilesWithIncompleteTracksOrKeys)
{
    const std::string head = "<?xml version=\"1.0\" ?>\n<AnimationContainer version=\"1\">\n";
    const struct {
        const char* name;
        std::string xml;
        bool loads;
    } cases[] = {
        {"track without property type", head + "<Track name=\"w|Width\"><Key frame=\"0\" value=\"1\" flags=\"0\"/></Track></AnimationContainer>", false},
        {"track without name", head + "<Track propertytype=\"1\"/></AnimationContainer>", false},
        {"key without flags", head + "<Track name=\"w|Width\" propertytype=\"1\"><Key frame=\"0\" value=\"1\"/></Track></AnimationContainer>", false},
        {"key-like sibling without frame",
         head + "<Track name=\"w|Width\" propertytype=\"1\"><Key frame=\"0\" value=\"1\" flags=\"0\"/><Other/></Track></AnimationContainer>", false},
        {"no version", "<AnimationContainer><Track name=\"w|Width\" propertytype=\"1\"/></AnimationContainer>", false},
        {"other root", "<Layout version=\"1\"/>", false},
        {"not XML", "<AnimationContainer version=\"1\"><Track", false},
        {"defaults", head + "<Track name=\"w|Width\" propertytype=\"1\"><Key frame=\"4\" value=\"1\" flags=\"0\"/>"
                     "<Key frame=\"4\" value=\"2\" flags=\"0\"/></Track></AnimationContainer>", true},
    };
    for (const auto& c : cases) {
        m_data.Write("anim/bad.xml", c.xml);
        AnimationContainer container;
        // This track shows that Load drops the old content in both outcomes: a refused file leaves
        // the container empty, not as it was before.
        container.SetKey("old", "Width", "1", HX_PROPERTY_INT, 0);
        EXPECT_EQ(container.Load("anim\\bad.xml"), c.loads) << c.name;
        if (!c.loads) {
            EXPECT_TRUE(container.m_mapTracks.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(Keys(container, "w|Width"), std::vector<std::string>{"4:1"});
        EXPECT_EQ(container.m_mapTracks.at("w|Width").m_iControllerType, ANIM_CONTROLLER_LINEAR);
        EXPECT_EQ(container.m_iTotalStart, 0);
        EXPECT_EQ(container.m_iTotalEnd, 100);
        EXPECT_EQ(container.m_mapTracks.count("old|Width"), 0u);
    }
    AnimationContainer missing;
    EXPECT_FALSE(missing.Load("anim\\missing.xml"));
}

TEST_F(AnimationContainerTest, SavesAndRestoresThePlayStateInAnElement)
{
    m_c.SetKey("w", "Width", "0", HX_PROPERTY_INT, 0);
    m_c.SetKey("w", "Width", "30", HX_PROPERTY_INT, 30);
    m_c.Play(0, 30, true, nullptr);
    m_c.SetFrame(12, 500, true);
    TiXmlElement scene("Scene");
    m_c.SaveState("Anim1", xmltest::Ref(scene));
    TiXmlElement* saved = scene.FirstChildElement("Anim1");
    ASSERT_NE(saved, nullptr);
    std::vector<std::string> attributes;
    for (TiXmlAttribute* a = saved->FirstAttribute(); a; a = a->Next())
        attributes.push_back(std::string(a->Name()) + "=" + a->Value());
    EXPECT_EQ(attributes, (std::vector<std::string>{"bRealTime=1", "bPaused=0", "bLoop=1", "startFrame=0", "endFrame=30",
                                                    "currentFrame=12", "m_fCurrentFrame=12.500000"}));

    // Restored, it shows the saved whole frame and plays on from there.
    AnimationContainer restored;
    // The element holds play state only, no tracks or keys, so the same keys have to be set again
    // before the state is loaded.
    restored.SetKey("w", "Width", "0", HX_PROPERTY_INT, 0);
    restored.SetKey("w", "Width", "30", HX_PROPERTY_INT, 30);
    EndCallbackProbe probe;
    restored.LoadState(xmltest::Ref(scene), "Anim1", probe.Make());
    EXPECT_EQ(restored.m_iCurrentFrame, 12);
    EXPECT_FLOAT_EQ(restored.m_fCurrentFrame, 12.0f);
    EXPECT_EQ(m_w->GetWidth(), 12);
    EXPECT_TRUE(restored.m_bLoop);
    EXPECT_FALSE(restored.m_bPaused);
    EXPECT_NE(restored.m_pEndCallback, nullptr);
    m_clock.AdvanceMs(100);
    // Nothing registers this container with the manager, so it is advanced by hand: 100 ms is 3
    // frames, from 12 to 15.
    restored.Advance(plat::QueryPerformanceCounter());
    EXPECT_EQ(restored.m_iCurrentFrame, 15);

    // A missing element drops the old callback and keeps the new one from leaking; no parent: nothing.
    restored.LoadState(xmltest::Ref(scene), "Other", probe.Make());
    EXPECT_EQ(restored.m_pEndCallback, nullptr);
    // The callback from the first LoadState and the one just passed in are both gone.
    EXPECT_EQ(probe.deleted, 2);
    restored.m_pEndCallback = probe.Make();
    restored.LoadState(nullptr, "Anim1", probe.Make());
    // Without a parent element the pending callback stays, and only the one passed in is deleted,
    // which brings the count to 3.
    EXPECT_NE(restored.m_pEndCallback, nullptr);
    EXPECT_EQ(probe.deleted, 3);
    EXPECT_EQ(probe.calls, 0);
}

// The path runs from the first key to the last, both included: frames 2 to 6 give five points, and
// path[1] is frame 3, a quarter of the way from 0 to 40.
TEST_F(AnimationContainerTest, TheEditorsPathHasAPointPerFrameOfThePositionTracks)
{
    AnimationContainer& c = *Animations().m_pEditAnimation;
    m_w->SetValueByName("Top", "7", 0);
    c.SetKey("w", "Left", "0", HX_PROPERTY_FLOAT, 2);
    c.SetKey("w", "Left", "40", HX_PROPERTY_FLOAT, 6);
    c.m_mapTracks["w|Left"].m_mapKeys[6].m_iFlags = ANIM_KEY_STEP;
    std::vector<AnimationPathPoint> path;
    c.GetWidgetPath("w", path);
    ASSERT_EQ(path.size(), 5u);
    EXPECT_EQ(path[0].x, 0);
    EXPECT_EQ(path[1].x, 10);
    EXPECT_EQ(path[4].x, 40);
    EXPECT_EQ(path[2].y, 7); // no Top track: the widget's own value
    EXPECT_TRUE(path[0].keyOnFrame);
    EXPECT_FALSE(path[1].keyOnFrame);
    EXPECT_TRUE(path[4].keyOnFrame && path[4].step);

    // The manager's path limits narrow the result to frames 3 and 4, so the first point is now the
    // one at x 10. The vector is cleared before each further call so that its size counts that
    // call alone.
    Animations().m_iPathStart = 3;
    Animations().m_iPathEnd = 4;
    path.clear();
    c.GetWidgetPath("w", path);
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0].x, 10);
    path.clear();
    c.GetWidgetPath("other", path);
    EXPECT_TRUE(path.empty());
}

} // namespace
