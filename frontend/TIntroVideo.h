#pragma once
// The intro film, full screen in its own widget, in real time until its last frame or Escape.
#include <cstdint>
#include <memory>
#include <string>

#include "hogame/GameInterfaces.h"

class hxWidget;
class ThxFunctorBase;

class TIntroVideo : public TIntroVideoInterface {
public:
    TIntroVideo();
    ~TIntroVideo() override;
    TIntroVideo(const TIntroVideo&) = delete;
    TIntroVideo& operator=(const TIntroVideo&) = delete;

    void Start(std::unique_ptr<ThxFunctorBase> onFinished) override;
    void Update() override;

    std::string m_strFile;
    hxWidget* m_pWidget = nullptr;
    std::unique_ptr<ThxFunctorBase> m_pOnFinished;
    int64_t m_iStartCounter = 0;
    int64_t m_iCounterFrequency = 0;

private:
    void CreateWidget();
    void Finish();
};
