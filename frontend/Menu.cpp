/*
 * Runs the main menu: its layout, sounds, buttons and the way into the game. Enter builds the
 * screen and starts the fade-in, whose end opens the login if no player is known; Update keeps the
 * welcome text in step with the covering screens, and Leave stops animations and the waterfall
 * sound. Play fades out and then loads the player's game or starts the intro. m_bBusy blocks the
 * play, options and exit clicks during a fade, and m_bFadingIn tells which fade it is.
 */
#include "frontend/Menu.h"

#include "files/LocTable.h"
#include "frontend/FrontEndUtil.h"
#include "frontend/ProfileFolder.h"
#include "hogame/GameApp.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxWidget.h"
#include "platform/FileSystem.h"

namespace {

// Paired by position with the handlers array in the constructor; a name moved here needs its
// handler moved too.
constexpr const char* kCallbackNames[10] = {
    "MenuPlay",           "MenuOptions",         "MenuExit",           "SelectPlayer",
    "MainMenu_OptionsEnter", "MainMenu_OptionsLeave", "MainMenu_ExitEnter", "MainMenu_ExitLeave",
    "MainMenu_PlayEnter", "MainMenu_PlayLeave"};

constexpr int kWaterfallEffect = 65;

} // namespace

TMenu::TMenu() : m_Options(), m_Login(this), m_SelPlr(this)
{
    using F = ThxFunctor<TMenu>;
    const F::MemberFn handlers[10] = {&TMenu::OnPlayClick,    &TMenu::OnOptionsClick,  &TMenu::OnExitClick,
                                      &TMenu::OnSelectPlayerClick, &TMenu::OnOptionsEnter, &TMenu::OnOptionsLeave,
                                      &TMenu::OnExitEnter,    &TMenu::OnExitLeave,     &TMenu::OnPlayEnter,
                                      &TMenu::OnPlayLeave};
    m_callbacks = hxRegisterCallback::Register(this, kCallbackNames, handlers);
    // Kept as members because the dialog does not own its callbacks: they must outlive the
    // question.
    m_pExitYes = std::make_unique<F>(this, &TMenu::OnExitYes);
    m_pExitNo = std::make_unique<F>(this, &TMenu::OnExitNo);
}

TMenu::~TMenu() = default;

void TMenu::Init()
{
    // Saves that an earlier run could not finish (the program killed while writing) leave their
    // temporary files in the profile folder: they go before anything there is read or written.
    plat::RemoveStaleTemporaryFiles(Vyrn::GetProfileFolder());
    m_Options.Init();
}

void TMenu::Enter()
{
    if (!gLayoutManager || !gGameApp)
        return;
    // The old layouts go first, so that widget lookups by name find the menu's own widgets.
    gLayoutManager->UnloadAllLayouts();
    if (gGameApp->m_pCursor)
        gGameApp->m_pCursor->Init();
    gLayoutManager->LoadLayout("screen\\mainmenu\\layout.xml", true);
    Vyrn::PlayAnimationWorkingRange("screen\\MainMenu\\fog.xml", true, nullptr);
    Vyrn::PlayAnimationWorkingRange("screen\\MainMenu\\fog_waterfall.xml", true, nullptr);
    // Set before the animation starts, since the callback at its end clears both flags.
    m_bBusy = true;
    m_bFadingIn = true;
    const bool fading = Vyrn::PlayAnimationWorkingRange("screen\\fadeinfadeout\\fadein_animation.xml", false,
                                                        MakeCallback(this, &TMenu::OnFadeInFinished));
    UpdateWelcomeText();
    Vyrn::PlaySoundEffect(kWaterfallEffect, true);
    // Enter runs on each return to the menu; without this the sounds would be added again every
    // time.
    m_Ambient.m_entries.clear();
    m_Ambient.Add(58, 2.0f, 20.0f, 60.0f);
    const int32_t birds[2] = {17, 18};
    m_Ambient.AddSet(birds, 2, 40.0f);
    m_Ambient.Start();
    // Without its fade-in the menu is ready at once.
    if (!fading)
        OnFadeInFinished();
}

void TMenu::OnFadeInFinished(void*)
{
    // With a known player this returns at once and no login screen opens.
    m_Login.Show(TLogin::MODE_FIRST);
    m_bBusy = false;
    m_bFadingIn = false;
}

void TMenu::EndFadeInEarly()
{
    // Only a fade-in can be cut short. OnPlayClick sets m_bBusy with m_bFadingIn false, so the
    // fade-out towards the game stays blocked until StartPlay.
    if (m_bBusy && m_bFadingIn) {
        m_bBusy = false;
        m_bFadingIn = false;
    }
}

void TMenu::Update()
{
    if (!gGameApp || gGameApp->m_iState != STATE_MAIN_MENU)
        return;
    m_Ambient.Update();
    // The welcome text would show through the options, login or player screen, so it is hidden
    // while one of them is open.
    const bool covered = m_Options.m_bShown || m_Login.m_bShown || m_SelPlr.m_bShown;
    Vyrn::SetWidgetVisible("Text", !covered);
}

void TMenu::Leave()
{
    if (gAnimationManager)
        gAnimationManager->StopAll();
    // The effect was started as a loop and would go on after the menu is left.
    Vyrn::StopSoundEffect(kWaterfallEffect);
}

void TMenu::UpdateWelcomeText()
{
    hxWidget* label = Vyrn::FindFrontWidget("Text");
    if (!label)
        return;
    // Stays empty when no player is known, which clears the label. For a player Ann the first line
    // reads "Welcome, Ann !" in the untranslated text.
    std::string text;
    if (!m_Login.m_strPlayerName.empty())
        text = gLocTable.GetCommonString("Welcome,") + " " + m_Login.m_strPlayerName + " !\\n(" +
               gLocTable.GetCommonString("If this isn't you, click here") + ")";
    label->SetValueByName("Text", text, 1);
}

std::string TMenu::GetProfileFileName() { return m_Login.GetProfileFileName(); }

void TMenu::SaveCurrentProfile()
{
    // Without a name there is no profile file to write to.
    if (m_Login.m_strPlayerName.empty() || !gGameApp)
        return;
    m_Login.SaveLastPlayerName();
    gGameApp->SaveGame(GetProfileFileName());
}

void TMenu::OnPlayClick(void*)
{
    if (m_bBusy)
        return;
    Vyrn::PlayInterfaceClick();
    // Blocks a second click during the fade-out, which would start the game twice.
    m_bBusy = true;
    m_bFadingIn = false;
    AnimationContainer* fade = Vyrn::FindAnimation("screen\\MainMenu\\fadeout.xml");
    // Without the fade there is no end callback to wait for, so the game starts directly.
    if (!fade) {
        StartPlay();
        return;
    }
    fade->Play(0, 30, false, MakeCallback(this, &TMenu::StartPlay));
}

void TMenu::StartPlay(void*)
{
    // Cleared before anything can return, so the menu takes clicks again even when no game starts.
    m_bBusy = false;
    if (!gGameApp)
        return;
    // A configured start screen takes precedence over the saved game; STATE_NONE means there is
    // none.
    const GameState state = GameStateOfStartScreen(gGameApp->m_iStartScreen);
    if (state != STATE_NONE) {
        gGameApp->SetState(state, false);
        return;
    }
    // When LoadGame reports failure, the game begins with the intro.
    if (!gGameApp->LoadGame(GetProfileFileName()))
        gGameApp->SetState(STATE_INTRO, false);
}

void TMenu::OnOptionsClick(void*)
{
    if (m_bBusy)
        return;
    Vyrn::PlayInterfaceClick();
    m_Options.Show();
}

void TMenu::OnExitClick(void*)
{
    if (m_bBusy || !gGameApp || !gGameApp->m_pDlgYN)
        return;
    Vyrn::PlayInterfaceClick();
    // Kind 1 selects the exit text, so no text of its own is passed. Show returns before the
    // answer, which arrives later in OnExitYes or OnExitNo.
    gGameApp->m_pDlgYN->Show(1, "", m_pExitYes.get(), m_pExitNo.get());
}

void TMenu::OnExitYes(void*)
{
    Vyrn::PlayInterfaceClick();
    if (gGameApp)
        gGameApp->SetState(STATE_QUIT, false);
}

void TMenu::OnExitNo(void*) { Vyrn::PlayInterfaceClick(); }

void TMenu::OnSelectPlayerClick(void*) { m_SelPlr.Show(); }

void TMenu::OnOptionsEnter(void*) { Vyrn::SetLabelMouseOver("options_t", true); }
void TMenu::OnOptionsLeave(void*) { Vyrn::SetLabelMouseOver("options_t", false); }
void TMenu::OnExitEnter(void*) { Vyrn::SetLabelMouseOver("exit_t", true); }
void TMenu::OnExitLeave(void*) { Vyrn::SetLabelMouseOver("exit_t", false); }
void TMenu::OnPlayEnter(void*) { Vyrn::SetLabelMouseOver("play_t", true); }
void TMenu::OnPlayLeave(void*) { Vyrn::SetLabelMouseOver("play_t", false); }
