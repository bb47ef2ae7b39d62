// The order in which each scene of location 1 enters, seen from outside: what is going when its saved
// state is read, when its one update runs, when a cut-scene starts and when the entry is over. The
// wind is heard before the restore; the ambience starts after the update, except at the pyramid door
// and on the trip, whose update comes once the ambience is going; a scene's loops start after the
// update (the trip's leaf and the stela's monkey before the restore); the trip's comment is shown
// before its update; the fade-in comes last. The camp lists its finds in pictures, and on a first
// visit its cut-scene starts before the ambience.
#include "scenes/GameHarness.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "frontend/TTrailer.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/location1/TScreen_1_1.h"
#include "scenes/location1/TScreen_1_10.h"
#include "scenes/location1/TScreen_1_2.h"
#include "scenes/location1/TScreen_1_3.h"
#include "scenes/location1/TScreen_1_4.h"
#include "scenes/location1/TScreen_1_5.h"
#include "scenes/location1/TScreen_1_6A.h"
#include "scenes/location1/TScreen_1_6B.h"
#include "scenes/location1/TScreen_1_7.h"
#include "scenes/location1/TScreen_1_8.h"
#include "scenes/location1/TScreen_1_9.h"
#include "scenes/location34/TScreen_3_2.h"

using namespace gametest;

namespace {

constexpr int kWind = 0;
constexpr size_t kAmbience = 4;

// What is going at one step of the entry.
struct Moment {
    std::string step;
    bool wind = false;
    size_t ambience = 0;
    bool loop = false;
    // A text in the hint window.
    bool comment = false;
    bool fadeIn = false;
    // The scene's finds are listed in pictures.
    bool pictures = false;

    bool operator==(const Moment&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Moment& m)
{
    return out << "{" << m.step << " wind " << m.wind << " ambience " << m.ambience << " loop " << m.loop
               << " comment " << m.comment << " fade-in " << m.fadeIn << " pictures " << m.pictures << "}";
}

bool Going(const char* animation)
{
    AnimationContainer* a = gAnimationManager && animation ? gAnimationManager->GetAnimation(animation) : nullptr;
    return a && !a->m_bPaused;
}

// The camp's first cut-scene, noting when it starts.
class WatchedTrailer : public TTrailer {
public:
    explicit WatchedTrailer(std::function<void()> onStart)
        : TTrailer(STATE_SCREEN_1_1, 1011, "screen\\Trailer0101A", false), m_onStart(std::move(onStart))
    {
    }
    void Start(ThxFunctorBase* onFinished) override
    {
        m_onStart();
        TTrailer::Start(onFinished);
    }

private:
    std::function<void()> m_onStart;
};

// What a traced scene noted, whichever scene it is.
struct NotedMoments {
    virtual ~NotedMoments() = default;
    std::vector<Moment> moments;
};

// A scene that notes what is going as its entry reads the saved state, updates, starts a cut-scene
// and ends.
template <class Scene>
class Traced : public Scene, public NotedMoments {
public:
    explicit Traced(const char* loop) : m_loop(loop)
    {
        if constexpr (std::is_same_v<Scene, TScreen_1_1>)
            this->m_pTrailerA = std::make_unique<WatchedTrailer>([this] {
                if (m_entering)
                    moments.push_back(Now("cut-scene"));
            });
    }

    void Enter() override
    {
        m_entering = true;
        Scene::Enter();
        m_entering = false;
        moments.push_back(Now("entered"));
    }
    void LoadState(bool sceneOnly) override
    {
        if (m_entering && !sceneOnly)
            moments.push_back(Now("restore"));
        Scene::LoadState(sceneOnly);
    }
    void Update() override
    {
        if (m_entering)
            moments.push_back(Now("update"));
        Scene::Update();
    }

private:
    Moment Now(const char* step) const
    {
        Moment m;
        m.step = step;
        auto found = gGameApp->m_SoundEffects.m_effects.find(kWind);
        m.wind = found != gGameApp->m_SoundEffects.m_effects.end() && found->second.m_bLooping;
        m.ambience = this->m_AmbientSounds.m_entries.size();
        m.loop = m_loop && Going(m_loop);
        m.comment = gGameApp->m_HintWindow && !gGameApp->m_HintWindow->HintBoxText.empty();
        m.fadeIn = Going(kFadeInAnimation);
        m.pictures = this->m_pObjectList && this->m_pObjectList == gGameApp->m_pHOListPic;
        return m;
    }

    const char* m_loop;
    bool m_entering = false;
};

// A scene that notes the files of its saved animations in the order a whole restore asks for them.
template <class Scene>
class RestoreOrder : public Scene {
public:
    void LoadState(bool sceneOnly) override
    {
        m_restoring = !sceneOnly;
        Scene::LoadState(sceneOnly);
        m_restoring = false;
    }

    std::vector<std::string> restored;

protected:
    AnimationContainer* SavedAnimationContainer(const char* file) override
    {
        if (m_restoring)
            restored.emplace_back(file);
        return Scene::SavedAnimationContainer(file);
    }

private:
    bool m_restoring = false;
};

struct EntryCase {
    const char* name;
    GameState state;
    // Left for the scene (the camp for all but the camp).
    GameState from;
    std::unique_ptr<TGameScreen> (*make)(const char* loop);
    // A loop of the scene's (none: the scene has none to watch).
    const char* loop;
    // The loop starts among the scene's steps before the restore.
    bool loopBeforeRestore;
    // The update comes after the ambience.
    bool updateAfterAmbience;
    // The scene's comment is shown before its update.
    bool commentBeforeUpdate = false;
    // The finds are listed in pictures.
    bool pictures = false;
    // A cut-scene starts after the update, before the ambience (a first visit).
    bool cutScene = false;
    // The scene is entered and left once before it is built anew: its state comes from the profile.
    bool saved = false;
};

template <class Scene>
std::unique_ptr<TGameScreen> Make(const char* loop)
{
    return std::make_unique<Traced<Scene>>(loop);
}

const EntryCase kScenes[] = {
    {.name = "camp, first visit",
     .state = STATE_SCREEN_1_1,
     .from = STATE_SCREEN_1_2,
     .make = &Make<TScreen_1_1>,
     .loop = "screen\\Screen_1_1\\leaf.xml",
     .loopBeforeRestore = false,
     .updateAfterAmbience = false,
     .pictures = true,
     .cutScene = true},
    {.name = "camp, saved",
     .state = STATE_SCREEN_1_1,
     .from = STATE_SCREEN_1_2,
     .make = &Make<TScreen_1_1>,
     .loop = "screen\\Screen_1_1\\leaf.xml",
     .loopBeforeRestore = false,
     .updateAfterAmbience = false,
     .pictures = true,
     .saved = true},
    {"tent", STATE_SCREEN_1_2, STATE_SCREEN_1_1, &Make<TScreen_1_2>, nullptr, false, false},
    {"pier", STATE_SCREEN_1_3, STATE_SCREEN_1_1, &Make<TScreen_1_3>, "screen\\Screen_1_3\\fog1.xml", false, false},
    {"clearing", STATE_SCREEN_1_4, STATE_SCREEN_1_1, &Make<TScreen_1_4>, "screen\\Screen_1_4\\fog.xml", false, false},
    {"well", STATE_SCREEN_1_5, STATE_SCREEN_1_1, &Make<TScreen_1_5>, "screen\\Screen_1_5\\zoom_3\\grass.xml", false, false},
    {"differences", STATE_SCREEN_1_6A, STATE_SCREEN_1_1, &Make<TScreen_1_6A>, nullptr, false, false},
    {"pyramid door", STATE_SCREEN_1_6B, STATE_SCREEN_1_1, &Make<TScreen_1_6B>, "screen\\Screen_1_6B\\fog.xml", false, true},
    {"trip", STATE_SCREEN_1_7, STATE_SCREEN_1_1, &Make<TScreen_1_7>, "screen\\Screen_1_7\\leaf.xml", true, true, true},
    {"lianas", STATE_SCREEN_1_8, STATE_SCREEN_1_1, &Make<TScreen_1_8>, nullptr, false, false},
    {"hall", STATE_SCREEN_1_9, STATE_SCREEN_1_1, &Make<TScreen_1_9>, "screen\\Screen_1_9\\sun.xml", false, false},
    {"stela", STATE_SCREEN_1_10, STATE_SCREEN_1_1, &Make<TScreen_1_10>, "screen\\screen_1_10\\m0.xml", true, false},
};

std::vector<Moment> MomentsOf(TGameScreen* screen)
{
    const auto* noted = dynamic_cast<const NotedMoments*>(screen);
    return noted ? noted->moments : std::vector<Moment>{};
}

class Location1EntryOrderTest : public GameHarness {
protected:
    // The scene built anew, as for a new player (or, saved, after a visit written into the profile),
    // and entered from another with every sound stopped and that one's fade-in over.
    TGameScreen* EnterAnew(GameState from, GameState state, std::unique_ptr<TGameScreen> scene, bool saved)
    {
        if (saved) {
            app->SetState(state, true);
            Run(200);
        }
        app->SetState(from, true);
        Run(200);
        RunUntil([] { return !Going(kFadeInAnimation); }, 3000);
        app->SetScene(state, std::move(scene));
        app->m_SoundEffects.StopAll();
        app->SetState(state, true);
        return app->GetScene(state);
    }
};

TEST_F(Location1EntryOrderTest, EverySceneRestoresUpdatesAndFadesInWhereItsEntryHasIt)
{
    StartSilent();
    for (const EntryCase& c : kScenes) {
        SCOPED_TRACE(c.name);
        const std::vector<Moment> moments = MomentsOf(EnterAnew(c.from, c.state, c.make(c.loop), c.saved));
        const bool hasLoop = c.loop != nullptr;
        std::vector<Moment> expected = {
            {"restore", true, 0, hasLoop && c.loopBeforeRestore, false, false, c.pictures},
            {"update", true, c.updateAfterAmbience ? kAmbience : 0, hasLoop && c.loopBeforeRestore,
             c.commentBeforeUpdate, false, c.pictures},
        };
        if (c.cutScene)
            expected.push_back({"cut-scene", true, 0, hasLoop && c.loopBeforeRestore, c.commentBeforeUpdate, false,
                                c.pictures});
        expected.push_back({"entered", true, kAmbience, hasLoop, c.commentBeforeUpdate, true, c.pictures});
        EXPECT_EQ(moments, expected);
    }
}

struct RestoreCase {
    const char* name;
    GameState state;
    // Entered first, so that the scene's state is saved once.
    GameState from;
    std::unique_ptr<TGameScreen> (*make)();
    std::vector<std::string> (*restored)(TGameScreen* screen);
    std::vector<std::string> expected;
};

template <class Scene>
std::unique_ptr<TGameScreen> MakeRestoreOrder()
{
    return std::make_unique<RestoreOrder<Scene>>();
}

template <class Scene>
std::vector<std::string> RestoredBy(TGameScreen* screen)
{
    const auto* scene = dynamic_cast<const RestoreOrder<Scene>*>(screen);
    return scene ? scene->restored : std::vector<std::string>{"not the scene built for the test"};
}

// The hall saves the monkey's eyes fifth and restores them after every other animation; the hut saves
// its door third and restores it last (only the one its flag names: a new hut's door is shut).
const RestoreCase kRestores[] = {
    {"hall", STATE_SCREEN_1_9, STATE_SCREEN_1_1, &MakeRestoreOrder<TScreen_1_9>, &RestoredBy<TScreen_1_9>,
     {"screen\\screen_1_9\\key_fall.xml", "screen\\screen_1_9\\hammer.xml", "screen\\screen_1_9\\zoom_1\\brush.xml",
      "screen\\screen_1_9\\case_open.xml", "Screen\\Trailer0109A\\Start.xml", "Screen\\Trailer0109A\\loop1.xml",
      "screen\\screen_1_9\\zoom_2\\eyes_in.xml"}},
    {"hut", STATE_SCREEN_3_2, STATE_SCREEN_3_1, &MakeRestoreOrder<TScreen_3_2>, &RestoredBy<TScreen_3_2>,
     {"screen\\screen_3_2\\brick.xml", "screen\\screen_3_2\\hook.xml", "screen\\screen_3_2\\coconut_3.xml",
      "screen\\screen_3_2\\dart.xml", "screen\\screen_3_2\\tutorial_ho.xml",
      "screen\\screen_3_2\\tutorial_ho_complex.xml", "screen\\screen_3_2\\door_animation_2.xml"}},
};

TEST_F(Location1EntryOrderTest, SavedAnimationsComeBackInTheOrderTheScenesReadThem)
{
    StartSilent();
    for (const RestoreCase& c : kRestores) {
        SCOPED_TRACE(c.name);
        app->SetState(c.state, true);
        Run(200);
        app->SetState(c.from, true);
        Run(200);
        app->SetScene(c.state, c.make());
        app->SetState(c.state, true);
        EXPECT_EQ(c.restored(app->GetScene(c.state)), c.expected);
    }
}

} // namespace
