#pragma once
// Scene 1_4, a clearing searched twice: first nine things (the bone under a stone the jack lifts, a
// paper piece the water brings up) for the paper; after the differences picture of scene 1_6A, twelve
// more (the horns behind the wash, the duck in the grass the braid lays down) for the grind wheel.
// The duck flees the pointer on a spring computed into an animation.
#include <memory>
#include <string>
#include <vector>

#include "core/ValueUtil.h"
#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"
#include "hogame/TGameScreen.h"
#include "hogame/THiddenObjectGame.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/common/LocationScreen.h"
#include "scenes/location1/TScreen_1_1.h"
#include "sound/AmbientSounds.h"

class TScreen_1_4 : public TLocationScreen {
public:
    TScreen_1_4();

    // Where the duck hides and where it flees to.
    static constexpr float kDuckHome = 51.0f;
    static constexpr float kDuckAway = 163.0f;

    // ---- THiddenObjectGame ----
    bool MakeHint() override;
    void OnTargetClick(hxWidget* widget) override;
    void OnUsableObjectUsed(UsableObject* record) override;
    void OnAllObjectsFound() override;

    // ---- TGameScreen ----
    void Update() override;

    // ---- frame ----
    void RefreshVisuals() override;
    void RefreshSceneVisuals() { RefreshVisuals(); }
    void OnBraidAnimationEnd(void* info = nullptr);
    void OnWashAnimationEnd(void* info = nullptr);
    void OnDomkratAnimationEnd(void* info = nullptr);
    void OnWaterAnimationEnd(void* info = nullptr);

    // ---- the duck ----
    void OnDuckEnter(void* info = nullptr);
    void OnDuckLeave(void* info = nullptr);

    bool m_bGrassDown = false;
    bool m_bWash = false;
    bool m_bDomrkatUsed = false;
    bool m_bWaterUp = false;
    DampedSpring m_DuckSpring;
    TAmbientSounds m_AmbientSounds;

protected:
    MemberList Members() override;
    std::vector<SavedAnimation> SavedAnimations() override;

private:
    void OpenSecondPhase();
    // The duck's move towards the target, keyed into "duck_animation" and played.
    void MoveDuck(float target, bool entering);
    std::vector<hxCallbackRegistration> m_namedCallbacks;

protected:
    // ---- TLocationScreen: the entry's steps ----
    void AddRecords() override;
    void CloseViews() override;
    void AfterRestore() override;
    void ReopenSavedView() override;
    void StartAmbience() override;
    void AfterEntry() override;
};
