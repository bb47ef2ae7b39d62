#pragma once
// Whether the upper halves of the 256-bit vector registers are left in use. Code that uses them must
// clear them before it returns or calls out: every later instruction of the narrower encodings (our
// lower-level twins, the libraries' own loops) pays for them until then. The processor says so in
// bit 2 of XGETBV(1) (the AVX state is not in its initial configuration).
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace vectorstate {

// The processor reports which state components are in use (CPUID leaf 13, sub-leaf 1, EAX bit 2).
inline bool CanTell()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid_count(13, 1, &eax, &ebx, &ecx, &edx))
        return false;
    return (eax & 4) != 0;
#else
    return false;
#endif
}

inline bool UpperHalvesInUse()
{
#if defined(__x86_64__) || defined(__i386__)
    uint32_t eax = 0, edx = 0;
    __asm__ volatile("xgetbv" : "=a"(eax), "=d"(edx) : "c"(1));
    return (eax & 4) != 0;
#else
    return false;
#endif
}

} // namespace vectorstate
