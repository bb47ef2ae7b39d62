// The animation file reader: a container loaded from the file, then every track evaluated over its
// frames and applied to a loaded widget, the editor's path drawn, played for a few steps, its play
// state saved and restored, and the file written back.
#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../files/XmlTestAccess.h"
#include "files/GroupFile.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidgetEx.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"

#include "FuzzSupport.h"
#include "LayoutFuzzApp.h"

namespace {

using FuzzApp = fuzz::LayoutFuzzApp;

// A widget the tracks can drive: the shared properties and a text.
class FuzzWidget : public hxWidgetEx<Vyrn::Widget> {
public:
    explicit FuzzWidget(const hxWidgetCreateInfo* info) : hxWidgetEx<Vyrn::Widget>(info, kTable) {}
    void GetValue(int index, std::string& out) override
    {
        // Index 7 is "Text", the one property kept in this class; the base handles the seven
        // before it.
        if (!GetSharedValue(index, out) && index == 7)
            out = m_text;
    }
    void SetValue(int index, const std::string& text, int flags) override
    {
        if (!SetSharedValue(index, text, flags) && index == 7)
            m_text = NotifyStringChange(text, index, m_text, flags);
    }
    // The order is part of the contract: GetValue and SetValue receive positions in this table, so
    // an entry added before "Text" moves it from 7. The null name ends the list.
    static constexpr hxPropertyDesc kTable[] = {
        {"Top", HX_PROPERTY_FLOAT}, {"Left", HX_PROPERTY_FLOAT},  {"Width", HX_PROPERTY_INT},
        {"Height", HX_PROPERTY_INT}, {"zOrder", HX_PROPERTY_INT}, {"Visible", HX_PROPERTY_INT},
        {"Layer", HX_PROPERTY_INT},  {"Text", HX_PROPERTY_TEXT},  {nullptr, 0},
    };
    std::string m_text;
};

hxWidget* CreateFuzzWidget(const hxWidgetCreateInfo* info) { return new FuzzWidget(info); }

std::string gFolder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    plat::SetDebugOutputToStderr(false);
    gFolder = fuzz::DataFolder();
    gWidgetClassRegistry.Register("Widget", &CreateFuzzWidget);
    hxInitialize(new FuzzApp, false);
    gLayoutManager->CreateWidget(HX_SCREEN_CLASS, HX_SCREEN_NAME, nullptr);
    // Made once and kept for all inputs, so tracks that name one of these have a widget to drive,
    // and values set by one input are still there for the next.
    for (const char* name : {"w", "panel", "label"})
        gLayoutManager->CreateWidget("Widget", name, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = gFolder + "/animation.xml";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    AnimationContainer container;
    if (!container.Load(path))
        return 0;

    // Every track at the frames around its keys (bounded: a key may sit anywhere in 32 bits).
    for (const auto& track : container.m_mapTracks) {
        int steps = 0;
        for (const auto& key : track.second.m_mapKeys) {
            // Worked out in 64 bits because a key at INT32_MAX plus 1 would overflow int32_t. Such
            // a frame is skipped and the key's other two are still evaluated.
            for (int64_t frame64 : {int64_t(key.first) - 1, int64_t(key.first), int64_t(key.first) + 1}) {
                if (frame64 < INT32_MIN || frame64 > INT32_MAX)
                    continue;
                const int32_t frame = static_cast<int32_t>(frame64);
                std::string value;
                bool onFrame = false;
                int32_t flags = 0;
                container.Evaluate(track.second, frame, 500, value, onFrame, flags);
            }
            // Counted after the key's frames are done, so the loop stops after the 65th key of a
            // track.
            if (++steps > 64)
                break;
        }
    }
    container.SetFrame(0, 0, true);
    // The input's size doubles as a parameter: 205 bytes give frame 5 here and, being odd, false
    // for Play below.
    container.SetFrame(static_cast<int32_t>(size % 200), 250, true);
    std::vector<AnimationPathPoint> pathPoints;
    container.GetWidgetPath("panel", pathPoints);

    container.m_fSpeed = 50.0f;
    // Clamped so that adding 30 cannot overflow when the file puts the start near the end of the
    // 32-bit range.
    const int32_t start = std::clamp(container.m_iWorkingStart, -100000, 100000);
    container.Play(start, start + 30, size % 2 == 0, nullptr);
    // Times are computed from the animation's own start counter, 0.1, 0.2 and 0.3 s after it, so
    // playback advances without waiting for the real clock.
    for (int i = 1; i <= 3; ++i)
        container.Advance(container.m_iStartCounter + i * plat::QueryPerformanceFrequency() / 10);

    TiXmlElement scene("Scene");
    // The state goes through an element in memory and back into the same container.
    container.SaveState("State", xmltest::Ref(scene));
    container.LoadState(xmltest::Ref(scene), "State", nullptr);
    // Runs last, so what is written is the container after playing and restoring; the separate
    // name leaves the input file as it was.
    container.Save(gFolder + "/saved.xml");
    return 0;
}
