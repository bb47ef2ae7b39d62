/*
 * Saves, loads, reads, writes and erases application settings through the platform's registry
 * calls and checks both sides of each exchange. The application works through its own methods,
 * while the fixture's helpers open the same key directly, so a matching mistake in saving and
 * loading cannot hide itself. Nearly every test first sets m_strRegKey, because with an empty key
 * the application leaves the store alone. A load also writes: it marks the run as in progress, and
 * a save clears that mark again.
 */
#include "AppTestSupport.h"

#include <cstring>

namespace {

using apptest::AppTest;
using apptest::TestApp;

class SettingsTest : public AppTest {
protected:
    // The tests give the application this path without the leading SOFTWARE part, so the prefix
    // must be added by the application itself for the helpers to find its values here.
    static constexpr const char* kKey = "SOFTWARE\\Tolmar\\VyrnAppFramework\\Game";

    // A value straight from the store, bypassing the application.
    static bool Stored(const std::string& keyPath, const std::string& name, uint32_t* type, std::string* bytes)
    {
        plat::HKEY key = nullptr;
        if (plat::RegOpenKey(plat::HKEY_CURRENT_USER, keyPath, &key) != plat::ERROR_SUCCESS)
            return false;
        char buffer[256];
        // The size goes in as the buffer's capacity and comes back as the value's length, so the
        // string gets exactly the stored bytes, including a terminating zero.
        uint32_t size = sizeof(buffer);
        const bool ok = plat::RegQueryValue(key, name, type, buffer, &size) == plat::ERROR_SUCCESS;
        plat::RegCloseKey(key);
        if (ok)
            bytes->assign(buffer, size);
        return ok;
    }
    // INT32_MIN stands for a value that is missing, of another type or not four bytes long. A test
    // can therefore expect it as proof that nothing was written, but must not store that number
    // itself.
    static int32_t StoredDword(const std::string& name)
    {
        uint32_t type = 0;
        std::string bytes;
        if (!Stored(kKey, name, &type, &bytes) || type != plat::REG_DWORD || bytes.size() != 4)
            return INT32_MIN;
        int32_t v;
        std::memcpy(&v, bytes.data(), 4);
        return v;
    }
    static void Store(const std::string& name, uint32_t type, const void* data, uint32_t size)
    {
        plat::HKEY key = nullptr;
        // A fatal assertion returns only from this helper; the calling test goes on and is still
        // marked as failed.
        ASSERT_EQ(plat::RegCreateKey(plat::HKEY_CURRENT_USER, kKey, &key), plat::ERROR_SUCCESS);
        ASSERT_EQ(plat::RegSetValue(key, name, type, data, size), plat::ERROR_SUCCESS);
        plat::RegCloseKey(key);
    }
    static void StoreDword(const std::string& name, int32_t value) { Store(name, plat::REG_DWORD, &value, 4); }
};

TEST_F(SettingsTest, SavedSettingsComeBackWithTheirTypes)
{
    {
        TestApp app;
        // The key ends in a backslash here and has none in the loading half below, so both
        // spellings must lead to the same key.
        app.m_strRegKey = "Tolmar\\VyrnAppFramework\\Game\\";
        // 0.857 becomes 85.7 percent, is stored as 85 and comes back as 0.85, so a round trip may
        // lose up to one percent.
        app.m_dMusicVolume = 0.857;
        app.m_dSfxVolume = 0.5;
        app.m_bWindowed = true;
        app.m_iPreferredX = 100;
        app.m_iPreferredY = -20;
        app.m_bCustomCursors = true;
        app.m_bWaitForVSync = true;
        app.SaveSettings();
    }
    EXPECT_EQ(StoredDword("MusicVolume"), 85); // whole percent, truncated
    EXPECT_EQ(StoredDword("SfxVolume"), 50);
    EXPECT_EQ(StoredDword("Muted"), 0);
    // The stored number runs against the flag: 0 means windowed, and it comes back as m_bWindowed
    // true.
    EXPECT_EQ(StoredDword("ScreenMode"), 0);
    EXPECT_EQ(StoredDword("PreferredX"), 100);
    EXPECT_EQ(StoredDword("PreferredY"), -20);
    EXPECT_EQ(StoredDword("CustomCursors"), 1);
    EXPECT_EQ(StoredDword("InProgress"), 0);
    EXPECT_EQ(StoredDword("WaitForVSync"), 1);

    plat::RegistryDropCache(); // as a new run reads the store
    TestApp app;
    app.m_strRegKey = "Tolmar\\VyrnAppFramework\\Game";
    app.LoadSettings();
    EXPECT_TRUE(app.m_bSettingsLoaded);
    EXPECT_DOUBLE_EQ(app.m_dMusicVolume, 0.85);
    EXPECT_DOUBLE_EQ(app.m_dSfxVolume, 0.5);
    EXPECT_TRUE(app.m_bWindowed);
    EXPECT_EQ(app.m_iPreferredX, 100);
    EXPECT_EQ(app.m_iPreferredY, -20);
    EXPECT_TRUE(app.m_bCustomCursors);
    EXPECT_TRUE(app.m_bWaitForVSync);
    // The load has to read the old mark, 0 after a save, before it writes its own 1; in the other
    // order each run would look as if the one before had crashed.
    EXPECT_TRUE(app.m_bLastRunClean);
    EXPECT_EQ(app.m_steps.back(), "ApplyCursor 0"); // the custom-cursor setting is applied at once
    // The run is in progress from now on.
    EXPECT_EQ(StoredDword("InProgress"), 1);
}

TEST_F(SettingsTest, ValuesOfTheWrongTypeOrSizeLeaveTheDefaults)
{
    // Each bad value would change a setting if it were accepted: the text 0 would mean windowed,
    // and both volumes would become 0.5. SfxVolume even has the right length, so only its type can
    // rule it out.
    Store("ScreenMode", plat::REG_SZ, "0", 2);
    const uint8_t shortValue[2] = {50, 0};
    Store("MusicVolume", plat::REG_DWORD, shortValue, 2);
    Store("SfxVolume", plat::REG_BINARY, "\x32\0\0\0", 4);
    StoreDword("InProgress", 1);
    // The stored number is a count, not a flag, so 2 comes back as two mutes that both have to be
    // undone.
    StoreDword("Muted", 2);
    TestApp app;
    app.m_strRegKey = "Tolmar\\VyrnAppFramework\\Game";
    app.LoadSettings();
    EXPECT_FALSE(app.m_bWindowed);
    EXPECT_DOUBLE_EQ(app.m_dMusicVolume, 0.85);
    EXPECT_DOUBLE_EQ(app.m_dSfxVolume, 0.85);
    EXPECT_FALSE(app.m_bLastRunClean); // the last run did not end normally
    EXPECT_EQ(app.m_iMuteCount, 2);
    EXPECT_TRUE(app.IsMuted());
}

TEST_F(SettingsTest, TheTextTableMayNameTheRegistryKey)
{
    TestApp app;
    // m_strRegKey is still empty here, so the load must take the key from the text table before it
    // touches any value.
    app.SetString("RegistryKey", u"Tolmar\\VyrnAppFramework\\Game");
    app.LoadSettings();
    EXPECT_EQ(app.m_strRegKey, "Tolmar\\VyrnAppFramework\\Game");
    EXPECT_EQ(StoredDword("InProgress"), 1);
}

TEST_F(SettingsTest, WithoutAKeyTheRegistryIsNeverTouched)
{
    TestApp app;
    app.LoadSettings();
    app.SaveSettings();
    const int32_t one = 1;
    EXPECT_FALSE(app.RegistryWrite("Anything", plat::REG_DWORD, &one, 4));
    uint32_t type = 0;
    uint32_t size = 4;
    int32_t value = 0;
    EXPECT_FALSE(app.RegistryRead("Anything", &type, &value, &size));
    app.RegistryEraseValue("Anything");
    // No store file was made.
    plat::FindData data;
    plat::FindHandle search = plat::FindFirstFile(m_home.Path("config/*.*"), &data);
    int entries = 0;
    // No handle means nothing matched, which leaves the count at 0; otherwise the two folder
    // entries for itself and its parent are not counted.
    if (search != plat::INVALID_FIND_HANDLE) {
        do
            entries += data.name != "." && data.name != "..";
        while (plat::FindNextFile(search, &data));
        plat::FindClose(search);
    }
    EXPECT_EQ(entries, 0);
}

TEST_F(SettingsTest, ABackslashInTheNameSelectsASubkey)
{
    TestApp app;
    app.m_strRegKey = "Tolmar\\VyrnAppFramework\\Game";
    const char text[] = "DXError - CreateDevice";
    // The part before the backslash is opened below the application's key and the rest is the
    // value's name. The size is 23: 22 characters and the terminating zero, which is stored too.
    ASSERT_TRUE(app.RegistryWrite("Test3D\\RuntimeError", plat::REG_SZ, text, sizeof(text)));
    uint32_t type = 0;
    std::string bytes;
    ASSERT_TRUE(Stored(std::string(kKey) + "\\Test3D", "RuntimeError", &type, &bytes));
    EXPECT_EQ(type, plat::REG_SZ);
    EXPECT_EQ(bytes, std::string(text, sizeof(text)));

    char buffer[64] = {};
    uint32_t size = sizeof(buffer);
    ASSERT_TRUE(app.RegistryRead("Test3D\\RuntimeError", &type, buffer, &size));
    EXPECT_EQ(size, sizeof(text));
    EXPECT_STREQ(buffer, text);
    // A buffer too small fails the read.
    size = 4;
    EXPECT_FALSE(app.RegistryRead("Test3D\\RuntimeError", &type, buffer, &size));
    app.RegistryEraseValue("Test3D\\RuntimeError");
    EXPECT_FALSE(Stored(std::string(kKey) + "\\Test3D", "RuntimeError", &type, &bytes));
    EXPECT_FALSE(app.RegistryRead("Test3D\\RuntimeError", &type, buffer, &size));
}

TEST_F(SettingsTest, AWriteThatFailsReportsFailure)
{
    TestApp app;
    app.m_strRegKey = "Tolmar\\VyrnAppFramework\\Game";
    const int32_t one = 1;
    // This write has to succeed first, so that the failure below can only come from the blocked
    // folder and not from a missing key.
    ASSERT_TRUE(app.RegistryWrite("MusicVolume", plat::REG_DWORD, &one, 4));
    // The store's folder turns into a file: the key exists, the store can no longer be written.
    const std::string store = plat::RegistryStoreFile(kKey);
    const std::string folder = store.substr(0, store.rfind('/'));
    ASSERT_TRUE(plat::DeleteTree(folder));
    ASSERT_TRUE(plat::WriteFileAtomic(folder, std::string("in the way")));
    EXPECT_FALSE(app.RegistryWrite("MusicVolume", plat::REG_DWORD, &one, 4));
}

TEST_F(SettingsTest, OnlyThePlayersOwnMutesAreSaved)
{
    TestApp app;
    app.m_strRegKey = "Tolmar\\VyrnAppFramework\\Game";
    app.Mute(true);
    app.Mute(true);
    app.SaveSettings();
    // What is saved is all mutes less the automatic ones: 2 - 2 = 0 here, and 3 - 2 = 1 after the
    // player's own mute.
    EXPECT_EQ(StoredDword("Muted"), 0);
    app.Mute(false);
    app.SaveSettings();
    EXPECT_EQ(StoredDword("Muted"), 1);
    EXPECT_EQ(app.m_iMuteCount, 3);
    EXPECT_EQ(app.m_iAutoMuteCount, 2);
    app.Unmute(true);
    app.Unmute(true);
    app.Unmute(false);
    EXPECT_FALSE(app.IsMuted());
    app.Unmute(false); // never below 0
    EXPECT_EQ(app.m_iMuteCount, 0);
    // Each mute and unmute hands both volumes to the setters, which apply the mute.
    EXPECT_EQ(std::count(app.m_steps.begin(), app.m_steps.end(), "SetMusicVolume 0.850000"), 7);
}

TEST_F(SettingsTest, ScreenSaverModeLeavesTheRunFlagAlone)
{
    TestApp app;
    app.m_strRegKey = "Tolmar\\VyrnAppFramework\\Game";
    app.m_bScreenSaverMode = true;
    app.LoadSettings();
    // The marker for a missing value shows that the flag was not written at all, rather than
    // written as 0.
    EXPECT_EQ(StoredDword("InProgress"), INT32_MIN);
}

} // namespace
