#pragma once
// Small value helpers used all over the game: number-to-text, a float square root, vector
// normalising, the damped spring behind scrolling and swinging things, and a case-blind text order.
#include <locale>
#include <sstream>
#include <string>

// The value as a default-formatted stream would print it: plain decimal for integers, six significant
// digits for floats, the text itself for a C string. Always the classic locale: no digit grouping.
template <typename T>
std::string ValueToString(const T& value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// Square root of a float, widened to double; a negative argument gives NaN.
double FloatSqrt(float value);

// Scales (x, y, z) to length 1 and returns the length it had. Very short vectors are rescaled first so
// that the squares do not lose their precision; a vector shorter than about 1e-10 is left as it is and
// gives 0.
float NormalizeVector3(float& x, float& y, float& z);
float NormalizeVector3(float* xyz);

// A spring pulled toward its target. Owners fill the fields in directly and may move the target at
// any time; with damping 2 * sqrt(stiffness) it is critically damped.
struct DampedSpring {
    float m_stiffness = 0.0f;
    float m_damping = 0.0f;
    float m_position = 0.0f;
    float m_target = 0.0f;
    float m_velocity = 0.0f;
    // Closer than this and slower than m_restSpeed, the spring snaps to rest on its target.
    float m_restDistance = 0.0f;
    float m_restSpeed = 0.0f;
    // When set, the spring stops on the target as soon as it reaches or passes it.
    bool m_stopAtCrossing = false;
};

// Advances the spring by dt seconds (at most 0.1 s per call) in explicit Euler sub-steps of at most
// 10 ms, so a long frame never makes it unstable.
void StepDampedSpring(DampedSpring& spring, float dt);
void StepDampedSpring(DampedSpring* spring, float dt);

// The game's one comparison without regard to letter case, byte by byte with only A to Z folded; a
// text that ends first is the smaller. CompareNoCase folds to upper case (negative, zero or positive:
// the player list), LessNoCase to lower case as the C library does (the key order of name maps), so
// the characters between 'Z' and 'a' ("_" among them) sort after the letters in one and before them
// in the other.
int CompareNoCase(const std::string& a, const std::string& b);
bool LessNoCase(const std::string& a, const std::string& b);

// The key comparer for ordered containers.
struct LessNoCaseCompare {
    bool operator()(const std::string& a, const std::string& b) const { return LessNoCase(a, b); }
};
