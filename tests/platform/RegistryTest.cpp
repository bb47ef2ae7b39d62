/*
 * Exercises a registry kept in text files below the config folder, one store for each application.
 * Two helpers open or create a key, move one value and close the key again, and most tests build
 * on them. The store is held in memory once read, so a test drops that cache to prove that
 * something really reached the file. Each test needs a temporary home first: it points the config
 * folder at an empty place and drops the cache at both ends, which keeps one test's values out of
 * the next.
 */
#include "platform/Registry.h"

#include "platform/DebugOutput.h"

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>

namespace {

using plattest::ScopedTempHome;

// The second part of this path, in lower case, names the store's folder. The rest are keys inside
// that store.
constexpr const char* kAppKey = "SOFTWARE\\Tolmar\\VyrnAppFramework\\Quorvane_Zef";

// The result starts at -1 and is overwritten by the first call. When the key or the value is
// missing, the bytes stay empty.
struct ReadBack {
    long result = -1;
    uint32_t type = 0;
    std::string bytes;
};

// Opens the key without creating it, so a missing key and a missing value both come back as
// ERROR_FILE_NOT_FOUND.
ReadBack Read(const std::string& keyPath, const std::string& name)
{
    ReadBack r;
    plat::HKEY key = nullptr;
    r.result = plat::RegOpenKey(plat::HKEY_CURRENT_USER, keyPath, &key);
    if (r.result != plat::ERROR_SUCCESS)
        return r;
    uint32_t size = 0;
    // A null buffer asks for the size alone. The second query then fills a string of just that
    // length, so zero bytes and empty values come back unchanged.
    r.result = plat::RegQueryValue(key, name, &r.type, nullptr, &size);
    if (r.result == plat::ERROR_SUCCESS) {
        r.bytes.resize(size);
        r.result = plat::RegQueryValue(key, name, &r.type, r.bytes.data(), &size);
    }
    plat::RegCloseKey(key);
    return r;
}

// Creates the key and any parents on the way, so a single call can change the store twice: once
// for a new key and once for the value.
long Write(const std::string& keyPath, const std::string& name, uint32_t type, const std::string& bytes)
{
    plat::HKEY key = nullptr;
    long r = plat::RegCreateKey(plat::HKEY_CURRENT_USER, keyPath, &key);
    if (r != plat::ERROR_SUCCESS)
        return r;
    r = plat::RegSetValue(key, name, type, bytes.data(), static_cast<uint32_t>(bytes.size()));
    plat::RegCloseKey(key);
    return r;
}

// The number's bytes as they lie in memory, low byte first on a little-endian machine: 1 becomes
// 01 00 00 00, which a store file spells 01000000.
std::string Dword(uint32_t v)
{
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

TEST(Registry, EveryValueTypeSurvivesARestart)
{
    ScopedTempHome home;
    // The byte strings are given with their lengths because some hold zero bytes: the 25 of
    // FailureReason counts both the written zero and the literal's own terminator. Quotes, percent
    // signs, line breaks and bytes above 0x7F are there because the file is text and has to escape
    // them.
    struct Case {
        const char* name;
        uint32_t type;
        std::string bytes;
    } cases[] = {
        {"MusicVolume", plat::REG_DWORD, Dword(85)},
        {"PreferredX", plat::REG_DWORD, Dword(0xFFFFFFFFu)},
        {"FailureReason", plat::REG_SZ, std::string("No 3D card \"found\" 100%\0", 25)},
        {"DisplayGUID", plat::REG_BINARY, std::string("\x00\xFF\n\r\"%\x7F\x80 x\x00\x01\x02\x03\x04\x05", 16)},
        {"Empty", plat::REG_BINARY, std::string()},
        {"Odd name with spaces \xE9", 77, std::string("any type number is kept")},
    };
    for (const Case& c : cases)
        ASSERT_EQ(Write(kAppKey, c.name, c.type, c.bytes), plat::ERROR_SUCCESS) << c.name;

    plat::RegistryDropCache(); // as after a restart: everything comes from the file
    for (const Case& c : cases) {
        const ReadBack r = Read(kAppKey, c.name);
        EXPECT_EQ(r.result, plat::ERROR_SUCCESS) << c.name;
        EXPECT_EQ(r.type, c.type) << c.name;
        EXPECT_EQ(r.bytes, c.bytes) << c.name;
    }
    // The store sits in the config folder, one per application.
    EXPECT_EQ(plat::RegistryStoreFile(kAppKey), home.Path("config/tolmar/registry.reg"));
    EXPECT_TRUE(plat::FileExists(home.Path("config/tolmar/registry.reg")));
}

TEST(Registry, RewritingAValueKeepsOneValue)
{
    ScopedTempHome home;
    ASSERT_EQ(Write(kAppKey, "InProgress", plat::REG_DWORD, Dword(1)), plat::ERROR_SUCCESS);
    // Another spelling of the same name replaces the value, its type included, and adds no second
    // one.
    ASSERT_EQ(Write(kAppKey, "INPROGRESS", plat::REG_SZ, std::string("0\0", 2)), plat::ERROR_SUCCESS);
    plat::RegistryDropCache();
    const ReadBack r = Read(kAppKey, "inprogress"); // names match without regard to case
    EXPECT_EQ(r.type, plat::REG_SZ);
    EXPECT_EQ(r.bytes, std::string("0\0", 2));
    std::string file;
    ASSERT_TRUE(plat::ReadWholeFile(plat::RegistryStoreFile(kAppKey), &file));
    // The file holds the type as a number, 1 for REG_SZ, and the bytes in hex: the character 0 and
    // its terminator are 30 and 00.
    EXPECT_NE(file.find("V \"InProgress\" 1 3000"), std::string::npos) << file; // first spelling kept
}

TEST(Registry, SubkeysAreKeysOfTheirOwn)
{
    ScopedTempHome home;
    // The same value name is written in a key and in its subkey with different numbers, 7 and 2,
    // so a mix-up between the two would show.
    const std::string test3d = std::string(kAppKey) + "\\Test3D";
    ASSERT_EQ(Write(test3d, "Version", plat::REG_DWORD, Dword(2)), plat::ERROR_SUCCESS);
    ASSERT_EQ(Write(kAppKey, "Version", plat::REG_DWORD, Dword(7)), plat::ERROR_SUCCESS);
    plat::RegistryDropCache();
    EXPECT_EQ(Read(test3d, "Version").bytes, Dword(2));
    EXPECT_EQ(Read(kAppKey, "Version").bytes, Dword(7));
    // The keys above were made on the way and open; a sibling that was never made does not.
    EXPECT_EQ(Read("SOFTWARE\\tolmar\\VYRNAPPFRAMEWORK", "x").result, plat::ERROR_FILE_NOT_FOUND);
    plat::HKEY key = nullptr;
    EXPECT_EQ(plat::RegOpenKey(plat::HKEY_CURRENT_USER, "SOFTWARE\\Tolmar\\VyrnAppFramework", &key), plat::ERROR_SUCCESS);
    plat::HKEY child = nullptr;
    // Opens two levels at once, relative to an open key and in another case.
    EXPECT_EQ(plat::RegOpenKey(key, "quorvane_zef\\test3d", &child), plat::ERROR_SUCCESS);
    plat::RegCloseKey(child);
    // Set back to null so that the check below can tell that a failed open hands out no handle.
    child = nullptr;
    EXPECT_EQ(plat::RegOpenKey(key, "Other", &child), plat::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(child, nullptr);
    plat::RegCloseKey(key);
}

TEST(Registry, CreateReportsWhetherTheKeyWasNew)
{
    ScopedTempHome home;
    plat::HKEY key = nullptr;
    uint32_t disposition = 0;
    ASSERT_EQ(plat::RegCreateKey(plat::HKEY_CURRENT_USER, kAppKey, &key, &disposition), plat::ERROR_SUCCESS);
    EXPECT_EQ(disposition, plat::REG_CREATED_NEW_KEY);
    plat::RegCloseKey(key);
    // The key has no values, so only a line of its own in the file can bring it back after this.
    plat::RegistryDropCache();
    ASSERT_EQ(plat::RegCreateKey(plat::HKEY_CURRENT_USER, kAppKey, &key, &disposition), plat::ERROR_SUCCESS);
    EXPECT_EQ(disposition, plat::REG_OPENED_EXISTING_KEY); // an empty key is kept too
    plat::RegCloseKey(key);
}

TEST(Registry, EraseRemovesTheValueForGood)
{
    ScopedTempHome home;
    ASSERT_EQ(Write(kAppKey, "Is3D", plat::REG_DWORD, Dword(1)), plat::ERROR_SUCCESS);
    ASSERT_EQ(Write(kAppKey, "Keep", plat::REG_DWORD, Dword(5)), plat::ERROR_SUCCESS);
    plat::HKEY key = nullptr;
    ASSERT_EQ(plat::RegOpenKey(plat::HKEY_CURRENT_USER, kAppKey, &key), plat::ERROR_SUCCESS);
    EXPECT_EQ(plat::RegDeleteValue(key, "IS3D"), plat::ERROR_SUCCESS);
    // The first delete, under another spelling, already took the value, so its original name finds
    // nothing.
    EXPECT_EQ(plat::RegDeleteValue(key, "Is3D"), plat::ERROR_FILE_NOT_FOUND);
    plat::RegCloseKey(key);
    // Reading from the file again shows that the removal was saved and that the neighbouring value
    // was kept.
    plat::RegistryDropCache();
    EXPECT_EQ(Read(kAppKey, "Is3D").result, plat::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Read(kAppKey, "Keep").bytes, Dword(5));
}

TEST(Registry, QueriesFollowTheBufferRules)
{
    ScopedTempHome home;
    ASSERT_EQ(Write(kAppKey, "Name", plat::REG_SZ, std::string("abcdef\0", 7)), plat::ERROR_SUCCESS);
    plat::HKEY key = nullptr;
    ASSERT_EQ(plat::RegOpenKey(plat::HKEY_CURRENT_USER, kAppKey, &key), plat::ERROR_SUCCESS);
    char small[4] = {'x', 'x', 'x', 'x'};
    uint32_t size = sizeof small;
    uint32_t type = 0;
    // The value has 7 bytes and the buffer 4. The call fails but still reports the type and the
    // size needed, so a caller can try again with a larger buffer.
    EXPECT_EQ(plat::RegQueryValue(key, "Name", &type, small, &size), plat::ERROR_MORE_DATA);
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(type, plat::REG_SZ);
    char big[16] = {};
    size = sizeof big;
    // The type may be left out. The size goes in as the room available, 16, and comes out as the
    // bytes used, 7.
    EXPECT_EQ(plat::RegQueryValue(key, "Name", nullptr, big, &size), plat::ERROR_SUCCESS);
    EXPECT_EQ(size, 7u);
    EXPECT_STREQ(big, "abcdef");
    // A buffer without a size is refused, as the call could not know how much fits.
    EXPECT_EQ(plat::RegQueryValue(key, "Name", nullptr, big, nullptr), plat::ERROR_INVALID_PARAMETER);
    EXPECT_EQ(plat::RegQueryValue(key, "Missing", &type, big, &size), plat::ERROR_FILE_NOT_FOUND);
    // Null data is refused when the length says that there are 4 bytes to read.
    EXPECT_EQ(plat::RegSetValue(key, "Bad", plat::REG_BINARY, nullptr, 4), plat::ERROR_INVALID_PARAMETER);
    plat::RegCloseKey(key);
    EXPECT_EQ(plat::RegQueryValue(nullptr, "Name", &type, big, &size), plat::ERROR_INVALID_HANDLE);
}

TEST(Registry, TheRootsAlwaysOpenAndHoldNoValues)
{
    ScopedTempHome home;
    plat::HKEY software = nullptr;
    // Opens although nothing was ever stored: this level exists by itself. It belongs to no
    // application and so has no store file, which is why values are refused here and at the root.
    ASSERT_EQ(plat::RegOpenKey(plat::HKEY_CURRENT_USER, "SOFTWARE", &software), plat::ERROR_SUCCESS);
    const std::string one = Dword(1);
    EXPECT_EQ(plat::RegSetValue(software, "x", plat::REG_DWORD, one.data(), 4), plat::ERROR_ACCESS_DENIED);
    EXPECT_EQ(plat::RegSetValue(plat::HKEY_CURRENT_USER, "x", plat::REG_DWORD, one.data(), 4), plat::ERROR_ACCESS_DENIED);
    plat::HKEY missing = nullptr;
    EXPECT_EQ(plat::RegOpenKey(software, "Tolmar", &missing), plat::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(plat::RegCloseKey(software), plat::ERROR_SUCCESS);
    EXPECT_EQ(plat::RegCloseKey(plat::HKEY_CURRENT_USER), plat::ERROR_SUCCESS); // stays valid
    // Opening through the root again proves that closing it above did not end it.
    EXPECT_EQ(plat::RegOpenKey(plat::HKEY_CURRENT_USER, "", &software), plat::ERROR_SUCCESS);
    plat::RegCloseKey(software);
    // No store file is made by reading.
    EXPECT_FALSE(plat::DirectoryExists(home.Path("config/tolmar")));
}

TEST(Registry, ADamagedStoreIsReportedSetAsideAndTreatedAsEmpty)
{
    // The smallest whole store: a version line, the path the store belongs to, keys relative to
    // that path with the empty name for the path itself, values as name, type and hex bytes, and a
    // closing END. Cutting off the last 4 characters removes exactly that END and its line break,
    // which is how a truncated file is told from a whole one.
    const std::string good = "VYRNREG 1\nR \"SOFTWARE\\Tolmar\"\nK \"\"\nK \"App\"\nV \"A\" 4 01000000\nEND\n";
    struct Case {
        const char* what;
        std::string contents;
    } cases[] = {
        {"garbage", "\x7F" "ELF binary junk"},
        {"empty file", ""},
        {"cut short", good.substr(0, good.size() - 4)},
        {"odd hex", "VYRNREG 1\nK \"App\"\nV \"A\" 4 0100000\nEND\n"},
        {"bad hex digit", "VYRNREG 1\nK \"App\"\nV \"A\" 4 01zz0000\nEND\n"},
        {"value outside a key", "VYRNREG 1\nV \"A\" 4 01000000\nEND\n"},
        {"unclosed quote", "VYRNREG 1\nK \"App\nEND\n"},
        {"bad escape", "VYRNREG 1\nK \"A%G1\"\nEND\n"},
        {"huge type", "VYRNREG 1\nK \"App\"\nV \"A\" 99999999999 00\nEND\n"},
        {"another store's file", "VYRNREG 1\nR \"SOFTWARE\\Other\"\nK \"App\"\nEND\n"},
        {"text after the end", good + "K \"More\"\n"},
        {"future version", "VYRNREG 2\nK \"App\"\nEND\n"},
    };
    // Each case has a home of its own. Its constructor drops the cache, so the damaged file is
    // really read and not hidden by the store of the case before.
    for (const Case& c : cases) {
        ScopedTempHome home;
        home.WriteFile("config/tolmar/registry.reg", c.contents);
        // The capture must be in place before the first read, for that is when the file is loaded
        // and the report is made.
        plat::DebugOutputCapture capture;
        // A file is taken whole or not at all: value A stands intact in several of these files and
        // is still not found.
        EXPECT_EQ(Read("SOFTWARE\\Tolmar\\App", "A").result, plat::ERROR_FILE_NOT_FOUND) << c.what;
        EXPECT_NE(capture.Text().find("damaged"), std::string::npos) << c.what;
        EXPECT_TRUE(plat::FileExists(home.Path("config/tolmar/registry.reg.damaged"))) << c.what;
        // Writing goes on from the empty store and makes a sound file again.
        ASSERT_EQ(Write("SOFTWARE\\Tolmar\\App", "B", plat::REG_DWORD, Dword(9)), plat::ERROR_SUCCESS) << c.what;
        plat::RegistryDropCache();
        EXPECT_EQ(Read("SOFTWARE\\Tolmar\\App", "B").bytes, Dword(9)) << c.what;
    }
    // The sound file itself reads.
    ScopedTempHome home;
    home.WriteFile("config/tolmar/registry.reg", good);
    plat::DebugOutputCapture capture;
    EXPECT_EQ(Read("SOFTWARE\\Tolmar\\App", "A").bytes, Dword(1));
    // No output at all, so a sound file raises no false alarm.
    EXPECT_EQ(capture.Text(), "");
}

// A save of the settings cut short by the end of the program leaves its temporary file beside the
// store: the next run's first read clears it and reads the store as it was.
TEST(Registry, TheFirstReadClearsWhatAnInterruptedSaveLeftBesideTheStore)
{
    ScopedTempHome home;
    // The name carries the id of the process that wrote it. An ended process can no longer finish
    // its save, so its file may be cleared away.
    const std::string half = plattest::TemporaryFileName("registry.reg", plattest::EndedProcessId());
    home.WriteFile("config/tolmar/registry.reg", "VYRNREG 1\nR \"SOFTWARE\\Tolmar\"\nK \"\"\nK \"App\"\nV \"A\" 4 01000000\nEND\n");
    // Breaks off inside the value, after the byte 02. Had this file been taken for the store, A
    // would not read as 1.
    home.WriteFile("config/tolmar/" + half, "VYRNREG 1\nR \"SOFTWARE\\Tolmar\"\nK \"\"\nK \"App\"\nV \"A\" 4 02");
    // Shares the folder but not the naming pattern, so the clearing must leave it alone.
    home.WriteFile("config/tolmar/notes.txt", "not ours to remove");
    EXPECT_EQ(Read("SOFTWARE\\Tolmar\\App", "A").bytes, Dword(1));
    EXPECT_FALSE(plat::FileExists(home.Path("config/tolmar/" + half)));
    EXPECT_TRUE(plat::FileExists(home.Path("config/tolmar/notes.txt")));
}

TEST(Registry, AStoreThatCannotBeWrittenChangesNothing)
{
    ScopedTempHome home;
    ASSERT_EQ(Write(kAppKey, "A", plat::REG_DWORD, Dword(1)), plat::ERROR_SUCCESS);
    // The store's folder replaced by a file: the next write cannot land.
    ASSERT_TRUE(plat::DeleteTree(home.Path("config/tolmar")));
    // A plain file now stands where the folder has to be, so neither the folder nor the store in
    // it can be made.
    home.WriteFile("config/tolmar", "in the way");
    // The failure has to reach the caller. The cache is not dropped before the read that follows,
    // so that read shows what memory holds.
    EXPECT_EQ(Write(kAppKey, "A", plat::REG_DWORD, Dword(2)), plat::ERROR_CANTWRITE);
    EXPECT_EQ(Read(kAppKey, "A").bytes, Dword(1)); // memory still agrees with what was last stored
}

// Every save replaces the file by a new one, so the file's inode tells whether a call wrote it.
ino_t StoreInode()
{
    struct stat st {};
    // 0 stands for a missing file. The caller rules it out before comparing, so a store that was
    // never written cannot pass for an unchanged one.
    return ::stat(plat::RegistryStoreFile(kAppKey).c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(Registry, OnlyACallThatChangesTheStoreRewritesTheFile)
{
    struct Case {
        const char* what;
        bool afterRestart; // the store read back from the file first
        // Kept as a function so that it runs only after the loop has set up the store it acts on.
        std::function<long()> call;
        bool rewrites;
    } cases[] = {
        {"the same value again", false, [] { return Write(kAppKey, "A", plat::REG_DWORD, Dword(1)); }, false},
        {"the same value after a restart", true, [] { return Write(kAppKey, "A", plat::REG_DWORD, Dword(1)); }, false},
        {"the same value under another case", false, [] { return Write(kAppKey, "a", plat::REG_DWORD, Dword(1)); }, false},
        {"an existing key created again", true, [] { return Write(std::string(kAppKey) + "\\SUB", "B", plat::REG_SZ, "x"); }, false},
        {"another value", false, [] { return Write(kAppKey, "A", plat::REG_DWORD, Dword(2)); }, true},
        {"the same bytes as another type", false, [] { return Write(kAppKey, "A", plat::REG_BINARY, Dword(1)); }, true},
        {"a new value", true, [] { return Write(kAppKey, "C", plat::REG_DWORD, Dword(1)); }, true},
        {"a new empty key", false, [] {
             // Makes a key and no value. The new key by itself is a change that has to be saved.
             plat::HKEY key = nullptr;
             const long r = plat::RegCreateKey(plat::HKEY_CURRENT_USER, std::string(kAppKey) + "\\Empty", &key);
             plat::RegCloseKey(key);
             return r;
         }, true},
    };
    for (const Case& c : cases) {
        ScopedTempHome home;
        // The starting point the cases refer to: A is 1, and the subkey holds B as x. Calls
        // repeating either, in whatever case, change nothing.
        ASSERT_EQ(Write(kAppKey, "A", plat::REG_DWORD, Dword(1)), plat::ERROR_SUCCESS);
        ASSERT_EQ(Write(std::string(kAppKey) + "\\Sub", "B", plat::REG_SZ, "x"), plat::ERROR_SUCCESS);
        if (c.afterRestart)
            plat::RegistryDropCache();
        // Taken after the setup writes and after any dropping of the cache, so the only writing
        // between the two looks is that of the call under test.
        const ino_t before = StoreInode();
        ASSERT_NE(before, 0u);
        EXPECT_EQ(c.call(), plat::ERROR_SUCCESS) << c.what;
        // A new file is made beside the old one before it takes the name, so the two cannot share
        // an inode, and a differing number means a rewrite.
        EXPECT_EQ(StoreInode() != before, c.rewrites) << c.what;
        plat::RegistryDropCache();
        EXPECT_EQ(Read(kAppKey, "A").result, plat::ERROR_SUCCESS) << c.what; // the file still reads
    }
}

// Only what this process wrote or read last is taken as already stored: a store file that went or was
// replaced meanwhile is written again even by a call that changes nothing.
TEST(Registry, AStoreFileChangedBehindOurBackIsWrittenAgain)
{
    struct Case {
        const char* what;
        // A plain function pointer, so null can mark the case where the file is deleted.
        std::string (*replacement)(); // the file's new contents; none: it is removed
    } cases[] = {
        {"removed", nullptr},
        {"replaced", [] { return std::string("VYRNREG 1\nR \"SOFTWARE\\Tolmar\"\nK \"\"\nEND\n"); }},
    };
    for (const Case& c : cases) {
        ScopedTempHome home;
        ASSERT_EQ(Write(kAppKey, "A", plat::REG_DWORD, Dword(1)), plat::ERROR_SUCCESS);
        const std::string file = plat::RegistryStoreFile(kAppKey);
        // The replacement is a sound store without A. It would load with no complaint, so only a
        // fresh write can bring A back.
        if (c.replacement)
            ASSERT_TRUE(plat::WriteFileAtomic(file, c.replacement()));
        else
            ASSERT_TRUE(plat::DeleteFile(file));
        // The value equals the one in memory. Trusting memory alone would skip the write and lose
        // the value at the next start.
        EXPECT_EQ(Write(kAppKey, "A", plat::REG_DWORD, Dword(1)), plat::ERROR_SUCCESS) << c.what;
        plat::RegistryDropCache();
        EXPECT_EQ(Read(kAppKey, "A").bytes, Dword(1)) << c.what;
    }
}

TEST(Registry, OneApplicationKeyIsOneStoreWhateverItsSpelling)
{
    ScopedTempHome home;
    ASSERT_EQ(Write("SOFTWARE\\Tolmar\\App", "A", plat::REG_DWORD, Dword(1)), plat::ERROR_SUCCESS);
    // Each part of the path differs in case from the first write. Were the spelling to matter, B
    // would land in another key or store.
    ASSERT_EQ(Write("software\\TOLMAR\\app", "B", plat::REG_DWORD, Dword(2)), plat::ERROR_SUCCESS);
    plat::RegistryDropCache();
    // A third spelling finds the value written under the first.
    EXPECT_EQ(Read("Software\\tolmar\\APP", "A").bytes, Dword(1));
    EXPECT_EQ(Read("SOFTWARE\\Tolmar\\App", "B").bytes, Dword(2));
}

TEST(Registry, KeysOutsideSoftwareHaveTheirOwnStore)
{
    ScopedTempHome home;
    // Reading a key that was never stored is an ordinary miss, without any file being there.
    EXPECT_EQ(Read("Control Panel\\Desktop", "ScreenSaveUsePassword").result, plat::ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(Write("Control Panel\\Desktop", "X", plat::REG_DWORD, Dword(0)), plat::ERROR_SUCCESS);
    // Outside SOFTWARE the first part of the path names the store, in lower case and with .hkcu
    // added, so it cannot fall together with an application of the same name.
    EXPECT_EQ(plat::RegistryStoreFile("Control Panel\\Desktop"), home.Path("config/control panel.hkcu/registry.reg"));
    // SOFTWARE alone names no application, hence no file.
    EXPECT_EQ(plat::RegistryStoreFile("SOFTWARE"), "");
    // An application called .. would name the parent folder. Its first dot is written as %2E,
    // which makes it an ordinary folder name inside the config folder.
    EXPECT_EQ(plat::RegistryStoreFile("SOFTWARE\\..\\x"), home.Path("config/%2E./registry.reg"));
}

} // namespace
