// The video-card lists ("vhw.dat", "vhwb.dat"): any bytes as a list, matched against a description
// taken from the input's first line.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "render/D3DTest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t end = input.find('\n');
    const std::string description = input.substr(0, end);
    std::istringstream list(end == std::string::npos ? std::string() : input.substr(end + 1));
    Vyrn::ScanCardListText(list, description);
    return 0;
}
