#pragma once
// The player selection over the main menu: the players found in the profile folder, choosing one,
// creating, renaming and deleting players. OK makes the chosen player current and rebuilds the scenes.
#include <memory>
#include <string>
#include <vector>

#include "layout/hxRegisterCallback.h"

class TMenu;

class TSelPlr {
public:
    explicit TSelPlr(TMenu* menu);
    virtual ~TSelPlr();

    virtual void Show();
    virtual void Init() {}

    void OnOk(void* info = nullptr);
    void OnNew(void* info = nullptr);
    void OnEdit(void* info = nullptr);
    void OnDelete(void* info = nullptr);
    void OnDeleteConfirmed(void* info = nullptr);
    // The login's OK in modes 1 (rename) and 2 (new player).
    void OnLoginDone(int mode, const std::string& name);

    bool m_bShown = false;

    // At most this many players are made here.
    static constexpr int kMaxPlayers = 7;

private:
    void SetHover(const char* label, bool over);
    void OnOkEnter(void*);
    void OnOkLeave(void*);
    void OnNewEnter(void*);
    void OnNewLeave(void*);
    void OnEditEnter(void*);
    void OnEditLeave(void*);
    void OnDeleteEnter(void*);
    void OnDeleteLeave(void*);

    TMenu* m_pMenu;
    std::vector<hxCallbackRegistration> m_callbacks;
    std::unique_ptr<ThxFunctorBase> m_pDeleteConfirmed;
};
