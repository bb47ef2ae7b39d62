// Switching the game's states: leaving and entering screens, saving around each switch, the music
// of each state, and the logos and film of the start.
#include "hogame/GameApp.h"

#include "files/GroupFile.h"
#include "files/LocTable.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "platform/IniFile.h"
#include "sound/MusicPlayer.h"

// Switches the game between states and runs the chain of logos at the start. SetState saves and
// leaves the old screen, chooses music and screen for the new state, then enters it; states
// without a screen object leave m_pCurScreen null. Logo and film states go to EnterLogoState,
// which either starts something whose end callback calls SetState again, or sets m_iMoveOnState so
// that SetState goes on by itself.
const char* const kDistributorLogoFolders[20] = {
    "Austria", "Benelux", "Czechia",  "Denmark",   "Finland", "France",   "Greece",
    "Hungary", "Italy",   "Norway",   "Poland",    "Portugal", "Russia",  "Slovakia",
    "Spain",   "Sweden",  "Switzerland", "Turkey", "UnitedKingdom", "Nordic",
};

namespace {

// The tests are ranges over the enum's order, so a state inserted between the bounds counts as a
// scene and is looked up with GetScene.
bool HasSceneScreen(GameState s)
{
    return s == STATE_INTRO || (s >= STATE_SCREEN_1_1 && s <= STATE_PUZZLE_2_6B) ||
           (s >= STATE_SCREEN_2_2 && s <= STATE_SCREEN_4_4) || s == STATE_GAMEEND;
}

void LoadLayout(const std::string& name, bool applyScreenLayers)
{
    if (gLayoutManager)
        gLayoutManager->LoadLayout(name, applyScreenLayers);
}

void UnloadAllLayouts()
{
    if (gLayoutManager)
        gLayoutManager->UnloadAllLayouts();
}

// Null is a normal answer here: the logo states take it as nothing to play and move on.
AnimationContainer* GetAnimation(const std::string& name)
{
    return gAnimationManager ? gAnimationManager->GetAnimation(name) : nullptr;
}

// Once, not looping, over the frames the animation marks as its working range.
void PlayWorkingRange(AnimationContainer* animation, std::unique_ptr<ThxFunctorBase> endCallback)
{
    animation->Play(animation->m_iWorkingStart, animation->m_iWorkingEnd, false, std::move(endCallback));
}

} // namespace

void GameApp::PlayMusic(int track)
{
    if (track > 0 && m_pMusicPlayer)
        m_pMusicPlayer->PlayTrack(static_cast<uint16_t>(track));
}

// Whether to save is judged by m_iState, so SetState calls this once before changing it and once
// after.
void GameApp::AutoSave()
{
    if (GameStateAutoSaves(m_iState) && m_pMenu)
        m_pMenu->SaveCurrentProfile();
}

// Calling it with the current state leaves and enters the screen again, but saves nothing and
// releases no zoom tween.
void GameApp::SetState(GameState state, bool noSaveAfterEnter)
{
    ++m_iSetStateDepth;
    const GameState before = m_iState;
    if (state != m_iState) {
        for (TZoomFrameInterface* frame : {m_pZoomFrame, m_pMiniZoomFrame})
            if (frame)
                frame->ReleaseRunningTween();
        // Saves while m_iState and m_pCurScreen still belong to the old state; after Leave the
        // screen's progress might no longer be there to write.
        AutoSave();
    }
    if (m_pCurScreen)
        m_pCurScreen->Leave();
    if (m_pEffectsManager)
        m_pEffectsManager->StopAll();
    m_pCurScreen = nullptr;

    if (HasSceneScreen(state)) {
        PlayMusic(GameStateMusicTrack(state));
        m_pCurScreen = GetScene(state);
    } else if (state == STATE_MAIN_MENU) {
        PlayMusic(2);
        m_pCurScreen = m_pMenu.get();
    } else if (state == STATE_PUZZLE_3_3A) {
        PlayMusic(3);
    } else if (state == STATE_TRAILER1) {
        PlayMusic(4);
        if (m_pTrailer) {
            m_pTrailer->Start(nullptr);
            PlayMusic(4);
        }
    } else if (state == STATE_QUIT) {
        m_bShutdown = true;
    } else if (state >= STATE_INIT && state <= STATE_INTRO_VIDEO) {
        EnterLogoState(state);
    }

    const bool save = state != before && !noSaveAfterEnter;
    // Set before Enter, so that the screen and the save after it see the new state.
    m_iState = state;
    if (m_pCurScreen) {
        m_pCurScreen->Enter();
        if (save)
            AutoSave();
    }

    // A logo with nothing to show moves on once this switch is complete.
    if (--m_iSetStateDepth == 0 && m_iMoveOnState != STATE_NONE) {
        // Only the outermost call moves on, and it clears the field first, or the nested call
        // would find it set and repeat the switch. With no logo animations found, STATE_INIT runs
        // through both other logos to the main menu this way.
        const GameState next = m_iMoveOnState;
        m_iMoveOnState = STATE_NONE;
        SetState(next, false);
    }
}

void GameApp::EnterLogoState(GameState state)
{
    switch (state) {
    case STATE_INIT: {
        UnloadAllLayouts();
        LoadLayout("screen\\coulisse\\layout.xml", false);
        std::string folder = "screen\\Deutschland";
        if (gLocTable.m_iLanguage <= 5) {
            const int logo = plat::GetPrivateProfileInt("Game", "Logo", 0, gBaseFolder + "game.ini");
            if (logo == 10) {
                m_iMoveOnState = STATE_PARVOLIS_LOGO;
                return;
            }
            // Value 10 has no folder, so the values above it shift down by one more: 9 gives index
            // 8 (Italy), 11 gives index 9 (Norway), 21 gives index 19 (Nordic). Other values keep
            // the default folder.
            if (logo >= 1 && logo <= 21)
                folder = std::string("screen\\PublisherLogo\\") + kDistributorLogoFolders[logo < 10 ? logo - 1 : logo - 2];
        }
        LoadLayout(folder + "\\layout.xml", true);
        if (AnimationContainer* logo = GetAnimation(folder + "\\animation.xml"))
            PlayWorkingRange(logo, MakeCallback(this, &GameApp::OnDistributorLogoEnd));
        else
            m_iMoveOnState = STATE_PARVOLIS_LOGO;
        return;
    }
    case STATE_PARVOLIS_LOGO:
        UnloadAllLayouts();
        LoadLayout("screen\\parvolis\\layout.xml", true);
        LoadLayout("screen\\coulisse\\layout.xml", false);
        if (AnimationContainer* logo = GetAnimation("screen\\parvolis\\animation.xml"))
            logo->Play(0, 90, false, MakeCallback(this, &GameApp::OnParvolisLogoEnd));
        else
            m_iMoveOnState = STATE_MURKWELL_LOGO;
        return;
    case STATE_MURKWELL_LOGO:
        UnloadAllLayouts();
        LoadLayout("screen\\Murkwell\\layout.xml", true);
        LoadLayout("screen\\coulisse\\layout.xml", false);
        if (AnimationContainer* logo = GetAnimation("screen\\Murkwell\\animation.xml"))
            PlayWorkingRange(logo, MakeCallback(this, &GameApp::OnMurkwellLogoEnd));
        else
            m_iMoveOnState = STATE_MAIN_MENU;
        return;
    case STATE_INTRO_VIDEO:
        UnloadAllLayouts();
        // Without a film no end callback would ever come, so the state has to move on itself.
        if (m_pIntroVideo)
            m_pIntroVideo->Start(MakeCallback(this, &GameApp::OnIntroVideoEnd));
        else
            m_iMoveOnState = STATE_MAIN_MENU;
        return;
    default:
        return;
    }
}

// These end callbacks lead to the same states as the fallbacks in EnterLogoState; a change to the
// order of the logos has to be made in both places.
void GameApp::OnDistributorLogoEnd(void*) { SetState(STATE_PARVOLIS_LOGO, false); }
void GameApp::OnParvolisLogoEnd(void*) { SetState(STATE_MURKWELL_LOGO, false); }
void GameApp::OnMurkwellLogoEnd(void*) { SetState(STATE_MAIN_MENU, false); }
void GameApp::OnIntroVideoEnd(void*) { SetState(STATE_MAIN_MENU, false); }
