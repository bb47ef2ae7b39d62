// The hint window and task window, the particle effects, the hint button's stock, recharge, coins
// and skip, the hint points of the hidden-object game, the task texts and the location hint makers.
#include <tinyxml.h>

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "FindTestSupport.h"
#include "files/DataTree.h"
#include "files/GroupFile.h"
#include "files/ImageTestSupport.h"
#include "files/XmlTestAccess.h"
#include "hogame/LocationTasks.h"
#include "hogame/NullGameParts.h"
#include "hogame/TEffectsManager.h"
#include "hogame/THintManager.h"
#include "hogame/THintWindow.h"
#include "hogame/TLocation1Hint.h"
#include "hogame/TLocation2Hint.h"
#include "hogame/TSceneFlags.h"
#include "layout/hxTextLabel.h"
#include "platform/FileSystem.h"

namespace hotest {
namespace {

// A scene picture: position, size, layer, picture file and the click flags.
class PicWidget : public TextPropertyWidget {
public:
    explicit PicWidget(const hxWidgetCreateInfo* info) : TextPropertyWidget(info, Table()) {}
    static const hxPropertyDesc* Table()
    {
        // Static, so that the address handed to the base constructor stays valid after the call.
        // The row with a null name ends the table.
        static const hxPropertyDesc table[] = {
            {"Top", HX_PROPERTY_FLOAT},   {"Left", HX_PROPERTY_FLOAT},   {"Width", HX_PROPERTY_INT},
            {"Height", HX_PROPERTY_INT},  {"zOrder", HX_PROPERTY_INT},   {"Visible", HX_PROPERTY_INT},
            {"Layer", HX_PROPERTY_INT},   {"Image", HX_PROPERTY_TEXT},   {"IgnoreMouseClicks", HX_PROPERTY_INT},
            {"OnClickCallback", HX_PROPERTY_TEXT}, {"OnMouseEnterCallback", HX_PROPERTY_TEXT},
            {"OnMouseLeaveCallback", HX_PROPERTY_TEXT}, {nullptr, 0},
        };
        return table;
    }
};

// Creates a widget for the type name PicWidget, under which HintPointTest::SetUp registers it. The
// caller gets a raw pointer from new.
hxWidget* CreatePicWidget(const hxWidgetCreateInfo* info) { return new PicWidget(info); }

// A hint maker for the tests: hints counts the requests, those answered with false included, and
// ready counts the OnHintReady calls. Setting give to false plays a maker that has nothing to
// show.
class CountingMaker : public THintMakerInterface {
public:
    bool MakeHint() override
    {
        ++hints;
        return give;
    }
    void OnHintReady() override { ++ready; }
    bool give = true;
    int hints = 0;
    int ready = 0;
};

class HintsTest : public FindFixture {
protected:
    // The parts are fetched after the base SetUp because they belong to app. The maker is set
    // after ResetForNewGame, and the tests that reset again repeat the two calls in this order.
    void SetUp() override
    {
        FindFixture::SetUp();
        hints = app->m_HintManager.get();
        window = app->m_HintWindow.get();
        effects = app->m_EffectsManager.get();
        hints->ResetForNewGame();
        hints->SetHintMaker(&maker);
        // One digit picture for each stock from 0 to 9, but four coin pictures, since the fifth
        // coin turns into a hint.
        for (int n = 0; n <= 9; ++n)
            MakeSceneWidget("cs_hud_hint_" + std::to_string(n));
        for (int i = 1; i <= 4; ++i)
            MakeSceneWidget("cs_hud_hint_coin" + std::to_string(i));
        MakeSceneWidget("hint_text");
        MakeSceneWidget("hint_top");
    }
    // Moves the game clock to t by adding the difference to its bias: at 40, a wish for 100 adds
    // 60. It can go backwards as well. m_clock, which drives the tick count, is not changed, so
    // tests set the two clocks separately.
    static void SetGameTime(double t) { gClockBias += t - GetGameTime(); }
    // Joins the digits that are visible, so a result of "1" also proves that no other digit is
    // shown; two at once would read "01".
    static std::string Digits()
    {
        std::string shown;
        for (int n = 0; n <= 9; ++n)
            if (Prop("cs_hud_hint_" + std::to_string(n), "Visible") == "1")
                shown += std::to_string(n);
        return shown;
    }
    // Each comparison adds 1 or 0, so this is a number of visible pictures and does not tell which
    // ones they are.
    static int CoinsShown()
    {
        int shown = 0;
        for (int i = 1; i <= 4; ++i)
            shown += Prop("cs_hud_hint_coin" + std::to_string(i), "Visible") == "1";
        return shown;
    }
    // Registers an animation under the name the tested code looks up, with a working range from
    // frame 0 to the given frame. The animation manager creates it; the pointer is for setting and
    // reading frames.
    AnimationContainer* MakeAnimation(const char* name, int frames)
    {
        AnimationContainer* a = gAnimationManager->CreateAnimation(name);
        a->m_iWorkingStart = 0;
        a->m_iWorkingEnd = frames;
        return a;
    }
    // Borrowed from app, which holds the parts in smart pointers.
    THintManager* hints = nullptr;
    THintWindow* window = nullptr;
    TEffectsManager* effects = nullptr;
    CountingMaker maker;
};

// ---- the hint window ----

TEST_F(HintsTest, BoxClosesTenSecondsAfterItOpenedAndOnAPressAfterTwo)
{
    // The box opens at 100, so its ten seconds are up at 110. The test looks at 110 itself and a
    // little after, because the limit is exclusive.
    SetGameTime(100.0);
    window->ShowText("Look closer.");
    EXPECT_EQ(Prop("hint_text", "Text"), "Look closer.");
    EXPECT_EQ(Prop("hint_top", "Visible"), "1");
    SetGameTime(110.0);
    window->Update();
    EXPECT_TRUE(window->bHintBoxVisible) << "10 s exactly is not past the close time";
    SetGameTime(110.05);
    window->Update();
    // A HintBoxTime of 0 means that no box is open; while one is open the field is not 0.
    EXPECT_EQ(window->HintBoxTime, 0.0f);
    EXPECT_FALSE(window->bHintBoxVisible);

    // The clock goes back to 100 so that the presses fall 1.5 and 2.5 seconds after the opening,
    // one on each side of the two-second limit.
    SetGameTime(100.0);
    window->ShowText("Again.");
    SetGameTime(101.5);
    window->CloseOnClick();
    EXPECT_NE(window->HintBoxTime, 0.0f) << "a press within 2 s keeps the box";
    SetGameTime(102.5);
    window->CloseOnClick();
    EXPECT_EQ(window->HintBoxTime, 0.0f);
}

TEST_F(HintsTest, BoxWaitsWhileTheGameClockIsPaused)
{
    SetGameTime(100.0);
    window->ShowText("Paused.");
    // A pause time that is set holds the game clock. Without it the minute below would carry the
    // clock from 100 to 160, well past the closing time of 110.
    gPausedAt = 105.0f;
    m_clock.AdvanceMs(60000);
    window->Update();
    EXPECT_TRUE(window->bHintBoxVisible);
    EXPECT_NE(window->HintBoxTime, 0.0f);
}

TEST_F(HintsTest, TaskLinesStartAt232AndGrowBy30PerWrappedLineFiveAtMost)
{
    // The labels start at Top 0, so each position checked below has been set by the task window.
    for (int n = 1; n <= 5; ++n) {
        hxWidget* label = MakeLine("TaskMenu_text" + std::to_string(n), 100, 0, 300, 20);
        (void)label;
        MakeSceneWidget("TaskMenu_N" + std::to_string(n));
    }
    const std::vector<std::string> three{"one", "two", "three"};
    // With false as second argument the TaskMenu_N pictures stay hidden, yet they are still moved
    // to the height of their lines.
    window->ShowTaskWindow(three, false);
    EXPECT_TRUE(window->IsTaskShown());
    EXPECT_EQ(gLayoutManager->FindWidget("TaskMenu_text1")->GetIntByName("Top"), 232);
    auto* second = dynamic_cast<hxTextLabel*>(gLayoutManager->FindWidget("TaskMenu_text2"));
    ASSERT_NE(second, nullptr);
    const int secondTop = second->GetIntByName("Top");
    // The first text fits on one line, so the second label starts at 232 + 30 = 262. The third
    // depends on the lines the second takes, which is why CountLines is part of its expected
    // value.
    EXPECT_EQ(secondTop, 262);
    EXPECT_EQ(gLayoutManager->FindWidget("TaskMenu_text3")->GetIntByName("Top"), secondTop + 30 * second->CountLines());
    EXPECT_EQ(Prop("TaskMenu_N3", "Top"), Prop("TaskMenu_text3", "Top"));
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(Prop("TaskMenu_text" + std::to_string(n), "Visible"), "1");
        EXPECT_EQ(Prop("TaskMenu_N" + std::to_string(n), "Visible"), "0");
    }
    // Labels without a text are hidden, so a shorter list leaves nothing behind from a longer one.
    for (int n = 4; n <= 5; ++n) {
        EXPECT_EQ(Prop("TaskMenu_text" + std::to_string(n), "Visible"), "0");
        EXPECT_EQ(Prop("TaskMenu_N" + std::to_string(n), "Visible"), "0");
    }

    // There are labels for five lines; the sixth text is dropped and the fifth keeps its own. True
    // as second argument shows the TaskMenu_N pictures.
    window->ShowTaskWindow({"a", "b", "c", "d", "e", "sixth"}, true);
    EXPECT_EQ(Prop("TaskMenu_text5", "Text"), "e");
    EXPECT_EQ(Prop("TaskMenu_N5", "Visible"), "1");

    // Runs the callback by its name, so no close button is needed in the test layout.
    hxRegisterCallback::Run("OnTaskCloseClick", nullptr);
    EXPECT_FALSE(window->IsTaskShown());
}

TEST_F(HintsTest, LoadedWindowStartsClosedAndSaveKeepsTheText)
{
    SetGameTime(50.0);
    window->ShowText("Saved text");
    SetGameTime(53.0);
    TiXmlElement parent("Screen_1_1");
    window->Save(xmltest::Ref(parent));
    const TiXmlElement* e = parent.FirstChildElement("HintWindow");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->Attribute("HintBoxText"), "Saved text");
    EXPECT_STREQ(e->Attribute("bHintBoxVisible"), "1");
    // The time is saved relative to the moment of saving: opened at 50 and saved at 53 gives -3.
    // An absolute game time would mean nothing after a load, when the clock may stand elsewhere.
    EXPECT_NEAR(std::stod(e->Attribute("HintBoxTime")), -3.0, 1e-3);
    // The element says that the box is visible and carries its text, but loading closes the box
    // and empties the text.
    window->Load(xmltest::Ref(parent));
    EXPECT_FALSE(window->bHintBoxVisible);
    EXPECT_EQ(window->HintBoxText, "");
    EXPECT_EQ(Prop("hint_top", "Visible"), "0");
}

// ---- particle effects ----

TEST_F(HintsTest, EffectIsCentredOnThePointByItsOwnSizeAndHidesAtItsEnd)
{
    // The odd width shows how the centring rounds: 101 / 2 is 50 in whole numbers, so Left is 500
    // - 50 = 450. Top is 400 - 30 = 370.
    hxWidget* spark = MakeObject("hint_spark", 0, 0, 101, 60);
    // Puts the widget into the layout that EffectTable names for this effect, as loading that
    // layout would.
    gLayoutManager->m_mapLayouts[EffectTable[EFFECT_HINT].layout].insert(spark);
    MakeAnimation(EffectTable[EFFECT_HINT].animation, 6);
    effects->PlayEffect(EFFECT_HINT, 500, 400, 128, 3);
    EXPECT_EQ(spark->GetIntByName("Left"), 450);
    EXPECT_EQ(spark->GetIntByName("Top"), 370);
    EXPECT_EQ(spark->GetIntByName("zOrder"), 128);
    EXPECT_EQ(spark->GetIntByName("Layer"), 3);
    EXPECT_EQ(spark->GetIntByName("Visible"), 1);

    RunAnimations(100);
    // The effect starts again before the first play is over. At the next check the first play is
    // 250 ms old and the second 150 ms, and the widget must still be visible; with the second at
    // 350 ms it must be hidden. An end left over from the first play would hide it too early.
    effects->PlayEffect(EFFECT_HINT, 200, 100, 128, 0);
    EXPECT_EQ(spark->GetIntByName("Left"), 150);
    RunAnimations(150);
    EXPECT_EQ(spark->GetIntByName("Visible"), 1) << "the first play's end was dropped";
    RunAnimations(200);
    EXPECT_EQ(spark->GetIntByName("Visible"), 0);

    effects->PlayEffect(EFFECT_HINT, 500, 400, 128, 0);
    // Stopping drops the step that hides the widget at the end, so it is still visible after 500
    // ms, longer than a whole play takes.
    effects->StopAll();
    RunAnimations(500);
    EXPECT_EQ(spark->GetIntByName("Visible"), 1) << "a stopped effect stays where and as it is";
}

TEST_F(HintsTest, EffectSavedWhilePlayingResumesAndHidesItself)
{
    hxWidget* found = MakeObject("found_spark", 0, 0, 10, 10);
    gLayoutManager->m_mapLayouts[EffectTable[EFFECT_FOUND].layout].insert(found);
    MakeAnimation(EffectTable[EFFECT_FOUND].animation, 9);
    effects->PlayEffect(EFFECT_FOUND, 10, 10, 241, 0);
    RunAnimations(100);
    TiXmlElement parent("Screen_1_1");
    effects->Save(xmltest::Ref(parent));
    // Stopped once saved, so that the animation brought back by Load is the one that hides the
    // widget below.
    effects->StopAll();
    ASSERT_NE(parent.FirstChildElement("EffectsManager"), nullptr);
    EXPECT_NE(parent.FirstChildElement("EffectsManager")->FirstChildElement("effect_anim0"), nullptr);
    effects->Load(xmltest::Ref(parent));
    RunAnimations(400);
    EXPECT_EQ(found->GetIntByName("Visible"), 0);
    // Nothing is compared here: an index below the table and an effect without its layout just
    // have to return.
    effects->PlayEffect(-1, 0, 0, 0, 0);
    effects->PlayEffect(EFFECT_SPARKS, 0, 0, 0, 0); // not loaded: nothing happens
}

// ---- the hint manager ----

TEST_F(HintsTest, FirstHintComesAfter120000TicksOnceAcrossTheWrapAround)
{
    // The second start lies 30001 ms before the 32-bit tick count wraps, so after 119999 ms the
    // count reads 89998, less than the start. An unsigned difference still gives 119999, where
    // comparing the two times directly would go wrong.
    for (const uint32_t start : {1000000u, 0xFFFFFFFFu - 30000u}) {
        SCOPED_TRACE(start);
        m_clock.SetMs(start);
        // Assigned in place, so the counters start afresh while the object keeps its address.
        maker = CountingMaker{};
        hints->ResetForNewGame();
        hints->SetHintMaker(&maker);
        m_clock.AdvanceMs(119999);
        hints->Update();
        EXPECT_EQ(hints->m_iHintAvailable, 0);
        EXPECT_EQ(Digits(), "0");
        m_clock.AdvanceMs(1);
        // The second update must change nothing: one hint and one OnHintReady call for one
        // recharge.
        hints->Update();
        hints->Update();
        EXPECT_EQ(hints->m_iHintAvailable, 1);
        EXPECT_EQ(maker.ready, 1);
        // Zero means that no recharge is running. Any other value is the tick at which the running
        // one began.
        EXPECT_EQ(hints->lastHintUse, 0u);
        EXPECT_EQ(Digits(), "1");
    }
}

TEST_F(HintsTest, UsingTheLastHintStartsTheRechargeAndClicksAreSpacedBySecond)
{
    // Clears the recharge that the reset in SetUp started, so that a value other than 0 later must
    // come from a click.
    hints->lastHintUse = 0;
    hints->m_iHintAvailable = 2;
    SetGameTime(100.0);
    hints->OnGetHintClick(nullptr);
    EXPECT_EQ(hints->m_iHintAvailable, 1);
    EXPECT_EQ(hints->lastHintUse, 0u) << "a hint still in stock starts no recharge";
    SetGameTime(100.9);
    hints->OnGetHintClick(nullptr);
    EXPECT_EQ(maker.hints, 1) << "within 1 s of the last hint";
    // Exactly one second after the last hint is enough; 0.9 seconds was not. This click takes the
    // last hint, and the recharge is stamped with the tick count, not with the game time.
    SetGameTime(101.0);
    hints->OnGetHintClick(nullptr);
    EXPECT_EQ(hints->m_iHintAvailable, 0);
    EXPECT_EQ(hints->lastHintUse, plat::GetTickCount());
    SetGameTime(105.0);
    hints->OnGetHintClick(nullptr);
    EXPECT_EQ(maker.hints, 2) << "an empty stock gives nothing";

    // The game time is 105 and the last hint was given at 101, so the one-second spacing cannot be
    // what keeps the stock at 1.
    hints->m_iHintAvailable = 1;
    maker.give = false;
    hints->OnGetHintClick(nullptr);
    EXPECT_EQ(maker.hints, 3);
    EXPECT_EQ(hints->m_iHintAvailable, 1) << "a maker that gave nothing keeps the hint";
}

TEST_F(HintsTest, FiveCoinsMakeAHintCappedAtNine)
{
    // The hint is added when this animation ends, so the animation has to exist before the fifth
    // coin.
    MakeAnimation(kCoinsAddHintAnim, 6);
    // A stock of 0 goes to 1. At 9 the coins are used up all the same, but the stock stays at 9,
    // the largest number with a digit picture.
    for (const int stock : {0, 9}) {
        SCOPED_TRACE(stock);
        hints->m_iHintAvailable = stock;
        hints->m_iCoinsCount = 0;
        for (int i = 1; i <= 4; ++i) {
            hints->AddCoin();
            EXPECT_EQ(CoinsShown(), i);
        }
        // The fifth coin sets the counter to 0 at once, while the new hint and the clearing of the
        // coin pictures wait for the end of the animation.
        hints->AddCoin();
        EXPECT_EQ(hints->m_iCoinsCount, 0);
        EXPECT_EQ(CoinsShown(), 4) << "the coins stay while the animation plays";
        EXPECT_EQ(hints->m_iHintAvailable, stock);
        RunAnimations(400);
        EXPECT_EQ(hints->m_iHintAvailable, std::min(9, stock + 1));
        EXPECT_EQ(CoinsShown(), 0);
    }
}

// Receives the skip callback and notes whether it was given any information; for a skip the
// pointer is expected to be null.
struct SkipTarget {
    void OnSkip(void* info)
    {
        ++runs;
        sawInfo = info != nullptr;
    }
    int runs = 0;
    bool sawInfo = false;
};

TEST_F(HintsTest, SkipChargesFor180GameSecondsThenRunsItsCallbackWithoutInformation)
{
    // Declared before the registration that refers to it. Locals are destroyed in reverse order,
    // so the target outlives the registration.
    SkipTarget target;
    const hxCallbackRegistration skip = hxRegisterCallback::Register("OnTestSkip", &target, &SkipTarget::OnSkip);
    MakeSceneWidget("GAMEMENU_skiptext");
    MakeSceneWidget("GAMEMENU_hinttext");
    // Charging from 200 takes until 380: the click at 379 does nothing, and the update at 380.5
    // finds the skip charged.
    SetGameTime(200.0);
    hints->StartSkipMode("OnTestSkip");
    hints->Update();
    EXPECT_EQ(Prop("GAMEMENU_skiptext", "Visible"), "1");
    EXPECT_EQ(Prop("GAMEMENU_hinttext", "Visible"), "0");
    SetGameTime(379.0);
    hints->OnGetHintClick(nullptr);
    EXPECT_EQ(target.runs, 0);
    SetGameTime(380.5);
    hints->Update();
    // In skip mode a start time of 0 marks the charge as complete, and the next click runs the
    // callback.
    EXPECT_EQ(hints->m_fSkipStartTime, 0.0f) << "charged";
    hints->OnGetHintClick(nullptr);
    EXPECT_EQ(target.runs, 1);
    EXPECT_FALSE(target.sawInfo);
    EXPECT_TRUE(hints->m_bSkipMode) << "the puzzle ends the skip";
    // In skip mode the button's clicks do not reach the hint maker, neither before the charge nor
    // after it.
    EXPECT_EQ(maker.hints, 0);

    // Unloading every layout ends it (the layout layer's call into the game).
    app->HintManagerEndMessage();
    EXPECT_FALSE(hints->m_bSkipMode);
}

// A puzzle's skip mode that ends with the recharge a millisecond short of its 120000 ms, or exactly at
// them: short, the button goes on charging and the hint comes a millisecond later; at the edge the
// button shows full at once and the next update gives the hint.
TEST_F(HintsTest, SkipModeEndingAtTheRechargeEdgeShowsTheChargeOfThatMoment)
{
    // The working range ends at the frame that shows a full button, so the frame number tells how
    // far the charge has come.
    AnimationContainer* charge = MakeAnimation(kHintAnim, kHintFullFrame);
    for (const uint32_t elapsed : {kHintRechargeMs - 1, kHintRechargeMs}) {
        SCOPED_TRACE(elapsed);
        const bool charged = elapsed >= kHintRechargeMs;
        maker = CountingMaker{};
        hints->ResetForNewGame();
        hints->SetHintMaker(&maker);
        // The animation is shared by both rounds, so it is put back to frame 0; otherwise the full
        // frame of one round could pass for the result of the next.
        charge->SetFrame(0, 0, false);
        hints->StartSkipMode("OnTestSkip");
        m_clock.AdvanceMs(elapsed);
        hints->EndSkipMode();
        EXPECT_FALSE(hints->m_bSkipMode);
        // EndSkipMode moves the picture itself when the recharge is complete. In the short case
        // the frame stays at 0 until the update that follows.
        EXPECT_EQ(charge->m_iCurrentFrame, charged ? kHintFullFrame : 0);
        hints->Update();
        EXPECT_EQ(hints->m_iHintAvailable, charged ? 1 : 0);
        EXPECT_EQ(maker.ready, charged ? 1 : 0);
        // A millisecond short, the button stands one frame below full, so it does not look ready
        // before the hint is there.
        EXPECT_EQ(charge->m_iCurrentFrame, charged ? kHintFullFrame : kHintFullFrame - 1);
        // For the short round this millisecond completes the 120000. For the charged round it
        // checks that the hint is not given again.
        m_clock.AdvanceMs(1);
        hints->Update();
        EXPECT_EQ(hints->m_iHintAvailable, 1) << "one hint, not two";
        EXPECT_EQ(maker.ready, 1);
    }
}

TEST_F(HintsTest, RechargeSaved50SecondsInCompletes70SecondsAfterTheLoad)
{
    // The recharge began with the reset in SetUp, so it is 50000 ms old when it is saved, and that
    // age is what the element holds.
    m_clock.AdvanceMs(50000);
    hints->m_iCoinsCount = 3;
    TiXmlElement root("GameApp");
    hints->Save(xmltest::Ref(root));
    hints->Save(xmltest::Ref(root));
    int count = 0;
    for (TiXmlElement* e = root.FirstChildElement("HintManager"); e; e = e->NextSiblingElement("HintManager"))
        ++count;
    EXPECT_EQ(count, 1) << "a save replaces the element";
    EXPECT_STREQ(root.FirstChildElement("HintManager")->Attribute("lastHintUse"), "50000");

    // An hour between saving and loading must not count. After the load 69999 ms bring the age to
    // 119999, still short, and one more brings it to 120000.
    m_clock.AdvanceMs(3600000);
    hints->ResetForNewGame();
    hints->SetHintMaker(&maker);
    hints->Load(xmltest::Ref(root));
    EXPECT_EQ(hints->m_iCoinsCount, 3);
    m_clock.AdvanceMs(69999);
    hints->Update();
    EXPECT_EQ(hints->m_iHintAvailable, 0);
    m_clock.AdvanceMs(1);
    hints->Update();
    EXPECT_EQ(hints->m_iHintAvailable, 1);
}

TEST_F(HintsTest, HandEditedCountsStayInTheirRange)
{
    TiXmlElement root("GameApp");
    auto* e = new TiXmlElement("HintManager");
    // Each value is outside its range or no number: the stock is cut to 9, negative coins become
    // 0, the unreadable skip flag reads as false, and the last hint's age is larger than 32 bits
    // can hold.
    e->SetAttribute("m_iHintAvailable", "250");
    e->SetAttribute("m_iCoinsCount", "-7");
    e->SetAttribute("lastHintUse", "99999999999");
    e->SetAttribute("m_bSkipMode", "x");
    e->SetAttribute("m_fSkipStartTime", "2888888888888888888888888888880");
    root.LinkEndChild(e);
    SetGameTime(500.0);
    hints->Load(xmltest::Ref(root));
    // The age of the skip is cut to its full charge of 180 seconds and taken from the current
    // time: 500 - 180 = 320.
    EXPECT_FLOAT_EQ(hints->m_fSkipStartTime, 320.0f) << "a skip past its charge reads as charged";
    // Saving turns the start time back into an age, 500 - 320 = 180, so the value that was too
    // large does not return to the profile.
    TiXmlElement again("GameApp");
    hints->Save(xmltest::Ref(again));
    EXPECT_STREQ(again.FirstChildElement("HintManager")->Attribute("m_fSkipStartTime"), "180");
    EXPECT_EQ(hints->m_iHintAvailable, 9);
    EXPECT_EQ(hints->m_iCoinsCount, 0);
    EXPECT_FALSE(hints->m_bSkipMode);
    hints->Update();
    EXPECT_EQ(hints->lastHintUse, 0u) << "a recharge past its end completes";
}

// ---- hint points ----

class HintPointTest : public HintsTest {
protected:
    void SetUp() override
    {
        HintsTest::SetUp();
        // The earlier directory is remembered because the pictures are written to, and found in,
        // the test's own tree, which becomes the current directory.
        m_saved = plat::GetCurrentDirectory();
        ASSERT_TRUE(plat::SetCurrentDirectory(tree.Root()));
        gWidgetClassRegistry.Register("PicWidget", &CreatePicWidget);
        scene->m_pHint = hints;
        hints->m_pEffects = effects;
        // Gives both hint effects a widget of 2 x 2, so that Left ends up one less than the point
        // hinted at. The effect's number is part of the name; the tests look them up as fx1 and
        // fx5.
        for (const int e : {EFFECT_HINT, EFFECT_HINT2}) {
            hxWidget* w = MakeObject(std::string("fx") + std::to_string(e), 0, 0, 2, 2);
            gLayoutManager->m_mapLayouts[EffectTable[e].layout].insert(w);
        }
    }
    void TearDown() override
    {
        // Leaves the tree before the base TearDown, and before the member that holds it is
        // destroyed.
        plat::SetCurrentDirectory(m_saved);
        HintsTest::TearDown();
    }
    // A w x h picture, transparent but for the opaque pixels listed.
    hxWidget* MakePictured(const std::string& name, float left, float top, int w, int h, int pw, int ph,
                           std::vector<std::pair<int, int>> opaque)
    {
        // The background is not fully clear: its alpha is 0x10 and that of the listed pixels 0xB0.
        // The search therefore has to compare with a limit between the two; a test for alpha above
        // zero would take any pixel.
        std::vector<uint32_t> pixels(static_cast<size_t>(pw * ph), 0x10FFFFFF);
        for (auto [x, y] : opaque)
            pixels[static_cast<size_t>(y * pw + x)] = 0xB0FFFFFF;
        tree.Write(name + ".tga", imagetest::TgaBytes(pw, ph, 0x28, 32, pixels));
        // The index is built again for each picture because the file was written just now, and it
        // has to be there before the Image property names it.
        BuildFileIndex(tree.Root());
        hxWidget* widget = gLayoutManager->CreateWidget("PicWidget", name, nullptr);
        widget->SetValueByName("Left", std::to_string(left), 0);
        widget->SetValueByName("Top", std::to_string(top), 0);
        widget->SetValueByName("Width", std::to_string(w), 0);
        widget->SetValueByName("Height", std::to_string(h), 0);
        widget->SetValueByName("Image", name + ".tga", 0);
        widget->SetValueByName("Visible", "1", 0);
        return widget;
    }
    // Starts the search at the widget's centre, (5, 5) for a 10 x 10 widget. FindOpaqueHintPoint
    // changes x and y in place, counted from the widget's own corner, and leaves them alone when
    // it finds nothing.
    static std::pair<int, int> Point(hxWidget* w)
    {
        int x = w->GetWidth() / 2, y = w->GetHeight() / 2;
        THiddenObjectGame::FindOpaqueHintPoint(w, x, y);
        return {x, y};
    }
    DataTree tree;
    std::string m_saved;
};

TEST_F(HintPointTest, RingSearchTakesRowsBeforeColumnsAndTopBeforeBottom)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> opaque;
        std::pair<int, int> expected;
    };
    // The rings grow around (5, 5). Both (6, 3) and (6, 7) lie on ring 2, and the upper row wins.
    // The corner (7, 7) belongs to the bottom row of ring 2, so it comes before (3, 5) in the left
    // column. The pixel (4, 5) is on ring 1 and (5, 1) on ring 4.
    const Case cases[] = {
        {"centre opaque", {{5, 5}}, {5, 5}},
        {"top row before bottom row", {{6, 7}, {6, 3}}, {6, 3}},
        {"rows before columns", {{3, 5}, {7, 7}}, {7, 7}},
        {"left column before right", {{7, 5}, {3, 5}}, {3, 5}},
        {"nearer ring first", {{4, 5}, {5, 1}}, {4, 5}},
        {"nothing opaque keeps the centre", {}, {5, 5}},
    };
    // Numbers the pictures, so each case has its own file and widget.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hxWidget* w = MakePictured("pic" + std::to_string(n++), 100, 100, 10, 10, 10, 10, c.opaque);
        EXPECT_EQ(Point(w), c.expected);
    }
}

TEST_F(HintPointTest, AWidgetLargerThanItsPictureReadsOnlyInsideThePicture)
{
    // Centre (10, 10) lies outside the 8 x 8 picture; the ring reaches its opaque pixel.
    hxWidget* w = MakePictured("small", 100, 100, 20, 20, 8, 8, {{7, 7}});
    // The pixel (7, 7) is 3 away from the centre in both directions, so the search has to pass
    // over the positions outside the picture until ring 3 comes to it.
    EXPECT_EQ(Point(w), std::make_pair(7, 7));
}

TEST_F(HintPointTest, PartOutsideTheLayerViewKeepsTheCentre)
{
    // At Left 5000 the widget is outside the view, so its opaque pixel at (0, 0) is not taken.
    hxWidget* w = MakePictured("off", 5000, 100, 10, 10, 10, 10, {{0, 0}});
    EXPECT_EQ(Point(w), std::make_pair(5, 5));
    // A layer without a view rectangle clips nothing.
    hxWidget* free = MakePictured("free", 5000, 100, 10, 10, 10, 10, {{5, 5}});
    free->SetValueByName("Layer", "40", 0);
    EXPECT_EQ(Point(free), std::make_pair(5, 5));
}

TEST_F(HintPointTest, HiddenObjectHintsSkipStarredFoundAndScrolledOffObjects)
{
    // Each of the first three has an opaque centre, so it is not the picture that rules it out.
    // One has a name that starts with a star, one ends at -50 + 10 = -40, left of the view, and
    // one is already found.
    MakePictured("star", 100, 100, 10, 10, 10, 10, {{5, 5}});
    MakePictured("gone", -50, 100, 10, 10, 10, 10, {{5, 5}});
    MakePictured("found", 200, 100, 10, 10, 10, 10, {{5, 5}});
    MakePictured("cup", 300, 200, 10, 10, 10, 10, {{2, 5}});
    scene->AddHiddenObject("*star", "star", 1, "", true, true, false, false);
    scene->AddHiddenObject("gone", "gone", 2, "", true, true, false, false);
    scene->AddHiddenObject("found", "found", 3, "", true, true, true, false);
    scene->AddHiddenObject("cup", "cup", 4, "", true, true, false, false);
    int x = 0, y = 0;
    hxWidget* w = scene->FindHintableHiddenObject(x, y);
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->GetName(), "cup");
    // The point is now in the scene's coordinates: the cup's corner (300, 200) plus its opaque
    // pixel (2, 5).
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(302, 205));
    EXPECT_TRUE(scene->HintHiddenObject());
    // The effect is 2 wide and centred on 302, hence 301.
    EXPECT_EQ(gLayoutManager->FindWidget("fx1")->GetIntByName("Left"), 301);
}

TEST_F(HintPointTest, UsableItemWithoutItsTargetIsPassedOver)
{
    hxWidget* key = MakePictured("key", 10, 10, 10, 10, 10, 10, {{5, 5}});
    MakePictured("rope", 40, 10, 10, 10, 10, 10, {{5, 5}});
    MakePictured("tree", 100, 100, 20, 20, 20, 20, {{10, 10}});
    key->SetValueByName("IgnoreMouseClicks", "0", 0);
    // The key comes first in the list, but no widget has the name of its target, so the rope is
    // chosen although it was added later.
    scene->AddUsableObject("key", "no_such_door", true, 2, false);
    scene->AddUsableObject("rope", "tree", true, 2, false);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(scene->FindHintableUsableObject(x1, y1, x2, y2));
    // Both points are a widget's corner plus its opaque centre: 40 + 5 and 10 + 5 for the rope,
    // 100 + 10 twice for the tree.
    EXPECT_EQ(std::make_pair(x1, y1), std::make_pair(45, 15));
    EXPECT_EQ(std::make_pair(x2, y2), std::make_pair(110, 110));
    EXPECT_TRUE(scene->HintUsableObject());
    // The second effect marks the target, not the item: 110 - 1 = 109.
    EXPECT_EQ(gLayoutManager->FindWidget("fx5")->GetIntByName("Left"), 109);

    // With no records each of the four reports that it had nothing to show.
    TTestScene empty;
    EXPECT_FALSE(empty.HintUsableObject());
    EXPECT_FALSE(empty.HintPickableObject());
    EXPECT_FALSE(empty.HintTaskObject());
    EXPECT_FALSE(empty.HintHiddenObject());
}

// ---- task texts and location hint makers ----

class TFlagScene : public TTestScene, public TSceneFlags {
public:
    using TTestScene::TTestScene;
    // A key that was never set reads as 0, so a test lists just the flags that matter to it.
    int GetSceneFlag(const char* key) const override
    {
        auto it = flags.find(key);
        return it == flags.end() ? 0 : it->second;
    }
    std::map<std::string, int> flags;
};

// Answers HasItem from a plain set, which a test fills with the names it wants to be held.
class FakeInventory : public hotest::NullInventory {
public:
    bool HasItem(const char* name) const override { return items.count(name) != 0; }
    std::set<std::string> items;
};

class TaskTextTest : public HintsTest {
protected:
    void SetUp() override
    {
        HintsTest::SetUp();
        // Builds the location hint makers that these tests fetch; no scene is set yet, so the
        // texts can also be checked for a game whose scenes do not exist.
        app->CreateScenes();
        app->m_pInventory = &inventory;
    }
    void TearDown() override
    {
        // Cleared before the base TearDown, so app does not keep a pointer to a member of this
        // fixture.
        app->m_pInventory = nullptr;
        HintsTest::TearDown();
    }
    // Puts a scene with the given state and flags in place for one game state. Calling it again
    // for the same game state replaces the scene, so loops can start each case afresh.
    TFlagScene* Scene(GameState state, int curState, std::map<std::string, int> flags = {})
    {
        auto scene = std::make_unique<TFlagScene>("S" + std::to_string(state));
        // Taken before the move, which leaves the local pointer empty. From then on app owns the
        // scene, and the raw pointer is good until that scene is replaced.
        TFlagScene* raw = scene.get();
        raw->m_iCurState = curState;
        raw->flags = std::move(flags);
        app->SetScene(state, std::move(scene));
        return raw;
    }
    FakeInventory inventory;
};

using Lines = std::vector<std::string>;

TEST_F(TaskTextTest, LocationOneTasksFollowTheCampAndTheHintMaker)
{
    EXPECT_EQ(Location1TaskLines(),
              (Lines{"I need to find Quorvane for Brannoch.", "I need to find a place for a tent."}))
        << "a new game, no scene built";
    // With scene 1_1 in state 5 the line about the tent is no longer in the list.
    Scene(STATE_SCREEN_1_1, 5);
    TLocation1Hint* h = GameLocation1Hint();
    ASSERT_NE(h, nullptr);
    h->m_bKnowHowToGetIntoPyramide = true;
    h->m_bToGetSollutionForCrocodile = true;
    inventory.items = {"inventory_machete_dull", "inventory_human_1"};
    const Lines all = Location1TaskLines();
    EXPECT_EQ(all, (Lines{"I need to find Quorvane for Brannoch.", "I need to make my way to pyramide.",
                          "My machette must be sharp.", "I need to find some sollution for the crocodile.",
                          "To enter a pyramide I have to find two dancing men.",
                          "To enter a pyramide I have to find two blue diamonds.",
                          "To enter a pyramide I need to go to a sun tample and get a sun disc."}));
    // There are five labels for seven lines, so the last two have nowhere to go.
    for (int n = 1; n <= 5; ++n) {
        MakeLine("TaskMenu_text" + std::to_string(n), 0, 0, 300, 20);
        MakeSceneWidget("TaskMenu_N" + std::to_string(n));
    }
    ShowLocation1Task();
    EXPECT_EQ(Prop("TaskMenu_text5", "Text"), all[4]) << "seven lines cut to five";
    EXPECT_EQ(Prop("TaskMenu_N1", "Visible"), "1");
}

TEST_F(TaskTextTest, LocationTwoToFourTasks)
{
    EXPECT_EQ(Location2TaskLines(),
              (Lines{"I need to find Quorvane for Brannoch.", "I have to get to the other bank."}));
    // The line about the other bank goes once m_bArbaletUsed is set. The mirror is both looked for
    // and got, so it adds no line, while the lotos, looked for but not got, does.
    Scene(STATE_SCREEN_2_2, 1, {{"m_bArbaletUsed", 1}});
    GameLocation2Hint()->m_bToFindLotos = true;
    GameLocation2Hint()->m_bToFindMirror = true;
    GameLocation2Hint()->m_bMirrorGot = true;
    EXPECT_EQ(Location2TaskLines(), (Lines{"I need to find Quorvane for Brannoch.", "I need to find a lotos."}));

    EXPECT_EQ(Location3TaskLines(), (Lines{"I need to find Quorvane for Brannoch."}));
    // Three scenes are set up, each with a flag of its own, because the list for location 3 is put
    // together from several scenes.
    Scene(STATE_SCREEN_3_3, 1, {{"m_bGeneratorStarted", 1}});
    Scene(STATE_SCREEN_3_4, 1, {{"m_bHookSet", 1}});
    Scene(STATE_SCREEN_3_5, 1, {{"m_bPuzzleVisited", 1}});
    EXPECT_EQ(Location3TaskLines(),
              (Lines{"I need to find Quorvane for Brannoch.", "Nothing special here for now. I must return to generator.",
                     "It's a good idea to use crane.", "I need to find the diamonds for mosaic.",
                     "It seems there's something under carriage I need to move it."}));

    // Without scene 4_1 just the last line is checked. With both zoom flags set that line is all
    // that remains.
    EXPECT_EQ(Location4TaskLines().back(), "I need to find Brannoch.");
    Scene(STATE_SCREEN_4_1, 1, {{"m_bZoom4Complete", 1}, {"m_bZoom3Completed", 1}});
    EXPECT_EQ(Location4TaskLines(), (Lines{"I need to find Brannoch."}));
}

TEST_F(TaskTextTest, LocationThreeComment)
{
    struct Case {
        // Flags for scene 3_3; the number after them is the state of scene 3_5.
        std::map<std::string, int> s33;
        int s35state;
        std::set<std::string> items;
        const char* expected;
    };
    const std::map<std::string, int> generator{{"m_bGeneratorStarted", 1},
                                               {"m_bGeneratorFixed", 1},
                                               {"m_bGeneratorConnectedToNetwork", 1},
                                               {"m_bWiresTaped", 1}};
    // The order of the questions shows in the rows: first the generator, then whether 3_5 has left
    // state 0, then the crane parts. Drum and hook without the rope point to the mine, no part at
    // all points to the coast, and all three allow the crane to be put together.
    const Case cases[] = {
        {{}, 0, {}, "There is nothing special here for this time. I should return to generator and make it work."},
        {generator, 0, {}, "Now I can descend on the elevator and investigate the mine."},
        {generator, 1, {}, "I need to find missing parts from crane on the cliff. I think the coast is good place to start."},
        {generator, 1, {"inventory_drum", "inventory_hook"},
         "I need to find missing parts from crane on the cliff. Did I miss something in the mine?"},
        {generator, 1, {"inventory_drum", "inventory_hook", "inventory_rope"}, "Now I can try assemble crane on the cliff."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Scene(STATE_SCREEN_3_3, 1, c.s33);
        Scene(STATE_SCREEN_3_5, c.s35state);
        inventory.items = c.items;
        GetLocation3Hint();
        EXPECT_EQ(window->HintBoxText, c.expected);
    }
}

TEST_F(TaskTextTest, LocationHintMakersAnswerFromTheirTrees)
{
    TLocation1Hint* h1 = GameLocation1Hint();
    h1->m_bBeenToPyramid = true;
    EXPECT_FALSE(h1->MakeHint());
    EXPECT_EQ(window->HintBoxText, "Let's get into a tent.") << "scene 1_2 never visited";
    Scene(STATE_SCREEN_1_2, 1);
    Scene(STATE_SCREEN_1_4, 1);
    h1->m_bToGetSollutionForCrocodile = true;
    h1->MakeHint();
    EXPECT_EQ(window->HintBoxText, "I have to find something to put in the crocodile's mouth.");

    TLocation2Hint* h2 = GameLocation2Hint();
    h2->m_bLeverPicked = true;
    // True means that the hint is spent. With the lever picked, the windmill is the next thing
    // missing.
    EXPECT_TRUE(h2->MakeHint());
    EXPECT_EQ(window->HintBoxText, "I need some windmill.");
    h2->m_bPropellerPicked = h2->m_bAutogenPicked = h2->m_bRuskPicked = h2->m_bRuskInstalled = true;
    EXPECT_FALSE(h2->MakeHint());
    EXPECT_EQ(window->HintBoxText, "May be the mouse can help me to take the red chalk.");
}

// Every branch of the two hint makers, each with its neighbour at the edge: the tent's stage 2 still
// sends the player back for the nails, stage 3 no longer does.
TEST_F(TaskTextTest, LocationOneHintMakerAnswersEveryStageOfTheLocation)
{
    using Flags = std::vector<bool TLocation1Hint::*>;
    // The lists build on each other: each of the first four adds one flag to the one before, and
    // the later ones extend wood or pyramid. A case thus differs from its neighbour by a single
    // step.
    const Flags pyramid{&TLocation1Hint::m_bBeenToPyramid};
    const Flags sharp{&TLocation1Hint::m_bBeenToPyramid, &TLocation1Hint::m_bMachetteSharp};
    const Flags lianas{&TLocation1Hint::m_bBeenToPyramid, &TLocation1Hint::m_bMachetteSharp,
                       &TLocation1Hint::m_bMachetteUsedOnLianas};
    const Flags wood{&TLocation1Hint::m_bBeenToPyramid, &TLocation1Hint::m_bMachetteSharp,
                     &TLocation1Hint::m_bMachetteUsedOnLianas, &TLocation1Hint::m_bMachetteUsedOnWood};
    Flags nails = wood;
    nails.push_back(&TLocation1Hint::m_bToGetNails);
    Flags disc = wood;
    disc.push_back(&TLocation1Hint::m_bGotSunDisk);
    Flags crocodile = pyramid;
    crocodile.push_back(&TLocation1Hint::m_bToGetSollutionForCrocodile);
    Flags solved = crocodile;
    solved.push_back(&TLocation1Hint::m_bGotSollutionForCrocodile);
    // All the flags the cases use, so that they can be cleared before each case. The hint maker is
    // the same object throughout, and a flag left set would change the next answer.
    const Flags every{&TLocation1Hint::m_bBeenToPyramid, &TLocation1Hint::m_bMachetteSharp,
                      &TLocation1Hint::m_bToGetSollutionForCrocodile, &TLocation1Hint::m_bGotSollutionForCrocodile,
                      &TLocation1Hint::m_bMachetteUsedOnLianas, &TLocation1Hint::m_bMachetteUsedOnWood,
                      &TLocation1Hint::m_bToGetNails, &TLocation1Hint::m_bGotSunDisk};
    struct Case {
        int tent, clearing;
        Flags flags;
        const char* text;
    };
    // The tent is asked about first: in state 0 it wins even with a sharp machete. An open
    // crocodile question comes before the blunt machete, and once it is solved the answer goes
    // back to the machete.
    const Case cases[] = {
        {0, 1, {}, "Let's get into a tent."},
        {0, 0, sharp, "Let's get into a tent."},
        {1, 0, {}, "Let's throung the jungles."},
        {1, 1, {}, "I have to make my way to a pyramide."},
        {1, 1, pyramid, "It is a good idea to make my machette sharp."},
        {1, 1, crocodile, "I have to find something to put in the crocodile's mouth."},
        {1, 1, solved, "It is a good idea to make my machette sharp."},
        {1, 1, sharp, "I think I've seen something under the lianas to the right of the tent."},
        {1, 1, lianas, "I think I should look at the wood near the well on the path to the pyramid."},
        {1, 1, wood, "I have to make my way to sun temple."},
        {2, 1, nails, "May be there is something I've forgotten in the tent."},
        {3, 1, nails, "I have to make my way to sun temple."},
        {1, 1, disc, "As I have a sun disc, I can try to enter the pyramide."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " (tent " + std::to_string(c.tent) + ", clearing " +
                     std::to_string(c.clearing) + ")");
        Scene(STATE_SCREEN_1_2, c.tent);
        Scene(STATE_SCREEN_1_4, c.clearing);
        TLocation1Hint* h = GameLocation1Hint();
        ASSERT_NE(h, nullptr);
        for (bool TLocation1Hint::*flag : every)
            h->*flag = false;
        for (bool TLocation1Hint::*flag : c.flags)
            h->*flag = true;
        // Emptied first, so a MakeHint that shows nothing cannot pass on the text of the case
        // before.
        window->HintBoxText.clear();
        EXPECT_FALSE(h->MakeHint()) << "location 1's hints never spend a charge of their own";
        EXPECT_EQ(window->HintBoxText, c.text);
    }
}

// Location 2's first four answers spend the hint (true); the rest are free. Each step is reached with
// every step before it done and none after.
TEST_F(TaskTextTest, LocationTwoHintMakerAnswersEveryStepInOrder)
{
    struct Step {
        bool TLocation2Hint::*flag; // done by this flag, or by the scene's
        const char* sceneFlag;
        const char* text;
        bool spends;
    };
    const Step steps[] = {
        {&TLocation2Hint::m_bLeverPicked, nullptr, "I need some lever.", true},
        {&TLocation2Hint::m_bPropellerPicked, nullptr, "I need some windmill.", true},
        {&TLocation2Hint::m_bAutogenPicked, nullptr, "I need to take some autogen to explore the plane.", true},
        {&TLocation2Hint::m_bRuskPicked, nullptr, "I think I should go back and explore the plane.", true},
        {&TLocation2Hint::m_bRuskInstalled, nullptr, "I think the rusk I've got will be liked by mouse in the house.", false},
        {nullptr, "m_bRedPicked", "May be the mouse can help me to take the red chalk.", false},
        {&TLocation2Hint::m_bBlackPicked, nullptr,
         "I need a black chalk, or some coal. And where have I seen a coal, or some firewood?", false},
        {nullptr, "m_bLionHead", "There was lion statue without a head, and it seams like someone has hidden it.", false},
        {&TLocation2Hint::m_bWhitePicked, nullptr, "I need to search temple more carefully", false},
        {&TLocation2Hint::m_bPicturePainted, nullptr,
         "Now I've got enough chalks to paint a picture near the Budda's statue.", false},
        {&TLocation2Hint::m_bLotusGot, nullptr,
         "Budda is usually carring a lotos in his hand, but where can I take it in these snows?", false},
        {&TLocation2Hint::m_bMirrorGot, nullptr, "Let's put the lotus I've got into Budda's hand.", false},
        {nullptr, nullptr, "Let's go to that room with mirrors.", false},
    };
    const size_t count = sizeof(steps) / sizeof(steps[0]);
    for (size_t reached = 0; reached < count; ++reached) {
        SCOPED_TRACE(steps[reached].text);
        TLocation2Hint* h = GameLocation2Hint();
        ASSERT_NE(h, nullptr);
        std::map<std::string, int> statue;
        // Stops before the last row, which has neither a flag nor a scene flag; its null name must
        // not be used as a key of the map. That row is the answer when all the others are done.
        for (size_t i = 0; i + 1 < count; ++i) {
            // With reached at 5 the first five steps are done and m_bRedPicked is 0, so the
            // expected answer is the one about the mouse and the red chalk.
            const bool done = i < reached;
            if (steps[i].flag)
                h->*steps[i].flag = done;
            else
                statue[steps[i].sceneFlag] = done ? 1 : 0;
        }
        // The steps kept as scene flags are read from scene 2_4, which is replaced in each round
        // with the new values.
        Scene(STATE_SCREEN_2_4, 1, statue);
        window->HintBoxText.clear();
        EXPECT_EQ(h->MakeHint(), steps[reached].spends);
        EXPECT_EQ(window->HintBoxText, steps[reached].text);
    }
}

TEST_F(TaskTextTest, LocationHintFlagsComeBackThroughSaveAndLoad)
{
    TLocation1Hint* h1 = GameLocation1Hint();
    h1->m_bGotSunDisk = true;
    h1->m_bToGetNails = true;
    GameLocation2Hint()->m_bToFindMirror = true;
    // Both makers write into the same root, each under its own element name, and each reads back
    // its own.
    TiXmlElement root("GameApp");
    h1->Save(xmltest::Ref(root));
    GameLocation2Hint()->Save(xmltest::Ref(root));
    EXPECT_STREQ(root.FirstChildElement("Location1Hint")->Attribute("m_bGotSunDisk"), "1");
    // The makers are built anew, so h1 is not used after this line and the new ones are fetched
    // again.
    app->CreateScenes();
    EXPECT_FALSE(GameLocation1Hint()->m_bGotSunDisk) << "rebuilt with every flag false";
    // Both flags were saved as 1. With one changed to 0, a load that gives one true and one false
    // shows that each flag follows its own attribute.
    root.FirstChildElement("Location1Hint")->SetAttribute("m_bToGetNails", "0");
    GameLocation1Hint()->Load(xmltest::Ref(root));
    GameLocation2Hint()->Load(xmltest::Ref(root));
    EXPECT_TRUE(GameLocation1Hint()->m_bGotSunDisk);
    EXPECT_FALSE(GameLocation1Hint()->m_bToGetNails);
    EXPECT_TRUE(GameLocation2Hint()->m_bToFindMirror);
}

} // namespace
} // namespace hotest
