// The whole-game route solves its puzzles as a player does, from what the screen or the data draws:
// none of its sources names an answer the game keeps for itself. The answers are every table a scene
// class declares (read from the scene headers, so a new one is caught as it comes), the few single
// answers beside them, and the tables the older tests wrote down from the sample data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string TextOf(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The answers kept outside the scene headers' tables: where each is declared, so a renamed one shows.
struct Answer {
    const char* name;
    const char* declaredIn;
};
const std::vector<Answer> kSingleAnswers = {
    {"kStartRow", "scenes/location2/TScreen_2_6.h"},   {"kStartColumn", "scenes/location2/TScreen_2_6.h"},
    {"kExitRow", "scenes/location2/TScreen_2_6.h"},    {"kExitColumn", "scenes/location2/TScreen_2_6.h"},
    {"PathPoints", "tests/scenes/GameHarness.h"},      {"kLianaCuts", "tests/scenes/GameHarness.h"},
    {"kMosaicSlots", "tests/scenes/GameHarness.h"},    {"m_traectoryGames", "hogame/GameApp.h"},
    {"m_pBoxGame", "scenes/location1/TScreen_1_1.h"},
};

// Every table (an array) a scene class declares as a constant, by name, with the header it stands in.
std::map<std::string, std::string> SceneTables(const fs::path& root)
{
    static const std::regex table(R"((?:static|inline)\s+(?:inline\s+)?(?:constexpr|const)\s[^;(=]*?\b(\w+)\s*\[)");
    std::map<std::string, std::string> tables;
    for (const auto& entry : fs::recursive_directory_iterator(root / "scenes")) {
        if (entry.path().extension() != ".h")
            continue;
        const std::string text = TextOf(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), table), end; it != end; ++it)
            tables[(*it)[1]] = fs::relative(entry.path(), root).string();
    }
    return tables;
}

TEST(WholeGameRouteSources, NameNoAnswerOfTheScenes)
{
    const fs::path root(VYRN_SOURCE_DIR);
    std::map<std::string, std::string> answers = SceneTables(root);
    // The scene headers hold the answers the game checks against: the library's shelf, globe and
    // dial, the safe and the connection code, the cave's path, the painting, the maze's chalks, the
    // relief's diamonds and the generator's wires.
    for (const char* known : {"kShelfGoal", "kGlobeOrder", "kPhoneNumber", "kSafeCombination", "kConnectionCode",
                              "kPathStones", "PaintingAreaTable", "kMazeChalks", "kDiamonds", "kWireColours"})
        EXPECT_TRUE(answers.count(known)) << known << " is no longer read as a scene's table";
    for (const Answer& a : kSingleAnswers) {
        EXPECT_TRUE(std::regex_search(TextOf(root / a.declaredIn), std::regex("\\b" + std::string(a.name) + "\\b")))
            << a.name << " is no longer declared in " << a.declaredIn;
        answers[a.name] = a.declaredIn;
    }

    std::vector<fs::path> route;
    for (const auto& entry : fs::directory_iterator(root / "tests" / "scenes")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("WholeGameRoute", 0) == 0 && name != "WholeGameRouteSourcesTest.cpp")
            route.push_back(entry.path());
    }
    ASSERT_GE(route.size(), 6u) << "the route's sources are not where this looks";
    for (const fs::path& file : route) {
        const std::string text = TextOf(file);
        for (const auto& [name, header] : answers)
            EXPECT_FALSE(std::regex_search(text, std::regex("\\b" + name + "\\b")))
                << file.filename().string() << " names " << name << " (" << header << ")";
    }
}

// A thing put or joined by what its name says rather than by what is drawn: a place named by the
// item's mark ("d35b" to "d35b_stencil", "book2" to "zoom1_b2_target"), a place's name put
// together with "_stencil", or a colour word spelt out to name a widget by.
TEST(WholeGameRouteSources, PairNoThingByItsName)
{
    const fs::path root(VYRN_SOURCE_DIR);
    const std::regex use(R"re(\bUse\("inventory_(\w+)",\s*"(\w+)"\))re");
    const std::regex built(R"re(\+\s*"_stencil")re");
    const std::regex colour(R"re("(red|green|yell|yellow|blue|purp|purple)")re");
    // The item's short mark: its name's first letter and its number ("book2" gives "b2").
    const auto mark = [](const std::string& item) {
        const size_t digits = item.find_first_of("0123456789");
        return digits == std::string::npos || digits == 0 ? std::string() : item.substr(0, 1) + item.substr(digits);
    };
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    int files = 0;
    for (const auto& entry : fs::directory_iterator(root / "tests" / "scenes")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("WholeGameRoute", 0) != 0 || name == "WholeGameRouteSourcesTest.cpp")
            continue;
        ++files;
        const std::string text = TextOf(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), use), end; it != end; ++it) {
            const std::string item = lower((*it)[1]), place = lower((*it)[2]);
            const std::string m = mark(item);
            EXPECT_FALSE(!m.empty() && std::regex_search(place, std::regex("(^|_)" + m + "(_|$)")))
                << name << " puts " << item << " on " << place << " by its name";
        }
        EXPECT_FALSE(std::regex_search(text, built)) << name << " puts a stencil's name together";
        std::smatch spelt;
        EXPECT_FALSE(std::regex_search(text, spelt, colour)) << name << " names a widget by the colour " << spelt.str();
    }
    EXPECT_GE(files, 6) << "the route's sources are not where this looks";
}

// The scene's records (its m_HiddenObjects) say where every thing lies and whether it can be taken: a
// play that chose its clicks by them would find what no player sees. The route's play reads them only
// in its "Records..." helpers, and calls those only inside a check (EXPECT_ or ASSERT_). What breaks the
// rule, each place by a line of its own.
std::vector<std::string> RecordsReadToChoose(std::string text)
{
    // Comments say what they like.
    text = std::regex_replace(text, std::regex("//[^\n]*"), "");
    // The helpers' bodies, where the records are read.
    std::vector<std::pair<size_t, size_t>> bodies;
    static const std::regex definition(R"(::Records\w*\([^;{]*\)\s*(const\s*)?\{)");
    for (std::sregex_iterator it(text.begin(), text.end(), definition), end; it != end; ++it) {
        const size_t open = static_cast<size_t>(it->position() + it->length()) - 1;
        size_t close = open;
        for (int depth = 0; close < text.size(); ++close) {
            depth += text[close] == '{' ? 1 : text[close] == '}' ? -1 : 0;
            if (depth == 0)
                break;
        }
        bodies.push_back({open, close});
    }
    const auto inBody = [&](size_t at) {
        return std::any_of(bodies.begin(), bodies.end(), [&](const auto& b) { return at > b.first && at < b.second; });
    };
    const auto lineOf = [&](size_t at) { return 1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'); };
    std::vector<std::string> found;
    static const std::regex records(R"(\bm_HiddenObjects\b)");
    for (std::sregex_iterator it(text.begin(), text.end(), records), end; it != end; ++it)
        if (!inBody(static_cast<size_t>(it->position())))
            found.push_back("line " + std::to_string(lineOf(static_cast<size_t>(it->position()))) +
                            " reads m_HiddenObjects outside the Records helpers");
    // Each call of a helper stands in a check: its statement, from the last end of one before it,
    // names EXPECT_ or ASSERT_. A declaration or a definition is no call.
    static const std::regex call(R"((\w+\s*|::)?\bRecords\w*\()");
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
        const std::string before = (*it)[1];
        if (before == "::" || std::regex_match(before, std::regex(R"((bool|void|int|size_t|auto)\s*)")))
            continue;
        const size_t at = static_cast<size_t>(it->position());
        const size_t start = text.find_last_of(";{}", at);
        const std::string statement = text.substr(start == std::string::npos ? 0 : start, at - (start == std::string::npos ? 0 : start));
        if (statement.find("EXPECT_") == std::string::npos && statement.find("ASSERT_") == std::string::npos)
            found.push_back("line " + std::to_string(lineOf(at)) + " calls " + it->str() + " outside a check");
    }
    return found;
}

TEST(WholeGameRouteSources, RecordsReadToChooseAreFlagged)
{
    const struct {
        const char* source;
        size_t flagged;
    } cases[] = {
        {"for (const HiddenObject& o : trip->m_HiddenObjects)\n    animals.push_back(o.Widget[0]->GetName());\n", 1},
        {"bool WholeGameRoute::RecordsFoundAll(const THiddenObjectGame& game)\n{\n    for (const HiddenObject& o : "
         "game.m_HiddenObjects)\n        if (!o.bFound[0])\n            return false;\n    return true;\n}\n",
         0},
        {"    EXPECT_TRUE(RecordsFoundAll(*stela));\n", 0},
        {"    ASSERT_TRUE(RecordsKeepUnfound(*mine, name)) << name;\n", 0},
        {"    EXPECT_TRUE(handled(name) || RecordsKeepUnfound(game, name))\n        << name;\n", 0},
        {"    bool RecordsFoundAll(const THiddenObjectGame& game);\n", 0},
        {"    // what m_HiddenObjects say, read in the checks only\n", 0},
        {"    if (RecordsKeepUnfound(game, name))\n        next = widget;\n", 1},
        {"    EXPECT_TRUE(found);\n    if (RecordsFoundAll(game))\n        ClickAt(1, 2);\n", 1},
        {"    const bool left = RecordsFoundAll(game);\n", 1},
        {"    EXPECT_TRUE(game.m_HiddenObjects.empty());\n", 1},
        {"int Count(const THiddenObjectGame& game)\n{\n    return static_cast<int>(game.m_HiddenObjects.size());\n}\n", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordsReadToChoose(c.source).size(), c.flagged) << c.source;
}

TEST(WholeGameRouteSources, ChooseNoClickByTheRecords)
{
    const fs::path root(VYRN_SOURCE_DIR);
    int files = 0;
    bool helpers = false;
    for (const auto& entry : fs::directory_iterator(root / "tests" / "scenes")) {
        const std::string name = entry.path().filename().string();
        // The play's sources; the tests beside them may set a scene up by its records.
        if (name.rfind("WholeGameRoute", 0) != 0 || name.find("Test.") != std::string::npos)
            continue;
        ++files;
        const std::string text = TextOf(entry.path());
        helpers = helpers || text.find("::RecordsFoundAll(") != std::string::npos;
        for (const std::string& finding : RecordsReadToChoose(text))
            ADD_FAILURE() << name << ": " << finding;
    }
    EXPECT_GE(files, 6) << "the route's sources are not where this looks";
    EXPECT_TRUE(helpers) << "the Records helpers are not where this looks";
}

} // namespace
