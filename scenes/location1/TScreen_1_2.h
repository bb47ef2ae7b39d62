#pragma once
// Scene 1_2, the tent's inside: twelve things to find, three of them brought out by clicks on the
// lemur, the backpack and the tape recorder, for the magnifier; once the camp's lianas are cut, a
// second search with notes, a hat and a locked case (zoom 1) whose key lies in the tent, for the nails.
#include <memory>
#include <string>
#include <vector>

#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"
#include "hogame/TGameScreen.h"
#include "hogame/THiddenObjectGame.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/common/LocationScreen.h"
#include "scenes/common/ViewArgs.h"
#include "scenes/location1/TScreen_1_1.h"
#include "sound/AmbientSounds.h"

class TScreen_1_2 : public TLocationScreen {
public:
    TScreen_1_2();

    // ---- THiddenObjectGame ----
    bool MakeHint() override;
    void OnObjectClick(void* info) override;
    void OnTargetClick(hxWidget* widget) override;
    void OnPickableObjectClick(hxWidget* widget, PickableObject* record) override;
    void OnUsableObjectUsed(UsableObject* record) override;
    void OnAllObjectsFound() override;
    bool CanHintObject(hxWidget* widget) override;

    // ---- TGameScreen ----
    void Update() override;

    // ---- frame ----
    void RefreshVisuals() override;
    void SetZoom1(Open open, Animated animated);
    void OnZoom1Close(void* info = nullptr);
    void GoToScreen_1_1(void* info = nullptr);
    // The camp's lianas are cut or skipped: the second search may open.
    static bool CampLianasDone();

    bool m_bMagnifierFound = false;
    bool m_bLemurClicked = false;
    bool m_bRadioClicked = false;
    bool m_bSackClicked = false;
    bool m_bHatClicked = false;
    bool m_bZoom1 = false;
    bool m_bCaseOpened = false;
    bool m_bCaseUnlocked = false;
    TAmbientSounds m_AmbientSounds;

protected:
    MemberList Members() override;
    std::vector<SavedAnimation> SavedAnimations() override;

private:
    void RegisterFirstPhase();
    void OpenSecondPhase();
    // A phase's end: its records go, the way back stays a target, the item is given.
    void GiveItem(const char* item, const char* name);
    std::vector<hxCallbackRegistration> m_namedCallbacks;

protected:
    // ---- TLocationScreen: the entry's steps ----
    std::vector<std::string> ZoomLayouts() override;
    void SetViewLayers() override;
    void AddRecords() override;
    void CloseViews() override;
    void ReopenSavedView() override;
    void StartAmbience() override;
    void AfterEntry() override;
};
