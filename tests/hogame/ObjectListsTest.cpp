/*
 * These tests drive the game's two lists of objects to find, one written as text lines and one
 * shown as pictures, through the same kind of calls: items are added, found counts are set, and
 * the state is saved to XML and loaded back. Results are read from the layout widgets' properties
 * and from the lists' own fields. The text tests choose a set of line widgets and reset the list
 * before adding items. The picture tests register their pictures in the fixture first, and the
 * fades then depend on the test clock, which moves on only where a test advances it.
 */
#include "FindTestSupport.h"
#include "files/XmlTestAccess.h"
#include "hogame/THiddenObjectsList.h"
#include "hogame/THiddenObjectsListPic.h"
#include "layout/hxTextLabel.h"
#include "platform/DebugOutput.h"

#include <algorithm>
#include <cctype>

using namespace hotest;

namespace {

// Colours are compared without regard to letter case. The prefix changes too, so "0xFFF1E916"
// becomes "0XFFF1E916", and a literal compared with the result must be written with a capital X.
std::string Upper(std::string s)
{
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char above 0x7F can have.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Builds both sets of line widgets the text list can write to, twelve normal lines and nine B
// lines, plus the label for the central text. Line i has its top at 600 + 12 * i, so the second
// line of either set starts at 624.
class ObjectListsTest : public FindFixture {
protected:
    void SetUp() override
    {
        FindFixture::SetUp();
        for (int i = 1; i <= 12; ++i) {
            MakeLine("HOList_Item" + std::to_string(i), 10, 600 + 12 * i, 200, 12);
            if (i <= 9)
                MakeLine("HOList_BItem" + std::to_string(i), 300, 600 + 12 * i, 200, 12);
        }
        MakeLine("gamemenu_centraltext", 300, 500, 400, 20);
    }
    THiddenObjectsList& List() { return app->m_HOList; }
};

TEST_F(ObjectListsTest, LinesReadAsTheFindsGoOn)
{
    // One row is one item added to a fresh list, with what its line must then show. Visible state
    // is compared as property strings, while strikeLength is compared with the label's own field.
    struct Case {
        const char* name;
        int count;
        bool dependency;
        bool namesOnly;
        int found; // -1: only added
        const char* text;
        const char* strikeOut;
        int strikeLength;
        const char* color;
        const char* central;
    };
    // A counted name shows its progress and is struck out and dimmed only when complete, and
    // names-only mode drops the counter. A dependency has its own colour until found. The
    // differences text counts down on the central label, 5 - 3 = 2, and empties at zero. The name
    // "6" with count 3 is written as "666", and a single find already dims it with a strike length
    // of 1.
    const Case cases[] = {
        {"Feather", 3, false, false, -1, "Feather(0/3)", "0", 0, "0xFFFFFFFF", ""},
        {"Feather", 3, false, false, 2, "Feather(2/3)", "0", 0, "0xFFFFFFFF", ""},
        {"Feather", 3, false, false, 3, "Feather(3/3)", "1", 0, "0x50FFFFFF", ""},
        {"Feather", 3, false, true, -1, "Feather", "0", 0, "0xFFFFFFFF", ""},
        {"Feather", 3, false, true, 2, "Feather", "0", 0, "0xFFFFFFFF", ""},
        {"Feather", 3, false, true, 3, "Feather", "1", 0, "0x50FFFFFF", ""},
        {"*x", 1, false, false, -1, "", "0", 0, "0xFFFFFFFF", ""},
        {"Key", 1, true, false, -1, "Key", "0", 0, "0xFFF1E916", ""},
        {"Key", 1, true, false, 1, "Key", "1", 0, "0x50FFFFFF", ""},
        {"#difference", 5, false, false, -1, "", "0", 0, "0xFFFFFFFF", "Find 5 differences in the pictures"},
        {"#difference", 5, false, false, 3, "", "0", 0, "0xFFFFFFFF", "Find 2 differences in the pictures"},
        {"#difference", 5, false, false, 5, "", "1", 0, "0x50FFFFFF", ""},
        {"6", 3, false, false, -1, "666", "0", 0, "0xFFFFFFFF", ""},
        {"6", 3, false, false, 1, "666", "1", 1, "0x50FFFFFF", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " found " + std::to_string(c.found) + (c.namesOnly ? " names only" : ""));
        // The line set and the names-only mode outlive a row, so both are set again before the
        // Reset that starts the next one.
        List().SetBItemLayout(false);
        List().SetNamesOnly(c.namesOnly);
        List().Reset();
        // This filler takes the first line, so the item under test lands on the second, and the
        // later check on the first line shows that updating one item leaves its neighbour's text
        // alone.
        List().AddItem("Before", 0, 1, false);
        List().AddItem(c.name, 7, c.count, c.dependency);
        // The count passed is the total found so far, not an increment: one call with 3 gives
        // "Feather(3/3)".
        if (c.found >= 0)
            List().SetFoundCount(c.name, c.found);
        auto* line = dynamic_cast<hxTextLabel*>(gLayoutManager->FindWidget("HOList_Item2"));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(Prop("HOList_Item2", "Text"), c.text);
        EXPECT_EQ(Prop("HOList_Item2", "StrikeOut"), c.strikeOut);
        EXPECT_EQ(line->m_iStrikeOutLength, c.strikeLength);
        EXPECT_EQ(Upper(Prop("HOList_Item2", "Color")), Upper(c.color));
        EXPECT_EQ(Prop("gamemenu_centraltext", "Text"), c.central);
        EXPECT_EQ(Prop("HOList_Item1", "Text"), "Before");
        EXPECT_EQ(List().usedCount, 2);
        // The order value 7 is kept with the item but does not decide its line here: the item
        // still takes the second one.
        EXPECT_EQ(List().sortOrder[1], 7);
    }
}

TEST_F(ObjectListsTest, LineSetsAndTheirLimits)
{
    // The B lines by default: nine of them; the tenth item has no line.
    List().Reset();
    EXPECT_TRUE(List().IsEmpty());
    EXPECT_EQ(Prop("HOList_BItem1", "Visible"), "1");
    EXPECT_EQ(Prop("HOList_Item1", "Visible"), "0");
    for (int i = 1; i <= 10; ++i)
        List().AddItem("Thing" + std::to_string(i), i, 1, false);
    EXPECT_EQ(List().usedCount, 9);
    EXPECT_EQ(Prop("HOList_BItem9", "Text"), "Thing9");
    EXPECT_FALSE(List().IsEmpty());
    // Names no line holds are ignored.
    List().SetFoundCount("Thing10", 1);
    // Names match by exact case, so "thing1" does not strike out "Thing1".
    List().SetFoundCount("thing1", 1);
    EXPECT_EQ(Prop("HOList_BItem1", "StrikeOut"), "0");
    // Starting from -1 proves that the call writes both outputs, also for the unknown name, where
    // they become 0 and 0.
    int x = -1, y = -1;
    List().GetItemCentre("Thing2", x, y);
    // The centre is the line's corner plus half its size: 300 + 200 / 2 = 400 and 624 + 12 / 2 =
    // 630.
    EXPECT_EQ(x, 300 + 100);
    EXPECT_EQ(y, 624 + 6);
    List().GetItemCentre("Thing10", x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
    // The twelve normal lines.
    List().SetBItemLayout(false);
    List().Reset();
    EXPECT_EQ(Prop("HOList_BItem1", "Visible"), "0");
    EXPECT_EQ(Prop("HOList_Item1", "Visible"), "1");
    EXPECT_EQ(Prop("HOList_BItem1", "Text"), "");
    for (int i = 1; i <= 13; ++i)
        List().AddItem("Thing" + std::to_string(i), i, 1, false);
    EXPECT_EQ(List().usedCount, 12);
    // Showing the lines again brings back only the set in use, so the B lines stay hidden
    // afterwards.
    List().HideItemLines();
    EXPECT_EQ(Prop("HOList_Item3", "Visible"), "0");
    List().ShowItemLines();
    EXPECT_EQ(Prop("HOList_Item3", "Visible"), "1");
    EXPECT_EQ(Prop("HOList_BItem3", "Visible"), "0");
}

// SetFoundCount is not called here: the counts come from the scene alone. The seventh argument of
// AddHiddenObject is true for f1, f2 and k1 and false for f3, so two of three feathers count as
// found and the key is complete.
TEST_F(ObjectListsTest, RefreshRecountsFromTheScenesRecords)
{
    List().SetBItemLayout(false);
    List().Reset();
    for (const char* w : {"f1", "f2", "f3", "k1"})
        MakeObject(w, 10, 10, 20, 20);
    for (const char* w : {"f1", "f2", "f3"})
        scene->AddHiddenObject("Feather", w, 0, "", true, true, std::string(w) != "f3", false);
    scene->AddHiddenObject("Key", "k1", 1, "", true, true, true, false);
    List().AddItem("Feather", 0, 3, false);
    List().AddItem("Key", 1, 1, false);
    List().RefreshFoundState(scene.get());
    EXPECT_EQ(Prop("HOList_Item1", "Text"), "Feather(2/3)");
    EXPECT_EQ(Prop("HOList_Item1", "StrikeOut"), "0");
    EXPECT_EQ(Prop("HOList_Item2", "StrikeOut"), "1");
    EXPECT_EQ(List().numFound[0], 2);
}

TEST_F(ObjectListsTest, TextListStateRoundTripAndBadCounts)
{
    List().SetBItemLayout(false);
    List().Reset();
    // The dependency flag is set so that the colour checked after loading shows that the flag
    // survived the round trip.
    List().AddItem("Feather", 4, 3, true);
    List().SetFoundCount("Feather", 2);
    List().AddItem("Kr\xfcg", 5, 1, false); // the system code page's u-umlaut
    TiXmlElement parent("Screen_1_1_State");
    List().Save(xmltest::Ref(parent));
    TiXmlElement* saved = parent.FirstChildElement("HiddenObjectsList");
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(saved->Attribute("usedCount"), "2");
    TiXmlElement* second = saved->FirstChildElement("Item")->NextSiblingElement("Item");
    // The single byte 0xFC in memory is written to XML as the UTF-8 pair C3 BC, and loading must
    // turn it back into 0xFC.
    EXPECT_STREQ(second->Attribute("displayName"), "Kr\xc3\xbcg");
    // Emptying the list first ensures that what is checked next came from the XML and not from the
    // earlier calls.
    List().Reset();
    List().Load(xmltest::Ref(parent));
    EXPECT_EQ(List().usedCount, 2);
    EXPECT_EQ(List().m_itemNames[1], "Kr\xfcg");
    EXPECT_EQ(List().numFound[0], 2);
    EXPECT_EQ(Prop("HOList_Item1", "Text"), "Feather(2/3)");
    EXPECT_EQ(Upper(Prop("HOList_Item1", "Color")), "0XFFF1E916");

    // More items than "usedCount" says, or than the lines hold, are not loaded.
    TiXmlElement bad("Screen_1_1_State");
    auto* e = new TiXmlElement("HiddenObjectsList");
    // The count claims 99 and the file holds 20 items, but the twelve normal lines set the limit.
    // With the count lowered to 2 below, the count is the limit instead.
    e->SetAttribute("usedCount", 99);
    for (int i = 0; i < 20; ++i) {
        auto* item = new TiXmlElement("Item");
        item->SetAttribute("displayName", ("T" + std::to_string(i)).c_str());
        item->SetAttribute("count", 1);
        e->LinkEndChild(item);
    }
    // LinkEndChild hands ownership to the parent, so nothing here is deleted by hand, and e stays
    // usable for the second load as long as bad lives.
    bad.LinkEndChild(e);
    List().Load(xmltest::Ref(bad));
    EXPECT_EQ(List().usedCount, 12);
    e->SetAttribute("usedCount", 2);
    List().Load(xmltest::Ref(bad));
    EXPECT_EQ(List().usedCount, 2);
    // No element: an empty List().
    TiXmlElement none("Screen_1_1_State");
    List().Load(xmltest::Ref(none));
    EXPECT_TRUE(List().IsEmpty());
}

// Registers three pictures by item name. All share one place and size, 40 by 40 at 800, 600, which
// gives the centre 820, 620 checked later. B needs two finds, the others one.
class PictureListTest : public FindFixture {
protected:
    void SetUp() override
    {
        FindFixture::SetUp();
        for (const char* w : {"pic_a", "pic_b", "pic_c"})
            MakeObject(w, 800, 600, 40, 40);
        Pics().AddPictureItem("A", "pic_a", 1);
        Pics().AddPictureItem("B", "pic_b", 2);
        Pics().AddPictureItem("C", "pic_c", 1);
    }
    // Returns the fade's colour keys as frame number to value. The argument is the item's name,
    // such as "A"; the widget's name is taken from the item to build the track's key. A missing
    // item or track makes at() throw, which fails the test.
    std::map<int, std::string> ColorKeys(const std::string& widget)
    {
        std::map<int, std::string> out;
        const auto& item = Pics().m_Items.at(widget);
        for (const auto& [frame, key] : item.animation->m_mapTracks.at(item.widgetName + "|Color").m_mapKeys)
            out[frame] = key.m_strValue;
        return out;
    }
    THiddenObjectsListPic& Pics() { return app->m_HOListPic; }
};

TEST_F(PictureListTest, PicturesFadeInOneAfterAnother)
{
    EXPECT_TRUE(Pics().IsEmpty());
    Pics().AddItem("A", 0, 1, false);
    Pics().AddItem("B", 0, 2, false);
    Pics().AddItem("C", 0, 1, false);
    EXPECT_FALSE(Pics().IsEmpty());
    // The clock stands still between the three adds, so each fade waits for those before it. A
    // fade takes 5 frames, hence delays of 0, 5 and 10.
    EXPECT_EQ(Pics().m_Items.at("A").LeadingFramesCount, 0);
    EXPECT_EQ(Pics().m_Items.at("B").LeadingFramesCount, 5);
    EXPECT_EQ(Pics().m_Items.at("C").LeadingFramesCount, 10);
    EXPECT_EQ(ColorKeys("A"), (std::map<int, std::string>{{0, "0x00ffffff"}, {5, "0xffffffff"}}));
    // C stays transparent from frame 0 to its delay of 10 and is opaque at 15. The key at 10 holds
    // it back: without it the colour would start to change at frame 0. A has no delay and needs
    // just two keys.
    EXPECT_EQ(ColorKeys("C"), (std::map<int, std::string>{{0, "0x00ffffff"}, {10, "0x00ffffff"}, {15, "0xffffffff"}}));
    EXPECT_EQ(Pics().m_Items.at("C").animation->m_iEndFrame, 15);
    EXPECT_EQ(Prop("pic_a", "Visible"), "1");
    // Once the fades have run, the next picture starts at once.
    m_clock.AdvanceMs(1000);
    Pics().AddItem("A", 0, 1, false);
    EXPECT_EQ(Pics().m_Items.at("A").LeadingFramesCount, 0);
    // A complete object's picture goes; Clear hides all and keeps the items.
    Pics().SetFoundCount("B", 2);
    EXPECT_EQ(Prop("pic_b", "Visible"), "0");
    EXPECT_EQ(Prop("pic_a", "Visible"), "1");
    Pics().Clear();
    EXPECT_TRUE(Pics().IsEmpty());
    EXPECT_EQ(Prop("pic_a", "Visible"), "0");
    EXPECT_EQ(Pics().m_Items.size(), 3u);
    // Adding C makes A's picture visible again too: being shown is a state of the whole list, not
    // of the item added.
    Pics().AddItem("C", 0, 1, false);
    EXPECT_EQ(Prop("pic_a", "Visible"), "1");
    // Names it does not hold are ignored.
    Pics().AddItem("Nothing", 0, 1, false);
    Pics().SetFoundCount("Nothing", 1);
    int x = -1, y = -1;
    Pics().GetItemCentre("Nothing", x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
    Pics().GetItemCentre("C", x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(820, 620));
}

TEST_F(PictureListTest, TheFadesAreMadeNotLookedForAmongTheDataFiles)
{
    // The capture must exist before the first AddItem, since that call makes the animation and any
    // message about it would be written then.
    plat::DebugOutputCapture capture;
    Pics().AddItem("A", 0, 1, false);
    AnimationContainer* fade = Pics().m_Items.at("A").animation;
    ASSERT_NE(fade, nullptr);
    // Shown again, the picture fades in with the same animation.
    m_clock.AdvanceMs(1000);
    Pics().AddItem("A", 0, 1, false);
    // Comparing pointers shows that the second fade reuses the same container instead of making
    // another.
    EXPECT_EQ(Pics().m_Items.at("A").animation, fade);
    EXPECT_EQ(capture.Text().find("ListAppear"), std::string::npos) << capture.Text();
}

TEST_F(PictureListTest, StateRoundTripAndTheSceneLeft)
{
    Pics().AddItem("A", 0, 1, false);
    Pics().AddItem("B", 0, 2, false);
    Pics().AddItem("C", 0, 1, false);
    Pics().SetFoundCount("B", 1);
    TiXmlElement parent("Screen_1_1_State");
    Pics().Save(xmltest::Ref(parent));
    TiXmlElement* saved = parent.FirstChildElement("HiddenObjectsListPic");
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(saved->Attribute("bListVisible"), "1");
    // 495 is 15 frames of 33 ms, the end of C's fade, which is last in the queue.
    EXPECT_STREQ(saved->Attribute("AnimationEndTime"), "495");
    ASSERT_NE(saved->FirstChildElement("Item")->FirstChildElement("AppearAnimation"), nullptr);
    Pics().Load(xmltest::Ref(parent));
    EXPECT_EQ(Pics().m_Items.size(), 3u);
    EXPECT_EQ(Pics().m_Items.at("B").numFound, 1);
    EXPECT_EQ(Pics().m_Items.at("C").LeadingFramesCount, 10);
    EXPECT_FALSE(Pics().IsEmpty());
    // One of B's two finds is recorded, so its picture must still be there after loading.
    EXPECT_EQ(Prop("pic_b", "Visible"), "1");
    // Leaving the scene frees every run-time animation; the list must not save or release them after.
    gAnimationManager->StopAll();
    // StopAll has freed the containers the items point to, so the pointers must be dropped before
    // the next Save or Load touches them.
    Pics().DropAnimations();
    TiXmlElement again("Screen_1_1_State");
    Pics().Save(xmltest::Ref(again));
    // Without an animation the item is still written, only with no AppearAnimation child, and
    // loading such a state must still give all three items.
    EXPECT_EQ(again.FirstChildElement("HiddenObjectsListPic")->FirstChildElement("Item")->FirstChildElement(
                  "AppearAnimation"),
              nullptr);
    Pics().Load(xmltest::Ref(again));
    EXPECT_EQ(Pics().m_Items.size(), 3u);
    // Fades a file puts far in the future (or before the start) are held to what a fade can take.
    TiXmlElement* e = again.FirstChildElement("HiddenObjectsListPic");
    e->SetAttribute("AnimationEndTime", "999999999");
    e->FirstChildElement("Item")->SetAttribute("LeadingFramesCount", "-5");
    e->FirstChildElement("Item")->NextSiblingElement("Item")->SetAttribute("LeadingFramesCount", "2000000000");
    Pics().Load(xmltest::Ref(again));
    EXPECT_EQ(Pics().m_Items.at("A").LeadingFramesCount, 0);
    // The bound is 60000 / 33 = 1818 frames, one minute of delay. The negative delay given to A is
    // raised to 0.
    EXPECT_LE(Pics().m_Items.at("B").LeadingFramesCount, 60000 / 33);
    Pics().AddItem("C", 0, 1, false);
    // C queues behind the end time that was loaded, so its delay may exceed the bound by one fade
    // at most: 1818 + 5 = 1823 frames.
    EXPECT_LE(Pics().m_Items.at("C").LeadingFramesCount, 60000 / 33 + 5);
}

} // namespace
