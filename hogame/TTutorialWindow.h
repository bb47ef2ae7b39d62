#pragma once
// The gameplay tutorial's step window: a framed text with an arrow pointing at the widget the step
// talks about, a click blocker over that widget and a skip button that turns the tutorial off for
// the rest of the player's game.
#include <memory>
#include <string>

#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"
#include "layout/hxRegisterCallback.h"

class TTutorialWindow : public TProfilePart {
public:
    TTutorialWindow();
    ~TTutorialWindow() override;
    TTutorialWindow(const TTutorialWindow&) = delete;
    TTutorialWindow& operator=(const TTutorialWindow&) = delete;

    // The callbacks stay their scene's: the window holds them until it runs them, and a callback its
    // scene drops (the scenes made anew) is gone from the window too.
    void Show(ThxFunctorBase* onClosed, const std::string& text, const std::string& targetWidget);
    void Close();
    void OnSkip(void* info);
    // "TutorialWindow" under the given element.
    void Save(XmlElementRef parent) override;
    void Load(XmlElementRef parent) override;
    // A new game shows the tutorial again.
    void ResetForNewGame() override { m_bDisabled = false; }

    hxHeld<ThxFunctorBase> m_pOnClosed;
    hxHeld<ThxFunctorBase> m_pOnSkip;
    bool m_bOpened = false;
    bool m_bDisabled = false;
    TInventoryInterface* m_pInventory = nullptr;

private:
    void OnEndFinished(void* info);
    void PlaceAt(hxWidget* target);

    hxCallbackRegistration m_skipCallback;
};
