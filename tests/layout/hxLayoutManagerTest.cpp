/*
 * Writes small layout files into a data tree and checks what the layout manager makes of them when
 * it loads, saves, renames, scrolls and unloads. WidgetXml and LayoutXml build the text, Write
 * stores it, and LoadLayout turns it into widgets kept by name in m_mapWidgets, with a set for
 * each loaded file in m_mapLayouts. The tests read those maps, the widgets themselves and the
 * messages recorded in m_hooks. Removal has two steps: names leave the maps at once, while the
 * objects go by the time m_app.Flush() returns, so live counts are taken after it.
 */
#include "layout/hxLayoutManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "LayoutTestSupport.h"

using namespace layouttest;

namespace {

// One <Widget> element: attributes as given, then the property children.
std::string WidgetXml(const std::string& attributes, const std::vector<std::pair<std::string, std::string>>& props = {})
{
    // Names and values go in as given, without escaping, so a caller must not pass quotes or
    // markup characters. {"Text", "Play"} becomes <Text value="Play" />.
    std::string xml = "  <Widget " + attributes + ">\n";
    for (const auto& p : props)
        xml += "    <" + p.first + " value=\"" + p.second + "\" />\n";
    return xml + "  </Widget>\n";
}

std::string LayoutXml(const std::string& widgets, const std::string& rootAttributes = "version=\"1\"")
{
    // An empty rootAttributes gives a root without a version, which one of the malformed cases
    // needs.
    return "<?xml version=\"1.0\" ?>\n<WidgetLayout " + rootAttributes + ">\n" + widgets + "</WidgetLayout>\n";
}

class LayoutManagerTest : public LayoutFixture {
protected:
    void SetUp() override
    {
        LayoutFixture::SetUp();
        BuildFileIndex(m_data.Root());
    }
    void TearDown() override
    {
        // The file index and gBaseFolder are globals and outlive the fixture object, so they are
        // emptied here before another test builds its own.
        LayoutFixture::TearDown();
        FreeFileIndex();
        gBaseFolder.clear();
    }

    // Writes the layout under its data name ("screen\x\layout.xml").
    std::string Write(const std::string& dataName, const std::string& xml)
    {
        // The file is stored under a path with forward slashes, but the name handed back keeps its
        // backslashes, because that is the form the manager loads and the key it files the layout
        // under.
        std::string relative = dataName;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        m_data.Write(relative, xml);
        return dataName;
    }

    std::vector<std::string> Names()
    {
        // The map is ordered by the bytes of the names, so the expected lists put "Screen" before
        // names in lower case.
        std::vector<std::string> names;
        for (const auto& entry : Manager().m_mapWidgets)
            names.push_back(entry.first);
        return names;
    }
    std::vector<std::string> NamesOf(const hxWidgetSet* set)
    {
        // A null set and an empty one both give an empty list. A test that must tell them apart
        // compares the pointer itself.
        std::vector<std::string> names;
        if (set)
            for (hxWidget* w : *set)
                names.push_back(w->GetName());
        // Sorting keeps the comparison from resting on the set's own order.
        std::sort(names.begin(), names.end());
        return names;
    }

    DataTree m_data;
};

TEST_F(LayoutManagerTest, LoadsWidgetsWithTheirParentsPropertiesAndEditorFlags)
{
    // The order of the elements matters: "child" names a parent that comes after it, "label" one
    // that comes before it. The Screen element at the end describes the widget that is there
    // already, so it sets the colour and makes no second screen.
    const std::string file = Write("screen\\menu\\layout.xml",
        LayoutXml(WidgetXml("class=\"TestWidget\" name=\"child\" parent=\"panel\"", {{"Left", "5"}, {"Text", "early"}}) +
                  WidgetXml("class=\"TestWidget\" name=\"panel\" editorHidden=\"1\" editorFrozen=\"0\"",
                            {{"Left", "100"}, {"Top", "20"}, {"Color", "0x11223344"}, {"Scale", "0.5"}}) +
                  WidgetXml("class=\"TestWidget\" name=\"label\" parent=\"panel\"", {{"Text", "Play"}, {"Width", "0x20"}}) +
                  WidgetXml("class=\"Screen\" name=\"Screen\"", {{"Color", "0xff0000ff"}})));
    plat::DebugOutputCapture capture;
    ASSERT_TRUE(Manager().LoadLayout(file, true));
    EXPECT_NE(capture.Text().find("LoadLayout() took "), std::string::npos);

    EXPECT_EQ(Names(), (std::vector<std::string>{"Screen", "child", "label", "panel"}));
    TestWidget* panel = Find("panel");
    TestWidget* label = Find("label");
    TestWidget* child = Find("child");
    ASSERT_TRUE(panel && label && child);
    EXPECT_TRUE(panel->m_bHidden);
    EXPECT_FALSE(panel->m_bFrozen);
    EXPECT_EQ(Value(panel, "Color"), "0x11223344");
    EXPECT_EQ(Value(m_screen, "Color"), "0xff0000ff");
    EXPECT_EQ(label->m_text, "Play");
    // Whole numbers may be written in hex: 0x20 is 32.
    EXPECT_EQ(label->GetWidth(), 32);
    // The parent is resolved when the element is read: "child" came before "panel" and joined the screen.
    EXPECT_EQ(label->GetParent(), panel);
    // The parent link exists twice, between the layout widgets and between the widgets they wrap,
    // and the two must agree.
    EXPECT_EQ(label->GetWidget()->m_pParent, panel->GetWidget());
    EXPECT_EQ(child->GetParent(), m_screen);
    EXPECT_EQ(panel->GetParent(), m_screen);
    EXPECT_FLOAT_EQ(panel->m_fX, 100.0f);

    // A layout's set holds the widgets its file created. The screen was there before the load, so
    // it is not in the set, and asking for its layout gives an empty name.
    EXPECT_EQ(NamesOf(Manager().GetLayoutWidgets(file)), (std::vector<std::string>{"child", "label", "panel"}));
    EXPECT_EQ(Manager().GetLayoutWidgets("screen\\other\\layout.xml"), nullptr);
    EXPECT_EQ(Manager().FindLayoutOfWidget("label"), file);
    EXPECT_EQ(Manager().FindLayoutOfWidget("Screen"), "");
    // Names are compared with their case: "Label" does not find "label".
    EXPECT_EQ(Manager().FindWidget("Label"), nullptr);
}

TEST_F(LayoutManagerTest, LoadingAgainOrUnderTakenNamesUpdatesTheWidgetsInPlace)
{
    const std::string first = Write("screen\\a\\layout.xml",
        LayoutXml(WidgetXml("class=\"TestWidget\" name=\"shared\"", {{"Text", "a"}}) +
                  WidgetXml("class=\"TestWidget\" name=\"onlyA\"")));
    const std::string second = Write("screen\\b\\layout.xml",
        LayoutXml(WidgetXml("class=\"Screen\" name=\"shared\"", {{"Text", "b"}}) +
                  WidgetXml("class=\"TestWidget\" name=\"onlyB\"")));
    ASSERT_TRUE(Manager().LoadLayout(first, true));
    TestWidget* shared = Find("shared");
    ASSERT_TRUE(Manager().LoadLayout(second, true));
    EXPECT_EQ(Find("shared"), shared); // its class is not compared
    EXPECT_EQ(shared->m_text, "b");
    // "shared" stays with the first file, which created it, although the second has just set its
    // text.
    EXPECT_EQ(NamesOf(Manager().GetLayoutWidgets(second)), std::vector<std::string>{"onlyB"});

    // The same file again: properties set again, only missing widgets made, the first set kept.
    Manager().RemoveWidget("onlyA");
    shared->m_text = "changed";
    ASSERT_TRUE(Manager().LoadLayout(first, true));
    EXPECT_EQ(Find("shared"), shared);
    EXPECT_EQ(shared->m_text, "a");
    ASSERT_NE(Find("onlyA"), nullptr);
    // Removing "onlyA" took it out of the set, and the second load makes the widget again without
    // entering it there.
    EXPECT_EQ(NamesOf(Manager().GetLayoutWidgets(first)), std::vector<std::string>{"shared"});

    // Creating under a loaded name gives the widget already there.
    EXPECT_EQ(Manager().CreateWidget("TestWidget", "shared", nullptr), shared);
    // An unknown class gives null and leaves no entry under the name.
    EXPECT_EQ(Manager().CreateWidget("NoSuchClass", "fresh", nullptr), nullptr);
    EXPECT_EQ(Manager().FindWidget("fresh"), nullptr);
}

TEST_F(LayoutManagerTest, EffectLayoutsLeaveTheScreensLayersAlone)
{
    const std::string file = Write("screen\\fx\\layout.xml",
        LayoutXml(WidgetXml("class=\"Screen\" name=\"Screen\"", {{"Color", "0xff010203"}, {"Layer3Width", "2000"}})));
    // With false as the second argument the layer widths in the file are passed over, while other
    // properties of the screen, such as its colour, are still set. The same file loaded with true
    // then sets the width to 2000.
    ASSERT_TRUE(Manager().LoadLayout(file, false));
    EXPECT_EQ(m_screen->m_iLayerWidth[3], 0);
    EXPECT_EQ(Value(m_screen, "Color"), "0xff010203");
    ASSERT_TRUE(Manager().LoadLayout(file, true));
    EXPECT_EQ(m_screen->m_iLayerWidth[3], 2000);
}

TEST_F(LayoutManagerTest, RawDataTravelsByTheNumberAfterTheElementsTenthCharacter)
{
    const std::string file = Write("screen\\rope\\layout.xml",
        LayoutXml(WidgetXml("class=\"TestWidget\" name=\"rope\"",
                            {{"ZZZRAWData12", "twelve"}, {"ZZZRAWData0", "zero"}, {"ZZZRAWData-3", "negative"}})));
    ASSERT_TRUE(Manager().LoadLayout(file, true));
    TestWidget* rope = Find("rope");
    // "ZZZRAWData" has ten characters, and what follows is the index. Index 12 comes first and
    // makes room for 13 entries, index 0 then fills the first of them, and -3 adds nothing.
    ASSERT_EQ(rope->m_raw.size(), 13u);
    EXPECT_EQ(rope->m_raw[12], "twelve");
    EXPECT_EQ(rope->m_raw[0], "zero");
}

TEST_F(LayoutManagerTest, MalformedLayoutsFailWithTheirMessageAndTheEffectsTheyCarry)
{
    const std::string good = Write("screen\\good\\layout.xml",
        LayoutXml(WidgetXml("class=\"TestWidget\" name=\"kept\"", {{"Text", "k"}})));
    // The cases fall into two groups. A file that fails before a WidgetLayout root is found leaves
    // the loaded layouts alone; one that fails after that takes every layout down with it, and so
    // does a second widget without a name after a first one that was fine.
    const struct {
        const char* name;
        std::string xml;
        bool unloadsAll;
        const char* message;
    } cases[] = {
        {"not XML", "<WidgetLayout version=\"1\"><Widget", false, "LoadLayout: "},
        {"no root", "<?xml version=\"1.0\" ?>\n<Layout version=\"1\" />\n", false, "has no WidgetLayout element"},
        {"no version", LayoutXml(WidgetXml("class=\"TestWidget\" name=\"x\""), ""), true, "has no layout version"},
        {"widget without name", LayoutXml(WidgetXml("class=\"TestWidget\" name=\"x\"") + WidgetXml("class=\"TestWidget\"")),
         true, "lacks its name or class"},
        {"widget without class", LayoutXml(WidgetXml("name=\"x\"")), true, "lacks its name or class"},
        {"screen without name", LayoutXml(WidgetXml("class=\"Screen\"")), true, "lacks its name or class"},
        {"property without value",
         LayoutXml("  <Widget class=\"TestWidget\" name=\"x\"><Text val=\"1\" /></Widget>\n"), true, "has no value"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Manager().LoadLayout(good, true)) << c.name;
        // A rectangle unlike the default one, so that the checks below can tell whether the layers
        // were reset.
        Manager().m_rcLayers[10] = Vyrn::Rect(1, 2, 3, 4);
        const std::string file = Write("screen\\bad\\layout.xml", c.xml);
        plat::DebugOutputCapture capture;
        EXPECT_FALSE(Manager().LoadLayout(file, true)) << c.name;
        EXPECT_NE(capture.Text().find(c.message), std::string::npos) << c.name << ": " << capture.Text();
        // A failed file must not leave a set behind, not even for the widgets it made before the
        // bad element.
        EXPECT_EQ(Manager().GetLayoutWidgets(file), nullptr) << c.name;
        if (c.unloadsAll) {
            EXPECT_EQ(Names(), std::vector<std::string>{"Screen"}) << c.name;
            EXPECT_TRUE(Manager().m_mapLayouts.empty()) << c.name;
            EXPECT_EQ(Manager().m_rcLayers[10], hxLayoutManager::DefaultLayerRect()) << c.name;
        } else {
            EXPECT_EQ(Names(), (std::vector<std::string>{"Screen", "kept"})) << c.name;
            EXPECT_NE(Manager().GetLayoutWidgets(good), nullptr) << c.name;
            EXPECT_EQ(Manager().m_rcLayers[10], Vyrn::Rect(1, 2, 3, 4)) << c.name;
        }
        // The first two cases leave "kept" loaded. Clearing up after each case gives the next one
        // the same start.
        Manager().UnloadAllLayouts();
        m_app.Flush();
    }
    EXPECT_FALSE(Manager().LoadLayout("screen\\missing\\layout.xml", true));
}

TEST_F(LayoutManagerTest, UnknownClassesArePassedOverWithAMessage)
{
    const std::string file = Write("screen\\u\\layout.xml",
        LayoutXml(WidgetXml("class=\"Sprocket\" name=\"odd\"") + WidgetXml("class=\"TestWidget\" name=\"fine\" parent=\"odd\"")));
    plat::DebugOutputCapture capture;
    ASSERT_TRUE(Manager().LoadLayout(file, true));
    EXPECT_NE(capture.Text().find("\"odd\" of unknown class \"Sprocket\""), std::string::npos);
    // An unknown class does not fail the load. Since "odd" was not made, "fine" finds no parent by
    // that name and goes to the screen.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Screen", "fine"}));
    EXPECT_EQ(Find("fine")->GetParent(), m_screen);
}

TEST_F(LayoutManagerTest, SavesEveryWidgetInNameOrderAndReadsItBack)
{
    TestWidget* b = Make("b");
    // The child's name sorts before its parent's, so plain name order would write "a" first.
    // Loading looks up a parent when it reads the element, and "a" would then end up under the
    // screen.
    TestWidget* a = Make("a", b);
    a->SetValueByName("Text", "x & <y>", 0);
    a->SetValueByName("Color", "0x80402010", 0);
    a->m_bFrozen = true;
    a->SetRawData(1, "one");
    b->SetValueByName("Left", "12.5", 0);
    m_data.Write("screen/saved/notes.txt", "");
    ASSERT_TRUE(Manager().SaveLayout("screen\\saved\\layout.xml"));

    const std::string text = m_data.Read("screen/saved/layout.xml");
    // rfind with a start of 0 can match only at the beginning, so this checks that the text starts
    // with the header.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" ?>\n<WidgetLayout version=\"1\">\n", 0), 0u) << text;
    const size_t posA = text.find("<Widget class=\"TestWidget\" name=\"a\" editorHidden=\"0\" editorFrozen=\"1\" parent=\"b\">");
    const size_t posB = text.find("<Widget class=\"TestWidget\" name=\"b\" editorHidden=\"0\" editorFrozen=\"0\" parent=\"Screen\">");
    const size_t posScreen = text.find("<Widget class=\"Screen\" name=\"Screen\"");
    ASSERT_NE(posA, std::string::npos) << text;
    ASSERT_NE(posB, std::string::npos) << text;
    EXPECT_LT(posScreen, posB); // byte order: upper case first
    EXPECT_LT(posB, posA);      // but a parent before its children
    // Only entry 1 was given. The gap before it is saved as an empty value, so the entries keep
    // their indexes when the file is read back.
    EXPECT_NE(text.find("<ZZZRAWData0 value=\"\" />"), std::string::npos);
    EXPECT_NE(text.find("<ZZZRAWData1 value=\"one\" />"), std::string::npos);
    EXPECT_LT(text.find("<OnMouseUpCallback"), text.find("<ZZZRAWData0"));

    Manager().UnloadAllLayouts();
    Manager().RemoveWidget("b");
    ASSERT_TRUE(Manager().LoadLayout("screen\\saved\\layout.xml", true));
    // The widget that "a" pointed to went with the unload, so it has to be looked up again before
    // it is used.
    a = Find("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_text, "x & <y>");
    EXPECT_EQ(Value(a, "Color"), "0x80402010");
    EXPECT_TRUE(a->m_bFrozen);
    EXPECT_EQ(a->m_raw, (std::vector<std::string>{"", "one"}));
    EXPECT_EQ(a->GetParent(), Find("b"));
    EXPECT_FLOAT_EQ(Find("b")->GetLeft(), 12.5f);

    // A file stands where the folder should be.
    plat::DebugOutputCapture capture;
    EXPECT_FALSE(Manager().SaveLayout("screen\\saved\\layout.xml\\inner.xml"));
    EXPECT_NE(capture.Text().find("SaveLayout: cannot write"), std::string::npos);
}

// The editor saves a new screen's layout before its folder exists: the folders are made, under the
// spelling of the parts that exist already, and the layout loads back by its name.
TEST_F(LayoutManagerTest, SavingIntoAScreenFolderThatDoesNotExistYetMakesIt)
{
    m_data.Write("screen/menu/notes.txt", "");
    // The folder "screen/menu" exists in lower case, so "SCREEN\\Menu" must lead into it. In
    // "Screen\\Other" the first part takes the spelling on disk, while "Other" is new and keeps
    // the one it was given.
    struct Case {
        const char* name;
        const char* onDisk;
    } const cases[] = {
        {"screen\\fresh\\layout.xml", "screen/fresh/layout.xml"},
        {"screen\\new\\deeper\\layout.xml", "screen/new/deeper/layout.xml"},
        {"SCREEN\\Menu\\saved.xml", "screen/menu/saved.xml"},
        {"Screen\\Other\\layout.xml", "screen/Other/layout.xml"},
    };
    Make("button")->SetValueByName("Text", "Saved", 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Manager().SaveLayout(c.name));
        EXPECT_NE(m_data.Read(c.onDisk).find("name=\"button\""), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(m_data.Path("SCREEN"))) << "no second folder in another case";
    // With the button gone, finding it after a load shows that the file created it. The unload at
    // the end of each round does the same for the next file.
    Manager().RemoveWidget("button");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Manager().LoadLayout(c.name, true));
        ASSERT_NE(Find("button"), nullptr);
        EXPECT_EQ(Find("button")->m_text, "Saved");
        Manager().UnloadLayout(c.name);
    }
}

TEST_F(LayoutManagerTest, UnloadingLayoutsThatParentEachOthersWidgetsLeavesNothingBehind)
{
    const std::string a = Write("screen\\a\\layout.xml",
        LayoutXml(WidgetXml("class=\"TestWidget\" name=\"panel\"") + WidgetXml("class=\"TestWidget\" name=\"lone\"")));
    // The parents cross the two files: "button" and "icon" from b hang below "panel" from a, while
    // "other" stands by itself.
    const std::string b = Write("screen\\b\\layout.xml",
        LayoutXml(WidgetXml("class=\"TestWidget\" name=\"button\" parent=\"panel\"") +
                  WidgetXml("class=\"TestWidget\" name=\"icon\" parent=\"button\"") +
                  WidgetXml("class=\"TestWidget\" name=\"other\"")));
    ASSERT_TRUE(Manager().LoadLayout(a, true));
    ASSERT_TRUE(Manager().LoadLayout(b, true));
    ASSERT_EQ(TestWidget::s_live, 5);

    // The panel takes the widgets of b below it along.
    m_hooks.received.clear();
    // Of the five widgets four go: "panel" and "lone" from a, and "button" and "icon" from b along
    // with the panel. The set of b must lose those two as well, or it would keep pointers to
    // widgets that are gone. Messages are sent for "panel" and "lone" alone, not for the two
    // carried along.
    Manager().UnloadLayout(a);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Screen", "other"}));
    EXPECT_EQ(NamesOf(Manager().GetLayoutWidgets(b)), std::vector<std::string>{"other"});
    EXPECT_EQ(Manager().GetLayoutWidgets(a), nullptr);
    EXPECT_EQ(m_hooks.OfCode(HXE_WIDGET_REMOVED).size(), 2u); // one per widget named
    m_app.Flush();
    EXPECT_EQ(TestWidget::s_live, 1);
    Manager().UnloadLayout(b);
    // Unloading a layout that is no longer loaded does nothing.
    Manager().UnloadLayout(b);
    m_app.Flush();
    EXPECT_EQ(TestWidget::s_live, 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"Screen"});
    // The screen's own list of children must be empty too; a pointer left in it would outlive its
    // widget.
    EXPECT_EQ(m_screen->m_lstChildren.size(), 0u);

    // The other way round, and a full unload while both are loaded.
    ASSERT_TRUE(Manager().LoadLayout(a, true));
    ASSERT_TRUE(Manager().LoadLayout(b, true));
    // Now the children go first and their parent stays, so the panel has to let go of them before
    // it is unloaded itself.
    Manager().UnloadLayout(b);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Screen", "lone", "panel"}));
    ASSERT_TRUE(Manager().LoadLayout(b, true));
    Manager().UnloadAllLayouts();
    m_app.Flush();
    EXPECT_EQ(TestWidget::s_live, 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"Screen"});
}

TEST_F(LayoutManagerTest, UnloadingAllKeepsScreensResetsLayersAndEndsTheHudsMessagesInTheGame)
{
    auto* second = Manager().CreateWidget(HX_SCREEN_CLASS, "Backdrop", nullptr);
    Make("w");
    m_screen->SetValueByName("Layer0Width", "2048", 0);
    Manager().SetScrollPosition(500.0f);
    Manager().m_rcLayers[11] = Vyrn::Rect(112, 42, 800, 600);
    Manager().UnloadAllLayouts();
    // Screens survive a full unload, the second one included, and as the same objects. The widget
    // "w" goes although no layout file made it.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Backdrop", "Screen"}));
    EXPECT_EQ(Manager().FindWidget("Backdrop"), second);
    EXPECT_EQ(Manager().m_rcLayers[11], hxLayoutManager::DefaultLayerRect());
    EXPECT_EQ(Manager().m_fLayerOffsetX[0], 0.0f);
    EXPECT_EQ(m_app.m_endMessages, 1);
    EXPECT_EQ(m_app.m_clearLists, 1);

    Start(true);
    Manager().UnloadAllLayouts();
    // The counts belong to m_app and carry over the new start. They stay at 1, because with an
    // editor attached the unload does not touch the HUD.
    EXPECT_EQ(m_app.m_endMessages, 1);
    EXPECT_EQ(m_app.m_clearLists, 1);
}

TEST_F(LayoutManagerTest, ParticleLayoutsLoadAsNumberedInstancesWithNamesOfTheirOwn)
{
    // Two of the five elements count. The Screen element and the source named "screen" are passed
    // over, and "plain" is not a particle source.
    Write(HX_PARTICLE_LAYOUT_FILE,
          LayoutXml(WidgetXml("class=\"Screen\" name=\"Screen\"") +
                    WidgetXml("class=\"Particle Source\" name=\"screen\"") + // passed over by its name
                    WidgetXml("class=\"Particle Source\" name=\"spark\"", {{"Text", "s"}, {"Layer", "3"}}) +
                    WidgetXml("class=\"TestWidget\" name=\"plain\"") +
                    WidgetXml("class=\"Particle Source\" name=\"smoke\"")));
    plat::DebugOutputCapture capture;
    const int first = Manager().LoadParticleLayout();
    const int second = Manager().LoadParticleLayout();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_NE(capture.Text().find("fileName = screen\\particles\\tail\\layout.xml 1\n"), std::string::npos);
    // A name is made of the instance number, a running number and the name in the file. The
    // running number counts the accepted sources only, so "smoke" is 2 although it is the fifth
    // element. Without these prefixes the second load would update the first one's widgets in
    // place.
    EXPECT_EQ(Names(), (std::vector<std::string>{"PARTICLE_1_1_spark", "PARTICLE_1_2_smoke", "PARTICLE_2_1_spark",
                                                 "PARTICLE_2_2_smoke", "Screen"}));
    EXPECT_EQ(Find("PARTICLE_2_1_spark")->m_text, "s");
    EXPECT_EQ(NamesOf(Manager().GetLayoutWidgets("PARTICLE_1")),
              (std::vector<std::string>{"PARTICLE_1_1_spark", "PARTICLE_1_2_smoke"}));

    Manager().SetParticleLayoutKey("Alpha", "0.5", 2, nullptr, HX_PROPERTY_FLOAT, 7);
    // There is no instance 9, so this adds no keys. The call before it gives one key to each
    // source of instance 2.
    Manager().SetParticleLayoutKey("Alpha", "0.5", 9, nullptr, HX_PROPERTY_FLOAT, 7);
    std::sort(m_hooks.keys.begin(), m_hooks.keys.end());
    EXPECT_EQ(m_hooks.keys, (std::vector<std::string>{"PARTICLE_2_1_spark|Alpha=0.5 t3 f7",
                                                      "PARTICLE_2_2_smoke|Alpha=0.5 t3 f7"}));

    Manager().UnloadParticleLayout(1);
    // Numbers start at 1, so 0 and negative ones name no instance and are ignored.
    Manager().UnloadParticleLayout(0);
    Manager().UnloadParticleLayout(-2);
    EXPECT_EQ(Manager().GetLayoutWidgets("PARTICLE_1"), nullptr);
    // The number set free by unloading instance 1 is not given out again, so an old number held
    // somewhere cannot come to mean another instance.
    EXPECT_EQ(Manager().LoadParticleLayout(), 3);
    Manager().LoadLayout(Write("screen\\keep\\layout.xml", LayoutXml(WidgetXml("class=\"TestWidget\" name=\"kept\""))), true);
    Manager().UnloadAllParticleLayouts();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Screen", "kept"}));
    // The one entry left is the ordinary layout.
    EXPECT_EQ(Manager().m_mapLayouts.size(), 1u);

    // A broken particle file gives 0; a malformed one unloads everything.
    Write(HX_PARTICLE_LAYOUT_FILE, "<WidgetLayout");
    // This file fails before its root is read, so "kept" stays. The next one has a property
    // without a value, which is the kind of failure that unloads everything.
    EXPECT_EQ(Manager().LoadParticleLayout(), 0);
    EXPECT_NE(Find("kept"), nullptr);
    Write(HX_PARTICLE_LAYOUT_FILE, LayoutXml("  <Widget class=\"Particle Source\" name=\"p\"><Text /></Widget>\n"));
    EXPECT_EQ(Manager().LoadParticleLayout(), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"Screen"});
}

TEST_F(LayoutManagerTest, LayersScrollInProportionToTheirWidth)
{
    m_screen->SetValueByName("Layer0Width", "1024", 0);
    m_screen->SetValueByName("Layer1Width", "1536", 0);
    m_screen->SetValueByName("Layer2Width", "2048", 0);
    m_screen->SetValueByName("Layer4Width", "-5000", 0);
    EXPECT_EQ(Manager().GetWidestLayer(), 2);
    // A negative width counts as 0, and so does the width of layer 11, for which none was set.
    EXPECT_EQ(Manager().GetLayerWidth(4), 0);
    EXPECT_EQ(Manager().GetLayerWidth(11), 0);
    EXPECT_EQ(Manager().GetScrollRange(), 1024);

    TestWidget* w = Make("w");
    w->SetValueByName("Layer", "2", 0);
    w->SetValueByName("Left", "600", 0);
    // Each layer moves by the position times its own spare width over the range. At 512 of 1024,
    // layer 1 moves 512 * (1536 - 1024) / 1024 = 256 and layer 2 moves 512. Positions are held
    // between 0 and the range, so -10 acts as 0 and 5000 as 1024.
    const struct {
        float position;
        float offset1, offset2;
    } cases[] = {{512, -256, -512}, {-10, 0, 0}, {5000, -512, -1024}, {1024, -512, -1024}};
    for (const auto& c : cases) {
        Manager().SetScrollPosition(c.position);
        // Layer 0 is exactly as wide as the view and has nothing to scroll.
        EXPECT_FLOAT_EQ(Manager().m_fLayerOffsetX[0], 0.0f) << c.position;
        EXPECT_FLOAT_EQ(Manager().m_fLayerOffsetX[1], c.offset1) << c.position;
        EXPECT_FLOAT_EQ(Manager().m_fLayerOffsetX[2], c.offset2) << c.position;
        // A widget follows its layer: at position 512 the one at 600 is drawn at 600 - 512 = 88.
        EXPECT_FLOAT_EQ(w->m_fX, 600.0f + c.offset2) << c.position;
    }

    // The same widest width twice: the first layer wins. All 0: nothing scrolls.
    m_screen->SetValueByName("Layer1Width", "2048", 0);
    EXPECT_EQ(Manager().GetWidestLayer(), 1);
    for (int layer = 0; layer < 10; ++layer)
        m_screen->SetIntByName("Layer" + std::to_string(layer) + "Width", 0, 0);
    EXPECT_EQ(Manager().GetWidestLayer(), 0);
    // Layers narrower than the view give a range of 0, not a negative one. The scroll after this
    // must then leave the offsets at 0 and not divide by the range.
    EXPECT_EQ(Manager().GetScrollRange(), 0);
    Manager().SetScrollPosition(300.0f);
    for (float offset : Manager().m_fLayerOffsetX)
        EXPECT_EQ(offset, 0.0f);

    // Without a screen there are no widths at all.
    Manager().RemoveWidget(HX_SCREEN_NAME);
    EXPECT_EQ(Manager().GetLayerWidth(0), 0);
}

TEST_F(LayoutManagerTest, LayerRectanglesResetOnlyForRealLayers)
{
    Manager().m_rcLayers.fill(Vyrn::Rect(1, 1, 1, 1));
    // The layers are numbered 0 to 11. These two lie just outside, and neither may touch a
    // rectangle.
    Manager().ResetLayerRect(12);
    Manager().ResetLayerRect(-1);
    for (const Vyrn::Rect& r : Manager().m_rcLayers)
        EXPECT_EQ(r, Vyrn::Rect(1, 1, 1, 1));
    Manager().ResetLayerRect(10);
    // The default rectangle is 1360 wide and centred on the 1024 wide play field: (1360 - 1024) /
    // 2 = 168 on either side.
    EXPECT_EQ(Manager().m_rcLayers[10], Vyrn::Rect(-168, 0, 1360, 768));
    Manager().ResetAllLayerRects();
    EXPECT_EQ(Manager().m_rcLayers[0], Vyrn::Rect(-168, 0, 1360, 768));
}

TEST_F(LayoutManagerTest, SetsOnePropertyOnAWholeLayoutAndRenamesOnlyToFreeNames)
{
    const std::string file = Write("screen\\s\\layout.xml",
        LayoutXml(WidgetXml("class=\"TestWidget\" name=\"a\"") + WidgetXml("class=\"TestWidget\" name=\"b\"")));
    ASSERT_TRUE(Manager().LoadLayout(file, true));
    SetWidgetsProperty(Manager().GetLayoutWidgets(file), "Visible", "0");
    // A null set is accepted, so the result of GetLayoutWidgets can be passed on even when the
    // layout is not loaded.
    SetWidgetsProperty(nullptr, "Visible", "0");
    EXPECT_FALSE(Find("a")->m_bVisible);
    EXPECT_FALSE(Find("b")->m_bVisible);

    TestWidget* a = Find("a");
    m_hooks.received.clear();
    // A taken new name and an unknown old name both fail before anything changes, and no message
    // goes out.
    EXPECT_FALSE(Manager().RenameWidget("a", "b"));
    EXPECT_FALSE(Manager().RenameWidget("ghost", "c"));
    EXPECT_TRUE(m_hooks.received.empty());
    EXPECT_EQ(Find("a"), a);
    EXPECT_TRUE(Manager().RenameWidget("a", "c"));
    // The widget is the same object under a new key, so pointers to it stay good. The widget it
    // wraps takes the new name too, and the layout's set still holds it.
    EXPECT_EQ(Find("c"), a);
    EXPECT_EQ(Find("a"), nullptr);
    EXPECT_STREQ(static_cast<hxWidget*>(a)->GetName(), "c");
    EXPECT_EQ(a->GetWidget()->GetName(), "c");
    EXPECT_EQ(m_hooks.Codes(), std::vector<int32_t>{HXE_WIDGET_RENAMED});
    EXPECT_EQ(Manager().FindLayoutOfWidget("c"), file);
}

// The same base fixture with a window 1360 wide in place of its default.
class WideLayoutManagerTest : public LayoutFixture {
protected:
    WideLayoutManagerTest() : LayoutFixture(1360) {}
};

TEST_F(WideLayoutManagerTest, MouseXIsInPlayFieldCoordinates)
{
    // The play field starts (1360 - 1024) / 2 = 168 to the right of the window's edge, so 200 in
    // the window is 200 - 168 = 32 in the field.
    m_app.m_manager.m_iMouseX = 200;
    EXPECT_EQ(GetMouseX(), 32);
}

} // namespace
