#pragma once
// The game with its real front end on the sample data: the play-through harness of the game side,
// the dialog and the main menu registered before the game is made, a private profile folder, and the
// player's keyboard besides the mouse.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "files/LocTable.h"
#include "frontend/DlgYN.h"
#include "frontend/FrontEnd.h"
#include "frontend/Menu.h"
#include "hogame/PlayHarness.h"
#include "layout/hxEditWidget.h"
#include "layout/hxListWidget.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "sound/SoundEngine.h"

namespace fetest {

inline void ResetSoundSettings()
{
    for (auto& volume : gSoundGroupVolume)
        volume = 1.0f;
    gSoundGroupMuteMask = 0;
}

class FrontEndHarness : public hotest::PlayHarness {
protected:
    void SetUp() override
    {
        PlayHarness::SetUp();
        ResetSoundSettings();
        RegisterFrontEnd();
        gLocTable.Clear();
        gLocTable.m_iLanguage = 0;
        EXPECT_TRUE(gLocTable.ReadWorkbook(data.Root() + "/loc.xml"));
    }
    void TearDown() override
    {
        PlayHarness::TearDown();
        ResetSoundSettings();
        gLocTable.Clear();
        gLocTable.m_iLanguage = 0;
    }

    // The game started as the program starts it: the menu's settings read, the logos run.
    void Start()
    {
        StartGame();
        app->m_pMenu->Init();
    }
    // Started and through the logos into the menu, its fade-in over.
    void StartToMenu()
    {
        Start();
        ASSERT_TRUE(RunUntilState(STATE_MAIN_MENU, 20000));
        ASSERT_TRUE(RunUntil([&] { return !Menu()->m_bBusy; }, 3000));
    }

    TMenu* Menu() { return static_cast<TMenu*>(app->m_pMenu.get()); }
    TDlgYN* Dialog() { return static_cast<TDlgYN*>(app->m_pDlgYN.get()); }

    std::string Folder() const { return home.Path("data/Murkwell/Quorvane/"); }
    std::string Ini() const { return Folder() + "game.ini"; }
    std::string IniValue(const char* key) const { return plat::GetPrivateProfileString("Game", key, "<none>", Ini()); }
    void WriteFile(const std::string& name, const std::string& text = "")
    {
        plat::CreateDirectoryPath(Folder());
        ASSERT_TRUE(plat::WriteFileAtomic(Folder() + name, text));
    }
    bool Exists(const std::string& name) const { return plat::FileExists(Folder() + name); }
    std::vector<std::string> FolderFiles() const
    {
        std::vector<std::string> names;
        for (const auto& found : plat::ListFiles(Folder() + "*"))
            if (!found.IsDirectory())
                names.push_back(found.name);
        return names;
    }

    hxEditWidget* NameField() { return dynamic_cast<hxEditWidget*>(gLayoutManager->FindWidget("LoginName")); }
    hxListWidget* Players() { return dynamic_cast<hxListWidget*>(gLayoutManager->FindWidget("PlayersList")); }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        if (hxListWidget* list = Players())
            for (int i = 0; i < list->GetLineCount(); ++i)
                lines.push_back(list->GetLine(i));
        return lines;
    }
    int Selected()
    {
        hxListWidget* list = Players();
        return list ? list->m_iSelectedLine : -2;
    }
    // Clicks the list's line as a player would (the lines start at the list's top).
    bool ClickLine(int line)
    {
        hxListWidget* list = Players();
        if (!list)
            return false;
        const int x = static_cast<int>(list->GetLeft()) + list->GetWidth() / 2;
        const int y = static_cast<int>(list->GetTop()) + line * 36 + 18;
        Feed(plat::InputEvent::Type::MouseMove, x, y, 0);
        Feed(plat::InputEvent::Type::ButtonDown, x, y, 1);
        Feed(plat::InputEvent::Type::ButtonUp, x, y, 1);
        return RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
    }

    // Types the text on the keyboard, character by character: the key goes down, its character comes
    // as text, the key goes up (capitals with Shift), as the window system reports a typist.
    void Type(const std::string& text)
    {
        for (size_t at = 0; at < text.size();) {
            size_t n = 1;
            while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80)
                ++n;
            const std::string character = text.substr(at, n);
            at += n;
            const unsigned char c = static_cast<unsigned char>(character[0]);
            int key = 0; // a character beyond plain ASCII has no key of its own here
            uint16_t mods = 0;
            if (n == 1 && std::isupper(c)) {
                key = std::tolower(c);
                mods = plat::MOD_SHIFT;
            } else if (n == 1) {
                key = c;
            }
            Key(plat::InputEvent::Type::KeyDown, key, mods);
            plat::InputEvent e;
            e.type = plat::InputEvent::Type::Text;
            e.text = character;
            e.mods = mods;
            Settle(e);
            Key(plat::InputEvent::Type::KeyUp, key, mods);
        }
    }
    // Presses and releases a key (the keyboard's key code, as SDL numbers them).
    void Press(int sdlKey, uint16_t mods = 0)
    {
        Key(plat::InputEvent::Type::KeyDown, sdlKey, mods);
        Key(plat::InputEvent::Type::KeyUp, sdlKey, mods);
    }
    static constexpr int kKeyReturn = 13;

    void Key(plat::InputEvent::Type type, int sdlKey, uint16_t mods)
    {
        plat::InputEvent e;
        e.type = type;
        e.sdlKey = sdlKey;
        e.mods = mods;
        Settle(e);
    }
    // Gives the event and runs the game until its messages are dispatched.
    void Settle(const plat::InputEvent& e)
    {
        Give(e);
        RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
    }

    static std::string Profile(int state)
    {
        return "<?xml version=\"1.0\" ?>\n<GameApp version=\"30\" state=\"" + std::to_string(state) + "\" />\n";
    }
};

} // namespace fetest
