#pragma once

// Whether a view opens or closes, and whether it goes with its tween or at once. Each has a kind of
// its own: some scenes take the tween first and the opening second, and two plain bools let a call
// give them the wrong way round without a word from the compiler. A kind is made only by name
// (kOpen, kAtOnce) or explicitly from a bool, and reads as a bool wherever one is asked.
class Open {
public:
    explicit constexpr Open(bool open) : m_bOpen(open) {}
    constexpr operator bool() const { return m_bOpen; }

private:
    bool m_bOpen;
};

class Animated {
public:
    explicit constexpr Animated(bool animated) : m_bAnimated(animated) {}
    constexpr operator bool() const { return m_bAnimated; }

private:
    bool m_bAnimated;
};

inline constexpr Open kOpen{true};
inline constexpr Open kClose{false};
inline constexpr Animated kAnimated{true};
inline constexpr Animated kAtOnce{false};
