/*
 * Numeric and text helpers: vector normalising, a damped spring advanced in small steps, and two
 * case-blind orders for byte strings. The pointer overloads forward to the reference versions; of
 * the two, only the spring's accepts null. Both text comparisons run through CompareFolded and
 * differ in the case they fold to. Nothing is kept between calls: a spring's state lives in the
 * caller's struct.
 */
#include "core/ValueUtil.h"

#include <algorithm>
#include <cmath>

double FloatSqrt(float value)
{
    return std::sqrt(static_cast<double>(value));
}

float NormalizeVector3(float& x, float& y, float& z)
{
    const float squared = x * x + y * y + z * z;
    if (squared > 0.0001f) {
        const float length = static_cast<float>(FloatSqrt(squared));
        const float inverse = 1.0f / length;
        x *= inverse;
        y *= inverse;
        z *= inverse;
        return length;
    }

    // Short vectors lose their squares to rounding: bring the largest component to 1 first.
    float largest = -1.0f;
    largest = std::max(largest, std::fabs(x));
    largest = std::max(largest, std::fabs(y));
    largest = std::max(largest, std::fabs(z));
    // For (0, 0.003, 0.004) the squares sum to 0.000025, below the first limit. Dividing by 0.004
    // gives (0, 0.75, 1) with length 1.25, and 1.25 * 0.004 returns the true length 0.005.
    if (largest > 1e-10f) {
        x /= largest;
        y /= largest;
        z /= largest;
        const float length = static_cast<float>(FloatSqrt(x * x + y * y + z * z));
        const float inverse = 1.0f / length;
        x *= inverse;
        y *= inverse;
        z *= inverse;
        return length * largest;
    }
    return 0.0f;
}

float NormalizeVector3(float* xyz)
{
    return NormalizeVector3(xyz[0], xyz[1], xyz[2]);
}

void StepDampedSpring(DampedSpring& spring, float dt)
{
    // Both tests must hold: a spring swinging fast through its target is close to it but not at
    // rest.
    if (std::fabs(spring.m_position - spring.m_target) < spring.m_restDistance &&
        std::fabs(spring.m_velocity) < spring.m_restSpeed) {
        spring.m_position = spring.m_target;
        spring.m_velocity = 0.0f;
        return;
    }

    constexpr float kLongestStep = 0.1f;
    constexpr float kSubStep = 0.01f;
    dt = std::min(dt, kLongestStep);
    // The negated test also turns away a NaN step, which "dt <= 0" would let through.
    if (!(dt > 0.0f))
        return;

    float elapsed = 0.0f;
    float offset = spring.m_position - spring.m_target;
    do {
        const float step = std::min(kSubStep, dt - elapsed);
        // The velocity changes first and the position moves by the new one. With stiffness 100,
        // damping 20, offset 1 and no velocity, a 0.01 step gives velocity -1 and moves the
        // position by -0.01.
        spring.m_velocity += (-spring.m_stiffness * offset - spring.m_damping * spring.m_velocity) * step;
        spring.m_position += spring.m_velocity * step;
        const float newOffset = spring.m_position - spring.m_target;
        if (spring.m_stopAtCrossing &&
            ((offset >= 0.0f && newOffset <= 0.0f) || (offset <= 0.0f && newOffset >= 0.0f))) {
            spring.m_position = spring.m_target;
            spring.m_velocity = 0.0f;
            return;
        }
        elapsed += step;
        offset = newOffset;
    } while (elapsed < dt);
}

void StepDampedSpring(DampedSpring* spring, float dt)
{
    if (spring)
        StepDampedSpring(*spring, dt);
}

namespace {

int CompareFolded(const std::string& a, const std::string& b, bool toUpper)
{
    const auto fold = [toUpper](char c) {
        // Through unsigned char, bytes from 128 up sort after ASCII even where char is signed.
        const int u = static_cast<unsigned char>(c);
        if (toUpper)
            return u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u;
        return u >= 'A' && u <= 'Z' ? u - 'A' + 'a' : u;
    };
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = fold(a[i]);
        const int cb = fold(b[i]);
        if (ca != cb)
            return ca - cb;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace

int CompareNoCase(const std::string& a, const std::string& b) { return CompareFolded(a, b, true); }

bool LessNoCase(const std::string& a, const std::string& b) { return CompareFolded(a, b, false) < 0; }
