#pragma once
// Scene 1_6A, the first half of scene 1_6: a picture with twelve differences to find, the dull machete
// among them. Once all are found the machete goes into the strip and, when its found window is
// closed, the way leads on to the pyramid door (scene 1_6B).
#include <memory>
#include <string>
#include <vector>

#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"
#include "hogame/TGameScreen.h"
#include "hogame/THiddenObjectGame.h"
#include "scenes/common/LocationScreen.h"
#include "scenes/location1/TScreen_1_1.h"
#include "sound/AmbientSounds.h"

class TScreen_1_6A : public TLocationScreen {
public:
    TScreen_1_6A();

    // ---- THiddenObjectGame ----
    void OnBlockedObjectClick(hxWidget*) override {}
    void OnTargetClick(hxWidget*) override {}
    void OnPickableObjectClick(hxWidget* widget, PickableObject* record) override;
    void OnUsableObjectClick(hxWidget* widget) override;
    void OnTaskObjectFound(std::string) override {}
    void OnAllObjectsFound() override;
    void OnHiddenObjectClick(const std::string&) override {}

    // ---- TGameScreen ----
    void Update() override;

    // ---- frame ----
    // The found window is closed: on to the pyramid door.
    void OnFoundWindowClosed(void* info = nullptr);

    // Saved and loaded; nothing in this scene sets it.
    bool m_bZoom1 = false;
    TAmbientSounds m_AmbientSounds;

protected:
    MemberList Members() override;

    // ---- TLocationScreen: the entry's steps ----
    void AddRecords() override;
    void StartAmbience() override;
    void AfterEntry() override;
};
