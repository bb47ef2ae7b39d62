// Feeds arbitrary bytes to the image-font readers: as a font descriptor (every command, define and
// layer) under an application that gives layer images, and as a width list cutting a strip into
// characters.
#include "FuzzSupport.h"

#include "render/FontData.h"
#include "render/MemoryImage.h"
#include "render/SharedImage.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The application as the descriptor sees it, without decoding pictures: an image name the file index
// knows gives a 12 x 6 strip, the size the seeds' cells are cut for (made on its first request, which
// the font converts to a palette); any other name gives no image. Error popups are only counted.
class FuzzFontApp : public Vyrn::FontAppServices {
public:
    ~FuzzFontApp() override { Clear(); }

    void Popup(const std::string& message) override { m_popupBytes += message.size(); }
    Vyrn::SharedImageHandle GetSharedImage(const std::string& name, const std::string&, bool& created) override
    {
        created = false;
        Vyrn::SharedImageHandle handle;
        if (GroupFileFind(name) < 0)
            return handle;
        std::unique_ptr<Vyrn::SharedImage>& record = m_images[name];
        if (!record) {
            static const std::vector<uint32_t> pixels(12 * 6, 0xFF80C0FF);
            auto* image = new Vyrn::MemoryImage(nullptr);
            image->SetBits(pixels.data(), 12, 6);
            record = std::make_unique<Vyrn::SharedImage>();
            record->m_image = image;
            created = true;
        }
        handle.m_sharedImage = record.get();
        ++record->m_refCount;
        return handle;
    }
    Vyrn::ImageAppServices* GetImageApp() override { return nullptr; }

    // Called once no font holds an image any more.
    void Clear()
    {
        for (auto& [name, record] : m_images)
            delete record->m_image;
        m_images.clear();
    }

    size_t m_popupBytes = 0;
    std::map<std::string, std::unique_ptr<Vyrn::SharedImage>> m_images;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The layer image the seeds name (its bytes are never read).
    fuzz::WriteDataFile("face.png", "", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::WriteDataFile("font.txt", data, size))
        return 0;
    static FuzzFontApp app;
    {
        Vyrn::FontData font;
        font.Load(&app, "font.txt");
    }
    app.Clear();
    {
        static std::vector<uint32_t> pixels(64 * 16, 0xFFFFFFFF);
        Vyrn::MemoryImage strip(nullptr);
        strip.SetBits(pixels.data(), 64, 16);
        Vyrn::FontData font;
        font.LoadWidthList(&strip, fuzz::DataFolder() + "/font.txt");
    }
    return 0;
}
