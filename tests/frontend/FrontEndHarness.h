#pragma once
// The game with its real front end on the sample data: the play-through harness of the game side,
// the dialog and the main menu registered before the game is made, a private profile folder, and the
// player's keyboard besides the mouse.
#include <gtest/gtest.h>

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
#include "render/SysFont.h"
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

    // The sample fonts are made at build time, not in the test's copy of the data: the name field
    // measures its characters with a system face instead (a character without width is never taken).
    void GiveFieldAFace()
    {
        hxEditWidget* field = NameField();
        if (field && (!field->m_pTextFont || field->m_pTextFont->CharWidth('A') <= 0)) {
            Vyrn::SysFont face(nullptr, "DejaVu Sans", 10, 0);
            field->SetFont(&face, nullptr);
        }
    }

    // Types the text as the keyboard's characters.
    void Type(const std::string& text)
    {
        GiveFieldAFace();
        plat::InputEvent e;
        e.type = plat::InputEvent::Type::Text;
        e.text = text;
        Inject(e);
    }
    // Presses and releases a key (the keyboard's key code, as SDL numbers them).
    void Press(int sdlKey, uint16_t mods = 0)
    {
        GiveFieldAFace();
        plat::InputEvent e;
        e.type = plat::InputEvent::Type::KeyDown;
        e.sdlKey = sdlKey;
        e.mods = mods;
        Inject(e);
        e.type = plat::InputEvent::Type::KeyUp;
        Inject(e);
    }
    static constexpr int kKeyReturn = 13;

    void Inject(plat::InputEvent e)
    {
        e.time = plat::TimeGetTime();
        plat::InjectInputEvent(window, e);
        plat::MSG msg;
        while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
            plat::TranslateMessage(&msg);
            plat::DispatchMessage(&msg);
        }
        RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
    }

    static std::string Profile(int state)
    {
        return "<?xml version=\"1.0\" ?>\n<GameApp version=\"30\" state=\"" + std::to_string(state) + "\" />\n";
    }
};

} // namespace fetest
