// The particle source with the game's generator seeded and the test clock: emission rates and the
// backlog limit, the emission ring, closed-form motion, linked sources, the colour ramp, sizes, the
// pinned box, the particle cap, frame lists, warm-up and creation from a layout.
#include "layout/hxParticleSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "WidgetTestSupport.h"
#include "core/GameClock.h"
#include "core/Random.h"

using namespace widgettest;

namespace {

// Tests reach the source in two ways. Some go through Draw, where emission and ageing follow the
// game time that m_clock advances; others call Emit, RemoveExpired or DrawParticles with times of
// their own, so their results do not depend on the clock.
class ParticleSourceTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run first: it fills the class registry that UseRealParticleClass
        // then replaces.
        WidgetFixture::SetUp();
        Vyrn::SeedRand(4357);
        UseRealParticleClass();
        Files({{"fx/dot.tga", Picture(4, 4, kWhite)}});
    }

    // The shared fixture puts its test class under "Particle Source"; these tests want the real one.
    static void UseRealParticleClass()
    {
        // Clear drops every registered class, so the screen class has to be registered again along
        // with the particle class.
        gWidgetClassRegistry.Clear();
        RegisterScreenClass();
        RegisterParticleSourceClass();
    }

    hxParticleSource* MakeSource(const std::string& name = "fx")
    {
        auto* source = Make<hxParticleSource>(HX_PARTICLE_CLASS, name);
        // ASSERT_NE cannot be used in a function that returns a value, so a failed creation is
        // reported here but the null still reaches the caller.
        EXPECT_NE(source, nullptr);
        return source;
    }

    // Particles stamped with this must be drawn before the clock advances again, or their age at
    // the draw is no longer the one given.
    static float Now() { return static_cast<float>(GetGameTime()); }

    // Draws the widget into a canvas covering layout x 0..599 (canvas x = layout x + 168).
    std::unique_ptr<Vyrn::MemoryImage> Draw(hxParticleSource* source)
    {
        auto canvas = Canvas(800, 400);
        Vyrn::Graphics g(canvas.get());
        // DrawContent emits as well as paints. Tests that count pixels of a hand-made particle
        // therefore set ParticleBirthSpeed to 0 first.
        source->DrawContent(&g);
        return canvas;
    }

    // A particle that the draw at `now` sees `age` seconds old.
    static hxParticle Particle(int x, int y, float dirX, float dirY, float speed, float age, float life, float now)
    {
        hxParticle p;
        p.x = x;
        p.y = y;
        p.dirX = dirX;
        p.dirY = dirY;
        p.speed = speed;
        // Only the difference to `now` counts: age 0.5 at now 50 gives a birth at 49.5.
        p.birthTime = now - age;
        p.lifeTime = life;
        return p;
    }

    // Lit pixels of the whole canvas.
    static int Lit(Vyrn::MemoryImage& image)
    {
        int lit = 0;
        for (int y = 0; y < image.m_height; ++y)
            lit += LitInRow(image, y);
        return lit;
    }
};

TEST_F(ParticleSourceTest, TenPerSecondKeepsAboutTenAliveAndCatchesUpOneSecondAtMost)
{
    hxParticleSource* source = MakeSource();
    source->SetValueByName("Image", "fx\\dot", 0);
    source->SetValueByName("t_min", "1", 0);
    source->SetValueByName("t_max", "1", 0);
    // The first draw only starts the emission clock; no particle is born until time has passed
    // since then.
    Draw(source);
    // Thirty steps of 100 ms make 3 s, three times the life of 1 s, so births and deaths have
    // balanced. The bounds of 9 and 11 leave room for a particle falling just on either side of a
    // step.
    for (int i = 0; i < 30; ++i) {
        m_clock.AdvanceMs(100);
        Draw(source);
    }
    EXPECT_GE(source->m_vParticles.size(), 9u);
    EXPECT_LE(source->m_vParticles.size(), 11u);

    // After 5 s every earlier particle has expired, so those counted below were all born in this
    // one draw.
    m_clock.AdvanceMs(5000);
    Draw(source);
    EXPECT_GE(source->m_vParticles.size(), 9u) << "a second's worth at once";
    EXPECT_LE(source->m_vParticles.size(), 11u) << "not five seconds' worth";
    for (const hxParticle& p : source->m_vParticles)
        EXPECT_GE(p.birthTime, Now() - 1.0f - 0.001f);
}

TEST_F(ParticleSourceTest, BacklogLimitIsTheLongestLifeOverTheRateUpToOne)
{
    hxParticleSource* source = MakeSource();
    source->SetValueByName("ParticleBirthSpeed", "0.5", 0);
    source->SetValueByName("t_max", "2", 0);
    // The first call emits nothing and sets the reference time to 100.
    source->Emit(100.0f);
    // The limit is 2 / 0.5 = 4 s, so of the 10 s gap only the time since 106 counts. At one birth
    // every 2 s, the first falls at 108.
    source->Emit(110.0f);
    // Caught up from 106: one particle after 2 s, the next would be due at 110 exactly.
    ASSERT_EQ(source->m_vParticles.size(), 1u);
    EXPECT_FLOAT_EQ(source->m_vParticles[0].birthTime, 108.0f);
    // The stored time is that of the last birth, not of the call, so the 2 s left over still count
    // towards the next particle.
    EXPECT_DOUBLE_EQ(source->m_dLastEmitTime, 108.0);

    source->SetValueByName("ParticleBirthSpeed", "0", 0);
    source->Emit(120.0f);
    EXPECT_EQ(source->m_vParticles.size(), 1u) << "no rate: nothing";
    // With no rate the stored time still moves up to the call, so idle time does not build up as a
    // backlog.
    EXPECT_DOUBLE_EQ(source->m_dLastEmitTime, 120.0);
}

TEST_F(ParticleSourceTest, ParticlesStartOnTheRingAndHeadAwayFromTheSource)
{
    hxParticleSource* source = MakeSource();
    source->SetValueByName("SourceX", "300", 0);
    source->SetValueByName("SourceY", "200", 0);
    source->SetValueByName("SourceR", "50", 0);
    source->SetValueByName("SourceInsideR", "10", 0);
    source->SetValueByName("ParticleBirthSpeed", "100", 0);
    source->SetValueByName("t_max", "10", 0);
    source->Emit(100.0f);
    // With t_max at 10 the backlog limit is 10 s, so the whole second counts and about 100
    // particles are due.
    source->Emit(101.0f);
    ASSERT_GE(source->m_vParticles.size(), 90u);
    for (const hxParticle& p : source->m_vParticles) {
        const float dx = static_cast<float>(p.x - 300);
        const float dy = static_cast<float>(p.y - 200);
        const float radius = std::hypot(dx, dy);
        // SourceInsideR is measured inward from the outer radius, so the ring runs from 50 - 10 =
        // 40 to 50. Truncation can take almost 1 from each axis, up to about 1.41 in length, hence
        // 38.5. It never lengthens an offset, so the upper bound needs no slack.
        EXPECT_GE(radius, 38.5f);
        EXPECT_LE(radius, 50.0f);
        EXPECT_NEAR(std::hypot(p.dirX, p.dirY), 1.0f, 1e-4f);
        // The offset points along the direction (both truncated toward zero).
        EXPECT_NEAR(dx, radius * p.dirX, 1.5f);
        EXPECT_NEAR(dy, radius * p.dirY, 1.5f);
    }
}

TEST_F(ParticleSourceTest, ParticleBornBelowTheSourceMovesUpThroughIt)
{
    hxParticleSource* source = MakeSource();
    source->SetValueByName("Image", "fx\\dot", 0);
    source->SetValueByName("size_min", "4", 0);
    source->SetValueByName("size_max", "4", 0);
    source->SetValueByName("ParticleBirthSpeed", "0", 0);
    const float now = Now();
    // Direction (0, 1) with y growing down the screen: it travels up.
    source->m_vParticles.push_back(Particle(100, 150, 0.0f, 1.0f, 100.0f, 0.5f, 10.0f, now));
    auto image = Draw(source);
    EXPECT_NE(At(*image, 100 + 168, 100), kBlack) << "50 pixels up after half a second";
    // One particle of size 4 covers 4 * 4 = 16 pixels; more would mean that something else was
    // drawn.
    EXPECT_EQ(Lit(*image), 16);

    // Gravity pulls it down the screen by g t^2 / 2.
    source->SetValueByName("gravity", "400", 0);
    // The clock has not moved, so the age is still 0.5 s: 400 * 0.25 / 2 = 50 pixels down cancel
    // the 50 up, and the particle is back at y 150. Position is worked out from the birth values
    // at each draw, so a new gravity applies to the whole flight so far.
    image = Draw(source);
    EXPECT_NE(At(*image, 100 + 168, 150), kBlack);
    source->SetValueByName("gravity_angle", "90", 0);
    // The same 50 pixels now act sideways, so the upward travel is no longer cancelled: x is 100 -
    // 50 and y is 150 - 50.
    image = Draw(source);
    EXPECT_NE(At(*image, 50 + 168, 100), kBlack) << "90 degrees pulls to the left";
}

TEST_F(ParticleSourceTest, LinkedParticlesFollowTheSource)
{
    hxParticleSource* source = MakeSource();
    source->SetValueByName("Image", "fx\\dot", 0);
    source->SetValueByName("size_min", "4", 0);
    source->SetValueByName("size_max", "4", 0);
    source->SetValueByName("ParticleBirthSpeed", "0", 0);
    source->SetValueByName("Linked", "1", 0);
    source->SetValueByName("SourceX", "100", 0);
    source->SetValueByName("SourceY", "100", 0);
    // For a linked source the stored position is an offset from the source, so (0, 0) is drawn at
    // (100, 100) and needs no change when the source moves.
    source->m_vParticles.push_back(Particle(0, 0, 1.0f, 0.0f, 0.0f, 0.1f, 10.0f, Now()));
    EXPECT_NE(At(*Draw(source), 100 + 168, 100), kBlack);
    source->SetValueByName("SourceX", "150", 0);
    auto image = Draw(source);
    EXPECT_NE(At(*image, 150 + 168, 100), kBlack);
    EXPECT_EQ(At(*image, 100 + 168, 100), kBlack);
}

TEST_F(ParticleSourceTest, ColourRampFadesOverTheLifeAndOpaqueHalvesAlpha)
{
    hxParticleSource* source = MakeSource();
    source->SetValueByName("Color000", "0x80ff0000", 0);
    source->SetValueByName("Color033", "0xff00ff00", 0);
    source->SetValueByName("Color066", "0xff0000ff", 0);
    source->SetValueByName("Color100", "0xc0ffffff", 0);
    // The life is 1, so the age passed in is also the fraction of life gone. The colour is read
    // from the graphics object after the draw, which works because the list holds a single
    // particle.
    auto colourAt = [&](float age) {
        source->m_vParticles = {Particle(100, 100, 1.0f, 0.0f, 0.0f, age, 1.0f, 50.0f)};
        auto canvas = Canvas(10, 10);
        Vyrn::Graphics g(canvas.get());
        Files({{"fx/dot.tga", Picture(4, 4, kWhite)}});
        source->DrawParticles(&g, m_cache->GetImage("fx\\dot"), 50.0f);
        return g.m_color;
    };
    EXPECT_EQ(colourAt(0.0f), Vyrn::Color(255, 0, 0, 128)) << "new particles start half-transparent red";
    // The second colour is reached at a quarter of the life, not at the third its name suggests.
    // Half way there, red is 255 / 2 = 127 and alpha lies between 128 and 255 at 191, both rounded
    // down.
    EXPECT_EQ(colourAt(0.125f), Vyrn::Color(127, 127, 0, 191)) << "half way from the first to the second colour";
    EXPECT_EQ(colourAt(0.8f), Vyrn::Color(255, 255, 255, 192)) << "the last quarter holds the fourth colour";

    source->SetValueByName("Opaque", "0.5", 0);
    // At a quarter of the life the second colour is reached in full, so its alpha 255 * 0.5 gives
    // 127.
    EXPECT_EQ(colourAt(0.25f).m_alpha, 127);
    EXPECT_EQ(colourAt(0.8f).m_alpha, 192) << "the fourth colour's alpha, not halved";
    source->SetValueByName("Opaque", "7", 0);
    // Values above 1 are clamped when set, and reading the property back shows the clamped value.
    EXPECT_EQ(Value(source, "Opaque"), "1.000000");

    source->SetValueByName("AnimColor", "0x80808080", 0);
    source->SetValueByName("Opaque", "0", 0);
    // AnimColor multiplies each channel as a fraction of 255: red 255 * 128 / 255 = 128 and alpha
    // 128 * 128 / 255 = 64. Opaque at 0 leaves alpha unscaled instead of hiding the particle.
    EXPECT_EQ(colourAt(0.0f), Vyrn::Color(128, 0, 0, 64));
}

TEST_F(ParticleSourceTest, SizeRunsThroughTheMiddleSizeWhenOneIsSet)
{
    hxParticleSource* source = MakeSource();
    source->SetValueByName("Image", "fx\\dot", 0);
    source->SetValueByName("ParticleBirthSpeed", "0", 0);
    source->SetValueByName("size_min", "10", 0);
    source->SetValueByName("size_max", "30", 0);
    // Age 1 of life 2 is the midpoint: from 10 to 30 the size is 20 there, and with a middle size
    // set it is exactly that size, 40.
    source->m_vParticles.push_back(Particle(200, 200, 1.0f, 0.0f, 0.0f, 1.0f, 2.0f, Now()));
    EXPECT_EQ(Lit(*Draw(source)), 20 * 20);
    source->SetValueByName("size_middle", "40", 0);
    EXPECT_EQ(Lit(*Draw(source)), 40 * 40);
}

TEST_F(ParticleSourceTest, SpinningAndZoomedParticlesDrawThroughATransform)
{
    hxParticleSource* source = MakeSource();
    source->SetValueByName("Image", "fx\\dot", 0);
    source->SetValueByName("ParticleBirthSpeed", "0", 0);
    source->SetValueByName("size_min", "20", 0);
    source->SetValueByName("size_max", "20", 0);
    hxParticle p = Particle(300, 200, 1.0f, 0.0f, 0.0f, 1.0f, 10.0f, Now());
    p.angularSpeed = 0.25f; // a quarter turn after one second
    source->m_vParticles.push_back(p);
    auto image = Draw(source);
    // A quarter turn maps the square onto itself, so the area stays near 20 * 20; the tolerance
    // allows for edge pixels of the transformed drawing.
    EXPECT_NEAR(Lit(*image), 400, 40);
    EXPECT_NE(At(*image, 300 + 168, 200), kBlack) << "centred on the particle";
    // Half the size is 10, so 12 pixels out is clear of the square. After an eighth of a turn a
    // corner would reach about 14 and light this pixel.
    EXPECT_EQ(At(*image, 300 + 168 + 12, 200), kBlack);

    // Half size, drawn half way toward the pivot: offsets move it to (200, 100).
    source->m_vParticles[0].angularSpeed = 0.0f;
    source->SetValueByName("AnimScale", "0.5", 0);
    // Scaling is about the centre of the pinned box, (-168 + 5000, 384) = (4832, 384), and the
    // offset is added afterwards. For x: 4832 - 2316 + 0.5 * (300 - 4832) = 250; for y: 384 - 142
    // + 0.5 * (200 - 384) = 150.
    source->SetValueByName("OffsetLeft", "-2316", 0);
    source->SetValueByName("OffsetTop", "-142", 0);
    image = Draw(source);
    EXPECT_NEAR(Lit(*image), 100, 20);
    EXPECT_NE(At(*image, 250 + 168, 150), kBlack);
    EXPECT_EQ(At(*image, 300 + 168, 200), kBlack);
}

TEST_F(ParticleSourceTest, EditorShowsACrossOnTheSource)
{
    Start(true);
    // The class swap is repeated after Start and before the source is made, so that Make finds the
    // real class.
    UseRealParticleClass();
    hxParticleSource* source = MakeSource();
    source->SetValueByName("Image", "fx\\dot", 0);
    source->SetValueByName("SourceX", "100", 0);
    source->SetValueByName("SourceY", "100", 0);
    auto image = Draw(source);
    // The arms reach 15 pixels from the source. No particle is alive on a first draw, so these
    // pixels can only come from the cross.
    EXPECT_EQ(At(*image, 100 + 168, 85), kWhite);
    EXPECT_EQ(At(*image, 100 + 168 - 15, 100), kWhite);

    // Without a picture there is no cross either.
    source->SetValueByName("Image", "", 0);
    EXPECT_EQ(Lit(*Draw(source)), 0);
}

TEST_F(ParticleSourceTest, BoxStaysPinnedAndMovingItMovesTheSource)
{
    hxParticleSource* source = MakeSource();
    EXPECT_EQ(source->m_iWidth, 10000);
    EXPECT_EQ(source->m_iHeight, 768);
    // The point lies inside the box, which is far larger than the screen, yet the source leaves
    // the mouse to others.
    EXPECT_FALSE(source->AcceptsMouseAt(10, 10));
    source->SetValueByName("SourceX", "300", 0);
    source->SetValueByName("SourceY", "50", 0);
    // The two source changes above are dropped, so only events caused by moving or sizing the box
    // are counted.
    m_hooks.received.clear();
    source->SetValueByName("Left", "-100", 0);
    // Left was pinned at -168, so a request for -100 is a move by 68: the source goes from 300 to
    // 368 and Left returns to -168.
    EXPECT_EQ(Value(source, "SourceX"), "368");
    EXPECT_EQ(Value(source, "Left"), "-168.000000");
    source->SetValueByName("Top", "7", 0);
    EXPECT_EQ(Value(source, "SourceY"), "57");
    EXPECT_EQ(Value(source, "Top"), "0.000000");
    source->SetValueByName("Width", "5", 0);
    EXPECT_EQ(Value(source, "Width"), "10000");
    const auto changes = m_hooks.OfCode(HXE_PROPERTY_CHANGED);
    // Only the source coordinates are reported, with the widget name, property, old value and new
    // value; the refused Left, Top and Width raise no event.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].texts, (std::vector<std::string>{"fx", "SourceX", "300", "368"}));
    EXPECT_EQ(changes[1].texts, (std::vector<std::string>{"fx", "SourceY", "50", "57"}));
}

TEST_F(ParticleSourceTest, NoImageDrawsNothingButStillEmits)
{
    hxParticleSource* source = MakeSource();
    source->SetValueByName("t_max", "5", 0);
    Draw(source);
    m_clock.AdvanceMs(1000);
    auto image = Draw(source);
    EXPECT_EQ(Lit(*image), 0);
    EXPECT_GE(source->m_vParticles.size(), 9u);
}

TEST_F(ParticleSourceTest, LiveParticlesAreCapped)
{
    hxParticleSource* source = MakeSource();
    source->SetValueByName("ParticleBirthSpeed", "1000000000", 0);
    source->SetValueByName("t_min", "100", 0);
    source->SetValueByName("t_max", "100", 0);
    source->Emit(1000.0f);
    // A life of 100 s allows the full 10 s of backlog, so ten billion births are due and only the
    // cap ends the emission.
    source->Emit(1010.0f);
    EXPECT_EQ(source->m_vParticles.size(), hxParticleSource::kMaxParticles);
    source->Emit(1020.0f);
    EXPECT_EQ(source->m_vParticles.size(), hxParticleSource::kMaxParticles);
    // Births refused by the cap are dropped, not owed: the stored time jumps to the call even
    // though nothing was added.
    EXPECT_DOUBLE_EQ(source->m_dLastEmitTime, 1020.0);
}

TEST_F(ParticleSourceTest, ParticlesLeaveWhenTheirLifeIsOver)
{
    hxParticleSource* source = MakeSource();
    source->m_vParticles = {Particle(0, 0, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 10.0f),
                            Particle(1, 0, 1.0f, 0.0f, 0.0f, 0.0f, 3.0f, 10.0f),
                            Particle(2, 0, 1.0f, 0.0f, 0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 10.0f)};
    // The NaN life goes in this first pass. Comparisons with NaN are false, so a particle has to
    // pass a test to stay, and a broken life cannot keep one alive for ever.
    source->RemoveExpired(11.0f);
    ASSERT_EQ(source->m_vParticles.size(), 2u) << "a life ending exactly now is not over yet";
    source->RemoveExpired(11.5f);
    ASSERT_EQ(source->m_vParticles.size(), 1u);
    EXPECT_EQ(source->m_vParticles[0].x, 1);
}

TEST_F(ParticleSourceTest, FillScreenWarmsUpOnTheFirstDraw)
{
    hxParticleSource* source = MakeSource();
    source->SetValueByName("t_min", "2", 0);
    source->SetValueByName("t_max", "2", 0);
    source->SetValueByName("FillScreen", "1", 0);
    Draw(source);
    // Ten per second over a life of 2 s makes about 20, with one allowed for rounding at the edge.
    EXPECT_GE(source->m_vParticles.size(), 19u) << "two seconds' worth alive at once";
    EXPECT_TRUE(source->m_bWarmedUp);

    hxParticleSource* plain = MakeSource("plain");
    plain->SetValueByName("t_max", "2", 0);
    Draw(plain);
    EXPECT_TRUE(plain->m_vParticles.empty());
}

TEST_F(ParticleSourceTest, RandomStartDelaysTheFirstEmission)
{
    hxParticleSource* source = MakeSource();
    source->SetValueByName("RandomStart", "1000", 0);
    // The delay is random, so this checks that the seeded value outlasts the 0.9 s waited below;
    // otherwise the empty list would prove nothing.
    ASSERT_GT(source->m_fStartDelay, 1.0f);
    source->Emit(100.0f);
    source->Emit(100.9f);
    EXPECT_TRUE(source->m_vParticles.empty());
}

TEST_F(ParticleSourceTest, FrameListAndSizesFromTheImage)
{
    hxParticleSource* source = MakeSource();
    source->SetValueByName("TileAnimFramesList", "0-3,7,5-4", 0);
    // Ranges include both ends, may run downwards, and keep the order in which they are written.
    EXPECT_EQ(source->m_vTileFrames, (std::vector<int32_t>{0, 1, 2, 3, 7, 5, 4}));

    Files({{"fx/strip.tga", Picture(40, 10, kWhite)}});
    source->SetValueByName("TileAnimFramesCount", "4", 0);
    source->SetValueByName("Image", "fx\\strip", 0);
    EXPECT_EQ(Value(source, "size_min"), "0") << "only the editor's flag fits the sizes";
    // The picture is the same as before, yet the sizes are fitted now, so the flag decides and not
    // a change of value.
    source->SetValueByName("Image", "fx\\strip", 8);
    EXPECT_EQ(Value(source, "size_min"), "10");
    EXPECT_EQ(Value(source, "size_max"), "40");
    // A new frame count fits the sizes again under the same flag, and the negative sign swaps the
    // two results.
    source->SetValueByName("TileAnimFramesCount", "-4", 8);
    EXPECT_EQ(Value(source, "size_min"), "40");
    EXPECT_EQ(Value(source, "size_max"), "10");
}

TEST_F(ParticleSourceTest, ComesFromALayout)
{
    Files({{"screen/fire/layout.xml",
            "<WidgetLayout version=\"1\"><Widget class=\"Particle Source\" name=\"Sparks\">"
            "<Top value=\"0.000000\"/><Left value=\"-168.000000\"/><Image value=\"fx\\dot\"/>"
            "<SourceX value=\"320\"/><SourceY value=\"240\"/><ParticleBirthSpeed value=\"25.000000\"/>"
            "<Color000 value=\"0xff102030\"/><AdditiveBlending value=\"1\"/></Widget></WidgetLayout>"}});
    ASSERT_TRUE(Manager().LoadLayout("screen\\fire\\layout.xml", true));
    auto* source = dynamic_cast<hxParticleSource*>(Manager().FindWidget("Sparks"));
    ASSERT_NE(source, nullptr);
    // The layout's Left is the pinned -168, a move by 0, so the source stays where SourceX puts
    // it.
    EXPECT_EQ(source->m_iSourceX, 320);
    EXPECT_EQ(source->m_iSourceY, 240);
    EXPECT_FLOAT_EQ(source->m_fBirthSpeed, 25.0f);
    EXPECT_TRUE(source->m_bAdditive);
    EXPECT_EQ(Value(source, "Color000"), "0xff102030");
}

} // namespace
