#pragma once
// The pack-file interface: a file-access object with a fixed table of operations that the program
// offers to other modules of its process, served by the file layer so they see the same loose files
// and group archives. The first interface made in the process publishes its address in the named
// shared block "gPakInterfaceP_<process id>" (8 bytes: the 64-bit address, 0 while none).
//
// Mounting "main.pak" maps the pack read-only and reads its directory (little-endian): u32 magic
// 0xBAC04AC0, u32 version 0, then records of u8 flags (0x80 ends the directory), u8 name length, the
// name, u32 size and u64 file time; the data follow the directory in record order.
#include "platform/SharedMemory.h"
#include "files/GroupFile.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>

constexpr uint32_t kPakMagic = 0xBAC04AC0u;
constexpr uint32_t kPakVersion = 0;
constexpr uint8_t kPakEndOfDirectory = 0x80;

// One mounted pack file: its read-only view stays mapped for the life of the process.
struct PakCollection {
    plat::MappedFile view;
};

struct PakRecord {
    PakCollection* collection = nullptr;
    std::string name;
    // 100-nanosecond units since 1601-01-01, as stored.
    uint64_t fileTime = 0;
    // Absolute offset in the pack file.
    uint32_t start = 0;
    uint32_t size = 0;
};

class PakInterfaceBase {
protected:
    ~PakInterfaceBase() = default;
};

// The operations stand in the table in this order; the placeholder slots give fixed results.
class PakInterface : public PakInterfaceBase {
public:
    PakInterface();
    virtual ~PakInterface() = default;
    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;

    virtual intptr_t Unsupported0(intptr_t, intptr_t);
    // The mode is ignored: files are read only.
    virtual GroupFile* OpenFile(const char* name, const char* mode);
    virtual int CloseFile(GroupFile* file);
    virtual int32_t Seek(GroupFile* file, int32_t offset, int origin);
    virtual int32_t Tell(GroupFile* file);
    // Returns the number of bytes read, not of elements.
    virtual uint32_t Read(void* buffer, uint32_t elementSize, uint32_t count, GroupFile* file);
    // One byte, sign-extended; -1 when no byte is left.
    virtual int GetChar(GroupFile* file);
    virtual intptr_t Unsupported0Slot7(intptr_t a, intptr_t b) { return Unsupported0(a, b); }
    virtual intptr_t Unsupported8(intptr_t first, intptr_t, intptr_t);
    virtual intptr_t Unsupported9(intptr_t, intptr_t, intptr_t);
    virtual bool AtEnd(GroupFile* file);
    virtual intptr_t Unsupported11(intptr_t, intptr_t);
    virtual intptr_t Unsupported0Slot12(intptr_t a, intptr_t b) { return Unsupported0(a, b); }
    virtual intptr_t Unsupported13(intptr_t);

    // Maps the pack file and reads its directory (through the file index, relative to the base
    // folder). False when it cannot be mapped or opened, or the magic, version or directory is bad
    // (cut short, or naming more data than the pack holds); a bad directory adds no file records.
    bool MountPackFile(const std::string& path);

    std::list<PakCollection> m_collections;
    // Keyed by the upper-cased name.
    std::map<std::string, PakRecord> m_records;
};

// The address in the shared block (0 when none is published or the block cannot be had).
uint64_t GetSharedPakInterface();
// The shared block's name for this process.
std::string PakInterfaceSlotName();

extern PakInterface gPakInterface;
