#pragma once
// "Rope": a hanging rope or chain between a source and a target point, simulated as a line of point
// masses with gravity, friction and distance constraints at 30 steps per second of game time, drawn as
// one stretched copy of its image per segment. Either end can follow another layout widget. The layout
// keeps the points as raw data, so a rope shaped in the editor loads in that shape. The box is pinned
// over the whole screen like the particle source's.
#include <cstdint>
#include <string>
#include <vector>

#include "base/VyrnTypes.h"
#include "layout/hxWidgetEx.h"
#include "widgets/Widget.h"

inline constexpr const char* HX_ROPE_CLASS = "Rope";

struct hxRopePoint {
    float mass = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float prevX = 0.0f;
    float prevY = 0.0f;
    float forceX = 0.0f;
    float forceY = 0.0f;
};

class hxRope : public hxWidgetEx<Vyrn::Widget> {
public:
    enum : int {
        kTop, kLeft, kWidth, kHeight, kZOrder, kImage, kAdditiveBlending, kColor, kSourceX, kSourceY, kTargetX,
        kTargetY, kSegmentCount, kWorldG, kFrictionK, kStopD, kMass, kVisible, kLayer, kSourceAttachedToWidget,
        kTargetAttachedToWidget, kOffsetTop, kOffsetLeft, kAnimScale, kAnimColor, kPropertyCount
    };

    // "SegmentCount" is held to this range before it divides or sizes the point list.
    static constexpr int kMinSegments = 1;
    static constexpr int kMaxSegments = 1000;
    // "Mass" below this is taken as this: the forces divide by it.
    static constexpr float kMinMass = 0.001f;
    // One simulation step, 1/30 s in single precision.
    static constexpr float kStep = 0.033333335f;

    explicit hxRope(const hxWidgetCreateInfo* info);
    ~hxRope() override;

    // The mouse passes through.
    bool AcceptsMouseAt(int x, int y) override;
    void DrawContent(Vyrn::Graphics* g) override;
    void GetValue(int index, std::string& out) override;
    void SetValue(int index, const std::string& text, int flags) override;
    // Entry 0: the number of points; 2k + 1 and 2k + 2: point k's x and y.
    int GetRawDataCount() override;
    std::string GetRawData(int index) override;
    void SetRawData(int index, std::string value) override;

    // Lays the points out straight from source to target (discarding the shape).
    void Setup();
    // Catches the simulation up with the game clock (at most one second's worth of steps).
    void Step();
    // One 1/30 s step.
    void StepOnce();

    std::vector<hxRopePoint> m_vPoints;
    float m_fSegmentLength = 30.0f;
    float m_fLastStepTime = 0.0f;
    float m_fGravityX = 0.0f;

    std::string m_strImage;
    bool m_bAdditive = false;
    Vyrn::Color m_clrRope{255, 255, 255, 255};
    int32_t m_iSourceX = 200;
    int32_t m_iSourceY = 400;
    int32_t m_iTargetX = 800;
    int32_t m_iTargetY = 400;
    int32_t m_iSegmentCount = 30;
    float m_fWorldG = 0.0f;
    float m_fFrictionK = 30.0f;
    float m_fStopD = 3.0f;
    float m_fMass = 3.0f;
    std::string m_strSourceAttachedToWidget;
    std::string m_strTargetAttachedToWidget;
    int32_t m_iOffsetTop = 0;
    int32_t m_iOffsetLeft = 0;
    float m_fAnimScale = 1.0f;
    Vyrn::Color m_clrAnimColor{255, 255, 255, 255};

private:
    void PinEnds();
    void FollowAttachments();
    void SegmentLengthFromImage();
    // Moves the end nearer to the mouse by the editor's drag; announces it.
    void MoveNearerEnd(bool horizontal, const std::string& text, int flags);
};

hxWidget* CreateRopeWidget(const hxWidgetCreateInfo* info);
void RegisterRopeClass();
