// The layout file reader: screen layouts and particle layouts, with every operation a load sets off
// (widget creation under the screen, properties of every type, raw data, parent links), then
// scrolling, writing the widgets back and unloading them again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "files/GroupFile.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidgetEx.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"

#include "FuzzSupport.h"
#include "LayoutFuzzApp.h"

namespace {

using FuzzApp = fuzz::LayoutFuzzApp;

// One property of every type, and raw data.
class FuzzWidget : public hxWidgetEx<Vyrn::Widget> {
public:
    // The table can be handed to the base before this object's own members exist because it is
    // static and constexpr.
    explicit FuzzWidget(const hxWidgetCreateInfo* info) : hxWidgetEx<Vyrn::Widget>(info, kTable) {}
    void GetValue(int index, std::string& out) override
    {
        // The base answers for the properties it shares, and only an index it declines reaches the
        // chain below. An index that neither knows leaves the caller's string untouched.
        if (GetSharedValue(index, out))
            return;
        if (index == 7)
            out = m_text;
        else if (index == 8)
            out = FormatColor(m_color);
        else if (index == 9)
            out = FormatFloat5(m_scale);
    }
    void SetValue(int index, const std::string& text, int flags) override
    {
        if (SetSharedValue(index, text, flags))
            return;
        // These numbers are row positions in kTable: "Text" is row 7, "Color" row 8 and "Scale"
        // row 9. Each parser also receives the current value and the flags, and its result
        // replaces the member.
        if (index == 7)
            m_text = NotifyStringChange(text, index, m_text, flags);
        else if (index == 8)
            m_color = ParseColorProperty(text, index, m_color, flags);
        else if (index == 9)
            m_scale = ParseFloatProperty(text, index, m_scale, flags);
    }
    int GetRawDataCount() override { return static_cast<int>(m_raw.size()); }
    // An index outside the list throws from at(), so callers must stay below GetRawDataCount().
    std::string GetRawData(int index) override { return m_raw.at(static_cast<size_t>(index)); }
    void SetRawData(int index, std::string value) override
    {
        // The index can come from the input, so the cap keeps one entry from forcing a huge
        // allocation; others are dropped silently.
        if (index < 0 || index >= 64)
            return;
        // Entries may arrive in any order: index 5 on an empty list grows it to six, with 0 to 4
        // left as empty strings.
        if (static_cast<size_t>(index) >= m_raw.size())
            m_raw.resize(static_cast<size_t>(index) + 1);
        m_raw[static_cast<size_t>(index)] = std::move(value);
    }

    // Row order is the property index, so inserting or moving a row means renumbering GetValue and
    // SetValue. The null name ends the table.
    static constexpr hxPropertyDesc kTable[] = {
        {"Top", HX_PROPERTY_FLOAT}, {"Left", HX_PROPERTY_FLOAT},  {"Width", HX_PROPERTY_INT},
        {"Height", HX_PROPERTY_INT}, {"zOrder", HX_PROPERTY_INT}, {"Visible", HX_PROPERTY_INT},
        {"Layer", HX_PROPERTY_INT},  {"Text", HX_PROPERTY_TEXT},  {"Color", HX_PROPERTY_COLOR},
        {"Scale", HX_PROPERTY_FLOAT}, {nullptr, 0},
    };
    std::string m_text;
    Vyrn::Color m_color;
    float m_scale = 1.0f;
    std::vector<std::string> m_raw;
};

hxWidget* CreateFuzzWidget(const hxWidgetCreateInfo* info) { return new FuzzWidget(info); }

FuzzApp* gApp = nullptr;
std::string gFolder;

void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    plat::SetDebugOutputToStderr(false);
    gFolder = fuzz::DataFolder();
    plat::CreateDirectoryPath(gFolder + "/screen/particles/tail");
    BuildFileIndex(gFolder);
    gApp = new FuzzApp(1360);
    gWidgetClassRegistry.Register("Widget", &CreateFuzzWidget);
    gWidgetClassRegistry.Register(HX_PARTICLE_CLASS, &CreateFuzzWidget);
    hxInitialize(gApp, false);
    gLayoutManager->CreateWidget(HX_SCREEN_CLASS, HX_SCREEN_NAME, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string layout = gFolder + "/layout.xml";
    WriteFile(layout, data, size);
    WriteFile(gFolder + "/screen/particles/tail/layout.xml", data, size);

    hxLayoutManager& manager = *gLayoutManager;
    // The input's length picks the flag, so a given input replays identically: 10 bytes load with
    // true first and false the second time.
    const bool applyLayers = size % 2 == 0;
    if (manager.LoadLayout(layout, applyLayers)) {
        // The position also follows the length and stays within 0 to 2047; 2050 bytes scroll to 2.
        manager.SetScrollPosition(static_cast<float>(size % 2048));
        for (const auto& entry : manager.m_mapWidgets)
            manager.FindLayoutOfWidget(entry.first);
        manager.SaveLayout(gFolder + "/saved.xml");
        manager.LoadLayout(layout, !applyLayers); // a second load updates in place
        manager.UnloadLayout(layout);
    }
    // This runs even when the screen layout was refused, since the same bytes also lie in the
    // particle folder.
    const int id = manager.LoadParticleLayout();
    manager.UnloadParticleLayout(id);
    manager.UnloadAllLayouts();
    gApp->Flush();
    // The next input needs the screen widget as a parent, so it is made again if unloading took it
    // away.
    if (!manager.FindWidget(HX_SCREEN_NAME))
        manager.CreateWidget(HX_SCREEN_CLASS, HX_SCREEN_NAME, nullptr);
    return 0;
}
