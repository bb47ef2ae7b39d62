#pragma once
// The hut: the first search, taught by the hidden-object tutorial, gives the insulating ribbon; once
// the mine's search is done, the next entry opens the second search, whose hook on a rope, ring and
// dart game wait for the knife, the coconut and the dart, and which gives the winch's hook. Around
// them the brick, the door and a hook that swings on a spring when clicked.
#include <memory>
#include <string>
#include <vector>

#include "core/ValueUtil.h"
#include "scenes/common/TutorialStep.h"
#include "scenes/location34/Location34Screen.h"

class TTrailer;

class TScreen_3_2 : public TLocation34Screen {
public:
    TScreen_3_2();
    ~TScreen_3_2() override;

    // ---- the actions (TScreen_3_2_Actions.cpp) ----
    void OnTargetClick(hxWidget* widget) override;
    void OnObjectClick(void* info) override;
    void OnUsableObjectClick(hxWidget* widget) override;
    void OnUsableObjectUsed(UsableObject* record) override;
    void OnAllObjectsFound() override;
    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    bool MakeHint() override;
    void StartSecondSearch();
    void OnCoconutFallen(void* info = nullptr);
    void OnFirstSearchClosed(void* info = nullptr);
    void OnSecondSearchClosed(void* info = nullptr);

    // ---- the tutorial (TScreen_3_2_Tutorial.cpp) ----
    void OnHintObjectClick(hxWidget* widget, HintObject* record) override;
    // The message at m_iCurrentMessage in the tutorial window, with its highlight.
    void ShowTutorialMessage();
    // The window closed when it is up, and the next message shown.
    void AdvanceTutorial();

    void RefreshVisuals() override;
    void OnTrailer0302AFinished(void* info = nullptr);
    void OnTrailer0302BFinished(void* info = nullptr);
    // The mine's search is done and the first search too: the second is open.
    bool SecondSearchDue() const;

    bool m_bDoorOpened = false;
    // The game clock at the last step that moved the swinging hook.
    float m_LastUpdateTime = 0.0f;
    bool m_bBrickMoved = false;
    // The knife has cut the hook on the rope loose.
    bool m_bHookFound = false;
    // The dart is in the board.
    bool m_bDartFinished = false;
    // The dart game has been picked up.
    bool m_bDartTaken = false;
    bool m_bCoconutPlayed = false;
    std::unique_ptr<TTrailer> m_pTrailer0302A;
    std::unique_ptr<TTrailer> m_pTrailer0302B;
    // The hook's angle in degrees; it never comes to rest.
    DampedSpring m_HookSwing;
    std::vector<TutorialStep> m_TutorialSteps;
    // The message up or last shown: -1 before the tutorial, 5 once it is over.
    int m_iCurrentMessage = -1;

protected:
    MemberList Members() override;
    std::vector<SavedAnimation> SavedAnimations() override;
    std::unique_ptr<ThxFunctorBase> SavedAnimationEnd(const std::string& key) override;
    bool RestoresSavedAnimation(const std::string& key) override;
    void AddRecords() override;
    void StartSounds();
    void StartLoops() override;
    void AfterEntry() override;
    void UpdateInState() override;

private:
    void StartCutScene(TTrailer* trailer, ThxFunctorBase* onEnd);

    std::unique_ptr<ThxFunctorBase> m_pTrailerAEnd;
    std::unique_ptr<ThxFunctorBase> m_pTrailerBEnd;
};
