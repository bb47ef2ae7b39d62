/*
 * Runs a row of tracing games one after another: AddGame builds the games, Start activates the
 * first, and their callbacks drive the rest through OnGameTraced and OnGameFailed. m_games and
 * m_stepCallbacks are parallel, and m_iCurrentGame indexes both.
 */
#include "hogame/TTraectoryGameCycle.h"

#include "core/VyrnUtil.h"
#include "layout/AnimationContainer.h"

TTraectoryGameCycle::TTraectoryGameCycle() = default;

TTraectoryGameCycle::~TTraectoryGameCycle() { Clear(); }

void TTraectoryGameCycle::AddGame(const std::string& eventSourceName, const std::string& animationName,
                                  const std::string& guideName, bool centre, int tolerance,
                                  std::unique_ptr<ThxFunctorBase> stepCallback, bool goodStart)
{
    // Both callbacks point at this cycle, so the games must not outlive it; the destructor clears
    // them.
    auto game = std::make_unique<TTraectoryGame>(eventSourceName, animationName, guideName, centre, tolerance,
                                                 MakeCallback(this, &TTraectoryGameCycle::OnGameTraced),
                                                 MakeCallback(this, &TTraectoryGameCycle::OnGameFailed), goodStart);
    game->m_pHint = m_pHint;
    m_games.push_back(std::move(game));
    // Pushed even when null, so that index i means the same game in both vectors.
    m_stepCallbacks.push_back(std::move(stepCallback));
}

void TTraectoryGameCycle::Start(std::unique_ptr<ThxFunctorBase> onComplete, std::unique_ptr<ThxFunctorBase> onFailure)
{
    m_pOnComplete = std::move(onComplete);
    m_pOnFailure = std::move(onFailure);
    m_iCurrentGame = 0;
    if (m_games.empty()) {
        DebugPrint("TTraectoryGameCycle::Start: no paths to trace\n");
        return;
    }
    m_games[0]->Activate();
    for (auto& game : m_games) {
        if (AnimationContainer* a = game->m_pPathAnimation)
            a->Play(a->m_iWorkingStart, a->m_iWorkingEnd, true, nullptr);
    }
}

void TTraectoryGameCycle::StopAnimations()
{
    for (auto& game : m_games)
        if (game->m_pPathAnimation)
            game->m_pPathAnimation->Stop();
}

void TTraectoryGameCycle::Stop()
{
    for (auto& game : m_games)
        game->Deactivate();
    StopAnimations();
    m_iCurrentGame = 0;
}

void TTraectoryGameCycle::Clear()
{
    m_games.clear();
    m_stepCallbacks.clear();
}

void TTraectoryGameCycle::OnGameTraced(void* info)
{
    // With three games, the third trace raises the index from 2 to 3, which equals the size and
    // ends the puzzle.
    ++m_iCurrentGame;
    if (m_iCurrentGame >= static_cast<int>(m_games.size())) {
        StopAnimations();
        if (m_pOnComplete)
            m_pOnComplete->Invoke(nullptr);
        return;
    }
    TTraectoryGame* next = m_games[m_iCurrentGame].get();
    // The index has already moved on, so finishing game 0 runs the callback added with game 1.
    if (ThxFunctorBase* step = m_stepCallbacks[m_iCurrentGame].get())
        step->Invoke(nullptr);
    next->Activate();
    // Without a wait, the finishing event is passed on as the next game's press, so one held drag
    // can continue.
    if (!m_bWaitForPress)
        next->OnMouseDown(info);
}

void TTraectoryGameCycle::OnGameFailed(void*)
{
    // All games are deactivated first, leaving the first as the only active one; the path
    // animations keep playing.
    for (auto& game : m_games)
        game->Deactivate();
    m_iCurrentGame = 0;
    if (!m_games.empty())
        m_games[0]->Activate();
    if (m_pOnFailure)
        m_pOnFailure->Invoke(nullptr);
}
