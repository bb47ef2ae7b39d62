#pragma once
// The HUD's hint button. Hints are a stock of 0 to 9: when it runs out a recharge adds one after
// 120 s of the tick clock, every fifth coin adds one, and puzzles turn the button into a skip that
// charges for 180 s of game time. It also plays the effects that point at hinted things.
#include <cstdint>
#include <memory>
#include <string>

#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"
#include "hogame/THiddenObjectServices.h"
#include "layout/hxRegisterCallback.h"

class hxWidget;
class TEffectsManager;

inline constexpr uint32_t kHintRechargeMs = 120000;
inline constexpr float kSkipChargeSeconds = 180.0f;
inline constexpr int kHintFullFrame = 1830;
inline constexpr int kMaxHints = 9;
inline constexpr const char* kHintAnim = "screen\\gamemenu\\animations\\hint.xml";
inline constexpr const char* kHintGlowAnim = "screen\\gamemenu\\animations\\Hint_glow_loop.xml";
inline constexpr const char* kHintRadioAnim = "screen\\gamemenu\\animations\\Hint_radio.xml";
inline constexpr const char* kCoinsAddHintAnim = "screen\\GameMenu\\coins_add_hint.xml";

// The hint effect at the widget's centre on the widget's layer, by whichever hint part is given; nothing
// without a widget.
void ShowHintEffectAtWidget(THintInterface& hint, hxWidget* widget);

class THintManager : public THintInterface, public TFoundEffectsInterface {
public:
    THintManager();
    ~THintManager() override;
    THintManager(const THintManager&) = delete;
    THintManager& operator=(const THintManager&) = delete;

    // ---- THintInterface ----
    void SetHintMaker(THintMakerInterface* maker) override { m_pHintMaker = maker; }
    void BindWidgets() override;
    void ShowText(const std::string& text) override { ShowHintText(text); }
    void ShowHintText(const std::string& text);
    void ShowHintEffectOnNamedWidget(const std::string& name);
    void ShowHintEffectOnWidget(hxWidget* widget);
    void ShowHintEffect(int x, int y, int layer) override;
    void ShowHintEffect2(int x, int y, int layer) override;
    void ShowNicelyEffectOnNamedWidget(const std::string& name);
    void ShowNicelyEffectOnWidget(hxWidget* widget);
    void ShowNicelyEffect(int x, int y, int layer);
    void ShowFoundEffect(int x, int y, int layer) override;
    void Update() override;
    void RestartRecharge();
    void RegisterCallbacks() override;
    void ResetForNewGame() override;
    void Save(XmlElementRef root) override;
    void Load(XmlElementRef root) override;

    void OnGetHintClick(void* info);
    void StartSkipMode(const std::string& callbackName);
    void EndSkipMode();
    void AddCoin() override;
    void ShowCoins();
    void ShowHintReady();
    void OnCoinsAddHintDone(void* info);

    // Where the effects play; the game application's manager unless a test gives another.
    TEffectsManager* m_pEffects = nullptr;

    hxWidget* m_pHintText = nullptr;
    hxWidget* m_pHintTop = nullptr;
    uint32_t lastHintUse = 0;
    double m_fLastHintClick = 0.0;
    hxHeld<THintMakerInterface> m_pHintMaker;
    bool m_bSkipMode = false;
    float m_fSkipStartTime = 0.0f;
    std::string m_CallBackName;
    int m_iHintAvailable = 0;
    int m_iCoinsCount = 0;

private:
    void ShowChargeFrame(float progress);
    hxCallbackRegistration m_getHintClick;
};

class THiddenObjectGame;
// A scene's enter: the scene gives hints through the game's hint manager, which also shows its found
// effect and counts its coins.
void BindSceneToHints(THiddenObjectGame* game);
