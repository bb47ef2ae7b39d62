/*
 * Checks memory shared between slots by name, and files mapped for reading. One slot creates a
 * named block, another opens it by the same name and size, and the name lasts until it is removed
 * or the creating process exits. Names and the temporary file's path carry the process id, so test
 * runs side by side do not meet. The tests remove what they create, except where removal at exit
 * is itself the subject.
 */
#include "platform/SharedMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string UniqueName(const char* what)
{
    return std::string("vyrnTest_") + what + "_" + std::to_string(plat::GetCurrentProcessId());
}

TEST(SharedMemoryTest, ABlockIsSharedByName)
{
    const std::string name = UniqueName("share");
    plat::SharedMemorySlot writer;
    ASSERT_TRUE(writer.Create(name, sizeof(uint64_t)));
    EXPECT_EQ(*static_cast<uint64_t*>(writer.Data()), 0u); // starts zeroed
    *static_cast<uint64_t*>(writer.Data()) = 0x1122334455667788ull;

    plat::SharedMemorySlot reader;
    ASSERT_TRUE(reader.Open(name, sizeof(uint64_t)));
    EXPECT_EQ(*static_cast<uint64_t*>(reader.Data()), 0x1122334455667788ull);

    // The name goes at once, even though writer and reader are both still alive.
    EXPECT_TRUE(plat::RemoveSharedMemory(name));
    EXPECT_FALSE(plat::SharedMemoryExists(name));
    plat::SharedMemorySlot late;
    EXPECT_FALSE(late.Open(name, sizeof(uint64_t)));
}

TEST(SharedMemoryTest, CreateReplacesALeftoverBlock)
{
    const std::string name = UniqueName("stale");
    {
        // This slot ends with its scope, but nothing removes the name before the second Create.
        // Reading zero below proves the old 0xDEAD was not carried over.
        plat::SharedMemorySlot old;
        ASSERT_TRUE(old.Create(name, sizeof(uint64_t)));
        *static_cast<uint64_t*>(old.Data()) = 0xDEADu;
    }
    plat::SharedMemorySlot fresh;
    ASSERT_TRUE(fresh.Create(name, sizeof(uint64_t)));
    EXPECT_EQ(*static_cast<uint64_t*>(fresh.Data()), 0u);
    plat::RemoveSharedMemory(name);
}

TEST(SharedMemoryTest, OpenRefusesABlockSmallerThanAsked)
{
    const std::string name = UniqueName("small");
    plat::SharedMemorySlot small;
    ASSERT_TRUE(small.Create(name, 4));
    plat::SharedMemorySlot big;
    // Only 4 bytes were created, so a request for 64 must fail instead of handing out a block that
    // is too short.
    EXPECT_FALSE(big.Open(name, 64));
    plat::RemoveSharedMemory(name);
}

TEST(SharedMemoryDeathTest, CreatedBlocksAreRemovedAtExit)
{
    const std::string name = UniqueName("exit");
    // std::exit does not unwind the stack, so the slot's destructor never runs in the child and
    // the removal has to come from exit-time work. The failure path uses std::_Exit with code 3,
    // which skips that work and cannot pass for success.
    EXPECT_EXIT(
        {
            plat::SharedMemorySlot slot;
            if (!slot.Create(name, 8) || !plat::SharedMemoryExists(name))
                std::_Exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(plat::SharedMemoryExists(name));
}

TEST(MappedFileTest, MapsAWholeFileReadOnly)
{
    const std::string path = std::string(::testing::TempDir()) + "vyrn_mapped_" + std::to_string(plat::GetCurrentProcessId());
    {
        // The inner scope closes the stream, so all ten bytes are in the file before it is mapped.
        std::ofstream out(path, std::ios::binary);
        out << "pack bytes";
    }
    plat::MappedFile file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.Size(), 10u);
    // The mapped bytes have no terminator, so the length is given.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Data()), 10), "pack bytes");
    // Closed before the file is cut to nothing, because reading a mapping past its file's new end
    // would raise a signal.
    file.Close();
    EXPECT_FALSE(file.IsOpen());

    { std::ofstream empty(path, std::ios::binary | std::ios::trunc); }
    // An empty file has nothing to map and is reported like a missing one.
    EXPECT_FALSE(file.Open(path));
    std::remove(path.c_str());
    EXPECT_FALSE(file.Open(path));
}

} // namespace
