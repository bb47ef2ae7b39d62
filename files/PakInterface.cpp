/*
 * Gives the process one object through which pack files are mounted and read, and lets other code
 * in the process find it. Constructing gPakInterface stores its address in a shared memory block
 * named after the process id, and GetSharedPakInterface reads it back, both under one lock.
 * MountPackFile enters the files of a pack's directory in m_records under upper-cased names. The
 * file calls pass their work to the GroupFile functions, and MountPackFile reads the directory
 * through those same calls.
 */
#include "files/PakInterface.h"

#include "core/VyrnUtil.h"

#include <cstring>
#include <mutex>
#include <vector>

PakInterface gPakInterface;

namespace {

// A function static, like the slot below, because the constructor of the global gPakInterface
// needs both during static initialization.
std::mutex& SlotLock()
{
    static std::mutex lock;
    return lock;
}

// This module's view of the shared block, opened on first use and kept.
uint64_t* SharedSlot()
{
    // Both statics rely on the caller holding SlotLock. A failed Create is not tried again, so the
    // result then stays null for the rest of the run.
    static plat::SharedMemorySlot slot;
    static bool tried = false;
    if (!tried) {
        tried = true;
        // The program is the module that creates the block; a leftover of a dead process with the
        // same id is replaced rather than trusted.
        slot.Create(PakInterfaceSlotName(), sizeof(uint64_t));
    }
    return slot.IsOpen() ? static_cast<uint64_t*>(slot.Data()) : nullptr;
}

// Reads the lowest byte first whatever the machine's own order: 34 12 00 00 gives 0x1234.
uint32_t GetU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

std::string PakInterfaceSlotName()
{
    return FormatString("gPakInterfaceP_%u", plat::GetCurrentProcessId());
}

uint64_t GetSharedPakInterface()
{
    std::lock_guard<std::mutex> lock(SlotLock());
    const uint64_t* slot = SharedSlot();
    return slot ? *slot : 0;
}

// Only an empty slot is filled, so an interface constructed later does not displace the one
// already published.
PakInterface::PakInterface()
{
    std::lock_guard<std::mutex> lock(SlotLock());
    if (uint64_t* slot = SharedSlot()) {
        if (*slot == 0)
            *slot = reinterpret_cast<uintptr_t>(this);
    }
}

intptr_t PakInterface::Unsupported0(intptr_t, intptr_t)
{
    return 0;
}

GroupFile* PakInterface::OpenFile(const char* name, const char*)
{
    return GroupFileOpen(name);
}

int PakInterface::CloseFile(GroupFile* file)
{
    GroupFileClose(file);
    return 0;
}

int32_t PakInterface::Seek(GroupFile* file, int32_t offset, int origin)
{
    return GroupFileSeek(file, offset, origin);
}

int32_t PakInterface::Tell(GroupFile* file)
{
    return GroupFileTell(file);
}

// The result counts bytes, not elements: MountPackFile checks a read of one 4-byte element against
// 4. The product is formed in 64 bits because 65536 * 65536 would come out as 0 in 32.
uint32_t PakInterface::Read(void* buffer, uint32_t elementSize, uint32_t count, GroupFile* file)
{
    const uint64_t bytes = static_cast<uint64_t>(elementSize) * count;
    // No file is larger than 4 GB, so a larger request is cut at the end anyway.
    return GroupFileRead(file, buffer, bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes));
}

int PakInterface::GetChar(GroupFile* file)
{
    uint8_t byte = 0;
    if (GroupFileRead(file, &byte, 1) != 1)
        return -1;
    return static_cast<int8_t>(byte);
}

intptr_t PakInterface::Unsupported8(intptr_t first, intptr_t, intptr_t)
{
    return first;
}

intptr_t PakInterface::Unsupported9(intptr_t, intptr_t, intptr_t)
{
    return 0;
}

bool PakInterface::AtEnd(GroupFile* file)
{
    return GroupFileAtEnd(file);
}

intptr_t PakInterface::Unsupported11(intptr_t, intptr_t)
{
    return -1;
}

intptr_t PakInterface::Unsupported13(intptr_t)
{
    return 1;
}

// The records keep a pointer to their PakCollection, so elements of m_collections must stay in
// place while further packs are mounted.
bool PakInterface::MountPackFile(const std::string& path)
{
    m_collections.emplace_back();
    PakCollection& collection = m_collections.back();
    if (!collection.view.Open(path)) {
        m_collections.pop_back();
        return false;
    }
    const uint64_t packSize = collection.view.Size();

    PakRecord& own = m_records[ToUpper(path)];
    own.collection = &collection;
    own.name = path;
    own.start = 0;
    own.size = static_cast<uint32_t>(packSize);
    own.fileTime = 0;

    GroupFile* file = OpenFile(path.c_str(), "rb");
    if (!file)
        return false;
    uint8_t word[8];
    if (Read(word, 4, 1, file) != 4 || GetU32(word) != kPakMagic || Read(word, 4, 1, file) != 4 ||
        GetU32(word) != kPakVersion) {
        CloseFile(file);
        return false;
    }

    // Records are kept only once the whole directory has been read.
    std::vector<PakRecord> found;
    // File data lie in directory order, so a start is the sum of the sizes before it. Sizes 100
    // and 50 give 0 and 100; with a directory ending at 60 they become 60 and 160, and the pack
    // needs at least 210 bytes. A 64-bit sum keeps large sizes from wrapping to a total that would
    // pass that check.
    uint64_t offset = 0;
    uint8_t flags = 0;
    bool complete = true;
    // An entry is a flag byte, a name length byte, the name, a 4-byte size and an 8-byte time with
    // its low half first.
    while (Read(&flags, 1, 1, file) == 1 && !(flags & kPakEndOfDirectory)) {
        uint8_t nameLength = 0;
        PakRecord record;
        record.collection = &collection;
        if (Read(&nameLength, 1, 1, file) != 1) {
            complete = false;
            break;
        }
        record.name.resize(nameLength);
        if (Read(record.name.data(), 1, nameLength, file) != nameLength || Read(word, 4, 1, file) != 4) {
            complete = false;
            break;
        }
        record.size = GetU32(word);
        if (Read(word, 8, 1, file) != 8) {
            complete = false;
            break;
        }
        record.fileTime = static_cast<uint64_t>(GetU32(word)) | (static_cast<uint64_t>(GetU32(word + 4)) << 32);
        record.start = static_cast<uint32_t>(offset);
        offset += record.size;
        found.push_back(std::move(record));
    }
    // The loop also stops when the file runs out, and then the end mark is missing.
    if (!(flags & kPakEndOfDirectory))
        complete = false;
    const uint32_t directoryEnd = static_cast<uint32_t>(Tell(file));
    CloseFile(file);
    // The files' data follow the directory: sizes that run past the pack's end are damage too (and
    // would give starts outside the mapped view).
    if (!complete || directoryEnd + offset > packSize) {
        DebugPrint("Pack file %s has a damaged directory\n", path.c_str());
        return false;
    }

    own.start = directoryEnd;
    for (auto& record : found) {
        record.start += directoryEnd;
        // A name already present, from an earlier pack or from further up in this directory, is
        // replaced by the later entry.
        PakRecord& slot = m_records[ToUpper(record.name)];
        slot = std::move(record);
    }
    return true;
}
