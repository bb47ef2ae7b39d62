#pragma once
// The door between the hall and the street: an eye stuck in its keyhole (zoom 1), a gap under it
// (zoom 2), and no handle until the library's is fitted.
#include <vector>

#include "layout/hxRegisterCallback.h"
#include "scenes/common/ViewArgs.h"
#include "scenes/location34/Location34Screen.h"

class TScreen_4_4 : public TLocation34Screen {
public:
    TScreen_4_4();

    // The eye was pushed out of the keyhole.
    bool m_bEyePushed = false;
    // The paper lies at the gap under the door.
    bool m_bPaperInstalled = false;
    // The paper went through the gap.
    bool m_bPaperPushed = false;
    // The paper came back with the eye on it.
    bool m_bPaperEyeGet = false;
    // The eye was picked up.
    bool m_bEyePicked = false;
    // The handle was fitted to the door.
    bool m_bHandleInstalled = false;
    // The close-ups open.
    bool m_bZoom1 = false;
    bool m_bZoom2 = false;

    void ShowZoom1(Open open, Animated animate);
    void ShowZoom2(Open open, Animated animate);
    void OnZoom1Close(void* info = nullptr);
    void OnZoom2Close(void* info = nullptr);
    void RefreshVisuals() override;
    void OnTargetClick(hxWidget* widget) override;
    // Always a hint: the first step of the door's puzzle still to do, or where to go on.
    bool MakeHint() override;
    void OnPickableObjectClick(hxWidget* widget, PickableObject* record) override;
    // The ends of the paper's push and pull and of the eye's push.
    void OnPaperPushed(void* info = nullptr);
    void OnEyePushed(void* info = nullptr);
    void OnPaperPulled(void* info = nullptr);

protected:
    MemberList Members() override;
    std::vector<SavedAnimation> SavedAnimations() override;
    std::unique_ptr<ThxFunctorBase> SavedAnimationEnd(const std::string& key) override;
    std::vector<std::string> ZoomLayouts() override;
    void SetViewLayers() override;
    void AddRecords() override;
    void CloseViews() override;
    void ReopenSavedView() override;
    void StartLoops() override;

private:
    void OnDoorClick();
    void OnKeyholeClick();
    void OnGapClick();
    void ReAddTarget(const char* name, int cursor);

    std::vector<hxCallbackRegistration> m_namedCallbacks;
};
