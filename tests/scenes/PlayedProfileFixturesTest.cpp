// Every saved player under tests/fixtures/scenes, listed from the folder, read as the game wrote it: a
// profile no player could have saved fails. What the game's own save always gives:
// - the root names its state and holds the strip, the cursor, the hints, the tutorial and both
//   locations' hint flags; every scene's element stands beside its list, list pictures and effects;
// - a search is never saved as ending (the end resets it before anything is saved);
// - a scene whose search has begun holds its objects' records: each place of a running search with its
//   widget, and once it has ended every found object on the hide list, so none comes back on loading.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "hogame/GameState.h"

namespace {

std::string Folder() { return std::string(VYRN_FIXTURES_DIR) + "/scenes"; }

std::vector<std::string> Fixtures()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        if (entry.path().extension() == ".xml")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The players written by hand before the route could reach their points, each still to be remade from
// a played run. Each must still fail here (a remade one leaves the list); no new name may join it.
const std::set<std::string> kAwaitingAPlayedRemake = {
    "BarrelsWindmillInStrip.xml", "ClearingFromThePier.xml", "ClearingPictureDone.xml", "CliffWinchParts.xml",
    "CoinMachineCoins.xml", "CrossBowParts.xml", "CrossroadsFresh.xml", "DoorHandleInStrip.xml",
    "FireplaceArrival.xml", "GongRoomFresh.xml", "GongRoomRuskAndReel.xml", "HallBeforeTheLibrary.xml",
    "HallLibraryHandleTaken.xml", "HallPhoneNumberLearned.xml", "HallStreetSearched.xml",
    "HutMineSearched.xml", "LavaCaveBasReliefDone.xml", "LibraryBookTwo.xml", "Location2RuskAndReel.xml",
    "MineSwitcherWheelDiamonds.xml", "MirrorRoomMirror.xml", "PierArrival.xml", "PlaneFresh.xml",
    "ShoreHutMoved.xml", "StatueFresh.xml", "StatueInSnowFromTheBarrels.xml",
    "StatueInSnowLeverLotusChalks.xml",
};

// The stage from which a scene's first search has begun (its records stand from then on): the camp
// and the generator begin theirs at stage 2, the scenes that make their records as they are entered
// (the differences, the trip, the landing, the temple) at once.
struct SearchStage {
    const char* scene;
    int begun;
};
constexpr SearchStage kSearchBegun[] = {{"Screen_1_1", 2}, {"Screen_3_3", 2},  {"Screen_1_6A", 0},
                                        {"Screen_1_7", 0}, {"Screen_1_8", 0}, {"Screen_1_9", 0}};

int IntAttribute(const TiXmlElement* e, const char* name)
{
    int value = 0;
    e->QueryIntAttribute(name, &value);
    return value;
}

// What makes the profile one no player could have saved ("" when it is one a player could).
std::string Fault(const TiXmlDocument& doc)
{
    const TiXmlElement* root = doc.RootElement();
    if (!root)
        return "cannot be read";
    std::string faults;
    const auto fault = [&faults](const std::string& text) { faults += text + "\n"; };
    int saved = -1;
    if (root->QueryIntAttribute("state", &saved) != TIXML_SUCCESS)
        fault("the root names no state");
    const char* stateStr = root->Attribute("stateStr");
    const char* name = GameStateName(static_cast<GameState>(saved));
    if (!stateStr || !name || std::strcmp(stateStr, name) != 0)
        fault("the root's state has not its name beside it");
    for (const char* part : {"Location1Hint", "Location2Hint", "Cursor", "Inventory", "HintManager", "TutorialWindow"})
        if (!root->FirstChildElement(part))
            fault(std::string("no ") + part);
    for (const TiXmlElement* state = root->FirstChildElement(); state; state = state->NextSiblingElement()) {
        const std::string part = state->Value();
        if (part.size() < 7 || part.compare(part.size() - 6, 6, "_State") != 0)
            continue;
        const std::string scene = part.substr(0, part.size() - 6);
        for (const char* hud : {"HiddenObjectsList", "HiddenObjectsListPic", "EffectsManager"})
            if (!state->FirstChildElement(hud))
                fault(scene + ": no " + hud);
        const TiXmlElement* element = state->FirstChildElement(scene.c_str());
        const TiXmlElement* game = element ? element->FirstChildElement("HiddenObjectGame") : nullptr;
        if (!game)
            continue;
        if (std::strcmp(game->Attribute("bGameEndCalled") ? game->Attribute("bGameEndCalled") : "", "0") != 0)
            fault(scene + ": the search saved as ending");
        int places = 0;
        for (const TiXmlElement* o = game->FirstChildElement("HiddenObject"); o; o = o->NextSiblingElement("HiddenObject")) {
            int subs = 0;
            for (const TiXmlElement* s = o->FirstChildElement("SubObject"); s; s = s->NextSiblingElement("SubObject")) {
                ++subs;
                if (!s->Attribute("Widget") || !*s->Attribute("Widget"))
                    fault(scene + ": a place of the search without its widget");
            }
            if (subs != IntAttribute(o, "count"))
                fault(scene + ": an object whose places are not its count");
            places += subs;
        }
        for (const TiXmlElement* h = game->FirstChildElement("HideObject"); h; h = h->NextSiblingElement("HideObject"))
            ++places;
        for (const SearchStage& s : kSearchBegun)
            if (scene == s.scene && IntAttribute(game, "m_iCurState") >= s.begun && places == 0)
                fault(scene + ": the search has begun but no object of it is recorded");
    }
    return faults;
}

std::string Fault(const std::string& fixture)
{
    TiXmlDocument doc;
    if (!doc.LoadFile((Folder() + "/" + fixture).c_str()))
        return "cannot be read";
    return Fault(doc);
}

class PlayedProfileFixturesTest : public ::testing::TestWithParam<std::string> {};

TEST_P(PlayedProfileFixturesTest, IsAProfileAPlayerCouldHaveSaved)
{
    const std::string fault = Fault(GetParam());
    if (kAwaitingAPlayedRemake.count(GetParam()))
        EXPECT_FALSE(fault.empty()) << "passes now: take it off the list of players awaiting a played remake";
    else
        EXPECT_EQ(fault, "");
}

INSTANTIATE_TEST_SUITE_P(EveryFixture, PlayedProfileFixturesTest, ::testing::ValuesIn(Fixtures()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.size() - 4);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A scene's search element and its children of one kind, in a profile read into memory.
TiXmlElement* SearchOf(TiXmlDocument& doc, const char* scene)
{
    TiXmlElement* state = doc.RootElement()->FirstChildElement((std::string(scene) + "_State").c_str());
    return state->FirstChildElement(scene)->FirstChildElement("HiddenObjectGame");
}
void DropAll(TiXmlElement* e, const char* child)
{
    while (TiXmlElement* c = e->FirstChildElement(child))
        e->RemoveChild(c);
}

// A played profile changed in one way no save of the game gives is refused for that way alone.
TEST(PlayedProfileFixtures, OneChangeNoSaveGivesIsRefused)
{
    const struct {
        const char* fixture;
        const char* change;
        void (*apply)(TiXmlDocument&);
        const char* fault;
    } cases[] = {
        {"CampTentStanding.xml", "the found objects' hide list dropped",
         [](TiXmlDocument& d) { DropAll(SearchOf(d, "Screen_1_1"), "HideObject"); },
         "Screen_1_1: the search has begun but no object of it is recorded\n"},
        {"LandingArrival.xml", "the running search's records dropped",
         [](TiXmlDocument& d) { DropAll(SearchOf(d, "Screen_1_8"), "HiddenObject"); },
         "Screen_1_8: the search has begun but no object of it is recorded\n"},
        {"GeneratorPipes.xml", "the search saved as ending",
         [](TiXmlDocument& d) { SearchOf(d, "Screen_3_3")->SetAttribute("bGameEndCalled", "1"); },
         "Screen_3_3: the search saved as ending\n"},
        {"GeneratorPipes.xml", "the tutorial's element dropped",
         [](TiXmlDocument& d) { DropAll(d.RootElement(), "TutorialWindow"); },
         "no TutorialWindow\n"},
        {"GeneratorPipes.xml", "a scene's effects dropped",
         [](TiXmlDocument& d) { DropAll(d.RootElement()->FirstChildElement("Screen_3_3_State"), "EffectsManager"); },
         "Screen_3_3: no EffectsManager\n"},
        {"PyramidDoor.xml", "the state's name dropped",
         [](TiXmlDocument& d) { d.RootElement()->RemoveAttribute("stateStr"); },
         "the root's state has not its name beside it\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + ": " + c.change);
        TiXmlDocument doc;
        ASSERT_TRUE(doc.LoadFile((Folder() + "/" + c.fixture).c_str()));
        ASSERT_EQ(Fault(doc), "") << "as the game saved it";
        c.apply(doc);
        EXPECT_EQ(Fault(doc), c.fault);
    }
}

// Every name on the list is a fixture of the folder.
TEST(PlayedProfileFixtures, TheAwaitingListNamesOnlyFixturesOfTheFolder)
{
    const std::vector<std::string> fixtures = Fixtures();
    for (const std::string& name : kAwaitingAPlayedRemake)
        EXPECT_NE(std::find(fixtures.begin(), fixtures.end(), name), fixtures.end()) << name;
}

} // namespace
