// What a location-3 scene has going when it is restored on entry: the generator and the mine are heard
// (their looping sounds and random ambience started) before the profile is read back, the hut only once
// it is restored and its opening started; the generator's running engine starts after the restore,
// which tells it runs. The mine's restore lays the saved relief before the widgets are refreshed.
#include "scenes/GameHarness.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/location34/TScreen_3_2.h"
#include "scenes/location34/TScreen_3_3.h"
#include "scenes/location34/TScreen_3_5.h"

using namespace gametest;

namespace {

// The looping effects and the ambience of a scene at one moment.
struct Heard {
    std::vector<int> looping;
    size_t ambience = 0;
};

Heard HeardNow(const TLocation34Screen& scene, const std::vector<int>& effects)
{
    Heard heard;
    for (int effect : effects) {
        auto found = gGameApp->m_SoundEffects.m_effects.find(effect);
        if (found != gGameApp->m_SoundEffects.m_effects.end() && found->second.m_bLooping)
            heard.looping.push_back(effect);
    }
    heard.ambience = scene.m_ambientSounds.m_entries.size();
    return heard;
}

// A scene that notes what is heard as its whole restore begins.
template <class Base>
class HeardAtRestore : public Base {
public:
    explicit HeardAtRestore(std::vector<int> effects) : m_effects(std::move(effects)) {}
    void LoadState(bool sceneOnly) override
    {
        if (!sceneOnly && !restored) {
            atRestore = HeardNow(*this, m_effects);
            restored = true;
        }
        Base::LoadState(sceneOnly);
    }

    bool restored = false;
    Heard atRestore;

private:
    std::vector<int> m_effects;
};

struct SoundsCase {
    const char* name;
    GameState state;
    std::unique_ptr<TLocation34Screen> (*make)(std::vector<int> effects);
    std::vector<int> loops;
    // Heard as the restore begins.
    bool heardFirst;
    size_t ambience;
};

template <class Scene>
std::unique_ptr<TLocation34Screen> Make(std::vector<int> effects)
{
    return std::make_unique<HeardAtRestore<Scene>>(std::move(effects));
}

template <class Scene>
HeardAtRestore<Scene>* AsHeard(TGameScreen* screen)
{
    return dynamic_cast<HeardAtRestore<Scene>*>(screen);
}

const SoundsCase kCases[] = {
    {"hut", STATE_SCREEN_3_2, &Make<TScreen_3_2>, {0, 36}, false, 2},
    {"generator", STATE_SCREEN_3_3, &Make<TScreen_3_3>, {0}, true, 4},
    {"mine", STATE_SCREEN_3_5, &Make<TScreen_3_5>, {64, 67}, true, 2},
};

class Location3RestoreOrderTest : public GameHarness {
protected:
    // The scene built anew, as for a new player, and entered from the shore with every sound stopped.
    template <class Scene>
    HeardAtRestore<Scene>* EnterAnew(GameState state, std::vector<int> effects)
    {
        app->SetState(STATE_SCREEN_3_1, true);
        Run(200);
        app->SetScene(state, std::make_unique<HeardAtRestore<Scene>>(std::move(effects)));
        app->m_SoundEffects.StopAll();
        app->SetState(state, true);
        Run(100);
        return AsHeard<Scene>(app->GetScene(state));
    }
};

TEST_F(Location3RestoreOrderTest, EachSceneIsHeardBeforeOrAfterItsRestoreAsItsEntryHasIt)
{
    StartSilent();
    for (const SoundsCase& c : kCases) {
        SCOPED_TRACE(c.name);
        app->SetState(STATE_SCREEN_3_1, true);
        Run(200);
        app->SetScene(c.state, c.make(c.loops));
        app->m_SoundEffects.StopAll();
        app->SetState(c.state, true);
        Run(100);
        auto* scene = dynamic_cast<TLocation34Screen*>(app->GetScene(c.state));
        ASSERT_NE(scene, nullptr);
        const Heard* atRestore = nullptr;
        if (auto* hut = AsHeard<TScreen_3_2>(scene))
            atRestore = hut->restored ? &hut->atRestore : nullptr;
        else if (auto* generator = AsHeard<TScreen_3_3>(scene))
            atRestore = generator->restored ? &generator->atRestore : nullptr;
        else if (auto* mine = AsHeard<TScreen_3_5>(scene))
            atRestore = mine->restored ? &mine->atRestore : nullptr;
        ASSERT_NE(atRestore, nullptr) << "the entry did not restore the scene";
        EXPECT_EQ(atRestore->looping, c.heardFirst ? c.loops : std::vector<int>{});
        EXPECT_EQ(atRestore->ambience, c.heardFirst ? c.ambience : 0u);
        // Heard in the end, whichever came first.
        const Heard after = HeardNow(*scene, c.loops);
        EXPECT_EQ(after.looping, c.loops);
        EXPECT_EQ(after.ambience, c.ambience);
    }
}

// The generator saved running: its engine is not heard as the restore begins, and is heard once the
// restore has told the scene it runs.
TEST_F(Location3RestoreOrderTest, TheGeneratorsEngineStartsAfterTheRestoreThatSaysItRuns)
{
    constexpr int kEngine = 84;
    StartSilent();
    app->SetState(STATE_SCREEN_3_3, true);
    Run(200);
    auto* generator = dynamic_cast<TScreen_3_3*>(app->GetScene(STATE_SCREEN_3_3));
    ASSERT_NE(generator, nullptr);
    generator->m_bGeneratorStarted = true;
    generator->SaveState();
    auto* anew = EnterAnew<TScreen_3_3>(STATE_SCREEN_3_3, {kEngine});
    ASSERT_NE(anew, nullptr);
    ASSERT_TRUE(anew->restored);
    EXPECT_TRUE(anew->atRestore.looping.empty());
    EXPECT_TRUE(anew->m_bGeneratorStarted);
    EXPECT_EQ(HeardNow(*anew, {kEngine}).looping, std::vector<int>{kEngine});
}

// The mine whose relief was turned, saved and entered anew: the first refresh of its widgets in the
// restore already shows every stone on the cell the profile names for it.
class ReliefAtRefresh : public TScreen_3_5 {
public:
    void RefreshVisuals() override
    {
        if (m_loading && firstRefresh.empty())
            for (int x = 1; x <= kColumns; ++x)
                for (int y = 1; y <= kRows; ++y)
                    if (hxWidget* stone = gLayoutManager->FindWidget("stone_s" + std::to_string(x) + std::to_string(y)))
                        firstRefresh[stone->GetName()] = {stone->GetIntByName("Left"), stone->GetIntByName("Top")};
        TScreen_3_5::RefreshVisuals();
    }
    void LoadState(bool sceneOnly) override
    {
        m_loading = !sceneOnly;
        TScreen_3_5::LoadState(sceneOnly);
        m_loading = false;
    }

    std::map<std::string, std::pair<int, int>> firstRefresh;

private:
    bool m_loading = false;
};

TEST_F(Location3RestoreOrderTest, TheMinesRestoreLaysTheSavedReliefBeforeItsWidgetsAreRefreshed)
{
    StartSilent();
    app->SetState(STATE_SCREEN_3_5, true);
    Run(200);
    auto* mine = dynamic_cast<TScreen_3_5*>(app->GetScene(STATE_SCREEN_3_5));
    ASSERT_NE(mine, nullptr);
    // Turned back from the entry's scramble, so that the saved relief differs from a new entry's.
    for (int turn = 0; turn < 3; ++turn)
        mine->RotateBlock(1, 3);
    mine->SaveState();
    std::map<std::string, std::pair<int, int>> saved;
    for (int x = 0; x < TScreen_3_5::kColumns; ++x)
        for (int y = 0; y < TScreen_3_5::kRows; ++y)
            saved[mine->CellStone(x, y)] = {239 + 110 * x, 122 + 110 * y};
    app->SetState(STATE_SCREEN_3_1, true);
    Run(200);
    app->SetScene(STATE_SCREEN_3_5, std::make_unique<ReliefAtRefresh>());
    app->SetState(STATE_SCREEN_3_5, true);
    Run(100);
    auto* anew = dynamic_cast<ReliefAtRefresh*>(app->GetScene(STATE_SCREEN_3_5));
    ASSERT_NE(anew, nullptr);
    EXPECT_EQ(anew->firstRefresh, saved);
}

} // namespace
