// Feeds arbitrary bytes to the application's command-line reader as the process's command line and
// checks what reaches the switch parser. The switches themselves are not carried out (some touch
// files or end the process).
#include "app/VyrnAppBase.h"
#include "platform/Process.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class TokenApp : public Vyrn::VyrnAppBase {
public:
    void UpdateGameFrame() override {}
    void ParseCommandLine(const std::string& name, const std::string& value) override
    {
        // A delivered switch has a name; '=' only ever separates, quotes only group.
        if (name.empty() || name.find('=') != std::string::npos || value.find('=') != std::string::npos ||
            name.find('"') != std::string::npos || value.find('"') != std::string::npos)
            __builtin_trap();
        m_bytes += name.size() + value.size();
        ++m_count;
    }
    size_t m_bytes = 0;
    size_t m_count = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TokenApp* app = new TokenApp; // one application per process
    const std::string line(reinterpret_cast<const char*>(data), size);
    if (line.find('\0') != std::string::npos)
        return 0; // a command line ends at its first zero
    plat::SetCommandLine(line);
    app->m_bytes = 0;
    app->m_count = 0;
    app->FetchCommandLine();
    // Nothing is invented: the switches hold at most the bytes of the line.
    if (app->m_bytes > size || app->m_count > size)
        __builtin_trap();
    return 0;
}
