#pragma once
// A private home for one test: a fresh temporary folder with HOME and the XDG folders pointed into
// it, so no test ever reads or writes the user's real settings. Everything is restored and deleted
// when it ends. Also what tests of interrupted saves need: an ended process's id and the name of an
// atomic write's temporary file; and the count of the process's mappings, which a freed large block
// must bring back to what it was.
#include "platform/FileSystem.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plattest {

inline size_t MappingCount()
{
    std::ifstream maps("/proc/self/maps");
    size_t lines = 0;
    for (std::string line; std::getline(maps, line);)
        ++lines;
    return lines;
}

class ScopedTempHome {
public:
    ScopedTempHome()
    {
        m_root = plat::MakeTempFolder("vyrn-platform-test");
        EXPECT_FALSE(m_root.empty());
        Point("HOME", m_root + "/home");
        Point("XDG_CONFIG_HOME", m_root + "/config");
        Point("XDG_DATA_HOME", m_root + "/data");
        Point("XDG_CACHE_HOME", m_root + "/cache");
        Point("XDG_RUNTIME_DIR", m_root + "/run");
        plat::RegistryDropCache();
    }

    ~ScopedTempHome()
    {
        plat::RegistryDropCache();
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
        plat::DeleteTree(m_root);
    }

    ScopedTempHome(const ScopedTempHome&) = delete;
    ScopedTempHome& operator=(const ScopedTempHome&) = delete;

    const std::string& Root() const { return m_root; }
    std::string Path(const std::string& relative) const { return m_root + "/" + relative; }

    // Writes a file below the root (folders made as needed).
    void WriteFile(const std::string& relative, const std::string& bytes) const
    {
        const std::string path = Path(relative);
        plat::CreateDirectoryPath(path.substr(0, path.rfind('/')));
        ASSERT_TRUE(plat::WriteFileAtomic(path, bytes)) << path;
    }

private:
    void Point(const char* name, const std::string& folder)
    {
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        plat::CreateDirectoryPath(folder);
        setenv(name, folder.c_str(), 1);
    }

    std::string m_root;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// The id of a process that has ended (a child made and waited for): no process runs under it now.
inline pid_t EndedProcessId()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

// The name WriteFileAtomic gives its temporary file beside the target name when process `pid` writes.
inline std::string TemporaryFileName(const std::string& target, long pid, int n = 0)
{
    return "." + target + ".tmp-" + std::to_string(pid) + "-" + std::to_string(n);
}

} // namespace plattest
