#pragma once
// The lava cave, the end of location 3. Across the lava lies the Quorvane; once the mine's bas-relief
// is done, fourteen stones rise, and seven stepped on in order make it reachable. Taking it plays the
// cave's own cut-scene (its loop waits for a click), then the three closing cut-scenes, and leads on
// to location 2's first scene with an empty strip.
#include <memory>
#include <string>
#include <vector>

#include "layout/hxRegisterCallback.h"
#include "scenes/location34/Location34Screen.h"

class TTrailer;

class TScreen_3_6 : public TLocation34Screen {
public:
    static constexpr int kPathSteps = 7;
    static constexpr int kStones = 14;
    // The stones of the path over the lava, in the order they are stepped on.
    static constexpr const char* kPathStones[kPathSteps] = {"r_1", "r_2", "r_4", "r_7", "r_10", "r_12", "r_14"};

    TScreen_3_6();
    ~TScreen_3_6() override;

    bool MakeHint() override;
    void OnTargetClick(hxWidget* widget) override;
    void OnPickableObjectClick(hxWidget* widget, PickableObject* record) override;
    void OnTaskObjectClick(hxWidget* widget, TaskObject* record) override;
    void OnTaskObjectFound(std::string taskItemName) override;
    std::vector<std::string> ListResourceFolders(bool withNeighbours) override;
    void LoadState(bool sceneOnly) override;
    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    void Refresh(void* info) override;
    void ShowTask() override;
    void RefreshVisuals() override;

    // The mine's bas-relief is done: its blocks in place and its five diamonds set.
    bool BasReliefComplete() const;

    // Animation, skip and cut-scene ends.
    void OnStonesRisen(void* info = nullptr);
    void OnSkipStones(void* info = nullptr);
    void OnCutSceneStartEnded(void* info = nullptr);
    void OnCutSceneFadedOut(void* info = nullptr);
    void OnTrailer306EndFinished(void* info = nullptr);
    void OnTrailer306End2Finished(void* info = nullptr);
    void OnTrailer306End3Finished(void* info = nullptr);
    void GoToScreen_3_5(void* info = nullptr);

    bool m_bRopePicked = false;
    std::unique_ptr<TTrailer> m_pTrailer306End;
    std::unique_ptr<TTrailer> m_pTrailer306End2;
    std::unique_ptr<TTrailer> m_pTrailer306End3;
    // The cave's cut-scene has played its opening part.
    bool m_bTrailer1Finnished = false;
    // Stones stepped on in order, 0 to 7.
    int m_iStepCnt = 0;

protected:
    MemberList Members() override;
    std::vector<SavedAnimation> SavedAnimations() override;
    std::unique_ptr<ThxFunctorBase> SavedAnimationEnd(const std::string& key) override;
    std::vector<std::string> ExtraLayouts() override;
    void AddRecords() override;
    void StartAmbience() override;
    void StartLoops() override;
    void AfterEntry() override;
    void UpdateInState() override;

private:
    void StepOn(const std::string& stone);
    void StartClosingCutScene();

    std::vector<hxCallbackRegistration> m_namedCallbacks;
    std::unique_ptr<ThxFunctorBase> m_pOnTrailer306End;
    std::unique_ptr<ThxFunctorBase> m_pOnTrailer306End2;
    std::unique_ptr<ThxFunctorBase> m_pOnTrailer306End3;
};
