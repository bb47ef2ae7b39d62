#pragma once
// The statue in the snow, ahead right of the crossroads: the lever from the windmill's barrels works
// the lifter, whose horn blows the snow off the statue and opens a search in its close-up (zoom 1)
// that gives the windmill; the lotus set in the statue's hand uncovers a mirror. Zoom 2 shows a
// fading text. The painting beside it opens the chalk painting: five chalks laid on the palette, the
// 23 areas painted right reveal the monk coin (TScreen_2_5_Painting.cpp).
#include <memory>
#include <string>
#include <vector>

#include "layout/hxRegisterCallback.h"
#include "scenes/common/SceneView.h"
#include "scenes/common/ViewArgs.h"
#include "scenes/location2/Location2Screen.h"
#include "sound/AmbientSounds.h"

class TScreen_2_5 : public TLocation2Screen {
public:
    TScreen_2_5();
    ~TScreen_2_5() override;

    // A chalk's colour: 0 white, 1 yellow, 2 red, 3 blue, 4 black, 5 none (unpainted, or no chalk).
    using ChalkColour = int;
    static constexpr ChalkColour kNoChalk = 5;
    static constexpr int kChalks = 5;
    static constexpr int kAreas = 23;
    static const char* const ChalkWidgetNames[kChalks];
    static const char* const ChalkItemNames[kChalks];
    static const char* const ChalkColourValues[kChalks + 1];
    struct PaintingArea {
        const char* widget;
        ChalkColour solution;
    };
    static const PaintingArea PaintingAreaTable[kAreas];
    // Exact names; kNoChalk for any other.
    static ChalkColour ChalkIndexOfItem(const std::string& item);
    static ChalkColour ChalkIndexOfWidget(const std::string& widget);
    // An area's "Color" text for its stored colour; a colour outside 0 to 5 reads as unpainted.
    static const char* AreaColourValue(int colour);

    bool MakeHint() override;
    void OnTargetClick(hxWidget* widget) override;
    void OnPickableObjectClick(hxWidget* widget, PickableObject* record) override;
    void OnAllObjectsFound() override;
    void Update() override;
    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    void ShowTask() override;
    void RefreshVisuals() override;

    void SetZoom1(Animated animate, Open open);
    void SetZoom2(Open open, Animated animate);
    void SetPuzzleZoom(Open open, Animated animate);
    void OnZoom1Close(void* info = nullptr);
    void OnZoom2Close(void* info = nullptr);
    void OnPuzzleZoomClose(void* info = nullptr);
    void OnLeverInstalled(void* info = nullptr);
    void OnHornLowered(void* info = nullptr);
    void OnSnowCleared(void* info = nullptr);
    // The search's reward, once: the windmill, the lotus place, the zoom solved.
    void OnZoom1Finished(void* info = nullptr);

    // ---- the chalk painting ----
    bool AllChalksPlaced() const;
    bool IsPaintingCorrect() const;
    void PlaceChalk();
    void OnPaintingSolved();
    void OnCoinRevealed(void* info = nullptr);
    void OnPuzzleSkip(void* info = nullptr);

    TAmbientSounds m_AmbientSounds;
    bool m_bZoom1 = false;
    bool m_bZoom2 = false;
    bool m_bZoomPuzzle = false;
    bool m_bLeverInstalled = false;
    bool m_bLeverUsed = false;
    bool m_bSnowOut = false;
    bool m_bPuzzleSolved = false;
    bool bZoom1Solved = false;
    bool m_bChalkPlaced[kChalks] = {};
    bool m_bPaintingFound = false;
    bool m_bLotusPlaced = false;
    bool m_bMirrorTaken = false;
    bool m_bCoinTaken = false;
    int m_ckLine[kAreas] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};

protected:
    MemberList Members() override;
    std::vector<std::string> ExtraLayouts() override;
    void AddRecords() override;
    void AfterRestore() override;
    void AfterEntry() override;
    std::vector<SavedAnimation> SavedAnimations() override;

private:
    void BlowHorn();
    void PlaceLotus();
    // A click on the painting's whole picture, a palette chalk or an area; false for any other target.
    bool OnPaintingTarget(const std::string& name);
    void RefreshPainting();
    bool PaintingHint();

    std::vector<hxCallbackRegistration> m_namedCallbacks;
    TZoomFrameEnd m_zoom1Finished;
    TViewTextFade m_zoom2Text;
    // Set as an entry ends: the next update looks for a search ended but not rewarded.
    bool m_bRewardCheckDue = false;
};
