// The strip: placing the items in their gliding slots, the arrows, rising and falling, lent items,
// the flights into the strip, items used from the cursor on targets, and the "Inventory" element.
#include <gtest/gtest.h>

#include <cmath>

#include "CursorItemsSupport.h"
#include "files/XmlTestAccess.h"

using namespace hotest;

namespace {

// Exercises the inventory strip against handmade widgets and fake neighbours, stepping the clock
// and the updates by hand so that positions, waits and flight frames come out as exact numbers.
// Items are added, the panel is raised and an update places them; most checks then read widget
// properties back by name. An item lies at 195 + 80 x (index - scroll position), and the window
// shows eight slots. Flights are checked through the keys of the animations they create, and
// cursor use through the order of click, scheduled release and update. The last test sends the
// items through a profile document and back.
class InventoryTest : public ItemsFixture {
protected:
    // The clock moves before the update, so the update already sees the new time; one call is a
    // single update however long the step is.
    void Step(int ms)
    {
        m_clock.AdvanceMs(ms);
        inv->Update();
    }
    // Reads a property as a number. A missing widget gives "<no widget>", on which std::stof
    // throws, so the test fails instead of comparing a made-up value.
    float N(const std::string& widget, const std::string& property) { return std::stof(P(widget, property)); }
};

// Item positions follow the spring, not the whole scroll index. At 0.50625 the shift is 80 x
// 0.50625 = 40.5, so the first item stands at 195 - 40.5 = 154.5 and the second at 275 - 40.5 =
// 234.5.
TEST_F(InventoryTest, ItemsTakeTheirSlotsFromTheSpring)
{
    AddItems(3);
    RaisePanel();
    inv->Update();
    // Position and target are set alike so the spring is at rest and the update places the items
    // at exactly this value.
    inv->m_ScrollSpring.m_position = 0.50625f;
    inv->m_ScrollSpring.m_target = 0.50625f;
    inv->Update();
    EXPECT_FLOAT_EQ(N("inventory_drum", "Left"), 234.5f);
    EXPECT_FLOAT_EQ(N("inventory_cross", "Left"), 154.5f);
    EXPECT_FLOAT_EQ(N("inventory_drum", "Top"), 687.0f);
    EXPECT_EQ(W("inventory_drum")->GetWidth(), 70);
    EXPECT_EQ(W("inventory_drum")->GetHeight(), 75);
    EXPECT_EQ(P("inventory_drum", "zOrder"), "103");
    EXPECT_EQ(P("inventory_drum", "Visible"), "1");
    EXPECT_EQ(P("inventory_drum", "OnClickCallback"), "INVItemClicked");
    EXPECT_EQ(P("inventory_drum", "OnMouseEnterCallback"), "INVItemEnter");
    EXPECT_EQ(P("inventory_drum", "OnMouseLeaveCallback"), "INVItemLeave");
    EXPECT_EQ(inv->m_ScrollSpring.m_target, 0.0f) << "eight or fewer items glide back to the start";
}

// With nine items and eight slots the scroll index runs from 0 to 9 - 8 = 1. A left click at 0 and
// a second right click at 1 must both change nothing.
TEST_F(InventoryTest, NineItemsShowTheArrowsAndScrollOnce)
{
    AddItems(8);
    RaisePanel();
    inv->Update();
    EXPECT_EQ(P("GAMEMENU_LArrow", "Visible"), "<no widget>") << "the arrows live in the game-menu layout";
    AddItems(9);
    // The bar's layout is not loaded in this test, so the arrows and labels that the update
    // switches are made by hand.
    hxWidget* l = MakeBitmap("GAMEMENU_LArrow", 150, 700, 30, 30);
    hxWidget* r = MakeBitmap("GAMEMENU_RArrow", 850, 700, 30, 30);
    MakeBitmap("GAMEMENU_inventory_label", 0, 0, 10, 10);
    MakeBitmap("GAMEMENU_list_label", 0, 0, 10, 10);
    inv->Update();
    EXPECT_EQ(P("GAMEMENU_LArrow", "Visible"), "1");
    EXPECT_EQ(P("GAMEMENU_RArrow", "Visible"), "1");
    hxRegisterCallback::Run("OnILEFTMenuButtonClick", nullptr);
    EXPECT_EQ(inv->m_iScrollIndex, 0);
    hxRegisterCallback::Run("OnIRIGHTMenuButtonClick", nullptr);
    EXPECT_EQ(inv->m_iScrollIndex, 1);
    hxRegisterCallback::Run("OnIRIGHTMenuButtonClick", nullptr);
    EXPECT_EQ(inv->m_iScrollIndex, 1);
    EXPECT_EQ(inv->m_ScrollSpring.m_target, 1.0f);
    (void)l;
    (void)r;
    // Removing an item while more than eight are held returns the window to the start.
    inv->RemoveItem("inventory_hook");
    EXPECT_EQ(inv->m_iScrollIndex, 0);
    EXPECT_EQ(inv->m_ScrollSpring.m_target, 0.0f);
    EXPECT_EQ(P("inventory_hook", "Visible"), "0");
    EXPECT_EQ(inv->m_vItems.size(), 8u);
    // The hook was at index 2; the rope behind it moves up into its place, so the order of the
    // others is kept.
    EXPECT_EQ(inv->m_vItems[2].inventoryWidgetName, "inventory_rope");
    // An unknown name is ignored: no item goes in its stead.
    inv->RemoveItem("inventory_nothing");
    EXPECT_EQ(inv->m_vItems.size(), 8u);
}

// The widget's name is what identifies an item. A second add under the same name is dropped whole,
// so the display name stays "Rope".
TEST_F(InventoryTest, AddingTwiceKeepsTheFirstName)
{
    inv->AddItem("Rope", "inventory_rope", 0, false, false);
    inv->AddItem("Other", "inventory_rope", 0, true, false);
    ASSERT_EQ(inv->m_vItems.size(), 1u);
    EXPECT_EQ(inv->m_vItems[0].displayName, "Rope");
    EXPECT_TRUE(inv->HasItem("inventory_rope"));
    // A leading part of a name is not a match.
    EXPECT_FALSE(inv->HasItem("inventory_rop"));
    // A new game empties the strip and forgets the scene.
    app->NewGame();
    EXPECT_TRUE(inv->m_vItems.empty());
    EXPECT_EQ(inv->m_pItemListener, nullptr);
    EXPECT_FALSE(inv->m_bAutoOpen);
}

// The edge lies between 740 and 741: only a pointer below 740 raises the panel, and not while the
// HUD is hidden.
TEST_F(InventoryTest, ThePointerAtTheBottomRaisesThePanel)
{
    const struct {
        int y;
        bool hidden;
        bool up;
    } cases[] = {{741, false, true}, {740, false, false}, {741, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        // Starts each case afresh; the panel raised by the first case would otherwise still be up
        // in the second.
        inv->Init();
        inv->m_bHudHidden = c.hidden;
        MoveMouse(500, c.y);
        inv->Update();
        EXPECT_EQ(inv->m_bPanelUp, c.up);
    }
    // The pointer is still at 741 from the last case, so once the HUD is no longer hidden the next
    // update raises the panel without any movement.
    inv->SlideHudIn();
    EXPECT_FALSE(inv->m_bHudHidden);
    inv->Update();
    EXPECT_TRUE(inv->m_bPanelUp);
}

// The wait counts from the last raise. The second raise comes at 20 s; at 49 s only 29 s have
// passed since and the panel is up, and at 50.1 s it is 30.1 s and the panel goes down.
TEST_F(InventoryTest, ThePanelLowersThirtySecondsAfterItsLastRaise)
{
    MakeBitmap("GAMEMENU_hud_curtain", 0, 0, 10, 10);
    inv->Update();
    inv->OpenPanel(nullptr);
    EXPECT_EQ(P("GAMEMENU_hud_curtain", "MaskImage"), "Screen\\GameMenu\\hud_curtain_mask");
    Step(20000);
    inv->OpenPanel(nullptr); // a raise restarts the wait
    Step(29000);
    EXPECT_TRUE(inv->m_bPanelUp);
    Step(1100);
    EXPECT_FALSE(inv->m_bPanelUp);
    EXPECT_EQ(P("GAMEMENU_hud_curtain", "MaskImage"), "Screen\\GameMenu\\hud_curtain");

    // An object list keeps it up.
    textList.empty = false;
    inv->OpenPanel(nullptr);
    // Longer than the 30 s wait, so only the list that is not empty can be holding the panel up.
    Step(31000);
    EXPECT_TRUE(inv->m_bPanelUp);
    textList.empty = true;
    // So does a final action.
    menu.finalAction = "Leave the camp";
    // Here closing is asked for directly and refused, so the final action blocks ClosePanel itself
    // and not just the timed lowering.
    inv->ClosePanel(nullptr);
    EXPECT_TRUE(inv->m_bPanelUp);
    menu.finalAction.clear();
    inv->ClosePanel(nullptr);
    EXPECT_FALSE(inv->m_bPanelUp);
}

// Hiding moves the bar's widgets by an offset of 2000 instead of switching Visible, so their own
// visible or hidden state is not lost.
TEST_F(InventoryTest, TheHudHidesAndSlidesBackIn)
{
    ASSERT_TRUE(gLayoutManager->LoadLayout("screen\\gamemenu\\layout.xml", false));
    // The strip asks the menu which layout to move, so the fake has to name the one just loaded.
    menu.layout = "screen\\gamemenu\\layout.xml";
    inv->HideHud();
    EXPECT_TRUE(inv->IsHudHidden());
    EXPECT_EQ(std::stof(P("GAMEMENU_LArrow", "OffsetTop")), 2000.0f);
    EXPECT_EQ(std::stof(P("cs_hud_panel", "OffsetTop")), 2000.0f);
    inv->SlideHudIn();
    EXPECT_FALSE(inv->IsHudHidden());
    // The offset is already 0 when SlideHudIn returns, before the show animation has run a frame.
    EXPECT_EQ(std::stof(P("GAMEMENU_LArrow", "OffsetTop")), 0.0f);
    AnimationContainer* show = gAnimationManager->GetAnimation("screen\\gamemenu\\show.xml");
    ASSERT_NE(show, nullptr);
    EXPECT_FALSE(show->m_bPaused) << "sliding in plays the show animation";
}

// The final action goes through two stages: the update first raises the strip, and the text is
// written only by an update that finds the rise finished.
TEST_F(InventoryTest, TheFinalActionTakesTheStripWhileUp)
{
    ASSERT_TRUE(gLayoutManager->LoadLayout("screen\\gamemenu\\layout.xml", false));
    AddItems(2);
    menu.finalAction = "Go to the camp";
    inv->Update();
    EXPECT_TRUE(inv->m_bPanelUp) << "a final action raises the strip";
    EXPECT_EQ(P("GameMenuAction", "Text"), "") << "shown once the strip is fully up";
    // Stopping the rise stands in for letting it play out; without it the next update would still
    // wait with the text.
    gAnimationManager->GetAnimation("screen\\GameMenu\\animations\\Hud_panel_up.xml")->Stop();
    inv->Update();
    EXPECT_EQ(P("GameMenuAction", "Text"), "Go to the camp");
    EXPECT_EQ(P("GAMEMENU_action_label", "Visible"), "1");
    EXPECT_EQ(P("GAMEMENU_list_label", "Visible"), "0");
    EXPECT_EQ(P("inventory_cross", "Visible"), "0") << "list mode while a final action is set";
    menu.finalAction.clear();
    // One update without a final action leaves list mode: the text is emptied, the items return,
    // and of the two targets the closing one shows because the panel is still up.
    inv->Update();
    EXPECT_EQ(P("GameMenuAction", "Text"), "");
    EXPECT_EQ(P("inventory_cross", "Visible"), "1");
    EXPECT_EQ(P("GAMEMENU_inventory_label", "Visible"), "1");
    EXPECT_EQ(P("GAMEMENU_TARGETINVCLOSE", "Visible"), "1");
    EXPECT_EQ(P("GAMEMENU_TARGETINVOPEN", "Visible"), "0");
}

// A picture list that is not empty is enough for list mode, even with the panel raised and no
// final action set.
TEST_F(InventoryTest, ListModeHidesTheItems)
{
    AddItems(2);
    RaisePanel();
    inv->Update();
    EXPECT_EQ(P("inventory_cross", "Visible"), "1");
    picList.empty = false;
    MakeBitmap("GAMEMENU_ListTarget", 0, 0, 10, 10);
    inv->Update();
    EXPECT_EQ(P("inventory_cross", "Visible"), "0");
    EXPECT_EQ(P("GAMEMENU_ListTarget", "Visible"), "1");
}

// Two separate things are tested. While a name is registered, the strip neither moves the item nor
// binds its callbacks; the flag on that name decides whether it is hidden.
TEST_F(InventoryTest, ALentItemIsNeitherPlacedNorBound)
{
    AddItems(2);
    RaisePanel();
    inv->AddFlaggedName("inventory_drum");
    inv->SetNameFlag("inventory_drum");
    // A position and an empty callback that the strip itself would not give, so any placing or
    // binding by the update would show.
    W("inventory_drum")->SetValueByName("Left", "600", 0);
    W("inventory_drum")->SetValueByName("OnClickCallback", "", 0);
    inv->Update();
    EXPECT_EQ(P("inventory_drum", "Visible"), "0");
    EXPECT_FLOAT_EQ(N("inventory_drum", "Left"), 600.0f);
    EXPECT_EQ(P("inventory_drum", "OnClickCallback"), "");
    // Clearing the flag makes the item visible but does not hand it back: the name is still
    // registered, so Left stays at 600.
    inv->ClearNameFlag("inventory_drum");
    inv->Update();
    EXPECT_EQ(P("inventory_drum", "Visible"), "1");
    EXPECT_FLOAT_EQ(N("inventory_drum", "Left"), 600.0f);
    // Only this gives the item back to the strip. The next update puts it in slot 1, at 195 + 80 =
    // 275, and binds the click again.
    inv->RemoveFlaggedName("inventory_drum");
    EXPECT_FALSE(inv->HasFlaggedName("inventory_drum"));
    EXPECT_FALSE(inv->GetNameFlag("inventory_drum"));
    inv->Update();
    EXPECT_FLOAT_EQ(N("inventory_drum", "Left"), 275.0f);
    EXPECT_EQ(P("inventory_drum", "OnClickCallback"), "INVItemClicked");
}

// An item past the window still has a widget that can send callbacks, so the handlers must check
// the slot themselves. With scroll 0 the window holds items 0 to 7, and item 8 is turned away for
// both hover and click.
TEST_F(InventoryTest, HoverNamesTheItemInsideTheWindowOnly)
{
    AddItems(10);
    gLayoutManager->CreateWidget("TextLabel", "GAMEMENU_itemname", nullptr);
    MoveMouse(300, 700);
    hxCallbackInfo info;
    info.sender = W("inventory_drum");
    hxRegisterCallback::Run("INVItemEnter", &info);
    EXPECT_EQ(P("GAMEMENU_itemname", "Text"), "Item 1");
    EXPECT_FLOAT_EQ(N("GAMEMENU_itemname", "Left"), 350.0f);
    EXPECT_EQ(gc->GetKind(), 14);
    // The name of the item hovered before is still showing, so this also checks that an enter
    // outside the window hides the label and resets the cursor kind.
    info.sender = W("inventory_tent"); // item 8, past the window
    hxRegisterCallback::Run("INVItemEnter", &info);
    EXPECT_EQ(P("GAMEMENU_itemname", "Visible"), "0");
    EXPECT_EQ(gc->GetKind(), 1);
    hxRegisterCallback::Run("INVItemClicked", &info);
    EXPECT_EQ(gc->GetAttachedWidget(), nullptr) << "a click outside the window does nothing";
    info.sender = W("inventory_drum");
    hxRegisterCallback::Run("INVItemClicked", &info);
    EXPECT_EQ(gc->GetAttachedWidget(), W("inventory_drum"));
    // An item taken from the strip is resized on the cursor, unlike the scene object picked up in
    // a later test.
    EXPECT_TRUE(gc->m_bResize);
    EXPECT_EQ(gc->m_iBehaviour, 1);
}

// ---- flights ----

TEST_F(InventoryTest, APickedUpItemFliesIntoTheNextSlot)
{
    // The third case has eight items held, so the new one is index 8. The strip scrolls by 1 to
    // make room, and the item lands in slot 8 - 1 = 7.
    const struct {
        int before;
        int slot;
        int scroll;
    } cases[] = {{0, 0, 0}, {4, 4, 0}, {8, 7, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        // The cases share one inventory, so items, scroll and flights left by the case before are
        // cleared first.
        inv->m_vItems.clear();
        inv->m_iScrollIndex = 0;
        inv->m_vPickupFlights.clear();
        AddItems(c.before);
        // The item is in the strip before its flight starts; the flight looks up its index to find
        // the slot.
        inv->AddItem("Sun disk", "inventory_sun_disc", 0, false, false);
        W("inventory_sun_disc")->SetValueByName("Image", "screen\\inventory\\sun_disc", 0);
        hxWidget* object = MakeBitmap("s_disc", 400, 200, 150, 120);
        object->SetValueByName("Image", "screen\\hotest\\disc", 0);
        inv->PlayPickupFlyout(object, "inventory_sun_disc");
        EXPECT_EQ(inv->m_iScrollIndex, c.scroll);
        EXPECT_EQ(P("s_disc", "Visible"), "0");
        ASSERT_EQ(inv->m_vPickupFlights.size(), 1u);
        AnimationContainer* a = inv->m_vPickupFlights[0].animation;
        EXPECT_STREQ(a->m_szName, "s_disc|flyout");
        // s = min(1, 100/150, 100/120); the measured point is the path's end less half the scaled size.
        const float s = 100.0f / 150.0f;
        // For slot 0 the scale is 2/3 and the scaled object 100 by 80, so the point is 232 - 50 =
        // 182 and 722 - 40 = 682.
        const float tx = 232 + 80 * c.slot - std::floor(150 * s * 0.5f);
        const float ty = 722 - std::floor(120 * s * 0.5f);
        // The length is the distance over 30, plus 35. For slot 0 the distance from (400, 200) to
        // (182, 682) is about 529, and 529 / 30 + 35 = 52.6 gives 52 frames.
        const int N = static_cast<int>(std::max(100.0f, std::hypot(tx - 400, ty - 200)) / 30 + 35);
        auto left = Keys(a, "inventory_sun_disc|Left");
        auto width = Keys(a, "inventory_sun_disc|Width");
        auto image = Keys(a, "inventory_sun_disc|Image");
        EXPECT_EQ(left.rbegin()->first, N + 1);
        // At frame N the item is 75 wide and centred on the path's end, so Left is 232 - 37.5 =
        // 194.5 in slot 0. The extra key at N + 1 then snaps it to the slot's own 195 and width
        // 70, and restores its picture.
        EXPECT_EQ(left[N], ValueToString(232 + 80 * c.slot - 37.5f));
        EXPECT_EQ(left[N + 1], std::to_string(195 + 80 * c.slot));
        EXPECT_EQ(width[N], "75");
        EXPECT_EQ(width[N + 1], "70");
        EXPECT_EQ(image[N + 1], "screen\\inventory\\sun_disc");
        EXPECT_EQ(P("inventory_sun_disc", "Image"), "screen\\hotest\\disc") << "it flies with the object's picture";
        // The pulse: 130 % at frames 8 and 26.
        EXPECT_EQ(width[8], "195");
        EXPECT_EQ(width[17], "150");
        // The pulse grows around the centre: 150 x 1.3 = 195 is 45 wider, so Left moves from 400
        // to 377.5, which is rounded to 378.
        EXPECT_EQ(left[8], "378");
        // The object and the animation go before the next case, which creates both again under the
        // same names.
        gLayoutManager->RemoveWidget("s_disc");
        gAnimationManager->ReleaseAnimation(a);
    }
}

// The object is centred on the path's end, so the distance is 0 and the lower limit of 100
// applies: 100 / 30 + 35 = 38.3 gives 38 frames, with the closing key at 39.
TEST_F(InventoryTest, EvenAShortPickUpFlightTakesThirtyEightFrames)
{
    AddItems(1);
    hxWidget* object = MakeBitmap("s_near", 232 - 25, 722 - 25, 50, 50);
    // Passes the item's widget, where the test before passed its name; both forms start the same
    // kind of flight.
    inv->PlayPickupFlyout(object, W("inventory_cross"));
    auto left = Keys(inv->m_vPickupFlights[0].animation, "inventory_cross|Left");
    EXPECT_EQ(left.rbegin()->first, 39);
}

// With the scroll at 1, item 2 belongs in slot 2 - 1 = 1, at 195 + 80 = 275. The return flight has
// no closing key, so its last frame already holds the slot's position.
TEST_F(InventoryTest, AReturnFlightEndsInTheItemsSlot)
{
    AddItems(4);
    inv->m_iScrollIndex = 1;
    hxWidget* hook = W("inventory_hook"); // item 2, slot 1
    hook->SetValueByName("Left", "700", 0);
    hook->SetValueByName("Top", "300", 0);
    inv->PlayItemFlyout(hook);
    // In flight the item is drawn above the strip, whose items start at 103 in the first test's
    // layout, and its click callback is taken away until it has landed.
    EXPECT_EQ(P("inventory_hook", "zOrder"), "160");
    EXPECT_EQ(P("inventory_hook", "OnClickCallback"), "");
    AnimationContainer* a = inv->m_vReturnFlights.at(0).animation;
    auto left = Keys(a, "inventory_hook|Left");
    auto top = Keys(a, "inventory_hook|Top");
    // The distance runs to the slot's corner less half the item's size, 35 and 37: from (700, 300)
    // to (240, 650) it is about 578, so the flight has 19 frames.
    const int N = static_cast<int>(std::hypot(275 - 35 - 700.0f, 687 - 37 - 300.0f) / 30);
    EXPECT_EQ(left.rbegin()->first, N);
    EXPECT_EQ(left[N], "275");
    EXPECT_EQ(top[N], "687");
    EXPECT_EQ(left[0], "700");

    // A flight that starts in its slot lasts 3 frames; a widget of no item goes to slot 0.
    hxWidget* stray = MakeBitmap("stray", 195, 687, 70, 75);
    inv->PlayItemFlyout(stray);
    AnimationContainer* b = inv->m_vReturnFlights.at(1).animation;
    auto strayLeft = Keys(b, "stray|Left");
    EXPECT_EQ(strayLeft.rbegin()->first, 3);
    EXPECT_EQ(strayLeft[3], "195");

    // While flights run the arrows do nothing and the panel stays up.
    AddItems(10);
    inv->ScrollRight(nullptr);
    EXPECT_EQ(inv->m_iScrollIndex, 1);
    inv->Update();
    EXPECT_TRUE(inv->m_bPanelUp);

    // Ending: the entry goes, the animation is released.
    RunAnimations(2000);
    EXPECT_TRUE(inv->m_vReturnFlights.empty());
    EXPECT_EQ(gAnimationManager->GetAnimation("inventory_hook|flyout"), nullptr);
}

// A flight normally removes its entry when it ends. One that is stopped midway never gets there,
// so the lists must be cleared on unload, or an old entry would go on holding the panel up.
TEST_F(InventoryTest, UnloadingAllLayoutsForgetsFlightsCutShort)
{
    AddItems(1);
    hxWidget* object = MakeBitmap("s_cup", 300, 300, 60, 60);
    inv->PlayPickupFlyout(object, W("inventory_cross"));
    EXPECT_TRUE(inv->ContainsWidget(W("inventory_cross")));
    gAnimationManager->StopAll();
    gLayoutManager->UnloadAllLayouts();
    // The game's layout layer calls this on every unload (here the layer serves a test application).
    app->InventoryClearLists();
    EXPECT_TRUE(inv->m_vPickupFlights.empty());
    EXPECT_FALSE(inv->m_bAutoOpen);
    // Clearing the lists also switches automatic opening off; Init is what turns it on again for
    // the next scene.
    inv->Init();
    EXPECT_TRUE(inv->m_bAutoOpen);
    inv->Update();
    EXPECT_FALSE(inv->m_bPanelUp) << "no forgotten flight keeps the panel up";
}

// ---- items on the cursor ----

TEST_F(InventoryTest, TheRightItemOnItsTargetIsUsed)
{
    // The knife belongs to the rope, the outline is tied to the knife, and s_other is a target
    // without an item of its own.
    hxWidget* knife = MakeBitmap("s_knife", 100, 100, 40, 40);
    MakeBitmap("s_rope", 500, 300, 80, 80);
    hxWidget* outline = MakeBitmap("s_rope_outline", 500, 300, 80, 80);
    MakeBitmap("s_other", 700, 300, 80, 80);
    scene->AddUsableObject("s_knife", "s_rope", true, 2, false);
    scene->AddTargetObject("s_other", 13);
    scene->AddStencilObject("s_knife", "s_rope_outline");
    scene->RefreshObjectWidgets();
    FakeHintManager hints;
    THintInterface* const sceneHints = scene->m_pHint;
    // A fake takes the scene's place for hints for one call, to count the update; the real pointer
    // is put back at once because the fake lives only in this function.
    scene->m_pHint = &hints;
    scene->UpdateStencils();
    EXPECT_EQ(hints.updates, 1) << "the outlines' step runs the hint manager's clock";
    scene->m_pHint = sceneHints;
    EXPECT_EQ(P("s_rope_outline", "Visible"), "0");

    hxCallbackInfo info;
    info.sender = knife;
    scene->OnUsableObjectMouseEnterCallback(&info);
    EXPECT_EQ(gc->GetKind(), 14);
    scene->OnUsableObjectClickCallback(&info);
    EXPECT_EQ(gc->GetAttachedWidget(), knife);
    EXPECT_EQ(gc->m_iBehaviour, 2);
    EXPECT_FALSE(gc->m_bResize);
    // The outline follows the cursor: hidden before the knife is picked up, shown while it is
    // held, and hidden again once it has been used.
    scene->UpdateStencils();
    EXPECT_EQ(P("s_rope_outline", "Visible"), "1");
    (void)outline;

    // Entering a target with an item held keeps the kind; leaving sets the arrow.
    info.sender = W("s_other");
    // Set to a kind other than the target's 13, so a change made on entering would be seen.
    gc->SetKind(1);
    scene->OnTargetObjectMouseEnterCallback(&info);
    EXPECT_EQ(gc->GetKind(), 1);
    scene->OnTargetObjectMouseLeaveCallback(&info);
    EXPECT_EQ(gc->GetKind(), 1);

    // The press on the target, then the updates: used, so nothing flies back.
    app->m_iUpdateCount = 10;
    info.sender = W("s_rope");
    // The click on the target must come before the release is scheduled. It uses the knife and
    // takes it off the cursor, so the later UpdateRelease finds nothing to send back.
    scene->OnTargetObjectClickCallback(&info);
    gc->ScheduleRelease();
    EXPECT_EQ(gc->GetAttachedWidget(), nullptr);
    // The count is moved on because the release is carried out by a later update than the one that
    // scheduled it.
    app->m_iUpdateCount = 20;
    gc->UpdateRelease();
    EXPECT_TRUE(gc->m_vFlights.empty());
    EXPECT_FALSE(scene->m_UsableObjects[0].bVisible);
    scene->UpdateStencils();
    EXPECT_EQ(P("s_rope_outline", "Visible"), "0");
}

// The counterpart of the test before: a door that is not the knife's target reaches the scene's
// own handler, and the unused knife starts a flight back.
TEST_F(InventoryTest, TheWrongTargetGoesToTheSceneAndTheItemFliesBack)
{
    struct Scene : TFindScene {
        using TFindScene::TFindScene;
        void OnTargetClick(hxWidget* w) override { clicked.push_back(w->GetName()); }
        std::vector<std::string> clicked;
    };
    auto own = std::make_unique<Scene>("Screen_1_1");
    // This scene is never handed to the application, so the test connects its cursor, penalty and
    // inventory itself.
    own->m_pCursor = gc;
    own->m_pPenalty = gc;
    own->m_pInventory = inv;
    hxWidget* knife = MakeBitmap("s_knife", 100, 100, 40, 40);
    MakeBitmap("s_rope", 500, 300, 80, 80);
    MakeBitmap("s_door", 700, 300, 80, 80);
    own->AddUsableObject("s_knife", "s_rope", true, 2, false);
    own->AddTargetObject("s_door", 6);
    hxCallbackInfo info;
    info.sender = W("s_door");
    own->OnTargetObjectMouseEnterCallback(&info);
    // With nothing held, entering the target gives the cursor the target's kind, 6; the test
    // before shows that a held item prevents this.
    EXPECT_EQ(gc->GetKind(), 6);
    info.sender = knife;
    own->OnUsableObjectClickCallback(&info);
    info.sender = W("s_door");
    app->m_iUpdateCount = 1;
    own->OnTargetObjectClickCallback(&info);
    gc->ScheduleRelease();
    EXPECT_EQ(own->clicked, std::vector<std::string>{"s_door"});
    app->m_iUpdateCount = 5;
    gc->UpdateRelease();
    EXPECT_EQ(gc->GetAttachedWidget(), nullptr);
    EXPECT_EQ(gc->m_vFlights.size(), 1u);

    // During a penalty target clicks are ignored.
    gc->StartClickPenalty(static_cast<float>(GetRealTime()));
    own->OnTargetObjectClickCallback(&info);
    EXPECT_EQ(own->clicked.size(), 1u);
}

// An item still flying to the strip cannot be picked up. One that has landed can, and a click on
// another swaps the held item with no need to drop the first.
TEST_F(InventoryTest, AFlyingItemIgnoresClicksAndAnotherReplacesTheHeldOne)
{
    AddItems(3);
    hxWidget* object = MakeBitmap("s_cup", 300, 300, 60, 60);
    inv->PlayPickupFlyout(object, W("inventory_hook"));
    scene->OnItemClick(W("inventory_hook"));
    EXPECT_EQ(gc->GetAttachedWidget(), nullptr);
    scene->OnItemClick(W("inventory_cross"));
    EXPECT_EQ(gc->GetAttachedWidget(), W("inventory_cross"));
    scene->OnItemClick(W("inventory_drum"));
    EXPECT_EQ(gc->GetAttachedWidget(), W("inventory_drum"));
}

// ---- the profile ----

TEST_F(InventoryTest, TheItemOrderAndNamesComeBackFromTheProfile)
{
    GameSaveDocument doc;
    doc.Reset();
    const std::string ansi = "Caf\xe9 cr\xe8me";
    inv->AddItem("Rope", "inventory_rope", 0, false, false);
    inv->AddItem(ansi, "inventory_cross", 0, true, false);
    inv->AddItem("Hook", "inventory_hook", 0, false, false);
    inv->Save(doc.GetRoot());
    // Saved twice on purpose: the second save has to replace the element, not add another beside
    // it.
    inv->Save(doc.GetRoot());
    TiXmlElement* e = xmltest::Raw(doc.GetRoot())->FirstChildElement("Inventory");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->NextSiblingElement("Inventory"), nullptr);
    EXPECT_STREQ(e->Attribute("version"), "1");
    TiXmlElement* second = e->FirstChildElement("Object")->NextSiblingElement("Object");
    // One byte becomes two on saving: E9 turns into C3 A9, and E8 into C3 A8. Loading must turn
    // them back into the same single bytes.
    EXPECT_STREQ(second->Attribute("displayName"), "Caf\xc3\xa9 cr\xc3\xa8me");
    EXPECT_STREQ(second->Attribute("bCloseInventory"), "1");

    inv->m_vItems.clear();
    inv->Load(doc.GetRoot());
    ASSERT_EQ(inv->m_vItems.size(), 3u);
    EXPECT_EQ(inv->m_vItems[0].inventoryWidgetName, "inventory_rope");
    EXPECT_EQ(inv->m_vItems[1].displayName, ansi);
    EXPECT_TRUE(inv->m_vItems[1].bCloseInventory);
    EXPECT_EQ(inv->m_vItems[2].displayName, "Hook");

    // TinyXML deletes the child it removes, so e must not be used after this line.
    xmltest::Raw(doc.GetRoot())->RemoveChild(e);
    // The strip still holds three items here, so a missing element has to empty it and not leave
    // the old items standing.
    inv->Load(doc.GetRoot());
    EXPECT_TRUE(inv->m_vItems.empty()) << "a profile without the element gives an empty inventory";
}

} // namespace
