// The fireplace: the first search with three objects in its small close-up (counted only when the
// search takes the click), its end with the rusk, the found window and three cut-scenes, the second
// search built on entry once the red chalk is taken, the boot and the fire whose play states survive a
// reload, the hints and the element's attributes in their order.
#include "scenes/GameHarness.h"

#include <algorithm>

#include "frontend/TTrailer.h"
#include "hogame/NullGameParts.h"
#include "hogame/THintWindow.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneView.h"
#include "scenes/location2/TScreen_2_3.h"
#include "scenes/location2/TScreen_2_4.h"
#include "sound/MusicPlayer.h"

using namespace gametest;

namespace {

// Listed in the order of the indexes in m_bZoom1ObjectFound: magnet 0, letter 1, rusk 2. The
// zoom1_ prefix is what FindFirstList uses to tell these from the scene's own objects.
const std::vector<std::string> kZoomObjects = {"zoom1_i_magnet", "zoom1_i_letter", "zoom1_i_rusk"};
constexpr const char* kBoot = "screen\\screen_2_3\\boot.xml";
constexpr const char* kFire = "screen\\screen_2_3\\fire.xml";

// The tests call the scene's handlers directly and set its fields, so a stage can be reached
// without playing up to it. The state machine behind the handlers still needs time, which the
// tests give it with Run and RunUntil.
class FireplaceTest : public GameHarness {
protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        EnterScreen(STATE_SCREEN_2_3);
        fireplace = ScreenOf<TScreen_2_3>(STATE_SCREEN_2_3);
        // The statue is fetched because its m_bRedPicked decides whether the fireplace's second
        // search is built.
        statue = ScreenOf<TScreen_2_4>(STATE_SCREEN_2_4);
        ASSERT_NE(fireplace, nullptr);
        ASSERT_NE(statue, nullptr);
    }
    // Loads the saved profile and looks the fireplace up again, so that later checks read the
    // screen as it stands after the load. The statue pointer is not looked up again here.
    void LoadProfileFile()
    {
        ASSERT_TRUE(app->LoadGame(ProfileFile()));
        ASSERT_EQ(app->m_iState, STATE_SCREEN_2_3);
        Run(1500);
        fireplace = ScreenOf<TScreen_2_3>(STATE_SCREEN_2_3);
    }
    // Flattens the records, each of which can hold several widgets, into one list in record and
    // slot order. Empty slots are skipped and found objects are kept, so comparing two results
    // checks both the choice of objects and their order.
    std::vector<std::string> ObjectWidgets()
    {
        std::vector<std::string> names;
        for (const HiddenObject& r : fireplace->m_HiddenObjects)
            for (int i = 0; i < r.count; ++i)
                if (r.Widget[i])
                    names.push_back(r.Widget[i]->GetName());
        return names;
    }
    // The index receives the object's slot inside its record, which is needed to read the per-slot
    // flags bFound and bAccesible.
    const HiddenObject* Record(const std::string& widget, int* index = nullptr)
    {
        return gametest::RecordOn(*fireplace, widget, index);
    }
    // Found once its flight to the list has landed.
    bool Found(const std::string& widget)
    {
        // This moves the game on, so Found is not a plain query. If the flight is still running
        // when the 3000 are used up, the flag is read as it stands.
        RunUntil([&] { return !fireplace->IsFlyOutRunning(); }, 3000);
        int i = 0;
        const HiddenObject* r = Record(widget, &i);
        return r && r->bFound[i];
    }
    // Also false when no record holds the widget, so an expected false proves something only where
    // the object is known to be in the list.
    bool Accessible(const std::string& widget)
    {
        int i = 0;
        const HiddenObject* r = Record(widget, &i);
        return r && r->bAccesible[i];
    }
    // What the object's widget runs when clicked.
    void ClickObject(const std::string& widget)
    {
        hxCallbackInfo info;
        info.sender = gLayoutManager->FindWidget(widget);
        // A failed ASSERT leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_NE(info.sender, nullptr) << widget;
        fireplace->OnObjectClick(&info);
        Run(30);
    }
    bool HasTarget(const std::string& widget)
    {
        return std::any_of(fireplace->m_TargetObjects.begin(), fireplace->m_TargetObjects.end(),
                           [&](const TargetObject& t) { return t.Widget == widget; });
    }
    // Runs no game time afterwards, so the caller sees the state the handler leaves at once, such
    // as a close-up that has only begun to grow.
    void Click(const std::string& name)
    {
        hxWidget* w = gLayoutManager->FindWidget(name);
        ASSERT_NE(w, nullptr) << name;
        fireplace->OnTargetClick(w);
    }
    // A finished animation may be gone or merely paused; both count as not tweening.
    bool Tweening() { return app->m_miniZoomFrame.m_pTweenAnimation && !app->m_miniZoomFrame.m_pTweenAnimation->m_bPaused; }
    // Every object of the first search found: the close-up's three inside it, the others outside.
    void FindFirstList()
    {
        // Opened at once, because the close-up's objects become accessible only when its growth is
        // over.
        fireplace->SetZoom1Open(kAtOnce, kOpen);
        for (const std::string& object : kZoomObjects)
            ASSERT_NO_FATAL_FAILURE(ClickObject(object));
        // Nothing closes the close-up here: finding its third object does, and the scene's objects
        // are clicked only after that.
        ASSERT_TRUE(RunUntil([&] { return !fireplace->m_bZoom1; }, 5000));
        // ObjectWidgets returns a copy, so the loop is unaffected when the last find empties the
        // scene's own list. The rfind from position 0 is a prefix test.
        for (const std::string& widget : ObjectWidgets())
            if (widget.rfind("zoom1_", 0) != 0) {
                ASSERT_NO_FATAL_FAILURE(ClickObject(widget));
            }
        ASSERT_TRUE(RunUntil([&] { return fireplace->m_iCurState == 1; }, 8000));
    }
    // Judged by the trailer's background widget, for example Trailer0203A_Back, being known to the
    // layout manager.
    bool TrailerShown(const char* folder)
    {
        return gLayoutManager->FindWidget(std::string(folder) + "_Back") != nullptr;
    }

    TScreen_2_3* fireplace = nullptr;
    TScreen_2_4* statue = nullptr;
};

TEST_F(FireplaceTest, TheFirstSearchKeepsNineSceneObjectsAndTheCloseUpsThreeAfterAReload)
{
    std::vector<std::string> first = ObjectWidgets();
    ASSERT_EQ(first.size(), 12u);
    for (const std::string& object : kZoomObjects) {
        EXPECT_EQ(std::count(first.begin(), first.end(), object), 1) << object;
        // In the list from the start, yet out of reach while the close-up is shut.
        EXPECT_FALSE(Accessible(object)) << object;
    }
    EXPECT_EQ(std::count_if(first.begin(), first.end(), [](const std::string& w) { return w.rfind("i_", 0) == 0; }),
              9);
    EXPECT_EQ(fireplace->m_iCurState, 0);
    Reenter(STATE_SCREEN_2_3, STATE_SCREEN_2_2);
    // The whole list is compared, so a search built afresh with other objects or in another order
    // would fail here, as it would after the reload below.
    EXPECT_EQ(ObjectWidgets(), first);
    SaveNow();
    ASSERT_NO_FATAL_FAILURE(LoadProfileFile());
    EXPECT_EQ(ObjectWidgets(), first);
}

TEST_F(FireplaceTest, TheCloseUpGrowsFromTheTargetsCornerOnItsOrderAndIgnoresClicksWhileGrowing)
{
    Click("Target_Zoom1");
    EXPECT_TRUE(fireplace->m_bZoom1);
    ASSERT_TRUE(Tweening());
    // The sample target: Left 620, Top 300, zOrder 12, on layer 1.
    EXPECT_FLOAT_EQ(app->m_miniZoomFrame.m_fTargetX, 620.0f);
    EXPECT_FLOAT_EQ(app->m_miniZoomFrame.m_fTargetY, 300.0f);
    EXPECT_EQ(app->m_miniZoomFrame.m_iTargetLayer, 12);
    // A close during the growth must be ignored: m_bZoom1 stays true, and the same call succeeds
    // once the tween has ended.
    fireplace->OnZoom1Close();
    EXPECT_TRUE(fireplace->m_bZoom1);
    ASSERT_TRUE(RunUntil([&] { return !Tweening(); }, 3000));
    for (const std::string& object : kZoomObjects)
        EXPECT_TRUE(Accessible(object)) << object;
    fireplace->OnZoom1Close();
    // The flag falls as soon as closing starts, while the objects' access is checked after the
    // shrinking is over.
    EXPECT_FALSE(fireplace->m_bZoom1);
    ASSERT_TRUE(RunUntil([&] { return !Tweening(); }, 3000));
    for (const std::string& object : kZoomObjects)
        EXPECT_FALSE(Accessible(object)) << object;
}

TEST_F(FireplaceTest, TheCloseUpsObjectsCountOnlyWhenTheSearchTakesTheClick)
{
    struct Case {
        const char* object;
        bool holding;    // an item on the cursor
        bool sixthPress; // the click is the sixth press within two seconds
    };
    // One object clicked in each way; the ones not taken are clicked plainly afterwards.
    const Case cases[] = {{"zoom1_i_magnet", true, false}, {"zoom1_i_letter", false, true}, {"zoom1_i_rusk", false, false}};
    fireplace->SetZoom1Open(kAtOnce, kOpen);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.object);
        if (c.holding) {
            app->m_pInventory->AddItem("Rusk", "inventory_rusk", 0, true, true);
            fireplace->OnItemClick(gLayoutManager->FindWidget("inventory_rusk"));
            ASSERT_NE(app->m_Cursor.GetAttachedWidget(), nullptr);
        }
        if (c.sixthPress) {
            // No time runs between the presses, so all six fall within the two seconds; x moves
            // from 300 to 305.
            for (int press = 0; press < 6; ++press)
                fireplace->OnMouseDown(300 + press, 300, 1, 1);
            ASSERT_TRUE(fireplace->IsClickPenaltyActive());
        }
        ASSERT_NO_FATAL_FAILURE(ClickObject(c.object));
        // Of the three rows only the rusk is taken: the magnet is clicked with an item held, the
        // letter under the click penalty.
        const bool taken = !c.holding && !c.sixthPress;
        EXPECT_EQ(fireplace->m_bZoom1ObjectFound[i], taken);
        EXPECT_EQ(Found(c.object), taken);
        // Undoes both obstacles before the next row; an item left on the cursor or a running
        // penalty would decide that row's click instead.
        app->m_Cursor.DetachWidget();
        app->m_pInventory->RemoveItem("inventory_rusk");
        app->m_Cursor.m_fClickPenaltyTime = 0.0f;
        fireplace->m_ClickTimes.clear();
    }
    // With only the rusk found the target must remain. It also survives the magnet, the second
    // find, and goes with the letter, the third.
    EXPECT_TRUE(HasTarget("Target_Zoom1"));
    EXPECT_TRUE(fireplace->m_bZoom1);
    ASSERT_NO_FATAL_FAILURE(ClickObject("zoom1_i_magnet"));
    EXPECT_TRUE(HasTarget("Target_Zoom1"));
    ASSERT_NO_FATAL_FAILURE(ClickObject("zoom1_i_letter"));
    EXPECT_FALSE(HasTarget("Target_Zoom1"));
    ASSERT_TRUE(RunUntil([&] { return !fireplace->m_bZoom1 && !Tweening(); }, 5000));
    // The records can still be read because the nine scene objects are unfound, so the search has
    // not ended and cleared its list.
    for (const std::string& object : kZoomObjects)
        EXPECT_TRUE(Found(object)) << object;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(fireplace->m_bZoom1ObjectFound[i]) << i;
}

TEST_F(FireplaceTest, TheFirstSearchEndsWithTheRuskAndThreeCutScenes)
{
    ASSERT_NO_FATAL_FAILURE(FindFirstList());
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_rusk"));
    EXPECT_TRUE(Hints()->m_bRuskPicked);
    EXPECT_TRUE(app->m_FoundWindow.IsShown());
    EXPECT_FALSE(HasTarget("Target_Zoom1"));
    EXPECT_TRUE(fireplace->m_HiddenObjects.empty());
    // The cut-scenes wait for the found window to be dismissed.
    app->m_FoundWindow.OnOkClick(nullptr);
    Run(100);
    struct Step {
        const char* folder;
        TTrailer* trailer;
    };
    const Step steps[] = {{"Trailer0203A", fireplace->m_pTrailer0203A.get()},
                          {"Trailer0203B", fireplace->m_pTrailer0203B.get()},
                          {"Trailer0203C", fireplace->m_pTrailer0203C.get()}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.folder);
        ASSERT_TRUE(RunUntil([&] { return TrailerShown(s.folder); }, 3000));
        // Either field may hold track 4, since during a change of music the new track is still the
        // incoming one.
        EXPECT_TRUE(app->m_pMusicPlayer->m_uCurrentTrack == 4 || app->m_pMusicPlayer->m_uIncomingTrack == 4);
        // Skipping one cut-scene is what lets the next begin, so the steps must stay in playing
        // order.
        s.trailer->OnSkipClick(nullptr);
        ASSERT_TRUE(RunUntil([&] { return !TrailerShown(s.folder); }, 5000));
    }
    Run(500);
    EXPECT_TRUE(app->m_pMusicPlayer->m_uCurrentTrack == 3 || app->m_pMusicPlayer->m_uIncomingTrack == 3);
    EXPECT_EQ(fireplace->m_iCurState, 1);
}

TEST_F(FireplaceTest, TheSecondSearchIsBuiltOnlyOnEntryAfterTheRedChalk)
{
    ASSERT_NO_FATAL_FAILURE(FindFirstList());
    app->m_FoundWindow.OnOkClick(nullptr);
    Reenter(STATE_SCREEN_2_3, STATE_SCREEN_2_2);
    // Entering again without the red chalk leaves the stage at 1 and the list empty.
    EXPECT_EQ(fireplace->m_iCurState, 1);
    EXPECT_TRUE(fireplace->m_HiddenObjects.empty());
    // Taken while the fireplace is shown: nothing changes until the next entry.
    statue->m_bRedPicked = true;
    // A refresh alone must not build the search; the entry below moves the stage from 1 to 2.
    fireplace->RefreshVisuals();
    EXPECT_TRUE(fireplace->m_HiddenObjects.empty());
    Reenter(STATE_SCREEN_2_3, STATE_SCREEN_2_2);
    EXPECT_EQ(fireplace->m_iCurState, 2);
    const std::vector<std::string> second = ObjectWidgets();
    ASSERT_EQ(second.size(), 12u);
    // The footprint and the coal come last in the list and stay out of reach until the boot and
    // the matches have been used.
    EXPECT_EQ(std::vector<std::string>(second.end() - 2, second.end()),
              (std::vector<std::string>{"i_footprint", "i_coal"}));
    EXPECT_FALSE(Accessible("i_footprint"));
    EXPECT_FALSE(Accessible("i_coal"));
    EXPECT_EQ(fireplace->m_UsableObjects.size(), 2u);
    // A further entry at stage 2 must keep the list already built.
    Reenter(STATE_SCREEN_2_3, STATE_SCREEN_2_2);
    EXPECT_EQ(ObjectWidgets(), second);
}

TEST_F(FireplaceTest, TheBootAndTheFireSavedRunningEndWithTheirObjectsFindable)
{
    struct Case {
        const char* usable;
        const char* target;
        const char* animation;
        const char* object;
        // A pointer to member, so the flag is read through whatever fireplace points to after the
        // reload.
        bool TScreen_2_3::*flag;
        const char* hidden;
    };
    const Case cases[] = {
        {"i_boot", "i_boot_target", kBoot, "i_footprint", &TScreen_2_3::m_bFootprintActive, "i_boot_target"},
        {"i_matches", "fire_target", kFire, "i_coal", &TScreen_2_3::m_bCoalActive, "fire_target"},
    };
    // Stage 1 is set by hand to skip the first search; with the red chalk taken, the next entry
    // builds the second.
    fireplace->m_iCurState = 1;
    statue->m_bRedPicked = true;
    Reenter(STATE_SCREEN_2_3, STATE_SCREEN_2_2);
    ASSERT_EQ(fireplace->m_iCurState, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usable);
        UsableObject* record = nullptr;
        // Searched anew on each pass, because the pass before ended with a reload.
        for (UsableObject& u : fireplace->m_UsableObjects)
            if (u.widgetName == c.usable)
                record = &u;
        ASSERT_NE(record, nullptr);
        fireplace->OnUsableObjectUsed(record);
        ASSERT_TRUE(IsSceneAnimationPlaying(c.animation));
        EXPECT_FALSE(Accessible(c.object));
        SaveNow();
        // The third letter picks the flag: i_boot gives 'b' and the footprint, i_matches gives 'm'
        // and the coal. It is saved as 0 because the animation is still running.
        EXPECT_EQ(Saved("Screen_2_3", c.usable[2] == 'b' ? "m_bFootprintActive" : "m_bCoalActive"), "0");
        ASSERT_NO_FATAL_FAILURE(LoadProfileFile());
        // The flag can only come from the animation carrying on after the load, as nothing uses
        // the item again.
        ASSERT_TRUE(RunUntil([&] { return fireplace->*c.flag; }, 4000));
        EXPECT_TRUE(Accessible(c.object));
        EXPECT_EQ(Prop(c.hidden, "Visible"), "0");
    }
}

TEST_F(FireplaceTest, TheHintsPointAtTheCloseUpTheBootsPlaceAndTheFire)
{
    struct Case {
        const char* what;
        int stage;
        bool zoomOpen, allThree, footprint, coal;
        const char* pointAt;
        std::string said;
    };
    // A null pointAt means the scene has no hint of its own for that state. With neither boot nor
    // fire done, the boot's place comes first.
    const Case cases[] = {
        {"first search, close-up shut", 0, false, false, false, false, "Target_Zoom1", "It seems I should look here..."},
        {"first search, close-up open", 0, true, false, false, false, nullptr, ""},
        {"first search, all three found", 0, false, true, false, false, nullptr, ""},
        {"second search, no boot", 2, false, false, false, false, "i_boot_target",
         "It seems I should set footstep here..."},
        {"second search, no fire", 2, false, false, true, false, "fire_target",
         "It seems I should fire the fireplace using matches..."},
        {"second search, both", 2, false, false, true, true, nullptr, ""},
    };
    RecordingHints hints;
    fireplace->m_pHint = &hints;
    // No object left to point at: the scene's own rows decide.
    fireplace->m_HiddenObjects.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hints.effects.clear();
        app->m_HintWindow->HintBoxText.clear();
        fireplace->m_iCurState = c.stage;
        fireplace->m_bZoom1 = c.zoomOpen;
        for (bool& found : fireplace->m_bZoom1ObjectFound)
            found = c.allThree;
        fireplace->m_bFootprintActive = c.footprint;
        fireplace->m_bCoalActive = c.coal;
        const bool given = fireplace->MakeHint();
        if (c.pointAt) {
            EXPECT_TRUE(given);
            const SceneViewOrigin at = ViewOriginAtCentre(c.pointAt);
            // Exactly one effect is expected, at the widget's centre in view coordinates cut down
            // to whole numbers.
            EXPECT_EQ(hints.effects,
                      (std::vector<EffectAt>{{static_cast<int>(at.x), static_cast<int>(at.y), at.layer}}));
            EXPECT_EQ(app->m_HintWindow->HintBoxText, c.said);
        } else {
            // The location's hint maker answers.
            EXPECT_NE(app->m_HintWindow->HintBoxText, "It seems I should look here...");
        }
    }
}

TEST_F(FireplaceTest, TheElementKeepsItsAttributesInOrder)
{
    // Only the middle flag is set, so a value written under the wrong index shows up: 1 must read
    // "1" and 2 must read "0".
    fireplace->m_bZoom1ObjectFound[1] = true;
    SaveNow();
    TiXmlElement* e = ClassElement("Screen_2_3");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Attributes(e), (std::vector<std::string>{"version", "m_bZoom1", "m_bFootprintActive", "m_bCoalActive",
                                                       "m_bZoom1ObjectFound0", "m_bZoom1ObjectFound1",
                                                       "m_bZoom1ObjectFound2"}));
    EXPECT_EQ(Children(e), (std::vector<std::string>{"open", "boot", "fire", "HiddenObjectGame"}));
    EXPECT_STREQ(e->Attribute("m_bZoom1ObjectFound1"), "1");
    EXPECT_STREQ(e->Attribute("m_bZoom1ObjectFound2"), "0");
}

} // namespace
