#pragma once
// What the tests of the layout controls share: a started layer with a resource cache of its own over a
// throw-away data folder, a fixture image font whose glyphs are easy to find in a drawing, pictures
// written as files, drawing a widget into a memory image, and a log of the named callbacks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LayoutTestSupport.h"
#include "files/DataTree.h"
#include "files/GroupFile.h"
#include "files/ImageTestSupport.h"
#include "files/LocTable.h"
#include "layout/hxResourceCache.h"
#include "render/FakeFontApp.h"
#include "render/Graphics.h"
#include "render/ImageFont.h"
#include "render/MemoryImage.h"
#include "swraster/Rasterizer.h"

namespace widgettest {

// The fixture font: every character below is 10 pixels wide with a solid white glyph 8 pixels wide and
// 10 high (so neighbours are told apart by a 2-pixel gap), ascent 8, height 10. The space has a glyph
// too, so a kept or dropped space shows in a drawing.
inline constexpr int kGlyphAdvance = 10;
inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 10;
inline constexpr int kFontAscent = 8;
inline constexpr const char* kFontName = "fonts\\mono.txt";
inline constexpr const char* kFontCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,!?-";

inline std::string MonoDescriptor()
{
    std::string chars;
    std::string cells;
    std::string widths;
    const std::string all = kFontCharacters;
    for (size_t i = 0; i < all.size(); ++i) {
        chars += std::string(" '") + all[i] + "'";
        cells += " (" + std::to_string(i * kGlyphAdvance) + " 0 " + std::to_string(kGlyphWidth) + " " +
                 std::to_string(kGlyphHeight) + ")";
        widths += " " + std::to_string(kGlyphAdvance);
    }
    return "CreateLayer Main; LayerSetImage Main mono.png;"
           "LayerSetImageMap Main (" + chars + ") (" + cells + ");"
           "LayerSetCharWidths Main (" + chars + ") (" + widths + ");"
           "LayerSetAscent Main " + std::to_string(kFontAscent) + "; LayerSetHeight Main " +
           std::to_string(kGlyphHeight) + ";";
}

inline constexpr uint32_t kBlack = 0xFF000000;
inline constexpr uint32_t kWhite = 0xFFFFFFFF;

inline int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }
inline int Red(uint32_t pixel) { return Channel(pixel, 16); }
inline int Green(uint32_t pixel) { return Channel(pixel, 8); }
inline int Blue(uint32_t pixel) { return Channel(pixel, 0); }

// What the named callbacks received.
struct CallbackLog {
    void Record(void* argument) { calls.push_back(*static_cast<const hxCallbackInfo*>(argument)); }
    std::vector<hxCallbackInfo> calls;
};

class WidgetFixture : public layouttest::LayoutFixture {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_tree.Root().empty());
        m_savedCache = gResourceCache;
        m_cache = std::make_unique<hxResourceCache>(std::string());
        gResourceCache = m_cache.get();
        m_savedLanguage = gLocTable.m_iLanguage;
        gLocTable.m_iLanguage = 0;
        gLocTable.Clear();
        // The game fills the rasterizer's table at start-up; turned and scaled pictures go through it.
        Vyrn::InitRasterizerTable();
        LayoutFixture::SetUp();
    }
    void TearDown() override
    {
        LayoutFixture::TearDown();
        m_cache.reset();
        gResourceCache = m_savedCache;
        gLocTable.Clear();
        gLocTable.m_iLanguage = m_savedLanguage;
        m_registered.clear();
        plat::CriticalSectionLock lock(gChangedFilesLock);
        gChangedFiles.clear();
        gAllFilesChanged = false;
    }

    // What a live reload does once every file has changed and the quiet period has passed.
    void ReloadEverything()
    {
        {
            plat::CriticalSectionLock lock(gChangedFilesLock);
            gAllFilesChanged = true;
        }
        m_clock.AdvanceMs(hxResourceCache::kQuietMs);
        m_cache->ReloadChanged();
    }

    // Writes the files, then indexes the data folder.
    void Files(std::initializer_list<std::pair<std::string, std::string>> files)
    {
        for (const auto& [name, bytes] : files)
            m_tree.Write(name, bytes);
        BuildFileIndex(m_tree.Root());
    }

    // A picture file of one colour.
    static std::string Picture(int width, int height, uint32_t color)
    {
        return imagetest::TgaBytes(width, height, 0x28, 32,
                                   std::vector<uint32_t>(static_cast<size_t>(width * height), color));
    }

    // Puts the fixture font into the cache under kFontName.
    Vyrn::ImageFont* AddMonoFont()
    {
        const std::string all = kFontCharacters;
        const int width = static_cast<int>(all.size()) * kGlyphAdvance;
        m_fontApp.AddImage("fonts\\LANG0\\mono.png", width, kGlyphHeight,
                           std::vector<uint32_t>(static_cast<size_t>(width * kGlyphHeight), kWhite));
        m_tree.Write("fonts/LANG0/mono.txt", MonoDescriptor());
        BuildFileIndex(m_tree.Root());
        auto font = std::make_unique<Vyrn::ImageFont>(&m_fontApp, kFontName);
        Vyrn::ImageFont* result = font.get();
        m_cache->m_mapFonts[kFontName] = std::move(font);
        return result;
    }

    template <typename W>
    W* Make(const std::string& className, const std::string& name)
    {
        return dynamic_cast<W*>(Manager().CreateWidget(className, name, nullptr));
    }

    // A memory image of the size filled with one colour.
    static std::unique_ptr<Vyrn::MemoryImage> Canvas(int width, int height, uint32_t fill = kBlack)
    {
        auto dest = std::make_unique<Vyrn::MemoryImage>(nullptr);
        const std::vector<uint32_t> pixels(static_cast<size_t>(width * height), fill);
        dest->SetBits(pixels.data(), width, height, false);
        return dest;
    }
    static uint32_t At(Vyrn::MemoryImage& image, int x, int y) { return image.GetBits()[y * image.m_width + x]; }
    // Pixels of row y that are not the fill colour.
    static int LitInRow(Vyrn::MemoryImage& image, int y, uint32_t fill = kBlack)
    {
        int lit = 0;
        for (int x = 0; x < image.m_width; ++x)
            lit += At(image, x, y) != fill ? 1 : 0;
        return lit;
    }

    void Register(const std::string& name)
    {
        m_registered.push_back(hxRegisterCallback::Register(name, &m_log, &CallbackLog::Record));
    }

    DataTree m_tree;
    VyrnTest::FakeFontApp m_fontApp;
    std::unique_ptr<hxResourceCache> m_cache;
    hxResourceCache* m_savedCache = nullptr;
    uint8_t m_savedLanguage = 0;
    CallbackLog m_log;
    std::vector<hxCallbackRegistration> m_registered;
};

} // namespace widgettest
