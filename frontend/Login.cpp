#include "frontend/Login.h"

#include <cerrno>
#include <cstring>

#include "files/LocTable.h"
#include "frontend/FrontEndUtil.h"
#include "frontend/Menu.h"
#include "frontend/ProfileFolder.h"
#include "hogame/GameApp.h"
#include "layout/hxEditWidget.h"
#include "layout/hxRegisterCallback.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "widgets/WidgetManager.h"

namespace {

constexpr const char* kLayout = "screen\\Login\\layout.xml";

hxEditWidget* NameField() { return dynamic_cast<hxEditWidget*>(Vyrn::FindFrontWidget("LoginName")); }

} // namespace

bool TLoginNameListener::AllowEditChar(int, char c)
{
    if (c == 13) {
        if (m_pOwner)
            m_pOwner->OnOk();
        return false;
    }
    switch (c) {
    // Backspace, the blank, copy, paste, cut, undo, and "%", "'" and ".".
    case 3: case 8: case 16: case 17: case 22: case 24: case 26: case 32: case 37: case 39: case 46:
        return true;
    default:
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    }
}

bool TLoginNameListener::AllowEditText(int, const std::string& newText)
{
    if (newText.find(gLocTable.GetSourceString(__FILE__, "Enter your name")) != std::string::npos)
        return false;
    // The player list cuts file names at their first ".xml": such a name would reach another file.
    if (Vyrn::CutAtXmlSuffix(newText) != newText)
        return false;
    return newText.size() <= 10;
}

TLogin::TLogin(TMenu* menu) : m_NameListener(this), m_pMenu(menu)
{
    m_onOk = hxRegisterCallback::Register("LoginOnOK", this, &TLogin::OnOk);
    LoadLastPlayerName();
}

TLogin::~TLogin() = default;

std::string TLogin::GetPlaceholder() { return gLocTable.GetSourceString(__FILE__, "Enter your name"); }

void TLogin::LoadLastPlayerName()
{
    const std::string name = plat::GetPrivateProfileString("Game", "PlayerName", "", Vyrn::GetGameIniPath());
    // The name becomes a file name: one that breaks the rule is no name, and the login opens.
    m_strPlayerName = Vyrn::IsAcceptablePlayerName(name, GetPlaceholder()) ? name : std::string();
}

void TLogin::SaveLastPlayerName()
{
    const std::string path = Vyrn::GetGameIniPath();
    errno = 0;
    if (!plat::WritePrivateProfileString("Game", "PlayerName", m_strPlayerName.c_str(), path) && gGameApp)
        gGameApp->ReportSaveFailure(path, errno != 0 ? std::strerror(errno) : "the file cannot be written");
}

std::string TLogin::GetProfileFileName() const { return Vyrn::GetPlayerProfilePath(m_strPlayerName); }

void TLogin::Show(int mode)
{
    m_iMode = mode;
    switch (mode) {
    case MODE_FIRST:
        if (!m_strPlayerName.empty())
            return;
        m_strEditName = gLocTable.GetCommonString("Enter your name");
        Vyrn::LoadFrontLayout(kLayout, true);
        break;
    case MODE_RENAME:
        Vyrn::LoadFrontLayout(kLayout, true);
        break;
    case MODE_NEW:
        m_strEditName = gLocTable.GetCommonString("Enter your name");
        Vyrn::LoadFrontLayout(kLayout, true);
        break;
    default:
        break;
    }
    if (hxEditWidget* field = NameField()) {
        field->SetText(m_strEditName, true);
        field->m_pEditOwner = &m_NameListener;
        // A new player's first click or key goes to the whole placeholder, never into it.
        field->m_strPlaceholder = mode == MODE_RENAME ? std::string() : m_strEditName;
        field->m_iCursorPos = static_cast<int32_t>(field->m_strText.size());
        // Everything selected, so that typing replaces the placeholder; a rename keeps the old name.
        field->m_iSelectionAnchor = mode == MODE_RENAME ? field->m_iCursorPos : 0;
        if (gGameApp && gGameApp->m_pWidgetManager)
            gGameApp->m_pWidgetManager->SetFocus(field->GetWidget());
    }
    Vyrn::SetWidgetVisible("Login_welcome_text", mode == MODE_FIRST);
    Vyrn::SetWidgetVisible("Login_changename_text", mode == MODE_RENAME);
    Vyrn::SetWidgetVisible("Login_newplayer_text", mode == MODE_NEW);
    m_bShown = true;
}

void TLogin::OnOk(void*)
{
    if (hxEditWidget* field = NameField()) {
        if (!m_NameListener.AllowEditText(field->m_iEditId, field->m_strText))
            return;
        m_strEditName = field->m_strText;
        if (m_strEditName.empty() || m_strEditName.front() == ' ' || m_strEditName.back() == ' ')
            return;
    }
    Vyrn::PlayInterfaceClick();
    if (m_iMode == MODE_FIRST) {
        m_strPlayerName = m_strEditName;
        // The first start makes the player's file; an existing one (a lost "game.ini") is kept whole.
        if (!plat::FileExists(Vyrn::GetGameIniPath()))
            plat::CreateNewFile(GetProfileFileName());
        SaveLastPlayerName();
        Vyrn::UnloadFrontLayout(kLayout);
        if (m_pMenu)
            m_pMenu->UpdateWelcomeText();
    } else {
        Vyrn::UnloadFrontLayout(kLayout);
        if (m_pMenu)
            m_pMenu->m_SelPlr.OnLoginDone(m_iMode, m_strEditName);
    }
    m_bShown = false;
}
