/*
 * Checks the cache of animation containers: how they are loaded from files or made at run time,
 * found by name, reset, stopped and released, and how one update pass copes with a cache that
 * changes under it. Each test works through Animations() on a layer started by the fixture, with
 * two small animation files in a throw-away data folder. Time moves only when a test advances
 * m_clock, and an Update afterwards turns the elapsed time into frames. At the speed used here 100
 * ms are 3 frames, which is where the expected frame numbers come from.
 */
#include "layout/hxAnimationManager.h"

#include <gtest/gtest.h>

#include "AnimationTestSupport.h"

using namespace layouttest;

namespace {

class AnimationManagerTest : public AnimationFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first; the files are then written before the index is built,
        // because the index is what lookups by name go through.
        AnimationFixture::SetUp();
        m_data.Write("anim/fade.xml", kFile);
        m_data.Write("screen/MainMenu/fog.xml", kFile);
        BuildFileIndex(m_data.Root());
    }
    void TearDown() override
    {
        // The layer is taken down while the file index still exists. The index and the base folder
        // are globals, so they are emptied here to keep them from reaching the next test.
        AnimationFixture::TearDown();
        FreeFileIndex();
        gBaseFolder.clear();
    }
    // One track for the width of "w", rising from 0 at frame 0 to 10 at frame 10, so the value at
    // a frame equals the frame's number.
    static constexpr const char* kFile =
        "<?xml version=\"1.0\" ?>\n<AnimationContainer version=\"1\">\n"
        " <Track name=\"w|Width\" propertytype=\"1\"><Key frame=\"0\" value=\"0\" flags=\"0\"/>"
        "<Key frame=\"10\" value=\"10\" flags=\"0\"/></Track>\n</AnimationContainer>\n";
    DataTree m_data;
};

TEST_F(AnimationManagerTest, LoadsFilesOnceByTheirExactName)
{
    AnimationContainer* fade = Animations().GetAnimation("anim\\fade.xml");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(Animations().GetAnimation("anim\\fade.xml"), fade);
    EXPECT_STREQ(fade->m_szName, "anim\\fade.xml");
    AnimationContainer* other = Animations().GetAnimation("ANIM\\FADE.XML"); // the file layer finds it
    ASSERT_NE(other, nullptr);
    // The cache compares names exactly while the file lookup ignores case, so one file asked for
    // in two spellings gives two containers.
    EXPECT_NE(other, fade);
    EXPECT_EQ(Animations().m_mapAnimations.size(), 2u);

    // Asked twice on purpose: a failed load must leave no empty entry behind that a second request
    // would find.
    EXPECT_EQ(Animations().GetAnimation("anim\\missing.xml"), nullptr);
    EXPECT_EQ(Animations().GetAnimation("anim\\missing.xml"), nullptr);
    EXPECT_EQ(Animations().m_mapAnimations.size(), 2u);

    // The second release finds no such name and must do nothing. The same goes for the loose
    // container below, which lives on the stack and was never in the cache, so deleting it would
    // be fatal.
    Animations().ReleaseAnimationByName("anim\\fade.xml");
    Animations().ReleaseAnimationByName("anim\\fade.xml");
    AnimationContainer loose;
    Animations().ReleaseAnimation(&loose);
    Animations().ReleaseAnimation(other);
    EXPECT_TRUE(Animations().m_mapAnimations.empty());
}

TEST_F(AnimationManagerTest, CreatingUnderACachedNameResetsThatContainerInPlace)
{
    AnimationContainer* made = Animations().CreateAnimation("shake");
    EXPECT_TRUE(made->m_bRealTime);
    EXPECT_STREQ(made->m_szName, "shake");
    made->SetKey("w", "Width", "5", HX_PROPERTY_INT, 0);
    EndCallbackProbe probe;
    made->m_fSpeed = 3.0f;
    made->Play(2, 40, true, probe.Make());
    // Set by hand to a value other than the 100 expected after the reset; without this the check
    // below could pass with the field untouched.
    made->m_iTotalEnd = 7;

    EXPECT_EQ(Animations().CreateAnimation("shake"), made);
    EXPECT_TRUE(made->m_mapTracks.empty());
    EXPECT_TRUE(made->m_bPaused);
    EXPECT_FALSE(made->m_bLoop);
    EXPECT_EQ(made->m_iCurrentFrame, -1);
    EXPECT_EQ(made->m_iTotalEnd, 100);
    EXPECT_EQ(made->m_fSpeed, 1.0f);
    // The reset throws the end callback away without running it: being replaced does not count as
    // reaching the end.
    EXPECT_EQ(probe.deleted, 1);
    EXPECT_EQ(probe.calls, 0);
    EXPECT_EQ(Animations().m_mapAnimations.size(), 1u);

    // It is advanced like any other.
    made->SetKey("w", "Width", "0", HX_PROPERTY_INT, 0);
    made->SetKey("w", "Width", "30", HX_PROPERTY_INT, 30);
    TestWidget* w = Make("w");
    made->Play(0, 30, false, nullptr);
    // 100 ms are frame 3, and the keys run from 0 at frame 0 to 30 at frame 30, so the width
    // becomes 3.
    m_clock.AdvanceMs(100);
    Animations().Update();
    EXPECT_EQ(w->GetWidth(), 3);
}

TEST_F(AnimationManagerTest, StopAllDestroysRunTimeContainersAndStopsFileOnes)
{
    AnimationContainer* fromFile = Animations().GetAnimation("anim\\fade.xml");
    Animations().CreateAnimation("runtime")->Play(0, 5, false, nullptr);
    EndCallbackProbe probe;
    fromFile->Play(0, 10, false, probe.Make());
    Animations().StopAll();
    EXPECT_EQ(Animations().m_mapAnimations.size(), 1u);
    // The same pointer comes back, so the container from the file was stopped and kept, not loaded
    // afresh.
    EXPECT_EQ(Animations().GetAnimation("anim\\fade.xml"), fromFile);
    EXPECT_TRUE(fromFile->m_bPaused);
    EXPECT_EQ(probe.deleted, 1);
    EXPECT_EQ(probe.calls, 0);
}

TEST_F(AnimationManagerTest, ReleasingAllButTheMainMenuKeepsItsAnimationsWhateverTheirCase)
{
    AnimationContainer* fog = Animations().GetAnimation("screen\\MainMenu\\fog.xml");
    // This name holds "MAINMENU" in another case and is kept, while "main menu" below has a space
    // in it and is released.
    Animations().CreateAnimation("a_MAINMENU_b");
    Animations().GetAnimation("anim\\fade.xml");
    Animations().CreateAnimation("main menu");
    AnimationContainer* edited = Animations().m_pEditAnimation;
    edited->SetKey("w", "Width", "1", HX_PROPERTY_INT, 0);
    Animations().ReleaseAllButMainMenu();
    std::vector<std::string> names;
    for (const auto& entry : Animations().m_mapAnimations)
        names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string>{"a_MAINMENU_b", "screen\\MainMenu\\fog.xml"}));
    EXPECT_EQ(Animations().GetAnimation("screen\\MainMenu\\fog.xml"), fog);
    // Read through the manager again and not through the earlier pointer, so the check holds
    // whether the edit container was emptied or replaced.
    EXPECT_TRUE(Animations().m_pEditAnimation->m_mapTracks.empty());
}

TEST_F(AnimationManagerTest, AnEndCallbackMayReleaseItsOwnAndOtherContainersDuringTheUpdate)
{
    TestWidget* w = Make("w");
    AnimationContainer* a = Animations().CreateAnimation("a");
    AnimationContainer* b = Animations().CreateAnimation("b");
    AnimationContainer* c = Animations().CreateAnimation("c");
    // All three drive the same width, so the last one advanced in a pass decides the value seen at
    // the end.
    for (AnimationContainer* x : {a, b, c}) {
        x->SetKey("w", "Width", "0", HX_PROPERTY_INT, 0);
        x->SetKey("w", "Width", "10", HX_PROPERTY_INT, 10);
    }
    EndCallbackProbe probe;
    probe.onCall = [&] {
        Animations().ReleaseAnimation(a); // its own container
        Animations().ReleaseAnimationByName("b");
        Animations().CreateAnimation("d")->Play(0, 1, false, nullptr);
    };
    // After 200 ms this one would be at frame 6, past its end at 2, so its callback runs inside
    // the update, before the turn of "b" and "c".
    a->Play(0, 2, false, probe.Make());
    b->Play(0, 10, false, nullptr);
    c->Play(0, 10, false, nullptr);
    m_clock.AdvanceMs(200);
    Animations().Update();
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(probe.deleted, 1);
    EXPECT_EQ(c->m_iCurrentFrame, 6); // later names of the pass still advance
    AnimationContainer* d = Animations().GetAnimation("d");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_iCurrentFrame, 0); // made during the pass: waits for the next update
    // "a" and "b" were released by the callback, which leaves "c" and "d".
    EXPECT_EQ(Animations().m_mapAnimations.size(), 2u);
    EXPECT_EQ(w->GetWidth(), 6);
}

TEST_F(AnimationManagerTest, AContainerMadeAgainUnderALaterNameOfThePassAdvancesInIt)
{
    AnimationContainer* a = Animations().CreateAnimation("a");
    AnimationContainer* c = Animations().CreateAnimation("c");
    AnimationContainer* made = nullptr;
    EndCallbackProbe probe;
    probe.onCall = [&] {
        Animations().ReleaseAnimationByName("c");
        made = Animations().CreateAnimation("c");
        made->Play(0, 10, false, nullptr);
        // Moving the start counter back by a tenth of the counter's frequency makes the container
        // look as if it had started 100 ms ago. Otherwise it would stand at frame 0 whether or not
        // the pass reached it.
        made->m_iStartCounter -= Animations().m_iCounterFrequency / 10; // 100 ms in: frame 3
        Animations().CreateAnimation("b")->Play(0, 10, false, nullptr);
    };
    a->Play(0, 2, false, probe.Make());
    c->Play(0, 10, false, nullptr);
    m_clock.AdvanceMs(200);
    Animations().Update();
    ASSERT_EQ(probe.calls, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Animations().GetAnimation("c"), made);
    EXPECT_EQ(made->m_iCurrentFrame, 3); // "c" was a name of the pass: whatever holds it now advances
    EXPECT_EQ(Animations().GetAnimation("b")->m_iCurrentFrame, 0); // a new name waits for the next update

    // The next pass goes by the cache as it is again.
    m_clock.AdvanceMs(100);
    Animations().Update();
    // "c" now counts 200 ms, which is frame 6, and "b" its first 100 ms, which is frame 3.
    EXPECT_EQ(made->m_iCurrentFrame, 6);
    EXPECT_EQ(Animations().GetAnimation("b")->m_iCurrentFrame, 3);

    // Released and added between updates, through the methods or on the map itself.
    Animations().ReleaseAnimationByName("b");
    // Goes into the map without CreateAnimation, so the update cannot rely on its own methods to
    // learn of new names.
    auto* added = new AnimationContainer;
    Animations().m_mapAnimations.emplace("e", added);
    added->Play(0, 10, false, nullptr);
    m_clock.AdvanceMs(100);
    Animations().Update();
    EXPECT_EQ(made->m_iCurrentFrame, 9);
    EXPECT_EQ(added->m_iCurrentFrame, 3);
}

TEST_F(AnimationManagerTest, ParticleLayoutKeysGoToTheContainerGiven)
{
    AnimationContainer* c = Animations().CreateAnimation("sparks");
    Make("PARTICLE_1_1_x");
    // The layout is entered by hand with a single widget, so exactly one track is expected. The
    // key must land in the container passed in, at frame 3 with the value 4.
    Manager().m_mapLayouts["PARTICLE_1"] = {Manager().FindWidget("PARTICLE_1_1_x")};
    Manager().SetParticleLayoutKey("Width", "4", 1, c, HX_PROPERTY_INT, 3);
    EXPECT_EQ(Keys(*c, "PARTICLE_1_1_x|Width"), std::vector<std::string>{"3:4"});
}

} // namespace
