/*
 * Checks the descriptor parser at three levels: text cut into tokens, tokens resolved against
 * defines, and whole files loaded through LoadDescriptor. A recording subclass overrides the
 * command and error hooks, so a test runs some text and then compares the log with the expected
 * one. The resolve tests share a fixture holding four defines. The file tests write into a data
 * tree and build the file index before they load. Positions must be logged while a command is
 * running, because the parser resets them once loading ends.
 */
#include "render/DescParser.h"

#include "core/VyrnUtil.h"
#include "files/DataTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Vyrn::DataElement;
using Vyrn::DescParser;
using Vyrn::ListDataElement;
using Vyrn::SingleDataElement;

// Runs every command by writing it down; "Fail" fails, "Define name value" stores the raw value.
class RecordingParser : public DescParser {
public:
    // One handled command: the line it starts on and its token list as text. The defaulted
    // comparison lets a test match a whole vector of these with a single EXPECT_EQ.
    struct Seen {
        int32_t line;
        std::string tokens;
        bool operator==(const Seen&) const = default;
    };

    // Logs before it decides on a result, so a failing command still shows up in seen;
    // FirstFailureStopsTheFileWithLineAndCommand counts on that.
    bool HandleCommand(ListDataElement* command) override
    {
        // Upper-casing makes the name match in any case: "fail now" reaches the FAIL branch. At(0)
        // relies on a first token being there; the token table checks that blank text and a
        // leading list never get this far.
        const std::string name = ToUpper(ElementToText(command->At(0)));
        seen.push_back({m_iCommandLine, ElementToText(command)});
        rawTexts.push_back(m_strCommand);
        if (name == "FAIL")
            return Error("Boom");
        // The size counts the command name, so 3 means name, key and value. The value is
        // duplicated because the element itself still belongs to the command list.
        if (name == "DEFINE" && command->Size() == 3)
            SetDefine(ElementToText(command->At(1)), command->At(2)->Duplicate());
        return true;
    }
    // Stores the message together with the line and command of the moment, for example "Boom @3
    // [Fail\nnow]", then lets the base class do its own handling and supply the result.
    bool Error(const std::string& text) override
    {
        errors.push_back(text + " @" + std::to_string(m_iCommandLine) + " [" + m_strCommand + "]");
        return DescParser::Error(text);
    }

    std::vector<Seen> seen;
    std::vector<std::string> rawTexts;
    std::vector<std::string> errors;
};

// Found by GoogleTest through argument-dependent lookup, so a failed comparison prints line and
// tokens instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const RecordingParser::Seen& s)
{
    return os << "{" << s.line << ", \"" << s.tokens << "\"}";
}

// A command list built from tokens, the way the tokenizer would hand it over.
ListDataElement Tokens(RecordingParser& parser, const std::string& text)
{
    // The result always has an outer list: "(1 2)" gives a list whose At(0) is the list (1, 2),
    // which is why callers pass At(0) on. EXPECT is used because GoogleTest's ASSERT macros need a
    // function returning void.
    ListDataElement list;
    EXPECT_TRUE(parser.Tokenize(text, &list, false)) << text;
    return list;
}

TEST(DescParserTest, CommandsAreCutIntoTokensAndNestedLists)
{
    struct Case {
        const char* text;
        const char* tokens; // what the command handler sees, or "" when it must not run
        const char* error;  // "" when the command succeeds
    };
    // Spaces, tabs, line breaks and commas all separate tokens, and runs of them add no empty
    // ones. A list may follow another list directly, as in "(1)(2)x", but not a word, as in
    // "abc(1)". Quotes stay on the token, while a backslash escape is already resolved. Blank text
    // succeeds without running a command.
    const Case cases[] = {
        {"Cmd (1 2 (3, 4))", "(Cmd, (1, 2, (3, 4)))", ""},
        {"Cmd a,b\tc\nd", "(Cmd, a, b, c, d)", ""},
        {"Cmd ,, a ,", "(Cmd, a)", ""},
        {"Cmd a\\ b", "(Cmd, a b)", ""},
        {"Cmd a\\(b\\)", "(Cmd, a(b))", ""},
        {"Cmd 'x; (y)' \"it's\"", "(Cmd, 'x; (y)', \"it's\")", ""},
        {"Cmd 'say \"hi\"'", "(Cmd, 'say \"hi\"')", ""},
        {"Cmd 'It\\'s'", "(Cmd, 'It's')", ""},
        {"Cmd (1)(2)x", "(Cmd, (1), (2), x)", ""},
        {"Cmd ()", "(Cmd, ())", ""},
        {"  \t\n ,", "", ""},
        {"Cmd abc(1)", "", "Unexpected List Start"},
        {"Cmd 1 2)", "", "Unexpected List End"},
        {"Cmd (1 2", "", "Unterminated List"},
        {"Cmd ((1) 2", "", "Unterminated List"},
        {"(1 2) Cmd", "", "Missing Command"},
        {"Cmd 'a b", "", "Unterminated Single Quotes"},
        {"Cmd \"a b", "", "Unterminated Double Quotes"},
        {"Cmd 'a \"b", "", "Unterminated Single Quotes"},
    };
    for (const Case& c : cases) {
        // A new parser for each case keeps an earlier error or logged command out of the next
        // check.
        RecordingParser parser;
        const bool ok = parser.ExecuteCommandText(c.text);
        EXPECT_EQ(ok, std::string(c.error).empty()) << c.text;
        EXPECT_EQ(parser.m_strError, c.error) << c.text;
        if (std::string(c.tokens).empty()) {
            EXPECT_TRUE(parser.seen.empty()) << c.text;
        } else {
            ASSERT_EQ(parser.seen.size(), 1u) << c.text;
            EXPECT_EQ(parser.seen[0].tokens, c.tokens) << c.text;
        }
    }
}

TEST(DescParserTest, DeeplyNestedListsAreRefusedWithoutRecursingForEver)
{
    RecordingParser parser;
    // None of the lists is closed, yet the expected error is about depth and not "Unterminated
    // List": the limit has to act on the way in, before the recursion uses up the stack.
    EXPECT_FALSE(parser.ExecuteCommandText("Cmd " + std::string(100000, '(')));
    EXPECT_EQ(parser.m_strError, "List Nested Too Deeply");
    EXPECT_TRUE(parser.seen.empty());
}

TEST(DescParserTest, FailingCommandResultIsPassedOn)
{
    RecordingParser parser;
    EXPECT_FALSE(parser.ExecuteCommandText("fail now"));
    EXPECT_EQ(parser.m_strError, "Boom");
}

TEST(DescParserTest, LiteralTokensAndQuoteStripping)
{
    // The first character separates these cases: a digit, a sign or a quote makes a literal,
    // whatever follows, so "9x" and "-a" count. Empty text, a dot, an underscore and "#" do not.
    for (const char* literal : {"0", "9x", "-a", "+", "'q'", "\"q\""})
        EXPECT_TRUE(DescParser::IsLiteralToken(literal)) << literal;
    for (const char* word : {"", "abc", "_1", ".5", "#5"})
        EXPECT_FALSE(DescParser::IsLiteralToken(word)) << word;

    struct Case {
        const char* token;
        const char* text;
    };
    // Stripping applies when the token begins with a quote, and then to that kind of quote
    // throughout: a pair becomes one, a lone one is dropped. In 'It''s' the outer two vanish and
    // the pair leaves It's; a token of just two quotes is itself a pair and leaves one. "a'b'"
    // begins with a letter and stays as it is.
    const Case cases[] = {
        {"'It''s'", "It's"},  {"''", "'"},           {"'a'b", "ab"},     {"abc", "abc"},
        {"\"x\"\"y\"", "x\"y"}, {"'say \"hi\"'", "say \"hi\""}, {"a'b'", "a'b'"}, {"'", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescParser::StripQuotes(c.token), c.text) << c.token;
}

class DescParserResolveTest : public ::testing::Test {
protected:
    // Defines two single values and two lists. The font keeps its quotes in the define, which lets
    // the tests show where they are removed.
    void SetUp() override
    {
        parser.SetDefine("MyFont", new SingleDataElement("'Arial Bold'"));
        parser.SetDefine("Size", new SingleDataElement("12"));
        // At(0) picks the inner list out of the outer one. It is duplicated because the local list
        // is destroyed when SetUp returns, while the define has to last for the whole test.
        ListDataElement list = Tokens(parser, "(1 0x10 -3)");
        parser.SetDefine("Numbers", list.At(0)->Duplicate());
        ListDataElement nested = Tokens(parser, "((1 2) 3)");
        parser.SetDefine("Nested", nested.At(0)->Duplicate());
    }

    RecordingParser parser;
};

TEST_F(DescParserResolveTest, NamesAreLookedUpWithoutRegardToCase)
{
    // Checked first because two failed lookups would also compare equal below. Equal pointers mean
    // both spellings reach the same stored element, not separate copies.
    ASSERT_NE(parser.Dereference("myfont"), nullptr);
    EXPECT_EQ(parser.Dereference("myfont"), parser.Dereference("MYFONT"));
    EXPECT_EQ(parser.Dereference("unknown"), nullptr);
}

TEST_F(DescParserResolveTest, ListsResolveNamesAndUnquoteTexts)
{
    ListDataElement command = Tokens(parser, "(myfont 'It''s' 7 size (numbers))");
    ListDataElement out;
    ASSERT_TRUE(parser.ResolveList(static_cast<ListDataElement*>(command.At(0)), &out));
    // A literal loses its quotes, but a define is inserted as stored, so 'Arial Bold' keeps them.
    // The name in (numbers) is replaced by a whole list inside the list that held it, hence the
    // double brackets.
    EXPECT_EQ(DescParser::ElementToText(&out), "('Arial Bold', It's, 7, 12, ((1, 0x10, -3)))");

    ListDataElement bad = Tokens(parser, "(1 Nowhere)");
    EXPECT_FALSE(parser.ResolveList(static_cast<ListDataElement*>(bad.At(0)), &out));
    EXPECT_EQ(parser.m_strError, "Unable to Dereference \"Nowhere\"");
}

TEST_F(DescParserResolveTest, StringsComeFromTokensOrSingleDefines)
{
    struct Case {
        const char* token;
        const char* text;
    };
    // An unknown name falls back to its own text here, unlike in ResolveList, where it is an
    // error. A list, or the name of one, gives an empty string.
    const Case cases[] = {
        {"myfont", "Arial Bold"}, {"'x''y'", "x'y"}, {"plain", "plain"}, {"size", "12"},
        {"numbers", ""},          {"(1 2)", ""},
    };
    for (const Case& c : cases) {
        ListDataElement tokens = Tokens(parser, c.token);
        EXPECT_EQ(parser.ResolveToString(tokens.At(0)), c.text) << c.token;
    }
}

TEST_F(DescParserResolveTest, StringAndNumberListsFromListsOrListDefines)
{
    std::vector<std::string> strings;
    ListDataElement a = Tokens(parser, "('a' size b2)");
    EXPECT_FALSE(parser.ResolveToStrings(a.At(0), strings));
    EXPECT_EQ(parser.m_strError, "Unable to Dereference \"b2\"");

    ListDataElement b = Tokens(parser, "('a b' size \"c\")");
    ASSERT_TRUE(parser.ResolveToStrings(b.At(0), strings));
    EXPECT_EQ(strings, (std::vector<std::string>{"a b", "12", "c"}));

    std::vector<int32_t> ints;
    ListDataElement named = Tokens(parser, "NUMBERS");
    ASSERT_TRUE(parser.ResolveToInts(named.At(0), ints));
    // The hexadecimal token 0x10 is read as 16.
    EXPECT_EQ(ints, (std::vector<int32_t>{1, 16, -3}));

    // The message from the failed "b2" lookup has to go first, or the empty check below would not
    // speak for this call.
    parser.m_strError.clear();
    ListDataElement single = Tokens(parser, "size");
    EXPECT_FALSE(parser.ResolveToStrings(single.At(0), strings));
    EXPECT_EQ(parser.m_strError, "") << "a name of a single value fails without a message";

    // Its first element is the list (1, 2), which cannot become a string. The vector still held
    // three texts from the earlier success, so finding it empty shows that a failed call does not
    // leave old results behind.
    ListDataElement nested = Tokens(parser, "nested");
    EXPECT_FALSE(parser.ResolveToStrings(nested.At(0), strings));
    EXPECT_TRUE(strings.empty());

    ListDataElement undefined = Tokens(parser, "nothing");
    EXPECT_FALSE(parser.ResolveToInts(undefined.At(0), ints));
    EXPECT_EQ(parser.m_strError, "Unable to Dereference \"nothing\"");

    // A fraction is refused for integers, not cut down to 2.
    ListDataElement notInt = Tokens(parser, "(1 2.5)");
    EXPECT_FALSE(parser.ResolveToInts(notInt.At(0), ints));

    std::vector<double> doubles;
    ListDataElement fractions = Tokens(parser, "(1 0.5 -2 size)");
    ASSERT_TRUE(parser.ResolveToDoubles(fractions.At(0), doubles));
    EXPECT_EQ(doubles, (std::vector<double>{1.0, 0.5, -2.0, 12.0}));
    ListDataElement notNumber = Tokens(parser, "(1 x5)");
    // Defined after the tokens were cut, which works because names are looked up when resolving.
    // The failure therefore comes from "abc" not being a number, not from a missing define.
    parser.SetDefine("x5", new SingleDataElement("abc"));
    EXPECT_FALSE(parser.ResolveToDoubles(notNumber.At(0), doubles));
}

TEST_F(DescParserResolveTest, ListsComeFromListsOrTheNamesOfLists)
{
    ListDataElement out;
    ListDataElement named = Tokens(parser, "nested");
    ASSERT_TRUE(parser.ResolveToList(named.At(0), &out));
    EXPECT_EQ(DescParser::ElementToText(&out), "((1, 2), 3)");

    ListDataElement literal = Tokens(parser, "((size) 'q')");
    // Names inside a literal list are resolved at every depth shown: (size) becomes (12), and 'q'
    // loses its quotes.
    ASSERT_TRUE(parser.ResolveToList(literal.At(0), &out));
    EXPECT_EQ(DescParser::ElementToText(&out), "((12), q)");

    parser.m_strError.clear();
    // All three fail silently, even the undefined name, which ResolveToInts reports with a
    // message.
    for (const char* token : {"size", "nothing", "5"}) {
        ListDataElement t = Tokens(parser, token);
        EXPECT_FALSE(parser.ResolveToList(t.At(0), &out)) << token;
    }
    EXPECT_EQ(parser.m_strError, "");
}

TEST(DescParserDataTest, CopiesAreDeepAndAssignmentReplaces)
{
    RecordingParser parser;
    ListDataElement source = Tokens(parser, "a (b (c))");
    ListDataElement copy(source);
    // The cast holds because the first token is the plain word "a". Changing the source after the
    // copy would show through if the two shared elements.
    static_cast<SingleDataElement*>(source.At(0))->m_strValue = "changed";
    EXPECT_EQ(DescParser::ElementToText(&copy), "(a, (b, (c)))");

    // Starts with three elements against two in the copy, so leftovers from an incomplete
    // replacement would be visible.
    ListDataElement target = Tokens(parser, "x y z");
    target = copy;
    EXPECT_EQ(DescParser::ElementToText(&target), "(a, (b, (c)))");
    // Duplicate returns a raw pointer that the caller must delete.
    std::unique_ptr<DataElement> dup(target.Duplicate());
    EXPECT_TRUE(dup->m_bIsList);
    EXPECT_EQ(DescParser::ElementToText(dup.get()), "(a, (b, (c)))");
}

// ---- Reading whole files ----

class DescParserFileTest : public ::testing::Test {
protected:
    // Writes the same file anew on each call and rebuilds the index before loading, so one test
    // can run many texts. Returns what LoadDescriptor returns.
    bool Load(const std::string& text)
    {
        tree.Write("fonts\\test.txt", text);
        BuildFileIndex(tree.Root());
        return parser.LoadDescriptor("fonts\\test.txt");
    }

    DataTree tree;
    RecordingParser parser;
};

TEST_F(DescParserFileTest, CommandsCommentsAndLineNumbers)
{
    using Seen = RecordingParser::Seen;
    struct Case {
        const char* file;
        std::vector<Seen> seen;
    };
    const Case cases[] = {
        {"Define A 5; # note\nB", {{1, "(Define, A, 5)"}, {2, "(B)"}}},
        {"Define A #5;", {{1, "(Define, A, #5)"}}},
        {"# whole line\n  #indented comment ; not a command\nX 1;", {{3, "(X, 1)"}}},
        {"\n\n  Cmd a\n\n   b;\nNext", {{3, "(Cmd, a, b)"}, {6, "(Next)"}}},
        {"A 1;\r\nB 2\r\n", {{1, "(A, 1)"}, {2, "(B, 2)"}}},
        {"A 1; B 2;C 3", {{1, "(A, 1)"}, {1, "(B, 2)"}, {1, "(C, 3)"}}},
        {"Cmd 'a;b' \"c;d\";", {{1, "(Cmd, 'a;b', \"c;d\")"}}},
        {"Cmd 'a\n  # hidden\nb';", {{1, "(Cmd, 'a\nb')"}}},
        {"Cmd 'It\\'s' \"\\\\\";", {{1, "(Cmd, 'It's', \"\\\")"}}},
        {"Cmd a\\ b;", {{1, "(Cmd, a b)"}}},
        {";;  ;\n;", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // Only seen is cleared, since no case here may add an error.
        parser.seen.clear();
        EXPECT_TRUE(Load(c.file)) << c.file;
        EXPECT_EQ(parser.seen, c.seen) << c.file;
        EXPECT_TRUE(parser.errors.empty()) << c.file;
        EXPECT_EQ(parser.m_iCommandLine, 0);
        EXPECT_EQ(parser.m_strCommand, "");
    }
}

TEST_F(DescParserFileTest, CommandTextKeepsLineBreaksAndEscapes)
{
    ASSERT_TRUE(Load("  Cmd 1\n\t 2 'x\\'y';"));
    ASSERT_EQ(parser.rawTexts.size(), 1u);
    // Indentation and the closing semicolon are gone, but the line break and the backslash remain:
    // m_strCommand holds the text before escapes are resolved.
    EXPECT_EQ(parser.rawTexts[0], "Cmd 1\n2 'x\\'y'");
}

TEST_F(DescParserFileTest, FirstFailureStopsTheFileWithLineAndCommand)
{
    EXPECT_FALSE(Load("A 1;\n\n  Fail\n  now;\nB 2;"));
    // Two entries, A and Fail, show that B never ran.
    ASSERT_EQ(parser.seen.size(), 2u);
    EXPECT_EQ(parser.seen[1], (RecordingParser::Seen{3, "(Fail, now)"}));
    ASSERT_EQ(parser.errors.size(), 1u);
    EXPECT_EQ(parser.errors[0], "Boom @3 [Fail\nnow]");
    EXPECT_EQ(parser.m_strError, "Boom");
    EXPECT_EQ(parser.m_iCommandLine, 0);
    EXPECT_EQ(parser.m_strCommand, "");
}

TEST_F(DescParserFileTest, SyntaxErrorsNameTheCommandLine)
{
    struct Case {
        const char* file;
        const char* error;
    };
    // A semicolon ends a command even inside an open list, so the first case reports just "B (1
    // 2". An open quote swallows semicolons and line breaks instead, and its command runs on to
    // the end of the file.
    const Case cases[] = {
        {"A 1;\nB (1 2;\nC;", "Unterminated List @2 [B (1 2]"},
        {"A 1;\n\nB x(1);", "Unexpected List Start @3 [B x(1)]"},
        {"B 1);", "Unexpected List End @1 [B 1)]"},
        {"A;\n(x) B;", "Missing Command @2 [(x) B]"},
        {"A;\nB 'open", "Unterminated Single Quotes @2 [B 'open]"},
        {"A;\nB \"open;\nC;", "Unterminated Double Quotes @2 [B \"open;\nC;]"},
    };
    for (const Case& c : cases) {
        parser.errors.clear();
        EXPECT_FALSE(Load(c.file)) << c.file;
        // Exactly one error per file: a syntax error must reach Error once and end the load.
        ASSERT_EQ(parser.errors.size(), 1u) << c.file;
        EXPECT_EQ(parser.errors[0], c.error) << c.file;
    }
}

TEST_F(DescParserFileTest, ErrorIsClearedByTheNextLoad)
{
    EXPECT_FALSE(Load("Fail;"));
    EXPECT_EQ(parser.m_strError, "Boom");
    // Uses the same parser as the failed load, so the empty message can only come from the new
    // load resetting it.
    EXPECT_TRUE(Load("Fine;"));
    EXPECT_EQ(parser.m_strError, "");
}

TEST_F(DescParserFileTest, MissingFileFailsWithoutMessage)
{
    BuildFileIndex(tree.Root());
    // A missing file is told by the return value alone; Error is not called.
    EXPECT_FALSE(parser.LoadDescriptor("fonts\\none.txt"));
    EXPECT_TRUE(parser.errors.empty());
    EXPECT_EQ(parser.m_strError, "");
}

TEST_F(DescParserFileTest, AbsolutePathsOpenOnlyInsideTheBaseFolder)
{
    tree.Write("fonts/abs.txt", "Abs 1;");
    BuildFileIndex(tree.Root());

    // The base folder in another case and with the other separator still matches.
    std::string base = gBaseFolder;
    for (char& ch : base) {
        if (ch == '\\')
            ch = '/';
        else if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    }
    for (const std::string& path : {gBaseFolder + "fonts\\abs.txt", base + "FONTS/ABS.TXT"}) {
        parser.seen.clear();
        EXPECT_TRUE(parser.LoadDescriptor(path)) << path;
        EXPECT_EQ(parser.seen.size(), 1u) << path;
    }

    std::string name;
    // A relative name passes through unchanged.
    EXPECT_TRUE(Vyrn::DescriptorDataName("fonts\\a.txt", name));
    EXPECT_EQ(name, "fonts\\a.txt");
    const std::string saved = gBaseFolder;
    // Replaces the global base folder for the next checks. They use EXPECT, so a failure still
    // reaches the line that restores it for later tests.
    gBaseFolder = "C:\\Game\\";
    // Case and separators are ignored when matching the base, but the remainder keeps the caller's
    // spelling: "Fonts\a.txt".
    EXPECT_TRUE(Vyrn::DescriptorDataName("c:/game/Fonts\\a.txt", name));
    EXPECT_EQ(name, "Fonts\\a.txt");
    // Covers another drive, a path shorter than the base, a folder that merely begins with the
    // same letters ("Games" against "Game\"), and a path without a drive.
    for (const char* outside : {"D:\\Game\\fonts\\a.txt", "C:\\Gam", "C:\\Games\\fonts\\a.txt", "/tmp/a.txt"})
        EXPECT_FALSE(Vyrn::DescriptorDataName(outside, name)) << outside;
    gBaseFolder = saved;

    // An absolute path outside the data folder does not open some other file by its length.
    parser.seen.clear();
    EXPECT_FALSE(parser.LoadDescriptor("/elsewhere/" + std::string(gBaseFolder.size(), 'x') + "fonts\\abs.txt"));
    EXPECT_TRUE(parser.seen.empty());
    EXPECT_TRUE(parser.errors.empty());
}

} // namespace
