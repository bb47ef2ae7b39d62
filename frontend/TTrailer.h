#pragma once
// One cut-scene played from its folder: the layout and its animations, the phrases (a text with an
// optional voice each), the music stream, the skip button and click-to-continue. Full screen it ends by
// switching to its game state; over a scene it unloads its layout and calls its finish callback.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hogame/GameInterfaces.h"
#include "layout/hxRegisterCallback.h"

struct GroupFile;

struct TrailerPhrase {
    std::array<char, 512> m_szTextKey{};
    std::array<char, 512> m_szSpeaker{};
    std::array<char, 512> m_szVoice{};
};

// Reads the phrase list ("\text"): groups of four lines (speaker, text key, voice file, separator)
// until the file's end; a read that makes no progress ends the list.
std::vector<TrailerPhrase> ReadTrailerPhrases(GroupFile* file);

class TTrailer : public TTrailerInterface {
public:
    TTrailer(int gameState, int id, const char* folder, bool clearScreen);
    ~TTrailer() override;
    TTrailer(const TTrailer&) = delete;
    TTrailer& operator=(const TTrailer&) = delete;

    void Start(ThxFunctorBase* onFinished) override;
    void Update() override;
    void StopAnimations();

    void OnSkipClick(void* info);
    void OnClick(void* info);

    // The folder's file of that name ("\layout.xml" and so on).
    std::string FolderFile(const char* name) const { return m_strFolder + name; }

    std::vector<TrailerPhrase> m_Phrases;
    std::string m_strFolder;
    hxHeld<ThxFunctorBase> m_pOnFinished;
    uint32_t m_iVoice = 0;
    int m_iCurPhrase = 0;
    float m_fPhraseEnd = 0.0f;
    float m_fPhraseStart = 0.0f;
    int m_iGameState = 0;
    int m_iId = 0;
    uint32_t m_iMusicVoice = 0;
    int m_iMusicSize = 0;
    std::unique_ptr<uint8_t[]> m_pMusicData;
    bool m_bClearScreen = false;
    float m_fStartSpeed = 1.0f;

private:
    void PlayMusic(const std::string& name);
    void OnStartFinished(void* info = nullptr);
    void NextPhrase();
    void HidePhraseWidgets();
    void OnFadeOutFinished(void* info = nullptr);
    void OnFinalFadeOutFinished(void* info = nullptr);
    void StopVoice();
    void StopMusic();
    bool IsStartPlaying() const;
    float RevealOf(double now) const;

    std::string m_strSkipName;
    std::string m_strClickName;
    hxCallbackRegistration m_skipCallback;
    hxCallbackRegistration m_clickCallback;
};
