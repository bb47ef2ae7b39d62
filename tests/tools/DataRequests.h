#pragma once
// What the generator is asked to paint for the hand-authored data folder, scanned once for a test
// program: the requests the clue tests paint and read back as a person would.
#include <string>

#include "core/VyrnUtil.h"
#include "tools/SampleData.h"

namespace sampletest {

inline const Vyrn::DataRequests& Requests()
{
    static const Vyrn::DataRequests requests = Vyrn::ScanDataFolder(std::string(VYRN_SOURCE_DIR) + "/data");
    return requests;
}

// The request of a layout's widget, as the generator takes it; null when the layout asks for none.
inline const Vyrn::ImageRequest* RequestOf(const std::string& layout, const std::string& widget)
{
    for (const Vyrn::ImageRequest& r : Requests().images)
        if (LowerAscii(r.layout) == LowerAscii(layout) && r.widget == widget)
            return &r;
    return nullptr;
}

} // namespace sampletest
