#pragma once
// Scene 1_3, the pier: a crocodile in the way, a cage with a diamond out of reach, a grinding device
// (zoom 1) that sharpens the dull machete, and a broken pier mended with six boards and twelve nails
// (the puzzle view); then the ship.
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

class TScreen_1_3 : public TLocationScreen {
public:
    TScreen_1_3();

    static constexpr int kBoards = 6;
    static constexpr int kNails = 12;

    // ---- THiddenObjectGame ----
    bool MakeHint() override;
    void OnTargetClick(hxWidget* widget) override;
    void OnPickableObjectClick(hxWidget* widget, PickableObject* record) override;
    bool CanHintPickableObject(std::string widgetName) override;
    void OnAllObjectsFound() override;

    // ---- TGameScreen ----
    void Update() override;
    bool OnMouseDown(int x, int y, int button, int clickCount) override;

    // ---- frame ----
    void RefreshVisuals() override;
    void ShowPuzzle(Open show, Animated animate);
    void ShowZoom1(Open show, Animated animate);
    void OnPuzzleClose(void* info = nullptr);
    void OnZoom1Close(void* info = nullptr);
    void GoToScreen_1_4(void* info = nullptr);
    void GoToScreen_1_7(void* info = nullptr);
    void GoToScreen_1_8(void* info = nullptr);

    // ---- crocodile, cage and diamond ----
    void OnCageTarget();
    void OnCrocodileTeeth();
    void OnCagePicked(void* info = nullptr);
    void OnCageBroken(void* info = nullptr);

    // ---- zoom 1, the grinding device ----
    void OnGrindingDevice();
    void OnWheelInstalled(void* info = nullptr);
    void OnMacheteSharpened(void* info = nullptr);

    // ---- the pier's boards and nails ----
    void OnPuzzleTarget();
    void OnBoardTarget();
    void OnNailArea(const std::string& area);
    void OnNailPlaced(void* info = nullptr);
    void OnNailKnocked(void* info = nullptr);
    void UpdateNailAreas();
    int BoardsPut() const;
    int NailsPut() const;
    int NailsKnocked() const;
    // The nail of a click area ("zoom_puzzle_1_3_nail_12_a") or of an animation file
    // ("...nail_12_apear.xml", "...nail_12_down.xml"): the digits just before the given tail; 0 when
    // there are none or the number is past the twelfth nail.
    static int NailNumber(const std::string& name, size_t tail);


    bool m_bZoom1 = false;
    bool m_bPuzzle3 = false;
    bool m_bSpikeInstalled = false;
    bool m_bCagePicked = false;
    bool m_bCageBroken = false;
    bool m_bScr7Clicked = false;
    bool m_bBoardsPut[kBoards] = {};
    bool m_bNailsPut[kNails] = {};
    bool m_bNailsKnocked[kNails] = {};
    bool m_bWheelInstalled = false;
    bool m_bMacheteSharp = false;
    TAmbientSounds m_AmbientSounds;

protected:
    MemberList Members() override;
    void WriteOwn(XmlElementRef scene) override;
    void ReadOwn(XmlElementRef scene) override;
    std::vector<SavedAnimation> SavedAnimations() override;

private:
    void LeaveThroughLoading(void (TScreen_1_3::*to)(void*));
    void RegisterNailAreas(int cursorKind);
    std::vector<hxCallbackRegistration> m_namedCallbacks;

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
