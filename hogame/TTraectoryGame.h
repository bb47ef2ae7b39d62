#pragma once
// One path the player traces with the mouse: pressed near its start and dragged past every key point
// in order, never straying further than the tolerance. The path is the guide widget's position at
// every frame of the path animation; frames holding a key are the points that must be passed.
#include <memory>
#include <string>
#include <vector>

#include "layout/hxRegisterCallback.h"

class AnimationContainer;
class THintInterface;
class hxWidget;

struct TTraceGamePoint {
    int32_t x = 0;
    int32_t y = 0;
    bool keyed = false;
    int32_t order = 0; // visit number of this attempt; 0 = not visited
};

class TTraectoryGame {
public:
    // The two callbacks become the game's: it frees them.
    TTraectoryGame(const std::string& eventSourceName, const std::string& animationName, const std::string& guideName,
                   bool centre, int tolerance, std::unique_ptr<ThxFunctorBase> onTraced, std::unique_ptr<ThxFunctorBase> onFailed, bool goodStart);
    ~TTraectoryGame();
    TTraectoryGame(const TTraectoryGame&) = delete;
    TTraectoryGame& operator=(const TTraectoryGame&) = delete;

    void Activate();
    void Deactivate();
    void OnMouseDown(void* info);
    void OnMouseDrag(void* info);
    void OnMouseUp(void* info);
    bool IsComplete() const;

    hxWidget* m_pEventSource = nullptr;
    hxWidget* m_pGuide = nullptr;
    AnimationContainer* m_pPathAnimation = nullptr;
    std::unique_ptr<ThxFunctorBase> m_pOnTraced;
    std::unique_ptr<ThxFunctorBase> m_pOnFailed;
    std::vector<TTraceGamePoint> m_Path;
    int m_iCurrentIndex = 0;
    int m_iVisitCounter = 0;
    int m_iTolerance = 0;
    bool m_bCentre = false;
    bool m_bFailed = false;
    bool m_bTraced = false;
    bool m_bGoodStart = false;
    std::string m_szMouseDown, m_szMouseDrag, m_szMouseUp;
    // Where "It's a good start..." is shown; none in tests that need no text.
    THintInterface* m_pHint = nullptr;

    static int gInstanceCounter;

private:
    // The pointer in screen coordinates, from a callback relative to the event source.
    void Pointer(const void* info, float& x, float& y) const;
    float Distance(const TTraceGamePoint& p, float x, float y) const;
    void Fail();

    std::vector<hxCallbackRegistration> m_registered;
};
