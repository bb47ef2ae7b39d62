#pragma once
// The main menu: the fogs and the waterfall, the welcome line with the current player's name, Play,
// Options, Exit and the change of player. It owns the login, the options and the player selection.
#include <memory>
#include <string>
#include <vector>

#include "frontend/Login.h"
#include "frontend/Options.h"
#include "frontend/SelPlr.h"
#include "hogame/TGameScreen.h"
#include "layout/hxRegisterCallback.h"
#include "sound/AmbientSounds.h"

class TMenu : public TMenuInterface {
public:
    TMenu();
    ~TMenu() override;

    void Init() override;
    void Enter() override;
    void Update() override;
    void Leave() override;
    void Save() override {}
    void SaveState() override {}

    void UpdateWelcomeText();
    std::string GetProfileFileName() override;
    void SaveCurrentProfile() override;
    bool IsOptionsOpen() const override { return m_Options.m_bShown; }
    void ShowOptions() override { m_Options.Show(); }

    void OnPlayClick(void* info = nullptr);
    void OnOptionsClick(void* info = nullptr);
    void OnExitClick(void* info = nullptr);
    void OnSelectPlayerClick(void* info = nullptr);
    void OnFadeInFinished(void* info = nullptr);
    void StartPlay(void* info = nullptr);
    void OnExitYes(void* info = nullptr);
    void OnExitNo(void* info = nullptr);
    // A player was chosen while the fade-in still ran: its animation is about to be released without
    // its end, so the menu stops waiting for it.
    void EndFadeInEarly();

    bool m_bBusy = false;
    // The busy flag comes from the opening fade-in (not from Play's fade-out).
    bool m_bFadingIn = false;
    TAmbientSounds m_Ambient;
    TOptions m_Options;
    TLogin m_Login;
    TSelPlr m_SelPlr;

private:
    void OnOptionsEnter(void*);
    void OnOptionsLeave(void*);
    void OnExitEnter(void*);
    void OnExitLeave(void*);
    void OnPlayEnter(void*);
    void OnPlayLeave(void*);

    std::vector<hxCallbackRegistration> m_callbacks;
    // The exit question's answers (the dialog never deletes them).
    std::unique_ptr<ThxFunctorBase> m_pExitYes;
    std::unique_ptr<ThxFunctorBase> m_pExitNo;
};
