// A number a scene reads from the player's profile comes into the range its scene gives it, whatever the
// file says: a profile damaged on disk or by hand never hands a scene a number its play has no place
// for (a liana -1 to cut, a day page 14, a stone step past the path). The table is every numeric member
// of every scene, taken from the scenes' own member lists, so a number added to a scene is covered.
#include "scenes/GameHarness.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include <tinyxml.h>

#include "hogame/TTraectoryGameCycle.h"
#include "scenes/AllScenes.h"
#include "scenes/location1/TScreen_1_1.h"
#include "scenes/location2/TPuzzle_2_1A.h"
#include "scenes/location2/TPuzzle_2_4A.h"

namespace {

// The member list a scene keeps for its own save, with the ranges of its numbers.
struct ListedMembers : TSceneScreen {
    using TSceneScreen::MemberList;
    using TSceneScreen::NumberRange;
    static MemberList Of(TSceneScreen& scene) { return (scene.*&ListedMembers::Members)(); }
    // The members read from the scene element as the scene reads them first (a scene may narrow what it
    // reads further by its own rules).
    static void Read(TSceneScreen& scene, XmlElementRef element) { (scene.*&ListedMembers::ReadMembers)(element); }
};

struct NumberMember {
    std::string scene;   // the scene element
    GameState state;
    std::string name;
    ListedMembers::NumberRange range;
};

// Every numeric member of every scene, from the scenes the game has made.
std::vector<NumberMember> NumbersOf(GameApp& app)
{
    std::vector<NumberMember> numbers;
    for (const gametest::SceneCase& c : gametest::AllScenes()) {
        auto* scene = dynamic_cast<TSceneScreen*>(app.GetScene(c.state));
        if (!scene || !scene->Row().name)
            continue;
        for (const auto& member : ListedMembers::Of(*scene))
            if (std::holds_alternative<int*>(member.value))
                numbers.push_back({scene->Row().name, c.state, member.name, member.range});
    }
    return numbers;
}

// A value written into the profile and the value the scene must hold once it has read it.
struct Written {
    std::string text;
    long long read;
};

using Outside = ListedMembers::NumberRange::Outside;

// The values at, next to and just past each end of the range, and ones past what an int holds, with
// what each reads as: a clamped number lands on the nearer end, a set of bits keeps only the bits its
// mask names, a number the scene starts over reads as its start value, a counted one counts around.
std::vector<Written> EdgesOf(const ListedMembers::NumberRange& r)
{
    const long long low = r.low;
    const long long high = r.high;
    if (r.outside == Outside::Bits)
        return {{"0", 0},
                {std::to_string(high), high},
                {std::to_string(high + 1), (high + 1) & high},
                {"-1", high},
                {"1", 1 & high}};
    const long long span = high - low + 1;
    const auto outside = [&](long long value) {
        switch (r.outside) {
        case Outside::StartsOver:
            return static_cast<long long>(r.start);
        case Outside::Wraps:
            return low + ((value - low) % span + span) % span;
        default:
            return std::clamp(value, low, high);
        }
    };
    const auto at = [&](long long value) { return value >= low && value <= high ? value : outside(value); };
    std::vector<Written> edges;
    for (long long value : {low - 1, low, low + 1, high - 1, high, high + 1, static_cast<long long>(INT_MIN),
                            static_cast<long long>(INT_MAX), 99999999999LL, -99999999999LL})
        edges.push_back({std::to_string(value), at(value)});
    edges.push_back({"", at(0)});
    return edges;
}

class SavedNumberRangesTest : public gametest::GameHarness {
protected:
    // The profile file with one attribute of a scene element set (an empty text removes it).
    void WriteAttribute(const std::string& scene, const std::string& name, const std::string& text)
    {
        TiXmlDocument doc;
        ASSERT_TRUE(doc.LoadFile(profile.c_str()));
        TiXmlElement* holder = doc.RootElement()->FirstChildElement((scene + "_State").c_str());
        ASSERT_NE(holder, nullptr) << scene;
        TiXmlElement* element = holder->FirstChildElement(scene.c_str());
        ASSERT_NE(element, nullptr) << scene;
        if (text.empty())
            element->RemoveAttribute(name.c_str());
        else
            element->SetAttribute(name.c_str(), text.c_str());
        ASSERT_TRUE(doc.SaveFile(profile.c_str()));
    }

    // The number as the scene holds it now.
    int Held(GameState state, const std::string& name)
    {
        auto* scene = dynamic_cast<TSceneScreen*>(app->GetScene(state));
        for (const auto& member : ListedMembers::Of(*scene))
            if (name == member.name)
                return *std::get<int*>(member.value);
        ADD_FAILURE() << "no member " << name;
        return 0;
    }
};

// Every number of every scene, written at and past the ends of its range, is read back inside it.
TEST_F(SavedNumberRangesTest, EveryNumberOfEverySceneIsReadIntoItsRange)
{
    StartSilent();
    const std::vector<NumberMember> numbers = NumbersOf(*app);
    ASSERT_FALSE(numbers.empty());
    for (const NumberMember& number : numbers) {
        SCOPED_TRACE(number.scene + " " + number.name);
        ASSERT_LE(number.range.low, number.range.high);
        // The whole int is no range: the scene would read any number a damaged profile holds.
        EXPECT_GT(number.range.low, INT_MIN);
        EXPECT_LT(number.range.high, INT_MAX);
        if (number.range.outside == Outside::StartsOver) {
            EXPECT_GE(number.range.start, number.range.low);
            EXPECT_LE(number.range.start, number.range.high);
        }
        TGameScreen* scene = app->GetScene(number.state);
        scene->SaveState();
        ASSERT_TRUE(app->m_SaveDoc.SaveToFile(profile));
        for (const Written& value : EdgesOf(number.range)) {
            SCOPED_TRACE("written \"" + value.text + "\"");
            ASSERT_NO_FATAL_FAILURE(WriteAttribute(number.scene, number.name, value.text));
            ASSERT_TRUE(app->m_SaveDoc.LoadFromFile(profile));
            XmlElementRef element = app->m_SaveDoc.FindPart(number.scene + "_State").FirstChildElement(number.scene.c_str());
            ASSERT_TRUE(element);
            ListedMembers::Read(*dynamic_cast<TSceneScreen*>(scene), element);
            EXPECT_EQ(Held(number.state, number.name), value.read);
            // The whole scene read as a profile's is: it keeps the number inside the range.
            scene->GetHiddenObjectGame()->LoadState(true);
            EXPECT_GE(Held(number.state, number.name), number.range.low);
            EXPECT_LE(Held(number.state, number.name), number.range.high);
        }
    }
}

// The flight's numbers follow its start time in its element, which it does not read back, so it reads
// them itself with their ranges: each comes into its range as the listed ones do.
TEST_F(SavedNumberRangesTest, TheFlightsCoinsAndWayOnAreReadIntoTheirRanges)
{
    struct OwnNumber {
        const char* name;
        ListedMembers::NumberRange range;
        int TPuzzle_2_1A::*member;
    };
    const OwnNumber kOwn[] = {{"m_gotCoinsCount", TPuzzle_2_1A::kCoinsRange, &TPuzzle_2_1A::m_gotCoinsCount},
                              {"m_iNextLocation", TPuzzle_2_1A::kDestinationRange, &TPuzzle_2_1A::m_iNextLocation}};
    StartSilent();
    auto* flight = dynamic_cast<TPuzzle_2_1A*>(app->GetScene(STATE_PUZZLE_2_1A));
    ASSERT_NE(flight, nullptr);
    for (const OwnNumber& number : kOwn) {
        SCOPED_TRACE(number.name);
        flight->SaveState();
        ASSERT_TRUE(app->m_SaveDoc.SaveToFile(profile));
        for (const Written& value : EdgesOf(number.range)) {
            SCOPED_TRACE("written \"" + value.text + "\"");
            ASSERT_NO_FATAL_FAILURE(WriteAttribute("Puzzle_2_1A", number.name, value.text));
            ASSERT_TRUE(app->m_SaveDoc.LoadFromFile(profile));
            flight->LoadState(true);
            EXPECT_EQ(flight->*number.member, value.read);
        }
    }
}

// The barrels' time of fast turning is a decimal: it keeps its fractions and comes into the seconds
// its stages need, whatever the file says.
TEST_F(SavedNumberRangesTest, TheBarrelsTimeIsReadIntoItsSeconds)
{
    StartSilent();
    auto* barrels = dynamic_cast<TPuzzle_2_4A*>(app->GetScene(STATE_PUZZLE_2_4A));
    ASSERT_NE(barrels, nullptr);
    barrels->SaveState();
    ASSERT_TRUE(app->m_SaveDoc.SaveToFile(profile));
    const struct {
        const char* text;
        float read;
    } kWritten[] = {{"-0.5", 0.0f}, {"0", 0.0f},   {"0.5", 0.5f},   {"6.5", 6.5f},       {"7", 7.0f},
                    {"7.5", 7.0f},  {"nan", 0.0f}, {"inf", 7.0f},   {"-inf", 0.0f},      {"1e30", 7.0f},
                    {"", 0.0f},     {"x", 0.0f},   {"2147483648", 7.0f}, {"-2147483649", 0.0f}};
    for (const auto& written : kWritten) {
        SCOPED_TRACE(std::string("written \"") + written.text + "\"");
        ASSERT_NO_FATAL_FAILURE(WriteAttribute("Puzzle_2_4A", "m_fPuzzleTimeAcc", written.text));
        ASSERT_TRUE(app->m_SaveDoc.LoadFromFile(profile));
        barrels->LoadState(true);
        EXPECT_EQ(barrels->m_fPuzzleTimeAcc, written.read);
    }
}

// A profile that puts every number of a scene just past one end of its range is played: Play brings the
// player into the scene, which shows, takes clicks and saves without asking for anything it lacks (the
// harness fails a test in which the game missed a file of its data).
TEST_F(SavedNumberRangesTest, ASceneWithEveryNumberPastAnEndOfItsRangeIsEnteredAndPlayed)
{
    StartSilent();
    // The logos' animations stop once; a scene's own go with the scene, which saves its fly-outs as it
    // leaves before they are let go.
    StopAnimations();
    std::vector<GameState> scenes;
    for (const NumberMember& number : NumbersOf(*app))
        if (scenes.empty() || scenes.back() != number.state)
            scenes.push_back(number.state);
    for (const bool past : {false, true}) {
        for (GameState state : scenes) {
            SCOPED_TRACE(std::string(GameStateName(state)) + (past ? " past the high end" : " below the low end"));
            app->SetState(state, true);
            Run(300);
            app->SaveGame(profile);
            for (const NumberMember& number : NumbersOf(*app))
                if (number.state == state) {
                    const long long value = past ? static_cast<long long>(number.range.high) + 1
                                                 : static_cast<long long>(number.range.low) - 1;
                    ASSERT_NO_FATAL_FAILURE(WriteAttribute(number.scene, number.name,
                                                           number.range.outside == Outside::Bits ? "-1" : std::to_string(value)));
                }
            ASSERT_TRUE(app->LoadGame(profile));
            ASSERT_EQ(app->m_iState, state);
            for (const NumberMember& number : NumbersOf(*app))
                if (number.state == state) {
                    const int held = Held(state, number.name);
                    EXPECT_GE(held, number.range.low) << number.name;
                    EXPECT_LE(held, number.range.high) << number.name;
                }
            Run(1200);
            for (int click = 0; click < 12; ++click) {
                ClickAt(100 + click * 70, 150 + (click % 4) * 120);
                Run(150);
            }
            EXPECT_FALSE(app->m_bShutdown);
            EXPECT_TRUE(app->SaveGame(profile));
        }
    }
}

// The camp saved with the liana puzzle open and the machete on the lianas, its liana to cut damaged to
// -1: Play offers the first liana's cut, not a path "p_m-1" the data does not have.
TEST_F(SavedNumberRangesTest, ACampProfileWithLianaMinusOneOffersTheFirstLiana)
{
    TScreen_1_1* camp = EnterCampPastCutScene();
    ASSERT_NE(camp, nullptr);
    camp->m_bRopesPut = true;
    app->m_Inventory.AddItem("Machete", "inventory_machete", 0, false, false);
    camp->ShowPuzzleB(kOpen, kAtOnce);
    app->m_Cursor.AttachWidget(gLayoutManager->FindWidget("inventory_machete"), 1, true);
    camp->OnMacheteStencilClick();
    ASSERT_TRUE(camp->m_bMachettePut);
    Run(300);
    SaveProfile();
    for (const char* damaged : {"-1", "0", "7", "-2147483648"}) {
        SCOPED_TRACE(damaged);
        ASSERT_NO_FATAL_FAILURE(WriteAttribute("Screen_1_1", "m_iCurLianGame", damaged));
        ASSERT_TRUE(app->LoadGame(profile));
        Run(500);
        camp = Camp();
        ASSERT_NE(camp, nullptr);
        const int expected = std::strcmp(damaged, "7") == 0 ? 6 : 1;
        EXPECT_EQ(camp->m_iCurLianGame, expected);
        if (expected == 1) {
            ASSERT_FALSE(app->m_traectoryGames.m_games.empty()) << "no liana is offered";
            EXPECT_EQ(app->m_traectoryGames.m_games[0]->m_pPathAnimation,
                      gAnimationManager->GetAnimation("Screen\\Puzzle_1_1b\\p_m1.xml"));
        }
    }
}

} // namespace

namespace {

// A scene reads a number from the profile only through its member list or the ranged reader: no scene
// source calls the profile's plain int getter or parses an attribute's text itself. Only the readers
// parse, and one helper that reads a number out of a widget's name.
TEST(SavedNumberReaders, NoSceneReadsAProfileNumberPastItsRange)
{
    static const char* const kParsers[] = {"ReadStateInt(", "ReadStateInts(", "atoi(", "atol(", "atof(",
                                           "strtol(", "strtoll(", "strtoul(", "strtof(", "strtod(",
                                           "stoi(", "stol(", "stoll(", "stof(", "stod(", "sscanf(",
                                           "from_chars(", "IntAttribute(", "FloatAttribute(",
                                           "DoubleAttribute("};
    struct Allowed {
        const char* file;
        const char* parser;
    };
    static const Allowed kAllowed[] = {{"common/SceneState.cpp", "strtoll("},
                                       {"common/SceneState.cpp", "strtod("},
                                       {"common/SceneState.cpp", "ReadStateInt("},
                                       {"common/SceneScreen.cpp", "strtof("},
                                       {"common/SceneHelpers.cpp", "strtol("}};
    const std::filesystem::path scenes = std::filesystem::path(VYRN_SOURCE_DIR) / "scenes";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scenes)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h")
            continue;
        ++files;
        const std::string file = entry.path().lexically_relative(scenes).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string code = line.substr(0, line.find("//"));
            for (const char* parser : kParsers) {
                if (code.find(parser) == std::string::npos)
                    continue;
                const bool allowed = std::any_of(std::begin(kAllowed), std::end(kAllowed), [&](const Allowed& a) {
                    return file == a.file && std::strcmp(parser, a.parser) == 0;
                });
                EXPECT_TRUE(allowed) << "scenes/" << file << ":" << number << " reads a number with " << parser
                                     << " instead of a member list or ReadStateNumber";
            }
        }
    }
    EXPECT_GE(files, 100) << "the scenes' sources were not read";
}

} // namespace
