// Feeds arbitrary bytes to the demo reader as a demo file and plays what it accepts: the records are
// carried out update after update, with the registry and pass-through readers asking in between, until
// the stream ends or the playback shuts the application down.
#include "FuzzSupport.h"

#include "app/VyrnAppBase.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class DemoApp : public Vyrn::VyrnAppBase {
public:
    void UpdateGameFrame() override {}
    void SaveSettings() override {}
    void ApplyCursor() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DemoApp* app = [] {
        auto* a = new DemoApp; // one application per process
        a->m_strProductVersion = "1.0";
        a->m_strRegKey = "Vyrn\\DemoFuzz";
        return a;
    }();
    if (!fuzz::WriteDataFile("fuzz.dmo", data, size))
        return 0;
    DemoApp& a = *app;
    a.m_strDemoFileName = fuzz::DataFolder() + "/fuzz.dmo";
    a.m_DemoBuffer.Clear();
    a.m_lstDemoMarkers.clear();
    a.m_iUpdateCount = 0;
    a.m_iDemoRecordUpdate = 0;
    a.m_bDemoRecordUsed = true;
    a.m_bDemoLoadingDone = false;
    a.m_bLoadingDone = true;
    a.m_bLoadingNoticed = false;
    a.m_bCloseRequested = false;
    a.m_bShutdown = false;
    a.m_bPlayingDemo = false;
    std::string error;
    if (!a.OpenDemoFile(error)) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    // Nothing is invented: the stream holds at most the file's bytes.
    if (a.m_DemoBuffer.m_data.size() > size)
        __builtin_trap();
    a.m_bPlayingDemo = true;
    a.TakeDemoDisplayRecord();
    int stillSteps = 0;
    for (int i = 0; i < 5000 && !a.m_bShutdown && stillSteps < 3; ++i) {
        const int32_t position = a.m_DemoBuffer.m_readBitPos;
        const int32_t update = a.m_iUpdateCount;
        a.PlayDemoStep();
        if (a.DemoUpdateGate())
            ++a.m_iUpdateCount;
        if (i % 3 == 0) {
            uint8_t value[4] = {};
            uint32_t type = 0;
            uint32_t room = sizeof(value);
            a.RegistryRead("Value", &type, value, &room);
        }
        if (i % 5 == 0) {
            std::string text = "live";
            a.DemoPassString(text);
            if (text.size() > size)
                __builtin_trap();
        }
        stillSteps = position == a.m_DemoBuffer.m_readBitPos && update == a.m_iUpdateCount ? stillSteps + 1 : 0;
    }
    a.m_bPlayingDemo = false;
    a.m_bShutdown = false;
    a.m_bQuitting = false;
    return 0;
}
