// The game's view of XML documents: elements named by XmlElementRef, none where nothing is, and a
// document written exactly as the parser's own writer writes it (the profiles' bytes depend on it).
#include "files/XmlDocument.h"

#include <gtest/gtest.h>

#include <string>

#include "files/XmlTestAccess.h"

namespace {

// Builds the same document twice, through XmlDocument and directly with TinyXML, and compares the
// printed text, so a difference in attribute order, number format or layout shows up.
TEST(XmlDocumentTest, WritesTheDocumentAsTheParsersOwnWriterDoes)
{
    XmlDocument doc;
    doc.AppendDeclaration();
    XmlElementRef root = doc.AppendElement("GameApp");
    root.SetAttribute("version", 30);
    root.SetAttribute("stateStr", std::string("STATE_SCREEN_1_1"));
    XmlElementRef part = root.AppendChild("Screen_1_1_State");
    part.AppendChild("Screen_1_1").SetAttribute("m_bTentPut", "1");
    part.AppendChild("HintWindow").SetDoubleAttribute("HintBoxTime", -2.5);
    // Replacing must keep the attribute's place: version stays ahead of stateStr, as in the
    // expected document, where it is set to 31 from the start.
    root.SetAttribute("version", 31); // replaced where it stands

    TiXmlDocument expected;
    // LinkEndChild hands the node over to its new parent, which deletes it, so none of the nodes
    // created here is freed by hand.
    expected.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    auto* e = new TiXmlElement("GameApp");
    e->SetAttribute("version", 31);
    e->SetAttribute("stateStr", "STATE_SCREEN_1_1");
    auto* p = new TiXmlElement("Screen_1_1_State");
    auto* scene = new TiXmlElement("Screen_1_1");
    scene->SetAttribute("m_bTentPut", "1");
    p->LinkEndChild(scene);
    auto* window = new TiXmlElement("HintWindow");
    window->SetDoubleAttribute("HintBoxTime", -2.5);
    p->LinkEndChild(window);
    e->LinkEndChild(p);
    expected.LinkEndChild(e);
    EXPECT_EQ(doc.Print(), PrintTinyXml(expected));
    // A search backwards from position 0 can match just at the start, so this tests that the given
    // prefix comes directly before the declaration.
    EXPECT_EQ(doc.Print("<?x ?>\n").rfind("<?x ?>\n<?xml", 0), 0u);
}

TEST(XmlDocumentTest, ReadsChildrenAttributesAndNumbersAsTheParserDoes)
{
    XmlDocument doc;
    std::string error;
    // The numbers test lenient reading: "12x" gives 12 because reading stops at the first
    // character that does not fit, " -3" skips its blank, and "x1" holds no leading number and
    // fails.
    const std::string text = "<a n=\"12x\" m=\" -3\" w=\"x1\"><b i=\"1\"/><c/><b i=\"2\"/></a>";
    ASSERT_TRUE(doc.Parse(text, "t.xml", &error)) << error;
    XmlElementRef a = doc.FirstElement("a");
    ASSERT_TRUE(a);
    EXPECT_STREQ(a.Name(), "a");
    EXPECT_EQ(a.Row(), 1);
    int value = 7;
    EXPECT_TRUE(a.ReadInt("n", &value));
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(a.ReadInt("m", &value));
    EXPECT_EQ(value, -3);
    value = 7;
    EXPECT_FALSE(a.ReadInt("w", &value));
    EXPECT_FALSE(a.ReadInt("missing", &value));
    EXPECT_EQ(value, 7) << "untouched when there is no number";

    std::string order;
    // Walking by name has to step over the c element between the two b elements; joining their
    // values gives "12" and so proves the order too.
    for (XmlElementRef b = a.FirstChildElement("b"); b; b = b.NextSiblingElement("b"))
        order += b.Attribute("i");
    EXPECT_EQ(order, "12");
    EXPECT_STREQ(a.FirstChildElement().NextSiblingElement().Name(), "c");
    EXPECT_EQ(a.FirstChildElement("c").Parent(), a);
    EXPECT_FALSE(a.Parent()) << "the document is no element";
    EXPECT_TRUE(a.HasChildren());
    EXPECT_FALSE(a.FirstChildElement("c").HasChildren());

    // Parses into the document that still holds the good text. The failure must name the source in
    // the error and leave no elements behind, so references from the first parse are not used
    // after this.
    EXPECT_FALSE(doc.Parse("<a><b></a>", "bad.xml", &error));
    EXPECT_NE(error.find("bad.xml"), std::string::npos);
    EXPECT_FALSE(doc.HasChildren()) << "a document that fails to parse is empty";
}

TEST(XmlDocumentTest, NoElementReadsNothingAndTakesNoWrites)
{
    // A reference made from nullptr stands for a missing element. Reads on it give an empty name
    // or nothing and writes have no effect, so calls can be chained without a check after each
    // step.
    const XmlElementRef none = nullptr;
    EXPECT_FALSE(none);
    EXPECT_EQ(none, XmlElementRef());
    EXPECT_STREQ(none.Name(), "");
    EXPECT_EQ(none.Attribute("a"), nullptr);
    EXPECT_FALSE(none.FirstChildElement("a"));
    EXPECT_FALSE(none.NextSiblingElement());
    XmlElementRef writable = none;
    EXPECT_FALSE(writable.AppendChild("a"));
    writable.SetAttribute("a", 1);
    writable.Clear();

    XmlDocument doc;
    XmlElementRef root = doc.AppendElement("Root");
    XmlElementRef kept = root.AppendChild("Kept");
    XmlElementRef other = doc.AppendElement("Other").AppendChild("Child");
    root.RemoveChild(other); // not root's child: left where it is
    // Removing a missing element is accepted and changes nothing.
    root.RemoveChild(none);
    EXPECT_EQ(doc.FirstElement("Other").FirstChildElement("Child"), other);
    root.RemoveChild(kept);
    EXPECT_FALSE(root.HasChildren());
    // Clear has to take nested elements along, so a child with a child of its own is added first.
    root.AppendChild("A").AppendChild("B");
    root.Clear();
    EXPECT_FALSE(root.HasChildren());
}

TEST(XmlDocumentTest, AGameDocumentCarriesTheParsersOwnElements)
{
    // The element lives on the stack, so the reference must merely point at it and not own it.
    TiXmlElement parent("Scene");
    XmlElementRef ref = xmltest::Ref(parent);
    ref.AppendChild("State").SetAttribute("m_iCurState", 3);
    ASSERT_NE(parent.FirstChildElement("State"), nullptr);
    // The number was written as an integer, and the parser's own element gives it back as the text
    // "3".
    EXPECT_STREQ(parent.FirstChildElement("State")->Attribute("m_iCurState"), "3");
    EXPECT_EQ(xmltest::Raw(ref), &parent);
}

} // namespace
