/*
 * Builds pack files byte by byte, mounts them through PakInterface and checks the records this
 * produces. MakePak lays out the bytes and the fixture's Mount writes them, indexes the folder and
 * mounts the pack. Other tests check that the global interface's address is published to the
 * process and that file calls reach loose files through the index. The current folder is
 * process-wide state, which the fixture changes for each of its tests and puts back afterwards.
 */
#include "files/PakInterface.h"

#include "platform/SharedMemory.h"
#include "files/DataTree.h"

#include <gtest/gtest.h>

namespace {

struct PakEntry {
    std::string name;
    std::string data;
    uint64_t fileTime;
};

// Lays out magic, version, the directory and then the data of all files in directory order. An
// entry is a zero flag, a length byte, the name, the size and the file time as two halves, low
// half first, which makes 14 bytes plus the name. A flag of 0x80 ends the directory.
std::string MakePak(const std::vector<PakEntry>& entries, uint32_t magic = kPakMagic, uint32_t version = kPakVersion)
{
    // Little-endian whatever the host: 0x01020304 becomes the bytes 04 03 02 01.
    auto u32 = [](uint32_t v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i)
            s[i] = static_cast<char>(v >> (8 * i));
        return s;
    };
    std::string out = u32(magic) + u32(version);
    for (const auto& e : entries) {
        out += '\0';
        // The length has a single byte, so a name may have at most 255 characters.
        out += static_cast<char>(e.name.size());
        out += e.name + u32(static_cast<uint32_t>(e.data.size())) + u32(static_cast<uint32_t>(e.fileTime)) +
               u32(static_cast<uint32_t>(e.fileTime >> 32));
    }
    out += '\x80';
    for (const auto& e : entries)
        out += e.data;
    return out;
}

class PakInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(tree.Root().empty());
        oldFolder = plat::GetCurrentDirectory();
        // The pack is mapped from the current folder and its directory read through the index.
        ASSERT_TRUE(plat::SetCurrentDirectory(tree.Root()));
    }
    void TearDown() override { plat::SetCurrentDirectory(oldFolder); }

    bool Mount(const std::string& bytes)
    {
        tree.Write("main.pak", bytes);
        // Has to follow the write and precede the mount, which looks the pack up through the
        // index.
        BuildFileIndex(tree.Root());
        return pak.MountPackFile("main.pak");
    }

    DataTree tree;
    std::string oldFolder;
    PakInterface pak;
};

TEST(PakPublicationTest, TheFirstInterfaceIsPublishedAndKept)
{
    EXPECT_TRUE(plat::SharedMemoryExists(PakInterfaceSlotName()));
    EXPECT_EQ(GetSharedPakInterface(), reinterpret_cast<uintptr_t>(&gPakInterface));
    // A further interface must not take over the published address, so the check is repeated while
    // it exists.
    PakInterface second;
    EXPECT_EQ(GetSharedPakInterface(), reinterpret_cast<uintptr_t>(&gPakInterface));

    // Another module of the process finds the same address under the same name.
    plat::SharedMemorySlot other;
    // The address is held as 64 bits whatever the pointer size.
    ASSERT_TRUE(other.Open(PakInterfaceSlotName(), sizeof(uint64_t)));
    EXPECT_EQ(*static_cast<const uint64_t*>(other.Data()), reinterpret_cast<uintptr_t>(&gPakInterface));
    EXPECT_EQ(PakInterfaceSlotName(), "gPakInterfaceP_" + std::to_string(plat::GetCurrentProcessId()));
}

TEST_F(PakInterfaceTest, AnEmptyDirectoryLeavesOnlyThePackRecord)
{
    ASSERT_TRUE(Mount(MakePak({})));
    ASSERT_EQ(pak.m_records.size(), 1u);
    // A pack gets a record of its own, keyed by its name in upper case. It starts where the
    // directory ends, here 4 + 4 + 1 = 9, and its size is that of the whole pack.
    const PakRecord& own = pak.m_records.at("MAIN.PAK");
    EXPECT_EQ(own.name, "main.pak");
    EXPECT_EQ(own.start, 9u);
    EXPECT_EQ(own.size, 9u);
    EXPECT_EQ(pak.m_collections.size(), 1u);
    EXPECT_EQ(own.collection, &pak.m_collections.front());
}

TEST_F(PakInterfaceTest, RecordsStartAfterTheDirectoryAndLaterNamesWin)
{
    const std::string bytes = MakePak({{"Data\\one.txt", "111", 5}, {"other.bin", "22", 6}, {"DATA\\ONE.TXT", "4444", 7}});
    ASSERT_TRUE(Mount(bytes));
    // The data is 3 + 2 + 4 = 9 bytes long, so the directory ends 9 bytes before the end. The
    // files then start at 0, 3 and 5 from there.
    const uint32_t dirEnd = static_cast<uint32_t>(bytes.size() - 9);
    ASSERT_EQ(pak.m_records.size(), 3u);
    // Names that differ just in case share one key, so the third entry replaces the first,
    // including its spelling, size and time.
    const PakRecord& one = pak.m_records.at("DATA\\ONE.TXT");
    EXPECT_EQ(one.name, "DATA\\ONE.TXT");
    EXPECT_EQ(one.start, dirEnd + 5);
    EXPECT_EQ(one.size, 4u);
    EXPECT_EQ(one.fileTime, 7u);
    EXPECT_EQ(pak.m_records.at("OTHER.BIN").start, dirEnd + 3);
    EXPECT_EQ(bytes.substr(one.start, one.size), "4444");
    EXPECT_EQ(pak.m_records.at("MAIN.PAK").start, dirEnd);
    // The mapped view holds the whole pack.
    EXPECT_EQ(pak.m_collections.front().view.Size(), bytes.size());
    EXPECT_EQ(pak.m_collections.front().view.Data()[dirEnd], '1');
}

TEST_F(PakInterfaceTest, BadPacksAddNoFileRecords)
{
    const std::string good = MakePak({{"a.txt", "aaaa", 1}, {"b.txt", "bb", 2}});
    // The middle file claims 4 GB - 1 bytes: the next file's start would pass 32 bits and wrap into the pack.
    std::string wrapping = MakePak({{"a.txt", "aaaa", 1}, {"big.bin", "", 2}, {"c.txt", "c", 3}});
    // Finds the second entry's size field: 8 bytes of header, 19 for the first entry, then flag,
    // length and the 7-letter name, so offset 36. The directory ends at 68, and the third start
    // would be 68 + 4 + 4294967295, which wraps to 71 in 32 bits and lies inside the 73-byte pack.
    wrapping.replace(8 + (2 + 5 + 12) + 2 + 7, 4, "\xFF\xFF\xFF\xFF");
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"wrong magic", MakePak({{"a.txt", "a", 1}}, 0xBAC04AC1u)},
        {"wrong version", MakePak({{"a.txt", "a", 1}}, kPakMagic, 1)},
        {"cut in the header", good.substr(0, 6)},
        {"cut in a name", good.substr(0, 12)},
        {"cut in a file time", good.substr(0, 24)},
        {"no end flag", good.substr(0, 8 + 2 + 5 + 12)},
        {"the last file one byte short", good.substr(0, good.size() - 1)},
        {"sizes past 4 GB in all", wrapping},
    };
    for (const auto& c : cases) {
        // All cases share one interface, so records left by the previous case must go before they
        // are counted. The pack's own record is expected even when the mount fails.
        pak.m_records.clear();
        EXPECT_FALSE(Mount(c.bytes)) << c.what;
        EXPECT_EQ(pak.m_records.size(), 1u) << c.what;
        EXPECT_EQ(pak.m_records.count("MAIN.PAK"), 1u) << c.what;
    }
}

TEST_F(PakInterfaceTest, AMissingPackMountsNothing)
{
    BuildFileIndex(tree.Root());
    EXPECT_FALSE(pak.MountPackFile("main.pak"));
    EXPECT_TRUE(pak.m_collections.empty());
    EXPECT_TRUE(pak.m_records.empty());
}

TEST_F(PakInterfaceTest, FileOperationsGoThroughTheFileLayer)
{
    tree.Write("Data/Text.txt", std::string("abcdefghijklm\xF0", 14));
    BuildFileIndex(tree.Root());
    GroupFile* f = pak.OpenFile("data\\text.txt", "rb");
    ASSERT_NE(f, nullptr);
    char buf[16];
    EXPECT_EQ(pak.Read(buf, 4, 3, f), 12u); // bytes, not elements
    EXPECT_EQ(pak.Tell(f), 12);
    // The file has 14 bytes, so 2 are left after the first 12, and the short read returns those.
    EXPECT_EQ(pak.Read(buf, 4, 3, f), 2u);
    EXPECT_TRUE(pak.AtEnd(f));
    EXPECT_EQ(pak.GetChar(f), -1);
    EXPECT_EQ(pak.Seek(f, -1, 2), 13);
    // The byte comes back sign-extended, here as -16 and not as 240.
    EXPECT_EQ(pak.GetChar(f), static_cast<int>(static_cast<int8_t>('\xF0')));
    EXPECT_EQ(pak.Seek(f, 0, 0), 0);
    EXPECT_EQ(pak.GetChar(f), 'a');
    EXPECT_EQ(pak.CloseFile(f), 0);
    EXPECT_EQ(pak.Tell(nullptr), 0);
    EXPECT_TRUE(pak.AtEnd(nullptr));
    EXPECT_EQ(pak.OpenFile("missing.txt", "rb"), nullptr);

    // The unsupported calls do not share one answer: the results include 0, -1, 1 and the first
    // argument handed back, and each is pinned here.
    EXPECT_EQ(pak.Unsupported0(1, 2), 0);
    EXPECT_EQ(pak.Unsupported0Slot7(1, 2), 0);
    EXPECT_EQ(pak.Unsupported8(42, 1, 2), 42);
    EXPECT_EQ(pak.Unsupported9(1, 2, 3), 0);
    EXPECT_EQ(pak.Unsupported11(1, 2), -1);
    EXPECT_EQ(pak.Unsupported0Slot12(1, 2), 0);
    EXPECT_EQ(pak.Unsupported13(1), 1);
}

} // namespace
