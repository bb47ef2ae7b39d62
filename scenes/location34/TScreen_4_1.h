#pragma once
// The hall, where location 4 begins; there is no way back from it. Five statue close-ups pass their
// items on from one to the next; the last one opens the way to the library.
#include <array>
#include <vector>

#include "layout/hxRegisterCallback.h"
#include "scenes/common/ScenePanorama.h"
#include "scenes/common/ViewArgs.h"
#include "scenes/location34/Location34Screen.h"

class TScreen_4_1 : public TLocation34Screen {
public:
    TScreen_4_1();

    // The first statue's eye and wand were picked up.
    bool m_bEyeTaken = false;
    bool m_bWandTaken = false;
    // The knight's scourge was picked up; the sword was given to him; his nose was picked up.
    bool m_bBichTaken = false;
    bool m_bSwordInstalled = false;
    bool m_bZoom2Complete = false;
    // The awl was taken from the cabinet door; the door was opened with the key.
    bool m_bAwlTaken = false;
    bool m_bZoom3Completed = false;
    // The mask's nose and eyes in place, its mouth open, its key taken.
    bool m_bToothInstalled = false;
    bool m_bEyeRInstalled = false;
    bool m_bEyeLInstalled = false;
    bool m_bMouseOpened = false;
    bool m_bZoom4Complete = false;
    // The pharaoh's scourge and wand given, his sword taken.
    bool m_bBichInstalled = false;
    bool m_bWandInstalled = false;
    bool m_bZoom5Complete = false;
    // The close-ups open.
    bool m_bZoom1 = false;
    bool m_bZoom2 = false;
    bool m_bZoom3 = false;
    bool m_bZoom4 = false;
    bool m_bZoom5 = false;

    // Zoom n (1 to 5) opened or closed; with the tween nothing while the frame still moves.
    void ShowZoom(int zoom, Open open, Animated animate);
    void OnZoom1Close(void* info = nullptr);
    void OnZoom2Close(void* info = nullptr);
    void OnZoom3Close(void* info = nullptr);
    void OnZoom4Close(void* info = nullptr);
    void OnZoom5Close(void* info = nullptr);
    void RefreshVisuals() override;
    void OnTargetClick(hxWidget* widget) override;
    void OnPickableObjectClick(hxWidget* widget, PickableObject* record) override;
    // The statues' animations' ends.
    void OnHeadUp(void* info = nullptr);
    void OnPharaohOpened(void* info = nullptr);
    void OnMaskOpened(void* info = nullptr);
    void OnPaperFallenInZoom(void* info = nullptr);
    void OnPaperDown(void* info = nullptr);
    void OnDoorOpened(void* info = nullptr);

    // ---- scrolling: the arrows, hovering on them and dragging the hall ----
    // The nine scroll callbacks written into the arrows and the drag catcher (on every entry).
    void BindScrollCallbacks();
    void OnScrollLeftClick(void* info = nullptr);
    void OnScrollLeftEnter(void* info = nullptr);
    void OnScrollLeftLeave(void* info = nullptr);
    void OnScrollRightClick(void* info = nullptr);
    void OnScrollRightEnter(void* info = nullptr);
    void OnScrollRightLeave(void* info = nullptr);
    void OnScrollMouseDown(void* info = nullptr);
    void OnScrollDrag(void* info = nullptr);
    void OnScrollMouseUp(void* info = nullptr);
    // Critically damped and slow; a new hall starts at the left end and keeps its place between visits.
    TScenePanorama m_ScrollSpring{*this, {1.0f, false, true, "s4_1_back", true}};

    // ---- hints ----
    bool MakeHint() override;
    bool CanHintPickableObject(std::string widgetName) override;
    // The text said, the hint's glow on the widget, and the hall turned toward it.
    void HintAtTarget(const char* widget, const char* text);

protected:
    MemberList Members() override;
    std::vector<SavedAnimation> SavedAnimations() override;
    std::unique_ptr<ThxFunctorBase> SavedAnimationEnd(const std::string& key) override;
    std::vector<std::string> ZoomLayouts() override;
    void SetViewLayers() override;
    void AddRecords() override;
    void CloseViews() override;
    void AfterRestore() override;
    void UpdateInState() override;
    void AfterEntry() override;

private:
    // The spring's target on a widget's middle ("Left" plus half its "Width").
    void AimAt(const char* widget);
    // The frame's after-close: the closed zoom's pickable objects hidden.
    void OnZoom1Closed(void* info = nullptr);
    void OnZoom2Closed(void* info = nullptr);
    void OnZoom3Closed(void* info = nullptr);
    void OnZoom4Closed(void* info = nullptr);
    void OnZoom5Closed(void* info = nullptr);
    void HideZoomObjects(int zoom);
    void CloseSolved();
    // An eye into a socket; the mask opens once its nose and both eyes are in.
    void FitMaskPart(const char* target, bool& fitted);
    bool* ZoomFlag(int zoom);

    std::vector<hxCallbackRegistration> m_namedCallbacks;
    // Each zoom's closing end: its pickable objects hidden.
    std::array<TZoomFrameEnd, 5> m_zoomClosed;
};
