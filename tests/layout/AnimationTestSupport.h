/*
 * Extends the layout fixture for tests that need the real animation manager and a view of what it
 * sends to the editor. StartEditor restarts the layer in editor mode and fetches the editor
 * library's state, so it has to run before EditorCodes, which reads that state. Keys turns a track
 * into short strings that tests can compare.
 */
#pragma once
// The layer with its real animation manager, optionally in editor mode with the test editor library
// recording what the animation code sends.
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "LayoutTestSupport.h"
#include "editor/TestEditor.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"

namespace layouttest {

// Counts its calls and its destruction.
struct EndCallbackProbe {
    // The functor writes to the probe even in its destructor, so the probe must outlive each
    // functor that Make hands out.
    struct Functor : ThxFunctorBase {
        explicit Functor(EndCallbackProbe* probe) : m_probe(probe) {}
        ~Functor() override { ++m_probe->deleted; }
        void Invoke(void* argument) override
        {
            ++m_probe->calls;
            m_probe->sender = static_cast<hxCallbackInfo*>(argument)->sender;
            if (m_probe->onCall)
                m_probe->onCall();
        }
        EndCallbackProbe* m_probe;
    };
    std::unique_ptr<ThxFunctorBase> Make() { return std::make_unique<Functor>(this); }

    int calls = 0;
    int deleted = 0;
    void* sender = nullptr;
    std::function<void()> onCall;
};

class AnimationFixture : public LayoutFixture {
protected:
    // Set in the constructor because the base SetUp calls Start, which reads this flag.
    AnimationFixture() { m_realAnimations = true; }

    void StartEditor()
    {
        Start(true);
        auto getState = plat::GetProc<TestEditorGetStateFn>(Manager().m_hEditorModule, "TestEditorGetState");
        ASSERT_NE(getState, nullptr) << "the test editor library was not loaded";
        m_editor = getState();
        m_editor->Reset();
    }
    std::vector<int32_t> EditorCodes(int32_t code) const
    {
        std::vector<int32_t> out;
        for (const TestEditorRecord& r : m_editor->received)
            if (r.code == code)
                out.push_back(r.code);
        return out;
    }
    hxAnimationManager& Animations() { return *gAnimationManager; }
    // The keys of a track as "frame:value" (and "/flags" when not 0).
    static std::vector<std::string> Keys(const AnimationContainer& c, const std::string& track)
    {
        std::vector<std::string> out;
        auto it = c.m_mapTracks.find(track);
        if (it == c.m_mapTracks.end())
            return {"<no track>"};
        for (const auto& k : it->second.m_mapKeys)
            out.push_back(std::to_string(k.first) + ":" + k.second.m_strValue +
                          (k.second.m_iFlags ? "/" + std::to_string(k.second.m_iFlags) : ""));
        return out;
    }

    TestEditorState* m_editor = nullptr;
};

} // namespace layouttest
