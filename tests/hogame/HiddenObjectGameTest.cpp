/*
 * Exercises the records a hidden-object scene keeps for its hidden, target, pickable, task, hint
 * and usable objects, and what those records do to the widgets. Adding an object stores a record
 * and refuses duplicates, and a refresh carries the state of the records over to the widgets and
 * their shadows. Clicks come back through callbacks registered by name, with the scene's number at
 * the end so that several scenes can exist together. A fake cursor and a fake object list log what
 * the scene asks of them.
 */
#include "hogame/THiddenObjectGame.h"

#include <gtest/gtest.h>

#include "HogameTestSupport.h"
#include "core/Random.h"
#include "platform/DebugOutput.h"

using namespace hotest;

namespace {

class HiddenObjectGameTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        scene = std::make_unique<TTestScene>("Screen_1_1");
        // Cursor and list are plain pointers to fakes owned by the fixture, so the scene must be
        // gone before they are.
        scene->m_pCursor = &cursor;
        scene->m_pObjectList = &list;
    }
    void TearDown() override
    {
        // The scene goes first, while the fixture's managers still exist for its destructor. It
        // also has to go before the list, which is declared after it and would otherwise be
        // destroyed ahead of it while the scene still points at it.
        scene.reset();
        GameFixture::TearDown();
    }
    std::unique_ptr<TTestScene> scene;
    FakeObjectList list;
};

TEST_F(HiddenObjectGameTest, EighteenCallbackNamesPerInstanceRegisteredAndGoneWithIt)
{
    // The entries are in the order of HiddenObjectCallback, since the loop below uses the index as
    // the enum value. The spelling "MOuse" is part of the names and must match letter for letter.
    // The final 1 is the number of the second scene.
    const std::vector<std::string> expected = {
        "OnClickCallback1",
        "OnMouseEnterCallback1",
        "OnMouseLeaveCallback1",
        "OnTargetObjectClickCallback1",
        "OnTargetObjectMOuseEnterCallback1",
        "OnTargetObjectMouseLeaveCallback1",
        "OnPickableObjectClickCallback1",
        "OnPickableObjectMOuseEnterCallback1",
        "OnPickableObjectMouseLeaveCallback1",
        "OnTaskObjectClickCallback1",
        "OnTaskObjectMOuseEnterCallback1",
        "OnTaskObjectMouseLeaveCallback1",
        "OnHintObjectClickCallback1",
        "OnHintObjectMOuseEnterCallback1",
        "OnHintObjectMouseLeaveCallback1",
        "OnUsableObjectClickCallback1",
        "OnUsableObjectMOuseEnterCallback1",
        "OnUsableObjectMouseLeaveCallback1",
    };
    auto second = std::make_unique<TTestScene>("Second");
    EXPECT_EQ(scene->m_iInstance, 0);
    EXPECT_EQ(second->m_iInstance, 1);
    for (int i = 0; i < kHiddenObjectCallbackCount; ++i) {
        EXPECT_EQ(second->CallbackName(static_cast<HiddenObjectCallback>(i)), expected[static_cast<size_t>(i)]);
        EXPECT_TRUE(hxRegisterCallback::IsRegistered(expected[static_cast<size_t>(i)]));
    }
    // The leave handlers of items set the arrow.
    hxRegisterCallback::Run("OnPickableObjectMouseLeaveCallback1", nullptr);
    // The handler runs on a scene whose cursor pointer is not set yet, so it has to cope with
    // null.
    EXPECT_EQ(cursor.kinds, std::vector<int>{}) << "the second scene has no cursor yet";
    second->m_pCursor = &cursor;
    // The shared fake logs a single 1, the arrow, although two scenes are registered: the number
    // in the name leads to one scene's handler alone.
    hxRegisterCallback::Run("OnUsableObjectMouseLeaveCallback1", nullptr);
    EXPECT_EQ(cursor.kinds, std::vector<int>{1});
    second.reset();
    for (const std::string& name : expected)
        EXPECT_FALSE(hxRegisterCallback::IsRegistered(name)) << name;
    // Removing the second scene's names must leave those of the first in place.
    EXPECT_TRUE(hxRegisterCallback::IsRegistered("OnClickCallback0"));
    // Numbers are never reused.
    EXPECT_EQ(TTestScene("Third").m_iInstance, 2);
}

TEST_F(HiddenObjectGameTest, RegistrationRefusesDuplicatesAndBindsTheWidgets)
{
    for (const char* name : {"door", "key", "lever", "gear", "coin", "chest"})
        MakeSceneWidget(name);
    scene->AddTargetObject("door", 5);
    // The second entry for the door is dropped whole: the cursor stays 5 and does not become 7.
    scene->AddTargetObject("door", 7);
    scene->AddPickableObject("key", "inventory_key", "Key", true, false);
    scene->AddPickableObject("key", "inventory_other", "Other", true, false);
    scene->AddTaskObject("gear", "gear_task", true, false);
    scene->AddTaskObject("gear", "gear_task", true, false);
    scene->AddHintObject("coin", true, false);
    scene->AddHintObject("coin", true, false);
    // A usable also enters the widget it is used on as a target, so "chest" gets a target record
    // and the target's callbacks without a call of its own.
    scene->AddUsableObject("lever", "chest", true, 3, false);
    // The lever is already known, so the call is refused before its second target is looked at.
    scene->AddUsableObject("lever", "door", true, 3, false);
    // No widget has this name. The record is kept all the same, so the widget need not exist when
    // the object is added.
    scene->AddTargetObject("missing", 2);
    ASSERT_EQ(scene->m_TargetObjects.size(), 3u);
    EXPECT_EQ(scene->m_TargetObjects[0].Cursor, 5);
    EXPECT_EQ(scene->m_TargetObjects[1].Widget, "chest");
    EXPECT_EQ(scene->m_TargetObjects[1].Cursor, 2) << "a usable's target always shows the action cursor";
    EXPECT_EQ(scene->m_TargetObjects[2].Widget, "missing") << "the usable's second target refused as a duplicate";
    EXPECT_EQ(scene->m_PickableObjects.size(), 1u);
    EXPECT_EQ(scene->m_PickableObjects[0].invName, "Key");
    EXPECT_EQ(scene->m_TaskObjects.size(), 1u);
    EXPECT_EQ(scene->m_HintObjects.size(), 1u);
    EXPECT_EQ(scene->m_UsableObjects.size(), 1u);
    // The 3 passed in is kept for the lever itself, while the chest above shows 2.
    EXPECT_EQ(scene->m_UsableObjects[0].cursor_kind, 3);

    const std::pair<const char*, const char*> bound[] = {
        {"door", "OnTargetObjectClickCallback0"},   {"chest", "OnTargetObjectClickCallback0"},
        {"key", "OnPickableObjectClickCallback0"},  {"gear", "OnTaskObjectClickCallback0"},
        {"coin", "OnHintObjectClickCallback0"},     {"lever", "OnUsableObjectClickCallback0"},
    };
    for (const auto& [widget, click] : bound)
        EXPECT_EQ(Prop(widget, "OnClickCallback"), click) << widget;
    EXPECT_EQ(Prop("door", "OnMouseEnterCallback"), "OnTargetObjectMOuseEnterCallback0");
    EXPECT_EQ(Prop("key", "OnMouseLeaveCallback"), "OnPickableObjectMouseLeaveCallback0");

    // Removing a target also clears the callback names on its widget. Otherwise a click on the
    // door would still reach the target handler, which no longer has a record for it.
    scene->RemoveTargetObject("door");
    EXPECT_EQ(Prop("door", "OnClickCallback"), "");
    EXPECT_EQ(Prop("door", "OnMouseLeaveCallback"), "");
    EXPECT_EQ(scene->m_TargetObjects.size(), 2u);
}

TEST_F(HiddenObjectGameTest, PickablesAreDeactivatedOnlyWhileVisibleUnlessForced)
{
    MakeSceneWidget("key");
    scene->AddPickableObject("key", "inventory_key", "Key", false, false);
    // The record was added as not visible, and that is what counts as collected. An unknown name
    // is not collected, so false does not prove that the object exists.
    EXPECT_TRUE(scene->IsPickableObjectCollected("key"));
    EXPECT_FALSE(scene->IsPickableObjectCollected("nothing"));
    // Without force the call skips a pickable that is not visible and its record stays. With force
    // the record and the widget's binding both go.
    scene->DeactivatePickableObject("key", false);
    EXPECT_EQ(scene->m_PickableObjects.size(), 1u);
    scene->DeactivatePickableObject("key", true);
    EXPECT_TRUE(scene->m_PickableObjects.empty());
    EXPECT_EQ(Prop("key", "OnClickCallback"), "");
}

TEST_F(HiddenObjectGameTest, SubObjectsExtendTheirRecordAndAThirtyFirstIsRefused)
{
    scene->AddHiddenObject("Cup", "cup_a", 2, "", true, true, false, true);
    scene->AddHiddenObject("Book", "book", 1, "", true, true, false, false);
    // The name decides where it goes: "Cup" exists, so "cup_b" becomes sub-object 1 of that
    // record, even with another record added in between. Its sort order of 9 is ignored.
    scene->AddHiddenObject("Cup", "cup_b", 9, "inventory_cup", true, true, true, false);
    ASSERT_EQ(scene->m_HiddenObjects.size(), 2u);
    EXPECT_EQ(scene->m_HiddenObjects[0].count, 2);
    EXPECT_EQ(scene->m_HiddenObjects[0].sortOrder, 2) << "an existing record keeps its sort order";
    EXPECT_EQ(scene->m_HiddenObjects[0].InventoryWidget[1], "inventory_cup");
    EXPECT_EQ(scene->FindHiddenObject("Book"), 1);
    EXPECT_EQ(scene->FindHiddenObject("Spoon"), -1);
    // The seventh argument marks a sub-object as found. It is true for "cup_b" and false for
    // "cup_a", so the count is 1.
    EXPECT_EQ(scene->CountFoundSubObjects("Cup"), 1);
    EXPECT_EQ(scene->CountFoundSubObjects("Spoon"), 0);

    // The capture starts before the 30 additions, so the empty text proves that a full record is
    // still accepted without a message.
    plat::DebugOutputCapture capture;
    for (int i = 0; i < 30; ++i)
        scene->AddHiddenObject("Pebble", "pebble" + std::to_string(i), 3, "", true, true, false, false);
    EXPECT_EQ(scene->m_HiddenObjects[2].count, 30);
    EXPECT_TRUE(capture.Text().empty());
    // The record is full with sub-objects 0 to 29. This one leaves the count at 30 and is reported
    // by its widget name.
    scene->AddHiddenObject("Pebble", "pebble30", 3, "", true, true, false, false);
    EXPECT_EQ(scene->m_HiddenObjects[2].count, 30);
    EXPECT_NE(capture.Text().find("pebble30"), std::string::npos);
}

TEST_F(HiddenObjectGameTest, RefreshAppliesTheRecordsToTheWidgetsAndTheirShadows)
{
    // A shadow is found by its widget's name plus "_sh" and shares its visibility.
    for (const char* name : {"cup", "cup_sh", "book", "book_sh", "hidden", "hidden_sh", "key", "lever", "chest"})
        MakeSceneWidget(name);
    scene->AddHiddenObject("Cup", "cup", 1, "", false, true, false, false);
    scene->AddHiddenObject("Book", "book", 2, "", true, true, true, false);
    // Entries of this list hide a widget that belongs to no object record.
    scene->m_HideObjects.push_back({"hidden"});
    scene->AddPickableObject("key", "inventory_key", "Key", true, true);
    scene->AddUsableObject("lever", "chest", true, 2, true);
    scene->RefreshObjectWidgets();
    EXPECT_EQ(Prop("cup", "OnClickCallback"), "OnClickCallback0") << "bound even while not accessible";
    EXPECT_EQ(Prop("cup", "Visible"), "1");
    EXPECT_EQ(Prop("cup_sh", "Visible"), "1");
    EXPECT_EQ(Prop("book", "Visible"), "0") << "found";
    EXPECT_EQ(Prop("book_sh", "Visible"), "0");
    EXPECT_EQ(Prop("hidden", "Visible"), "0");
    EXPECT_EQ(Prop("hidden_sh", "Visible"), "0");
    EXPECT_EQ(Prop("key", "Visible"), "0") << "a hidden pickable";
    EXPECT_EQ(Prop("lever", "Visible"), "0");
    EXPECT_EQ(Prop("chest", "Visible"), "0");
    // The lever and the chest were hidden together through one usable record, so one call has to
    // bring both back.
    scene->UnhideUsableObject("lever");
    scene->HideSubObject("cup");
    EXPECT_EQ(Prop("lever", "Visible"), "1");
    EXPECT_EQ(Prop("chest", "Visible"), "1");
    EXPECT_EQ(Prop("cup", "Visible"), "0");
    EXPECT_EQ(scene->GetObjectNameOfWidget("cup"), "Cup");
    // The lookup covers hidden objects. A widget known to the scene as something else gives the
    // empty string.
    EXPECT_EQ(scene->GetObjectNameOfWidget("lever"), "");
}

TEST_F(HiddenObjectGameTest, ResetAndListRebuilds)
{
    MakeSceneWidget("cup");
    MakeSceneWidget("door");
    scene->m_bNamesOnly = true;
    scene->AddHiddenObject("Cup", "cup", 4, "", true, true, false, true);
    scene->AddTargetObject("door", 2);
    scene->AddStencilObject("inventory_cup", "cup_outline");
    scene->ShowObjectList();
    EXPECT_EQ(list.log, (std::vector<std::string>{"Clear", "AddItem Cup 4 1 1"}));
    list.log.clear();
    scene->RefillObjectList();
    // Refilling does more than showing the list: it also sets the layout before the item is added
    // and refreshes the found state after it, so the order of the log matters.
    EXPECT_EQ(list.log, (std::vector<std::string>{"Clear", "SetBItemLayout 0", "AddItem Cup 4 1 1", "RefreshFoundState"}));
    list.log.clear();
    // The hidden and stencil records go, and the cup's binding with them, so a click on it can no
    // longer reach a missing record. The door keeps both its record and its callback.
    scene->ResetHiddenObjectGame(false, false, true, true);
    EXPECT_EQ(list.log, (std::vector<std::string>{"Clear", "SetBItemLayout 0", "SetNamesOnly 1"}));
    EXPECT_TRUE(scene->m_HiddenObjects.empty());
    EXPECT_EQ(scene->m_TargetObjects.size(), 1u) << "targets stay unless asked";
    EXPECT_TRUE(scene->m_StencilObjects.empty());
    EXPECT_EQ(Prop("cup", "OnClickCallback"), "");
    EXPECT_EQ(Prop("door", "OnClickCallback"), "OnTargetObjectClickCallback0");
    // With the first two flags set the target goes as well, together with its callback name.
    scene->ResetHiddenObjectGame(true, true, false, true);
    EXPECT_EQ(Prop("door", "OnClickCallback"), "");
    EXPECT_TRUE(scene->m_TargetObjects.empty());
}

TEST_F(HiddenObjectGameTest, KeepRandomHiddenObjects)
{
    // Starts from an empty set of n records, o0 to o(n-1), so the name of the missing one tells
    // which index was drawn.
    const auto fill = [&](int n) {
        scene->m_HiddenObjects.clear();
        for (int i = 0; i < n; ++i)
            scene->AddHiddenObject("o" + std::to_string(i), "w" + std::to_string(i), i, "", true, true, false, false);
    };
    // The index is (r - 1) * c / 32767 in unsigned arithmetic. Seed 30091 draws 32767 first: of five
    // records the last goes.
    fill(5);
    // Worked out: 32766 * 5 / 32767 is just under 5 and is cut to 4, so even the largest draw
    // stays within the five records.
    Vyrn::SeedRand(30091);
    scene->KeepRandomHiddenObjects(4);
    ASSERT_EQ(scene->m_HiddenObjects.size(), 4u);
    EXPECT_EQ(scene->FindHiddenObject("o4"), -1);
    // Seed 20057 draws 0 first (which would index before the records), then 7834: index 1.
    fill(5);
    // The draw of 0 has to be skipped and another one made. For 7834 the index is 7833 * 5 /
    // 32767, about 1.2, so record 1 goes and record 0 stays.
    Vyrn::SeedRand(20057);
    scene->KeepRandomHiddenObjects(4);
    ASSERT_EQ(scene->m_HiddenObjects.size(), 4u);
    EXPECT_EQ(scene->FindHiddenObject("o1"), -1);
    EXPECT_EQ(scene->FindHiddenObject("o0"), 0);
    // Puts the generator back on a fixed seed, so what follows does not depend on the special one.
    Vyrn::SeedRand(1);

    fill(3);
    scene->KeepRandomHiddenObjects(3);
    EXPECT_EQ(scene->m_HiddenObjects.size(), 3u);
    // Asking for as many records as there are, or for more, removes nothing. Zero empties the
    // list.
    scene->KeepRandomHiddenObjects(7);
    EXPECT_EQ(scene->m_HiddenObjects.size(), 3u);
    scene->KeepRandomHiddenObjects(0);
    EXPECT_TRUE(scene->m_HiddenObjects.empty());
}

TEST_F(HiddenObjectGameTest, NamesNoRecordHasDoNothing)
{
    // The scene has no records at all here, so each of these calls searches an empty list and must
    // return without touching a widget.
    scene->HidePickableObject("none");
    scene->ShowPickableObject("none");
    scene->HideUsableObject("none");
    scene->HideTaskObject("none");
    scene->HideHintObject("none");
    scene->RemoveTargetObject("none");
    scene->DeactivatePickableObject("none", true);
    scene->RemoveStencilObject("a", "b");
    scene->ShowSubObject("none");
    // A null target gives 0, and the log below shows that none of the calls changed the cursor.
    EXPECT_EQ(scene->GetTargetSound(nullptr), 0);
    EXPECT_TRUE(cursor.kinds.empty());
}

} // namespace
