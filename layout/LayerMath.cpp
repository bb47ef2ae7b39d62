/*
 * Stateless float helpers: an easing curve, and a root finder that refuses equations it would have
 * to divide by almost zero to solve.
 */
#include "layout/LayerMath.h"

#include <cmath>

float SineEase(float t)
{
    const float pi = 3.1415927f;
    const float halfPi = 1.5707964f;
    return (std::sin(t * pi - halfPi) + 1.0f) * 0.5f;
}

bool SolveQuadratic(float a, float b, float c, float& root1, float& root2)
{
    const float d = b * b - 4.0f * a * c;
    if (d < 0.0f)
        return false;
    const float s = std::sqrt(d);
    const float twoA = 2.0f * a;
    if (std::fabs(twoA) <= 0.000001f)
        return false;
    const float inv = 1.0f / twoA;
    // When a is positive, root1 is the larger root.
    root1 = (s - b) * inv;
    root2 = (-b - s) * inv;
    return true;
}
