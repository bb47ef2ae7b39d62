#pragma once
// The mirror room, the last of location 2; only the mini zoom frame hangs over it. A beam over a
// mirror holder, six mirrors turned to send it on and eight lamps it lights for good (the closet's
// door lights the eighth); zoom 1 holds the petal lock, whose button opens onto the skull. Taking the
// skull empties the inventory and plays the room's own cut-scene and the two end trailers; after them
// the room only hands on to the next location.
#include <memory>
#include <string>
#include <vector>

#include "hogame/TZoomScreenFrame.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/common/ViewArgs.h"
#include "scenes/location2/Location2Screen.h"

class TTrailer;

class TScreen_2_8 : public TLocation2Screen {
public:
    static constexpr int kMirrors = 6;
    static constexpr int kLamps = 8;

    TScreen_2_8();
    ~TScreen_2_8() override;

    bool MakeHint() override;
    void OnTargetClick(hxWidget* widget) override;
    void OnPickableObjectClick(hxWidget* widget, PickableObject* record) override;
    void OnTaskObjectClick(hxWidget* widget, TaskObject* record) override;
    void OnAllObjectsFound() override;
    std::vector<std::string> ListResourceFolders(bool withNeighbours) override;
    void Update() override;
    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    bool CanGoBack() override { return false; }
    void RefreshVisuals() override;

    void SetZoom1(Animated animated, Open open);
    void OnZoom1Close(void* info = nullptr);
    bool AllLampsEnabled() const;

    // Animation and trailer ends.
    void OnClosetOpened(void* info = nullptr);
    void OnSkullDoorOpened(void* info = nullptr);
    void OnLampLit(void* info = nullptr);
    void OnSkullZoomClosed(void* info = nullptr);
    void OnCutSceneOpened(void* info = nullptr);
    void OnCutSceneFadedOut(void* info = nullptr);
    void OnEndTrailer1Done(void* info = nullptr);
    void OnEndTrailer2Done(void* info = nullptr);

    std::unique_ptr<TTrailer> m_pTrailer0208B;
    std::unique_ptr<TTrailer> m_pTrailerEnd;
    std::unique_ptr<TTrailer> m_pTrailerEnd2;
    bool m_bZoom1 = false;
    bool m_bMirrorPlaced = false;
    bool m_bScullDoorOpened = false;
    bool m_bSkullTaken = false;
    bool m_bSwitchToScr_3_1 = false;
    bool m_bTrailer1Finnished = false;
    // Mirror j+2 stands in position m_mirrorPos[j] (0-based) of its m_mirrorCount[j].
    int m_mirrorPos[kMirrors] = {1, 2, 0, 2, 2, 1};
    int m_mirrorCount[kMirrors] = {};
    bool m_bLightPreEnabled[kLamps] = {};
    bool m_bLightEnabled[kLamps] = {};

protected:
    std::vector<std::string> ExtraLayouts() override;
    void AddRecords() override;
    bool HandsOn() override;
    void AfterRestore() override;
    MemberList Members() override;
    std::vector<SavedAnimation> SavedAnimations() override;
    void RestorePlayStates(XmlElementRef scene) override;
    void AfterEntry() override;

private:
    void AddMirrorTargets();
    void RemoveMirrorTargets();
    void CheckLampRays();
    void StartLamp(int index);
    void PlaceMirror(hxWidget* widget);
    void TurnMirror(const std::string& name);
    // The finale a saved game broke off between its links goes on at the first update.
    void ResumeFinale();
    bool FinaleBrokenOff() const;

    std::vector<hxCallbackRegistration> m_namedCallbacks;
    TZoomFrameEnd m_skullZoomClosed;
    std::unique_ptr<ThxFunctorBase> m_pOnTrailer0208BEnd;
    std::unique_ptr<ThxFunctorBase> m_pOnEndTrailer1Done;
    std::unique_ptr<ThxFunctorBase> m_pOnEndTrailer2Done;
    bool m_bResumeFinale = false;
};
