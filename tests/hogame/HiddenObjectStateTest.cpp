/*
 * Fills a hidden-object scene with records, saves them through THiddenObjectGame::Save into a
 * TinyXML element, and checks what Load makes of that element. Data goes from the scene's record
 * lists to a HiddenObjectGame child of the parent element, then into a second scene or back into
 * the first. The scenes share the widgets of the global layout manager, so a load is judged by
 * widget properties as well as by records. One test saves a flight in midair, and for it the order
 * matters: animations are dropped, the objects are registered and listed again, and the state is
 * loaded last.
 */
#include "FindTestSupport.h"
#include "files/XmlTestAccess.h"

using namespace hotest;

namespace {

class HiddenObjectStateTest : public FindFixture {
protected:
    // The base SetUp runs first. The widgets share one place and size because the records refer to
    // them by name.
    void SetUp() override
    {
        FindFixture::SetUp();
        for (const char* w : {"jug1", "jug2", "door", "bush", "outline", "apple", "saw", "tree", "note", "coin"})
            MakeObject(w, 100, 100, 40, 40);
    }
    // Every kind of record, a found place and a hand cursor that is not kept.
    void Fill(THiddenObjectGame& g)
    {
        // The name holds one byte, 0xFC, for the umlaut. The hex escape ends at the g, which is no
        // hex digit; a letter from a to f there would be read as part of it.
        g.AddHiddenObject("Kr\xfcg", "jug1", 3, "inventory_jug", true, true, true, true);
        // The same display name makes this a second place of the first record, not a record of its
        // own. Its four flags are the reverse of the first place's, so a load that mixed up the
        // places would show.
        g.AddHiddenObject("Kr\xfcg", "jug2", 3, "", false, false, false, false);
        g.m_HiddenObjects[0].bHandCursor[0] = true;
        g.AddTargetObject("door", 6);
        g.m_HideObjects.push_back({"bush"});
        g.AddStencilObject("inventory_saw", "outline");
        g.AddPickableObject("apple", "inventory_apple", "Apple", false, true);
        g.AddUsableObject("saw", "tree", true, 9, false);
        g.AddTaskObject("note", "task_note", true, false);
        g.AddHintObject("coin", false, false);
        g.taskObjectsFoundList = {"task_a"};
        g.hintObjectsFoundList = {"coin0", "coin1"};
        g.flyOut_x = 11;
        g.flyOut_y = 22;
        g.inventory_flyOut_x = 33;
        g.inventory_flyOut_y = 44;
        g.m_iCurState = 5;
        g.bGameEndCalled = true;
    }
    // Turns an element into text, so that two saves can be compared whole, attribute order
    // included.
    static std::string Print(TiXmlElement& e)
    {
        TiXmlPrinter printer;
        e.Accept(&printer);
        return printer.CStr();
    }
};

TEST_F(HiddenObjectStateTest, RecordsComeBackAsTheyWere)
{
    Fill(*scene);
    TiXmlElement parent("Screen_1_1");
    // The qualified name runs the THiddenObjectGame version itself, even where a scene class
    // overrides Save.
    scene->THiddenObjectGame::Save(xmltest::Ref(parent));
    TiXmlElement* e = parent.FirstChildElement("HiddenObjectGame");
    ASSERT_NE(e, nullptr);
    // In memory the umlaut is the single byte 0xFC; in the element it is UTF-8, the two bytes C3
    // BC.
    EXPECT_STREQ(e->FirstChildElement("HiddenObject")->Attribute("displayName"), "Kr\xc3\xbcg");
    EXPECT_STREQ(e->FirstChildElement("HiddenObject")->FirstChildElement("SubObject")->Attribute("bHandCursor"), "1");
    // The usable object's target is written before it and keeps kind 2.
    EXPECT_STREQ(e->FirstChildElement("TargetObject")->NextSiblingElement("TargetObject")->Attribute("Widget"), "tree");

    TFindScene other("Screen_1_1");
    other.m_pCursor = &cursor;
    // The second pass loads over records that are already there. The sizes must stay the same, so
    // a load that appended instead of replacing would fail here.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        other.THiddenObjectGame::Load(xmltest::Ref(parent), false);
        ASSERT_EQ(other.m_HiddenObjects.size(), 1u);
        const HiddenObject& r = other.m_HiddenObjects[0];
        EXPECT_EQ(r.displayName, "Kr\xfcg");
        EXPECT_EQ(r.count, 2);
        EXPECT_EQ(r.sortOrder, 3);
        EXPECT_EQ(r.Widget[0], gLayoutManager->FindWidget("jug1"));
        EXPECT_EQ(r.InventoryWidget[0], "inventory_jug");
        EXPECT_TRUE(r.bAccesible[0] && r.bVisible[0] && r.bFound[0] && r.bHasDependency[0]);
        EXPECT_FALSE(r.bAccesible[1] || r.bVisible[1] || r.bFound[1] || r.bHasDependency[1]);
        EXPECT_FALSE(r.bHandCursor[0]) << "the hand cursor is not restored";
        // Two targets, not three: the tree was saved as a target of its own, and loading the
        // usable object must not add it again.
        ASSERT_EQ(other.m_TargetObjects.size(), 2u);
        EXPECT_EQ(other.m_TargetObjects[0].Cursor, 6);
        EXPECT_EQ(other.m_TargetObjects[1].Cursor, 2);
        EXPECT_EQ(other.m_HideObjects.size(), 1u);
        EXPECT_EQ(other.m_StencilObjects.size(), 1u);
        ASSERT_EQ(other.m_PickableObjects.size(), 1u);
        EXPECT_FALSE(other.m_PickableObjects[0].bVisible);
        EXPECT_TRUE(other.m_PickableObjects[0].bHidden);
        ASSERT_EQ(other.m_UsableObjects.size(), 1u);
        EXPECT_EQ(other.m_UsableObjects[0].cursor_kind, 9);
        EXPECT_EQ(other.m_TaskObjects.size(), 1u);
        EXPECT_EQ(other.m_HintObjects.size(), 1u);
        EXPECT_EQ(other.taskObjectsFoundList, std::vector<std::string>{"task_a"});
        EXPECT_EQ(other.hintObjectsFoundList, (std::vector<std::string>{"coin0", "coin1"}));
        // 11 + 22 + 33 + 44 from Fill make 110, so a field left at zero changes the sum.
        EXPECT_EQ(other.flyOut_x + other.flyOut_y + other.inventory_flyOut_x + other.inventory_flyOut_y, 110);
        EXPECT_EQ(other.m_iCurState, 5);
        EXPECT_TRUE(other.bGameEndCalled);
        // A load also acts on the widgets: the bush from the hide list is hidden, and jug1 is
        // hidden too, although its place has bVisible set along with bFound.
        EXPECT_EQ(Prop("bush", "Visible"), "0");
        EXPECT_EQ(Prop("jug1", "Visible"), "0");
        EXPECT_EQ(Prop("jug1", "OnClickCallback"), other.CallbackName(kObjectClick));
    }
    // The same records write the same element.
    TiXmlElement again("Screen_1_1");
    other.THiddenObjectGame::Save(xmltest::Ref(again));
    // The first save wrote the hand cursor as 1 and the load dropped it, so the texts differ in
    // that one flag. Fill sets a single hand cursor, hence one replacement is enough; 15 is the
    // length of the searched text.
    auto withoutHand = [](std::string s) {
        const size_t at = s.find("bHandCursor=\"1\"");
        if (at != std::string::npos)
            s.replace(at, 15, "bHandCursor=\"0\"");
        return s;
    };
    EXPECT_EQ(Print(again), withoutHand(Print(parent)));
}

TEST_F(HiddenObjectStateTest, FlagsOnlyAndMissingOrBadElements)
{
    Fill(*scene);
    TiXmlElement parent("Screen_1_1");
    scene->THiddenObjectGame::Save(xmltest::Ref(parent));
    TFindScene other("Screen_1_1");
    // The saved element holds two targets. A full load would leave two here, or three if it
    // appended, so the one target that remains shows that the list was not touched.
    other.AddTargetObject("door", 3);
    other.THiddenObjectGame::Load(xmltest::Ref(parent), true);
    EXPECT_EQ(other.m_iCurState, 5);
    EXPECT_EQ(other.m_TargetObjects.size(), 1u) << "flags only touch nothing else";
    EXPECT_TRUE(other.m_HiddenObjects.empty());

    // No element: the cleared records stay.
    TiXmlElement empty("Screen_1_1");
    scene->THiddenObjectGame::Load(xmltest::Ref(empty), false);
    EXPECT_TRUE(scene->m_HiddenObjects.empty());
    EXPECT_TRUE(scene->m_TargetObjects.empty());
    EXPECT_TRUE(scene->hintObjectsFoundList.empty());
    EXPECT_EQ(Prop("bush", "Visible"), "1") << "hide objects shown again";
    EXPECT_EQ(Prop("door", "OnClickCallback"), "");

    // Counts the element does not back up: no more places than it has, never past 30.
    struct Case {
        // The count is given as text so that values which are no number can be tried. The field
        // places is not looked at when no record is expected.
        const char* count;
        int subObjects;
        size_t records;
        int places;
    };
    // The places kept are the smallest of the count, the sub-objects and 30: 40 with 35
    // sub-objects gives 30, and 1 with 3 gives 1. A negative or unreadable count gives no record
    // at all.
    for (const Case& c : {Case{"1000", 2, 1, 2}, Case{"40", 35, 1, 30}, Case{"-3", 2, 0, 0}, Case{"1", 3, 1, 1},
                          Case{"abc", 2, 0, 0}}) {
        SCOPED_TRACE(c.count);
        TiXmlElement bad("Screen_1_1");
        // LinkEndChild takes ownership of a node, so the elements made with new here are freed
        // along with bad.
        auto* e = new TiXmlElement("HiddenObjectGame");
        auto* x = new TiXmlElement("HiddenObject");
        x->SetAttribute("count", c.count);
        x->SetAttribute("displayName", "Pebble");
        for (int i = 0; i < c.subObjects; ++i) {
            auto* sub = new TiXmlElement("SubObject");
            sub->SetAttribute("Widget", "jug1");
            // A flight with no play state of its own.
            if (i == 0)
                sub->LinkEndChild(new TiXmlElement("Animation"));
            x->LinkEndChild(sub);
        }
        e->LinkEndChild(x);
        auto* target = new TiXmlElement("TargetObject");
        target->SetAttribute("Widget", "door");
        e->LinkEndChild(target);
        bad.LinkEndChild(e);
        scene->THiddenObjectGame::Load(xmltest::Ref(bad), false);
        ASSERT_EQ(scene->m_HiddenObjects.size(), c.records);
        if (c.records) {
            EXPECT_EQ(scene->m_HiddenObjects[0].count, c.places);
        }
        ASSERT_EQ(scene->m_TargetObjects.size(), 1u);
        EXPECT_EQ(scene->m_TargetObjects[0].Cursor, 1) << "a target without its cursor gets the arrow";
        scene->FinishFlyOuts();
    }
}

TEST_F(HiddenObjectStateTest, AFlightSavedMidwayResumesFromItsFrame)
{
    MakeLine("HOList_BItem1", 600, 600, 100, 20);
    app->m_HOList.Reset();
    app->m_HOList.AddItem("Jug", 0, 1, false);
    scene->AddHiddenObject("Jug", "jug1", 0, "", true, true, false, false);
    scene->HandleObjectClick("jug1");
    AnimationContainer* flying = scene->m_HiddenObjects[0].Animation[0];
    ASSERT_NE(flying, nullptr);
    // Copied to locals, like the frame below, because the animation itself is freed before the
    // comparison.
    const int end = flying->m_iEndFrame;
    RunAnimations(1000);
    const float frame = flying->m_fCurrentFrame;
    EXPECT_GT(frame, 25.0f);
    TiXmlElement parent("Screen_1_1");
    scene->THiddenObjectGame::Save(xmltest::Ref(parent));
    ASSERT_NE(parent.FirstChildElement("HiddenObjectGame")
                  ->FirstChildElement("HiddenObject")
                  ->FirstChildElement("SubObject")
                  ->FirstChildElement("Animation"),
              nullptr);

    // The scene is left (its run-time animations freed) and entered again.
    gAnimationManager->StopAll();
    scene->DropFlyOutAnimations();
    // Entering registers the objects and lists them before the state is loaded.
    scene->m_bBItemLayout = true;
    scene->ResetHiddenObjectGame(true, true, true, true);
    scene->AddHiddenObject("Jug", "jug1", 0, "", true, true, false, false);
    scene->ShowObjectList();
    scene->THiddenObjectGame::Load(xmltest::Ref(parent), false);
    AnimationContainer* resumed = scene->m_HiddenObjects[0].Animation[0];
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(resumed->m_iEndFrame, end);
    EXPECT_NEAR(resumed->m_fCurrentFrame, frame, 1.0f);
    EXPECT_FALSE(scene->m_HiddenObjects[0].bFound[0]);
    RunAnimations(4000);
    // The place counts as found when the resumed flight lands, not at the load. One completion
    // shows that the click and the resumed flight were not both counted.
    EXPECT_TRUE(scene->m_HiddenObjects[0].bFound[0]);
    EXPECT_EQ(scene->completions, 1);
    EXPECT_EQ(Prop("HOList_BItem1", "StrikeOut"), "1");
    EXPECT_FALSE(scene->IsFlyOutRunning());
}

} // namespace
