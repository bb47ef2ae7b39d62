// The frame the screens of location 2 share: the order of an entry and the four screens that enter
// differently, the state element and what each kind of load reads, the ways on through the fade-out,
// the way back and the way to the menu, the autosave by state and where a view grows from.
#include "scenes/GameHarness.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "hogame/NullGameParts.h"
#include "hogame/THintWindow.h"
#include "hogame/TSceneFlags.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneView.h"
#include "scenes/location2/TPuzzle_2_1A.h"
#include "scenes/location2/TPuzzle_2_6B.h"
#include "scenes/location2/TScreen_2_2.h"
#include "scenes/location2/TScreen_2_6.h"
#include "scenes/location2/TScreen_2_8.h"
#include "scenes/location2/TScreen_2_9.h"

using namespace gametest;

namespace {

using Journal = std::vector<std::string>;

// The HUD parts an entry talks to, noting each call in one journal.
struct JournalCursor : hotest::NullCursor {
    // The journal must be set before the first call, since every override writes through the
    // pointer without a check. JournalHud's constructor sets it for all five parts; a part used
    // alone needs it set by hand.
    Journal* journal = nullptr;
    void Init() override { journal->push_back("cursor"); }
};
struct JournalMenu : hotest::NullInGameMenu {
    Journal* journal = nullptr;
    // The kind goes into the entry's text, so a menu loaded with kind 2 reads "menu 2", and
    // another kind would fail the comparison.
    void LoadGameMenu(int kind) override { journal->push_back("menu " + std::to_string(kind)); }
    void SetListener(TInGameMenuListener* listener) override
    {
        // Only the presence of a listener is noted; which object it is has to be checked through
        // the real menu.
        journal->push_back(listener ? "menu listener" : "no menu listener");
    }
    void SetFinalAction(std::string text) override { journal->push_back("final action '" + text + "'"); }
    // The element is not read, so while this part stands in, a whole load leaves the real menu's
    // final action as it was.
    void Load(XmlElementRef) override { journal->push_back("menu load"); }
};
struct JournalList : hotest::NullObjectList {
    Journal* journal = nullptr;
    void Reset() override { journal->push_back("list layout"); }
};
struct JournalHints : hotest::NullHintManager {
    Journal* journal = nullptr;
    void BindWidgets() override { journal->push_back("hint widgets"); }
    void SetHintMaker(THintMakerInterface*) override { journal->push_back("hint maker"); }
};
struct JournalStrip : hotest::NullInventory {
    Journal* journal = nullptr;
    void Init() override { journal->push_back("strip"); }
    void SetListener(TInventoryListener*) override { journal->push_back("strip listener"); }
};

// A location-2 screen whose own steps are noted: its content (with what the records and the loop
// looked like then), its ambience, the replay, the update, its folders and the fade-in's end.
template <class Base>
class JournalScreen : public Base {
public:
    // The journal is held by reference and shared with the HUD parts, which is what puts the
    // screen's own steps and the HUD calls into one sequence.
    explicit JournalScreen(Journal& journal) : m_journal(journal) {}
    void Update() override
    {
        // Each step is noted before the base runs, so whatever the base calls in turn lands after
        // it in the journal.
        m_journal.push_back("update");
        Base::Update();
    }
    void LoadState(bool sceneOnly) override
    {
        m_journal.push_back(sceneOnly ? "load scene" : "load whole");
        Base::LoadState(sceneOnly);
    }
    std::vector<std::string> ListResourceFolders(bool withNeighbours) override
    {
        m_journal.push_back(withNeighbours ? "folders with neighbours" : "folders");
        return Base::ListResourceFolders(withNeighbours);
    }
    // The base's refresh is not called. The tests count how often and when the refresh is asked
    // for, not what it does.
    void Refresh(void*) override { m_journal.push_back("refresh"); }

    // 1 or 0 is the loop's looping flag when the content is added; -1 means that the screen's row
    // names no loop or that the effect is not in the table.
    int loopAtContent = -1;
    bool recordsEmptyAtContent = false;
    int flyOutAtContent[4] = {};

protected:
    void AddRecords() override
    {
        m_journal.push_back("content");
        // Base is a template parameter, so its inherited members are found only through this->.
        const int loop = this->Row().backgroundLoop;
        // The count comes first because operator[] on the map would add an empty effect for a
        // missing number and make it look like a loop that is present but still.
        loopAtContent = loop >= 0 && gGameApp->m_SoundEffects.m_effects.count(loop)
                            ? gGameApp->m_SoundEffects.m_effects[loop].m_bLooping
                            : -1;
        // Read before the base adds its own records, so it tells whether the entry had already
        // dropped those of an earlier visit.
        recordsEmptyAtContent = this->m_TargetObjects.empty() && this->m_HideObjects.empty() &&
                                this->m_StencilObjects.empty();
        const int fly[4] = {this->flyOut_x, this->flyOut_y, this->inventory_flyOut_x, this->inventory_flyOut_y};
        std::copy(fly, fly + 4, flyOutAtContent);
        Base::AddRecords();
    }
    void StartAmbience() override
    {
        m_journal.push_back("ambience");
        Base::StartAmbience();
    }

private:
    Journal& m_journal;
};

class Location2FrameTest : public GameHarness {
protected:
    // The HUD parts swapped for the noting ones while the test runs.
    struct JournalHud {
        // Each swap puts the noting part into the app and leaves the app's own part in the
        // matching pointer here. The app then points into this object, which therefore has to stay
        // where it was built.
        JournalHud(GameApp* app, Journal& journal) : app(app)
        {
            cursor.journal = menu.journal = list.journal = hints.journal = strip.journal = &journal;
            std::swap(app->m_pCursor, cursorPart);
            std::swap(app->m_pInGameMenu, menuPart);
            std::swap(app->m_pHOList, listPart);
            std::swap(app->m_pHintManager, hintPart);
            std::swap(app->m_pInventory, stripPart);
        }
        // The same swaps a second time put the app's own parts back. Being in the destructor, they
        // also run when a failed ASSERT leaves the scope early, and they run before the noting
        // parts are destroyed.
        ~JournalHud()
        {
            std::swap(app->m_pCursor, cursorPart);
            std::swap(app->m_pInGameMenu, menuPart);
            std::swap(app->m_pHOList, listPart);
            std::swap(app->m_pHintManager, hintPart);
            std::swap(app->m_pInventory, stripPart);
        }
        GameApp* app;
        JournalCursor cursor;
        JournalMenu menu;
        JournalList list;
        JournalHints hints;
        JournalStrip strip;
        // These start at the noting parts and hold the app's own parts between constructor and
        // destructor.
        TCursorInterface* cursorPart = &cursor;
        TInGameMenuInterface* menuPart = &menu;
        THiddenObjectsListInterface* listPart = &list;
        THintInterface* hintPart = &hints;
        TInventoryInterface* stripPart = &strip;
    };

    // The app takes ownership; the returned pointer is only for looking at the screen, and lasts
    // as long as the app keeps that scene. Put the screen in before entering the state, or the
    // entry runs on the scene that was there.
    template <class Base>
    JournalScreen<Base>* PutJournalScreen(GameState state, Journal& journal)
    {
        auto owned = std::make_unique<JournalScreen<Base>>(journal);
        JournalScreen<Base>* screen = owned.get();
        app->SetScene(state, std::move(owned));
        return screen;
    }
    void StartSilent()
    {
        StartGame();
        GiveMusicTracks();
        // The tests judge loops by the m_bLooping flags in this table.
        app->m_SoundEffects.LoadTable();
        StopAnimations();
    }
};

TEST_F(Location2FrameTest, AnEntryRunsTheLocationsStepsInOrder)
{
    StartSilent();
    Journal journal;
    auto* screen = PutJournalScreen<TScreen_2_9>(STATE_SCREEN_2_9, journal);
    // Records of an earlier visit that the entry must drop.
    screen->AddTargetObject("stale_target", 2);
    screen->AddStencilObject("inventory_stale", "stale_stencil");
    {
        // The noting parts stay in for the entry and the frames up to the fade-in's end, so the
        // journal goes on growing past the entry's own steps.
        JournalHud hud(app.get(), journal);
        app->SetState(STATE_SCREEN_2_9, false);
        // The entry takes its object list from the app's HUD pointer at that time, here the noting
        // list.
        EXPECT_EQ(screen->m_pObjectList, &hud.list);
        ASSERT_TRUE(RunUntil([] { return !Playing(kFadeIn); }, 3000));
        Run(50);
    }
    const Journal expected = {"cursor",        "menu 2",       "menu listener", "list layout",
                              "hint widgets",  "strip",        "strip listener", "hint maker",
                              "content",       "ambience",     "load whole",    "update",
                              "folders with neighbours",       "final action ''"};
    // The comparison below takes the first 14 entries by iterator; a shorter journal would send it
    // past the end, so the test stops here instead.
    ASSERT_GE(journal.size(), expected.size());
    EXPECT_EQ(Journal(journal.begin(), journal.begin() + static_cast<long>(expected.size())), expected);
    // The frames' updates follow; the fade-in's end refreshes the screen once.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "refresh"), 1);
    // None of the refreshes falls among the entry's steps, so the single one counted above came
    // later, during the frames.
    EXPECT_EQ(std::count(journal.begin(), journal.begin() + static_cast<long>(expected.size()), "refresh"), 0);
    EXPECT_TRUE(screen->recordsEmptyAtContent);
    // The fly-out points are compared as they stood when the content was added: the entry must set
    // them before that step, in the order item x, y, then inventory x, y.
    EXPECT_EQ(std::vector<int>(screen->flyOutAtContent, screen->flyOutAtContent + 4),
              (std::vector<int>{410, 766, 966, 709}));
    // The targets of this visit only; the frames wear location 2's pictures; wind looped behind.
    ASSERT_EQ(screen->m_TargetObjects.size(), 3u);
    EXPECT_TRUE(screen->m_StencilObjects.empty());
    EXPECT_EQ(Prop("global_zoom_frame", "Image"), "screen\\ZoomFrame\\frame_2");
    EXPECT_EQ(Prop("global_minizoom_frame", "Image"), "screen\\miniZoomFrame\\frame_2");
    EXPECT_EQ(app->m_SoundEffects.m_effects[0].m_bLooping, 1);
}

TEST_F(Location2FrameTest, TheFourScreensThatEnterDifferently)
{
    StartSilent();
    struct Case {
        GameState state;
        bool menu;           // the in-game menu, the hint window's widgets and the list laid out
        int loopAtContent;   // the background loop already looping when the content is added
        bool ambience;       // an ambient set in place of the loop: no effect loops after the entry
        bool bigFrame;       // the zoom frame's picture set (not only the mini frame's)
    };
    const Case cases[] = {
        {STATE_PUZZLE_2_1A, false, 0, false, true},
        {STATE_SCREEN_2_2, true, 1, false, true},
        {STATE_SCREEN_2_6, true, -1, true, true},
        {STATE_SCREEN_2_8, true, 0, false, false},
        {STATE_SCREEN_2_9, true, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Journal journal;
        // A value JournalScreen never reports, so a case whose entry did not run cannot match by
        // chance.
        int loopAtContent = -2;
        int looping = 0;
        // The parameter is auto because every JournalScreen<Base> is a type of its own. The HUD
        // parts are swapped back as the lambda returns, so the app has its own parts again before
        // the checks.
        const auto enter = [&](auto* screen) {
            JournalHud hud(app.get(), journal);
            app->SetState(c.state, false);
            loopAtContent = screen->loopAtContent;
            // Counted over the whole table, not just the screen's own loop, because the ambience
            // case must leave no effect looping at all.
            for (const auto& effect : app->m_SoundEffects.m_effects)
                looping += effect.second.m_bLooping ? 1 : 0;
        };
        // Loops left by the previous case would otherwise be counted as this one's.
        app->m_SoundEffects.StopAll();
        // The screen class has to be known at compile time, so the state picks the template here;
        // a new case in the table needs its own line, or it falls to TScreen_2_9.
        switch (c.state) {
        case STATE_PUZZLE_2_1A: enter(PutJournalScreen<TPuzzle_2_1A>(c.state, journal)); break;
        case STATE_SCREEN_2_2: enter(PutJournalScreen<TScreen_2_2>(c.state, journal)); break;
        case STATE_SCREEN_2_6: enter(PutJournalScreen<TScreen_2_6>(c.state, journal)); break;
        case STATE_SCREEN_2_8: enter(PutJournalScreen<TScreen_2_8>(c.state, journal)); break;
        default: enter(PutJournalScreen<TScreen_2_9>(c.state, journal)); break;
        }
        // A step counts only when it was noted exactly once, so one run twice fails just like one
        // left out.
        const auto has = [&](const char* step) { return std::count(journal.begin(), journal.end(), step) == 1; };
        EXPECT_EQ(has("menu 2"), c.menu);
        EXPECT_EQ(has("hint widgets"), c.menu);
        EXPECT_EQ(has("list layout"), c.menu);
        EXPECT_TRUE(has("strip"));
        EXPECT_EQ(loopAtContent, c.loopAtContent);
        EXPECT_TRUE(has("ambience"));
        EXPECT_EQ(looping == 0, c.ambience);
        // The 2_8 case comes after 2_6, which ends with frame_2 on the zoom frame, so the check
        // also shows that this picture is not carried over into the next screen.
        EXPECT_EQ(Prop("global_zoom_frame", "Image") == "screen\\ZoomFrame\\frame_2", c.bigFrame);
        EXPECT_EQ(Prop("global_minizoom_frame", "Image"), "screen\\miniZoomFrame\\frame_2");
        // The sky flight starts its strip right after the cursor, before the curtain's menu.
        if (!c.menu) {
            EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + 2),
                      (std::vector<std::string>{"cursor", "strip"}));
        }
        // Ends what the entry started, its fade-in included, before the next case enters.
        StopAnimations();
    }
}

TEST_F(Location2FrameTest, SavingTwiceLeavesOneStateElementLastUnderTheRoot)
{
    StartSilent();
    struct Case {
        GameState state;
        const char* name;
        std::vector<std::string> children;
        std::vector<std::string> classChildren;
    };
    // The HUD parts saved after the screen's own element, in this order. The puzzle 2_1A has a
    // shorter list, without the menu and the hint window.
    const std::vector<std::string> whole = {"HiddenObjectsList", "HiddenObjectsListPic", "EffectsManager",
                                            "InGameMenu", "HintWindow"};
    const Case cases[] = {
        {STATE_SCREEN_2_9, "Screen_2_9", whole, {"HiddenObjectGame"}},
        {STATE_PUZZLE_2_1A, "Puzzle_2_1A", {"HiddenObjectsList", "HiddenObjectsListPic", "EffectsManager"},
         {"addHint", "HiddenObjectGame"}},
        // The statue keeps its fall, its rope and its head's play states first.
        {STATE_SCREEN_2_4, "Screen_2_4", whole, {"ice", "rope", "head_open", "HiddenObjectGame"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->SetState(c.state, false);
        Location2(c.state)->SaveState();
        // The second save has to take the place of the first: two saves of Screen_2_9 must leave
        // one Screen_2_9_State, not two.
        Location2(c.state)->SaveState();
        TiXmlElement* root = xmltest::Raw(app->m_SaveDoc.GetRoot());
        ASSERT_NE(root, nullptr);
        EXPECT_STREQ(root->Value(), "GameApp");
        const std::string key = std::string(c.name) + "_State";
        int count = 0;
        for (TiXmlElement* e = root->FirstChildElement(key.c_str()); e; e = e->NextSiblingElement(key.c_str()))
            ++count;
        EXPECT_EQ(count, 1);
        ASSERT_NE(root->LastChild(), nullptr);
        // The root also collects elements of other screens, so being last shows that a repeated
        // save puts the element at the end.
        EXPECT_EQ(root->LastChild()->Value(), key);
        // The class element, named after the screen, comes before the HUD's elements.
        std::vector<std::string> children = {c.name};
        children.insert(children.end(), c.children.begin(), c.children.end());
        EXPECT_EQ(Children(StateElement(c.name)), children);
        EXPECT_EQ(Children(ClassElement(c.name)), c.classChildren);
        // The version is the first attribute, ahead of the flags and the screen's own values.
        EXPECT_EQ(Attributes(ClassElement(c.name)).front(), "version");
        StopAnimations();
    }
}

TEST_F(Location2FrameTest, EachOwnerSavesItsFlagsAndOthersReadThemByName)
{
    StartSilent();
    struct Case {
        GameState state;
        const char* name;
        std::vector<std::string> flags;
    };
    const Case cases[] = {
        {STATE_SCREEN_2_2,
         "Screen_2_2",
         {"m_bZoom1", "m_bGameFinnished", "m_bFireInstalled", "m_bDoorOpened", "m_bArbaletUsed", "m_bBeenToScr_2_3",
          "m_bBeenToScr_2_9"}},
        {STATE_SCREEN_2_4, "Screen_2_4", {"m_bZoom1", "m_bZoom2", "m_bZoom3", "m_bZoom2Complete", "m_bIceDown",
                                          "m_bLionHead", "m_bRedPicked"}},
        {STATE_PUZZLE_2_4A, "Puzzle_2_4A", {"m_bPuzzleSolved", "m_bFanSet"}},
        {STATE_SCREEN_2_6,
         "Screen_2_6",
         {"m_bZoomPuzzle", "m_bStone1Set", "m_bStone2Set", "m_bRuskSet", "m_bReelSet", "m_bMouseSolved",
          "m_bFanOpened", "m_bPaintingOpened"}},
        {STATE_PUZZLE_2_6B, "Puzzle_2_6B", {"m_bBirdCoin", "m_bMonkCoin", "m_bFlowerVisible", "m_bPuzzleDone"}},
        {STATE_SCREEN_2_9, "Screen_2_9", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLocation2Screen* screen = Location2(c.state);
        ASSERT_NE(screen, nullptr);
        // A new player: every flag clear.
        for (const std::string& flag : c.flags)
            EXPECT_EQ(SceneFlag(c.state, flag.c_str()), 0) << flag;
        // Each flag alone set, saved, cleared and read back with the scene only.
        for (size_t set = 0; set < c.flags.size(); ++set) {
            // Saving in every round writes all the attributes anew, and the element is looked up
            // after it, since a save may build a new one and leave an older pointer stale.
            screen->SaveState();
            TiXmlElement* element = ClassElement(c.name);
            std::vector<std::string> expected = {"version"};
            expected.insert(expected.end(), c.flags.begin(), c.flags.end());
            // The screen's own attributes follow its flags.
            std::vector<std::string> saved = Attributes(element);
            // Cuts off the screen's own attributes behind the flags. Screen_2_4 has 7 flags, so 8
            // names are compared with the version. If fewer were saved, the list stays short and
            // the comparison fails.
            saved.resize(std::min(saved.size(), expected.size()));
            EXPECT_EQ(saved, expected);
            // The flags are written into the element and not into the screen, so the load alone
            // brings them in. With one flag at 1 and the rest at 0, two names bound to each
            // other's flags would show up.
            for (size_t i = 0; i < c.flags.size(); ++i)
                element->SetAttribute(c.flags[i].c_str(), i == set ? "1" : "0");
            screen->LoadState(true);
            for (size_t i = 0; i < c.flags.size(); ++i)
                EXPECT_EQ(SceneFlag(c.state, c.flags[i].c_str()), i == set ? 1 : 0) << c.flags[i];
        }
        // An unknown name reads as 0, the same as a clear flag, so only the rounds that expect 1
        // prove that a name is really known. Screen_2_9 has no flags and is checked by this line
        // alone.
        EXPECT_EQ(SceneFlag(c.state, "m_bNoSuchFlag"), 0);
    }
}

TEST_F(Location2FrameTest, ASceneOnlyLoadReadsTheClassElementAndAWholeLoadTheHudToo)
{
    StartSilent();
    app->SetState(STATE_SCREEN_2_4, false);
    Run(100);
    auto* statue = Location2(STATE_SCREEN_2_4);
    statue->m_iCurState = 3;
    app->m_InGameMenu.m_strFinalAction = "saved";
    statue->SaveState();

    // Both values are changed after the save, so whichever reads 3 or "saved" later must have come
    // from the element.
    statue->m_iCurState = 0;
    app->m_InGameMenu.m_strFinalAction = "live";
    Journal journal;
    JournalMenu menu;
    menu.journal = &journal;
    TInGameMenuInterface* real = app->m_pInGameMenu;
    app->m_pInGameMenu = &menu;
    // A scene-only load brings the state back to 3 and must not ask the menu for anything: the
    // journal stays empty.
    statue->LoadState(true);
    EXPECT_EQ(statue->m_iCurState, 3);
    EXPECT_TRUE(journal.empty());
    statue->LoadState(false);
    EXPECT_EQ(journal, (Journal{"menu load"}));
    // The noting menu is a local of this test, so the app must have its own part back before the
    // test ends. The next whole load then goes to the real menu and restores "saved".
    app->m_pInGameMenu = real;
    statue->LoadState(false);
    EXPECT_EQ(app->m_InGameMenu.m_strFinalAction, "saved");
}

TEST_F(Location2FrameTest, TwoWaysTakenInOneFadeOutEnterTheSecondOnly)
{
    EnterScreen(STATE_SCREEN_2_9);
    auto* crossroads = ScreenOf<TScreen_2_9>(STATE_SCREEN_2_9);
    ASSERT_NE(crossroads, nullptr);
    crossroads->OnTargetClick(gLayoutManager->FindWidget("Target_Screen_2_4"));
    // Part of the way into the fade-out: the first way is chosen but not yet taken, so the second
    // click still finds the crossroads as the current screen.
    Run(100);
    ASSERT_TRUE(Playing(kFadeOut));
    crossroads->OnTargetClick(gLayoutManager->FindWidget("Target_Screen_2_5"));
    std::vector<GameState> states;
    // The condition is always false, so the run lasts its full time and its result is not checked.
    // On the way it notes each change of state once: 2_9, 2_9, 2_5 becomes two entries, and a
    // short stop in 2_4 would add a third.
    RunUntil(
        [&] {
            if (states.empty() || states.back() != app->m_iState)
                states.push_back(app->m_iState);
            return false;
        },
        3000);
    EXPECT_EQ(states, (std::vector<GameState>{STATE_SCREEN_2_9, STATE_SCREEN_2_5}));
}

// A parent screen that counts the times its folders are named.
class CountingParent : public hotest::TTestScene, public TSceneResourceFolders {
public:
    using hotest::TTestScene::TTestScene;
    std::vector<std::string> ListResourceFolders(bool withNeighbours) override
    {
        // Calls with neighbours add 1 and calls without add 100, so one number tells both apart: 1
        // is a single call with neighbours, 2 is a repeat, 100 is the wrong kind.
        calls += withNeighbours ? 1 : 100;
        return {};
    }
    int calls = 0;
};

TEST_F(Location2FrameTest, GoBackNamesTheParentsFoldersOnceAndIgnoresARepeatDuringTheFadeOut)
{
    StartSilent();
    struct Case {
        GameState from;
        GameState parent;
        // 0 means that the parent is built but must not be asked, as on the way from puzzle 2_6B.
        int folderCalls;  // -1: the parent is not built
    };
    const Case cases[] = {
        {STATE_SCREEN_2_9, STATE_SCREEN_2_2, 1},  {STATE_SCREEN_2_4, STATE_SCREEN_2_9, 1},
        {STATE_SCREEN_2_3, STATE_SCREEN_2_2, 1},  {STATE_SCREEN_2_6, STATE_SCREEN_2_4, 1},
        {STATE_PUZZLE_2_4A, STATE_SCREEN_2_4, 1}, {STATE_PUZZLE_2_6B, STATE_SCREEN_2_6, 0},
        {STATE_PUZZLE_2_1A, STATE_SCREEN_3_3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        CountingParent* parent = nullptr;
        if (c.folderCalls >= 0) {
            auto owned = std::make_unique<CountingParent>("Parent");
            parent = owned.get();
            app->SetScene(c.parent, std::move(owned));
        } else {
            // With no scene behind the state, going back must still work and end in the parent's
            // state, without any folders to name.
            app->SetScene(c.parent, nullptr);
        }
        StopAnimations();
        app->SetState(c.from, false);
        Run(50);
        TGameScreen* screen = app->GetScene(c.from);
        EXPECT_TRUE(screen->CanGoBack());
        // The change-screen click (effect 8) clears the flag as it plays once.
        app->m_SoundEffects.m_effects[8].m_bLooping = 1;
        screen->GoBack();
        EXPECT_EQ(app->m_SoundEffects.m_effects[8].m_bLooping, 0);
        ASSERT_TRUE(Playing(kFadeOut));
        Run(100);
        // Set again as a probe: a second click sound would clear it, so a flag still at 1 shows
        // that the repeat did nothing, not even play the sound. The parent's count below would
        // rise too if the way were taken twice.
        app->m_SoundEffects.m_effects[8].m_bLooping = 1;
        screen->GoBack();
        EXPECT_EQ(app->m_SoundEffects.m_effects[8].m_bLooping, 1);
        if (parent) {
            EXPECT_EQ(parent->calls, c.folderCalls);
        }
        ASSERT_TRUE(RunOutFadeOut());
        EXPECT_EQ(app->m_iState, c.parent);
    }
}

TEST_F(Location2FrameTest, WithoutTheFadesAndTheLoadingScreenEveryWayIsTakenAtOnce)
{
    // The files are taken out of the test's data before the game starts, so neither the fades nor
    // the loading screen can be loaded earlier.
    for (const char* file : {"screen/fadeinfadeout/fadein_animation.xml", "screen/fadeinfadeout/fadeout_animation.xml",
                             "screen/loading/layout.xml"})
        ASSERT_TRUE(plat::DeleteFile(data.Root() + "/" + file)) << file;
    AllowMissing("screen\\fadeinfadeout\\fadein_animation.xml");
    AllowMissing("screen\\fadeinfadeout\\fadeout_animation.xml");
    AllowMissing("screen\\loading\\layout.xml");
    StartSilent();
    Journal journal;
    auto* crossroads = PutJournalScreen<TScreen_2_9>(STATE_SCREEN_2_9, journal);
    app->SetState(STATE_SCREEN_2_9, false);
    // No frame has been run since the entry: with no fade-in to wait for, the refresh comes within
    // SetState itself.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "refresh"), 1);

    // The state is checked right after each call, with no frames between, so a way that still
    // waited for a fade would fail here.
    crossroads->OnTargetClick(gLayoutManager->FindWidget("Target_Screen_2_4"));
    EXPECT_EQ(app->m_iState, STATE_SCREEN_2_4);
    app->GetScene(STATE_SCREEN_2_4)->GoBack();
    EXPECT_EQ(app->m_iState, STATE_SCREEN_2_9);
    crossroads->MenuListener()->OnExitToMenu();
    EXPECT_EQ(app->m_iState, STATE_MAIN_MENU);
}

TEST_F(Location2FrameTest, TheScreensWithoutAWayBack)
{
    StartSilent();
    struct Case {
        GameState state;
        // What CanGoBack must answer. Screen 2_5 answers true, yet its GoBack is held to the same
        // as the others': no fade-out and no change of state.
        bool offered;
    };
    for (const Case& c : {Case{STATE_SCREEN_2_2, false}, Case{STATE_SCREEN_2_5, true}, Case{STATE_SCREEN_2_7, false},
                          Case{STATE_SCREEN_2_8, false}}) {
        SCOPED_TRACE(c.state);
        StopAnimations();
        app->SetState(c.state, false);
        TGameScreen* screen = app->GetScene(c.state);
        EXPECT_EQ(screen->CanGoBack(), c.offered);
        screen->GoBack();
        EXPECT_FALSE(Playing(kFadeOut));
        // Gives a change that was only put off time to happen before the state is checked.
        Run(200);
        EXPECT_EQ(app->m_iState, c.state);
    }
}

TEST_F(Location2FrameTest, TheMenuExitSavesTheProfileOnlyOnceTheFadeOutHasEnded)
{
    ASSERT_NO_FATAL_FAILURE(StartAsNewPlayerIn(209, STATE_SCREEN_2_9));
    const std::string written = ProfileFile();
    // The profile written at the start is removed, so a file found later can only come from the
    // exit to the menu.
    std::filesystem::remove(written);
    // The cast brings the screen's listener to the interface type the menu returns, so that the
    // two pointers can be compared.
    ASSERT_EQ(app->m_pInGameMenu->GetListener(), static_cast<TInGameMenuListener*>(
                                                     ScreenOf<TScreen_2_9>(STATE_SCREEN_2_9)->MenuListener()));
    app->m_pInGameMenu->GetListener()->OnExitToMenu();
    Run(100);
    EXPECT_TRUE(Playing(kFadeOut));
    EXPECT_FALSE(std::filesystem::exists(written));
    EXPECT_EQ(app->m_iState, STATE_SCREEN_2_9);
    ASSERT_TRUE(RunUntilState(STATE_MAIN_MENU, 5000));
    // Reads the profile back and looks for the screen's state in it, so a file without that state
    // would not be enough.
    EXPECT_TRUE(SavedState("Screen_2_9"));
}

TEST_F(Location2FrameTest, AutosaveWritesTheProfileInTheScenesButNotInThePuzzlesOrTheMirrorRoom)
{
    ASSERT_NO_FATAL_FAILURE(StartAsNewPlayerIn(209, STATE_SCREEN_2_9));
    const std::string written = ProfileFile();
    struct Case {
        GameState state;
        bool saves;
    };
    const Case cases[] = {
        {STATE_PUZZLE_2_1A, false}, {STATE_PUZZLE_2_4A, false}, {STATE_PUZZLE_2_6B, false},
        {STATE_SCREEN_2_2, true},   {STATE_SCREEN_2_3, true},   {STATE_SCREEN_2_4, true},
        {STATE_SCREEN_2_5, true},   {STATE_SCREEN_2_6, true},   {STATE_SCREEN_2_7, true},
        {STATE_SCREEN_2_8, false},  {STATE_SCREEN_2_9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        StopAnimations();
        // From the mirror room, which saves nothing as it is left.
        app->SetState(STATE_SCREEN_2_8, false);
        // Removed only after the move to the mirror room, because leaving the previous case's
        // screen may write the file too. What exists after the next line was written by entering
        // this case's state.
        std::filesystem::remove(written);
        app->SetState(c.state, false);
        EXPECT_EQ(std::filesystem::exists(written), c.saves);
        if (c.saves) {
            // The profile must name the state being entered, not the mirror room it was entered
            // from.
            EXPECT_EQ(SavedProfileState(), c.state);
        }
    }
}

TEST_F(Location2FrameTest, AViewGrowsFromAWidgetsCentreItsCornerOrAFixedPoint)
{
    EnterScreen(STATE_SCREEN_2_9);
    // "Target_Screen_2_4": left 60, top 180, 260 x 360, layer 1, drawn at 10.
    const SceneView view = {.frame = TZoomFrameKind::Mini, .layout = "screen\\none.xml", .blur = "blur",
                            .x = 5.0f, .y = 6.0f, .layer = 7, .closeCallback = "CLOSE"};
    struct Case {
        SceneViewOrigin origin;
        float x, y;
        int layer;
    };
    // The centre is 60 + 260 / 2 = 190 and 180 + 360 / 2 = 360, with the widget's own layer 1. The
    // corner is 60 and 180 with the layer it is drawn at, 10. A fixed point passes through as
    // given.
    const Case cases[] = {
        {ViewOriginAtCentre("Target_Screen_2_4"), 190.0f, 360.0f, 1},
        {ViewOriginAtCorner("Target_Screen_2_4"), 60.0f, 180.0f, 10},
        {SceneViewOrigin{435.0f, 271.0f, 0}, 435.0f, 271.0f, 0},
        {ViewOriginAtCentre("no_such_widget"), 5.0f, 6.0f, 7},
    };
    for (const Case& c : cases) {
        const SceneView aimed = ViewFrom(view, c.origin);
        EXPECT_FLOAT_EQ(aimed.x, c.x);
        EXPECT_FLOAT_EQ(aimed.y, c.y);
        EXPECT_EQ(aimed.layer, c.layer);
        // Only the point and the layer are replaced; the rest of the view, such as its layout,
        // comes along unchanged.
        EXPECT_STREQ(aimed.layout, view.layout);
    }
}

TEST_F(Location2FrameTest, AFrameGivesTheLayerItClippedBeforeItsWholeRectangleBack)
{
    StartSilent();
    TZoomScreenFrame& mini = app->m_miniZoomFrame;
    // Layer 3 serves as the sample of an uncut rectangle; it is not among the layers 4, 7 and 10
    // that the cases clip.
    const Vyrn::Rect whole = gLayoutManager->m_rcLayers[3];
    const Vyrn::Rect clipped(10, 20, 30, 40);
    struct Case {
        int before;     // the layer the frame clipped (0: none)
        int after;
    };
    // Besides moves between layers, the cases cover a frame that had clipped nothing (0) and one
    // that stays on its layer (10 to 10), which gets its whole rectangle back as well.
    for (const Case& c : {Case{0, 10}, Case{10, 10}, Case{7, 10}, Case{10, 4}}) {
        SCOPED_TRACE(std::to_string(c.before) + " to " + std::to_string(c.after));
        for (int layer : {4, 7, 10})
            gLayoutManager->m_rcLayers[static_cast<size_t>(layer)] = clipped;
        // Set directly, so that the frame appears to have clipped this layer before.
        mini.m_iLayerNumber = c.before;
        SetFrameClipLayer(mini, c.after);
        EXPECT_EQ(mini.m_iLayerNumber, c.after);
        // Only the old layer changes. From 7 to 10, layer 7 becomes whole while 4 and 10 keep the
        // clipped rectangle: the call records the new layer but does not cut it. With 0 before, no
        // layer matches and all three stay clipped.
        for (int layer : {4, 7, 10})
            EXPECT_EQ(gLayoutManager->m_rcLayers[static_cast<size_t>(layer)], layer == c.before ? whole : clipped)
                << layer;
    }
}

// Entered as the game starts (no frame has cut a layer yet), a scene whose close-ups lie on layers 10
// and 11 cuts those layers to the frames' fields: what a close-up shows, the plane's torch included,
// is drawn only inside its frame.
TEST_F(Location2FrameTest, ASceneEnteredFirstCutsItsCloseUpLayersToTheFramesFields)
{
    StartSilent();
    struct Case {
        GameState state;
        std::vector<size_t> layers;
    };
    const Case cases[] = {
        {STATE_SCREEN_2_2, {10, 11}}, {STATE_SCREEN_2_4, {10, 11}}, {STATE_SCREEN_2_5, {10, 11}},
        {STATE_SCREEN_2_6, {10, 11}}, {STATE_SCREEN_2_8, {10}},
    };
    // Indexed by layer number. Entries 0 to 9 only fill the places before the two close-up layers,
    // so a case may list nothing but 10 and 11.
    const Vyrn::Rect fields[12] = {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, Vyrn::Rect(271, 84, 500, 500),
                                   Vyrn::Rect(112, 42, 800, 600)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Both frames first forget the layer the previous case left them on, then every layer is
        // made whole. A cut found below therefore comes from this entry, and neither frame has an
        // old layer to give back during it.
        SetFrameClipLayer(app->m_zoomFrame, 0);
        SetFrameClipLayer(app->m_miniZoomFrame, 0);
        gLayoutManager->ResetAllLayerRects();
        StopAnimations();
        app->SetState(c.state, false);
        // The cut is looked for only after the entry has had some frames to run.
        Run(1200);
        for (size_t layer : c.layers)
            EXPECT_EQ(gLayoutManager->m_rcLayers[layer], fields[layer]) << layer;
    }
}

} // namespace
