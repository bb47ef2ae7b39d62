/*
 * Runs an XML pull reader over short texts and compares what it returns with an expected list.
 * ReadAll turns a text held in memory into one line per element, closed by the error or "end", so
 * a whole reading is checked in one comparison. The type number opens a line: 1 start tag, 2 end
 * tag, 3 text, 4 instruction, 5 comment. The last test calls the reader step by step instead,
 * because it looks at the line number between elements and reads files from a data tree.
 */
#include "files/XmlReader.h"

#include "files/DataTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every element of a text as "type:value[section]{attributes}", and the error (or "end") last.
std::vector<std::string> ReadAll(const std::string& text, bool comments = false)
{
    XmlReader reader;
    reader.OpenBuffer(text, "test.xml");
    reader.SetReturnComments(comments);
    std::vector<std::string> out;
    XmlElement element;
    // The same element is filled again by each call, so attributes left over from a start tag
    // would show up in the line of its end tag.
    while (reader.NextElement(element)) {
        std::string line = std::to_string(element.m_type) + ":" + element.m_value + "[" + element.m_section + "]";
        if (!element.m_instruction.empty())
            line += "(" + element.m_instruction + ")";
        for (const auto& [name, value] : element.m_attributes)
            line += "{" + name + "=" + value + "}";
        out.push_back(line);
        // A reader that never reached the end would hang the run; after 101 elements the loop
        // gives up and the comparison fails instead.
        if (out.size() > 100)
            break;
    }
    // NextElement returns false both at the end and on an error; HasFailed tells the two apart.
    out.push_back(reader.HasFailed() ? "error: " + reader.GetErrorText() : "end");
    return out;
}

using Lines = std::vector<std::string>;

TEST(XmlReader, ElementsComeOneAtATimeWithTheirSection)
{
    // A start tag's section is the path of its parents, an end tag's includes the element itself:
    // Image starts in "Resources" and ends in "Resources/Image". The blanks between tags give no
    // text element.
    EXPECT_EQ(ReadAll("<Resources id=\"main\">\n  <Image path=\"a.png\"></Image>\n</Resources>"),
              (Lines{"1:Resources[]{id=main}", "1:Image[Resources]{path=a.png}", "2:Image[Resources/Image]",
                     "2:Resources[Resources]", "end"}));
    EXPECT_EQ(ReadAll(""), (Lines{"end"}));
    EXPECT_EQ(ReadAll("  \n\t "), (Lines{"end"}));
}

TEST(XmlReader, SelfClosingTagsGiveAStartAndAnEnd)
{
    const Lines expected = {"1:a[]{x=1}", "2:a[a]", "end"};
    for (const char* text : {"<a x=\"1\"/>", "<a x=\"1\" />", "<a x=1/>", "<a x = \"1\"/>"})
        EXPECT_EQ(ReadAll(text), expected) << text;
    EXPECT_EQ(ReadAll("<a/>"), (Lines{"1:a[]", "2:a[a]", "end"}));
    EXPECT_EQ(ReadAll("<r><a/><b/></r>"),
              (Lines{"1:r[]", "1:a[r]", "2:a[r/a]", "1:b[r]", "2:b[r/b]", "2:r[r]", "end"}));
}

TEST(XmlReader, AttributeValuesKeepQuotedSpacesAndTheLaterOfTwo)
{
    EXPECT_EQ(ReadAll("<a t=\" x <y> \" u=plain v=\"\" w=\"&lt;&amp;&gt;\"></a>"),
              (Lines{"1:a[]{t= x <y> }{u=plain}{v=}{w=<&>}", "2:a[a]", "end"}));
    EXPECT_EQ(ReadAll("<a x=\"1\" x=\"2\"></a>"), (Lines{"1:a[]{x=2}", "2:a[a]", "end"}));
    XmlReader reader;
    XmlElement element;
    EXPECT_TRUE(reader.AddAttribute(element, "k", "1"));
    // False reports that the name was already there, yet the new value still replaces the old one.
    EXPECT_FALSE(reader.AddAttribute(element, "k", "2"));
    EXPECT_EQ(element.m_attributes["k"], "2");
}

TEST(XmlReader, TextIsFoldedToOneLineWithSingleSpaces)
{
    EXPECT_EQ(ReadAll("<t>\n    first line\n\t  second   line  \n</t>"),
              (Lines{"1:t[]", "3:first line second line[t]", "2:t[t]", "end"}));
    // An unknown entity shrinks to its "&": "&bogus;" loses its name and semicolon.
    EXPECT_EQ(ReadAll("<t>a &amp; \"b\" &bogus; c</t>"), (Lines{"1:t[]", "3:a & \"b\" & c[t]", "2:t[t]", "end"}));
}

TEST(XmlReader, InstructionsAndComments)
{
    EXPECT_EQ(ReadAll("<?xml version=\"1.0\"?><!-- note --><a/>"),
              (Lines{"4:xml[]( version=\"1.0\")", "1:a[]", "2:a[a]", "end"}));
    EXPECT_EQ(ReadAll("<!-- a -- b --><a/>", true), (Lines{"5:!--[](a -- b )", "1:a[]", "2:a[a]", "end"}));
    // Without a blank after "<!--" it is a start tag named after its first characters.
    EXPECT_EQ(ReadAll("<!--x--><a/>"), (Lines{"1:!--x--[]", "1:a[!--x--]", "2:a[!--x--/a]", "end"}));
}

TEST(XmlReader, ErrorsStopTheReadingWithTheirMessage)
{
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"<a></b>", "End 'b' Doesn't Match Start 'a'"},
        {"</a>", "Unexpected End"},
        {"<a><</a>", "Unexpected '<'"},
        {"text>", "Unexpected '>'"},
        {">", "Unexpected '>'"},
        {"<a\x01>", "Illegal Character"},
        {"<a>\xC3\x28</a>", "Illegal Character"},
        {"<a", "Unexpected End of File"},
        {"<a>text", "Unexpected End of File"},
        {"<!-- open", "Unexpected End of File"},
    };
    // Just the last line is compared, so elements returned ahead of the error do not matter. In
    // "\xC3\x28" the first byte announces a two-byte UTF-8 character, but 0x28 cannot continue
    // one.
    for (const Case& c : cases) {
        const Lines lines = ReadAll(c.text);
        EXPECT_EQ(lines.back(), std::string("error: ") + c.error) << c.text;
    }
}

TEST(XmlReader, LinesAreCountedAndFilesReadThroughTheFileLayer)
{
    DataTree tree;
    // UTF-8 text comes back as the low 8 bits of each character: "été" in Latin-1.
    tree.Write("lists/res.xml", "\xEF\xBB\xBF<r>\n<a\n x=\"1\"/>\xC3\xA9t\xC3\xA9\n\n</q>");
    // UTF-16 with its byte-order mark.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("<r k=\"v\"/>")) {
        utf16 += c;
        utf16 += '\0';
    }
    tree.Write("lists/wide.xml", utf16);
    BuildFileIndex(tree.Root());

    XmlReader reader;
    EXPECT_FALSE(reader.OpenFile("lists\\missing.xml"));
    ASSERT_TRUE(reader.OpenFile("lists\\res.xml"));
    EXPECT_EQ(reader.GetFileName(), "lists\\res.xml");
    XmlElement element;
    ASSERT_TRUE(reader.NextElement(element));
    EXPECT_EQ(reader.GetCurrentLineNum(), 1);
    ASSERT_TRUE(reader.NextElement(element));
    EXPECT_EQ(element.m_value, "a");
    EXPECT_EQ(reader.GetCurrentLineNum(), 3);
    ASSERT_TRUE(reader.NextElement(element));
    EXPECT_EQ(element.m_type, XmlElement::TYPE_END);
    ASSERT_TRUE(reader.NextElement(element));
    // The bytes C3 A9 encode U+00E9, which is kept as the single byte E9.
    EXPECT_EQ(element.m_value, "\xE9t\xE9");
    EXPECT_FALSE(reader.NextElement(element));
    EXPECT_EQ(reader.GetErrorText(), "End 'q' Doesn't Match Start 'r'");
    EXPECT_EQ(reader.GetCurrentLineNum(), 5);

    // The reader has just failed; opening another file must clear that error, or the next call
    // could not return an element.
    ASSERT_TRUE(reader.OpenFile("lists\\wide.xml"));
    ASSERT_TRUE(reader.NextElement(element));
    EXPECT_EQ(element.m_value, "r");
    EXPECT_EQ(element.m_attributes["k"], "v");
}

} // namespace
