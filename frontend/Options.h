#pragma once
// The options over the main menu (and over a scene, from the in-game menu): effect and music volume,
// mute all, full screen. Every change counts at once; OK writes "game.ini".
#include <memory>
#include <vector>

#include "layout/hxRegisterCallback.h"
#include "widgets/CheckboxListener.h"
#include "widgets/SliderListener.h"

class TOptions : public Vyrn::SliderListener, public Vyrn::CheckboxListener {
public:
    TOptions();
    ~TOptions() override;

    virtual void Show();
    // Reads the settings back (start-up).
    virtual void Init() { LoadSettings(); }

    void OnSliderValue(int id, double value) override;
    void OnCheckboxChanged(int id, bool state) override;

    void OnOk(void* info = nullptr);
    void LoadSettings();
    void SaveSettings();
    void ApplyControls();

    bool m_bMuteAll = false;
    bool m_bShown = false;

private:
    void OnCredits(void*) {}
    void OnOkEnter(void*);
    void OnOkLeave(void*);

    std::vector<hxCallbackRegistration> m_callbacks;
};
