// The application's settings in the registry and its music and effect volumes.
#include "app/VyrnAppBase.h"
#include "core/VyrnUtil.h"
#include "platform/Registry.h"

namespace Vyrn {

namespace {

// A 32-bit value of the settings; false (member unchanged) unless it is a REG_DWORD of 4 bytes.
bool ReadDword(VyrnAppBase& app, const char* name, int32_t* out)
{
    uint32_t type = 0;
    uint8_t bytes[4] = {};
    // Goes in as the room in bytes and comes back as the stored length, so the check below also
    // turns away a REG_DWORD of any other length.
    uint32_t size = sizeof(bytes);
    if (!app.RegistryRead(name, &type, bytes, &size) || type != plat::REG_DWORD || size != 4)
        return false;
    *out = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                                (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
    return true;
}

void WriteDword(VyrnAppBase& app, const char* name, int32_t value)
{
    // The bytes go out lowest first, the order ReadDword puts them together in: 100 becomes 64 00
    // 00 00 in hex. The cast to unsigned keeps the shifts well defined for negative values such as
    // a window position left of the main screen.
    const uint32_t v = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 24)};
    app.RegistryWrite(name, plat::REG_DWORD, bytes, sizeof(bytes));
}

} // namespace

// Splits a value name at its last backslash, so a name may lead into subkeys. With m_strRegKey
// "Foo\" the name "Sub\Volume" gives the key "SOFTWARE\Foo\Sub" and the value "Volume". Callers
// rule out an empty m_strRegKey first, as that would leave "SOFTWARE" itself as the key.
std::pair<std::string, std::string> VyrnAppBase::RegistryLocation(const std::string& valueName) const
{
    std::string key = "SOFTWARE\\" + m_strRegKey;
    while (!key.empty() && (key.back() == '\\' || key.back() == '/'))
        key.pop_back();
    const size_t split = valueName.rfind('\\');
    if (split == std::string::npos)
        return {key, valueName};
    return {key + "\\" + valueName.substr(0, split), valueName.substr(split + 1)};
}

bool VyrnAppBase::RegistryWrite(const std::string& valueName, uint32_t type, const void* data, uint32_t size)
{
    if (m_strRegKey.empty())
        return false;
    // The registry is never touched during a playback: the recording's result stands for it.
    if (m_bPlayingDemo)
        return ReadDemoRegistryWrite();
    const auto [keyPath, name] = RegistryLocation(valueName);
    plat::HKEY key = nullptr;
    bool ok = false;
    // The key is created only when it cannot be opened, so the first write makes it and later ones
    // reuse it.
    if (plat::RegOpenKey(plat::HKEY_CURRENT_USER, keyPath, &key) == plat::ERROR_SUCCESS ||
        plat::RegCreateKey(plat::HKEY_CURRENT_USER, keyPath, &key) == plat::ERROR_SUCCESS) {
        // A set that fails reports failure: the caller learns that the value was not kept.
        ok = plat::RegSetValue(key, name, type, data, size) == plat::ERROR_SUCCESS;
        plat::RegCloseKey(key);
    }
    // Failures are handed to the demo as well, since a playback returns this result in place of a
    // real write. The early return for an empty m_strRegKey comes before both demo paths, which
    // keeps them in step.
    WriteDemoRegistryWrite(ok);
    return ok;
}

bool VyrnAppBase::RegistryRead(const std::string& valueName, uint32_t* type, void* data, uint32_t* size)
{
    if (m_strRegKey.empty())
        return false;
    if (m_bPlayingDemo)
        return ReadDemoRegistryRead(type, data, size); // after the close always false
    const auto [keyPath, name] = RegistryLocation(valueName);
    plat::HKEY key = nullptr;
    bool ok = false;
    if (plat::RegOpenKey(plat::HKEY_CURRENT_USER, keyPath, &key) == plat::ERROR_SUCCESS) {
        ok = plat::RegQueryValue(key, name, type, data, size) == plat::ERROR_SUCCESS;
        plat::RegCloseKey(key);
    }
    // A failed read passes a size of 0, so nothing left in the buffer counts as data; type and
    // size may be null.
    WriteDemoRegistryRead(ok, type ? *type : 0, data, ok && size ? *size : 0);
    return ok;
}

void VyrnAppBase::RegistryEraseValue(const std::string& valueName)
{
    if (m_strRegKey.empty())
        return;
    const auto [keyPath, name] = RegistryLocation(valueName);
    plat::HKEY key = nullptr;
    // A key that cannot be opened holds nothing to erase, and none is created here.
    if (plat::RegOpenKey(plat::HKEY_CURRENT_USER, keyPath, &key) != plat::ERROR_SUCCESS)
        return;
    plat::RegDeleteValue(key, name);
    plat::RegCloseKey(key);
}

// Each value that is missing or malformed leaves its member as it was, so the defaults must be in
// place before this runs.
void VyrnAppBase::LoadSettings()
{
    m_bSettingsLoaded = true;
    m_strRegKey = GetString("RegistryKey", m_strRegKey);
    if (m_strRegKey.empty())
        return;

    int32_t value = 0;
    // Volumes are stored in hundredths: 85 becomes 0.85.
    if (ReadDword(*this, "MusicVolume", &value))
        m_dMusicVolume = value * 0.01;
    if (ReadDword(*this, "SfxVolume", &value))
        m_dSfxVolume = value * 0.01;
    // The stored mute goes into the total only, not into m_iAutoMuteCount, so it counts as the
    // player's own and SaveSettings keeps it.
    if (ReadDword(*this, "Muted", &value))
        m_iMuteCount = value;
    if (ReadDword(*this, "ScreenMode", &value))
        m_bWindowed = value == 0;
    if (ReadDword(*this, "PreferredX", &value))
        m_iPreferredX = value;
    if (ReadDword(*this, "PreferredY", &value))
        m_iPreferredY = value;
    if (ReadDword(*this, "CustomCursors", &value)) {
        m_bCustomCursors = value != 0;
        ApplyCursor();
    }
    if (ReadDword(*this, "WaitForVSync", &value))
        m_bWaitForVSync = value != 0;
    // Must be read before the write below, or each start would find its own 1 and take the last
    // run for a broken one.
    if (ReadDword(*this, "InProgress", &value))
        m_bLastRunClean = value == 0;

    // 1 while the program runs: a 1 found at the next start tells that this run did not end normally.
    if (!m_bScreenSaverMode)
        WriteDword(*this, "InProgress", 1);
}

void VyrnAppBase::SaveSettings()
{
    // The cast cuts toward zero: 0.555 is kept as 55.
    WriteDword(*this, "MusicVolume", static_cast<int32_t>(m_dMusicVolume * 100.0));
    WriteDword(*this, "SfxVolume", static_cast<int32_t>(m_dSfxVolume * 100.0));
    // Only the player's own mutes are kept; deactivation and fast-forward mute by themselves.
    WriteDword(*this, "Muted", m_iMuteCount - m_iAutoMuteCount > 0 ? 1 : 0);
    WriteDword(*this, "ScreenMode", m_bWindowed ? 0 : 1);
    WriteDword(*this, "PreferredX", m_iPreferredX);
    WriteDword(*this, "PreferredY", m_iPreferredY);
    WriteDword(*this, "CustomCursors", m_bCustomCursors ? 1 : 0);
    WriteDword(*this, "InProgress", 0);
    WriteDword(*this, "WaitForVSync", m_bWaitForVSync ? 1 : 0);
}

double VyrnAppBase::GetMusicVolume() { return m_dMusicVolume; }

double VyrnAppBase::GetSfxVolume() { return m_dSfxVolume; }

bool VyrnAppBase::IsMuted() { return m_iMuteCount > 0; }

void VyrnAppBase::StoreSfxVolume(double volume) { m_dSfxVolume = volume; }

void VyrnAppBase::SetMusicVolume(double volume) { m_dMusicVolume = volume; }

void VyrnAppBase::SetSfxVolume(double volume) { m_dSfxVolume = volume; }

// Mutes are counted, so overlapping ones each need their own Unmute. One by the player and one
// automatic give counts of 2 and 1, and the difference of 1 is what SaveSettings stores as muted.
// The volumes themselves stay unchanged.
void VyrnAppBase::Mute(bool automatic)
{
    ++m_iMuteCount;
    if (automatic)
        ++m_iAutoMuteCount;
    // An overriding setter applies the mute.
    SetMusicVolume(m_dMusicVolume);
    SetSfxVolume(m_dSfxVolume);
}

// The flag must match the one given to Mute, or the player's share of the count comes out wrong.
// At a count of zero only the setters run.
void VyrnAppBase::Unmute(bool automatic)
{
    if (m_iMuteCount > 0) {
        --m_iMuteCount;
        if (automatic)
            --m_iAutoMuteCount;
    }
    SetMusicVolume(m_dMusicVolume);
    SetSfxVolume(m_dSfxVolume);
}

} // namespace Vyrn
