#pragma once
// Scene 1_7, the animal-watching trip: the ship crosses a panorama wider than the screen while the
// player spots animals; every second animal drops a coin, collected at once. The trip ends when the
// ship arrives or every animal is found, and leads on to scene 1_8.
#include <memory>
#include <string>
#include <vector>

#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"
#include "hogame/TGameScreen.h"
#include "hogame/THiddenObjectGame.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/common/ScenePanorama.h"
#include "scenes/common/LocationScreen.h"
#include "scenes/location1/TScreen_1_1.h"
#include "sound/AmbientSounds.h"

class TScreen_1_7 : public TLocationScreen {
public:
    TScreen_1_7();

    // ---- THiddenObjectGame ----
    bool MakeHint() override;
    void OnTargetClick(hxWidget*) override {}
    void OnHiddenObjectClick(const std::string& widgetName) override;
    void OnAllObjectsFound() override;

    // ---- TGameScreen ----
    void Update() override;
    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    void GoBack() override;

    // ---- frame ----
    // The ship has arrived: on to scene 1_8, whatever is left to find.
    void OnShipAnimationEnd(void* info = nullptr);

    // ---- the panorama's named callbacks ----
    void OnScrollLeftClick(void* info);
    void OnScrollLeftEnter(void* info);
    void OnScrollArrowLeave(void* info);
    void OnScrollRightClick(void* info);
    void OnScrollRightEnter(void* info);
    void OnScrollRightLeave(void* info);
    void OnPanoramaMouseDown(void* info);
    void OnPanoramaDrag(void* info);
    void OnPanoramaMouseUp(void* info);

    // Animals found so far, kept over every visit; every even count drops its coin.
    int32_t m_iHoFoundCount = 0;
    TScenePanorama m_Panorama{*this, {40.0f, false, false}};
    TAmbientSounds m_AmbientSounds;

protected:
    MemberList Members() override;
    std::vector<SavedAnimation> SavedAnimations() override;

private:
    void LeaveForScreen_1_8();
    // The coin of the count, centred over the animal where the screen shows it, and collected.
    void DropCoin(const std::string& animal, int count);
    std::vector<hxCallbackRegistration> m_namedCallbacks;

protected:
    // ---- TLocationScreen: the entry's steps ----
    void AddRecords() override;
    void CloseViews() override;
    void StartAmbience() override;
    void StartLoops() override;
    void AfterEntry() override;
};
