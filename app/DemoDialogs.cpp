// The marker list and the jump-to-time dialog of a playback (keys "L" and "J"): both set the
// fast-forward target. They are modal: the game stands still while one is open, and since a playback
// hands no live input to the game, the dialog takes the window's input itself.
#include "app/DemoDialogs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/VyrnAppBase.h"
#include "core/VyrnUtil.h"
#include "platform/Registry.h"

namespace Vyrn {

std::vector<DemoMarkerLine> DemoMarkerLines(const std::list<DemoMarker>& markers, int currentUpdate, int demoLength,
                                            int frameTime)
{
    std::vector<DemoMarkerLine> lines;
    for (const DemoMarker& marker : markers) {
        if (marker.update <= currentUpdate)
            continue;
        const int s = static_cast<int>(static_cast<int64_t>(demoLength - marker.update) * frameTime / 1000);
        lines.push_back({FormatString("%s (%02d:%02d:%02d)", marker.name.c_str(), s / 3600, (s / 60) % 60, s % 60),
                         marker.update});
    }
    return lines;
}

int DemoJumpSeconds(const std::string& text)
{
    int64_t seconds = 0;
    size_t i = 0;
    while (i <= text.size()) {
        const size_t end = std::min(text.find(':', i), text.size());
        // Empty pieces between two ':' are skipped, as strtok skips them.
        if (end > i)
            seconds = seconds * 60 + std::atoi(text.substr(i, end - i).c_str());
        seconds = std::clamp<int64_t>(seconds, -(int64_t{1} << 40), int64_t{1} << 40);
        i = end + 1;
    }
    return static_cast<int>(std::clamp<int64_t>(seconds, INT32_MIN / 2, INT32_MAX / 2));
}

namespace {

// The dialog's own key: opened, never created, and not part of a demo.
std::string JumpTimeKey(const std::string& regKey)
{
    return "SOFTWARE\\" + RemoveTrailingSlash(regKey);
}

} // namespace

std::string VyrnAppBase::ReadDemoJumpTime()
{
    plat::HKEY key = nullptr;
    if (plat::RegOpenKey(plat::HKEY_CURRENT_USER, JumpTimeKey(m_strRegKey), &key) != plat::ERROR_SUCCESS)
        return std::string();
    // Room for the terminator however long the stored text is.
    char buffer[1001] = {};
    uint32_t size = 1000;
    uint32_t type = 0;
    std::string text;
    if (plat::RegQueryValue(key, "DemoJumpTime", &type, buffer, &size) == plat::ERROR_SUCCESS) {
        buffer[std::min<uint32_t>(size, 1000)] = 0;
        text = buffer;
    }
    plat::RegCloseKey(key);
    return text;
}

void VyrnAppBase::JumpToDemoTime(const std::string& typed)
{
    const std::string text = typed.substr(0, 500);
    plat::HKEY key = nullptr;
    if (plat::RegOpenKey(plat::HKEY_CURRENT_USER, JumpTimeKey(m_strRegKey), &key) == plat::ERROR_SUCCESS) {
        plat::RegSetValue(key, "DemoJumpTime", plat::REG_SZ, text.c_str(), static_cast<uint32_t>(text.size() + 1));
        plat::RegCloseKey(key);
    }
    const int frameTime = m_iFrameTime > 0 ? m_iFrameTime : 10;
    m_iFastForwardUpdate =
        static_cast<int>(m_iDemoLength - (static_cast<int64_t>(DemoJumpSeconds(text)) + 1) * 1000 / frameTime);
}

void VyrnAppBase::ChooseDemoMarker(int update)
{
    if (update > m_iUpdateCount)
        m_iFastForwardUpdate = update;
}

int VyrnAppBase::ShowDemoMarkerList() { return -1; }

int VyrnAppBase::ShowDemoJumpToTime() { return -1; }

} // namespace Vyrn
