// Feeds arbitrary bytes to the framework's XML reader, element by element, and as a resource list
// to the resource manager, which must refuse what it cannot take with a message.
#include "files/XmlReader.h"
#include "resources/ResourceManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Loads nothing: only the lists are read here.
class NoLoading : public Vyrn::ResourceAppServices {
public:
    Vyrn::SharedImageHandle GetSharedImage(const std::string&, const std::string&, bool& created) override
    {
        created = false;
        return {};
    }
    Vyrn::Image* CreateImageFromFile(const std::string&, bool) override { return nullptr; }
    Vyrn::FontAppServices* GetFontApp() override { return nullptr; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        XmlReader reader;
        reader.OpenBuffer(bytes, "fuzz.xml");
        XmlElement element;
        // Every element consumes input: the reader ends within a bound of the input's size.
        size_t count = 0;
        while (reader.NextElement(element)) {
            if (++count > size + 16)
                __builtin_trap();
        }
    }

    // As a resource list: the first element opens it, as the application does.
    NoLoading app;
    Vyrn::ResourceManager manager(&app);
    XmlReader reader;
    reader.OpenBuffer(bytes, "resources.xml");
    XmlElement open;
    if (reader.NextElement(open)) {
        manager.SetXmlReader(&reader);
        manager.m_curResGroup = "Init";
        if (!manager.ParseResources() && manager.GetErrorText().empty())
            __builtin_trap();
    }
    return 0;
}
