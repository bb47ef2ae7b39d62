/*
 * Keeps a two-way table of message names and numbers for this process, and carries a message's two
 * parameters to another process as one eight-byte datagram over a Unix socket. A name must be
 * registered here before its number can be posted or listened for, because the socket path is
 * built from the name behind the number. The listener binds that path when it is made, is polled
 * without blocking and removes the path when destroyed. One mutex guards both maps.
 */
#include "platform/Instance.h"

#include <cstring>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/Folders.h"

namespace plat {

namespace {

constexpr uint32_t kFirstRegisteredMessage = 0xC000;
constexpr uint32_t kLastRegisteredMessage = 0xFFFF;

std::mutex gNamesLock;
std::map<std::string, uint32_t> gNumbersByName;
std::map<uint32_t, std::string> gNamesByNumber;

// Works byte by byte: "My App/1" becomes "My_App_1", so a slash in a name cannot add a folder
// level to the path.
std::string SafeFileName(std::string_view name)
{
    std::string out(name);
    for (char& c : out) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.';
        if (!ok)
            c = '_';
    }
    return out;
}

bool FillAddress(const std::string& path, sockaddr_un* address)
{
    std::memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    // A path that exactly fills sun_path is refused too, as the copy below needs one more byte for
    // the closing zero.
    if (path.empty() || path.size() >= sizeof(address->sun_path))
        return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Stores the low byte first whatever the machine's byte order, to match GetU32: 0x12345678 becomes
// 78 56 34 12.
void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

uint32_t RegisterWindowMessage(std::string_view name)
{
    if (name.empty())
        return 0;
    std::lock_guard<std::mutex> lock(gNamesLock);
    const std::string key(name);
    auto it = gNumbersByName.find(key);
    if (it != gNumbersByName.end())
        return it->second;
    // Entries are never removed, so the count gives the next unused number: the third name gets
    // 0xC002. After 16384 names the range is full and a new name gets 0.
    const uint32_t number = kFirstRegisteredMessage + static_cast<uint32_t>(gNumbersByName.size());
    if (number > kLastRegisteredMessage)
        return 0;
    gNumbersByName[key] = number;
    gNamesByNumber[number] = key;
    return number;
}

std::string RegisteredMessageName(uint32_t message)
{
    std::lock_guard<std::mutex> lock(gNamesLock);
    auto it = gNamesByNumber.find(message);
    return it == gNamesByNumber.end() ? std::string() : it->second;
}

std::string RegisteredMessagePath(uint32_t message)
{
    const std::string name = RegisteredMessageName(message);
    if (name.empty())
        return {};
    return GetRuntimeFolder() + "/" + SafeFileName(name) + ".notify";
}

bool PostRegisteredMessage(uint32_t message, uint32_t wParam, uint32_t lParam)
{
    sockaddr_un address;
    if (!FillAddress(RegisteredMessagePath(message), &address))
        return false;
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    uint8_t packet[8];
    PutU32(packet, wParam);
    PutU32(packet + 4, lParam);
    const ssize_t sent = sendto(fd, packet, sizeof(packet), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address),
                                sizeof(address));
    close(fd);
    return sent == static_cast<ssize_t>(sizeof(packet));
}

RegisteredMessageListener::RegisteredMessageListener(uint32_t message)
    : m_message(message), m_path(RegisteredMessagePath(message))
{
    sockaddr_un address;
    if (!FillAddress(m_path, &address))
        return;
    m_fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0)
        return;
    unlink(m_path.c_str()); // left by an earlier run that ended without cleaning up
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        // Resetting m_fd makes IsOpen report the failure and keeps the destructor from removing a
        // path this object did not bind.
        close(m_fd);
        m_fd = -1;
    }
}

RegisteredMessageListener::~RegisteredMessageListener()
{
    if (m_fd >= 0) {
        close(m_fd);
        unlink(m_path.c_str());
    }
}

bool RegisteredMessageListener::Receive(uint32_t* wParam, uint32_t* lParam)
{
    if (m_fd < 0)
        return false;
    // Larger than a real message because recv cuts a longer datagram to the buffer: with eight
    // bytes an oversized one would pass the length test below.
    uint8_t packet[16];
    for (;;) {
        const ssize_t got = recv(m_fd, packet, sizeof(packet), MSG_DONTWAIT);
        if (got < 0)
            return false;
        if (got != 8)
            continue; // not one of ours: dropped
        if (wParam)
            *wParam = GetU32(packet);
        if (lParam)
            *lParam = GetU32(packet + 4);
        return true;
    }
}

} // namespace plat
