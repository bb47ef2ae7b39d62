/*
 * Connects the front end's concrete classes to the game application, which receives only functions
 * that make them. RegisterFrontEnd builds no screen itself; it passes on addresses, for the dialog
 * and menu, the cut-scenes, and two scenes keyed by game state.
 */
#include "frontend/FrontEnd.h"

#include "frontend/DlgYN.h"
#include "frontend/Menu.h"
#include "frontend/TIntroVideo.h"
#include "frontend/TScreenGameEnd.h"
#include "frontend/TScreenIntro.h"
#include "frontend/TTrailer.h"
#include "hogame/GameApp.h"

namespace {

std::unique_ptr<TDlgYNInterface> MakeDialog() { return std::make_unique<TDlgYN>(); }
std::unique_ptr<TMenuInterface> MakeMenu() { return std::make_unique<TMenu>(); }

// The opening cut-scene (full screen, on to the story's first state when played) and the intro film.
void MakeCutScenes(GameApp& app)
{
    app.m_pTrailer = std::make_unique<TTrailer>(STATE_SCREEN_3_3, 1, "screen\\Trailer1", true);
    app.m_IntroVideo = std::make_unique<TIntroVideo>();
    // A plain pointer to the object m_IntroVideo owns; it has to be set again whenever that owner
    // gets a new object.
    app.m_pIntroVideo = app.m_IntroVideo.get();
}
std::unique_ptr<TGameScreen> MakeIntro() { return std::make_unique<TScreenIntro>(); }
std::unique_ptr<TGameScreen> MakeGameEnd() { return std::make_unique<TScreenGameEnd>(); }

} // namespace

void RegisterFrontEnd()
{
    GameApp::RegisterFrontEndFactories(&MakeDialog, &MakeMenu);
    GameApp::RegisterCutSceneFactory(&MakeCutScenes);
    GameApp::RegisterSceneFactory(STATE_INTRO, &MakeIntro);
    GameApp::RegisterSceneFactory(STATE_GAMEEND, &MakeGameEnd);
}
