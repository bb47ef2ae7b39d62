/*
 * Runs the outro slides as a chain and then returns to the main menu. Enter builds the slides and
 * starts the first; each slide's end callback starts the next, and the last one calls OnOk, just
 * as the button does. OnOk plays the fade-out, whose end switches the state. Update drives the
 * slides only while this screen is the current state.
 */
#include "frontend/TScreenGameEnd.h"

#include "frontend/FrontEndUtil.h"
#include "hogame/GameApp.h"
#include "layout/AnimationContainer.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "sound/MusicPlayer.h"

namespace {

constexpr const char* kOkName = "GameEnd_OK";
constexpr const char* kFadeOut = "screen\\fadeinfadeout\\fadeout_animation.xml";
constexpr int kMusicCutScene = 4;

struct SlideRow {
    const char* folder;
    int id;
};
constexpr SlideRow kSlides[TScreenGameEnd::kSlideCount] = {
    {"screen\\outro\\1", 5001}, {"screen\\outro\\2", 5002}, {"screen\\outro\\3", 5003}, {"screen\\outro\\4", 5004}};

} // namespace

TScreenGameEnd::TScreenGameEnd()
{
    CreateSlides();
    m_okCallback = hxRegisterCallback::Register(kOkName, this, &TScreenGameEnd::OnOk);
    // Entry i is handed to slide i and runs at its end. The template argument is the zero-based
    // index of the slide to start next, so <1> starts the second.
    m_pSlideCallbacks = {
        std::make_unique<ThxFunctor<TScreenGameEnd>>(this, &TScreenGameEnd::OnSlideFinished<1>),
        std::make_unique<ThxFunctor<TScreenGameEnd>>(this, &TScreenGameEnd::OnSlideFinished<2>),
        std::make_unique<ThxFunctor<TScreenGameEnd>>(this, &TScreenGameEnd::OnSlideFinished<3>),
        std::make_unique<ThxFunctor<TScreenGameEnd>>(this, &TScreenGameEnd::OnOk),
    };
}

TScreenGameEnd::~TScreenGameEnd()
{
    // The slides were given raw pointers to m_pSlideCallbacks. That member is declared after them
    // and would be destroyed first, so the slides are released here by hand.
    for (auto& slide : m_pSlides)
        slide.reset();
    m_okCallback.Reset();
}

void TScreenGameEnd::CreateSlides()
{
    for (int i = 0; i < kSlideCount; ++i) {
        // Destroys the old slide before its successor is constructed; plain assignment would have
        // both alive for a moment.
        m_pSlides[static_cast<size_t>(i)].reset();
        m_pSlides[static_cast<size_t>(i)] =
            std::make_unique<TTrailer>(STATE_GAMEEND, kSlides[i].id, kSlides[i].folder, false);
    }
}

void TScreenGameEnd::Enter()
{
    if (gLayoutManager)
        gLayoutManager->UnloadAllLayouts();
    Vyrn::LoadFrontLayout("screen\\coulisse\\layout.xml", false);
    if (gGameApp && gGameApp->m_pCursor)
        gGameApp->m_pCursor->Init();
    if (gGameApp)
        if (gGameApp->m_pMusicPlayer)
            gGameApp->m_pMusicPlayer->PlayTrack(kMusicCutScene);
    // A second visit with the same object gets fresh slides, whose ends are clean.
    CreateSlides();
    if (m_pSlides[0])
        m_pSlides[0]->Start(m_pSlideCallbacks[0].get());
}

template <int N>
void TScreenGameEnd::OnSlideFinished(void*)
{
    if (m_pSlides[N])
        m_pSlides[N]->Start(m_pSlideCallbacks[N].get());
}

void TScreenGameEnd::OnOk(void*)
{
    Vyrn::PlayInterfaceClick();
    OnExitToMenu();
}

void TScreenGameEnd::OnExitToMenu()
{
    // If the fade cannot be played, its callback will not come, so the exit is continued directly.
    if (!Vyrn::PlayAnimationWorkingRange(kFadeOut, false,
                                         MakeCallback(this, &TScreenGameEnd::OnExitFaded)))
        OnExitFaded();
}

void TScreenGameEnd::OnExitFaded(void*)
{
    AnimationContainer* fade = Vyrn::FindAnimation(kFadeOut);
    // A fade that is still running holds the switch back; a missing or paused one lets it through.
    if (fade && !fade->m_bPaused)
        return;
    if (gGameApp)
        gGameApp->SetState(STATE_MAIN_MENU, false);
}

void TScreenGameEnd::Update()
{
    if (!gGameApp || gGameApp->m_iState != STATE_GAMEEND)
        return;
    for (auto& slide : m_pSlides)
        if (slide)
            slide->Update();
}

void TScreenGameEnd::SaveState()
{
    if (!gGameApp)
        return;
    // Replaces the part from an earlier save, so repeated saves do not pile up elements.
    XmlElementRef state = gGameApp->m_SaveDoc.ReplacePart("ScreenGameEndState");
    if (!state)
        return;
    XmlElementRef inner = state.AppendChild("ScreenGameEnd");
    inner.SetAttribute("version", "1");
}

// The element only records that the screen was saved.
void TScreenGameEnd::LoadState(bool) {}
