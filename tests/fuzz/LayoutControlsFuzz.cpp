// Property texts as layouts give them to the layout controls: the first byte picks the class, then
// each line "Name=value" sets a property ("@n=value" a raw data entry) in any order and with any
// value; every value is read back, the widget is drawn a few times on the game clock and its rows
// counted and refitted. It must never crash, hang, or grow without bound.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/GroupFile.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxResourceCache.h"
#include "layout/hxTextLabel.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "swraster/Rasterizer.h"

#include "FuzzSupport.h"
#include "LayoutFuzzApp.h"

namespace {

using FuzzApp = fuzz::LayoutFuzzApp;

const char* const kClasses[] = {"TextLabel", "CheckBox", "Slider", "Edit", "List", "Particle Source", "Rope"};

FuzzApp* gApp = nullptr;

// A 4 x 4 opaque white picture as an uncompressed TGA, named "dot".
void WriteDot(const std::string& folder)
{
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = 4;
    bytes[14] = 4;
    bytes[16] = 32;
    bytes[17] = 0x28;
    bytes.insert(bytes.end(), 4 * 4 * 4, 0xFF);
    std::FILE* f = std::fopen((folder + "/dot.tga").c_str(), "wb");
    if (!f)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    plat::SetDebugOutputToStderr(false);
    const std::string& folder = fuzz::DataFolder();
    WriteDot(folder);
    BuildFileIndex(folder);
    Vyrn::InitRasterizerTable();
    // A cache that does not watch the folder.
    gResourceCache = new hxResourceCache(std::string());
    gApp = new FuzzApp;
    hxInitialize(gApp, false);
    gLayoutManager->CreateWidget(HX_SCREEN_CLASS, HX_SCREEN_NAME, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const char* className = kClasses[data[0] % (sizeof(kClasses) / sizeof(kClasses[0]))];
    hxWidget* widget = gLayoutManager->CreateWidget(className, "w", nullptr);
    if (!widget)
        return 0;

    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    size_t start = 0;
    int line = 0;
    while (start <= text.size() && line < 256) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string entry = text.substr(start, end - start);
        const size_t equals = entry.find('=');
        if (equals != std::string::npos) {
            const std::string name = entry.substr(0, equals);
            const std::string value = entry.substr(equals + 1);
            if (!name.empty() && name[0] == '@')
                widget->SetRawData(std::atoi(name.c_str() + 1), value);
            else
                widget->SetValueByName(name, value, line % 3 == 2 ? 8 : 0);
        }
        ++line;
        start = end + 1;
    }

    for (int i = 0; i < widget->GetPropertyCount(); ++i) {
        std::string value;
        widget->GetValue(i, value);
    }
    for (int i = -1; i <= widget->GetRawDataCount(); ++i)
        widget->GetRawData(i);
    if (auto* label = dynamic_cast<hxTextLabel*>(widget)) {
        label->CountLines();
        label->FitTextToWidth();
    }

    // A small canvas keeps huge particles and stretched pictures cheap to draw.
    Vyrn::MemoryImage canvas(nullptr);
    const std::vector<uint32_t> pixels(32 * 32, 0xFF000000);
    canvas.SetBits(pixels.data(), 32, 32, false);
    for (int pass = 0; pass < 3; ++pass) {
        Vyrn::Graphics g(&canvas);
        widget->GetWidget()->Draw(&g);
        widget->GetWidget()->UpdateFraction(0.05f);
    }

    gLayoutManager->RemoveWidget("w");
    gApp->Flush();
    return 0;
}
