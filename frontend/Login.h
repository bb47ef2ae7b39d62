#pragma once
// The login: the current player's name, "game.ini"'s last player, and the screen on which a player
// types a name (the first start, a new player, a renamed one).
#include <memory>
#include <string>

#include "layout/hxRegisterCallback.h"
#include "widgets/EditListener.h"

class TLogin;
class TMenu;

// The name field's filters: per character (typed or pasted), and on the whole text after every change.
class TLoginNameListener : public Vyrn::EditListener {
public:
    explicit TLoginNameListener(TLogin* owner) : m_pOwner(owner) {}
    bool AllowEditChar(int id, char c) override;
    bool AllowEditText(int id, const std::string& newText) override;

    TLogin* m_pOwner;
};

class TLogin {
public:
    // Modes of the screen.
    enum : int { MODE_FIRST = 0, MODE_RENAME = 1, MODE_NEW = 2 };

    explicit TLogin(TMenu* menu);
    virtual ~TLogin();

    // Mode 0 opens only when no player is known; 1 and 2 always.
    virtual void Show(int mode);
    virtual void Init() {}
    void OnOk(void* info = nullptr);

    // "PlayerName" of "game.ini"; a name that breaks the name rule counts as none.
    void LoadLastPlayerName();
    void SaveLastPlayerName();
    std::string GetProfileFileName() const;

    // The localised placeholder of the name field.
    static std::string GetPlaceholder();

    TLoginNameListener m_NameListener;
    std::string m_strPlayerName;
    std::string m_strEditName;
    bool m_bShown = false;
    int m_iMode = MODE_FIRST;

private:
    TMenu* m_pMenu;
    hxCallbackRegistration m_onOk;
};
