#pragma once
// The end of the story: four outro slides over the frame with the cut-scene music, then the way back
// to the main menu.
#include <array>
#include <memory>

#include "frontend/TTrailer.h"
#include "hogame/GameInterfaces.h"
#include "hogame/TGameScreen.h"
#include "hogame/THiddenObjectGame.h"
#include "layout/hxRegisterCallback.h"

class TScreenGameEnd : public THiddenObjectGame, public TGameScreen, public TInGameMenuListener {
public:
    TScreenGameEnd();
    ~TScreenGameEnd() override;

    bool MakeHint() override { return false; }
    void OnHintReady() override {}

    void Init() override {}
    void Enter() override;
    void Update() override;
    void Save() override { SaveState(); }
    void SaveState() override;
    void LoadState(bool flagsOnly) override;
    THiddenObjectGame* GetHiddenObjectGame() override { return this; }
    void OnExitToMenu() override;

    void OnOk(void* info = nullptr);
    void OnExitFaded(void* info = nullptr);

    static constexpr int kSlideCount = 4;
    std::array<std::unique_ptr<TTrailer>, kSlideCount> m_pSlides;

private:
    void CreateSlides();
    template <int N>
    void OnSlideFinished(void*);

    hxCallbackRegistration m_okCallback;
    std::array<std::unique_ptr<ThxFunctorBase>, kSlideCount> m_pSlideCallbacks;
};
