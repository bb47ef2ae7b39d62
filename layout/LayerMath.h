#pragma once
// Two small curves the bitmap widget draws with.

// (sin(t*pi - pi/2) + 1) / 2 in single precision: 0 at t = 0, 1 at t = 1, flat at both ends.
float SineEase(float t);
// The real roots of a*x^2 + b*x + c = 0. False (outputs untouched) when there is none or when |2a| is
// too small for the equation to count as quadratic.
bool SolveQuadratic(float a, float b, float c, float& root1, float& root2);
