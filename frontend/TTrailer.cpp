/*
 * Plays a cut-scene from one folder as a chain of steps joined by callbacks. Start loads the
 * layout, music and phrases and runs the opening animation, whose end shows the first phrase;
 * clicks then lead from phrase to phrase until the fade-out closes the scene. The opening's end,
 * the clicks and the skip button all go through NextPhrase, where the phrase counter decides
 * between showing and finishing. The phrase's start and end times are shared by Update, which
 * reveals the text, and by the click handler, which checks how far the text has come.
 */
#include "frontend/TTrailer.h"

#include <cstring>

#include "core/GameClock.h"
#include "core/ValueUtil.h"
#include "files/GroupFile.h"
#include "files/LocTable.h"
#include "frontend/FrontEndUtil.h"
#include "hogame/GameApp.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxWidget.h"
#include "sound/SoundEngine.h"
#include "sound/SoundStream.h"
#include "sound/SoundTypes.h"

namespace {

constexpr int kFootstepsEffect = 40;
// The stream flag, the stereo-stream flag and the flag of non-positional voices.
constexpr uint32_t kMusicFlags = 2180;
constexpr uint32_t kVoiceFlags = 4;
constexpr uint8_t kMusicGroup = 3;

// Keeps at most 511 characters, so the terminating zero fits; a longer line is cut without notice.
void CopyLine(std::array<char, 512>& to, const std::string& line)
{
    const size_t n = std::min(line.size(), to.size() - 1);
    std::memcpy(to.data(), line.data(), n);
    to[n] = '\0';
}

// A name without a widget is passed over, so a layout need not hold a widget for each speaker.
void SetVisible(const std::string& name, bool visible)
{
    if (hxWidget* widget = Vyrn::FindFrontWidget(name))
        widget->SetValueByName("Visible", visible ? "1" : "0", 0);
}

// The text of a key, blanks at its end removed, as the common text group gives it.
std::string PhraseText(const char* key)
{
    std::string trimmed = key;
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t'))
        trimmed.pop_back();
    return gLocTable.GetCommonString(trimmed.c_str());
}

// The folder's last name: what follows its last backslash, or the whole path.
std::string LastComponent(const std::string& folder)
{
    // "cuts\intro" gives "intro"; a path that ends in a backslash gives an empty name.
    const size_t slash = folder.find_last_of('\\');
    return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

// The voice or music is started once; the loop flag only marks it, nothing repeats the chunk.
void StartVoice(uint32_t id, uint32_t extraFlags)
{
    if (id)
        SoundStart(extraFlags, id);
}

} // namespace

// A null file gives an empty list, which NextPhrase treats as a trailer that ends at once.
std::vector<TrailerPhrase> ReadTrailerPhrases(GroupFile* file)
{
    std::vector<TrailerPhrase> phrases;
    if (!file)
        return phrases;
    const int32_t size = static_cast<int32_t>(GroupFileSize(file));
    std::string line;
    while (GroupFileTell(file) < size) {
        const int32_t before = GroupFileTell(file);
        TrailerPhrase phrase;
        GroupFileReadLine(file, line);
        CopyLine(phrase.m_szSpeaker, line);
        GroupFileReadLine(file, line);
        CopyLine(phrase.m_szTextKey, line);
        GroupFileReadLine(file, line);
        CopyLine(phrase.m_szVoice, line);
        // The fourth line is read to step over the separator; its text is dropped.
        GroupFileReadLine(file, line);
        // A read that moved nothing would go round for ever.
        if (GroupFileTell(file) <= before)
            break;
        phrases.push_back(phrase);
    }
    return phrases;
}

// The id makes the callback names: id 3 registers TrailerSkipBtn3 and TrailerClick3, so trailers
// with different ids don't answer to each other's names. A null folder is taken as an empty path.
TTrailer::TTrailer(int gameState, int id, const char* folder, bool clearScreen)
    : m_strFolder(folder ? folder : ""), m_iGameState(gameState), m_iId(id), m_bClearScreen(clearScreen)
{
    m_strSkipName = "TrailerSkipBtn" + ValueToString<int>(id);
    m_strClickName = "TrailerClick" + ValueToString<int>(id);
    m_skipCallback = hxRegisterCallback::Register(m_strSkipName, this, &TTrailer::OnSkipClick);
    m_clickCallback = hxRegisterCallback::Register(m_strClickName, this, &TTrailer::OnClick);
}

TTrailer::~TTrailer()
{
    StopVoice();
    StopMusic();
    m_skipCallback.Reset();
    m_clickCallback.Reset();
    m_pOnFinished = nullptr;
    // Its start or fade-outs may still play (the scenes rebuilt mid-cut-scene): they must not call back.
    if (gAnimationManager)
        gAnimationManager->DropEndCallbacksOf(this);
}

// Clearing the id makes a second call do nothing, so the destructor and NextPhrase may call this
// at any time.
void TTrailer::StopVoice()
{
    if (m_iVoice)
        SoundStop(m_iVoice);
    m_iVoice = 0;
}

// The stream is stopped before its buffer is freed, because PlayMusic queued the chunk from that
// very memory.
void TTrailer::StopMusic()
{
    if (m_iMusicVoice)
        SoundStop(m_iMusicVoice);
    m_iMusicVoice = 0;
    m_pMusicData.reset();
    m_iMusicSize = 0;
}

void TTrailer::Start(ThxFunctorBase* onFinished)
{
    m_pOnFinished = onFinished;
    // A trailer started again plays from its first phrase.
    m_Phrases.clear();
    m_iCurPhrase = 0;
    m_fPhraseStart = 0.0f;
    // An end time of exactly zero means that no phrase has been shown yet; Update and the
    // full-screen click test for it.
    m_fPhraseEnd = 0.0f;
    if (m_bClearScreen) {
        if (gLayoutManager)
            gLayoutManager->UnloadAllLayouts();
        if (gGameApp && gGameApp->m_pCursor)
            gGameApp->m_pCursor->Init();
    }
    Vyrn::LoadFrontLayout(FolderFile("\\layout.xml"), true);
    // The music is found by the folder's last name: the folder "cuts\intro" plays
    // sounds\trailer\intro.ogg.
    PlayMusic(LastComponent(m_strFolder));

    if (GroupFile* file = GroupFileOpen(FolderFile("\\text"))) {
        if (GroupFileSize(file) > 0)
            m_Phrases = ReadTrailerPhrases(file);
        GroupFileClose(file);
    }
    // This must follow the reading of the phrases, since the widgets to hide are named after their
    // speakers.
    HidePhraseWidgets();

    // With an opening animation the first phrase waits for its end callback; without one that step
    // is called directly. If there are no phrases either, the trailer may then finish, and call
    // its finish callback, before Start returns.
    if (AnimationContainer* start = Vyrn::FindAnimation(FolderFile("\\start.xml"))) {
        if (m_iId < 4)
            Vyrn::PlaySoundEffect(kFootstepsEffect, false);
        start->m_fSpeed = m_fStartSpeed;
        start->Play(start->m_iWorkingStart, start->m_iWorkingEnd, false,
                    MakeCallback(this, &TTrailer::OnStartFinished));
        for (const TrailerPhrase& p : m_Phrases)
            SetVisible(p.m_szSpeaker.data(), false);
        SetVisible("TrailerContinue", false);
        if (hxWidget* window = Vyrn::FindFrontWidget("PhraseWindow")) {
            window->SetValueByName("Text", "", 0);
            window->SetFloatByName("Teletype", 0.0f, 0);
        }
    } else {
        OnStartFinished();
    }

    // The in-scene end of a trailer without phrases has unloaded the layout already.
    if (gLayoutManager)
        if (const hxWidgetSet* widgets = gLayoutManager->GetLayoutWidgets(FolderFile("\\layout.xml")))
            for (hxWidget* widget : *widgets) {
                std::string callback;
                // Widgets with a click callback of their own keep it; the others get the
                // trailer's, so a click on them continues the cut-scene.
                widget->GetValueByName("OnClickCallback", callback);
                if (callback.empty())
                    widget->SetValueByName("OnClickCallback", m_strClickName, 0);
            }
    Vyrn::PlayAnimationWorkingRange(FolderFile("\\loop1.xml"), true, nullptr);
    Vyrn::PlayAnimationWorkingRange(FolderFile("\\loop2.xml"), true, nullptr);
}

void TTrailer::OnStartFinished(void*)
{
    Vyrn::PlayAnimationWorkingRange(FolderFile("\\loop1_after_start.xml"), true, nullptr);
    Vyrn::PlayAnimationWorkingRange(FolderFile("\\loop2_after_start.xml"), true, nullptr);
    NextPhrase();
}

// The counter holds the index of the next phrase. With two phrases, successive calls show 0 and 1,
// start the ending at 2 and leave the counter at 3, past which further calls return at once. An
// empty list takes its own ending before the counter is looked at.
void TTrailer::NextPhrase()
{
    const int count = static_cast<int>(m_Phrases.size());
    if (count == 0) {
        if (m_bClearScreen) {
            if (!Vyrn::PlayAnimationWorkingRange("screen\\fadeinfadeout\\fadeout_animation.xml", false,
                                                 MakeCallback(this, &TTrailer::OnFinalFadeOutFinished)))
                OnFinalFadeOutFinished();
        } else {
            Vyrn::UnloadFrontLayout(FolderFile("\\layout.xml"));
            if (m_pOnFinished)
                m_pOnFinished->Invoke(nullptr);
        }
        return;
    }
    // Clicks that come over a scene while the fade-out runs stop here and don't start it again.
    if (m_iCurPhrase > count)
        return;
    if (m_iCurPhrase == count) {
        StopVoice();
        m_iCurPhrase = count + 1;
        // Without a fade-out the trailer ends as if it had played.
        auto end = MakeCallback(this, m_bClearScreen ? &TTrailer::OnFinalFadeOutFinished : &TTrailer::OnFadeOutFinished);
        if (!Vyrn::PlayAnimationWorkingRange(FolderFile("\\fadeout.xml"), false, std::move(end))) {
            if (m_bClearScreen)
                OnFinalFadeOutFinished();
            else
                OnFadeOutFinished();
        }
        return;
    }

    const TrailerPhrase& p = m_Phrases[static_cast<size_t>(m_iCurPhrase)];
    HidePhraseWidgets();
    StopVoice();
    // Language 1 and the voice line "a.ogg" give voices\LANG01\a.ogg.
    const std::string voice = "voices\\LANG0" + ValueToString<int>(gLocTable.m_iLanguage) + "\\" + p.m_szVoice.data();
    m_iVoice = p.m_szVoice[0] ? SoundPlay(voice.c_str(), kVoiceFlags) : 0;
    const double now = GetGameTime();
    // A phrase lasts as long as its voice plus half a second: a 4-second voice begun at 10 ends at
    // 14.5. Without a voice the key's length is divided by 30 in whole numbers, so 65 characters
    // give 2 + 0.5 seconds and fewer than 30 give just the half second.
    if (SoundVoice* v = m_iVoice ? SoundGetVoice(m_iVoice) : nullptr)
        m_fPhraseEnd = static_cast<float>(now + v->m_dDuration + 0.5);
    else
        m_fPhraseEnd = static_cast<float>(now + static_cast<double>(std::strlen(p.m_szTextKey.data()) / 30) + 0.5);
    StartVoice(m_iVoice, 0);
    SetVisible("TrailerContinue", false);
    const std::string text = PhraseText(p.m_szTextKey.data());
    // Full screen, one shared window shows the text, starting hidden at 0 for Update to reveal.
    // Over a scene, the speaker's own label, the speaker name plus "Phrase", shows it whole at
    // once.
    if (m_bClearScreen) {
        if (hxWidget* window = Vyrn::FindFrontWidget("PhraseWindow")) {
            window->SetValueByName("Text", text, 0);
            window->SetFloatByName("Teletype", 0.0f, 0);
        }
    } else if (hxWidget* label = Vyrn::FindFrontWidget(std::string(p.m_szSpeaker.data()) + "Phrase")) {
        label->SetValueByName("Visible", "1", 0);
        label->SetValueByName("Text", text, 0);
        label->SetFloatByName("Teletype", 1.0f, 0);
    }
    m_fPhraseStart = static_cast<float>(GetGameTime());
    ++m_iCurPhrase;
}

void TTrailer::HidePhraseWidgets()
{
    for (const TrailerPhrase& p : m_Phrases) {
        SetVisible(p.m_szSpeaker.data(), false);
        SetVisible(std::string(p.m_szSpeaker.data()) + "Phrase", false);
    }
}

// The factor 3 completes the text after a third of the phrase's time. From 10 to 14.5 the span is
// 4.5, so at 11.5 the result is 3 * 1.5 / 4.5 = 1. Later values exceed 1 and callers must allow
// for that; an empty span counts as fully revealed.
float TTrailer::RevealOf(double now) const
{
    const double span = static_cast<double>(m_fPhraseEnd) - m_fPhraseStart;
    if (span <= 0.0)
        return 1.0f;
    return static_cast<float>(3.0 * (now - m_fPhraseStart) / span);
}

void TTrailer::Update()
{
    if (m_fPhraseEnd == 0.0f)
        return;
    const float reveal = std::clamp(RevealOf(GetGameTime()), 0.0f, 1.0f);
    if (hxWidget* window = Vyrn::FindFrontWidget("PhraseWindow"))
        window->SetFloatByName("Teletype", reveal, 0);
    // The threshold sits just below 1 so that float rounding can't hold back the continue sign.
    if (reveal >= 0.999f)
        SetVisible("TrailerContinue", true);
}

bool TTrailer::IsStartPlaying() const
{
    // Only a container already loaded counts: a missing file is not playing.
    AnimationContainer* start = Vyrn::FindAnimation(FolderFile("\\start.xml"));
    return start && !start->m_bPaused;
}

// Clicks are ignored during the opening animation, whose end shows the first phrase itself. Over a
// scene any later click moves on; full screen it must wait until the text is complete, though not
// until the voice ends, which NextPhrase cuts off.
void TTrailer::OnClick(void*)
{
    if (IsStartPlaying())
        return;
    if (!m_bClearScreen) {
        NextPhrase();
        return;
    }
    if (m_fPhraseEnd == 0.0f)
        return;
    if (RevealOf(GetGameTime()) >= 1.0f) {
        Vyrn::PlayInterfaceClick();
        NextPhrase();
    }
}

void TTrailer::OnSkipClick(void*)
{
    Vyrn::PlayInterfaceClick();
    // Setting the counter to the phrase count sends NextPhrase straight to its ending, past the
    // phrases still unshown.
    m_iCurPhrase = static_cast<int>(m_Phrases.size());
    NextPhrase();
}

void TTrailer::StopAnimations()
{
    for (const char* name : {"\\start.xml", "\\fadeout.xml"})
        if (AnimationContainer* animation = Vyrn::FindAnimation(FolderFile(name)))
            animation->Stop();
}

void TTrailer::OnFadeOutFinished(void*)
{
    // The layout is unloaded first, so the finish callback runs with it already gone.
    Vyrn::UnloadFrontLayout(FolderFile("\\layout.xml"));
    if (m_pOnFinished)
        m_pOnFinished->Invoke(nullptr);
}

// The full-screen ending hands over by switching the game state; the finish callback given to
// Start isn't invoked on this path.
void TTrailer::OnFinalFadeOutFinished(void*)
{
    StopMusic();
    if (gGameApp)
        gGameApp->SetState(static_cast<GameState>(m_iGameState), false);
    for (const char* name : {"\\loop1.xml", "\\loop2.xml"})
        if (AnimationContainer* animation = Vyrn::FindAnimation(FolderFile(name)))
            animation->Stop();
}

void TTrailer::PlayMusic(const std::string& name)
{
    StopMusic();
    if (GroupFile* file = GroupFileOpen("sounds\\trailer\\" + name + ".ogg")) {
        const uint32_t size = GroupFileSize(file);
        // An empty file still gets a one-byte buffer; the size check before queueing keeps it from
        // being played.
        m_pMusicData = std::make_unique<uint8_t[]>(size ? size : 1);
        // The count of bytes really read is kept, so a short read doesn't queue the unread tail.
        m_iMusicSize = static_cast<int>(GroupFileRead(file, m_pMusicData.get(), size));
        GroupFileClose(file);
    }
    // These are globals, not settings of this voice, and they keep these values after the call.
    gStreamSampleRate = 44100;
    gStreamBitsPerSample = 16;
    m_iMusicVoice = SoundPlay("MUSIC TRACK", kMusicFlags);
    if (SoundVoice* voice = m_iMusicVoice ? SoundGetVoice(m_iMusicVoice) : nullptr) {
        voice->m_iPriority = 20;
        voice->m_uGroup = kMusicGroup;
        voice->m_fVolume = 1.0f;
    }
    // The chunk is queued before the voice is started, so the stream has data from its first
    // moment.
    if (m_iMusicVoice && m_pMusicData && m_iMusicSize > 0)
        SoundQueueStreamChunk(m_iMusicVoice, m_pMusicData.get(), static_cast<size_t>(m_iMusicSize));
    StartVoice(m_iMusicVoice, SOUND_VOICE_LOOP);
}
