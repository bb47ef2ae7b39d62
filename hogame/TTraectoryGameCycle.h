#pragma once
// A puzzle of several traced paths: every path's animation plays while it runs, the paths are traced
// one after another, a miss starts over from the first, and the scene hears when all are done.
#include <memory>
#include <string>
#include <vector>

#include "hogame/TTraectoryGame.h"

class TTraectoryGameCycle {
public:
    TTraectoryGameCycle();
    ~TTraectoryGameCycle();
    TTraectoryGameCycle(const TTraectoryGameCycle&) = delete;
    TTraectoryGameCycle& operator=(const TTraectoryGameCycle&) = delete;

    // The step callback (may be null) becomes the cycle's.
    void AddGame(const std::string& eventSourceName, const std::string& animationName, const std::string& guideName,
                 bool centre, int tolerance, std::unique_ptr<ThxFunctorBase> stepCallback, bool goodStart);
    // Takes both callbacks (either may be null); a game-less cycle logs and does nothing.
    void Start(std::unique_ptr<ThxFunctorBase> onComplete, std::unique_ptr<ThxFunctorBase> onFailure);
    void Stop();
    void Clear();
    void OnGameTraced(void* info);
    void OnGameFailed(void* info);

    std::vector<std::unique_ptr<TTraectoryGame>> m_games;
    std::vector<std::unique_ptr<ThxFunctorBase>> m_stepCallbacks;
    int m_iCurrentGame = 0;
    std::unique_ptr<ThxFunctorBase> m_pOnComplete;
    std::unique_ptr<ThxFunctorBase> m_pOnFailure;
    bool m_bWaitForPress = true;
    // Handed to every game added afterwards.
    THintInterface* m_pHint = nullptr;

private:
    void StopAnimations();
};
