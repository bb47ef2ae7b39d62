#pragma once
// Symbolic names of DirectDraw 7, Direct3D 7 and DirectSound 8 result codes for log and registry
// texts ("Lock: DDERR_SURFACELOST"). The codes keep their Windows values: our platform layer reports
// the same numbers.
#include <cstddef>
#include <cstdint>
#include <string>

// The name of a known error code; any other code as lower-case hexadecimal without prefix ("0" for
// success, "80004003" for an unlisted one).
std::string GetDirectXErrorName(uint32_t result);

struct DirectXErrorName {
    uint32_t m_code;
    const char* m_name;
};
// The whole table, ordered by code.
const DirectXErrorName* GetDirectXErrorNames(size_t& count);
