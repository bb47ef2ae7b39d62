// A profile whose scene elements were damaged on disk (cut short, counts that do not match what is
// there, numbers out of range) loads what it can: Play brings the player back, every damaged scene can
// be entered and played on at random without breaking, and what the game then saves loads again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "scenes/RandomPlay.h"

namespace {

using randomplay::PlayedScene;

// Every attribute and child element below the element, depth first.
void ForEachElement(TiXmlElement* e, const auto& visit)
{
    visit(e);
    for (TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
        ForEachElement(c, visit);
}

bool IsNumber(const char* text)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    std::strtol(text, &end, 10);
    return *end == '\0';
}

// The element loses the second half of its attributes and of its children, as a save cut short
// inside it would leave it after a repair by hand.
void CutShort(TiXmlElement* scene)
{
    ForEachElement(scene, [](TiXmlElement* e) {
        std::vector<std::string> names;
        for (TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next())
            names.push_back(a->Name());
        for (size_t i = names.size() / 2; i < names.size(); ++i)
            e->RemoveAttribute(names[i].c_str());
        std::vector<TiXmlElement*> children;
        for (TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
            children.push_back(c);
        for (size_t i = (children.size() + 1) / 2; i < children.size(); ++i)
            e->RemoveChild(children[i]);
    });
}

// Every count says more than is there, and every list of places loses its last place.
void CountsOff(TiXmlElement* scene)
{
    ForEachElement(scene, [](TiXmlElement* e) {
        for (TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
            const std::string name = a->Name();
            if (IsNumber(a->Value()) && (name == "count" || name.find("Count") != std::string::npos ||
                                         name.find("count") != std::string::npos))
                a->SetValue(std::to_string(std::strtol(a->Value(), nullptr, 10) + 3).c_str());
        }
        TiXmlElement* last = nullptr;
        int alike = 0;
        for (TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            alike += last && std::string(last->Value()).substr(0, 4) == std::string(c->Value()).substr(0, 4);
            last = c;
        }
        if (alike > 0 && last)
            e->RemoveChild(last);
    });
}

// Every number is out of range: the largest and smallest int, one below zero, one past what an int holds.
void OutOfRange(TiXmlElement* scene)
{
    static const char* const kValues[] = {"2147483647", "-2147483648", "-1", "99999999999"};
    int n = 0;
    ForEachElement(scene, [&](TiXmlElement* e) {
        for (TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next())
            if (IsNumber(a->Value()))
                a->SetValue(kValues[n++ % 4]);
    });
}

struct Damage {
    const char* name;
    void (*apply)(TiXmlElement*);
};
const Damage kDamages[] = {{"CutShort", &CutShort}, {"CountsOff", &CountsOff}, {"OutOfRange", &OutOfRange}};

// Fixture profiles saved by the game, which together hold an element of each scene they name.
struct SavedGame {
    const char* fixture;
    GameState state;
    std::vector<GameState> scenes;
};
const SavedGame kSavedGames[] = {
    {"TripFromThePier.xml",
     STATE_SCREEN_1_7,
     {STATE_SCREEN_1_1, STATE_SCREEN_1_2, STATE_SCREEN_1_3, STATE_SCREEN_1_4, STATE_SCREEN_1_5, STATE_SCREEN_1_6A}},
    {"PierArrival.xml", STATE_SCREEN_1_3, {STATE_SCREEN_1_5, STATE_SCREEN_1_7}},
    {"PlaneBowBuilt.xml", STATE_SCREEN_2_2, {STATE_SCREEN_2_2, STATE_SCREEN_2_7}},
    {"Location2RuskAndReel.xml",
     STATE_SCREEN_2_6,
     {STATE_PUZZLE_2_4A, STATE_SCREEN_2_3, STATE_SCREEN_2_4, STATE_SCREEN_2_6}},
    {"GeneratorElevatorCalled.xml",
     STATE_SCREEN_3_3,
     {STATE_SCREEN_3_1, STATE_SCREEN_3_2, STATE_SCREEN_3_3, STATE_SCREEN_3_4}},
    {"MineSwitcherWheelDiamonds.xml", STATE_SCREEN_3_5, {STATE_SCREEN_3_5, STATE_SCREEN_3_6}},
    {"HallStreetSearched.xml",
     STATE_SCREEN_4_1,
     {STATE_SCREEN_4_1, STATE_SCREEN_4_2, STATE_SCREEN_4_3, STATE_SCREEN_4_4}},
};

const PlayedScene& SceneOf(GameState state)
{
    for (const PlayedScene& scene : randomplay::kScenes)
        if (scene.state == state)
            return scene;
    return randomplay::kScenes[0];
}

struct DamageCase {
    SavedGame game;
    Damage damage;
};

std::vector<DamageCase> Cases()
{
    std::vector<DamageCase> cases;
    for (const SavedGame& game : kSavedGames)
        for (const Damage& damage : kDamages)
            cases.push_back({game, damage});
    return cases;
}

class DamagedProfile : public randomplay::RandomPlayer, public ::testing::WithParamInterface<DamageCase> {
protected:
    // The fixture with every named scene's element damaged, written as the player's profile.
    void WriteDamaged(const DamageCase& c)
    {
        TiXmlDocument doc;
        ASSERT_TRUE(doc.LoadFile((std::string(VYRN_FIXTURES_DIR) + "/scenes/" + c.game.fixture).c_str()));
        TiXmlElement* root = doc.RootElement();
        ASSERT_NE(root, nullptr);
        for (GameState state : c.game.scenes) {
            const std::string name = SceneOf(state).name;
            TiXmlElement* holder = root->FirstChildElement((name + "_State").c_str());
            TiXmlElement* scene = holder ? holder->FirstChildElement(name.c_str()) : nullptr;
            ASSERT_NE(scene, nullptr) << c.game.fixture << " holds no " << name;
            c.damage.apply(scene);
        }
        ASSERT_TRUE(doc.SaveFile(profile.c_str()));
    }
};

TEST_P(DamagedProfile, LoadsWhatItCanAndEveryDamagedSceneStaysPlayable)
{
    const DamageCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartToMenu());
    GiveMusicTracks();
    app->m_SoundEffects.LoadTable();
    ASSERT_NO_FATAL_FAILURE(WriteDamaged(c));
    ASSERT_TRUE(app->LoadGame(profile)) << "a profile with damaged scene elements was refused whole";
    ASSERT_EQ(app->m_iState, c.game.state);
    Run(1500);
    for (GameState state : c.game.scenes) {
        SCOPED_TRACE(SceneOf(state).name);
        app->SetState(state, false);
        Run(1200);
        ASSERT_EQ(app->m_iState, state);
        ASSERT_NO_FATAL_FAILURE(PlayRandomly(SceneOf(state), randomplay::Rounds(40) / 4));
    }
    // What the game saves from there loads again.
    SaveNow();
    const GameState saved = app->m_iState;
    ASSERT_TRUE(app->LoadGame(profile)) << "the game's own save of the damaged profile was refused";
    EXPECT_EQ(app->m_iState, saved);
    Run(500);
}

INSTANTIATE_TEST_SUITE_P(SavedGames, DamagedProfile, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                             std::string name = info.param.game.fixture;
                             return name.substr(0, name.find('.')) + "_" + info.param.damage.name;
                         });

} // namespace
