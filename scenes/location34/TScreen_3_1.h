#pragma once
// The shore, where location 3 begins: the opening and its trailer, the tutorial, the pipe with the
// valve and the reel, the fish, the crab guarding the screwdriver, the map piece and the shovel.
#include <memory>
#include <string>
#include <vector>

#include "layout/hxRegisterCallback.h"
#include "scenes/common/TutorialStep.h"
#include "scenes/common/ViewArgs.h"
#include "scenes/location34/Location34Screen.h"

class TTrailer;

class TScreen_3_1 : public TLocation34Screen {
public:
    TScreen_3_1();
    ~TScreen_3_1() override;

    bool MakeHint() override;
    void OnTargetClick(hxWidget* widget) override;
    void OnPickableObjectClick(hxWidget* widget, PickableObject* record) override;
    void Refresh(void* info) override;
    void RefreshVisuals() override;

    // The close-ups in the mini zoom frame, with the frame's guard on the flag.
    void ShowZoom1(Open open, Animated animated);
    void ShowZoom2(Open open, Animated animated);
    void ShowZoom3(Open open, Animated animated);
    void OnZoom1Close(void* info = nullptr);
    void OnZoom2Close(void* info = nullptr);
    void OnZoom3Close(void* info = nullptr);

    // The opening: the animation, then the trailer, then the records and the tutorial question.
    void OnOpeningAnimationEnd(void* info = nullptr);
    void OnOpeningTrailerEnd(void* info = nullptr);
    void OnCrabMoveEnd(void* info = nullptr);

    // The gameplay tutorial.
    void ShowTutorialMessage();
    void OnTutorialYes(void* info = nullptr);
    void OnTutorialNo(void* info = nullptr);
    void OnTutorialZoomDone(void* info = nullptr);
    void OnTutorialWindowClosed(void* info = nullptr);
    const std::vector<TutorialStep>& TutorialSteps() const { return m_tutorialSteps; }

    bool m_bZoom1 = false;
    bool m_bZoom2 = false;
    bool m_bZoom3 = false;
    bool m_bValveSet = false;
    bool m_bValveTurned = false;
    bool m_bShovelUsed = false;
    bool m_bDrumFound = false;
    bool m_bFishFound = false;
    bool m_bScrewdriwerFound = false;
    bool m_bFishInstalled = false;
    // The player took the tutorial.
    bool m_bTutorialStarted = false;
    // The comment noted as the first close-up opens; empty before.
    std::string m_strPasswordHint7;
    // The tutorial's message; -1 until the player takes the tutorial.
    int m_iCurrentMessage = -1;

    std::unique_ptr<TTrailer> m_pTrailer;

protected:
    MemberList Members() override;
    std::vector<SavedAnimation> SavedAnimations() override;
    std::unique_ptr<ThxFunctorBase> SavedAnimationEnd(const std::string& key) override;
    std::vector<std::string> ZoomLayouts() override;
    void SetViewLayers() override;
    void CloseViews() override;
    void ReopenSavedView() override;
    void AfterRestore() override;
    void StartAmbience() override;
    void StartLoops() override;
    void AfterEntry() override;
    void UpdateInState() override;

private:
    void AddOpeningRecords();
    void StartOpeningTrailer();
    void StartBackgroundLoops();
    bool TutorialDisabled() const;
    bool TutorialWindowOpen() const;
    // The tutorial window closed and the zoom frame's after-opening or after-closing end set to the next
    // message, when the window is open.
    void HandTutorialToFrame(bool onOpened);
    void UpdateTutorial();
    void TakeShovel();
    void OnValveTarget();
    void OnFishTarget();
    void LeaveForHut();
    void LeaveForGenerator();

    std::vector<TutorialStep> m_tutorialSteps;
    std::vector<hxCallbackRegistration> m_namedCallbacks;
    std::unique_ptr<ThxFunctorBase> m_pOnTrailerEnd;
    std::unique_ptr<ThxFunctorBase> m_pOnYes;
    std::unique_ptr<ThxFunctorBase> m_pOnNo;
    std::unique_ptr<ThxFunctorBase> m_pOnWindowClosed;
    // Kept by the frame's base, which takes it back from the frames when the scene goes.
    TZoomFrameEnd& m_tutorialZoomDone;
};
