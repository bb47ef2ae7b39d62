// The player's profile: saving the document with every part's element, loading it back.
#include "hogame/GameApp.h"

#include "files/LocTable.h"
#include "hogame/THiddenObjectGame.h"
#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"

namespace {

// The scenes a loaded profile restores, in the order of their fields.
const GameState kSceneLoadOrder[] = {
    STATE_SCREEN_1_1,  STATE_SCREEN_1_2,  STATE_SCREEN_1_3,  STATE_SCREEN_1_4,  STATE_SCREEN_1_5,
    STATE_SCREEN_1_6A, STATE_SCREEN_1_6B, STATE_SCREEN_1_7,  STATE_SCREEN_1_8,  STATE_SCREEN_1_9,
    STATE_SCREEN_1_10, STATE_PUZZLE_2_1A, STATE_PUZZLE_2_4A, STATE_SCREEN_2_6,  STATE_PUZZLE_2_6B,
    STATE_SCREEN_2_2,  STATE_SCREEN_2_3,  STATE_SCREEN_2_4,  STATE_SCREEN_2_5,  STATE_SCREEN_2_7,
    STATE_SCREEN_2_8,  STATE_SCREEN_2_9,  STATE_SCREEN_3_1,  STATE_SCREEN_3_2,  STATE_SCREEN_3_3,
    STATE_SCREEN_3_4,  STATE_SCREEN_3_5,  STATE_SCREEN_3_6,  STATE_SCREEN_4_1,  STATE_SCREEN_4_2,
    STATE_SCREEN_4_3,  STATE_SCREEN_4_4,
};

} // namespace

bool GameApp::SaveGame(const std::string& path)
{
    XmlElementRef root = m_SaveDoc.GetRoot();
    if (!root) {
        m_SaveDoc.Reset();
        root = m_SaveDoc.GetRoot();
    }
    root.SetAttribute("version", kProfileVersion);
    root.SetAttribute("state", m_iState);
    const char* name = GameStateName(m_iState);
    root.SetAttribute("stateStr", name ? name : "");
    if (m_pCurScreen)
        m_pCurScreen->Save();
    if (m_pLocation1Hint)
        m_pLocation1Hint->Save(root);
    if (m_pLocation2Hint)
        m_pLocation2Hint->Save(root);
    if (m_pCursor)
        m_pCursor->Save(root);
    if (m_pInventory)
        m_pInventory->Save(root);
    if (m_pHintManager)
        m_pHintManager->Save(root);
    if (m_pTutorialWindow)
        m_pTutorialWindow->Save(root);
    std::string reason;
    if (m_SaveDoc.SaveToFile(path, &reason))
        return true;
    ReportSaveFailure(path, reason);
    return false;
}

void GameApp::ReportSaveFailure(const std::string& path, const std::string& reason)
{
    plat::OutputDebugStringF("cannot save %s: %s\n", path.c_str(), reason.c_str());
    if (m_bSaveFailureTold)
        return;
    // Once a run: a full or locked folder fails every later save alike, and the player has been told.
    m_bSaveFailureTold = true;
    const size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? path : path.substr(0, slash + 1);
    MsgBox(gLocTable.GetSourceString(__FILE__, "Your progress cannot be saved in this folder:") + std::string("\n") +
               folder + "\n(" + reason + ")\n" +
               gLocTable.GetSourceString(__FILE__,
                                         "You can play on, but what you do from now on will be lost when the game "
                                         "ends. Free some space on the disk or allow writing to the folder."),
           gLocTable.GetSourceString(__FILE__, "Cannot save"), plat::MB_OK | plat::MB_ICONWARNING);
}

bool GameApp::LoadGame(const std::string& path)
{
    SetState(STATE_NONE, false);
    // Everything that decides whether the profile can be played is checked before any scene is
    // touched: a profile of another version, without a state or with one that cannot be resumed
    // starts a new game.
    int state = STATE_NONE;
    if (!m_SaveDoc.LoadFromFile(path) || !m_SaveDoc.ReadResumableState(&state)) {
        NewGame();
        return false;
    }
    XmlElementRef root = m_SaveDoc.GetRoot();
    if (m_pLocation1Hint)
        m_pLocation1Hint->Load(root);
    if (m_pLocation2Hint)
        m_pLocation2Hint->Load(root);
    for (GameState scene : kSceneLoadOrder)
        if (TGameScreen* screen = GetScene(scene))
            if (THiddenObjectGame* game = screen->GetHiddenObjectGame())
                game->LoadState(true);
    SetState(state, true);
    // The HUD after entering, so the saved HUD replaces what the scene's Enter set up.
    root = m_SaveDoc.GetRoot();
    if (!root)
        return true;
    if (m_pCursor)
        m_pCursor->Load(root);
    if (m_pInventory)
        m_pInventory->Load(root);
    if (m_pHintManager)
        m_pHintManager->Load(root);
    if (m_pTutorialWindow)
        m_pTutorialWindow->Load(root);
    return true;
}
