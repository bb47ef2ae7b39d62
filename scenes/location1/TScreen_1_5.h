#pragma once
// Scene 1_5, the nest and the well: a bird sits on a wheel in its nest until the bark of its tree is
// cut away with the machete (zoom 1); the wheel, mounted on the well (zoom 3), brings up the bucket with
// the blue stone, and the spike lies by it; zoom 4 shows a text and its first closing plays the
// cut-scene; the broken statue (the puzzle view) is rebuilt piece by piece, the water runs and the
// human picture comes into view.
#include <memory>
#include <string>
#include <vector>

#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"
#include "hogame/TGameScreen.h"
#include "hogame/THiddenObjectGame.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/common/LocationScreen.h"
#include "scenes/common/SceneView.h"
#include "scenes/common/ViewArgs.h"
#include "scenes/location1/TScreen_1_1.h"
#include "sound/AmbientSounds.h"

class TTrailer;

class TScreen_1_5 : public TLocationScreen {
public:
    TScreen_1_5();
    ~TScreen_1_5() override;

    static constexpr int kMacheteHits = 4;
    static constexpr int kParts = 10;

    // ---- THiddenObjectGame ----
    bool MakeHint() override;
    void OnTargetClick(hxWidget* widget) override;
    void OnPickableObjectClick(hxWidget* widget, PickableObject* record) override;
    void OnUsableObjectUsed(UsableObject* record) override;
    bool CanHintPickableObject(std::string widgetName) override;
    void OnAllObjectsFound() override;

    // ---- TGameScreen ----
    void Update() override;
    void GoBack() override {}

    // ---- frame ----
    void RefreshVisuals() override;

    // ---- the views ----
    void SetZoom1(Open open, Animated animated);
    void SetZoom3(Open open, Animated animated);
    void SetZoom4(Open open, Animated animated);
    void SetPuzzleZoom(Open open, Animated animated);
    void OnZoom1Close(void* info = nullptr);
    void OnZoom3Close(void* info = nullptr);
    void OnZoom4Close(void* info = nullptr);
    void OnPuzzleZoomClose(void* info = nullptr);
    void StartTrailer105(void* info = nullptr);

    // ---- the bark, the bird and the well ----
    void OnMacheteTarget();
    void OnMacheteHitDone(void* info = nullptr);
    void StartBirdFlyAway(void* info = nullptr);
    void OnBirdFlyAwayDone(void* info = nullptr);
    // The hits are done and the bird sits: it has yet to fly (nothing of its flight runs).
    bool BirdShouldFly() const;
    void OnWheelStencil();
    void OnWheelTurned(void* info = nullptr);

    // ---- the statue ----
    bool AllPartsPlaced() const;
    // The piece must be in place before piece n (1..10) can be put on it; 0 for the first.
    int PartPrerequisite(int n) const { return n >= 2 && n <= kParts ? m_iPartPrerequisite[n - 2] + 1 : 0; }
    void OnPartSpot();
    void OnWaterBeginDone(void* info = nullptr);

    bool m_bZoom1 = false;
    bool m_bZoom3 = false;
    bool m_bZoom4 = false;
    bool m_bZoomPuzzle = false;
    int m_iMacheteHits = 0;
    bool m_bBirdAway = false;
    bool m_bWheelInstalled = false;
    bool m_bBucketUp = false;
    bool m_bSpikePicked = false;
    bool m_bStonePicked = false;
    bool m_bWheelTaken = false;
    bool m_bPuzzleDone = false;
    bool m_bTrailer105Shown = false;
    bool m_bWaterOpen = false;
    bool m_bPuzzlePart[kParts] = {};
    // For pieces 2 to 10, the index of the piece each rests on.
    int m_iPartPrerequisite[kParts - 1] = {0, 1, 2, 2, 2, 5, 6, 7, 4};
    std::unique_ptr<TTrailer> m_pTrailer105;
    TAmbientSounds m_AmbientSounds;

protected:
    MemberList Members() override;
    void WriteOwn(XmlElementRef scene) override;
    void ReadOwn(XmlElementRef scene) override;
    std::vector<SavedAnimation> SavedAnimations() override;

private:
    void CloseZoomSolved();
    void PointAt(const char* widget);
    std::vector<hxCallbackRegistration> m_namedCallbacks;
    // What the zoom frame runs after its tweens (it holds them by plain pointer).
    TZoomFrameEnd m_startBirdFlyAway;
    TZoomFrameEnd m_startTrailer105;
    std::unique_ptr<TViewTextFade> m_pZoom4Text;

protected:
    // ---- TLocationScreen: the entry's steps ----
    std::vector<std::string> ZoomLayouts() override;
    void SetViewLayers() override;
    void AddRecords() override;
    void CloseViews() override;
    void AfterRestore() override;
    void StartAmbience() override;
    void StartLoops() override;
    void AfterEntry() override;
};
