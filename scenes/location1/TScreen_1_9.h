#pragma once
// Scene 1_9, the hall inside the pyramid and the end of the first location: eleven objects and a badge
// under dust (zoom 1) to find; then the whip brings the key down, the hammer cracks the wall, the key
// opens the case with the monkey's eyes, and the eyes set into zoom 2 free the relic. Taking it plays
// the closing cut-scene, which waits for a click, then the location's last two trailers.
#include <memory>
#include <string>
#include <vector>

#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"
#include "hogame/TGameScreen.h"
#include "hogame/THiddenObjectGame.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/common/LocationScreen.h"
#include "scenes/common/ViewArgs.h"
#include "scenes/location1/TScreen_1_1.h"
#include "sound/AmbientSounds.h"

class TTrailer;

class TScreen_1_9 : public TLocationScreen {
public:
    TScreen_1_9();
    ~TScreen_1_9() override;

    // ---- THiddenObjectGame ----
    bool MakeHint() override;
    void OnObjectClick(void* info) override;
    void OnBlockedObjectClick(hxWidget* widget) override;
    void OnTargetClick(hxWidget* widget) override;
    void OnTaskObjectClick(hxWidget* widget, TaskObject* record) override;
    void OnUsableObjectUsed(UsableObject* record) override;
    void OnTaskObjectFound(std::string taskItemName) override;
    void OnAllObjectsFound() override;

    // ---- TGameScreen ----
    void Update() override;
    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    void ShowTask() override;

    // ---- frame ----
    void RefreshVisuals() override;

    // ---- zooms and item uses ----
    void SetZoom1(Open open, Animated animated);
    void SetZoom2(Open open, Animated animated);
    void OnZoom1Close(void* info = nullptr);
    void OnZoom2Close(void* info = nullptr);
    void OnDustBrushed(void* info = nullptr);
    void OnKeyFallen(void* info = nullptr);
    void OnHammerDone(void* info = nullptr);
    void OnCaseOpened(void* info = nullptr);

    // ---- the end of the location ----
    void StartTrailer0109A(void* info = nullptr);
    void OnTrailer0109AStartDone(void* info = nullptr);
    void StartEndTrailer2(void* info = nullptr);
    void StartEndTrailer3(void* info = nullptr);
    void GoToScreen_4_1(void* info = nullptr);


    bool m_bZoom1 = false;
    bool m_bZoom2 = false;
    bool m_bKeyDown = false;
    bool m_bHammerDown = false;
    bool m_bDustCleared = false;
    bool m_bBadgePicked = false;
    bool m_bCaseOpened = false;
    bool m_bTrailer1Finnished = false;
    std::unique_ptr<TTrailer> m_pTrailerEnd1;
    std::unique_ptr<TTrailer> m_pTrailerEnd2;
    std::unique_ptr<TTrailer> m_pTrailerEnd3;
    TAmbientSounds m_AmbientSounds;

protected:
    MemberList Members() override;
    std::vector<SavedAnimation> SavedAnimations() override;

private:
    void SetInsetMonkeyEyes();
    void EmptyInventory();
    std::vector<hxCallbackRegistration> m_namedCallbacks;
    // The ends handed to the trailers and to the mini zoom frame's closing, which only borrow them.
    std::unique_ptr<ThxFunctorBase> m_pOnTrailer2End;
    std::unique_ptr<ThxFunctorBase> m_pOnTrailer3End;
    TZoomFrameEnd m_relicZoomClosed;

protected:
    // ---- TLocationScreen: the entry's steps ----
    std::vector<std::string> ExtraLayouts() override;
    std::vector<std::string> ZoomLayouts() override;
    void SetViewLayers() override;
    void AddRecords() override;
    void CloseViews() override;
    void AfterRestore() override;
    void StartAmbience() override;
    void StartLoops() override;
    void AfterEntry() override;
};
