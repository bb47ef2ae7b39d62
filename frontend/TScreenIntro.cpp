/*
 * Shows the intro slides one after another over a single narration stream, then switches to the
 * first scene. Enter loads the sound, builds all slides and starts the first; each end callback
 * starts the next until OnIntroFinished changes the state. OnSkip leaves this chain early, and
 * m_bSkipped keeps late slide ends from continuing it. The voice and its data buffer belong
 * together and are released by StopNarration.
 */
#include "frontend/TScreenIntro.h"

#include "core/ValueUtil.h"
#include "files/GroupFile.h"
#include "files/LocTable.h"
#include "frontend/FrontEndUtil.h"
#include "hogame/GameApp.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "sound/SoundEngine.h"
#include "sound/SoundStream.h"
#include "sound/SoundTypes.h"

namespace {

constexpr const char* kSkipName = "INTRO_SKIP_BTN";
// The stream flag and the flag of non-positional voices: a mono stream.
constexpr uint32_t kNarrationFlags = 132;

struct SlideRow {
    const char* folder;
    int id;
};
constexpr SlideRow kSlides[TScreenIntro::kSlideCount] = {
    {"screen\\intro\\1", 1001}, {"screen\\intro\\2", 1002}, {"screen\\intro\\3", 1003},
    {"screen\\intro\\4", 1004}, {"screen\\intro\\5", 1005}, {"screen\\intro\\6", 1006},
};
// The opening animations of the first three slides run slower.
constexpr float kStartSpeeds[3] = {0.689655f, 0.746269f, 0.847458f};

} // namespace

TScreenIntro::TScreenIntro()
{
    m_skipCallback = hxRegisterCallback::Register(kSkipName, this, &TScreenIntro::OnSkip);
    // Callback i belongs to slide i and names the zero-based index of the next one; the last entry
    // ends the intro instead.
    m_pSlideCallbacks = {
        std::make_unique<ThxFunctor<TScreenIntro>>(this, &TScreenIntro::OnSlideFinished<1>),
        std::make_unique<ThxFunctor<TScreenIntro>>(this, &TScreenIntro::OnSlideFinished<2>),
        std::make_unique<ThxFunctor<TScreenIntro>>(this, &TScreenIntro::OnSlideFinished<3>),
        std::make_unique<ThxFunctor<TScreenIntro>>(this, &TScreenIntro::OnSlideFinished<4>),
        std::make_unique<ThxFunctor<TScreenIntro>>(this, &TScreenIntro::OnSlideFinished<5>),
        std::make_unique<ThxFunctor<TScreenIntro>>(this, &TScreenIntro::OnIntroFinished),
    };
}

TScreenIntro::~TScreenIntro()
{
    StopNarration();
    m_skipCallback.Reset();
    for (auto& slide : m_pSlides)
        slide.reset();
}

// The voice was given a pointer into m_pVoiceData, so it is stopped before the buffer is freed.
// Clearing the voice number makes a second call harmless, which matters because skipping, entering
// and destruction all come here.
void TScreenIntro::StopNarration()
{
    if (m_iVoice)
        SoundStop(m_iVoice);
    m_iVoice = 0;
    m_pVoiceData.reset();
    m_iVoiceSize = 0;
}

void TScreenIntro::Enter()
{
    if (gLayoutManager)
        gLayoutManager->UnloadAllLayouts();
    if (gGameApp && gGameApp->m_pHOListPic)
        gGameApp->m_pHOListPic->Clear();
    StopNarration();

    // Language 0 gives "sounds\voices\lang00\intro_sfx.ogg". Other languages get an empty path, so
    // no file is opened and nothing is queued.
    const std::string narration =
        gLocTable.m_iLanguage == 0 ? std::string("sounds\\voices\\lang0") + "0" + "\\intro_sfx.ogg" : std::string();
    if (GroupFile* file = narration.empty() ? nullptr : GroupFileOpen(narration)) {
        const uint32_t size = GroupFileSize(file);
        m_pVoiceData = std::make_unique<uint8_t[]>(size ? size : 1);
        // Keeps the number of bytes really read, so a short read does not queue the unfilled end
        // of the buffer.
        m_iVoiceSize = static_cast<int>(GroupFileRead(file, m_pVoiceData.get(), size));
        GroupFileClose(file);
    }
    // The format is set before SoundPlay creates the stream voice.
    gStreamSampleRate = 44100;
    gStreamBitsPerSample = 16;
    m_iVoice = SoundPlay("MUSIC TRACK", kNarrationFlags);
    if (SoundVoice* voice = m_iVoice ? SoundGetVoice(m_iVoice) : nullptr) {
        voice->m_iPriority = 20;
        voice->m_uGroup = 3;
        voice->m_fVolume = 1.0f;
    }
    if (m_iVoice && m_pVoiceData && m_iVoiceSize > 0)
        SoundQueueStreamChunk(m_iVoice, m_pVoiceData.get(), static_cast<size_t>(m_iVoiceSize));

    Vyrn::LoadFrontLayout("screen\\coulisse\\layout.xml", false);
    m_bSkipped = false;
    // Every entry builds the show afresh; the old slide goes first so that its names are free.
    for (int i = 0; i < kSlideCount; ++i) {
        m_pSlides[static_cast<size_t>(i)].reset();
        m_pSlides[static_cast<size_t>(i)] =
            std::make_unique<TTrailer>(STATE_SCREEN_3_1, kSlides[i].id, kSlides[i].folder, false);
    }
    // Set before StartSlide below, as the first slide starts within this same call. A speed of
    // 0.689655 is 1/1.45, so that opening takes 1.45 times as long.
    for (int i = 0; i < 3; ++i)
        m_pSlides[static_cast<size_t>(i)]->m_fStartSpeed = kStartSpeeds[i];
    if (gGameApp && gGameApp->m_pCursor)
        gGameApp->m_pCursor->Init();
    StartSlide(0);
    // Started only after the slides are built and the first one runs, so that building them does
    // not put the sound ahead of the pictures.
    if (m_iVoice)
        SoundStart(SOUND_VOICE_LOOP, m_iVoice);
}

void TScreenIntro::StartSlide(int index)
{
    if (index < 0 || index >= kSlideCount || !m_pSlides[static_cast<size_t>(index)])
        return;
    m_pSlides[static_cast<size_t>(index)]->Start(m_pSlideCallbacks[static_cast<size_t>(index)].get());
}

// N is the slide to start, not the one that ended.
template <int N>
void TScreenIntro::OnSlideFinished(void*)
{
    if (!m_bSkipped)
        StartSlide(N);
}

void TScreenIntro::OnIntroFinished(void*)
{
    if (gGameApp)
        gGameApp->SetState(STATE_SCREEN_3_1, false);
}

void TScreenIntro::Update()
{
    if (!gGameApp || gGameApp->m_iState != STATE_INTRO)
        return;
    for (auto& slide : m_pSlides)
        if (slide)
            slide->Update();
}

void TScreenIntro::OnSkip(void*)
{
    // Must be set before the animations are stopped, so that an end reported from there does not
    // start the next slide.
    m_bSkipped = true;
    for (auto& slide : m_pSlides)
        if (slide)
            slide->StopAnimations();
    // Without its fade the skip goes on at once.
    if (!Vyrn::PlayAnimationWorkingRange("screen\\intro\\fadeout_animation.xml", false,
                                         MakeCallback(this, &TScreenIntro::OnIntroFinished)))
        OnIntroFinished();
    // Silences the narration as the fade begins, without waiting for OnIntroFinished.
    StopNarration();
}
