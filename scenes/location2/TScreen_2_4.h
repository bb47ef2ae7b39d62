#pragma once
// The lion statue and the ice door, ahead left of the crossroads: the door to the windmill's barrels
// (and past them to the gong room), the mouse hole with the red chalk out of reach (zoom 1), the
// temple door frozen in ice that sounds like notes (zoom 2), the note with the blue chalk (zoom 3)
// whose first reading starts a cut-scene, and the lion's head that gives the bird coin.
#include <memory>
#include <string>
#include <vector>

#include "layout/hxRegisterCallback.h"
#include "scenes/common/SceneView.h"
#include "scenes/common/ViewArgs.h"
#include "scenes/location2/Location2Screen.h"
#include "sound/AmbientSounds.h"

class TTrailer;

class TScreen_2_4 : public TLocation2Screen {
public:
    TScreen_2_4();
    ~TScreen_2_4() override;

    bool MakeHint() override;
    void OnTargetClick(hxWidget* widget) override;
    void OnPickableObjectClick(hxWidget* widget, PickableObject* record) override;
    void OnAllObjectsFound() override;
    void Update() override;
    void RefreshVisuals() override;

    void SetZoom1(Open open, Animated animate);
    void SetZoom2(Open open, Animated animate);
    void SetZoom3(Open open, Animated animate);
    void OnZoom1Close(void* info = nullptr);
    void OnZoom2Close(void* info = nullptr);
    void OnZoom3Close(void* info = nullptr);
    void OnRopeLowered(void* info = nullptr);
    void OnNoteTextHidden();
    void StartTrailer(void* info = nullptr);
    void GoToScreen_2_8(void* info = nullptr);

    // ---- the ice notes ----
    void ResetNotes();
    void OnIceNoteClick(void* info);
    void OnIceFallen(void* info = nullptr);

    // The red chalk of the first close-up has been taken.
    bool m_bRedPicked = false;
    // The lion's head is back on the statue.
    bool m_bLionHead = false;
    TAmbientSounds m_AmbientSounds;
    std::unique_ptr<TTrailer> m_pTrailer0204A;
    bool m_bZoom1 = false;
    bool m_bZoom2 = false;
    bool m_bZoom3 = false;
    // The ice is down and the reel and the yellow chalk are taken: the temple door is open.
    bool m_bZoom2Complete = false;
    bool m_bIceDown = false;
    // The rope hangs down to the red chalk; kept while the scene lives, never saved.
    bool m_bRopeUsed = false;
    // The ice pieces still to sound, the next one last.
    std::vector<std::string> m_NotesToPlay;

protected:
    MemberList Members() override
    {
        return {{"m_bZoom1", &m_bZoom1},       {"m_bZoom2", &m_bZoom2},           {"m_bZoom3", &m_bZoom3},
                {"m_bZoom2Complete", &m_bZoom2Complete}, {"m_bIceDown", &m_bIceDown}, {"m_bLionHead", &m_bLionHead},
                {"m_bRedPicked", &m_bRedPicked}};
    }
    std::vector<std::string> ExtraLayouts() override;
    void AddRecords() override;
    void AfterRestore() override;
    void AfterEntry() override;
    std::vector<SavedAnimation> SavedAnimations() override;

private:
    bool Taken(const char* pickable) const;
    void CompleteZoom2IfReady();
    void LeaveBy(void (TScreen_2_4::*handler)(void*));
    void PointAt(const char* widget);

    std::vector<hxCallbackRegistration> m_namedCallbacks;
    TZoomFrameEnd m_startTrailer;
    std::unique_ptr<ThxFunctorBase> m_pTrailerEnd;
    TViewTextFade m_noteText;
};
