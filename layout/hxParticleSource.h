#pragma once
// "Particle Source": an emitter that spawns image particles on a ring around its source point, moves
// each along a closed-form path (speed, acceleration, gravity), fades it through a four-colour ramp,
// grows or shrinks and spins it. Everything follows the game clock: particles are emitted when the
// widget is drawn and each one's state is computed from its age, so a paused game freezes them. The
// widget's box is pinned over the whole screen (x -168, 10000 by 768); "SourceX" and "SourceY" move it.
#include <cstdint>
#include <string>
#include <vector>

#include "base/VyrnTypes.h"
#include "layout/hxWidgetEx.h"
#include "widgets/Widget.h"


// One particle: where it started (relative to the source when linked), where it heads, and when.
struct hxParticle {
    int32_t x = 0;
    int32_t y = 0;
    float dirX = 0.0f;
    float dirY = 0.0f;
    float speed = 0.0f;        // pixels per second
    float angularSpeed = 0.0f; // turns per second
    float acceleration = 0.0f; // pixels per second squared, along the direction
    float birthTime = 0.0f;    // game seconds
    float lifeTime = 0.0f;     // seconds
};

class hxParticleSource : public hxWidgetEx<Vyrn::Widget> {
public:
    enum : int {
        kTop, kLeft, kWidth, kHeight, kZOrder, kImage, kAdditiveBlending, kTileAnimFramesCount, kTileAnimFrameIndex,
        kTileAnimFramesList, kGenerateTileFrames, kColor000, kColor033, kColor066, kColor100, kVelocityMin,
        kVelocityMax, kAngleMin, kAngleMax, kSizeMin, kSizeMiddle, kSizeMax, kAccelMin, kAccelMax, kGravity, kTMin,
        kTMax, kAngularMin, kAngularMax, kSourceX, kSourceY, kSourceR, kParticleCount, kParticleBirthSpeed, kLinked,
        kVisible, kLayer, kSourceInsideR, kGravityAngle, kOffsetTop, kOffsetLeft, kRandomStart, kOpaque, kContinious,
        kAnimScale, kAnimColor, kFillScreen, kPropertyCount
    };

    // Live particles are capped here: rates and lifetimes from a layout can ask for millions.
    static constexpr size_t kMaxParticles = 10000;
    // The pinned box: drawing adds this to x to undo its left edge.
    static constexpr int kPinnedLeft = -168;
    static constexpr int kPinnedWidth = 10000;
    static constexpr int kPinnedHeight = 768;

    explicit hxParticleSource(const hxWidgetCreateInfo* info);
    ~hxParticleSource() override;

    // The mouse passes through.
    bool AcceptsMouseAt(int x, int y) override;
    void DrawContent(Vyrn::Graphics* g) override;
    void GetValue(int index, std::string& out) override;
    void SetValue(int index, const std::string& text, int flags) override;

    // Drops the particles whose life is over at `time` (the last one takes a removed one's place).
    void RemoveExpired(float time);
    // Emits the particles due since the last emission, up to `time`.
    void Emit(float time);
    // Draws every particle born by `now` with the image.
    void DrawParticles(Vyrn::Graphics* g, Vyrn::Image* image, float now);

    std::vector<hxParticle> m_vParticles;
    std::vector<int32_t> m_vTileFrames;
    // Kept in double: at high rates the interval falls below a float's precision of the game time.
    double m_dLastEmitTime = 0.0;
    float m_fStartDelay = 0.0f;
    // Source position at the last emission; below -1e9 while not yet known.
    float m_fPrevSourceX = -1e10f;
    float m_fPrevSourceY = -1e10f;
    bool m_bWarmedUp = false;

    std::string m_strImage;
    bool m_bAdditive = false;
    int32_t m_iTileFrameCount = 1;
    float m_fTileFrameIndex = 0.0f;
    std::string m_strTileFramesList;
    int32_t m_iGenerateTileFrames = 0;
    Vyrn::Color m_clrRamp[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    float m_fVelocityMin = 0.0f;
    float m_fVelocityMax = 0.0f;
    float m_fAngleMin = 0.0f; // radians
    float m_fAngleMax = 0.0f;
    int32_t m_iSizeMin = 0;
    int32_t m_iSizeMiddle = 0;
    int32_t m_iSizeMax = 0;
    float m_fAccelMin = 0.0f;
    float m_fAccelMax = 0.0f;
    float m_fGravity = 0.0f;
    float m_fTMin = 0.0f;
    float m_fTMax = 1.0f;
    float m_fAngularMin = 0.0f;
    float m_fAngularMax = 0.0f;
    int32_t m_iSourceX = 0;
    int32_t m_iSourceY = 0;
    int32_t m_iSourceR = 0;
    int32_t m_iParticleCount = 100;
    float m_fBirthSpeed = 10.0f;
    bool m_bLinked = false;
    int32_t m_iSourceInsideR = 0;
    float m_fGravityAngle = 0.0f;
    float m_fOffsetTop = 0.0f;
    float m_fOffsetLeft = 0.0f;
    float m_fRandomStart = 0.0f;
    float m_fOpaque = 0.0f;
    bool m_bContinious = false;
    float m_fAnimScale = 1.0f;
    Vyrn::Color m_clrAnimColor{255, 255, 255, 255};
    bool m_bFillScreen = false;

private:
    void AdjustSizeToImage(int flags);
    void ParseTileFramesList();
};

// A random fraction in [0, 1] from the game's generator.
float hxRandomFraction();
// The zoom of the particle source and the rope: the point drawn A times as far from a pivot near the
// screen's middle (moved by the offsets and the layer's scroll).
void hxZoomAboutPivot(float& x, float& y, float animScale, float offsetLeft, float offsetTop, int layer);

hxWidget* CreateParticleSourceWidget(const hxWidgetCreateInfo* info);
void RegisterParticleSourceClass();
