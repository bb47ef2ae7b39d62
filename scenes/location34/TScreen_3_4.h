#pragma once
// The cliff with the winch and the wagon: the winch repaired in its close-up (drum, rope, hook) and
// driven by three levers until the crane lifts the wagon; the gas tank that fills the empty can in the
// second close-up; the switcher bolted down; two spots to dig, the second under the laid map piece.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/hxRegisterCallback.h"
#include "scenes/common/ViewArgs.h"
#include "scenes/location34/Location34Screen.h"

class TScreen_3_4 : public TLocation34Screen {
public:
    TScreen_3_4();

    // Every part of the winch is set on it or carried: the drum, the hook, the rope, asked in that order.
    bool WinchPartsAvailable() const;
    // One of the crane's own animations (not the yellow lever's) still plays.
    bool IsWinchBusy() const;

    bool MakeHint() override;
    void OnTargetClick(hxWidget* widget) override;
    void OnPickableObjectClick(hxWidget* widget, PickableObject* record) override;
    std::vector<std::string> ListResourceFolders(bool withNeighbours) override;
    void Enter() override;
    void Update() override;
    void RefreshVisuals() override;

    // The close-ups: the winch (zoom 1) and the gas tank (zoom 2), with or without the frame's tween.
    void ShowZoom1(Open open, Animated animate);
    void ShowZoom2(Open open, Animated animate);
    // "S34_ZOOM1_CLOSE", "S34_ZOOM2_CLOSE".
    void OnZoom1Close(void* info = nullptr);
    void OnZoom2Close(void* info = nullptr);
    // The end of "repair_3": the hook holds.
    void OnHookAttached(void* info = nullptr);
    // The end of "wrench": the switcher can be taken.
    void OnWrenchDone(void* info = nullptr);

    // Each part sits on the winch.
    bool m_bDrumSet = false;
    bool m_bHookSet = false;
    bool m_bRopeSet = false;
    // The crane has lifted the wagon.
    bool m_bWagonUp = false;
    // The comments noted as the close-ups first open (the tank's, the crane's); empty before.
    std::string m_strPasswordHint2;
    std::string m_strPasswordHint3;
    bool m_bHole1 = false;
    bool m_bHole2 = false;
    bool m_bCanFilled = false;
    bool m_bCanTaken = false;
    // The switcher stands up.
    bool m_bSwitcher = false;
    // The close-ups open.
    bool m_bZoom1 = false;
    bool m_bZoom2 = false;
    // The bolt holding the switcher is off.
    bool m_bBoltFixed = false;
    // The levers down (false: up, the crane at rest).
    bool m_bRedDown = false;
    bool m_bGreenDown = false;
    bool m_bYellowDown = false;
    // The empty can stands under the tank.
    bool m_bCanSet = false;
    bool m_bLeverTaken = false;
    bool m_bStonePurpTaken = false;
    bool m_bScrewDriverTaken = false;
    bool m_bWrenchTaken = false;

    // Where a hint glows.
    struct Place {
        int x, y;
    };

protected:
    MemberList Members() override;
    std::vector<SavedAnimation> SavedAnimations() override;
    void RestorePlayStates(XmlElementRef scene) override;
    std::vector<std::string> ZoomLayouts() override;
    void SetViewLayers() override;
    void AddRecords() override;
    void CloseViews() override;
    void ReopenSavedView() override;
    void StartLoops() override;

private:
    // The item on the cursor ("" when nothing is held).
    std::string Held() const;
    void Say(const char* text) const;
    void Hint(int x, int y);
    // A hint's answer: the glow at the place with the text, or the text alone.
    std::function<bool()> HintAt(const Place& place, const char* text);
    std::function<bool()> Saying(const char* text);
    // The winch's part places, its wagon place and its levers; false for any other target.
    bool OnWinchTarget(const std::string& name, const std::string& held);
    bool OnLeverTarget(const std::string& name);
    // The tank's places, the bolt and the spots; false for any other target.
    bool OnItemTarget(const std::string& name, const std::string& held);
    void Dig(const std::string& held, bool& dug, const char* target, const char* animation);
    void TakeWayBack();
    bool MakeZoom1Hint();
    bool MakeZoom2Hint();
    bool MakeSceneHint();
    void AddLeverTargets();
    void RemoveLeverTargets();

    std::vector<hxCallbackRegistration> m_namedCallbacks;
};
