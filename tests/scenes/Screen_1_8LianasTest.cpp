// Puzzle 1_8a, the lianas and flowers: the shuffle, a flower dropped on the ground, the exchanges that
// keep the clicked flower in hand, the win only after an exchange and solved at its animation's end,
// the skip after its charge time, the bananas before and after the win, skip mode on every opening,
// and saved flower places a profile may hold wrongly.
#include "LadderHarness.h"

#include <algorithm>

#include "core/Random.h"

using namespace scenetest;

namespace {

class LianasTest : public LadderHarness {
protected:
    // The puzzle opened on the high place with the ladder standing, its tween over.
    void OpenPuzzle()
    {
        ASSERT_NO_FATAL_FAILURE(EnterPastCutScene());
        Scene()->m_bLadderInstalled = true;
        Target("Target_Zoom1");
        ASSERT_TRUE(Scene()->m_bZoom1);
        ASSERT_TRUE(Settle());
    }
    // The flowers put in the places given, by name.
    void Arrange(const FlowerMap& places)
    {
        Scene()->m_mapFlowers = places;
        Scene()->RefreshVisuals();
    }
    // The solution with the places of flowers a and b exchanged.
    FlowerMap SolvedBut(int a, int b)
    {
        FlowerMap places = Scene()->m_mapFlowersSolution;
        std::swap(places[Flower(a)], places[Flower(b)]);
        return places;
    }
    void ClickFlower(int i)
    {
        ASSERT_TRUE(ClickShown(Flower(i))) << i;
        Run(30);
    }
    bool SkipMode() { return app->m_HintManager->m_bSkipMode; }
};

TEST_F(LianasTest, TheShuffleIsTwoHundredExchangesOfPairsDrawnModuloTheCount)
{
    const FlowerMap none;
    EXPECT_TRUE(TScreen_1_8::ShuffleFlowers(none).empty());
    FlowerMap flowers;
    for (int i = 1; i <= 8; ++i)
        flowers[Flower(i)] = {i * 10, i * 100};
    for (uint32_t seed : {1u, 7u, 12345u}) {
        SCOPED_TRACE(seed);
        Vyrn::SeedRand(seed);
        std::vector<FlowerPosition> expected;
        for (const auto& entry : flowers)
            expected.push_back(entry.second);
        for (int i = 0; i < 200; ++i) {
            const int a = Vyrn::Rand() % 8;
            const int b = Vyrn::Rand() % 8;
            std::swap(expected[static_cast<size_t>(a)], expected[static_cast<size_t>(b)]);
        }
        const int drawAfter = [&] {
            Vyrn::SeedRand(seed);
            for (int i = 0; i < 400; ++i)
                Vyrn::Rand();
            return Vyrn::Rand();
        }();
        Vyrn::SeedRand(seed);
        const FlowerMap shuffled = TScreen_1_8::ShuffleFlowers(flowers);
        ASSERT_EQ(shuffled.size(), 8u);
        size_t k = 0;
        for (const auto& [name, at] : shuffled) {
            EXPECT_EQ(name, Flower(static_cast<int>(k) + 1));
            EXPECT_TRUE(at == expected[k]) << name;
            ++k;
        }
        EXPECT_EQ(Vyrn::Rand(), drawAfter) << "four hundred draws, no more";
    }
}

TEST_F(LianasTest, EveryEntryShufflesTheFlowersFromTheLayoutsPlaces)
{
    ASSERT_NO_FATAL_FAILURE(EnterPastCutScene());
    TScreen_1_8* scene = Scene();
    ASSERT_EQ(scene->m_mapFlowersSolution.size(), 8u);
    EXPECT_TRUE((scene->m_mapFlowersSolution.at(Flower(1)) == FlowerPosition{200, 150}));
    EXPECT_TRUE((scene->m_mapFlowersSolution.at(Flower(8)) == FlowerPosition{710, 400}));
    // A permutation of the solved places.
    auto places = [](const FlowerMap& map) {
        std::vector<std::pair<int, int>> v;
        for (const auto& entry : map)
            v.emplace_back(entry.second.x, entry.second.y);
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(places(scene->m_mapFlowers), places(scene->m_mapFlowersSolution));
    for (int i = 1; i <= 8; ++i) {
        const TargetObject* target = TargetRecord(Flower(i));
        ASSERT_NE(target, nullptr) << i;
        EXPECT_EQ(target->Cursor, 14);
    }
}

TEST_F(LianasTest, AFlowerDroppedOnTheGroundFliesBackAndNothingMoves)
{
    ASSERT_NO_FATAL_FAILURE(OpenPuzzle());
    Arrange(SolvedBut(1, 2));
    const FlowerMap before = Scene()->m_mapFlowers;
    ASSERT_NO_FATAL_FAILURE(ClickFlower(3));
    EXPECT_EQ(HeldName(), Flower(3));
    ClickAt(450, 300);
    ASSERT_TRUE(RunUntil([&] { return Held() == nullptr; }, 3000));
    Run(1000);
    EXPECT_TRUE(Scene()->m_mapFlowers == before);
    EXPECT_EQ(std::stoi(Prop(Flower(3), "Left")), before.at(Flower(3)).x);
    EXPECT_EQ(std::stoi(Prop(Flower(3), "Top")), before.at(Flower(3)).y);
}

TEST_F(LianasTest, AnExchangeKeepsTheClickedFlowerInHandAndTheWinComesOnlyAfterAnExchange)
{
    ASSERT_NO_FATAL_FAILURE(OpenPuzzle());
    TScreen_1_8* scene = Scene();
    // Flowers 1, 2 and 3 go round: 1 stands on 2's place, 2 on 3's, 3 on 1's.
    FlowerMap places = scene->m_mapFlowersSolution;
    places[Flower(1)] = scene->m_mapFlowersSolution.at(Flower(2));
    places[Flower(2)] = scene->m_mapFlowersSolution.at(Flower(3));
    places[Flower(3)] = scene->m_mapFlowersSolution.at(Flower(1));
    Arrange(places);
    const FlowerMap& solution = scene->m_mapFlowersSolution;
    ASSERT_NO_FATAL_FAILURE(ClickFlower(1));
    ASSERT_NO_FATAL_FAILURE(ClickFlower(3));
    // 1 and 3 exchanged: 1 is home, 3 stands on 2's place and is held now.
    EXPECT_TRUE(scene->m_mapFlowers.at(Flower(1)) == solution.at(Flower(1)));
    EXPECT_TRUE(scene->m_mapFlowers.at(Flower(3)) == solution.at(Flower(2)));
    EXPECT_EQ(std::stoi(Prop(Flower(1), "Left")), solution.at(Flower(1)).x);
    EXPECT_EQ(std::stoi(Prop(Flower(1), "Top")), solution.at(Flower(1)).y);
    EXPECT_EQ(HeldName(), Flower(3));
    EXPECT_FALSE(IsSceneAnimationPlaying(kWinAnim));
    EXPECT_TRUE(SkipMode());
    // The held 3 put on 2: both home, the puzzle won.
    ASSERT_NO_FATAL_FAILURE(ClickFlower(2));
    ASSERT_TRUE(scene->m_mapFlowers == scene->m_mapFlowersSolution);
    EXPECT_EQ(Held(), nullptr);
    EXPECT_TRUE(IsSceneAnimationPlaying(kWinAnim));
    EXPECT_FALSE(scene->m_bBananaGameSolved) << "solved only when the animation ends";
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(TargetRecord(Flower(i)), nullptr) << i;
    ASSERT_TRUE(RunUntil([&] { return scene->m_bBananaGameSolved; }, 5000));
    EXPECT_FALSE(SkipMode());
}

TEST_F(LianasTest, AnArrangementSolvedByTheShuffleWaitsForAnExchange)
{
    ASSERT_NO_FATAL_FAILURE(OpenPuzzle());
    TScreen_1_8* scene = Scene();
    Arrange(scene->m_mapFlowersSolution);
    Run(500);
    EXPECT_FALSE(IsSceneAnimationPlaying(kWinAnim));
    EXPECT_NE(TargetRecord(Flower(1)), nullptr);
    // Two exchanges of the same pair: the second brings the solution back and wins.
    ASSERT_NO_FATAL_FAILURE(ClickFlower(4));
    ASSERT_NO_FATAL_FAILURE(ClickFlower(5));
    EXPECT_FALSE(IsSceneAnimationPlaying(kWinAnim));
    ASSERT_NO_FATAL_FAILURE(ClickFlower(4));
    EXPECT_TRUE(IsSceneAnimationPlaying(kWinAnim));
}

TEST_F(LianasTest, TheHintButtonSkipsThePuzzleOnceItsTimeHasPassed)
{
    ASSERT_NO_FATAL_FAILURE(OpenPuzzle());
    TScreen_1_8* scene = Scene();
    Arrange(SolvedBut(6, 7));
    const FlowerMap before = scene->m_mapFlowers;
    ASSERT_TRUE(SkipMode());
    // Before its time the button skips nothing.
    clock->AdvanceMs(170000);
    Run(100);
    ASSERT_TRUE(Click("GAMEMENU_Hint"));
    Run(50);
    EXPECT_FALSE(IsSceneAnimationPlaying(kWinAnim));
    EXPECT_TRUE(SkipMode());
    clock->AdvanceMs(11000);
    Run(100);
    ASSERT_TRUE(Click("GAMEMENU_Hint"));
    Run(50);
    EXPECT_TRUE(IsSceneAnimationPlaying(kWinAnim));
    EXPECT_FALSE(SkipMode());
    ASSERT_TRUE(RunUntil([&] { return scene->m_bBananaGameSolved; }, 5000));
    EXPECT_TRUE(scene->m_mapFlowers == before) << "the skip moves no flower";
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(TargetRecord(Flower(i)), nullptr) << i;
}

TEST_F(LianasTest, TheBananasAreTooHeavyBeforeTheWinAndCloseThePuzzleAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenPuzzle());
    TScreen_1_8* scene = Scene();
    ClearComment();
    ASSERT_TRUE(ClickShown("puzzle_18a_banana"));
    Run(50);
    EXPECT_EQ(Comment(), "Theese lianas are to heavy");
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_banana5"));

    hxRegisterCallback::Run("S18_BANANA_SKIP", nullptr);
    ASSERT_TRUE(RunUntil([&] { return scene->m_bBananaGameSolved; }, 5000));
    ASSERT_TRUE(ClickShown("puzzle_18a_banana"));
    ASSERT_TRUE(RunUntil([&] { return !scene->m_bZoom1; }, 5000));
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_banana5"));
    ASSERT_TRUE(Settle());
    // The high place, its particles and the scene's bananas are gone.
    for (const char* gone : {"Target_Zoom1", "Particle_puzzle_1_8a", "bananas"})
        EXPECT_EQ(Prop(gone, "Visible"), "0") << gone;
}

TEST_F(LianasTest, EveryOpeningPutsTheHintButtonIntoSkipModeAndClosingEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenPuzzle());
    TScreen_1_8* scene = Scene();
    scene->m_bBananaGameSolved = true;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(SkipMode());
        EXPECT_EQ(app->m_HintManager->m_CallBackName, "S18_BANANA_SKIP");
        hxRegisterCallback::Run("S18_ZOOM1_CLOSE", nullptr);
        ASSERT_TRUE(Settle());
        EXPECT_FALSE(scene->m_bZoom1);
        EXPECT_FALSE(SkipMode());
        Target("Target_Zoom1");
        ASSERT_TRUE(Settle());
    }
}

TEST_F(LianasTest, SavedPlacesComeBackAndEntriesNamingNoFlowerAreIgnored)
{
    ASSERT_NO_FATAL_FAILURE(OpenPuzzle());
    TScreen_1_8* scene = Scene();
    Arrange(SolvedBut(2, 5));
    const FlowerMap saved = scene->m_mapFlowers;
    // Leaving saves the scene.
    app->SetState(STATE_SCREEN_1_3, false);
    Run(200);
    TiXmlElement* flowers = SceneElement()->FirstChildElement("Flowers");
    // A hand-edited profile: an entry without a name, one naming no flower, one without its y.
    TiXmlElement nameless("puzzle_18a_f9");
    nameless.SetAttribute("x", "1");
    nameless.SetAttribute("y", "2");
    flowers->InsertEndChild(nameless);
    TiXmlElement stranger("stone");
    stranger.SetAttribute("name", "stone");
    stranger.SetAttribute("x", "3");
    flowers->InsertEndChild(stranger);
    TiXmlElement* first = flowers->FirstChildElement(Flower(1).c_str());
    ASSERT_NE(first, nullptr);
    first->RemoveAttribute("y");
    app->SetState(STATE_SCREEN_1_8, false);
    Run(1200);
    scene = Scene();
    ASSERT_TRUE(scene->m_bZoom1) << "the open puzzle opens again";
    EXPECT_EQ(scene->m_mapFlowers.size(), 8u);
    FlowerMap expected = saved;
    expected[Flower(1)].y = 0;
    EXPECT_TRUE(scene->m_mapFlowers == expected);
    EXPECT_EQ(std::stoi(Prop(Flower(5), "Left")), saved.at(Flower(5)).x);
    EXPECT_TRUE(SkipMode());
}

} // namespace
