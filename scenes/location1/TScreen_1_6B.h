#pragma once
// Scene 1_6B, the closed door of the pyramid: two stones laid on their spots open two close-ups, each
// with a jointed figure to set and turn into its pose; each posed figure lights a sun beam, and with
// both beams the sun disc set into the door (the third close-up) opens the way into the pyramid.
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

// One jointed figure: two arms and two legs of three segments each, every segment turning through a
// short list of angles. The figure stands in its pose when every segment is at the first angle.
struct BodyFigure {
    static constexpr int kSides = 2;
    static constexpr int kSegments = 3;

    int m_iHand[kSides][kSegments] = {};
    int m_iLeg[kSides][kSegments] = {};
    std::vector<float> m_vHandAngles[kSides][kSegments];
    std::vector<float> m_vLegAngles[kSides][kSegments];

    // Every segment at the place of its straight angle (0.0), as a new figure stands.
    void ResetToStart();
    // The segment turned to its next angle, round the list.
    void Turn(bool leg, int side, int segment);
    // Every position at 0.
    bool IsSolved() const;
    void Solve();
    // A position brought into its list: the non-negative remainder by the list's length.
    static int Wrap(int position, size_t length);
    float Angle(bool leg, int side, int segment) const;
};

class TScreen_1_6B : public TLocationScreen {
public:
    TScreen_1_6B();

    static constexpr int kFigures = 2;

    // ---- THiddenObjectGame ----
    bool MakeHint() override;
    void OnTargetClick(hxWidget* widget) override;
    int GetTargetSound(hxWidget* widget) override;
    void OnAllObjectsFound() override;

    // ---- TGameScreen ----
    void Update() override;
    void ShowTask() override;

    // ---- frame ----
    void RefreshVisuals() override;
    void RefreshSceneVisuals() { RefreshVisuals(); }
    void SetZoom1(Open show, Animated animate);
    void SetZoom2(Open show, Animated animate);
    void SetZoom3(Open show, Animated animate);
    void OnZoom1Close(void* info = nullptr);
    void OnZoom2Close(void* info = nullptr);
    void OnZoom3Close(void* info = nullptr);
    void OnSunDiscAnimationEnd(void* info = nullptr);

    // ---- the figures ----
    void OnSegmentClick(const std::string& name);
    void OnSkipZoom1(void* info = nullptr);
    void OnSkipZoom2(void* info = nullptr);
    void RefreshFigureWidgets(int figure);
    void LayoutFigure(int figure);


    bool m_bZoom1 = false;
    bool m_bZoom2 = false;
    bool m_bZoom3 = false;
    bool m_bBeam1 = false;
    bool m_bBeam2 = false;
    bool m_bStone1 = false;
    bool m_bStone2 = false;
    bool m_bBodySet1 = false;
    bool m_bBodySet2 = false;
    bool m_bDoorsOpened = false;
    BodyFigure m_Body[kFigures];
    TAmbientSounds m_AmbientSounds;

protected:
    MemberList Members() override;
    void WriteOwn(XmlElementRef scene) override;
    void ReadOwn(XmlElementRef scene) override;
    std::vector<SavedAnimation> SavedAnimations() override;

private:
    void OnStoneSpot(const std::string& spot, bool& stone, const char* plate);
    void OnFigurePlace(int figure, const char* item);
    void OnSunPlace();
    void InitFigures();
    void SetFigureZoom(int figure, Open show, Animated animate);
    void SolveFigure(int figure);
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
