#pragma once
// The story's opening: six picture slides over the frame, under one narration, with a skip button;
// then the first playing scene.
#include <array>
#include <cstdint>
#include <memory>

#include "frontend/TTrailer.h"
#include "hogame/TGameScreen.h"
#include "hogame/THiddenObjectGame.h"
#include "layout/hxRegisterCallback.h"

class TScreenIntro : public THiddenObjectGame, public TGameScreen {
public:
    TScreenIntro();
    ~TScreenIntro() override;

    // THintMakerInterface: the intro gives no hints.
    bool MakeHint() override { return false; }
    void OnHintReady() override {}

    void Init() override {}
    void Enter() override;
    void Update() override;
    void Save() override { SaveState(); }
    void SaveState() override {}
    THiddenObjectGame* GetHiddenObjectGame() override { return this; }
    void GoBack() override {}
    bool CanGoBack() override { return false; }
    void ShowTask() override {}
    void Draw(Vyrn::Graphics*) override {}

    void OnSkip(void* info);
    void OnIntroFinished(void* info = nullptr);

    static constexpr int kSlideCount = 6;

    uint32_t m_iVoice = 0;
    int m_iVoiceSize = 0;
    std::unique_ptr<uint8_t[]> m_pVoiceData;
    std::array<std::unique_ptr<TTrailer>, kSlideCount> m_pSlides;
    bool m_bSkipped = false;

private:
    void StopNarration();
    void StartSlide(int index);
    template <int N>
    void OnSlideFinished(void*);

    hxCallbackRegistration m_skipCallback;
    // The finish callbacks handed to the slides (the slides never delete them).
    std::array<std::unique_ptr<ThxFunctorBase>, kSlideCount> m_pSlideCallbacks;
};
