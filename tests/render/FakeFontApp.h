#pragma once
// A stand-in application for font tests: layer images are built in memory and found by name, popups
// are written down, and descriptor files are put into a throw-away data folder.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/VyrnUtil.h"
#include "platform/FileSystem.h"
#include "render/FontData.h"
#include "render/MemoryImage.h"
#include "files/DataTree.h"

namespace VyrnTest {

class FakeFontApp : public Vyrn::FontAppServices {
public:
    ~FakeFontApp() override
    {
        for (auto& [name, record] : m_images)
            delete record->m_image;
    }

    void Popup(const std::string& message) override { m_popups.push_back(message); }

    Vyrn::SharedImageHandle GetSharedImage(const std::string& name, const std::string&, bool& created) override
    {
        m_requested.push_back(name);
        created = false;
        Vyrn::SharedImageHandle handle;
        const auto it = m_images.find(Key(name));
        if (it == m_images.end())
            return handle;
        created = m_firstRequest[Key(name)]++ == 0;
        handle.m_sharedImage = it->second.get();
        ++it->second->m_refCount;
        return handle;
    }
    Vyrn::ImageAppServices* GetImageApp() override { return nullptr; }

    // An image under a data name; the pixels are given row by row.
    Vyrn::MemoryImage* AddImage(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels)
    {
        auto* image = new Vyrn::MemoryImage(nullptr);
        image->SetBits(pixels.data(), width, height);
        auto record = std::make_unique<Vyrn::SharedImage>();
        record->m_image = image;
        m_images[Key(name)] = std::move(record);
        return image;
    }
    int RefCount(const std::string& name) { return m_images[Key(name)]->m_refCount; }

    static std::string Key(const std::string& name)
    {
        std::string key = ToUpper(name);
        for (char& c : key)
            if (c == '/')
                c = '\\';
        return key;
    }

    std::vector<std::string> m_popups;
    std::vector<std::string> m_requested;
    std::map<std::string, std::unique_ptr<Vyrn::SharedImage>> m_images;
    std::map<std::string, int> m_firstRequest;
};

// The text of a descriptor kept with the tests.
inline std::string FontFixture(const std::string& name)
{
    std::string text;
    EXPECT_TRUE(plat::ReadWholeFile(std::string(VYRN_FIXTURES_DIR) + "/render/fonts/" + name, &text)) << name;
    return text;
}

// A 12 x 6 strip of three letter cells A (4 wide), B (5) and C (3) in three colours, everything opaque.
inline std::vector<uint32_t> LetterStrip()
{
    std::vector<uint32_t> pixels(12 * 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x)
            pixels[static_cast<size_t>(y * 12 + x)] = x < 4 ? 0xFFFF0000 : x < 9 ? 0xFF00FF00 : 0xFF0000FF;
    return pixels;
}

} // namespace VyrnTest
