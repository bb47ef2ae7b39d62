/*
 * Runs a particle emitter as a layout widget, with its source, ranges and colours set through
 * named properties. There is no separate update step: each draw reads the game clock, drops
 * particles whose life is over, emits those that have fallen due since the last emission, and then
 * draws. A particle stores only what was rolled at its birth, and its position, colour, size and
 * rotation are worked out afresh from its age. A change of gravity, colours or sizes therefore
 * shows at once on living particles, while a change of speed or life ranges affects new ones only.
 */
#include "layout/hxParticleSource.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>

#include "core/GameClock.h"
#include "core/Matrix.h"
#include "core/Random.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxResourceCache.h"
#include "layout/hxWholeNumbers.h"
#include "render/Graphics.h"
#include "render/Image.h"

namespace {

// The position of an entry has to agree with the property index used in GetValue and SetValue. The
// four colours must also stay next to each other, because both methods find the ramp entry by
// subtracting the index of the first one.
const hxPropertyDesc kParticleProperties[] = {
    {"Top", HX_PROPERTY_FLOAT},
    {"Left", HX_PROPERTY_FLOAT},
    {"Width", HX_PROPERTY_INT},
    {"Height", HX_PROPERTY_INT},
    {"zOrder", HX_PROPERTY_INT},
    {"Image", HX_PROPERTY_TEXT},
    {"AdditiveBlending", HX_PROPERTY_INT},
    {"TileAnimFramesCount", HX_PROPERTY_INT},
    {"TileAnimFrameIndex", HX_PROPERTY_FLOAT},
    {"TileAnimFramesList", HX_PROPERTY_TEXT},
    {"GenerateTileFrames", HX_PROPERTY_INT},
    {"Color000", HX_PROPERTY_COLOR},
    {"Color033", HX_PROPERTY_COLOR},
    {"Color066", HX_PROPERTY_COLOR},
    {"Color100", HX_PROPERTY_COLOR},
    {"velocity_min", HX_PROPERTY_FLOAT},
    {"velocity_max", HX_PROPERTY_FLOAT},
    {"angle_min", HX_PROPERTY_INT},
    {"angle_max", HX_PROPERTY_INT},
    {"size_min", HX_PROPERTY_INT},
    {"size_middle", HX_PROPERTY_INT},
    {"size_max", HX_PROPERTY_INT},
    {"accel_min", HX_PROPERTY_FLOAT},
    {"accel_max", HX_PROPERTY_FLOAT},
    {"gravity", HX_PROPERTY_FLOAT},
    {"t_min", HX_PROPERTY_FLOAT},
    {"t_max", HX_PROPERTY_FLOAT},
    {"angular_min", HX_PROPERTY_FLOAT},
    {"angular_max", HX_PROPERTY_FLOAT},
    {"SourceX", HX_PROPERTY_INT},
    {"SourceY", HX_PROPERTY_INT},
    {"SourceR", HX_PROPERTY_INT},
    {"ParticleCount", HX_PROPERTY_INT},
    {"ParticleBirthSpeed", HX_PROPERTY_FLOAT},
    {"Linked", HX_PROPERTY_INT},
    {"Visible", HX_PROPERTY_INT},
    {"Layer", HX_PROPERTY_INT},
    {"SourceInsideR", HX_PROPERTY_INT},
    {"gravity_angle", HX_PROPERTY_FLOAT},
    {"OffsetTop", HX_PROPERTY_FLOAT},
    {"OffsetLeft", HX_PROPERTY_FLOAT},
    {"RandomStart", HX_PROPERTY_INT},
    {"Opaque", HX_PROPERTY_FLOAT},
    {"Continious", HX_PROPERTY_INT},
    {"AnimScale", HX_PROPERTY_FLOAT},
    {"AnimColor", HX_PROPERTY_COLOR},
    {"FillScreen", HX_PROPERTY_INT},
    {nullptr, 0},
};

constexpr float kDegreesPerRadian = 57.295776f;
constexpr float kRadiansPerDegree = 0.017453292f;
// 2 pi / 32767: a random angle around the source.
constexpr float kRandomAngleStep = 0.00019175345f;
// "FillScreen" pre-runs this many emissions, 0.1 s apart, at the first draw.
constexpr int kWarmUpSteps = 130;
// Together with the step count this covers 130 x 0.1 = 13 seconds of emission.
constexpr float kWarmUpStep = 0.1f;
// A list range adds at most this many frames.
constexpr int kMaxRangeFrames = 200;
// The middle of the pinned box, in layout coordinates, where the zoom pivot starts.
constexpr float kPivotX = 4832.0f;
// Both values follow from the pinned box: -168 + 10000 / 2 = 4832 across and 768 / 2 = 384 down.
// If the box changes, they have to change with it.
constexpr float kPivotY = 384.0f;
// Length of each arm of the cross that marks the source in editor mode.
constexpr int kEditorCross = 20;

// Linear between the two ends, so it also works when low is larger than high; equal ends give a
// fixed value.
float Between(float low, float high) { return low + (high - low) * hxRandomFraction(); }

} // namespace

float hxRandomFraction() { return static_cast<float>(Vyrn::Rand()) * (1.0f / static_cast<float>(Vyrn::kRandMax)); }

// Shrinks a point towards a pivot chosen so that the offsets come out as a plain shift of the
// result. With scale 0.5, an offset of 10 and no layer offset, the pivot is 10 / 0.5 + 4832 =
// 4852, and the point 4832 becomes 4852 - 0.5 x 20 = 4842, exactly 10 further. The scale must not
// be 1, since the pivot is found by dividing by 1 - scale.
void hxZoomAboutPivot(float& x, float& y, float animScale, float offsetLeft, float offsetTop, int layer)
{
    // A layer number out of range, or no layout manager, counts as a layer that is not scrolled.
    const float layerOffset =
        gLayoutManager && layer >= 0 && layer < HX_LAYER_COUNT ? gLayoutManager->m_fLayerOffsetX[static_cast<size_t>(layer)] : 0.0f;
    const float pivotX = offsetLeft / (1.0f - animScale) + kPivotX + layerOffset;
    const float pivotY = offsetTop / (1.0f - animScale) + kPivotY;
    x = pivotX + animScale * (x - pivotX);
    y = pivotY + animScale * (y - pivotY);
}

hxParticleSource::hxParticleSource(const hxWidgetCreateInfo* info) : hxWidgetEx<Vyrn::Widget>(info, kParticleProperties)
{
    m_iZOrder = 1;
    Resize(static_cast<float>(kPinnedLeft), 0.0f, kPinnedWidth, kPinnedHeight);
}

hxParticleSource::~hxParticleSource() = default;

// Refuses every point, although the box is 10000 wide and lies over much else in the layout.
bool hxParticleSource::AcceptsMouseAt(int x, int y)
{
    (void)x;
    (void)y;
    return false;
}

// --- Properties ---

void hxParticleSource::GetValue(int index, std::string& out)
{
    // Shared properties are answered by the base class; only the emitter's own ones reach the code
    // below.
    if (GetSharedValue(index, out))
        return;
    if (index >= kColor000 && index <= kColor100) {
        out = FormatColor(m_clrRamp[index - kColor000]);
        return;
    }
    switch (index) {
    case kImage: out = m_strImage; break;
    case kAdditiveBlending: out = FormatInt(m_bAdditive ? 1 : 0); break;
    case kTileAnimFramesCount: out = FormatInt(m_iTileFrameCount); break;
    case kTileAnimFrameIndex: out = FormatFloat5(m_fTileFrameIndex); break;
    case kTileAnimFramesList: out = m_strTileFramesList; break;
    case kGenerateTileFrames: out = FormatInt(m_iGenerateTileFrames); break;
    case kVelocityMin: out = FormatFloat(m_fVelocityMin); break;
    case kVelocityMax: out = FormatFloat(m_fVelocityMax); break;
    // Angles are held in radians but read and written as whole degrees.
    case kAngleMin: out = FormatInt(hxTruncToInt(m_fAngleMin * kDegreesPerRadian)); break;
    case kAngleMax: out = FormatInt(hxTruncToInt(m_fAngleMax * kDegreesPerRadian)); break;
    case kSizeMin: out = FormatInt(m_iSizeMin); break;
    case kSizeMiddle: out = FormatInt(m_iSizeMiddle); break;
    case kSizeMax: out = FormatInt(m_iSizeMax); break;
    case kAccelMin: out = FormatFloat(m_fAccelMin); break;
    case kAccelMax: out = FormatFloat(m_fAccelMax); break;
    case kGravity: out = FormatFloat(m_fGravity); break;
    case kTMin: out = FormatFloat(m_fTMin); break;
    case kTMax: out = FormatFloat(m_fTMax); break;
    case kAngularMin: out = FormatFloat(m_fAngularMin); break;
    case kAngularMax: out = FormatFloat(m_fAngularMax); break;
    case kSourceX: out = FormatInt(m_iSourceX); break;
    case kSourceY: out = FormatInt(m_iSourceY); break;
    case kSourceR: out = FormatInt(m_iSourceR); break;
    case kParticleCount: out = FormatInt(m_iParticleCount); break;
    case kParticleBirthSpeed: out = FormatFloat(m_fBirthSpeed); break;
    case kLinked: out = FormatInt(m_bLinked ? 1 : 0); break;
    case kSourceInsideR: out = FormatInt(m_iSourceInsideR); break;
    case kGravityAngle: out = FormatFloat(m_fGravityAngle); break;
    case kOffsetTop: out = FormatFloat(m_fOffsetTop); break;
    case kOffsetLeft: out = FormatFloat(m_fOffsetLeft); break;
    case kRandomStart: out = FormatFloat(m_fRandomStart); break;
    case kOpaque: out = FormatFloat(m_fOpaque); break;
    case kContinious: out = FormatInt(m_bContinious ? 1 : 0); break;
    case kAnimScale: out = FormatFloat(m_fAnimScale); break;
    case kAnimColor: out = FormatColor(m_clrAnimColor); break;
    case kFillScreen: out = FormatInt(m_bFillScreen ? 1 : 0); break;
    default: break;
    }
}

void hxParticleSource::SetValue(int index, const std::string& text, int flags)
{
    // The box stays pinned; moving it in the editor moves the source instead.
    switch (index) {
    // The text is taken as a displacement of the source, not as a position. With the source at
    // 100, a Top of "25" moves it to 125, while the box itself is set to 0 again.
    case kTop: {
        SetTop(ParseFloatProperty("0", index, m_fTop, flags));
        const int old = m_iSourceY;
        m_iSourceY = NotifyIntChange(kSourceY, old, hxTruncToInt(std::atof(text.c_str()) + old), flags);
        return;
    }
    // Same as for Top, but measured from the pinned left edge of -168. With the source at 50, a
    // Left of "-100" gives -100 + 50 + 168 = 118, a move of 68. A layout that stores the pinned
    // "-168" leaves the source where it is.
    case kLeft: {
        SetLeft(ParseFloatProperty("-168", index, m_fLeft, flags));
        const int old = m_iSourceX;
        m_iSourceX = NotifyIntChange(kSourceX, old, hxTruncToInt(std::atof(text.c_str()) + old - kPinnedLeft), flags);
        return;
    }
    // The given text is ignored for both sizes, so neither a layout nor the editor can change the
    // box.
    case kWidth: SetWidth(ParseIntProperty("10000", index, m_iWidth, flags)); return;
    case kHeight: SetHeight(ParseIntProperty("768", index, m_iHeight, flags)); return;
    default: break;
    }
    // Has to come after the four pinned properties, because the base class would otherwise apply
    // them as ordinary position and size.
    if (SetSharedValue(index, text, flags))
        return;
    if (index >= kColor000 && index <= kColor100) {
        Vyrn::Color& ramp = m_clrRamp[index - kColor000];
        ramp = ParseColorProperty(text, index, ramp, flags);
        return;
    }
    // These helpers pass the current value to the parser together with the text and flags, then
    // store the result; the angle helper also converts to degrees and back around the call.
    auto flag = [&](bool current) { return ParseIntProperty(text, index, current ? 1 : 0, flags) != 0; };
    auto real = [&](float& value) { value = ParseFloatProperty(text, index, value, flags); };
    auto whole = [&](int32_t& value) { value = ParseIntProperty(text, index, value, flags); };
    auto angle = [&](float& radians) {
        radians = static_cast<float>(ParseIntProperty(text, index, hxTruncToInt(radians * kDegreesPerRadian), flags)) *
                  kRadiansPerDegree;
    };
    switch (index) {
    case kImage:
        m_strImage = NotifyStringChange(text, index, m_strImage, flags);
        // The particle sizes depend on the image's width and the frame count, so they are adjusted
        // after a change of either one.
        AdjustSizeToImage(flags);
        break;
    case kTileAnimFramesList:
        m_strTileFramesList = NotifyStringChange(text, index, m_strTileFramesList, flags);
        // The parsed frame numbers are derived from the text and have to be rebuilt whenever it
        // changes.
        ParseTileFramesList();
        break;
    case kTileAnimFramesCount:
        whole(m_iTileFrameCount);
        AdjustSizeToImage(flags);
        break;
    case kAdditiveBlending: m_bAdditive = flag(m_bAdditive); break;
    case kGenerateTileFrames: whole(m_iGenerateTileFrames); break;
    case kSizeMin: whole(m_iSizeMin); break;
    case kSizeMiddle: whole(m_iSizeMiddle); break;
    case kSizeMax: whole(m_iSizeMax); break;
    case kSourceX: whole(m_iSourceX); break;
    case kSourceY: whole(m_iSourceY); break;
    case kSourceR: whole(m_iSourceR); break;
    case kSourceInsideR: whole(m_iSourceInsideR); break;
    case kParticleCount: whole(m_iParticleCount); break;
    case kLinked: m_bLinked = flag(m_bLinked); break;
    case kAngleMin: angle(m_fAngleMin); break;
    case kAngleMax: angle(m_fAngleMax); break;
    case kTileAnimFrameIndex: real(m_fTileFrameIndex); break;
    case kVelocityMin: real(m_fVelocityMin); break;
    case kVelocityMax: real(m_fVelocityMax); break;
    case kAccelMin: real(m_fAccelMin); break;
    case kAccelMax: real(m_fAccelMax); break;
    case kGravity: real(m_fGravity); break;
    case kGravityAngle: real(m_fGravityAngle); break;
    case kTMin: real(m_fTMin); break;
    case kTMax: real(m_fTMax); break;
    case kAngularMin: real(m_fAngularMin); break;
    case kAngularMax: real(m_fAngularMax); break;
    case kParticleBirthSpeed: real(m_fBirthSpeed); break;
    case kAnimColor: m_clrAnimColor = ParseColorProperty(text, index, m_clrAnimColor, flags); break;
    // Animations drive these many times a second: no announcement.
    case kOffsetTop: m_fOffsetTop = ParseFloatText(text); break;
    case kOffsetLeft: m_fOffsetLeft = ParseFloatText(text); break;
    case kAnimScale: m_fAnimScale = ParseFloatText(text); break;
    case kRandomStart:
        m_fRandomStart = ParseFloatText(text);
        // Every assignment rolls a new delay between 0 and the given number of seconds, so several
        // sources with the same setting do not start together. Emit counts the delay down.
        m_fStartDelay = m_fRandomStart * hxRandomFraction();
        break;
    case kOpaque: {
        const float opaque = ParseFloatText(text);
        // Clamping does not catch a value that is not a number. Such a value is unequal to itself,
        // fails the comparison and becomes 0.
        m_fOpaque = opaque == opaque ? std::clamp(opaque, 0.0f, 1.0f) : 0.0f;
        break;
    }
    case kContinious: m_bContinious = std::atoi(text.c_str()) != 0; break;
    case kFillScreen: m_bFillScreen = std::atoi(text.c_str()) != 0; break;
    default: break;
    }
}

void hxParticleSource::AdjustSizeToImage(int flags)
{
    // Without this flag bit the sizes stay as they were set, even though the image or frame count
    // has changed.
    if (!(flags & 8))
        return;
    Vyrn::Image* image = hxCachedImage(m_strImage);
    if (!image)
        return;
    const int width = image->m_width;
    const int n = m_iTileFrameCount;
    const int oldMin = m_iSizeMin;
    const int oldMax = m_iSizeMax;
    // A positive count makes particles grow and a negative one makes them shrink. With an image
    // 256 wide, a count of 4 gives sizes 64 to 256 and a count of -4 gives 256 to 64. A count of 0
    // gives 256 for both.
    if (n > 0) {
        m_iSizeMin = width / n;
        m_iSizeMax = width;
    } else {
        m_iSizeMin = width;
        // The count is negated in 64 bits because the smallest int has no positive counterpart in
        // 32 bits; the lower limit of 1 keeps a count of 0 from dividing by zero.
        m_iSizeMax = static_cast<int>(width / std::max<int64_t>(-static_cast<int64_t>(n), 1));
    }
    // Announced with the image's width, as the editor expects.
    NotifyIntChange(kSizeMin, oldMin, width, flags);
    NotifyIntChange(kSizeMax, oldMax, width, flags);
}

// Turns a text such as "1,3-5,8" into the frames 1, 3, 4, 5, 8. A comma starts a new number and a
// minus after a number opens a range, which may also run downwards: "5-3" gives 5, 4, 3.
void hxParticleSource::ParseTileFramesList()
{
    m_vTileFrames.clear();
    const char* at = m_strTileFramesList.c_str();
    bool range = false;
    while (*at) {
        const long parsed = std::strtol(at, nullptr, 10);
        // On platforms where long has 64 bits the parsed number may not fit an int, so it is
        // limited before the cast.
        const int number = static_cast<int>(std::clamp<long>(parsed, INT_MIN, INT_MAX));
        if (range && !m_vTileFrames.empty()) {
            const int from = m_vTileFrames.back();
            // The start of the range was already stored as a single number. It is taken out here
            // because the loop below adds it again as its first frame.
            m_vTileFrames.pop_back();
            const int step = number >= from ? 1 : -1;
            int64_t value = from;
            // Counting in 64 bits lets the value step past either end of the int range without
            // overflow. The limit cuts "0-1000" off after frame 199.
            for (int added = 0; added < kMaxRangeFrames; ++added, value += step) {
                m_vTileFrames.push_back(static_cast<int32_t>(value));
                if (value == number)
                    break;
            }
        } else {
            m_vTileFrames.push_back(number);
        }
        // Anything else up to the next separator is skipped, including the digits just parsed,
        // since strtol was not asked where it stopped.
        while (*at && *at != ',' && *at != '-')
            ++at;
        range = *at == '-';
        // Steps over the separator but not over the terminating zero, which the outer loop needs
        // to see in order to end.
        if (*at)
            ++at;
    }
}

// --- Simulation ---

void hxParticleSource::RemoveExpired(float time)
{
    // The last particle is moved into the gap, which avoids shifting the rest but does not keep
    // their order. The index stays put after a removal because the particle moved in has not been
    // checked yet.
    for (size_t i = 0; i < m_vParticles.size();) {
        const hxParticle& p = m_vParticles[i];
        // A life that is not a number is over at once.
        if (!(p.birthTime + p.lifeTime >= time)) {
            m_vParticles[i] = m_vParticles.back();
            m_vParticles.pop_back();
        } else {
            ++i;
        }
    }
}

void hxParticleSource::Emit(float time)
{
    const double now = time;
    // Zero stands for a clock that has not started. The first call only sets the time, so it emits
    // nothing.
    if (m_dLastEmitTime == 0.0)
        m_dLastEmitTime = now;
    const float rate = m_fBirthSpeed;
    // Written so that a rate that is not a number is caught as well. The clock keeps following the
    // time, so that switching the rate back on does not release everything missed in between.
    if (!(rate > 0.0f)) {
        m_dLastEmitTime = now;
        return;
    }
    // A source that was not drawn for a while catches up on at most this much emission.
    const double backlog = static_cast<double>(m_fTMax) / std::min(rate, 1.0f);
    // With a rate of 10, a longest life of 3 and a pause of 60 seconds, emission resumes 3 seconds
    // back. Particles due before that would already have outlived the longest life.
    if (now - m_dLastEmitTime > backlog)
        m_dLastEmitTime = now - backlog;
    const float elapsed = static_cast<float>(now - m_dLastEmitTime);
    m_fStartDelay -= elapsed;
    if (m_fStartDelay > 0.0f) {
        // Moving the clock on makes each stretch of time count against the delay just once, and
        // nothing that fell due during the delay is emitted afterwards.
        m_dLastEmitTime = now;
        return;
    }
    m_fStartDelay = 0.0f;

    // A value this low marks a previous position that has not been set. Taking the current one
    // gives a movement of 0, so the first particles are not spread along a line from far away.
    if (m_fPrevSourceX < -1e9f)
        m_fPrevSourceX = static_cast<float>(m_iSourceX);
    if (m_fPrevSourceY < -1e9f)
        m_fPrevSourceY = static_cast<float>(m_iSourceY);
    const double interval = 1.0 / rate;
    // The product of elapsed time and rate is the number of particles due, so each one advances by
    // an equal share of the source's movement. With 0.5 seconds at a rate of 10 the share is 1 / 5
    // = 0.2, and a source that moved 100 places its particles at 0, 20, 40 and so on.
    const float fractionStep = elapsed > 0.0f ? 1.0f / (elapsed * rate) : 0.0f;
    float fraction = 0.0f;
    const float moveX = static_cast<float>(m_iSourceX) - m_fPrevSourceX;
    const float moveY = static_cast<float>(m_iSourceY) - m_fPrevSourceY;

    while (now - m_dLastEmitTime > interval) {
        // Each particle is born at the moment it was due, not at the time of the draw, so the
        // spacing stays even when frames are slow.
        const double next = m_dLastEmitTime + interval;
        if (m_vParticles.size() >= kMaxParticles || next == m_dLastEmitTime) {
            // Full, or the interval is below the clock's precision: what is due is skipped.
            m_dLastEmitTime = now;
            break;
        }
        hxParticle p;
        const float a = static_cast<float>(Vyrn::Rand()) * kRandomAngleStep;
        float radius = static_cast<float>(m_iSourceR);
        // The inside value is the thickness of the ring measured inwards, not an inner radius:
        // with SourceR 100 and SourceInsideR 30 the particles start between 70 and 100 from the
        // centre. If it is 0 or larger than SourceR, they all start on the circle itself.
        if (m_iSourceInsideR > 0 && m_iSourceR >= m_iSourceInsideR)
            radius = static_cast<float>(m_iSourceR) - static_cast<float>(m_iSourceInsideR) * hxRandomFraction();
        const int offsetX = hxTruncToInt(radius * std::cos(a));
        const int offsetY = hxTruncToInt(radius * std::sin(a));
        // A linked particle stores only its offset, and DrawParticles adds the source's current
        // position, so the whole cloud moves with the source. In the other two cases the source is
        // included here and the particle stays behind when the source moves on.
        if (m_bLinked) {
            p.x = offsetX;
            p.y = offsetY;
        } else if (m_bContinious) {
            // Starts the particle somewhere on the way from the previous source position to the
            // current one, so that a fast source leaves a continuous trail rather than separate
            // clumps.
            p.x = hxTruncToInt(fraction * moveX + static_cast<float>(offsetX) + m_fPrevSourceX);
            p.y = hxTruncToInt(fraction * moveY + static_cast<float>(offsetY) + m_fPrevSourceY);
        } else {
            p.x = hxClampedSum(offsetX, m_iSourceX);
            p.y = hxClampedSum(offsetY, m_iSourceY);
        }
        // The direction of travel reuses the angle that placed the particle.
        p.dirX = std::cos(a);
        p.dirY = std::sin(a);
        p.speed = Between(m_fVelocityMin, m_fVelocityMax);
        p.angularSpeed = Between(m_fAngularMin, m_fAngularMax);
        p.acceleration = Between(m_fAccelMin, m_fAccelMax);
        p.birthTime = static_cast<float>(next);
        p.lifeTime = Between(m_fTMin, m_fTMax);
        m_vParticles.push_back(p);
        // Advances by exactly one interval, so the time left over after the loop carries into the
        // next call and the average rate does not depend on the frame rate.
        m_dLastEmitTime = next;
        fraction += fractionStep;
    }
    m_fPrevSourceX = static_cast<float>(m_iSourceX);
    m_fPrevSourceY = static_cast<float>(m_iSourceY);
}

// --- Drawing ---

void hxParticleSource::DrawParticles(Vyrn::Graphics* g, Vyrn::Image* image, float now)
{
    const float gravityAngle = m_fGravityAngle * kRadiansPerDegree;
    // At 0 degrees gravity pulls straight down the screen; at 90 degrees it pulls to the left.
    const float gx = -std::sin(gravityAngle) * m_fGravity;
    const float gy = std::cos(gravityAngle) * m_fGravity;
    Vyrn::Color ramp[4];
    for (int i = 0; i < 4; ++i) {
        // Each channel is multiplied and brought back to the 0 to 255 scale: 200 tinted with 128
        // gives 200 x 128 / 255 = 100. This is done once per draw, before the particles, because
        // the result is the same for all of them.
        ramp[i].m_red = m_clrRamp[i].m_red * m_clrAnimColor.m_red / 255;
        ramp[i].m_green = m_clrRamp[i].m_green * m_clrAnimColor.m_green / 255;
        ramp[i].m_blue = m_clrRamp[i].m_blue * m_clrAnimColor.m_blue / 255;
        ramp[i].m_alpha = m_clrRamp[i].m_alpha * m_clrAnimColor.m_alpha / 255;
    }
    const float imageWidth = static_cast<float>(image->m_width);
    // Positions are kept in layout coordinates while drawing starts at the box's left edge of
    // -168, so 168 is added to every x.
    const float shift = static_cast<float>(-kPinnedLeft);

    for (const hxParticle& p : m_vParticles) {
        const float age = now - p.birthTime;
        // A particle whose birth lies after the time being drawn is not shown yet, but stays in
        // the list.
        if (age < 0.0f)
            continue;
        // Half the square of the age serves both the particle's own acceleration and gravity. With
        // speed 100, acceleration -20 and age 2 it is 2, and the distance is -20 x 2 + 100 x 2 =
        // 160.
        const float h = age * age * 0.5f;
        const float distance = p.acceleration * h + p.speed * age;
        float x = p.dirX * distance + h * gx + static_cast<float>(p.x);
        float y = static_cast<float>(p.y) - p.dirY * distance + h * gy;
        if (m_bLinked) {
            x += static_cast<float>(m_iSourceX);
            y += static_cast<float>(m_iSourceY);
        }

        // A particle without a life stands at its end.
        const float life = p.lifeTime > 0.0f ? age / p.lifeTime : 1.0f;
        // Life is cut into quarters: the first three blend from one ramp colour to the next, and
        // the last quarter keeps the final colour. At life 0.375 this gives 1.5, halfway between
        // Color033 and Color066.
        const float u = life * 4.0f;
        Vyrn::Color color = ramp[3];
        if (u < 3.0f) {
            // Below 3 the index is 0, 1 or 2, so the next colour used in the blend is still inside
            // the ramp.
            const int i = static_cast<int>(std::floor(u));
            const float f = u - static_cast<float>(i);
            auto mix = [&](int32_t a, int32_t b) { return static_cast<float>(a) * (1.0f - f) + static_cast<float>(b) * f; };
            color.m_red = static_cast<int32_t>(mix(ramp[i].m_red, ramp[i + 1].m_red));
            color.m_green = static_cast<int32_t>(mix(ramp[i].m_green, ramp[i + 1].m_green));
            color.m_blue = static_cast<int32_t>(mix(ramp[i].m_blue, ramp[i + 1].m_blue));
            color.m_alpha = static_cast<int32_t>(mix(ramp[i].m_alpha, ramp[i + 1].m_alpha) * (1.0f - m_fOpaque));
        }
        g->m_color = color;
        g->m_colorizeImages = color != Vyrn::gColorWhite;

        // Keeps the size from running past its final value, should the age exceed the life
        // slightly through rounding.
        const float s = std::min(life, 1.0f);
        int size = 0;
        // With a middle size the particle goes from min to middle in the first half of its life
        // and from middle to max in the second. Sizes of 10, 40 and 20 give 25 at a quarter of the
        // life and 30 at three quarters. Without a middle size it goes straight from min to max.
        if (m_iSizeMiddle > 0) {
            size = s <= 0.5f ? hxTruncToInt(static_cast<float>(m_iSizeMin) +
                                            (static_cast<float>(m_iSizeMiddle) - static_cast<float>(m_iSizeMin)) * s * 2.0f)
                             : hxTruncToInt(static_cast<float>(m_iSizeMiddle) +
                                            (static_cast<float>(m_iSizeMax) - static_cast<float>(m_iSizeMiddle)) * (s - 0.5f) * 2.0f);
        } else {
            size = hxTruncToInt(static_cast<float>(m_iSizeMin) +
                                (static_cast<float>(m_iSizeMax) - static_cast<float>(m_iSizeMin)) * s);
        }
        // The angular speed is in full turns per second: 0.25 after one second is 90 degrees.
        const float rotation = p.angularSpeed * age * 360.0f;

        // A particle that is neither turned nor zoomed needs no matrix and is drawn as a plain
        // stretched image, centred by taking off half its size.
        if (std::fabs(rotation) < 0.001f && std::fabs(m_fAnimScale - 1.0f) < 0.001f) {
            const int half = size >> 1;
            g->DrawImageStretched(image, hxTruncToInt(x - static_cast<float>(half) + shift),
                                  hxTruncToInt(y - static_cast<float>(half)), size, size);
            continue;
        }
        // The limit keeps the divisor 1 - scale inside the zoom function at 0.001 or more.
        if (m_fAnimScale <= 0.999f)
            hxZoomAboutPivot(x, y, m_fAnimScale, m_fOffsetLeft, m_fOffsetTop, m_iLayer);
        Vyrn::Transform2D transform;
        // Converts the wanted size into a factor on the image: a size of 32 from an image 64 wide,
        // at a zoom of 0.5, gives 0.25.
        const float scale = m_fAnimScale * static_cast<float>(size) / imageWidth;
        transform.Scale(scale, scale);
        transform.RotateDegrees(rotation);
        // The position is added last, once the image has been scaled and turned, so that neither
        // step moves the particle away from its place.
        transform.Translate(x + shift, y);
        g->DrawImageWithTransform(image, transform, Vyrn::Rect(0, 0, image->m_width, image->m_height));
    }
}

void hxParticleSource::DrawContent(Vyrn::Graphics* g)
{
    if (!g)
        return;
    ClipToLayer(g);
    const float now = static_cast<float>(GetGameTime());
    if (m_bFillScreen && !m_bWarmedUp) {
        // Replays the past 13 seconds up to now, so that the screen is already filled at the first
        // draw. Expired particles are removed at each step as well, since they would otherwise use
        // up the particle limit. The flag makes this happen once per widget.
        for (int k = kWarmUpSteps; k >= 0; --k) {
            const float at = now - static_cast<float>(k) * kWarmUpStep;
            RemoveExpired(at);
            Emit(at);
        }
        m_bWarmedUp = true;
    }
    // Removal comes first to free places under the particle limit for the emission that follows.
    RemoveExpired(now);
    Emit(now);

    Vyrn::Image* image = hxCachedImage(m_strImage);
    // By now the simulation has already advanced, so a source whose image turns up later shows
    // particles in full flow. A width of 0 has to be refused because DrawParticles divides by it.
    if (!image || image->m_width <= 0)
        return;
    g->m_drawMode = m_bAdditive ? Vyrn::DRAWMODE_ADDITIVE : Vyrn::DRAWMODE_NORMAL;
    DrawParticles(g, image, now);

    if (hxIsEditorMode()) {
        // The cross is drawn at the source itself, shifted from layout coordinates into the box in
        // the same way as the particles.
        const int x = hxClampedSum(m_iSourceX, -kPinnedLeft);
        const int y = m_iSourceY;
        g->m_color = Vyrn::gColorWhite;
        g->DrawLine(x, hxClampedSum(y, -kEditorCross), x, hxClampedSum(y, kEditorCross));
        g->DrawLine(hxClampedSum(x, -kEditorCross), y, hxClampedSum(x, kEditorCross), y);
    }
}

// Gives null rather than an exception when memory for the object runs out.
hxWidget* CreateParticleSourceWidget(const hxWidgetCreateInfo* info) { return new (std::nothrow) hxParticleSource(info); }

void RegisterParticleSourceClass() { gWidgetClassRegistry.Register(HX_PARTICLE_CLASS, &CreateParticleSourceWidget); }
